// Questions imported into a bank whose question table has triggers of its
// own (refusing, skipping, adding or changing rows): each case ends as a
// row-by-row import of the same package into the same bank ends, each row
// under a savepoint of its own: the same rows at the same Index, the same
// side effects, the same counts, and a line for each row the bank did not
// take. A trigger that takes the whole transaction takes every row of the
// step, and its counts.
#include "data/Consultas.h"
#include "data/Motor.h"
#include "package/steps/GruposPaquete.h"
#include "package/steps/LotesPaquetePrueba.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"

#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kGrupoDisp = GrupoAñadidas::kFilasGrupo;

// How an import ended: the bank's rows, the counts, a piece of each line.
struct Final {
    QStringList filas;
    CuentaImportacion cuenta;
    QStringList lineas;
};

struct CasoDisparador {
    const char* nombre;
    std::vector<QString> archivo; // statements that make the triggers on the embedded engine
    std::vector<QString> servidor; // on the server; none: no such trigger there
    int filas; // package rows p1..pN of creator 3
    std::vector<std::pair<int, int>> dobles; // a code again (text p<cod>b) after the row of another
    std::vector<int> locales; // codes the bank holds, replaced
};

// What a row the bank skipped without an error says.
const QString kNoAñadida = u"ha descartado sin dar ningún error"_s;

class DisparadoresPaquete : public PruebaLotesPaquete {
protected:
    cMotor& M() { return *base->bd.GetConnection(); }
    QString Indice() { return M().Nombre(base->bd.IndexField()); }

    // The bank's questions in Index order (with the Index on the embedded
    // engine, whose numbering a row alone fixes), the side table, and the
    // embedded engine's sequence.
    QStringList Volcado()
    {
        QStringList l;
        const bool archivo = GetParam() == Motor::Archivo;
        const ResultadoMotor r = M().Consulta(
            u"select %1, Creador, Cod, Preg, Nivel from Preguntas order by %1"_s.arg(Indice()));
        for (size_t i = 0; i < r.numFilas; ++i)
            l << (archivo ? r.Celda(i, 0).toString() + u'|' : QString()) + r.Celda(i, 1).toString() + u'|'
                     + r.Celda(i, 2).toString() + u'|' + r.Celda(i, 3).toString() + u'|' + r.Celda(i, 4).toString();
        const ResultadoMotor reg = M().Consulta(u"select n from Registro order by n"_s);
        for (size_t i = 0; i < reg.numFilas; ++i)
            l << u"registro "_s + reg.Celda(i, 0).toString();
        if (archivo) {
            const ResultadoMotor s = M().Consulta(u"select seq from sqlite_sequence where name = 'Preguntas'"_s);
            l << u"secuencia "_s + (s.numFilas ? s.Celda(0, 0).toString() : QString());
        }
        return l;
    }

    // The package imported with the trigger "velmora_no" on the bank,
    // dropped afterwards; the one line there must be says texto and names
    // the step.
    void ImportaConUnaLinea(const QString& carpeta, const QString& disparador, const QString& texto,
                            const QString& paso)
    {
        M().Ejecuta(disparador);
        cPackage p(entorno, &oyente);
        Importa(carpeta, p);
        M().Ejecuta(u"drop trigger velmora_no"_s);
        resumen = p.LineasResumen();
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas[0].contains(texto) && lineas[0].endsWith(u" durante la importación de "_s + paso))
            << lineas[0].toStdString();
    }
    QStringList resumen;

    // For two connections at odds on the server: five questions of creator 3
    // in a package, the table Cerrojo with rows 1 and 2 in the bank, and
    // otra open on the bank.
    QString PreparaConflicto(cDatabase& otra)
    {
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [](cDatabase& bd) {
            for (int cod = 1; cod <= 5; ++cod)
                Pregunta(bd, cod, u"p%1"_s.arg(cod));
        });
        M().Ejecuta(u"create table Cerrojo (id int primary key, v int) engine=InnoDB"_s);
        M().Ejecuta(u"insert into Cerrojo values (1, 0), (2, 0)"_s);
        otra.DatasourceType(OrigenDatos::MySQL);
        otra.OpenDSN(qEnvironmentVariable("VELMORA_TEST_DSN"), QString());
        otra.GetConnection()->Ejecuta(u"use "_s + Base());
        return carpeta;
    }
    // The question step went whole: its one line tells why (texto), none of
    // its rows is in the bank and none is counted.
    void PasoPerdido(const cPackage& p, const QString& texto)
    {
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas[0].contains(texto, Qt::CaseInsensitive)
                    && lineas[0].endsWith(u" durante la importación de las preguntas"_s))
            << lineas[0].toStdString();
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 0);
        EXPECT_TRUE(p.LineasResumen().isEmpty()) << p.LineasResumen().join(u'\n').toStdString();
    }
    QString Base() { return M().Consulta(u"select database()"_s).Celda(0, 0).toString(); }
    static qlonglong Conexion(cMotor& m) { return m.Consulta(u"select connection_id()"_s).Celda(0, 0).toLongLong(); }
    // Whether the import's connection came to hold the named lock señal
    // (seen from o), within two minutes.
    static bool VeLaSeñal(cMotor& o, const QString& señal, qlonglong importa)
    {
        for (int i = 0; i < 2400; ++i) {
            const ResultadoMotor r = o.Consulta(u"select is_used_lock(?)"_s, {señal});
            if (!r.Celda(0, 0).isNull() && r.Celda(0, 0).toLongLong() == importa)
                return true;
            usleep(50000);
        }
        return false;
    }

    // The package's rows written one at a time, each under a savepoint of
    // its own, inside one transaction that is then rolled back.
    Final FilaAFila(const std::vector<FilaOrden>& orden)
    {
        const QStringList antes = Volcado();
        Final f;
        base->bd.BeginTrans();
        for (const FilaOrden& fila : orden) {
            M().Ejecuta(u"SAVEPOINT velmora_fila"_s);
            try {
                const ResultadoMotor r = M().Consulta(
                    u"select %1 from Preguntas where Creador = 3 and Cod = ? order by %1"_s.arg(Indice()), {fila.cod});
                if (r.numFilas > 0) {
                    M().Ejecuta(u"update Preguntas set Preg = ? where %1 = ?"_s.arg(Indice()),
                                {fila.texto, r.Celda(0, 0)});
                    ++f.cuenta.reemplazados;
                } else {
                    M().Ejecuta(u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg) values (3, ?, 0, 1, ?)"_s,
                                {fila.cod, fila.texto});
                    if (M().FilasAfectadas() != 1)
                        throw ErrorEjecucion(0, kNoAñadida);
                    ++f.cuenta.añadidos;
                }
                M().Ejecuta(u"RELEASE SAVEPOINT velmora_fila"_s);
            } catch (const ErrorEjecucion& e) {
                if (!M().EnTransaccion()) {
                    // The whole transaction went: nothing of the step stays.
                    base->bd.Rollback();
                    return {antes, {}, {e.Descripcion()}};
                }
                M().Ejecuta(u"ROLLBACK TO SAVEPOINT velmora_fila"_s);
                M().Ejecuta(u"RELEASE SAVEPOINT velmora_fila"_s);
                ++f.cuenta.omitidos;
                f.lineas << e.Descripcion();
            }
        }
        f.filas = Volcado();
        base->bd.Rollback();
        return f;
    }
};

TEST_P(DisparadoresPaquete, CadaCasoAcabaComoFilaAFila)
{
    const bool archivo = GetParam() == Motor::Archivo;
    // On the server a signal refuses; a trigger there cannot change the
    // table it fires on.
    const auto señal = [](const char* cuando, const char* condicion, const QString& mensaje) {
        return u"create trigger velmora_%1 %1 insert on Preguntas for each row begin if %2 then signal sqlstate "
               u"'45000' set message_text = '%3'; end if; end"_s.arg(QLatin1String(cuando), QLatin1String(condicion),
                                                                     mensaje);
    };
    const CasoDisparador casos[] = {
        {"FAIL antes de la fila en medio de un grupo",
         {u"create trigger velmora_no before insert on Preguntas when new.Preg = 'p5' "
          u"begin select raise(fail, 'rechazada 5'); end"_s},
         {señal("before", "new.Preg = 'p5'", u"rechazada 5"_s)},
         2 * kGrupoDisp + 3,
         {},
         {}},
        {"FAIL tras la fila, que ya estaba escrita",
         {u"create trigger velmora_no after insert on Preguntas when new.Preg = 'p5' "
          u"begin select raise(fail, 'rechazada 5'); end"_s},
         {señal("after", "new.Preg = 'p5'", u"rechazada 5"_s)},
         2 * kGrupoDisp + 3,
         {},
         {}},
        {"ABORT",
         {u"create trigger velmora_no before insert on Preguntas when new.Preg = 'p20' "
          u"begin select raise(abort, 'rechazada 20'); end"_s},
         {},
         2 * kGrupoDisp + 3,
         {},
         {}},
        {"IGNORE y el par otra vez después",
         {u"create trigger velmora_no before insert on Preguntas when new.Preg = 'p1' begin select raise(ignore); end"_s},
         {},
         2 * kGrupoDisp + 3,
         {{1, 3}, {1, kGrupoDisp + 2}},
         {}},
        {"una fila nueva en Preguntas por cada cuarta",
         {u"create trigger velmora_eco after insert on Preguntas when new.Creador = 3 and new.Cod % 4 = 0 begin "
          u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg) values (9, new.Cod, 0, 1, 'eco'); end"_s},
         {},
         2 * kGrupoDisp + 3,
         {{4, 6}, {8, kGrupoDisp + 1}},
         {}},
        {"otra fila cambiada por cada una, y una rechazada",
         {u"create trigger velmora_cuenta after insert on Preguntas when new.Creador = 3 begin "
          u"update Preguntas set Nivel = Nivel + 1 where Preg = 'del profesor'; end"_s,
          u"create trigger velmora_no after insert on Preguntas when new.Preg = 'p7' "
          u"begin select raise(fail, 'rechazada 7'); end"_s},
         {},
         2 * kGrupoDisp + 3,
         {},
         {2}},
        {"otra tabla escrita por cada una, y una rechazada",
         {u"create trigger velmora_registro after insert on Preguntas begin "
          u"insert into Registro (n) values (new.Cod); end"_s,
          u"create trigger velmora_no before insert on Preguntas when new.Preg = 'p9' "
          u"begin select raise(fail, 'rechazada 9'); end"_s},
         {u"create trigger velmora_registro after insert on Preguntas for each row begin "
          u"insert into Registro (n) values (new.Cod); if new.Preg = 'p9' then signal sqlstate '45000' "
          u"set message_text = 'rechazada 9'; end if; end"_s},
         2 * kGrupoDisp + 3,
         {},
         {kGrupoDisp}},
        {"ROLLBACK tras dos lotes",
         {u"create trigger velmora_no before insert on Preguntas when new.Preg = 'p510' "
          u"begin select raise(rollback, 'rechazada 510'); end"_s},
         {},
         520,
         {},
         {}},
    };
    for (const CasoDisparador& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::vector<QString>& disparadores = archivo ? caso.archivo : caso.servidor;
        if (disparadores.empty())
            continue;
        for (const char* t :
             {"velmora_no", "velmora_eco", "velmora_cuenta", "velmora_registro", "velmora_before", "velmora_after"})
            M().Ejecuta(u"drop trigger if exists "_s + QLatin1String(t));
        M().Ejecuta(u"drop table if exists Registro"_s);
        M().Ejecuta(u"create table Registro (n integer)"_s);
        base->bd.Execute(u"delete from Preguntas where Creador in (3, 5, 9);"_s);
        for (int cod : caso.locales)
            base->bd.Execute(
                u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg) values (3, %1, 0, 1, 'local');"_s.arg(cod));
        // The teacher's own question, the last the bank numbered.
        base->bd.Execute(
            u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg) values (5, 1, 0, 1, 'del profesor');"_s);
        const std::vector<FilaOrden> orden = OrdenConDobles(caso.filas, caso.dobles);
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) {
            for (const FilaOrden& f : orden)
                Pregunta(bd, f.cod, f.texto);
        });
        for (const QString& t : disparadores)
            M().Ejecuta(t);

        const Final esperado = FilaAFila(orden);
        cPackage p(entorno, &oyente);
        oyente.respuestas = std::deque<bool>(size_t(esperado.cuenta.reemplazados), true);
        Importa(carpeta, p);

        EXPECT_EQ(Volcado().join(u'\n').toStdString(), esperado.filas.join(u'\n').toStdString());
        const CuentaImportacion c = p.ResumenImportacion.value(TipoElem::Pregunta);
        EXPECT_EQ(c.añadidos, esperado.cuenta.añadidos);
        EXPECT_EQ(c.reemplazados, esperado.cuenta.reemplazados);
        EXPECT_EQ(c.conservados, 0);
        EXPECT_EQ(c.omitidos, esperado.cuenta.omitidos);
        EXPECT_EQ(lineas.size(), esperado.lineas.size()) << lineas.join(u'\n').toStdString();
        for (qsizetype i = 0; i < std::min(lineas.size(), esperado.lineas.size()); ++i)
            EXPECT_TRUE(lineas[i].contains(esperado.lineas[i])) << lineas[i].toStdString();
    }
}
// The same skip in a step that writes through a recordset: the text the
// bank skipped is lost alone with its line, and a later row of its pair is
// a new text, not a replacement of the text the bank numbered last.
TEST_P(DisparadoresPaquete, UnTextoDescartadoNoTomaLaClaveDeOtro)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    base->bd.Execute(u"insert into Textos (Creador, Cod, Categ, Desc, Texto) values (5, 1, 0, 'd', 'del profesor');"_s);
    const std::int32_t profesor = IndicePorCodigo(u"Textos"_s, 5, 1);
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (const char* t : {"1|t1", "2|t2", "1|t1b"}) {
            const QStringList partes = QString::fromLatin1(t).split(u'|');
            bd.Execute(u"insert into Textos (Creador, Cod, Categ, Desc, Texto) values (3, %1, 0, 'd', '%2');"_s.arg(
                partes[0], partes[1]));
        }
    });
    M().Ejecuta(
        u"create trigger velmora_no before insert on Textos when new.Texto = 't1' begin select raise(ignore); end"_s);
    cPackage p(entorno, &oyente);
    Importa(carpeta, p);
    M().Ejecuta(u"drop trigger velmora_no"_s);

    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(kNoAñadida)) << lineas[0].toStdString();
    EXPECT_EQ(oyente.eventos.count(u"Reemplazo"_s), 0);
    EXPECT_EQ(CampoTexto(u"Textos"_s, u"Texto"_s, profesor), u"del profesor"_s);
    EXPECT_EQ(Texto(u"select Texto from Textos where Creador = 3 and Cod = 1;"_s), u"t1b"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Textos where Creador = 3;"_s), 2);
    const CuentaImportacion c = p.ResumenImportacion.value(TipoElem::Texto);
    EXPECT_EQ(c.añadidos, 2);
    EXPECT_EQ(c.reemplazados, 0);
    EXPECT_EQ(c.omitidos, 1);
}
// A step that writes each item under a savepoint of its own (the
// creators) when a trigger's ROLLBACK takes its transaction at the second:
// the later creators are not written outside the step's transaction, and
// the one line tells why; no commit that cannot happen adds another.
TEST_P(DisparadoresPaquete, UnPasoPorElementoSinTransaccionNoSigue)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot take the transaction";
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (int c = 11; c <= 15; ++c)
            bd.Execute(u"insert into Creadores (Index, Nombre) values (%1, 'c%1');"_s.arg(c));
    });
    ImportaConUnaLinea(carpeta,
                       u"create trigger velmora_no before insert on Creadores when new.Nombre = 'c12' "
                       u"begin select raise(rollback, 'rechazado 12'); end"_s,
                       u"rechazado 12"_s, u"los creadores"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Creadores where Index between 11 and 15;"_s), 0);
    EXPECT_TRUE(resumen.isEmpty()) << resumen.join(u'\n').toStdString();
    EXPECT_FALSE(M().EnTransaccion());
}
// A trigger that takes the step's transaction while a row's category is
// made, which the row survives without: the step ends there with the
// trigger's line alone, not that line and another that says the step was
// undone; nothing of the step stays, and no later step runs.
TEST_P(DisparadoresPaquete, UnaCategoriaQueSeLlevaElPasoEsUnaLinea)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot take the transaction";
    struct Caso {
        const char* tabla;
        const char* paso; // the step in words
        const char* fila; // a package row of creator 3, code %1, category 80
    };
    const Caso casos[] = {
        {"Preguntas", "las preguntas",
         "insert into Preguntas (Creador, Cod, Categ, Nivel, Preg, Correcta) values (3, %1, 80, 1, 'p%1', 0);"},
        {"Tests", "los tests", "insert into Tests (Creador, Cod, Categ, Titulo, Nivel) values (3, %1, 80, 't%1', 1);"},
        {"Textos", "los textos",
         "insert into Textos (Creador, Cod, Categ, Desc, Texto) values (3, %1, 80, 'd', 't%1');"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabla);
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) {
            bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (80, 1, 'Rechazada');"_s);
            for (int cod = 1; cod <= 3; ++cod)
                bd.Execute(QString::fromUtf8(caso.fila).arg(cod));
            // A later step's row, which must not be written.
            bd.Execute(u"insert into Creadores (Index, Nombre) values (31, 'c31');"_s);
        });
        ImportaConUnaLinea(carpeta,
                           u"create trigger velmora_no before insert on Categs2 when new.Nombre = 'Rechazada' "
                           u"begin select raise(rollback, 'categoría rechazada'); end"_s,
                           u"categoría rechazada"_s, QString::fromUtf8(caso.paso));
        if (HasFatalFailure())
            return;
        EXPECT_EQ(CuentaRegistros(u"select * from %1 where Creador = 3;"_s.arg(QLatin1String(caso.tabla))), 0);
        EXPECT_EQ(CuentaRegistros(u"select * from Creadores where Index = 31;"_s), 0);
        EXPECT_EQ(CuentaRegistros(u"select * from Categs2 where Nombre = 'Rechazada';"_s), 0);
        EXPECT_TRUE(resumen.isEmpty()) << resumen.join(u'\n').toStdString();
        EXPECT_FALSE(M().EnTransaccion());
    }
}
// A row of a test's list the bank skips without an error: the test and its
// list are one item, lost whole with a line, not counted as added with a
// list short of a question; the other tests arrive whole.
TEST_P(DisparadoresPaquete, UnaPreguntaDeTestDescartadaSeLlevaSuTest)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (int cod = 1; cod <= 3; ++cod) {
            Pregunta(bd, cod, u"p%1"_s.arg(cod));
            bd.Execute(
                u"insert into Tests (Creador, Cod, Categ, Titulo, Nivel) values (3, %1, 0, 't%1', 1);"_s.arg(cod));
            for (int n = 1; n <= 2; ++n)
                bd.Execute(u"insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod) "
                           u"values (3, %1, %2, 3, %3);"_s.arg(cod)
                               .arg(n)
                               .arg(n == 1 ? cod : cod % 3 + 1));
        }
    });
    // The second row of test 2's list, which names question 3.
    M().Ejecuta(
        u"create trigger velmora_no before insert on PregTest when new.NumPreg = 2 and new.Preg = "
        u"(select %1 from Preguntas where Creador = 3 and Cod = 3) begin select raise(ignore); end"_s.arg(Indice()));
    cPackage p(entorno, &oyente);
    Importa(carpeta, p);
    M().Ejecuta(u"drop trigger velmora_no"_s);

    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(kNoAñadida) && lineas[0].contains(u"PregTest"_s)
                && lineas[0].endsWith(u" durante la importación de los tests"_s))
        << lineas[0].toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Tests where Creador = 3 and Cod = 2;"_s), 0);
    for (int cod : {1, 3})
        EXPECT_EQ(
            CuentaRegistros(u"select * from PregTest where Test = %1;"_s.arg(IndicePorCodigo(u"Tests"_s, 3, cod))), 2)
            << cod;
    const CuentaImportacion c = p.ResumenImportacion.value(TipoElem::Test);
    EXPECT_EQ(c.añadidos, 2);
    EXPECT_EQ(c.omitidos, 1);
}
// A replaced question or test whose change the bank skips without an error
// (a trigger's IGNORE on the update): it is not counted as replaced, and a
// line says so; the others of its step are replaced.
TEST_P(DisparadoresPaquete, UnCambioDescartadoNoSeCuentaComoReemplazo)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    for (const char* tabla : {"Preguntas", "Tests"}) {
        SCOPED_TRACE(tabla);
        const bool preguntas = QLatin1String(tabla) == QLatin1String("Preguntas");
        const QString columna = preguntas ? u"Preg"_s : u"Titulo"_s;
        base->bd.Execute(u"delete from %1 where Creador = 3;"_s.arg(QLatin1String(tabla)));
        for (int cod = 1; cod <= 3; ++cod)
            base->bd.Execute(
                preguntas ? u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg) values (3, %1, 0, 1, "
                            u"'local');"_s.arg(cod)
                          : u"insert into Tests (Creador, Cod, Categ, Titulo) values (3, %1, 0, 'local');"_s.arg(cod));
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) {
            for (int cod = 1; cod <= 3; ++cod)
                bd.Execute(preguntas ? u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg, Correcta) values (3, "
                                       u"%1, 0, 1, 'p%1', 0);"_s.arg(cod)
                                     : u"insert into Tests (Creador, Cod, Categ, Titulo, Nivel) values (3, %1, 0, "
                                       u"'p%1', 1);"_s.arg(cod));
        });
        M().Ejecuta(
            u"create trigger velmora_no before update on %1 when new.%2 = 'p2' begin select raise(ignore); end"_s.arg(
                QLatin1String(tabla), columna));
        cPackage p(entorno, &oyente);
        oyente.respuestas = std::deque<bool>(3, true);
        Importa(carpeta, p);
        M().Ejecuta(u"drop trigger velmora_no"_s);

        ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas[0].contains(u"«%1»"_s.arg(QLatin1String(tabla)))) << lineas[0].toStdString();
        for (int cod = 1; cod <= 3; ++cod)
            EXPECT_EQ(
                Texto(
                    u"select %1 from %2 where Creador = 3 and Cod = %3;"_s.arg(columna, QLatin1String(tabla)).arg(cod)),
                cod == 2 ? u"local"_s : u"p%1"_s.arg(cod));
        const CuentaImportacion c = p.ResumenImportacion.value(preguntas ? TipoElem::Pregunta : TipoElem::Test);
        EXPECT_EQ(c.reemplazados, 2);
        EXPECT_EQ(c.omitidos, 1);
        EXPECT_EQ(c.añadidos, 0);
    }
}
// The same skipped change in each step that replaces its rows through a
// recordset: the bank keeps its row, which is counted omitted with one line,
// not replaced.
TEST_P(DisparadoresPaquete, UnCambioDescartadoPorRecordsetSeCuentaOmitido)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    struct Caso {
        const char* tabla;
        std::int32_t tipo;
        const char* paso; // the step in words
        const char* fila; // a row, %1 its changed value, in the bank and in the package
        const char* columna; // the changed column, 'nuevo' in the package
        const char* donde; // the row in the bank
        const char* archivo; // a file the package carries, if any
    };
    const Caso casos[] = {
        {"Textos", TipoElem::Texto, "los textos",
         "insert into Textos (Creador, Cod, Categ, Desc, Texto) values (3, 1, 0, 'd', '%1');", "Texto",
         "Creador = 3 and Cod = 1", nullptr},
        {"Imagenes", TipoElem::Imagen, "las imágenes",
         "insert into Imagenes (Creador, Cod, Categ, Desc, Arch) values (3, 1, 0, '%1', 'a.jpg');", "Desc",
         "Creador = 3 and Cod = 1", "a.jpg"},
        {"Videos", TipoElem::Video, "los vídeos",
         "insert into Videos (Creador, Cod, Categ, Desc, Arch) values (3, 1, 0, '%1', 'v.avi');", "Desc",
         "Creador = 3 and Cod = 1", "v.avi"},
        {"Carpetas", TipoElem::Carpeta, "las carpetas",
         "insert into Carpetas (Creador, Cod, Nombre, Desc, Notas, ModoTst, NQPP) values (3, 1, '%1', '', '', 0, "
         "'');",
         "Nombre", "Creador = 3 and Cod = 1", nullptr},
        {"Creadores", TipoElem::Creador, "los creadores", "insert into Creadores (Index, Nombre) values (11, '%1');",
         "Nombre", "Index = 11", nullptr},
        {"TiposTest", TipoElem::TipoTest, "los tipos de test",
         "insert into TiposTest (Nombre, NumPregs, MaxFallos, MaxTiempo, FormNota, FormCorr, Bloques) values "
         "('Examen', 10, 1, 1, '%1', '', '');",
         "FormNota", "Nombre = 'Examen'", nullptr},
        {"Correctores", TipoElem::Corrector, "los correctores",
         "insert into Correctores (Categ, Titulo, Datos, Notas) values ('C', 'Junio', '0 ', '%1');", "Notas",
         "Categ = 'C' and Titulo = 'Junio'", nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabla);
        const QString fila = QString::fromUtf8(caso.fila);
        const QString tabla = QLatin1String(caso.tabla);
        const QString columna = QLatin1String(caso.columna);
        base->bd.Execute(fila.arg(u"local"_s));
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) { bd.Execute(fila.arg(u"nuevo"_s)); });
        if (caso.archivo)
            ASSERT_TRUE(tmp.Escribe(QFileInfo(carpeta).fileName() + u'/' + QLatin1String(caso.archivo), "medio"));
        M().Ejecuta(u"create trigger velmora_no before update on %1 when new.%2 = 'nuevo' "
                    u"begin select raise(ignore); end"_s.arg(tabla, columna));
        cPackage p(entorno, &oyente);
        oyente.respuestas = std::deque<bool>(1, true);
        Importa(carpeta, p);
        M().Ejecuta(u"drop trigger velmora_no"_s);

        // Each case on, whatever the one before did.
        EXPECT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        if (lineas.size() == 1)
            EXPECT_TRUE(lineas[0].contains(u"descartado sin dar ningún error el cambio"_s)
                        && lineas[0].contains(u"«%1»"_s.arg(tabla))
                        && lineas[0].endsWith(u" durante la importación de "_s + QString::fromUtf8(caso.paso)))
                << lineas[0].toStdString();
        EXPECT_EQ(Texto(u"select %1 from %2 where %3;"_s.arg(columna, tabla, QLatin1String(caso.donde))), u"local"_s);
        const CuentaImportacion c = p.ResumenImportacion.value(caso.tipo);
        EXPECT_EQ(c.reemplazados, 0);
        EXPECT_EQ(c.omitidos, 1);
        EXPECT_EQ(c.añadidos, 0);
        if (caso.archivo)
            EXPECT_TRUE(QDir(caso.tipo == TipoElem::Imagen ? entorno.carpetaImagenes : entorno.carpetaVideos)
                            .entryList(QDir::Files)
                            .isEmpty());
    }
}
// A trigger that skips a change to the values the row already holds loses
// nothing, whether the step writes through a recordset or by a statement of
// its own: a package row equal to the bank's ends as it does without the
// trigger, with no line. Equal only by the column's collation (another
// case) is a change lost.
TEST_P(DisparadoresPaquete, UnCambioAIgualesDescartadoNoEsUnError)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    struct Caso {
        const char* tabla;
        std::int32_t tipo;
        const char* fila; // %1 the changed column's value
        const char* columna;
        const char* banco; // its value in the bank
        const char* paquete; // and in the package
        const char* donde; // the row in the bank
    };
    const Caso casos[] = {
        {"Textos", TipoElem::Texto,
         "insert into Textos (Creador, Cod, Categ, Desc, Texto) values (3, 1, 0, 'd', '%1');", "Texto", "t", "t",
         "Creador = 3 and Cod = 1"},
        {"Creadores", TipoElem::Creador, "insert into Creadores (Index, Nombre) values (11, '%1');", "Nombre", "Ana",
         "Ana", "Index = 11"},
        {"Creadores", TipoElem::Creador, "insert into Creadores (Index, Nombre) values (12, '%1');", "Nombre", "Eva",
         "EVA", "Index = 12"},
        // Steps that change their rows by a statement of their own.
        {"Preguntas", TipoElem::Pregunta,
         "insert into Preguntas (Creador, Cod, Categ, Nivel, Preg, Correcta) values (3, 1, 0, 1, '%1', 0);", "Preg",
         "p", "p", "Creador = 3 and Cod = 1"},
        {"Tests", TipoElem::Test, "insert into Tests (Creador, Cod, Categ, Titulo, Nivel) values (3, 1, 0, '%1', 1);",
         "Titulo", "t", "t", "Creador = 3 and Cod = 1"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.paquete);
        const QString fila = QString::fromUtf8(caso.fila);
        const QString tabla = QLatin1String(caso.tabla);
        const QString columna = QLatin1String(caso.columna);
        const bool igual = qstrcmp(caso.banco, caso.paquete) == 0;
        base->bd.Execute(fila.arg(QLatin1String(caso.banco)));
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) { bd.Execute(fila.arg(QLatin1String(caso.paquete))); });
        CuentaImportacion cuentas[2];
        for (int conDisparador = 0; conDisparador < 2; ++conDisparador) {
            if (conDisparador)
                M().Ejecuta(u"create trigger velmora_no before update on %1 when new.%2 = old.%2 "
                            u"begin select raise(ignore); end"_s.arg(tabla, columna));
            else if (!igual)
                continue;
            cPackage p(entorno, &oyente);
            oyente.respuestas = std::deque<bool>(1, true);
            Importa(carpeta, p);
            cuentas[conDisparador] = p.ResumenImportacion.value(caso.tipo);
            if (igual || !conDisparador) {
                EXPECT_TRUE(lineas.isEmpty()) << conDisparador << ": " << lineas.join(u'\n').toStdString();
            } else {
                EXPECT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
                if (!lineas.isEmpty())
                    EXPECT_TRUE(lineas[0].contains(u"descartado sin dar ningún error el cambio"_s))
                        << lineas[0].toStdString();
            }
        }
        M().Ejecuta(u"drop trigger velmora_no"_s);
        EXPECT_EQ(Texto(u"select %1 from %2 where %3;"_s.arg(columna, tabla, QLatin1String(caso.donde))),
                  QString::fromUtf8(caso.banco));
        if (igual) {
            EXPECT_EQ(cuentas[1].reemplazados, cuentas[0].reemplazados);
            EXPECT_EQ(cuentas[1].omitidos, cuentas[0].omitidos);
            EXPECT_EQ(cuentas[1].añadidos, cuentas[0].añadidos);
            EXPECT_EQ(cuentas[0].reemplazados, 1);
        } else {
            EXPECT_EQ(cuentas[1].reemplazados, 0);
            EXPECT_EQ(cuentas[1].omitidos, 1);
        }
    }
}
// The server undoes the whole transaction of a deadlock's victim: the
// question step ends with the deadlock as its one line (not with the batch's
// savepoint that went with it), nothing of it in the bank and nothing
// counted.
TEST_P(DisparadoresPaquete, UnInterbloqueoEnElServidorSeLlevaElPaso)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP() << "a deadlock of two connections on the server";
    cDatabase otra;
    const QString carpeta = PreparaConflicto(otra);
    M().Ejecuta(u"create table Lastre (id int primary key) engine=InnoDB"_s);
    const QString nombre = Base();
    const qlonglong importa = Conexion(M());
    cMotor& o = *otra.GetConnection();
    const qlonglong otro = Conexion(o);
    // A handshake, not a clock, so that a loaded machine keeps the order:
    // the import takes row 1 with its first question and then shows a named
    // lock; only then does the other connection ask for row 1; the import
    // asks for row 2, which the other holds, with its third question, once
    // the other has sent its request. The server's list of transactions is
    // not read for this: it is a copy that is not refreshed while read more
    // often than every tenth of a second.
    const QString señal = u"velmora_fila1_"_s + nombre;
    M().Ejecuta(u"create trigger velmora_no before insert on Preguntas for each row begin declare i int default 0; "
                u"if new.Cod = 1 then update Cerrojo set v = v + 1 where id = 1; do get_lock('%1', 0); end if; "
                u"if new.Cod = 3 then while i < 1200 and not exists (select 1 from information_schema.processlist "
                u"where id = %2 and info like 'update Cerrojo%') do do sleep(0.05); set i = i + 1; end while; "
                u"update Cerrojo set v = v + 1 where id = 2; end if; end"_s.arg(señal, QString::number(otro)));
    o.Empieza();
    o.Ejecuta(u"update Cerrojo set v = 2 where id = 2"_s);
    // Heavier than the import: the server undoes the import's transaction.
    o.Ejecuta(u"insert into Lastre select seq from seq_1_to_20000"_s);
    bool vioLaSeñal = false;
    std::thread espera([&] {
        try {
            vioLaSeñal = VeLaSeñal(o, señal, importa);
            if (vioLaSeñal)
                o.Ejecuta(u"update Cerrojo set v = 2 where id = 1"_s);
        } catch (const ErrorEjecucion&) { }
    });
    cPackage p(entorno, &oyente);
    Importa(carpeta, p);
    espera.join();
    o.Deshace();
    M().Ejecuta(u"do release_lock(?)"_s, {señal});
    M().Ejecuta(u"drop trigger velmora_no"_s);

    ASSERT_TRUE(vioLaSeñal) << "the import never took row 1 on its own connection";
    // The deadlock itself, not a savepoint the server's undo took with it.
    PasoPerdido(p, u"Deadlock"_s);
}
// A server that keeps snapshot isolation (the default from 11.6 on) undoes
// the whole transaction of a writer that meets a row another connection
// changed after the writer first read, and says so as "Record has changed",
// not as a deadlock: the step goes with its counts, told by that line.
TEST_P(DisparadoresPaquete, UnaFilaCambiadaConAislamientoDeInstantaneaSeLlevaElPaso)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP() << "a server's snapshot isolation";
    if (M().Consulta(u"show variables like 'innodb_snapshot_isolation'"_s).numFilas == 0)
        GTEST_SKIP() << "a server without snapshot isolation";
    cDatabase otra;
    const QString carpeta = PreparaConflicto(otra);
    M().Ejecuta(u"set session innodb_snapshot_isolation = on"_s);
    const QString nombre = Base();
    const qlonglong importa = Conexion(M());
    cMotor& o = *otra.GetConnection();
    // Named locks order the two: the import has read (the step's first
    // statements) and written its first question; the other then changes
    // row 2 and lets the import go on to its third, which writes row 2.
    const QString leido = u"velmora_leido_"_s + nombre, cambiado = u"velmora_cambiado_"_s + nombre;
    ASSERT_EQ(o.Consulta(u"select get_lock(?, 0)"_s, {cambiado}).Celda(0, 0).toInt(), 1);
    M().Ejecuta(u"create trigger velmora_no before insert on Preguntas for each row begin "
                u"if new.Cod = 1 then do get_lock('%1', 0); end if; "
                u"if new.Cod = 3 then do get_lock('%2', 60); update Cerrojo set v = v + 1 where id = 2; end if; "
                u"end"_s.arg(leido, cambiado));
    bool vioLaSeñal = false;
    std::thread cambia([&] {
        try {
            vioLaSeñal = VeLaSeñal(o, leido, importa);
            if (vioLaSeñal)
                o.Ejecuta(u"update Cerrojo set v = 9 where id = 2"_s);
        } catch (const ErrorEjecucion&) { }
        try {
            o.Ejecuta(u"do release_lock(?)"_s, {cambiado});
        } catch (const ErrorEjecucion&) { }
    });
    cPackage p(entorno, &oyente);
    Importa(carpeta, p);
    cambia.join();
    M().Ejecuta(u"do release_lock(?), release_lock(?)"_s, {leido, cambiado});
    M().Ejecuta(u"drop trigger velmora_no"_s);
    M().Ejecuta(u"set session innodb_snapshot_isolation = default"_s);

    ASSERT_TRUE(vioLaSeñal) << "the import never wrote its first question";
    PasoPerdido(p, u"Record has changed"_s);
    EXPECT_EQ(M().Consulta(u"select v from Cerrojo where id = 2"_s).Celda(0, 0).toInt(), 9);
}
// A row another connection holds too long: the server undoes the statement
// alone, and the row is lost alone; where it is set to undo the whole
// transaction on a timeout, the step goes as after a deadlock.
TEST_P(DisparadoresPaquete, UnaEsperaAgotadaSeLlevaLoQueElServidorDeshace)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP() << "a row held by another connection on the server";
    cDatabase otra;
    const QString carpeta = PreparaConflicto(otra);
    const bool deshaceAlAgotar = M().Consulta(u"select @@innodb_rollback_on_timeout"_s).Celda(0, 0).toInt() != 0;
    M().Ejecuta(u"set session innodb_lock_wait_timeout = 1"_s);
    M().Ejecuta(u"create trigger velmora_no before insert on Preguntas for each row begin "
                u"if new.Cod = 3 then update Cerrojo set v = v + 1 where id = 2; end if; end"_s);
    cMotor& o = *otra.GetConnection();
    o.Empieza();
    o.Ejecuta(u"update Cerrojo set v = 2 where id = 2"_s);
    cPackage p(entorno, &oyente);
    Importa(carpeta, p);
    o.Deshace();
    M().Ejecuta(u"drop trigger velmora_no"_s);
    M().Ejecuta(u"set session innodb_lock_wait_timeout = default"_s);

    if (deshaceAlAgotar) {
        PasoPerdido(p, u"Lock wait timeout"_s);
        return;
    }
    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u"Lock wait timeout"_s)) << lineas[0].toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 4);
    EXPECT_EQ(p.ResumenImportacion.value(TipoElem::Pregunta).añadidos, 4);
}
// The server drops the import's connection in the middle of the question
// step (killed here; a restart, a network cut or wait_timeout alike), in a
// batch or while a refused row's batch is written again row by row, with
// or without the driver told to reconnect by itself: the step ends with one
// line that says the connection was lost, and counts exactly what the bank
// holds: nothing of the step.
TEST_P(DisparadoresPaquete, UnaConexionCaidaSeLlevaElPaso)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP() << "a connection the server drops";
    cDatabase otra;
    const QString carpeta = PreparaConflicto(otra);
    const QString nombre = Base();
    cMotor& o = *otra.GetConnection();
    struct Caso {
        const char* nombre;
        int rechazada; // a question the trigger refuses, whose batch is written again row by row; 0: none
        int corta; // the question at whose pass-th write the connection is killed
        int pasada;
    };
    const Caso casos[] = {
        {"en un lote", 0, 3, 1},
        {"fila a fila", 4, 2, 2},
    };
    for (const OrigenPrueba& origen : OrigenesConYSinReconexion())
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(origen.nombre) + ", " + caso.nombre);
            base->bd.OpenDSN(origen.dsn, origen.parametros + u";database="_s + nombre);
            const qlonglong importa = Conexion(M());
            const QString señal = u"velmora_corta_"_s + nombre;
            M().Ejecuta(u"drop trigger if exists velmora_no"_s);
            M().Ejecuta(u"create trigger velmora_no before insert on Preguntas for each row begin "
                        u"if new.Cod = %1 then signal sqlstate '45000' set message_text = 'rechazada'; end if; "
                        u"if new.Cod = %2 then set @velmora_pasadas = coalesce(@velmora_pasadas, 0) + 1; "
                        u"if @velmora_pasadas = %3 then do get_lock('%4', 0); do sleep(120); end if; end if; end"_s
                            .arg(caso.rechazada)
                            .arg(caso.corta)
                            .arg(caso.pasada)
                            .arg(señal));
            bool cortada = false;
            std::thread corta([&] {
                try {
                    if (VeLaSeñal(o, señal, importa)) {
                        o.Ejecuta(u"kill "_s + QString::number(importa));
                        cortada = true;
                    }
                } catch (const ErrorEjecucion&) { }
            });
            cPackage p(entorno, &oyente);
            Importa(carpeta, p);
            corta.join();
            // The bank as the server holds it, on a connection of its own.
            base->bd.OpenDSN(qEnvironmentVariable("VELMORA_TEST_DSN"), u"database="_s + nombre);
            M().Ejecuta(u"drop trigger velmora_no"_s);

            ASSERT_TRUE(cortada) << "the import never reached the question where its connection is killed";
            PasoPerdido(p, u"Se perdió la conexión con el servidor de la base de datos"_s);
            const CuentaImportacion c = p.ResumenImportacion.value(TipoElem::Pregunta);
            EXPECT_EQ(c.añadidos + c.reemplazados, 0);
        }
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Motores, DisparadoresPaquete, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
