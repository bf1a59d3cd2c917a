#include "package/backup/CopiaSeguridad.h"

#include "data/BasePrueba.h"
#include "data/Contexto.h"
#include "data/DialectoSQLite.h"
#include "data/EntradaUsuarios.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/PaquetePrueba.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/cVPKFileInfo.h"
#include "package/backup/CopiaArchivoPrueba.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Claves.h"
#include "runtime/FileFunction.h"

#include "package/EntornoPrograma.h"
#include "testsupport/ProcesoHijo.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// The flush of one folder fails (an error of the device) once another file
// holds a name in it, while a test asks for it.
namespace {
struct CarpetaSinVolcar {
    QByteArray carpeta, archivo;
    ino_t inodo = 0;
    std::function<void()> alFallar; // once, at the first flush that fails
};
std::optional<CarpetaSinVolcar> gSinVolcar;

// The path of what fd has open; empty when it cannot be told.
QByteArray RutaAbierta(int fd)
{
    char enlace[64];
    char ruta[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(enlace, ruta, sizeof ruta);
    return n > 0 ? QByteArray(ruta, n) : QByteArray();
}

bool VolcadoFallido(int fd)
{
    if (!gSinVolcar)
        return false;
    struct stat st { };
    return RutaAbierta(fd) == gSinVolcar->carpeta && ::stat(gSinVolcar->archivo.constData(), &st) == 0
           && st.st_ino != gSinVolcar->inodo;
}
} // namespace

// The process dies at the n-th flush of the copy of the earlier database
// in the restore's work folder (its journal included), while a test sets n.
namespace {
int gMuereAlVolcarCopia = 0;

void MuereSiEsLaCopia(int fd)
{
    if (gMuereAlVolcarCopia <= 0)
        return;
    char enlace[64];
    char ruta[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(enlace, ruta, sizeof ruta - 1);
    const QByteArray r(ruta, n > 0 ? n : 0);
    const QByteArray carpeta = r.left(r.lastIndexOf('/'));
    if (r.contains(".antes-de-restaurar") && carpeta.contains("/paquete-") && --gMuereAlVolcarCopia == 0)
        ::raise(SIGKILL);
}
} // namespace

// Runs once at the next flush of that folder, while a test sets it.
namespace {
QByteArray gCarpetaAlVolcar;
std::function<void()> gAlVolcarCarpeta;

void AlVolcarCarpeta(int fd)
{
    if (gAlVolcarCarpeta && RutaAbierta(fd) == gCarpetaAlVolcar)
        std::exchange(gAlVolcarCarpeta, {})();
}
} // namespace

// What a test watching a folder is told (SalidaRestauracion_test).
void NombreCambiado(const char* ruta);
void CarpetaVolcada(int fd);

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    MuereSiEsLaCopia(fd);
    const int r = real(fd);
    if (r == 0)
        CarpetaVolcada(fd);
    return r;
}

// Every flush of the folder gCarpetaQueFalla fails (an error of the
// device) from the n-th on while a test sets n; gCarpetaSinVolcar tells
// one did (SalidaRestauracion_test).
QByteArray gCarpetaQueFalla;
int gCarpetaSinVolcarDesde = 0;
bool gCarpetaSinVolcar = false;

namespace {
bool CarpetaFallida(int fd)
{
    if (gCarpetaSinVolcarDesde <= 0 || RutaAbierta(fd) != gCarpetaQueFalla)
        return false;
    if (gCarpetaSinVolcarDesde > 1) {
        --gCarpetaSinVolcarDesde;
        return false;
    }
    gCarpetaSinVolcar = true;
    return true;
}
} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    MuereSiEsLaCopia(fd);
    AlVolcarCarpeta(fd);
    if (CarpetaFallida(fd)) {
        errno = EIO;
        return -1;
    }
    if (VolcadoFallido(fd)) {
        if (auto f = std::exchange(gSinVolcar->alFallar, {}))
            f();
        errno = EIO;
        return -1;
    }
    const int r = real(fd);
    if (r == 0)
        CarpetaVolcada(fd);
    return r;
}

// link() fails with this error while a test sets it, as on a file system
// that makes no hard links: none such (vfat, exFAT) can be mounted here.
// The tests of the ways out of a restore set it too.
int gEnlaceFalla = 0;
// Counts a change of names towards the kill at a given step (SalidaRestauracion_test).
void CuentaPasoNombres();

extern "C" int link(const char* de, const char* a) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"));
    CuentaPasoNombres();
    if (gEnlaceFalla != 0) {
        errno = gEnlaceFalla;
        return -1;
    }
    const int r = real(de, a);
    if (r == 0)
        NombreCambiado(a);
    return r;
}

namespace {

using namespace Qt::StringLiterals;

void Ejecuta(const QString& ruta, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegistraFuncionesAccess(db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close_v2(db);
}

void CambiaInf(const QString& carpeta, const QString& clave, const QString& valor)
{
    InfPaquete inf;
    ASSERT_EQ(inf.Abre(carpeta + u"/Package.inf"_s), 0);
    inf.Escribe(u"GENERAL"_s, clave, valor);
    ASSERT_EQ(inf.Cierra(), 0);
}

class CopiaSeguridad : public PruebaCopiaArchivo {
protected:
    void TearDown() override
    {
        FijaFalloAntesDeSustituir({});
        FijaAlApartar({});
        PruebaCopiaArchivo::TearDown();
    }

    // A backup left unpacked in a folder of the test, as the restore finds
    // it once Importar has extracted it.
    QString CopiaEnCarpeta()
    {
        const QString carpeta = tmp.Ruta(u"copia"_s);
        const QStringList errores = ExportaCopia(carpeta);
        EXPECT_EQ(errores.size(), 0) << errores.value(0).toStdString();
        return carpeta;
    }
    // The live database: open, whole, and holding what the test wrote last.
    void BDIntactaConMarca(const QString& marca)
    {
        EXPECT_TRUE(base.bd.IsOpen());
        EXPECT_TRUE(BDIntacta(base.ruta));
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), marca);
        EXPECT_FALSE(QFileInfo::exists(RutaAntesDeRestaurar(base.ruta)));
        // Nothing of the restore is left beside the database.
        QStringList resto = QDir(QFileInfo(base.ruta).absolutePath()).entryList(QDir::Files);
        resto.removeAll(u"BD.mdb-wal"_s);
        resto.removeAll(u"BD.mdb-shm"_s);
        EXPECT_EQ(resto, QStringList{u"BD.mdb"_s}) << resto.join(u", "_s).toStdString();
    }

    // The live file, closed: which file has the name, its mode and bytes,
    // but for the engine's change counter in its header (bytes 24-27 and
    // 92-95), which the restore's switch of journal mode to hold the file
    // alone moves.
    struct Vivo {
        ino_t inodo = 0;
        mode_t modo = 0;
        QByteArray bytes;
        bool operator==(const Vivo&) const = default;
    };
    Vivo LeeVivo()
    {
        base.bd.CloseEx();
        struct stat st { };
        EXPECT_EQ(::stat(QFile::encodeName(base.ruta).constData(), &st), 0);
        Vivo v{st.st_ino, st.st_mode, LeeArchivo(base.ruta)};
        if (v.bytes.size() >= 100) {
            v.bytes.replace(24, 4, QByteArray(4, 0));
            v.bytes.replace(92, 4, QByteArray(4, 0));
        }
        base.bd.OpenMDB(base.ruta);
        return v;
    }
    // A restore refused when the live file could not be given its second
    // name: it says why, and the database is as it was, with nothing of the
    // restore left beside it.
    void RechazadaSinTocar(const QStringList& lineas, int error, const Vivo& antes)
    {
        EXPECT_EQ(lineas, (QStringList{u"Error %1 (%2) durante la restauración de la copia de seguridad"_s
                                           .arg(NumeroErrorArchivo(error))
                                           .arg(MotivoEscritura(base.ruta, error)),
                                       u"No se ha restaurado la copia de seguridad: se conserva la base de datos "
                                       u"anterior durante la restauración de la copia de seguridad"_s}));
        EXPECT_TRUE(LeeVivo() == antes);
        BDIntactaConMarca(u"2"_s);
        EXPECT_EQ(QDir(QFileInfo(base.ruta).absolutePath()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{});
    }

    // The work in a child process, with the live database (marked 2) on a
    // disk of its own of at most that many files (EnDiscoDe); it is given
    // the live file as it was.
    int EnDiscoConLaBase(long long archivos, const std::function<int(const Vivo&)>& trabajo)
    {
        const QString disco = tmp.Ruta(u"disco"_s);
        QDir().mkpath(disco);
        base.bd.CloseEx();
        const QByteArray plantilla = LeeArchivo(base.ruta);
        const int r = EnDiscoDe(
            disco, 64 << 20,
            [&] {
                base.ruta = disco + u"/BD.mdb"_s;
                entorno.archivoBD = base.ruta;
                if (!EscribeArchivoEntero(base.ruta, plantilla))
                    return 2;
                base.bd.OpenMDB(base.ruta);
                base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
                return trabajo(LeeVivo());
            },
            archivos);
        base.bd.OpenMDB(base.ruta);
        return r;
    }

    QStringList RestauracionDetenida(const std::function<void(std::function<void()>)>& para,
                                     const std::function<void()>& mientras);
};

TEST_F(CopiaSeguridad, ElPaqueteTieneLaBaseYSusClaves)
{
    cPackage p(entorno, &oyente);
    p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s);
    p.RutaArchivoComprimido(entorno.carpetaDocumentos);
    p.Exportar();
    p.Comprimir({}, 0);
    ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
    const QString archivo = p.ArchivoPaquete();
    p.Cerrar();
    EXPECT_EQ(QFileInfo(archivo).fileName(), u"Backup 2008-08-14.pkg"_s);

    // The package holds every student's key: the owner alone may read it.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    cVPK c;
    c.OpenFile(archivo);
    QStringList nombres;
    for (std::int32_t i = 0; i < c.GetFileCount(); ++i)
        nombres << c.GetFileInfo(i).Name;
    nombres.sort();
    EXPECT_EQ(nombres, (QStringList{u"Exportar.mdb"_s, u"Package.inf"_s}));
    c.CloseFile();

    cPackage l(entorno, &oyente);
    l.Abrir(archivo);
    const std::pair<const char*, QString> claves[] = {
        {"Tipo", u"Copia de seguridad de Velmora"_s}, {"Version", u"2.0"_s}, {"Titulo", u"Backup 2008-08-14"_s},
        {"DB", u"Exportar.mdb"_s},  {"TipoDB", u"0"_s},
        {"VersionDB", ConsultaArchivo(base.ruta, "select Mayor || '.' || Menor || '.' || Revision from Versiones "
                                          "where \"Key\" = 'BD'")},
    };
    for (const auto& [clave, valor] : claves)
        EXPECT_EQ(l.LeeDatoInf(u"GENERAL"_s, QString::fromLatin1(clave)), valor) << clave;
    EXPECT_NE(l.LeeDatoInf(u"GENERAL"_s, u"VersionDB"_s), u"0.0.0"_s);
    l.Cerrar();
}

TEST_F(CopiaSeguridad, LaCopiaEsCoherenteMientrasOtraConexionEscribe)
{
    // A second connection commits in a loop while the copy is made.
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(otra, 5000);
    int escritas = 0;
    oyente.alMostrar = [&] {
        for (int i = 0; i < 50; ++i)
            escritas += sqlite3_exec(otra, "insert into MarcaCopia (x) values (2)", nullptr, nullptr, nullptr)
                        == SQLITE_OK;
    };
    const QString carpeta = CopiaEnCarpeta();
    sqlite3_close_v2(otra);
    EXPECT_GT(escritas, 0);
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    EXPECT_TRUE(BDIntacta(copia));
    EXPECT_FALSE(QFileInfo::exists(copia + u"-wal"_s));
    EXPECT_EQ(ConsultaArchivo(copia, "pragma journal_mode"), u"delete"_s);
}

TEST_F(CopiaSeguridad, RestaurarDevuelveLaBaseCopiada)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    ASSERT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);

    EXPECT_EQ(Restaura(carpeta), QStringList{});
    BDIntactaConMarca(u"1"_s);
    // The program reads the restored file through its own connection.
    auto rs = base.bd.OpenRecordset(u"select * from MarcaCopia"_s);
    EXPECT_EQ(rs->RecordCount(), 1);
    rs->CloseEx();
}

TEST_F(CopiaSeguridad, UnFalloEntreLaCopiaYElCambioDejaLaBaseAnterior)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    FijaFalloAntesDeSustituir([] { throw ErrorEjecucion(57, u"corte"_s); });

    const QStringList lineas = Restaura(carpeta);
    EXPECT_EQ(lineas, (QStringList{u"Error 57 (corte) durante la restauración de la copia de seguridad"_s,
                                   u"No se ha restaurado la copia de seguridad: se conserva la base de datos "
                                   u"anterior durante la restauración de la copia de seguridad"_s}));
    BDIntactaConMarca(u"2"_s);
    auto rs = base.bd.OpenRecordset(u"select * from MarcaCopia"_s);
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->CloseEx();
}

// A database made from the template and brought to the given schema, as an
// older installation left it.
QString BaseAntigua(const QString& ruta, std::uint8_t mayor, std::uint8_t menor)
{
    EscribePlantillaSQLite(ruta);
    cDatabase otra;
    otra.DatasourceType(0);
    otra.OpenMDB(ruta);
    cDatabase* const principal = ContextoDatos().bd;
    ContextoDatos().bd = &otra;
    ContextoDatos().baseRecienCreada = true;
    if (mayor > 1 || menor > 0) {
        LeeVersionBD();
        ActualizaBDHasta({mayor, menor, 0});
    }
    ContextoDatos().baseRecienCreada = false;
    ContextoDatos().bd = principal;
    otra.CloseEx();
    return ruta;
}

TEST_F(CopiaSeguridad, UnaCopiaAntiguaSeRestauraYSeActualiza)
{
    const QString carpeta = CopiaEnCarpeta();
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    QFile::remove(copia);
    BaseAntigua(copia, 2, 5);
    Ejecuta(copia, u"create table MarcaCopia (x integer); insert into MarcaCopia (x) values (7);"_s);
    CambiaInf(carpeta, u"VersionDB"_s, u"2.5.0"_s);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);

    EXPECT_EQ(Restaura(carpeta), QStringList{});
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select Mayor || '.' || Menor || '.' || Revision from Versiones where \"Key\" = 'BD'"),
              u"2.10.0"_s);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia"), u"7"_s);
    EXPECT_TRUE(base.bd.IsOpen());
    EXPECT_TRUE(BDIntacta(base.ruta));
    EXPECT_FALSE(QFileInfo::exists(RutaAntesDeRestaurar(base.ruta)));
}

// The restored file is in place when its upgrade fails: the live one comes
// back all the same.
TEST_F(CopiaSeguridad, UnaActualizacionFallidaDevuelveLaBaseAnterior)
{
    const QString carpeta = CopiaEnCarpeta();
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    QFile::remove(copia);
    BaseAntigua(copia, 1, 0);
    CambiaInf(carpeta, u"VersionDB"_s, u"1.0.0"_s);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    ContextoDatos().hashContraseña = nullptr;
    // A copy the teacher keeps under the name an upgrade's copy would take.
    const QString suya = base.ruta + u".copia-1.0.0"_s;
    CopiaBDEnLinea(base.ruta, suya);

    const QStringList lineas = Restaura(carpeta);
    EXPECT_EQ(ConsultaArchivo(suya, "select count(*) from MarcaCopia"), u"2"_s);
    QFile::remove(suya);
    ASSERT_EQ(lineas.size(), 2) << lineas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(lineas[0].endsWith(u" durante la restauración de la copia de seguridad"_s)) << lineas[0].toStdString();
    EXPECT_EQ(lineas[1], u"No se ha restaurado la copia de seguridad: se conserva la base de datos anterior "
                         u"durante la restauración de la copia de seguridad"_s);
    EXPECT_TRUE(base.bd.IsOpen());
    EXPECT_TRUE(BDIntacta(base.ruta));
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select Mayor || '.' || Menor from Versiones where \"Key\" = 'BD'"), u"2.10"_s);
    BDIntactaConMarca(u"2"_s);
}

// The backup's file took the live name, but the folder could not be flushed:
// after a power cut either file could hold the name. The restore is undone
// as any failure after the swap, and says why.
TEST_F(CopiaSeguridad, SinVolcarLaCarpetaNoSeDaPorRestaurada)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(base.ruta).constData(), &st), 0);
    gSinVolcar = CarpetaSinVolcar{QFile::encodeName(QFileInfo(base.ruta).absolutePath()), QFile::encodeName(base.ruta),
                                  st.st_ino};
    const QStringList lineas = Restaura(carpeta);
    gSinVolcar.reset();
    ASSERT_EQ(lineas.size(), 2) << lineas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(lineas[0].contains(
        u"(No se puede escribir en la carpeta %1: error de lectura o escritura en el "
        u"disco.) durante la restauración"_s.arg(QDir::toNativeSeparators(QFileInfo(base.ruta).absolutePath()))))
        << lineas[0].toStdString();
    EXPECT_EQ(lineas[1], u"No se ha restaurado la copia de seguridad: se conserva la base de datos anterior "
                         u"durante la restauración de la copia de seguridad"_s);
    BDIntactaConMarca(u"2"_s);
}

// Nor can it be flushed once the earlier file is back under the live name:
// a power cut could still leave the backup there, so the restore does not
// say the earlier database is kept; it is open, and the data are its own.
TEST_F(CopiaSeguridad, UnaVueltaSinVolcarNoDiceQueSeConservaLaAnterior)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    FijaAlApartar([&] {
        gCarpetaQueFalla = QFile::encodeName(QFileInfo(base.ruta).absolutePath());
        gCarpetaSinVolcarDesde = 1;
        gCarpetaSinVolcar = false;
    });
    const QStringList lineas = Restaura(carpeta);
    gCarpetaSinVolcarDesde = 0;
    gCarpetaQueFalla.clear();
    EXPECT_TRUE(gCarpetaSinVolcar);
    ASSERT_EQ(lineas.size(), 2) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(lineas[1], u"No se ha restaurado la copia de seguridad y la base de datos anterior ha vuelto a «%1», "
                         u"pero no se ha podido asegurar que haya quedado así en el disco: error de lectura o "
                         u"escritura en el disco durante la restauración de la copia de seguridad"_s.arg(base.ruta));
    BDIntactaConMarca(u"2"_s);
}

// The restore done, the earlier file is removed but the folder cannot be
// flushed after (a failing device): a power cut could bring it back, so the
// restore says so instead of nothing; the restored data are live.
TEST_F(CopiaSeguridad, LaBaseAnteriorQuitadaSinVolcarSeDice)
{
    const QString carpeta = CopiaEnCarpeta();
    const auto restaura = [&](int desde, QStringList& avisos) {
        gCarpetaQueFalla = QFile::encodeName(QFileInfo(base.ruta).absolutePath());
        gCarpetaSinVolcarDesde = desde;
        gCarpetaSinVolcar = false;
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        p.Importar();
        const QStringList errores = LineasDeError(p);
        avisos << LineasDeAviso(p);
        p.Cerrar();
        const int quedan = gCarpetaSinVolcarDesde;
        gCarpetaSinVolcarDesde = 0;
        gCarpetaQueFalla.clear();
        EXPECT_EQ(errores, QStringList{});
        return quedan;
    };
    // How many flushes of the folder a restore makes: the earlier file's
    // removal makes the last but one (the mark that told it may go, the
    // last).
    constexpr int kMuchos = 1000;
    QStringList avisos;
    const int volcados = kMuchos - restaura(kMuchos, avisos);
    ASSERT_EQ(avisos, QStringList{});
    ASSERT_GT(volcados, 1);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    restaura(volcados - 1, avisos);
    EXPECT_TRUE(gCarpetaSinVolcar);
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    EXPECT_EQ(avisos, QStringList{u"La copia de seguridad se ha restaurado, pero no se ha podido asegurar que la base "
                                  u"de datos que había antes de ella («%1») se haya quitado del disco: error de "
                                  u"lectura o escritura en el disco"_s.arg(antes)});
    EXPECT_FALSE(QFileInfo::exists(antes));
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
}

// The start removes the earlier file a finished restore marked as its own,
// but the folder cannot be flushed after: the next start would remove it
// again should a power cut bring it back, so nothing is said, least of all
// that the file is still there.
TEST_F(CopiaSeguridad, UnArranqueQueQuitaLaBaseAnteriorSinVolcarNoDiceQueSigue)
{
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    ASSERT_TRUE(EscribeArchivoEntero(antes, "la base de antes"));
    ASSERT_TRUE(MarcaRestauracionTerminada(base.ruta));
    gCarpetaQueFalla = QFile::encodeName(QFileInfo(base.ruta).absolutePath());
    gCarpetaSinVolcarDesde = 1;
    gCarpetaSinVolcar = false;
    const QStringList avisos = BorraAntesDeRestaurarAbandonado(base.ruta);
    gCarpetaSinVolcarDesde = 0;
    gCarpetaQueFalla.clear();
    EXPECT_TRUE(gCarpetaSinVolcar);
    EXPECT_EQ(avisos, QStringList{});
    EXPECT_FALSE(QFileInfo::exists(antes));
}

// The same, and another program opens the backup under the live name
// before the flush fails: the earlier file is not put back under it, whose
// log would then be read over it.
TEST_F(CopiaSeguridad, SinVolcarLaCarpetaConLaCopiaAbiertaNoSeMezclan)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(base.ruta).constData(), &st), 0);
    sqlite3* otro = nullptr;
    gSinVolcar = CarpetaSinVolcar{
        QFile::encodeName(QFileInfo(base.ruta).absolutePath()), QFile::encodeName(base.ruta), st.st_ino, [&] {
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            RegistraFuncionesAccess(otro);
            EXPECT_EQ(sqlite3_exec(otro,
                                   "pragma journal_mode=wal; create table DelOtro (x "
                                   "integer); insert into DelOtro (x) values (1);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(otro);
        }};
    const QStringList lineas = Restaura(carpeta);
    gSinVolcar.reset();
    ASSERT_TRUE(otro);
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_TRUE(lineas.last().startsWith(u"No se ha podido deshacer la restauración: la base de datos anterior sigue "
                                         u"en «"_s
                                         + antes + u"»"_s))
        << lineas.join(u"\n"_s).toStdString();
    ASSERT_TRUE(QFileInfo::exists(antes));
    EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from MarcaCopia"), u"2"_s);
    EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from sqlite_master where name = 'DelOtro'"), u"0"_s);
    sqlite3_close_v2(otro);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from DelOtro"), u"1"_s);
    ASSERT_TRUE(QFile::remove(base.ruta));
    ASSERT_TRUE(QFile::rename(antes, base.ruta));
    base.bd.OpenMDB(base.ruta);
}

// Another program with the database open keeps its log beside it: the file
// is not replaced under it.
TEST_F(CopiaSeguridad, NoSeRestauraMientrasOtroProgramaLaTieneAbierta)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otra, "select count(*) from MarcaCopia", nullptr, nullptr, nullptr), SQLITE_OK);

    const QStringList lineas = Restaura(carpeta);
    sqlite3_close_v2(otra);
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas[0].contains(u"abierta en otro programa"_s)) << lineas[0].toStdString();
    BDIntactaConMarca(u"2"_s);
}

// Another program that opens the database after the check that none has it
// open, before the renames, is kept out until they are done: nothing it
// writes goes into the file set aside.
TEST_F(CopiaSeguridad, OtroProgramaNoEntraEntreLaComprobacionYElCambio)
{
    const QString sqlite = QStandardPaths::findExecutable(u"sqlite3"_s);
    ASSERT_FALSE(sqlite.isEmpty()) << "the sqlite3 command is needed";
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    int salida = -1;
    QString error;
    FijaFalloAntesDeSustituir([&] {
        QProcess otro;
        otro.start(sqlite, {u"-bail"_s, u"-cmd"_s, u".timeout 300"_s, base.ruta,
                            u"pragma journal_mode=wal; insert into MarcaCopia (x) values (3);"_s});
        otro.waitForFinished();
        salida = otro.exitStatus() == QProcess::NormalExit ? otro.exitCode() : -2;
        error = QString::fromUtf8(otro.readAllStandardError());
    });

    EXPECT_EQ(Restaura(carpeta), QStringList{});
    EXPECT_NE(salida, 0);
    EXPECT_TRUE(error.contains(u"locked"_s)) << error.toStdString();
    BDIntactaConMarca(u"1"_s);
}

class LectorQueFalla : public LectorJet {
public:
    void Convierte(const QString&, const QString&) override { throw ErrorEjecucion(321, u"ilegible"_s); }
};

// A Windows program's backup: its Jet file is read into SQLite and restored
// like any other.
class LectorQueCopia : public LectorJet {
public:
    QString fuente;
    QStringList leidos;
    void Convierte(const QString& origen, const QString& destino) override
    {
        leidos << QFileInfo(origen).fileName();
        CopiaBDEnLinea(fuente, destino);
    }
};

TEST_F(CopiaSeguridad, UnaCopiaJetSeConvierteYSeRestaura)
{
    const QString carpeta = CopiaEnCarpeta();
    LectorQueCopia lector;
    lector.fuente = tmp.Ruta(u"convertida.mdb"_s);
    ASSERT_TRUE(QFile::rename(carpeta + u"/Exportar.mdb"_s, lector.fuente));
    QFile f(carpeta + u"/Exportar.mdb"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4, '\0') + "Standard Jet DB" + QByteArray(2000, '\0'));
    f.close();
    InstalaLectorJet(&lector);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);

    EXPECT_EQ(Restaura(carpeta), QStringList{});
    EXPECT_EQ(lector.leidos, QStringList{u"Exportar.mdb"_s});
    BDIntactaConMarca(u"1"_s);
}

bool MismoArchivoPrueba(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_ino == sb.st_ino && sa.st_dev == sb.st_dev;
}

struct Rechazo {
    const char* nombre;
    std::function<void(EntornoPaquete&, const QString&)> prepara;
    QStringList lineas; // the last error lines, in order
};


} // namespace

// Refusals that change nothing: the live database stays open, whole and as
// it was.
TEST_F(CopiaSeguridad, RechazosQueNoTocanNada)
{
    static LectorQueFalla lector;
    const auto inf = [](const char* clave, const char* valor) {
        return [=](EntornoPaquete&, const QString& c) {
            CambiaInf(c, QString::fromLatin1(clave), QString::fromLatin1(valor));
        };
    };
    const auto escribe = [](QByteArray datos) {
        return [=](EntornoPaquete&, const QString& c) {
            QFile f(c + u"/Exportar.mdb"_s);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(datos);
        };
    };
    const QString version = u"Versión incorrecta durante la restauración de la copia de seguridad"_s;
    const QString tipo = u"Tipo de base de datos incorrecto durante la restauración de la copia de seguridad"_s;
    const QString dañada = u"La base de datos de la copia de seguridad está dañada"_s;
    const QString sinBD =
        u"La copia de seguridad no contiene una base de datos durante la restauración de la copia de seguridad"_s;
    const auto sql = [](const char* sentencias) {
        return [=](EntornoPaquete&, const QString& c) {
            Ejecuta(c + u"/Exportar.mdb"_s, QString::fromUtf8(sentencias));
        };
    };
    const QString incompleta =
        u"A la base de datos de la copia de seguridad le faltan tablas o columnas que el programa necesita: "_s;
    const QString conserva = u"No se ha restaurado la copia de seguridad: se conserva la base de datos anterior "
                             u"durante la restauración de la copia de seguridad"_s;
    const QString nadieEntra =
        u"La copia de seguridad no tiene ningún usuario que pueda iniciar una sesión: con "
        u"ella no se podría entrar en el programa durante la restauración de la copia de seguridad"_s;
    const std::vector<Rechazo> casos = {
        {"más nueva", inf("VersionDB", "2.11.0"), {version}},
        {"mayor más nueva", inf("VersionDB", "3.0.0"), {version}},
        {"revisión más nueva", inf("VersionDB", "2.10.1"), {version}},
        {"versión sin puntos", inf("VersionDB", "x"), {version}},
        {"servidor en la configuración", [](EntornoPaquete& e, const QString&) { e.usaODBC = true; }, {tipo}},
        {"copia de servidor en archivo", inf("TipoDB", "2"), {tipo}},
        {"no es SQLite", escribe(QByteArray(4096, 'x')), {dañada}},
        {"truncada",
         [](EntornoPaquete&, const QString& c) {
             QFile f(c + u"/Exportar.mdb"_s);
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         {dañada}},
        {"sin base", [](EntornoPaquete&, const QString& c) { QFile::remove(c + u"/Exportar.mdb"_s); }, {sinBD}},
        {"base fuera de la carpeta", inf("DB", "../BD.mdb"), {sinBD}},
        {"versión del archivo más nueva",
         [](EntornoPaquete&, const QString& c) {
             Ejecuta(c + u"/Exportar.mdb"_s, u"update Versiones set Mayor = 2, Menor = 11 where \"Key\" = 'BD'"_s);
         },
         {version}},
        {"sin una tabla",
         sql("drop table Usuarios"),
         {incompleta + u"Usuarios durante la restauración de la copia de seguridad"_s}},
        {"sin una columna",
         sql("alter table Preguntas drop column Aud"),
         {incompleta + u"Preguntas.Aud durante la restauración de la copia de seguridad"_s}},
        {"una vista en lugar de la tabla",
         sql("drop table Usuarios; create view Usuarios as select 1 as \"Index\", 'A' as Login"),
         {incompleta + u"Usuarios durante la restauración de la copia de seguridad"_s}},
        {"antigua sin una tabla de su versión",
         [](EntornoPaquete&, const QString& c) {
             const QString copia = c + u"/Exportar.mdb"_s;
             QFile::remove(copia);
             BaseAntigua(copia, 2, 5);
             Ejecuta(copia, u"drop table Videos"_s);
             CambiaInf(c, u"VersionDB"_s, u"2.5.0"_s);
         },
         {incompleta + u"Videos durante la restauración de la copia de seguridad"_s}},
        // The program could not be started on it: nobody could log in. A
        // user the login cannot take: found by its login name, taken by a
        // user number other than 0 as the login reads it.
        {"sin usuarios", sql("delete from Usuarios"), {nadieEntra}},
        {"sin login", sql("update Usuarios set Login = null"), {nadieEntra}},
        {"de login vacío", sql("update Usuarios set Login = ''"), {nadieEntra}},
        {"de número 0", sql("update Usuarios set \"Index\" = 0"), {nadieEntra}},
        {"de número que el login lee como 0", sql("update Usuarios set \"Index\" = 4294967296"), {nadieEntra}},
        // No password gives the hash it holds.
        {"de contraseña imposible", sql("update Usuarios set Passwd = -1"), {nadieEntra}},
        // Its name finds another row first, one numbered 0.
        {"otro de número 0 con el mismo nombre",
         sql("update Usuarios set Login = 'ana'; insert into Usuarios (\"Index\", Login, Nombre) values (0, 'ANA', "
             "'Ana')"),
         {nadieEntra}},
        {"antigua sin usuarios",
         [](EntornoPaquete&, const QString& c) {
             const QString copia = c + u"/Exportar.mdb"_s;
             QFile::remove(copia);
             BaseAntigua(copia, 1, 0);
             Ejecuta(copia, u"delete from Usuarios"_s);
             CambiaInf(c, u"VersionDB"_s, u"1.0.0"_s);
         },
         {nadieEntra}},
        {"Jet ilegible",
         [](EntornoPaquete&, const QString& c) {
             InstalaLectorJet(&lector);
             QFile f(c + u"/Exportar.mdb"_s);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4, '\0') + "Standard Jet DB" + QByteArray(2000, '\0'));
         },
         {u"Error 321 (ilegible) durante la restauración de la copia de seguridad"_s, conserva}},
    };
    for (const Rechazo& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const EntornoPaquete guardado = entorno;
        const QString carpeta = CopiaEnCarpeta();
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        caso.prepara(entorno, carpeta);
        const QStringList lineas = Restaura(carpeta);
        ASSERT_GE(lineas.size(), caso.lineas.size());
        const QStringList ultimas = lineas.mid(lineas.size() - caso.lineas.size());
        for (int i = 0; i < caso.lineas.size(); ++i)
            EXPECT_TRUE(ultimas[i].startsWith(caso.lineas[i])) << ultimas[i].toStdString();
        BDIntactaConMarca(u"2"_s);
        base.bd.Execute(u"delete from MarcaCopia where x = 2"_s);
        entorno = guardado;
        InstalaLectorJet(nullptr);
        QDir(carpeta).removeRecursively();
    }
}

// What runs on its own does not come over: one update of Usuarios would
// empty Preguntas. What the program's schema has all does.
TEST_F(CopiaSeguridad, LaCopiaRestauradaNoTraeDisparadoresNiVistas)
{
    const QString carpeta = CopiaEnCarpeta();
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    // The indexes the program keeps for its own reads are made again when it
    // opens the restored file, whether the backup had them or not.
    const char* objetos = "select group_concat(type || ' ' || name, ', ') from (select type, name from "
                          "sqlite_schema where name not in ('Preguntas_Categ', 'Categs2_Madre', "
                          "'Preguntas_CategCorrecta') order by type, name)";
    const QString propios = ConsultaArchivo(copia, objetos);
    Ejecuta(copia, u"insert into Preguntas (Preg) values ('¿Dos y dos?');"
                   u"create trigger Vacia after update on Usuarios begin delete from Preguntas; end;"
                   u"create view Todas as select * from Preguntas;"
                   u"create unique index Unica on Preguntas (Nivel);"_s);

    EXPECT_EQ(Restaura(carpeta), QStringList{});
    EXPECT_EQ(ConsultaArchivo(base.ruta, objetos).toStdString(), propios.toStdString());
    base.bd.Execute(u"update Usuarios set Cargo = 'Jefe'"_s);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from Preguntas"), u"1"_s);
    BDIntactaConMarca(u"1"_s);
}

namespace {

// A backup of schema 1.0 whose upgrade fails once it holds the live name.
QString CopiaQueFallaAlActualizar(const QString& carpeta)
{
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    QFile::remove(copia);
    BaseAntigua(copia, 1, 0);
    CambiaInf(carpeta, u"VersionDB"_s, u"1.0.0"_s);
    ContextoDatos().hashContraseña = nullptr;
    return copia;
}

} // namespace

// What an earlier restore left beside the database decides whether the next
// one runs: only what is proven of no more use goes; the earlier database of
// one that did not finish stays, named, and nothing is touched.
TEST_F(CopiaSeguridad, LoQueDejoOtraRestauracionDecideSiSeRestaura)
{
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    const QString dejada = u"Una restauración anterior no terminó y dejó en «"_s + antes + u"» la base de datos"_s;
    const auto anterior = [&] {
        CopiaBDEnLinea(base.ruta, antes);
        Ejecuta(antes, u"insert into MarcaCopia (x) values (7);"_s);
    };
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        QString linea; // the refusal's start; none when it restores
        bool quedaAntes = true;
        bool enCurso = false; // another restore holds the lock
    };
    const std::vector<Caso> casos = {
        {"anterior de una restauración que no terminó", anterior, dejada},
        {"anterior de una restauración terminada",
         [&] {
             anterior();
             ASSERT_TRUE(MarcaRestauracionTerminada(base.ruta));
         },
         {},
         false},
        {"segundo nombre de la base",
         [&] { ASSERT_EQ(::link(QFile::encodeName(base.ruta).constData(), QFile::encodeName(antes).constData()), 0); },
         {},
         false},
        {"otra restauración en curso", [] {}, u"Otro programa está restaurando una copia de seguridad"_s, false, true},
        {"una carpeta con el nombre", [&] { ASSERT_TRUE(QDir().mkpath(antes)); },
         u"«"_s + antes + u"» ya existe y no lo dejó ninguna restauración"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = CopiaEnCarpeta();
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        c.prepara();
        const QByteArray dejadaBytes = QFileInfo(antes).isFile() ? PruebaPaquete::LeeArchivo(antes) : QByteArray();
        QStringList lineas;
        {
            std::optional<CerrojoRestauracion> otra;
            if (c.enCurso)
                otra.emplace(base.ruta);
            lineas = Restaura(carpeta);
        }
        EXPECT_EQ(QFileInfo::exists(antes), c.quedaAntes);
        if (c.linea.isEmpty()) {
            EXPECT_EQ(lineas, QStringList{});
            BDIntactaConMarca(u"1"_s);
        } else {
            ASSERT_EQ(lineas.size(), 1) << lineas.join(u"\n"_s).toStdString();
            EXPECT_TRUE(lineas[0].startsWith(c.linea)) << lineas[0].toStdString();
            EXPECT_TRUE(base.bd.IsOpen());
            EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
            if (!dejadaBytes.isEmpty())
                EXPECT_EQ(PruebaPaquete::LeeArchivo(antes), dejadaBytes);
        }
        if (QFileInfo(antes).isDir())
            QDir().rmdir(antes);
        QFile::remove(antes);
        base.bd.Execute(u"delete from MarcaCopia where x = 2"_s);
        QDir(carpeta).removeRecursively();
    }
}

// What a teacher keeps under the name of the mark a finished restore writes
// is not the restore's: the restore runs, and it stays as it was.
TEST_F(CopiaSeguridad, LoQueTieneElNombreDeLaMarcaSeConserva)
{
    const QString marca = RutaRestauracionTerminada(base.ruta);
    const QString notas = tmp.Ruta(u"notas.txt"_s);
    ASSERT_TRUE(EscribeArchivoEntero(notas, "mis notas\n"));
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"un archivo", [&] { ASSERT_TRUE(EscribeArchivoEntero(marca, "mis notas\n")); }},
        {"un enlace a un archivo",
         [&] { ASSERT_EQ(::symlink(QFile::encodeName(notas).constData(), QFile::encodeName(marca).constData()), 0); }},
    };
    for (const auto& [nombre, prepara] : casos) {
        SCOPED_TRACE(nombre);
        const QString carpeta = CopiaEnCarpeta();
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        prepara();
        const QString enlace = QFileInfo(marca).symLinkTarget();
        EXPECT_EQ(Restaura(carpeta), QStringList{});
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
        EXPECT_FALSE(QFileInfo::exists(RutaAntesDeRestaurar(base.ruta)));
        EXPECT_EQ(QFileInfo(marca).symLinkTarget(), enlace);
        EXPECT_EQ(PruebaPaquete::LeeArchivo(marca), "mis notas\n");
        EXPECT_EQ(PruebaPaquete::LeeArchivo(notas), "mis notas\n");
        QFile::remove(marca);
        QDir(carpeta).removeRecursively();
    }
}

// A link under the mark's name is never read as the mark, even when what it
// leads to is a mark that names the earlier file: that file stays, neither
// the start nor a restore takes it for a finished restore's, and the link
// and what it leads to stay as they are.
TEST_F(CopiaSeguridad, UnEnlaceConElNombreDeLaMarcaNoSeSigue)
{
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    const QString marca = RutaRestauracionTerminada(base.ruta);
    const QString otra = tmp.Ruta(u"otra-marca"_s);
    const std::pair<const char*, std::function<QStringList()>> casos[] = {
        {"el arranque", [&] { return BorraAntesDeRestaurarAbandonado(base.ruta); }},
        {"una restauración", [&] { return Restaura(CopiaEnCarpeta()); }},
    };
    for (const auto& [nombre, prueba] : casos) {
        SCOPED_TRACE(nombre);
        CopiaBDEnLinea(base.ruta, antes);
        Ejecuta(antes, u"insert into MarcaCopia (x) values (7);"_s);
        ASSERT_TRUE(MarcaRestauracionTerminada(base.ruta));
        ASSERT_TRUE(QFile::rename(marca, otra));
        ASSERT_EQ(::symlink(QFile::encodeName(otra).constData(), QFile::encodeName(marca).constData()), 0);
        const QByteArray texto = PruebaPaquete::LeeArchivo(otra);
        EXPECT_TRUE(AntesDeRestaurarSinTerminar(base.ruta));
        const QStringList lineas = prueba();
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u"\n"_s).toStdString();
        EXPECT_TRUE(lineas[0].startsWith(u"Una restauración anterior no terminó y dejó en «"_s + antes + u"»"_s))
            << lineas[0].toStdString();
        EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from MarcaCopia"), u"2"_s);
        EXPECT_EQ(QFileInfo(marca).symLinkTarget(), otra);
        EXPECT_EQ(PruebaPaquete::LeeArchivo(otra), texto);
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
        ASSERT_TRUE(QFile::remove(marca));
        ASSERT_TRUE(QFile::remove(otra));
        ASSERT_TRUE(QFile::remove(antes));
        QDir(tmp.Ruta(u"copia"_s)).removeRecursively();
    }
}

// The earlier database cannot be put back after a failed upgrade: the line
// says where it stays, not that it was kept, and the backup's half-upgraded
// file is not opened to be written.
TEST_F(CopiaSeguridad, UnaVueltaAtrasFallidaDiceDondeEstaLaBaseAnterior)
{
    const QString carpeta = CopiaEnCarpeta();
    CopiaQueFallaAlActualizar(carpeta);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    // The upgrade fails once the earlier file cannot be renamed any more.
    std::optional<SoloLecturaPrueba> fija;
    ContextoDatos().hashContraseña = [&](QString&) -> std::int32_t {
        fija.emplace(antes);
        throw ErrorEjecucion(57, u"corte"_s);
    };
    const QStringList lineas = Restaura(carpeta);
    ContextoDatos().hashContraseña = nullptr;
    const bool activa = fija && fija->Activo();
    fija.reset();
    if (!activa)
        GTEST_SKIP() << "no se puede fijar el archivo";
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_TRUE(lineas.last().startsWith(u"No se ha podido deshacer la restauración: la base de datos anterior sigue "
                                         u"en «"_s
                                         + antes + u"»"_s))
        << lineas.join(u"\n"_s).toStdString();
    EXPECT_FALSE(lineas.join(u"\n"_s).contains(u"se conserva la base de datos anterior"_s));
    EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from MarcaCopia"), u"2"_s);
    EXPECT_FALSE(base.bd.IsOpen());
    // The start that follows says where it is.
    const QStringList avisos = BorraRestosOperaciones(entorno);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(antes)) << avisos[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(antes));
    ASSERT_TRUE(QFile::remove(base.ruta));
    ASSERT_TRUE(QFile::rename(antes, base.ruta));
    base.bd.OpenMDB(base.ruta);
}

// A restore, in a child process as in another program, of a backup whose
// upgrade fails. para installs, in the child, where it stops (calling the
// function it is given there); mientras runs in the test while it is
// stopped. The restore's lines, or none when the child failed.
QStringList CopiaSeguridad::RestauracionDetenida(const std::function<void(std::function<void()>)>& para,
                                                 const std::function<void()>& mientras)
{
    const QString carpeta = CopiaEnCarpeta();
    CopiaQueFallaAlActualizar(carpeta);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    base.bd.CloseEx();
    const QString salida = tmp.Ruta(u"lineas.txt"_s);
    int detenida[2], sigue[2];
    if (::pipe(detenida) != 0 || ::pipe(sigue) != 0)
        return {};
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        para([&] {
            char c = 'x';
            if (::write(detenida[1], &c, 1) != 1 || ::read(sigue[0], &c, 1) != 1)
                ::_exit(3);
        });
        base.bd.OpenMDB(base.ruta);
        const QStringList lineas = Restaura(carpeta);
        ::_exit(EscribeArchivoEntero(salida, lineas.join(u"\n"_s).toUtf8()) ? 0 : 4);
    }
    char c = 0;
    const bool parada = hijo > 0 && ::read(detenida[0], &c, 1) == 1;
    if (parada)
        mientras();
    int estado = 0;
    const bool hecha = parada && ::write(sigue[1], &c, 1) == 1 && ::waitpid(hijo, &estado, 0) == hijo
                       && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    for (const int fd : {detenida[0], detenida[1], sigue[0], sigue[1]})
        ::close(fd);
    EXPECT_TRUE(hecha);
    return hecha ? QString::fromUtf8(PruebaPaquete::LeeArchivo(salida)).split(u'\n') : QStringList{};
}

// A restore in one program and a start of another in the middle of it: the
// start does not take the second name for a leftover, so that when the
// restore fails after the backup took the live name, the earlier database is
// put back as the restore says.
TEST_F(CopiaSeguridad, UnArranqueDuranteUnaRestauracionNoBorraLaBaseAnterior)
{
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    const QStringList lineas = RestauracionDetenida(&FijaAlApartar, [&] {
        // The other program's start, while the restore holds the live file
        // under both names.
        EXPECT_TRUE(MismoArchivoPrueba(antes, base.ruta));
        const QStringList avisos = BorraRestosOperaciones(entorno);
        EXPECT_EQ(avisos, QStringList{});
        EXPECT_TRUE(QFileInfo::exists(antes));
    });
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_EQ(lineas.last(), u"No se ha restaurado la copia de seguridad: se conserva la base de datos anterior "
                             u"durante la restauración de la copia de seguridad"_s);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select Mayor || '.' || Menor from Versiones where \"Key\" = 'BD'"),
              u"2.10"_s);
    EXPECT_FALSE(QFileInfo::exists(antes));
    base.bd.OpenMDB(base.ruta);
}

// Another program opens the database while the restore upgrades the backup
// in its place, and writes. When the upgrade fails, the earlier file is not
// put back over what that program wrote: kept open, it would go on writing
// into a file no name leads to (and, in write-ahead mode, keep a log under
// the database's name); closed, what it wrote would be gone with the
// backup. Both files stay, and the restore says where the earlier one is.
TEST_F(CopiaSeguridad, UnProgramaQueAbreLaCopiaPuestaNoLaMezclaConLaAnterior)
{
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    // The upgrade stops after its first step, with the backup under the live
    // name; a later step fails.
    struct Pausa : ProgresoActualizacion {
        std::function<void()> para;
        void Mostrar(const QString&, const QString&, int) override { }
        void Valor(int) override
        {
            if (para)
                std::exchange(para, {})();
        }
        void Maximo2(int) override { }
        void Valor2(int) override { }
        int LeeValor2() const override { return 0; }
        void Barras(int) override { }
        void Cierra() override { }
    } pausa;
    struct Caso {
        const char* nombre;
        bool vacia; // its log emptied into the file, as a checkpoint does
        bool cierra; // before the restore fails
    };
    for (const Caso& c : {Caso{"la sigue teniendo abierta", false, false},
                          Caso{"vacía su diario y la sigue teniendo abierta", true, false},
                          Caso{"la cierra antes del fallo", false, true}}) {
        SCOPED_TRACE(c.nombre);
        sqlite3* otro = nullptr;
        const QStringList lineas = RestauracionDetenida(
            [&](std::function<void()> para) {
                pausa.para = std::move(para);
                ContextoDatos().progreso = &pausa;
            },
            [&] {
                // The other program, as it starts: it opens what has the
                // name now, reads it, goes over to write-ahead mode and
                // writes.
                ASSERT_EQ(
                    sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr),
                    SQLITE_OK);
                RegistraFuncionesAccess(otro);
                sqlite3_busy_timeout(otro, 5000);
                EXPECT_EQ(sqlite3_exec(otro,
                                       "select count(*) from Versiones; pragma journal_mode=wal; create table DelOtro "
                                       "(x integer); insert into DelOtro (x) values (1);",
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK)
                    << sqlite3_errmsg(otro);
                if (c.vacia) {
                    EXPECT_EQ(sqlite3_exec(otro, "pragma wal_checkpoint(truncate);", nullptr, nullptr, nullptr),
                              SQLITE_OK);
                    EXPECT_EQ(QFileInfo(base.ruta + u"-wal"_s).size(), 0);
                }
                if (c.cierra) {
                    sqlite3_close_v2(otro);
                    otro = nullptr;
                }
            });
        ASSERT_FALSE(lineas.isEmpty());
        // It goes on working on what it opened.
        if (otro)
            sqlite3_exec(otro, "insert into DelOtro (x) values (2);", nullptr, nullptr, nullptr);
        // The earlier database is where the restore says, whole, while the
        // other program has the backup open and once it has closed it.
        const auto anteriorEntera = [&] {
            const QString anterior = QFileInfo::exists(antes) ? antes : base.ruta;
            EXPECT_TRUE(BDIntacta(anterior)) << anterior.toStdString();
            EXPECT_EQ(ConsultaArchivo(anterior, "select count(*) from MarcaCopia"), u"2"_s) << anterior.toStdString();
            EXPECT_EQ(ConsultaArchivo(anterior, "select Mayor || '.' || Menor from Versiones where \"Key\" = 'BD'"),
                      u"2.10"_s);
            EXPECT_EQ(ConsultaArchivo(anterior, "select count(*) from sqlite_master where name = 'DelOtro'"), u"0"_s);
            if (anterior == antes)
                EXPECT_TRUE(lineas.last().contains(antes)) << lineas.join(u"\n"_s).toStdString();
        };
        anteriorEntera();
        sqlite3_close_v2(otro);
        anteriorEntera();
        // What it wrote is in the file that has the name.
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from DelOtro"), c.cierra ? u"1"_s : u"2"_s);
        EXPECT_FALSE(lineas.join(u"\n"_s).contains(u"se conserva la base de datos anterior"_s))
            << lineas.join(u"\n"_s).toStdString();
        if (QFileInfo::exists(antes)) {
            ASSERT_TRUE(QFile::remove(base.ruta));
            ASSERT_TRUE(QFile::rename(antes, base.ruta));
        }
        base.bd.OpenMDB(base.ruta);
        base.bd.Execute(u"delete from MarcaCopia where x = 2"_s);
        QDir(tmp.Ruta(u"copia"_s)).removeRecursively();
    }
}

// Another program's write, begun (its row written, not yet committed) as
// soon as it starts, and committed once told to: 0 when its engine accepted
// it, 2 when refused at its start, 1 when the commit failed.
TEST(CopiaSeguridadHijo, EscribeHastaQueLeDiganQueConfirme)
{
    const QString bd = qEnvironmentVariable(kEscritorCopia);
    const QString senales = qEnvironmentVariable(kSenalesCopia);
    if (bd.isEmpty() || senales.isEmpty())
        GTEST_SKIP() << "only as the child of EscritorTrasRenombrar";
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(bd).constData(), &db) != SQLITE_OK)
        std::_Exit(2);
    RegistraFuncionesAccess(db);
    sqlite3_busy_timeout(db, 0);
    if (sqlite3_exec(db, "begin immediate; insert into MarcaCopia (x) values (7);", nullptr, nullptr, nullptr)
        != SQLITE_OK)
        std::_Exit(2);
    QFile(senales + u"/empezada"_s).open(QIODevice::WriteOnly);
    for (int i = 0; i < 6000 && !QFileInfo::exists(senales + u"/confirma"_s); ++i)
        ::usleep(10000);
    std::_Exit(sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
}

// The restore holds the earlier file alone, in exclusive mode, while the
// backup takes the live name, or the earlier file goes back under it while
// the backup is held so: such a hold only removes its rollback journal as
// it closes, by the database's name. A program that began a write on the
// file given the live name, right after the rename, may not have its
// journal removed under it: it is refused, or its write is accepted and in
// the file.
TEST_F(CopiaSeguridad, NadieBorraElDiarioDeQuienEscribeEnLaRestaurada)
{
    // The folder flush after the rename fails while the live name is not
    // the earlier file's: the earlier file goes back (where no second names
    // are made, a copy of it, whose return cannot be flushed either).
    const QString vuelta = u"No se ha restaurado la copia de seguridad y la base de datos anterior ha vuelto a «%1», "
                           u"pero no se ha podido asegurar que haya quedado así en el disco: error de lectura o "
                           u"escritura en el disco durante la restauración de la copia de seguridad"_s.arg(base.ruta);
    const QString conservada = u"No se ha restaurado la copia de seguridad: se conserva la base de datos anterior "
                               u"durante la restauración de la copia de seguridad"_s;
    struct Caso {
        const char* nombre;
        int enlace; // link()'s error, 0 when it makes the second name
        bool deshecha;
        QString linea; // the last one told
    };
    const Caso casos[] = {
        {"restaurada", 0, false, {}},
        {"restaurada sin enlaces", EPERM, false, {}},
        {"deshecha al no volcar la carpeta", 0, true, conservada},
        {"deshecha al no volcar la carpeta, sin enlaces", EPERM, true, vuelta},
    };
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    base.bd.CloseEx();
    const QString limpia = tmp.Ruta(u"limpia.mdb"_s);
    ASSERT_TRUE(QFile::copy(base.ruta, limpia));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(QFile::remove(base.ruta));
        ASSERT_TRUE(QFile::copy(limpia, base.ruta));
        base.bd.OpenMDB(base.ruta);
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(base.ruta).constData(), &st), 0);
        if (c.deshecha)
            gSinVolcar = CarpetaSinVolcar{QFile::encodeName(QFileInfo(base.ruta).absolutePath()),
                                          QFile::encodeName(base.ruta), st.st_ino, {}};
        gEnlaceFalla = c.enlace;
        EscritorTrasRenombrar escritor(base.ruta, c.deshecha ? 2 : 1);
        const QStringList lineas = Restaura(carpeta);
        gEnlaceFalla = 0;
        gSinVolcar.reset();
        ASSERT_TRUE(escritor.Llamado()) << "no file took the live name";
        EXPECT_EQ(lineas.size(), c.deshecha ? 2 : 0) << lineas.join(u"\n"_s).toStdString();
        EXPECT_EQ(lineas.value(lineas.size() - 1), c.linea);
        const int salida = escritor.Confirma();
        base.bd.CloseEx();
        CompruebaEscrituraAjena(salida, base.ruta);
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia where x = 2"),
                  c.deshecha ? u"1"_s : u"0"_s);
        EXPECT_FALSE(QFileInfo::exists(RutaAntesDeRestaurar(base.ruta)));
    }
    base.bd.OpenMDB(base.ruta);
}

namespace {

// After a restore that was not undone because another program wrote into
// the restored file: that write is in the live file, the earlier database
// whole where the last line says.
void CompruebaQueNoSeDeshizo(const QString& vivo, const QStringList& lineas)
{
    const QString antes = RutaAntesDeRestaurar(vivo);
    EXPECT_EQ(ConsultaArchivo(vivo, "select count(*) from MarcaCopia where x = 7"), u"1"_s)
        << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from MarcaCopia where x = 2"), u"1"_s);
    EXPECT_TRUE(lineas.value(lineas.size() - 1).contains(antes)) << lineas.join(u"\n"_s).toStdString();
    QFile::remove(antes);
}

} // namespace

// The folder flush after the rename fails, and meanwhile (the restore's
// hold of the earlier file already closed) another program opened the
// backup under the live name, wrote a row into it and committed: its engine
// told it the write was done. The undo may not throw that write away with
// the backup: the backup stays, and the restore says where the earlier
// database is.
TEST_F(CopiaSeguridad, UnaEscrituraConfirmadaEnLaRestauradaNoSePierdeAlDeshacer)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    base.bd.CloseEx();
    const QString limpia = tmp.Ruta(u"limpia.mdb"_s);
    ASSERT_TRUE(QFile::copy(base.ruta, limpia));
    for (const int enlace : {0, EPERM}) {
        SCOPED_TRACE(enlace ? "sin enlaces" : "segundo nombre");
        ASSERT_TRUE(QFile::remove(base.ruta));
        ASSERT_TRUE(QFile::copy(limpia, base.ruta));
        base.bd.OpenMDB(base.ruta);
        struct stat st { };
        ASSERT_EQ(::stat(QFile::encodeName(base.ruta).constData(), &st), 0);
        QTemporaryDir senales;
        // Told to commit before it begins: it writes and commits at once.
        QFile(senales.filePath(u"confirma"_s)).open(QIODevice::WriteOnly);
        int salida = -1;
        const auto escribe = [&] { salida = SalidaDe(LanzaEscritor(base.ruta, senales)); };
        gSinVolcar = CarpetaSinVolcar{QFile::encodeName(QFileInfo(base.ruta).absolutePath()),
                                      QFile::encodeName(base.ruta), st.st_ino, escribe};
        gEnlaceFalla = enlace;
        const QStringList lineas = Restaura(carpeta);
        gEnlaceFalla = 0;
        gSinVolcar.reset();
        ASSERT_EQ(salida, 0) << "the other program's write was not accepted";
        base.bd.CloseEx();
        CompruebaQueNoSeDeshizo(base.ruta, lineas);
    }
    base.bd.OpenMDB(base.ruta);
}

// As above, the folder flushed this time: another program writes into the
// backup under the live name and commits before the restore opens it, and
// the backup's upgrade then fails. The undo may not throw that write away.
TEST_F(CopiaSeguridad, UnaEscrituraConfirmadaAntesDeAbrirLaRestauradaNoSePierde)
{
    const QString carpeta = CopiaEnCarpeta();
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    QFile::remove(copia);
    BaseAntigua(copia, 1, 0);
    Ejecuta(copia, u"create table MarcaCopia (x integer); pragma journal_mode=delete;"_s);
    CambiaInf(carpeta, u"VersionDB"_s, u"1.0.0"_s);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    ContextoDatos().hashContraseña = nullptr;
    QTemporaryDir senales;
    QFile(senales.filePath(u"confirma"_s)).open(QIODevice::WriteOnly);
    int salida = -1;
    gCarpetaAlVolcar = QFile::encodeName(QFileInfo(base.ruta).absolutePath());
    std::function<void()> escribe;
    escribe = [&] {
        // Only once the backup has the live name.
        struct stat v { }, a { };
        if (::stat(QFile::encodeName(base.ruta).constData(), &v) != 0
            || ::stat(QFile::encodeName(RutaAntesDeRestaurar(base.ruta)).constData(), &a) != 0
            || v.st_ino == a.st_ino) {
            gAlVolcarCarpeta = escribe;
            return;
        }
        salida = SalidaDe(LanzaEscritor(base.ruta, senales));
    };
    gAlVolcarCarpeta = escribe;
    const QStringList lineas = Restaura(carpeta);
    gAlVolcarCarpeta = {};
    ASSERT_EQ(salida, 0) << "the other program's write was not accepted";
    base.bd.CloseEx();
    CompruebaQueNoSeDeshizo(base.ruta, lineas);
    base.bd.OpenMDB(base.ruta);
}

// Where no second name can be made, another program opens the copy of the
// earlier database by the name it is kept under and begins a write there.
// The folder flush after the rename then fails: the undo may not give that
// file the live name in the middle of the write (its journal would stay
// under the other name). It is not undone, and the restore says where the
// earlier database is, which takes that program's write.
TEST_F(CopiaSeguridad, NoSeDeshaceMientrasOtroProgramaEscribeEnLaAnterior)
{
    const QString carpeta = CopiaEnCarpeta();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(base.ruta).constData(), &st), 0);
    QTemporaryDir senales;
    int hijo = -1;
    FijaAlApartar([&] {
        hijo = LanzaEscritor(antes, senales);
        for (int i = 0; i < 6000 && !QFileInfo::exists(senales.filePath(u"empezada"_s)); ++i)
            ::usleep(10000);
    });
    gSinVolcar = CarpetaSinVolcar{QFile::encodeName(QFileInfo(base.ruta).absolutePath()),
                                  QFile::encodeName(base.ruta), st.st_ino, {}};
    gEnlaceFalla = EPERM;
    const QStringList lineas = Restaura(carpeta);
    gEnlaceFalla = 0;
    gSinVolcar.reset();
    FijaAlApartar({});
    ASSERT_TRUE(QFileInfo::exists(senales.filePath(u"empezada"_s))) << "the other program's write did not begin";
    QFile(senales.filePath(u"confirma"_s)).open(QIODevice::WriteOnly);
    const int salida = SalidaDe(hijo);
    base.bd.CloseEx();
    EXPECT_EQ(lineas.value(lineas.size() - 1),
              u"No se ha podido deshacer la restauración: la base de datos anterior sigue en «%1» (otro programa está "
              u"escribiendo en la base de datos anterior) durante la restauración de la copia de seguridad"_s.arg(
                  antes))
        << lineas.join(u"\n"_s).toStdString();
    // The backup under the live name; the earlier database, with that
    // program's write, where the restore says.
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
    CompruebaEscrituraAjena(salida, antes);
    EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from MarcaCopia where x = 2"), u"1"_s);
    QFile::remove(antes);
    base.bd.OpenMDB(base.ruta);
}

// A backup a teacher can log in to is restored, whatever rights its users
// have: the login lets in whoever it finds by name with a number other than
// 0, and gives that user the row's rights.
TEST_F(CopiaSeguridad, SeRestauraLaCopiaEnLaQueAlguienPuedeEntrar)
{
    struct Caso {
        const char* nombre;
        const char* sql;
        QString sinContraseña; // the settings' system user (WindowsLogin)
    };
    const Caso casos[] = {
        {"sin nadie con el derecho de administrar", "update Usuarios set Admin = 0"},
        {"derecho nulo", "update Usuarios set Admin = null"},
        {"derecho en texto", "update Usuarios set Admin = 'no'"},
        {"un profesor sin el derecho y el administrador de número 0",
         "update Usuarios set \"Index\" = 0; insert into Usuarios (\"Index\", Login, Nombre, Admin) values (5, "
         "'PROFE', 'Profe', 0)"},
        {"el usuario del sistema, que entra sin contraseña",
         "update Usuarios set Passwd = -1; insert into Usuarios (\"Index\", Login, Nombre, Passwd) values (5, "
         "'profe', 'Profe', -1)",
         u"PROFE"_s},
    };
    for (const auto& [nombre, sql, sinContraseña] : casos) {
        SCOPED_TRACE(nombre);
        entorno.loginSinContraseña = sinContraseña;
        const QString carpeta = CopiaEnCarpeta();
        Ejecuta(carpeta + u"/Exportar.mdb"_s, QString::fromUtf8(sql));
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        EXPECT_EQ(Restaura(carpeta), QStringList{});
        BDIntactaConMarca(u"1"_s);
        QDir(carpeta).removeRecursively();
        base.bd.Execute(u"delete from Usuarios"_s);
        base.bd.Execute(u"insert into Usuarios (Login, Nombre, Admin) values ('ADMINISTRADOR', 'Administrador', -1)"_s);
    }
}

// Before schema 2.2 a user's password is stored as it is typed; the upgrade
// makes it into its hash. Whatever text it is, its user enters after the
// restore; a backup whose users could never enter is refused all the same.
TEST_F(CopiaSeguridad, UnaCopiaAntiguaSeJuzgaComoGuardaSusContrasenas)
{
    ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
    const QString nadieEntra = u"La copia de seguridad no tiene ningún usuario que pueda iniciar una sesión"_s;
    struct Caso {
        std::uint8_t mayor, menor; // the backup's version
        const char* contraseña; // as typed; from 2.2 on, stored as its hash
        const char* sql; // besides the password
        bool restaura;
    };
    const std::string larga(200, 'z');
    const Caso casos[] = {
        {1, 0, "1234567890", "", true},
        {1, 0, "2024202420", "", true},
        {1, 0, "-15", "", true},
        {1, 0, "-15", "update Usuarios set \"Index\" = 0", false},
        {1, 0, "   ", "", true},
        {1, 0, larga.c_str(), "", true},
        // The last version that keeps the text, and the first that keeps
        // its hash.
        {2, 1, "-15", "", true},
        {2, 1, "", "", true},
        {2, 2, "ñandú€", "", true},
        {2, 2, "1073741824", "update Usuarios set Passwd = 1073741824", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(u"%1.%2 «%3» %4"_s.arg(int(c.mayor)).arg(int(c.menor)).arg(QString::fromUtf8(c.contraseña),
                                                                       QString::fromUtf8(c.sql))
                         .toStdString());
        const QString carpeta = CopiaEnCarpeta();
        const QString copia = carpeta + u"/Exportar.mdb"_s;
        QFile::remove(copia);
        BaseAntigua(copia, c.mayor, c.menor);
        QString clave = QString::fromUtf8(c.contraseña);
        const QString guardada = c.mayor > 2 || (c.mayor == 2 && c.menor >= 2)
                                     ? QString::number(HashContraseña(clave))
                                     : u"'%1'"_s.arg(clave);
        Ejecuta(copia, u"update Usuarios set Passwd = %1; %2"_s.arg(guardada, QString::fromUtf8(c.sql)));
        CambiaInf(carpeta, u"VersionDB"_s, u"%1.%2.0"_s.arg(int(c.mayor)).arg(int(c.menor)));
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        const QStringList lineas = Restaura(carpeta);
        if (c.restaura) {
            EXPECT_EQ(lineas, QStringList{});
            EXPECT_EQ(ConsultaArchivo(base.ruta, "select Mayor || '.' || Menor from Versiones where \"Key\" = 'BD'"),
                      u"2.10"_s);
            // What the login compares: the row found by the name, its number
            // and the hash of the password typed.
            QString tecleada = QString::fromUtf8(c.contraseña);
            auto fila = AbreUsuarioPorLogin(base.bd, u"administrador"_s);
            ASSERT_FALSE(fila->Eof());
            EXPECT_NE(NumeroUsuario(fila->Fields(u"Index"_s)->Value()), 0);
            EXPECT_EQ(ContraseñaGuardada(fila->Fields(u"Passwd"_s)->Value()), HashContraseña(tecleada));
            fila->CloseEx();
            // The restored backup is the live one now.
            base.bd.Execute(u"create table MarcaCopia (x integer)"_s);
            base.bd.Execute(u"insert into MarcaCopia (x) values (1)"_s);
        } else {
            ASSERT_EQ(lineas.size(), 1) << lineas.join(u"\n"_s).toStdString();
            EXPECT_TRUE(lineas[0].startsWith(nadieEntra)) << lineas[0].toStdString();
            BDIntactaConMarca(u"2"_s);
            base.bd.Execute(u"delete from MarcaCopia where x = 2"_s);
        }
        QDir(carpeta).removeRecursively();
    }
}

// The live file cannot be given its second name: only a file system that
// makes no hard links has it copied aside instead (and the restore runs);
// any other failure refuses the restore. Either way the database's name
// never goes missing: a program starting then would make a new database
// under it, which the backup would then replace under that program.
TEST_F(CopiaSeguridad, SinSegundoNombreSoloSeApartaDondeNoHayEnlaces)
{
    struct Caso {
        const char* nombre;
        int error;
        bool restaura;
    };
    const Caso casos[] = {
        {"vfat, exFAT", EPERM, true},          {"sin enlaces en la red", EOPNOTSUPP, true},
        {"sin la llamada", ENOSYS, true},      {"cuota llena", EDQUOT, false},
        {"error del disco", EIO, false},       {"sólo lectura", EROFS, false},
        {"demasiados nombres", EMLINK, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = CopiaEnCarpeta();
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        const Vivo antes = LeeVivo();
        bool conNombre = true;
        // The live file is held alone then: only its name is looked at.
        FijaAlApartar([&] {
            struct stat st { };
            conNombre = ::stat(QFile::encodeName(base.ruta).constData(), &st) == 0 && st.st_ino == antes.inodo;
        });
        gEnlaceFalla = c.error;
        const QStringList lineas = Restaura(carpeta);
        gEnlaceFalla = 0;
        FijaAlApartar({});
        EXPECT_TRUE(conNombre);
        if (c.restaura) {
            EXPECT_EQ(lineas, QStringList{});
            BDIntactaConMarca(u"1"_s);
            base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        } else {
            RechazadaSinTocar(lineas, c.error, antes);
        }
        base.bd.Execute(u"delete from MarcaCopia where x = 2"_s);
        QDir(carpeta).removeRecursively();
    }
}

// The same on a real disk out of files (tmpfs counts each name as one):
// link() fails with ENOSPC, and the restore says the disk is full.
TEST_F(CopiaSeguridad, UnDiscoSinArchivosLibresNoDejaLaBaseSinNombre)
{
    const QString carpeta = CopiaEnCarpeta();
    constexpr int kSinENOSPC = 77;
    const int r = EnDiscoConLaBase(
        64, [&](const Vivo& antes) {
            const QString relleno = QFileInfo(base.ruta).absolutePath() + u"/relleno"_s;
            QDir().mkpath(relleno);
            bool sinENOSPC = false, sinNombre = false;
            // Every file left is taken just before the second name is made.
            FijaFalloAntesDeSustituir([&] {
                for (int i = 0; i < 100000; ++i) {
                    const int fd = ::open(QFile::encodeName(relleno + u"/%1"_s.arg(i)).constData(),
                                          O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
                    if (fd < 0)
                        break;
                    ::close(fd);
                }
                const QByteArray prueba = QFile::encodeName(relleno + u"/enlace"_s);
                sinENOSPC = ::link(QFile::encodeName(base.ruta).constData(), prueba.constData()) == 0
                            || errno != ENOSPC;
                ::unlink(prueba.constData());
            });
            FijaAlApartar([&] { sinNombre = !QFileInfo::exists(base.ruta); });
            const QStringList lineas = Restaura(carpeta);
            FijaFalloAntesDeSustituir({});
            FijaAlApartar({});
            if (sinENOSPC)
                return kSinENOSPC;
            QDir(relleno).removeRecursively();
            EXPECT_FALSE(sinNombre);
            RechazadaSinTocar(lineas, ENOSPC, antes);
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
    if (r == -1)
        GTEST_SKIP() << "el sistema no deja montar un disco propio";
    ASSERT_NE(r, kSinENOSPC) << "link() no falla con ENOSPC en un tmpfs sin archivos libres";
    EXPECT_EQ(r, 0);
}

// Where no second name can be made, the earlier database is copied aside
// while the restore holds it alone: killed then, the restore leaves it under
// its own name. A copy that holds what the live file holds is no choice for
// the teacher: the next start removes it without a word, and a restore runs.
// Once the live file has changed since (a program wrote into it), the copy
// holds data of its own: it stays, and the start says where it is.
TEST_F(CopiaSeguridad, SinEnlacesUnaRestauracionMuertaDejaLaBaseEnSuSitio)
{
    const QString carpeta = CopiaEnCarpeta();
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    for (const bool cambiada : {false, true}) {
        SCOPED_TRACE(cambiada ? "cambiada después" : "igual");
        base.bd.CloseEx();
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            gEnlaceFalla = EPERM;
            FijaAlApartar([] { ::raise(SIGKILL); });
            base.bd.OpenMDB(base.ruta);
            Restaura(carpeta);
            ::_exit(0);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
        EXPECT_TRUE(BDIntacta(base.ruta));
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
        ASSERT_TRUE(QFileInfo::exists(antes));
        if (cambiada)
            Ejecuta(base.ruta, u"update MarcaCopia set x = 3 where x = 2"_s);
        const QStringList avisos = BorraRestosOperaciones(entorno);
        if (cambiada) {
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_TRUE(avisos[0].startsWith(u"Una restauración anterior no terminó y dejó en «"_s + antes + u"»"_s))
                << avisos[0].toStdString();
            EXPECT_EQ(ConsultaArchivo(antes, "select max(x) from MarcaCopia"), u"2"_s);
            ASSERT_TRUE(QFile::remove(antes));
            Ejecuta(base.ruta, u"update MarcaCopia set x = 2 where x = 3"_s);
            base.bd.OpenMDB(base.ruta);
            continue;
        }
        EXPECT_EQ(avisos, QStringList{});
        EXPECT_FALSE(QFileInfo::exists(antes));
        base.bd.OpenMDB(base.ruta);
        EXPECT_EQ(Restaura(carpeta), QStringList{});
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    }
}

// A file of the earlier database's name that holds, byte for byte, what the
// live file holds on disk, while another program has the live file open with
// changes still in its log (a teacher's copy made before the changes): the
// live data are not what the file alone holds, so that file is no copy of
// them. It stays, is told at start, and no restore runs over it.
TEST_F(CopiaSeguridad, UnArchivoIgualAlVivoSinSuDiarioSeConserva)
{
    const QString carpeta = CopiaEnCarpeta();
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    base.bd.CloseEx();
    ASSERT_FALSE(QFileInfo::exists(base.ruta + u"-wal"_s));
    ASSERT_TRUE(QFile::copy(base.ruta, antes));
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "pragma journal_mode=wal; delete from MarcaCopia where x = 2;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    ASSERT_GT(QFileInfo(base.ruta + u"-wal"_s).size(), 32);
    const QString aviso = u"Una restauración anterior no terminó y dejó en «"_s + antes + u"»"_s;
    const QStringList arranque = BorraRestosOperaciones(entorno);
    ASSERT_EQ(arranque.size(), 1);
    EXPECT_TRUE(arranque[0].startsWith(aviso)) << arranque[0].toStdString();
    EXPECT_TRUE(AntesDeRestaurarSinTerminar(base.ruta));
    EXPECT_TRUE(PreparaAntesDeRestaurar(base.ruta, true).startsWith(aviso));
    EXPECT_EQ(ConsultaArchivo(antes, "select group_concat(x) from MarcaCopia"), u"1,2"_s);
    sqlite3_close_v2(otro);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia"), u"1"_s);
    base.bd.OpenMDB(base.ruta);
    EXPECT_TRUE(Restaura(carpeta).value(0).contains(aviso));
    EXPECT_EQ(ConsultaArchivo(antes, "select group_concat(x) from MarcaCopia"), u"1,2"_s);
}

// Where no second name can be made, a restore killed at each flush of the
// copy of the earlier database in its work folder: the database stays whole
// under its name, the next start removes the work folder and a copy aside
// that holds what the live file holds, and a new restore runs.
TEST_F(CopiaSeguridad, SinEnlacesUnaRestauracionMuertaAlCopiarNoPierdeNada)
{
    const QString carpeta = CopiaEnCarpeta();
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    const QString datos = QFileInfo(base.ruta).absolutePath();
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    bool muerta = true;
    for (int n = 1; muerta && n < 20; ++n) {
        SCOPED_TRACE(n);
        base.bd.CloseEx();
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            gEnlaceFalla = EPERM;
            gMuereAlVolcarCopia = n;
            // Killed before the backup takes the live name, or not at all.
            FijaAlApartar([] {
                if (gMuereAlVolcarCopia > 0)
                    ::_exit(5);
            });
            base.bd.OpenMDB(base.ruta);
            Restaura(carpeta);
            ::_exit(6);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        muerta = WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
        if (!muerta) {
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 5) << estado;
            ASSERT_GT(n, 1) << "ningún volcado de la copia";
        }
        EXPECT_TRUE(BDIntacta(base.ruta));
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
        const QStringList avisos = BorraRestosOperaciones(entorno);
        // A whole copy aside holds what the live file holds: it goes too.
        EXPECT_EQ(avisos, QStringList{});
        EXPECT_FALSE(QFileInfo::exists(antes));
        // Nothing of the work folder is left.
        EXPECT_EQ(QDir(datos).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        base.bd.OpenMDB(base.ruta);
        EXPECT_EQ(Restaura(carpeta), QStringList{});
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    }
    EXPECT_FALSE(muerta);
}

// Where no second name can be made, a restore that fails before or after the
// backup takes the live name leaves the earlier database under it, and its
// copy aside goes.
TEST_F(CopiaSeguridad, SinEnlacesUnaRestauracionFallidaDejaLaBaseAnterior)
{
    struct Caso {
        const char* nombre;
        bool falloAlActualizar;
    };
    for (const Caso& c : {Caso{"antes de sustituir", false}, Caso{"al actualizar la copia", true}}) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = CopiaEnCarpeta();
        if (c.falloAlActualizar)
            CopiaQueFallaAlActualizar(carpeta);
        else
            FijaAlApartar([] { throw ErrorEjecucion(57, u"corte"_s); });
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        gEnlaceFalla = EPERM;
        const QStringList lineas = Restaura(carpeta);
        gEnlaceFalla = 0;
        FijaAlApartar({});
        ASSERT_FALSE(lineas.isEmpty());
        EXPECT_EQ(lineas.last(), u"No se ha restaurado la copia de seguridad: se conserva la base de datos anterior "
                                 u"durante la restauración de la copia de seguridad"_s);
        BDIntactaConMarca(u"2"_s);
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select Mayor || '.' || Menor from Versiones where \"Key\" = 'BD'"),
                  u"2.10"_s);
        base.bd.Execute(u"delete from MarcaCopia where x = 2"_s);
        QDir(carpeta).removeRecursively();
    }
}

// Where no second name can be made and the disk has no room for the copy of
// the earlier database, the restore is refused with nothing touched.
TEST_F(CopiaSeguridad, SinEnlacesNiSitioParaLaCopiaNoSeTocaNada)
{
    const QString carpeta = CopiaEnCarpeta();
    const int r = EnDiscoConLaBase(0, [&](const Vivo& antes) {
        const QString relleno = QFileInfo(base.ruta).absolutePath() + u"/relleno"_s;
        // The disk is filled just before the earlier database is set aside.
        FijaFalloAntesDeSustituir([&] { LlenaDisco(relleno); });
        gEnlaceFalla = EPERM;
        const QStringList lineas = Restaura(carpeta);
        gEnlaceFalla = 0;
        FijaFalloAntesDeSustituir({});
        QFile::remove(relleno);
        RechazadaSinTocar(lineas, ENOSPC, antes);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (r == -1)
        GTEST_SKIP() << "el sistema no deja montar un disco propio";
    EXPECT_EQ(r, 0);
}

namespace {
// Another process reads the database: it holds the engine's shared lock.
bool LeidaPorOtro(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    struct flock l { };
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0x40000002; // the engine's shared bytes
    l.l_len = 510;
    const bool leida = ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return leida;
}
} // namespace

// A package's database proved where it lies (a folder on a stick) and cut
// short while it is read: the process goes on and the file is told not
// whole. Mapped, a page past the new end would stop the process.
TEST(BDIntacta, UnArchivoAjenoCortadoMientrasSeLeeNoDetieneElProceso)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(u"Exportar.mdb"_s);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "pragma journal_mode = off; pragma synchronous = off;"
                               "create table t (a integer primary key, c integer, b blob);"
                               "with recursive n(x) as (select 1 union all select x + 1 from n where x < 60000) "
                               "insert into t select x, x % 977, zeroblob(1000) from n; create index i on t (c);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const qint64 tamaño = QFileInfo(ruta).size();
    ASSERT_GT(tamaño, 48 << 20);
    // Cut a little after the read began, once the engine has its size.
    bool cortado = false;
    QElapsedTimer leyendo;
    const int estado = EnProcesoHijo(
        [&] {
            QString motivo;
            ::_exit(BDIntacta(ruta, &motivo, false) ? 3 : 4);
        },
        [&] {
            if (!leyendo.isValid() && LeidaPorOtro(ruta))
                leyendo.start();
            if (!cortado && leyendo.isValid() && leyendo.hasExpired(30))
                cortado = ::truncate(QFile::encodeName(ruta).constData(), tamaño / 4) == 0;
            return false;
        });
    ASSERT_TRUE(cortado);
    ASSERT_FALSE(WIFSIGNALED(estado)) << "señal " << WTERMSIG(estado);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 4);
}

// A backup onto a folder with room while the data disk is full: the work
// folder the copy was being made in is gone when the line is read, so the
// line names the disk without room by the data folder.
TEST_F(CopiaSeguridad, UnaCopiaConElDiscoDeDatosLlenoNombraEseDisco)
{
    const QString memoria = tmp.Ruta(u"memoria"_s);
    ASSERT_TRUE(QDir().mkpath(memoria));
    const int r = EnDiscoConLaBase(0, [&](const Vivo&) {
        const QString datos = QFileInfo(base.ruta).absolutePath();
        // Where the backup window makes its work folder.
        entorno.carpetaTrabajo = datos;
        // Room for a work folder, not for the copy of the database.
        const QString relleno = datos + u"/relleno"_s;
        LlenaDisco(relleno);
        QFile f(relleno);
        EXPECT_TRUE(f.resize(f.size() - 64 * 1024));
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s);
        p.Exportar();
        p.Comprimir(memoria + u"/Backup 2008-08-14.pkg"_s, 0);
        const QStringList lineas = LineasDeError(p);
        p.Cerrar();
        EXPECT_EQ(lineas.value(0), u"Error 61 (%1) durante la creación de la copia de seguridad"_s.arg(
                                       MotivoEscritura(base.ruta, ENOSPC)))
            << lineas.join(u"\n"_s).toStdString();
        EXPECT_FALSE(QFileInfo::exists(memoria + u"/Backup 2008-08-14.pkg"_s));
        QFile::remove(relleno);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (r == -1)
        GTEST_SKIP() << "el sistema no deja montar un disco propio";
    EXPECT_EQ(r, 0);
}

// The disk fills once the earlier database has its second name, and the
// backup's open or upgrade fails in its place. What the restore's own
// connection left beside it then (an empty log) is no other program's: the
// restore is undone, or, where the full disk stops even that, says so and
// where the earlier database is. The backup as the program writes it needs
// no room to be held alone and is undone; one in write-ahead mode needs a
// rollback journal to leave that mode, for which there is no room (none
// borrowed from the earlier file's journal, which is gone with its hold).
TEST_F(CopiaSeguridad, UnDiscoLlenoTrasApartarDiceDondeEstaLaBaseAnterior)
{
    enum class Queda { Deshecha, SinDeshacer, Restaurada };
    struct Caso {
        const char* nombre;
        int enlace; // link()'s error, 0 when it makes the second name
        bool diarioAparte; // the backup as the program writes it
        // The disk filled again at the folder flush after the rename, once
        // the earlier file's hold has let go of what only it kept (its
        // journal; where no second name was made, the file itself).
        bool rellena;
        Queda queda;
    };
    const Caso casos[] = {
        {"segundo nombre, copia en modo wal", 0, false, true, Queda::SinDeshacer},
        {"sin enlaces, copia en modo wal", EPERM, false, true, Queda::SinDeshacer},
        {"segundo nombre, copia como la escribe el programa", 0, true, true, Queda::Deshecha},
        {"sin enlaces, copia como la escribe el programa", EPERM, true, true, Queda::Deshecha},
        {"segundo nombre, copia en modo wal, sin rellenar", 0, false, false, Queda::SinDeshacer},
        {"sin enlaces, copia en modo wal, sin rellenar", EPERM, false, false, Queda::Restaurada},
        {"segundo nombre, copia como la escribe el programa, sin rellenar", 0, true, false, Queda::SinDeshacer},
        {"sin enlaces, copia como la escribe el programa, sin rellenar", EPERM, true, false, Queda::Restaurada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString carpeta = CopiaEnCarpeta();
        const QString copia = carpeta + u"/Exportar.mdb"_s;
        QFile::remove(copia);
        BaseAntigua(copia, 2, 5);
        Ejecuta(copia, u"create table MarcaCopia (x integer); insert into MarcaCopia (x) values (7);"_s);
        if (c.diarioAparte)
            Ejecuta(copia, u"pragma journal_mode=delete;"_s);
        CambiaInf(carpeta, u"VersionDB"_s, u"2.5.0"_s);
        const int r = EnDiscoConLaBase(0, [&](const Vivo&) {
            const QString relleno = QFileInfo(base.ruta).absolutePath() + u"/relleno"_s;
            FijaAlApartar([&] {
                LlenaDisco(relleno);
                if (!c.rellena)
                    return;
                gCarpetaAlVolcar = QFile::encodeName(QFileInfo(base.ruta).absolutePath());
                gAlVolcarCarpeta = [&] { LlenaDisco(relleno + u"-2"_s); };
            });
            gEnlaceFalla = c.enlace;
            const QStringList lineas = Restaura(carpeta);
            gEnlaceFalla = 0;
            FijaAlApartar({});
            gAlVolcarCarpeta = {};
            QFile::remove(relleno);
            QFile::remove(relleno + u"-2"_s);
            const QString antes = RutaAntesDeRestaurar(base.ruta);
            if (c.queda == Queda::Restaurada) {
                EXPECT_EQ(lineas, QStringList{}) << lineas.join(u"\n"_s).toStdString();
                BDIntactaConMarca(u"1"_s);
                EXPECT_EQ(ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia"), u"7"_s);
                return ::testing::Test::HasFailure() ? 1 : 0;
            }
            EXPECT_EQ(lineas.size(), 2) << lineas.join(u"\n"_s).toStdString();
            if (c.queda == Queda::Deshecha) {
                EXPECT_EQ(lineas.value(1), u"No se ha restaurado la copia de seguridad: se conserva la base de datos "
                                           u"anterior durante la restauración de la copia de seguridad"_s);
                BDIntactaConMarca(u"2"_s);
            } else {
                EXPECT_EQ(lineas.value(1), u"No se ha podido deshacer la restauración: la base de datos anterior "
                                           u"sigue en «%1» (%2) durante la restauración de la copia de seguridad"_s.arg(
                                               antes, MotivoEscritura(base.ruta, ENOSPC)))
                    << lineas.join(u"\n"_s).toStdString();
                EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from MarcaCopia"), u"2"_s);
            }
            return ::testing::Test::HasFailure() ? 1 : 0;
        });
        if (r == -1)
            GTEST_SKIP() << "el sistema no deja montar un disco propio";
        EXPECT_EQ(r, 0);
        QDir(carpeta).removeRecursively();
    }
}
