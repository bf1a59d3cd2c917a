/*
 * Tests the viewer at two levels: first the plain functions that choose icons and build or read
 * list rows, then the dialog over a database. The fixture inserts results, answers and media by
 * SQL, on top of inherited helpers for students, questions and tests; the dialog tests call Carga
 * and read the form's public widgets, driving it by list index, clicks or key events. Notices are
 * collected in avisos, where the tests count them. The viewer hooks in Visores() are shared by the
 * whole program, so the fixture empties them after each test.
 */
#include "tracking/frmMostrarTestAlumno.h"
#include "tracking/VistaTestAlumno.h"

#include "data/Contexto.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "questions/VisoresElementos.h"
#include "students/AlumnosPrueba.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>

using namespace VistaTestAlumno;

TEST(VistaTestAlumno, IconoDeCadaRespuesta)
{
    // Correct A+C (5); each case: marked mask, then the picture beside A to F
    // of a six-answer question.
    struct Caso {
        // One bit per answer: A is 1, B 2, C 4, up to F at 32, so 3 means A and B marked. Picture
        // 0 is marked and right, 1 marked and wrong, 3 right but not marked.
        std::int32_t marcada, correcta;
        std::array<int, 6> iconos;
    } casos[] = {
        {3, 5, {0, 1, 3, -1, -1, -1}},   // A right, B wrong, C missed
        {0, 5, {3, -1, 3, -1, -1, -1}},  // blank: thin ticks on the right ones
        {5, 5, {0, -1, 0, -1, -1, -1}},  // all right
        {32, 1, {3, -1, -1, -1, -1, 1}}, // F marked, A right
    };
    for (const auto& c : casos)
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(IconoRespuesta(i, c.marcada, c.correcta), c.iconos[std::size_t(i - 1)])
                << c.marcada << " " << c.correcta << " " << i;
    EXPECT_EQ(IconoRespuesta(0, 1, 1), -1);
    // 64 would be the bit of a seventh answer. Even with it set in both masks, numbers outside 1
    // to 6 get no picture.
    EXPECT_EQ(IconoRespuesta(7, 64, 64), -1);
}

TEST(VistaTestAlumno, FilasDeLaLista)
{
    // A row is doubt, result and text. Only the first two commas separate, so "Uno, dos, tres"
    // must come back whole. Marking 3 against 5 is result 2, 4 against 4 is 1, and a blank is 0
    // whatever the correct mask.
    struct Caso {
        bool duda;
        std::int32_t marcada, correcta;
        const char* texto;
        const char* fila;
    } casos[] = {
        {false, 3, 5, "¿Cuál?", "0,2,¿Cuál?"},
        {true, 0, 5, "En blanco", "1,0,En blanco"},
        {false, 4, 4, "Uno, dos, tres", "0,1,Uno, dos, tres"},
        {true, 4, 4, "", "1,1,"},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const QString fila = Fila(c.duda, c.marcada, c.correcta, texto);
        EXPECT_EQ(fila, QString::fromUtf8(c.fila));
        const CamposFila campos = LeeFila(fila);
        EXPECT_EQ(campos.duda, c.duda) << c.fila;
        EXPECT_EQ(campos.resultado, Resultado(c.marcada, c.correcta)) << c.fila;
        EXPECT_EQ(campos.texto, texto) << c.fila;
    }
    // An empty first field reads as no doubt.
    EXPECT_FALSE(LeeFila(QStringLiteral(",1,x")).duda);
}

TEST(VistaTestAlumno, CuatroDibujosDistintos)
{
    QSet<QByteArray> vistos;
    for (int n = 0; n < 4; ++n) {
        const QImage i = Icono(n);
        ASSERT_EQ(i.size(), QSize(16, 16)) << n;
        // The set keeps its own copy of the pixels, so two equal pictures would leave fewer than
        // four entries.
        vistos.insert(QByteArray(reinterpret_cast<const char*>(i.constBits()), int(i.sizeInBytes())));
    }
    EXPECT_EQ(vistos.size(), 4);
    EXPECT_TRUE(Icono(-1).isNull());
    EXPECT_TRUE(Icono(4).isNull());
}

namespace {
class VisorTestAlumno : public AlumnosPrueba {
protected:
    // The hooks set by a test capture its local variables by reference; left in place, they would
    // point at variables that no longer exist.
    void TearDown() override
    {
        Visores().MostrarPagina = {};
        Visores().MostrarTexto = {};
        AlumnosPrueba::TearDown();
    }
    // Inside the fixture this name hides VistaTestAlumno::Resultado, which the plain tests above
    // use.
    std::int32_t Resultado(std::int32_t alumno, std::int32_t test)
    {
        Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Examen, Estado, Fecha, Nota, Aprobado, Fallos, "
                          "NumPregs) values (%1, %2, 0, %3, 2, %4, 5, %5, 1, 3);")
               .arg(alumno)
               .arg(test)
               .arg(bd().Cita(false))
               .arg(bd().Cita(QDateTime(QDate(2004, 3, 5), QTime(9, 0))))
               .arg(bd().Cita(true)));
        // The highest Index is the row just inserted, as nothing else writes to the table during a
        // test.
        return Cuenta(QStringLiteral("select max(Index) from TestAlum;"));
    }
    // The Test column of Respuestas takes the Index of the TestAlum row, not that of the test.
    // duda is a piece of SQL, so a test can pass null as well as a boolean.
    std::int32_t Respuesta(std::int32_t testAlum, int numPreg, std::int32_t pregunta, int resp, const QString& duda)
    {
        Ej(QStringLiteral("insert into Respuestas (Test, Pregunta, Resp, Tiempo, NumPreg, Duda) values (%1, %2, %3, 10, %4, %5);")
               .arg(testAlum)
               .arg(pregunta)
               .arg(resp)
               .arg(numPreg)
               .arg(duda));
        return Cuenta(QStringLiteral("select max(Index) from Respuestas;"));
    }
    std::int32_t Imagen(const QString& archivo)
    {
        Ej(QStringLiteral("insert into Imagenes (Arch, Desc, Categ) values (%1, 'd', 0);").arg(bd().Cita(archivo)));
        return Cuenta(QStringLiteral("select max(Index) from Imagenes;"));
    }
    // A question with a picture, a book page and a reading text.
    std::int32_t ConMedios(std::int32_t imagen)
    {
        const auto p = Pregunta(Raiz(), 2, 1);
        Ej(QStringLiteral("insert into Textos (Texto, Desc, Categ) values ('Lectura larga', 'L', 0);"));
        tema = Cuenta(QStringLiteral("select max(Index) from Textos;"));
        Ej(QStringLiteral("update Preguntas set Img = %1, Pag = 42, Tema = %2 where Index = %3;").arg(imagen).arg(tema).arg(p));
        return p;
    }
    QStringList Filas(const cOwnerDrawnList& l)
    {
        QStringList r;
        for (int i = 0; i < l.ListCount(); ++i) r << l.List(i);
        return r;
    }
    QString Falso() { return bd().Cita(false); }
    QString Cierto() { return bd().Cita(true); }
    std::int32_t tema = 0;
};
}

TEST_P(VisorTestAlumno, LasMarcasDeCadaRespuesta)
{
    const auto s = Alumno(QStringLiteral("Ana"));
    const auto p1 = Pregunta(Raiz(), 4, 5, 1, QStringLiteral("Primera"));
    const auto p2 = Pregunta(Raiz(), 6, 5, 1, QStringLiteral("Segunda, con coma"));
    const auto perdida = Pregunta(Raiz(), 4, 1, 1, QStringLiteral("Borrada"));
    const auto t = TestCon({p1, p2, perdida}, QStringLiteral("Examen final"));
    const auto k = Resultado(s, t);
    // Marks A and B where A and C are correct: A is right, B wrong and C missed, which gives the
    // pictures 0, 1 and 3 checked below.
    const auto r1 = Respuesta(k, 1, p1, 3, QStringLiteral("null")); // no doubt recorded: none
    const auto r2 = Respuesta(k, 2, p2, 0, Cierto());
    Respuesta(k, 3, perdida, 1, Falso());
    // Deleted after its answer was stored, which leaves an answer that points to no question.
    Ej(QStringLiteral("delete from Preguntas where Index = %1;").arg(perdida));

    FrmMostrarTestAlumno f;
    ASSERT_TRUE(f.Carga(k));
    // isVisible() is false for any child of a hidden window, so the dialog must be shown before
    // the visibility checks.
    f.show();
    EXPECT_EQ(f.lblAlumno->text(), QStringLiteral("Ana"));
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("Examen final"));
    // An answer whose question is gone is left out.
    EXPECT_EQ(Filas(f.lstPregs), QStringList({QStringLiteral("0,2,Primera"), QStringLiteral("1,0,Segunda, con coma")}));
    EXPECT_EQ(f.lstPregs.ItemData(0), r1);
    EXPECT_EQ(f.lstPregs.ItemData(1), r2);
    EXPECT_EQ(f.lstPregs.ListIndex(), 0);
    EXPECT_TRUE(f.picFrame->isVisible());
    EXPECT_EQ(f.lblPreg->text(), QStringLiteral("Primera"));
    EXPECT_EQ(f.iconoResp[1], 0);
    EXPECT_EQ(f.iconoResp[2], 1);
    EXPECT_EQ(f.iconoResp[3], 3);
    EXPECT_EQ(f.iconoResp[4], -1);
    // A pixmap may store its pixels in another format, so the expected icon is converted to that
    // format before comparing.
    EXPECT_TRUE(f.imgResp[1]->pixmap().toImage() == Icono(0).convertToFormat(f.imgResp[1]->pixmap().toImage().format()));
    EXPECT_TRUE(f.imgResp[4]->pixmap().isNull());
    EXPECT_EQ(f.lblResp[3]->text(), QStringLiteral("c"));

    // Setting the index from code raises Click just as a mouse press does, so the pane now holds
    // the blank six-answer question, with thin ticks on A and C.
    f.lstPregs.ListIndex(1);
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(f.lblResp[std::size_t(i)]->isVisible()) << i;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.iconoResp[std::size_t(i)], i == 1 || i == 3 ? 3 : -1) << i;
    EXPECT_FALSE(f.cmdMostrarLibro->isVisible());
    EXPECT_FALSE(f.cmdMostrarTexto->isVisible());
    EXPECT_FALSE(f.imgImg->isVisible());

    // Back to four answers: rows 5 and 6 hide again.
    f.lstPregs.ListIndex(0);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.lblResp[std::size_t(i)]->isVisible(), i <= 4) << i;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(f.imgResp[std::size_t(i)]->isVisible(), i <= 4) << i;
}

TEST_P(VisorTestAlumno, ImagenLibroYTextoDebajoDeLasRespuestas)
{
    QTemporaryDir dir;
    const QString buena = dir.filePath(QStringLiteral("buena.png"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(buena));
    const QString mala = dir.filePath(QStringLiteral("mala.png"));
    {
        QFile f(mala);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una imagen");
    }
    const auto s = Alumno(QStringLiteral("Ana"));
    const auto pb = ConMedios(Imagen(buena));
    const auto pm = ConMedios(Imagen(mala));
    const auto k = Resultado(s, TestCon({pb, pm}));
    Respuesta(k, 1, pb, 1, Falso());
    Respuesta(k, 2, pm, 2, Falso());

    FrmMostrarTestAlumno f;
    ASSERT_TRUE(f.Carga(k));
    f.show();
    ASSERT_TRUE(f.imgImg->isVisible());
    const int ultima = f.lblResp[2]->geometry().bottom();
    EXPECT_GT(f.imgImg->y(), ultima);
    EXPECT_EQ(f.imgImg->width(), int(3015 / TwipsPorPixelX() + 0.5));
    // The picture is twice as wide as high. One pixel of slack covers rounding: a width of 201
    // gives a height of 101, while 201 / 2 is 100.
    EXPECT_NEAR(f.imgImg->height(), f.imgImg->width() / 2, 1);
    EXPECT_NEAR(f.imgImg->x() + f.imgImg->width() / 2, f.picPreg->width() / 2, 1); // centred
    EXPECT_GT(f.cmdMostrarLibro->y(), f.imgImg->geometry().bottom());
    EXPECT_GT(f.cmdMostrarTexto->y(), f.cmdMostrarLibro->geometry().bottom());
    EXPECT_TRUE(f.cmdMostrarLibro->isVisible());
    EXPECT_TRUE(f.cmdMostrarTexto->isVisible());

    // The buttons open the page and the text viewers, or say they are not there.
    f.cmdMostrarLibro->click();
    f.cmdMostrarTexto->click();
    // No viewer is registered yet, so each click leaves one notice.
    ASSERT_EQ(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[0].mensaje,
              QStringLiteral("La función Mostrar libro no está disponible en esta versión del programa."));
    std::int32_t pagina = 0;
    QString titulo, texto;
    int opciones = -1;
    // Set with the dialog already open; the same buttons now reach the viewers because the hook is
    // read at each click.
    Visores().MostrarPagina = [&](std::int32_t p) { pagina = p; };
    Visores().MostrarTexto = [&](const QString& t, const QString& x, int o, std::int32_t) {
        titulo = t;
        texto = x;
        opciones = o;
    };
    f.cmdMostrarLibro->click();
    f.cmdMostrarTexto->click();
    EXPECT_EQ(pagina, 42);
    // This is the form's Consts(1), not the caption of the button.
    EXPECT_EQ(titulo, QStringLiteral("Mostrar texto de ayuda"));
    EXPECT_EQ(texto, QStringLiteral("Lectura larga"));
    EXPECT_EQ(opciones, 0); // no saving, no editing

    // A picture that cannot be read is left out; the buttons follow the answers.
    f.lstPregs.ListIndex(1);
    EXPECT_FALSE(f.imgImg->isVisible());
    EXPECT_TRUE(f.cmdMostrarLibro->isVisible());
    EXPECT_GT(f.cmdMostrarLibro->y(), f.lblResp[2]->geometry().bottom());
    // The second answer was marked where the first is correct: a thin tick on A and a wrong mark
    // on B.
    EXPECT_EQ(f.iconoResp[1], 3);
    EXPECT_EQ(f.iconoResp[2], 1);
}

TEST_P(VisorTestAlumno, SinRespuestasNiPanel)
{
    const auto k = Resultado(Alumno(QStringLiteral("Ana")), Test(QStringLiteral("Vacío")));
    FrmMostrarTestAlumno f;
    // An empty test is still a result, so it loads; what is missing is a selected row and, with
    // it, the pane.
    ASSERT_TRUE(f.Carga(k));
    f.show();
    EXPECT_EQ(f.lstPregs.ListCount(), 0);
    EXPECT_EQ(f.lstPregs.ListIndex(), -1);
    EXPECT_FALSE(f.picFrame->isVisible());
    EXPECT_FALSE(f.ScrollPregs->isEnabled());
}

TEST_P(VisorTestAlumno, UnResultadoBorradoNoSeAbre)
{
    const auto k = Resultado(Alumno(QStringLiteral("Ana")), Test());
    Ej(QStringLiteral("delete from TestAlum where Index = %1;").arg(k));
    FrmMostrarTestAlumno f;
    EXPECT_FALSE(f.Carga(k));
    EXPECT_FALSE(frmMostrarTestAlumno::Mostrar(k));
    // A single notice shows that Mostrar stopped at its check: a request for the viewer would have
    // been a second entry, and Carga alone reports nothing.
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].tipo, TipoPeticion::Mensaje);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("El test del alumno ya no existe."));
}

TEST_P(VisorTestAlumno, FlechasYEscape)
{
    const auto s = Alumno(QStringLiteral("Ana"));
    std::vector<std::int32_t> pregs;
    // Fifty rows are about twice what fits: the list is 5535 twips high, which at 15 twips to a
    // pixel is 23 rows of 16 pixels.
    for (int i = 0; i < 50; ++i) pregs.push_back(Pregunta(Raiz(), 4, 1, 1, QStringLiteral("P%1").arg(i)));
    const auto k = Resultado(s, TestCon(pregs));
    for (int i = 0; i < 50; ++i) Respuesta(k, i + 1, pregs[std::size_t(i)], 1, Falso());
    FrmMostrarTestAlumno f;
    ASSERT_TRUE(f.Carga(k));
    f.show();
    // More rows than fit: the list's scroll bar works.
    EXPECT_TRUE(f.ScrollPregs->isEnabled());
    EXPECT_GT(f.ScrollPregs->maximum(), 0);
    // Sent to picLstPregs, the key passes through the dialog's event filter first. A press is
    // enough, since the filter looks at no other event.
    auto tecla = [&](QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    tecla(f.picLstPregs, Qt::Key_Down);
    EXPECT_EQ(f.lstPregs.ListIndex(), 1);
    EXPECT_EQ(f.lblPreg->text(), QStringLiteral("P1"));
    tecla(f.picLstPregs, Qt::Key_End);
    EXPECT_EQ(f.lstPregs.ListIndex(), 49);
    EXPECT_EQ(f.lblPreg->text(), QStringLiteral("P49"));
    // The list moved its own top row to show the last one, and the bar must follow without sending
    // a change back.
    EXPECT_EQ(f.ScrollPregs->value(), f.lstPregs.TopIndex());
    tecla(f.picLstPregs, Qt::Key_Up);
    EXPECT_EQ(f.lblPreg->text(), QStringLiteral("P48"));
    // Sent to the dialog itself, where QDialog turns Escape into reject and hides the window.
    tecla(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_P(VisorTestAlumno, UnPanelAltoSeDesplazaYVuelveArriba)
{
    const auto s = Alumno(QStringLiteral("Ana"));
    // The replacement turns 3000 letters into 600 words of four, because a label can wrap only
    // between words; one unbroken word would stay a single line and the pane would not grow.
    const auto larga = Pregunta(Raiz(), 6, 1, 1, QString(3000, u'x').replace(QStringLiteral("xxxxx"), QStringLiteral("xxxx ")));
    const auto corta = Pregunta(Raiz(), 2, 1);
    const auto k = Resultado(s, TestCon({larga, corta}));
    Respuesta(k, 1, larga, 1, Falso());
    Respuesta(k, 2, corta, 1, Falso());
    FrmMostrarTestAlumno f;
    ASSERT_TRUE(f.Carga(k));
    f.show();
    EXPECT_TRUE(f.ScrollPreg->isEnabled());
    EXPECT_GT(f.ScrollPreg->maximum(), 0);
    // Left at the bottom on purpose, so that the last check proves the return to the top.
    f.ScrollPreg->setValue(f.ScrollPreg->maximum());
    f.lstPregs.ListIndex(1);
    EXPECT_FALSE(f.ScrollPreg->isEnabled());
    f.lstPregs.ListIndex(0);
    EXPECT_EQ(f.ScrollPreg->value(), 0);
}

// Runs the six TEST_P cases once on each engine, twelve runs in all, with NombreMotor supplying
// the suffix of each name.
INSTANTIATE_TEST_SUITE_P(Motores, VisorTestAlumno, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
