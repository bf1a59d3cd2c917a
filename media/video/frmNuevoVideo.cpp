/*
 * Asks for a new video's file, category and description and hands them back as a NuevoVideo.
 * Mostrar packs the starting category into a request; the handler set by RegistraNuevoVideo runs
 * the dialog and returns a map that Mostrar unpacks. Inside, a click in the browser and a name
 * typed in the box both lead to Previsualiza, which records the file in elegido_ and enables the
 * accept button only if the player could open it. Aceptar checks the inputs, brings an outside
 * file into the videos folder and fills resultado_. Carga must run before exec, because it creates
 * the browser dfb_.
 */
#include "media/video/frmNuevoVideo.h"

#include "data/Consultas.h"
#include "media/Cursor.h"
#include "media/Medidas.h"
#include "media/video/BarraVideo.h"
#include "media/video/DatosVideos.h"
#include "media/video/FormasVideo.h"
#include "media/video/ReproductorVideo.h"
#include "media/video/TiposVideo.h"
#include "media/video/frmMostrarVideo.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "runtime/Colisiones.h"
#include "runtime/FileFunction.h"
#include "runtime/FileFunction.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"
#include "ui/cDirFileBox.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

using Medios::Px;
using namespace FormasVideo;

namespace {
// Enter in the name box acts on the name and goes no further: the dialog's
// default button must not accept with it.
class CajaNombreArchivo : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Set by the dialog that owns the box. While it is empty, Enter gets QLineEdit's usual
    // treatment.
    std::function<void()> AlIntro;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && AlIntro) {
            AlIntro();
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};
} // namespace

// v is written only after a map has come back, so on cancel the caller's values stay as they were.
bool frmNuevoVideo::Mostrar(NuevoVideo& v)
{
    Peticion p;
    p.tipo = TipoPeticion::NuevoVideo;
    p.titulo = QStringLiteral("Nuevo vídeo");
    p.extra.insert(QStringLiteral("categoria"), v.categoria);
    const QVariant r = Pregunta(p);
    if (r.isNull() || r.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap m = r.toMap();
    v.categoria = m.value(QStringLiteral("categoria")).toInt();
    v.archivo = m.value(QStringLiteral("archivo")).toString();
    v.descripcion = m.value(QStringLiteral("descripcion")).toString();
    v.copiado = m.value(QStringLiteral("copiado")).toBool();
    return true;
}

FrmNuevoVideo::FrmNuevoVideo(QWidget* dueño) : QDialog(dueño)
{
    Fija(this, QStringLiteral("frmNuevoVideo"), 9615, 5295);
    setWindowTitle(QStringLiteral("Nuevo vídeo"));
    // Const(n) picks these texts by position, so none may be moved and a new one goes at the end.
    // The empty entry at 0 makes the numbering start at 1, and %1 marks where a file or resource
    // name is put in.
    consts_ = QStringList{
        QString(),
        QStringLiteral("Debe elegir un vídeo."),
        QStringLiteral("Debe seleccionar una categoría."),
        QStringLiteral("Debe introducir una descripción para el vídeo."),
        QStringLiteral("Introduzca la ruta de un recurso de red."),
        QStringLiteral("Conectar a recurso"),
        QStringLiteral("No se pudo realizar la conexión al recurso de red %1. Compruebe que tanto el nombre de la "
                       "máquina como el del recurso son correctos, y que la máquina remota está en funcionamiento y "
                       "conectada a la red."),
        QStringLiteral("Ocurrió un error al abrir %1."),
        QStringLiteral("No se pudo copiar el vídeo %1 en la carpeta de vídeos.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmNuevoVideo"), consts_);

    auto* l3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("A&rchivo:"), 120, 120);
    picDirFile_ = new PictureBox(this, QStringLiteral("picDirFile"));
    picDirFile_->setGeometry(Px(960), Px(120), Px(2895), Px(2595));
    picDirFile_->BackColor(ColorSistema::Ventana);
    picDirFile_->ForeColor(ColorSistema::TextoVentana);
    picDirFile_->setFocusPolicy(Qt::StrongFocus);
    l3->setBuddy(picDirFile_);
    scroll_ = new QScrollBar(Qt::Vertical, picDirFile_);
    scroll_->setObjectName(QStringLiteral("Scroll"));
    scroll_->setFixedWidth(17);
    scroll_->setGeometry(picDirFile_->width() - 17, 0, 17, picDirFile_->height());
    auto* nombre = new CajaNombreArchivo(this);
    nombre->setObjectName(QStringLiteral("txtArchivo"));
    nombre->setGeometry(Px(960), Px(2775), Px(2895), Px(360));
    nombre->setAccessibleName(QStringLiteral("Nombre del archivo"));
    // Without a label of its own, the box says what it takes.
    nombre->setPlaceholderText(QStringLiteral("Nombre o ruta del archivo"));
    // A typed folder changes the browser's path, a call that Red treats as able to throw, so the
    // whole action runs inside Protegido.
    nombre->AlIntro = [this] { Protegido(windowTitle(), [&] { NombreEscrito(); }); };
    txtArchivo_ = nombre;

    auto* l2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Ca&tegoría:"), 120, 3360);
    panel_ = new PanelCategorias(this);
    panel_->setGeometry(Px(960), Px(3360), Px(2895), Px(1815));
    l2->setBuddy(panel_);

    picFrame_ = MarcoVideo(this, QStringLiteral("picFrame"));
    picFrame_->setGeometry(Px(3960), Px(120), Px(3615), Px(2655));
    video_ = CreaReproductor(picFrame_);
    video_->hide();
    barra_ = new BarraVideo(*video_, this);
    barra_->setGeometry(Px(3960), Px(2760), Px(3615), Px(375));

    auto* l1 = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("&Descripción:"), 3960, 3360);
    txtDesc_ = new QPlainTextEdit(this);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    txtDesc_->setTabChangesFocus(true);
    txtDesc_->setGeometry(Px(4920), Px(3360), Px(2655), Px(1815));
    l1->setBuddy(txtDesc_);

    cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 7800, 120, 1695, 372);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 7800, 600, 1695, 372);
    cmdRed_ = Boton(this, QStringLiteral("cmdRed"), QStringLiteral("R&ed..."), 7800, 1200, 1695, 372);
    cmdNuevaCateg_ = Boton(this, QStringLiteral("cmdNuevaCateg"), QStringLiteral("&Nueva categoría..."), 7800, 3360);
    // Each call places its second widget right after its first, so the chain depends on the calls
    // running in this order.
    setTabOrder(picDirFile_, txtArchivo_);
    setTabOrder(txtArchivo_, barra_->BotonPlayPause());
    setTabOrder(barra_->BotonPlayPause(), barra_->Deslizador());
    setTabOrder(barra_->Deslizador(), panel_);
    setTabOrder(panel_, txtDesc_);
    setTabOrder(txtDesc_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    setTabOrder(cmdCancelar_, cmdRed_);
    setTabOrder(cmdRed_, cmdNuevaCateg_);

    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmNuevoVideo::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdRed_, &QPushButton::clicked, this, &FrmNuevoVideo::Red);
    connect(cmdNuevaCateg_, &QPushButton::clicked, this, &FrmNuevoVideo::NuevaCategoria);
    connect(video_, &ReproductorVideo::PlaybackEnded, barra_, &BarraVideo::Fin);
    connect(video_, &ReproductorVideo::DblClick, this, &FrmNuevoVideo::DobleClicVideo);

    // The box forwards painting, mouse and keys to the browser object, which is null until Carga
    // creates it; hence the test of dfb_ in each of these handlers.
    picDirFile_->AlPintar = [this] {
        if (dfb_)
            dfb_->Paint();
    };
    picDirFile_->AlPulsar = [this](int boton, int, double x, double y) {
        if (boton == 1 && dfb_)
            dfb_->MouseDown(x, y);
    };
    picDirFile_->AlDobleClic = [this] {
        if (dfb_)
            dfb_->DblClick();
    };
    picDirFile_->AlTeclaAbajo = [this](int& tecla, int) {
        if (!dfb_)
            return;
        // List and folder navigation get the key first, and only one they refuse is compared with
        // 13 and 27. tecla is a reference and is set to 0 once the key has been acted on.
        if (dfb_->ODL.Navega(tecla) || dfb_->NavegaCarpetas(tecla)) {
            tecla = 0;
        } else if (tecla == 13) {
            // Enter opens a folder, or accepts a file as a double click does.
            dfb_->DblClick();
            tecla = 0;
        } else if (tecla == 27) {
            reject();
            tecla = 0;
        }
    };
    picDirFile_->AlTeclaPulsada = [this](int& tecla) {
        if (dfb_ && dfb_->ODL.SaltaAInicial(QChar(char16_t(tecla))))
            tecla = 0;
    };
    connect(scroll_, &QScrollBar::valueChanged, this, [this] {
        if (dfb_)
            dfb_->ScrollChange();
    });
}

FrmNuevoVideo::~FrmNuevoVideo()
{
    video_->CloseFile();
}

QString FrmNuevoVideo::Const(int n) const
{
    // value() gives an empty string for an index outside the list instead of failing.
    return consts_.value(n);
}

// Puts the dialog in its starting state: no file chosen, accept and bar disabled, a new browser on
// the videos folder. The browser's events are connected after the first Refresh, so nothing raised
// while the list fills can start a preview.
void FrmNuevoVideo::Carga(std::int32_t categoria)
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = NuevoVideo{};
    resultado_.categoria = categoria;
    elegido_.clear();
    cmdAceptar_->setEnabled(false);
    barra_->Habilita(false);
    dfb_ = std::make_unique<cDirFileBox>();
    dfb_->Output(picDirFile_);
    dfb_->Scroll(scroll_);
    // The loop includes NumPics itself: it is used as the last index, not as a count.
    for (int i = 0; i <= cDirFileBox::NumPics; ++i)
        dfb_->Pics(i, FrmPideArchivoCarpeta::IconoEntrada(i));
    dfb_->Path(Videos::Carpeta());
    dfb_->Filter(FiltroVideos());
    dfb_->Refresh();
    // With no file highlighted, the current preview and elegido_ stay as they are.
    dfb_->Eventos.Click = [this] {
        if (const QString archivo = dfb_->ArchivoResaltado(); !archivo.isEmpty())
            Previsualiza(archivo);
    };
    // The file named by the event is ignored: Aceptar works on elegido_, set by the preview. If
    // that file could not be opened the button is disabled, and choosing it does nothing.
    dfb_->Eventos.SelectedFile = [this](const QString&) {
        if (cmdAceptar_->isEnabled())
            Aceptar();
    };
    Protegido(windowTitle(), [&] {
        // Category 0 means that the caller gave none, and the panel then starts at the top of the
        // videos.
        panel_->Path(categoria != 0 ? RutaCategoria(categoria) : QStringLiteral("/Vídeos"));
    });
}

// Shows the file paused in the preview, or reports why it cannot be played. The inner block ends
// reloj's life before the message appears, and the success path returns from within it.
void FrmNuevoVideo::Previsualiza(const QString& archivo)
{
    {
        Medios::RelojDeArena reloj;
        barra_->Reinicia();
        // Recorded before the file is tried, so it is also set for one that fails. What bars that
        // file from being accepted is the disabled button, not an empty elegido_.
        elegido_ = archivo;
        video_->hide();
        video_->OpenFile(archivo);
        if (video_->Length() != -1) {
            barra_->Carga(video_->Length());
            // Playing and pausing at once leaves the video started but held, ready for the bar's
            // button.
            video_->Play();
            video_->Pause();
            // The limit is twice the native size: a 160 x 120 video grows to 320 x 240 at most,
            // even if the frame has more room.
            AjustaVideo(*video_, *picFrame_, 2);
            video_->show();
            barra_->Habilita(true);
            cmdAceptar_->setEnabled(true);
            return;
        }
        barra_->Habilita(false);
        cmdAceptar_->setEnabled(false);
    }
    Mensaje2(QString(Const(7)).replace(QStringLiteral("%1"), NombreArchivo(archivo)), Videos::MotivoSinReproduccion(),
             64, windowTitle());
}

void FrmNuevoVideo::NombreEscrito()
{
    QString t = txtArchivo_->text().trimmed();
    if (t.isEmpty() || !dfb_)
        return;
    // Tested before anything else, so that "*.mkv" is not looked up as a file name. The pattern
    // replaces the filter set in Carga.
    if (t.contains(u'*')) {
        dfb_->Filter(t);
        dfb_->Refresh();
        return;
    }
    // Only "~" alone or before a slash stands for the home folder: "~/clips/a.avi" loses its first
    // character and becomes the home path followed by "/clips/a.avi". A name such as "~a.avi" is
    // left as typed.
    if (t == u'~' || t.startsWith(QStringLiteral("~/")))
        t = QDir::homePath() + t.mid(1);
    // A relative name is resolved against the browser's folder, and an absolute one ignores it.
    // Without the fallback to the home folder, an empty path would mean the program's working
    // directory.
    const QFileInfo fi(QDir(dfb_->Path().isEmpty() ? QDir::homePath() : dfb_->Path()), t);
    if (fi.isDir()) {
        dfb_->Path(fi.absoluteFilePath());
        txtArchivo_->clear();
        return;
    }
    // Whether the file exists is not tested here; Previsualiza reports one that cannot be opened.
    // cleanPath folds "." and "..", so Aceptar later compares a plain path with the videos folder.
    Previsualiza(QDir::cleanPath(fi.absoluteFilePath()));
}

void FrmNuevoVideo::DobleClicVideo()
{
    if (!elegido_.isEmpty())
        frmMostrarVideo::Mostrar(elegido_);
}

// Checks the inputs in order and stops at the first one missing, with the focus on its control.
// Every early return leaves the dialog open and resultado_ untouched, so the user can correct the
// entry and accept again.
void FrmNuevoVideo::Aceptar()
{
    if (elegido_.isEmpty()) {
        Mensaje(Const(1), 64, windowTitle());
        picDirFile_->setFocus();
        return;
    }
    // The bare root counts as no category chosen.
    if (panel_->Path() == QLatin1String("/")) {
        Mensaje(Const(2), 64, windowTitle());
        panel_->setFocus();
        return;
    }
    if (txtDesc_->toPlainText().isEmpty()) {
        Mensaje(Const(3), 64, windowTitle());
        txtDesc_->setFocus();
        return;
    }
    const QString carpeta = Videos::Carpeta();
    QString archivo = elegido_;
    bool copiado = false;
    // The comparison respects case, so a folder whose name differs only in case counts as outside.
    if (!RutaDentroDeCarpeta(archivo, carpeta, Qt::CaseSensitive)) {
        // A first proposal: ResuelveColisionArchivo may settle on another destination and decides
        // through copiar whether a copy is needed. If copiar stays false nothing is copied, and
        // destino is taken as the video's file.
        QString destino = UneRuta(carpeta, NombreArchivo(archivo));
        bool copiar = false;
        bool resuelto = false;
        {
            Medios::RelojDeArena reloj;
            resuelto = Protegido(windowTitle(), [&] {
                CreaCarpetas(carpeta);
                ResuelveColisionArchivo(archivo, destino, copiar);
            });
        }
        if (!resuelto)
            return;
        // Refused before anything is copied: the row could not hold it.
        if (Videos::ArchAlmacenado(destino).size() > Videos::kLargoArch) {
            Mensaje(Videos::MensajeRutaLarga(), 48, windowTitle());
            return;
        }
        if (copiar) {
            QString motivo;
            const Videos::ResultadoCopia r = Videos::CopiaConProgreso(archivo, destino, motivo);
            // Cancelling the copy is the user's own choice, so it returns without a message,
            // unlike a failure.
            if (r == Videos::ResultadoCopia::Cancelado)
                return;
            if (r == Videos::ResultadoCopia::Fallido) {
                Mensaje2(QString(Const(8)).replace(QStringLiteral("%1"), NombreArchivo(archivo)), motivo, 16,
                         windowTitle());
                return;
            }
            // Remembered for the clean-up below and passed on to the caller in the result.
            copiado = true;
        }
        // The file already in the folder is held to the same length limit in the other branch,
        // measured on what ArchAlmacenado returns.
        archivo = destino;
    } else if (Videos::ArchAlmacenado(archivo).size() > Videos::kLargoArch) {
        Mensaje(Videos::MensajeRutaLarga(), 48, windowTitle());
        return;
    }
    std::int32_t categ = 0;
    // If the category cannot be resolved, the copy just made is removed, so that a second attempt
    // does not collide with it. A file that was not copied here is never deleted.
    if (!Protegido(windowTitle(), [&] { categ = IndiceCategoria(panel_->Path()); })) {
        if (copiado)
            QFile::remove(archivo);
        return;
    }
    resultado_.categoria = categ;
    resultado_.archivo = archivo;
    resultado_.descripcion = txtDesc_->toPlainText();
    resultado_.copiado = copiado;
    accept();
}

// Opens a network resource in the browser. A cancelled or empty answer leaves the current folder
// in place.
void FrmNuevoVideo::Red()
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = Const(4);
    p.titulo = Const(5);
    const QVariant r = Pregunta(p);
    const QString ruta = r.toString();
    if (r.isNull() || ruta.isEmpty())
        return;
    // Caught here and not through Protegido, so that the message can name the resource that
    // failed.
    try {
        dfb_->Path(ruta);
    } catch (const std::exception&) {
        Mensaje(QString(Const(6)).replace(QStringLiteral("%1"), ruta), 16, windowTitle());
    }
}

void FrmNuevoVideo::NuevaCategoria()
{
    Protegido(windowTitle(), [&] {
        const QString madre = panel_->Path();
        const QString nombre = CreaCategoria(madre);
        // The slash is added only when missing: "/Vídeos" and "Cine" give "/Vídeos/Cine", while
        // "/" gives "/Cine". An empty name means that nothing was created, and the selection
        // stays.
        if (!nombre.isEmpty())
            panel_->Path((madre.endsWith(u'/') ? madre : madre + u'/') + nombre);
    });
}

void RegistraNuevoVideo()
{
    RegistraDialogo(TipoPeticion::NuevoVideo, [](const Peticion& p) -> QVariant {
        FrmNuevoVideo f(DueñoDeAviso(p));
        f.Carga(p.extra.value(QStringLiteral("categoria")).toInt());
        if (f.exec() != QDialog::Accepted)
            return {};
        // v refers to a member of the dialog, so its values are copied into the map before f is
        // destroyed. Any result but acceptance answers null, which Mostrar reads as cancelled.
        const NuevoVideo& v = f.Resultado();
        return QVariantMap{{QStringLiteral("categoria"), v.categoria},
                           {QStringLiteral("archivo"), v.archivo},
                           {QStringLiteral("descripcion"), v.descripcion},
                           {QStringLiteral("copiado"), v.copiado}};
    });
}
