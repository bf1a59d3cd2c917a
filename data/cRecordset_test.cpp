// Recordsets and table definitions over both engines: an embedded file and,
// when VELMORA_TEST_DSN names one, a MariaDB server reached through ODBC.
#include "data/BasePrueba.h"
#include "data/Citas.h"
#include "data/ControlVersiones.h"
#include "data/DialectoSQLite.h"
#include "data/TextoUtf8.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include "data/MotoresPrueba.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Checks recordsets and table definitions by writing through one path and reading back through
// another, since a recordset asked about its own edit could repeat what it was told. Each test of
// this fixture runs once on the embedded file and once on the server: SetUp opens db, CreaTemas
// builds the common table, Añade adds a row through a recordset and Cuenta counts with a new
// query. Tables go through Tabla, which notes them in tablas so that TearDown drops them from a
// server that outlives the process. The tests after the fixtures cover opening, the options of
// each kind of source and the text sent to an engine.
class BaseDatos : public ::testing::TestWithParam<Motor> {
protected:
    // A skip here keeps the test body from running, so no body has to check that db is open;
    // TearDown still runs, with tablas empty.
    void SetUp() override
    {
        ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
        if (!AbreEnMotor(db, GetParam(), ruta))
            GTEST_SKIP() << kSinServidor;
    }
    void TearDown() override
    {
        for (const QString& t : std::as_const(tablas)) {
            // Each table has a try of its own, so one that cannot be dropped does not leave the
            // rest behind, and the error does not fail a test that had passed.
            try { db.RemoveTable(t); } catch (const ErrorEjecucion&) {}
        }
    }

    // A table name of this test and process, so parallel runs on the shared
    // server do not meet.
    QString Tabla(const char* base)
    {
        // Base "nueva" in process 4321 gives nueva_4321.
        const QString t = QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(getpid());
        // The name may be taken already: two tests share the base "descarta", and an earlier run
        // with the same process number may have left its table on the server.
        try { db.RemoveTable(t); } catch (const ErrorEjecucion&) {}
        tablas << t;
        return t;
    }

    // Index counter, Nombre text(60), Nota double, Activo yes/no, Fecha date,
    // Cuenta long, Notas memo.
    QString CreaTemas(const char* base)
    {
        const QString t = Tabla(base);
        auto td = db.CreateTableDef(t);
        // The second argument is the column type, in the order listed above: 4 counter or long, 10
        // text, 7 double, 1 yes/no, 8 date, 12 memo. The third is the length of a text, and the
        // last is true for the counter alone. Order and number matter: a test asks for position
        // "2" and expects Nota, another expects eight columns with Index first.
        td->AddField(QStringLiteral("Index"), 4, 0, true);
        td->AddField(QStringLiteral("Nombre"), 10, 60, false);
        td->AddField(QStringLiteral("Nota"), 7, 0, false);
        td->AddField(QStringLiteral("Activo"), 1, 0, false);
        td->AddField(QStringLiteral("Fecha"), 8, 0, false);
        td->AddField(QStringLiteral("Cuenta"), 4, 0, false);
        td->AddField(QStringLiteral("Notas"), 12, 0, false);
        // Desc, like Index, is a word of SQL itself, so the common table puts the naming of such
        // columns to the test wherever it is used.
        td->AddField(QStringLiteral("Desc"), 10, 40, false);
        td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
        db.AddTable(*td);
        return t;
    }

    // Adds one row through a recordset of its own and returns LastModified, which for these tables
    // is the key of the new row. Nota is written even when not given, as 0, so the columns left
    // Null are the others: Activo, Fecha, Cuenta, Notas and Desc.
    QVariant Añade(const QString& tabla, const QString& nombre, double nota = 0)
    {
        auto rs = db.OpenRecordset(QStringLiteral("select * from ") + tabla);
        rs->AddNew();
        rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
        rs->Fields(QStringLiteral("Nota"))->Value(nota);
        rs->Update();
        return rs->LastModified();
    }

    // A new recordset reads the whole result into memory, so the count is exact at once and comes
    // from the engine rather than from the recordset under test.
    int Cuenta(const QString& sql)
    {
        auto rs = db.OpenRecordset(sql);
        return rs->RecordCount();
    }

    // Members are destroyed in reverse order, so db goes before tmp, whose folder holds its file.
    CarpetaTemporal tmp;
    QString ruta;
    cDatabase db;
    QStringList tablas;
};

// Adds two rows through one recordset and checks that each can be selected by the bookmark Update
// left and that their keys differ, then reads both back with a second query.
TEST_P(BaseDatos, UnaFilaNuevaDaSuClaveTrasUpdate)
{
    const QString t = CreaTemas("nueva");
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    EXPECT_TRUE(rs->IsEmpty());
    EXPECT_EQ(rs->RecordCount(), 0);
    QVariant primera;
    for (const char* nombre : {"Álgebra", "Geometría"}) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Nombre"))->Value(QString::fromUtf8(nombre));
        rs->Update();
        // LastModified is a bookmark: assigning it makes the row just written the current one,
        // wherever the recordset stood.
        rs->Bookmark(rs->LastModified());
        const QVariant clave = rs->Fields(QStringLiteral("Index"))->Value();
        EXPECT_GT(clave.toInt(), 0);
        EXPECT_NE(clave, primera);
        // primera is invalid on the first pass, so only the second pass compares two real keys.
        // After the loop it holds the key of Geometría, which the second row of the ordered query
        // must show.
        primera = clave;
        EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QString::fromUtf8(nombre));
    }
    auto otra = db.OpenRecordset(QStringLiteral("select * from ") + t + QStringLiteral(" order by Nombre"));
    ASSERT_EQ(otra->RecordCount(), 2);
    EXPECT_EQ(otra->Fields(QStringLiteral("Nombre"))->Value().toString(), QString::fromUtf8("Álgebra"));
    otra->MoveNext();
    // Asked in lower case on purpose: column names are matched whatever their case.
    EXPECT_EQ(otra->Fields(QStringLiteral("index"))->Value(), primera);
    otra->MoveNext();
    EXPECT_TRUE(otra->Eof());
}

// A row the engine skips without an error (a trigger's IGNORE) is not taken
// for added: its key would be that of the row added before it.
TEST_P(BaseDatos, UnaFilaQueLaBaseDescartaNoSeDaPorAñadida)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    const QString t = CreaTemas("descarta");
    // raise(ignore) abandons the insert and reports success, so the only sign that 'fuera' was not
    // stored is that no row was counted.
    db.GetConnection()->Ejecuta(QStringLiteral("create trigger %1_no before insert on %1 when new.Nombre = 'fuera' "
                                               "begin select raise(ignore); end")
                                    .arg(t));
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    rs->AddNew();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("dentro"));
    rs->Update();
    const QVariant dentro = rs->LastModified();
    rs->AddNew();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("fuera"));
    try {
        rs->Update();
        ADD_FAILURE() << "descartada y dada por añadida";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("descartado"))) << e.Descripcion().toStdString();
    }
    rs->CancelUpdate();
    // The refused row leaves no trace: the bookmark is still that of 'dentro', and recordset and
    // table hold that one row.
    EXPECT_EQ(rs->LastModified(), dentro);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 1);
}

// A view's INSTEAD OF trigger counts none for the row it writes: that row
// is added, once, and a second Update is no second row; one the trigger
// skips is not.
TEST_P(BaseDatos, UnaFilaQueLaVistaEscribeSeDaPorAñadida)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "a view's INSTEAD OF trigger";
    const QString t = CreaTemas("vista");
    Añade(t, QStringLiteral("antes"), 1);
    cMotor& m = *db.GetConnection();
    // The columns are expressions instead of bare names, so the new row goes to the view and its
    // trigger and not straight to the table underneath.
    m.Ejecuta(
        QStringLiteral("create view %1_v as select \"Index\" + 0 as \"Index\", Nombre || '' as Nombre from %1").arg(t));
    // For 'fuera' the condition is false and the trigger does not run; a view has no storage of
    // its own, so nothing is written and no error is given.
    m.Ejecuta(QStringLiteral("create trigger %1_vi instead of insert on %1_v when new.Nombre <> 'fuera' begin "
                             "insert into %1 (Nombre) values (new.Nombre); end")
                  .arg(t));
    struct Caso {
        const char* valor;
        bool añadida;
    };
    for (const Caso& caso : {Caso{"dentro", true}, Caso{"fuera", false}}) {
        SCOPED_TRACE(caso.valor);
        const QString valor = QString::fromLatin1(caso.valor);
        auto rs = db.OpenRecordset(QStringLiteral("select * from %1_v").arg(t));
        const int antes = rs->RecordCount();
        rs->AddNew();
        rs->Fields(QStringLiteral("Nombre"))->Value(valor);
        try {
            rs->Update();
            EXPECT_TRUE(caso.añadida) << "descartada y dada por añadida";
            // Mode 0 means the addition is over, which is why the second Update below must write
            // nothing.
            EXPECT_EQ(rs->EditMode(), 0);
            // Where the window's Aceptar is pressed again.
            rs->Update();
        } catch (const ErrorEjecucion& e) {
            EXPECT_FALSE(caso.añadida) << e.Descripcion().toStdString();
            EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("descartado"))) << e.Descripcion().toStdString();
            rs->CancelUpdate();
        }
        EXPECT_EQ(Cuenta(QStringLiteral("select * from %1 where Nombre = '%2'").arg(t, valor)), caso.añadida ? 1 : 0);
        // The view shows one row, 'antes', before the first case. Adding 'dentro' takes it from 1
        // to 2; the refused 'fuera' leaves the next recordset at the 2 it opened with.
        EXPECT_EQ(rs->RecordCount(), antes + (caso.añadida ? 1 : 0));
    }
    // The row the view added is not taken for the one before it.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from %1 where Nombre = 'antes'").arg(t)), 1);
}

// Each value takes two ways in, bound by Update and quoted inside a statement, and three ways out:
// read whole, compared by the engine and searched by FindFirst. The list mixes quotes,
// backslashes, wildcards, date marks, column names and SQL words, each of which a step that
// handles text as syntax could alter.
TEST_P(BaseDatos, TextosConCaracteresEspecialesVuelvenIgualesPorTodosLosCaminos)
{
    const QString t = CreaTemas("especiales");
    const QStringList valores = {
        QStringLiteral("O'Neil"), QStringLiteral("It''s"), QStringLiteral("a\\b"), QStringLiteral("fin\\"),
        QStringLiteral("\\'; drop table x; --"), QStringLiteral("50%"), QStringLiteral("x_y"), QStringLiteral("*"),
        QStringLiteral("?"), QStringLiteral("#3/7/2008#"), QStringLiteral("dice \"hola\""), QStringLiteral("Index"),
        QStringLiteral("Desc"), QString::fromUtf8("ñandú €"), QStringLiteral("a and b"),
    };
    // The first 15 rows are bound values and the 15 of the next loop are literals from db.Cita, in
    // the same order. Row 17 is therefore compared with valores[17 % 15], the third value.
    for (const QString& v : valores) Añade(t, v);
    for (const QString& v : valores) db.Execute(QStringLiteral("insert into ") + t + QStringLiteral(" (Nombre) values (")
                                                 + db.Cita(v) + QStringLiteral(")"));
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    ASSERT_EQ(rs->RecordCount(), 2 * valores.size());
    for (int i = 0; i < 2 * valores.size(); ++i, rs->MoveNext())
        EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), valores[i % valores.size()]) << i;
    for (const QString& v : valores) {
        SCOPED_TRACE(v.toStdString());
        // Exactly two: the bound row and the quoted one. A count of 1 would mean that one of the
        // ways in stored something else.
        EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Nombre = ") + db.Cita(v)), 2);
        rs->FindFirst(QStringLiteral("Nombre = ") + CitaTexto(v, cParser{}, false));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), v);
    }
}

// In a pattern "*" and "?" are the wildcards; "%" and "_" stand for
// themselves on every engine.
TEST_P(BaseDatos, PorcentajeYGuionBajoEnUnPatronSonLiterales)
{
    const QString t = CreaTemas("patrones");
    for (const char* v : {"50%", "500", "5_0", "510", "a\\b"}) Añade(t, QString::fromLatin1(v));
    const QString donde = QStringLiteral("select * from ") + t + QStringLiteral(" where Nombre like ");
    EXPECT_EQ(Cuenta(donde + QStringLiteral("'50%'")), 1);
    EXPECT_EQ(Cuenta(donde + QStringLiteral("'*%'")), 1);
    EXPECT_EQ(Cuenta(donde + QStringLiteral("'5_0'")), 1);
    EXPECT_EQ(Cuenta(donde + QStringLiteral("'5?0'")), 3);
    EXPECT_EQ(Cuenta(donde + QStringLiteral("'5*'")), 4);
    // A backslash is an ordinary character here, although MariaDB by default takes it as an escape
    // both in literals and in patterns.
    EXPECT_EQ(Cuenta(donde + QStringLiteral("'a\\b'")), 1);
}

// The embedded file orders text in the Spanish way: "ñ" after "n" whatever
// follows, capitals and accents among their letters; and an index built by
// the template writer's connection agrees with the program's.
TEST_P(BaseDatos, OrdenEspañolDeLosTextos)
{
    if (GetParam() == Motor::Servidor) GTEST_SKIP() << "el orden lo pone el servidor";
    const QString t = CreaTemas("orden");
    for (const char* v : {"ña", "nb", "Nz", "o", "Ábaco", "abeja", "ñu"}) Añade(t, QString::fromUtf8(v));
    auto rs = db.OpenRecordset(QStringLiteral("select Nombre from ") + t + QStringLiteral(" order by Nombre"));
    QStringList orden;
    for (; !rs->Eof(); rs->MoveNext()) orden << rs->Fields(QStringLiteral("Nombre"))->Value().toString();
    // Plain byte order would put Nz first, for its capital, and Ábaco, ña and ñu after o.
    EXPECT_EQ(orden, QStringList({QString::fromUtf8("Ábaco"), "abeja", "nb", "Nz", QString::fromUtf8("ña"),
                                  QString::fromUtf8("ñu"), "o"}));
    db.Execute(QStringLiteral("create index PorNombre on ") + t + QStringLiteral(" (Nombre)"));
    // Nz equals 'nz' under this collation, so the comparison leaves it out and keeps ña, ñu and o.
    // The index was built after the rows were there, so its order has to agree as well.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Nombre > 'nz'")), 3);
}

// On the embedded engine an update that changed no row, of a row that is
// there, is a change a trigger skipped: an error, and the row as it was. A
// view's INSTEAD OF trigger counts none too, and values already those are
// a change: both are saved.
TEST_P(BaseDatos, UnCambioQueLaBaseDescartaNoSeDaPorGuardado)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    const QString t = CreaTemas("cambio");
    Añade(t, QStringLiteral("uno"), 1);
    cMotor& m = *db.GetConnection();
    m.Ejecuta(QStringLiteral("create trigger %1_no before update on %1 when new.Nombre = 'fuera' "
                             "begin select raise(ignore); end")
                  .arg(t));
    // Columns the view computes, which the recordset writes to the view.
    m.Ejecuta(
        QStringLiteral("create view %1_v as select \"Index\" + 0 as \"Index\", Nombre || '' as Nombre from %1").arg(t));
    // The update runs inside the trigger, so the statement sent to the view counts no changed row
    // even though the table does change.
    m.Ejecuta(QStringLiteral("create trigger %1_vc instead of update on %1_v begin update %1 set Nombre = "
                             "new.Nombre where \"Index\" = old.\"Index\"; end")
                  .arg(t));
    struct Caso {
        const char* nombre;
        const char* origen; // the table, or its view
        const char* valor;
        const char* queda; // in the table afterwards
        bool error;
    };
    // The cases run in this order on the same row, each starting from what the one before left:
    // uno, uno, dos, dos, dos, tres. Moving or adding a case changes the queda of those after it.
    const Caso casos[] = {
        {"descartado en la tabla", "", "fuera", "uno", true},
        {"los mismos valores", "", "uno", "uno", false},
        {"por la vista", "_v", "dos", "dos", false},
        {"descartado en la tabla tras la vista", "", "fuera", "dos", true},
        {"los mismos valores por la vista", "_v", "dos", "dos", false},
        {"un cambio en la tabla", "", "tres", "tres", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t + QLatin1String(caso.origen));
        const QString antes = rs->Fields(QStringLiteral("Nombre"))->Value().toString();
        rs->Edit();
        rs->Fields(QStringLiteral("Nombre"))->Value(QString::fromLatin1(caso.valor));
        try {
            rs->Update();
            EXPECT_FALSE(caso.error) << "descartado y dado por guardado";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(caso.error) << e.Descripcion().toStdString();
            EXPECT_EQ(e.Numero(), ErrorDatos::InstruccionRechazada);
            EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("descartado sin dar ningún error el cambio"))
                        && e.Descripcion().contains(QStringLiteral("«%1»").arg(t)))
                << e.Descripcion().toStdString();
            // A refused Update leaves the edit open, with mode 2, so the values can be corrected
            // or dropped. CancelUpdate drops them, and the field then reads as it did before Edit.
            EXPECT_EQ(rs->EditMode(), 2);
            rs->CancelUpdate();
            EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), antes);
        }
        // The table is read by a new query even when the edit went through the view, so the check
        // does not depend on the row rs keeps.
        auto otra = db.OpenRecordset(QStringLiteral("select Nombre from ") + t);
        EXPECT_EQ(otra->Fields(0)->Value().toString(), QString::fromLatin1(caso.queda));
    }
}

// Follows three attempts on one row: an assignment without Edit, an edit abandoned by moving away
// and an edit carried to Update. Only the last may reach the table.
TEST_P(BaseDatos, EditarCambiaLaFilaYSinEditNadaCambia)
{
    const QString t = CreaTemas("editar");
    Añade(t, QStringLiteral("uno"), 1);
    Añade(t, QStringLiteral("dos"), 2);
    // The key is not among the columns asked for, so this also covers writing a row whose key the
    // query does not name.
    auto rs = db.OpenRecordset(QStringLiteral("select Nombre, Nota from ") + t + QStringLiteral(" order by Nota"));
    rs->Fields(QStringLiteral("Nota"))->Value(9.0);   // no Edit: ignored
    rs->Update();
    // An Update with no edit under way writes nothing, yet it leaves LastModified on the current
    // row.
    EXPECT_EQ(rs->LastModified(), rs->Bookmark());
    rs->Edit();
    rs->Fields(QStringLiteral("Nota"))->Value(5.5);
    rs->MoveNext();                                     // discards the edit
    rs->MovePrevious();
    rs->Edit();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("UNO"));
    // During an edit a field already gives the value assigned to it, before Update sends it.
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("UNO"));
    rs->Update();
    auto otra = db.OpenRecordset(QStringLiteral("select * from ") + t + QStringLiteral(" order by Nota"));
    EXPECT_EQ(otra->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("UNO"));
    // Still 1.0: neither the 9.0 assigned without Edit nor the 5.5 dropped by MoveNext was
    // written, and the Update of Nombre did not carry them along.
    EXPECT_DOUBLE_EQ(otra->Fields(QStringLiteral("Nota"))->Value().toDouble(), 1.0);
    otra->MoveNext();
    EXPECT_DOUBLE_EQ(otra->Fields(QStringLiteral("Nota"))->Value().toDouble(), 2.0);
}

// An edit of a row another recordset deleted is an error, not a silent
// loss; writing the values a row already holds is not.
TEST_P(BaseDatos, EditarUnaFilaQueYaNoEstaEsUnError)
{
    const QString t = CreaTemas("perdida");
    Añade(t, QStringLiteral("uno"), 1);
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    rs->Edit();
    rs->Fields(QStringLiteral("Nota"))->Value(1.0);
    // Nota is already 1.0, so this writes what the row holds. An engine that counts only changed
    // rows reports none, and that must not be read as a row that is gone.
    rs->Update();
    auto otro = db.OpenRecordset(QStringLiteral("select * from ") + t);
    otro->Delete();
    // rs still holds the row that otro deleted, so the edit can begin; it is Update that finds no
    // such row in the table.
    rs->Edit();
    rs->Fields(QStringLiteral("Nota"))->Value(2.0);
    try {
        rs->Update();
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_NE(e.Numero(), 0);
        EXPECT_TRUE(e.Descripcion().contains(t)) << e.Descripcion().toStdString();
    }
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 0);
    if (GetParam() == Motor::Servidor) {
        // A source that counts changed rows, not matched ones.
        Añade(t, QStringLiteral("dos"), 2);
        cDatabase cambiadas;
        cambiadas.DatasourceType(2);
        cambiadas.OpenDSN(qEnvironmentVariable("VELMORA_TEST_DSN"), QStringLiteral("OPTION=0"));
        auto r = cambiadas.OpenRecordset(QStringLiteral("select * from ") + t);
        r->Edit();
        r->Fields(QStringLiteral("Nota"))->Value(2.0);
        EXPECT_NO_THROW(r->Update());
        // Shows that the connection did report 0 rows, the same figure a lost row gives, although
        // the Update went through.
        EXPECT_EQ(cambiadas.GetConnection()->FilasAfectadas(), 0);
    }
}

// Three readings of one Null: Value gives an empty text, ValueEx with true gives the substitute
// passed to it, and ValueEx with false gives the Null itself.
TEST_P(BaseDatos, NullSeLeeComoTextoVacioOComoElValorPedido)
{
    const QString t = CreaTemas("nulos");
    Añade(t, QStringLiteral("x"));
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha"))->Value(), QVariant(QString()));
    EXPECT_EQ(rs->Fields(QStringLiteral("Fecha"))->ValueEx(true, 7), QVariant(7));
    EXPECT_TRUE(rs->Fields(QStringLiteral("Fecha"))->ValueEx(false, 7).isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("NoExiste")), nullptr);
    EXPECT_EQ(rs->Fields(QStringLiteral("2"))->Value().toDouble(), 0.0);   // Nota, third column
    try {
        // A position past the last column raises error 9, while an unknown name, as above, gives
        // nullptr without an error.
        rs->Fields(QStringLiteral("99"));
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 9);
    }
}

// A text carried as UTF-8 bytes is bound as a text, byte for byte, on the
// embedded file (never as a blob); the server's engine gets the text it
// stands for. A field gives the bytes of a text it holds, no bytes for a
// Null, and refuses anything else.
TEST_P(BaseDatos, UnTextoEnBytesSeGuardaComoTexto)
{
    const QString t = CreaTemas("bytes");
    const QByteArray textos[] = {"", "Ú", "ØÙÚÛ y más", "ヘ", "😀🇪🇸", "€ÿ", "línea\r\n\totra"};
    cMotor& m = *db.GetConnection();
    // The same bytes go to the memo and to the short text column, so both kinds of column are
    // covered for each text.
    for (const QByteArray& b : textos)
        m.Ejecuta(QStringLiteral("insert into %1 (Notas, Nombre) values (?, ?)").arg(t),
                  {VarianteTextoUtf8(b), VarianteTextoUtf8(b)});
    auto rs = db.OpenRecordset(QStringLiteral("select Notas, Nombre, Cuenta from %1 order by %2").arg(t, m.Nombre(QStringLiteral("Index"))));
    ASSERT_EQ(rs->RecordCount(), int(std::size(textos)));
    for (const QByteArray& b : textos) {
        SCOPED_TRACE(b.toStdString());
        EXPECT_EQ(rs->Fields(0)->Value(), QVariant(QString::fromUtf8(b)));
        EXPECT_EQ(rs->Fields(1)->Value(), QVariant(QString::fromUtf8(b)));
        const char* datos = nullptr;
        qsizetype largo = -1;
        // The bytes are demanded of the embedded file alone; on the server the texts are checked
        // only through Value.
        if (GetParam() == Motor::Archivo) {
            ASSERT_TRUE(rs->Fields(0)->TextoUtf8(datos, largo));
            EXPECT_EQ(QByteArray(datos, largo), b);
        }
        // Cuenta is Null.
        if (rs->Fields(2)->TextoUtf8(datos, largo))
            EXPECT_EQ(largo, 0);
        rs->MoveNext();
    }
    if (GetParam() == Motor::Archivo) {
        // typeof and hex make the engine itself say what it stored, which Value cannot show
        // because it has already converted the cell. For Ú the expected hex is C39A, its two UTF-8
        // bytes, and the empty text must still be of type text, not Null.
        auto tipos = db.OpenRecordset(
            QStringLiteral("select typeof(Notas), typeof(Nombre), hex(Notas) from %1 order by %2").arg(t, m.Nombre(QStringLiteral("Index"))));
        for (const QByteArray& b : textos) {
            EXPECT_EQ(tipos->Fields(0)->Value().toString(), QStringLiteral("text")) << b.toStdString();
            EXPECT_EQ(tipos->Fields(1)->Value().toString(), QStringLiteral("text")) << b.toStdString();
            EXPECT_EQ(tipos->Fields(2)->Value().toString().toLatin1(), b.toHex().toUpper());
            tipos->MoveNext();
        }
        // A number is no text.
        m.Ejecuta(QStringLiteral("update %1 set Cuenta = 5").arg(t));
        auto n = db.OpenRecordset(QStringLiteral("select Cuenta from %1").arg(t));
        const char* datos = nullptr;
        qsizetype largo = 0;
        EXPECT_FALSE(n->Fields(0)->TextoUtf8(datos, largo));
    }
}

// Walks one recordset of n1 to n5 through searches, a deletion and every kind of move. Later steps
// depend on where the earlier ones left the current row, so the order of the lines matters.
TEST_P(BaseDatos, BusquedasYBorrado)
{
    const QString t = CreaTemas("buscar");
    for (int i = 1; i <= 5; ++i) Añade(t, QStringLiteral("n%1").arg(i), i);
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t + QStringLiteral(" order by Nota"));

    // The pattern has a capital N and the names a small one: like ignores case. Nota > 2 leaves
    // n3, n4 and n5, and the first of them is taken.
    rs->FindFirst(QStringLiteral("Nota > 2 and Nombre like 'N*'"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("n3"));

    // Several conditions, no match: stays where it was.
    rs->FindFirst(QStringLiteral("Nota > 2 and Nombre = 'zz'"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("n3"));

    // The parentheses leave n1 and n5, and "not" removes n1. Read without them, "and" would bind
    // first and n1 would match.
    rs->FindFirst(QStringLiteral("(Nota = 1 or Nota = 5) and not Nombre = 'n1'"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("n5"));

    rs->FindFirst(QStringLiteral("Nombre = 'n4'"));
    // The deleted row stays current until a move: reading it raises an error, and MoveNext lands
    // on n5, the row that followed it, without skipping one.
    rs->Delete();
    EXPECT_THROW(rs->Fields(QStringLiteral("Nombre"))->Value(), ErrorEjecucion);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("n5"));

    // One condition, no match: at EOF, and a Delete there deletes nothing.
    rs->FindFirst(QStringLiteral("Nombre = 'zz'"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_TRUE(rs->Eof());
    try {
        rs->Delete();
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), CodigoError::SinRegistroActual);
    }
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 4);
    EXPECT_EQ(rs->RecordCount(), 4);

    // The rows left are n1, n2, n3 and n5, counted from 0: position 1 is n2, and two further on is
    // n5.
    rs->AbsolutePosition(1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("n2"));
    rs->Move(2);
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("n5"));
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
}

// Yes/no values written as Boolean, number, text or literal must all be found by every form of the
// condition, both by the engine and by FindFirst.
TEST_P(BaseDatos, SiONoEscritoPorCualquierCaminoSeEncuentraIgual)
{
    const QString t = CreaTemas("sino");
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    // Four yes and two no. The literal added after the loop is a fifth yes, hence the counts of 5
    // and 2 below.
    const QVariant escritos[] = {true, -1, 1, QStringLiteral("True"), false, 0};
    for (const QVariant& v : escritos) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Nombre"))->Value(v.toString());
        rs->Fields(QStringLiteral("Activo"))->Value(v);
        rs->Update();
    }
    db.Execute(QStringLiteral("insert into ") + t + QStringLiteral(" (Nombre, Activo) values ('lit', ") + db.Cita(true)
               + QStringLiteral(")"));
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Activo = True")), 5);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Activo <> False")), 5);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where not Activo = True")), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Activo = ") + db.Cita(true)), 5);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Activo = ") + db.Cita(false)), 2);
    auto todo = db.OpenRecordset(QStringLiteral("select * from ") + t);
    for (const char* c : {"Activo = True", "Activo = -1", "Activo <> 0", "Activo"}) {
        // Starting from the last row, a match at position 0 shows that FindFirst searches from the
        // beginning and not from the current row.
        todo->MoveLast();
        todo->FindFirst(QString::fromLatin1(c));
        EXPECT_FALSE(todo->NoMatch()) << c;
        EXPECT_EQ(todo->AbsolutePosition(), 0) << c;
        EXPECT_EQ(todo->Fields(QStringLiteral("Activo"))->Value(), QVariant(true)) << c;
    }
    todo->FindFirst(QStringLiteral("Activo = False"));
    // Positions 0 to 3 hold the four yes values, so the first no is at 4.
    EXPECT_EQ(todo->AbsolutePosition(), 4);
}

// Statements of the program store yes/no as True or as -1 and search with
// either; both forms find the same rows on every engine.
TEST_P(BaseDatos, SiONoConMenosUnoOTrueEnInstruccionesEncuentraLasMismasFilas)
{
    const QString t = CreaTemas("sinolit");
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    rs->AddNew();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("rs"));
    rs->Fields(QStringLiteral("Activo"))->Value(true);
    rs->Update();
    rs->AddNew();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("rsno"));
    rs->Fields(QStringLiteral("Activo"))->Value(false);
    rs->Update();
    const QString ins = QStringLiteral("insert into ") + t + QStringLiteral(" (Nombre, Activo) values ");
    db.Execute(ins + QStringLiteral("('menos', -1)"));
    db.Execute(ins + QStringLiteral("('true', True)"));
    db.Execute(ins + QStringLiteral("('false', False)"));
    db.Execute(ins + QStringLiteral("('cero', 0)"));
    db.Execute(QStringLiteral("update ") + t + QStringLiteral(" set Activo = True where Nombre = 'cero'"));
    db.Execute(QStringLiteral("update ") + t + QStringLiteral(" set Activo = -1, Cuenta = 3 where Nombre = 'false'"));
    db.Execute(QStringLiteral("update ") + t + QStringLiteral(" set Activo = False where Nombre = 'false'"));
    const QString todas = QStringLiteral("select * from ") + t + QStringLiteral(" where ");
    // Yes: rs, menos, true, and cero after its update. No: rsno, and false, which went to -1 and
    // back. That gives 4 and 2, with Cuenta = 3 marking the row false alone.
    EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo = True")), 4);
    EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo = -1")), 4);
    EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo <> 0")), 4);
    EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo = False")), 2);
    EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo <> True")), 2);
    EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo = 0 and Cuenta = 3")), 1);
    EXPECT_EQ(Cuenta(todas + QStringLiteral("Nombre = 'True'")), 1);   // a literal stays a literal
    // The same sum the other engines give: each yes counts -1.
    auto suma = db.OpenRecordset(QStringLiteral("select sum(Activo) as S from ") + t);
    // Four rows at -1 each. Were yes kept as 1, the total would have the opposite sign.
    EXPECT_EQ(suma->Fields(QStringLiteral("S"))->Value().toInt(), -4);
    if (GetParam() == Motor::Servidor) {
        // A row another program stored with the server's own TRUE (1).
        db.GetConnection()->Ejecuta(QStringLiteral("insert into `") + t + QStringLiteral("` (Nombre, Activo) values ('otro', TRUE)"));
        // The new row holds 1 and the others -1, so a comparison with a single number would miss
        // one kind; both conditions have to mean "not zero".
        EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo = True")), 5);
        EXPECT_EQ(Cuenta(todas + QStringLiteral("Activo <> False")), 5);
    }
}

// Values at the edges of their types go in through a recordset and are read by another. The date
// is then searched as a literal and rewritten as text.
TEST_P(BaseDatos, FechasYNumerosVuelvenIguales)
{
    const QString t = CreaTemas("fechas");
    // Day and month are both below 13, so an exchange of the two gives a valid but different date,
    // 3 July, and the comparison shows it.
    const QDateTime f(QDate(2008, 3, 7), QTime(9, 5, 0));
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    rs->AddNew();
    rs->Fields(QStringLiteral("Fecha"))->Value(f);
    // The largest value a signed 32-bit integer can hold.
    rs->Fields(QStringLiteral("Cuenta"))->Value(2147483647);
    rs->Fields(QStringLiteral("Nota"))->Value(7.25);
    rs->Fields(QStringLiteral("Notas"))->Value(QString(5000, QLatin1Char('m')));
    rs->Update();
    auto otra = db.OpenRecordset(QStringLiteral("select * from ") + t);
    EXPECT_EQ(otra->Fields(QStringLiteral("Fecha"))->Value().toDateTime(), f);
    EXPECT_EQ(otra->Fields(QStringLiteral("Cuenta"))->Value().toLongLong(), 2147483647);
    EXPECT_DOUBLE_EQ(otra->Fields(QStringLiteral("Nota"))->Value().toDouble(), 7.25);
    EXPECT_EQ(otra->Fields(QStringLiteral("Notas"))->Value().toString().size(), 5000);
    // Between # marks the month comes first, so 3/7 is 7 March and the 3/8 of the next search is 8
    // March, later than the row's date.
    otra->FindFirst(QStringLiteral("Fecha = #3/7/2008 9:05:00#"));
    EXPECT_FALSE(otra->NoMatch());
    otra->FindFirst(QStringLiteral("Fecha > #3/8/2008#"));
    EXPECT_TRUE(otra->NoMatch());
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Fecha = ") + db.Cita(f)), 1);
    // A text put in a date column is read as a date, day first as people
    // write them, or in ISO form.
    for (const char* texto : {"7/3/2008 9:05:00", "2008-03-07 09:05:00", "07-03-2008 9:05"}) {
        SCOPED_TRACE(texto);
        otra->MoveFirst();
        otra->Edit();
        otra->Fields(QStringLiteral("Fecha"))->Value(QString::fromLatin1(texto));
        otra->Update();
        // The three texts all mean 7 March at 9:05, so each pass finds the one row again. The
        // texts put the day first where this literal puts the month first.
        auto leida = db.OpenRecordset(QStringLiteral("select * from ") + t + QStringLiteral(" where Fecha = #3/7/2008 9:05#"));
        ASSERT_EQ(leida->RecordCount(), 1);
        EXPECT_EQ(leida->Fields(QStringLiteral("Fecha"))->Value().toDateTime(), f);
        EXPECT_EQ(otra->Fields(QStringLiteral("Fecha"))->Value().toDateTime(), f);
    }
}

// An addition the engine refuses must add no row to the recordset or to the table, and must stay
// open until it is cancelled.
TEST_P(BaseDatos, UnUpdateRechazadoNoDejaFilaAMedias)
{
    const QString t = CreaTemas("rechazo");
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    rs->AddNew();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("a"));
    rs->Update();
    const QVariant clave = rs->LastModified();
    rs->AddNew();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("b"));
    // The key of the first row is given to the second on purpose, to break the primary key.
    rs->Fields(QStringLiteral("Index"))->Value(clave);
    try {
        rs->Update();
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorDatos::ClaveDuplicada);
        EXPECT_TRUE(e.Descripcion().contains(t)) << e.Descripcion().toStdString();
        EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("ya existe"))) << e.Descripcion().toStdString();
    }
    // Mode 1 is an addition still under way: the error did not end it, and CancelUpdate does.
    EXPECT_EQ(rs->EditMode(), 1);
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 1);
}

// An error must name the table and give its cause, and the table must be as it was afterwards,
// also when one call carries two statements.
TEST_P(BaseDatos, UnaInstruccionRechazadaNombraSuTablaYNoEscribeNada)
{
    const QString t = CreaTemas("malo");
    try {
        db.Execute(QStringLiteral("insert into ") + t + QStringLiteral(" (NoExiste) values (1)"));
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_NE(e.Numero(), 0);
        EXPECT_TRUE(e.Descripcion().contains(t)) << e.Descripcion().toStdString();
        EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("no existe la columna"))) << e.Descripcion().toStdString();
    }
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 0);
    EXPECT_THROW(db.OpenRecordset(QStringLiteral("select * from NoHayTal_") + QString::number(getpid())), ErrorEjecucion);
    // One statement per call: a second one is refused and the first not run.
    Añade(t, QStringLiteral("queda"));
    // Both orders are tried. If only the first statement ran, one text would add 'a' and the other
    // would empty the table; a single row 'queda' shows that neither did.
    for (const QString& dos : {QStringLiteral("insert into %1 (Nombre) values ('a'); delete from %1"),
                               QStringLiteral("delete from %1; insert into %1 (Nombre) values ('b');")}) {
        SCOPED_TRACE(dos.toStdString());
        EXPECT_THROW(db.Execute(dos.arg(t)), ErrorEjecucion);
        auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("queda"));
    }
    // Neither semicolon starts a second statement: one is inside a literal, the other ends the
    // text with only spaces after it.
    db.Execute(QStringLiteral("delete from ") + t + QStringLiteral(" where Nombre = 'a;b' ;  "));
}

// Index names belong to their table: two tables may have one of the same
// name, and a definition drops the one a statement made.
TEST_P(BaseDatos, IndicesDeIgualNombreEnDosTablas)
{
    const QString a = CreaTemas("indicea");
    const QString b = CreaTemas("indiceb");
    for (const QString& t : {a, b}) {
        if (GetParam() == Motor::Archivo)
            db.Execute(QStringLiteral("create index PorNombre on ") + t + QStringLiteral(" (Nombre)"));
        else
            db.TableDefs(t)->AddIndex(QStringLiteral("PorNombre"), QStringLiteral("Nombre"), false);
    }
    // On the embedded file this index was made by a statement, so the definition has to find one
    // it did not create itself.
    db.TableDefs(a)->RemoveIndex(QStringLiteral("PorNombre"));
    db.TableDefs(a)->AddIndex(QStringLiteral("PorNombre"), QStringLiteral("Nombre, Nota"), false);
    // Dropped by a statement this time, naming the table: the index of the same name that table a
    // has just been given again must stay.
    if (GetParam() == Motor::Archivo)
        db.Execute(QStringLiteral("alter table ") + b + QStringLiteral(" drop constraint PorNombre"));
    else
        db.TableDefs(b)->RemoveIndex(QStringLiteral("PorNombre"));
    // Uses the same name on another column, which works only if the first index is really gone.
    db.TableDefs(b)->AddIndex(QStringLiteral("PorNombre"), QStringLiteral("Nota"), false);
    Añade(a, QStringLiteral("x"));
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + a + QStringLiteral(" where Nombre = 'x'")), 1);
}

// Rows written between BeginTrans and Rollback must vanish, and those before CommitTrans must
// stay.
TEST_P(BaseDatos, TransaccionDeshechaNoDejaNada)
{
    const QString t = CreaTemas("transaccion");
    db.BeginTrans();
    // Añade opens a recordset of its own on db each time. Its rows still belong to the
    // transaction, because that is kept by the connection.
    for (int i = 0; i < 3; ++i) Añade(t, QStringLiteral("x"));
    db.Rollback();
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 0);
    db.BeginTrans();
    Añade(t, QStringLiteral("y"));
    db.CommitTrans();
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 1);
}

// A definition taken from an existing table changes that table as fields and indexes are added or
// removed, and its own list follows.
TEST_P(BaseDatos, DefinicionDeUnaTablaExistente)
{
    const QString t = CreaTemas("existente");
    auto td = db.TableDefs(t);
    ASSERT_EQ(td->Fields.Count(), 8);
    EXPECT_EQ(td->Fields.Item(0)->Name(), QStringLiteral("Index"));
    EXPECT_EQ(td->Fields.Clave(0), db.IndexField());
    // The column is there at once: the recordset opened below already writes to it.
    td->AddField(QStringLiteral("Tlf"), 10, 20, false);
    td->AddIndex(QStringLiteral("PorTlf"), QStringLiteral("Tlf"), false);
    EXPECT_EQ(td->Fields.Count(), 9);
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    rs->AddNew();
    rs->Fields(QStringLiteral("Tlf"))->Value(QStringLiteral("987 65 43 21"));
    rs->Update();
    // The index goes before its column: SQLite refuses to drop a column that an index still uses.
    td->RemoveIndex(QStringLiteral("PorTlf"));
    td->RemoveField(QStringLiteral("Tlf"));
    EXPECT_EQ(td->Fields.Count(), 8);
    auto de_nuevo = db.TableDefs(t);
    EXPECT_EQ(de_nuevo->Fields.Count(), 8);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 1);
    // A type no engine writes: error 5 before anything is sent; the column
    // stays listed.
    try {
        de_nuevo->AddField(QStringLiteral("Raro"), 11, 0, false);
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 5);
    }
    // The refused column counts in this definition only, 9 against the 8 of one read anew from the
    // table.
    EXPECT_EQ(de_nuevo->Fields.Count(), 9);
    EXPECT_EQ(db.TableDefs(t)->Fields.Count(), 8);
    EXPECT_EQ(de_nuevo->Fields.Item(QStringLiteral("Nombre"))->TypeEx(), TipoColumna::Texto);
}

TEST_P(BaseDatos, ConsultaConJoinYAgregados)
{
    const QString t = CreaTemas("join");
    Añade(t, QStringLiteral("a"), 1);
    Añade(t, QStringLiteral("a"), 2);
    Añade(t, QStringLiteral("b"), 3);
    auto rs = db.OpenRecordset(QStringLiteral("select P.Nombre, count(*) as Total from ") + t
                               + QStringLiteral(" P group by P.Nombre order by P.Nombre"));
    ASSERT_EQ(rs->RecordCount(), 2);
    // Found by qualifier and name in another case; p is the alias the query gave the table.
    EXPECT_EQ(rs->Fields(QStringLiteral("p.nombre"))->Value().toString(), QStringLiteral("a"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Total"))->Value().toInt(), 2);
    // Total is computed and belongs to no table, yet the qualified name finds it too.
    EXPECT_EQ(rs->Fields(QStringLiteral("p.Total"))->Value().toInt(), 2);
    rs->Edit();
    EXPECT_THROW(rs->Update(), ErrorEjecucion);   // read-only, nothing assigned yet still refused
    auto total = db.OpenRecordset(QStringLiteral("select count(*) as N, max(Nota) as M from ") + t);
    EXPECT_EQ(total->Fields(QStringLiteral("N"))->Value().toInt(), 3);
    EXPECT_DOUBLE_EQ(total->Fields(QStringLiteral("M"))->Value().toDouble(), 3.0);
}

// One text in the source dialect must mean the same on each engine: bare Index and Desc, * and ?
// as wildcards, dates between # marks, text in double quotes, and "delete * from".
TEST_P(BaseDatos, ElDialectoDeOrigenFuncionaEnCadaMotor)
{
    const QString t = CreaTemas("dialecto");
    auto rs = db.OpenRecordset(QStringLiteral("select Index, Desc, Nombre, Fecha from ") + t);
    for (int i = 1; i <= 3; ++i) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Desc"))->Value(QStringLiteral("d%1").arg(i));
        // Each name ends in a real asterisk, Nom1* for example, so the text holds a character that
        // a pattern would take for a wildcard.
        rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("Nom%1*").arg(i));
        // 5 + i gives 6, 7 and 8 March, two of them on or after the 7 March asked for below.
        rs->Fields(QStringLiteral("Fecha"))->Value(QDateTime(QDate(2008, 3, 5 + i), QTime(0, 0)));
        rs->Update();
    }
    rs->Bookmark(rs->LastModified());
    const int ultima = rs->Fields(QStringLiteral("Index"))->Value().toInt();
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Index = ") + QString::number(ultima)), 1);
    // Desc appears here as a column and, after "order by Desc", as the word for descending order;
    // only the first may be treated as a name.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Desc like 'D*' order by Desc desc, Index")), 3);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Nombre like \"nom?*\"")), 3);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Fecha >= #3/7/2008#")), 2);
    auto orden = db.OpenRecordset(QStringLiteral("select * from ") + t + QStringLiteral(" order by Desc desc"));
    EXPECT_EQ(orden->Fields(QStringLiteral("Desc"))->Value().toString(), QStringLiteral("d3"));
    EXPECT_EQ(orden->Fields(QStringLiteral("Index"))->Value().toInt(), ultima);
    db.Execute(QStringLiteral("update ") + t + QStringLiteral(" set Desc = 'nueva' where Index = ") + QString::number(ultima));
    db.Execute(QStringLiteral("delete * from ") + t + QStringLiteral(" where Desc = 'd1'"));
    // A bare table name instead of a query opens the whole table. Two rows are left, d2 and the
    // one renamed 'nueva'.
    auto resto = db.OpenRecordset(t);
    ASSERT_EQ(resto->RecordCount(), 2);
    resto->FindFirst(QStringLiteral("Desc = 'nueva' and Index = ") + QString::number(ultima));
    EXPECT_FALSE(resto->NoMatch());
}

// With no index in the definition there is no key column to go by, so an edit or a deletion has to
// reach its row in another way, and only that row.
TEST_P(BaseDatos, UnaTablaSinClaveSeEditaPorSusValores)
{
    const QString t = Tabla("versiones");
    auto td = db.CreateTableDef(t);
    td->AddField(QStringLiteral("Key"), 10, 10, false);
    td->AddField(QStringLiteral("Mayor"), 3, 0, false);
    td->AddField(QStringLiteral("Menor"), 3, 0, false);
    db.AddTable(*td);
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    // The rows differ in Key alone; Mayor and Menor are equal, so a row sought by those two would
    // be mistaken for the other.
    for (const char* k : {"BD", "Otra"}) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Key"))->Value(QString::fromLatin1(k));
        rs->Fields(QStringLiteral("Mayor"))->Value(2);
        rs->Fields(QStringLiteral("Menor"))->Value(9);
        rs->Update();
    }
    auto v = db.OpenRecordset(QStringLiteral("select * from ") + t);
    v->FindFirst(QStringLiteral("Key = 'BD'"));
    ASSERT_FALSE(v->NoMatch());
    v->Edit();
    v->Fields(QStringLiteral("Menor"))->Value(10);
    v->Update();
    v->FindFirst(QStringLiteral("Key = 'Otra'"));
    v->Delete();
    auto de_nuevo = db.OpenRecordset(QStringLiteral("select * from ") + t);
    ASSERT_EQ(de_nuevo->RecordCount(), 1);
    EXPECT_EQ(de_nuevo->Fields(QStringLiteral("Key"))->Value().toString(), QStringLiteral("BD"));
    EXPECT_EQ(de_nuevo->Fields(QStringLiteral("Menor"))->Value().toInt(), 10);
}

// "Key" is a reserved word on the servers; statements name the column bare.
TEST_P(BaseDatos, LaColumnaKeySeNombraSinComillasEnCadaMotor)
{
    const QString t = Tabla("claves");
    auto td = db.CreateTableDef(t);
    td->AddField(QStringLiteral("Key"), 10, 10, false);
    td->AddField(QStringLiteral("Mayor"), 3, 0, false);
    db.AddTable(*td);
    // Two inserts, an update and a select name Key without quotes, so the word is met in a column
    // list, in a condition and among the columns read.
    db.Execute(QStringLiteral("insert into %1 (Key, Mayor) values ('BD', 2)").arg(t));
    db.Execute(QStringLiteral("insert into %1 (Key, Mayor) values ('Otra', 1)").arg(t));
    db.Execute(QStringLiteral("update %1 set Mayor = 3 where Key = 'BD'").arg(t));
    auto rs = db.OpenRecordset(QStringLiteral("select Key, Mayor from %1 where Key = 'BD'").arg(t));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Key"))->Value().toString(), QStringLiteral("BD"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Mayor"))->Value().toInt(), 3);
}

// Rows of a table without a key are found by their values: of two equal
// rows one alone changes, and a yes/no another program stored as 1 is found.
TEST_P(BaseDatos, FilasIgualesSinClaveCambianDeUnaEnUna)
{
    const QString t = Tabla("iguales");
    auto td = db.CreateTableDef(t);
    td->AddField(QStringLiteral("Nombre"), 10, 10, false);
    td->AddField(QStringLiteral("Activo"), 1, 0, false);
    db.AddTable(*td);
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    // Two rows are igual with yes and the third is igual with no, so only the first two are equal
    // in every column.
    for (int i = 0; i < 3; ++i) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("igual"));
        rs->Fields(QStringLiteral("Activo"))->Value(i < 2);
        rs->Update();
    }
    if (GetParam() == Motor::Servidor)
        db.GetConnection()->Ejecuta(QStringLiteral("update `") + t + QStringLiteral("` set Activo = TRUE where Activo <> 0"));
    auto v = db.OpenRecordset(QStringLiteral("select * from ") + t);
    v->Edit();
    v->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("otro"));
    v->Update();
    // Exactly one: an update that looked only at the values would have changed both equal rows.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Nombre = 'otro'")), 1);
    v->MoveNext();
    v->Delete();
    // The second row is deleted after the first became 'otro'. Left are 'otro' with yes and
    // 'igual' with no, which is the single row of the next count.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t + QStringLiteral(" where Activo = False")), 1);
}

// Any move ends an addition under way, just as it ends an edit, and what was assigned is lost.
TEST_P(BaseDatos, MoverseDuranteUnAltaLaDescarta)
{
    const QString t = CreaTemas("descarta");
    Añade(t, QStringLiteral("a"));
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    rs->AddNew();
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("b"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Nota"))->Value().toDouble(), 0.0);   // the current row's, until Update
    rs->MoveFirst();
    EXPECT_EQ(rs->EditMode(), 0);
    // Nothing is pending any more, so this Update must not add the row after all.
    rs->Update();
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("a"));
}

// Rows added through the recordset are found again among the rows it read,
// with their keys, the values the table holds now (defaults, a change made
// by another statement) and by every way of moving: found, edited, deleted.
TEST_P(BaseDatos, FilasAñadidasSeRecorrenEditanYBorranComoLasLeidas)
{
    const QString t = CreaTemas("anadidas");
    Añade(t, QStringLiteral("leída"), 1);
    auto rs = db.OpenRecordset(QStringLiteral("select * from ") + t);
    std::vector<QVariant> claves;
    for (int i = 0; i < 4; ++i) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("nueva %1").arg(i));
        // For i = 2 Nota is left unassigned, so the table must keep Null there; the loop below
        // tells that from a 0 through ValueEx.
        if (i != 2) rs->Fields(QStringLiteral("Nota"))->Value(10.0 + i);
        rs->Update();
        claves.push_back(rs->LastModified());
        // The row changed below is first read after the change.
        if (i != 1) EXPECT_EQ(rs->Fields(QStringLiteral("Index"))->Value().toLongLong(), claves.back().toLongLong());
    }
    EXPECT_EQ(rs->RecordCount(), 5);
    // Changes the row of claves[1] behind the recordset, which has not read it since adding it.
    // Walking over it must show 'cambiada' and not the empty value it was added with.
    db.Execute(QStringLiteral("update %1 set Desc = 'cambiada' where %2 = %3")
                   .arg(t, db.IndexField(), claves[1].toString()));
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("leída"));
    for (int i = 0; i < 4; ++i) {
        rs->MoveNext();
        ASSERT_FALSE(rs->Eof());
        // The bookmark of an added row is its key, the same value LastModified gave when it was
        // added.
        EXPECT_EQ(rs->Bookmark().toLongLong(), claves[size_t(i)].toLongLong());
        EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("nueva %1").arg(i));
        EXPECT_EQ(rs->Fields(QStringLiteral("Desc"))->Value().toString(),
                  i == 1 ? QStringLiteral("cambiada") : QString());
        if (i == 2) EXPECT_TRUE(rs->Fields(QStringLiteral("Nota"))->ValueEx(false, {}).isNull());
        else EXPECT_EQ(rs->Fields(QStringLiteral("Nota"))->Value().toDouble(), 10.0 + i);
    }
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());

    rs->FindFirst(QStringLiteral("Nombre = 'nueva 3'"));
    ASSERT_FALSE(rs->NoMatch());
    rs->Delete();
    // Goes back by bookmark to a row added before the deleted one: removing a row must not disturb
    // the bookmarks of the rest.
    rs->Bookmark(claves[0]);
    rs->Edit();
    rs->Fields(QStringLiteral("Cuenta"))->Value(7);
    rs->Update();
    // Added and never read, then edited from the recordset.
    rs->Bookmark(claves[2]);
    rs->Edit();
    rs->Fields(QStringLiteral("Nota"))->Value(5.5);
    rs->Update();
    // One row read and four added, less the deleted 'nueva 3', both in the table and in the
    // recordset.
    EXPECT_EQ(Cuenta(QStringLiteral("select * from ") + t), 4);
    EXPECT_EQ(rs->RecordCount(), 4);
    auto otra = db.OpenRecordset(QStringLiteral("select * from %1 where %2 = %3").arg(t, db.IndexField(), claves[0].toString()));
    ASSERT_EQ(otra->RecordCount(), 1);
    EXPECT_EQ(otra->Fields(QStringLiteral("Cuenta"))->Value().toInt(), 7);
    EXPECT_EQ(otra->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("nueva 0"));
    auto tercera = db.OpenRecordset(QStringLiteral("select * from %1 where Nombre = 'nueva 2'").arg(t));
    ASSERT_EQ(tercera->RecordCount(), 1);
    // The row was found by its name after only Nota was assigned: the edit writes that column and
    // leaves the others as they were.
    EXPECT_EQ(tercera->Fields(QStringLiteral("Nota"))->Value().toDouble(), 5.5);
}

// On the template at the current version: a row written back whole, as a
// window saves it, under a trigger that skips a change to the values the row
// holds (yes/no, a date, text by its collation) is saved; a value the
// trigger skips that differs, even only as the collation sees it, is not.
class RecordsetPlantilla : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        if (!base->AbrePreparada(&motivo, QStringLiteral("qhash"), [] {
                // The mask keeps the low 31 bits, so the result lies between 0 and 2147483647 and
                // the signed type never turns it negative.
                ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
                bool actualizar = true;
                CompruebaVersionBD(actualizar);
            }))
            GTEST_SKIP() << motivo.toStdString();
    }
    void TearDown() override { base.reset(); }
    std::unique_ptr<BasePrueba> base;
};

TEST_P(RecordsetPlantilla, UnCambioDescartadoSoloEsErrorSiLaFilaNoTieneLoEscrito)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    cDatabase& bd = base->bd;
    bd.Execute(QStringLiteral("insert into Alumnos (Index, Nombre, Alumno, Caduca) values (901, 'Ana', -1, "
                              "#2030-06-01#);"));
    // The trigger compares Nombre with "=", which follows the collation of the column, so 'ANA'
    // counts as equal to 'Ana' and is skipped. For the other two it uses "is", which also holds
    // between two Nulls.
    bd.GetConnection()->Ejecuta(
        QStringLiteral("create trigger velmora_igual before update on Alumnos when new.Nombre = old.Nombre and "
                       "new.Alumno is old.Alumno and new.Caduca is old.Caduca begin select raise(ignore); end"));
    struct Caso {
        const char* nombre; // written to Nombre; null: the trigger's columns as read
        bool error;
        const char* tabla = "Alumnos"; // as the query names it
    };
    // Each case starts from 'Ana', since those before Eva store nothing new. The same values are
    // skipped but already there, so no error; 'ANA' is skipped and differs, so an error; Eva
    // passes the trigger and is written, and has to come last. Brackets or another case in the
    // table's name must change none of this.
    const Caso casos[] = {{nullptr, false},          {"Ana", false}, {"ANA", true}, {"ANA", true, "[alumnos]"},
                          {"Ana", false, "ALUMNOS"}, {"Eva", false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.nombre ? caso.nombre : "todo") + " " + caso.tabla);
        auto rs = bd.OpenRecordset(
            QStringLiteral("select * from %1 where Index = 901;").arg(QLatin1String(caso.tabla)));
        ASSERT_FALSE(rs->Eof());
        rs->Edit();
        // Either one name is assigned or, for the first case, the three columns the trigger looks
        // at are written back just as they were read.
        if (caso.nombre)
            rs->Fields(QStringLiteral("Nombre"))->Value(QString::fromLatin1(caso.nombre));
        else
            for (const char* n : {"Nombre", "Alumno", "Caduca"}) {
                const auto& c = rs->Fields(QLatin1String(n));
                c->Value(c->Value());
            }
        try {
            rs->Update();
            EXPECT_FALSE(caso.error) << "descartado y dado por guardado";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(caso.error) << e.Descripcion().toStdString();
            EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("descartado sin dar ningún error el cambio")))
                << e.Descripcion().toStdString();
        }
    }
    // 'Eva' shows that the trigger lets a real change through and that the last case reached the
    // table.
    auto rs = bd.OpenRecordset(QStringLiteral("select Nombre from Alumnos where Index = 901;"));
    EXPECT_EQ(rs->Fields(0)->Value().toString(), QStringLiteral("Eva"));
}

INSTANTIATE_TEST_SUITE_P(Motores, RecordsetPlantilla, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

INSTANTIATE_TEST_SUITE_P(Motores, BaseDatos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// One cDatabase meets a missing file, a file of another kind, a good file and an unknown source in
// turn: a failed opening must leave it closed and ready for the next.
TEST(Apertura, ErroresClarosAlAbrir)
{
    CarpetaTemporal tmp;
    cDatabase db;
    try {
        db.OpenMDB(tmp.Ruta(QStringLiteral("NoEsta.mdb")));
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorDatos::ArchivoNoEncontrado);
        EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("NoEsta.mdb")));
    }
    // About 10 KB of text, well over the 100 bytes of a SQLite header, so the file is refused for
    // what it contains and not for being short.
    tmp.Escribe(QStringLiteral("texto.mdb"), QByteArray("esto no es una base de datos, sino texto corriente\n").repeated(200));
    try {
        db.OpenMDB(tmp.Ruta(QStringLiteral("texto.mdb")));
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorDatos::NoEsBaseDatos);
    }
    EXPECT_FALSE(db.IsOpen());
    // Nothing written to a file that is not a database.
    EXPECT_EQ(tmp.Lee(QStringLiteral("texto.mdb")),
              QByteArray("esto no es una base de datos, sino texto corriente\n").repeated(200));
    // A log beside the file would mean that the journal mode was set before the file was known to
    // be a database.
    EXPECT_FALSE(QFile::exists(tmp.Ruta(QStringLiteral("texto.mdb-wal"))));
    // A database of ours writes ahead to a log.
    cDatabase::CreateMDB(tmp.Ruta(QStringLiteral("BD.mdb")));
    db.OpenMDB(tmp.Ruta(QStringLiteral("BD.mdb")));
    const ResultadoMotor modo = db.GetConnection()->Consulta(QStringLiteral("pragma journal_mode"));
    ASSERT_EQ(modo.numFilas, 1u);
    EXPECT_EQ(modo.Celda(0, 0).toString().toLower(), QStringLiteral("wal"));
    db.CloseEx();
    try {
        db.DatasourceType(2);
        db.OpenDSN(QStringLiteral("VelmoraNoExiste"), QString());
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorDatos::ConexionOdbcFallida);
        EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("VelmoraNoExiste")));
    }
    // The last opening failed, so there is no connection, and a statement must raise an error.
    EXPECT_THROW(db.Execute(QStringLiteral("delete from x")), ErrorEjecucion);
}

// An index the template writer's connection built reads in the same order
// through the program's connection.
TEST(Apertura, IndiceDeOtraConexionEnElMismoOrden)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
    sqlite3* crudo = nullptr;
    ASSERT_EQ(sqlite3_open(ruta.toUtf8().constData(), &crudo), SQLITE_OK);
    // Has to come before the create: NOCASEU is not a collation SQLite brings with it, and the
    // table could not be used without it.
    RegistraFuncionesAccess(crudo);
    const QString crea = QStringLiteral("create table T (Nombre varchar(20) collate NOCASEU); create index Ix on T (Nombre);");
    ASSERT_EQ(sqlite3_exec(crudo, crea.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char* v : {"ña", "nb", "Nz", "o", "Ábaco", "abeja", "ñu", "NA", "ño"}) {
        const QString ins = QStringLiteral("insert into T values ('%1');").arg(QString::fromUtf8(v));
        ASSERT_EQ(sqlite3_exec(crudo, ins.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(crudo);
    cDatabase db;
    db.OpenMDB(ruta);
    // The check compares neighbouring index entries with the collation of this connection, so "ok"
    // means that both connections order the nine names alike.
    const ResultadoMotor r = db.GetConnection()->Consulta(QStringLiteral("pragma integrity_check"));
    ASSERT_EQ(r.numFilas, 1u);
    EXPECT_EQ(r.Celda(0, 0).toString(), QStringLiteral("ok"));
    // From ña up to but not including o: ña, ño and ñu. The names with a plain n all come before.
    auto rs = db.OpenRecordset(QStringLiteral("select * from T where Nombre >= 'ña' and Nombre < 'o'"));
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST(Apertura, UnRecordsetSobreviveAlCierreDeSuBaseDeDatos)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
    cDatabase::CreateMDB(ruta);
    // Declared outside the block so that it outlives db, which is destroyed at the closing brace.
    std::unique_ptr<cRecordset> rs;
    {
        cDatabase db;
        db.OpenMDB(ruta);
        db.Execute(QStringLiteral("create table T ([Index] counter, Nombre text(10))"));
        db.Execute(QStringLiteral("insert into T (Nombre) values ('a')"));
        rs = db.OpenRecordset(QStringLiteral("T"));
    }
    try {
        // The row was read before the closing, yet asking for its value raises NoAbierta.
        rs->Fields(QStringLiteral("Nombre"))->Value();
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorDatos::NoAbierta);
    }
    // AddNew only begins an addition and needs no connection; Update has to reach the engine and
    // raises the error.
    rs->AddNew();
    EXPECT_THROW(rs->Update(), ErrorEjecucion);
}

// Changing the kind of source on one object replaces its column names and switches each time.
TEST(Opciones, CadaTipoDeOrigenTieneLasSuyas)
{
    cDatabase db;
    EXPECT_EQ(db.DatasourceType(), 0);
    EXPECT_EQ(db.IndexField(), QStringLiteral("Index"));
    db.DatasourceType(2);
    EXPECT_EQ(db.IndexField(), QStringLiteral("Id"));
    EXPECT_EQ(db.DescField(), QStringLiteral("Descrip"));
    EXPECT_TRUE(db.BackslashEscapes());
    EXPECT_EQ(db.DateFormat(), 2);
    EXPECT_TRUE(db.ForceClient());
    db.DatasourceType(3);
    EXPECT_EQ(db.DescField(), QStringLiteral("[Desc]"));
    EXPECT_FALSE(db.ForceClient());
    // 7 is not one of the kinds with options listed in the next test; it gives the same Index and
    // forced client as -1 does there.
    db.DatasourceType(7);
    EXPECT_TRUE(db.ForceClient());
    EXPECT_EQ(db.IndexField(), QStringLiteral("Index"));
    db.IndexField(QString());
    EXPECT_EQ(db.IndexField(), QStringLiteral("Index"));
}

TEST(Opciones, TablaDeTiposDeOrigen)
{
    struct Fila {
        int tipo;
        const char* indice;
        const char* desc;
        bool barras;
        int fecha;
        bool cliente;
    };
    for (const Fila& f : {Fila{0, "Index", "[Desc]", false, 1, false}, Fila{1, "Index", "[Desc]", false, 1, true},
                          Fila{2, "Id", "Descrip", true, 2, true}, Fila{3, "Index", "[Desc]", false, 1, false},
                          Fila{-1, "Index", "[Desc]", false, 1, true}}) {
        SCOPED_TRACE(f.tipo);
        cDatabase db;
        // Another kind is set first, so the values checked come from the change and not from a new
        // object's defaults. Kind 2 starts from 1, the others from 2, and 0 is checked as it
        // comes.
        if (f.tipo != 0) db.DatasourceType(f.tipo == 2 ? 1 : 2);   // from other options
        db.DatasourceType(f.tipo);
        EXPECT_EQ(db.DatasourceType(), f.tipo);
        EXPECT_EQ(db.IndexField(), QString::fromLatin1(f.indice));
        EXPECT_EQ(db.DescField(), QString::fromLatin1(f.desc));
        EXPECT_TRUE(db.RenameDescField());
        EXPECT_EQ(db.BackslashEscapes(), f.barras);
        EXPECT_EQ(db.DateFormat(), f.fecha);
        EXPECT_EQ(db.ForceClient(), f.cliente);
    }
    // The same kind again keeps what was changed since.
    cDatabase db;
    db.DatasourceType(2);
    // Setting kind 2 again is no change of kind, so this name must survive it; going to another
    // kind and back would not keep it.
    db.IndexField(QStringLiteral("Clave"));
    db.DatasourceType(2);
    EXPECT_EQ(db.IndexField(), QStringLiteral("Clave"));
}

// Checks only the text prepared for an engine: no connection is opened, since the kind of source
// alone decides the result.
TEST(Opciones, InstruccionQueRecibeElMotor)
{
    cDatabase mysql;
    mysql.DatasourceType(2);
    // Three changes at once: the asterisk after delete goes, Index becomes the Id of this kind of
    // source, and a closing semicolon is added. The next statement already has one and gets no
    // second.
    EXPECT_EQ(mysql.TextoParaMotor(QStringLiteral("delete * from Tabla where Index = 3")),
              QStringLiteral("delete from Tabla where Id = 3;"));
    EXPECT_EQ(mysql.TextoParaMotor(QStringLiteral("update T set A = 1;")), QStringLiteral("update T set A = 1;"));
    cDatabase sqlserver;
    sqlserver.DatasourceType(1);
    // True is translated by its place: assigned it becomes 1, but "= True" becomes "<> 0", so that
    // rows holding -1 or any other yes are found as well.
    EXPECT_EQ(sqlserver.TextoParaMotor(QStringLiteral("update T set A = True where B = True")),
              QStringLiteral("update T set A = 1 where B <> 0;"));
    // A new object is of kind 0, so no kind needs to be set here.
    cDatabase access;
    EXPECT_EQ(access.TextoParaMotor(QStringLiteral("  delete   *   from Tabla  ")), QStringLiteral("delete from Tabla;"));
}

} // namespace
