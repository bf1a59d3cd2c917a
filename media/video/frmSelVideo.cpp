/*
 * Lets the user pick a video already in the library, by category or by text search, and answers
 * with its index, or 0 for none. Both ways fill the same list, and ClickLista then brings the
 * preview and the accept button into line with the selection. Previsualiza remembers the loaded
 * video in cargado_ and opens a file only when the index differs from it. After a search the
 * category panel shows a results title as its path, which stays until a real category is chosen.
 */
#include "media/video/frmSelVideo.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "media/Cursor.h"
#include "media/Medidas.h"
#include "media/video/BarraVideo.h"
#include "media/video/BusquedaVideos.h"
#include "media/video/DatosVideos.h"
#include "media/video/FormasVideo.h"
#include "media/video/ReproductorVideo.h"
#include "media/video/frmMostrarVideo.h"
#include "platform/Avisos.h"
#include "questions/PanelCategorias.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "ui/ListaEntidades.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using Medios::Px;
using namespace FormasVideo;

// A null answer and a cancelled dialog both come back as 0, so 0 cannot stand for a video.
std::int32_t frmSelVideo::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::SeleccionarVideo;
    p.titulo = QStringLiteral("Seleccionar vídeo");
    const QVariant r = Pregunta(p);
    return r.isNull() ? 0 : r.toInt();
}

FrmSelVideo::FrmSelVideo(QWidget* dueño) : QDialog(dueño)
{
    Fija(this, QStringLiteral("frmSelVideo"), 9660, 4455);
    setWindowTitle(QStringLiteral("Seleccionar vídeo"));
    consts_ = QStringList{QString(), QStringLiteral("Buscar vídeos"), QStringLiteral("Resultados de la búsqueda")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmSelVideo"), consts_);

    auto* l1 = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Ca&tegoría:"), 120, 120);
    panel_ = new PanelCategorias(this);
    panel_->setGeometry(Px(120), Px(360), Px(3135), Px(1815));
    l1->setBuddy(panel_);
    auto* l2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("&Vídeo:"), 120, 2280);
    lstVids_ = new ListaOrdenada(this);
    EligeAlEntrar(lstVids_);
    lstVids_->setObjectName(QStringLiteral("lstVids"));
    lstVids_->setGeometry(Px(120), Px(2520), Px(3135), Px(1815));
    l2->setBuddy(lstVids_);

    auto* marco = new QGroupBox(this);
    marco->setGeometry(Px(3360), Px(240), Px(4695), Px(4095));
    chkPreview_ = new QCheckBox(QStringLiteral("Vista &previa"), this);
    chkPreview_->setObjectName(QStringLiteral("chkPreview"));
    chkPreview_->setGeometry(Px(3480), Px(240) - 6, Px(1095) + 20, Px(255));
    chkPreview_->setAutoFillBackground(true);
    picFrame_ = MarcoVideo(marco, QStringLiteral("picFrame"));
    picFrame_->setGeometry(Px(240), Px(360), Px(4215), Px(3135));
    video_ = CreaReproductor(picFrame_);
    video_->hide();
    barra_ = new BarraVideo(*video_, marco);
    barra_->setGeometry(Px(240), Px(3480), Px(4215), Px(375));

    cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 8280, 360, 1215);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 8280, 840, 1215);
    cmdBuscar_ = Boton(this, QStringLiteral("cmdBuscar"), QStringLiteral("&Buscar..."), 8280, 1440, 1215);
    setTabOrder(panel_, lstVids_);
    setTabOrder(lstVids_, chkPreview_);
    setTabOrder(chkPreview_, barra_->BotonPlayPause());
    setTabOrder(barra_->BotonPlayPause(), barra_->Deslizador());
    setTabOrder(barra_->Deslizador(), cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    setTabOrder(cmdCancelar_, cmdBuscar_);

    connect(panel_, &PanelCategorias::SelectedPath, this, &FrmSelVideo::AlElegirRuta);
    connect(lstVids_, &QListWidget::itemSelectionChanged, this, &FrmSelVideo::ClickLista);
    connect(lstVids_, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdAceptar_->isEnabled())
            Aceptar();
    });
    connect(chkPreview_, &QCheckBox::clicked, this, &FrmSelVideo::ClickVistaPrevia);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmSelVideo::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBuscar_, &QPushButton::clicked, this, &FrmSelVideo::Buscar);
    connect(video_, &ReproductorVideo::PlaybackEnded, barra_, &BarraVideo::Fin);
    // Works on the loaded video, not on the selected row. If its path cannot be obtained,
    // Protegido returns false and the viewer is not opened.
    connect(video_, &ReproductorVideo::DblClick, this, [this] {
        if (cargado_ == 0)
            return;
        QString ruta;
        if (Protegido(windowTitle(), [&] { ruta = Videos::RutaDeVideo(cargado_); }))
            frmMostrarVideo::Mostrar(ruta);
    });
}

FrmSelVideo::~FrmSelVideo()
{
    video_->CloseFile();
}

QString FrmSelVideo::Const(int n) const
{
    return consts_.value(n);
}

void FrmSelVideo::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = 0;
    cargado_ = 0;
    cmdAceptar_->setEnabled(false);
    barra_->Habilita(false);
    Protegido(windowTitle(), [&] { panel_->Path(QStringLiteral("/Vídeos")); });
    panel_->setFocus();
}

void FrmSelVideo::AlElegirRuta(const QString& ruta)
{
    // Category paths begin with a slash. The results title that BuscarTexto puts in the panel does
    // not, so selecting it leaves the found videos in the list.
    if (!ruta.startsWith(u'/'))
        return;
    Protegido(windowTitle(), [&] {
        Medios::RelojDeArena reloj;
        LlenaListaElementosCategoria(10, lstVids_, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
        // The list starts with no row chosen. ClickLista is then called directly, so the preview
        // and the button are reset even if no selection signal was sent.
        lstVids_->setCurrentRow(-1);
        lstVids_->clearSelection();
    });
    ClickLista();
    cListaCategs& l = panel_->Lista();
    // Entry 1 holds the results title after a search. Choosing a category ends the search, so the
    // title is emptied, and the panel is refreshed only when there was one.
    if (!l.NameSpace(1).isEmpty()) {
        l.NameSpace(1, QString());
        l.Refresh();
    }
}

// Gives the index stored in the selected row's UserRole data. A disabled list counts as having no
// selection, even if it still holds rows.
std::int32_t FrmSelVideo::Seleccionado() const
{
    const auto sel = lstVids_->selectedItems();
    if (!lstVids_->isEnabled() || sel.isEmpty())
        return 0;
    return sel.first()->data(Qt::UserRole).toInt();
}

void FrmSelVideo::ClickLista()
{
    const std::int32_t n = Seleccionado();
    Previsualiza(n != 0 && chkPreview_->isChecked() ? n : 0);
    // Depends on the selection alone, so a video can be accepted with the preview switched off.
    cmdAceptar_->setEnabled(n != 0);
}

void FrmSelVideo::ClickVistaPrevia()
{
    const std::int32_t n = Seleccionado();
    Previsualiza(n != 0 && chkPreview_->isChecked() ? n : 0);
}

// Shows one video in the preview, or clears it for 0. Clearing rewinds and pauses but keeps the
// file open and cargado_ unchanged: going from 7 to 0 and back to 7 opens the file once.
void FrmSelVideo::Previsualiza(std::int32_t indice)
{
    video_->hide();
    barra_->Reinicia();
    if (indice == 0) {
        video_->SeekTo(0);
        video_->Pause();
        barra_->Habilita(false);
        return;
    }
    if (indice != cargado_) {
        // Recorded before the file is tried, so one that fails is not opened again while it
        // remains the last video asked for.
        cargado_ = indice;
        Medios::RelojDeArena reloj;
        QString ruta;
        Protegido(windowTitle(), [&] { ruta = Videos::RutaDeVideo(indice); });
        video_->OpenFile(ruta);
        if (video_->Length() >= 0) {
            barra_->Carga(video_->Length());
            AjustaVideo(*video_, *picFrame_, 2);
            video_->Play();
            video_->Pause();
        }
    }
    // A file that cannot be opened previews nothing; the video can still be chosen.
    const bool abierto = video_->Length() >= 0;
    if (abierto) {
        // Needed for a video loaded earlier too: Reinicia has just reset the bar, and the block
        // above was skipped.
        barra_->Carga(video_->Length());
        video_->show();
    }
    barra_->Habilita(abierto);
}

// Reads the selection afresh instead of using cargado_, which may be another video when the
// preview is off.
void FrmSelVideo::Aceptar()
{
    const std::int32_t n = Seleccionado();
    if (!n)
        return;
    resultado_ = n;
    accept();
}

void FrmSelVideo::Buscar()
{
    QString texto;
    if (!Videos::PideTextoBusqueda(Const(1), texto))
        return;
    BuscarTexto(texto);
}

// Replaces the list's contents with the videos found, whatever category is selected. The first
// result is chosen at once, so its preview follows; with none, ClickLista clears the preview and
// disables the accept button.
void FrmSelVideo::BuscarTexto(const QString& texto)
{
    Protegido(windowTitle(), [&] {
        Medios::RelojDeArena reloj;
        LlenaLista(lstVids_, Videos::ConsultaBusqueda(BD(), texto), QStringLiteral("Desc"), true,
                   QStringLiteral("Index"));
    });
    if (lstVids_->isEnabled() && lstVids_->count() > 0) {
        lstVids_->setCurrentRow(0);
        lstVids_->setFocus();
    }
    ClickLista();
    // Comes after the list is filled: the title is first entered in the panel and then selected as
    // its path. AlElegirRuta ignores it if the panel reports the change.
    Protegido(windowTitle(), [&] {
        cListaCategs& l = panel_->Lista();
        l.NameSpace(1, Const(2));
        l.Path(Const(2));
    });
}

void RegistraSelVideo()
{
    RegistraDialogo(TipoPeticion::SeleccionarVideo, [](const Peticion& p) -> QVariant {
        FrmSelVideo f(DueñoDeAviso(p));
        f.Carga();
        f.exec();
        // The outcome of exec is not needed: Carga sets the result to 0 and only Aceptar changes
        // it, so cancelling answers 0.
        return f.Resultado();
    });
}
