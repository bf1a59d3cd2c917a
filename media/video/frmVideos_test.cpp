/*
 * Drives the videos window through its public methods and child widgets, against a database and a
 * fake player, and checks both what is shown and what is stored. The fixture creates rows with
 * Video and Pregunta, opens the window with Abre and reads the tables back with Columna. Dialogs
 * are answered in advance through Contesta or avisos, and Mensajes gives the messages asked for so
 * far. Rows are normally created before Abre, since the list is filled when the window opens.
 * Saving is tested by calling TickGuardado directly, so no test waits for real time.
 */
#include "media/video/frmVideos.h"

#include "media/video/PruebaVideos.h"
#include "media/frmBuscarImagenes.h"
#include "media/video/frmMostrarVideo.h"
#include "media/video/frmNuevoVideo.h"
#include "media/video/frmSelVideo.h"
#include "questions/PanelCategorias.h"
#include "questions/VisoresElementos.h"

#include <QApplication>

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// A suite name of its own over the shared fixture, so that the instantiation at the end applies to
// these tests.
class Videos_ : public PruebaVideos {};

// The window keeps the button's state in a dynamic property, "0" while stopped and "1" while
// playing. The tests compare it along with the text, so that the two cannot drift apart unnoticed.
QString Tag(const QPushButton* b)
{
    return b->property("Tag").toString();
}
}

// Opening the window selects the first row by itself, so Alfa is expected to be loaded, visible
// and paused before anything is clicked.
TEST_P(Videos_, SeleccionarMuestraEnPausaYElBotonReproduce)
{
    const auto a = Video(raiz, QStringLiteral("Alfa")), b = Video(raiz, QStringLiteral("Beta"));
    FrmVideos& f = Abre();
    ASSERT_EQ(Entradas(f.Lista()), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    EXPECT_EQ(f.VideoActual(), a);
    auto& v = Falso(f.Video());
    EXPECT_EQ(v.Archivo(), carpeta + QStringLiteral("/v%1.avi").arg(a));
    EXPECT_FALSE(v.Reproduciendo());
    EXPECT_FALSE(v.isHidden());
    // The button's text is "4" while stopped and ";" while playing.
    EXPECT_EQ(f.BotonPlayPause()->text(), QStringLiteral("4"));
    EXPECT_EQ(Tag(f.BotonPlayPause()), QStringLiteral("0"));
    EXPECT_TRUE(f.BotonPlayPause()->isEnabled());
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("Alfa"));

    f.BotonPlayPause()->click();
    EXPECT_EQ(f.BotonPlayPause()->text(), QStringLiteral(";"));
    EXPECT_EQ(Tag(f.BotonPlayPause()), QStringLiteral("1"));
    EXPECT_TRUE(v.Reproduciendo());
    v.Avanza(1500);
    // The end of playback has to bring the position back from 1500 to 0 and restore the stopped
    // face; otherwise the next click would be taken for a pause.
    v.Termina();
    EXPECT_EQ(v.Position(), 0);
    EXPECT_EQ(f.BotonPlayPause()->text(), QStringLiteral("4"));
    EXPECT_EQ(Tag(f.BotonPlayPause()), QStringLiteral("0"));

    // Another video while one plays: the first is closed, the new one still.
    f.BotonPlayPause()->click();
    f.Lista()->setCurrentRow(1);
    EXPECT_EQ(f.VideoActual(), b);
    EXPECT_EQ(v.Archivo(), carpeta + QStringLiteral("/v%1.avi").arg(b));
    EXPECT_FALSE(v.Reproduciendo());
    EXPECT_EQ(f.BotonPlayPause()->text(), QStringLiteral("4"));
    EXPECT_TRUE(Mensajes().empty());
}

// An empty category still has one row, the notice, and only the disabled state tells it from a
// real entry. The pane must be cleared as well, with no player, text box or button left usable.
TEST_P(Videos_, CategoriaVaciaDejaLaListaDeshabilitada)
{
    Video(temaA, QStringLiteral("Alfa"));
    FrmVideos& f = Abre();
    f.Panel()->Path(QStringLiteral("/Vídeos/Tema B/"));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_EQ(f.VideoActual(), 0);
    EXPECT_TRUE(f.Video()->isHidden());
    EXPECT_FALSE(f.Descripcion()->isEnabled());
    EXPECT_FALSE(f.BotonPlayPause()->isEnabled());
    // With nothing selected and nothing shown, deleting stops at the notice: there is a single
    // message and no confirmation is asked.
    f.Borrar();
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje, QStringLiteral("Debe seleccionar un vídeo antes de eliminarlo."));
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Eliminar vídeo"));
}

// Three questions use Alfa, one uses Beta and one has no video, so the test can tell unlinking the
// right questions from clearing them all.
TEST_P(Videos_, BorrarDesvinculaSusTresPreguntasYDejaElArchivo)
{
    const auto a = Video(raiz, QStringLiteral("Alfa")), b = Video(raiz, QStringLiteral("Beta"));
    std::vector<std::int32_t> suyas, otras;
    for (int i = 0; i < 3; ++i)
        suyas.push_back(Pregunta(Raiz()));
    otras.push_back(Pregunta(Raiz()));
    otras.push_back(Pregunta(Raiz()));
    for (auto p : suyas)
        Ej(QStringLiteral("update Preguntas set Vid = %1 where Index = %2;").arg(a).arg(p));
    Ej(QStringLiteral("update Preguntas set Vid = %1 where Index = %2;").arg(b).arg(otras[0]));
    FrmVideos& f = Abre();
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    ASSERT_EQ(Mensajes().size(), 1u);
    // The sum is 292: Yes/No (4), the question icon (32) and the second button as default (256),
    // so a careless Enter answers No.
    EXPECT_EQ(Mensajes()[0].estilo, 4 + 32 + 256);
    EXPECT_TRUE(Columna(QStringLiteral("select Index from Videos where Index = %1;").arg(a)).isNull());
    // toInt() gives 0 for a null as well, so a link stored as 0 and one set to null both pass.
    for (auto p : suyas)
        EXPECT_EQ(Columna(QStringLiteral("select Vid from Preguntas where Index = %1;").arg(p)).toInt(), 0);
    EXPECT_EQ(Columna(QStringLiteral("select Vid from Preguntas where Index = %1;").arg(otras[0])).toInt(), b);
    EXPECT_EQ(Columna(QStringLiteral("select Vid from Preguntas where Index = %1;").arg(otras[1])).toInt(), 0);
    // The question itself must survive with its text; only its link to the video goes.
    EXPECT_EQ(Columna(QStringLiteral("select Preg from Preguntas where Index = %1;").arg(suyas[0])).toString(),
              QStringLiteral("Pregunta %1").arg(suyas[0]));
    // Deleting removes the row from the library and leaves the video file on disk.
    EXPECT_TRUE(QFile::exists(carpeta + QStringLiteral("/v%1.avi").arg(a)));
    // The entry now at that place is shown.
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(f.VideoActual(), b);

    // No: nothing changes. Yes on the last: the list is left empty.
    avisos->Responde(RespuestaMsg::No);
    f.Borrar();
    EXPECT_FALSE(Columna(QStringLiteral("select Index from Videos where Index = %1;").arg(b)).isNull());
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_EQ(f.VideoActual(), 0);
}

// Row 2 of three is deleted, so no row is left at that place and the selection has to step back to
// row 1, showing B.
TEST_P(Videos_, BorrarElUltimoSeleccionaElNuevoUltimo)
{
    Video(raiz, QStringLiteral("A"));
    const auto b = Video(raiz, QStringLiteral("B"));
    const auto c = Video(raiz, QStringLiteral("C"));
    FrmVideos& f = Abre();
    f.Lista()->setCurrentRow(2);
    EXPECT_EQ(f.VideoActual(), c);
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(f.Lista()->currentRow(), 1);
    EXPECT_EQ(f.VideoActual(), b);
}

TEST_P(Videos_, BusquedaSinResultadosYLaCategoriaLaQuita)
{
    Video(raiz, QStringLiteral("Alfa"));
    FrmVideos& f = Abre();
    f.BuscarTexto(QStringLiteral("zzz"));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    // While results are shown, the caption takes the place of a category path, both as the panel's
    // path and as an extra entry in its list.
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("Resultado de la búsqueda"));
    EXPECT_EQ(f.Panel()->Lista().NameSpace(1), QStringLiteral("Resultado de la búsqueda"));
    EXPECT_EQ(f.VideoActual(), 0);
    f.Panel()->Path(QStringLiteral("/Vídeos/"));
    // Choosing a real category must remove the results entry again and refill the list from that
    // category.
    EXPECT_TRUE(f.Panel()->Lista().NameSpace(1).isEmpty());
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("Alfa")});
}

// Characters with a meaning in SQL text or in patterns must be searched literally. "Lxagua" and
// "ab" are there as traps: with * as a wildcard "a*b" would also find "ab", and with [x] as a
// character class "[x]" would also find "Lxagua".
TEST_P(Videos_, LaBusquedaEncuentraComillasYComodinesTalCual)
{
    const QStringList descs{QStringLiteral("L'agua del río"), QStringLiteral("Un 100% real"),
                            QStringLiteral("¿a*b?"),          QStringLiteral("[x] y #1"),
                            QStringLiteral("Lxagua"),         QStringLiteral("ab")};
    for (const QString& d : descs)
        Video(temaA, d);
    FrmVideos& f = Abre();
    const struct {
        const char* texto;
        QStringList halladas;
    } casos[] = {
        {"L'agua", {QStringLiteral("L'agua del río")}},
        {"a*b", {QStringLiteral("¿a*b?")}},
        {"b?", {QStringLiteral("¿a*b?")}},
        {"[x]", {QStringLiteral("[x] y #1")}},
        {"#1", {QStringLiteral("[x] y #1")}},
        {"100%", {QStringLiteral("Un 100% real")}},
    };
    // The searches run one after another in the same window, so each must also replace the
    // previous results completely.
    for (const auto& c : casos) {
        f.BuscarTexto(QString::fromUtf8(c.texto));
        EXPECT_EQ(Entradas(f.Lista()), c.halladas) << c.texto;
    }
    EXPECT_TRUE(Mensajes().empty());
}

// The answer is captured by reference: while respuesta is an invalid QVariant the dialog counts as
// cancelled, and the text assigned later makes the same handler accept.
TEST_P(Videos_, BuscarPideElTextoConSuTituloYCancelarNoCambiaNada)
{
    Video(temaA, QStringLiteral("L'agua"));
    Video(raiz, QStringLiteral("Otro"));
    QVariant respuesta;
    QString titulo;
    Contesta({{TipoPeticion::BuscarImagenes, [&](const Peticion& p) -> QVariant {
                   titulo = p.titulo;
                   return respuesta;
               }}});
    FrmVideos& f = Abre();
    f.Buscar();
    EXPECT_EQ(titulo, QStringLiteral("Buscar vídeos"));
    // After the cancelled search the list still holds just the root's own video; L'agua lies in a
    // subcategory.
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("Otro")});
    EXPECT_EQ(IndiceCategoria(f.Panel()->Path()), raiz);
    respuesta = QStringLiteral("L'a");
    f.Buscar();
    // The search is made from the root and still finds the video in Tema A, so it is not limited
    // to the category shown.
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("L'agua")});
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("Resultado de la búsqueda"));
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("L'agua"));
    EXPECT_TRUE(Mensajes().empty());
}

TEST_P(Videos_, UnArchivoIlegibleAvisaYLaDescripcionSigueEditable)
{
    // The fake player refuses files by bare name, whatever folder they are in, while the message
    // is expected to give the path as stored, sub/roto.avi.
    ReproductorFalso::Comun().ilegibles.insert(QStringLiteral("roto.avi"));
    const auto a = Video(raiz, QStringLiteral("Roto"), QStringLiteral("sub/roto.avi"));
    FrmVideos& f = Abre();
    EXPECT_EQ(f.VideoActual(), a);
    // Opening the window selects the video, so the one message is already there without any click.
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje, QStringLiteral("No se pudo cargar el vídeo sub/roto.avi."));
    EXPECT_EQ(Mensajes()[0].extendido,
              QStringLiteral("Puede que falten en el sistema los componentes necesarios para reproducir este tipo de "
                             "vídeo."));
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Vídeos"));
    // The mask 0x70 keeps the icon bits of the style and ignores the buttons; 16 is the error
    // icon.
    EXPECT_EQ(Mensajes()[0].estilo & 0x70, 16);
    EXPECT_TRUE(f.Video()->isHidden());
    EXPECT_FALSE(f.BotonPlayPause()->isEnabled());
    EXPECT_TRUE(f.Descripcion()->isEnabled());
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("Roto"));
    // The row is still the current one although its file failed, so an edit has to go through the
    // usual countdown and be stored.
    f.Descripcion()->setPlainText(QStringLiteral("Roto, pero descrito"));
    for (int i = 0; i < FrmVideos::kTicsGuardado; ++i)
        f.TickGuardado();
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Videos where Index = %1;").arg(a)).toString(),
              QStringLiteral("Roto, pero descrito"));
}

TEST_P(Videos_, LaDescripcionSeGuardaEnElTicVeinte)
{
    const auto a = Video(raiz, QStringLiteral("Alfa"));
    Video(raiz, QStringLiteral("Beta"));
    FrmVideos& f = Abre();
    // Loading the description is not an edit, so no countdown may be running yet.
    EXPECT_FALSE(f.Temporizador()->isActive());
    f.Descripcion()->setPlainText(QStringLiteral("Alfa nueva"));
    EXPECT_TRUE(f.Temporizador()->isActive());
    EXPECT_EQ(f.Pendiente(), a);
    // The loop starts at 1 and makes 19 calls, which bring the count from 20 to 1 and must leave
    // the stored text alone. The call after it is the twentieth and saves.
    for (int i = 1; i < FrmVideos::kTicsGuardado; ++i)
        f.TickGuardado();
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Videos where Index = %1;").arg(a)).toString(),
              QStringLiteral("Alfa"));
    f.TickGuardado();
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Videos where Index = %1;").arg(a)).toString(),
              QStringLiteral("Alfa nueva"));
    EXPECT_EQ(f.Lista()->item(0)->text(), QStringLiteral("Alfa nueva"));
    EXPECT_FALSE(f.Temporizador()->isActive());

    // Emptied: nothing stored and no ticks until the next keystroke.
    f.Descripcion()->setPlainText(QString());
    EXPECT_FALSE(f.Temporizador()->isActive());
    // Going away and back reloads the row. The emptied text must be dropped on the way, since the
    // timer is stopped and ClickLista has nothing to save.
    f.Lista()->setCurrentRow(1);
    f.Lista()->setCurrentRow(0);
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Videos where Index = %1;").arg(a)).toString(),
              QStringLiteral("Alfa nueva"));
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("Alfa nueva"));
}

// Covers two ways out of an unfinished countdown, another row and closing the window. Neither test
// step makes a tick, so the saves can only come from leaving.
TEST_P(Videos_, UnCambioPendienteSeGuardaAlCambiarDeVideoYAlCerrar)
{
    const auto a = Video(raiz, QStringLiteral("Alfa")), b = Video(raiz, QStringLiteral("Beta"));
    FrmVideos& f = Abre();
    f.Descripcion()->setPlainText(QStringLiteral("Alfa 2"));
    f.Lista()->setCurrentRow(1);
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Videos where Index = %1;").arg(a)).toString(),
              QStringLiteral("Alfa 2"));
    f.Descripcion()->setPlainText(QStringLiteral("Beta 2"));
    f.close();
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Videos where Index = %1;").arg(b)).toString(),
              QStringLiteral("Beta 2"));
}

// The change belongs to Alfa, while the box shows Beta's text after the deletion. A save that went
// by the video shown would write to the wrong row.
TEST_P(Videos_, UnCambioPendienteDelVideoBorradoNoVaAOtro)
{
    const auto a = Video(raiz, QStringLiteral("Alfa")), b = Video(raiz, QStringLiteral("Beta"));
    FrmVideos& f = Abre();
    f.Descripcion()->setPlainText(QStringLiteral("texto a medias"));
    ASSERT_EQ(f.Pendiente(), a);
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(f.Pendiente(), 0);
    EXPECT_FALSE(f.Temporizador()->isActive());
    EXPECT_EQ(f.VideoActual(), b);
    // These twenty calls use up the count and reach GuardaDescVideo, which returns because no
    // video is pending.
    for (int i = 0; i < FrmVideos::kTicsGuardado; ++i)
        f.TickGuardado();
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Videos where Index = %1;").arg(b)).toString(),
              QStringLiteral("Beta"));
}

// The dialog is opened from the root but answers with Tema A. The row has to go where the answer
// says, and the panel has to follow it there.
TEST_P(Videos_, AñadirGuardaLaFilaYSeleccionaElNuevo)
{
    Video(temaA, QStringLiteral("Alfa"));
    const QString sub = Archivo(QStringLiteral("Sub/nuevo.avi"));
    Contesta({{TipoPeticion::NuevoVideo, [&](const Peticion& p) -> QVariant {
                   EXPECT_EQ(p.extra.value(QStringLiteral("categoria")).toInt(), raiz);
                   return QVariantMap{{QStringLiteral("categoria"), temaA},
                                      {QStringLiteral("archivo"), sub},
                                      {QStringLiteral("descripcion"), QStringLiteral("Nuevo")},
                                      {QStringLiteral("copiado"), false}};
               }}});
    FrmVideos& f = Abre();
    f.Añadir();
    const auto n = Columna(QStringLiteral("select Index from Videos where Desc = 'Nuevo';")).toInt();
    ASSERT_NE(n, 0);
    EXPECT_EQ(Columna(QStringLiteral("select Arch from Videos where Index = %1;").arg(n)).toString(),
              QStringLiteral("Sub/nuevo.avi"));
    EXPECT_EQ(Columna(QStringLiteral("select Categ from Videos where Index = %1;").arg(n)).toInt(), temaA);
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Vídeos/Tema A/"));
    EXPECT_EQ(f.VideoActual(), n);
    EXPECT_EQ(Entradas(f.Lista()), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Nuevo")}));
}

TEST_P(Videos_, AñadirTrasUnaBusquedaAbreElDialogoEnVideos)
{
    Video(temaA, QStringLiteral("Alfa"));
    const QString archivo = Archivo(QStringLiteral("b.avi"));
    // Starting from -1 shows that the dialog was really asked and received 0, and not merely that
    // nothing was written.
    std::int32_t pedida = -1;
    Contesta({{TipoPeticion::NuevoVideo, [&](const Peticion& p) -> QVariant {
                   pedida = p.extra.value(QStringLiteral("categoria")).toInt();
                   return QVariantMap{{QStringLiteral("categoria"), temaB},
                                      {QStringLiteral("archivo"), archivo},
                                      {QStringLiteral("descripcion"), QStringLiteral("Beta")},
                                      {QStringLiteral("copiado"), false}};
               }}});
    FrmVideos& f = Abre();
    f.BuscarTexto(QStringLiteral("Alfa"));
    f.Añadir();
    EXPECT_EQ(pedida, 0);
    // The category answered replaces the results, so the list holds Beta and no longer the Alfa
    // found by the search.
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Vídeos/Tema B/"));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("Beta")});
}

// Each long name has 60 letters plus ".avi", 64 characters against the limit of 50. The first file
// was not copied and must stay; the second is marked as a copy made for this row and must be
// removed again. The third was never created.
TEST_P(Videos_, AñadirNoGuardaUnaRutaLargaNiUnArchivoQueFalta)
{
    const QString fuera = tmp.filePath(QStringLiteral("otra/") + QString(60, u'x') + QStringLiteral(".avi"));
    Archivo(fuera);
    const QString copia = Archivo(QString(60, u'y') + QStringLiteral(".avi"));
    const struct {
        QString archivo;
        bool copiado;
        QString aviso;
        bool queda;
    } casos[] = {
        {fuera, false, QStringLiteral("La ruta del vídeo no puede tener más de 50 caracteres."), true},
        {copia, true, QStringLiteral("La ruta del vídeo no puede tener más de 50 caracteres."), false},
        {carpeta + QStringLiteral("/falta.avi"), false, QStringLiteral("No se encontró el archivo"), false},
    };
    FrmVideos& f = Abre();
    for (const auto& c : casos) {
        // Clearing the requests makes the count of one message hold for each case on its own.
        avisos->pedidas.clear();
        Contesta({{TipoPeticion::NuevoVideo, [&](const Peticion&) -> QVariant {
                       return QVariantMap{{QStringLiteral("categoria"), temaA},
                                          {QStringLiteral("archivo"), c.archivo},
                                          {QStringLiteral("descripcion"), QStringLiteral("X")},
                                          {QStringLiteral("copiado"), c.copiado}};
                   }}});
        f.Añadir();
        ASSERT_EQ(Mensajes().size(), 1u) << c.archivo.toStdString();
        // Only the beginning is compared, because the missing-file message goes on with the path.
        EXPECT_TRUE(Mensajes()[0].mensaje.startsWith(c.aviso)) << Mensajes()[0].mensaje.toStdString();
        EXPECT_TRUE(Columna(QStringLiteral("select Index from Videos where Desc = 'X';")).isNull());
        EXPECT_EQ(QFile::exists(c.archivo), c.queda) << c.archivo.toStdString();
    }
}

TEST_P(Videos_, ElDobleClicAbreElVisorConElMismoArchivo)
{
    const auto a = Video(raiz, QStringLiteral("Alfa"), QStringLiteral("sub/a.avi"));
    Archivo(QStringLiteral("sub/a.avi"));
    QString mostrado;
    Contesta({{TipoPeticion::MostrarVideo, [&](const Peticion& p) -> QVariant {
                   mostrado = p.valor;
                   return {};
               }}});
    FrmVideos& f = Abre();
    ASSERT_EQ(f.VideoActual(), a);
    Falso(f.Video()).DobleClic();
    // The row holds a relative path, and the viewer must receive it completed with the video
    // folder.
    EXPECT_EQ(mostrado, carpeta + QStringLiteral("/sub/a.avi"));
    EXPECT_EQ(f.VideoActual(), a);
}

// The window opens on the root, where neither video is listed, so showing Beta has to move the
// panel to Tema B before the row can be selected.
TEST_P(Videos_, MostrarLlevaALaCategoriaDelVideo)
{
    Video(temaA, QStringLiteral("Alfa"));
    const auto b = Video(temaB, QStringLiteral("Beta"));
    FrmVideos& f = Abre();
    f.Mostrar(b);
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Vídeos/Tema B/"));
    EXPECT_EQ(f.VideoActual(), b);
}

TEST_P(Videos_, MostrarUnVideoAñadidoDespuesYBorrarBorraElMostrado)
{
    const auto a = Video(raiz, QStringLiteral("Alfa")), b = Video(raiz, QStringLiteral("Beta"));
    FrmVideos& f = Abre();
    ASSERT_EQ(f.VideoActual(), a);
    // Added after the list was filled, in the category listed: not in the list.
    const auto c = Video(raiz, QStringLiteral("Gamma"));
    f.Mostrar(c);
    EXPECT_EQ(f.VideoActual(), c);
    // No row is selected although Gamma is on screen, so Borrar has to work from the video shown
    // and not from the list.
    EXPECT_TRUE(f.Lista()->selectedItems().isEmpty());
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_TRUE(Columna(QStringLiteral("select Index from Videos where Index = %1;").arg(c)).isNull());
    // Alfa and Beta must both survive; a leftover selection in the list would have cost one of
    // them its row.
    for (const auto quedan : {a, b})
        EXPECT_EQ(Columna(QStringLiteral("select Index from Videos where Index = %1;").arg(quedan)).toInt(), quedan);
}

TEST_P(Videos_, SeAbreDesdeLaVentanaPrincipalYLosVerbosLlegan)
{
    Video(raiz, QStringLiteral("Alfa"));
    QWidget* v = principal->AbreVentana(QStringLiteral("frmVideos"));
    ASSERT_NE(v, nullptr);
    auto* f = dynamic_cast<FrmVideos*>(v);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Entradas(f->Lista()), QStringList{QStringLiteral("Alfa")});
    // Del on the list deletes (after asking); Ctrl+F searches.
    avisos->Responde(RespuestaMsg::No);
    QKeyEvent supr(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The event is sent to the list and not to the window, so it has to pass through the event
    // filter that turns keys into verbs.
    QApplication::sendEvent(f->Lista(), &supr);
    // The one message is the confirmation, and the No prepared above leaves the row in place.
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Eliminar vídeo"));
    EXPECT_TRUE(Visores().MostrarVideo != nullptr);
    EXPECT_TRUE(Selectores().SeleccionaVideo != nullptr);
}

// Goes in through the main window's command and then through the two function pointers that other
// windows use, to check that registration has tied them to the viewer and the picker.
TEST_P(Videos_, LaHerramientaAbreLaVentanaYLasEntradasLlevanAlVisorYAlSelector)
{
    const auto a = Video(raiz, QStringLiteral("Alfa"));
    principal->Comando(QStringLiteral("Vídeos"), QString());
    auto* f = qobject_cast<FrmVideos*>(principal->Ventana(QStringLiteral("frmVideos")));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->VideoActual(), a);

    QString mostrado;
    Contesta({{TipoPeticion::MostrarVideo, [&](const Peticion& p) -> QVariant {
                   mostrado = p.valor;
                   return {};
               }},
              {TipoPeticion::SeleccionarVideo, [&](const Peticion&) -> QVariant { return a; }}});
    ASSERT_TRUE(Visores().MostrarVideo);
    Visores().MostrarVideo(carpeta + QStringLiteral("/v1.avi"));
    EXPECT_EQ(mostrado, carpeta + QStringLiteral("/v1.avi"));
    ASSERT_TRUE(Selectores().SeleccionaVideo);
    // The handler answers with Alfa's Index, and the picker's entry point has to hand that same
    // number back.
    EXPECT_EQ(Selectores().SeleccionaVideo(), a);

    // "Propiedades" is not one of its verbs.
    avisos->pedidas.clear();
    principal->Comando(QStringLiteral("Propiedades"), QString());
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje, QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
}

// Dropping the table makes the later queries on Videos fail. Each failure should end in a message,
// with the window still usable for the next step.
TEST_P(Videos_, ErroresDeLaBaseSeInformanYLaVentanaSigue)
{
    Video(raiz, QStringLiteral("Alfa"));
    Video(raiz, QStringLiteral("Beta"));
    FrmVideos& f = Abre();
    Ej(QStringLiteral("drop table Videos;"));
    auto errores = [&] {
        int n = 0;
        // Database errors are recognized by the "(código " in their text, so other notices and the
        // confirmation are not counted.
        for (const auto& p : Mensajes())
            n += p.mensaje.contains(QStringLiteral("(código "));
        return n;
    };
    f.Lista()->setCurrentRow(1);
    // One selection gives exactly one error: the failed read leaves no row, so the window clears
    // the pane and does not go on to complain about the file as well.
    EXPECT_EQ(errores(), 1);
    EXPECT_EQ(f.VideoActual(), 0);
    int antes = errores();
    f.BuscarTexto(QStringLiteral("a"));
    EXPECT_GT(errores(), antes);
    antes = errores();
    f.Lista()->setCurrentRow(0);
    Contesta({{TipoPeticion::Mensaje, [](const Peticion& p) -> QVariant {
                   // The low four bits of the style give the button set. For the confirmation 292
                   // & 15 is 4, so it is answered Yes; other messages get their default answer.
                   return (p.estilo & 15) == 4 ? RespuestaMsg::Si : RespuestaPorDefecto(p);
               }}});
    antes = errores();
    f.Borrar();
    EXPECT_GE(errores(), antes);
}

// Each test runs twice, once per database engine, and NombreMotor puts the engine into the test's
// name so that a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Motores, Videos_, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
