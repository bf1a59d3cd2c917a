// Package rows imported in batches, on an embedded file and, when
// VELMORA_TEST_DSN names one, on a MariaDB server: a row that fails in the
// middle of a batch costs itself alone, the replace question is asked once
// per existing item even when its batch is run again, and a stop in the
// middle of a batch keeps the rows before it.
#include "data/Consultas.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/LotesPaquetePrueba.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "testsupport/LimiteArchivos.h"

#include <QFileInfo>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// More rows than two batches hold, so that a failure falls inside the second.
constexpr int kFilasPrueba = 600;
constexpr int kTramo = TramosPaquete::kFilasTramo;

class LotesPaquete : public PruebaLotesPaquete { };

// One question with a level no column holds in the middle of the second
// batch, one with a creator that is no number in the first; the second
// batch's rows bring a category the main database lacks, made inside the
// batch before the bad row.
TEST_P(LotesPaquete, UnaFilaMalaEnMedioDeUnLote)
{
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (80, 1, 'Lote');"_s);
        for (int cod = 1; cod <= kFilasPrueba; ++cod) {
            if (cod == 10)
                bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values ('x', 10, 0, 'mala');"_s);
            else
                Pregunta(bd, cod, u"p%1"_s.arg(cod), cod == 300 ? 99999 : 1, cod >= 260 ? 80 : 0);
        }
    });
    cPackage p(entorno, &oyente);
    Importa(carpeta, p);

    ASSERT_EQ(lineas.size(), 2) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u"Creador"_s) && lineas[0].endsWith(u" durante la importación de las preguntas"_s))
        << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].contains(u"Nivel"_s) && lineas[1].contains(u"99999"_s)) << lineas[1].toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), kFilasPrueba - 2);
    for (int cod : {1, 9, 11, 251, 299, 301, 500, kFilasPrueba})
        EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = %1;"_s.arg(cod)), u"p%1"_s.arg(cod))
            << cod;
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3 and Cod = 300;"_s), 0);
    const CuentaImportacion c = p.ResumenImportacion[TipoElem::Pregunta];
    EXPECT_EQ(c.añadidos, kFilasPrueba - 2);
    EXPECT_EQ(c.omitidos, 2);
    EXPECT_EQ(c.reemplazados + c.conservados, 0);
    // The category made in the undone batch is made again, and every row names one that is there.
    const std::int32_t lote = VarToLong(Texto(u"select Categ from Preguntas where Creador = 3 and Cod = 260;"_s));
    EXPECT_NE(lote, 0);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3 and Categ = %1;"_s.arg(lote)),
              kFilasPrueba - 260);
    EXPECT_EQ(RutaCategoria(lote), u"/Lote/"_s);
}

// A question the main database itself refuses (a trigger there) in the
// middle of the second batch, after a category made in that batch and an
// existing question replaced in it: the refused row alone is lost, with one
// line; the rows on either side keep consecutive identities, the category
// is made once, the replaced row keeps its Index, and the teacher is asked
// once.
TEST_P(LotesPaquete, UnaFilaRechazadaPorLaBaseEnMedioDeUnLote)
{
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (80, 1, 'Rechazo');"_s);
        for (int cod = 1; cod <= kFilasPrueba; ++cod)
            Pregunta(bd, cod, u"p%1"_s.arg(cod), 1, cod >= 260 ? 80 : 0);
    });
    base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, 280, 0, 'local');"_s);
    const std::int32_t local = IndicePorCodigo(u"Preguntas"_s, 3, 280);
    if (GetParam() == Motor::Servidor)
        base->bd.GetConnection()->Ejecuta(
            u"create trigger velmora_no before insert on Preguntas for each row begin if new.Cod = 300 then "
            u"signal sqlstate '45000' set message_text = 'no'; end if; end"_s);
    else
        base->bd.GetConnection()->Ejecuta(u"create trigger velmora_no before insert on Preguntas when new.Cod = 300 "
                                          u"begin select raise(abort, 'no'); end;"_s);
    cPackage p(entorno, &oyente);
    oyente.respuestas = {true};
    Importa(carpeta, p);
    base->bd.GetConnection()->Ejecuta(u"drop trigger velmora_no"_s);

    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].endsWith(u" durante la importación de las preguntas"_s)) << lineas[0].toStdString();
    EXPECT_EQ(oyente.eventos.count(u"Reemplazo"_s), 1);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), kFilasPrueba - 1);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3 and Cod = 300;"_s), 0);
    EXPECT_EQ(IndicePorCodigo(u"Preguntas"_s, 3, 280), local);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 280;"_s), u"p280"_s);
    for (int cod : {1, 299, 301, kFilasPrueba})
        EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = %1;"_s.arg(cod)), u"p%1"_s.arg(cod))
            << cod;
    // The file's numbering skips no number (the server's keeps those of a batch undone).
    if (GetParam() == Motor::Archivo) {
        EXPECT_EQ(IndicePorCodigo(u"Preguntas"_s, 3, 301), IndicePorCodigo(u"Preguntas"_s, 3, 299) + 1);
        EXPECT_EQ(IndicePorCodigo(u"Preguntas"_s, 3, 299), IndicePorCodigo(u"Preguntas"_s, 3, 1) + 297);
    }
    const CuentaImportacion c = p.ResumenImportacion[TipoElem::Pregunta];
    EXPECT_EQ(c.añadidos, kFilasPrueba - 2);
    EXPECT_EQ(c.reemplazados, 1);
    EXPECT_EQ(c.omitidos, 1);
    const std::int32_t categ = VarToLong(Texto(u"select Categ from Preguntas where Creador = 3 and Cod = 260;"_s));
    EXPECT_EQ(RutaCategoria(categ), u"/Rechazo/"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Categs2 where Nombre = 'Rechazo';"_s), 1);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3 and Categ = %1;"_s.arg(categ)),
              kFilasPrueba - 260);
}

// Existing questions in a batch that is run again after a failure: each
// answer holds for its own item, the teacher is asked once per item, and a
// pair that arrives twice in the batch is one row.
TEST_P(LotesPaquete, ReemplazoPorElementoEnUnLoteRehecho)
{
    for (int cod : {2, 4, 6})
        base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, %1, 0, 'local');"_s.arg(cod));
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (int cod = 1; cod <= 8; ++cod)
            Pregunta(bd, cod, u"p%1"_s.arg(cod));
        Pregunta(bd, 20, u"uno"_s);
        Pregunta(bd, 20, u"dos"_s);
        Pregunta(bd, 21, u"mala"_s, 99999);
        Pregunta(bd, 22, u"p22"_s);
    });
    cPackage p(entorno, &oyente);
    // Sí, No, Sí for the three local ones, Sí for the second 20.
    oyente.respuestas = {true, false, true, true};
    Importa(carpeta, p);

    EXPECT_EQ(oyente.eventos.count(u"Reemplazo"_s), 4);
    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u"99999"_s));
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 2;"_s), u"p2"_s);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 4;"_s), u"local"_s);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 6;"_s), u"p6"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3 and Cod = 20;"_s), 1);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 20;"_s), u"dos"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 10);
    const CuentaImportacion c = p.ResumenImportacion[TipoElem::Pregunta];
    EXPECT_EQ(c.añadidos, 7);
    EXPECT_EQ(c.reemplazados, 3);
    EXPECT_EQ(c.conservados, 1);
    EXPECT_EQ(c.omitidos, 1);
}

// "Sí a todo": the listener stops the questions after the first answer, as
// the import window does; the batch run again asks nothing more.
TEST_P(LotesPaquete, SiATodoEnUnLoteRehecho)
{
    struct SiATodo : OyenteGuion {
        cPackage* p = nullptr;
        void Reemplazo(bool& respuesta) override
        {
            OyenteGuion::Reemplazo(respuesta);
            p->PreguntaReemplazo = false;
        }
    } siATodo;
    for (int cod : {2, 4})
        base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, %1, 0, 'local');"_s.arg(cod));
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (int cod = 1; cod <= 5; ++cod)
            Pregunta(bd, cod, u"p%1"_s.arg(cod), cod == 5 ? 99999 : 1);
    });
    cPackage p(entorno, &siATodo);
    siATodo.p = &p;
    siATodo.respuestas = {true};
    Importa(carpeta, p);
    EXPECT_EQ(siATodo.eventos.count(u"Reemplazo"_s), 1);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 2;"_s), u"p2"_s);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 4;"_s), u"p4"_s);
    const CuentaImportacion c = p.ResumenImportacion[TipoElem::Pregunta];
    EXPECT_EQ(c.añadidos, 2);
    EXPECT_EQ(c.reemplazados, 2);
    EXPECT_EQ(c.omitidos, 1);
}

// The status window's cancel in the middle of the second batch: the rows
// before it stay, the rest never arrive.
TEST_P(LotesPaquete, DetenerEnMedioDeUnLote)
{
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (int cod = 1; cod <= kFilasPrueba; ++cod)
            Pregunta(bd, cod, u"p%1"_s.arg(cod));
    });
    cPackage p(entorno, &oyente);
    oyente.alMostrar = [&] {
        if (p.Operacion == u"ImportarPreguntas"_s && p.ValorEstado >= 300)
            p.Detener = true;
    };
    Importa(carpeta, p);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    EXPECT_EQ(p.DetenidaEn, u"ImportarPreguntas"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 300);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 300;"_s), u"p300"_s);
    EXPECT_EQ(p.ResumenImportacion[TipoElem::Pregunta].añadidos, 300);
}

// A test whose list holds a value no column takes fails after its row was
// written: the test goes whole, row and list, and the others of its batch
// arrive with their lists.
TEST_P(LotesPaquete, UnTestMaloEnMedioDeUnLote)
{
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (int cod = 1; cod <= 3; ++cod)
            Pregunta(bd, cod, u"p%1"_s.arg(cod));
        for (int t = 1; t <= 5; ++t) {
            bd.Execute(u"insert into Tests (Creador, Cod, Categ, Titulo) values (3, %1, 0, 't%1');"_s.arg(t));
            for (int n = 1; n <= 3; ++n)
                bd.Execute(u"insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod) "
                           u"values (3, %1, %2, 3, %3);"_s.arg(t)
                               .arg(t == 3 && n == 2 ? 99999 : n)
                               .arg(n));
        }
    });
    cPackage p(entorno, &oyente);
    Importa(carpeta, p);
    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u"NumPreg"_s) && lineas[0].endsWith(u" durante la importación de los tests"_s))
        << lineas[0].toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Tests where Creador = 3;"_s), 4);
    EXPECT_EQ(CuentaRegistros(u"select * from Tests where Creador = 3 and Cod = 3;"_s), 0);
    for (int t : {1, 2, 4, 5}) {
        const std::int32_t indice = IndicePorCodigo(u"Tests"_s, 3, t);
        EXPECT_EQ(CuentaRegistros(u"select * from PregTest where Test = %1 and Preg <> 0;"_s.arg(indice)), 3) << t;
    }
    EXPECT_EQ(CuentaRegistros(u"select * from PregTest where Test not in (select Index from Tests);"_s), 0);
    const CuentaImportacion c = p.ResumenImportacion[TipoElem::Test];
    EXPECT_EQ(c.añadidos, 4);
    EXPECT_EQ(c.omitidos, 1);
}

// The package table is read in slices: each row arrives once whether the
// table fills its last slice exactly or leaves one row for another, a row
// that fails on either side of a slice's edge costs itself alone, and a stop
// right after a slice's last row reads no more.
TEST_P(LotesPaquete, BordesDeTramo)
{
    struct Caso {
        int filas;
        std::vector<int> malas;   // codes whose level no column holds
        int detenerEn;            // 0: no stop
        int llegan;               // rows that arrive
    };
    const Caso casos[] = {
        {kTramo, {}, 0, kTramo},
        {kTramo + 1, {}, 0, kTramo + 1},
        {2 * kTramo + 1, {kTramo, kTramo + 1, 2 * kTramo + 1}, 0, 2 * kTramo - 2},
        {2 * kTramo + 1, {}, kTramo, kTramo},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(::testing::Message() << caso.filas << " filas, parada " << caso.detenerEn);
        base->bd.Execute(u"delete from Preguntas where Creador = 3;"_s);
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) {
            for (int cod = 1; cod <= caso.filas; ++cod) {
                const bool mala = std::find(caso.malas.begin(), caso.malas.end(), cod) != caso.malas.end();
                Pregunta(bd, cod, u"p%1"_s.arg(cod), mala ? 99999 : 1);
            }
        });
        cPackage p(entorno, &oyente);
        oyente.alMostrar = [&] {
            if (caso.detenerEn && p.Operacion == u"ImportarPreguntas"_s && p.ValorEstado >= caso.detenerEn)
                p.Detener = true;
        };
        Importa(carpeta, p);
        oyente.alMostrar = nullptr;

        ASSERT_EQ(lineas.size(), qsizetype(caso.malas.size())) << lineas.join(u'\n').toStdString();
        for (qsizetype i = 0; i < lineas.size(); ++i)
            EXPECT_TRUE(lineas[i].contains(u"99999"_s)) << lineas[i].toStdString();
        EXPECT_EQ(oyente.eventos.count(u"Reemplazo"_s), 0);
        const CuentaImportacion c = p.ResumenImportacion[TipoElem::Pregunta];
        EXPECT_EQ(c.añadidos, caso.llegan);
        EXPECT_EQ(c.omitidos, qsizetype(caso.malas.size()));
        EXPECT_EQ(c.reemplazados + c.conservados, 0);
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), caso.llegan);
        const int ultima = caso.detenerEn ? caso.detenerEn : caso.filas;
        for (int cod : {1, kTramo - 1, kTramo, kTramo + 1, kTramo + 2, 2 * kTramo, 2 * kTramo + 1}) {
            if (cod > caso.filas)
                continue;
            const bool mala = std::find(caso.malas.begin(), caso.malas.end(), cod) != caso.malas.end();
            EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = %1;"_s.arg(cod)),
                      mala || cod > ultima ? u"(ninguna)"_s : u"p%1"_s.arg(cod))
                << cod;
        }
    }
}
// The engine lets the question step's transaction go after two batches
// were kept under it (a trigger's ROLLBACK, the disk full when the step is
// committed or while its pages go out mid-step): the bank holds none of the
// step's rows, the summary counts none of them, one line tells why, and no
// later step runs.
TEST_P(LotesPaquete, TransaccionPerdidaTrasDosLotes)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the embedded engine lets a transaction go; a file-size limit reaches its file only";
    enum class Modo { Disparador, DiscoAlConfirmar, DiscoEnMedio };
    struct Caso {
        const char* nombre;
        Modo modo;
        const char* linea; // a piece of the line
    };
    const Caso casos[] = {
        {"ROLLBACK de un disparador en el tercer lote", Modo::Disparador, "rechazada 510"},
        // The lack of room is the reason, not a refusal: at the commit (where
        // the engine keeps no system error of its own) as mid-step.
        {"disco lleno al confirmar el paso", Modo::DiscoAlConfirmar, "Error 61 (No se puede escribir en la carpeta "},
        {"disco lleno en medio del tercer lote", Modo::DiscoEnMedio, "Error 61 (No se puede escribir en la carpeta "},
    };
    const QString largo(20000, u'x');
    cMotor& m = *base->bd.GetConnection();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        base->bd.Execute(u"delete from Preguntas where Creador = 3;"_s);
        base->bd.Execute(u"delete from Tests where Creador = 3;"_s);
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) {
            for (int cod = 1; cod <= kFilasPrueba; ++cod)
                Pregunta(bd, cod, cod > 500 && caso.modo == Modo::DiscoEnMedio ? largo : u"p%1"_s.arg(cod));
            bd.Execute(u"insert into Tests (Creador, Cod, Categ, Titulo) values (3, 1, 0, 't');"_s);
        });
        if (caso.modo == Modo::Disparador)
            m.Ejecuta(u"create trigger velmora_no before insert on Preguntas when new.Cod = 510 "
                      u"begin select raise(rollback, 'rechazada 510'); end"_s);
        m.Ejecuta(u"pragma wal_checkpoint(truncate);"_s);
        const QString log = base->ruta + u"-wal"_s;
        cPackage p(entorno, &oyente);
        std::optional<LimiteTamañoArchivos> lleno;
        oyente.alMostrar = [&] {
            if (lleno || p.Operacion != u"ImportarPreguntas"_s)
                return;
            // Room for the step's first batches alone; at the commit, or
            // from the third batch on, where the pages of long questions
            // go out of a small cache while the step runs.
            if (caso.modo == Modo::DiscoAlConfirmar) {
                lleno.emplace(QFileInfo(log).size() + 4096);
            } else if (caso.modo == Modo::DiscoEnMedio && p.ValorEstado >= 500) {
                m.Ejecuta(u"pragma cache_size = 20;"_s);
                lleno.emplace(QFileInfo(log).size() + 200 * 1024);
            }
        };
        Importa(carpeta, p);
        const bool limitado = lleno.has_value();
        lleno.reset();
        oyente.alMostrar = nullptr;
        m.Ejecuta(u"drop trigger if exists velmora_no"_s);

        EXPECT_EQ(limitado, caso.modo != Modo::Disparador);
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas[0].contains(QString::fromUtf8(caso.linea))
                    && lineas[0].endsWith(u" durante la importación de las preguntas"_s))
            << lineas[0].toStdString();
        if (caso.modo != Modo::Disparador)
            EXPECT_TRUE(lineas[0].contains(u": "_s + MotivoLimiteTamaño()) && !lineas[0].contains(u"rechazó"_s))
                << lineas[0].toStdString();
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 0);
        const CuentaImportacion c = p.ResumenImportacion.value(TipoElem::Pregunta);
        EXPECT_EQ(c.añadidos + c.reemplazados + c.conservados + c.omitidos, 0)
            << c.añadidos << " " << c.reemplazados << " " << c.conservados << " " << c.omitidos;
        EXPECT_FALSE(p.ResumenImportacion.contains(TipoElem::Test));
        EXPECT_EQ(CuentaRegistros(u"select * from Tests where Creador = 3;"_s), 0);
        EXPECT_FALSE(m.EnTransaccion());
        // The bank takes the package whole once the disk has room.
        cPackage q(entorno, &oyente);
        Importa(carpeta, q);
        EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), kFilasPrueba);
    }
}
// The server undoes the whole transaction of a deadlock's victim, two
// batches after the step began: the step ends with the deadlock as its one
// line (not with the batch's savepoint that went with it), and neither the
// bank nor the summary keeps any of its rows.
TEST_P(LotesPaquete, UnInterbloqueoTrasDosLotesSeLlevaElPaso)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP() << "a deadlock of two connections on the server";
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [](cDatabase& bd) {
        for (int cod = 1; cod <= kFilasPrueba; ++cod)
            Pregunta(bd, cod, u"p%1"_s.arg(cod));
    });
    // Two of the teacher's questions the third batch replaces, the first
    // before the second.
    base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, 510, 0, 'local 510');"_s);
    base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, 512, 0, 'local 512');"_s);
    const std::int32_t primera = IndicePorCodigo(u"Preguntas"_s, 3, 510);
    const std::int32_t segunda = IndicePorCodigo(u"Preguntas"_s, 3, 512);
    cMotor& m = *base->bd.GetConnection();
    const QString indice = m.Nombre(base->bd.IndexField());
    m.Ejecuta(u"create table Lastre (id int primary key) engine=InnoDB"_s);
    const QString nombre = m.Consulta(u"select database()"_s).Celda(0, 0).toString();
    auto conecta = [&](cDatabase& bd) -> cMotor& {
        bd.DatasourceType(OrigenDatos::MySQL);
        bd.OpenDSN(qEnvironmentVariable("VELMORA_TEST_DSN"), QString());
        bd.GetConnection()->Ejecuta(u"use "_s + nombre);
        return *bd.GetConnection();
    };
    cDatabase otra, sonda;
    cMotor& o = conecta(otra);
    cMotor& s = conecta(sonda);
    // The other connection holds the second question and, heavier than the
    // import, is not the one the server undoes.
    o.Empieza();
    o.Consulta(u"select %1 from Preguntas where %1 = ? for update"_s.arg(indice), {segunda});
    o.Ejecuta(u"insert into Lastre select seq from seq_1_to_20000"_s);
    // It asks for the first once the import holds it: a probe that cannot
    // take it without waiting.
    bool tomada = false;
    std::thread espera([&] {
        try {
            for (int i = 0; i < 3000 && !tomada; ++i) {
                s.Empieza();
                try {
                    s.Consulta(u"select %1 from Preguntas where %1 = ? for update nowait"_s.arg(indice), {primera});
                } catch (const ErrorEjecucion& e) {
                    tomada = e.Descripcion().contains(u"Lock wait"_s, Qt::CaseInsensitive);
                }
                s.Deshace();
                if (!tomada)
                    usleep(20000);
            }
            if (tomada)
                o.Ejecuta(u"update Preguntas set Preg = 'otro' where %1 = ?"_s.arg(indice), {primera});
        } catch (const ErrorEjecucion&) { }
    });
    cPackage p(entorno, &oyente);
    oyente.respuestas = {true, true};
    Importa(carpeta, p);
    espera.join();
    o.Deshace();

    ASSERT_TRUE(tomada) << "the import never held the first question";
    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u"Deadlock"_s, Qt::CaseInsensitive)
                && lineas[0].endsWith(u" durante la importación de las preguntas"_s))
        << lineas[0].toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 2);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 510;"_s), u"local 510"_s);
    EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 3 and Cod = 512;"_s), u"local 512"_s);
    const CuentaImportacion c = p.ResumenImportacion.value(TipoElem::Pregunta);
    EXPECT_EQ(c.añadidos + c.reemplazados + c.conservados + c.omitidos, 0)
        << c.añadidos << " " << c.reemplazados << " " << c.conservados << " " << c.omitidos;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Motores, LotesPaquete, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
