#pragma once
// The page dialog: a page's number in its chapter, the file or web address
// that holds it, and notes. A file inside the books folder is stored
// relative to it and shown absolute.
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace TipoPeticion {
// extra "indice" (existing page) or "capitulo" (new page in that chapter);
// answer as the book dialog's.
inline const QString EditaPagina = QStringLiteral("EditaPagina");
}

namespace frmEditaPagina {
std::int32_t Nuevo(std::int32_t capitulo);
bool Editar(std::int32_t pagina); // true when cancelled
// The file prompt's filter.
extern const QString kFiltro;
}

class FrmEditaPagina : public QDialog {
public:
    // pagina 0: a new page in the chapter.
    FrmEditaPagina(std::int32_t pagina, std::int32_t capitulo, QWidget* dueño = nullptr);
    void Aceptar();
    void SeleccionaArchivo();

    std::int32_t Indice() const { return indice_; }
    bool Cancelado() const { return cancelado_; }
    QLineEdit* Numero() const { return txtNum_; }
    QLineEdit* Direccion() const { return txtURL_; }
    QPlainTextEdit* Notas() const { return txtNotas_; }
    QLabel* Libro() const { return lblLibro_; }
    QLabel* Capitulo() const { return lblCap_; }

private:
    void Avisa(int n, QWidget* foco);
    QLabel* lblLibro_;
    QLabel* lblCap_;
    QLineEdit* txtNum_;
    QLineEdit* txtURL_;
    QPushButton* cmdSelArch_;
    QPlainTextEdit* txtNotas_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QStringList consts_;
    int modo_;
    std::int32_t indice_;
    std::int32_t capitulo_;
    bool cancelado_ = true;
};

void RegistraDialogoPagina();
