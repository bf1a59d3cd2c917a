#pragma once
// The book and chapter dialogs: a new row or an existing one, checked when
// the user accepts; cancelling writes nothing.
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace TipoPeticion {
// extra "indice": 0 for a new book; answer: the new Index (new) or true when
// cancelled (existing), Null for the defaults.
inline const QString EditaLibro = QStringLiteral("EditaLibro");
// extra "indice" (existing chapter) or "libro" (new chapter in that book).
inline const QString EditaCapitulo = QStringLiteral("EditaCapitulo");
}

namespace frmEditaLibro {
std::int32_t Nuevo();
bool Editar(std::int32_t libro); // true when cancelled
}
namespace frmEditaCapitulo {
std::int32_t Nuevo(std::int32_t libro);
bool Editar(std::int32_t capitulo);
}

class FrmEditaLibro : public QDialog {
public:
    // libro 0: a new book.
    explicit FrmEditaLibro(std::int32_t libro, QWidget* dueño = nullptr);
    void Aceptar();

    std::int32_t Indice() const { return indice_; }
    bool Cancelado() const { return cancelado_; }
    QLineEdit* Titulo() const { return txtTitulo_; }
    QLineEdit* Autor() const { return txtAutor_; }
    QLineEdit* Editorial() const { return txtEditorial_; }

private:
    void Avisa(int n, QWidget* foco);
    QLineEdit* txtTitulo_;
    QLineEdit* txtAutor_;
    QLineEdit* txtEditorial_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QStringList consts_;
    int modo_;
    std::int32_t indice_;
    bool cancelado_ = true;
    QString tituloCargado_;
};

class FrmEditaCapitulo : public QDialog {
public:
    // capitulo 0: a new chapter in the book.
    FrmEditaCapitulo(std::int32_t capitulo, std::int32_t libro, QWidget* dueño = nullptr);
    void Aceptar();

    std::int32_t Indice() const { return indice_; }
    bool Cancelado() const { return cancelado_; }
    QLineEdit* Numero() const { return txtNum_; }
    QLineEdit* Titulo() const { return txtTitulo_; }
    QLabel* Libro() const { return lblLibro_; }

private:
    void Avisa(int n, QWidget* foco, const QString& arg = {});
    QLabel* lblLibro_;
    QLineEdit* txtNum_;
    QLineEdit* txtTitulo_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QStringList consts_;
    int modo_;
    std::int32_t indice_;
    std::int32_t libro_;
    bool cancelado_ = true;
    QString tituloCargado_;
};

void RegistraDialogosLibros();
