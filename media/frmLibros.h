#pragma once
// The books window: a book chooser, the chosen book's chapters and the chosen
// chapter's pages on the left, the chosen page shown on the right. Books,
// chapters and pages are created, edited and deleted here, and a book or a
// chapter is exported as a book package.
#include "media/DatosLibros.h"
#include "shell/VentanaEntidad.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

class FrmMain;
class QComboBox;
class QLabel;
class QListWidget;
class RegistroVentanas;
class VisorPaginaWeb;

class FrmLibros : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    explicit FrmLibros(FrmMain& principal, QWidget* padre = nullptr);

    void Añadir() override;
    void Borrar() override;
    void Propiedades() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    void AñadirCap();
    void AñadirPag();
    void PropsCap();
    void PropsPag();
    void QuitarCap();
    void QuitarPag();
    void ExportarLibro();
    void ExportarCapitulo();
    Q_INVOKABLE void MostrarPagina(int pagina);

    // The export run of the package builder: given the item's Index, its
    // kind (7 book, 8 chapter) and the window's message table, it shows the
    // wizard and builds the package. Unset, the export entries say that the
    // function is not available.
    static std::function<void(std::int32_t indice, int tipo, const QStringList& textos)>& Exportacion();

    QComboBox* Libros() const { return cmbLibros_; }
    QListWidget* Capitulos() const { return lstCaps_; }
    QListWidget* Paginas() const { return lstPags_; }
    VisorPaginaWeb* Pagina() const { return wbPag_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ClickLibro();
    void LeeDeNuevo();
    // Whether the row to write on or under is still there; when it is not,
    // said, and the window read again.
    bool Sigue(Libros::FilaLibro fila, std::int32_t indice);
    // A dialog's answer: cancelled, with the window read again when the
    // dialog found the row gone.
    bool Cancelado(bool cancelado, Libros::FilaLibro fila, std::int32_t indice);
    void EligeCapituloYPagina(std::int32_t capitulo, std::int32_t pagina);
    void ClickCapitulo();
    void ClickPagina();
    void NavegaPagina(const QString& ubicacion);
    void VaciaPaginas();
    void Coloca();
    void Exporta(const QString& funcion, std::int32_t indice, int tipo);
    std::int32_t LibroElegido() const;
    std::int32_t CapituloElegido() const;
    std::int32_t PaginaElegida() const;
    bool Pregunta(int pregunta, int nota, int titulo, const QStringList& args);
    QString Const(int n) const { return consts_.value(n); }

    FrmMain& principal_;
    QLabel* lblLibros_;
    QLabel* lblCaps_;
    QLabel* lblPags_;
    QComboBox* cmbLibros_;
    QListWidget* lstCaps_;
    QListWidget* lstPags_;
    QWidget* picSplit_;
    QWidget* picPag_;
    VisorPaginaWeb* wbPag_;
    QStringList consts_;
    // Set while the window changes a selection itself.
    int callado_ = 0;
};

// Registers the books window, its dialogs with the prompts seam, and the
// entry points through which the question editors, the students' test
// viewer and the export window reach the page picker, the page viewer and
// the book picker.
void RegistraVentanasLibros(RegistroVentanas& registro);
void RegistraVentanasLibros();
