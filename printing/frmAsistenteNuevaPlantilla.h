#pragma once
// The new-template wizard: an empty template of a chosen size (header and
// footer presets, or other printed blocks) or a copy of a stored one; asks
// for the name and the folder and hands back the template's text. It stores
// nothing itself.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class FrmAsistenteNuevaPlantilla : public QDialog {
    Q_OBJECT
public:
    explicit FrmAsistenteNuevaPlantilla(QWidget* padre = nullptr);
    static void Mostrar(QString& nombre, QString& carpeta, QString& datos, bool& cancelado);

    void Carga(const QString& nombre, const QString& carpeta);
    void Siguiente();
    void Anterior();
    void Finalizar();
    void NuevaCarpeta();
    int Panel() const { return panel_; }
    bool Cancelado() const { return cancelado_; }
    QString Nombre() const { return nombre_; }
    QString Carpeta() const { return carpeta_; }
    QString Datos() const { return datos_; }
    // Fills the size lists with the presets of a kind.
    void TamañosEncabezado();
    void TamañosOtro();

    QStringList Consts;
    QStackedWidget* picPanels;
    QRadioButton* optVacia;
    QRadioButton* optBasada;
    QRadioButton* optTipoEncabezadoPie;
    QRadioButton* optTipoOtro;
    QComboBox* cmbAncho;
    QComboBox* cmbAlto;
    QComboBox* cmbCarpeta;
    QListWidget* lstPlantillas;
    QLineEdit* txtNombre;
    QListWidget* lstCarpeta;
    QPushButton* cmdNuevaCarpeta;
    QPushButton* cmdAyuda;
    QPushButton* cmdCancelar;
    QPushButton* cmdAnterior;
    QPushButton* cmdSiguiente;
    QPushButton* cmdFinalizar;

private:
    void MuestraPanel(int n);
    void CambiaCarpetaBase();
    bool CompruebaPanel3();
    bool CompruebaPanel4();
    int panel_ = -1;
    bool nombrePuesto_ = false;
    bool cancelado_ = true;
    QString nombre_, carpeta_, datos_, ultimaCarpeta_;
};
