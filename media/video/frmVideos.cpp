/*
 * Keeps a list of videos, a player pane and an editable description in step with one another. A
 * category chosen in the panel, or a search, refills the list; the selected row goes through
 * ClickLista to MuestraVideoSeleccionado, which opens the file and loads the text. Typing marks
 * the video as pendiente_ and starts a countdown that ends in GuardaDescVideo, and steps that
 * replace the text store a waiting change first. The callado_ flag silences selection signals
 * while the window refills the list, and cargando_ keeps loaded text from counting as typing.
 * Database work runs inside Protegido, whose false result makes the callers that test it give up
 * the step.
 */
#include "media/video/frmVideos.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/MediosPreguntas.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/PresentacionMedios.h"
#include "media/Cursor.h"
#include "media/Medidas.h"
#include "media/frmBuscarImagenes.h"
#include "media/video/BarraVideo.h"
#include "media/video/BusquedaVideos.h"
#include "media/video/DatosVideos.h"
#include "media/video/FormasVideo.h"
#include "media/video/ReproductorVideo.h"
#include "media/video/frmMostrarVideo.h"
#include "media/video/frmNuevoVideo.h"
#include "media/video/frmSelVideo.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "questions/PanelEntidades.h"
#include "questions/VisoresElementos.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/TeclasEntidad.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaEntidades.h"
#include "ui/ListaOrdenada.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

using Medios::Px;
using Medios::Etiqueta;
using Medios::Fondo;
using Medios::kEtiqueta;
using Medios::kFondo;
using Medios::Separador;

namespace {
constexpr int kMargen = 16; // 240 twips

}

FrmVideos::FrmVideos(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmVideos"));
    setWindowTitle(QStringLiteral("Vídeos"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(Px(6135), Px(6495));
    Fondo(this, true);
    // The texts are looked up by position through Const(n), with an unused empty entry at 0 so
    // that numbering starts at 1. A text inserted in the middle would shift the later numbers,
    // here and in the localized set.
    consts_ = QStringList{QString(),
                          QStringLiteral("Debe seleccionar un vídeo antes de eliminarlo."),
                          QStringLiteral("Una vez que el vídeo sea eliminado no podrá ser recuperado. ¿Desea continuar?"),
                          QStringLiteral("Eliminar vídeo"),
                          QStringLiteral("(No se encontraron elementos)"),
                          QStringLiteral("Buscar vídeos"),
                          QStringLiteral("Resultado de la búsqueda"),
                          QStringLiteral("No se pudo cargar el vídeo %1."),
                          QStringLiteral("No se encontró el archivo del vídeo %1.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmVideos"), consts_);

    panel_ = new PanelCategorias(this);
    lstVids_ = new ListaOrdenada(this);
    lstVids_->setObjectName(QStringLiteral("lstVids"));
    picSplit_ = new Separador(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picVid_ = new QWidget(this);
    picVid_->setObjectName(QStringLiteral("picVid"));
    Fondo(picVid_, true);
    picFrame_ = new QFrame(picVid_);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    static_cast<QFrame*>(picFrame_)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Fondo(picFrame_, true);
    video_ = CreaReproductor(picFrame_);
    video_->hide();
    cmdPlayPause_ = new BotonReproduccion(picFrame_);
    cmdPlayPause_->setObjectName(QStringLiteral("cmdPlayPause"));
    cmdPlayPause_->resize(Px(375), Px(375));
    Fondo(cmdPlayPause_, true);
    PonBotonPlay(cmdPlayPause_, false);
    cmdPlayPause_->setEnabled(false);
    lblDesc_ = new QLabel(QStringLiteral("&Descripción:"), picVid_);
    lblDesc_->setObjectName(QStringLiteral("lblDesc"));
    QPalette pal = lblDesc_->palette();
    pal.setColor(QPalette::WindowText, kEtiqueta);
    lblDesc_->setPalette(pal);
    lblDesc_->adjustSize();
    txtDesc_ = new QPlainTextEdit(picVid_);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    txtDesc_->setTabChangesFocus(true);
    txtDesc_->setEnabled(false);
    lblDesc_->setBuddy(txtDesc_);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(100);
    setTabOrder(panel_, lstVids_);
    setTabOrder(lstVids_, cmdPlayPause_);
    setTabOrder(cmdPlayPause_, txtDesc_);

    connect(panel_, &PanelCategorias::SelectedPath, this, &FrmVideos::AlElegirRuta);
    // An import or a restore changed the rows: the pane and the list are read again.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] {
        // Refreshing the panel is guarded on its own, so the list is read again even when that
        // refresh fails. AlElegirRuta stores a waiting description before it reloads anything.
        Protegido(windowTitle(), [&] { panel_->Lista().Refresh(); });
        AlElegirRuta(panel_->Path());
    });
    connect(lstVids_, &QListWidget::itemSelectionChanged, this, [this] {
        // While the window refills the list itself, callado_ is true and these signals are
        // dropped; otherwise the passing selections of a refill would open videos one after
        // another.
        if (!callado_)
            ClickLista();
    });
    connect(cmdPlayPause_, &QPushButton::clicked, this, &FrmVideos::PlayPause);
    connect(txtDesc_, &QPlainTextEdit::textChanged, this, &FrmVideos::AlCambiarDescripcion);
    connect(timer1_, &QTimer::timeout, this, &FrmVideos::TickGuardado);
    connect(video_, &ReproductorVideo::PlaybackEnded, this, &FrmVideos::FinReproduccion);
    connect(video_, &ReproductorVideo::DblClick, this, &FrmVideos::PantallaCompleta);
    lstVids_->installEventFilter(this);
    panel_->Caja()->installEventFilter(this);
    // Layout comes before loading, because the first video is fitted to picFrame_. Loading comes
    // after the connections, because Carga relies on SelectedPath reaching AlElegirRuta to fill
    // the list.
    Coloca();
    Carga();
}

FrmVideos::~FrmVideos()
{
    // The player is a child widget, deleted by the QWidget destructor after this body has run, so
    // video_ can still be used here.
    video_->CloseFile();
}

QString FrmVideos::Const(int n) const
{
    // QStringList::value gives an empty string for an index out of range instead of asserting.
    return consts_.value(n);
}

void FrmVideos::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    Protegido(windowTitle(), [&] { panel_->Path(QStringLiteral("/Vídeos")); });
    // An empty category leaves a disabled list that still holds its "no elements" row, so the
    // count alone would not reveal it.
    if (!lstVids_->isEnabled() || lstVids_->count() == 0)
        MuestraVideoSeleccionado(0);
}

void FrmVideos::Coloca()
{
    const int alto = height();
    panel_->setGeometry(kMargen, kMargen, Px(3135), Px(1815));
    lstVids_->setGeometry(kMargen, Px(2160), Px(3135), std::max(0, alto - Px(2160) - kMargen));
    // QRect::right() is left + width - 1, so the 1 is added back to get the true edge; the
    // bottom() calls below need the same.
    const int izq = lstVids_->geometry().right() + 1 + kMargen;
    picSplit_->setGeometry(izq, 0, 2, alto);
    picVid_->setGeometry(izq + 2, 0, std::max(0, width() - izq - 2), alto);
    const int ancho = picVid_->width(), altoVid = picVid_->height();
    int w = std::max(0, ancho - 2 * kMargen);
    int h = w * 3 / 4;
    // The frame keeps 4:3 until the height runs short, because Px(1200) stays reserved for the
    // description. A width of 400 asks for 300; if only 250 is left the height becomes 250 and the
    // width stays 400. The outer max keeps a tiny window from giving a negative size.
    h = std::max(0, std::min(h, altoVid - Px(1200)));
    picFrame_->setGeometry(kMargen, kMargen, w, h);
    lblDesc_->move(kMargen, picFrame_->geometry().bottom() + 1 + Px(120));
    const int x = lblDesc_->geometry().right() + 1 + Px(120);
    txtDesc_->setGeometry(x, lblDesc_->y(), std::max(0, ancho - kMargen - x),
                          std::max(0, altoVid - kMargen - lblDesc_->y()));
    ColocaMarco();
}

void FrmVideos::ColocaMarco()
{
    // isVisible() is false until the whole window is on screen, even after show() on the player.
    // The isHidden() test also catches a video loaded by the constructor, which must be fitted
    // too.
    if (video_->isVisible() || !video_->isHidden())
        AjustaVideo(*video_, *picFrame_, 2);
    const QRect r = picFrame_->contentsRect();
    cmdPlayPause_->move(r.left(), r.bottom() + 1 - cmdPlayPause_->height());
    // The button shares the frame with the player and overlaps its lower left corner, so it has to
    // be raised above it.
    cmdPlayPause_->raise();
}

void FrmVideos::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (windowState() & Qt::WindowMinimized)
        return;
    Coloca();
}

void FrmVideos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

void FrmVideos::closeEvent(QCloseEvent* e)
{
    if (timer1_->isActive())
        GuardaDescVideo();
    QWidget::closeEvent(e);
}

bool FrmVideos::PreguntaCierre()
{
    // Saves what is waiting and lets the closing go on whatever comes of it; this window does not
    // veto.
    if (timer1_->isActive())
        GuardaDescVideo();
    return true;
}

bool FrmVideos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The verb keys are tried first, for the list and the category box alike. Returning true
    // swallows the key, so Space does not also reach the list's own handling.
    if (AtiendeTeclaVerbo(*this, k))
        return true;
    // Space on the list plays or pauses the video shown.
    if (o == lstVids_ && k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier
        && cmdPlayPause_->isEnabled()) {
        PlayPause();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FrmVideos::LlenaDesdeConsulta(const QString& sql)
{
    LlenaListaCallada(lstVids_, callado_, sql);
}

void FrmVideos::AlElegirRuta(const QString& ruta)
{
    // After a search the panel's path is the results caption, which has no leading slash. Ignoring
    // it keeps the found rows from being replaced by a category.
    if (!ruta.startsWith(u'/'))
        return;
    if (timer1_->isActive())
        GuardaDescVideo();
    Protegido(windowTitle(), [&] {
        LlenaCategoriaCallada(lstVids_, callado_, 10, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
    });
    if (lstVids_->isEnabled() && lstVids_->count() > 0) {
        // If the refill already left row 0 current and selected, setCurrentRow(0) would change
        // nothing and emit no signal, so the video is shown directly. In the other case the signal
        // leads to ClickLista.
        if (lstVids_->currentRow() == 0 && lstVids_->item(0)->isSelected())
            ClickLista();
        else
            lstVids_->setCurrentRow(0);
    } else {
        MuestraVideoSeleccionado(0);
    }
    QuitaResultados(*panel_);
}

std::int32_t FrmVideos::Seleccionado() const
{
    return DatoSeleccionado(lstVids_);
}

void FrmVideos::ClickLista()
{
    // The save reads the text box, so it must run before the new video overwrites it. An emptied
    // box has its timer stopped, so it is skipped here and the stored text comes back on the next
    // visit.
    if (timer1_->isActive())
        GuardaDescVideo();
    MuestraVideoSeleccionado(Seleccionado());
}

// Index 0 clears the pane. The description box is overwritten without being saved, so a waiting
// change has to be stored or dropped beforehand.
void FrmVideos::MuestraVideoSeleccionado(std::int32_t indice)
{
    video_->CloseFile();
    video_->hide();
    PonBotonPlay(cmdPlayPause_, false);
    QString desc, arch;
    bool hay = false;
    if (indice != 0) {
        Protegido(windowTitle(), [&] {
            auto rs = BD().OpenRecordset(QStringLiteral("select * from Videos where Index = ")
                                         + QString::number(indice) + u';');
            if (!rs->Eof()) {
                desc = VarToStr(rs->Fields(QStringLiteral("Desc"))->Value());
                arch = VarToStr(rs->Fields(QStringLiteral("Arch"))->Value());
                hay = true;
            }
            rs->CloseEx();
        });
    }
    {
        // setPlainText emits textChanged just as typing does; with cargando_ set,
        // AlCambiarDescripcion ignores it and no save is scheduled. The old value returns at the
        // end of the block.
        const QScopedValueRollback<bool> mudo(cargando_, true);
        txtDesc_->setPlainText(desc);
    }
    // Editing depends on the row and not on the file, so a video that cannot be played can still
    // be described, deleted or opened in the viewer.
    txtDesc_->setEnabled(hay);
    // A row deleted meanwhile shows nothing.
    actual_ = hay ? indice : 0;
    if (!hay) {
        cmdPlayPause_->setEnabled(false);
        return;
    }
    bool cargado = false;
    {
        Medios::RelojDeArena reloj;
        video_->OpenFile(Videos::RutaArchivo(arch));
        // A length of -1 counts as a failed open. Otherwise Play followed at once by Pause leaves
        // the video loaded and still, matching the button's stopped face.
        if (video_->Length() != -1) {
            video_->Play();
            video_->Pause();
            video_->show();
            AjustaVideo(*video_, *picFrame_, 2);
            cargado = true;
        }
    }
    cmdPlayPause_->setEnabled(cargado);
    if (!cargado) {
        video_->hide();
        FormasVideo::Mensaje2(QString(Const(7)).replace(QStringLiteral("%1"), arch), Videos::MotivoSinReproduccion(),
                              16, windowTitle());
    }
}

void FrmVideos::PlayPause()
{
    // The button itself holds the playing state. Code that stops playback must therefore reset it,
    // as FinReproduccion and MuestraVideoSeleccionado do, or the next click would pause instead of
    // play.
    if (BotonEnPlay(cmdPlayPause_)) {
        video_->Pause();
        PonBotonPlay(cmdPlayPause_, false);
    } else {
        video_->Play();
        PonBotonPlay(cmdPlayPause_, true);
    }
}

void FrmVideos::FinReproduccion()
{
    video_->SeekTo(0);
    PonBotonPlay(cmdPlayPause_, false);
}

void FrmVideos::PantallaCompleta()
{
    if (actual_ == 0)
        return;
    QString ruta;
    // The path is read from the database again; a failed read or an empty path opens nothing.
    if (Protegido(windowTitle(), [&] { ruta = Videos::RutaDeVideo(actual_); }) && !ruta.isEmpty())
        frmMostrarVideo::Mostrar(ruta);
}

void FrmVideos::AlCambiarDescripcion()
{
    if (cargando_ || actual_ == 0)
        return;
    // The owner of the text is noted at the keystroke, so the save does not depend on which video
    // is shown later. Each change also restarts the full countdown.
    pendiente_ = actual_;
    cuenta_ = kTicsGuardado;
    // An empty box is never stored: no ticks until the next keystroke.
    if (txtDesc_->toPlainText().isEmpty())
        timer1_->stop();
    else
        timer1_->start();
}

void FrmVideos::TickGuardado()
{
    // The count starts at 20, so nineteen ticks bring it to 1 and the twentieth reaches 0 and
    // saves.
    if (--cuenta_ <= 0)
        GuardaDescVideo();
}

void FrmVideos::GuardaDescVideo()
{
    // Stopping first keeps a tick from starting the same save again while a message is open.
    timer1_->stop();
    const QString desc = txtDesc_->toPlainText();
    const std::int32_t n = pendiente_;
    if (desc.isEmpty() || n == 0)
        return;
    // Cleared before the attempt, so a failed save is reported once and not retried until the text
    // is edited again.
    pendiente_ = 0;
    bool guardado = false;
    if (!Protegido(windowTitle(), [&] { guardado = Videos::GuardaDescripcion(n, desc); }))
        return;
    if (!guardado) {
        // Deleted elsewhere (another program, a restore): nothing is stored.
        Mensaje(QStringLiteral("El vídeo ya no existe en la base de datos: no se ha guardado su descripción."),
                EstiloMsg::Informacion, windowTitle());
        return;
    }
    RenombraDato(lstVids_, n, desc, callado_);
}

void FrmVideos::Añadir()
{
    if (timer1_->isActive())
        GuardaDescVideo();
    NuevoVideo v;
    const bool busqueda = EnResultados(*panel_);
    // After a search the path names no category, so the dialog is given 0.
    v.categoria = busqueda ? 0 : IndiceCategoria(panel_->Path());
    if (!frmNuevoVideo::Mostrar(v))
        return;
    // A copy made for a row that is not added goes again.
    const auto quitaCopia = [&] {
        if (v.copiado)
            QFile::remove(v.archivo);
    };
    const QString arch = Videos::ArchAlmacenado(v.archivo);
    // The limit applies to the path as stored, which for a file inside the video folder is
    // relative, such as Sub/nuevo.avi, and not to the full path.
    if (arch.size() > Videos::kLargoArch) {
        quitaCopia();
        Mensaje(Videos::MensajeRutaLarga(), 48, windowTitle());
        return;
    }
    if (!ExisteArchivo(v.archivo)) {
        Mensaje(QString(Const(8)).replace(QStringLiteral("%1"), v.archivo), 16, windowTitle());
        return;
    }
    std::int32_t nuevo = 0;
    if (!Protegido(windowTitle(), [&] { nuevo = Videos::Inserta(v.categoria, v.descripcion, arch); })) {
        quitaCopia();
        return;
    }
    Protegido(windowTitle(), [&] {
        const QString ruta = RutaCategoria(v.categoria);
        // A different path refills the list through SelectedPath; when the panel is already there,
        // the list is refilled directly so that the new row appears.
        if (panel_->Path() != ruta)
            panel_->Path(ruta);
        else
            ActualizaListaVideos();
    });
    SeleccionaVideoEnLista(nuevo);
}

void FrmVideos::Borrar()
{
    // What is shown: the list selects its row, or none when it is not
    // listed (Mostrar of an item added since the list was filled).
    const std::int32_t n = Seleccionado() != 0 ? Seleccionado() : actual_;
    if (n == 0) {
        Mensaje(Const(1), 64, Const(3));
        return;
    }
    if (Mensaje(Const(2), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(3)) != RespuestaMsg::Si)
        return;
    if (!Protegido(windowTitle(), [&] { BorraMedio(MedioPregunta::Video, n); }))
        return;
    // A description still waiting belongs to the video gone.
    if (pendiente_ == n) {
        timer1_->stop();
        pendiente_ = 0;
    }
    // With Alfa and Beta listed, deleting Alfa shows Beta; deleting the only entry ends here with
    // the pane cleared.
    if (QuitaFilaLista(lstVids_, FilaDeDato(lstVids_, n), callado_, Const(4)))
        MuestraVideoSeleccionado(0);
}

void FrmVideos::Buscar()
{
    QString texto;
    if (!Videos::PideTextoBusqueda(Const(5), texto))
        return;
    BuscarTexto(texto);
}

void FrmVideos::BuscarTexto(const QString& texto)
{
    if (timer1_->isActive())
        GuardaDescVideo();
    Protegido(windowTitle(), [&] {
        const QString sql = Videos::ConsultaBusqueda(BD(), texto);
        {
            Medios::RelojDeArena reloj;
            LlenaDesdeConsulta(sql);
        }
        // Kept only once the fill has succeeded, so a later refresh repeats the last search that
        // worked. A failure skips the results caption as well.
        consulta_ = sql;
        MuestraResultados(*panel_, Const(6));
    });
    if (EligePrimeraFila(lstVids_)) {
        lstVids_->setFocus();
    } else {
        MuestraVideoSeleccionado(0);
    }
}

void FrmVideos::ActualizaListaVideos()
{
    if (!EnResultados(*panel_)) {
        AlElegirRuta(panel_->Path());
        return;
    }
    // Errors are not caught here, so a caller has to wrap this in Protegido, as Añadir does.
    LlenaDesdeConsulta(consulta_);
    if (EligePrimeraFila(lstVids_))
        lstVids_->setFocus();
}

void FrmVideos::SeleccionaVideoEnLista(std::int32_t indice)
{
    SeleccionaDato(lstVids_, indice, callado_, [this] { ClickLista(); });
}

void FrmVideos::Mostrar(int indice)
{
    TraeAlFrente(this);
    Protegido(windowTitle(), [&] { VaACategoriaDe(*panel_, QStringLiteral("Videos"), indice); });
    SeleccionaVideoEnLista(indice);
    // A video added since the list was filled has no row to select, so it is shown directly.
    // Borrar then falls back on actual_ for it.
    if (actual_ != indice)
        MuestraVideoSeleccionado(indice);
}

void RegistraVentanasVideos(RegistroVentanas& registro)
{
    RegistraBuscarImagenes();
    RegistraVisorVideos();
    RegistraNuevoVideo();
    RegistraSelVideo();
    registro.RegistraVentana(QStringLiteral("frmVideos"), ModoVentana::HijaMdi,
                             [](FrmMain& principal) { return new FrmVideos(principal); });
    Visores().MostrarVideo = &frmMostrarVideo::Mostrar;
    Selectores().SeleccionaVideo = &frmSelVideo::Mostrar;
}

void RegistraVentanasVideos()
{
    RegistraVentanasVideos(RegistroVentanas::Global());
}
