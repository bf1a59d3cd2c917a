/*
 * Logs a user in, silently at start-up or through one of two modal dialogs: a name and password
 * form, or a list of the users. Both dialogs hand the credentials to EntraUsuario and close with
 * accept when it agrees. The result travels through the shared UsuarioActual(): each dialog's
 * constructor sets its Index to 0, and the caller reads Index once the dialog has closed. In the
 * user list, ListIndex is the highlighted row while ultimaFila_ is the row last acted on, and the
 * password box follows the latter.
 */
#include "shell/VentanasEntrada.h"
#include "shell/TrasPintar.h"

#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "platform/PictureBox.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLocalize.h"
#include "shell/AvisosSesion.h"
#include "shell/Usuarios.h"
#include "ui/RecursosImagenes.h"
#include "ui/cOwnerDrawnList.h"
#include "ui/cScroll.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {
// A static inside the function is built on first use, so a caller running during static
// initialization still finds it ready.
EjecutorDialogo& Ejecutor()
{
    static EjecutorDialogo e;
    return e;
}

// Twips to whole pixels, rounded to nearest for positive sizes. At 15 twips per pixel 1455 gives
// 97; at 12 it gives 121.25, so 121.
int Px(double twips)
{
    return int(twips / TwipsPorPixelX() + 0.5);
}

int Py(double twips)
{
    return int(twips / TwipsPorPixelY() + 0.5);
}

QFont Tahoma()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

constexpr std::int32_t kColorFila = RGB(133, 121, 238);
constexpr std::int32_t kColorLista = RGB(141, 129, 253);
constexpr int kFilasVisibles = 6;

// The three looks of the welcome window's cancel picture.
QPixmap PinturaCancelar(int estado)
{
    // The size must match the geometry the constructor gives imgCancelar, or the picture is cut or
    // leaves a gap.
    QPixmap p(Px(1455), Py(375));
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor fondo = estado == 1 ? QColor(96, 84, 200) : estado == 2 ? QColor(160, 150, 255) : QColor(133, 121, 238);
    g.setBrush(fondo);
    g.setPen(QPen(Qt::white, 1));
    // The half pixel inset keeps the one pixel outline whole inside the picture instead of half
    // outside it.
    g.drawRoundedRect(QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    f.setBold(true);
    g.setFont(f);
    // The pressed look (1) shifts the caption one pixel right and down, so that the button seems
    // to sink.
    g.drawText(p.rect().translated(estado == 1 ? 1 : 0, estado == 1 ? 1 : 0), Qt::AlignCenter,
               QStringLiteral("Cancelar"));
    return p;
}
} // namespace

// An empty function brings back plain exec().
void FijaEjecutorDialogos(EjecutorDialogo ejecutor)
{
    Ejecutor() = std::move(ejecutor);
}

int EjecutaDialogo(QDialog& dialogo)
{
    if (Ejecutor())
        return Ejecutor()(dialogo);
    return dialogo.exec();
}

// ---------------------------------------------------------------------------

FrmLogin::FrmLogin(cDatabase& bd, bool oldlogin, bool arriba, QWidget* dueño)
    : QDialog(dueño), bd_(bd), oldlogin_(oldlogin)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Entrada en sesión"));
    setFont(Tahoma());
    // Qt::Widget is 0, so it adds no flag. Staying on top is asked for when the splash window is
    // up, which could otherwise cover the dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | (arriba ? Qt::WindowStaysOnTopHint : Qt::Widget));
    lblLabels[0] = new QLabel(QStringLiteral("&Usuario:"), this);
    lblLabels[0]->setObjectName(QStringLiteral("lblLabels(0)"));
    // Its own key: "&Cancelar" answers Alt+C.
    lblLabels[1] = new QLabel(QStringLiteral("Contra&seña:"), this);
    lblLabels[1]->setObjectName(QStringLiteral("lblLabels(1)"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(15);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(15);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels[0]->setBuddy(txtUserName);
    lblLabels[1]->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(lblLabels[0], 0, 0);
    rejilla->addWidget(txtUserName, 0, 1);
    rejilla->addWidget(lblLabels[1], 1, 0);
    rejilla->addWidget(txtPassword, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdOK);
    botones->addWidget(cmdCancel);
    botones->addStretch();
    rejilla->addLayout(botones, 2, 0, 1, 2);
    txtUserName->setMinimumWidth(Px(2325));
    // The twips size is a minimum (250 by 103 pixels at 15 twips per pixel); a larger font or
    // style makes the fixed size grow with the layout's hint.
    setFixedSize(sizeHint().expandedTo(QSize(Px(3750), Py(1545))));

    // The filter selects the whole text when either box gets the focus.
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &FrmLogin::Aceptar);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // This runs after every child has its object name and Spanish text. With no localizer those
    // texts stay as they are.
    LocalizeConstants(QString());
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    // Nobody counts as logged in while the window is up: EntradaAlArrancar and CambiaUsuario take
    // an Index still at 0 afterwards as a cancel.
    UsuarioActual().Index = 0;
}

// Undoes the LocalizeForm of the constructor, so that the localizer is not left with a form that
// no longer exists.
FrmLogin::~FrmLogin()
{
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(this);
}

void FrmLogin::LocalizeConstants(const QString&)
{
    // The order matters, as the texts are read by position: Consts(1) is the message and Consts(2)
    // the title of its box. The Spanish texts are defined first and then translated if there is a
    // localizer.
    Consts.Define({QStringLiteral("Login incorrecto"), QStringLiteral("Entrada en sesión")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

// The dialog closes only when EntraUsuario returns true. An error shows its own text and leaves
// both boxes as typed; a plain refusal selects the name for retyping and empties the password.
void FrmLogin::Aceptar()
{
    bool entra = false;
    try {
        entra = EntraUsuario(bd_, txtUserName->text(), txtPassword->text(), false, false, oldlogin_);
    } catch (const ErrorEjecucion& e) {
        Mensaje(e.Texto(), EstiloMsg::Error, windowTitle());
        return;
    }
    if (entra) {
        accept();
        return;
    }
    Mensaje(Consts(1), EstiloMsg::Informacion, Consts(2));
    txtUserName->setFocus();
    txtUserName->selectAll();
    txtPassword->clear();
}

void FrmLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Done at the first show alone, so that showing the window again does not take the focus from
    // where the user left it.
    if (focoPendiente_) {
        txtUserName->setFocus();
        focoPendiente_ = false;
    }
}

bool FrmLogin::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // The selection waits for the event loop because a mouse click gives the focus first and
        // then places the cursor, which would undo it. With t as context, the call is dropped if
        // the box is destroyed meanwhile.
        if (auto* t = qobject_cast<QLineEdit*>(o))
            QTimer::singleShot(0, t, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------

FrmBienvenida::FrmBienvenida(cDatabase& bd, bool arriba, QWidget* dueño) : QDialog(dueño), bd_(bd)
{
    setObjectName(QStringLiteral("frmBienvenida"));
    setWindowTitle(QStringLiteral("Bienvenido a Velmora"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | (arriba ? Qt::WindowStaysOnTopHint : Qt::Widget));
    setFixedSize(Px(8490), Py(5670));
    // Without tracking, moves with no button held would not reach mouseMoveEvent, and the cancel
    // picture would keep its hover look.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(104, 92, 214));
    setPalette(pal);

    UsuarioActual().Index = 0;

    picLista = new PictureBox(this, QStringLiteral("picLista"));
    picLista->BackColor(kColorLista);
    picLista->ForeColor(RGB(255, 255, 255));
    picLista->FontName(QStringLiteral("Arial"));
    picLista->FontSize(14.25);
    picScroll = new PictureBox(this, QStringLiteral("picScroll"));
    picScroll->BackColor(kColorLista);
    picScroll->hide();

    // Templates placed per row; shown only next to the chosen row.
    lblUname = new QLabel(picLista);
    lblUname->setObjectName(QStringLiteral("lblUname"));
    lblUname->hide();
    lblPasswd = new QLabel(QStringLiteral("Contraseña:"), picLista);
    lblPasswd->setObjectName(QStringLiteral("lblPasswd"));
    // A palette, not a style sheet, which would make a style for the label.
    QPalette blanco = lblPasswd->palette();
    blanco.setColor(QPalette::WindowText, Qt::white);
    lblPasswd->setPalette(blanco);
    lblPasswd->hide();
    // The password box is made when first needed, or right after the window
    // is first painted: laying out its text loads a face nothing else here
    // uses, which would only delay the window.
    txtPasswd = nullptr;
    MueveControl(lblUname, 150, 30, 1500, 300);
    MueveControl(lblPasswd, 840, 375, 1200, 300);

    // The pointed and pressed looks are drawn when first shown.
    for (int i = 0; i < 3; ++i) {
        imgBots[i] = new QLabel(this);
        imgBots[i]->setObjectName(QStringLiteral("imgBots(%1)").arg(i));
        imgBots[i]->hide();
    }
    imgCancelar = new QLabel(this);
    imgCancelar->setObjectName(QStringLiteral("imgCancelar"));
    // No look has the number -1, so the EstadoCancelar(0) at the end is seen as a change and sets
    // the first picture.
    imgCancelar->setProperty("Tag", -1);
    imgCancelar->setMouseTracking(true);
    imgCancelar->setGeometry(Px(855), Py(4965), Px(1455), Py(375));
    imgCancelar->installEventFilter(this);

    // Rows are twice the height of a space in the list's font; six show.
    Lista = std::make_unique<cOwnerDrawnList>();
    Lista->Output = picLista;
    // Measured with the Arial 14.25 set above. A text height of 330 twips makes rows of 660 and a
    // list 3960 high.
    const double fila = 2 * picLista->TextHeight(QStringLiteral(" "));
    Lista->ItemHeight(float(fila));
    MueveControl(picLista, 3840, 1245, 4455, fila * kFilasVisibles);
    Lista->Eventos.PaintRow = [this](SuperficieDibujo&, float x0, float xf, float y0, std::int32_t i, bool sel) {
        PintaFila(i, x0, xf, y0, sel);
    };
    Lista->Eventos.Click = [this] { FilaElegida(); };
    picLista->AlPintar = [this] { Lista->Paint(); };
    // A row highlighted from the keyboard is chosen by a click on it too.
    picLista->AlPulsar = [this](int, int, double x, double y) {
        const int fila = Lista->FilaEn(y);
        // ultimaFila_ is still the old row after moving with the keys. With -1 there and row 2
        // highlighted, a click on row 2 goes straight to FilaElegida; other clicks are left to the
        // list.
        if (fila >= 0 && fila == Lista->ListIndex() && fila != ultimaFila_)
            FilaElegida();
        else
            Lista->MouseDown(x, y);
    };
    picLista->installEventFilter(this);

    // The picture scroll bar needs its six pictures; the store is filled at
    // start-up, and a window opened without it draws plain arrows.
    AlmacenImagenes& recursos = AlmacenImagenes::Recursos();
    bool hayFlechas = true;
    // One picture missing from 3 to 8 is enough to have the sample arrows put in, before Init is
    // given those numbers.
    for (int i = 3; i <= 8; ++i)
        hayFlechas = hayFlechas && recursos.Tiene(i);
    if (!hayFlechas)
        recursos.PonFlechasDeMuestra();
    MueveControl(picScroll, 7680, 1245, 615, fila * kFilasVisibles);
    Scroll = std::make_unique<cScroll>();
    Scroll->Init(picScroll, 3, 4, 5, 6, 7, 8);
    Scroll->Min(0);
    Scroll->Value(0);
    Scroll->SmallChange(1);
    Scroll->LargeChange(5);
    Scroll->Max(0);
    // The bar's value is the index of the first row shown. The password box is a child of the list
    // picture and not part of its rows, so it must be moved along.
    Scroll->Eventos.Change = [this] {
        Lista->TopIndex(std::int32_t(Scroll->Value()));
        ColocaContraseña();
    };
    picScroll->AlPintar = [this] { Scroll->Paint(); };
    picScroll->AlPulsar = [this](int b, int s, double x, double y) { Scroll->MouseDown(b, s, x, y); };
    picScroll->AlMover = [this](int b, int s, double x, double y) { Scroll->MouseMove(b, s, x, y); };
    picScroll->AlSoltar = [this](int b, int s, double x, double y) { Scroll->MouseUp(b, s, x, y); };
    picScroll->AlDobleClic = [this] { Scroll->DblClick(); };
    picScroll->installEventFilter(this);
    // Tab goes between the list and the password box; the bar is for the mouse.
    picScroll->setFocusPolicy(Qt::ClickFocus);
    tmrScroll = new QTimer(this);
    tmrScroll->setObjectName(QStringLiteral("tmrScroll"));
    tmrScroll->setInterval(1);
    // The bar has no timer of its own here: its Timer() is driven from this one, which runs as
    // long as the window exists.
    connect(tmrScroll, &QTimer::timeout, this, [this] { Scroll->Timer(); });
    tmrScroll->start();


    LocalizeConstants(QString());
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);

    Lista->Updatable = false;
    auto rs = bd_.OpenRecordset(QStringLiteral("select * from Usuarios order by Login;"));
    while (!rs->Eof()) {
        // The row's text is the login itself, which FilaElegida and ContraseñaIntroducida read
        // back to log in. PintaFila shortens it just for drawing.
        Lista->AddItem(rs->Fields(QStringLiteral("Login"))->Value().toString(), -1,
                       rs->Fields(QStringLiteral("Index"))->Value().toInt());
        rs->MoveNext();
    }
    rs->CloseEx();
    Lista->Updatable = true;
    if (Lista->ListCount() > kFilasVisibles) {
        // The largest value is the last possible first row: with 9 users it is 3, which shows rows
        // 3 to 8.
        Scroll->Max(float(Lista->ListCount() - kFilasVisibles));
        picScroll->show();
    }
    // A lone user is the one wanted: Enter takes him at once.
    if (Lista->ListCount() == 1)
        Resalta(0);
    // Places in twips for a chosen row at the very top; ColocaContraseña adds the row's offset.
    // Resalta(0) above does not need them, as ultimaFila_ is still -1 and nothing is placed.
    posLblUname_ = QPointF(150, 30);
    posLblPasswd_ = QPointF(840, 375);
    posTxtPasswd_ = QPointF(2090, 360);
    EstadoCancelar(0);
    picLista->setFocus();
}

FrmBienvenida::~FrmBienvenida()
{
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(this);
}

void FrmBienvenida::LocalizeConstants(const QString&)
{
    Consts.Define({QStringLiteral("La contraseña introducida es incorrecta. Inténtelo de nuevo. Tenga en cuenta que "
                                  "la contraseña diferencia entre mayúsculas y minúsculas."),
                   QStringLiteral("Contraseña incorrecta")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

// Draws one row in twips on picLista. A negative index stands for a row without a user and gets
// the background alone.
void FrmBienvenida::PintaFila(int indice, float x0, float xf, float y0, bool elegida)
{
    SuperficieDibujo& o = *picLista;
    const double h = Lista->ItemHeight();
    o.FilledBox(x0, y0, xf + 1, y0 + h, elegida ? kColorFila : kColorLista);
    if (indice < 0)
        return;
    o.CurrentX(x0 + 150);
    o.CurrentY(y0 + 30);
    o.Print(cOwnerDrawnList::CutText(o, Lista->List(indice), xf - x0, true));
    // Rows not selected end in a two pixel rule that starts 12 pixels in. At 15 twips per pixel
    // its lines lie 30 and 15 twips above the bottom edge.
    if (!elegida) {
        const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
        o.Line(x0 + 12 * px, y0 + h - 2 * py, xf, y0 + h - 2 * py, kColorFila);
        o.Line(x0 + 12 * px, y0 + h - py, xf, y0 + h - py, kColorFila);
    }
}

void FrmBienvenida::Elige(int fila)
{
    Lista->ListIndex(fila);
}

// Tries the login with an empty password first, so a user without one enters at once; a refusal
// opens the password box beside the row. The row is noted in ultimaFila_ before the attempt, and a
// repeated call for the same row does nothing.
void FrmBienvenida::FilaElegida()
{
    const int fila = Lista->ListIndex();
    if (fila == ultimaFila_)
        return;
    ultimaFila_ = fila;
    OcultaContraseña();
    if (fila < 0)
        return;
    bool entra = false;
    try {
        entra = EntraUsuario(bd_, Lista->List(fila), QString(), false, false);
    } catch (const ErrorEjecucion& e) {
        Mensaje(e.Texto(), EstiloMsg::Error, windowTitle());
        return;
    }
    if (entra) {
        accept();
        return;
    }
    // The box may not exist yet if a row is chosen before the delayed creation has run, so it is
    // made before anything uses txtPasswd.
    CajaContraseña();
    ColocaContraseña();
    txtPasswd->clear();
    lblPasswd->show();
    txtPasswd->show();
    txtPasswd->setFocus();
}

QLineEdit* FrmBienvenida::CajaContraseña()
{
    if (txtPasswd)
        return txtPasswd;
    txtPasswd = new QLineEdit(picLista);
    txtPasswd->setObjectName(QStringLiteral("txtPasswd"));
    txtPasswd->setEchoMode(QLineEdit::Password);
    // Hidden explicitly, as Qt would show a child made before the window together with it.
    txtPasswd->hide();
    MueveControl(txtPasswd, 2090, 360, 1800, 300);
    connect(txtPasswd, &QLineEdit::returnPressed, this, &FrmBienvenida::ContraseñaIntroducida);
    txtPasswd->installEventFilter(this);
    ColocaContraseña();
    return txtPasswd;
}

void FrmBienvenida::OcultaContraseña()
{
    lblPasswd->hide();
    if (txtPasswd)
        txtPasswd->hide();
}

bool FrmBienvenida::ContraseñaAbierta() const
{
    // Asks about the box relative to the list, so the answer does not depend on the dialog itself
    // being on screen.
    return txtPasswd && txtPasswd->isVisibleTo(picLista);
}

void FrmBienvenida::ColocaContraseña()
{
    if (ultimaFila_ < 0)
        return;
    // Offset of the chosen row from the first one shown. With rows of 660, row 4 chosen and row 2
    // on top it is 1320: the label goes to 375 + 1320 = 1695. A row scrolled off above gives a
    // negative offset, and the picture clips the controls.
    const double baja = Lista->ItemHeight() * (ultimaFila_ - Lista->TopIndex());
    MueveControl(lblPasswd, posLblPasswd_.x(), posLblPasswd_.y() + baja, 1200, 300);
    if (txtPasswd)
        MueveControl(txtPasswd, posTxtPasswd_.x(), posTxtPasswd_.y() + baja, 1800, 300);
}

void FrmBienvenida::Resalta(int fila)
{
    const int n = Lista->ListCount();
    if (n == 0)
        return;
    // The keys can therefore ask for a row past either end: with 9 users, row 9 becomes 8 and -1
    // becomes 0.
    fila = std::clamp(fila, 0, n - 1);
    // Moving over the names must not log anybody in: only Enter or a click does.
    auto click = std::exchange(Lista->Eventos.Click, {});
    Lista->ListIndex(fila);
    Lista->Eventos.Click = std::move(click);
    Lista->MakeVisible(fila);
    if (picScroll->isVisibleTo(this))
        Scroll->Value(float(Lista->TopIndex()));
    // An open box belongs to the row in ultimaFila_, so it goes when the highlight leaves that
    // row. ultimaFila_ is left alone, since nothing has been chosen yet.
    if (fila != ultimaFila_)
        OcultaContraseña();
    ColocaContraseña();
}

void FrmBienvenida::ActivaResaltada()
{
    const int fila = Lista->ListIndex();
    if (fila < 0)
        return;
    // The box is already open for this row: giving it the focus keeps what was typed, where a new
    // attempt would clear it.
    if (fila == ultimaFila_ && ContraseñaAbierta()) {
        txtPasswd->setFocus();
        return;
    }
    // Forgetting the last row lets FilaElegida act again on the same one; its guard would
    // otherwise return at once.
    ultimaFila_ = -1;
    FilaElegida();
}

// Returns true for the keys it uses, which eventFilter then swallows, so Tab does not also move
// the focus. With no row highlighted, the arrow and page keys start at the first row shown.
bool FrmBienvenida::TeclaLista(const QKeyEvent& e)
{
    const int fila = Lista->ListIndex();
    // A page keeps one row in common with the last: six visible rows make a step of 5. The minimum
    // of 1 keeps the keys working in a tiny list.
    const int pagina = std::max(1, int(Lista->GetVisibleItems()) - 1);
    // Shift+Tab may arrive as Key_Backtab or as Tab with Shift held; both go backwards.
    const bool atras = (e.modifiers() & Qt::ShiftModifier) || e.key() == Qt::Key_Backtab;
    const bool hayContraseña = ContraseñaAbierta();
    switch (e.key()) {
    case Qt::Key_Down:
        Resalta(fila < 0 ? Lista->TopIndex() : fila + 1);
        return true;
    case Qt::Key_Up:
        Resalta(fila < 0 ? Lista->TopIndex() : fila - 1);
        return true;
    case Qt::Key_PageDown:
        Resalta(fila < 0 ? Lista->TopIndex() : fila + pagina);
        return true;
    case Qt::Key_PageUp:
        Resalta(fila < 0 ? Lista->TopIndex() : fila - pagina);
        return true;
    case Qt::Key_Home:
        Resalta(0);
        return true;
    case Qt::Key_End:
        Resalta(Lista->ListCount() - 1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The password box, when one is open, is the next stop; else the
        // next name.
        if (hayContraseña)
            txtPasswd->setFocus(atras ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        else
            Resalta(fila < 0 ? Lista->TopIndex() : fila + (atras ? -1 : 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        ActivaResaltada();
        return true;
    default:
        return false;
    }
}

void FrmBienvenida::RuedaLista(int delta)
{
    // A wheel notch is 120 units, but fine wheels and touchpads send less, so the rest is carried
    // over. Three deltas of 50 give 0, 0 and 1 step, with 30 left. Division truncates towards
    // zero, so scrolling down works the same with the signs changed.
    restoRueda_ += delta;
    const int pasos = restoRueda_ / 120;
    if (pasos == 0)
        return;
    restoRueda_ -= pasos * 120;
    const int filas = std::max(1, QApplication::wheelScrollLines());
    // A positive delta means the wheel turned away from the user, which goes towards the first
    // row: one notch at 3 lines takes 3 from the top index.
    Lista->TopIndex(Lista->TopIndex() - pasos * filas);
    if (picScroll->isVisibleTo(this))
        Scroll->Value(float(Lista->TopIndex()));
    ColocaContraseña();
}

// The login comes from the highlighted row and the password from the box. A refusal empties the
// box and keeps the focus there for another try.
void FrmBienvenida::ContraseñaIntroducida()
{
    const int fila = Lista->ListIndex();
    if (fila < 0)
        return;
    bool entra = false;
    try {
        entra = EntraUsuario(bd_, Lista->List(fila), CajaContraseña()->text(), false, false);
    } catch (const ErrorEjecucion& e) {
        Mensaje(e.Texto(), EstiloMsg::Error, windowTitle());
        return;
    }
    if (entra) {
        accept();
        return;
    }
    Mensaje(Consts(1), EstiloMsg::Informacion, Consts(2));
    txtPasswd->clear();
    txtPasswd->setFocus();
}

void FrmBienvenida::EstadoCancelar(int estado)
{
    // Called on every mouse move, so an unchanged look returns early. A change needs estado from 0
    // to 2, as it indexes imgBots, where each look is kept once drawn.
    if (imgCancelar->property("Tag").toInt() == estado)
        return;
    imgCancelar->setProperty("Tag", estado);
    if (imgBots[estado]->pixmap().isNull())
        imgBots[estado]->setPixmap(PinturaCancelar(estado));
    imgCancelar->setPixmap(imgBots[estado]->pixmap());
}

int FrmBienvenida::EstadoCancelarMostrado() const
{
    return imgCancelar->property("Tag").toInt();
}

bool FrmBienvenida::event(QEvent* e)
{
    // The zero timer fires when the event loop runs again, after this paint is done. cajaPedida_
    // stops further paints from queuing the same work before then.
    if (e->type() == QEvent::Paint && !txtPasswd && !cajaPedida_) {
        cajaPedida_ = true;
        QTimer::singleShot(0, this, [this] { CajaContraseña(); });
    }
    return QDialog::event(e);
}

void FrmBienvenida::mouseMoveEvent(QMouseEvent* e)
{
    // The pointer is over the window and off the picture, so the hover look ends.
    EstadoCancelar(0);
    QDialog::mouseMoveEvent(e);
}

bool FrmBienvenida::eventFilter(QObject* o, QEvent* e)
{
    // The wheel scrolls the list from over the bar too, and the event ends here so that the bar
    // does not handle it as well.
    if ((o == picLista || o == picScroll) && e->type() == QEvent::Wheel) {
        RuedaLista(static_cast<QWheelEvent*>(e)->angleDelta().y());
        return true;
    }
    if (o == picLista && e->type() == QEvent::KeyPress && TeclaLista(*static_cast<QKeyEvent*>(e)))
        return true;
    if (txtPasswd && o == txtPasswd && e->type() == QEvent::KeyPress) {
        // Up and Down leave the box for the list, as another name is wanted.
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down) {
            // The focus moves first, because Resalta hides the box when the row changes and Qt
            // would then pick the next focus itself. On the first row Up stays on the same row, so
            // the box remains open.
            picLista->setFocus();
            Resalta(Lista->ListIndex() + (k == Qt::Key_Up ? -1 : 1));
            return true;
        }
    }
    // Taking hold of the bar drops the choice: the box closes and no row stays selected.
    if (o == picScroll && e->type() == QEvent::FocusIn) {
        OcultaContraseña();
        Lista->ListIndex(-1);
    }
    if (o == imgCancelar) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                EstadoCancelar(1);
            // Swallowed, like the moves below: a QLabel passes mouse events on to its parent, and
            // the dialog's mouseMoveEvent would put back the normal look.
            return true;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->buttons() == Qt::NoButton) {
                EstadoCancelar(2);
            } else if (m->buttons() & Qt::LeftButton) {
                // Qt keeps sending moves to the pressed widget when the pointer leaves it, with
                // positions outside its rectangle. The picture thus springs up outside and sinks
                // again on return.
                const QPointF p = m->position();
                const bool dentro = p.x() >= 0 && p.x() < imgCancelar->width() && p.y() >= 0 &&
                                    p.y() < imgCancelar->height();
                EstadoCancelar(dentro ? 1 : 0);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            // Cancels just when the pressed look is still on, so sliding off the picture before
            // letting go leaves the window open.
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && EstadoCancelarMostrado() == 1) {
                EstadoCancelar(0);
                // Lets the normal look be painted before the window closes.
                QCoreApplication::processEvents();
                reject();
            }
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------

namespace {
// The QPointer turns null by itself when the dialog is destroyed, so CierraVentanaEntrada does
// nothing when no login window exists.
QPointer<QDialog>& VentanaEntradaAbierta()
{
    static QPointer<QDialog> v;
    return v;
}

void MuestraVentanaEntrada(cDatabase& bd, bool oldlogin, bool arriba, QWidget* dueño)
{
    // The start reads the font list meanwhile: its text faces come first.
    RegistraFuentesDeTexto();
    // What the start left for later runs once the window is on screen.
    if (oldlogin) {
        FrmLogin f(bd, true, arriba, dueño);
        VentanaEntradaAbierta() = &f;
        // EjecutaDialogo returns once the dialog is over, so the window must be noted and watched
        // before it.
        TrasPintar::Vigila(&f);
        EjecutaDialogo(f);
    } else {
        FrmBienvenida f(bd, arriba, dueño);
        VentanaEntradaAbierta() = &f;
        TrasPintar::Vigila(&f);
        EjecutaDialogo(f);
    }
    // The dialog is destroyed by now; pending events, such as repaints, are handled before the
    // caller goes on.
    QCoreApplication::processEvents();
}
} // namespace

void CierraVentanaEntrada()
{
    if (QDialog* v = VentanaEntradaAbierta())
        v->reject();
}

// Each attempt runs only if the one before failed: the given name and password, then the system
// user or the lone user, then a window.
bool EntradaAlArrancar(cDatabase& bd, const OpcionesEntrada& o)
{
    // The automatic attempts fail without a word and fall through.
    auto intenta = [&](const QString& login, const QString& contraseña, bool confiado) {
        try {
            return EntraUsuario(bd, login, contraseña, true, confiado, o.oldlogin);
        } catch (const ErrorEjecucion&) {
            return false;
        }
    };
    bool entra = intenta(o.uname, o.passwd, false);
    if (!entra) {
        // With WindowsLogin on, a refused system user goes straight to the window; the lone user
        // is not tried.
        if (o.WindowsLogin) {
            entra = intenta(UsuarioWindows(), QString(), true);
        } else if (!o.oldlogin) {
            // An error while reading the users is treated like a table without a lone user: entra
            // stays false and the window opens.
            try {
                auto rs = bd.OpenRecordset(QStringLiteral("select * from Usuarios;"));
                if (rs->RecordCount() == 1) {
                    const QString login = rs->Fields(QStringLiteral("Login"))->Value().toString();
                    rs->CloseEx();
                    entra = intenta(login, QString(), false);
                }
            } catch (const ErrorEjecucion&) {
            }
        }
    }
    if (!entra)
        MuestraVentanaEntrada(bd, o.oldlogin, o.splashVisible, o.dueño);
    // Index decides and not entra, which does not change when somebody logs in through the window.
    return UsuarioActual().Index != 0;
}

ResultadoCambio CambiaUsuario(cDatabase& bd, bool oldlogin, QWidget* dueño)
{
    // A full copy, taken before the window's constructor sets Index to 0; a cancel puts back the
    // whole user and not just the number.
    const Usuario anterior = UsuarioActual();
    MuestraVentanaEntrada(bd, oldlogin, false, dueño);
    if (UsuarioActual().Index == 0) {
        UsuarioActual() = anterior;
        return ResultadoCambio::Cancelado;
    }
    // If user 3 was in, coming out with 3 is MismoUsuario and with 5 OtroUsuario.
    return UsuarioActual().Index == anterior.Index ? ResultadoCambio::MismoUsuario : ResultadoCambio::OtroUsuario;
}
