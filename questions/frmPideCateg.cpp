/*
 * Asks the user for a category and keeps the answer until the caller reads it. Carga prepares the
 * dialog for one request and has to run before it is shown; afterwards Cancelado() tells whether
 * Categoria() holds a choice. Aceptar is the one place that clears cancelado_, so closing the
 * dialog in another way counts as a cancel.
 */
#include "questions/frmPideCateg.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "questions/DialogosCategorias.h"
#include "questions/PanelCategorias.h"
#include "shell/Globales.h"
#include "ui/ContextoUI.h"
#include "platform/PictureBox.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {
// Positions of the form are in twips; the screen has 15 to the pixel.
int Px(int twips)
{
    // Adding 7 before dividing rounds to the nearest pixel for positive values: 112 twips give 7
    // pixels and 113 give 8.
    return (twips + 7) / 15;
}

QString Mensaje2()
{
    QStringList t{QString(), QStringLiteral("Debe seleccionar una categoría diferente a la categoría raiz.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmPideCateg"), t);
    return t.value(1);
}
}

FrmPideCateg::FrmPideCateg(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmPideCateg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    lblInstrs_ = new QLabel(this);
    lblInstrs_->setObjectName(QStringLiteral("lblInstrs"));
    panel_ = new PanelCategorias(this);
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdNueva_ = new QPushButton(QStringLiteral("&Nueva..."), this);
    cmdNueva_->setObjectName(QStringLiteral("cmdNueva"));
    setTabOrder(panel_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    setTabOrder(cmdCancelar_, cmdNueva_);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmPideCateg::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &FrmPideCateg::Cancelar);
    connect(cmdNueva_, &QPushButton::clicked, this, &FrmPideCateg::Nueva);
    // Enter opens the highlighted category, as in any pane, and accepts it:
    // what is highlighted is what is chosen.
    panel_->Caja()->AlTeclaAbajo = [this, abre = panel_->Caja()->AlTeclaAbajo](int& tecla, int shift) {
        // Noted before the earlier handler runs, since that handler gets tecla by reference and
        // may change it. It runs first so that Aceptar reads the path it has just opened.
        const bool intro = tecla == 13 && shift == 0;
        if (abre)
            abre(tecla, shift);
        if (intro) {
            tecla = 0;
            Aceptar();
        }
    };
}

void FrmPideCateg::Carga(const QString& titulo, const QString& instrucciones, std::int32_t categ)
{
    // Comes before the caller's title and instructions are set, so that localizing the form cannot
    // overwrite them.
    ContextoUI::LocalizaFormulario(this);
    cancelado_ = true;
    categ_ = categ;
    setWindowTitle(titulo);
    lblInstrs_->setText(instrucciones);
    lblInstrs_->adjustSize();
    lblInstrs_->move(Px(120), Px(120));
    // The pane widens to a long instruction; the buttons stand to the right
    // of whichever is wider.
    const int anchoPanel = std::max(Px(2535), lblInstrs_->width());
    panel_->setGeometry(Px(120), Px(480), anchoPanel, Px(1935));
    // With a short instruction the pane's right edge decides: 8 + 169 = 177 pixels, which is
    // Px(2655), and the buttons start 16 further on, at 193.
    const int izquierda = std::max(lblInstrs_->x() + lblInstrs_->width(), Px(2655)) + Px(240);
    const int anchoBoton = Px(1215), altoBoton = Px(375);
    cmdAceptar_->setGeometry(izquierda, Px(120), anchoBoton, altoBoton);
    cmdCancelar_->setGeometry(izquierda, Px(600), anchoBoton, altoBoton);
    cmdNueva_->setGeometry(izquierda, Px(1200), anchoBoton, altoBoton);
    setFixedSize(izquierda + anchoBoton + Px(120), panel_->y() + panel_->height() + Px(120));
    // A preset that no longer exists opens at the root.
    const QString ruta = categ > 0 ? RutaCategoria(categ) : QString();
    panel_->Path(ruta.isEmpty() ? QStringLiteral("/") : ruta);
    panel_->setFocus();
}

void FrmPideCateg::Aceptar()
{
    // The root is refused and the dialog stays open with cancelado_ still true.
    if (panel_->Path() == QStringLiteral("/")) {
        Mensaje(Mensaje2(), 64, windowTitle());
        panel_->setFocus();
        return;
    }
    // Both results are stored before accept() ends the dialog, as the caller may read them at
    // once.
    categ_ = IndiceCategoria(panel_->Path());
    cancelado_ = false;
    accept();
}

void FrmPideCateg::Cancelar()
{
    reject();
}

void FrmPideCateg::Nueva()
{
    // An empty name means nothing was created. Otherwise the pane moves into the new category; the
    // name is appended directly, which relies on the pane's path ending in a slash.
    const QString nombre = CreaCategoria(panel_->Path());
    if (!nombre.isEmpty())
        panel_->Path(panel_->Path() + nombre);
}
