/*
 * Shows one student's answered test in a fixed-size dialog, with an owner-drawn list of questions
 * beside a scrolling pane for the selected one. Carga fills the list and keeps each answer's Index
 * as the row's item data; selecting a row runs ClickLista, which passes that Index to
 * MuestraPreguntaRespondida to read the question and lay the pane out from top to bottom. The same
 * call stores the page and text numbers that the two pane buttons later hand to the viewers in
 * Visores(). Mostrar does not build the dialog: it checks that the row exists and raises a
 * request, and the handler set by RegistraVisorTestAlumno creates, loads and runs the form.
 */
#include "tracking/frmMostrarTestAlumno.h"

#include "data/Consultas.h"
#include "media/ImportacionImagen.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "questions/VisoresElementos.h"
#include "shell/InformeErrores.h"
#include "shell/frmMain.h"
#include "tracking/VistaTestAlumno.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// Layout figures are in twips. Adding 0.5 before the cut rounds to the nearest pixel for values
// from zero up: at 15 twips to a pixel, 4935 gives 329.
int Px(double twips) { return int(twips / TwipsPorPixelX() + 0.5); }
int Py(double twips) { return int(twips / TwipsPorPixelY() + 0.5); }
void Pon(QWidget* w, double l, double t, double ancho, double alto)
{
    w->setGeometry(Px(l), Py(t), Px(ancho), Py(alto));
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto = {})
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    // Question and answer texts come from the database; as plain text, anything in them that looks
    // like HTML is shown as written.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the list
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}

// The thin shaded divider between the list and the pane.
QPixmap Barra(int alto)
{
    // One pixel wide is enough because the label stretches it. The height is kept at 1 or more,
    // since a painter cannot work on an empty image.
    QImage img(1, std::max(1, alto), QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.5, QColor(150, 150, 170));
    g.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(img.rect(), g);
    // The painter must let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(img);
}

// Takes the wording from the main window's text 51 when there is a main window, and otherwise from
// the Spanish text here; %1 becomes the name of the function.
void NoDisponible(const QString& funcion, const QString& titulo)
{
    const QString plantilla = FrmMain::Instancia()
                                  ? FrmMain::Instancia()->Consts(51)
                                  : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, titulo);
}

// Qt stacks override cursors, so the one set in Carga and the one set inside it by
// MuestraPreguntaRespondida each undo themselves, also on an early return.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};
} // namespace

FrmMostrarTestAlumno::FrmMostrarTestAlumno(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmMostrarTestAlumno"));
    setWindowTitle(QStringLiteral("Mostrar test de alumno"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Entry 0 is an empty filler so that Consts(1) is the title MostrarTexto passes on.
    consts_ = {QString(), QStringLiteral("Mostrar texto de ayuda")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmMostrarTestAlumno"), consts_);

    QFont negrita = font();
    negrita.setBold(true);
    for (auto [nombre, texto, y] : {std::tuple{"Label1", "Alumno:", 240}, std::tuple{"Label2", "Título:", 600}}) {
        QLabel* l = Etiqueta(this, nombre, QString::fromUtf8(texto));
        l->setFont(negrita);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Pon(l, 240, y, 1095, 255);
    }
    lblAlumno = Etiqueta(this, "lblAlumno");
    Pon(lblAlumno, 1440, 240, 5055, 255);
    lblTitulo = Etiqueta(this, "lblTitulo");
    Pon(lblTitulo, 1440, 600, 5055, 255);

    picLstPregs = new PictureBox(this, QStringLiteral("picLstPregs"));
    picLstPregs->BorderStyle(0);
    picLstPregs->BackColor(ColorSistema::Ventana);
    picLstPregs->setFocusPolicy(Qt::StrongFocus);
    Pon(picLstPregs, 240, 1080, 4935, 5535);
    ScrollPregs = new QScrollBar(Qt::Vertical, this);
    ScrollPregs->setObjectName(QStringLiteral("ScrollPregs"));
    Pon(ScrollPregs, 5280, 1080, 255, 5535);
    ScrollPregs->setEnabled(false);
    imgBarra = Etiqueta(this, "imgBarra");
    Pon(imgBarra, 5760, 1080, 15, 4515);
    imgBarra->setScaledContents(true);
    imgBarra->setPixmap(Barra(imgBarra->height()));

    // The pane and its own scroll bar, which stands where the designed one did.
    picFrame = new QScrollArea(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    picFrame->setFrameShape(QFrame::NoFrame);
    picFrame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picFrame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page keeps the height that MuestraPreguntaRespondida gives it instead of being stretched
    // to the area.
    picFrame->setWidgetResizable(false);
    // From 6000 to 11295 twips, 5295 wide. The page inside takes 4935, which leaves 360 for the
    // scroll bar.
    Pon(picFrame, 6000, 1080, 11040 + 255 - 6000, 5535);
    // This bar belongs to the scroll area; the member is just a shortcut to it.
    ScrollPreg = picFrame->verticalScrollBar();
    ScrollPreg->setSingleStep(10);
    // Made without a parent because setWidget below takes ownership of it.
    picPreg = new QWidget;
    picPreg->setObjectName(QStringLiteral("picPreg"));
    picPreg->resize(Px(4935), Py(5535));
    picFrame->setWidget(picPreg);
    picFrame->hide();
    lblPreg = Etiqueta(picPreg, "lblPreg");
    lblPreg->setWordWrap(true);
    // Seven pairs are made so that answers can be indexed from 1. They start hidden, and only 1 to
    // 6 are ever shown.
    for (std::size_t i = 0; i < imgResp.size(); ++i) {
        imgResp[i] = Etiqueta(picPreg, "imgResp");
        imgResp[i]->setProperty("Index", int(i));
        imgResp[i]->resize(Px(240), Py(240));
        lblResp[i] = Etiqueta(picPreg, "lblResp");
        lblResp[i]->setProperty("Index", int(i));
        lblResp[i]->setWordWrap(true);
        imgResp[i]->hide();
        lblResp[i]->hide();
        iconoResp[i] = -1;
    }
    imgImg = Etiqueta(picPreg, "imgImg");
    imgImg->setScaledContents(true);
    imgImg->hide();
    cmdMostrarLibro = Boton(picPreg, "cmdMostrarLibro", QStringLiteral("Mostrar libro..."));
    cmdMostrarLibro->resize(Px(2295), Py(375));
    cmdMostrarLibro->hide();
    cmdMostrarTexto = Boton(picPreg, "cmdMostrarTexto", QStringLiteral("Mostrar texto de ayuda..."));
    cmdMostrarTexto->resize(Px(2295), Py(375));
    cmdMostrarTexto->hide();
    cmdCerrar = Boton(this, "cmdCerrar", QStringLiteral("&Cerrar"));
    Pon(cmdCerrar, 10200, 6960, 1215, 375);
    setFixedSize(Px(11550), Py(7455));

    lstPregs.Output = picLstPregs;
    // Rows are 16 pixels high, the height at which DibujaFila paints the icons.
    lstPregs.ItemHeight(float(16 * TwipsPorPixelY()));
    lstPregs.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool s) {
        DibujaFila(o, x0, xf, y0, i, s);
    };
    lstPregs.Eventos.Click = [this] { Protegido(windowTitle(), [&] { ClickLista(); }); };
    lstPregs.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(m); };
    picLstPregs->AlPintar = [this] {
        picLstPregs->Cls();
        lstPregs.Paint();
    };
    picLstPregs->AlPulsar = [this](int, int, double x, double y) { lstPregs.MouseDown(x, y); };
    // The list has no key handling of its own here: eventFilter takes the keys that reach
    // picLstPregs.
    picLstPregs->installEventFilter(this);
    connect(ScrollPregs, &QScrollBar::valueChanged, this, [this](int v) { lstPregs.TopIndex(v); });
    connect(cmdMostrarLibro, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { MostrarLibro(); }); });
    connect(cmdMostrarTexto, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { MostrarTexto(); }); });
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
}

// Must succeed before the dialog is shown. It returns false before touching any widget if the
// result is gone; a result without answers still loads, with an empty list and no pane.
bool FrmMostrarTestAlumno::Carga(std::int32_t testAlum)
{
    const auto cabecera = VistaTestAlumno::LeeCabecera(testAlum);
    if (!cabecera) return false;
    testAlum_ = testAlum;
    lblAlumno->setText(cabecera->alumno);
    lblTitulo->setText(cabecera->titulo);
    CursorEspera espera;
    lstPregs.Updatable = false;
    lstPregs.Clear();
    // The answer's Index travels with the row, so the pane can be filled without counting on row
    // positions.
    for (const auto& f : VistaTestAlumno::LeeFilas(testAlum)) lstPregs.AddItem(f.texto, -1, f.respuesta);
    lstPregs.Updatable = true;
    // Selecting row 0 raises Click, which fills the pane. An empty list raises nothing, so
    // ClickLista is called by hand to hide it.
    if (lstPregs.ListCount() > 0) lstPregs.ListIndex(0);
    else ClickLista();
    picLstPregs->Pinta();
    picLstPregs->setFocus();
    return true;
}

void FrmMostrarTestAlumno::ClickLista()
{
    const int f = lstPregs.ListIndex();
    if (f < 0) {
        picFrame->hide();
        ScrollPreg->setEnabled(false);
        return;
    }
    MuestraPreguntaRespondida(lstPregs.ItemData(f));
}

// Lays the pane out with y as the top of the next item: question, answers, picture, buttons. The
// labels are reused from one question to the next, so each part must be either set or hidden on
// every call.
void FrmMostrarTestAlumno::MuestraPreguntaRespondida(std::int32_t respuesta)
{
    CursorEspera espera;
    const auto p = VistaTestAlumno::LeePregunta(respuesta);
    if (!p) {
        picFrame->hide();
        ScrollPreg->setEnabled(false);
        return;
    }
    const int ancho = picPreg->width();
    const int hueco = Py(120);
    lblPreg->setText(p->texto);
    // Wrapped text has no fixed height, so it is worked out for the page width; the floor of 255
    // twips keeps room for a line when the text is empty.
    lblPreg->setGeometry(0, 0, ancho, std::max(lblPreg->heightForWidth(ancho), Py(255)));
    int y = lblPreg->height() + hueco;
    for (int i = 1; i <= 6; ++i) {
        QLabel* icono = imgResp[std::size_t(i)];
        QLabel* texto = lblResp[std::size_t(i)];
        // Rows past the question's last answer may still show the previous question: going from
        // six answers to four, 5 and 6 are hidden here.
        if (i > p->numResp) {
            icono->hide();
            texto->hide();
            iconoResp[std::size_t(i)] = -1;
            continue;
        }
        // Both values are bit masks with answer 1 in the lowest bit. Marked 3 and correct 5 give
        // picture 0 for the first answer, 1 for the second and 3 for the third; -1 leaves the icon
        // blank.
        const int n = VistaTestAlumno::IconoRespuesta(i, p->marcada, p->correcta);
        iconoResp[std::size_t(i)] = n;
        icono->setPixmap(n < 0 ? QPixmap() : QPixmap::fromImage(VistaTestAlumno::Icono(n)));
        icono->move(0, y);
        const int x = Px(360);
        texto->setText(p->respuestas[std::size_t(i - 1)]);
        // The text starts at 360 twips, clear of the 240 wide icon, and is at least as high as the
        // icon so that two icons cannot overlap.
        texto->setGeometry(x, y, ancho - x, std::max(texto->heightForWidth(ancho - x), Py(240)));
        icono->show();
        texto->show();
        y += texto->height() + hueco;
    }
    // A picture that cannot be read is left out.
    const QImage imagen = p->imagen.isEmpty() ? QImage() : Importacion::LeeImagen(p->imagen);
    if (!imagen.isNull() && imagen.width() > 0) {
        const int w = Px(3015);
        // The width is fixed and the height follows the picture's proportions: 40 by 20 shown 201
        // pixels wide becomes 101 high. The width test above keeps this division from being by
        // zero.
        const int h = int(double(w) * imagen.height() / imagen.width() + 0.5);
        imgImg->setPixmap(QPixmap::fromImage(imagen));
        imgImg->setGeometry((ancho - w) / 2, y + hueco, w, h);
        imgImg->show();
        y += h + 2 * hueco;
    } else {
        imgImg->clear();
        imgImg->hide();
    }
    pag_ = p->pagina;
    tema_ = p->tema;
    // Zero means the question has no page or no text. A hidden button does not advance y, so the
    // text button moves up into the place of a missing book button.
    for (auto [boton, visible] : {std::pair{cmdMostrarLibro, pag_ != 0}, std::pair{cmdMostrarTexto, tema_ != 0}}) {
        boton->setVisible(visible);
        if (!visible) continue;
        boton->move(Px(1320), y + hueco);
        y += boton->height() + 2 * hueco;
    }
    // y already includes the gap after the last item; taking it off ends the page at that item's
    // bottom edge.
    picPreg->setGeometry(0, 0, ancho, std::max(1, y - hueco));
    const int visible = picFrame->viewport()->height();
    const int sobra = picPreg->height() - visible;
    // Done after the page is resized, because QScrollArea sets its bar's range and page step
    // itself when its widget changes size. With a page of 500 pixels and 369 visible the range is
    // 0 to 131 and the step 184.
    ScrollPreg->setRange(0, std::max(0, sobra));
    ScrollPreg->setPageStep(std::max(1, visible / 2));
    // Each question opens at its top, wherever the previous one had been scrolled to.
    ScrollPreg->setValue(0);
    ScrollPreg->setEnabled(sobra > 0);
    picFrame->show();
}

// Paints one row as doubt icon, result icon and text, at 0, 20 and 40 pixels from x0. An index
// outside the list paints an empty row, which wipes what was there.
void FrmMostrarTestAlumno::DibujaFila(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel)
{
    const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
    const double alto = lstPregs.ItemHeight();
    if (i < 0 || i >= lstPregs.ListCount()) {
        o.FilledBox(x0, y0, xf - px, y0 + alto - py, o.BackColor());
        return;
    }
    const auto campos = VistaTestAlumno::LeeFila(lstPregs.List(i));
    auto icono = [&](double x, int n) {
        // A missing icon is painted over with the background, or the one drawn there before would
        // stay.
        if (n < 0) o.FilledBox(x, y0, x + 16 * px - px, y0 + alto - py, o.BackColor());
        else o.PaintPicture(VistaTestAlumno::Icono(n), x, y0, 16 * px, 16 * py);
    };
    double x = x0;
    icono(x, campos.duda ? 2 : -1);
    x += 20 * px;
    // Result 1 (right) takes picture 0 and result 2 (wrong) picture 1; a blank answer, 0, has
    // none. The row "1,0,Segunda" thus shows the doubt icon alone.
    icono(x, campos.resultado == 1 ? 0 : campos.resultado == 2 ? 1 : -1);
    x += 20 * px;
    // The colour belongs to the shared surface, so it is put back after the row is drawn.
    const std::int32_t tinta = o.ForeColor();
    // Only the text part is highlighted; the two icons keep the normal background.
    o.FilledBox(x, y0, xf - px, y0 + alto - py, sel ? ColorSistema::Resalte : o.BackColor());
    o.ForeColor(sel ? ColorSistema::TextoResalte : ColorSistema::TextoVentana);
    o.CurrentX(x);
    o.CurrentY(y0 + (alto - o.TextHeight(QStringLiteral(" "))) / 2);
    o.Print(cOwnerDrawnList::CutText(o, campos.texto + u' ', xf - px - x, true));
    o.ForeColor(tinta);
}

void FrmMostrarTestAlumno::ActualizaBarra(std::int32_t max)
{
    // Without this, setting the value would come back through valueChanged and set the list's
    // TopIndex in the middle of its own update.
    const QSignalBlocker b(ScrollPregs);
    if (max != 0) {
        ScrollPregs->setMaximum(int(max));
        // A page step is half the visible rows, rounded up: 23 rows give 12.
        ScrollPregs->setPageStep(int(lstPregs.GetVisibleItems() / 2.0 + 0.5));
        ScrollPregs->setValue(int(lstPregs.TopIndex()));
        ScrollPregs->setEnabled(true);
    } else {
        ScrollPregs->setMaximum(0);
        ScrollPregs->setEnabled(false);
    }
}

void FrmMostrarTestAlumno::MostrarLibro()
{
    // The hook is looked up at each click, so a viewer registered after the dialog was built is
    // still found.
    if (!Visores().MostrarPagina) {
        NoDisponible(QStringLiteral("Mostrar libro"), windowTitle());
        return;
    }
    Visores().MostrarPagina(pag_);
}

void FrmMostrarTestAlumno::MostrarTexto()
{
    if (!Visores().MostrarTexto) {
        NoDisponible(QStringLiteral("Mostrar texto de ayuda"), windowTitle());
        return;
    }
    Visores().MostrarTexto(Consts(1), CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), tema_), 0, 0);
}

bool FrmMostrarTestAlumno::eventFilter(QObject* o, QEvent* e)
{
    if (o == picLstPregs && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A key the list uses stops here. The rest go on to the dialog, which is how Escape still
        // closes it.
        if (lstPregs.Navega(CodigoTecla(k->key()))) return true;
    }
    return QDialog::eventFilter(o, e);
}

// True means that the request was raised, not that the user did anything. The row is checked first
// so that a deleted result gives a notice; Carga checks again when the dialog is about to open.
bool frmMostrarTestAlumno::Mostrar(std::int32_t testAlum)
{
    const QString titulo = QStringLiteral("Mostrar test de alumno");
    if (!HayRegistros(QStringLiteral("select Index from TestAlum where Index = ") + QString::number(testAlum) + u';')) {
        Mensaje(QStringLiteral("El test del alumno ya no existe."), 64, titulo);
        return false;
    }
    Peticion p;
    p.tipo = TipoPeticion::MostrarTestAlumno;
    p.titulo = titulo;
    p.extra.insert(QStringLiteral("testAlum"), testAlum);
    Pregunta(p);
    return true;
}

void RegistraVisorTestAlumno()
{
    RegistraDialogo(TipoPeticion::MostrarTestAlumno, [](const Peticion& p) -> QVariant {
        FrmMostrarTestAlumno f(DueñoDeAviso(p));
        // The request carries no answer, so a failed load and a normal close both return an empty
        // value.
        if (!f.Carga(p.extra.value(QStringLiteral("testAlum")).toInt())) return {};
        f.exec();
        return {};
    });
}
