/*
 * Edits one stored template on a drawn page. The cFormEdit object holds the items, the selection,
 * the drawing mode and the Changed flag; the dialog passes it the mouse events of the page and
 * turns menus and tools into calls on it. Its callbacks come back here to light the right tool,
 * open the properties of a new item and move the drag outline. Text from the database or a file is
 * first read into a trial form, so a bad one leaves the open page as it was. Guardar writes back
 * to the database, and the ways of closing share one question about unsaved changes.
 */
#include "printing/frmEditaFormulario.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/ConfirmaGuardado.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "printing/ComunPlantillas.h"
#include "printing/ImagenesPlantilla.h"
#include "printing/ImpresoraQt.h"
#include "printing/PropiedadesElementos.h"
#include "printing/cFormEdit.h"
#include "printing/frmPropsEtiq.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Serialize.h"
#include "ui/ContextoUI.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {
// Texts from outside larger than this are not templates (one takes a few
// kilobytes).
constexpr qint64 kMaximoArchivo = 4 * 1024 * 1024;
const QString kAplicacion = QStringLiteral("VelmoraPrf");

// The form measures in twips and the widgets in pixels. The result keeps its fraction, and callers
// cut it where they need whole pixels.
double PxX(double twips) { return twips / TwipsPorPixelX(); }
double PxY(double twips) { return twips / TwipsPorPixelY(); }

// The tool pictures, ours: at rest and pressed.
QPixmap DibujoHerramienta(int k, bool pulsada)
{
    QPixmap px(24, 24);
    px.fill(pulsada ? QColor(200, 205, 215) : QColor(0xEF, 0xEF, 0xED));
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    if (pulsada) {
        p.setPen(QColor(120, 120, 130));
        p.drawRect(0, 0, 23, 23);
    }
    p.setPen(QPen(Qt::black, 1.5));
    // k is the tool number, shared by the toolbar, the Objeto menu, the tooltips and Herramienta:
    // 0 selects, 1 is a label, 2 a field, 3 a picture, 4 a line, 5 a rectangle and 6 a filled one.
    switch (k) {
    case 0: {
        const QPointF flecha[] = {{8, 4}, {8, 19}, {12, 15}, {15, 21}, {17, 20}, {14, 14}, {19, 14}};
        p.setBrush(Qt::white);
        p.drawPolygon(flecha, 7);
        break;
    }
    case 1: {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(15);
        p.setFont(f);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case 2: {
        QFont f = p.font();
        f.setPixelSize(10);
        p.setFont(f);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("{ab}"));
        break;
    }
    case 3:
        p.setBrush(QColor(170, 210, 240));
        p.drawRect(4, 5, 16, 14);
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygonF({{5, 18}, {10, 11}, {14, 16}, {16, 13}, {19, 18}}));
        break;
    case 4: p.drawLine(4, 19, 20, 5); break;
    case 5: p.drawRect(4, 6, 16, 12); break;
    case 6:
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(4, 6, 16, 12);
        break;
    }
    return px;
}
} // namespace

// The area round the page: the window's colour and the page's shadow.
class LienzoPagina : public QWidget {
public:
    // paintEvent covers the whole widget with its own colour, so an automatic background would be
    // painted for nothing.
    LienzoPagina(QWidget* padre) : QWidget(padre) { setAutoFillBackground(false); }
    QWidget* pagina = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xE0, 0xDF, 0xE3));
        if (!pagina)
            return;
        const QRect g = pagina->geometry();
        // The shadow's pieces: the right edge from a few pixels down, the
        // corner, the bottom edge from a few pixels in.
        constexpr int s = 4;
        // Four lines from the page outwards, with opacities 90, 70, 50 and 30, so the shadow
        // fades.
        for (int i = 0; i < s; ++i) {
            p.setPen(QColor(0, 0, 0, 90 - i * 20));
            p.drawLine(g.right() + 1 + i, g.top() + s, g.right() + 1 + i, g.bottom() + 1 + i);
            p.drawLine(g.left() + s, g.bottom() + 1 + i, g.right() + i, g.bottom() + 1 + i);
        }
    }
};

// The outline that follows a drag, drawn over the page and gone when the
// drag ends, so that the page underneath stays as it was.
class ContornoPagina : public QWidget {
public:
    // A child laid over the page. It lets the mouse through, because the page has to receive the
    // drag, and has no background, so the page shows beneath it.
    ContornoPagina(QWidget* padre, cFormEdit& f) : QWidget(padre), form_(f)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Nothing is drawn when no drag is going on; the form gives the rectangle in twips.
        const auto c = form_.Contorno();
        if (!c)
            return;
        QPainter p(this);
        const QRectF r(PxX(c->x()), PxY(c->y()), PxX(c->width()), PxY(c->height()));
        // A solid white line under a dotted black one keeps the outline visible over light and
        // dark items alike.
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(r);
    }

private:
    cFormEdit& form_;
};

// Builds the editor in dependent steps: texts, canvas and toolbar, page, callbacks, menus. Carga
// then puts a template in it; until then the page holds an empty form.
FrmEditaFormulario::FrmEditaFormulario(QWidget* padre)
    : QDialog(padre ? padre : ContextoUI::VentanaPrincipal()), form_(std::make_unique<cFormEdit>())
{
    setObjectName(QStringLiteral("frmEditaFormulario"));
    setWindowTitle(QStringLiteral("Editar plantilla"));
    // Messages are used by position, and texts 18 to 24 are the tooltips of tools 0 to 6, read as
    // 18 + k.
    Consts = {QString(),
              QStringLiteral("El objeto no tiene propiedades editables."),
              QStringLiteral("Propiedades del objeto"),
              QStringLiteral("La plantilla ha cambiado."),
              QStringLiteral("¿Desea guardar los cambios?"),
              QStringLiteral("Editor de plantillas"),
              QStringLiteral("Exportar a archivo"),
              QStringLiteral("Ocurrió un error al exportar la plantilla. %1"),
              QStringLiteral("Exportar a archivo"),
              QStringLiteral("Importar desde archivo"),
              QStringLiteral("Si sigue adelante, perderá el contenido actual de la plantilla. ¿Desea continuar?"),
              QStringLiteral("Ocurrió un error al leer el archivo de la plantilla. %1"),
              QStringLiteral("El archivo elegido no contiene una plantilla."),
              QStringLiteral("Se necesita una versión más reciente de %1 para importar esta plantilla."),
              QStringLiteral("El archivo elegido no contiene una plantilla."),
              QStringLiteral("La plantilla elegida ha sido creada por una aplicación diferente a %1. Si lo importa, "
                             "puede que tenga que cambiar su tamaño o distribución. ¿Desea continuar?"),
              QStringLiteral("Si vuelve a la última versión guardada de la plantilla, perderá los cambios hechos "
                             "desde entonces. ¿Desea continuar?"),
              QStringLiteral("Volver a lo guardado"),
              QStringLiteral("Herramienta de selección"),
              QStringLiteral("Nueva etiqueta"),
              QStringLiteral("Nuevo campo"),
              QStringLiteral("Nueva imagen"),
              QStringLiteral("Nueva línea"),
              QStringLiteral("Nuevo rectángulo"),
              QStringLiteral("Nuevo rectángulo relleno")};
    // Has to come before CreaBarra, which copies the tooltips out of Consts.
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaFormulario"), Consts);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    barraMenus_ = new QMenuBar(this);
    v->setMenuBar(barraMenus_);
    lienzo_ = new LienzoPagina(this);
    v->addWidget(lienzo_);

    CreaBarra();
    picForm_ = new PictureBox(lienzo_, QStringLiteral("picForm"));
    picForm_->setFocusPolicy(Qt::StrongFocus);
    picForm_->BackColor(ColorSistema::Ventana);
    picForm_->ForeColor(ColorSistema::TextoVentana);
    lienzo_->pagina = picForm_;
    // The page starts right of the toolbar; Move takes twips, hence the conversion of the bar's
    // width.
    picForm_->Move(barra_->width() * TwipsPorPixelX(), 0);
    contorno_ = new ContornoPagina(picForm_, *form_);

    form_->LoadPicture = [](const QString& valor, QImage& imagen) { imagen = ImagenDeElemento(valor); };
    form_->ModeChange = [this] { AlCambiarModo(); };
    form_->NewItem = [this] { AlNuevoElemento(); };
    form_->ContornoCambiado = [this] { contorno_->update(); };
    picForm_->AlPintar = [this] { form_->Paint(); };
    // When the page changes size, the outline layer has to cover it again, the window is fitted
    // round it and the shadow is repainted. The window is not centred again, so it does not jump
    // while the user works.
    picForm_->AlRedimensionar = [this] {
        contorno_->setGeometry(picForm_->contentsRect());
        AjustaVentana(false);
        lienzo_->update();
    };
    // The left button goes to the form as the start of a drag or a drawing. The right one only
    // selects what lies under the pointer, so that the menu opened on release is prepared for that
    // item.
    picForm_->AlPulsar = [this](int boton, int, double x, double y) {
        if (boton == 1)
            form_->MouseDown(float(x), float(y));
        else if (boton == 2)
            form_->Selected(form_->Where(float(x), float(y)));
    };
    picForm_->AlMover = [this](int botones, int, double x, double y) { form_->MouseMove(botones, float(x), float(y)); };
    picForm_->AlSoltar = [this](int boton, int, double x, double y) {
        if (boton == 1)
            form_->MouseUp(float(x), float(y));
        else if (boton == 2)
            PreparaMenuContextual()->popup(QCursor::pos());
    };
    picForm_->AlDobleClic = [this] { Propiedades(); };
    form_->PictureBox(picForm_);
    // 240 twips are 12 points at 20 twips each, the step that CreaMenus leaves checked in the grid
    // menu.
    form_->SetGrid(240);
    CreaMenus();
    // Called by hand once, to light the button of the starting mode.
    AlCambiarModo();
    ContextoUI::LocalizaFormulario(this);
    picForm_->setFocus();
}

// form_ is destroyed with the members, before the base class deletes the child widgets, so the
// link to the page is cut first.
FrmEditaFormulario::~FrmEditaFormulario()
{
    form_->PictureBox(nullptr);
    ContextoUI::OlvidaFormulario(this);
}

// Creates one checkable button per tool. Which one looks pressed is decided in AlCambiarModo, from
// the mode of the form.
void FrmEditaFormulario::CreaBarra()
{
    barra_ = new QWidget(lienzo_);
    barra_->setObjectName(QStringLiteral("picBarra"));
    barra_->setAutoFillBackground(true);
    QPalette pal = barra_->palette();
    pal.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xED));
    barra_->setPalette(pal);
    const int lado = 24;
    // A 24 pixel picture plus 4 for the button's border and 4 for the margins: 32 pixels in all.
    barra_->setFixedWidth(lado + 4 + 4);
    for (int k = 0; k < 7; ++k) {
        auto* b = new QToolButton(barra_);
        b->setObjectName(QStringLiteral("imgBot%1").arg(k));
        QIcon icono;
        icono.addPixmap(DibujoHerramienta(k, false), QIcon::Normal, QIcon::Off);
        icono.addPixmap(DibujoHerramienta(k, true), QIcon::Normal, QIcon::On);
        b->setIcon(icono);
        b->setIconSize(QSize(lado, lado));
        b->setCheckable(true);
        b->setAutoRaise(true);
        // Without this a click on a tool would take the keyboard focus away from the page.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(Consts.value(18 + k));
        // Buttons are 28 pixels high with 2 between them: tool 0 starts at y = 2, tool 1 at 32 and
        // tool 6 at 182.
        b->setGeometry(2, 2 * (k + 1) + k * (lado + 4), lado + 4, lado + 4);
        connect(b, &QToolButton::pressed, this, [this, k] { Herramienta(k); });
        imgBot_[k] = b;
    }
}

// Creates the menu bar and the context menu. The object names matter: Accion finds the entries by
// them when it enables or hides them.
void FrmEditaFormulario::CreaMenus()
{
    // Adds an entry tied to a method of this class; an empty key sequence leaves it without a
    // shortcut.
    auto entrada = [this](QMenu* m, const QString& nombre, const QString& texto, QKeySequence tecla,
                          void (FrmEditaFormulario::*orden)()) {
        QAction* a = m->addAction(texto);
        a->setObjectName(nombre);
        if (!tecla.isEmpty())
            a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, orden);
        return a;
    };
    QMenu* archivo = barraMenus_->addMenu(QStringLiteral("&Archivo"));
    entrada(archivo, QStringLiteral("mnuGuardar"), QStringLiteral("&Guardar"), QKeySequence(Qt::CTRL | Qt::Key_G),
            &FrmEditaFormulario::GuardarYNada);
    entrada(archivo, QStringLiteral("mnuGuardarCerrar"), QStringLiteral("G&uardar y cerrar"), {},
            &FrmEditaFormulario::GuardarYCerrar);
    entrada(archivo, QStringLiteral("mnuVolver"), QStringLiteral("&Volver a lo guardado"), {},
            &FrmEditaFormulario::VolverALoGuardado);
    archivo->addSeparator();
    entrada(archivo, QStringLiteral("mnuImportar"), QStringLiteral("&Importar desde archivo..."), {},
            &FrmEditaFormulario::Importar);
    entrada(archivo, QStringLiteral("mnuExportar"), QStringLiteral("&Exportar a archivo..."), {},
            &FrmEditaFormulario::Exportar);
    archivo->addSeparator();
    entrada(archivo, QStringLiteral("mnuCerrar"), QStringLiteral("&Cerrar"), {}, &FrmEditaFormulario::Cerrar);

    mnuEdicion_ = barraMenus_->addMenu(QStringLiteral("&Edición"));
    entrada(mnuEdicion_, QStringLiteral("mnuCortar"), QStringLiteral("&Cortar"), QKeySequence(Qt::CTRL | Qt::Key_X),
            &FrmEditaFormulario::Cortar);
    entrada(mnuEdicion_, QStringLiteral("mnuCopiar"), QStringLiteral("C&opiar"), QKeySequence(Qt::CTRL | Qt::Key_C),
            &FrmEditaFormulario::Copiar);
    entrada(mnuEdicion_, QStringLiteral("mnuPegar"), QStringLiteral("&Pegar"), QKeySequence(Qt::CTRL | Qt::Key_V),
            &FrmEditaFormulario::Pegar);
    entrada(mnuEdicion_, QStringLiteral("mnuEliminar"), QStringLiteral("&Eliminar"), QKeySequence(Qt::Key_Delete),
            &FrmEditaFormulario::Eliminar);

    mnuObjeto_ = barraMenus_->addMenu(QStringLiteral("&Objeto"));
    // The rows follow the tool numbers, since the index is what Herramienta receives. A key of 0
    // means no shortcut.
    static const struct {
        const char16_t* texto;
        int tecla;
    } herramientas[] = {{u"&Seleccionar", 0},         {u"Nueva &etiqueta", Qt::Key_F2},
                        {u"Nuevo &campo", Qt::Key_F3}, {u"Nueva &imagen", Qt::Key_F4},
                        {u"Nueva &línea", Qt::Key_F5}, {u"Nuevo &rectángulo", Qt::Key_F6},
                        {u"Nuevo rec&tángulo relleno", Qt::Key_F7}};
    for (int k = 0; k < 7; ++k) {
        QAction* a = mnuObjeto_->addAction(QString::fromUtf16(herramientas[k].texto));
        a->setObjectName(QStringLiteral("mnuHerramienta%1").arg(k));
        if (herramientas[k].tecla)
            a->setShortcut(QKeySequence(herramientas[k].tecla));
        connect(a, &QAction::triggered, this, [this, k] { Herramienta(k); });
    }
    mnuObjeto_->addSeparator();
    entrada(mnuObjeto_, QStringLiteral("mnuFrente"), QStringLiteral("Traer al &frente"),
            QKeySequence(Qt::CTRL | Qt::Key_J), &FrmEditaFormulario::TraerAlFrente);
    entrada(mnuObjeto_, QStringLiteral("mnuFondo"), QStringLiteral("Enviar al f&ondo"),
            QKeySequence(Qt::CTRL | Qt::Key_K), &FrmEditaFormulario::EnviarAlFondo);
    entrada(mnuObjeto_, QStringLiteral("mnuDuplicar"), QStringLiteral("&Duplicar"),
            QKeySequence(Qt::CTRL | Qt::Key_D), &FrmEditaFormulario::Duplicar);
    mnuObjeto_->addSeparator();
    entrada(mnuObjeto_, QStringLiteral("mnuPropiedades"), QStringLiteral("&Propiedades..."),
            QKeySequence(Qt::ALT | Qt::Key_Backspace), &FrmEditaFormulario::Propiedades);

    mnuHerramientas_ = barraMenus_->addMenu(QStringLiteral("&Herramientas"));
    entrada(mnuHerramientas_, QStringLiteral("mnuDentro"), QStringLiteral("&Poner objetos dentro"), {},
            &FrmEditaFormulario::PonerDentro);
    entrada(mnuHerramientas_, QStringLiteral("mnuAlinear"), QStringLiteral("&Alinear objetos"), {},
            &FrmEditaFormulario::AlinearObjetos);
    QMenu* rejilla = mnuHerramientas_->addMenu(QStringLiteral("&Rejilla"));
    static const struct {
        const char16_t* texto;
        int puntos;
    } pasos[] = {{u"&Ocultar", 0}, {u"&3 puntos", 3}, {u"&6 puntos", 6}, {u"&12 puntos", 12}, {u"&24 puntos", 24}};
    auto* grupo = new QActionGroup(this);
    for (int i = 0; i < 5; ++i) {
        QAction* a = rejilla->addAction(QString::fromUtf16(pasos[i].texto));
        a->setObjectName(QStringLiteral("mnuRejilla%1").arg(pasos[i].puntos));
        a->setCheckable(true);
        a->setActionGroup(grupo);
        const int puntos = pasos[i].puntos;
        connect(a, &QAction::triggered, this, [this, puntos] { Rejilla(puntos); });
        rejilla_[i] = a;
    }
    // Entry 3 is the 12 point step, in agreement with the SetGrid(240) of the constructor.
    rejilla_[3]->setChecked(true);

    // Entries enabled by state while their menu is open; closed, every
    // shortcut reaches its command, which checks for itself.
    auto estado = [this](QMenu* m, std::function<void()> pon) {
        connect(m, &QMenu::aboutToShow, this, pon);
        connect(m, &QMenu::aboutToHide, this, [m] {
            for (QAction* a : m->actions())
                a->setEnabled(true);
        });
    };
    // The clipboard is examined as the menu opens, because another program may have changed it
    // since the last time.
    estado(mnuEdicion_, [this] {
        const bool sel = form_->Selected() > 0;
        Accion(QStringLiteral("mnuCortar"))->setEnabled(sel);
        Accion(QStringLiteral("mnuCopiar"))->setEnabled(sel);
        Accion(QStringLiteral("mnuEliminar"))->setEnabled(sel);
        Accion(QStringLiteral("mnuPegar"))->setEnabled(PortapapelesTieneElemento());
    });
    estado(mnuObjeto_, [this] {
        const bool sel = form_->Selected() > 0;
        for (const char* n : {"mnuFrente", "mnuFondo", "mnuDuplicar", "mnuPropiedades"})
            Accion(QString::fromLatin1(n))->setEnabled(sel);
    });
    estado(mnuHerramientas_,
           [this] { Accion(QStringLiteral("mnuAlinear"))->setEnabled(form_->GetGrid() != 0); });

    mnuContextual_ = new QMenu(this);
    // These entries carry no shortcuts: the menu bar has them already, and Qt treats one key on
    // two active actions as ambiguous and triggers neither.
    auto ctx = [this](const QString& nombre, const QString& texto, void (FrmEditaFormulario::*orden)()) {
        QAction* a = mnuContextual_->addAction(texto);
        a->setObjectName(nombre);
        connect(a, &QAction::triggered, this, orden);
    };
    ctx(QStringLiteral("ctxFrente"), QStringLiteral("&Traer al frente"), &FrmEditaFormulario::TraerAlFrente);
    ctx(QStringLiteral("ctxFondo"), QStringLiteral("&Enviar al fondo"), &FrmEditaFormulario::EnviarAlFondo);
    // Separators get names too, so that PreparaMenuContextual can hide them with their group.
    mnuContextual_->addSeparator()->setObjectName(QStringLiteral("ctxSep1"));
    ctx(QStringLiteral("ctxCortar"), QStringLiteral("&Cortar"), &FrmEditaFormulario::Cortar);
    ctx(QStringLiteral("ctxCopiar"), QStringLiteral("C&opiar"), &FrmEditaFormulario::Copiar);
    ctx(QStringLiteral("ctxPegar"), QStringLiteral("&Pegar"), &FrmEditaFormulario::Pegar);
    ctx(QStringLiteral("ctxEliminar"), QStringLiteral("&Eliminar"), &FrmEditaFormulario::Eliminar);
    ctx(QStringLiteral("ctxDuplicar"), QStringLiteral("&Duplicar"), &FrmEditaFormulario::Duplicar);
    mnuContextual_->addSeparator()->setObjectName(QStringLiteral("ctxSep2"));
    ctx(QStringLiteral("ctxDentro"), QStringLiteral("Po&ner objetos dentro"), &FrmEditaFormulario::PonerDentro);
    ctx(QStringLiteral("ctxAlinear"), QStringLiteral("&Alinear objetos"), &FrmEditaFormulario::AlinearObjetos);
    mnuContextual_->addSeparator()->setObjectName(QStringLiteral("ctxSep3"));
    ctx(QStringLiteral("ctxPropiedades"), QStringLiteral("&Propiedades"), &FrmEditaFormulario::Propiedades);
}

// Searches the children at any depth, so entries of submenus are found as well. Callers use the
// result without a test, so the name has to be one given in CreaMenus.
QAction* FrmEditaFormulario::Accion(const QString& nombre) const
{
    return findChild<QAction*>(nombre);
}

// Hides what does not apply instead of disabling it, and returns the menu ready to open. With
// nothing selected and nothing to paste, what remains is the entry to put objects inside, the
// alignment if there is a grid, a separator and the properties.
QMenu* FrmEditaFormulario::PreparaMenuContextual()
{
    const bool sel = form_->Selected() > 0;
    const bool pegar = PortapapelesTieneElemento();
    auto ver = [this](const char* n, bool v) { Accion(QString::fromLatin1(n))->setVisible(v); };
    for (const char* n : {"ctxFrente", "ctxFondo", "ctxSep1", "ctxCortar", "ctxCopiar", "ctxEliminar", "ctxDuplicar"})
        ver(n, sel);
    ver("ctxPegar", pegar);
    ver("ctxSep2", sel || pegar);
    ver("ctxDentro", !sel);
    ver("ctxAlinear", form_->GetGrid() != 0);
    ver("ctxSep3", !sel);
    ver("ctxPropiedades", true);
    return mnuContextual_;
}

// Keeps the toolbar in step with the form. In mode 1, where an item is about to be drawn, the
// mode's tag is the tool number; any other mode shows the selection tool.
void FrmEditaFormulario::AlCambiarModo()
{
    pulsada_ = form_->GetMode() == 1 ? form_->GetModeTag() : 0;
    // Remembered before the item exists, so that AlNuevoElemento can put the flag back if the user
    // gives the item up.
    if (pulsada_ != 0)
        cambiadaAlCrear_ = form_->Changed;
    for (int k = 0; k < 7; ++k)
        imgBot_[k]->setChecked(k == pulsada_);
}

// Runs when the form has added an item. Types 1 to 3 open their properties at once, and a cancel
// there removes the item again; the other types stay as drawn.
void FrmEditaFormulario::AlNuevoElemento()
{
    // A paste takes every property of the copied item: no dialog.
    if (pegando_)
        return;
    // Items are numbered from 1 and a new one is the last, so the count is also its number.
    const int n = form_->ItemCount();
    const int tipo = n > 0 ? form_->Item(n).ItemType : 0;
    if (tipo < 1 || tipo > 3)
        return;
    if (!EditaPropiedades(n, true)) {
        // Given up in its own dialog: the item was never wanted.
        form_->DeleteItem(n);
        // Adding and deleting the item should not make an untouched template ask to be saved.
        form_->Changed = cambiadaAlCrear_;
        return;
    }
    // Made with a click, the box is the smallest one: the text shows whole,
    // as the printer will set it.
    if (tipo == TipoElemento::Etiqueta)
        form_->AjustaATexto(n, {form_->PictureBox(), &ImpresoraPrograma().Medida()});
}

// Fits the window to the page plus a margin of 240 twips, which is 16 pixels where a pixel
// measures 15 twips. centrar is true when a template has just been loaded or imported, and false
// while the page is being resized.
void FrmEditaFormulario::AjustaVentana(bool centrar)
{
    const int ancho = picForm_->geometry().right() + 1 + int(PxX(240));
    int alto = picForm_->height() + int(PxY(240));
    // A very low page must not cut off the toolbar: the height reaches at least 2 pixels below the
    // last button.
    alto = std::max(alto, imgBot_[6]->geometry().bottom() + 1 + 2);
    barra_->setFixedHeight(std::max(alto, 10));
    lienzo_->setMinimumSize(ancho, alto);
    const int altoMenus = barraMenus_->sizeHint().height();
    // The page sets the window's size: the window manager offers no handle.
    setFixedSize(ancho, alto + altoMenus);
    // Centres over the parent window or, without one, on the screen, and keeps the corner from
    // going below 0.
    if (centrar) {
        const QWidget* p = parentWidget();
        QRect base = p ? p->frameGeometry()
                       : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
        int x = base.left() + (base.width() - frameGeometry().width()) / 2;
        int y = base.top() + (base.height() - frameGeometry().height()) / 2;
        move(std::max(0, x), std::max(0, y));
    }
    update();
}

// Loads a stored template. False means that it was not opened and that the user has already been
// told why.
bool FrmEditaFormulario::Carga(std::int32_t indice)
{
    // Set first, because NombrePlantilla uses it to find the record for the title.
    indice_ = indice;
    QString datos;
    try {
        setWindowTitle(QStringLiteral("Editar plantilla - ") + NombrePlantilla());
        datos = CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Datos"), indice);
    } catch (const std::exception& e) {
        Informa(e);
        return false;
    }
    // A stored text that does not read is not opened: a save would replace
    // it with an empty page.
    cFormEdit prueba;
    // The trial reads a throwaway copy, which leaves datos whole for the real load further down.
    QString t = datos;
    prueba.SerializeIn(t);
    // SerializeResult is shared state, not a return value, so it has to be looked at before
    // another SerializeIn replaces it. The newer version is tested first because the general test
    // below would catch it too, with a less useful message.
    if (SerializeResult == SerializeVersionNueva) {
        Mensaje(QString(Consts.value(13)).replace(QStringLiteral("%1"), ContextoDatos().tituloPrograma), 64,
                windowTitle());
        return false;
    }
    if (SerializeResult != SerializeCorrecto) {
        Mensaje(Consts.value(14), 64, windowTitle());
        return false;
    }
    form_->SerializeIn(datos);
    // The page now equals the stored text, so whatever the load did to the flag is undone.
    form_->Changed = false;
    AjustaVentana(true);
    return true;
}

// Returns true when the template could not be opened, and otherwise the answer of NoGuardada()
// once the dialog closes.
bool FrmEditaFormulario::Mostrar(std::int32_t indice)
{
    FrmEditaFormulario f;
    if (!f.Carga(indice))
        return true;
    f.exec();
    return f.NoGuardada();
}

// Reads the name from the database at each call. A failure there comes out as an exception, which
// both callers catch.
QString FrmEditaFormulario::NombrePlantilla() const
{
    return CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Nombre"), indice_);
}

// Run-time errors show their number after the text, for example "No hay ningún registro activo.
// (código 3021)"; other exceptions show just their own text.
void FrmEditaFormulario::Informa(const std::exception& e)
{
    QString texto;
    if (const auto* r = dynamic_cast<const ErrorEjecucion*>(&e))
        texto = QStringLiteral("%1 (código %2)").arg(r->Descripcion()).arg(r->Numero());
    else
        texto = QString::fromLocal8Bit(e.what());
    Mensaje(texto, 48, windowTitle());
}

// True means that the stored template matches the page, which includes the case with nothing to
// save; the database is not touched then.
bool FrmEditaFormulario::Guardar()
{
    if (!form_->Changed)
        return true;
    try {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Formularios where Index = %1;").arg(indice_));
        // The record may have been deleted while the editor was open. The error thrown here goes
        // to the catch below, so it is reported like any other failure to write.
        if (rs->Eof())
            throw ErrorEjecucion(3021, QStringLiteral("No hay ningún registro activo."));
        rs->Edit();
        rs->Fields(QStringLiteral("Datos"))->Value(form_->SerializeOut());
        rs->Update();
        rs->CloseEx();
    } catch (const std::exception& e) {
        // Changed stays set and the window open: nothing is lost.
        Informa(e);
        return false;
    }
    // Cleared only after the update has gone through; PuedeCerrar and GuardarYCerrar rely on that.
    form_->Changed = false;
    noGuardada_ = false;
    return true;
}

void FrmEditaFormulario::GuardarYNada()
{
    Guardar();
}

// cerrando_ marks the question about changes as settled, in case closing the dialog comes through
// closeEvent. A failed save leaves the window open.
void FrmEditaFormulario::GuardarYCerrar()
{
    if (!Guardar() || form_->Changed)
        return;
    cerrando_ = true;
    QDialog::accept();
    cerrando_ = false;
}

void FrmEditaFormulario::Cerrar()
{
    reject();
}

// Decides whether the window may go. Cancel keeps it open, No drops the changes, and Yes closes it
// only if the save worked, so a database error does not lose the work.
bool FrmEditaFormulario::PuedeCerrar()
{
    if (!form_->Changed)
        return true;
    const int r = Mensaje(Consts.value(3) + QStringLiteral("\r\n\r\n") + Consts.value(4), 3, Consts.value(5));
    if (r == RespuestaMsg::Cancelar)
        return false;
    if (r == RespuestaMsg::No)
        return true;
    return Guardar() && !form_->Changed;
}

// Escape and the Cerrar entry arrive here. The flag stops a second question while the base class
// closes the window.
void FrmEditaFormulario::reject()
{
    if (!cerrando_ && !PuedeCerrar())
        return;
    cerrando_ = true;
    QDialog::reject();
    cerrando_ = false;
}

// The window's close button arrives here. QDialog::closeEvent calls reject() in turn, and with
// cerrando_ set that call goes straight through instead of asking again.
void FrmEditaFormulario::closeEvent(QCloseEvent* e)
{
    if (!cerrando_ && !PuedeCerrar()) {
        e->ignore();
        return;
    }
    cerrando_ = true;
    QDialog::closeEvent(e);
    cerrando_ = false;
}

// Throws away the changes by loading the stored text again, and asks first only if there are any.
// The same trial read as in Carga protects the page: a text that does not read leaves it
// untouched.
void FrmEditaFormulario::VolverALoGuardado()
{
    if (form_->Changed
        && Mensaje(Consts.value(16), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Consts.value(17)) != RespuestaMsg::Si)
        return;
    try {
        QString datos = CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Datos"), indice_);
        cFormEdit prueba;
        QString t = datos;
        prueba.SerializeIn(t);
        if (SerializeResult != SerializeCorrecto) {
            Mensaje(Consts.value(14), 64, Consts.value(17));
            return;
        }
        form_->SerializeIn(datos);
        form_->Changed = false;
    } catch (const std::exception& e) {
        Informa(e);
    }
}

// Replaces the page with a template from a file. Consent, size, readability, version and origin
// are all settled before form_ is touched, so giving up or failing at any of those steps keeps the
// current page.
void FrmEditaFormulario::Importar()
{
    const QString titulo = Consts.value(9);
    if (form_->Changed && Mensaje(Consts.value(10), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, titulo) != RespuestaMsg::Si)
        return;
    Peticion p;
    p.tipo = TipoPeticion::Archivo;
    p.titulo = titulo;
    p.opciones = {QStringLiteral("Formularios (*.vfr);;Todos los archivos (*)")};
    p.dueño = this;
    const QString ruta = Pregunta(p).toString();
    if (ruta.isEmpty())
        return;
    auto falloLectura = [&](const QString& descripcion) {
        Mensaje(QString(Consts.value(11)).replace(QStringLiteral("%1"), descripcion), 48, titulo);
    };
    const QFileInfo info(ruta);
    // A path to a folder, or to something that does not exist, stops here with a plain reason.
    if (!info.isFile()) {
        falloLectura(QStringLiteral("No es un archivo."));
        return;
    }
    if (info.size() > kMaximoArchivo) {
        falloLectura(QStringLiteral("El archivo es demasiado grande."));
        return;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        falloLectura(f.errorString());
        return;
    }
    // Asks for one byte more than the limit of 4194304: if the file grew after its size was
    // checked, the extra byte shows it, and memory use stays bounded.
    const QByteArray bytes = f.read(kMaximoArchivo + 1);
    if (bytes.size() > kMaximoArchivo) {
        falloLectura(QStringLiteral("El archivo es demasiado grande."));
        return;
    }
    const QString texto = DeCp1252(bytes);
    cFormEdit prueba;
    QString t = texto;
    // Text that is not a template may make the reader throw; that is reported as a file without a
    // template, not as a program error.
    try {
        prueba.SerializeIn(t);
    } catch (const std::exception&) {
        Mensaje(Consts.value(12), 64, titulo);
        return;
    }
    if (SerializeResult == SerializeVersionNueva) {
        Mensaje(QString(Consts.value(13)).replace(QStringLiteral("%1"), ContextoDatos().tituloPrograma), 64, titulo);
        return;
    }
    if (SerializeResult != SerializeCorrecto) {
        Mensaje(Consts.value(14), 64, titulo);
        return;
    }
    // Templates made here carry an empty application name.
    if (!prueba.AppName().isEmpty() && prueba.AppName() != kAplicacion
        && Mensaje(QString(Consts.value(15)).replace(QStringLiteral("%1"), ContextoDatos().tituloPrograma), EstiloMsg::SiNo + EstiloMsg::Pregunta,
                   titulo) != RespuestaMsg::Si)
        return;
    // Filled again from texto, because the trial read worked on t.
    t = texto;
    form_->SerializeIn(t);
    // The import changes just the page in memory. With the flag set, Guardar writes it and closing
    // asks about it.
    form_->Changed = true;
    AjustaVentana(true);
}

// Writes the page as it stands now, with any unsaved changes, and leaves the Changed flag alone.
void FrmEditaFormulario::Exportar()
{
    QString nombre;
    try {
        nombre = NombrePlantilla();
    } catch (const std::exception& e) {
        Informa(e);
        return;
    }
    Peticion p;
    p.tipo = TipoPeticion::GuardarArchivo;
    p.titulo = Consts.value(6);
    // A template's name may hold characters that a file name cannot, so it is cleaned before it is
    // proposed.
    p.valor = ArchivoPropuestoAlGuardar(LimpiaNombreArchivo(nombre));
    p.opciones = {QStringLiteral("Formularios (*.vfr)"), QStringLiteral("Todos los archivos (*)")};
    p.extra.insert(QStringLiteral("sufijo"), QStringLiteral("vfr"));
    p.dueño = this;
    const QString ruta = Pregunta(p).toString();
    if (ruta.isEmpty())
        return;
    // The target is replaced only by a complete file.
    QSaveFile f(ruta);
    // Written in the same code page that Importar reads, with a line end after the text.
    const QByteArray bytes = ACp1252(form_->SerializeOut() + QStringLiteral("\r\n"));
    // Cleared so that a value found after a failure comes from this attempt. If it is still 0, the
    // message uses Qt's own description of the error.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !ConfirmaGuardado(f)) {
        // The system's reason in words, with the folder, where it told one.
        const int error = errno;
        Mensaje(QString(Consts.value(7)).replace(QStringLiteral("%1"),
                                                 error ? MotivoEscritura(ruta, error) : f.errorString()),
                48, Consts.value(8));
        return;
    }
    // Reached only after a successful write, so a folder that failed is not remembered.
    RecuerdaCarpetaGuardada(ruta);
}

// Finds out by reading the text as an item, since the clipboard holds plain text that could come
// from anywhere. Overlong text is refused before the attempt. The call replaces SerializeResult,
// so an earlier result has to be used before it.
bool FrmEditaFormulario::PortapapelesTieneElemento()
{
    QString texto = QGuiApplication::clipboard()->text();
    if (texto.isEmpty() || texto.size() > kMaximoArchivo)
        return false;
    cFEItem e;
    e.SerializeIn(texto);
    return SerializeResult == SerializeCorrecto;
}

// The item travels as its serialized text, which is what PortapapelesTieneElemento and Pegar read
// back.
void FrmEditaFormulario::Copiar()
{
    const int s = form_->Selected();
    if (s <= 0)
        return;
    QClipboard* c = QGuiApplication::clipboard();
    c->clear();
    c->setText(form_->Item(s).SerializeOut());
}

// The copy goes first, because Eliminar destroys the item it is made from.
void FrmEditaFormulario::Cortar()
{
    if (form_->Selected() <= 0)
        return;
    Copiar();
    Eliminar();
}

// Reads the copied text twice: first into a loose item, to learn the type, value and size that
// CreateItem needs, and then into the item just created, which gives it the remaining properties.
void FrmEditaFormulario::Pegar()
{
    if (!PortapapelesTieneElemento())
        return;
    const QString texto = QGuiApplication::clipboard()->text();
    QString t = texto;
    cFEItem copia;
    copia.SerializeIn(t);
    // Keeps AlNuevoElemento from opening the properties dialog while CreateItem runs.
    pegando_ = true;
    form_->CreateItem(copia.ItemType, copia.Value, 0, 0, copia.w, copia.H);
    pegando_ = false;
    cFEItem& nuevo = form_->Item(form_->ItemCount());
    t = texto;
    nuevo.SerializeIn(t);
    // The second read also brought back the position of the copied item, so the corner is set to
    // the top left again.
    nuevo.X = 0;
    nuevo.Y = 0;
    form_->Paint();
}

void FrmEditaFormulario::Eliminar()
{
    const int s = form_->Selected();
    if (s > 0)
        form_->DeleteItem(s);
}

// Goes back to selection first, which drops a drawing tool chosen earlier, and then starts the new
// one. Tool 0 ends there. The focus returns to the page in both cases.
void FrmEditaFormulario::Herramienta(int k)
{
    form_->SetMode(0);
    if (k >= 1 && k <= 6)
        form_->NewObject(k);
    picForm_->setFocus();
}

void FrmEditaFormulario::TraerAlFrente()
{
    if (form_->Selected() > 0)
        form_->ZOrder(form_->Selected(), 1);
}

void FrmEditaFormulario::EnviarAlFondo()
{
    if (form_->Selected() > 0)
        form_->ZOrder(form_->Selected(), 2);
}

// The clone is added at the end, so the count is its number; selecting it makes the next command
// act on the copy.
void FrmEditaFormulario::Duplicar()
{
    const int s = form_->Selected();
    if (s <= 0)
        return;
    form_->Clone(s);
    form_->Selected(form_->ItemCount());
}

// Without a selection the properties are those of the page itself.
void FrmEditaFormulario::Propiedades()
{
    const int s = form_->Selected();
    if (s <= 0) {
        FrmPropsForm::Mostrar(*form_);
        return;
    }
    EditaPropiedades(s, false);
}

// Opens the dialog that fits the item's type and returns whether the user accepted. For a new
// item, a false result makes AlNuevoElemento delete it.
bool FrmEditaFormulario::EditaPropiedades(int s, bool nuevo)
{
    cFEItem& e = form_->Item(s);
    // Starts as cancelled, so a dialog that closes without setting it changes nothing here.
    bool cancelado = true;
    switch (e.ItemType) {
    case TipoElemento::Etiqueta:
    case TipoElemento::Campo: FrmPropsEtiq::Mostrar(e, cancelado, nuevo); break;
    case TipoElemento::Imagen: {
        // The dialog works on a copy of the value. For an existing picture, accepting the same
        // value counts as no change; for a new one it counts as accepted, because false would
        // remove the item.
        QString archivo = e.Value;
        FrmPropsImg::Mostrar(archivo, cancelado);
        if (cancelado || (archivo == e.Value && !nuevo))
            return false;
        e.Value = archivo;
        break;
    }
    case TipoElemento::Linea:
    case TipoElemento::Rectangulo:
    case TipoElemento::RectanguloRelleno: FrmPropsLinea::Mostrar(e, cancelado); break;
    default: Mensaje(Consts.value(1), 64, Consts.value(2)); return false;
    }
    if (!cancelado) {
        form_->Paint();
        form_->Changed = true;
    }
    return !cancelado;
}

void FrmEditaFormulario::PonerDentro()
{
    form_->PutInside();
}

void FrmEditaFormulario::AlinearObjetos()
{
    form_->AlignToGrid();
}

// Converts points to twips, 20 to the point: 6 points give 120. A step of 0 leaves no grid, and
// the alignment entries then become unavailable.
void FrmEditaFormulario::Rejilla(int puntos)
{
    form_->SetGrid(puntos * 20);
    // The same steps in the same order as the grid menu, so that index i names the same entry in
    // both.
    const int pasos[] = {0, 3, 6, 12, 24};
    for (int i = 0; i < 5; ++i)
        rejilla_[i]->setChecked(pasos[i] == puntos);
}
