/*
 * Shows one student at a time: combos for course, group and year fill a list of names, and the
 * chosen name fills five tabs and two grids, tests to do and tests done. Changes normally run
 * downwards, from ClickCurso to ClickGrupo, CargaListaAlumnos and SeleccionAlumno, which sets
 * alumnoActual_ (0 when nobody is chosen), the key the queries here use. SeleccionAlumno loads the
 * first tab and both grids at once and marks the other tabs in pendiente_; CambiaTab loads a
 * marked tab when it is first opened. While cambiando_ is set further selections are ignored, and
 * cargado_ holds back outside notifications until Carga has finished.
 */
#include "tracking/frmAlumnos2.h"
#include "tracking/DisqueteAlumno.h"
#include "tracking/ListadoTests.h"
#include "tracking/VelmoraAula.h"
#include "tracking/frmMostrarTestAlumno.h"
#include "tracking/frmSesiones.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/LimitesMemoria.h"
#include "platform/PictureBox.h"
#include "platform/Reloj.h"
#include "questions/VisoresElementos.h"
#include "runtime/Conversiones.h"
#include "shell/FechasSQL.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "tests/DialogosTests.h"
#include "tests/NuevoTest.h"
#include "tests/calificacion/Calificacion.h"
#include "tracking/FilasAlumnos.h"
#include "ui/Auto_3D.h"
#include "ui/FiltroAplicacion.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QScopedValueRollback>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace {
QString N(std::int64_t n) { return QString::number(n); }

constexpr std::int32_t kFondo = RGB(206, 203, 236);
constexpr std::int32_t kTexto = RGB(27, 11, 177);
constexpr std::int32_t kLinea = RGB(141, 129, 253);

// A QPointer goes back to null when the window is destroyed, so VentanaAlumnos returns null once
// it is closed and its callers must test the result. Each new window takes the place of the one
// before.
QPointer<FrmAlumnos2> g_instancia;

// The grid icons, drawn here: 1 passed, 2 failed, 3 test, 4 end of folder,
// 5 folder, 6 exam.
QImage Icono(int n)
{
    // Each icon is drawn on its first request and kept for the life of the program. The index is
    // the icon number itself, so slot 0 is never filled; a number outside 1 to 6 gives a null
    // image.
    static std::array<QImage, 7> iconos;
    if (n < 1 || n > 6) return {};
    QImage& img = iconos[std::size_t(n)];
    if (!img.isNull()) return img;
    img = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (n) {
    case 1:
        p.setPen(QPen(QColor(0, 140, 0), 2.5));
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
        break;
    case 2:
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case 3:
        p.setPen(QColor(60, 60, 120));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (int y : {5, 8, 11}) p.drawLine(5, y, 11, y);
        break;
    case 4:
        p.setPen(QPen(QColor(120, 60, 0), 2));
        p.drawLine(3, 13, 13, 13);
        p.drawLine(8, 3, 8, 11);
        p.drawLine(5, 8, 8, 11);
        p.drawLine(11, 8, 8, 11);
        break;
    case 5:
        p.setPen(QColor(150, 110, 0));
        p.setBrush(QColor(250, 210, 90));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case 6:
        p.setPen(QColor(120, 0, 120));
        p.setBrush(QColor(230, 180, 250));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(QColor(120, 0, 120), 1.5));
        p.drawLine(QPointF(8, 5), QPointF(8, 9));
        p.drawPoint(QPointF(8, 11.5));
        break;
    }
    return img;
}

// The box belongs to its Qt parent, which deletes it. Callers that need a border or system colours
// set them on the returned box, over the defaults given here.
PictureBox* Caja(QWidget* padre, const char* nombre, std::int32_t fondo = kFondo)
{
    auto* b = new PictureBox(padre, QString::fromLatin1(nombre));
    b->BorderStyle(0);
    b->BackColor(fondo);
    b->ForeColor(kTexto);
    return b;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}


// Adding 0.5 before the cast rounds to the nearest pixel for positive measures. At 15 twips to the
// pixel, 315 becomes 21.5 and is cut to 21, and 240 becomes 16.
int Px(double twips) { return int(twips / TwipsPorPixelX() + 0.5); }
int Py(double twips) { return int(twips / TwipsPorPixelY() + 0.5); }
// Takes its measures in twips. When a small window makes a computed width or height negative, the
// widget keeps its previous geometry; left and top are not checked.
void Pon(QWidget* w, double l, double t, double ancho, double alto)
{
    if (ancho < 0 || alto < 0) return; // an assignment that cannot be made is skipped
    w->setGeometry(Px(l), Py(t), Px(ancho), Py(alto));
}
}

FrmAlumnos2* VentanaAlumnos() { return g_instancia.data(); }

FrmAlumnos2::FrmAlumnos2(FrmMain* principal, QWidget* padre)
    : QWidget(padre), principal_(principal), consts_(ConstsAlumnos2())
{
    g_instancia = this;
    // Its lists of a student's thousands of results are freed when it
    // closes: the next opening must not fault them in again.
    FijaLimitesMemoria();
    setObjectName(QStringLiteral("frmAlumnos2"));
    setWindowTitle(QStringLiteral("Alumnos"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorQt(kFondo));
    pal.setColor(QPalette::WindowText, ColorQt(kTexto));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Label5 = Etiqueta(this, "Label5", QStringLiteral("&Curso:"));
    cmbCurso = new QComboBox(this);
    cmbCurso->setObjectName(QStringLiteral("cmbCurso"));
    Label4 = Etiqueta(this, "Label4", QStringLiteral("&Grupo:"));
    cmbGrupo = new QComboBox(this);
    cmbGrupo->setObjectName(QStringLiteral("cmbGrupo"));
    Label7 = Etiqueta(this, "Label7", QStringLiteral("&Año:"));
    cmbMatricula = new QComboBox(this);
    cmbMatricula->setObjectName(QStringLiteral("cmbMatricula"));
    cmbMatricula->setEnabled(false);
    chkMatriculados = new QCheckBox(this);
    chkMatriculados->setObjectName(QStringLiteral("chkMatriculados"));
    chkMatriculados->setChecked(true);
    Label6 = Etiqueta(this, "Label6", QStringLiteral(" &Mostrar solo matriculados"));
    lstAls = new ListaOrdenada(this);
    lstAls->setObjectName(QStringLiteral("lstAls"));
    // One line of text each: a school's thousands of names are not measured
    // one by one.
    lstAls->setUniformItemSizes(true);
    Label5->setBuddy(cmbCurso);
    Label4->setBuddy(cmbGrupo);
    Label7->setBuddy(cmbMatricula);
    Label6->setBuddy(chkMatriculados);

    picSplit = new QFrame(this);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    picSplit->setFrameShape(QFrame::VLine);
    // A plain line takes the text colour; a style sheet for it would make a
    // style of its own for the widget at every opening.
    QPalette linea = picSplit->palette();
    linea.setColor(QPalette::WindowText, ColorQt(kLinea));
    picSplit->setPalette(linea);

    picAlumno = new QWidget(this);
    picAlumno->setObjectName(QStringLiteral("picAlumno"));
    picTabs = Caja(picAlumno, "picTabs");
    for (int i = 0; i < 5; ++i) {
        picPaneles[std::size_t(i)] = Caja(picTabs, "picPaneles");
        picPaneles[std::size_t(i)]->setObjectName(QStringLiteral("picPaneles(%1)").arg(i));
        // The five panels lie on top of one another, so exactly one may be visible. The window
        // starts on panel 0, and CambiaTab moves the visibility from then on.
        picPaneles[std::size_t(i)]->setVisible(i == 0);
    }
    scrEstads = new QScrollBar(Qt::Vertical, picPaneles[1]);
    scrFallos = new QScrollBar(Qt::Vertical, picPaneles[2]);
    scrDudas = new QScrollBar(Qt::Vertical, picPaneles[3]);
    Label3 = Etiqueta(picPaneles[4], "Label3", QStringLiteral("&Periodo:"));
    cmbPeriodo = new QComboBox(picPaneles[4]);
    cmbPeriodo->setObjectName(QStringLiteral("cmbPeriodo"));
    Label3->setBuddy(cmbPeriodo);
    picSesiones = Caja(picPaneles[4], "picSesiones");
    scrSesiones = new QScrollBar(Qt::Vertical, picSesiones);
    // Bars start hidden and ActualizaBarra shows one only when its list has more rows than fit,
    // that is, when the maximum it is given is above 0.
    for (QScrollBar* b : {scrEstads, scrFallos, scrDudas, scrSesiones}) b->hide();
    Label1 = Etiqueta(picAlumno, "Label1", QStringLiteral("&Tests por hacer"));
    Label2 = Etiqueta(picAlumno, "Label2", QStringLiteral("Tests h&echos"));
    picTestsFrame = Caja(picAlumno, "picTestsFrame", ColorSistema::Ventana);
    picTestsFrame->BorderStyle(1);
    picTestsFlexBar = Caja(picTestsFrame, "picTestsFlexBar", ColorSistema::CaraBoton);
    picTestsList = Caja(picTestsFrame, "picTestsList", ColorSistema::Ventana);
    picTestsList->ForeColor(ColorSistema::TextoVentana);
    picTestsList->setFocusPolicy(Qt::StrongFocus);
    scrTests = new QScrollBar(Qt::Vertical, picTestsFrame);
    picHechosFrame = Caja(picAlumno, "picHechosFrame", ColorSistema::Ventana);
    picHechosFrame->BorderStyle(1);
    picHechosFlexBar = Caja(picHechosFrame, "picHechosFlexBar", ColorSistema::CaraBoton);
    picHechosList = Caja(picHechosFrame, "picHechosList", ColorSistema::Ventana);
    picHechosList->ForeColor(ColorSistema::TextoVentana);
    picHechosList->setFocusPolicy(Qt::StrongFocus);
    scrHechos = new QScrollBar(Qt::Vertical, picHechosFrame);
    // Tab goes from list to list, not through their frames and headers.
    for (QWidget* w : {static_cast<QWidget*>(picTestsFrame), static_cast<QWidget*>(picTestsFlexBar),
                       static_cast<QWidget*>(picHechosFrame), static_cast<QWidget*>(picHechosFlexBar)})
        w->setFocusPolicy(Qt::NoFocus);
    Label1->setBuddy(picTestsList);
    Label2->setBuddy(picHechosList);
    chkSoloExamenes = new QCheckBox(picAlumno);
    chkSoloExamenes->setObjectName(QStringLiteral("chkSoloExamenes"));
    chkSoloExamenes->setEnabled(false);
    Label8 = Etiqueta(picAlumno, "Label8", QStringLiteral(" Mostrar solo los exámenes del grupo seleccionado"));
    Label8->setEnabled(false);
    tmrTimer = new QTimer(this);
    // With interval 0 the timer fires whenever the event loop has nothing else waiting, so while
    // it runs Tic is called over and over between user events. Long work in Tic would freeze the
    // window.
    tmrTimer->setInterval(0);
    connect(tmrTimer, &QTimer::timeout, this, [this] { Tic(); });

    // Ctrl+Tab moves between the tabs even inside the main window's area,
    // which otherwise takes it to switch windows.
    new FiltroAplicacion(this, [this](QObject* o, QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) || !(k->modifiers() & Qt::ControlModifier))
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || (w != this && !isAncestorOf(w))) return false;
        keyPressEvent(k);
        return true;
    });

    // Must come before Carga, which copies the window title into its signal handlers; a title
    // changed later would not reach those copies.
    ContextoUI::LocalizaFormulario(this);
    Carga();
}

FrmAlumnos2::~FrmAlumnos2()
{
    tmrTimer->stop();
    // Override cursors form a stack in Qt. If the window closes while ocupado_ is set, its cursor
    // has to be popped here or the whole application would keep it.
    if (ocupado_) QApplication::restoreOverrideCursor();
}

// Runs once, from the constructor. It wires every box, list and grid first and fills the combos
// last, since the closing ClickCurso already loads the names and selects a student, which needs
// all the wiring in place.
void FrmAlumnos2::Carga()
{
    mostrarNota_ = Opciones().MostrarNota;
    activarCursos_ = Opciones().ActivarCursos;
    alumnoActual_ = 0;

    if (!activarCursos_) {
        for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(cmbCurso),
                           static_cast<QWidget*>(Label7), static_cast<QWidget*>(cmbMatricula),
                           static_cast<QWidget*>(chkSoloExamenes), static_cast<QWidget*>(Label8)})
            w->hide();
    }
    // Filled before its signal is connected further down: the first item added to an empty combo
    // becomes current and emits currentIndexChanged, which would call LlenaSesiones too early.
    for (int i = 0; i < 3; ++i) cmbPeriodo->addItem(Consts(70 + i));

    // The captions before the box, which each of them would draw again.
    for (int i = 0; i < 5; ++i) tbTabs.Captions(i, Consts(32 + i));
    tbTabs.Output = picTabs;
    tbTabs.BrightColor = RGB(255, 255, 255);
    tbTabs.ShadowColor = kLinea;
    tbTabs.Eventos.Click = [this](std::int32_t i) { Protegido(windowTitle(), [&] { CambiaTab(int(i)); }); };
    picTabs->AlPintar = [this] {
        picTabs->Cls();
        tbTabs.Paint();
    };
    picTabs->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1) tbTabs.MouseDown(x, y);
    };

    lstDatos.Output = picPaneles[0];
    lstEstads.Output = picPaneles[1];
    lstFallos.Output = picPaneles[2];
    lstDudas.Output = picPaneles[3];
    lstSesiones.Output = picSesiones;
    lstDatos.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool) {
        DibujaFilaDatos(o, x0, xf, y0, i);
    };
    lstEstads.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool) {
        DibujaFilaEstadistica(o, x0, xf, y0, i);
    };
    lstFallos.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool s) {
        DibujaFilaFallos(o, x0, xf, y0, i, s);
    };
    lstDudas.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool s) {
        DibujaFilaDuda(o, x0, xf, y0, i, s);
    };
    lstSesiones.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool s) {
        DibujaFilaSesion(o, x0, xf, y0, i, s);
    };
    // The last argument is the page step, the rows moved by a click in the bar's trough: 4 for the
    // sessions, whose list is shorter because the period combo sits above it, and 6 for the other
    // three.
    lstSesiones.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(lstSesiones, scrSesiones, m, 4); };
    lstDudas.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(lstDudas, scrDudas, m, 6); };
    lstFallos.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(lstFallos, scrFallos, m, 6); };
    lstEstads.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(lstEstads, scrEstads, m, 6); };
    // The other direction of the link: moving a bar scrolls its list. ActualizaBarra blocks the
    // bar's signals while it sets the value, so the two directions do not call each other in a
    // loop.
    for (auto [barra, lista] : {std::pair{scrSesiones, &lstSesiones}, std::pair{scrDudas, &lstDudas},
                                std::pair{scrFallos, &lstFallos}, std::pair{scrEstads, &lstEstads}})
        connect(barra, &QScrollBar::valueChanged, this, [lista = lista](int v) { lista->TopIndex(v); });
    for (int i = 0; i < 5; ++i) {
        PictureBox* p = picPaneles[std::size_t(i)];
        p->AlPintar = [this, i] {
            picPaneles[std::size_t(i)]->Cls();
            if (i == 0) lstDatos.Paint();
            else if (i == 1) lstEstads.Paint();
            else if (i == 2) lstFallos.Paint();
            else if (i == 3) lstDudas.Paint();
        };
        p->AlPulsar = [this, i](int, int, double x, double y) {
            if (i == 2) lstFallos.MouseDown(x, y);
            else if (i == 3) lstDudas.MouseDown(x, y);
        };
        // Moving with the left button down counts as a press at each new point, so the selection
        // follows the mouse. Here b is tested as a bit mask of held buttons, while a press on the
        // tab strip compares it with 1.
        p->AlMover = [this, i](int b, int, double x, double y) {
            if (!(b & 1)) return;
            if (i == 2) lstFallos.MouseDown(x, y);
            else if (i == 3) lstDudas.MouseDown(x, y);
        };
        p->AlDobleClic = [this, i] {
            if (i == 2) Protegido(windowTitle(), [&] { ExpandeCategoriaFallos(); });
            if (i == 3 && lstDudas.ListIndex() >= 0) Protegido(windowTitle(), [&] { MostrarPregunta(); });
        };
        p->AlRedimensionar = [this] { ColocaPaneles(); };
    }
    picSesiones->AlPintar = [this] {
        picSesiones->Cls();
        lstSesiones.Paint();
    };
    picSesiones->AlPulsar = [this](int, int, double x, double y) { lstSesiones.MouseDown(x, y); };
    // Plain boxes have to be given focus to receive keys at all, and the event filter then passes
    // their keys to eventFilter, where TeclaPanel looks at them.
    for (PictureBox* p : {picPaneles[2], picPaneles[3], picSesiones}) {
        p->setFocusPolicy(Qt::StrongFocus);
        p->installEventFilter(this);
    }

    // The grids, wired before their columns: a header that cannot be seen yet
    // is drawn once, when it shows.
    auto cablea = [this](COwnerDrawnGrid& g, PictureBox* frame, PictureBox* bar, PictureBox* list, QScrollBar* scr) {
        connect(scr, &QScrollBar::valueChanged, this, [&g] { g.ScrollChange(); });
        frame->AlRedimensionar = [&g] { g.ResizeFrame(); };
        bar->AlPintar = [&g] { g.PaintFlexBar(); };
        list->AlPintar = [&g] { g.PaintList(); };
        list->AlPulsar = [&g](int, int, double x, double y) { g.MouseDownList(x, y); };
        list->AlMover = [&g](int b, int, double x, double y) {
            if (b & 1) g.MouseDownList(x, y);
        };
        list->installEventFilter(this);
    };
    cablea(odgTests, picTestsFrame, picTestsFlexBar, picTestsList, scrTests);
    cablea(odgHechos, picHechosFrame, picHechosFlexBar, picHechosList, scrHechos);
    const float px = float(TwipsPorPixelX());
    // With courses active each grid begins with two icon columns, otherwise with one. The index of
    // every later column shifts by one accordingly, so code that reads a cell by column must allow
    // for activarCursos_.
    auto columnasIcono = [&](COwnerDrawnGrid& g) {
        g.AddColum(QString(), 2, 16 * px, 2, false);
        if (activarCursos_) g.AddColum(QString(), 2, 16 * px, 2, false);
    };
    odgTests.Init(picTestsFrame, picTestsFlexBar, picTestsList, scrTests);
    columnasIcono(odgTests);
    odgTests.AddColum(Consts(37), 0, 1, 1, true);
    odgTests.AddLastColum();
    odgHechos.Init(picHechosFrame, picHechosFlexBar, picHechosList, scrHechos);
    columnasIcono(odgHechos);
    odgHechos.AddColum(Consts(38), 0, 1, 1, true);
    // The date and mark columns are as wide as a sample text in the list's own font, with trailing
    // spaces as margin. Metrics come in pixels and the grid takes twips, hence the factor px. The
    // sample for a mark is 00.00, and the one for the other form is 000/000.
    const QFontMetrics fm(picHechosList->font());
    odgHechos.AddColum(Consts(39), 1, float(fm.horizontalAdvance(QStringLiteral("00/00/00    "))) * px, 1, false);
    odgHechos.AddColum(mostrarNota_ ? Consts(40) : Consts(41), 1,
                       float(fm.horizontalAdvance(mostrarNota_ ? QStringLiteral("00.00    ")
                                                               : QStringLiteral("000/000    ")))
                           * px,
                       1, false);
    odgHechos.AddLastColum();
    for (COwnerDrawnGrid* g : {&odgTests, &odgHechos})
        g->Eventos.GetImage = [](std::int32_t, std::int32_t, const QString& item, QImage& img) {
            // IconoCelda gives the icon number for the cell's text. For 0 or less img is left as
            // it came, so no picture is supplied for that cell.
            const int n = IconoCelda(item);
            if (n > 0) img = Icono(n);
        };
    picTestsList->AlDobleClic = [this] { Protegido(windowTitle(), [&] { AbreFilaEspera(); }); };
    picHechosList->AlDobleClic = [this] { Protegido(windowTitle(), [&] { AbreFilaHecha(); }); };

    const QString t = windowTitle();
    // The activated and clicked signals come only from the user, not from code that sets an index
    // or a check. Carga and DatosCambiados can therefore move the combos freely, but must then
    // call ClickCurso or ClickGrupo themselves.
    connect(cmbCurso, &QComboBox::activated, this, [this, t] { Protegido(t, [&] { ClickCurso(); }); });
    connect(cmbGrupo, &QComboBox::activated, this, [this, t] { Protegido(t, [&] { ClickGrupo(); }); });
    connect(cmbMatricula, &QComboBox::activated, this, [this, t] { Protegido(t, [&] { CargaListaAlumnos(); }); });
    connect(chkMatriculados, &QCheckBox::clicked, this, [this, t] { Protegido(t, [&] { CargaListaAlumnos(); }); });
    connect(chkSoloExamenes, &QCheckBox::clicked, this, [this, t] { Protegido(t, [&] { RefrescarListaHechos(); }); });
    connect(cmbPeriodo, &QComboBox::currentIndexChanged, this, [this, t] { Protegido(t, [&] { LlenaSesiones(); }); });
    // Unlike activated, this signal also fires when code moves the current row. Code that fills
    // the list or moves the row without wanting a selection must block the signals of lstAls
    // first.
    connect(lstAls, &QListWidget::currentRowChanged, this, [this, t] { Protegido(t, [&] { SeleccionAlumno(); }); });
    connect(lstAls, &QListWidget::itemDoubleClicked, this, [this, t] { Protegido(t, [&] { Propiedades(); }); });
    lstAls->installEventFilter(this);
    // Coming back to this window reads the tests to do again, as they may have changed in another
    // one. The area reports a null subwindow when none is active, so m is tested before use.
    if (principal_)
        connect(principal_->Area(), &QMdiArea::subWindowActivated, this, [this, t](QMdiSubWindow* m) {
            if (cargado_ && m && m->widget() == this && alumnoActual_ != 0)
                Protegido(t, [&] { RefrescarListaPorHacer(); });
        });
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this, t] {
        if (cargado_) Protegido(t, [&] { DatosCambiados(); });
    });

    cmbCurso->clear();
    // The first entry carries -1, which ClickCurso takes as no particular course and answers with
    // all the groups. Real courses carry their Index from the table.
    cmbCurso->addItem(Consts(42), -1);
    LlenaCombo(cmbCurso, QStringLiteral("select * from Cursos order by Nombre;"), QStringLiteral("Nombre"), false,
               QStringLiteral("Index"));
    CursosEscolares();
    cmbMatricula->setCurrentIndex(0);
    cmbCurso->setCurrentIndex(0);
    ClickCurso();
    cargado_ = true;
}

// Offers the school years from 2000 to the current one, in ascending order, after a first entry
// whose value 0 is also what CargaListaAlumnos passes when the year filter is off. If the current
// school year came out as 2003, four years would follow that entry; before 2000, none.
void FrmAlumnos2::CursosEscolares()
{
    const int mes = Opciones().CursoInicioMes, dia = Opciones().CursoInicioDia;
    const int y = CursoEscolarActual(Reloj::Ahora().date(), mes, dia);
    cmbMatricula->clear();
    cmbMatricula->addItem(Consts(43), 0);
    for (int a = 2000; a <= y; ++a) cmbMatricula->addItem(TextoCursoEscolar(Consts(44), a), a);
}

// Rebuilds the groups for the chosen course and passes on to ClickGrupo. The value -2 marks a
// special last entry with no groups: the group combo stays empty and the names are loaded
// directly.
void FrmAlumnos2::ClickCurso()
{
    const std::int32_t c = cmbCurso->currentIndex() >= 0 ? cmbCurso->currentData().toInt() : -1;
    cmbGrupo->clear();
    if (c == -2) {
        CargaListaAlumnos();
        return;
    }
    cmbGrupo->addItem(Consts(68), -1);
    // For course 5 the condition reads Curso = 5 and Grupos.Index = Grupo, which joins each group
    // to its row in GruposCurso. With -1 the join is left out, so groups that belong to no course
    // are listed as well.
    LlenaCombo(cmbGrupo,
               c == -1 ? QStringLiteral("select * from Grupos order by Nombre;")
                       : QStringLiteral("select * from Grupos, GruposCurso where Curso = ") + N(c)
                             + QStringLiteral(" and Grupos.Index = Grupo order by Nombre;"),
               QStringLiteral("Nombre"), false, QStringLiteral("Index"));
    cmbGrupo->setCurrentIndex(0);
    ClickGrupo();
}

void FrmAlumnos2::ClickGrupo()
{
    // Index 0 is the entry for no particular group, so only an index above 0 is a real one. The
    // year and exam filters make sense only within a group and are enabled together with it.
    const bool grupo = cmbGrupo->currentIndex() > 0;
    cmbMatricula->setEnabled(grupo);
    chkSoloExamenes->setEnabled(grupo);
    Label8->setEnabled(grupo);
    CargaListaAlumnos();
}

// Gathers the filters, refills the names and always ends by selecting a row or clearing the
// student. When SQLListaAlumnos returns no query, the list is left as it is and the enrolled-only
// box is disabled, because it has nothing to filter.
void FrmAlumnos2::CargaListaAlumnos()
{
    if (cmbCurso->currentIndex() < 0) return;
    const std::int32_t c = cmbCurso->currentData().toInt();
    const std::int32_t g = cmbGrupo->currentIndex() >= 0 ? cmbGrupo->currentData().toInt() : 0;
    // The year filter does not apply while it is disabled (no group chosen).
    const int y = cmbMatricula->isEnabled() && cmbMatricula->currentIndex() >= 0 ? cmbMatricula->currentData().toInt() : 0;
    const bool m = chkMatriculados->isChecked();
    const ConsultaAlumnos q = SQLListaAlumnos(c, g, y, m, Opciones().CursoInicioMes, Opciones().CursoInicioDia);
    if (q.sql.isEmpty()) {
        chkMatriculados->setEnabled(false);
        Label6->setEnabled(false);
    } else {
        // Clearing and filling the list moves its current row. Without the blocker each move would
        // load a student while the list is still half built.
        const QSignalBlocker b(lstAls);
        LlenaLista(lstAls, q.sql, QStringLiteral("Nombre"), true, q.campoDato);
    }
    if (lstAls->count() > 0 && lstAls->isEnabled()) {
        // Qt emits nothing when the current row is set to the value it already has. If the fill
        // left it on row 0, the selection has to be made by hand; otherwise setCurrentRow brings
        // it about through the signal.
        if (lstAls->currentRow() == 0) SeleccionAlumno();
        else lstAls->setCurrentRow(0);
    } else {
        // With no usable rows the signal is blocked and the selection is called once directly. It
        // then sees no student, and empties the tabs and grids if one was shown before.
        const QSignalBlocker b(lstAls);
        lstAls->setCurrentRow(-1);
        SeleccionAlumno();
    }
    QComboBox* busqueda = activarCursos_ ? cmbCurso : cmbGrupo;
    // The special entry, value -2, can only be last, in the course combo or, without courses, in
    // the group combo. Once another entry is chosen it is removed and the enrolled-only box works
    // again. While it remains the current entry it stays.
    const int ultimo = busqueda->count() - 1;
    if (ultimo >= 0 && busqueda->currentIndex() != ultimo && busqueda->itemData(ultimo).toInt() == -2) {
        busqueda->removeItem(ultimo);
        chkMatriculados->setEnabled(true);
        Label6->setEnabled(true);
    }
}

// Refills everything after a change in the database while keeping the user's place. Course, group
// and student are remembered by key and not by row, because rows move when records are added,
// renamed or deleted.
void FrmAlumnos2::DatosCambiados()
{
    const QVariant curso = cmbCurso->currentData(), grupo = cmbGrupo->currentData();
    const std::int32_t alumno = alumnoActual_;
    {
        // The student is chosen once, below, when the lists stand.
        const QScopedValueRollback<bool> quieto(cambiando_, true);
        cmbCurso->clear();
        cmbCurso->addItem(Consts(42), -1);
        LlenaCombo(cmbCurso, QStringLiteral("select * from Cursos order by Nombre;"), QStringLiteral("Nombre"), false,
                   QStringLiteral("Index"));
        // findData returns -1 when the course no longer exists, and max turns that into row 0, the
        // entry for no particular course.
        cmbCurso->setCurrentIndex(std::max(0, cmbCurso->findData(curso)));
        ClickCurso();
        // ClickCurso has already left the group combo on row 0, so only a group found above it
        // needs to be chosen again. A deleted group gives -1 and stays on the first entry.
        if (const int g = cmbGrupo->findData(grupo); g > 0) {
            cmbGrupo->setCurrentIndex(g);
            ClickGrupo();
        }
    }
    int fila = -1;
    if (lstAls->count() > 0 && lstAls->isEnabled()) {
        // Falls back to the first name if the student is no longer listed. With keys 7, 9 and 12,
        // student 9 gives row 1; once 9 is gone the result is row 0. An empty or disabled list
        // gives -1.
        fila = 0;
        for (int i = 0; i < lstAls->count(); ++i)
            if (lstAls->item(i)->data(Qt::UserRole).toInt() == alumno) fila = i;
    }
    {
        const QSignalBlocker b(lstAls);
        lstAls->setCurrentRow(fila);
    }
    // Read again even when it is the same student.
    alumnoActual_ = -1;
    SeleccionAlumno();
}

void FrmAlumnos2::VaciaTodo()
{
    for (cOwnerDrawnList* l : {&lstDatos, &lstEstads, &lstFallos, &lstDudas, &lstSesiones}) l->Clear();
    odgTests.Clear();
    odgHechos.Clear();
    claves_.clear();
}

void FrmAlumnos2::SeleccionAlumno()
{
    // A selection made while the last one is still being shown waits for it.
    if (cambiando_) return;
    const int fila = lstAls->currentRow();
    const std::int32_t a = lstAls->isEnabled() && fila >= 0 ? lstAls->item(fila)->data(Qt::UserRole).toInt() : 0;
    // Choosing the same student again does nothing. The case of no student is let through while
    // the window is loading, when alumnoActual_ is still 0, so that the first pass also sets
    // everything to its empty state.
    if (a == alumnoActual_ && (a != 0 || cargado_)) return;
    cambiando_ = true;
    // The destructor undoes the flag and the wait cursor on any way out, including an exception
    // thrown by a query. If cambiando_ stayed set, every later selection would be ignored.
    struct Fin {
        FrmAlumnos2* f;
        ~Fin()
        {
            f->cambiando_ = false;
            QApplication::restoreOverrideCursor();
        }
    } fin{this};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Queued work was meant for the previous student, so it is dropped before alumnoActual_
    // changes; otherwise its rows could end up in the new student's lists.
    cola_.clear();
    TerminaTrabajo();
    tbTabs.Selected(0);
    CambiaTab(0);
    if (a == 0) {
        alumnoActual_ = 0;
        pendiente_.fill(false);
        VaciaTodo();
    } else {
        alumnoActual_ = a;
        // Tab 0 is false because MuestraDatosAlumno fills it right here. The other four wait for
        // CambiaTab, so moving quickly through the names costs none of their queries. Their lists
        // are still cleared now, or the previous student's rows would remain.
        pendiente_ = {false, true, true, true, true};
        for (cOwnerDrawnList* l : {&lstEstads, &lstFallos, &lstDudas, &lstSesiones}) l->Clear();
        MuestraDatosAlumno();
        RefrescarListaPorHacer();
        RefrescarListaHechos();
    }
    Repinta(picPaneles[0]);
}

void FrmAlumnos2::Repinta(PictureBox* p)
{
    // Before the window first shows, every box is drawn at its first paint,
    // at its final size: drawing it now would be lost.
    if (isVisible()) p->Pinta();
    else p->Invalida();
}

// Builds rows of heading and value in one text, which DibujaFilaDatos later splits at the first
// comma. Updatable is off while rows are added so that the panel is painted once at the end; a
// student not found leaves it empty.
void FrmAlumnos2::MuestraDatosAlumno()
{
    lstDatos.Updatable = false;
    lstDatos.Clear();
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Alumnos where Index = ") + N(alumnoActual_) + u';');
    if (!rs->Eof()) {
        auto campo = [&](const char* n) { return CStr(rs->Fields(QString::fromLatin1(n))->ValueEx(true, QString())); };
        lstDatos.AddItem(Consts(61) + campo("Nombre"));
        lstDatos.AddItem(Consts(62) + campo("Dir"));
        lstDatos.AddItem(Consts(63) + campo("Poblacion"));
        lstDatos.AddItem(Consts(64) + TextoCodigoPostal(rs->Fields(QStringLiteral("CP"))->ValueEx(false, {})));
        lstDatos.AddItem(Consts(65)
                         + CampoTexto(QStringLiteral("Provincias"), QStringLiteral("Provincia"),
                                      rs->Fields(QStringLiteral("Provincia"))->ValueEx(false, {}).toInt()));
        const QString t2 = campo("Tlf2");
        lstDatos.AddItem(Consts(66) + campo("Tlf") + (t2.isEmpty() ? QString() : u' ' + t2));
        lstDatos.AddItem(Consts(67) + campo("Email"));
    }
    rs->CloseEx();
    lstDatos.Updatable = true;
    Repinta(picPaneles[0]);
}

// Called when the student's properties have been closed. If the record is gone the whole list is
// loaded again; otherwise only the name in the current row, the data tab and the tests to do are
// renewed, which keeps the user's place.
void FrmAlumnos2::PropiedadesFinalizado()
{
    if (alumnoActual_ == 0) return;
    if (!HayRegistros(QStringLiteral("select Index from Alumnos where Index = ") + N(alumnoActual_) + u';')) {
        CargaListaAlumnos();
        return;
    }
    if (QListWidgetItem* e = lstAls->currentItem())
        e->setText(CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), alumnoActual_));
    MuestraDatosAlumno();
    RefrescarListaPorHacer();
}

// The background is painted before any check, so rows past the end of the list come out blank. It
// stops one pixel short of the row's height.
void FrmAlumnos2::DibujaFilaDatos(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i)
{
    o.FilledBox(x0, y0, xf, y0 + lstDatos.ItemHeight() - TwipsPorPixelY(), o.BackColor());
    if (i < 0 || i >= lstDatos.ListCount()) return;
    const QString t = lstDatos.List(i);
    // Only the first comma separates, so commas inside an address survive: a row "Address,Main
    // Street, 3" prints "Address" in bold and "Main Street, 3" beside it. A row without a comma
    // stays blank.
    const int coma = t.indexOf(u',');
    if (coma < 0) return;
    const double y = y0 + (lstDatos.ItemHeight() - o.TextHeight(QStringLiteral(" "))) / 2;
    o.CurrentX(x0);
    o.CurrentY(y);
    o.FontBold(true);
    o.Print(t.left(coma));
    o.FontBold(false);
    // The value starts a quarter of the way across, whatever the heading's length: for a row from
    // 0 to 8000 twips, at 2000.
    o.CurrentX(x0 + (xf - x0) / 4);
    o.CurrentY(y);
    o.Print(t.mid(coma + 1));
}

// Signals are blocked because setting the range or value would otherwise scroll the list again.
// The maximum goes before the value, since Qt clamps the value to the current range: with an old
// maximum of 10, a top row of 40 would be cut to 10.
void FrmAlumnos2::ActualizaBarra(cOwnerDrawnList& l, QScrollBar* barra, std::int32_t max, int cambio)
{
    const QSignalBlocker b(barra);
    barra->setVisible(max > 0);
    barra->setMaximum(qMax(0, int(max)));
    barra->setPageStep(cambio);
    barra->setValue(int(l.TopIndex()));
}

// The strip is already painted: choosing a tab paints it.
void FrmAlumnos2::CambiaTab(int i)
{
    for (int k = 0; k < 5; ++k) picPaneles[std::size_t(k)]->setVisible(k == i);
    // A tab that is not pending already holds this student's rows and only needs to be visible.
    // The mark is cleared before loading, so going back and forth between tabs does not start the
    // same work twice.
    if (i < 0 || i > 4 || !pendiente_[std::size_t(i)]) return;
    pendiente_[std::size_t(i)] = false;
    // A job's panel shows empty until its first rows, unless they come
    // before the screen is painted.
    auto vacia = [this, i](cOwnerDrawnList& l) {
        l.Updatable = false;
        l.Clear();
        l.Updatable = true;
        picPaneles[std::size_t(i)]->Invalida();
    };
    switch (i) {
    case 1:
        vacia(lstEstads);
        // The argument is a job number and not the tab index: tab 1 queues job 2, tab 2 queues job
        // 4 and tab 3 queues job 3.
        EncolaTrabajo(2);
        TicAntesDePintar();
        break;
    case 2:
        vacia(lstFallos);
        EncolaTrabajo(4);
        break;
    case 3:
        vacia(lstDudas);
        EncolaTrabajo(3);
        break;
    case 4: {
        // Going to -1 and then 0 would run LlenaSesiones through the combo's signal, so the signal
        // is blocked and the load is called once below. Each newly chosen student thus starts on
        // the first period.
        const QSignalBlocker b(cmbPeriodo);
        cmbPeriodo->setCurrentIndex(-1);
        cmbPeriodo->setCurrentIndex(0);
        LlenaSesiones();
        break;
    }
    default: break;
    }
}

// Lists the student's sessions, newest first, for the chosen period: entry 0 is the last seven
// days, entry 1 the last month, and any other entry adds no date condition.
void FrmAlumnos2::LlenaSesiones()
{
    const int e = cmbPeriodo->currentIndex();
    if (e < 0 || alumnoActual_ == 0) return;
    QString cond;
    const QDate hoy = Reloj::Ahora().date();
    if (e == 0 || e == 1) {
        // On 10 March entry 0 gives 3 March, and that day is included. For a month back Qt keeps
        // to the days that exist, so 31 March gives the last day of February.
        const QDate d = e == 0 ? hoy.addDays(-7) : hoy.addMonths(-1);
        cond = QStringLiteral("Fecha >= ") + FechaSQL(std::int16_t(d.day()), std::int16_t(d.month()), std::int16_t(d.year()))
               + QStringLiteral(" and ");
    }
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Sesiones where ") + cond + QStringLiteral("Alumno = ")
                                 + N(alumnoActual_) + QStringLiteral(" order by Fecha desc;"));
    std::vector<std::pair<QString, std::int32_t>> filas;
    TextosFilasSesiones textos;
    // The fields are looked up by name once, not for each row; every read then gives the value of
    // the row MoveNext has reached. They are used only while the recordset is open.
    cField *equipo = rs->Fields(QStringLiteral("Equipo")).get(), *fecha = rs->Fields(QStringLiteral("Fecha")).get(),
           *tests = rs->Fields(QStringLiteral("Tests")).get(), *duracion = rs->Fields(QStringLiteral("Duracion")).get();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant f = fecha->ValueEx(false, {});
        // A null date becomes an invalid QDateTime instead of being passed to CDate, and
        // FilaSesion receives it in that form.
        filas.emplace_back(FilaSesion(CStr(equipo->ValueEx(true, QString())), EsNulo(f) ? QDateTime() : CDate(f),
                                      tests->ValueEx(false, {}).toInt(), duracion->ValueEx(false, {}).toInt(), &textos),
                           0);
    }
    rs->CloseEx();
    // One paint for the whole list, and none of the empty one.
    lstSesiones.Updatable = false;
    lstSesiones.Clear();
    lstSesiones.AddItems(filas);
    lstSesiones.Updatable = true;
    picSesiones->Pinta();
}

// --- Actions menu

QMenu* FrmAlumnos2::ObtieneMenuAcciones(FrmMain& principal)
{
    // The state of the entries is worked out when the menu is asked for, from the current student,
    // tab and rows, so nothing else has to keep them up to date. An action the main window does
    // not have is skipped.
    auto pon = [&](const char16_t* nombre, bool activo) {
        if (QAction* a = principal.Accion(QString::fromUtf16(nombre))) a->setEnabled(activo);
    };
    const bool alumno = alumnoActual_ != 0;
    for (const char16_t* n : {u"cmdAccAlumnos2AñadirTests", u"cmdAccAlumnos2AñadirTest", u"cmdAccAlumnos2AñadirTestExamen",
                              u"cmdAccAlumnos2AñadirMarcaFinCarpeta", u"cmdAccAlumnos2AñadirCarpeta"})
        pon(n, alumno);
    pon(u"cmdAccAlumnos2Quitar", alumno && odgTests.ODL.ListIndex() >= 0);
    // Finishing needs a row chosen in the done grid whose state cell is the text 0; with any other
    // state the entry is disabled. The row test comes first so that CeldaEstado is not asked about
    // row -1.
    pon(u"cmdAccAlumnos2FinalizarTest", alumno && FilaHechos() >= 0 && CeldaEstado(FilaHechos()) == QLatin1String("0"));
    auto muestra = [&](const char16_t* nombre, bool visible) {
        if (QAction* a = principal.Accion(QString::fromUtf16(nombre))) a->setVisible(visible);
    };
    muestra(u"nullAccAlumnos23", activarCursos_);
    muestra(u"cmdAccAlumnos2GruposAlumno", activarCursos_);
    pon(u"cmdAccAlumnos2GruposAlumno", alumno);
    const bool dudas = tbTabs.Selected() == 3;
    muestra(u"nullAccAlumnos24", dudas);
    // These two act on the chosen doubt, so they appear only on tab 3 and are enabled only when a
    // row is selected there.
    for (const char16_t* n : {u"cmdAccAlumnos2MostrarPregunta", u"cmdAccAlumnos2QuitarDuda"}) {
        muestra(n, dudas);
        pon(n, dudas && lstDudas.ListIndex() >= 0);
    }
    return principal.Menu(QStringLiteral("mnuAccAlumnos2"));
}

void FrmAlumnos2::Operacion(const QString& nombre, const QVariantList&)
{
    // Maps the name of a menu operation to the method that carries it out. It is built on the
    // first call and shared afterwards; a new operation of this window needs an entry here as well
    // as its method.
    static const QHash<QString, void (FrmAlumnos2::*)()> propias{
        {QStringLiteral("AñadirTest"), &FrmAlumnos2::AñadirTest},
        {QStringLiteral("AñadirTestExamen"), &FrmAlumnos2::AñadirTestExamen},
        {QStringLiteral("AñadirMarcaFinCarpeta"), &FrmAlumnos2::AñadirMarcaFinCarpeta},
        {QStringLiteral("AñadirCarpeta"), &FrmAlumnos2::AñadirCarpeta},
        {QStringLiteral("Quitar"), &FrmAlumnos2::Quitar},
        {QStringLiteral("FinalizarTest"), &FrmAlumnos2::FinalizarTest},
        {QStringLiteral("CorregirTest"), &FrmAlumnos2::CorregirTest},
        {QStringLiteral("MostrarPregunta"), &FrmAlumnos2::MostrarPregunta},
        {QStringLiteral("QuitarDuda"), &FrmAlumnos2::QuitarDuda},
        {QStringLiteral("RefrescarListaPorHacer"), &FrmAlumnos2::RefrescarListaPorHacer},
        {QStringLiteral("GruposAlumno"), &FrmAlumnos2::GruposAlumno},
        {QStringLiteral("MatricularEnCurso"), &FrmAlumnos2::MatricularEnCurso}};
    // For an unknown name the table returns a null member pointer, which tests false. The name
    // then goes on to the free functions below, and one found nowhere ends in SinFuncion.
    if (auto m = propias.value(nombre)) {
        Protegido(windowTitle(), [&] { (this->*m)(); });
        return;
    }
    // The listing, the connected students and the classroom program.
    if (nombre == QLatin1String("ListadoTests")) {
        Protegido(windowTitle(), [&] { ::ListadoTests(alumnoActual_); });
        return;
    }
    if (nombre == QLatin1String("Sesiones")) {
        Protegido(windowTitle(), [&] { ::Sesiones(); });
        return;
    }
    if (nombre == QLatin1String("VelmoraAula")) {
        Protegido(windowTitle(), [&] { ::VelmoraAula(alumnoActual_); });
        return;
    }
    if (nombre == QLatin1String("CrearDisquete")) {
        Protegido(windowTitle(), [&] { ::CrearDisquete(alumnoActual_); });
        return;
    }
    if (nombre == QLatin1String("ImportarDisquete")) {
        Protegido(windowTitle(), [&] { ::ImportarDisquete(); });
        return;
    }
    SinFuncion(nombre);
}

void FrmAlumnos2::SinFuncion(const QString& funcion)
{
    const QString plantilla = principal_ ? principal_->Consts(51)
                                         : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    // The template is copied first because replace changes the string it is called on.
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, windowTitle());
}

// --- Layout and keys

void FrmAlumnos2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

void FrmAlumnos2::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Coloca();
}

// Works in twips with a left pane of fixed width; everything the window gains in width goes to the
// student pane, and the list of names takes the height that is left.
void FrmAlumnos2::Coloca()
{
    const double tx = TwipsPorPixelX(), ty = TwipsPorPixelY();
    const double W = width() * tx, H = height() * ty;
    // One row of the filter area is 360 twips. Without courses the hidden course and year rows are
    // closed up: the group moves up one row, from 600 to 240, the check box two, from 1320 to 600,
    // and the list from 1680 to 960.
    const double d = activarCursos_ ? 0 : 360;
    const double izq = 3375; // the left pane's design width
    const double ancho = izq - 840;
    Pon(Label5, 240, 240, 600, 315);
    Pon(cmbCurso, 840, 240, ancho, 315);
    Pon(Label4, 240, 600 - d, 600, 315);
    Pon(cmbGrupo, 840, 600 - d, ancho, 315);
    Pon(Label7, 240, 960, 600, 315);
    Pon(cmbMatricula, 840, 960, ancho, 315);
    Pon(chkMatriculados, 840, 1320 - 2 * d, 240, 240);
    Pon(Label6, 1080, 1320 - 2 * d, izq - 1080, 240);
    Auto_3D::CentraEtiqueta(Label5, cmbCurso);
    Auto_3D::CentraEtiqueta(Label4, cmbGrupo);
    Auto_3D::CentraEtiqueta(Label7, cmbMatricula);
    Auto_3D::CentraEtiqueta(Label6, chkMatriculados);
    const double top = 1680 - 2 * d;
    Pon(lstAls, 240, top, izq - 240, H - top - 240);
    const double split = izq + 120;
    Pon(picSplit, split, 0, 2 * tx, H);
    Pon(picAlumno, split + 2 * tx, 0, W - split - 2 * tx, H);
    ColocaAlumno();
}

// Puts the tabs across the top and the two grids side by side below them. It measures picAlumno,
// so it has to run after Coloca has given that pane its size.
void FrmAlumnos2::ColocaAlumno()
{
    const double tx = TwipsPorPixelX(), ty = TwipsPorPixelY();
    const double W = picAlumno->width() * tx, H = picAlumno->height() * ty;
    // The 600 twips are the two outer margins of 240 and the gap of 120 between the grids. The
    // right column therefore starts at 240 + w + 120, the w + 360 used below.
    const double w = (W - 600) / 2;
    // The tabs have a minimum height and receive a third of the height above what the layout
    // needs. At 15 twips to the pixel the minimum is 2280; a pane of 8160 has 3000 to spare, so
    // the tabs get 3280 and the grids the rest.
    const double altoTabs = 112 * ty + 600 + qMax(0.0, (H - 2880 - 112 * ty - 600) / 3);
    Pon(picTabs, 240, 240, W - 480, altoTabs);
    const double l1 = 240 + altoTabs + 120;
    Pon(Label1, 240, l1, w, 240);
    Pon(picTestsFrame, 240, l1 + 240, w, H - l1 - 240 - 240);
    // isVisible is still false before the window is first shown, so activarCursos_ is tested too.
    // Without it the first layout would leave no room for the check box under the done grid.
    if (chkSoloExamenes->isVisible() || activarCursos_) {
        const double c = H - 240 - 240;
        Pon(chkSoloExamenes, w + 360, c, 240, 240);
        Pon(Label8, w + 600, c, w - 240, 240);
        Auto_3D::CentraEtiqueta(Label8, chkSoloExamenes);
        Pon(picHechosFrame, w + 360, l1 + 240, w, c - l1 - 240 - 120);
    } else {
        Pon(picHechosFrame, w + 360, l1 + 240, w, H - l1 - 240 - 240);
    }
    Pon(Label2, w + 360, l1, w, 240);
    const double pw = picTabs->width() * tx, ph = picTabs->height() * ty;
    // All five panels get the same rectangle, below a strip of 480 twips for the tab captions and
    // with 120 to spare at the other edges.
    for (PictureBox* p : picPaneles) Pon(p, 120, 480, pw - 240, ph - 600);
    ColocaPaneles();
}

// Panel 0 gives the size for all, since they are equal. Each panel also calls this when it is
// resized. The sessions list starts 480 twips lower than the others, under the period combo, and
// its bar is shortened to match.
void FrmAlumnos2::ColocaPaneles()
{
    const double tx = TwipsPorPixelX(), ty = TwipsPorPixelY();
    const double pw = picPaneles[0]->width() * tx, ph = picPaneles[0]->height() * ty;
    const double bw = 17 * tx;
    Pon(scrEstads, pw - bw, 0, bw, ph);
    Pon(scrFallos, pw - bw, 0, bw, ph);
    Pon(scrDudas, pw - bw, 0, bw, ph);
    Pon(Label3, 0, 0, 720, 315);
    Pon(cmbPeriodo, 720, 0, 2415, 315);
    Pon(picSesiones, 0, 480, pw, ph - 480);
    Pon(scrSesiones, pw - bw, 0, bw, ph - 480);
}

void FrmAlumnos2::keyPressEvent(QKeyEvent* e)
{
    // The keypad bit is masked out and the rest must be exactly Ctrl and Shift, so adding Alt does
    // not trigger it.
    if (e->key() == Qt::Key_C && (e->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier)) {
        Protegido(windowTitle(), [&] { CorregirTest(); });
        return;
    }
    if (e->key() == Qt::Key_Tab && e->modifiers() & Qt::ControlModifier) {
        // Choosing the tab changes the panel.
        Protegido(windowTitle(), [&] { tbTabs.Selected((tbTabs.Selected() + 1) % 5); });
        return;
    }
    if (e->key() == Qt::Key_Backtab && e->modifiers() & Qt::ControlModifier) {
        // Shift with Tab reaches Qt as Backtab. Adding 4 modulo 5 steps back one without going
        // negative: tab 3 gives 2, and tab 0 wraps round to 4.
        Protegido(windowTitle(), [&] { tbTabs.Selected((tbTabs.Selected() + 4) % 5); });
        return;
    }
    QWidget::keyPressEvent(e);
}

// Handles keys for the name list, the two grid lists and the three panels that take focus. The
// order matters: window shortcuts first, then Enter and Delete, then TeclaPanel, and last row
// navigation. Returning true keeps the widget from handling the same key again.
bool FrmAlumnos2::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ctrlShiftC =
            k->key() == Qt::Key_C && (k->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier);
        if (ctrlShiftC) {
            keyPressEvent(k);
            return true;
        }
        if (o == lstAls && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            Protegido(windowTitle(), [&] { Propiedades(); });
            return true;
        }
        if ((o == picTestsList || o == picHechosList) && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            Protegido(windowTitle(), [&] { o == picTestsList ? AbreFilaEspera() : AbreFilaHecha(); });
            return true;
        }
        if (o == picTestsList && k->key() == Qt::Key_Delete) {
            Protegido(windowTitle(), [&] { Quitar(); });
            return true;
        }
        if (TeclaPanel(o, k)) return true;
        // Navega reports whether it used the key. One it does not know goes on to the default
        // handling, so Tab can still move the focus.
        if (o == picTestsList && odgTests.ODL.Navega(CodigoTecla(k->key()))) return true;
        if (o == picHechosList && odgHechos.ODL.Navega(CodigoTecla(k->key()))) return true;
    }
    return QWidget::eventFilter(o, e);
}

// --- Registration

void RegistraVentanasSeguimiento()
{
    // Makes the tracking windows known to the rest of the program, so it has to run before any of
    // them is opened or any of the hooks below is called.
    RegistraVisorTestAlumno();
    RegistraDialogosDisquete();
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmAlumnos2"), ModoVentana::HijaMdi,
                                               [](FrmMain& principal) -> QWidget* { return new FrmAlumnos2(&principal); });
    EntradasSeguimiento& s = Seguimiento();
    s.FinalizaTestAlumno = [](std::int32_t k) { FinalizaTestAlumno(k); };
    // The hooks look the window up at the moment of the call and do nothing when it is closed.
    // Keeping a pointer here instead would leave it dangling once the user closed the window.
    s.PropiedadesFinalizado = [] {
        if (FrmAlumnos2* f = VentanaAlumnos()) Protegido(f->windowTitle(), [&] { f->PropiedadesFinalizado(); });
    };
    s.RefrescarListaPorHacer = [] {
        if (FrmAlumnos2* f = VentanaAlumnos()) Protegido(f->windowTitle(), [&] { f->RefrescarListaPorHacer(); });
    };
}
