/*
 * Decodes a numeric style into buttons, icon, default and alignment, then builds, measures and
 * runs a message box from it. Mostrar calls Carga, which rebuilds the child widgets and fixes the
 * window size, and then blocks in exec until Pulsado or AlCerrarSinCancelar has stored resultado_.
 * The indices in estilo_ point into botones_, which Carga fills in the same order as
 * estilo_.valores, so key handling and showing rely on the last load. MsgBoxPlus builds no window:
 * it packs its arguments into a Peticion and returns what Pregunta answers.
 */
#include "ui/frmMsgBoxPlus.h"

#include "platform/Avisos.h"
#include "ui/ContextoUI.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <cmath>

EstiloMsgBox DecodificaEstilo(std::int32_t estilo)
{
    EstiloMsgBox e;
    // The style packs its fields in groups of four bits. For 292 (4 + 32 + 256): 292 % 16 = 4 is
    // the button set, 292 / 16 = 18 and 18 % 16 = 2 the icon, 292 / 256 = 1 the default index, so
    // No is proposed in a box of Yes and No.
    e.codigoBotones = estilo % 16;
    e.icono = (estilo / 16) % 16;
    const int predeterminado = (estilo / 256) % 16;
    e.derecha = (estilo & 0x80000) != 0;
    e.valores = BotonesDeEstilo(estilo);
    const int cancelar = BotonCancelar(estilo);
    e.cancelar = cancelar ? int(e.valores.indexOf(cancelar)) : -1;
    // A question answered by Yes or No is put aside with Esc as No, the way
    // of this desktop; closing it otherwise still answers its default.
    e.escape = e.cancelar >= 0 ? e.cancelar : int(e.valores.indexOf(RespuestaMsg::No));
    // An index past the last button falls back to the first: 4 + 512 asks for index 2 of two
    // buttons and gets 0. The lower bound matters because % keeps the sign of a negative style.
    e.predeterminado = predeterminado >= 0 && predeterminado < e.valores.size() ? predeterminado : 0;
    return e;
}

QString AliasSonido(int icono)
{
    switch (icono) {
    case 1: return QStringLiteral("SystemHand");
    case 2: return QStringLiteral("SystemQuestion");
    case 3: return QStringLiteral("SystemExclamation");
    case 4: return QStringLiteral("SystemAsterisk");
    default: return QStringLiteral(".Default");
    }
}

namespace {
// The height a dialog's inside may take: the screen's free area less room
// for the window's frame and title.
int AltoDisponible()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no screen the limit is about a million pixels, so no text counts as too tall and Carga
    // adds no scroll pane.
    return s ? s->availableGeometry().height() - 64 : 1 << 20;
}

// The pictures of icon codes 1 to 4; any other code shows none.
QPixmap PixmapIcono(int icono)
{
    QStyle::StandardPixmap sp;
    switch (icono) {
    case 1: sp = QStyle::SP_MessageBoxCritical; break;
    case 2: sp = QStyle::SP_MessageBoxQuestion; break;
    case 3: sp = QStyle::SP_MessageBoxWarning; break;
    case 4: sp = QStyle::SP_MessageBoxInformation; break;
    // Carga tests for this null pixmap to leave out both the icon label and its wider left margin.
    default: return {};
    }
    return QApplication::style()->standardIcon(sp).pixmap(32, 32);
}

// Returns the width of the widest line in font f, or 0 when all lines are empty. A widest line of
// 80.2 pixels gives 81 + 1 = 82.
double AnchoMayor(const QFont& f, const QStringList& lineas)
{
    const QFontMetricsF fm(f);
    double w = 0;
    for (const QString& l : lineas)
        w = std::max(w, fm.horizontalAdvance(l));
    // Whole pixels, with room for the label's own rounding, so that a line
    // that was measured to fit is not wrapped.
    return w > 0 ? std::ceil(w) + 1 : 0;
}

const QRegularExpression& SaltoLinea()
{
    // Built once, on first use. Matching \r\n as a single break keeps a stray \r from staying at
    // the end of a line.
    static const QRegularExpression re(QStringLiteral("\r\n|\n"));
    return re;
}

// Height of the label once wrapped to ancho, never less than one line of its font. The label must
// already have its font, word wrap and text, since all three are read here.
int AltoEtiqueta(QLabel* l, int ancho)
{
    if (l->text().isEmpty())
        return QFontMetrics(l->font()).height();
    return std::max(l->heightForWidth(ancho), QFontMetrics(l->font()).height());
}
} // namespace

FrmMsgBoxPlus::FrmMsgBoxPlus(QWidget* dueño) : DialogoAviso(dueño, QStringLiteral("frmMsgBoxPlus"), false)
{
    LocalizeConstants(QStringLiteral("es"));
}

void FrmMsgBoxPlus::LocalizeConstants(const QString&)
{
    // The order is fixed by the answers: Carga takes the caption of answer v from entry v - 1. The
    // list is reset to Spanish each time, so a translation starts from the same texts and not from
    // an earlier translation.
    Consts = {QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"), QStringLiteral("&Anular"),
              QStringLiteral("&Reintentar"), QStringLiteral("&Ignorar"), QStringLiteral("&Sí"),
              QStringLiteral("&No")};
    if (ContextoUI::MsgBoxLocalizado())
        ContextoUI::LocalizaConsts(objectName(), Consts);
}

void FrmMsgBoxPlus::Carga(const QString& mensaje, const QString& extendido, std::int32_t estilo,
                          const QString& titulo, bool resaltado)
{
    // Loaded afresh on every call: what a previous call built goes.
    qDeleteAll(botones_);
    botones_.clear();
    // The extended labels go before panel_. After a tall text they are children of the pane's
    // canvas, so deleting the pane first would destroy them too and leave extendidas_ with
    // dangling pointers to delete again.
    qDeleteAll(extendidas_);
    extendidas_.clear();
    delete imgIcono_;
    imgIcono_ = nullptr;
    delete lblMsg_;
    lblMsg_ = nullptr;
    delete panel_;
    panel_ = nullptr;
    resultado_ = 0;

    if (ContextoUI::MsgBoxLocalizado())
        ContextoUI::LocalizaFormulario(this);
    // Captions are renewed before the buttons are made, because each button copies its text from
    // Consts at creation.
    LocalizeConstants(QStringLiteral("es"));
    estilo_ = DecodificaEstilo(estilo);
    sonido_ = AliasSonido(estilo_.icono);

    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setFont(resaltado ? FuenteResaltada() : FuenteDialogo());
    lblMsg_->setTextFormat(Qt::PlainText);
    lblMsg_->setWordWrap(true);
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    int izquierda = 16, arriba = 12;
    const QPixmap pic = PixmapIcono(estilo_.icono);
    if (!pic.isNull()) {
        imgIcono_ = new QLabel(this);
        imgIcono_->setObjectName(QStringLiteral("imgIcono"));
        imgIcono_->setPixmap(pic);
        imgIcono_->setGeometry(12, 12, 32, 32);
        izquierda = 64;
        arriba = 16;
    }

    // Buttons.
    for (int i = 0; i < estilo_.valores.size(); ++i) {
        const int v = estilo_.valores[i];
        auto* b = new QPushButton(Consts.value(v - 1), this);
        b->setObjectName(QStringLiteral("cmdButtons(%1)").arg(i));
        // Pulsado reads the answer back from this property, so a button's position in the row does
        // not matter to it.
        b->setProperty("Tag", QString::number(v));
        // Enter presses the button that has the focus, the proposed one until Tab moves.
        b->setAutoDefault(true);
        b->setFixedSize(kAnchoBoton, kAltoBoton);
        connect(b, &QPushButton::clicked, this, [this, b] { Pulsado(b); });
        botones_ << b;
    }
    // Relies on the style yielding at least one button; DecodificaEstilo keeps the index inside
    // the list.
    QPushButton* pred = botones_[estilo_.predeterminado];
    pred->setDefault(true);
    // Without a cancel button nullptr is passed, and keyPressEvent deals with Esc through
    // estilo_.escape.
    PonBotonCancelar(estilo_.cancelar >= 0 ? botones_[estilo_.cancelar] : nullptr);
    const int n = int(botones_.size());
    // Tab starts at the default button and wraps round the row: with three buttons and default 1
    // the links are 1 to 2 and 2 to 0.
    for (int k = 0; k + 1 < n; ++k)
        setTabOrder(botones_[(estilo_.predeterminado + k) % n], botones_[(estilo_.predeterminado + k + 1) % n]);

    // Width.
    QStringList piezas = extendido.split(SaltoLinea());
    piezas.removeAll(QString());
    const QFont fExt = FuenteDialogo();
    const double wMsg = AnchoMayor(lblMsg_->font(), mensaje.split(SaltoLinea()));
    const double wExt = AnchoMayor(fExt, extendido.split(SaltoLinea()));
    int ancho = int(std::lround(izquierda + std::max(wMsg, wExt) + 12));
    // The order of the limits matters: widen for the buttons, cap at 630, then raise to 108. One
    // button needs 73 + 24 = 97, so a short text ends at 108; three need 219 + 16 + 24 = 259.
    ancho = std::max(ancho, n * kAnchoBoton + (n - 1) * 8 + 24);
    ancho = std::min(ancho, 630);
    ancho = std::max(ancho, 108);
    const int anchoTexto = ancho - izquierda - 12;

    lblMsg_->setText(mensaje);
    lblMsg_->setGeometry(izquierda, arriba, anchoTexto, AltoEtiqueta(lblMsg_, anchoTexto));

    const Qt::Alignment al = (estilo_.derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    lblMsg_->setAlignment(al);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 here and below before a
    // gap is added.
    int y = lblMsg_->geometry().bottom() + 1 + 12;
    // At least one label is made, blank when there is no extended text, so extendidas_.last() is
    // valid. The blank one does not push the buttons down, as top is then taken from the message.
    const int cuantas = std::max<int>(1, int(piezas.size()));
    for (int i = 0; i < cuantas; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblExtended(%1)").arg(i));
        l->setFont(fExt);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(al);
        l->setText(piezas.value(i));
        l->setGeometry(izquierda, y, anchoTexto, AltoEtiqueta(l, anchoTexto));
        y = l->geometry().bottom() + 1 + 6;
        extendidas_ << l;
    }

    int top = piezas.isEmpty() ? lblMsg_->geometry().bottom() + 1 + 20 : extendidas_.last()->geometry().bottom() + 1 + 20;
    // A text taller than the screen (a repair's long report) scrolls in a
    // pane of its own, reached by Tab, so that the buttons stay in sight.
    const int arribaExt = lblMsg_->geometry().bottom() + 1 + 12;
    // What is left after the message, the gap, the buttons and the bottom margin. With 1016
    // available and arribaExt 42: 1016 - 42 - 20 - 23 - 12 = 919, which makes the window exactly
    // 1016 high. If the message alone uses up the height, this is not positive and no pane is
    // made.
    const int altoPanel = AltoDisponible() - arribaExt - 20 - kAltoBoton - 12;
    if (!piezas.isEmpty() && top + kAltoBoton + 12 > AltoDisponible() && altoPanel > 0) {
        auto* lienzo = new QWidget;
        for (QLabel* l : std::as_const(extendidas_)) {
            l->setParent(lienzo);
            // From window coordinates to canvas coordinates: the first line lands at y 0 and the
            // gaps are kept.
            l->move(0, l->y() - arribaExt);
        }
        lienzo->resize(anchoTexto, extendidas_.last()->geometry().bottom() + 1);
        panel_ = new QScrollArea(this);
        panel_->setObjectName(QStringLiteral("panelExtendido"));
        panel_->setFrameShape(QFrame::NoFrame);
        panel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        panel_->setFocusPolicy(Qt::StrongFocus);
        // The scroll area takes ownership of the canvas, so deleting panel_ on the next load frees
        // it.
        panel_->setWidget(lienzo);
        const int barra = panel_->verticalScrollBar()->sizeHint().width();
        panel_->setGeometry(izquierda, arribaExt, anchoTexto + barra, altoPanel);
        // The window grows by the bar's width, so the lines keep the width their heights were
        // measured for.
        ancho += barra;
        top = arribaExt + altoPanel + 20;
        setTabOrder(botones_.last(), panel_);
    }
    if (imgIcono_)
        top = std::max(top, 60);
    topBotones_ = top;
    int x = (ancho - n * kAnchoBoton - (n - 1) * 8) / 2;
    for (QPushButton* b : botones_) {
        b->move(x, top);
        x += kAnchoBoton + 8;
    }
    FijaTamaño(ancho, top + kAltoBoton + 12);
    setWindowTitle(titulo.isEmpty() ? ContextoUI::TituloAplicacion() : titulo);
    pred->setFocus();
}

std::int32_t FrmMsgBoxPlus::Mostrar(const QString& mensaje, const QString& extendido, std::int32_t estilo,
                                    const QString& titulo)
{
    Carga(mensaje, extendido, estilo, titulo);
    exec();
    // The answer comes from resultado_, which is set before done() ends exec.
    return resultado_;
}

void FrmMsgBoxPlus::Pulsado(QPushButton* b)
{
    resultado_ = b->property("Tag").toString().toInt();
    done(resultado_);
}

void FrmMsgBoxPlus::keyPressEvent(QKeyEvent* e)
{
    // Only for boxes without a cancel button. Style 4 has escape 1 and clicks No; style 2 has -1,
    // so the key goes on to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && estilo_.cancelar < 0
        && estilo_.escape >= 0 && estilo_.escape < botones_.size()) {
        e->accept();
        botones_[estilo_.escape]->click();
        return;
    }
    // The box holds nothing to type into, so the underlined letter alone
    // presses its button, as in any dialog of buttons.
    if (!(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        for (QPushButton* b : std::as_const(botones_)) {
            const QKeySequence tecla = QKeySequence::mnemonic(b->text());
            // For "&Sí" the mnemonic is Alt+S; key() drops the Alt, so a bare S matches. A caption
            // without & gives an empty sequence.
            if (!tecla.isEmpty() && tecla[0].key() == e->key() && b->isEnabled()) {
                e->accept();
                b->click();
                return;
            }
        }
    DialogoAviso::keyPressEvent(e);
}

void FrmMsgBoxPlus::AlCerrarSinCancelar()
{
    // May differ from Esc: a box of Yes and No proposing Yes answers 6 here, but 7 to Esc.
    resultado_ = estilo_.ValorCierre();
    done(resultado_);
}

void FrmMsgBoxPlus::showEvent(QShowEvent* e)
{
    DialogoAviso::showEvent(e);
    CentraSobre(nullptr);
    if (!botones_.isEmpty())
        botones_[estilo_.predeterminado]->setFocus();
    QApplication::beep();
}

std::int32_t MsgBoxPlus(const QString& mensaje, const QString& extendido, std::int32_t estilo,
                        const QString& titulo, QWidget* dueño)
{
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.mensaje = mensaje;
    p.extendido = extendido;
    p.estilo = estilo;
    p.titulo = titulo;
    // This entry tells whoever serves the request to show the two-part box; tipo alone is the same
    // Mensaje.
    p.extra.insert(QString::fromLatin1(kPeticionMsgBoxPlus), true);
    p.dueño = dueño ? dueño : ContextoUI::VentanaPrincipal();
    return Pregunta(p).toInt();
}
