#pragma once
// How the rest of the program reaches one page of a book: the page picker,
// the page viewer and its full-screen form; and the book picker.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class VisorPaginaWeb;

namespace TipoPeticion {
// extra "pagina"; answer: the chosen page's Index, 0 or Null when cancelled.
inline const QString SeleccionarPagina = QStringLiteral("SeleccionarPagina");
// extra "pagina"; no answer.
inline const QString MostrarPagina = QStringLiteral("MostrarPagina");
inline const QString MostrarPaginaPantalla = QStringLiteral("MostrarPaginaPantalla");
// Answer: the chosen book's Index, 0 or Null when cancelled.
inline const QString SeleccionarLibro = QStringLiteral("SeleccionarLibro");
}

namespace frmSelPagina {
std::int32_t Mostrar(std::int32_t actual);
}
namespace frmMostrarPagina {
void Mostrar(std::int32_t pagina);
}
namespace frmMostrarPaginaPantalla {
void Mostrar(std::int32_t pagina);
}
namespace frmSelLibro {
std::int32_t Mostrar();
}

namespace SelectoresLibros {
// Opens the books window on the page (set by the books window's library).
std::function<void(std::int32_t pagina)>& EditaPagina();
// Whether the user may open the books window (the Textos right).
std::function<bool()>& PermisoLibros();
}

class FrmSelPagina : public QDialog {
public:
    explicit FrmSelPagina(std::int32_t actual, QWidget* dueño = nullptr);
    void ClickLibro();
    void ClickCapitulo();
    void ClickPagina();
    void Aceptar();
    void MuestraPagina();

    std::int32_t Resultado() const { return resultado_; }
    QComboBox* Libros() const { return cmbLibros_; }
    QListWidget* Capitulos() const { return lstCaps_; }
    QListWidget* Paginas() const { return lstPags_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }
    QPushButton* BotonMostrar() const { return cmdMostrar_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void VaciaPaginas();
    QComboBox* cmbLibros_;
    QListWidget* lstCaps_;
    QListWidget* lstPags_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdMostrar_;
    std::int32_t resultado_ = 0;
    int callado_ = 0;
};

class FrmMostrarPagina : public QDialog {
public:
    explicit FrmMostrarPagina(std::int32_t pagina, QWidget* dueño = nullptr);
    void Editar();
    void PantallaCompleta();

    QLabel* Libro() const { return lblLibro_; }
    QLabel* Capitulo() const { return lblCap_; }
    QLabel* Pagina() const { return lblPag_; }
    VisorPaginaWeb* Visor() const { return wbPag_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::int32_t pagina_;
    QWidget* picFrame_;
    QLabel* lblLibro_;
    QLabel* lblCap_;
    QLabel* lblPag_;
    VisorPaginaWeb* wbPag_;
    QStringList consts_;
};

class FrmMostrarPaginaPantalla : public QDialog {
public:
    explicit FrmMostrarPaginaPantalla(std::int32_t pagina, QWidget* dueño = nullptr);
    VisorPaginaWeb* Visor() const { return wbPag_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    VisorPaginaWeb* wbPag_;
};

class FrmSelLibro : public QDialog {
public:
    explicit FrmSelLibro(QWidget* dueño = nullptr);
    void ClickLibro();
    void Aceptar();

    std::int32_t Resultado() const { return resultado_; }
    QListWidget* Libros() const { return lstLibros_; }
    QListWidget* Capitulos() const { return lstCapitulos_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }

private:
    QListWidget* lstLibros_;
    QListWidget* lstCapitulos_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    std::int32_t resultado_ = 0;
};

void RegistraSelectoresLibros();
