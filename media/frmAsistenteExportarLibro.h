#pragma once
// The book export wizard: the package's name and destination folder, and the
// content files to carry along (pre-filled with the folders of the chapters'
// first pages, and editable). Finishing expands every listed folder into its
// files; the package itself is built by the caller.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace TipoPeticion {
// extra "indice", "tipo" (7 book, 8 chapter); answer: a map with "paquete"
// (the package path) and "archivos" (absolute file paths), Null when
// cancelled.
inline const QString AsistenteExportarLibro = QStringLiteral("AsistenteExportarLibro");
}

struct ExportacionLibro {
    bool cancelado = true;
    QString paquete;
    QStringList archivos;
};

namespace frmAsistenteExportarLibro {
ExportacionLibro Mostrar(std::int32_t indice, int tipo);
}

class FrmAsistenteExportarLibro : public QDialog {
public:
    FrmAsistenteExportarLibro(std::int32_t indice, int tipo, QWidget* dueño = nullptr);

    void Siguiente();
    void Anterior();
    void Finalizar();
    void Red();
    void NuevaCarpeta();
    void Examinar();
    void AñadirArchivos();
    void AñadirCarpetaPedida();
    void Eliminar();
    // The rules of the list (paths absolute or relative to the books folder).
    void AñadeArchivo(const QString& ruta);
    void AñadeCarpeta(const QString& ruta);

    int Panel() const { return panel_; }
    QString Carpeta() const { return carpeta_; }
    QString Paquete() const { return paquete_; }
    bool Cancelado() const { return cancelado_; }
    QStringList Archivos() const { return archivos_; }
    // The list's entries: the text and whether it is a folder.
    QStringList Entradas() const;
    QLineEdit* Nombre() const { return txtTitulo_; }
    QLineEdit* CajaCarpeta() const { return txtCarpeta_; }
    QRadioButton* Manual() const { return optArchsMan_; }
    QListWidget* Lista() const { return lstDeps_; }
    QPushButton* BotonEliminar() const { return cmdDelete_; }
    QPushButton* BotonFinalizar() const { return cmdFinalizar_; }
    QPushButton* BotonSiguiente() const { return cmdSiguiente_; }
    QPushButton* BotonAnterior() const { return cmdAnterior_; }

    // Told the number of names seen while the folders are expanded; false
    // stops. Replaceable by the checks; the default shows a count with
    // Cancel.
    std::function<bool(int vistos)> Progreso;

private:
    void MuestraPanel(int n);
    void CalculaPaquete();
    void PonCarpeta(const QString& carpeta);
    void ReglaCapitulo(std::int32_t capitulo);
    QString Forma(const QString& ruta) const;
    QString Absoluta(const QString& ruta) const;
    static QString RutaDeEntrada(const QString& texto);
    QString Const(int n) const { return consts_.value(n); }

    std::int32_t indice_;
    int tipo_;
    int panel_ = -1;
    static constexpr int kUltimo = 4;
    QString libros_;
    QString carpeta_;
    QString paquete_;
    QStringList archivos_;
    bool cancelado_ = true;
    QStringList consts_;
    QWidget* paneles_[kUltimo + 1];
    QLabel* Label1_;
    QLineEdit* txtTitulo_;
    QLineEdit* txtCarpeta_;
    QRadioButton* optArchsAuto_;
    QRadioButton* optArchsMan_;
    QListWidget* lstDeps_;
    QPushButton* cmdDelete_;
    QPushButton* cmdAyuda_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdAnterior_;
    QPushButton* cmdSiguiente_;
    QPushButton* cmdFinalizar_;
};

void RegistraAsistenteExportarLibro();
