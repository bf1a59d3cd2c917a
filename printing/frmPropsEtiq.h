#pragma once
// The properties of a label or a field of a template: its text (a field's
// expression), font, colours and alignment. Works on a copy of the item and
// writes it back only when the user accepts after a change.
#include "printing/cFEItem.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Muestrario;

class FrmPropsEtiq : public QDialog {
    Q_OBJECT
public:
    explicit FrmPropsEtiq(QWidget* padre = nullptr);

    // Opens modally on the item; false (not cancelled) when the item was
    // written back. A new item is written back whenever it is accepted.
    static void Mostrar(cFEItem& item, bool& cancelado, bool nuevo = false);

    void Carga(const cFEItem& item);
    // Accepting: false when the dialog stays open (empty text).
    bool Acepta();
    bool Cancelado() const { return cancelado_; }
    void Escribe(cFEItem& item) const;
    // The colour swatches' double clicks and the transparency button.
    void CambiaColor();
    void CambiaFondo();
    void Transparente();

    QStringList Consts;
    QPlainTextEdit* txtTexto;
    // For a field: the names a field can print; choosing one writes it.
    QComboBox* cmbCampos;
    QLabel* lblCampos;
    QListWidget* lstFuente;
    QListWidget* lstTam;
    QCheckBox* chkBold;
    QCheckBox* chkItalic;
    QCheckBox* chkUnderline;
    QComboBox* cmbAlign;
    QLabel* lblMuestra;
    QLabel* Label1;
    Muestrario* picColor;
    Muestrario* picBackColor;
    QPushButton* cmdTransp;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Cambio() { if (!cargando_) cambiado_ = true; }
    void ActualizaMuestra();

    cFEItem copia_;
    bool campo_ = false;
    bool cambiado_ = false;
    bool cancelado_ = true;
    bool cargando_ = false;
};

// A colour swatch: its colour, or the window colour with a black grid of
// 120-twip squares for a transparent background (-1).
class Muestrario : public QWidget {
    Q_OBJECT
public:
    explicit Muestrario(QWidget* padre = nullptr);
    void Color(std::int32_t c) { color_ = c; update(); }
    std::int32_t Color() const { return color_; }
Q_SIGNALS:
    void DobleClic();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override { Q_EMIT DobleClic(); }
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::int32_t color_ = 0;
};
