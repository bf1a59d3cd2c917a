// The schema check and the upgrade from the template to the current version,
// on an embedded file and, when VELMORA_TEST_DSN names one, on a MariaDB
// server.
#include "testsupport/LimiteArchivos.h"
#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "data/ControlVersiones.h"
#include "data/Esquema.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"
#include "runtime/Claves.h"
#include "testsupport/Prueba.h"
#include "tests/calificacion/Calificacion.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <QMap>
#include <QProcess>
#include <QSet>
#include "data/MotoresPrueba.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The two messages word for word; %1 is the title of the program that
// shows them, the other program names are fixed.
const QString kMensajeAntigua =
    u"La base de datos tiene un formato demasiado antiguo para esta versión de %1. Esto quiere decir que este "
    u"puesto tiene una versión de %1 más reciente que el Velmora Tutor instalado en el servidor.\r\n\r\n"
    u"Para evitar introducir errores en la base de datos que pudieran causar pérdidas de datos, %1 será detenido "
    u"ahora. Una vez se haya resuelto el conflicto de versiones, %1 volverá a trabajar.\r\n\r\n"
    u"Para solucionarlo, actualice Velmora Tutor en el servidor (esto actualizará también la base de datos) o "
    u"instale en este puesto una versión anterior de %1. Para más detalles, póngase en contacto con Corvane."_s;
// arg() fills each occurrence of the marker it replaces, so one call with the title completes the
// whole message. The name at the start stays fixed because it is that program which opened the
// database, whichever program shows the message.
const QString kMensajeReciente =
    u"La base de datos ha sido abierta por una versión más reciente de Velmora Tutor. Esto quiere decir que este "
    u"puesto tiene una versión de %1 más antigua que el Velmora Tutor instalado en el servidor.\r\n\r\n"
    u"Para evitar introducir errores en la base de datos que pudieran causar pérdidas de datos, %1 será detenido "
    u"ahora. Una vez se haya resuelto el conflicto de versiones, %1 volverá a trabajar.\r\n\r\n"
    u"Para solucionarlo, actualice %1 en este equipo para solucionar el problema. Para más detalles, póngase en "
    u"contacto con Corvane."_s;

// Runs each test once per engine on a database that starts at version 1.0.0. A test brings it to
// the version it needs with Hasta, adds rows, and then calls Comprueba as a program would. The
// messages the check asks for are collected in avisos, while the progress and splash calls are
// recorded in base.
class Actualizacion : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        // True asks for the server, false for the embedded file.
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        // An engine that cannot be opened skips the test with its reason instead of failing it.
        if (!base->Abre(&motivo)) GTEST_SKIP() << motivo.toStdString();
        // The step to 2.2 turns the passwords into numbers through this hook, which must be in
        // place before any upgrade that crosses that version. HashContraseña takes its text by
        // reference, so the tests hand it a named string and not a literal.
        ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
        // The step to 2.3 grades the stored results again through the hooks installed here, among
        // them calificaTodos, which two tests clear to force grading row by row.
        InstalaCalificacion();
        // The steps write the current time into some columns. With the clock fixed, the tests can
        // compare those columns with an exact value.
        Reloj::Fija(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0)));
    }
    void TearDown() override
    {
        // The clock is shared by the whole process, so the time fixed in SetUp must not reach the
        // next test.
        Reloj::Fija(QDateTime());
        base.reset();
    }

    cDatabase& bd() { return base->bd; }
    // The first field of the first row. No row gives an empty QVariant, which also answers
    // isNull(), so a null result alone does not prove that the row exists.
    QVariant Uno(const QString& sql)
    {
        auto rs = bd().OpenRecordset(sql);
        QVariant v = rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
        rs->CloseEx();
        return v;
    }
    // The version row, found as the program finds it ("Key" is a reserved
    // word on the server).
    QString Version()
    {
        auto rs = bd().OpenRecordset(u"select * from Versiones;"_s);
        rs->FindFirst(u"Key = 'BD'"_s);
        QString v = u"%1.%2.%3"_s.arg(VarToLong(rs->Fields(u"Mayor"_s)->Value()))
                        .arg(VarToLong(rs->Fields(u"Menor"_s)->Value()))
                        .arg(VarToLong(rs->Fields(u"Revision"_s)->Value()));
        rs->CloseEx();
        return v;
    }
    // Changes the version row and nothing else: the tables keep their shape, so a test can present
    // the current schema under another number. The version held in memory changes only when the
    // next check reads the row.
    void FijaVersion(int mayor, int menor, int revision)
    {
        auto rs = bd().OpenRecordset(u"select * from Versiones;"_s);
        rs->FindFirst(u"Key = 'BD'"_s);
        rs->Edit();
        rs->Fields(u"Mayor"_s)->Value(mayor);
        rs->Fields(u"Menor"_s)->Value(menor);
        rs->Fields(u"Revision"_s)->Value(revision);
        rs->Update();
        rs->CloseEx();
    }
    // Brings the database to a given version and proves it got there. It returns void because
    // ASSERT_EQ leaves the function with a bare return.
    void Hasta(int mayor, int menor)
    {
        // The steps start from the version held in memory, so it has to be read from this database
        // first; otherwise the value left by an earlier test would decide which steps run.
        LeeVersionBD();
        ActualizaBDHasta({std::uint8_t(mayor), std::uint8_t(menor), 0});
        ASSERT_EQ(Version(), u"%1.%2.0"_s.arg(mayor).arg(menor));
    }
    // Runs the check as the program does at start-up.
    void Comprueba(bool actualizar = true)
    {
        // CompruebaVersionBD takes its argument by reference and needs a variable; what it leaves
        // there is dropped.
        bool a = actualizar;
        CompruebaVersionBD(a);
    }

    std::unique_ptr<BasePrueba> base;
    // Belongs to the fixture and not to a database, so its list goes on growing through several
    // checks unless the test clears it.
    AvisosDePrueba avisos;
};

// The table-definition type of a column as the engine reports it.
int TipoDefinicion(int tipoMotor)
{
    switch (tipoMotor) {
    case TipoColumna::Booleano: return TipoEsquema::Boolean;
    // Two engine types share the one-byte schema type, so the same expectation serves whichever of
    // them an engine reports.
    case TipoColumna::Byte: case TipoColumna::TinyInt: return TipoEsquema::Byte;
    case TipoColumna::SmallInt: return TipoEsquema::Integer;
    case TipoColumna::Entero: return TipoEsquema::Long;
    case TipoColumna::Single: return TipoEsquema::Single;
    case TipoColumna::Double: return TipoEsquema::Double;
    case TipoColumna::Fecha: case TipoColumna::MarcaTiempo: return TipoEsquema::Date;
    case TipoColumna::Texto: return TipoEsquema::Text;
    case TipoColumna::Memo: return TipoEsquema::Memo;
    }
    // An engine type without a case comes back negated, so the failed comparison still shows its
    // number.
    return -tipoMotor;
}

// Upgrades the template through all the steps, then compares each table with the current schema,
// column by column, and looks at the rows the steps must have added. It ends by checking that a
// second run does nothing.
TEST_P(Actualizacion, UnaBaseNuevaLlegaALaVersionActualConTodasSusTablas)
{
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    // One count per step: 14 from 1.1 to 1.14 and 11 from 2.0 to 2.10 make the 25 of
    // kPasosActualizacion.
    EXPECT_EQ(base->progreso.valor, 25);
    ASSERT_FALSE(base->progreso.llamadas.isEmpty());
    EXPECT_EQ(base->progreso.llamadas.first(),
              u"Mostrar(Actualizando base de datos|Espere mientras se actualiza la base de datos.|25)"_s);
    EXPECT_FALSE(base->progreso.visible);
    EXPECT_EQ(base->splash, (QList<int>{3, 2}));
    EXPECT_TRUE(avisos.pedidas.empty());

    const EsquemaBD& e = EsquemaActual();
    ASSERT_EQ(e.tablas.size(), 36);
    for (const TablaEsquema& t : e.tablas) {
        SCOPED_TRACE(t.nombre.toStdString());
        // The steps have just altered the tables, so the remembered columns are dropped and the
        // engine is asked again.
        bd().OlvidaColumnas();
        const auto& columnas = bd().ColumnasTabla(t.nombre);
        QSet<QString> vistas;
        for (const ColumnaMotor& c : columnas) {
            QString nombre = c.nombre;
            // The engine may keep the Index column under another name, given by IndexField(); it
            // is turned back into the schema's name before the lookup.
            if (nombre.compare(bd().IndexField(), Qt::CaseInsensitive) == 0) nombre = u"Index"_s;
            // The schema's Desc is found as Descrip in the database. A table whose schema has a
            // real Descrip column, such as Categs2, must keep that name.
            if (nombre == u"Descrip"_s && !t.Columna(u"Descrip"_s)) nombre = u"Desc"_s;
            const ColumnaEsquema* esperada = t.Columna(nombre);
            ASSERT_NE(esperada, nullptr) << "columna de más: " << c.nombre.toStdString();
            vistas.insert(esperada->nombre);
            int tipo = TipoDefinicion(c.tipo);
            // The server can report as text a column the schema calls Memo. That one difference is
            // accepted; the opposite one, Memo found where Text is expected, still fails.
            if (GetParam() == Motor::Servidor && tipo == TipoEsquema::Text && esperada->tipo == TipoEsquema::Memo) tipo = TipoEsquema::Memo;
            EXPECT_EQ(tipo, esperada->tipo) << esperada->nombre.toStdString();
            if (esperada->tipo == TipoEsquema::Text && GetParam() == Motor::Archivo) {
                EXPECT_EQ(c.tamaño, esperada->tamaño) << esperada->nombre.toStdString();
            }
        }
        // An extra column already failed above, so an equal count here means that no column is
        // missing either.
        EXPECT_EQ(vistas.size(), t.columnas.size());
    }

    // Starting rows: root and base categories, group 0, provinces, test type.
    EXPECT_EQ(RutaCategoria(IndiceCategoria(u"/"_s)), u"/"_s);
    for (const char* b : {"Preguntas", "Imágenes", "Textos", "Tests", "Vídeos"}) {
        const std::int32_t i = IndiceCategoria(QString::fromUtf8(b));
        EXPECT_NE(i, 0) << b;
        // The base categories hang directly from the root, so Madre must be the root's own index.
        EXPECT_EQ(CampoLong(u"Categs2"_s, u"Madre"_s, i), IndiceCategoria(u"/"_s));
    }
    // The root and its five base categories. A larger number would mean that a step had made some
    // node twice.
    EXPECT_EQ(CuentaRegistros(u"select * from Categs2;"_s), 6);
    EXPECT_EQ(VarToStr(Uno(u"select Nombre from Grupos where Index = 0;"_s)), u"(Alumnos sin grupo)"_s);
    EXPECT_EQ(CampoTexto(u"Provincias"_s, u"Provincia"_s, 53), u"<Unión Europea>"_s);
    EXPECT_EQ(CampoTexto(u"Provincias"_s, u"Siglas"_s, 54), u"X"_s);
    EXPECT_EQ(VarToStr(Uno(u"select FormCorr from TiposTest where Nombre = 'Tipo predeterminado';"_s)),
              QString::fromUtf16(kFormulaCorreccionPredeterminada));
    // HashContraseña needs a string it can take by reference. The template holds the password as
    // text, and the upgrade must leave its hash.
    QString clave = u"MOLDUBE"_s;
    EXPECT_EQ(VarToLong(Uno(u"select Passwd from Usuarios where Login = 'ADMINISTRADOR';"_s)), HashContraseña(clave));
    EXPECT_EQ(VarToLong(Uno(u"select count(*) from Usuarios where Vids and Alumnos;"_s)), 1);

    // Checked again: nothing to do, nothing written.
    base->progreso.llamadas.clear();
    // The database is at the expected version now, so the progress window must not even be opened.
    Comprueba();
    EXPECT_TRUE(base->progreso.llamadas.isEmpty());
}

// The rows the schema description says a new database holds once upgraded
// are the rows the upgrade leaves there, one for one.
TEST_P(Actualizacion, LasFilasDeUnaBaseNuevaSonLasDelEsquemaActual)
{
    Comprueba();
    const EsquemaBD& e = EsquemaActual();
    QSet<QString> tablas;
    for (const FilaEsquema& f : e.filas) tablas.insert(f.tabla);
    // Only tables for which the description lists starting rows are visited.
    for (const QString& t : tablas) {
        SCOPED_TRACE(t.toStdString());
        const QList<FilaEsquema> esperadas = e.FilasDe(t);
        // The count rules out extra rows and the loop below finds each described row exactly once;
        // together they make the two sets equal.
        EXPECT_EQ(CuentaRegistros(u"select * from "_s + t + u';'), esperadas.size());
        for (const FilaEsquema& f : esperadas) {
            QStringList condiciones;
            for (const auto& [columna, valor] : f.valores) {
                if (t == u"Versiones"_s && columna == u"Key"_s) continue;   // found below, in memory
                // A boolean is tested as a condition and not compared with a value, because what
                // is stored for true need not be 1: other tests here write it as -1.
                if (valor.typeId() == QMetaType::Bool)
                    condiciones << (valor.toBool() ? columna : u"not "_s + columna);
                else
                    condiciones << columna + u" = "_s + bd().Cita(valor);
            }
            auto rs = bd().OpenRecordset(u"select * from "_s + t + u" where "_s + condiciones.join(u" and "_s) + u';');
            EXPECT_EQ(rs->RecordCount(), 1) << condiciones.join(u" and "_s).toStdString();
            rs->CloseEx();
        }
    }
}

// Looks at the upgraded file from outside the program, with the sqlite3 console, to prove that its
// structure and its version row can be read without the program's own additions to the engine.
TEST_P(Actualizacion, ElArchivoNuevoSeLeeConLaConsolaDeSQLite)
{
    if (GetParam() == Motor::Servidor) GTEST_SKIP() << "sólo el archivo";
    Comprueba();
    // The declarations rewritten in place leave a sound file (checked with
    // the text collation, which the console lacks).
    const ResultadoMotor ok = bd().GetConnection()->Consulta(u"pragma integrity_check"_s);
    ASSERT_EQ(ok.numFilas, 1u);
    EXPECT_EQ(ok.Celda(0, 0).toString(), u"ok"_s);
    // The console must find a file that this process no longer holds open.
    bd().CloseEx();
    QProcess p;
    p.start(u"sqlite3"_s, {base->ruta, u".tables"_s});
    // This also fails when the console is not installed, since a process that could not start does
    // not finish.
    ASSERT_TRUE(p.waitForFinished(10000));
    // The console prints the names in columns padded with blanks, so any run of white space
    // separates two tables.
    const QStringList tablas = QString::fromUtf8(p.readAllStandardOutput()).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    EXPECT_EQ(tablas.size(), 36) << tablas.join(u' ').toStdString();
    for (const QString& t : EsquemaActual().NombresTablas()) EXPECT_TRUE(tablas.contains(t)) << t.toStdString();
    QProcess q;
    // The indexes SQLite makes by itself for primary keys and unique columns have no sql text; the
    // condition leaves those out and keeps the ones created by a statement.
    q.start(u"sqlite3"_s, {base->ruta, u"select name from sqlite_master where type = 'index' and sql is not null order by name;"_s});
    ASSERT_TRUE(q.waitForFinished(10000));
    const QStringList indices = QString::fromUtf8(q.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(indices, (QStringList{u"Categs2_Madre"_s, u"ListaCategs_BaseCateg"_s, u"PregTest_TestNumPreg"_s, u"Preguntas_Categ"_s, u"Preguntas_CategCorrecta"_s,
                                    u"Respuestas_TestNumPreg"_s, u"TestAlum_Alumno"_s, u"Valores_Clave"_s}));
    QProcess r;
    // Joining an empty text to Key makes it an expression, which no longer carries the column's
    // collation. The console does not know that collation and would refuse a plain comparison.
    r.start(u"sqlite3"_s, {base->ruta, u"select Mayor || '.' || Menor || '.' || Revision from Versiones where Key || '' = 'BD';"_s});
    ASSERT_TRUE(r.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(r.readAllStandardOutput()).trimmed(), u"2.10.0"_s);
}

// The questions window lists a category's questions, and every step down
// the category tree reads a node's children: on a bank of thousands those
// reads must not go through the whole table, on a database made new and
// upgraded, and on one of the current version made before the program kept
// its indexes.
TEST_P(Actualizacion, LasLecturasDeCategoriasVanPorSuIndice)
{
    struct Caso {
        const char16_t* tabla;
        // The name within its table. SQLite sees it with the table's name in front, as in
        // Preguntas_Categ.
        const char16_t* indice;
        const char16_t* lectura;
    };
    const Caso casos[] = {
        {u"Preguntas", u"Categ", u"select * from Preguntas where Categ = 3"},
        {u"Categs2", u"Madre", u"select * from Categs2 where Madre = 3 and Nombre = 'Tema'"},
    };
    Comprueba();
    cMotor* m = bd().GetConnection();
    // Sixty rows spread over six values: category 3 gets ten of them (3, 9, 15 and so on up to
    // 57), so the reads under test select a part of the table and not all of it.
    for (int i = 0; i < 60; ++i) {
        bd().Execute(u"insert into Preguntas (Creador, Cod, Preg, NumResp, Correcta, Nivel, Categ) values (1, %1, "
                     u"'p', 2, 1, 1, %2)"_s.arg(i + 1).arg(i % 6));
        bd().Execute(u"insert into Categs2 (Madre, Nombre, Descrip) values (%1, 'Tema %2', '')"_s.arg(i % 6).arg(i));
    }
    // The plan of the read; empty when it goes by the index.
    auto sinIndice = [&](const Caso& c) -> QString {
        // Both texts are kept as UTF-16 literals in the case and are converted here for either
        // engine. Whatever text the function returns on failure becomes the message of the failed
        // comparison.
        const QString lectura = QString::fromUtf16(c.lectura);
        const QString indice = QString::fromUtf16(c.indice);
        if (m->EsSQLite()) {
            const ResultadoMotor r = m->Consulta(u"explain query plan "_s + lectura);
            QString plan;
            // The fourth column of SQLite's query plan holds the readable description of each
            // stage.
            for (size_t f = 0; f < r.numFilas; ++f) plan += r.Celda(f, 3).toString() + u'\n';
            const QString uso = u"USING INDEX "_s + QString::fromUtf16(c.tabla) + u'_' + indice;
            return plan.contains(uso) ? QString() : u"plan: "_s + plan;
        }
        const ResultadoMotor r = m->Consulta(u"explain "_s + lectura);
        // For the server it is enough that the index could serve the read. With so few rows its
        // optimizer may well prefer to scan the table, so the key actually chosen would prove
        // nothing.
        for (size_t k = 0; k < r.columnas.size(); ++k)
            if (r.columnas[k].nombre.compare(u"possible_keys"_s, Qt::CaseInsensitive) == 0) {
                // The server lists the candidate keys in one text separated by commas. The split
                // makes the comparison exact, so Categ is not taken for found just because
                // CategCorrecta is there.
                const QString claves = r.Celda(0, k).toString();
                return claves.split(u',').contains(indice) ? QString() : u"claves: "_s + claves;
            }
        // Reached when the answer has no such column; a text that is not empty makes the test fail
        // instead of passing unnoticed.
        return u"sin possible_keys"_s;
    };
    for (const Caso& c : casos)
        EXPECT_EQ(sinIndice(c), QString()) << "nueva: " << QString::fromUtf16(c.tabla).toStdString();
    for (const Caso& c : casos) {
        // Leaves a database of the current version without the index, where no step remains to
        // run. Only the check at opening can put it back.
        bd().TableDefs(QString::fromUtf16(c.tabla))->RemoveIndex(QString::fromUtf16(c.indice));
        // Proves that the probe notices a missing index; without this, the comparison after the
        // next check could pass for the wrong reason.
        ASSERT_NE(sinIndice(c), QString());
    }
    Comprueba();
    for (const Caso& c : casos)
        EXPECT_EQ(sinIndice(c), QString()) << "abierta sin el índice: " << QString::fromUtf16(c.tabla).toStdString();
    // Opened again, nothing is made twice.
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    EXPECT_TRUE(avisos.pedidas.empty());
}

// A revision above zero within an older version must not disturb the choice of steps: 2.5.3 goes
// through the same ones as 2.5.0, and the revision ends at 0.
TEST_P(Actualizacion, UnaVersionIntermediaSubeHastaLaActualConRevisionCero)
{
    Hasta(2, 5);
    FijaVersion(2, 5, 3);
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    // Only five steps remain from 2.5, those to 2.6, 2.7, 2.8, 2.9 and 2.10, yet the bar must end
    // at the full 25.
    EXPECT_EQ(base->progreso.valor, 25);
}

// A revision of -1 puts the database just below 2.10.0. It is neither refused nor raised: no step
// is left to run, the row keeps its -1 and no message appears.
TEST_P(Actualizacion, LaRevisionNegativaDeLaActualSeEscribeSinCambios)
{
    Comprueba();
    FijaVersion(2, 10, -1);
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.-1"_s);
    EXPECT_EQ(base->progreso.valor, 25);
    EXPECT_TRUE(avisos.pedidas.empty());
}

// A newer database ends the program with one message and keeps its version row.
TEST_P(Actualizacion, UnaBaseMasRecienteTerminaElProgramaSinTocarla)
{
    Comprueba();
    // Each case exceeds 2.10.0 in a different part: the revision, the minor number and the major
    // number.
    for (auto [mayor, menor, revision] : {std::tuple{2, 10, 1}, {2, 11, 0}, {3, 0, 0}}) {
        FijaVersion(mayor, menor, revision);
        // Each round must see only its own message and splash call, so what the previous round
        // recorded is dropped.
        avisos.pedidas.clear();
        base->splash.clear();
        // In the tests the end of the program is an exception, so the state left behind can still
        // be examined.
        EXPECT_THROW(Comprueba(), ProgramaTerminado);
        ASSERT_EQ(avisos.pedidas.size(), 1);
        EXPECT_EQ(avisos.pedidas[0].titulo, u"Versión de la base de datos incorrecta"_s);
        EXPECT_EQ(avisos.pedidas[0].estilo, 48);
        EXPECT_EQ(avisos.pedidas[0].mensaje, kMensajeReciente.arg(u"Velmora Tutor"_s));
        EXPECT_EQ(base->splash, QList<int>{1});
        EXPECT_EQ(Version(), u"%1.%2.%3"_s.arg(mayor).arg(menor).arg(revision));
    }
}

TEST_P(Actualizacion, SinPermisoParaActualizarUnaBaseAntiguaNoSeToca)
{
    EXPECT_THROW(Comprueba(false), ProgramaTerminado);
    ASSERT_EQ(avisos.pedidas.size(), 1);
    EXPECT_EQ(avisos.pedidas[0].titulo, u"Versión de la base de datos incorrecta"_s);
    EXPECT_EQ(avisos.pedidas[0].estilo, 48);
    EXPECT_EQ(avisos.pedidas[0].mensaje, kMensajeAntigua.arg(u"Velmora Tutor"_s));
    EXPECT_EQ(Version(), u"1.0.0"_s);
    EXPECT_TRUE(base->progreso.llamadas.isEmpty());
}

// Every column of a table, filled with a value of its type.
QVariant ValorDePrueba(const ColumnaMotor& c, int fila)
{
    switch (TipoDefinicion(c.tipo)) {
    // True in row 0 and false in row 1, so a step that wrote one value over the whole column would
    // be noticed.
    case TipoEsquema::Boolean: return fila % 2 == 0;
    case TipoEsquema::Byte: return 1 + fila;
    case TipoEsquema::Integer: return 3;
    case TipoEsquema::Long: return 1000 + fila;
    case TipoEsquema::Single: return 1.5;
    // Row 0 gets 3 February 2001 at 04:05:06 and row 1 the day after; the expiry check further
    // down relies on the first of them.
    case TipoEsquema::Date: return QDateTime(QDate(2001, 2, 3 + fila), QTime(4, 5, 6));
    // A letter outside ASCII and both kinds of quotes try the conversion and quoting of texts. The
    // value is cut to the column's size, taking 50 when the engine gives none. From four
    // characters on, the last one tells the rows apart: ñ'"0 and ñ'"1.
    case TipoEsquema::Text: return (u"ñ'\"%1"_s.arg(fila)).left(std::max(1, c.tamaño > 0 ? c.tamaño : 50));
    default: return u"Texto «largo» 'con' \"comillas\" %1"_s.arg(fila);
    }
}

// A row as it was written before the upgrade. Its values go under the schema's column names, Index
// and Desc, and not under the engine's, so they can be looked up the same way afterwards.
struct FilaGuardada {
    QString tabla;
    QMap<QString, QVariant> valores;
};

// A suite of its own, so that this long test can be chosen or left out apart from the others.
class DesdeCadaVersion : public Actualizacion {};

TEST_P(DesdeCadaVersion, CadaFilaSeConservaYSeConvierte)
{
    // Each starting version on a fresh template, with two rows in every
    // table, then the upgrade: every row must still be there with every
    // value, except what the steps convert.
    const struct {
        int mayor, menor;
    } inicios[] = {{1, 0}, {1, 1}, {1, 3}, {1, 4}, {1, 5}, {1, 8}, {1, 11}, {1, 13}, {1, 14}, {2, 0}, {2, 2}, {2, 3},
                   {2, 5}, {2, 6}, {2, 7}, {2, 9}};
    bool primera = true;
    for (const auto& inicio : inicios) {
        SCOPED_TRACE(u"%1.%2"_s.arg(inicio.mayor).arg(inicio.menor).toStdString());
        if (!primera) {
            // The old database is released before SetUp makes the next one. Assigning over it
            // would build the new one while the old was still open. The first round uses the one
            // that the framework's own SetUp opened.
            base.reset();
            SetUp();
        }
        primera = false;
        // The template is already at 1.0, so that case needs no steps.
        if (inicio.mayor != 1 || inicio.menor != 0) Hasta(inicio.mayor, inicio.menor);
        const VersionBD v{std::uint8_t(inicio.mayor), std::uint8_t(inicio.menor), 0};
        // True when the starting version is older than the one given, that is, when the upgrade
        // under test still has to run the step to it. From 2.5, antes(2, 6) is true and antes(2,
        // 5) is false.
        auto antes = [&](int mayor, int menor) { return ComparaVersiones(v, VersionBD{std::uint8_t(mayor), std::uint8_t(menor), 0}) < 0; };

        QList<FilaGuardada> filas;
        for (const TablaEsquema& t : EsquemaActual().tablas) {
            // The steps themselves write the version row and the category tree, so rows put there
            // by the test could not be expected back unchanged.
            if (t.nombre == u"Versiones"_s || t.nombre.startsWith(u"Lista"_s) || t.nombre == u"Categs2"_s) continue;
            bd().OlvidaColumnas();
            std::vector<ColumnaMotor> columnas;
            try {
                columnas = bd().ColumnasTabla(t.nombre);
            } catch (const ErrorEjecucion&) {
                continue;   // not yet at this version
            }
            for (int f = 0; f < 2; ++f) {
                FilaGuardada g{t.nombre, {}};
                // A condition that no row meets opens the table with its columns but without
                // loading rows, which is all AddNew needs.
                auto rs = bd().OpenRecordset(u"select * from "_s + t.nombre + u" where 1 = 0;"_s);
                rs->AddNew();
                for (const ColumnaMotor& c : columnas) {
                    QString nombre = c.nombre;
                    if (nombre.compare(bd().IndexField(), Qt::CaseInsensitive) == 0) nombre = u"Index"_s;
                    if (nombre == u"Descrip"_s && t.nombre != u"Categs2"_s) nombre = u"Desc"_s;
                    QVariant valor = ValorDePrueba(c, f);
                    // Fixed indexes let the links set below point at rows of this same test.
                    if (nombre == u"Index"_s) valor = 500 + f;
                    // Answers are numbers here, 3 and 4. When the step to 2.6 runs they must
                    // become the masks 4 and 8.
                    if (nombre == u"Correcta"_s || (t.nombre == u"Respuestas"_s && nombre == u"Resp"_s)) valor = 3 + f;
                    // Before 2.2 the password column is text; from then on it is a number and
                    // keeps the general test value.
                    if (t.nombre == u"Usuarios"_s && nombre == u"Passwd"_s && antes(2, 2)) valor = u"clave%1"_s.arg(f);
                    if (t.nombre == u"Respuestas"_s && nombre == u"Test"_s) valor = 500 + f;     // the attempt
                    // Both attempts, 500 and 501, are of test 500.
                    if (t.nombre == u"TestAlum"_s && nombre == u"Test"_s) valor = 500;
                    if (t.nombre == u"PregTest"_s && nombre == u"Test"_s) valor = 500;
                    // With NumPreg below, test 500 has question 500 in place 1 and question 501 in
                    // place 2.
                    if (t.nombre == u"PregTest"_s && nombre == u"Preg"_s) valor = 500 + f;
                    // Both answers are to question 500, one from each attempt, so a position
                    // looked up through the attempt's test must come out as 1 for both.
                    if (t.nombre == u"Respuestas"_s && nombre == u"Pregunta"_s) valor = 500;
                    if (t.nombre == u"PregTest"_s && nombre == u"NumPreg"_s) valor = 1 + f;
                    if (t.nombre == u"Tests"_s && nombre == u"MaxFallos"_s) valor = 4;
                    // In seconds: half an hour.
                    if (t.nombre == u"TestAlum"_s && nombre == u"Tiempo"_s) valor = 1800;
                    rs->Fields(nombre)->Value(valor);
                    g.valores.insert(nombre, valor);
                }
                rs->Update();
                rs->CloseEx();
                filas << g;
            }
        }
        // Counted before the upgrade, for comparison with the enrolments it makes. Before 1.1
        // there is no Alumno column, and each person in the table becomes a student.
        const int alumnos = CuentaRegistros(antes(1, 1) ? u"select * from Alumnos;"_s : u"select * from Alumnos where Alumno;"_s);

        Comprueba();
        ASSERT_EQ(Version(), u"2.10.0"_s);

        for (const FilaGuardada& g : std::as_const(filas)) {
            SCOPED_TRACE(g.tabla.toStdString());
            // A table without an Index column is searched by its Categ3 text, which is different
            // in the two rows.
            const bool sinClave = !EsquemaActual().Tabla(g.tabla)->Columna(u"Index"_s);
            QString where = sinClave ? u"Categ3 = "_s + bd().Cita(g.valores.value(u"Categ3"_s))
                                     : u"Index = "_s + g.valores.value(u"Index"_s).toString();
            auto rs = bd().OpenRecordset(u"select * from "_s + g.tabla + u" where "_s + where + u';');
            // Exactly one row: none would be a loss, two a duplicate. An ASSERT, since the fields
            // below are read from that row.
            ASSERT_EQ(rs->RecordCount(), 1) << where.toStdString();
            for (auto it = g.valores.begin(); it != g.valores.end(); ++it) {
                const QString& col = it.key();
                QVariant esperado = it.value();
                // The answer number turns into the bit in that position: 3 gives 1 << 2 = 4 and 4
                // gives 1 << 3 = 8. From 2.6 on the column already holds masks, and the same 3
                // must stay a 3.
                if (col == u"Correcta"_s && antes(2, 6)) esperado = 1 << (esperado.toInt() - 1);
                if (g.tabla == u"Respuestas"_s && col == u"Resp"_s && antes(2, 6)) esperado = 1 << (esperado.toInt() - 1);
                if (g.tabla == u"Usuarios"_s && col == u"Passwd"_s && antes(2, 2)) {
                    QString s = esperado.toString();
                    esperado = HashContraseña(s);
                }
                // The step to 1.2 leaves this column at 0, so the value written before it is not
                // expected back.
                if (g.tabla == u"PregTest"_s && col == u"Resp"_s && antes(1, 2)) esperado = 0;
                if (g.tabla == u"Alumnos"_s && col == u"ModoTst"_s && antes(1, 5)) esperado = 2;
                if (g.tabla == u"TestAlum"_s && col == u"Aprobado"_s && antes(2, 3)) continue;   // graded again
                const QVariant real = rs->Fields(col)->ValueEx(false, {});
                // The type of the value written decides the comparison, because an engine may hand
                // back another one, such as a number for a boolean. Fractions are allowed a small
                // difference, and the rest are compared as text.
                if (esperado.typeId() == QMetaType::Bool) EXPECT_EQ(real.toBool(), esperado.toBool()) << col.toStdString();
                else if (esperado.typeId() == QMetaType::QDateTime) EXPECT_EQ(real.toDateTime(), esperado.toDateTime()) << col.toStdString();
                else if (esperado.typeId() == QMetaType::Double) EXPECT_NEAR(real.toDouble(), esperado.toDouble(), 1e-6) << col.toStdString();
                else EXPECT_EQ(real.toString(), esperado.toString()) << col.toStdString();
            }
            rs->CloseEx();
        }

        // What the steps fill in.
        if (antes(1, 1)) {
            EXPECT_EQ(VarToLong(Uno(u"select count(*) from Alumnos where CP = 28000 and Provincia = 28 and Alumno and Grupo = 0;"_s)), 2);
            // The answers of attempt 500 find their question through the attempt's test.
            EXPECT_EQ(VarToLong(Uno(u"select NumPreg from Respuestas where Index = 500;"_s)), 1);
            EXPECT_EQ(VarToLong(Uno(u"select NumPreg from Respuestas where Index = 501;"_s)), 1);
            EXPECT_EQ(VarToLong(Uno(u"select count(*) from Tests where MaxTiempo = 35;"_s)), 2);
        }
        if (antes(1, 11)) {
            // The two counts agree only if the condition holds for all the folders, not just for
            // those added here.
            EXPECT_EQ(VarToLong(Uno(u"select count(*) from Carpetas where Creador = 77 and Cod = Index;"_s)),
                      CuentaRegistros(u"select * from Carpetas;"_s));
        }
        if (antes(2, 0)) {
            // The three old category texts of row 0 are all ñ'"0, so the element ends up three
            // nodes below its base category.
            EXPECT_EQ(RutaCategoriaElemento(u"Preguntas"_s, 500), u"Preguntas/ñ'\"0/ñ'\"0/ñ'\"0"_s);
            // The table's name has no accent but its base category does, so the path begins with
            // Imágenes.
            EXPECT_EQ(RutaCategoriaElemento(u"Imagenes"_s, 501), u"Imágenes/ñ'\"1/ñ'\"1/ñ'\"1"_s);
        }
        if (antes(2, 3)) {
            // Attempt 500 of test 500 (two questions, 4 errors allowed):
            // its answer to question 500 was number 3, right since Correcta
            // was 3 too.
            EXPECT_EQ(VarToLong(Uno(u"select NumPregs from TestAlum where Index = 500;"_s)), 2);
            EXPECT_EQ(VarToLong(Uno(u"select Aciertos from TestAlum where Index = 500;"_s)), 1);
            EXPECT_EQ(VarToLong(Uno(u"select Fallos from TestAlum where Index = 500;"_s)), 0);
            // By the default formula, with no errors and 4 allowed: 10 - 5 * (0 / 4) = 10. The
            // question left without an answer does not count as an error.
            EXPECT_FLOAT_EQ(VarToSingle(Uno(u"select Nota from TestAlum where Index = 500;"_s)), 10.0f);
            // While the results are graded, a second bar runs over them, here the two attempts;
            // when that is over the window must be back to one bar.
            EXPECT_EQ(base->progreso.maximo2, 2);
            EXPECT_TRUE(base->progreso.llamadas.contains(u"Barras(2)"_s));
            EXPECT_EQ(base->progreso.barras, 1);
        }
        if (antes(2, 7)) {
            // One active enrolment for each student counted before the upgrade.
            EXPECT_EQ(CuentaRegistros(u"select * from GruposAlumno where Activo;"_s), alumnos);
        }
        if (antes(1, 6)) {
            EXPECT_EQ(VarToDate(Uno(u"select FTstRep from Alumnos where Index = 500;"_s)), Reloj::Ahora());
        }
        // When the step to 1.13 runs it gives 1 January 1980. From a later start the column
        // already existed and keeps the date written in row 0.
        EXPECT_EQ(VarToDate(Uno(u"select Caduca from Alumnos where Index = 500;"_s)).date(),
                  antes(1, 13) ? QDate(1980, 1, 1) : QDate(2001, 2, 3));
    }
}

// Starts at the last version before the category tree, when an element had only its three texts,
// and checks which node each combination leads to.
TEST_P(Actualizacion, LasCategoriasAntiguasPasanAlArbol)
{
    Hasta(1, 14);
    const struct {
        int indice;
        QVariant c1, c2, c3;
        // The path expected below the base category. A lone bar stands for the base category
        // itself, the result when the first text is missing.
        const char* ruta;
    } casos[] = {
        {1, u"Historia"_s, u"Roma"_s, u""_s, "Historia/Roma"},
        {2, u"Historia"_s, u""_s, u"Roma"_s, "Historia"},
        {3, QVariant(), u"Roma"_s, QVariant(), "/"},
        {4, u"Historia"_s, u"Roma"_s, QVariant(), "Historia/Roma"},
        {5, u"Año «ñ»"_s, u"O'Brien"_s, u"a/b"_s, "Año «ñ»/O'Brien/a/b"},
    };
    for (const auto& c : casos)
        bd().Execute(u"insert into Preguntas (Index, Categ1, Categ2, Categ3) values (%1, %2, %3, %4);"_s.arg(c.indice)
                         .arg(bd().Cita(c.c1), bd().Cita(c.c2), bd().Cita(c.c3)));
    // Another table with a category of the same name: it must get a node under its own base and
    // not share the one of the questions.
    bd().Execute(u"insert into Imagenes (Index, Categ1) values (9, 'Historia');"_s);
    Comprueba();
    for (const auto& c : casos) {
        const QString r = RutaCategoriaElemento(u"Preguntas"_s, c.indice);
        // Only a comparison with the bar, so the reading as Latin-1 does no harm to the accented
        // paths; those are converted from UTF-8 in the other branch.
        if (QLatin1String(c.ruta) == u"/"_s) EXPECT_EQ(r, u"Preguntas"_s);
        else EXPECT_EQ(r, u"Preguntas/"_s + QString::fromUtf8(c.ruta));
    }
    // An empty third text and a null one mean the same, and the second question must reuse the
    // node made for the first.
    EXPECT_EQ(CampoLong(u"Preguntas"_s, u"Categ"_s, 1), CampoLong(u"Preguntas"_s, u"Categ"_s, 4));
    EXPECT_EQ(RutaCategoriaElemento(u"Imagenes"_s, 9), u"Imágenes/Historia"_s);
    // The old texts stay in their columns after the elements have moved to the tree.
    EXPECT_EQ(CampoTexto(u"Preguntas"_s, u"Categ2"_s, 5), u"O'Brien"_s);
}

TEST_P(Actualizacion, RespuestasYCorrectasPasanAMascaras)
{
    // The last version in which an answer is stored as its number.
    Hasta(2, 5);
    for (int n = 1; n <= 6; ++n) bd().Execute(u"insert into Preguntas (Index, Correcta) values (%1, %2);"_s.arg(n + 100).arg(n));
    // Includes 0, which has no bit of its own and must stay 0.
    for (int n = 0; n <= 6; ++n) bd().Execute(u"insert into Respuestas (Index, Resp) values (%1, %2);"_s.arg(n + 10).arg(n));
    Comprueba();
    const int mascara[] = {0, 1, 2, 4, 8, 16, 32};
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(VarToLong(Uno(u"select Resp from Respuestas where Index = %1;"_s.arg(n + 10))), mascara[n]) << n;
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(VarToLong(Uno(u"select Correcta from Preguntas where Index = %1;"_s.arg(n + 100))), mascara[n]) << n;
    // An old question has a single right answer, so none may come out marked as having several.
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where MultiResp;"_s), 0);
}

// Two students in course, in groups 0 and 5, and one person who is not, in group 3. Only the first
// two may get an enrolment; group 0 is a valid group and must not be taken for none.
TEST_P(Actualizacion, SoloLosAlumnosEnCursoSeMatriculan)
{
    Hasta(2, 6);
    bd().Execute(u"insert into Alumnos (Index, Nombre, Alumno, Grupo) values (1, 'A', -1, 0);"_s);
    bd().Execute(u"insert into Alumnos (Index, Nombre, Alumno, Grupo) values (2, 'B', 0, 3);"_s);
    bd().Execute(u"insert into Alumnos (Index, Nombre, Alumno, Grupo) values (3, 'C', -1, 5);"_s);
    Comprueba();
    EXPECT_EQ(CuentaRegistros(u"select * from GruposAlumno;"_s), 2);
    EXPECT_EQ(GrupoAlumno(1), 0);
    EXPECT_EQ(GrupoAlumno(3), 5);
    EXPECT_EQ(GrupoAlumno(2), 3);   // none enrolled: the student's own
    // Only the day is kept: the fixed clock says 10:30 and the enrolment must be at midnight.
    EXPECT_EQ(VarToDate(Uno(u"select Matricula from GruposAlumno where Alumno = 3;"_s)), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
}

// A missing password and an empty one both become 0, while a written one becomes its hash.
TEST_P(Actualizacion, LasContraseñasPasanAHuellas)
{
    Hasta(2, 1);
    bd().Execute(u"insert into Usuarios (Index, Login, Passwd) values (10, 'sin', null);"_s);
    bd().Execute(u"insert into Usuarios (Index, Login, Passwd) values (11, 'vacia', '');"_s);
    bd().Execute(u"insert into Usuarios (Index, Login, Passwd) values (12, 'cinco', 'abcde');"_s);
    Comprueba();
    EXPECT_EQ(CampoLong(u"Usuarios"_s, u"Passwd"_s, 10), 0);
    EXPECT_EQ(CampoLong(u"Usuarios"_s, u"Passwd"_s, 11), 0);
    QString s = u"abcde"_s;
    EXPECT_EQ(CampoLong(u"Usuarios"_s, u"Passwd"_s, 12), HashContraseña(s));
    bd().OlvidaColumnas();
    // The values alone would not show it: the column itself must have changed from text to number.
    for (const ColumnaMotor& c : bd().ColumnasTabla(u"Usuarios"_s))
        if (c.nombre == u"Passwd"_s) {
            EXPECT_EQ(TipoDefinicion(c.tipo), TipoEsquema::Long);
        }
}

TEST_P(Actualizacion, UnPasoFallidoSeDeshaceYLaActualizacionSigueDondeQuedo)
{
    // From 2.0, two steps succeed (2.1 and 2.2) before the one that fails, so the test can tell
    // what is undone from what is kept.
    Hasta(2, 0);
    // A test without its allowed errors cannot be graded.
    bd().Execute(u"insert into Tests (Index, Titulo, MaxFallos) values (1, 'T', null);"_s);
    bd().Execute(u"update Tests set MaxTiempo = 40;"_s);
    bd().Execute(u"insert into TestAlum (Index, Test, Tiempo) values (1, 1, 60);"_s);
    try {
        Comprueba();
        FAIL() << "el paso 2.3 debía fallar";
    } catch (const ErrorEjecucion& e) {
        // The original error number survives; the step adds its two versions to the description
        // and its own name as the origin.
        EXPECT_EQ(e.Numero(), CodigoError::UsoNoValidoDeNull);
        EXPECT_TRUE(e.Descripcion().contains(u"2.2 a la 2.3"_s)) << e.Descripcion().toStdString();
        EXPECT_EQ(e.Origen(), u"ActualizaBD2_3"_s);
    }
    EXPECT_FALSE(base->progreso.visible);
    EXPECT_EQ(Version(), u"2.2.0"_s);
    // The version in memory must agree with the row, since the next run starts from it.
    EXPECT_EQ(VersionActualBD().menor, 2);
    if (GetParam() == Motor::Archivo) {
        // The step left nothing behind, and the file was copied before the first.
        bd().OlvidaColumnas();
        // The step to 2.3 creates this table, so its absence proves the rollback. Only the file is
        // asked, because the server commits a new table at once.
        EXPECT_THROW(bd().ColumnasTabla(u"TiposTest"_s), ErrorEjecucion);
        EXPECT_TRUE(QFile::exists(base->ruta + u".copia-2.0.0"_s));
        EXPECT_EQ(CopiaAntesDeActualizar(), base->ruta + u".copia-2.0.0"_s);
        cDatabase copia;
        // Opened as a database of its own to show that the copy is usable and still has the
        // version from before the first step.
        copia.OpenMDB(CopiaAntesDeActualizar());
        auto rs = copia.OpenRecordset(u"select Menor from Versiones;"_s);
        EXPECT_EQ(VarToLong(rs->Fields(0)->Value()), 0);
    }
    EXPECT_EQ(CampoTexto(u"Creadores"_s, u"Pais"_s, 0), QString());   // step 2.2 is kept
    bd().Execute(u"update Tests set MaxFallos = 4;"_s);
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    // The second run goes on from 2.2 and can now grade: no errors with 4 allowed gives the full
    // 10.
    EXPECT_FLOAT_EQ(VarToSingle(Uno(u"select Nota from TestAlum where Index = 1;"_s)), 10.0f);
}

// The default grade formula divides by NumPregs - MaxFallos: an older file
// whose MaxFallos holds a tiny fraction gives a grade no single-precision
// column can hold. The step stops with an overflow that names the test.
TEST_P(Actualizacion, UnaNotaQueNoCabeDetieneElPasoConDesbordamiento)
{
    Hasta(2, 2);
    // The server's column could not hold so small a fraction until it is widened. SQLite stores
    // the value whatever type the column declares.
    if (GetParam() == Motor::Servidor)
        bd().GetConnection()->Ejecuta(u"alter table Tests modify MaxFallos double"_s);
    bd().Execute(u"insert into Tests (Index, Titulo, MaxFallos, MaxTiempo) values (1, 'Química', -1E-300, 10);"_s);
    bd().Execute(u"insert into Preguntas (Index, Correcta) values (1, 2);"_s);
    bd().Execute(u"insert into Respuestas (Test, Pregunta, NumPreg, Resp) values (7, 1, 1, 2);"_s);
    // The attempt has one right answer, and the test has no rows in PregTest. Its 0 errors exceed
    // -1E-300, so the second term applies: 5 * 1 / (0 + 1E-300) = 5E300, far beyond the 3.4E38 of
    // a single.
    bd().Execute(u"insert into TestAlum (Index, Alumno, Test, Tiempo) values (7, 1, 1, 60);"_s);
    for (bool filaAFila : {false, true}) {
        SCOPED_TRACE(filaAFila);
        // The second round takes away the joint grading, so the step grades each result by itself
        // and must stop with the same error.
        if (filaAFila) ContextoDatos().calificaTodos = nullptr;
        try {
            Comprueba();
            ADD_FAILURE() << "el paso 2.3 debía fallar";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), CodigoError::Desbordamiento);
            EXPECT_TRUE(e.Descripcion().contains(u"2.2 a la 2.3"_s)) << e.Descripcion().toStdString();
            // The message names the test by title and number so that the user can find the one to
            // correct.
            EXPECT_TRUE(e.Descripcion().contains(u"«Química» (número 1)"_s)) << e.Descripcion().toStdString();
            EXPECT_EQ(e.Origen(), u"ActualizaBD2_3"_s);
        }
        EXPECT_EQ(Version(), u"2.2.0"_s);
        EXPECT_FALSE(base->progreso.visible);
        if (GetParam() == Motor::Archivo) {
            bd().OlvidaColumnas();
            EXPECT_THROW(bd().ColumnasTabla(u"TiposTest"_s), ErrorEjecucion);
        }
    }
    // Mended, the same result is graded and the upgrade goes to its end.
    bd().Execute(u"update Tests set MaxFallos = 0;"_s);
    // Puts back the joint grading that the second round of the loop removed.
    InstalaCalificacion();
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    // With no errors made and none allowed, both divisors in the formula are zero; the expected
    // grade is still the full one.
    EXPECT_FLOAT_EQ(VarToSingle(Uno(u"select Nota from TestAlum where Index = 7;"_s)), 10.0f);
}

TEST_P(Actualizacion, SinCalificacionConjuntaSeCalificaFilaAFila)
{
    // The grading of a single result is what the step falls back on; it
    // must work on the columns the schema has at that step.
    Hasta(2, 2);
    ContextoDatos().calificaTodos = nullptr;
    bd().Execute(u"insert into Tests (Index, Titulo, MaxFallos, MaxTiempo) values (1, 'T', 1, 10);"_s);
    for (int i = 1; i <= 4; ++i) {
        bd().Execute(u"insert into Preguntas (Index, Correcta) values (%1, 2);"_s.arg(i));
        bd().Execute(u"insert into PregTest (Test, Preg, NumPreg) values (1, %1, %1);"_s.arg(i));
        // The right answer is number 2. The first three questions get it and the fourth gets 1,
        // which makes three right and one wrong.
        bd().Execute(u"insert into Respuestas (Test, Pregunta, NumPreg, Resp) values (7, %1, %1, %2);"_s.arg(i).arg(i == 4 ? 1 : 2));
    }
    // 700 seconds come to 11 whole minutes, over the 10 the test allows.
    bd().Execute(u"insert into TestAlum (Index, Alumno, Test, Tiempo) values (7, 1, 1, 700);"_s);
    // A result whose test was deleted long ago cannot be graded; it must not
    // keep the database from reaching the current version.
    bd().Execute(u"insert into TestAlum (Index, Alumno, Test, Tiempo) values (8, 1, 99, 60);"_s);
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    // 3 right, 1 wrong with one error allowed: 10 - 5 * 1 = 5; 11 minutes > 10: not passed.
    EXPECT_FLOAT_EQ(VarToSingle(Uno(u"select Nota from TestAlum where Index = 7;"_s)), 5.0f);
    EXPECT_FALSE(Uno(u"select Aprobado from TestAlum where Index = 7;"_s).toBool());
    EXPECT_EQ(VarToLong(Uno(u"select Fallos from TestAlum where Index = 7;"_s)), 1);
    // The result without a test keeps an empty grade instead of a 0, which would pass for a real
    // one.
    EXPECT_TRUE(Uno(u"select Nota from TestAlum where Index = 8;"_s).isNull());
    // The bar counts both results, also the one that could not be graded.
    EXPECT_EQ(base->progreso.valor2, 2);
}

TEST_P(Actualizacion, UnPrimerPasoInterrumpidoTrasCrearLosGruposLosCompleta)
{
    // A server commits a new table at once: an attempt stopped right after
    // it leaves the table of groups without the row of students with none.
    auto t = bd().CreateTableDef(u"Grupos"_s);
    t->AddField(u"Index"_s, TipoEsquema::Long, 0, true);
    t->AddField(u"Nombre"_s, TipoEsquema::Text, 50, false);
    t->AddField(u"Desc"_s, TipoEsquema::Memo, 0, false);
    t->AddField(u"Notas"_s, TipoEsquema::Memo, 0, false);
    // The same columns and key as the step's own table, so the step can take it for its own and go
    // on to fill it.
    t->AddIndex(u"Primario"_s, u"Index"_s, true);
    bd().AddTable(*t);
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    // Group 0 is added once, although the table was there before the step began.
    EXPECT_EQ(CuentaRegistros(u"select * from Grupos;"_s), 1);
    EXPECT_EQ(VarToStr(Uno(u"select Nombre from Grupos where Index = 0;"_s)), u"(Alumnos sin grupo)"_s);
}

TEST_P(Actualizacion, EnElArchivoUnaTablaAjenaDetieneElPaso)
{
    if (GetParam() == Motor::Servidor) GTEST_SKIP() << "el servidor confirma cada tabla nueva: la deja como está";
    // A table of the step's name that the step did not make: its rows are
    // not the step's to fill.
    auto t = bd().CreateTableDef(u"grupos"_s);
    // The lower-case name must still match the step's Grupos, and Curso in place of Desc and Notas
    // shows that the table was made by someone else.
    t->AddField(u"Index"_s, TipoEsquema::Long, 0, true);
    t->AddField(u"Nombre"_s, TipoEsquema::Text, 50, false);
    t->AddField(u"Curso"_s, TipoEsquema::Long, 0, false);
    t->AddIndex(u"Primario"_s, u"Index"_s, true);
    bd().AddTable(*t);
    try {
        Comprueba();
        FAIL() << "el paso 1.1 debía detenerse";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorDatos::TablaYaExiste);
        EXPECT_EQ(e.Origen(), u"ActualizaBD1_1"_s);
        EXPECT_TRUE(e.Descripcion().contains(u"1.0 a la 1.1"_s)) << e.Descripcion().toStdString();
        EXPECT_TRUE(e.Descripcion().contains(u"«Grupos»"_s)) << e.Descripcion().toStdString();
    }
    EXPECT_EQ(Version(), u"1.0.0"_s);
    // The step stopped before adding its group 0 to a table that was not its own.
    EXPECT_EQ(CuentaRegistros(u"select * from Grupos;"_s), 0);
}

TEST_P(Actualizacion, SinCopiaPreviaNoSeActualiza)
{
    if (GetParam() == Motor::Servidor) GTEST_SKIP() << "sólo el archivo";
    // A directory with something inside stands where the copy should go, so a file can neither be
    // written there nor simply replace it.
    ASSERT_TRUE(QDir().mkpath(base->ruta + u".copia-1.0.0/x"_s));   // the copy cannot be written there
    try {
        Comprueba();
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.Descripcion().contains(u"antes de actualizarla"_s)) << e.Descripcion().toStdString();
    }
    EXPECT_EQ(Version(), u"1.0.0"_s);
    bd().OlvidaColumnas();
    // Without the copy not even the first step may begin: the table it would create is not there.
    EXPECT_THROW(bd().ColumnasTabla(u"Grupos"_s), ErrorEjecucion);
}


TEST_P(Actualizacion, CopiaPreviaConLosPermisosDeLaBase)
{
    if (GetParam() == Motor::Servidor) GTEST_SKIP() << "sólo el archivo";
    for (const mode_t modo : {mode_t(0600), mode_t(0640)}) {
        SCOPED_TRACE(modo);
        // The copy of the first round has the same name and would hide whether the second one made
        // its own.
        QFile::remove(base->ruta + u".copia-1.0.0"_s);
        // In the second round the tables are already at 1.1. Only the number goes back, so that a
        // step is pending and the copy is made again.
        FijaVersion(1, 0, 0);
        ASSERT_EQ(::chmod(QFile::encodeName(base->ruta).constData(), modo), 0);
        // A permissive mask must not widen the copy.
        const mode_t mascara = ::umask(0);
        try {
            Hasta(1, 1);
        } catch (...) {
            ::umask(mascara);
            // The mask belongs to the whole process and has to be restored on this path too before
            // the error goes on.
            throw;
        }
        ::umask(mascara);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(base->ruta + u".copia-1.0.0"_s).constData(), &st), 0);
        // Only the read, write and execute bits are compared; the rest of the field is the type of
        // file.
        EXPECT_EQ(st.st_mode & 0777, modo);
        EXPECT_GT(st.st_size, 0);
    }
}

TEST_P(Actualizacion, CopiaPreviaQueNoCabeNoDejaArchivoNiActualiza)
{
    if (GetParam() == Motor::Servidor) GTEST_SKIP() << "sólo el archivo";
    const QString copia = base->ruta + u".copia-1.0.0"_s;
    // Room for the database's own small files, none for a whole copy.
    bd().Execute(u"pragma wal_checkpoint(truncate);"_s);
    // 49152 bytes, applied to each file the process writes.
    const qint64 limite = 48 * 1024;
    // If the database fitted under the limit, the copy would succeed and the test would prove
    // nothing.
    ASSERT_GT(QFileInfo(base->ruta).size(), limite);
    try {
        // The limit lasts as long as this object. Leaving the block by the exception lifts it
        // before the handler runs.
        LimiteTamañoArchivos disco(limite);
        Comprueba();
        FAIL() << "la copia no cabía";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.Descripcion().contains(u"antes de actualizarla"_s)) << e.Descripcion().toStdString();
    }
    // A partial copy must not stay behind, where it could be mistaken for a good one.
    EXPECT_FALSE(QFileInfo::exists(copia));
    EXPECT_EQ(CopiaAntesDeActualizar(), QString());
    EXPECT_EQ(Version(), u"1.0.0"_s);
    // With room again, the copy is made and the upgrade runs.
    Comprueba();
    EXPECT_EQ(Version(), u"2.10.0"_s);
    // Larger than the limit that stopped the first attempt, so this copy was not cut short.
    EXPECT_GT(QFileInfo(copia).size(), limite);
}

TEST_P(Actualizacion, UnaBaseRecienCreadaNoSeCopiaAparte)
{
    // The flag says that the database holds nothing of the user's yet, so there is nothing to put
    // aside before the steps.
    ContextoDatos().baseRecienCreada = true;
    Comprueba();
    ContextoDatos().baseRecienCreada = false;
    EXPECT_EQ(Version(), u"2.10.0"_s);
    EXPECT_EQ(CopiaAntesDeActualizar(), QString());
    if (GetParam() == Motor::Archivo) {
        EXPECT_FALSE(QFileInfo::exists(base->ruta + u".copia-1.0.0"_s));
    }
}

// The template the build lays beside the programs is the one a new
// installation copies: version 1.0 with the rows it starts with, brought to
// the current version by the steps.
TEST(PlantillaJuntoALosProgramas, EsLaDeLaVersionInicialYLlegaALaActual)
{
    const QString plantilla = CarpetaProgramas() + u"/Plantillas/BD.mdb"_s;
    ASSERT_TRUE(QFile::exists(plantilla)) << plantilla.toStdString();
    CarpetaTemporal dir;
    const QString ruta = dir.Ruta(u"BD.mdb"_s);
    ASSERT_TRUE(QFile::copy(plantilla, ruta));
    // QFile::copy carries over the permissions of the original, which may be read-only, and the
    // upgrade has to write to the copy.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    cDatabase bd;
    bd.DatasourceType(0);
    bd.OpenMDB(ruta);
    Contexto& c = ContextoDatos();
    // This test has no fixture, so it starts from a clean context and fills in only what the check
    // and the steps use.
    c = Contexto{};
    c.bd = &bd;
    c.creadorPropio = 1;
    // The real ending would take the test process with it; an exception ends only this test.
    c.terminaPrograma = [] { throw ProgramaTerminado{}; };
    c.hashContraseña = [](QString& s) { return HashContraseña(s); };
    InstalaCalificacion();

    LeeVersionBD();
    EXPECT_EQ(ComparaVersiones(VersionActualBD(), VersionBD{1, 0, 0}), 0);
    for (const TablaEsquema& t : EsquemaActual().tablas) {
        bool existe = true;
        try {
            bd.ColumnasTabla(t.nombre);
        } catch (const ErrorEjecucion&) {
            existe = false;
        }
        // Checked in both directions: the tables the template describes must be there and those of
        // later steps must not.
        EXPECT_EQ(existe, EsquemaPlantilla().Tabla(t.nombre) != nullptr) << t.nombre.toStdString();
    }
    EXPECT_EQ(CuentaRegistros(u"select * from Provincias;"_s), 52);
    EXPECT_EQ(CuentaRegistros(u"select * from Usuarios where Login = 'ADMINISTRADOR' and Admin;"_s), 1);

    AvisosDePrueba avisos;
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    EXPECT_EQ(ComparaVersiones(VersionActualBD(), kVersionEsperada), 0);
    EXPECT_TRUE(avisos.pedidas.empty());
    QString clave = QString::fromUtf16(kContraseñaAdministradorPredeterminada);
    EXPECT_EQ(CampoLong(u"Usuarios"_s, u"Passwd"_s, IndicePorNombre(u"Usuarios"_s, u"Login"_s, u"ADMINISTRADOR"_s)),
              HashContraseña(clave));
    EXPECT_EQ(CuentaRegistros(u"select * from Categs2;"_s), 6);
    // The context holds a pointer to the local database, so it is emptied before that object goes
    // away.
    c = Contexto{};
}

// Another program of the suite names itself where the title goes.
TEST(MensajesVersion, OtroProgramaSeNombraDondeVaElTitulo)
{
    EXPECT_EQ(MensajeVersionAntigua(u"Configurar Velmora"_s), kMensajeAntigua.arg(u"Configurar Velmora"_s));
    EXPECT_EQ(MensajeVersionReciente(u"Configurar Velmora"_s), kMensajeReciente.arg(u"Configurar Velmora"_s));
}

TEST(VersionAdmitida, ComparaConLaActual)
{
    // The parts count in order: 2.9.7 is older in spite of its larger revision. A blank in front
    // is accepted, and so is a negative revision.
    for (const char* v : {"2.10.0", "2.9.7", "1.14.0", " 2.10.0", "0.0.0", "2.10.-1"}) EXPECT_TRUE(VersionBDAdmitida(QString::fromUtf8(v))) << v;
    // Letters after a number are ignored, so 2.10.1x is read as 2.10.1 and turned down as newer.
    for (const char* v : {"2.10.1", "2.11.0", "3.0.0", "2.10.1x"}) EXPECT_FALSE(VersionBDAdmitida(QString::fromUtf8(v))) << v;
    try {
        // Two parts and a single point: the text is incomplete, which is a different error from a
        // part that does not fit.
        VersionBDAdmitida(u"2.10"_s);
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 5);
    }
    try {
        VersionBDAdmitida(u"2.40000.0"_s);
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 6);
    }
}

// Each test appears once per engine, with the engine in its name; those of an engine that cannot
// be opened show as skipped.
INSTANTIATE_TEST_SUITE_P(Motores, Actualizacion, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
INSTANTIATE_TEST_SUITE_P(Motores, DesdeCadaVersion, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
