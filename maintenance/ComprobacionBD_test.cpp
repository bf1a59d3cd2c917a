/*
 * Tests the database check end to end, against both the embedded file engine and a server. The
 * fixture prepares a database, fixes the clock and points the global configuration at it; the
 * tests then plant faults with plain SQL, run ComprobarBD, and compare its log as well as the rows
 * it leaves. A separate test works on the bytes of embedded files: it cuts or extends them at
 * several page sizes, runs the check on one copy and the repair on another, and compares the
 * contents before and after. Configuration, repair switches and clock are global state, so they
 * must be set before the check is called.
 */
#include "maintenance/ComprobacionBD.h"

#include "data/BasePrueba.h"
#include "data/ControlVersiones.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/ReparaFilasPrueba.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/Claves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The fixture keeps its own connection in base, while ComprobarBD opens the configured database by
// itself. Both must therefore lead to the same data, which is what the configuration set in SetUp
// ensures.
class Comprobacion : public ::testing::TestWithParam<Motor> {
protected:
    // The order counts: the database has to be open before the root is looked up, and on a server
    // its name is asked of the open connection. The configuration is reset to defaults first, so
    // nothing set by an earlier test remains.
    void SetUp() override
    {
        QString motivo;
        const auto prepara = [] {
            ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so an engine that
        // cannot be prepared here gives a skipped test with its reason, not a failure.
        if (!base.AbrePreparada(&motivo, QStringLiteral("real"), prepara))
            GTEST_SKIP() << motivo.toStdString();
        // The root is the category named "/". If there is no such row, value(0) gives an empty
        // string and toInt gives 0, which the assertion below catches.
        raiz = Columna(QStringLiteral("select Index from Categs2 where Nombre = '/'")).value(0).toInt();
        ASSERT_NE(raiz, 0);
        // The date line is part of the expected log, so the time must be constant. The hour 5 also
        // pins its format: "5:47:22", without a leading zero.
        Reloj::Fija(QDateTime(QDate(2026, 12, 13), QTime(5, 47, 22)));
        imagenes = dir.filePath(QStringLiteral("Imagenes"));
        QDir().mkpath(imagenes);
        ConfigMantenimiento& c = Configuracion();
        c = ConfigMantenimiento{};
        c.BDFile = base.ruta;
        if (base.Servidor()) {
            c.UseODBC = true;
            c.BDDSNType = 2;
            c.BDDSN = qEnvironmentVariable("VELMORA_TEST_DSN");
            // The database name is read from the live connection, so the check reaches the very
            // database the fixture fills.
            c.BDParams = QStringLiteral("database=") + Columna(QStringLiteral("select database()")).value(0);
        }
        c.ImagesPath = imagenes;
        // The first switch is the one that lets the check correct what it finds; tests that need
        // fewer phases, or no corrections, set the switches again before they call ComprobarBD.
        FijaOpcionesReparacion({true, true, true, true, true});
    }
    // GoogleTest calls TearDown even when SetUp failed or skipped, so the fixed time does not pass
    // on to later tests.
    void TearDown() override { Reloj::Fija(QDateTime()); }

    void Sql(const QString& s) { base.bd.Execute(s); }
    // Returns the index of the new row by reading the highest one, which holds as long as indices
    // grow and nothing else inserts meanwhile. The values are pasted in as SQL, so the caller must
    // quote texts.
    int Inserta(const QString& tabla, const QString& columnas, const QString& valores)
    {
        Sql(QStringLiteral("insert into %1 (%2) values (%3);").arg(tabla, columnas, valores));
        auto rs = base.bd.OpenRecordset(QStringLiteral("select max(Index) from ") + tabla);
        return rs->Fields(0)->Value().toInt();
    }
    // The text goes between single quotes unchanged, so it must not contain one. An img of 0
    // stands for a question without an image: the check reports nothing for it, and it is also the
    // value a broken reference is corrected to.
    int Pregunta(const QString& texto, int img = 0)
    {
        return Inserta(QStringLiteral("Preguntas"), QStringLiteral("Preg, Img, Tema, Vid"),
                       QStringLiteral("'%1', %2, 0, 0").arg(texto).arg(img));
    }
    // Unlike Pregunta it quotes through Cita, because the tests need names such as O'Brien. The
    // mother is not verified, which is how an orphan can be planted.
    int Categoria(int madre, const QString& nombre)
    {
        return Inserta(QStringLiteral("Categs2"), QStringLiteral("Madre, Nombre, Descrip"),
                       QStringLiteral("%1, %2, ''").arg(madre).arg(base.bd.Cita(nombre)));
    }
    // Returns the first field of each row as text, in the order of the query; callers that compare
    // several rows need an "order by". No rows give an empty list, on which value(0) is an empty
    // string.
    QStringList Columna(const QString& sql)
    {
        QStringList r;
        auto rs = base.bd.OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext())
            r << rs->Fields(0)->Value().toString();
        return r;
    }
    // Builds the expected log: an empty item becomes a blank line, and the last line ends in CR LF
    // too. It is a std::string so that GoogleTest prints a readable difference.
    static std::string Lineas(const QStringList& l)
    {
        return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString();
    }

    // GetParam can be used here because GoogleTest sets the parameter before it constructs the
    // fixture.
    BasePrueba base{GetParam() == Motor::Servidor};
    QTemporaryDir dir;
    QString imagenes;
    int raiz = 0;
    AvisosDePrueba avisos;
    const QString cabecera = QStringLiteral("Fecha y hora de la comprobación: 13/12/2026 5:47:22");
};

TEST_P(Comprobacion, UnaBaseLimpiaDaLasCincoLineas)
{
    EXPECT_EQ(ComprobarBD().toStdString(), Lineas({cabecera, {}, QStringLiteral("No se encontraron errores."), {},
                                     QStringLiteral("Fin de la comprobación.")}));
    // ObtieneLog returns a reference, so the kept log is read when the two are compared, after
    // ComprobarBD has run, whichever argument is evaluated first.
    EXPECT_EQ(ObtieneLog(), ComprobarBD()) << "";
}

// Plants faults for all four phases at once, then checks the order of the log, the corrected rows,
// and that a second run has nothing left to say. The second run matters because one correction
// could otherwise create a new fault for another phase.
TEST_P(Comprobacion, ReparaLoQueEncuentraYUnaSegundaPasadaNoEncuentraNada)
{
    const int q1 = Pregunta(QStringLiteral("Uno"));
    const int q2 = Pregunta(QStringLiteral("Dos"));
    const int q3 = Pregunta(QStringLiteral("Tres"));
    // No image has index 4321, so the reference is broken; the correction sets Img to 0.
    const int sinImagen = Pregunta(QStringLiteral("Sin imagen"), 4321);
    // The row exists but its file does not. The question phase thus finds the reference good, and
    // it is the image phase that deletes the row and clears Img in the question using it, without
    // a second line in the log.
    const int imgPerdida = Inserta(QStringLiteral("Imagenes"), QStringLiteral("Arch, Desc"),
                                   QStringLiteral("'no-esta.png', 'Perdida'"));
    const int imgBuena = Inserta(QStringLiteral("Imagenes"), QStringLiteral("Arch, Desc"),
                                 QStringLiteral("'esta.png', 'Buena'"));
    // An empty file is enough to keep the row: its contents play no part here.
    QFile f(QDir(imagenes).filePath(QStringLiteral("esta.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const int conPerdida = Pregunta(QStringLiteral("Con perdida"), imgPerdida);
    const int conBuena = Pregunta(QStringLiteral("Con buena"), imgBuena);

    const int t1 = Inserta(QStringLiteral("Tests"), QStringLiteral("Titulo"), QStringLiteral("'Saltos'"));
    const int t2 = Inserta(QStringLiteral("Tests"), QStringLiteral("Titulo"), QStringLiteral("'Hueco'"));
    // The first test is numbered 1, 3, 4 and must end as 1, 2, 3. The second refers to question
    // 99999, which does not exist: that row goes, and the remaining 1 and 3 become 1 and 2. Its
    // log has only the line about the reference, not another about the numbering.
    for (auto [t, p, n] : {std::tuple{t1, q1, 1}, {t1, q2, 3}, {t1, q3, 4}, {t2, q1, 1}, {t2, 99999, 2}, {t2, q3, 3}})
        Inserta(QStringLiteral("PregTest"), QStringLiteral("Test, Preg, NumPreg"),
                QStringLiteral("%1, %2, %3").arg(t).arg(p).arg(n));

    // Three sisters whose names differ only in the case of the first letter count as the same
    // name. The first keeps "Álgebra" and the others take its spelling with a number, "Álgebra
    // (2)" and "Álgebra (3)", under a single log line.
    const int a1 = Categoria(raiz, QStringLiteral("Álgebra"));
    const int a2 = Categoria(raiz, QStringLiteral("álgebra"));
    const int a3 = Categoria(raiz, QStringLiteral("álgebra"));
    const int barra = Categoria(raiz, QStringLiteral("a/b"));
    const int vacia = Categoria(raiz, QString());
    const int obrien = Categoria(raiz, QStringLiteral("O'Brien"));
    const int huerfana = Categoria(77777, QStringLiteral("Huérfana"));
    const int cicloA = Categoria(raiz, QStringLiteral("Ciclo A"));
    const int cicloB = Categoria(cicloA, QStringLiteral("Ciclo B"));
    // Closes the cycle: each of the two is now the mother of the other, so neither can be reached
    // from the root. It takes an update because B needs the index of A to be inserted.
    Sql(QStringLiteral("update Categs2 set Madre = %1 where Index = %2").arg(cicloB).arg(cicloA));
    Q_UNUSED(conBuena);

    const QString log = ComprobarBD();
    // Lost categories come before wrong names, and wrong names before repeated ones. Ciclo B has
    // no line, since it is reachable again once Ciclo A has been moved.
    EXPECT_EQ(log.toStdString(), Lineas({cabecera, {},
                           QStringLiteral("Pregunta \"Sin imagen\": no se encuentra la imagen"),
                           QStringLiteral("Imagen \"Perdida\": no se encuentra el archivo de imagen"),
                           QStringLiteral("Test \"Saltos\": la numeración de las preguntas es incorrecta"),
                           QStringLiteral("Test \"Hueco\": contiene referencias a preguntas inexistentes"),
                           QStringLiteral("Encontrada una categoría perdida: Huérfana"),
                           QStringLiteral("Encontrada una categoría perdida: Ciclo A"),
                           QStringLiteral("Categoría a/b: el nombre es incorrecto"),
                           QStringLiteral("Categoría : el nombre es incorrecto"),
                           QStringLiteral("Categoría O'Brien: el nombre es incorrecto"),
                           QStringLiteral("Categoría /Álgebra/: hay otras categorías con su mismo nombre"),
                           QStringLiteral("Los elementos recuperados se han colocado en la categoría /Perdido y encontrado/"),
                           {}, QStringLiteral("Fin de la comprobación.")}));

    EXPECT_EQ(Columna(QStringLiteral("select Img from Preguntas where Index in (%1, %2) order by Index")
                          .arg(sinImagen).arg(conPerdida)),
              (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(Columna(QStringLiteral("select Index from Imagenes order by Index")),
              QStringList{QString::number(imgBuena)});
    EXPECT_EQ(Columna(QStringLiteral("select NumPreg from PregTest where Test = %1 order by Index").arg(t1)),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Columna reads only the first field, so both values are joined into one text, such as "12:1"
    // for question 12 in first place.
    EXPECT_EQ(Columna(QStringLiteral("select Preg & ':' & NumPreg from PregTest where Test = %1 order by Index").arg(t2)),
              (QStringList{QStringLiteral("%1:1").arg(q1), QStringLiteral("%1:2").arg(q3)}));
    auto nombre = [&](int i) {
        return Columna(QStringLiteral("select Nombre from Categs2 where Index = %1").arg(i)).value(0);
    };
    EXPECT_EQ(nombre(a1), QStringLiteral("Álgebra"));
    EXPECT_EQ(nombre(a2), QStringLiteral("Álgebra (2)"));
    EXPECT_EQ(nombre(a3), QStringLiteral("Álgebra (3)"));
    EXPECT_EQ(nombre(barra), QStringLiteral("a_b"));
    EXPECT_EQ(nombre(vacia), QStringLiteral("(sin título)"));
    EXPECT_EQ(nombre(obrien), QStringLiteral("O_Brien"));
    const QString perdidos =
        Columna(QStringLiteral("select Index from Categs2 where Madre = %1 and Nombre = 'Perdido y encontrado'").arg(raiz)).value(0);
    ASSERT_FALSE(perdidos.isEmpty());
    EXPECT_EQ(Columna(QStringLiteral("select Madre from Categs2 where Index in (%1, %2) order by Index")
                          .arg(huerfana).arg(cicloA)),
              (QStringList{perdidos, perdidos}));
    // Only one link of the cycle is cut: B stays under A, so that branch keeps its shape.
    EXPECT_EQ(Columna(QStringLiteral("select Madre from Categs2 where Index = %1").arg(cicloB)),
              QStringList{QString::number(cicloA)});
    EXPECT_TRUE(avisos.pedidas.empty());

    EXPECT_EQ(ComprobarBD().toStdString(), Lineas({cabecera, {}, QStringLiteral("No se encontraron errores."), {},
                                     QStringLiteral("Fin de la comprobación.")}));
}

TEST_P(Comprobacion, SinRepararSoloAnotaYLoDice)
{
    const int q = Pregunta(QStringLiteral("Sin imagen"), 4321);
    Categoria(raiz, QStringLiteral("x'y"));
    Categoria(raiz, QStringLiteral("Geo"));
    Categoria(raiz, QStringLiteral("geo"));
    // With the first switch off the check logs the same faults but must not write. The closing
    // line about uncorrected errors takes the place of the one about recovered elements.
    FijaOpcionesReparacion({false, true, true, false, true});
    EXPECT_EQ(ComprobarBD().toStdString(), Lineas({cabecera, {},
                                     QStringLiteral("Pregunta \"Sin imagen\": no se encuentra la imagen"),
                                     QStringLiteral("Categoría x'y: el nombre es incorrecto"),
                                     QStringLiteral("Categoría /Geo/: hay otras categorías con su mismo nombre"),
                                     QStringLiteral("No se corrigieron los errores encontrados."), {},
                                     QStringLiteral("Fin de la comprobación.")}));
    EXPECT_EQ(Columna(QStringLiteral("select Img from Preguntas where Index = %1").arg(q)), QStringList{"4321"});
    // The comparison ignores case on both engines, so "Geo" and "geo" both match. Had the second
    // been renamed to "Geo (2)", the count would be 1.
    EXPECT_EQ(Columna(QStringLiteral("select count(*) from Categs2 where Nombre = 'geo'")), QStringList{"2"});
}

TEST_P(Comprobacion, SinRaizYSinRepararTerminaLaFaseDeCategorias)
{
    // Renaming the "/" row leaves the tree without a root while its daughters remain.
    Sql(QStringLiteral("update Categs2 set Nombre = 'Antes raiz' where Index = %1").arg(raiz));
    // This wrong name must not show up in the log: its absence proves that the category phase
    // stopped at the missing root.
    Categoria(raiz, QStringLiteral("a/b"));
    FijaOpcionesReparacion({false, false, true, false, false});
    EXPECT_EQ(ComprobarBD().toStdString(),
              Lineas({cabecera, {}, QStringLiteral("No existe la categoría raiz."),
                      QStringLiteral("No se puede continuar la comprobación de la lista de categorías sin reparar este error."),
                      QStringLiteral("No se corrigieron los errores encontrados."), {},
                      QStringLiteral("Fin de la comprobación.")}));
}

TEST_P(Comprobacion, UnaFaseQueFallaDejaUnaLineaYSigueLaSiguiente)
{
    // Without this table an earlier phase fails with an engine error, while the tests phase, which
    // does not need it, must still run.
    Sql(QStringLiteral("drop table Videos"));
    const int q1 = Pregunta(QStringLiteral("Uno"));
    const int q2 = Pregunta(QStringLiteral("Dos"));
    const int t = Inserta(QStringLiteral("Tests"), QStringLiteral("Titulo"), QStringLiteral("'T'"));
    Inserta(QStringLiteral("PregTest"), QStringLiteral("Test, Preg, NumPreg"), QStringLiteral("%1, %2, 2").arg(t).arg(q1));
    Inserta(QStringLiteral("PregTest"), QStringLiteral("Test, Preg, NumPreg"), QStringLiteral("%1, %2, 3").arg(t).arg(q2));
    const QStringList lineas = ComprobarBD().split(QStringLiteral("\r\n"));
    ASSERT_GE(lineas.size(), 6);
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral("Error "))) << lineas[2].toStdString();
    EXPECT_TRUE(lineas[2].endsWith(QStringLiteral(" durante la comprobación.")));
    EXPECT_EQ(lineas[3], QStringLiteral("Test \"T\": la numeración de las preguntas es incorrecta"));
    EXPECT_EQ(lineas[4], QString());
    // The numbers 2 and 3 have become 1 and 2: the failed phase did not undo the correction of the
    // later one.
    EXPECT_EQ(Columna(QStringLiteral("select NumPreg from PregTest where Test = %1 order by Index").arg(t)),
              (QStringList{"1", "2"}));
}

TEST_P(Comprobacion, UnaCarpetaDeImagenesIlegibleNoBorraNinguna)
{
    Inserta(QStringLiteral("Imagenes"), QStringLiteral("Arch, Desc"), QStringLiteral("'a.png', 'A'"));
    Configuracion().ImagesPath = dir.filePath(QStringLiteral("no-existe"));
    FijaOpcionesReparacion({true, false, false, false, true});
    const QStringList lineas = ComprobarBD().split(QStringLiteral("\r\n"));
    // Six pieces: date, blank, the message, blank, the closing line, and the empty piece that
    // split leaves after the last CR LF.
    ASSERT_EQ(lineas.size(), 6);
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral("No se puede leer la carpeta de imágenes")));
    // A folder that cannot be read says nothing about its files. If it were taken as empty, every
    // image row would be deleted.
    EXPECT_EQ(Columna(QStringLiteral("select count(*) from Imagenes")), QStringList{"1"});
}

TEST_P(Comprobacion, CancelarDeshaceLasCorreccionesDeLaFaseEnCurso)
{
    const int q1 = Pregunta(QStringLiteral("Uno"));
    const int q2 = Pregunta(QStringLiteral("Dos"), 4321);
    const int t = Inserta(QStringLiteral("Tests"), QStringLiteral("Titulo"), QStringLiteral("'T'"));
    Inserta(QStringLiteral("PregTest"), QStringLiteral("Test, Preg, NumPreg"), QStringLiteral("%1, %2, 2").arg(t).arg(q1));
    Inserta(QStringLiteral("PregTest"), QStringLiteral("Test, Preg, NumPreg"), QStringLiteral("%1, %2, 3").arg(t).arg(q2));
    // The callback runs once per row, so phase 1 uses up as many calls as there are questions.
    // With 2 questions, calls 1 and 2 return false and call 3, made in the tests phase, returns
    // true. The count must be taken after the inserts.
    const int preguntas = Columna(QStringLiteral("select count(*) from Preguntas")).value(0).toInt();
    // The image phase has to stay off, or its rows would use up calls and move the point where the
    // stop is asked for.
    FijaOpcionesReparacion({true, true, true, false, false});
    int llamadas = 0;
    // Phase 1 goes through; the first test of phase 3 asks to stop.
    const QStringList lineas = ComprobarBD([&] { return ++llamadas > preguntas; }).split(QStringLiteral("\r\n"));
    // The numbering line stays in the log although its correction was undone: cancelling takes
    // back the writes, not what was noted.
    EXPECT_EQ(lineas.mid(2, 3),
              (QStringList{QStringLiteral("Pregunta \"Dos\": no se encuentra la imagen"),
                           QStringLiteral("Test \"T\": la numeración de las preguntas es incorrecta"),
                           QStringLiteral("Comprobación cancelada: se deshicieron las correcciones de la fase en curso.")}));
    EXPECT_EQ(lineas.value(5), QString());
    // Phase 1 had already committed its own transaction, so its correction survives; the numbering
    // below is back at 2 and 3.
    EXPECT_EQ(Columna(QStringLiteral("select Img from Preguntas where Index = %1").arg(q2)), QStringList{"0"});
    EXPECT_EQ(Columna(QStringLiteral("select NumPreg from PregTest where Test = %1 order by Index").arg(t)),
              (QStringList{"2", "3"}));
}

TEST_P(Comprobacion, UnaBaseQueNoExisteNoSeCrea)
{
    // Neither the folder nor the data source exists, so the opening fails on either engine. The
    // log then stops after the message, without a closing line, and the user gets a single notice.
    Configuracion().BDFile = dir.filePath(QStringLiteral("otra/BD.mdb"));
    Configuracion().BDDSN = QStringLiteral("NoExisteEsteOrigen");
    EXPECT_EQ(ComprobarBD().toStdString(),
              Lineas({cabecera, {},
                      base.Servidor() ? QStringLiteral("No se pudo abrir el origen de datos.")
                                      : QStringLiteral("No se pudo abrir la base de datos.")}));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Abrir base de datos"));
    EXPECT_FALSE(QFile::exists(Configuracion().BDFile));
}

// The TEST_P bodies above run only through this instantiation, once for each engine.
INSTANTIATE_TEST_SUITE_P(Motores, Comprobacion, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// The pages each committed-or-not frame of a write-ahead log writes.
QSet<qint64> PaginasDelDiarioDeCorte(const QString& ruta, int tp)
{
    const QByteArray d = BytesDe(ruta + QStringLiteral("-wal"));
    QSet<qint64> r;
    // Each offset is the start of a frame, whose header begins with the page number as a
    // big-endian 32-bit integer in SQLite's format. A page written several times counts once in
    // the set.
    for (qint64 o : ReparaFilasPrueba::Marcos(d, tp))
        r.insert(qFromBigEndian<quint32>(d.constData() + o));
    return r;
}

// A copy of the database cut short inside its last page (by 1 byte, a few,
// all but one): the engine reads the bytes it lacks as zeros and finds no
// fault, though a row of that page may read cut or changed. The check says
// the database is damaged and offers the repair; the repair rebuilds it and
// tells each row it could not bring back as it was. At each page size, in
// either journal mode (in write-ahead mode with rows in the log). What the
// engine itself leaves stays sound: a log with frames, and a file a
// checkpoint stopped while writing a page the log holds whole, and bytes
// past the pages the header counts (the engine never reads them). A file
// short by a whole page is damaged too, and so is one cut in the last
// overflow page of a long text: its row is told, also where that page is
// wholly missing (in write-ahead mode the engine reads it as zeros).
TEST(ComprobacionCorte, UnArchivoCortadoEnSuUltimaPaginaEstaDañado)
{
    using namespace ReparaFilasPrueba;
    const ConfigMantenimiento config = Configuracion();
    const OpcionesReparacion opciones = OpcionesReparacionActuales();
    // This test has no fixture, so it restores the global state itself. The guard also does so
    // when a failed ASSERT returns halfway.
    const auto repone = qScopeGuard([&] {
        Configuracion() = config;
        FijaOpcionesReparacion(opciones);
    });
    // The engine's check and the file alone: no phase of the programs' own.
    FijaOpcionesReparacion({false, false, false, false, false});
    // The values index the table of descriptions below, so both must keep the same order.
    enum Tipo { Cortada, SinCorte, PaginaMenos, PliegueParado, Desbordada, Sobrante, DesbordadaMenos };
    // For Sobrante, bytes is what gets added, and -1 means a page and 100 bytes more. The kinds
    // that fix their own size leave it at 0.
    struct Caso {
        Tipo tipo;
        bool diario;
        int bytes = 0; // cut off its end; -1: all of its last page but one byte
    };
    const Caso casos[] = {
        {Cortada, false, 1}, {Cortada, false, 7}, {Cortada, false, -1},
        {Cortada, true, 1}, {Cortada, true, 7}, {Cortada, true, -1},
        {SinCorte, true}, {PliegueParado, true}, {PaginaMenos, false}, {PaginaMenos, true},
        {Desbordada, false, -1}, {Desbordada, true, -1},
        {Sobrante, false, 100}, {Sobrante, true, 100}, {Sobrante, false, 1}, {Sobrante, true, -1},
        {DesbordadaMenos, false}, {DesbordadaMenos, true},
    };
    for (const int tp : {1024, 4096, 65536}) {
        QTemporaryDir origen;
        const QString base = origen.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseLlena(base, tp);
        for (const Caso& caso : casos) {
            static const char* const tipos[] = {"cortada", "sin cortar", "una página menos", "pliegue parado",
                                                "cortada en un desbordamiento", "con bytes de más",
                                                "sin la última página de un desbordamiento"};
            SCOPED_TRACE(QStringLiteral("%1 bytes por página, %2, %3, %4 bytes")
                             .arg(tp)
                             .arg(caso.diario ? "diario anticipado" : "diario de reversión")
                             .arg(QString::fromUtf8(tipos[caso.tipo]))
                             .arg(caso.bytes)
                             .toStdString());
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            ASSERT_TRUE(QFile::copy(base, bd));
            const bool desbordada = caso.tipo == Desbordada || caso.tipo == DesbordadaMenos;
            if (desbordada) {
                // A teacher's long text whose overflow pages grow the file
                // (past those of the free list), its tail filling the last.
                const qint64 libres = Enteros(bd, QStringLiteral("pragma freelist_count;")).value(0);
                // An overflow page gives 4 bytes to the number of the next one and holds tp - 4 of
                // text. With 1024-byte pages and no free pages this is 3 * 1020 + 1020 - 1 = 4079;
                // half of it, 2039 zero bytes, gives 4078 hex digits, each turned into an "x".
                // Counting the free pages makes the text use them up and still extend the file.
                const qint64 largo = (libres + 3) * (tp - 4) + (tp - 4) - 1;
                EjecutaEn(bd, "insert into Textos (Cod, Creador, Texto, \"Desc\", Categ) values (5000, 77, 'Largo ' || "
                              "replace(hex(zeroblob(" + QByteArray::number(largo / 2) + ")), '0', 'x'), 'Largo', 1);");
                // Confirms that the file's last page is an overflow page; otherwise the cut would
                // hit something else and the case would prove nothing.
                sqlite3* db = Abre(bd);
                const QStringList tipo =
                    Textos(db, QStringLiteral("select pagetype from dbstat where pageno = %1;").arg(QFileInfo(bd).size() / tp));
                sqlite3_close(db);
                ASSERT_EQ(tipo, QStringList{QStringLiteral("overflow")});
            }
            // Counted after the long text went in, so it is also the number of the last page, as
            // SQLite numbers them from 1.
            const qint64 paginas = QFileInfo(bd).size() / tp;
            if (caso.tipo == PliegueParado) {
                // The log makes the file grow: its first new page, of which
                // a checkpoint wrote part before it stopped.
                ASSERT_NO_FATAL_FAILURE(BorraFilasSinIndice(bd, true));
                ASSERT_TRUE(PaginasDelDiarioDeCorte(bd, tp).contains(paginas + 1));
                // Only the first third of the page reaches the file, 1365 of 4096 bytes, so the
                // file ends inside a page. It is still sound, because the log has the page whole
                // and the engine reads it from there.
                const QByteArray pagina = PaginaActual(bd, paginas + 1, tp);
                QFile f(bd);
                ASSERT_TRUE(f.open(QIODevice::Append));
                ASSERT_EQ(f.write(pagina.left(tp / 3)), tp / 3);
            } else if (caso.diario) {
                // Rows in the log, none of them on the file's last page.
                ASSERT_NO_FATAL_FAILURE(DejaEnElDiario(
                    bd, "update Niveles set Nombre = Nombre || ' (revisado)' where \"Index\" between 100 and 130;"));
                // If the log held the last page, the engine would read it from there and the cut
                // would do no harm.
                ASSERT_FALSE(PaginasDelDiarioDeCorte(bd, tp).contains(paginas));
            }
            // Taken before the cut, with the rows in the log included: it is the reference for
            // what the repair brings back.
            const Contenido antes = LeeContenido(bd);
            // The table whose leaf ends the file: it loses the rows cut.
            sqlite3* lectora = Abre(bd);
            const QStringList ultima = Textos(lectora, QStringLiteral("select name from dbstat where pageno = %1 and "
                                                                     "pagetype in ('leaf', 'overflow');").arg(paginas));
            sqlite3_close(lectora);
            ASSERT_EQ(ultima.size(), 1);
            ASSERT_GT(antes.value(QStringLiteral("Preguntas")).size(), 1000);
            // With 4096-byte pages, -1 removes 4095 bytes and leaves one byte of the last page.
            if (caso.tipo == Cortada || caso.tipo == Desbordada)
                ASSERT_TRUE(QFile::resize(bd, paginas * tp - (caso.bytes < 0 ? tp - 1 : caso.bytes)));
            else if (caso.tipo == Sobrante) {
                // Bytes past the pages the header counts, which the engine
                // never reads: by 1 byte, a few, a page and more.
                QFile f(bd);
                ASSERT_TRUE(f.open(QIODevice::Append));
                const qint64 mas = caso.bytes < 0 ? tp + 100 : caso.bytes;
                ASSERT_EQ(f.write(QByteArray(mas, 'z')), mas);
            }
            else if (caso.tipo == PaginaMenos || caso.tipo == DesbordadaMenos)
                ASSERT_TRUE(QFile::resize(bd, (paginas - 1) * tp));
            const bool sana = caso.tipo == SinCorte || caso.tipo == PliegueParado || caso.tipo == Sobrante;
            // The check may end with the log folded in: the repair has a
            // copy of its own.
            QTemporaryDir otra;
            const QString reparada = otra.filePath(QStringLiteral("BD.mdb"));
            // The log goes with the file because it holds committed rows the file lacks. SQLite
            // rebuilds its shared-memory index by itself, so that needs no copy.
            for (const char* resto : {"", "-wal"})
                if (QFileInfo::exists(bd + QLatin1String(resto)))
                    ASSERT_TRUE(QFile::copy(bd + QLatin1String(resto), reparada + QLatin1String(resto)));

            ConfigMantenimiento& c = Configuracion();
            c = ConfigMantenimiento{};
            c.BDFile = bd;
            c.ImagesPath = dir.path();
            const QString log = ComprobarBD();
            EXPECT_EQ(DañoEnUltimaComprobacion(), !sana) << log.toStdString();
            EXPECT_EQ(log.contains(QStringLiteral("\r\nNo se encontraron errores.\r\n")), sana) << log.toStdString();
            // All of the page but a byte the engine finds damaged itself.
            if (caso.tipo == Cortada && caso.bytes > 0)
                EXPECT_TRUE(log.contains(QStringLiteral("\r\nLa base de datos está dañada. Al archivo de la base de datos "
                                                        "le falta el final de su última página: alguna fila de esa "
                                                        "página puede leerse incompleta o cambiada.\r\n")))
                    << log.toStdString();
            if (caso.tipo == Cortada || desbordada)
                EXPECT_TRUE(log.contains(QStringLiteral("\r\nTabla %1: tiene datos dañados.\r\n").arg(ultima.value(0))))
                    << log.toStdString();

            const ArchivoBD::Informe inf = ArchivoBD::Repara(reparada);
            const ArchivoBD::Resultado esperado = sana ? ArchivoBD::Resultado::Correcto : ArchivoBD::Resultado::Reparado;
            EXPECT_EQ(inf.resultado, esperado) << inf.motivo.toStdString();
            // After an unexpected result the comparisons below would only add noise, so the loop
            // goes on with the next case.
            if (inf.resultado != esperado)
                continue;
            const QStringList registro = ArchivoBD::Registro(inf);
            EXPECT_EQ(ArchivoBD::CompruebaIntegridad(reparada), QStringLiteral("ok"));
            const Contenido despues = LeeContenido(reparada);
            if (sana) {
                // A sound database must come out of the repair with the same contents, rows in the
                // log included.
                EXPECT_EQ(despues, antes);
                continue;
            }
            EXPECT_EQ(QFileInfo(reparada).size() % Enteros(reparada, QStringLiteral("pragma page_size;")).value(0), 0);
            // Each row not back as it was is told: changed, or lost.
            const QList<Apartada> apartadas = Apartadas(reparada);
            const Balance b = Compara(antes, antes, despues, apartadas);
            EXPECT_TRUE(b.ajenas.isEmpty()) << b.ajenas.join(u' ').toStdString();
            EXPECT_TRUE(PerdidasSinDecir(antes, despues, apartadas, registro).isEmpty())
                << PerdidasSinDecir(antes, despues, apartadas, registro).join(u' ').toStdString() << "\n"
                << registro.join(u'\n').toStdString();
            // Both maps go by table: rows found changed, and rows the report admits to. The first
            // word of each changed entry is its table.
            QMap<QString, qint64> cambiadas, dichas;
            for (const QString& f : b.cambiadas)
                ++cambiadas[f.section(u' ', 0, 0)];
            // A line such as "Tabla Tests: 3 filas se recuperaron dañadas;" adds 3 to Tests. The
            // optional endings let the singular match too.
            static const QRegularExpression dicha(QStringLiteral("^Tabla (\\S+): (\\d+) filas? se recuper.* dañadas?;"));
            for (const QString& l : registro)
                if (const auto m = dicha.match(l); m.hasMatch())
                    dichas[m.captured(1)] += m.captured(2).toLongLong();
            // The report may tell of more damaged rows than really changed, but not of fewer: a
            // changed row left unsaid is the failure sought here.
            for (auto t = cambiadas.cbegin(); t != cambiadas.cend(); ++t)
                EXPECT_LE(t.value(), dichas.value(t.key())) << t.key().toStdString() << "\n"
                                                            << registro.join(u'\n').toStdString();
            // Sound again to the check.
            Configuracion().BDFile = reparada;
            ComprobarBD();
            EXPECT_FALSE(DañoEnUltimaComprobacion());
        }
    }
}

// The empty name is invalid and gets a title of its own; the other forbidden characters are each
// replaced by one "_", so the length stays the same.
TEST(NombresCategoria, ValidosYLimpios)
{
    EXPECT_TRUE(NombreCategoriaValido(QStringLiteral("Álgebra")));
    for (const char* n : {"", "a/b", "a'b", "a\"b"})
        EXPECT_FALSE(NombreCategoriaValido(QString::fromUtf8(n))) << n;
    EXPECT_EQ(LimpiaNombre(QString()), QStringLiteral("(sin título)"));
    EXPECT_EQ(LimpiaNombre(QStringLiteral("a/b'c\"d")), QStringLiteral("a_b_c_d"));
}
} // namespace
