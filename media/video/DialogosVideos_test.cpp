// The viewer, the new-video dialog and the picker, on the fake player.
#include "media/frmBuscarImagenes.h"
#include "media/video/DatosVideos.h"
#include "media/video/PruebaVideos.h"
#include "media/video/BarraVideo.h"
#include "media/video/frmMostrarVideo.h"
#include "media/video/frmNuevoVideo.h"
#include "media/video/frmSelVideo.h"
#include "platform/PictureBox.h"
#include "media/video/TiposVideo.h"
#include <QLineEdit>
#include "ui/TextosCortados.h"
#include "runtime/FileFunction.h"
#include "questions/PanelCategorias.h"
#include "ui/cDirFileBox.h"
#include "ui/frmStatus.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/MayorArchivo.h"

#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// While a test sets it, every write to a file in this folder finds the disk
// full.
QByteArray gCarpetaLlena;
} // namespace

// Defined in the test program, this write comes before the C library's for calls bound
// dynamically, which lets a test make the disk fail beneath unchanged code. Writes inside
// gCarpetaLlena fail with ENOSPC, those that CabeEnElDisco turns down fail as well, and the rest
// go on to the real function.
extern "C" ssize_t write(int fd, const void* datos, size_t n)
{
    // RTLD_NEXT finds the definition that follows this one. Calling write by name would come back
    // here and recurse without end. It is looked up once and kept.
    static const auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
    // The slash keeps out folders that only begin the same: /a/Vid covers /a/Vid/x but not
    // /a/Vidas/x. The test for empty comes first because an unset folder would leave just "/" and
    // match every absolute path.
    if (!gCarpetaLlena.isEmpty() && RutaDescriptor(fd).startsWith(gCarpetaLlena + '/')) {
        errno = ENOSPC;
        return -1;
    }
    if (!CabeEnElDisco(fd, n))
        return -1;
    return real(fd, datos, n);
}

namespace {
// The tests read the play button's state from this property: "1" while the clip plays, "0" while
// it is paused.
QString Tag(const QPushButton* b)
{
    return b->property("Tag").toString();
}

// The event goes straight to the widget, so the keyboard focus plays no part in who gets it, and
// it has been handled by the time the call returns.
void Tecla(QWidget* w, int tecla)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// --- The viewer: no database.
class Visor : public ::testing::Test {
protected:
    // The fake player has to be in place before a viewer is built: Video() casts to
    // ReproductorFalso without a check, which holds only for players made while it is installed.
    // The clip is four bytes of text, since nothing here decodes it.
    void SetUp() override
    {
        ReproductorFalso::Instala();
        ASSERT_TRUE(tmp.isValid());
        archivo = tmp.filePath(QStringLiteral("clip.avi"));
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("clip");
    }
    // Runs after the test body, when the viewers local to it are already destroyed.
    void TearDown() override { ReproductorFalso::Quita(); }
    ReproductorFalso& Video(FrmMostrarVideo& v) { return *static_cast<ReproductorFalso*>(v.Video()); }

    QTemporaryDir tmp;
    QString archivo;
};
}

// The first position reported only gives later ones something to be compared with, so a pointer
// that happens to rest on the window does not bring up the buttons. Here (100, 100) twice shows
// nothing, and (150, 100) shows both.
TEST_F(Visor, ElPrimerMovimientoNoMuestraNadaYElSegundoAmbosBotones)
{
    FrmMostrarVideo v;
    v.Carga(archivo);
    EXPECT_TRUE(Video(v).Reproduciendo());
    EXPECT_EQ(Video(v).Archivo(), archivo);
    EXPECT_TRUE(v.BotonCerrar()->isHidden());
    EXPECT_TRUE(v.BotonPlayPause()->isHidden());
    EXPECT_EQ(Tag(v.BotonPlayPause()), QStringLiteral("1"));
    EXPECT_TRUE(v.Temporizador()->isActive());
    Video(v).Mueve(100, 100);
    EXPECT_TRUE(v.BotonCerrar()->isHidden());
    // The same place again with no button is no movement.
    Video(v).Mueve(100, 100);
    EXPECT_TRUE(v.BotonCerrar()->isHidden());
    Video(v).Mueve(150, 100);
    EXPECT_FALSE(v.BotonCerrar()->isHidden());
    EXPECT_FALSE(v.BotonPlayPause()->isHidden());
}

// TickOcultar is called by hand, so the test does not wait for the timer. Thirty ticks after the
// last movement the buttons are still there, and the thirty-first hides them. A pause stops the
// timer, which is what keeps them in view.
TEST_F(Visor, LosBotonesSeOcultanEnElTic31MientrasReproduceYSeQuedanEnPausa)
{
    FrmMostrarVideo v;
    v.Carga(archivo);
    Video(v).Mueve(1, 1);
    Video(v).Mueve(2, 2);
    for (int i = 1; i <= 30; ++i)
        v.TickOcultar();
    EXPECT_FALSE(v.BotonCerrar()->isHidden());
    v.TickOcultar();
    EXPECT_TRUE(v.BotonCerrar()->isHidden());
    EXPECT_TRUE(v.BotonPlayPause()->isHidden());

    // A fresh movement comes before the pause; the checks after it cover both the buttons and the
    // stopped timer, as a timer still running would go on counting towards hiding them.
    Video(v).Mueve(3, 3);
    v.PlayPause();
    EXPECT_FALSE(Video(v).Reproduciendo());
    EXPECT_EQ(v.BotonPlayPause()->text(), QStringLiteral("4"));
    EXPECT_EQ(Tag(v.BotonPlayPause()), QStringLiteral("0"));
    EXPECT_FALSE(v.Temporizador()->isActive());
    EXPECT_FALSE(v.BotonCerrar()->isHidden());
}

// Each block builds its own viewer because each one ends with the window closed. Space toggles
// playback and Escape rejects the dialog at once, while the end of the clip and the close button
// are followed by a tick before the window is expected to be gone.
TEST_F(Visor, TeclasYFinDelVideo)
{
    {
        FrmMostrarVideo v;
        v.Carga(archivo);
        Tecla(&v, Qt::Key_Space);
        EXPECT_FALSE(Video(v).Reproduciendo());
        EXPECT_EQ(Tag(v.BotonPlayPause()), QStringLiteral("0"));
        Tecla(&v, Qt::Key_Space);
        EXPECT_TRUE(Video(v).Reproduciendo());
        // The caption is ";" while playing and "4" while paused, in step with the tag.
        EXPECT_EQ(v.BotonPlayPause()->text(), QStringLiteral(";"));
        v.show();
        Tecla(&v, Qt::Key_Escape);
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(v.result(), QDialog::Rejected);
        EXPECT_TRUE(Video(v).Archivo().isEmpty()); // released
    }
    {
        FrmMostrarVideo v;
        v.Carga(archivo);
        v.show();
        // The end of the clip does not close the window by itself; the next tick does.
        Video(v).Termina();
        EXPECT_TRUE(v.isVisible());
        v.TickOcultar();
        EXPECT_FALSE(v.isVisible());
    }
    {
        FrmMostrarVideo v;
        v.Carga(archivo);
        v.show();
        v.BotonCerrar()->click();
        // The button stops playback at once; the test then gives one tick before it looks at the
        // window.
        EXPECT_FALSE(Video(v).Reproduciendo());
        v.TickOcultar();
        EXPECT_FALSE(v.isVisible());
    }
}

// The fake refuses the names in ilegibles, which are matched without their folder. A clip that
// fails to open hides the video surface, but the viewer still follows the mouse and the keys, so
// the user is not left before a black screen with no way out.
TEST_F(Visor, UnArchivoQueNoSeAbreDejaLaPantallaNegraYSeCierra)
{
    ReproductorFalso::Comun().ilegibles.insert(QStringLiteral("clip.avi"));
    FrmMostrarVideo v;
    v.Carga(archivo);
    EXPECT_TRUE(v.Video()->isHidden());
    Video(v).Mueve(1, 1);
    Video(v).Mueve(2, 2);
    EXPECT_FALSE(v.BotonCerrar()->isHidden());
    v.show();
    Tecla(&v, Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
}

// --- The new-video dialog.
namespace {
// Each test of the new-video dialog runs once per database engine, through the instantiation
// further down.
class NuevoVideo_ : public PruebaVideos {
protected:
    // Chunk size and hook are globals of the program and would carry over into the next test. A
    // hook left in place would also hold references to locals of a test that has ended.
    void TearDown() override
    {
        Videos::TamañoBloque() = 1 << 20;
        Videos::TrasBloque() = nullptr;
        PruebaVideos::TearDown();
    }
    // Chooses the file, types a description and accepts.
    std::unique_ptr<FrmNuevoVideo> Acepta(const QString& archivo, std::int32_t categ = 0)
    {
        auto d = std::make_unique<FrmNuevoVideo>();
        // A categ of 0 means that the test does not care about the category, and temaA is taken.
        d->Carga(categ ? categ : temaA);
        d->Previsualiza(archivo);
        d->Descripcion()->setPlainText(QStringLiteral("Un vídeo"));
        // Aceptar may refuse. Nothing is asserted here, so that tests of a refusal can use this
        // helper too and look at result() themselves.
        d->Aceptar();
        return d;
    }
    QStringList ArchivosEnCarpeta()
    {
        // Lists plain files only, without subfolders or hidden names; a test that looks for
        // leftovers of a copy has to ask for hidden files itself.
        return QDir(carpeta).entryList(QDir::Files, QDir::Name);
    }
};
}

TEST_P(NuevoVideo_, SeListanLosTiposQueElSistemaReproduce)
{
    // Archivo puts a relative name in the videos folder and an absolute one where it says.
    for (const char* n : {"a.avi", "b.mpg", "c.mpeg", "d.mp4", "e.txt", "f.AVI", "g.mkv", "h.webm", "i.ogv"})
        Archivo(QString::fromUtf8(n));
    FrmNuevoVideo d;
    d.Carga(0);
    QStringList archivos;
    // Folders share the list with the files, so IsFile picks out the rows that count.
    for (int i = 0; i < d.Explorador().ODL.ListCount(); ++i)
        if (d.Explorador().IsFile(i))
            archivos << NombreArchivo(d.Explorador().GetPath(i));
    archivos.sort();
    // What the back end decodes here, and always the old three.
    QStringList esperados{QStringLiteral("a.avi"), QStringLiteral("b.mpg"), QStringLiteral("c.mpeg"),
                          QStringLiteral("f.AVI")};
    // What is expected depends on the system: d.mp4 joins the list only if the filter holds *.mp4.
    // section(u'.', 1) takes what follows the first dot, so "d.mp4" gives "mp4".
    const QStringList filtro = FiltroVideos().split(u';');
    for (const char* n : {"d.mp4", "g.mkv", "h.webm", "i.ogv"})
        if (filtro.contains(QStringLiteral("*.") + QString::fromUtf8(n).section(u'.', 1)))
            esperados << QString::fromUtf8(n);
    esperados.sort();
    EXPECT_EQ(archivos, esperados);
    EXPECT_FALSE(archivos.contains(QStringLiteral("e.txt")));
    // Category 0 leaves the panel at the root. With no file chosen yet, neither accepting nor
    // playing is possible.
    EXPECT_EQ(IndiceCategoria(d.Panel()->Path()), raiz);
    EXPECT_FALSE(d.BotonAceptar()->isEnabled());
    EXPECT_FALSE(d.Barra()->BotonPlayPause()->isEnabled());
}

// The windows are shown and pending events run first, so that the layout is settled when the texts
// are measured. Comparing the joined list with an empty string makes a failure print the texts
// that do not fit.
TEST_P(NuevoVideo_, TextosCaben)
{
    FrmNuevoVideo d;
    d.Carga(temaA);
    d.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(TextosCortados(&d).join(u'\n').toStdString(), "");
    FrmSelVideo s;
    s.Carga();
    s.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(TextosCortados(&s).join(u'\n').toStdString(), "");
}

// Each case pairs a list of formats with the exact filter, which is sorted. AVI, MPEG and MPG are
// there even when no format is given, and one format can add several patterns: QuickTime brings
// both *.mov and *.qt.
TEST(TiposVideo, FiltroDeLosFormatosDelSistema)
{
    const struct {
        QList<QMediaFormat::FileFormat> formatos;
        const char* filtro;
    } casos[] = {
        {{}, "*.avi;*.mpeg;*.mpg"},
        {{QMediaFormat::MPEG4, QMediaFormat::Matroska, QMediaFormat::WebM, QMediaFormat::Ogg},
         "*.avi;*.m4v;*.mkv;*.mp4;*.mpeg;*.mpg;*.ogg;*.ogv;*.webm"},
        // Audio-only containers are no videos; AVI comes once.
        {{QMediaFormat::MP3, QMediaFormat::Wave, QMediaFormat::AVI, QMediaFormat::QuickTime, QMediaFormat::WMV},
         "*.avi;*.mov;*.mpeg;*.mpg;*.qt;*.wmv"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FiltroDeFormatos(c.formatos), QString::fromLatin1(c.filtro));
}

// The program's dependencies bring GStreamer's usual demultiplexers; Qt's
// own list on GStreamer names AVI alone, which hid every other clip.
TEST(TiposVideo, FiltroConLosContenedoresDeGStreamer)
{
    // This asks the system the test runs on, unlike the fixed lists above, so it fails where the
    // demultiplexers are not installed.
    const QList<QMediaFormat::FileFormat> gst = FormatosGStreamer();
    for (QMediaFormat::FileFormat f : {QMediaFormat::Ogg, QMediaFormat::WebM, QMediaFormat::Matroska, QMediaFormat::MPEG4})
        EXPECT_TRUE(gst.contains(f)) << QMediaFormat::fileFormatName(f).toStdString();
    const QStringList filtro = FiltroVideos().split(u';');
    for (const char* e : {"*.avi", "*.mpg", "*.mpeg", "*.ogv", "*.webm", "*.mkv", "*.mp4", "*.mov"})
        EXPECT_TRUE(filtro.contains(QString::fromLatin1(e))) << e;
}

// The name box acts on what is typed: a folder is opened and the box cleared, a file is previewed,
// a pattern filters the list. The steps build on each other, as each works in the folder that the
// first one opened.
TEST_P(NuevoVideo_, UnNombreEscritoAbreSuCarpetaOPrevisualiza)
{
    // The clip lies outside the videos folder, so its bare name can be resolved only against the
    // folder being shown.
    const QString fuera = Archivo(tmp.filePath(QStringLiteral("otra/clip.avi")), "AAAA");
    FrmNuevoVideo d;
    d.Carga(temaA);
    d.show();
    // A folder opens in the list.
    d.CajaNombre()->setText(tmp.filePath(QStringLiteral("otra")));
    Tecla(d.CajaNombre(), Qt::Key_Return);
    EXPECT_EQ(d.Explorador().Path(), tmp.filePath(QStringLiteral("otra")));
    EXPECT_TRUE(d.CajaNombre()->text().isEmpty());
    // A name in the folder shown is previewed; Enter there does not accept.
    d.CajaNombre()->setText(QStringLiteral("clip.avi"));
    Tecla(d.CajaNombre(), Qt::Key_Return);
    EXPECT_EQ(d.Elegido(), fuera);
    EXPECT_TRUE(d.BotonAceptar()->isEnabled());
    EXPECT_TRUE(d.isVisible());
    // A pattern filters the list.
    Archivo(tmp.filePath(QStringLiteral("otra/nota.flv")));
    // The typed pattern takes the place of the usual filter: clip.avi is in the same folder but
    // drops out of the list.
    d.CajaNombre()->setText(QStringLiteral("*.flv"));
    Tecla(d.CajaNombre(), Qt::Key_Return);
    QStringList archivos;
    for (int i = 0; i < d.Explorador().ODL.ListCount(); ++i)
        if (d.Explorador().IsFile(i))
            archivos << NombreArchivo(d.Explorador().GetPath(i));
    EXPECT_EQ(archivos, QStringList{QStringLiteral("nota.flv")});
}

// The cases share one folder and depend on their order. Three clips with the same name and
// different bytes become clip.avi, clip~1.avi and clip~2.avi. The fourth holds BBBB, just as
// clip~1.avi does, so that file is used and nothing is copied; the first clip, offered again,
// finds clip.avi in the same way.
TEST_P(NuevoVideo_, UnArchivoDeFueraSeCopiaBajoUnNombreLibre)
{
    const QString a = Archivo(tmp.filePath(QStringLiteral("fuera1/clip.avi")), "AAAA");
    const QString b = Archivo(tmp.filePath(QStringLiteral("fuera2/clip.avi")), "BBBB");
    const QString c = Archivo(tmp.filePath(QStringLiteral("fuera3/clip.avi")), "CCCC");
    const QString b2 = Archivo(tmp.filePath(QStringLiteral("fuera4/clip.avi")), "BBBB");
    const struct {
        QString origen;
        QString destino;
        bool copiado;
    } casos[] = {
        {a, QStringLiteral("clip.avi"), true},
        {b, QStringLiteral("clip~1.avi"), true},
        {c, QStringLiteral("clip~2.avi"), true},
        {b2, QStringLiteral("clip~1.avi"), false}, // the same bytes are there already
        {a, QStringLiteral("clip.avi"), false},
    };
    for (const auto& caso : casos) {
        auto d = Acepta(caso.origen);
        ASSERT_EQ(d->result(), QDialog::Accepted) << caso.destino.toStdString();
        // The result names the file in the videos folder even when nothing was copied, so a caller
        // can store it without asking which case it was.
        EXPECT_EQ(d->Resultado().archivo, carpeta + u'/' + caso.destino);
        EXPECT_EQ(d->Resultado().copiado, caso.copiado) << caso.destino.toStdString();
        EXPECT_EQ(d->Resultado().categoria, temaA);
        EXPECT_EQ(d->Resultado().descripcion, QStringLiteral("Un vídeo"));
    }
    // Five accepted dialogs leave three files.
    EXPECT_EQ(ArchivosEnCarpeta(),
              (QStringList{QStringLiteral("clip.avi"), QStringLiteral("clip~1.avi"), QStringLiteral("clip~2.avi")}));
    QFile f(carpeta + QStringLiteral("/clip~2.avi"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("CCCC"));
}

// A clip in the videos folder or below it is accepted where it lies, with copiado false. The two
// from outside are copied to the top of the folder and keep their names, which are free there.
TEST_P(NuevoVideo_, UnArchivoDentroDeLaCarpetaNoSeCopia)
{
    const QString dentro = Archivo(QStringLiteral("uno.avi"));
    const QString sub = Archivo(QStringLiteral("Sub/dos.avi"));
    // Another folder that only differs in case, or begins the same, is outside.
    const QString minusculas = Archivo(tmp.filePath(QStringLiteral("vídeos/tres.avi")));
    const QString viejos = Archivo(tmp.filePath(QStringLiteral("VídeosViejos/cuatro.avi")));
    const struct {
        QString origen, resultado;
        bool copiado;
    } casos[] = {
        {dentro, dentro, false},
        {sub, sub, false},
        {minusculas, carpeta + QStringLiteral("/tres.avi"), true},
        {viejos, carpeta + QStringLiteral("/cuatro.avi"), true},
    };
    for (const auto& c : casos) {
        auto d = Acepta(c.origen);
        ASSERT_EQ(d->result(), QDialog::Accepted) << c.origen.toStdString();
        EXPECT_EQ(d->Resultado().archivo, c.resultado);
        EXPECT_EQ(d->Resultado().copiado, c.copiado);
    }
    // None of the four cases raises a message.
    EXPECT_TRUE(Mensajes().empty());
}

// A good clip is previewed first, so the bad one has a state to undo: Accept was enabled and has
// to go off again, together with the play button, the slider and the picture.
TEST_P(NuevoVideo_, UnArchivoQueNoSeAbreAvisaConSuNombre)
{
    ReproductorFalso::Comun().ilegibles.insert(QStringLiteral("x.avi"));
    const QString x = Archivo(tmp.filePath(QStringLiteral("fuera/x.avi")));
    const QString bueno = Archivo(tmp.filePath(QStringLiteral("fuera/y.avi")));
    FrmNuevoVideo d;
    d.Carga(temaA);
    d.Previsualiza(bueno);
    EXPECT_TRUE(d.BotonAceptar()->isEnabled());
    d.Previsualiza(x);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje, QStringLiteral("Ocurrió un error al abrir x.avi."));
    EXPECT_FALSE(Mensajes()[0].extendido.isEmpty());
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Nuevo vídeo"));
    EXPECT_FALSE(d.BotonAceptar()->isEnabled());
    EXPECT_FALSE(d.Barra()->BotonPlayPause()->isEnabled());
    EXPECT_FALSE(d.Barra()->Deslizador()->isEnabled());
    EXPECT_TRUE(d.Video()->isHidden());
}

// Covers both directions between slider and player. Loading a clip leaves it paused but visible,
// with the slider's range set and its timer running.
TEST_P(NuevoVideo_, LaVistaPreviaQuedaEnPausaYElDeslizadorBusca)
{
    const QString a = Archivo(QStringLiteral("a.avi"));
    FrmNuevoVideo d;
    d.Carga(temaA);
    d.Previsualiza(a);
    auto& v = Falso(d.Video());
    EXPECT_FALSE(v.isHidden());
    EXPECT_FALSE(v.Reproduciendo());
    EXPECT_EQ(d.Barra()->Deslizador()->maximum(), 2000);
    EXPECT_EQ(d.Barra()->Deslizador()->pageStep(), 5000);
    EXPECT_TRUE(d.Barra()->Temporizador()->isActive());
    // Moving the slider seeks: its values are in the same unit as Position.
    d.Barra()->Deslizador()->setValue(800);
    EXPECT_EQ(v.Position(), 800);
    // Now the other way: the player moves on and Tick brings the slider after it. Position is
    // checked once more because setting the slider could itself seek and disturb the player.
    v.Avanza(1200);
    d.Barra()->Tick();
    EXPECT_EQ(d.Barra()->Deslizador()->value(), 1200);
    EXPECT_EQ(v.Position(), 1200);
    d.Barra()->BotonPlayPause()->click();
    EXPECT_TRUE(v.Reproduciendo());
    EXPECT_EQ(Tag(d.Barra()->BotonPlayPause()), QStringLiteral("1"));
    // At its end the preview goes back to the start, ready to be played again, with its timer
    // stopped.
    v.Termina();
    EXPECT_EQ(v.Position(), 0);
    EXPECT_EQ(d.Barra()->Deslizador()->value(), 0);
    EXPECT_FALSE(d.Barra()->Temporizador()->isActive());
    EXPECT_EQ(d.Barra()->BotonPlayPause()->text(), QStringLiteral("4"));
}

// Each call to Aceptar meets the next thing missing, in the order file, category, description. The
// messages are compared as one list, which also shows that each refusal gives a single message.
TEST_P(NuevoVideo_, AceptarPideArchivoCategoriaYDescripcion)
{
    const QString a = Archivo(QStringLiteral("a.avi"));
    FrmNuevoVideo d;
    d.Carga(temaA);
    d.Aceptar();
    d.Previsualiza(a);
    // The path "/" is above the categories, so it counts as none selected.
    d.Panel()->Path(QStringLiteral("/"));
    d.Aceptar();
    d.Panel()->Path(QStringLiteral("/Vídeos/Tema B/"));
    d.Aceptar();
    std::vector<QString> textos;
    for (const auto& p : Mensajes())
        textos.push_back(p.mensaje);
    EXPECT_EQ(textos, (std::vector<QString>{QStringLiteral("Debe elegir un vídeo."),
                                             QStringLiteral("Debe seleccionar una categoría."),
                                             QStringLiteral("Debe introducir una descripción para el vídeo.")}));
    // After three refusals the same dialog can still be completed and accepted.
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.Descripcion()->setPlainText(QStringLiteral("B"));
    d.Aceptar();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Resultado().categoria, temaB);
}

// Fifty-one letters and ".avi" make 55 characters, over the 50 that Arch holds even when only the
// bare name is stored. The folder is still empty afterwards.
TEST_P(NuevoVideo_, UnaRutaDemasiadoLargaSeRechazaAntesDeCopiar)
{
    const QString largo = Archivo(tmp.filePath(QStringLiteral("fuera/") + QString(51, u'n') + QStringLiteral(".avi")));
    auto d = Acepta(largo);
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje,
              QStringLiteral("La ruta del vídeo no puede tener más de 50 caracteres. Sitúelo en una carpeta de ruta "
                             "más corta dentro de la carpeta de vídeos."));
    EXPECT_TRUE(ArchivosEnCarpeta().isEmpty());
}

// In chunks of 256 the 4,096 bytes take 16 rounds. The hook presses Cancel after the third, and a
// count of exactly 3 shows that the copy stopped there.
TEST_P(NuevoVideo_, UnaCopiaCanceladaNoDejaNada)
{
    const QString a = Archivo(tmp.filePath(QStringLiteral("fuera/grande.avi")), QByteArray(4096, 'g'));
    Videos::TamañoBloque() = 256;
    int bloques = 0;
    Videos::TrasBloque() = [&](std::int64_t) {
        if (++bloques == 3)
            FrmStatus::Global().BotonCancelar()->click();
    };
    auto d = Acepta(a);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(bloques, 3);
    EXPECT_TRUE(ArchivosEnCarpeta().isEmpty());
    // Without cancelling it is copied whole, chunk by chunk.
    bloques = -100;
    // The hook is still set, but counting from -100 sixteen chunks only reach -84, so it does not
    // press Cancel this time.
    auto d2 = Acepta(a);
    ASSERT_EQ(d2->result(), QDialog::Accepted);
    QFile f(d2->Resultado().archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'g'));
}

// Calls the copy directly, without the dialog that settles a free name, so that a missing source
// and an occupied target can both be reached.
TEST_P(NuevoVideo_, UnaCopiaFallidaDiceElMotivoYNoDejaArchivo)
{
    QString motivo;
    const QString destino = carpeta + QStringLiteral("/nada.avi");
    EXPECT_EQ(Videos::CopiaConProgreso(tmp.filePath(QStringLiteral("no-existe.avi")), destino, motivo),
              Videos::ResultadoCopia::Fallido);
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_FALSE(QFile::exists(destino));
    // A target that is there is never written over.
    const QString ocupado = Archivo(QStringLiteral("ocupado.avi"), "MIO");
    // The source can be read here, so the refusal comes from the target alone; reading MIO back
    // shows that it was left untouched.
    EXPECT_EQ(Videos::CopiaConProgreso(Archivo(tmp.filePath(QStringLiteral("o.avi"))), ocupado, motivo),
              Videos::ResultadoCopia::Fallido);
    QFile f(ocupado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("MIO"));
}

// A copy is said done, and given the video's name, only once it is whole on
// the disk: a device that fails, is full or holds no file that large leaves
// no file in the folder, under that name or any other, and the teacher is
// told why (the disk's limit, also while a larger one on this program's
// files is in force).
TEST_P(NuevoVideo_, UnaCopiaQueNoLlegaAlDiscoNoSeDaPorHecha)
{
    // The 4,096 bytes take four chunks of 1,024. Each case makes one kind of failure happen in the
    // videos folder, by putting its name in the variable that falla points to, and expects the
    // matching reason.
    const QString a = Archivo(tmp.filePath(QStringLiteral("fuera/grande.avi")), QByteArray(4096, 'g'));
    const QString destino = carpeta + QStringLiteral("/grande.avi");
    const QString lugar = QDir::toNativeSeparators(carpeta);
    const struct {
        const char* nombre;
        QByteArray* falla; // what the folder's device fails in
        QString motivo;
        rlim_t limite = 0; // on the size of this program's files
    } casos[] = {
        {"volcado del archivo", &gArchivosSinVolcar,
         QStringLiteral("No se puede escribir en la carpeta %1: error de lectura o escritura en el disco.").arg(lugar)},
        {"volcado de la carpeta", &gCarpetaSinVolcar,
         QStringLiteral("No se puede escribir en la carpeta %1: error de lectura o escritura en el disco.").arg(lugar)},
        {"disco lleno", &gCarpetaLlena,
         QStringLiteral("No se puede escribir en la carpeta %1: el disco está lleno.").arg(lugar)},
        {"el mayor archivo del disco", &gCarpetaLimitada,
         QStringLiteral("No se puede escribir en la carpeta %1: el archivo ha llegado al tamaño máximo que admite ese "
                        "disco.")
             .arg(lugar)},
        {"el mayor archivo del disco, con un límite mayor", &gCarpetaLimitada,
         QStringLiteral("No se puede escribir en la carpeta %1: el archivo ha llegado al tamaño máximo que admite ese "
                        "disco.")
             .arg(lugar),
         rlim_t(1) << 30},
    };
    Videos::TamañoBloque() = 1024;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Requests pile up from one case to the next; they are cleared so that each case can
        // expect exactly one message.
        avisos->pedidas.clear();
        // Half way, nothing has the video's name.
        bool aMedias = false;
        Videos::TrasBloque() = [&](std::int64_t n) {
            // 2,048 bytes is the end of the second of four chunks. Where a case fails before that,
            // the hook does not get this far and aMedias keeps its false.
            if (n == 2048)
                aMedias = QFileInfo::exists(destino);
        };
        *c.falla = QFile::encodeName(QDir(carpeta).canonicalPath());
        std::optional<LimiteTamañoArchivos> limite;
        // Zero leaves the process's own limit alone. The last case sets 1 << 30, which is
        // 1,073,741,824 bytes, far above the clip's size, so the reason given has to be the disk's
        // limit and not this one.
        if (c.limite)
            limite.emplace(c.limite);
        auto d = Acepta(a);
        // Limit and fault are lifted before the assertions. A failing ASSERT returns at once, and
        // the global would otherwise stay set for the tests that follow.
        limite.reset();
        c.falla->clear();
        EXPECT_FALSE(aMedias);
        EXPECT_NE(d->result(), QDialog::Accepted);
        ASSERT_EQ(Mensajes().size(), 1u);
        EXPECT_EQ(Mensajes()[0].extendido, c.motivo);
        // Hidden and system names are listed too, so a temporary copy left behind would show.
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }
    // With no fault set the same clip goes through under its own name, so the failures before it
    // left nothing in the way.
    Videos::TrasBloque() = nullptr;
    auto d = Acepta(a);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Resultado().archivo, destino);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'g'));
}

// Contesta answers the prompt in place of a user. The texts are checked inside the answer, and the
// path it gives has to reach the file list unchanged.
TEST_P(NuevoVideo_, RedVaALaCarpetaTalComoSeEscribe)
{
    const QString otra = tmp.filePath(QStringLiteral("red/compartida"));
    QDir().mkpath(otra);
    Contesta({{TipoPeticion::Entrada, [&](const Peticion& p) -> QVariant {
                   EXPECT_EQ(p.mensaje, QStringLiteral("Introduzca la ruta de un recurso de red."));
                   EXPECT_EQ(p.titulo, QStringLiteral("Conectar a recurso"));
                   return otra;
               }}});
    FrmNuevoVideo d;
    d.Carga(0);
    d.Red();
    EXPECT_EQ(d.Explorador().Path(), otra);
}

// Down and Enter do all the choosing: Enter on a folder opens it, and Enter on a clip accepts the
// dialog.
TEST_P(NuevoVideo_, ConElTecladoSeEligeYSeAcepta)
{
    Archivo(QStringLiteral("Sub/a.avi"));
    FrmNuevoVideo d;
    d.Carga(temaA);
    d.show();
    d.CajaArchivos()->setFocus();
    // Rows are looked up by name, as the list can hold other entries before the one wanted. The -1
    // for a missing name is caught by ASSERT_GE before it is used.
    auto fila = [&](const QString& nombre) {
        for (int i = 0; i < d.Explorador().ODL.ListCount(); ++i)
            if (NombreArchivo(d.Explorador().GetPath(i)) == nombre)
                return i;
        return -1;
    };
    const int sub = fila(QStringLiteral("Sub"));
    ASSERT_GE(sub, 0);
    // Presses Down until the row is reached, as a user would, instead of setting the index.
    while (d.Explorador().ODL.ListIndex() < sub)
        Tecla(d.CajaArchivos(), Qt::Key_Down);
    Tecla(d.CajaArchivos(), Qt::Key_Return);
    // Opening Sub has filled the list afresh, so earlier row numbers no longer apply.
    const int a = fila(QStringLiteral("a.avi"));
    ASSERT_GE(a, 0);
    while (d.Explorador().ODL.ListIndex() < a)
        Tecla(d.CajaArchivos(), Qt::Key_Down);
    // Moving onto the clip is enough to choose it; no key has confirmed it yet.
    EXPECT_EQ(d.Elegido(), carpeta + QStringLiteral("/Sub/a.avi"));
    EXPECT_TRUE(d.BotonAceptar()->isEnabled());
    // Has to be filled in before Enter, or Aceptar would refuse for want of a description.
    d.Descripcion()->setPlainText(QStringLiteral("Con teclado"));
    Tecla(d.CajaArchivos(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Resultado().archivo, carpeta + QStringLiteral("/Sub/a.avi"));
}

// Runs the tests of the dialog on both engines, with NombreMotor labelling the runs.
INSTANTIATE_TEST_SUITE_P(Motores, NuevoVideo_, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// --- The picker.
namespace {
// Adds nothing to the fixture; the separate type gives the picker a suite and an instantiation of
// its own.
class Selector : public PruebaVideos {};
}

// The check box decides whether clips are opened at all. Without it, choosing a row enables Accept
// and leaves the player alone. The fake notes each file opened in abiertos, so its size counts the
// loads.
TEST_P(Selector, SinVistaPreviaNoCargaNadaYAlMarcarlaCargaEnPausa)
{
    const auto a = Video(raiz, QStringLiteral("Alfa"));
    const auto b = Video(raiz, QStringLiteral("Beta"));
    FrmSelVideo s;
    s.Carga();
    EXPECT_EQ(Entradas(s.Lista()), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    EXPECT_FALSE(s.BotonAceptar()->isEnabled());
    EXPECT_FALSE(s.VistaPrevia()->isChecked());
    s.Lista()->setCurrentRow(0);
    EXPECT_TRUE(s.BotonAceptar()->isEnabled());
    EXPECT_TRUE(ReproductorFalso::Comun().abiertos.isEmpty());
    EXPECT_TRUE(s.Video()->isHidden());

    s.VistaPrevia()->click();
    auto& v = Falso(s.Video());
    // A video made without a file name gets one from its Index, so an Index of 5 gives v5.avi.
    EXPECT_EQ(ReproductorFalso::Comun().abiertos, QStringList{carpeta + QStringLiteral("/v%1.avi").arg(a)});
    EXPECT_FALSE(v.isHidden());
    EXPECT_FALSE(v.Reproduciendo());
    EXPECT_EQ(s.Barra()->Deslizador()->value(), 0);
    EXPECT_EQ(s.Barra()->Deslizador()->maximum(), 2000);
    EXPECT_TRUE(s.Barra()->BotonPlayPause()->isEnabled());

    // The same entry again loads nothing; another one, and back, load each.
    s.ClickLista();
    EXPECT_EQ(ReproductorFalso::Comun().abiertos.size(), 1);
    s.Lista()->setCurrentRow(1);
    EXPECT_EQ(s.Cargado(), b);
    s.Lista()->setCurrentRow(0);
    // Alfa, Beta and Alfa again make three: coming back to a clip opens it anew.
    EXPECT_EQ(ReproductorFalso::Comun().abiertos.size(), 3);

    // Cleared: hidden, rewound, the controls disabled.
    v.Avanza(900);
    s.VistaPrevia()->click();
    EXPECT_TRUE(v.isHidden());
    EXPECT_EQ(v.Position(), 0);
    EXPECT_FALSE(s.Barra()->BotonPlayPause()->isEnabled());
    EXPECT_FALSE(s.Barra()->Deslizador()->isEnabled());
}

// A clip that cannot be played here can still be picked. Only the preview suffers: the picture is
// hidden and its controls go off, while Accept and Enter work as usual.
TEST_P(Selector, UnVideoQueNoSeAbreSigueSiendoElegible)
{
    ReproductorFalso::Comun().ilegibles.insert(QStringLiteral("roto.avi"));
    const auto a = Video(raiz, QStringLiteral("Roto"), QStringLiteral("roto.avi"));
    FrmSelVideo s;
    s.Carga();
    s.VistaPrevia()->click();
    s.Lista()->setCurrentRow(0);
    EXPECT_TRUE(s.Video()->isHidden());
    EXPECT_FALSE(s.Barra()->BotonPlayPause()->isEnabled());
    EXPECT_FALSE(s.Barra()->Deslizador()->isEnabled());
    EXPECT_TRUE(s.BotonAceptar()->isEnabled());
    // Enter on the list accepts.
    s.show();
    s.Lista()->setFocus();
    Tecla(s.Lista(), Qt::Key_Return);
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.Resultado(), a);
}

// The key is sent to the box inside the category panel and not to the dialog, so the test passes
// only if the box lets Escape through. A rejected picker reports 0.
TEST_P(Selector, EscapeCierraDesdeElPanelDeCategorias)
{
    Video(raiz, QStringLiteral("Alfa"));
    FrmSelVideo s;
    s.Carga();
    s.show();
    // The pane has the focus when the picker opens; its box passed nothing on.
    Tecla(s.Panel()->Caja(), Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Rejected);
    EXPECT_EQ(s.Resultado(), 0);
}

// The keyboard enters the list: the row it marks is chosen, so Enter takes
// it, and Down goes to the next one rather than past the first.
TEST_P(Selector, ElTecladoEntraEnLaListaEligiendoLaPrimera)
{
    const auto a = Video(raiz, QStringLiteral("Alfa"));
    const auto b = Video(raiz, QStringLiteral("Beta"));
    FrmSelVideo s;
    s.Carga();
    s.show();
    s.activateWindow();
    // Focus changes reach widgets only in the active window, so the test waits for that. The
    // selection must be empty beforehand, or the check after setFocus would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    ASSERT_TRUE(s.Lista()->selectedItems().isEmpty());
    // The reason given is the one Qt uses for a label's shortcut key, so this is keyboard entry
    // and not a mouse click, which would choose a row by itself.
    s.Lista()->setFocus(Qt::ShortcutFocusReason);
    // Each entry keeps its video's Index under Qt::UserRole; 0 stands for nothing selected.
    const auto elegido = [&] {
        const auto sel = s.Lista()->selectedItems();
        return sel.isEmpty() ? 0 : sel.first()->data(Qt::UserRole).toInt();
    };
    EXPECT_EQ(elegido(), a);
    EXPECT_TRUE(s.BotonAceptar()->isEnabled());
    // From Alfa, Down has to land on Beta, and Enter then returns that one.
    Tecla(s.Lista(), Qt::Key_Down);
    EXPECT_EQ(elegido(), b);
    Tecla(s.Lista(), Qt::Key_Return);
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.Resultado(), b);
}

TEST_P(Selector, CancelarDevuelveCeroYLaBusquedaVaciaLoDice)
{
    Video(raiz, QStringLiteral("Alfa"));
    Contesta({{TipoPeticion::SeleccionarVideo, [](const Peticion&) -> QVariant { return {}; }}});
    // The empty answer stands for a cancelled picker, which Mostrar turns into 0.
    EXPECT_EQ(frmSelVideo::Mostrar(), 0);
    FrmSelVideo s;
    s.Carga();
    s.Lista()->setCurrentRow(0);
    // A row is chosen before the search, so an empty result has to take Accept away again. The
    // notice is itself an entry of the list, and disabling the list keeps it from being picked as
    // if it were a video.
    s.BuscarTexto(QStringLiteral("nada de esto"));
    EXPECT_EQ(Entradas(s.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(s.Lista()->isEnabled());
    EXPECT_FALSE(s.BotonAceptar()->isEnabled());
    EXPECT_EQ(s.Panel()->Path(), QStringLiteral("Resultados de la búsqueda"));
    // The text "lf" occurs in the middle of Alfa, so the search matches inside a description and
    // not only at its start.
    Contesta({{TipoPeticion::BuscarImagenes, [](const Peticion& p) -> QVariant {
                   EXPECT_EQ(p.titulo, QStringLiteral("Buscar vídeos"));
                   return QStringLiteral("lf");
               }}});
    s.Buscar();
    EXPECT_EQ(Entradas(s.Lista()), QStringList{QStringLiteral("Alfa")});
    // Accept is enabled as soon as the search finds something, with no click on the list.
    EXPECT_TRUE(s.BotonAceptar()->isEnabled());
    s.Panel()->Path(QStringLiteral("/Vídeos/"));
    EXPECT_TRUE(s.Panel()->Lista().NameSpace(1).isEmpty());
    QPushButton* cancelar = s.findChild<QPushButton*>(QStringLiteral("cmdCancelar"));
    ASSERT_NE(cancelar, nullptr);
    s.show();
    cancelar->click();
    EXPECT_EQ(s.result(), QDialog::Rejected);
    // Cancelling gives 0 even though rows had been chosen in this picker earlier.
    EXPECT_EQ(s.Resultado(), 0);
}

// The picker runs on the same two engines as the new-video dialog.
INSTANTIATE_TEST_SUITE_P(Motores, Selector, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// Paints the button for both captions and counts the pixels that have exactly the sign's colour,
// so a sign drawn in another colour, or not drawn at all, is noticed.
TEST(BotonReproduccion, ElSignoSeVeHabilitadoSiElBotonLoEsta)
{
    for (bool reproduciendo : {false, true}) {
        BotonReproduccion b;
        b.resize(25, 25);
        PonBotonPlay(&b, reproduciendo);
        const QColor activo = b.palette().color(QPalette::Active, QPalette::ButtonText);
        const QColor inactivo = b.palette().color(QPalette::Disabled, QPalette::ButtonText);
        auto cuenta = [&](QColor c) {
            // grab() paints the widget into an image without showing it. Each comparison adds 1
            // for a matching pixel and 0 otherwise.
            const QImage i = b.grab().toImage();
            int n = 0;
            for (int y = 0; y < i.height(); ++y)
                for (int x = 0; x < i.width(); ++x)
                    n += i.pixelColor(x, y).rgb() == c.rgb();
            return n;
        };
        EXPECT_EQ(ColorSigno(b), activo);
        // At least 12 pixels must match, out of 625 for 25 by 25. The bar is low because smoothed
        // edges blend with the background and do not count.
        EXPECT_GE(cuenta(activo), 12) << reproduciendo;
        b.setEnabled(false);
        EXPECT_EQ(ColorSigno(b), inactivo);
        // Under a palette that gives both states the same colour the count could not tell them
        // apart, so it is left out.
        if (activo.rgb() != inactivo.rgb()) {
            EXPECT_GE(cuenta(inactivo), 12) << reproduciendo;
        }
    }
}
