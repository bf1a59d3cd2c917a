/*
 * Shows the answer keys of the database by category or search, and lets the user edit their
 * letters in a grid, their notes and their number of answers. Filling the list leads to
 * SeleccionaPrimero, then ClicLista and CargaCorrector, which sets actual_ and letras_; every grid
 * edit works on those two and is written by Guarda. A zero in actual_ means that no key is shown.
 * While callado_ is set, the signals of the category and key lists are ignored, so code that fills
 * or selects under it has to load the key itself. The registration at the end connects the window
 * and its dialogs to the rest of the program.
 */
#include "tests/correctores/frmCorrectores.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "printing/EntradasImpresion.h"
#include "questions/VisoresElementos.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "tests/DialogosTests.h"
#include "tests/correctores/DialogosCorrectores.h"
#include "tests/correctores/HojaCorrectores.h"
#include "tests/correctores/frmNuevoCorrector.h"
#include "tests/correctores/frmSelCorrector.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

namespace {
const QColor kFondo(206, 203, 236), kTexto(27, 11, 177), kLinea2(141, 129, 253);
// At 15 twips to the pixel: 240 / 15 = 16, and 3636 / 15 = 242.4, cut to 242 for the column below.
constexpr int kMargen = 16;     // 240 twips
constexpr int kColumna = 242;   // 3636 twips
constexpr int kAltoNotas = 110;

class Separador : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), kFondo);
        p.setPen(Qt::white);
        // Two lines one pixel apart give the bar its relief. At a height of 480 the white one runs
        // from 0 to 478 and the darker one from 1 to 479, each leaving one end to the other.
        p.drawLine(0, 0, 0, height() - 2);
        p.setPen(kLinea2);
        p.drawLine(1, 1, 1, height() - 1);
    }
};

void Colores(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kFondo);
    pal.setColor(QPalette::Base, kFondo);
    pal.setColor(QPalette::WindowText, kTexto);
    pal.setColor(QPalette::Text, kTexto);
    w->setPalette(pal);
    // Without this a plain child widget would not paint its own Window colour.
    w->setAutoFillBackground(true);
}

QString Sustituye(QString t, const QString& a, const QString& b = {})
{
    t.replace(QStringLiteral("%1"), a);
    // Left out, b is a null string and any %2 stays in the text; an empty but not null b would
    // erase it.
    if (!b.isNull())
        t.replace(QStringLiteral("%2"), b);
    return t;
}

QString Fila(std::int32_t n)
{
    return QStringLiteral("select * from Correctores where Index = ") + QString::number(n) + u';';
}
}

// --- Grid

RejillaCorrector::RejillaCorrector(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("picVista"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The grid takes the keyboard by click and by Tab. Its keys and clicks are not handled here
    // but in the event filter of FrmCorrectores.
    setFocusPolicy(Qt::StrongFocus);
    Colores(this);
}

// Two different blanks: with hay false nothing is painted, while hay true with no letters paints
// the message for an empty key.
void RejillaCorrector::Pon(bool hay, const QString& letras)
{
    hay_ = hay;
    letras_ = letras;
    update();
}

GeometriaRejilla RejillaCorrector::Geometria() const
{
    // Painting, clicks and the placing of the combo all use this one calculation, so a cell is hit
    // and edited where it is drawn. It depends on the current size and must not be kept across a
    // resize.
    return CalculaRejilla(int(letras_.size()), width(), height(), altoFila_);
}

int RejillaCorrector::SangriaLetra() const
{
    // Room for four digits, so the letters of a column line up whatever the length of their
    // numbers.
    return fontMetrics().horizontalAdvance(QStringLiteral("0000"));
}

void RejillaCorrector::paintEvent(QPaintEvent*)
{
    if (!hay_)
        return;
    QPainter p(this);
    p.setPen(kTexto);
    const QFontMetrics fm = fontMetrics();
    if (letras_.isEmpty()) {
        p.drawText(0, fm.ascent(), vacio_);
        return;
    }
    const GeometriaRejilla g = Geometria();
    // drawText takes the baseline, not the top. With rows of 22, a font height of 13 and an ascent
    // of 11, the baseline lies (22 - 13) / 2 + 11 = 15 below the top of the row.
    const int centrado = (g.alto - fm.height()) / 2 + fm.ascent();
    const int sangria = SangriaLetra();
    for (int n = 1; n <= g.n; ++n) {
        const double x = g.X(n);
        const int y = g.Y(n) + centrado;
        p.drawText(QPointF(x, y), QString::number(n));
        // Answers are numbered from 1 and the string from 0, here and in the editing code.
        p.drawText(QPointF(x + sangria, y), LetraVisible(letras_.at(n - 1)));
    }
}

// --- Window

FrmCorrectores::FrmCorrectores(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmCorrectores"));
    setWindowTitle(QStringLiteral("Correctores"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(720, 480);
    Colores(this);
    // Const(n) finds these texts by position, and the empty first entry makes the numbering start
    // at 1: Const(13) is the message for an empty key and Const(16) is "(Todas)". A new text goes
    // at the end, or every later number shifts.
    consts_ = QStringList{
        QString(),
        QStringLiteral("El corrector ya tiene el número máximo de respuestas, y no se le pueden añadir más."),
        QStringLiteral("Añadir respuestas"),
        QStringLiteral("El número de respuestas a añadir al corrector será reducido a %1 para no sobrepasar el límite "
                       "de %2 respuestas por corrector."),
        QStringLiteral("Debe seleccionar un corrector antes de eliminarlo."),
        QStringLiteral("Eliminar corrector"),
        QStringLiteral("Una vez que el corrector sea eliminado no podrá ser recuperado. ¿Desea continuar?"),
        QStringLiteral("Introduzca el número de respuestas que debe contener el corrector."),
        QStringLiteral("Número de respuestas del corrector"),
        QStringLiteral("Debe introducir un número."),
        QStringLiteral("El número de respuestas debe estar entre 1 y %1."),
        QStringLiteral("Ha especificado un número de respuestas menor al actual, por lo que se eliminarán las últimas "),
        QStringLiteral("%1 respuestas. ¿Desea continuar?"),
        QStringLiteral("(El corrector no contiene respuestas)"),
        QStringLiteral("Notas"),
        QStringLiteral("Introduzca o modifique las notas sobre el corrector y pulse Aceptar."),
        QStringLiteral("(Todas)"),
        QStringLiteral("La pregunta %1 del test no tiene ninguna respuesta correcta válida, por lo que no se puede "
                       "crear el corrector a partir de este test."),
        QStringLiteral("Crear corrector a partir de un test"),
        QStringLiteral("Editar notas"),
        QStringLiteral("La pregunta %1 del test tiene más de una respuesta correcta, y un corrector sólo admite una "
                       "respuesta por pregunta, por lo que no se puede crear el corrector a partir de este test."),
        QStringLiteral("Las preguntas %1 del test tienen más de una respuesta correcta, y un corrector sólo admite "
                       "una respuesta por pregunta, por lo que no se puede crear el corrector a partir de este test.")};
    ContextoUI::LocalizaConsts(objectName(), consts_);

    auto* l1 = new QLabel(QStringLiteral("&Categoría:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->move(kMargen, 8);
    cmbCateg_ = new QComboBox(this);
    cmbCateg_->setObjectName(QStringLiteral("cmbCateg"));
    l1->setBuddy(cmbCateg_);
    lstCorrectores_ = new ListaOrdenada(this);
    lstCorrectores_->setObjectName(QStringLiteral("lstCorrectores"));
    txtNotas_ = new QPlainTextEdit(this);
    txtNotas_->setObjectName(QStringLiteral("txtNotas"));
    txtNotas_->setReadOnly(true);
    txtNotas_->setTabChangesFocus(true);
    Colores(txtNotas_);
    picSplit_ = new Separador(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picCorrector_ = new QWidget(this);
    picCorrector_->setObjectName(QStringLiteral("picCorrector"));
    Colores(picCorrector_);
    picVista_ = new RejillaCorrector(picCorrector_);
    picVista_->PonMensajeVacio(Const(13));
    cmbRespuesta_ = new QComboBox(picVista_);
    cmbRespuesta_->setObjectName(QStringLiteral("cmbRespuesta"));
    // The order has to follow the alphabet: the activated handler turns the entry number back into
    // a letter by adding it to 'A', so entry 2 is C.
    for (const char* l : {"A", "B", "C", "D", "E", "F"})
        cmbRespuesta_->addItem(QString::fromLatin1(l));
    cmbRespuesta_->adjustSize();
    cmbRespuesta_->resize(cmbRespuesta_->sizeHint().width(), cmbRespuesta_->sizeHint().height());
    cmbRespuesta_->hide();
    // The rows are as high as the combo, so that it covers exactly one cell. It must have its
    // final size before this call.
    picVista_->PonAltoFila(cmbRespuesta_->height());
    setTabOrder(cmbCateg_, lstCorrectores_);
    setTabOrder(lstCorrectores_, txtNotas_);
    setTabOrder(txtNotas_, picVista_);

    // The check of callado_ lets code change the category without running the query each time;
    // such code calls FiltraCategoria itself when it wants the list filled.
    connect(cmbCateg_, &QComboBox::currentIndexChanged, this, [this] {
        if (!callado_)
            Protegido(windowTitle(), [this] { FiltraCategoria(); });
    });
    connect(lstCorrectores_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!callado_)
            Protegido(windowTitle(), [this] { ClicLista(); });
    });
    // The sender outlives the window; with this as context, Qt drops the connection when the
    // window is destroyed.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this,
            [this] { Protegido(windowTitle(), [this] { Relee(); }); });
    connect(lstCorrectores_, &QListWidget::itemDoubleClicked, this,
            [this] { Protegido(windowTitle(), [this] { Propiedades(); }); });
    // activated comes only from a choice by the user, so the setCurrentIndex in EditaCelda does
    // not write a letter back.
    connect(cmbRespuesta_, &QComboBox::activated, this, [this](int i) {
        Protegido(windowTitle(), [&] {
            EligeLetra(QChar(u'A' + i));
            OcultaCombo();
            picVista_->setFocus();
        });
    });
    lstCorrectores_->installEventFilter(this);
    cmbCateg_->installEventFilter(this);
    txtNotas_->installEventFilter(this);
    // A text edit gets its mouse events on the viewport and its keys on the widget itself, so the
    // filter is needed on both.
    txtNotas_->viewport()->installEventFilter(this);
    picVista_->installEventFilter(this);
    cmbRespuesta_->installEventFilter(this);
    // The layout comes before the data, so that the first key is shown in a grid that already has
    // its size.
    Coloca();
    Protegido(windowTitle(), [this] { Carga(); });
}

void FrmCorrectores::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    LlenaCategorias({});
    FiltraCategoria();
}

void FrmCorrectores::LlenaCategorias(const QString& elegida)
{
    // Clearing and filling the combo changes its index several times; each change would otherwise
    // query the keys. The rollback restores the earlier value, so muted calls can be nested.
    const QScopedValueRollback<bool> mudo(callado_, true);
    cmbCateg_->clear();
    cmbCateg_->addItem(Const(16));
    LlenaComboTextos(cmbCateg_,
                     QStringLiteral("select distinct Categ from Correctores where Categ <> '' order by Categ;"),
                     QStringLiteral("Categ"), false);
    // The match is exact and case sensitive. A category that no longer exists gives -1, which the
    // next line turns into 0, the entry for all keys.
    const int i = elegida.isEmpty() ? 0 : cmbCateg_->findText(elegida, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    cmbCateg_->setCurrentIndex(std::max(0, i));
}

void FrmCorrectores::Relee()
{
    // An import or a restore replaced the rows: the categories and the keys
    // are read again, on the category and the key shown while they are there.
    const std::int32_t antes = actual_;
    // After a search no category is current, so the reading goes back to all the keys.
    LlenaCategorias(cmbCateg_->currentIndex() > 0 ? cmbCateg_->currentText() : QString());
    FiltraCategoria();
    // FiltraCategoria has already loaded the first key. The former one is selected again only if
    // it is another and still listed; the selection is silent, hence the explicit load.
    if (antes != 0 && antes != actual_ && SeleccionaEnLista(antes))
        CargaCorrector(antes);
}

void FrmCorrectores::Coloca()
{
    const int alto = height();
    cmbCateg_->setGeometry(kMargen, 26, kColumna - 2 * kMargen, 22);
    // The notes are fixed to the bottom and the list takes what is left. At a height of 480 the
    // notes start at 480 - 16 - 110 = 354 and the list, from 56, is 354 - 8 - 56 = 290 high. The
    // lower bounds keep a very small window from giving negative sizes.
    const int notas = std::max(60, alto - kMargen - kAltoNotas);
    txtNotas_->setGeometry(kMargen, notas, kColumna - 2 * kMargen, kAltoNotas);
    lstCorrectores_->setGeometry(kMargen, 56, kColumna - 2 * kMargen, std::max(0, notas - 8 - 56));
    picSplit_->setGeometry(kColumna, 0, 2, alto);
    picCorrector_->setGeometry(kColumna + 2, 0, std::max(0, width() - kColumna - 2), alto);
    picVista_->setGeometry(kMargen, kMargen, std::max(0, picCorrector_->width() - 2 * kMargen),
                           std::max(0, alto - 2 * kMargen));
    // A new size can change the number of rows per column, so an open combo is moved to the new
    // place of its cell.
    if (celda_ != 0 && cmbRespuesta_->isVisible())
        EditaCelda(celda_);
}

void FrmCorrectores::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Coloca();
}

void FrmCorrectores::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

void FrmCorrectores::LlenaDesde(const QString& sql)
{
    const QScopedValueRollback<bool> mudo(callado_, true);
    // Propiedades turns sorting off to hold a renamed row in place; each filling turns it on
    // again.
    lstCorrectores_->setSortingEnabled(true);
    // Each row carries the Index of its key as data, which Seleccionado reads back; the title is
    // only for display.
    LlenaLista(lstCorrectores_, sql, QStringLiteral("Titulo"), true, QStringLiteral("Index"));
}

void FrmCorrectores::SeleccionaPrimero()
{
    if (lstCorrectores_->isEnabled() && lstCorrectores_->count() > 0) {
        lstCorrectores_->setCurrentRow(0);
        // Called directly because row 0 may already be the selected one, and then no signal comes.
        ClicLista();
    } else {
        CargaCorrector(0);
    }
}

void FrmCorrectores::FiltraCategoria()
{
    const int i = cmbCateg_->currentIndex();
    // Without a current category, as after a search, the list is left as it stands.
    if (i < 0)
        return;
    const QString categ = cmbCateg_->itemText(i);
    // A null pointer asks for the keys of every category, and the first entry is not a category
    // but "(Todas)".
    LlenaDesde(ConsultaCategoriaCorrectores(i == 0 ? nullptr : &categ));
    SeleccionaPrimero();
}

std::int32_t FrmCorrectores::Seleccionado() const
{
    const auto sel = lstCorrectores_->selectedItems();
    // A disabled list holds only the line saying that nothing was found, which is not a key, so
    // its selection does not count.
    if (!lstCorrectores_->isEnabled() || sel.isEmpty())
        return 0;
    return sel.first()->data(Qt::UserRole).toInt();
}

void FrmCorrectores::ClicLista()
{
    const std::int32_t n = Seleccionado();
    if (n != 0 && !ExisteCorrector(n)) {
        // Removed by other means while listed: said, and the list read again.
        Mensaje(MensajeCorrectorBorrado(), 64, windowTitle());
        Relee();
        return;
    }
    CargaCorrector(n);
}

// The one place where the shown key changes. Zero empties the grid and the notes. The cell under
// edit is forgotten and the combo hidden, since both belong to the previous key.
void FrmCorrectores::CargaCorrector(std::int32_t n)
{
    actual_ = n;
    if (n != 0) {
        letras_ = LetrasCorrector(n);
        txtNotas_->setPlainText(CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Notas"), n));
    } else {
        letras_.clear();
        txtNotas_->clear();
    }
    celda_ = 0;
    OcultaCombo();
    Repinta();
}

void FrmCorrectores::Repinta()
{
    picVista_->Pon(actual_ != 0, letras_);
}

// Writes letras_ to the shown key. False means that the row is gone and the user has been told;
// callers then put back the letters they had before the change, so the screen does not show
// something unsaved.
bool FrmCorrectores::Guarda()
{
    if (GuardaDatosCorrector(actual_, letras_))
        return true;
    Mensaje(MensajeCorrectorBorrado(), 64, windowTitle());
    return false;
}

// --- Grid editing

void FrmCorrectores::PulsaRejilla(const QPoint& punto)
{
    if (actual_ == 0 || letras_.isEmpty())
        return;
    const int n = picVista_->Geometria().RespuestaEn(punto.x(), punto.y());
    // Zero is a click outside the answers, which ends the editing.
    if (n == 0) {
        OcultaCombo();
        return;
    }
    EditaCelda(n);
}

void FrmCorrectores::EditaCelda(int n)
{
    if (actual_ == 0 || n < 1 || n > letras_.size())
        return;
    const GeometriaRejilla g = picVista_->Geometria();
    const int espacio = picVista_->fontMetrics().horizontalAdvance(u' ');
    // The combo starts one space to the left of the letter and covers it, leaving the answer
    // number visible.
    cmbRespuesta_->move(int(g.X(n)) + picVista_->SangriaLetra() - espacio, g.Y(n));
    celda_ = n;
    // Any other stored character shows no entry; choosing one replaces it.
    cmbRespuesta_->setCurrentIndex(PosicionLetra(letras_.at(n - 1)));
    cmbRespuesta_->show();
    cmbRespuesta_->raise();
    cmbRespuesta_->setFocus();
}

void FrmCorrectores::EligeLetra(QChar l)
{
    // Only A to F are stored, and only while a cell is under edit; celda_ is 0 after a key has
    // been loaded.
    if (celda_ < 1 || celda_ > letras_.size() || PosicionLetra(l) < 0)
        return;
    // Choosing the letter already there does not touch the database.
    if (letras_.at(celda_ - 1) == l)
        return;
    const QString antes = letras_;
    letras_[celda_ - 1] = l;
    if (!Guarda())
        letras_ = antes;
    Repinta();
}

void FrmCorrectores::OcultaCombo()
{
    // Read before hiding, because a hidden widget loses the focus and Qt would pass it to some
    // other control instead of the grid.
    const bool foco = cmbRespuesta_->hasFocus();
    cmbRespuesta_->hide();
    if (foco)
        picVista_->setFocus();
}

// Handles the keys of both the grid and the combo over it. True means that the key is used up;
// false lets it go on to the widget.
bool FrmCorrectores::TeclaRejilla(QKeyEvent* k)
{
    if (actual_ == 0 || letras_.isEmpty())
        return false;
    // Keys from the numeric pad count like the others, and Shift is accepted for capitals.
    // Combinations with Ctrl or Alt are left for shortcuts.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m != Qt::NoModifier && m != Qt::ShiftModifier)
        return false;
    const int filas = picVista_->Geometria().filas;
    // With the combo hidden there is no current cell, even if celda_ still holds the last one, so
    // the first arrow key opens answer 1.
    const int n = cmbRespuesta_->isVisible() ? celda_ : 0;
    int destino = -1;
    switch (k->key()) {
    case Qt::Key_Up: destino = n == 0 ? 1 : n - 1; break;
    case Qt::Key_Down: destino = n == 0 ? 1 : n + 1; break;
    // Answers run down the columns, so a step sideways is one whole column: with 20 rows, Right
    // goes from answer 3 to 23 and Left brings it back.
    case Qt::Key_Left: destino = n == 0 ? 1 : n - filas; break;
    case Qt::Key_Right: destino = n == 0 ? 1 : n + filas; break;
    case Qt::Key_Home: destino = 1; break;
    case Qt::Key_End: destino = int(letras_.size()); break;
    case Qt::Key_Escape:
        if (!cmbRespuesta_->isVisible())
            return false;
        OcultaCombo();
        return true;
    default: break;
    }
    if (destino != -1) {
        // Up on the first cell gives 0, which moves nothing, yet the key is used up so that the
        // combo does not change its own entry.
        if (destino >= 1 && destino <= letras_.size())
            EditaCelda(destino);
        return true;
    }
    // A typed letter is stored and the next cell opened, so a whole key can be typed in one go:
    // "b" on answer 4 stores B and moves to 5. On the last answer the combo stays where it is.
    const QString t = k->text().toUpper();
    if (t.size() == 1 && PosicionLetra(t.at(0)) >= 0) {
        if (n == 0)
            EditaCelda(1);
        const int actual = celda_;
        EligeLetra(t.at(0));
        if (actual < letras_.size())
            EditaCelda(actual + 1);
        else
            EditaCelda(actual);
        return true;
    }
    return false;
}

bool FrmCorrectores::eventFilter(QObject* o, QEvent* e)
{
    if (o == picVista_ && e->type() == QEvent::MouseButtonPress) {
        auto* r = static_cast<QMouseEvent*>(e);
        if (r->button() == Qt::LeftButton)
            Protegido(windowTitle(), [&] { PulsaRejilla(r->position().toPoint()); });
        // The press goes on to the grid as well; the filter only adds the opening of the cell.
        return false;
    }
    if (o == cmbRespuesta_ && e->type() == QEvent::FocusOut) {
        auto* f = static_cast<QFocusEvent*>(e);
        // The combo stays while its own list is open or the grid keeps the keyboard.
        if (f->reason() != Qt::PopupFocusReason && QApplication::focusWidget() != picVista_)
            cmbRespuesta_->hide();
        return false;
    }
    if (o == txtNotas_->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        Protegido(windowTitle(), [this] { EditaNotas(); });
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == picVista_ || o == cmbRespuesta_) {
        bool hecho = false;
        // The result comes out through hecho, since the lambda is run by Protegido.
        Protegido(windowTitle(), [&] { hecho = TeclaRejilla(k); });
        return hecho || QWidget::eventFilter(o, e);
    }
    if (o == txtNotas_) {
        // The notes change only through the editor: Enter or F2 opens it.
        const int t = k->key();
        if ((t == Qt::Key_Return || t == Qt::Key_Enter || t == Qt::Key_F2) && k->modifiers() == Qt::NoModifier) {
            Protegido(windowTitle(), [this] { EditaNotas(); });
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    if (o == lstCorrectores_ || o == cmbCateg_) {
        // From the category list only adding and searching: an empty list of
        // keys is disabled and cannot take the keyboard.
        QString verbo = VerboDeTecla(k->key(), k->modifiers());
        if (o == cmbCateg_ && verbo != QStringLiteral("Añadir") && verbo != QLatin1String("Buscar"))
            verbo.clear();
        if (!verbo.isEmpty()) {
            Protegido(windowTitle(), [&] { Operacion(verbo, {}); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// --- Commands

void FrmCorrectores::Añadir()
{
    MuestraNuevo(frmNuevoCorrector::Mostrar());
}

void FrmCorrectores::MuestraNuevo(std::int32_t n)
{
    // Zero means that no key was created, for instance after a cancelled dialog.
    if (n == 0)
        return;
    QListWidgetItem* i = nullptr;
    {
        const QScopedValueRollback<bool> mudo(callado_, true);
        lstCorrectores_->setSortingEnabled(true);
        // A disabled list holds only the line saying that nothing was found; that line has to go
        // before a real key is added.
        if (!lstCorrectores_->isEnabled()) {
            lstCorrectores_->clear();
            lstCorrectores_->setEnabled(true);
        }
        i = AñadeElemento(lstCorrectores_, CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Titulo"), n), n);
    }
    // Outside the muted block, so the selection normally loads the key by its signal. The check
    // that follows covers the case where no signal came.
    lstCorrectores_->setCurrentItem(i);
    if (actual_ != n)
        ClicLista();
}

// Adds answers at the end of the shown key, with blank or random letters left to
// RespuestasAleatorias according to the choice in the dialog, which letrasAleatorias_ keeps for
// the next time.
void FrmCorrectores::AñadirRespuestas()
{
    if (actual_ == 0)
        return;
    const int actuales = int(letras_.size());
    if (actuales >= kMaxRespuestasCorrector) {
        Mensaje(Const(1), 64, Const(2));
        return;
    }
    std::int16_t cuenta = 0;
    frmAñadirRespuestas::Mostrar(cuenta, letrasAleatorias_);
    if (cuenta <= 0)
        return;
    int n = cuenta;
    // What does not fit is cut and the user told. If the limit were 200, a key of 195 asked for 10
    // more would get 200 - 195 = 5.
    if (actuales + n > kMaxRespuestasCorrector) {
        n = kMaxRespuestasCorrector - actuales;
        Mensaje(Sustituye(Const(3), QString::number(n), QString::number(kMaxRespuestasCorrector)), 64, Const(2));
    }
    const QString antes = letras_;
    letras_ += RespuestasAleatorias(n, letrasAleatorias_);
    if (!Guarda())
        letras_ = antes;
    OcultaCombo();
    Repinta();
}

void FrmCorrectores::NumRespuestas()
{
    if (actual_ == 0)
        return;
    const int actuales = int(letras_.size());
    QString propuesta = QString::number(actuales);
    double v = 0;
    // Asks until the number is acceptable. A refused text is proposed again for correction, and a
    // cancelled or empty entry leaves the key unchanged.
    for (;;) {
        Peticion p;
        p.tipo = TipoPeticion::Entrada;
        p.mensaje = Const(7);
        p.titulo = Const(8);
        p.valor = propuesta;
        const QVariant r = Pregunta(p);
        const QString texto = r.isNull() ? QString() : r.toString();
        if (texto.isEmpty())
            return;
        propuesta = texto;
        if (!IsNumeric(texto)) {
            Mensaje(Const(9), 64, Const(8));
            continue;
        }
        v = CDbl(texto);
        if (v < 1 || v > kMaxRespuestasCorrector) {
            Mensaje(Sustituye(Const(10), QString::number(kMaxRespuestasCorrector)), 64, Const(8));
            continue;
        }
        break;
    }
    // Only shortening asks first, because it loses letters: from 20 answers to 15, the question
    // speaks of the last 5.
    if (v < actuales
        && Mensaje(Const(11) + Sustituye(Const(12), CStr(actuales - v)), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(8)) != RespuestaMsg::Si)
        return;
    const QString antes = letras_;
    letras_ = AjustaNumeroRespuestas(letras_, int(RedondeaPar(v)));
    // A number that leaves the letters as they were writes nothing.
    if (letras_ != antes && !Guarda())
        letras_ = antes;
    OcultaCombo();
    Repinta();
}

void FrmCorrectores::Importar()
{
    // The key is written only with its letters: a cancelled picker or a
    // refused test leaves no empty key behind.
    DatosCorrector datos;
    if (!frmNuevoCorrector::PideDatos(datos))
        return;
    const std::int32_t test = frmSelTest::Mostrar();
    if (test == 0)
        return;
    const LetrasDeTest l = LeeLetrasDeTest(test);
    // No letters can also mean a test without questions, so the existence of the test is checked
    // before saying that it was deleted.
    if (l.letras.isEmpty() && !ExisteTest(test)) {
        // Deleted meanwhile by another program: no key without its letters.
        Mensaje(MensajeTestBorrado(), 64, Const(18));
        return;
    }
    if (l.malo != 0) {
        Mensaje(Sustituye(Const(17), QString::number(l.malo)), 64, Const(18));
        return;
    }
    if (!l.varias.empty()) {
        // Keeping one of the answers would mark right answers as wrong.
        QStringList n;
        for (int v : l.varias)
            n << QString::number(v);
        // Builds the list as a sentence: 3, 7 and 12 become "3, 7 y 12". A single number stands
        // alone and uses the singular text, Const(20).
        const QString ultima = n.takeLast();
        const QString lista = n.isEmpty() ? ultima : n.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultima;
        Mensaje(Sustituye(Const(l.varias.size() == 1 ? 20 : 21), lista), 64, Const(18));
        return;
    }
    // A test with more questions than a key can hold gives only its first letters, up to the
    // limit.
    MuestraNuevo(CreaCorrector(datos, l.letras.left(kMaxRespuestasCorrector)));
}

void FrmCorrectores::Borrar()
{
    const std::int32_t n = Seleccionado();
    if (n == 0) {
        Mensaje(Const(4), 64, Const(5));
        return;
    }
    if (Mensaje(Const(6), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(5)) != RespuestaMsg::Si)
        return;
    if (!BorraCorrector(n))
        Mensaje(MensajeCorrectorBorrado(), 64, Const(5));
    // The row goes from the list either way: the key is no longer there.
    const int fila = lstCorrectores_->currentRow();
    {
        const QScopedValueRollback<bool> mudo(callado_, true);
        // takeItem hands the row over to the caller, who has to delete it. Muted, because removing
        // the current row makes the list select a neighbour before the code below chooses one.
        delete lstCorrectores_->takeItem(fila);
        lstCorrectores_->clearSelection();
    }
    if (lstCorrectores_->count() > 0) {
        // The key that moved up into the gap is selected, or the new last one: deleting row 4 of 0
        // to 4 selects row 3.
        lstCorrectores_->setCurrentRow(std::min(fila, lstCorrectores_->count() - 1));
        ClicLista();
    } else {
        {
            const QScopedValueRollback<bool> mudo(callado_, true);
            // Value 0 and a disabled list mark this line as not being a key; Seleccionado and
            // MuestraNuevo rely on that.
            AñadeElemento(lstCorrectores_, ContextoUI::MensajeGeneral(1, QStringLiteral("(No se encontraron elementos)")), 0);
            lstCorrectores_->setEnabled(false);
        }
        CargaCorrector(0);
    }
}

void FrmCorrectores::Buscar()
{
    bool cancelado = true;
    QString categ, texto;
    frmBuscarCorrectores::Mostrar(cancelado, categ, texto);
    if (cancelado)
        return;
    {
        const QScopedValueRollback<bool> mudo(callado_, true);
        // The results belong to no category. With none current, choosing any of them afterwards,
        // even the former one, is a change and filters again.
        cmbCateg_->setCurrentIndex(-1);
    }
    LlenaDesde(ConsultaBusquedaCorrectores(categ, texto));
    SeleccionaPrimero();
}

void FrmCorrectores::Propiedades()
{
    if (actual_ == 0)
        return;
    // -1 means that nothing was accepted, so title and notes need no new reading.
    if (frmPropiedadesCorrector::Mostrar(actual_) == -1)
        return;
    // The row keeps its place until the list is filled again.
    lstCorrectores_->setSortingEnabled(false);
    if (QListWidgetItem* i = lstCorrectores_->currentItem())
        i->setText(CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Titulo"), actual_));
    txtNotas_->setPlainText(CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Notas"), actual_));
}

void FrmCorrectores::EditaNotas()
{
    QTextCursor c = txtNotas_->textCursor();
    c.clearSelection();
    txtNotas_->setTextCursor(c);
    if (actual_ == 0)
        return;
    // The editor is a hook set elsewhere and may be empty; then the user is told that the function
    // is not available.
    const auto& editor = Visores().EditaTexto;
    if (!editor) {
        FrmMain* m = FrmMain::Instancia();
        const QString plantilla = m ? m->Consts(51)
                                    : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
        Mensaje(Sustituye(plantilla, Const(19)), 64, windowTitle());
        return;
    }
    const std::optional<QString> nuevo = editor(Const(14), Const(15), txtNotas_->toPlainText());
    // No value means cancelled. An empty text is a valid answer and clears the notes.
    if (!nuevo)
        return;
    // Opened only after the editor closes, since the key may have been deleted while the user was
    // writing.
    auto rs = BD().OpenRecordset(Fila(actual_));
    if (rs->Eof()) {
        Mensaje(MensajeCorrectorBorrado(), 64, windowTitle());
        return;
    }
    rs->Edit();
    rs->Fields(QStringLiteral("Notas"))->Value(*nuevo);
    rs->Update();
    rs->CloseEx();
    txtNotas_->setPlainText(*nuevo);
}

// Selects the row without loading its key: the signal is muted and the caller goes on with
// CargaCorrector. False if the key is not in the current list.
bool FrmCorrectores::SeleccionaEnLista(std::int32_t n)
{
    if (!lstCorrectores_->isEnabled())
        return false;
    for (int i = 0; i < lstCorrectores_->count(); ++i)
        if (lstCorrectores_->item(i)->data(Qt::UserRole).toInt() == n) {
            {
                const QScopedValueRollback<bool> mudo(callado_, true);
                lstCorrectores_->setCurrentRow(i);
            }
            return true;
        }
    return false;
}

// Shows the window on the given key, or on the first one when indice is 0. A key already listed is
// selected without disturbing the category or search in use; otherwise all the keys are listed and
// it is looked for once more. If it is not there either, the first key stays.
void FrmCorrectores::Mostrar(int indice)
{
    // Inside the main window the parent is the frame, and a child stays invisible while its parent
    // is hidden.
    if (QWidget* marco = parentWidget())
        marco->show();
    show();
    raise();
    Protegido(windowTitle(), [&] {
        if (indice != 0 && SeleccionaEnLista(indice)) {
            CargaCorrector(indice);
            return;
        }
        {
            const QScopedValueRollback<bool> mudo(callado_, true);
            cmbCateg_->setCurrentIndex(0);
        }
        FiltraCategoria();
        if (indice != 0 && SeleccionaEnLista(indice))
            CargaCorrector(indice);
    });
}

QMenu* FrmCorrectores::ObtieneMenuAcciones(FrmMain& principal)
{
    // Importing creates a new key and needs none selected; the other two commands act on the shown
    // key.
    if (QAction* a = principal.Accion(QStringLiteral("cmdAccCorrectoresImportar")))
        a->setEnabled(true);
    for (const char* n : {"cmdAccCorrectoresAñadirRespuestas", "cmdAccCorrectoresNumRespuestas"})
        if (QAction* a = principal.Accion(QString::fromUtf8(n)))
            a->setEnabled(actual_ != 0);
    return principal.Menu(QStringLiteral("mnuAccCorrectores"));
}

// Menu commands and the keys caught by the event filter end here under the same names. A name not
// in the list is reported by LanzaNoAdmitido and not passed over.
void FrmCorrectores::Operacion(const QString& nombre, const QVariantList& argumentos)
{
    (void)argumentos;
    if (nombre == QStringLiteral("Importar"))
        Importar();
    else if (nombre == QStringLiteral("AñadirRespuestas"))
        AñadirRespuestas();
    else if (nombre == QStringLiteral("NumRespuestas"))
        NumRespuestas();
    else if (nombre == QStringLiteral("Añadir"))
        Añadir();
    else if (nombre == QStringLiteral("Borrar"))
        Borrar();
    else if (nombre == QStringLiteral("Buscar"))
        Buscar();
    else if (nombre == QStringLiteral("Propiedades"))
        Propiedades();
    else
        LanzaNoAdmitido(nombre);
}

// The registry can be another than the global one, but the hooks set below are shared: a later
// call replaces them for everyone.
void RegistraVentanasCorrectores(RegistroVentanas& registro)
{
    RegistraDialogosCorrectores();
    registro.RegistraVentana(QStringLiteral("frmCorrectores"), ModoVentana::HijaMdi,
                             [](FrmMain& principal) { return new FrmCorrectores(principal); });
    // The main window is looked up at each call and not captured, so the hooks can be set before
    // it exists and do not outlive it. Without one, the answer is no.
    Enlaces().Permitido = [] {
        const FrmMain* m = FrmMain::Instancia();
        return m && m->Derechos().Tests;
    };
    Enlaces().AbreVentana = [](std::int32_t n) {
        FrmMain* m = FrmMain::Instancia();
        if (!m)
            return;
        // The cast gives null if no window of this class was opened, and then nothing is shown.
        if (auto* w = dynamic_cast<FrmCorrectores*>(m->AbreVentana(QStringLiteral("frmCorrectores"))))
            w->Mostrar(n);
    };
    Visores().MostrarCorrector = [](std::int32_t n) { frmMostrarCorrector::Mostrar(n); };
    Visores().SeleccionaCorrector = [] { return frmSelCorrector::Mostrar(); };
    // "&Opciones..." of an answer-key sheet's preview.
    Impresion().OpcionesCorrectores = [](bool& cancelado, TestsHojaRespuestas& tests) {
        frmImprimirCorrectores::Mostrar(cancelado, tests);
    };
}

void RegistraVentanasCorrectores()
{
    RegistraVentanasCorrectores(RegistroVentanas::Global());
}
