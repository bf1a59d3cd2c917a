// The rows an export writes into the package database: each item whole or
// not at all, its failure one error line, the others written; on an
// embedded file and, when VELMORA_TEST_DSN names one, on a MariaDB server
// (the package database is always a file).
#include "data/BasePrueba.h"
#include "data/MotoresPrueba.h"
#include "package/ControladoresContenido.h"
#include "package/PaquetePrueba.h"
#include "package/PlantillaPaquete.h"
#include "package/TextosPaquete.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/IdentidadesPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Seguridad.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
class FilasExportadas : public PruebaPaquete, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        InstalaControladoresContenido();
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        if (!base->Abre(&motivo))
            GTEST_SKIP() << motivo.toStdString();
        ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
        entorno.carpetaPlantillas = tmp.Ruta(u"plantillas"_s);
        entorno.carpetaImagenes = tmp.Ruta(u"img"_s);
        entorno.carpetaVideos = tmp.Ruta(u"vid"_s);
        for (const QString& c : {entorno.carpetaPlantillas, entorno.carpetaImagenes, entorno.carpetaVideos})
            QDir().mkpath(c);
        const QString sql = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../plantilla/Exportar.sql"_s;
        EscribePlantillaPaqueteDesde(sql, Plantilla());
        for (const char* fila : {"1, 7, 100, 0, 2, 1, 'uno', 'a'", "2, 7, 101, 0, 2, 2, 'dos', 'b'",
                                 "3, 7, 102, 0, 2, 1, 'tres', 'c'"})
            Ej(u"insert into Preguntas (Index, Creador, Cod, Categ, NumResp, Correcta, Preg, Resp1) values (%1);"_s.arg(
                QString::fromUtf8(fila)));
        for (const char* fila : {"11, 7, 11, 0, 'once', 1, 2, 30, -1, 0", "12, 7, 12, 0, 'doce', 1, 2, 30, 0, -1"})
            Ej(u"insert into Tests (Index, Creador, Cod, Categ, Titulo, Nivel, MaxFallos, MaxTiempo, Blancas, "
               u"Supuesto) values (%1);"_s.arg(QString::fromUtf8(fila)));
        for (const char* fila : {"11, 1, 1", "11, 2, 2", "11, 3, 3", "12, 3, 1"})
            Ej(u"insert into PregTest (Test, Preg, NumPreg, Resp) values (%1, 0);"_s.arg(QString::fromUtf8(fila)));
        for (const char* fila : {"21, 7, 21, 0, 'a', 'x'", "22, 7, 22, 0, 'b', 'y'"})
            Ej(u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (%1);"_s.arg(
                QString::fromUtf8(fila)));
    }
    void TearDown() override
    {
        base.reset();
        PruebaPaquete::TearDown();
    }
    void Ej(const QString& sql) { base->bd.Execute(sql); }
    QString Plantilla() const { return entorno.carpetaPlantillas + u"/Exportar.mdb"_s; }
    // A change to the template, made with the engine itself.
    void EnPlantilla(const char* sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Plantilla()).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Exports every question, test and text; the package's folder.
    QString Exporta()
    {
        const QString carpeta = tmp.Ruta(u"e%1"_s.arg(++paquetes));
        QDir().mkpath(carpeta);
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, titulo, carpeta);
        for (int i : {1, 2, 3})
            p.Añadir(i, TipoElem::Pregunta);
        for (int i : {11, 12})
            p.Añadir(i, TipoElem::Test);
        for (int i : {21, 22})
            p.Añadir(i, TipoElem::Texto);
        p.Exportar();
        lineas = LineasDeError(p);
        return carpeta;
    }
    static QStringList Filas(const QString& carpeta, const QString& sql)
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        QStringList l;
        for (auto rs = bd.OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) {
            QStringList celdas;
            for (int i = 0; i < rs->FieldCount(); ++i)
                celdas << rs->Fields(i)->Value().toString();
            l << celdas.join(u'|');
        }
        bd.CloseEx();
        return l;
    }

    std::unique_ptr<BasePrueba> base;
    QString titulo = u"T"_s;
    int paquetes = 0;
    QStringList lineas;
};

TEST_P(FilasExportadas, CadaFilaConSusValores)
{
    const QString carpeta = Exporta();
    ASSERT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    QStringList preguntas;
    for (const QString& f : Filas(carpeta, u"select Creador, Cod, NumResp, Correcta, Preg, Resp1, Resp2 from Preguntas "
                                            u"order by Index;"_s)) {
        QStringList c = f.split(u'|');
        c[3] = QString::number(DescifraNumero(c[3].toInt(), std::int16_t(SumaXor(titulo))));
        for (int i = 4; i < 7; ++i)
            c[i] = Descifra(c[i], titulo);
        preguntas << c.join(u'|');
    }
    EXPECT_EQ(preguntas, (QStringList{u"7|100|2|1|uno|a|"_s, u"7|101|2|2|dos|b|"_s, u"7|102|2|1|tres|c|"_s}));
    // A yes/no travels as the other programs keep it.
    EXPECT_EQ(ConsultaArchivo(carpeta + u"/Exportar.mdb"_s,
                              "select group_concat(Cod || '|' || Blancas || '|' || Supuesto || '|' || MaxTiempo, ',') "
                              "from (select * from Tests order by \"Index\")"),
              u"11|-1|0|30,12|0|-1|30"_s);
    EXPECT_EQ(Filas(carpeta, u"select TestCod, NumPreg, PregCod from PregTest order by Index;"_s),
              (QStringList{u"11|1|100"_s, u"11|2|101"_s, u"11|3|102"_s, u"12|1|102"_s}));
}

// The engine refuses one row: that item costs its line alone, nothing of it
// is written, and the items after it are written with their own values.
TEST_P(FilasExportadas, UnaFilaRechazadaEsUnaLinea)
{
    const struct {
        const char* disparador;
        QString operacion;
        QStringList preguntas, tests, listas, textos;
    } casos[] = {
        {"create trigger no before insert on Preguntas when new.Cod = 101 begin select raise(abort, 'no'); end;",
         u"ExportarPreguntas"_s, {u"100"_s, u"102"_s}, {u"11"_s, u"12"_s},
         {u"11|100"_s, u"11|101"_s, u"11|102"_s, u"12|102"_s}, {u"21"_s, u"22"_s}},
        // A test whose row is refused travels without its list.
        {"create trigger no before insert on Tests when new.Cod = 11 begin select raise(abort, 'no'); end;",
         u"ExportarTests"_s, {u"100"_s, u"101"_s, u"102"_s}, {u"12"_s}, {u"12|102"_s}, {u"21"_s, u"22"_s}},
        // A list stops at the row refused; the next test is whole.
        {"create trigger no before insert on PregTest when new.PregCod = 101 begin select raise(abort, 'no'); end;",
         u"ExportarTests"_s, {u"100"_s, u"101"_s, u"102"_s}, {u"11"_s, u"12"_s}, {u"11|100"_s, u"12|102"_s},
         {u"21"_s, u"22"_s}},
        {"create trigger no before insert on Textos when new.Cod = 21 begin select raise(abort, 'no'); end;",
         u"ExportarTextos"_s, {u"100"_s, u"101"_s, u"102"_s}, {u"11"_s, u"12"_s},
         {u"11|100"_s, u"11|101"_s, u"11|102"_s, u"12|102"_s}, {u"22"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.disparador);
        EscribePlantillaPaqueteDesde(QFileInfo(QStringLiteral(__FILE__)).absolutePath()
                                         + u"/../plantilla/Exportar.sql"_s,
                                     Plantilla());
        EnPlantilla(c.disparador);
        const QString carpeta = Exporta();
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas[0].endsWith(u" durante "_s + NombrePaso(c.operacion, false))) << lineas[0].toStdString();
        EXPECT_EQ(Filas(carpeta, u"select Cod from Preguntas order by Index;"_s), c.preguntas);
        EXPECT_EQ(Filas(carpeta, u"select Cod from Tests order by Index;"_s), c.tests);
        EXPECT_EQ(Filas(carpeta, u"select TestCod, PregCod from PregTest order by Index;"_s), c.listas);
        EXPECT_EQ(Filas(carpeta, u"select Cod from Textos order by Index;"_s), c.textos);
        // The rows after the refused one carry their own values.
        const QStringList textos = Filas(carpeta, u"select Cod, Desc from Textos order by Index;"_s);
        for (const QString& t : textos)
            EXPECT_EQ(Descifra(t.section(u'|', 1), titulo), t.startsWith(u"21"_s) ? u"a"_s : u"b"_s);
    }
}

// The package database is written once, without a write-ahead log (which
// writes every page twice), and travels as a plain file.
TEST_P(FilasExportadas, BaseDelPaqueteSinRegistroPrevio)
{
    const QString carpeta = Exporta();
    ASSERT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    QFile f(carpeta + u"/Exportar.mdb"_s);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray cabecera = f.read(20);
    ASSERT_EQ(cabecera.size(), 20);
    // The file format's write and read versions: 1 for a rollback journal, 2 for a log.
    EXPECT_EQ(int(cabecera[18]), 1);
    EXPECT_EQ(int(cabecera[19]), 1);
    EXPECT_FALSE(QFileInfo::exists(carpeta + u"/Exportar.mdb-wal"_s));
    EXPECT_EQ(Filas(carpeta, u"select Cod from Preguntas order by Index;"_s),
              (QStringList{u"100"_s, u"101"_s, u"102"_s}));
}

// A question's references travel as the identity pairs of the rows they
// name, (0, 0) for none and for a row that is gone; whether the table's
// Index values lie close together or far apart (read into a list by Index,
// or looked up by hash).
TEST_P(FilasExportadas, ReferenciasComoPares)
{
    for (const int lejana : {32, 5000032}) {
        SCOPED_TRACE(lejana);
        Ej(u"delete from Imagenes;"_s);
        Ej(u"insert into Imagenes (Index, Creador, Cod, Categ, Arch) values (31, 8, 310, 0, '');"_s);
        Ej(u"insert into Imagenes (Index, Creador, Cod, Categ, Arch) values (%1, 8, 320, 0, '');"_s.arg(lejana));
        Ej(u"update Preguntas set Img = %1, Tema = 22 where Index = 1;"_s.arg(lejana));
        Ej(u"update Preguntas set Img = 999, Tema = 21 where Index = 2;"_s);
        Ej(u"update Preguntas set Img = 31, Tema = 0 where Index = 3;"_s);
        const QString carpeta = Exporta();
        ASSERT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
        EXPECT_EQ(
            Filas(carpeta, u"select Cod, ImgCreador, ImgCod, TemaCreador, TemaCod from Preguntas order by Index;"_s)
                .join(u' ')
                .toStdString(),
            "100|8|320|7|22 101|0|0|7|21 102|8|310|0|0");
    }
}

// The tests and their lists are read for many tests at once: in whatever
// order the tests are listed, with keys close together or far apart, and
// past the end of one read, each test travels with its own list in the
// order of NumPreg.
TEST_P(FilasExportadas, ListasDeMuchosTests)
{
    // Taken from the last: enough for three reads, the first of keys far
    // apart and close together, the others of keys close together.
    constexpr int kTests = 1100;
    const auto clave = [](int t) { return t <= 700 ? 1000 + t : 2000 + 7 * t; };
    QStringList tests, filas;
    for (int t = 1; t <= kTests; ++t) {
        tests << u"(%1, 7, %1, 0, 't')"_s.arg(clave(t));
        // Written backwards; a test with no list every fifth.
        for (int n = t % 5; n >= 1; --n)
            filas << u"(%1, %2, %3, 0)"_s.arg(clave(t)).arg(1 + (t + n) % 3).arg(n);
    }
    Ej(u"insert into Tests (Index, Creador, Cod, Categ, Titulo) values "_s + tests.join(u", "_s) + u';');
    Ej(u"insert into PregTest (Test, Preg, NumPreg, Resp) values "_s + filas.join(u", "_s) + u';');
    std::vector<int> orden;
    // One test inside a range read is not taken.
    for (int t = kTests; t >= 1; --t)
        if (t != 300)
            orden.push_back(t);
    const QString carpeta = tmp.Ruta(u"listas"_s);
    QDir().mkpath(carpeta);
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, titulo, carpeta);
    for (int i : {1, 2, 3})
        p.Añadir(i, TipoElem::Pregunta);
    for (int t : orden)
        p.Añadir(clave(t), TipoElem::Test);
    p.Exportar();
    ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();

    QStringList esperadas;
    for (int t : orden)
        for (int n = 1; n <= t % 5; ++n)
            esperadas << u"%1|%2|%3"_s.arg(clave(t)).arg(n).arg(100 + (t + n) % 3);
    EXPECT_EQ(Filas(carpeta, u"select TestCod, NumPreg, PregCod from PregTest order by Index;"_s).join(u' ').toStdString(),
              esperadas.join(u' ').toStdString());
}

// A step names a row's columns by texts of its own, in its own order: the
// same text objects row after row, texts made anew for each row, another
// spelling of the same letters. Each value lands in the column named, whatever
// the row before named, and a name the table lacks refuses its row alone.
class FilasDelPaquete : public PruebaPaquete {};

TEST_F(FilasDelPaquete, CadaValorEnLaColumnaNombrada)
{
    const QString bd = tmp.Ruta(u"Exportar.mdb"_s);
    EscribePlantillaPaqueteDesde(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../plantilla/Exportar.sql"_s,
                                 bd);
    const QString cod = u"Cod"_s, creador = u"Creador"_s, desc = u"Desc"_s;
    // A text with the letters of a column, made anew on each call.
    const auto nuevo = [](const char* n) { return QString::fromLatin1(n); };
    const struct {
        int cod;
        std::function<void(FilasPaquete&)> rellena;
        bool escrita;
    } filas[] = {
        {1, [&](FilasPaquete& f) { f.Pon(cod, 1); f.Pon(creador, 7); f.Pon(desc, u"uno"_s); }, true},
        // The same objects in another order.
        {2, [&](FilasPaquete& f) { f.Pon(desc, u"dos"_s); f.Pon(cod, 2); f.Pon(creador, 8); }, true},
        // Texts made for this row, one in other letters' case.
        {3, [&](FilasPaquete& f) { f.Pon(nuevo("cod"), 3); f.Pon(nuevo("Desc"), u"tres"_s); f.Pon(nuevo("CREADOR"), 9); },
         true},
        // Fewer columns; where the row before put its creator comes the text.
        {4, [&](FilasPaquete& f) { f.Pon(cod, 4); f.Pon(desc, u"cuatro"_s); }, true},
        {5, [&](FilasPaquete& f) { f.Pon(cod, 5); f.Pon(nuevo("NoHay"), 1); }, false},
        {6, [&](FilasPaquete& f) { f.Pon(creador, 6); f.Pon(cod, 6); f.Pon(desc, u"seis"_s); }, true},
    };
    {
        cDatabase base;
        base.OpenMDB(bd);
        FilasPaquete textos(base, u"Textos"_s);
        for (const auto& fila : filas) {
            SCOPED_TRACE(fila.cod);
            bool rechazada = false;
            try {
                textos.Añade([&] { fila.rellena(textos); });
            } catch (const ErrorEjecucion& e) {
                rechazada = true;
                EXPECT_EQ(e.Numero(), 3265);
            }
            EXPECT_EQ(rechazada, !fila.escrita);
        }
        base.CloseEx();
    }
    EXPECT_EQ(ConsultaArchivo(bd, "select group_concat(Cod || '|' || ifnull(Creador, '-') || '|' || Desc, ',') from "
                                  "(select * from Textos order by \"Index\")"),
              u"1|7|uno,2|8|dos,3|9|tres,4|0|cuatro,6|6|seis"_s);
}

// Rows of shapes that alternate, and a shape met again after others: each
// row is written with its own columns, none under the statement of the
// shape before it.
TEST_P(FilasExportadas, FormasQueSeAlternan)
{
    const QString carpeta = tmp.Ruta(u"formas"_s);
    QDir().mkpath(carpeta);
    QFile::copy(Plantilla(), carpeta + u"/Exportar.mdb"_s);
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        FilasPaquete f(bd, u"Textos"_s);
        const char* formas[] = {"cd", "cdt", "cd", "ct", "cdt", "cdt", "c", "cd"};
        int cod = 0;
        for (const char* forma : formas) {
            ++cod;
            f.Añade([&] {
                Pon(f, u"Cod"_s, cod);
                if (std::strchr(forma, 'd'))
                    Pon(f, u"Desc"_s, u"d%1"_s.arg(cod));
                if (std::strchr(forma, 't'))
                    Pon(f, u"Texto"_s, u"t%1"_s.arg(cod));
            });
        }
        bd.CloseEx();
    }
    EXPECT_EQ(Filas(carpeta, u"select Cod, Desc, Texto from Textos order by Cod;"_s).join(u' ').toStdString(),
              "1|d1| 2|d2|t2 3|d3| 4||t4 5|d5|t5 6|d6|t6 7|| 8|d8|");
}

// The pairs of a table by Index, whatever the Indexes are: a run with holes
// the list still takes, one too sparse for it, negative ones, the largest
// Long; an Index absent gives no pair, never a neighbour's.
TEST_P(FilasExportadas, ParesDeCualquierIndice)
{
    const std::vector<std::vector<std::int32_t>> casos = {
        {21, 22}, {1, 3, 1030}, {1, 3, 1031}, {-7, 3}, {2147483647, 4}, {5, 2000000}};
    for (const auto& indices : casos) {
        // The server's Index column holds no negative number.
        if (GetParam() == Motor::Servidor && *std::min_element(indices.begin(), indices.end()) < 0)
            continue;
        SCOPED_TRACE(::testing::PrintToString(indices));
        Ej(u"delete from Textos;"_s);
        for (std::int32_t i : indices)
            Ej(u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (%1, 7, %2, 0, 'd', 't');"_s
                   .arg(i)
                   .arg(i % 1000 + 1000));
        const ParesTabla pares(u"Textos"_s);
        for (std::int32_t i : indices) {
            std::int32_t creador = -1, cod = -1;
            EXPECT_TRUE(pares.Par(i, creador, cod)) << i;
            EXPECT_EQ(creador, 7) << i;
            EXPECT_EQ(cod, i % 1000 + 1000) << i;
        }
        for (std::int32_t i : {-8, -1, 0, 2, 1029, 1032, 2147483646, std::numeric_limits<std::int32_t>::min()}) {
            if (std::find(indices.begin(), indices.end(), i) != indices.end())
                continue;
            std::int32_t creador = -1, cod = -1;
            EXPECT_FALSE(pares.Par(i, creador, cod)) << i;
            EXPECT_EQ(creador, 0) << i;
            EXPECT_EQ(cod, 0) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, FilasExportadas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
} // namespace
