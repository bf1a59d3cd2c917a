/*
 * Draws the preview of a key's answers and builds the three dialogs that search for, pick and show
 * keys. In the picker, control runs from the category to the list and on to the preview:
 * EligeCategoria fills the list, selecting a row leads to EligeCorrector, and that hands the key's
 * answers to the VistaCorrector. The viewer shows one key with the same widget and can pass it on
 * to the editing window through the functions held in Enlaces(). Carga must run before any of the
 * dialogs is shown, as it resets the result and fills the controls.
 */
#include "tests/correctores/frmSelCorrector.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "tests/correctores/PiezasDialogos.h"
#include "tests/correctores/Corrector.h"
#include "tests/correctores/frmNuevoCorrector.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

using namespace PiezasDialogos;

namespace {
QComboBox* Combo(QWidget* padre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QStringLiteral("cmbCateg"));
    return c;
}
}

// One shared set of hooks, created on first use and returned by reference so that other code can
// fill it in. FrmMostrarCorrector::Editar reads it at the moment of the click, so hooks set after
// the dialog was built still count.
EnlacesCorrectores& Enlaces()
{
    static EnlacesCorrectores e;
    return e;
}

// --- Preview

VistaCorrector::VistaCorrector(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("picVista"));
}

// The text has two special cases for paintEvent: "-" paints nothing, for when no key is chosen,
// and an empty string paints the message for a key without answers. Anything else is one answer
// per character, in capitals.
void VistaCorrector::PonTexto(const QString& datos)
{
    datos_ = datos.toUpper();
    update();
}

int VistaCorrector::Filas() const
{
    // Uses the same inputs as paintEvent, current size and font included, so the figure matches
    // what is drawn. The grid isn't stored, and a resize needs no extra step.
    return CalculaRejilla(int(datos_.size()), width(), height(), fontMetrics().height()).filas;
}

// Answers count from 1, as in the drawing loop. The point is the top left corner of the answer,
// not its text baseline, and the column position loses its fraction.
QPoint VistaCorrector::PosicionRespuesta(int respuesta) const
{
    const GeometriaRejilla g = CalculaRejilla(int(datos_.size()), width(), height(), fontMetrics().height());
    return QPoint(int(g.X(respuesta)), g.Y(respuesta));
}

void VistaCorrector::paintEvent(QPaintEvent*)
{
    if (datos_ == QLatin1String("-"))
        return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    if (datos_.isEmpty()) {
        // drawText takes the baseline as its y, so the ascent is added to keep the first line from
        // being cut off at the top; the answers below need the same.
        p.drawText(0, fm.ascent(), vacio_);
        return;
    }
    const GeometriaRejilla g = CalculaRejilla(int(datos_.size()), width(), height(), fm.height());
    // k is the number the user sees and k - 1 the position in the text: the answer labelled 3
    // comes from datos_.at(2). This needs g.n to be no greater than the length of datos_.
    for (int k = 1; k <= g.n; ++k)
        p.drawText(QPointF(g.X(k), g.Y(k) + fm.ascent()),
                   QString::number(k) + QStringLiteral(": ") + LetraVisible(datos_.at(k - 1)));
}

// --- Search

FrmBuscarCorrectores::FrmBuscarCorrectores(QWidget* dueño) : QDialog(dueño)
{
    Prepara(this, QStringLiteral("frmBuscarCorrectores"), QStringLiteral("Buscar correctores"), 400, 80);
    consts_ = Consts(objectName(), {QStringLiteral("Debe introducir un texto a buscar aparte de la categoría."),
                                    QStringLiteral("(Todas)")});
    cmbCateg = Combo(this);
    cmbCateg->setGeometry(80, 10, 210, 22);
    Etiqueta(this, QStringLiteral("C&ategoría:"), 8, 14, cmbCateg);
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    txtTexto->setGeometry(80, 44, 210, 22);
    Etiqueta(this, QStringLiteral("&Título:"), 8, 48, txtTexto);
    cmdBuscar = Boton(this, "cmdBuscar", QStringLiteral("&Buscar"), 300, 10);
    cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 300, 42);
    cmdBuscar->setDefault(true);
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Buscar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmBuscarCorrectores::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    // Stays true unless Buscar accepts, so closing the dialog in any other way counts as a cancel.
    cancelado_ = true;
    cmbCateg->clear();
    // Added before the real categories so that it is row 0, which Buscar takes as no category
    // filter.
    cmbCateg->addItem(consts_.value(2));
    LlenaComboTextos(cmbCateg, QStringLiteral("select distinct Categ from Correctores where Categ <> '' order by Categ;"),
                     QStringLiteral("Categ"), false);
    cmbCateg->setCurrentIndex(0);
    txtTexto->clear();
    txtTexto->setFocus();
}

void FrmBuscarCorrectores::Buscar()
{
    // A category alone isn't a search: some text is required, and nothing is stored until it is
    // there.
    if (txtTexto->text().isEmpty()) {
        Mensaje(consts_.value(1), 64, windowTitle());
        txtTexto->setFocus();
        return;
    }
    categ_ = cmbCateg->currentText();
    // Both the first row and its label mean no filter, and the caller gets an empty category
    // instead of the visible "(Todas)".
    if (cmbCateg->currentIndex() <= 0 || categ_ == consts_.value(2))
        categ_.clear();
    texto_ = txtTexto->text();
    cancelado_ = false;
    accept();
}

// --- Picker

FrmSelCorrector::FrmSelCorrector(QWidget* dueño) : QDialog(dueño)
{
    Prepara(this, QStringLiteral("frmSelCorrector"), QStringLiteral("Seleccionar corrector"), 520, 330);
    consts_ = Consts(objectName(),
                     {QStringLiteral("(El corrector no contiene respuestas)"), QStringLiteral("(Todas)")});
    cmbCateg = Combo(this);
    cmbCateg->setGeometry(8, 26, 200, 22);
    Etiqueta(this, QStringLiteral("Ca&tegoría:"), 8, 8, cmbCateg);
    lstCorrectores = new ListaOrdenada(this);
    lstCorrectores->setObjectName(QStringLiteral("lstCorrectores"));
    lstCorrectores->setGeometry(8, 56, 200, 266);
    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::StyledPanel);
    marco->setGeometry(216, 26, 200, 296);
    Etiqueta(this, QStringLiteral("Vista previa"), 216, 8);
    picVista = new VistaCorrector(marco);
    // Placed relative to the frame, with a margin of 6 on each side: 200 - 12 gives 188 and 296 -
    // 12 gives 284.
    picVista->setGeometry(6, 6, 188, 284);
    picVista->PonMensajeVacio(consts_.value(1));
    cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 424, 26);
    cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 424, 58);
    cmdAceptar->setDefault(true);
    // Off until a key is selected; from then on EligeCorrector is what switches it.
    cmdAceptar->setEnabled(false);
    connect(cmbCateg, &QComboBox::currentIndexChanged, this,
            [this] { Protegido(windowTitle(), [this] { EligeCategoria(); }); });
    connect(lstCorrectores, &QListWidget::itemSelectionChanged, this,
            [this] { Protegido(windowTitle(), [this] { EligeCorrector(); }); });
    connect(lstCorrectores, &QListWidget::itemDoubleClicked, this, [this] {
        // The button's state decides here too, so a double click can't accept when the button
        // wouldn't.
        if (cmdAceptar->isEnabled())
            Aceptar();
    });
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmSelCorrector::Aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmSelCorrector::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = 0;
    picVista->PonTexto(QStringLiteral("-"));
    {
        // Clearing, adding rows and setting the index would each be able to fire
        // currentIndexChanged and query the list again with a half-filled combo. With the signals
        // blocked, the call to EligeCategoria below does it once.
        const QSignalBlocker b(cmbCateg);
        cmbCateg->clear();
        cmbCateg->addItem(consts_.value(2));
        // A key without a category gives an empty entry, which lists those keys.
        LlenaComboTextos(cmbCateg, QStringLiteral("select distinct Categ from Correctores order by Categ;"),
                         QStringLiteral("Categ"), false);
        cmbCateg->setCurrentIndex(0);
    }
    EligeCategoria();
    cmbCateg->setFocus();
}

void FrmSelCorrector::EligeCategoria()
{
    const int i = cmbCateg->currentIndex();
    // The combo has no current row, so there is no category to list.
    if (i < 0)
        return;
    const QString categ = cmbCateg->itemText(i);
    // A null pointer asks for all keys, while a pointer to an empty text asks for those without a
    // category. The two can't be merged, because the combo may hold both "(Todas)" and an empty
    // entry.
    const QString sql = ConsultaCategoriaCorrectores(i == 0 ? nullptr : &categ);
    {
        // Keeps the selection signal from loading previews while the rows are being replaced.
        const QSignalBlocker b(lstCorrectores);
        LlenaLista(lstCorrectores, sql, QStringLiteral("Titulo"), true, QStringLiteral("Index"));
    }
    // LlenaLista can leave the list disabled, and its rows then aren't keys to choose from.
    // Otherwise selecting the first row fires the signal that calls EligeCorrector; with no row to
    // select it is called directly, to clear the old preview and disable the button.
    if (lstCorrectores->isEnabled() && lstCorrectores->count() > 0)
        lstCorrectores->setCurrentRow(0);
    else
        EligeCorrector();
}

void FrmSelCorrector::EligeCorrector()
{
    const auto sel = lstCorrectores->selectedItems();
    // A disabled list counts as having no selection, whatever its rows say.
    if (!lstCorrectores->isEnabled() || sel.isEmpty()) {
        cmdAceptar->setEnabled(false);
        picVista->PonTexto(QStringLiteral("-"));
        return;
    }
    cmdAceptar->setEnabled(true);
    // The rows carry just the title and, in UserRole, the Index, so the answers are fetched for
    // one key at a time as it is selected. A key with no answers brings up the message set in the
    // constructor.
    picVista->PonTexto(CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Datos"),
                                  sel.first()->data(Qt::UserRole).toInt()));
}

void FrmSelCorrector::Aceptar()
{
    const auto sel = lstCorrectores->selectedItems();
    // Checked here as well as in the button state, since first() on an empty selection would be
    // invalid. When the dialog is cancelled, resultado_ keeps the 0 from Carga.
    if (!cmdAceptar->isEnabled() || sel.isEmpty())
        return;
    resultado_ = sel.first()->data(Qt::UserRole).toInt();
    accept();
}

// --- Viewer

FrmMostrarCorrector::FrmMostrarCorrector(QWidget* dueño) : QDialog(dueño)
{
    Prepara(this, QStringLiteral("frmMostrarCorrector"), QStringLiteral("Mostrar corrector"), 460, 360);
    consts_ = Consts(objectName(), {QStringLiteral("No tiene permiso para acceder a la ventana Correctores."),
                                    QStringLiteral("Acceso denegado"),
                                    QStringLiteral("(El corrector no contiene respuestas)")});
    auto* picFrame = new QFrame(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    picFrame->setFrameShape(QFrame::StyledPanel);
    picFrame->setGeometry(8, 8, 444, 310);
    // Makes the bold captions. They are aligned right in a box from x = 8 to 78, so both end at
    // the same place, 8 pixels before the values that start at 86.
    auto negrita = [picFrame](const QString& t, int y) {
        QLabel* l = Etiqueta(picFrame, t, 8, y);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignRight);
        l->setGeometry(8, y, 70, 16);
        return l;
    };
    negrita(QStringLiteral("Categoría:"), 8);
    negrita(QStringLiteral("Título:"), 28);
    lblCateg = Etiqueta(picFrame, QString(), 86, 8);
    lblCateg->setObjectName(QStringLiteral("lblCateg"));
    lblCateg->setGeometry(86, 8, 350, 16);
    lblTitulo = Etiqueta(picFrame, QString(), 86, 28);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setGeometry(86, 28, 350, 16);
    picVista = new VistaCorrector(picFrame);
    picVista->setGeometry(8, 52, 428, 250);
    picVista->PonMensajeVacio(consts_.value(3));
    cmdEditar = Boton(this, "cmdEditar", QStringLiteral("&Editar..."), 264, 326);
    cmdCerrar = Boton(this, "cmdCerrar", QStringLiteral("&Cerrar"), 362, 326);
    cmdCerrar->setDefault(true);
    // Closing rejects, and Editar is the one path that accepts, so the dialog's result tells
    // whether the user went on to edit.
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEditar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Editar(); }); });
}

// Shows the key with that Index. It returns false after telling the user when the row is gone, and
// the labels and preview are then left unfilled, so the caller shouldn't show the dialog.
bool FrmMostrarCorrector::Carga(std::int32_t corrector)
{
    ContextoUI::LocalizaFormulario(this);
    // Kept for Editar, which passes it to the editing window.
    corrector_ = corrector;
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Correctores where Index = ") + QString::number(corrector)
                                 + u';');
    if (rs->Eof()) {
        Mensaje(MensajeCorrectorBorrado(), 64, windowTitle());
        return false;
    }
    lblCateg->setText(VarToStr(rs->Fields(QStringLiteral("Categ"))->Value()));
    lblTitulo->setText(VarToStr(rs->Fields(QStringLiteral("Titulo"))->Value()));
    picVista->PonTexto(VarToStr(rs->Fields(QStringLiteral("Datos"))->Value()));
    rs->CloseEx();
    cmdCerrar->setFocus();
    return true;
}

void FrmMostrarCorrector::Editar()
{
    const EnlacesCorrectores& e = Enlaces();
    // Permission is denied by default: a hook that hasn't been set counts as a refusal, and
    // testing it first avoids calling an empty one. The viewer stays open after the message.
    if (!e.Permitido || !e.Permitido()) {
        Mensaje(consts_.value(1), 64, consts_.value(2));
        return;
    }
    // The viewer is accepted, and so hidden, before the editing window opens, which keeps it from
    // staying in front. Without an AbreVentana hook it just closes.
    accept();
    if (e.AbreVentana)
        e.AbreVentana(corrector_);
}
