/*
 * Edits one template item, or the template's page size, at a time. A dialog is built, given its
 * current values with Carga, changed through its public widgets and step methods, and finished
 * with Acepta. The line and picture dialogs keep the result inside, to be read through Color or
 * Archivo once Cancelado is false. The page dialog keeps a pointer to the template instead and has
 * no result to fetch.
 */
#pragma once
// The small property dialogs of the template designer: the colour of a line
// or rectangle, the picture file of an image, and the size of the page.
#include "printing/cFEItem.h"

#include <QDialog>
#include <QStringList>

class cFormEdit;
class Muestrario;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

class FrmPropsLinea : public QDialog {
    Q_OBJECT
public:
    explicit FrmPropsLinea(QWidget* padre = nullptr);
    static void Mostrar(cFEItem& item, bool& cancelado);

    void Carga(const cFEItem& item);
    void CambiaColor();
    void Acepta();
    bool Cancelado() const { return cancelado_; }
    std::int32_t Color() const { return color_; }

    QStringList Consts;
    Muestrario* picColor;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

private:
    std::int32_t color_ = 0;
    bool cambiado_ = false;
    // Starts true, so a dialog closed without accepting counts as cancelled. Accepting a colour
    // equal to the one loaded leaves it true as well.
    bool cancelado_ = true;
};

class FrmPropsImg : public QDialog {
    Q_OBJECT
public:
    explicit FrmPropsImg(QWidget* padre = nullptr);
    static void Mostrar(QString& archivo, bool& cancelado);

    void Carga(const QString& archivo);
    void Examina();
    void EligeImagen();
    void AmpliaMuestra();
    bool Acepta();
    bool Cancelado() const { return cancelado_; }
    QString Archivo() const;
    const QImage& Muestra() const { return muestra_; }

    QStringList Consts;
    QLineEdit* txtArchivo;
    QPushButton* cmdSelArchivo;
    QPushButton* cmdSelImg;
    QLabel* imgMuestra;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ActualizaMuestra();
    QImage muestra_;
    bool cancelado_ = true;
};

class FrmPropsForm : public QDialog {
    Q_OBJECT
public:
    explicit FrmPropsForm(QWidget* padre = nullptr);
    static void Mostrar(cFormEdit& plantilla);

    // Must come before Acepta, which puts the new size straight into this same template. The
    // reference is not const for that reason, and the template has to outlive the dialog's use of
    // it.
    void Carga(cFormEdit& plantilla);
    // Accepting: false when the dialog stays open.
    bool Acepta();
    // The up-down buttons: +1 up, -1 down.
    void PasoAncho(int sentido);
    void PasoAlto(int sentido);

    QStringList Consts;
    QLineEdit* txtAncho;
    QLineEdit* txtAlto;
    QToolButton* udAnchoArriba;
    QToolButton* udAnchoAbajo;
    QToolButton* udAltoArriba;
    QToolButton* udAltoAbajo;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Checks one box; false when the attempt ends.
    bool CompruebaMedida(QLineEdit* caja, int vacio, int incorrecto, int fueraDeRango, int noRecomendado,
                         double minimo, double maximo, double recomendado, const QString& corregidoBajo,
                         const QString& corregidoAlto, double& valor);
    // Null until a template is loaded; the dialog does not own it.
    cFormEdit* plantilla_ = nullptr;
    bool cambiado_ = false;
};
