// The content of general packages against a main database, on an embedded
// file and, when VELMORA_TEST_DSN names one, on a MariaDB server: the
// dependency resolution, and round trips from one database into another.
#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "data/Motor.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/ControladoresContenido.h"
#include "package/PaquetePrueba.h"
#include "package/PlantillaPaquete.h"
#include "package/TextosPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"
#include "testsupport/LimiteArchivos.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Folder 5 holds tests 11 and 12, which share question 21; the question
// shows picture 31, text 41 and video 51; all by creator 7.
enum : int { F = 5, T1 = 11, T2 = 12, Q = 21, I = 31, X = 41, V = 51, C = 7 };

class ContenidoPaquete : public PruebaPaquete, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        InstalaControladoresContenido();
        a = Abre();
        if (!a)
            GTEST_SKIP() << motivo.toStdString();
        b = Abre();
        Usa(*a);
        entorno.carpetaPlantillas = tmp.Ruta(u"plantillas"_s);
        QDir().mkpath(entorno.carpetaPlantillas);
        const QString sql = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../plantilla/Exportar.sql"_s;
        EscribePlantillaPaqueteDesde(sql, entorno.carpetaPlantillas + u"/Exportar.mdb"_s);
        entorno.creadorPropio = 77;
        entorno.nombreCreadorPropio = u"Yo"_s;
        entorno.carpetaImagenes = tmp.Ruta(u"imagenes"_s);
        entorno.carpetaVideos = tmp.Ruta(u"videos"_s);
        tmp.Escribe(u"imagenes/i.jpg"_s, "i");
        tmp.Escribe(u"videos/v.avi"_s, "v");
    }
    void TearDown() override
    {
        b.reset();
        a.reset();
        PruebaPaquete::TearDown();
    }

    std::unique_ptr<BasePrueba> Abre()
    {
        auto base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        const auto prepara = [] {
            ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        if (!base->AbrePreparada(&motivo, QStringLiteral("qhash"), prepara))
            return nullptr;
        return base;
    }
    static void Usa(BasePrueba& base) { ContextoDatos().bd = &base.bd; }
    static void Ej(BasePrueba& base, const QString& s) { base.bd.Execute(s); }

    void LlenaEjemplo(BasePrueba& d)
    {
        Ej(d, u"insert into Creadores (Index, Nombre, Dir, CP) values (7, 'O''Brien', 'Calle %', 28001);"_s);
        Ej(d, u"insert into Carpetas (Index, Cod, Creador, Nombre) values (5, 5, 7, 'Carpeta');"_s);
        for (int t : {T1, T2}) {
            Ej(d, u"insert into Tests (Index, Cod, Creador, Titulo, Categ) values (%1, %1, 7, 'T', 0);"_s.arg(t));
            Ej(d, u"insert into TestCarpeta (Carpeta, Test) values (5, %1);"_s.arg(t));
            Ej(d, u"insert into PregTest (Test, Preg, NumPreg) values (%1, 21, 1);"_s.arg(t));
        }
        Ej(d, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (31, 7, 31, 0, 'i', 'i.jpg');"_s);
        Ej(d, u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (41, 7, 41, 0, 't', 't');"_s);
        Ej(d, u"insert into Videos (Index, Creador, Cod, Categ, Desc, Arch) values (51, 7, 51, 0, 'v', 'v.avi');"_s);
        Usa(d);
        const std::int32_t categ = BuscaOCreaCategoria(u"/Preguntas/Mapas/"_s);
        Ej(d, u"insert into Preguntas (Index, Creador, Cod, Categ, Img, Tema, Vid, Nivel, NumResp, Correcta, Preg, "
              u"Resp1, Resp2, Resp3) values (21, 7, 100, %1, 31, 41, 51, 2, 3, 5, '¿Dónde está O''Brien?', "
              u"'Aquí', 'Allí', '50 %')"_s.arg(categ));
    }

    std::vector<std::pair<int, int>> Resuelve(std::int32_t opciones, std::int16_t tipo = TipoPaq::General)
    {
        cPackage p(entorno);
        p.Nuevo(tipo, 2.4, u"t"_s);
        p.Opciones(opciones);
        p.Añadir(F, TipoElem::Carpeta);
        p.Dependencias();
        std::vector<std::pair<int, int>> v;
        for (const ElementoPaquete& e : p.Elementos())
            v.emplace_back(e.clave, e.tipo);
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        return v;
    }

    // Question 21 and what it needs, exported from A at a version.
    QString Exporta(double version, std::int32_t opciones = 0, std::int16_t metodo = 0)
    {
        Usa(*a);
        const QString destino = tmp.Ruta(u"p%1.pkg"_s.arg(++paquetes));
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, version, u"Título"_s);
        p.Opciones(opciones);
        p.Añadir(Q, TipoElem::Pregunta);
        p.Dependencias();
        p.Exportar();
        p.Comprimir(destino, metodo);
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        p.Cerrar();
        return destino;
    }

    // The questions given, exported from A at 2.4 without what they need;
    // the package's file and the export's lines.
    QString ExportaPreguntas(const QList<std::int32_t>& indices, QStringList& lineas)
    {
        Usa(*a);
        const QString destino = tmp.Ruta(u"p%1.pkg"_s.arg(++paquetes));
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, u"Título"_s);
        for (std::int32_t i : indices)
            p.Añadir(i, TipoElem::Pregunta);
        p.Exportar();
        lineas << LineasDeError(p);
        p.Comprimir(destino, 0);
        p.Cerrar();
        return destino;
    }

    // The example's question 21 (or the item given) and what it needs,
    // exported from A into a package folder of that name.
    QString ExportaACarpeta(const QString& nombre, std::int32_t clave = Q, std::int32_t tipo = TipoElem::Pregunta,
                            double version = 2.4)
    {
        LlenaEjemplo(*a);
        const QString carpeta = tmp.Ruta(nombre);
        QDir().mkpath(carpeta);
        Usa(*a);
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, version, u"Título"_s, carpeta);
        p.Añadir(clave, tipo);
        p.Dependencias();
        p.Exportar();
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        return carpeta;
    }

    // An empty 2.4 package folder written by A's export, for a test to fill by hand.
    QString CarpetaVacia(const QString& nombre)
    {
        const QString carpeta = tmp.Ruta(nombre);
        QDir().mkpath(carpeta);
        Usa(*a);
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, QString(), carpeta);
        p.Exportar();
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        return carpeta;
    }

    // Exported from A, then imported into B.
    QString IdaYVuelta(double version, cLista* errores = nullptr, std::int32_t opciones = 0)
    {
        const QString destino = Exporta(version, opciones);
        ImportaEnB(destino, errores);
        return destino;
    }

    // The package imported into B, replacing (or keeping) without asking.
    void ImportaEnB(const QString& destino, cLista* errores = nullptr, bool reemplazar = true)
    {
        Usa(*b);
        cPackage p(entorno, &oyente);
        p.Abrir(destino);
        p.PreguntaReemplazo = false;
        p.Reemplazar = reemplazar;
        p.Importar();
        if (errores)
            errores->CopyFrom(p.Errores);
        else
            EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        p.Cerrar();
    }

    std::unique_ptr<BasePrueba> a, b;
    QString motivo;
    int paquetes = 0;
};

std::unique_ptr<cRecordset> Fila(const QString& sql)
{
    auto rs = BD().OpenRecordset(sql);
    EXPECT_FALSE(rs->Eof()) << sql.toStdString();
    return rs;
}
} // namespace

TEST_P(ContenidoPaquete, DependenciasDelEjemplo)
{
    LlenaEjemplo(*a);
    Usa(*a);
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Resuelve(0), (P{{F, 5}, {T1, 3}, {T2, 3}, {C, 4}, {Q, 0}, {I, 1}, {X, 2}, {V, 10}}));
    const struct {
        std::int32_t bit;
        P esperado;
    } casos[] = {
        {OpcionPaq::SinDepCarpetas, {{F, 5}}},
        {OpcionPaq::SinDepPreguntas, {{F, 5}, {T1, 3}, {T2, 3}, {C, 4}, {Q, 0}}},
        {OpcionPaq::SinImagenes, {{F, 5}, {T1, 3}, {T2, 3}, {C, 4}, {Q, 0}, {X, 2}, {V, 10}}},
        {OpcionPaq::SinVideos, {{F, 5}, {T1, 3}, {T2, 3}, {C, 4}, {Q, 0}, {I, 1}, {X, 2}}},
        {OpcionPaq::SinDepTests, {{F, 5}, {T1, 3}, {T2, 3}, {C, 4}}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Resuelve(c.bit), c.esperado) << c.bit;
}

TEST_P(ContenidoPaquete, UnElementoQueFaltaEsUnaLinea)
{
    Usa(*a);
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, u"t"_s);
    p.Añadir(999, TipoElem::Pregunta);
    p.Añadir(998, TipoElem::Creador);
    p.Exportar();
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0), u"No se encuentra: pregunta 999 durante la exportación de las preguntas"_s);
    // The rows keep a creator's number whether or not he has a row: only
    // who he is goes unsaid, which costs the package nothing.
    ASSERT_EQ(p.Avisos.ListCount(), 1);
    EXPECT_EQ(p.Avisos.List(0), u"No se encuentra el creador 998 durante la exportación de los creadores"_s);
}

// The bank's questions that the tests' lists name cannot be read: the test
// step ends with one line, as any step that cannot read what it needs,
// not one line for each test that has a list.
TEST_P(ContenidoPaquete, SinLasPreguntasDelBancoLosTestsCuestanUnaLinea)
{
    const QString carpeta = ExportaACarpeta(u"listas"_s, F, TipoElem::Carpeta);
    Usa(*b);
    Ej(*b, u"alter table Preguntas rename to PreguntasAparte;"_s);
    cLista errores;
    ImportaEnB(carpeta, &errores);
    QStringList deTests;
    for (int i = 0; i < errores.ListCount(); ++i)
        if (errores.List(i).endsWith(u" durante la importación de los tests"_s))
            deTests << errores.List(i);
    EXPECT_EQ(deTests.size(), 1) << deTests.join(u'\n').toStdString();
}

TEST_P(ContenidoPaquete, IdaYVueltaPorVersion)
{
    LlenaEjemplo(*a);
    // B knows the picture under another Index; the text travels with the question.
    Ej(*b, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (900, 7, 31, 0, 'i', 'i.jpg');"_s);
    const struct {
        double version;
        std::int32_t opciones;
        int correcta;
        bool multi;
    } casos[] = {{2.4, 0, 5, true},
                 {2.4, OpcionPaq::CifraPreguntas, 5, true},
                 {2.3, OpcionPaq::CifraPreguntas, 4, false},
                 {2.0, 0, 4, false},
                 {1.3, 0, 4, false},
                 {1.1, 0, 4, false},
                 {1.0, 0, 5, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.opciones);
        Ej(*b, u"delete from Preguntas;"_s);
        IdaYVuelta(c.version, nullptr, c.opciones);
        Usa(*b);
        auto rs = Fila(u"select * from Preguntas where Creador = 7 and Cod = 100;"_s);
        EXPECT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(VarToStr(rs->Fields(u"Preg"_s)->Value()), u"¿Dónde está O'Brien?"_s);
        EXPECT_EQ(VarToStr(rs->Fields(u"Resp3"_s)->Value()), u"50 %"_s);
        EXPECT_EQ(VarToLong(rs->Fields(u"Correcta"_s)->Value()), c.correcta);
        EXPECT_EQ(rs->Fields(u"MultiResp"_s)->Value().toBool(), c.multi);
        EXPECT_EQ(VarToLong(rs->Fields(u"Nivel"_s)->Value()), 2);
        EXPECT_EQ(VarToLong(rs->Fields(u"Img"_s)->Value()), 900);
        EXPECT_EQ(VarToLong(rs->Fields(u"Tema"_s)->Value()), IndicePorCodigo(u"Textos"_s, 7, 41));
        EXPECT_EQ(RutaCategoria(VarToLong(rs->Fields(u"Categ"_s)->Value())), u"/Preguntas/Mapas/"_s);
        auto cr = Fila(u"select * from Creadores where Index = 7;"_s);
        EXPECT_EQ(VarToStr(cr->Fields(u"Nombre"_s)->Value()), u"O'Brien"_s);
        EXPECT_EQ(VarToStr(cr->Fields(u"Dir"_s)->Value()), u"Calle %"_s);
        EXPECT_EQ(VarToLong(cr->Fields(u"CP"_s)->Value()), 28001);
    }
    // Importing again adds nothing.
    IdaYVuelta(2.4);
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 7;"_s), 1);
    EXPECT_EQ(CuentaRegistros(u"select * from Creadores where Index = 7;"_s), 1);
}

// The main database's disk fills in the middle of the question step, while
// the engine writes out pages of its cache (a bank bigger than the cache):
// the engine lets the step's whole transaction go. The step ends there with
// its line; no later question is written outside the step's transaction.
TEST_P(ContenidoPaquete, DiscoLlenoEnMedioDeLasPreguntas)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "a file-size limit reaches the embedded file only";
    constexpr int kPreguntas = 60;
    const QString largo(20000, u'x');
    Usa(*a);
    QList<std::int32_t> indices;
    for (int cod = 1; cod <= kPreguntas; ++cod) {
        Ej(*a, u"insert into Preguntas (Creador, Cod, Categ, Nivel, NumResp, Correcta, Preg) "
               u"values (7, %1, 0, 1, 2, 1, '%1 %2');"_s.arg(cod).arg(largo));
        indices << IndicePorCodigo(u"Preguntas"_s, 7, cod);
    }
    QStringList exportadas;
    const QString destino = ExportaPreguntas(indices, exportadas);
    ASSERT_TRUE(exportadas.isEmpty()) << exportadas.join(u'\n').toStdString();
    Usa(*b);
    cMotor& motor = *b->bd.GetConnection();
    motor.Ejecuta(u"pragma wal_checkpoint(truncate);"_s);
    cPackage p(entorno, &oyente);
    p.Abrir(destino);
    // Once the step runs, the import's large cache made small, so that its
    // pages go out to the log as those of a bank larger than the cache do,
    // and the disk given room for a part of the step alone.
    std::optional<LimiteTamañoArchivos> lleno;
    oyente.alMostrar = [&] {
        if (!lleno && p.Operacion == u"ImportarPreguntas"_s) {
            motor.Ejecuta(u"pragma cache_size = 20;"_s);
            const qint64 log = QFileInfo(b->ruta + u"-wal"_s).size();
            lleno.emplace(std::max(QFileInfo(b->ruta).size(), log) + 300 * 1024);
        }
    };
    p.Importar();
    const bool encogida = lleno.has_value();
    lleno.reset();
    const QStringList lineas = LineasDeError(p);
    ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u": "_s + MotivoLimiteTamaño())) << lineas[0].toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 7;"_s), 0) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(encogida);
    EXPECT_FALSE(motor.EnTransaccion());
    p.Cerrar();
}

// Another program that would write the main database while the question
// step runs finds it taken for the whole step: no row of the step can meet
// a busy database in the middle, and every row arrives.
TEST_P(ContenidoPaquete, OtroProgramaNoEntraEnMedioDeLasPreguntas)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "another program's lock on the embedded file";
    LlenaEjemplo(*a);
    const QString destino = Exporta(2.4);
    Usa(*b);
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(b->ruta).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QList<int> intentos;
    cPackage p(entorno, &oyente);
    oyente.alMostrar = [&] {
        if (p.Operacion != u"ImportarPreguntas"_s)
            return;
        const int rc = sqlite3_exec(otro, "begin immediate;", nullptr, nullptr, nullptr);
        intentos << rc;
        if (rc == SQLITE_OK)
            sqlite3_exec(otro, "rollback;", nullptr, nullptr, nullptr);
    };
    p.Abrir(destino);
    p.PreguntaReemplazo = false;
    p.Reemplazar = true;
    p.Importar();
    sqlite3_close(otro);
    EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
    ASSERT_FALSE(intentos.isEmpty());
    for (int rc : intentos)
        EXPECT_EQ(rc, SQLITE_BUSY);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 7 and Cod = 100;"_s), 1);
    p.Cerrar();
}

// A picture row of the exporting database whose Creador no Long holds (a
// file another program wrote): the question that shows it is never sent
// under the pair the number's low half makes, which B knows as another
// picture; the export says so.
TEST_P(ContenidoPaquete, UnCreadorFueraDeRangoNoSeRecorta)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's Long column holds no such number";
    Ej(*a, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (31, %1, 31, 0, 'i', 'i.jpg');"_s
               .arg((qint64(1) << 32) + C));
    Ej(*a, u"insert into Preguntas (Index, Creador, Cod, Categ, Img, Nivel, NumResp, Correcta, Preg) "
           u"values (21, 7, 100, 0, 31, 1, 2, 1, 'q');"_s);
    Ej(*b, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (900, 7, 31, 0, 'otra', 'o.jpg');"_s);
    QStringList exportadas;
    const QString destino = ExportaPreguntas({Q}, exportadas);
    ASSERT_EQ(exportadas.size(), 1) << exportadas.join(u'\n').toStdString();
    EXPECT_TRUE(exportadas[0].contains(u"Desbordamiento"_s)) << exportadas[0].toStdString();
    Usa(*b);
    cPackage p(entorno, &oyente);
    p.Abrir(destino);
    p.Importar();
    p.Cerrar();
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Img = 900;"_s), 0);
}

// The pictures an import copies are on disk before it ends, and a disk that
// cannot put them there is told, never taken for done.
TEST_P(ContenidoPaquete, LosArchivosImportadosQuedanEnElDisco)
{
    LlenaEjemplo(*a);
    const auto antes = SincronizaSistemaArchivos();
    struct Vuelve {
        std::function<bool(const QString&)> f;
        ~Vuelve() { SincronizaSistemaArchivos() = f; }
    } vuelve{antes};
    for (const bool falla : {false, true}) {
        SCOPED_TRACE(falla);
        Ej(*b, u"delete from Preguntas;"_s);
        Ej(*b, u"delete from Imagenes;"_s);
        entorno.carpetaImagenes = tmp.Ruta(falla ? u"imagenes-c"_s : u"imagenes-b"_s);
        QDir().mkpath(entorno.carpetaImagenes);
        QStringList sincronizadas;
        SincronizaSistemaArchivos() = [&](const QString& carpeta) {
            // Only what is already written can be put on disk.
            EXPECT_TRUE(QFile::exists(carpeta + u"/i.jpg"_s));
            sincronizadas << carpeta;
            errno = EIO;
            return !falla;
        };
        // The export reads the pictures from A's folder, the import writes B's.
        entorno.carpetaImagenes = tmp.Ruta(u"imagenes"_s);
        const QString destino = Exporta(2.4);
        entorno.carpetaImagenes = tmp.Ruta(falla ? u"imagenes-c"_s : u"imagenes-b"_s);
        sincronizadas.clear();
        Usa(*b);
        cPackage p(entorno, &oyente);
        p.Abrir(destino);
        p.PreguntaReemplazo = false;
        p.Reemplazar = true;
        p.Importar();
        EXPECT_EQ(sincronizadas, QStringList{entorno.carpetaImagenes});
        if (falla) {
            ASSERT_EQ(p.Errores.ListCount(), 1);
            EXPECT_TRUE(p.Errores.List(0).contains(u"error de lectura o escritura en el disco"_s))
                << p.Errores.List(0).toStdString();
        } else {
            EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        }
        p.Cerrar();
    }
    entorno.carpetaImagenes = tmp.Ruta(u"imagenes"_s);
}

TEST_P(ContenidoPaquete, ElCreadorPropioNoSeToca)
{
    LlenaEjemplo(*a);
    Ej(*b, u"insert into Creadores (Index, Nombre) values (7, 'Soy yo');"_s);
    entorno.creadorPropio = 7;
    IdaYVuelta(2.4);
    Usa(*b);
    EXPECT_EQ(CampoTexto(u"Creadores"_s, u"Nombre"_s, 7), u"Soy yo"_s);
}

TEST_P(ContenidoPaquete, ReemplazoNoConservaLaLocal)
{
    LlenaEjemplo(*a);
    Ej(*b, u"insert into Preguntas (Creador, Cod, Preg, Categ) values (7, 100, 'local', 0);"_s);
    Usa(*a);
    const QString destino = tmp.Ruta(u"r.pkg"_s);
    {
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, u"x"_s);
        p.Añadir(Q, TipoElem::Pregunta);
        p.Exportar();
        p.Comprimir(destino, 0);
    }
    Usa(*b);
    cPackage p(entorno, &oyente);
    oyente.respuestas = {false};
    p.Abrir(destino);
    p.Importar();
    EXPECT_EQ(p.Errores.ListCount(), 0);
    EXPECT_TRUE(oyente.eventos.contains(u"Reemplazo"_s));
    EXPECT_EQ(VarToStr(Fila(u"select Preg from Preguntas where Creador = 7 and Cod = 100;"_s)->Fields(0)->Value()),
              u"local"_s);
    EXPECT_EQ(p.ResumenImportacion[TipoElem::Pregunta].conservados, 1);
    // Without the dependencies no creator travelled: no line for them.
    EXPECT_FALSE(p.ResumenImportacion.contains(TipoElem::Creador));
}

// Questions whose texts hold characters with a code unit ending in D8..DB
// (Ø, Ù, Ú, Û), alone, in runs and last, travel at every version, new and
// replacing: every text of every row arrives as it left.
TEST_P(ContenidoPaquete, TextosConLetrasQueElControladorMideMal)
{
    Ej(*a, u"insert into Creadores (Index, Nombre) values (7, 'Ú');"_s);
    const QString textos[][7] = {
        {u"¿Cuál es el Último?"_s, u"Ú"_s, u"ÚÙ"_s, u"ØÙÚÛ y más"_s, u"Fin en Û"_s, u"ÚLTIMO"_s, u"Ø"_s},
        {u"PREGUNTA ÚNICA Ú"_s, u"Aquí"_s, u"Øresund"_s, u"Ùltima"_s, u"ÚÚÚÚÚÚÚÚÚÚÚÚÚÚÚÚ"_s, u"Ø Ø Ø"_s, u"x"_s},
        {u"sin nada raro"_s, u"Sí"_s, u"No"_s, u""_s, u"Ú"_s.repeated(250), u"ñandú Ú"_s, u"Û"_s},
    };
    for (int i = 0; i < int(std::size(textos)); ++i) {
        const QString* t = textos[i];
        Ej(*a, u"insert into Preguntas (Index, Creador, Cod, Categ, Nivel, NumResp, Correcta, Preg, Resp1, Resp2, "
               u"Resp3, Resp4, Resp5, Resp6) values (%1, 7, %2, 0, 1, 6, 1, '%3', '%4', '%5', '%6', '%7', '%8', '%9')"_s
                   .arg(300 + i).arg(400 + i)
                   .arg(t[0], t[1], t[2], t[3], t[4], t[5], t[6]));
    }
    const struct {
        double version;
        std::int32_t opciones;
    } casos[] = {{2.4, 0}, {2.4, OpcionPaq::CifraPreguntas}, {2.3, OpcionPaq::CifraPreguntas}, {2.0, 0}, {1.0, 0}};
    for (const auto& c : casos) {
        Ej(*b, u"delete from Preguntas;"_s);
        for (int vez = 0; vez < 2; ++vez) {   // new rows, then replaced ones
            SCOPED_TRACE(u"%1 %2 %3"_s.arg(c.version).arg(c.opciones).arg(vez).toStdString());
            if (vez == 1)
                Ej(*b, u"update Preguntas set Preg = 'x', Resp1 = 'x', Resp6 = 'x';"_s);
            Usa(*a);
            const QString destino = tmp.Ruta(u"p%1.pkg"_s.arg(++paquetes));
            {
                cPackage p(entorno);
                p.Nuevo(TipoPaq::General, c.version, u"Título"_s);
                p.Opciones(c.opciones);
                for (int i = 0; i < int(std::size(textos)); ++i)
                    p.Añadir(300 + i, TipoElem::Pregunta);
                p.Dependencias();
                p.Exportar();
                ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
                p.Comprimir(destino, 0);
                p.Cerrar();
            }
            ImportaEnB(destino);
            EXPECT_EQ(CuentaRegistros(u"select * from Preguntas;"_s), int(std::size(textos)));
            for (int i = 0; i < int(std::size(textos)); ++i) {
                auto rs = Fila(u"select * from Preguntas where Creador = 7 and Cod = %1;"_s.arg(400 + i));
                ASSERT_FALSE(rs->Eof()) << 400 + i;
                int k = 0;
                for (const QString& campo : {u"Preg"_s, u"Resp1"_s, u"Resp2"_s, u"Resp3"_s, u"Resp4"_s, u"Resp5"_s,
                                             u"Resp6"_s})
                    EXPECT_EQ(VarToStr(rs->Fields(campo)->Value()), textos[i][k++]) << i << " " << campo.toStdString();
            }
        }
    }
}

// A package database written by hand: text where numbers go, names with
// quotes and "%", a category tree that loops.
TEST_P(ContenidoPaquete, BaseDePaqueteHostil)
{
    const QString carpeta = CarpetaVacia(u"hostil"_s);
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (50, 51, 'a');"_s);
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (51, 50, 'b');"_s);
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (60, 1, 'O''Brien');"_s);
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (61, 60, 'Nombre');"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg, Correcta) values ('x', 1, 0, 'a', 0);"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg, Correcta) values (3, 1, 50, 'ciclo', 0);"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg, Correcta) values (3, 2, 61, '50 %', 0);"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg, Correcta, Nivel) values (3, 3, 0, 'n', 0, 99999);"_s);
        bd.Execute(u"insert into Creadores (Index, Nombre) values (3, 'O''Brien %');"_s);
        // Names that differ in case only are one category.
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (70, 1, 'Foo');"_s);
        bd.Execute(u"insert into Categs (Index, Madre, Nombre) values (71, 1, 'FOO');"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg, Correcta) values (3, 4, 70, 'f', 0);"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg, Correcta) values (3, 5, 71, 'F', 0);"_s);
        bd.CloseEx();
    }
    Usa(*b);
    cPackage p(entorno, &oyente);
    p.Abrir(carpeta);
    // Inside a transaction of the caller's, a failed item is undone alone.
    const bool dentro = GetParam() == Motor::Servidor;
    if (dentro)
        BD().BeginTrans();
    p.Importar();
    if (dentro)
        BD().CommitTrans();
    const QStringList lineas = LineasDeError(p);
    ASSERT_EQ(lineas.size(), 3) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u"Creador"_s) && lineas[0].endsWith(u" durante la importación de las preguntas"_s));
    EXPECT_TRUE(lineas[1].contains(u"ciclo"_s));
    EXPECT_TRUE(lineas[2].contains(u"Nivel"_s));
    // The looping row is kept without its category; the one out of range not at all.
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 4);
    const std::int32_t foo = CampoLong(u"Preguntas"_s, u"Categ"_s, IndicePorCodigo(u"Preguntas"_s, 3, 4));
    EXPECT_EQ(CampoLong(u"Preguntas"_s, u"Categ"_s, IndicePorCodigo(u"Preguntas"_s, 3, 5)), foo);
    EXPECT_EQ(RutaCategoria(foo).toLower(), u"/foo/"_s);
    EXPECT_EQ(RutaCategoria(VarToLong(Fila(u"select Categ from Preguntas where Creador = 3 and Cod = 2;"_s)
                                           ->Fields(0)
                                           ->Value())),
              u"/O'Brien/Nombre/"_s);
    EXPECT_EQ(VarToStr(Fila(u"select Preg from Preguntas where Creador = 3 and Cod = 2;"_s)->Fields(0)->Value()),
              u"50 %"_s);
    EXPECT_EQ(CampoTexto(u"Creadores"_s, u"Nombre"_s, 3), u"O'Brien %"_s);
    EXPECT_EQ(p.LineasResumen(),
              (QStringList{u"Preguntas: añadidos 4, reemplazados 0, conservados 0, omitidos 2"_s,
                           u"Creadores: añadidos 1, reemplazados 0, conservados 0, omitidos 0"_s}));
}

TEST_P(ContenidoPaquete, CategoriasAntiguasYSinDistinguirMayusculas)
{
    Usa(*a);
    const QString carpeta = tmp.Ruta(u"antiguo"_s);
    QDir().mkpath(carpeta);
    {
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 1.3, QString(), carpeta);
        p.Exportar();
    }
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ1, Categ2, Preg) values (3, 1, 'Varios', 'Mapas', 'a');"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ1, Categ2, Preg) values (3, 2, 'VARIOS', 'mapas', 'b');"_s);
        bd.Execute(u"insert into Preguntas (Creador, Cod, Categ1, Categ2, Categ3, Preg) values (3, 3, '', 'x', 'y', 'c');"_s);
        bd.CloseEx();
    }
    Usa(*b);
    cPackage p(entorno, &oyente);
    p.Abrir(carpeta);
    p.Importar();
    EXPECT_EQ(p.Errores.ListCount(), 0);
    auto ruta = [](int cod) {
        return RutaCategoria(CampoLong(u"Preguntas"_s, u"Categ"_s,
                                       IndicePorCodigo(u"Preguntas"_s, 3, cod)));
    };
    EXPECT_EQ(ruta(1), u"/Preguntas/Varios/Mapas/"_s);
    EXPECT_EQ(ruta(2), ruta(1));
    EXPECT_EQ(ruta(3), u"/Preguntas/"_s);
}

INSTANTIATE_TEST_SUITE_P(Motores, ContenidoPaquete, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

TEST_P(ContenidoPaquete, TextosOcultosEnElPaquete)
{
    LlenaEjemplo(*a);
    Usa(*a);
    for (const double version : {2.3, 2.4}) {
        const QString carpeta = tmp.Ruta(u"oculto%1"_s.arg(version));
        QDir().mkpath(carpeta);
        {
            cPackage p(entorno);
            p.Nuevo(TipoPaq::General, version, u"Clave"_s, carpeta);
            p.Opciones(OpcionPaq::CifraPreguntas);
            p.Añadir(Q, TipoElem::Pregunta);
            p.Exportar();
            EXPECT_EQ(p.Errores.ListCount(), 0);
        }
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        auto rs = bd.OpenRecordset(u"select Preg, Correcta from Preguntas;"_s);
        ASSERT_FALSE(rs->Eof());
        const QString plano = u"¿Dónde está O'Brien?"_s;
        const QString esperado = version >= 2.4 ? Empaqueta7(plano, C, 100) : plano;
        EXPECT_EQ(Descifra(VarToStr(rs->Fields(0)->Value()), u"Clave"_s), esperado) << version;
        EXPECT_NE(VarToLong(rs->Fields(1)->Value()), version >= 2.4 ? 5 : 3);
        bd.CloseEx();
    }
}

TEST_P(ContenidoPaquete, ArchivosDeLosCapitulos)
{
    const QString libros = tmp.Ruta(u"libros"_s);
    for (const char* f : {"L1/a.htm", "L1/img/b.jpg", "L1/.oculto", "L2/c.htm"}) {
        const QString ruta = libros + u'/' + QString::fromLatin1(f);
        QDir().mkpath(QFileInfo(ruta).path());
        QFile h(ruta);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    }
    entorno.carpetaLibros = libros;
    BasePrueba& d = *a;
    Ej(d, u"insert into Libros (Index, Cod, Creador, Titulo) values (1, 1, 7, 'Libro');"_s);
    // Chapters 81 and 82 start in L1; 83 on the web; 84 starts in L2 but a
    // later page of it in L1 brings nothing more.
    for (int c : {81, 82, 83, 84})
        Ej(d, u"insert into Capitulos (Index, Cod, Creador, Libro, Num, Titulo) values (%1, %1, 7, 1, 1, 'c');"_s.arg(c));
    const struct {
        int capitulo, num;
        const char* url;
    } paginas[] = {{81, 2, "L2\\c.htm"}, {81, 1, "L1\\a.htm"}, {82, 1, "L1/img/b.jpg"},
                   {83, 1, "http://x/y.htm"}, {84, 1, "L2/c.htm"}};
    int n = 0;
    for (const auto& p : paginas)
        Ej(d, u"insert into Paginas (Index, Cod, Creador, Capitulo, Num, URL) values (%1, %1, 7, %2, %3, '%4');"_s
                  .arg(++n)
                  .arg(p.capitulo)
                  .arg(p.num)
                  .arg(QString::fromLatin1(p.url)));
    Usa(d);
    cPackage p(entorno);
    p.Nuevo(TipoPaq::Libro, 1.0, u"t"_s);
    p.Archivos.AddItem(u"/otro/suelto.txt"_s, 0);
    p.Añadir(1, TipoElem::Libro);
    p.Dependencias();
    EXPECT_EQ(p.Errores.ListCount(), 0);
    QStringList archivos;
    for (int i = 0; i < p.Archivos.ListCount(); ++i) {
        archivos << p.Archivos.List(i);
        EXPECT_EQ(p.Archivos.ItemData(i), 0);
    }
    // Sub-folders are reached after the folders listed before them.
    EXPECT_EQ(archivos.join(u'|').toStdString(),
              (QStringList{u"/otro/suelto.txt"_s, libros + u"/L1/a.htm"_s, libros + u"/L2/c.htm"_s,
                           libros + u"/L1/img/b.jpg"_s})
                  .join(u'|')
                  .toStdString());
    EXPECT_EQ(p.Contadores().NumCapitulos, 4);
    EXPECT_EQ(p.Contadores().NumPaginas, 5);
}

TEST_P(ContenidoPaquete, TestsDeRepasoDelAlumno)
{
    LlenaEjemplo(*a);
    BasePrueba& d = *a;
    // The name holds an apostrophe: it is a name, not the end of a literal.
    Ej(d, u"insert into Alumnos (Index, Nombre) values (3, 'O''Brien');"_s);
    Usa(d);
    // Filed as the generator files them: by category, the old level names empty.
    const std::int32_t repaso = BuscaOCreaCategoria(u"/Repaso/"_s), otra = BuscaOCreaCategoria(u"/Otra/"_s);
    const auto test = [&](int indice, int creador, const char* titulo, std::int32_t categ, const char* categ1) {
        Ej(d, u"insert into Tests (Index, Cod, Creador, Titulo, Categ, Categ1) values (%1, %1, %2, %3, %4, '%5');"_s
                  .arg(indice)
                  .arg(creador)
                  .arg(d.bd.Cita(QString::fromUtf8(titulo)))
                  .arg(categ)
                  .arg(QString::fromLatin1(categ1)));
    };
    test(61, 7, "O'Brien (1)", repaso, "");
    Ej(d, u"insert into PregTest (Test, Preg, NumPreg) values (61, 21, 1);"_s);
    test(62, 8, "Otro (1)", repaso, "");
    Ej(d, u"insert into PregTest (Test, Preg, NumPreg) values (62, 22, 1);"_s);
    Ej(d, u"insert into TestAlum (Alumno, Test) values (3, 62);"_s);
    test(63, 7, "O'Brien (2)", otra, "");
    // A level name left from an older database does not make a review test.
    test(64, 7, "O'Brien (3)", otra, "Repaso");
    Ej(d, u"insert into TestAlum (Alumno, Test) values (3, 64);"_s);
    using P = std::vector<std::pair<int, int>>;
    auto resuelve = [&](std::int32_t opciones, double version) {
        cPackage p(entorno);
        p.Nuevo(TipoPaq::Alumno, version, u"t"_s);
        p.Alumno(3);
        p.Opciones(opciones);
        p.Dependencias();
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        P v;
        for (const ElementoPaquete& e : p.Elementos())
            v.emplace_back(e.clave, e.tipo);
        return v;
    };
    // Found by title they bring questions and creator; known by results alone, nothing.
    EXPECT_EQ(resuelve(OpcionPaq::Historial, 2.4),
              (P{{61, 3}, {C, 4}, {Q, 0}, {I, 1}, {X, 2}, {V, 10}, {62, 3}}));
    EXPECT_EQ(resuelve(OpcionPaq::Historial | OpcionPaq::SinDepTests, 2.4), (P{{62, 3}}));
    EXPECT_EQ(resuelve(OpcionPaq::Historial, 1.0), P{});
    EXPECT_EQ(resuelve(0, 2.4), P{});
}

// A package one of whose entries does not read back is damaged: nothing of
// it is imported, neither rows nor files, not even what could be read.
TEST_P(ContenidoPaquete, UnPaqueteDañadoNoImportaNada)
{
    LlenaEjemplo(*a);
    // Data that does not compress travels as it is, so it can be found in
    // the package and spoilt there.
    QByteArray imagen(8192, '\0');
    QRandomGenerator azar(64);
    for (char& c : imagen)
        c = char(azar.bounded(256));
    tmp.Escribe(u"imagenes/i.jpg"_s, imagen);
    Usa(*a);
    const QString destino = tmp.Ruta(u"dañado.pkg"_s);
    {
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, u"Título"_s);
        p.Añadir(Q, TipoElem::Pregunta);
        p.Dependencias();
        p.Exportar();
        ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        p.Comprimir(destino, 0);
        p.Cerrar();
    }
    {
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray todo = f.readAll();
        const qsizetype en = todo.indexOf(imagen.mid(4000, 64));
        ASSERT_GE(en, 0);
        todo[en + 10] = char(todo[en + 10] ^ 0x5A);
        f.seek(0);
        f.write(todo);
    }
    // B keeps its pictures and videos in folders of its own.
    entorno.carpetaImagenes = tmp.Ruta(u"imagenesB"_s);
    entorno.carpetaVideos = tmp.Ruta(u"videosB"_s);
    Usa(*b);
    cPackage p(entorno, &oyente);
    p.Abrir(destino);
    p.PreguntaReemplazo = false;
    p.Reemplazar = true;
    p.Importar();
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_TRUE(p.Errores.List(0).endsWith(u" durante la lectura del paquete"_s)) << p.Errores.List(0).toStdString();
    p.Cerrar();
    for (const char* t : {"Preguntas", "Imagenes", "Textos", "Videos", "Tests", "Creadores"})
        EXPECT_EQ(CuentaRegistros(u"select * from "_s + QString::fromLatin1(t) + u';'), 0) << t;
    EXPECT_TRUE(QDir(entorno.carpetaImagenes).isEmpty());
    EXPECT_TRUE(QDir(entorno.carpetaVideos).isEmpty());
}

// The package database's check runs beside the import: a file it finds
// damaged is refused whole, its pictures included, and named as the
// package, in the one line the opening gave, wherever the damage lies: in
// a table no step reads, or in one a step reads before the check answers.
TEST_P(ContenidoPaquete, UnaBaseDePaqueteDañadaNoImportaNada)
{
    const QString sana = ExportaACarpeta(u"sana"_s);
    for (const char* tabla : {"Sobra", "Textos", "Preguntas"}) {
        SCOPED_TRACE(tabla);
        const QString carpeta = tmp.Ruta(u"dañada"_s + QString::fromLatin1(tabla));
        QDir().mkpath(carpeta);
        for (const QString& n : QDir(sana).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sana + u'/' + n, carpeta + u'/' + n)) << n.toStdString();
        const QString bdp = carpeta + u"/Exportar.mdb"_s;
        DañaTablaPaquete(bdp, tabla);
        entorno.carpetaImagenes = tmp.Ruta(u"imagenesB"_s);
        entorno.carpetaVideos = tmp.Ruta(u"videosB"_s);
        cLista errores;
        ImportaEnB(carpeta, &errores);
        entorno.carpetaImagenes = tmp.Ruta(u"imagenes"_s);
        entorno.carpetaVideos = tmp.Ruta(u"videos"_s);
        QStringList lineas;
        for (int i = 0; i < errores.ListCount(); ++i)
            lineas << errores.List(i);
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u'\n').toStdString();
        // Named as the package read where it stands, not as the teacher's database.
        EXPECT_TRUE(lineas[0].contains(TextoPaquete(TextoPaq::PaqueteIlegible).arg(bdp))) << lineas[0].toStdString();
        EXPECT_TRUE(lineas[0].endsWith(u" durante la lectura del paquete"_s)) << lineas[0].toStdString();
        for (const char* t : {"Preguntas", "Imagenes", "Textos", "Videos", "Tests", "Creadores"})
            EXPECT_EQ(CuentaRegistros(u"select * from "_s + QString::fromLatin1(t) + u';'), 0) << t;
        EXPECT_TRUE(QDir(tmp.Ruta(u"imagenesB"_s)).isEmpty());
        EXPECT_TRUE(QDir(tmp.Ruta(u"videosB"_s)).isEmpty());
    }
}

// A server's table of a kind without transactions keeps what is written in
// it, whatever is rolled back: a damaged package writes nothing there.
TEST_P(ContenidoPaquete, UnaBaseDePaqueteDañadaNoEscribeEnUnaTablaSinTransacciones)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP() << "sólo un servidor tiene tablas sin transacciones";
    // At 1.1 the texts are the first step.
    const QString carpeta = ExportaACarpeta(u"dañada"_s, Q, TipoElem::Pregunta, 1.1);
    const QString bdp = carpeta + u"/Exportar.mdb"_s;
    DañaTablaPaquete(bdp, "Sobra");
    b->bd.GetConnection()->Ejecuta(u"alter table Textos engine = MyISAM"_s);
    cLista errores;
    ImportaEnB(carpeta, &errores);
    ASSERT_EQ(errores.ListCount(), 1) << errores.List(0).toStdString();
    EXPECT_TRUE(errores.List(0).contains(TextoPaquete(TextoPaq::PaqueteIlegible).arg(bdp))) << errores.List(0).toStdString();
    Usa(*b);
    EXPECT_EQ(CuentaRegistros(u"select * from Textos;"_s), 0);
}

// A damaged package of which nothing is to be written (its items kept as
// the bank has them) is still refused as damaged, not told imported.
TEST_P(ContenidoPaquete, UnaBaseDePaqueteDañadaSinNadaQueEscribirSeRechaza)
{
    const QString carpeta = ExportaACarpeta(u"texto"_s, X, TipoElem::Texto);
    ImportaEnB(carpeta);
    ASSERT_EQ(CuentaRegistros(u"select * from Textos;"_s), 1);
    const QString bdp = carpeta + u"/Exportar.mdb"_s;
    DañaTablaPaquete(bdp, "Sobra");
    // Its creator is now the installation's own, which no package changes.
    entorno.creadorPropio = C;
    cLista errores;
    ImportaEnB(carpeta, &errores, false);
    ASSERT_EQ(errores.ListCount(), 1);
    EXPECT_TRUE(errores.List(0).contains(TextoPaquete(TextoPaq::PaqueteIlegible).arg(bdp))) << errores.List(0).toStdString();
    EXPECT_TRUE(errores.List(0).endsWith(u" durante la lectura del paquete"_s)) << errores.List(0).toStdString();
}

// A package read where it stands is the sender's folder: its database is
// read as it came, not turned to another journal.
TEST_P(ContenidoPaquete, LaBaseDeUnaCarpetaDePaqueteQuedaComoVino)
{
    const QString carpeta = ExportaACarpeta(u"carpeta"_s);
    const QString bdp = carpeta + u"/Exportar.mdb"_s;
    const QByteArray antes = tmp.Lee(u"carpeta/Exportar.mdb"_s);
    ASSERT_GT(antes.size(), 20);
    ImportaEnB(carpeta);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas;"_s), 1);
    EXPECT_EQ(tmp.Lee(u"carpeta/Exportar.mdb"_s), antes);
    EXPECT_FALSE(QFileInfo::exists(bdp + u"-wal"_s));
}

TEST_P(ContenidoPaquete, SinNadaElegidoElTotalQuedaEnCero)
{
    Usa(*a);
    cPackage p(entorno, &oyente);
    p.Nuevo(TipoPaq::General, 2.4, u"t"_s);
    p.Dependencias();
    EXPECT_EQ(p.NumElementos(), 0);
    EXPECT_EQ(p.MaximoEstado(), 0);
    EXPECT_TRUE(oyente.eventos.contains(u"Set:Exportar|Resolviendo las dependencias...|0|0"_s));
}

TEST_P(ContenidoPaquete, DetenerEntreDosElementos)
{
    const QString carpeta = CarpetaVacia(u"detener"_s);
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        for (int cod : {1, 2, 3})
            bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, %1, 0, 'p');"_s.arg(cod));
        bd.Execute(u"insert into Creadores (Index, Nombre) values (3, 'Ana');"_s);
        bd.CloseEx();
    }
    Usa(*b);
    cPackage p(entorno, &oyente);
    oyente.alMostrar = [&] {
        if (p.Operacion == u"ImportarPreguntas"_s && p.ValorEstado >= 1)
            p.Detener = true;
    };
    p.Abrir(carpeta);
    p.Importar();
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 1);
    EXPECT_EQ(CuentaRegistros(u"select * from Creadores where Index = 3;"_s), 0);
    EXPECT_EQ(p.DetenidaEn, u"ImportarPreguntas"_s);
    EXPECT_EQ(
        p.LineasResumen().last(),
        u"La importación se detuvo durante la importación de las preguntas; lo importado hasta entonces se conserva."_s);

    // An export stopped writes no package.
    LlenaEjemplo(*a);
    Usa(*a);
    cPackage e(entorno, &oyente);
    oyente.alMostrar = [&] { e.Detener = true; };
    e.Nuevo(TipoPaq::General, 2.4, u"x"_s);
    e.Añadir(Q, TipoElem::Pregunta);
    e.Exportar();
    const QString destino = tmp.Ruta(u"detenido.pkg"_s);
    e.Comprimir(destino, 0);
    EXPECT_FALSE(QFileInfo::exists(destino));
}

// A package folder read in place is the teacher's file, on a memory stick
// perhaps: cut short in the middle of the import (the stick pulled out, the
// file overwritten), the import ends with its error line, and the program
// goes on.
TEST_P(ContenidoPaquete, UnaCarpetaDePaqueteCortadaEnMedioNoDetieneElPrograma)
{
    const QString carpeta = CarpetaVacia(u"cortada"_s);
    const QString bdp = carpeta + u"/Exportar.mdb"_s;
    {
        cDatabase bd;
        bd.OpenMDB(bdp);
        bd.BeginTrans();
        const QString texto = QString(400, u'x');
        for (int cod = 1; cod <= 3000; ++cod)
            bd.Execute(u"insert into Preguntas (Creador, Cod, Categ, Preg) values (3, %1, 0, '%2');"_s.arg(cod).arg(texto));
        bd.Execute(u"insert into Creadores (Index, Nombre) values (3, 'Ana');"_s);
        bd.CommitTrans();
        bd.CloseEx();
    }
    ASSERT_GT(QFileInfo(bdp).size(), 1024 * 1024);
    Usa(*b);
    cPackage p(entorno, &oyente);
    bool cortada = false;
    oyente.alMostrar = [&] {
        if (!cortada && p.Operacion == u"ImportarPreguntas"_s && p.ValorEstado >= 1) {
            cortada = true;
            ASSERT_EQ(::truncate(QFile::encodeName(bdp).constData(), 8192), 0);
        }
    };
    p.Abrir(carpeta);
    p.PreguntaReemplazo = false;
    p.Importar();
    EXPECT_TRUE(cortada);
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_TRUE(p.Errores.List(0).contains(u"está dañado"_s)) << p.Errores.List(0).toStdString();
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas where Creador = 3;"_s), 0);
    p.Cerrar();
}

// A package file is unpacked while the status window first shows. However
// the import ends (whole, stopped at that first showing, or refused by the
// unpacking), what it told is what it did, the window is put away last, and
// the work folder goes at Cerrar; in both kinds of package file.
TEST_P(ContenidoPaquete, ElPaqueteSeDesempaquetaMientrasSeMuestraLaVentana)
{
    LlenaEjemplo(*a);
    enum class Fin { Entera, Detenida, SinEspacio };
    const auto libre = EspacioLibre();
    for (const std::int16_t metodo : {0, 2})
        for (const Fin fin : {Fin::Entera, Fin::Detenida, Fin::SinEspacio}) {
            SCOPED_TRACE(u"método %1, fin %2"_s.arg(metodo).arg(int(fin)).toStdString());
            const QString destino = Exporta(2.4, 0, metodo);
            Usa(*b);
            Ej(*b, u"delete from Preguntas;"_s);
            oyente.eventos.clear();
            cPackage p(entorno, &oyente);
            p.Abrir(destino);
            p.PreguntaReemplazo = false;
            p.Reemplazar = true;
            const QString carpeta = p.CarpetaTrabajo();
            ASSERT_TRUE(QFileInfo(carpeta).isDir());
            // The first showing comes while the package unpacks.
            if (fin == Fin::Detenida)
                oyente.alMostrar = [&] { p.Detener = true; };
            // Room for Package.inf alone: the opening read it, the import
            // cannot unpack the rest.
            if (fin == Fin::SinEspacio)
                EspacioLibre() = [](const QString&) { return qint64(1000); };
            p.Importar();
            EspacioLibre() = libre;
            oyente.alMostrar = nullptr;
            ASSERT_GE(oyente.eventos.size(), 3);
            EXPECT_EQ(oyente.eventos[0], u"Show"_s);
            EXPECT_EQ(oyente.eventos[1], u"Set:Importar|Leyendo el paquete...|0|0"_s);
            EXPECT_EQ(oyente.eventos.last(), u"Hide"_s);
            const int preguntas = CuentaRegistros(u"select * from Preguntas;"_s);
            switch (fin) {
            case Fin::Entera:
                EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
                EXPECT_EQ(preguntas, 1);
                EXPECT_TRUE(p.DetenidaEn.isEmpty());
                break;
            case Fin::Detenida:
                EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
                EXPECT_EQ(preguntas, 0);
                EXPECT_EQ(p.DetenidaEn, u"ImportarLibros"_s);
                EXPECT_EQ(p.LineasResumen().last(),
                          u"La importación se detuvo durante la importación de los libros; lo "
                          u"importado hasta entonces se conserva."_s);
                break;
            case Fin::SinEspacio:
                ASSERT_EQ(p.Errores.ListCount(), 1);
                EXPECT_TRUE(p.Errores.List(0).contains(u"No hay espacio suficiente en %1 para extraer el paquete"_s
                                                           .arg(carpeta)))
                    << p.Errores.List(0).toStdString();
                EXPECT_TRUE(p.Errores.List(0).endsWith(u" durante la lectura del paquete"_s))
                    << p.Errores.List(0).toStdString();
                EXPECT_EQ(preguntas, 0);
                // Nothing of the package was read: the window only said it was reading.
                EXPECT_EQ(oyente.eventos.size(), 3);
                break;
            }
            p.Cerrar();
            EXPECT_FALSE(QFileInfo::exists(carpeta));
            EXPECT_EQ(QDir(entorno.carpetaTrabajo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList());
        }
}

// A package folder whose database a crashed writer left in write-ahead mode
// with its log beside it: what the log holds is read, and neither the file
// nor its log is changed.
TEST_P(ContenidoPaquete, UnaBaseConSuRegistroAlLadoSeLeeYQuedaComoVino)
{
    const QString origen = ExportaACarpeta(u"origen"_s);
    const QString carpeta = tmp.Ruta(u"copia"_s);
    QDir().mkpath(carpeta);
    // Copied while the writer still holds its log unfolded: the texts'
    // deletion is only in the log.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(origen + u"/Exportar.mdb"_s).constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "pragma journal_mode=wal; pragma wal_autocheckpoint=0; delete from Textos;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    for (const QString& n : QDir(origen).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(origen + u'/' + n, carpeta + u'/' + n)) << n.toStdString();
    sqlite3_close(db);
    const QByteArray antes = tmp.Lee(u"copia/Exportar.mdb"_s);
    const QByteArray registro = tmp.Lee(u"copia/Exportar.mdb-wal"_s);
    ASSERT_GT(registro.size(), 0);
    ImportaEnB(carpeta);
    EXPECT_EQ(CuentaRegistros(u"select * from Textos;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from Preguntas;"_s), 1);
    EXPECT_EQ(tmp.Lee(u"copia/Exportar.mdb"_s), antes);
    EXPECT_EQ(tmp.Lee(u"copia/Exportar.mdb-wal"_s), registro);
}
