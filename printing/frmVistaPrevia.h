#pragma once
// The print preview: the pages of a print driver's document one at a time,
// at their size on paper, with page buttons, a page box, printing of all
// pages or a page list with progress and cancel, the printer dialog and the
// document's options. Modal and maximised.
#include "runtime/Localizacion.h"

#include <QDialog>
#include <cstdint>

class cImpresora;
class LienzoVistaPrevia;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QToolButton;
class QWidget;

class FrmVistaPrevia : public QDialog {
public:
    explicit FrmVistaPrevia(QWidget* padre = nullptr);
    ~FrmVistaPrevia() override;

    cImpresora* Impresora = nullptr;
    TablaConsts Consts;

    void IrAPagina(std::int16_t pagina);
    // Shows the window modally; returns when it has closed.
    void Mostrar();
    void LocalizeConstants();

    std::int16_t PaginaActual() const { return actual_; }
    bool Vacio() const { return vacio_; }

    // The controls, named as the window's parts (tests reach them too).
    QWidget* picBarra;
    QWidget* picBarra2;
    QPushButton* cmdImprimir;
    QPushButton* cmdImprimirPags;
    QLabel* Label1;
    QToolButton* cmdPrimera;
    QToolButton* cmdAnterior;
    QLineEdit* txtNumPag;
    QToolButton* cmdSiguiente;
    QToolButton* cmdUltima;
    QPushButton* cmdOpciones;
    QPushButton* cmdImpresora;
    QPushButton* cmdCerrar;
    QLabel* Label2;
    QProgressBar* pbEstado;
    QPushButton* cmdCancelar;
    // The sheet of paper, white, and on it the printable area the page is
    // drawn in, where the printer's margins put it.
    QWidget* picPapel;
    LienzoVistaPrevia* picOut;
    QFrame* shShadow;
    QScrollBar* HScroll;
    QScrollBar* VScroll;
    QWidget* picCorner;
    QWidget* area;

    // The commands, as the buttons and keys run them.
    void ImprimirTodo();
    void ImprimirPaginas();
    void Opciones();
    void ElegirImpresora();
    void Primera();
    void Anterior();
    void Siguiente();
    void Ultima();
    // Enter in the page box.
    void PaginaTecleada();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Redimensiona();
    void ColocaSombra();
    void Desplaza();
    void ImprimeConProgreso(bool todo);
    void EstadoBotones();
    void Avisa(const QString& texto);
    // Sizes the sheet and the printable area as the printer has them.
    void TamañoPagina();
    // The document's page count, with the progress panel while the pages
    // are laid out; a cancelled count gives the pages made so far.
    std::int16_t CuentaPaginas();
    void MuestraProgreso(bool si);

    std::int16_t actual_ = 0;
    bool vacio_ = false;
    bool imprimiendo_ = false;
    bool cerrarAlAcabar_ = false;
    bool avisadoVacio_ = false;
    // A command is asking the document for pages: others wait (the layout
    // yields to the window-message loop).
    bool ocupado_ = false;
    bool maquetando_ = false;
    bool cancelarMaqueta_ = false;
};
