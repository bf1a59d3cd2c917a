#pragma once
// Asks for the name and folder of a copied template; the maker's folder is
// not offered, and a new folder can be typed.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

class FrmNuevoFormulario : public QDialog {
    Q_OBJECT
public:
    explicit FrmNuevoFormulario(QWidget* padre = nullptr);
    static void Mostrar(QString& nombre, QString& carpeta, bool& cancelado, const QString& titulo);

    void Carga(const QString& nombre, const QString& carpeta, const QString& titulo);
    bool Acepta();
    void NuevaCarpeta();
    bool Cancelado() const { return cancelado_; }
    QString Nombre() const { return nombre_; }
    QString Carpeta() const { return carpeta_; }

    QStringList Consts;
    QLineEdit* txtNombre;
    QListWidget* lstCarpeta;
    QPushButton* cmdNuevaCarpeta;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

private:
    QString nombre_, carpeta_, ultimaCarpeta_;
    bool cancelado_ = true;
};

// Folder names typed by the user: at most this many characters.
inline constexpr int kLargoNombre = 50;
// The distinct folders of the templates.
QStringList CarpetasPlantillas();
// Whether a template of that name lies in that folder.
bool NombreOcupado(const QString& carpeta, const QString& nombre);
