// New questions held back and written several to a statement (on the
// embedded file; the server writes each alone): every case ends as a
// row-by-row import ends. A refused row is lost alone with its line where
// it would have come, the rows get the Index they would have got alone, in
// package order, from the table's sequence when it stands ahead, and a row
// of a pair held back is found there.
#include "data/Consultas.h"
#include "package/steps/GruposPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/LotesPaquetePrueba.h"
#include "package/steps/PasosPaquete.h"

#include <QMap>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr int kG = GrupoAñadidas::kFilasGrupo;

bool EnLista(const std::vector<int>& v, int x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

class GruposPaquete : public PruebaLotesPaquete {
protected:
    // The bank refuses the rows whose text is p<cod>, each with its own message.
    void Rechaza(const std::vector<int>& cods)
    {
        cMotor& m = *base->bd.GetConnection();
        if (cods.empty())
            return;
        if (GetParam() == Motor::Servidor) {
            QStringList textos;
            for (int c : cods)
                textos << u"'p%1'"_s.arg(c);
            m.Ejecuta(u"create trigger velmora_no before insert on Preguntas for each row begin "
                      u"declare m varchar(64); if new.Preg in (%1) then set m = concat('rechazada ', new.Cod); "
                      u"signal sqlstate '45000' set message_text = m; end if; end"_s.arg(textos.join(u',')));
            triggers << u"velmora_no"_s;
            return;
        }
        for (int c : cods) {
            m.Ejecuta(u"create trigger velmora_no%1 before insert on Preguntas when new.Preg = 'p%1' "
                      u"begin select raise(abort, 'rechazada %1'); end;"_s.arg(c));
            triggers << u"velmora_no%1"_s.arg(c);
        }
    }
    void QuitaRechazos()
    {
        for (const QString& t : triggers)
            base->bd.GetConnection()->Ejecuta(u"drop trigger "_s + t);
        triggers.clear();
    }
    // The Index the next new row of the table gets.
    std::int32_t SiguienteIndice()
    {
        std::int32_t n = VarToLong(Texto(u"select coalesce(max(Index), 0) from Preguntas;"_s));
        if (GetParam() == Motor::Archivo)
            n = std::max(n, VarToLong(Texto(u"select coalesce(max(seq), 0) from sqlite_sequence where name = 'Preguntas';"_s)));
        return n + 1;
    }

    QStringList triggers;
};

struct CasoGrupo {
    const char* nombre;
    int filas;                              // codes 1..filas, texts p<cod>
    std::vector<int> rechazadas;            // codes whose first row the bank refuses
    std::vector<int> malas;                 // codes whose level no column holds
    std::vector<int> sinCategoria;          // codes whose category cannot be had
    std::vector<int> locales;               // codes the bank holds (replaced)
    std::vector<std::pair<int, int>> dobles;// a code again (text p<cod>b) after the row of another
    int detenerEn = 0;                      // rows before the status window's cancel
    bool secuenciaAdelantada = false;       // rows deleted and the sequence ahead of max(Index)
};

TEST_P(GruposPaquete, CadaFilaAcabaComoSola)
{
    const CasoGrupo casos[] = {
        // name, rows, refused, bad level, no category, local, again (code, after), stop, sequence ahead
        {"rechazada primera de un grupo", 2 * kG + 3, {1, kG + 1}, {}, {}, {}, {}, 0, false},
        {"rechazada en medio y última de un grupo", 2 * kG + 3, {kG / 2, kG, 2 * kG}, {}, {}, {}, {}, 0, false},
        {"todo un grupo rechazado", kG, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, {}, {}, {}, 0, false},
        {"líneas en su orden", 2 * kG, {5, 10, kG + 5, kG + 8}, {7, 12, kG + 6, kG + 9}, {3, 10, kG + 2}, {}, {}, 0, false},
        {"par repetido en el grupo", 2 * kG, {9}, {}, {}, {}, {{3, 6}, {kG, kG}, {9, 11}, {kG + 1, 2 * kG}}, 0, false},
        {"reemplazadas en medio", 2 * kG, {5, 19}, {18}, {4}, {4, 18, 2 * kG}, {}, 0, false},
        {"forma sin categoría", 2 * kG, {7}, {}, {6, 7, 8, 2 * kG}, {}, {}, 0, false},
        {"detenida en medio de un grupo", 2 * kG + 3, {9}, {}, {}, {}, {}, 10, false},
        {"detenida al llenarse un grupo", 2 * kG + 3, {kG}, {}, {}, {}, {}, kG, false},
        {"detenida tras una repetida", 2 * kG, {}, {}, {}, {}, {{2, 4}}, 5, false},
        {"bordes de lote y de tramo", 2 * TramosPaquete::kFilasTramo + 3, {249, 250, 251, 499, 500, 501, 1003}, {}, {},
         {}, {}, 0, false},
        {"secuencia adelantada", 2 * kG + 1, {1, 2 * kG + 1}, {}, {}, {7}, {}, 0, true},
    };
    const QString categorias = u"insert into Categs (Index, Madre, Nombre) values (80, 1, 'Grupo');"_s;
    for (const CasoGrupo& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        base->bd.Execute(u"delete from Preguntas where Creador in (3, 9);"_s);
        QMap<int, std::int32_t> indices;   // code -> Index in the bank
        for (int cod : caso.locales) {
            base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, %1, 0, 'local');"_s.arg(cod));
            indices[cod] = IndicePorCodigo(u"Preguntas"_s, 3, cod);
        }
        if (caso.secuenciaAdelantada) {
            for (int cod = 1; cod <= 5; ++cod)
                base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (9, %1, 0, 'x');"_s.arg(cod));
            base->bd.Execute(u"delete from Preguntas where Creador = 9;"_s);
            if (GetParam() == Motor::Archivo)
                base->bd.GetConnection()->Ejecuta(u"update sqlite_sequence set seq = seq + 100 where name = 'Preguntas'"_s);
        }
        const std::vector<FilaOrden> orden = OrdenConDobles(caso.filas, caso.dobles);
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) {
            bd.Execute(categorias);
            for (const FilaOrden& f : orden)
                bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg, Correcta) "
                           u"values (3, %1, %2, %3, '%4', 0);"_s.arg(f.cod)
                               .arg(EnLista(caso.sinCategoria, f.cod) ? u"'x'"_s : u"80"_s)
                               .arg(EnLista(caso.malas, f.cod) && !f.texto.endsWith(u'b') ? 99999 : 1)
                               .arg(f.texto));
        });

        // What a row-by-row import does, row after row.
        std::int32_t siguiente = SiguienteIndice();
        QStringList esperadas;   // a piece of each line, in order
        QMap<int, QString> textos;
        CuentaImportacion cuenta;
        int preguntas = 0;
        for (size_t i = 0; i < orden.size(); ++i) {
            if (caso.detenerEn && int(i) >= caso.detenerEn)
                break;
            const FilaOrden& f = orden[i];
            const bool existe = indices.contains(f.cod);
            preguntas += existe;
            if (EnLista(caso.sinCategoria, f.cod))
                esperadas << u"Categ"_s;
            if (EnLista(caso.malas, f.cod) && !f.texto.endsWith(u'b')) {
                esperadas << u"99999"_s;
                ++cuenta.omitidos;
            } else if (!existe && EnLista(caso.rechazadas, f.cod) && !f.texto.endsWith(u'b')) {
                esperadas << u"rechazada %1"_s.arg(f.cod);
                ++cuenta.omitidos;
            } else {
                textos[f.cod] = f.texto;
                if (existe) {
                    ++cuenta.reemplazados;
                } else {
                    indices[f.cod] = siguiente++;
                    ++cuenta.añadidos;
                }
            }
        }

        Rechaza(caso.rechazadas);
        cPackage p(entorno, &oyente);
        oyente.eventos.clear();
        oyente.respuestas = std::deque<bool>(size_t(preguntas), true);
        oyente.alMostrar = [&] {
            if (caso.detenerEn && p.Operacion == u"ImportarPreguntas"_s && p.ValorEstado >= caso.detenerEn)
                p.Detener = true;
        };
        Importa(carpeta, p);
        oyente.alMostrar = nullptr;
        QuitaRechazos();

        ASSERT_EQ(lineas.size(), esperadas.size()) << lineas.join(u'\n').toStdString();
        for (qsizetype i = 0; i < lineas.size(); ++i)
            EXPECT_TRUE(lineas[i].contains(esperadas[i])
                        && lineas[i].endsWith(u" durante la importación de las preguntas"_s))
                << i << ": " << lineas[i].toStdString();
        EXPECT_EQ(oyente.eventos.count(u"Reemplazo"_s), preguntas);
        const CuentaImportacion c = p.ResumenImportacion[TipoElem::Pregunta];
        EXPECT_EQ(c.añadidos, cuenta.añadidos);
        EXPECT_EQ(c.reemplazados, cuenta.reemplazados);
        EXPECT_EQ(c.conservados, 0);
        EXPECT_EQ(c.omitidos, cuenta.omitidos);
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), indices.size());
        for (auto i = indices.cbegin(); i != indices.cend(); ++i) {
            const int cod = i.key();
            SCOPED_TRACE(cod);
            const QString donde = u" from Preguntas where Creador = 3 and Cod = %1;"_s.arg(cod);
            EXPECT_EQ(Texto(u"select Preg"_s + donde), textos.value(cod, u"local"_s));
            // The server's numbering is its own; the file's is the one a row alone gets.
            if (GetParam() == Motor::Archivo || EnLista(caso.locales, cod))
                EXPECT_EQ(IndicePorCodigo(u"Preguntas"_s, 3, cod), *i);
            if (textos.contains(cod) && !EnLista(caso.sinCategoria, cod))
                EXPECT_EQ(RutaCategoria(VarToLong(Texto(u"select Categ"_s + donde))), u"/Grupo/"_s);
        }
    }
}

// The rows written by groups are those written one by one, value for value
// and type for type, with the same Index: the same package imported into the
// same bank in debug mode, which writes each row alone.
TEST_P(GruposPaquete, LasFilasSonLasDeUnaEnUna)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server writes each row alone";
    const QString carpeta = PaqueteVacio();
    Llena(carpeta, [&](cDatabase& bd) {
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (80, 1, 'Grupo');"_s);
        for (int cod = 1; cod <= 3 * kG + 5; ++cod)
            bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Nivel, NumResp, Correcta, Preg, Resp1, Resp2) "
                       u"values (3, %1, 80, %2, 4, %3, 'p%1 ñ', 'r%1', %4);"_s.arg(cod)
                           .arg(cod % 5)
                           .arg(cod % 7 ? 3 : 12)
                           .arg(cod % 3 ? u"null"_s : u"''"_s));
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, 4, 80, 'otra');"_s);
    });
    base->bd.Execute(u"insert into Preguntas (Index, Creador, Cod, Categ, Preg) values (5000, 3, 20, 0, 'local');"_s);
    base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (9, 1, 0, 'x');"_s);
    base->bd.Execute(u"delete from Preguntas where Creador = 9;"_s);
    const QString secuencia = Texto(u"select seq from sqlite_sequence where name = 'Preguntas';"_s);
    QStringList columnas;
    {
        auto rs = BD().OpenRecordset(u"select * from Preguntas;"_s);
        for (int i = 0; i < rs->FieldCount(); ++i)
            columnas << u"quote(%1)"_s.arg(BD().GetConnection()->Nombre(rs->Fields(i)->Name()));
    }
    const QString volcado = u"select group_concat(fila, char(10)) from (select %1 as fila from Preguntas "
                            u"where Creador = 3 order by Index);"_s.arg(columnas.join(u" || '|' || "_s));
    QString filas[2];
    for (const bool depuracion : {true, false}) {
        SCOPED_TRACE(depuracion);
        base->bd.Execute(u"delete from Preguntas where Creador = 3 and Index <> 5000;"_s);
        base->bd.Execute(u"update Preguntas set Preg = 'local' where Index = 5000;"_s);
        base->bd.GetConnection()->Ejecuta(u"update sqlite_sequence set seq = %1 where name = 'Preguntas'"_s.arg(secuencia));
        entorno.depuracion = depuracion;
        cPackage p(entorno, &oyente);
        oyente.respuestas = {true, true};
        Importa(carpeta, p);
        EXPECT_EQ(lineas.size(), 0) << lineas.join(u'\n').toStdString();
        EXPECT_EQ(p.ResumenImportacion[TipoElem::Pregunta].añadidos, 3 * kG + 4);
        filas[depuracion] = Texto(volcado);
    }
    entorno.depuracion = false;
    EXPECT_EQ(filas[0].count(u'\n'), 3 * kG + 4);
    EXPECT_EQ(filas[0], filas[1]);
}
// A bank whose sequence stands near the end of a Long: the rows whose Index
// no Long holds end as a row written alone ends (its Index refused by the
// conversion, the row told lost with its line), never written twice by a
// group run again, and are not left in the bank: the same import's tests
// and a later import read the bank's questions as before, and the later
// one still replaces a question the bank holds.
TEST_P(GruposPaquete, IndicesAlFinalDelLong)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's Long column holds no such number";
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Caso {
        const char* nombre;
        int filas;
        int caben; // rows whose Index a Long still holds
        bool disparador; // a trigger on the table: each row written alone
    };
    const Caso casos[] = {
        {"en medio del primer grupo", kG + 2, 3, false},
        {"al acabar un grupo", kG + 2, kG, false},
        {"en el grupo del cierre", kG + 2, kG + 1, false},
        {"ninguna cabe", kG + 2, 0, false},
        {"fila a fila", kG + 2, 3, true},
    };
    cMotor& m = *base->bd.GetConnection();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        base->bd.Execute(u"delete from Preguntas where Creador in (3, 4);"_s);
        base->bd.Execute(u"delete from Tests where Creador = 3;"_s);
        m.Ejecuta(u"drop trigger if exists velmora_nada"_s);
        if (caso.disparador)
            m.Ejecuta(u"create trigger velmora_nada after insert on Preguntas when new.Cod < 0 begin select 1; end"_s);
        // A question of the bank, which a later package replaces, the last it numbered.
        const qint64 secuencia = qint64(kMax) - caso.caben;
        m.Ejecuta(u"delete from sqlite_sequence where name = 'Preguntas'"_s);
        m.Ejecuta(u"insert into sqlite_sequence (name, seq) values ('Preguntas', %1)"_s.arg(secuencia - 1));
        base->bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (4, 1, 0, 'del banco');"_s);
        const QString carpeta = PaqueteVacio();
        Llena(carpeta, [&](cDatabase& bd) {
            for (int cod = 1; cod <= caso.filas; ++cod)
                Pregunta(bd, cod, u"p%1"_s.arg(cod));
            // A test of the first and the last question.
            bd.Execute(u"insert into Tests (Creador, Cod, Categ, Titulo) values (3, 1, 0, 't');"_s);
            for (int n : {1, 2})
                bd.Execute(u"insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod) "
                           u"values (3, 1, %1, 3, %2);"_s.arg(n)
                               .arg(n == 1 ? 1 : caso.filas));
        });
        cPackage p(entorno, &oyente);
        Importa(carpeta, p);

        ASSERT_EQ(lineas.size(), caso.filas - caso.caben) << lineas.join(u'\n').toStdString();
        for (const QString& l : lineas)
            EXPECT_TRUE(l.contains(u"Desbordamiento"_s) && l.endsWith(u" durante la importación de las preguntas"_s))
                << l.toStdString();
        const CuentaImportacion c = p.ResumenImportacion[TipoElem::Pregunta];
        EXPECT_EQ(c.añadidos, caso.caben);
        EXPECT_EQ(c.omitidos, caso.filas - caso.caben);
        EXPECT_EQ(p.ResumenImportacion[TipoElem::Test].añadidos, 1);
        // The rows that fit are there, numbered in package order; none told lost is.
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), caso.caben);
        EXPECT_EQ(Texto(u"select count(*) from Preguntas where Creador = 3 and Index = %1 + Cod;"_s.arg(secuencia)),
                  QString::number(caso.caben));
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Index > %1;"_s.arg(kMax)), 0);

        // A later import: a question the bank holds is replaced, a new one is lost alone.
        const QString otra = PaqueteVacio();
        Llena(otra, [&](cDatabase& bd) {
            bd.Execute(
                u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg, Correcta) values (4, 1, 0, 1, 'otra', 0);"_s);
            bd.Execute(
                u"insert into Preguntas (Creador, Cod, Categ, Nivel, Preg, Correcta) values (4, 2, 0, 1, 'nueva', 0);"_s);
        });
        cPackage q(entorno, &oyente);
        oyente.respuestas = {true};
        Importa(otra, q);
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas[0].contains(u"Desbordamiento"_s)) << lineas[0].toStdString();
        EXPECT_EQ(q.ResumenImportacion[TipoElem::Pregunta].reemplazados, 1);
        EXPECT_EQ(Texto(u"select Preg from Preguntas where Creador = 4 and Cod = 1;"_s), u"otra"_s);
        EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 4;"_s), 1);
    }
    m.Ejecuta(u"drop trigger if exists velmora_nada"_s);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Motores, GruposPaquete, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
