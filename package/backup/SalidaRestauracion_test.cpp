// A file restore killed between the swap and its finish mark, and the two
// ways out of what it left: each taken whole, and each killed at every step.
#include "package/backup/SalidaRestauracion.h"

#include "data/BasePrueba.h"
#include "package/EntornoPrograma.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaArchivoPrueba.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/SalidaRestauracionPrueba.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/ArchivoSeguro.h"
#include "testsupport/ProcesoHijo.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// link() fails with this error while a test sets it (CopiaSeguridad_test).
extern int gEnlaceFalla;
// unlink() of a name ending so fails while a test sets it (RestosOperaciones_test).
extern QByteArray gNoSeQuita;

// What the stand-ins below fail or die at (SalidaRestauracionPrueba.h).
bool gRenombreSinVolcar = false;
int gMuereEnRenombre = 0;
int gMuereEnPaso = 0;
bool gSinIntercambio = false;
QList<QByteArray> gRenombreFalla;
QByteArray gAjenoAntesDeRenombrar;
// Told of each name a rename gives until it answers true (CopiaSeguridad_test).
std::function<bool(const char*)> gTrasRenombrar;
namespace {

void PoneAjeno(const char* a)
{
    if (gAjenoAntesDeRenombrar.isEmpty() || QByteArray(a) != gAjenoAntesDeRenombrar)
        return;
    gAjenoAntesDeRenombrar.clear();
    QFile f(QFile::decodeName(a));
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        f.write("de otro programa");
}

void Cuenta(int& contador)
{
    if (contador > 0 && --contador == 0)
        ::raise(SIGKILL);
}

void CuentaRenombre()
{
    Cuenta(gMuereEnRenombre);
    Cuenta(gMuereEnPaso);
}

// While a test watches a database's folder: whether a name was made or
// removed there since the folder was last flushed, and the files that took
// the live name meanwhile.
QByteArray gVigilada, gVivaVigilada;
bool gNombresSinVolcar = false;
QStringList gVivaAntesDeVolcar;

QByteArray Carpeta(const QByteArray& ruta)
{
    return ruta.left(ruta.lastIndexOf('/'));
}

void DaNombreVivo(const char* de, const char* a)
{
    if (!gVigilada.isEmpty() && QByteArray(a) == gVivaVigilada && gNombresSinVolcar)
        gVivaAntesDeVolcar << QFile::decodeName(de);
    if (!gCarpetaQueFalla.isEmpty() && Carpeta(a) == gCarpetaQueFalla)
        gRenombreSinVolcar = true;
}
} // namespace

// The calls made to the file system report here (here and in the other
// tests of this program).
void NombreCambiado(const char* ruta)
{
    // The engine's shared-memory index holds no data.
    if (!gVigilada.isEmpty() && Carpeta(ruta) == gVigilada && !QByteArray(ruta).endsWith("-shm"))
        gNombresSinVolcar = true;
}

void CarpetaVolcada(int fd)
{
    if (gVigilada.isEmpty() && gCarpetaQueFalla.isEmpty())
        return;
    char ruta[4096];
    const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), ruta, sizeof ruta);
    if (n > 0 && QByteArray(ruta, n) == gVigilada)
        gNombresSinVolcar = false;
    if (n > 0 && QByteArray(ruta, n) == gCarpetaQueFalla)
        gRenombreSinVolcar = false;
}

void CuentaPasoNombres()
{
    Cuenta(gMuereEnPaso);
}

extern "C" int rename(const char* de, const char* a) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    if (gRenombreFalla.contains(QByteArray(de))) {
        errno = EIO;
        return -1;
    }
    PoneAjeno(a);
    CuentaRenombre();
    DaNombreVivo(de, a);
    const int r = real(de, a);
    if (r == 0) {
        NombreCambiado(de);
        NombreCambiado(a);
        if (gTrasRenombrar && gTrasRenombrar(a))
            gTrasRenombrar = {};
    }
    return r;
}

extern "C" int renameat2(int dd, const char* de, int da, const char* a, unsigned int modo) noexcept
{
    static const auto real =
        reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned int)>(::dlsym(RTLD_NEXT, "renameat2"));
    if (gSinIntercambio && (modo & RENAME_EXCHANGE)) {
        errno = EINVAL;
        return -1;
    }
    if (gRenombreFalla.contains(QByteArray(de))) {
        errno = EIO;
        return -1;
    }
    PoneAjeno(a);
    CuentaRenombre();
    DaNombreVivo(de, a);
    if (modo & RENAME_EXCHANGE)
        DaNombreVivo(a, de);
    const int r = real(dd, de, da, a, modo);
    if (r == 0) {
        NombreCambiado(de);
        NombreCambiado(a);
    }
    return r;
}

// flock() fails with this error while a test sets it, as on a file system
// without locks.
int gCerrojoFalla = 0;

extern "C" int flock(int fd, int operacion) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    if (gCerrojoFalla != 0) {
        errno = gCerrojoFalla;
        return -1;
    }
    return real(fd, operacion);
}

namespace {

using namespace Qt::StringLiterals;

class SalidaRestauracionArchivo : public PruebaCopiaArchivo {
protected:
    void SetUp() override
    {
        PruebaCopiaArchivo::SetUp();
        if (HasFatalFailure())
            return;
        entorno.carpetaTrabajo.clear();
        carpetaBD = QFileInfo(base.ruta).absolutePath();
        antes = RutaAntesDeRestaurar(base.ruta);
        // The backup holds mark 1; the live database gains mark 2 after it.
        copia = tmp.Ruta(u"copia"_s);
        ASSERT_EQ(ExportaCopia(copia), QStringList{});
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        base.bd.CloseEx();
        Reloj::Fija(QDateTime(QDate(2008, 8, 20), QTime(9, 15)));
    }
    void TearDown() override
    {
        gEnlaceFalla = gCerrojoFalla = 0;
        gNoSeQuita.clear();
        gSinIntercambio = false;
        Reloj::Fija(QDateTime());
        PruebaCopiaArchivo::TearDown();
    }
    // As a program does, which opens the database before it restores: the
    // log a killed restore left is read into the file.
    QStringList Restaura()
    {
        base.bd.OpenMDB(base.ruta);
        const QStringList l = PruebaCopiaArchivo::Restaura(copia);
        base.bd.CloseEx();
        return l;
    }
    // The databases beside each other (the live one, the earlier one, the
    // dated copies), by name, each with its marks.
    QMap<QString, QString> Archivos() const
    {
        QMap<QString, QString> m;
        for (const QString& n :
             QDir(carpetaBD).entryList({u"BD.mdb"_s, u"BD.mdb.antes-de-restaurar"_s, u"BD.mdb.copia-*"_s}, QDir::Files))
            if (!n.endsWith(u"-wal"_s) && !n.endsWith(u"-shm"_s) && !n.endsWith(u"-journal"_s))
                m[n] = ConsultaArchivo(QDir(carpetaBD).filePath(n), "select group_concat(x) from MarcaCopia");
        return m;
    }
    // The dated copies beside the database, each with its marks.
    QStringList Fechadas() const
    {
        QStringList l;
        const QMap<QString, QString> m = Archivos();
        for (auto i = m.begin(); i != m.end(); ++i)
            if (i.key().startsWith(u"BD.mdb.copia-"_s))
                l << i.value();
        return l;
    }
    void Guarda(const QString& donde)
    {
        QDir(donde).removeRecursively();
        QDir().mkpath(donde);
        for (const QString& n : QDir(carpetaBD).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(QDir(carpetaBD).filePath(n), QDir(donde).filePath(n)));
    }
    void Repone(const QString& donde)
    {
        for (const QString& n : QDir(carpetaBD).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(carpetaBD).filePath(n));
        for (const QString& n : QDir(donde).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(QDir(donde).filePath(n), QDir(carpetaBD).filePath(n)));
    }
    // The restore killed after the swap and before its finish mark: the
    // backup's data (1) live, the earlier data (1,2) beside them.
    void SinTerminar()
    {
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 40) << "ninguna muerte deja la restauración sin terminar";
            Repone(limpia);
            if (!MuereEnPaso(
                    n,
                    [&] {
                        gNoSeQuita = ".vuelta-atras";
                        Restaura();
                    },
                    gMuereEnRenombre))
                FAIL() << "la restauración termina antes de dejar nada";
            if (QFileInfo::exists(antes) && ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia") == u"1"_s)
                return;
        }
    }

    // Going back from that state (kept in estado) killed at the first step
    // that leaves its dated copy beside both sides, and its record; false
    // when no step does.
    bool VueltaMuertaConCopia(const QString& fechada, bool sinEnlaces)
    {
        for (int n = 1; n < 40; ++n) {
            Repone(estado);
            if (!MuereEnPaso(n, [&] {
                    gEnlaceFalla = sinEnlaces ? EPERM : 0;
                    TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
                }))
                return false;
            if (QFileInfo::exists(fechada) && QFileInfo::exists(antes) && QFileInfo::exists(RutaVueltaAtras(base.ruta)))
                return true;
        }
        return false;
    }

    // Another program that has the restored file open and has written 5
    // into it through its log; the caller closes it.
    void OtroProgramaEscribe(sqlite3*& otro)
    {
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &otro, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(otro, "pragma journal_mode=wal; insert into MarcaCopia (x) values (5);", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }

    AvisosDePrueba avisos;
    QString carpetaBD, antes, copia, limpia = tmp.Ruta(u"limpia"_s), estado = tmp.Ruta(u"estado"_s);
};

// Killed at each rename from the swap to the finish mark, the restore leaves
// the two databases; every start says so and every restore is refused until
// the teacher takes a way out. Keeping the restored data leaves them live
// and the earlier ones as a dated copy beside them; going back, the reverse.
// A restore then runs.
TEST_F(SalidaRestauracionArchivo, CadaSalidaDejaUnaBaseVivaYLaOtraFechada)
{
    Guarda(limpia);
    int estados = 0;
    for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE(n);
        Repone(limpia);
        if (!MuereEnPaso(n, [&] { Restaura(); }, gMuereEnRenombre))
            break;
        // Only what lies between the swap and the finish mark.
        if (!QFileInfo::exists(antes) || ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia") != u"1"_s)
            continue;
        ++estados;
        const QStringList arranque = BorraRestosOperaciones(entorno);
        ASSERT_EQ(arranque.size(), 1);
        EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en «"_s + antes + u"»"_s));
        EXPECT_TRUE(arranque[0].contains(TextoEligeSalida())) << arranque[0].toStdString();
        ASSERT_TRUE(RestauracionPendiente(entorno));
        ASSERT_TRUE(Restaura().value(0).startsWith(u"Una restauración anterior no terminó"_s));
        Guarda(estado);
        struct Caso {
            SalidaRestauracion s;
            const char* viva;
            const char* fechada;
        };
        for (const Caso& c : {Caso{SalidaRestauracion::ConservaRestaurados, "1", "1,2"},
                              Caso{SalidaRestauracion::VuelveAAnteriores, "1,2", "1"}}) {
            Repone(estado);
            const QString fechada = NombreCopiaFechada(base.ruta);
            EXPECT_EQ(fechada, base.ruta + u".copia-20080820-091500"_s);
            const SalidaHecha h = TomaSalidaRestauracion(entorno, c.s, fechada);
            EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
            EXPECT_EQ(h.guardados, fechada);
            EXPECT_EQ(Archivos(), (QMap<QString, QString>{{u"BD.mdb"_s, QString::fromLatin1(c.viva)},
                                                          {u"BD.mdb.copia-20080820-091500"_s,
                                                           QString::fromLatin1(c.fechada)}}));
            EXPECT_FALSE(RestauracionPendiente(entorno));
            EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
            EXPECT_EQ(Restaura(), QStringList{});
            EXPECT_EQ(ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia"), u"1"_s);
            EXPECT_EQ(Fechadas(), QStringList{QString::fromLatin1(c.fechada)});
        }
    }
    EXPECT_GT(estados, 0);
}

// Each way out killed at each of its renames, on a file system that trades
// names and on one that makes neither trades nor second names: what is left
// is the state it found, the same with the sides traded (which the notice
// names again), or the way out done, with both databases whole; taking a
// way out then ends it.
TEST_F(SalidaRestauracionArchivo, CadaSalidaMuertaEnCadaPasoNoPierdeNada)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    for (const bool sinEnlaces : {false, true})
        for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores})
            for (int n = 1;; ++n) {
                SCOPED_TRACE(u"%1 %2 paso %3"_s.arg(sinEnlaces).arg(int(s)).arg(n).toStdString());
                ASSERT_LT(n, 20);
                Repone(estado);
                const QString fechada = NombreCopiaFechada(base.ruta);
                const bool muerta = MuereEnPaso(
                    n,
                    [&] {
                        gSinIntercambio = gEnlaceFalla = sinEnlaces ? EPERM : 0;
                        if (!TomaSalidaRestauracion(entorno, s, fechada).hecha)
                            ::_exit(3);
                    },
                    gMuereEnRenombre);
                // Both data sets are still there, whole.
                QStringList marcas = Archivos().values();
                marcas.sort();
                EXPECT_TRUE(marcas == (QStringList{u"1"_s, u"1,2"_s}) || marcas == (QStringList{u"1"_s, u"1"_s, u"1,2"_s}))
                    << marcas.join(u" "_s).toStdString();
                for (const QString& n : Archivos().keys())
                    EXPECT_TRUE(BDIntacta(QDir(carpetaBD).filePath(n))) << n.toStdString();
                if (!muerta) {
                    EXPECT_FALSE(QFileInfo::exists(antes));
                    EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
                    break;
                }
                // Named at the next start, and settled by a way out.
                if (QFileInfo::exists(antes)) {
                    EXPECT_EQ(BorraRestosOperaciones(entorno).size(), 1);
                    gSinIntercambio = gEnlaceFalla = sinEnlaces ? EPERM : 0;
                    const SalidaHecha h = TomaSalidaRestauracion(entorno, s, NombreCopiaFechada(base.ruta));
                    gSinIntercambio = gEnlaceFalla = 0;
                    EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
                }
                EXPECT_FALSE(QFileInfo::exists(antes));
                EXPECT_FALSE(RestauracionPendiente(entorno));
                // Nothing of a work folder is left once a start has run.
                BorraRestosOperaciones(entorno);
                EXPECT_EQ(QDir(carpetaBD).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
            }
}

// Each way out killed at each change of names, with and without second
// names and trades of names: the next start names each side where it lies
// (the earlier data beside the live name) and leaves nothing else of the
// way out beside them; or the way out is done. From there each way out
// ends with the side chosen live and the other under one dated name, and
// nothing else left.
TEST_F(SalidaRestauracionArchivo, MuertaEnCadaPasoElArranqueNombraBienCadaLado)
{
    Guarda(limpia);
    QStringList limpios = QDir(carpetaBD).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    SinTerminar();
    Guarda(estado);
    const QString muerto = tmp.Ruta(u"muerto"_s);
    const QString fechada = QFileInfo(NombreCopiaFechada(base.ruta)).fileName();
    // Every name beside the database but the live file's own logs.
    const auto nombres = [&] {
        QStringList l = QDir(carpetaBD).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const char* diario : {"BD.mdb-wal", "BD.mdb-shm", "BD.mdb-journal"})
            l.removeAll(QString::fromLatin1(diario));
        l.sort();
        return l.join(u' ').toStdString();
    };
    const auto con = [&](const QString& n) {
        QStringList l = limpios;
        l << n;
        l.sort();
        return l.join(u' ').toStdString();
    };
    // What is live and what is dated once the way out is done.
    const auto hecha = [&](SalidaRestauracion s) {
        const bool conserva = s == SalidaRestauracion::ConservaRestaurados;
        return QMap<QString, QString>{{u"BD.mdb"_s, conserva ? u"1"_s : u"1,2"_s},
                                      {fechada, conserva ? u"1,2"_s : u"1"_s}};
    };
    const QMap<QString, QString> pendiente{{u"BD.mdb"_s, u"1"_s}, {u"BD.mdb.antes-de-restaurar"_s, u"1,2"_s}};
    const QString aviso = u"Una restauración anterior no terminó y dejó en «"_s + antes
                          + u"» la base de datos que había antes de ella, y en «"_s + base.ruta
                          + u"» los datos restaurados; "_s;
    struct Sistema {
        bool sinEnlaces, sinIntercambio;
    };
    const auto fija = [](const Sistema& f) {
        gEnlaceFalla = f.sinEnlaces ? EPERM : 0;
        gSinIntercambio = f.sinIntercambio;
    };
    for (const Sistema f : {Sistema{false, false}, Sistema{false, true}, Sistema{true, false}, Sistema{true, true}})
        for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores})
            for (int n = 1;; ++n) {
                SCOPED_TRACE(u"sin enlaces %1, sin intercambio %2, salida %3, paso %4"_s.arg(f.sinEnlaces)
                                 .arg(f.sinIntercambio)
                                 .arg(int(s))
                                 .arg(n)
                                 .toStdString());
                ASSERT_LT(n, 80);
                Repone(estado);
                const bool muerta = MuereEnPaso(n, [&] {
                    fija(f);
                    if (!TomaSalidaRestauracion(entorno, s, QDir(carpetaBD).filePath(fechada)).hecha)
                        ::_exit(3);
                });
                // The next start of any program.
                const QStringList arranque = BorraRestosOperaciones(entorno);
                if (QFileInfo::exists(antes)) {
                    ASSERT_EQ(arranque.size(), 1);
                    EXPECT_TRUE(arranque[0].startsWith(aviso)) << arranque[0].toStdString();
                    EXPECT_EQ(Archivos(), pendiente);
                    EXPECT_EQ(nombres(), con(u"BD.mdb.antes-de-restaurar"_s));
                    EXPECT_TRUE(RestauracionPendiente(entorno));
                } else {
                    EXPECT_EQ(arranque, QStringList{});
                    EXPECT_EQ(Archivos(), hecha(s));
                    EXPECT_EQ(nombres(), con(fechada));
                    EXPECT_FALSE(RestauracionPendiente(entorno));
                }
                if (!muerta)
                    break;
                if (!QFileInfo::exists(antes))
                    continue;
                // Left from there, either way.
                Guarda(muerto);
                for (const SalidaRestauracion t :
                     {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores}) {
                    Repone(muerto);
                    fija(f);
                    const SalidaHecha h = TomaSalidaRestauracion(entorno, t, NombreCopiaFechada(base.ruta));
                    fija({false, false});
                    EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
                    EXPECT_EQ(h.guardados, QDir(carpetaBD).filePath(fechada));
                    EXPECT_EQ(Archivos(), hecha(t));
                    EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
                    EXPECT_EQ(nombres(), con(fechada));
                }
            }
}

// A way back killed once its dated copy was made: that copy goes at the
// next start only while it is still what the way back made and the live
// file still the restored one, with nothing of its own. A file of the
// teacher's put under the name, a copy written since or one the live file
// moved on from, a log the engine left beside the dated name, or a live
// file that is no longer the restored one keep the dated file; the record
// goes in every case, and the start names the copy it made that it keeps.
TEST_F(SalidaRestauracionArchivo, LaCopiaDeUnaVueltaMuertaSoloSeQuitaSiEsSuya)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    const QString fechada = NombreCopiaFechada(base.ruta);
    const QString registro = RutaVueltaAtras(base.ruta);
    struct Caso {
        const char* nombre;
        std::function<void()> cambia;
        // Where the dated copy is a second name of the live file, and where
        // it is a copy of it.
        bool seQuitaEnlace, seQuitaCopia;
        // Kept, and provably the one the way back made, untouched since:
        // named at the start.
        bool seNombraEnlace, seNombraCopia;
    };
    const Caso casos[] = {
        {"tal como quedó", [] {}, true, true, false, false},
        {"un archivo del profesor con ese nombre",
         [&] {
             ASSERT_TRUE(QFile::remove(fechada));
             ASSERT_TRUE(EscribeArchivoEntero(fechada, "mis notas\n"));
         },
         false, false, false, false},
        // A second name of the live file holds nothing of its own, whatever
        // was written through it.
        {"la copia escrita después",
         [&] {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(fechada).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                       SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "insert into MarcaCopia (x) values (7)", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close_v2(db);
         },
         true, false, false, false},
        // A copy made apart holds what the live file lost since; a second
        // name of it shares every write.
        {"la base viva escrita después",
         [&] {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                       SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "delete from MarcaCopia", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close_v2(db);
         },
         true, false, false, true},
        // A program killed while it wrote through the dated name: its log,
        // which only that name reads, holds the write.
        {"un diario junto a la copia",
         [&] {
             std::fflush(nullptr);
             const pid_t hijo = ::fork();
             if (hijo == 0) {
                 sqlite3* db = nullptr;
                 sqlite3_open_v2(QFile::encodeName(fechada).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                 ::_exit(sqlite3_exec(db, "pragma journal_mode=wal; insert into MarcaCopia (x) values (7);", nullptr,
                                      nullptr, nullptr));
             }
             int estado = 0;
             while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) { }
             ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
             ASSERT_TRUE(QFileInfo::exists(fechada + u"-wal"_s));
         },
         false, false, true, false},
        {"la base viva ya no es la restaurada",
         [&] {
             ASSERT_TRUE(QFile::rename(base.ruta, base.ruta + u".mio"_s));
             ASSERT_TRUE(QFile::copy(base.ruta + u".mio"_s, base.ruta));
         },
         false, false, false, false},
    };
    for (const bool sinEnlaces : {false, true})
        for (const Caso& c : casos) {
            SCOPED_TRACE(u"%1 %2"_s.arg(sinEnlaces).arg(QString::fromUtf8(c.nombre)).toStdString());
            ASSERT_TRUE(VueltaMuertaConCopia(fechada, sinEnlaces));
            c.cambia();
            if (HasFatalFailure())
                return;
            const bool seQuita = sinEnlaces ? c.seQuitaCopia : c.seQuitaEnlace;
            const QByteArray antesDelArranque = PruebaPaquete::LeeArchivo(fechada);
            const QStringList arranque = BorraRestosOperaciones(entorno);
            const bool nombrada = sinEnlaces ? c.seNombraCopia : c.seNombraEnlace;
            ASSERT_EQ(arranque.size(), nombrada ? 2 : 1) << arranque.join(u"\n"_s).toStdString();
            if (nombrada)
                EXPECT_TRUE(arranque[1].startsWith(u"Una vuelta a la base de datos anterior que no terminó dejó en «"_s
                                                   + fechada + u"» una copia"_s))
                    << arranque[1].toStdString();
            EXPECT_EQ(QFileInfo::exists(fechada), !seQuita);
            if (!seQuita)
                EXPECT_EQ(PruebaPaquete::LeeArchivo(fechada), antesDelArranque);
            EXPECT_FALSE(QFileInfo::exists(registro));
            EXPECT_EQ(ConsultaArchivo(antes, "select group_concat(x) from MarcaCopia"), u"1,2"_s);
            for (const char* resto : {"", "-wal", "-shm"})
                QFile::remove(fechada + QLatin1StringView(resto));
            QFile::remove(base.ruta + u".mio"_s);
        }
}

// A file of someone else's, or a link, under the name of the record a way
// back writes (one of its own was settled before): going back is refused
// with nothing moved, and what has the name stays.
TEST_F(SalidaRestauracionArchivo, UnRegistroAjenoNoSeToca)
{
    Guarda(limpia);
    SinTerminar();
    const auto encontrados = Archivos();
    const QString registro = RutaVueltaAtras(base.ruta);
    const QString notas = tmp.Ruta(u"notas"_s);
    ASSERT_TRUE(EscribeArchivoEntero(notas, "mis notas\n"));
    for (const bool enlace : {false, true}) {
        SCOPED_TRACE(enlace);
        if (enlace)
            ASSERT_EQ(::symlink(QFile::encodeName(notas).constData(), QFile::encodeName(registro).constData()), 0);
        else
            ASSERT_TRUE(EscribeArchivoEntero(registro, "mis notas\n"));
        EXPECT_EQ(BorraRestosOperaciones(entorno).size(), 1);
        const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores,
                                                     NombreCopiaFechada(base.ruta));
        EXPECT_FALSE(h.hecha);
        EXPECT_EQ(
            h.motivo,
            u"«"_s + registro
                + u"» ya existe: si ningún otro programa está volviendo a los datos anteriores, quítelo o cámbiele el nombre y vuelva a intentarlo"_s);
        EXPECT_EQ(QFileInfo(registro).isSymLink(), enlace);
        EXPECT_EQ(PruebaPaquete::LeeArchivo(registro), "mis notas\n");
        EXPECT_EQ(Archivos(), encontrados);
        EXPECT_TRUE(RestauracionPendiente(entorno));
        ASSERT_TRUE(QFile::remove(registro));
    }
}

// A way back done whose record could not be removed at its end: the next
// start removes the record and nothing else, with and without second names;
// a restore that then stops again after its swap, with the record still
// there, loses nothing to it either.
TEST_F(SalidaRestauracionArchivo, UnRegistroQueQuedaTrasVolverNoQuitaNada)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    const QString registro = RutaVueltaAtras(base.ruta);
    const QString fechada = NombreCopiaFechada(base.ruta);
    for (const bool sinEnlaces : {false, true}) {
        SCOPED_TRACE(sinEnlaces);
        Repone(estado);
        gEnlaceFalla = sinEnlaces ? EPERM : 0;
        gNoSeQuita = ".vuelta-atras";
        const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
        gNoSeQuita.clear();
        EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
        ASSERT_TRUE(QFileInfo::exists(registro));
        const QMap<QString, QString> hecha{{u"BD.mdb"_s, u"1,2"_s}, {QFileInfo(fechada).fileName(), u"1"_s}};
        EXPECT_EQ(Archivos(), hecha);
        // Still there through a restore that stops after its swap.
        Guarda(tmp.Ruta(u"vuelta"_s));
        bool hallado = false;
        for (int n = 1; n < 40 && !hallado; ++n) {
            Repone(tmp.Ruta(u"vuelta"_s));
            if (!MuereEnPaso(
                    n,
                    [&] {
                        gNoSeQuita = ".vuelta-atras";
                        Restaura();
                    },
                    gMuereEnRenombre))
                break;
            hallado = QFileInfo::exists(antes) && QFileInfo::exists(registro)
                      && ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia") == u"1"_s;
        }
        gEnlaceFalla = 0;
        ASSERT_TRUE(hallado);
        EXPECT_EQ(BorraRestosOperaciones(entorno).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(registro));
        EXPECT_EQ(Archivos(), (QMap<QString, QString>{{u"BD.mdb"_s, u"1"_s},
                                                      {u"BD.mdb.antes-de-restaurar"_s, u"1,2"_s},
                                                      {QFileInfo(fechada).fileName(), u"1"_s}}));
    }
}

// Where the restore's lock cannot be taken, another program may be going
// back now: nothing its record names is removed, and going back is refused
// with nothing moved.
TEST_F(SalidaRestauracionArchivo, SinCerrojoNadaDeOtraVueltaSeQuita)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    const QString fechada = NombreCopiaFechada(base.ruta);
    const QString registro = RutaVueltaAtras(base.ruta);
    // Stopped once its dated copy was made, as another program's is then.
    ASSERT_TRUE(VueltaMuertaConCopia(fechada, false));
    const auto encontrados = Archivos();
    const QByteArray anotado = PruebaPaquete::LeeArchivo(registro);
    gCerrojoFalla = ENOLCK;
    EXPECT_EQ(BorraRestosOperaciones(entorno).size(), 1);
    const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores,
                                                 NombreCopiaFechada(base.ruta));
    gCerrojoFalla = 0;
    EXPECT_FALSE(h.hecha);
    EXPECT_EQ(Archivos(), encontrados);
    EXPECT_EQ(PruebaPaquete::LeeArchivo(registro), anotado);
}

// The dated name taken meanwhile (a file of the teacher's, or another
// program's copy made with the clock set back): no way out writes over it
// or leaves the two sides traded, with a file system that trades names and
// with one that makes neither trades nor second names.
TEST_F(SalidaRestauracionArchivo, UnNombreFechadoOcupadoNoSeToca)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    const auto encontrados = Archivos();
    for (const bool sinEnlaces : {false, true})
        for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores}) {
            SCOPED_TRACE(u"%1 %2"_s.arg(sinEnlaces).arg(int(s)).toStdString());
            Repone(estado);
            const QString fechada = NombreCopiaFechada(base.ruta);
            ASSERT_TRUE(EscribeArchivoEntero(fechada, "mis notas\n"));
            gSinIntercambio = gEnlaceFalla = sinEnlaces ? EPERM : 0;
            const SalidaHecha h = TomaSalidaRestauracion(entorno, s, fechada);
            gSinIntercambio = gEnlaceFalla = 0;
            EXPECT_FALSE(h.hecha);
            EXPECT_EQ(h.motivo.toStdString(), u"No se puede escribir en la carpeta %1: ya hay un archivo o una carpeta "
                                              u"con ese nombre."_s.arg(carpetaBD).toStdString());
            EXPECT_EQ(PruebaPaquete::LeeArchivo(fechada), "mis notas\n");
            ASSERT_TRUE(QFile::remove(fechada));
            EXPECT_EQ(Archivos(), encontrados);
            EXPECT_TRUE(RestauracionPendiente(entorno));
        }
}

// The disk full at each write of each way out, on a file system that trades
// names and on one that makes neither trades nor second names (where the
// side not kept is copied to its dated name): a way out taken leaves one
// side live and the other dated; one refused says the disk is full and
// leaves everything as it found it, no work folder either.
TEST_F(SalidaRestauracionArchivo, UnDiscoLlenoEnCadaEscrituraNoDejaNadaAMedias)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    // From none to more than the copy of a side needs, around that size by
    // the page.
    const qint64 tamaño = QFileInfo(base.ruta).size();
    QList<qint64> sitios{0, 4096, 16384, tamaño / 2};
    for (qint64 d = -16384; d <= 16384; d += 4096)
        sitios << tamaño + d;
    const QString disco = tmp.Ruta(u"disco"_s);
    ASSERT_TRUE(QDir().mkpath(disco));
    struct Caso {
        SalidaRestauracion s;
        const char* viva;
        const char* fechada;
    };
    for (const bool sinEnlaces : {false, true})
        for (const Caso& c : {Caso{SalidaRestauracion::ConservaRestaurados, "1", "1,2"},
                              Caso{SalidaRestauracion::VuelveAAnteriores, "1,2", "1"}})
            for (const qint64 libres : sitios) {
                SCOPED_TRACE(u"%1 %2 %3"_s.arg(sinEnlaces).arg(int(c.s)).arg(libres).toStdString());
                const int r = EnDiscoDe(disco, 64 << 20, [&] {
                    carpetaBD = disco;
                    base.ruta = disco + u"/BD.mdb"_s;
                    entorno.archivoBD = base.ruta;
                    antes = RutaAntesDeRestaurar(base.ruta);
                    Repone(estado);
                    const auto encontrados = Archivos();
                    const QString relleno = disco + u"/relleno"_s;
                    LlenaDisco(relleno, libres);
                    const QString fechada = NombreCopiaFechada(base.ruta);
                    gSinIntercambio = gEnlaceFalla = sinEnlaces ? EPERM : 0;
                    const SalidaHecha h = TomaSalidaRestauracion(entorno, c.s, fechada);
                    gSinIntercambio = gEnlaceFalla = 0;
                    QFile::remove(relleno);
                    if (h.hecha) {
                        EXPECT_EQ(Archivos(), (QMap<QString, QString>{{u"BD.mdb"_s, QString::fromLatin1(c.viva)},
                                                                      {QFileInfo(fechada).fileName(),
                                                                       QString::fromLatin1(c.fechada)}}));
                        EXPECT_FALSE(RestauracionPendiente(entorno));
                    } else {
                        EXPECT_TRUE(h.motivo.contains(u"el disco está lleno"_s)) << h.motivo.toStdString();
                        EXPECT_EQ(Archivos(), encontrados);
                        EXPECT_TRUE(RestauracionPendiente(entorno));
                    }
                    EXPECT_EQ(QDir(disco).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
                    return ::testing::Test::HasFailure() ? 1 : 0;
                });
                if (r == -1)
                    GTEST_SKIP() << "el sistema no deja montar un disco propio";
                EXPECT_EQ(r, 0);
            }
}

// Whatever a restore or a way out names or removes beside the database is
// on disk (the folder flushed) before the live name goes to another file:
// after a power cut, the live name never holds one file while the other's
// new name is lost. With second names and trades of names, and without.
TEST_F(SalidaRestauracionArchivo, LosNombresEstanEnElDiscoAntesDeDarElVivo)
{
    Guarda(limpia);
    const auto vigila = [&](const std::function<void()>& trabajo) {
        gVigilada = QFile::encodeName(carpetaBD);
        gVivaVigilada = QFile::encodeName(base.ruta);
        gNombresSinVolcar = false;
        gVivaAntesDeVolcar.clear();
        trabajo();
        gVigilada.clear();
        return gVivaAntesDeVolcar.join(u" "_s).toStdString();
    };
    for (const bool sinEnlaces : {false, true}) {
        SCOPED_TRACE(sinEnlaces);
        Repone(limpia);
        QStringList lineas;
        gEnlaceFalla = sinEnlaces ? EPERM : 0;
        EXPECT_EQ(vigila([&] { lineas = Restaura(); }), "");
        gEnlaceFalla = 0;
        EXPECT_EQ(lineas, QStringList{});
        EXPECT_EQ(Archivos(), (QMap<QString, QString>{{u"BD.mdb"_s, u"1"_s}}));
    }
    Repone(limpia);
    SinTerminar();
    Guarda(estado);
    for (const bool sinEnlaces : {false, true})
        for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores}) {
            SCOPED_TRACE(u"%1 %2"_s.arg(sinEnlaces).arg(int(s)).toStdString());
            Repone(estado);
            SalidaHecha h;
            gSinIntercambio = gEnlaceFalla = sinEnlaces ? EPERM : 0;
            EXPECT_EQ(vigila([&] { h = TomaSalidaRestauracion(entorno, s, NombreCopiaFechada(base.ruta)); }), "");
            gSinIntercambio = gEnlaceFalla = 0;
            EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
        }
}

// Each way out with the flush of the database's folder failing from each
// of them on (a failing device), with and without second names: one that
// leaves a rename there not on disk is not reported done, and says which
// folder and why; the next start names each side where it lies, no record
// of it left, and both data sets are whole.
TEST_F(SalidaRestauracionArchivo, UnaCarpetaSinVolcarNoDaLaSalidaPorHecha)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    const QMap<QString, QString> pendiente{{u"BD.mdb"_s, u"1"_s}, {u"BD.mdb.antes-de-restaurar"_s, u"1,2"_s}};
    struct Caso {
        SalidaRestauracion s;
        const char* viva;
        const char* fechada;
    };
    for (const bool sinEnlaces : {false, true})
        for (const Caso& c : {Caso{SalidaRestauracion::ConservaRestaurados, "1", "1,2"},
                              Caso{SalidaRestauracion::VuelveAAnteriores, "1,2", "1"}})
            for (int n = 1;; ++n) {
                SCOPED_TRACE(u"sin enlaces %1, salida %2, volcado %3"_s.arg(sinEnlaces).arg(int(c.s)).arg(n).toStdString());
                ASSERT_LT(n, 40);
                Repone(estado);
                const QString fechada = NombreCopiaFechada(base.ruta);
                gSinIntercambio = gEnlaceFalla = sinEnlaces ? EPERM : 0;
                const SalidaHecha h = TomaSalidaSinVolcar(entorno, c.s, fechada, carpetaBD, n);
                gSinIntercambio = gEnlaceFalla = 0;
                // Done only with each rename on disk (a removal after
                // may be lost: the next start settles it).
                if (!FalloAlVolcar(h, n, base.ruta))
                    break;
                const QStringList arranque = BorraRestosOperaciones(entorno);
                EXPECT_FALSE(QFileInfo::exists(RutaVueltaAtras(base.ruta)));
                if (QFileInfo::exists(antes)) {
                    ASSERT_EQ(arranque.size(), 1);
                    EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en «"_s + antes))
                        << arranque[0].toStdString();
                    EXPECT_EQ(Archivos(), pendiente);
                    EXPECT_TRUE(RestauracionPendiente(entorno));
                } else {
                    EXPECT_EQ(arranque, QStringList{});
                    EXPECT_EQ(Archivos(), (QMap<QString, QString>{{u"BD.mdb"_s, QString::fromLatin1(c.viva)},
                                                                  {QFileInfo(fechada).fileName(),
                                                                   QString::fromLatin1(c.fechada)}}));
                    EXPECT_FALSE(RestauracionPendiente(entorno));
                }
            }
}

// Going back while another program has the restored file open would send
// its writes to the dated copy: refused, nothing moved, and the program's
// writes stay live. Keeping the restored data needs no such care.
TEST_F(SalidaRestauracionArchivo, NoSeVuelveAtrasBajoOtroPrograma)
{
    Guarda(limpia);
    SinTerminar();
    sqlite3* otro = nullptr;
    ASSERT_NO_FATAL_FAILURE(OtroProgramaEscribe(otro));
    const QString fechada = NombreCopiaFechada(base.ruta);
    SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
    EXPECT_FALSE(h.hecha);
    EXPECT_EQ(h.motivo, u"La base de datos está abierta en otro programa; ciérrelo y vuelva a intentarlo"_s);
    EXPECT_TRUE(RestauracionPendiente(entorno));
    EXPECT_FALSE(QFileInfo::exists(fechada));
    h = TomaSalidaRestauracion(entorno, SalidaRestauracion::ConservaRestaurados, fechada);
    EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
    ASSERT_EQ(sqlite3_exec(otro, "insert into MarcaCopia (x) values (6);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(otro);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia"), u"1,5,6"_s);
    EXPECT_EQ(ConsultaArchivo(fechada, "select group_concat(x) from MarcaCopia"), u"1,2"_s);
}

// Going back, the earlier file takes the live name while the restored one
// is held alone, in exclusive mode: that hold only removes its rollback
// journal as it closes, by the database's name. A program that began a
// write on the earlier file right after the rename may not have its journal
// removed under it: it is refused, or its write is accepted and in the
// file. Where no second names are made the hold reads the restored file too.
TEST_F(SalidaRestauracionArchivo, NadieBorraElDiarioDeQuienEscribeAlVolverAtras)
{
    Guarda(limpia);
    SinTerminar();
    Guarda(estado);
    for (const bool sinEnlaces : {false, true}) {
        SCOPED_TRACE(sinEnlaces ? "sin enlaces" : "con enlaces");
        Repone(estado);
        const QString fechada = NombreCopiaFechada(base.ruta);
        gEnlaceFalla = sinEnlaces ? EPERM : 0;
        EscritorTrasRenombrar escritor(base.ruta);
        const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
        gEnlaceFalla = 0;
        ASSERT_TRUE(escritor.Llamado()) << "the earlier file never took the live name";
        EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
        CompruebaEscrituraAjena(escritor.Confirma(), base.ruta);
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia where x = 2"), u"1"_s);
        EXPECT_EQ(ConsultaArchivo(fechada, "select group_concat(x) from MarcaCopia"), u"1"_s);
        EXPECT_FALSE(RestauracionPendiente(entorno));
    }
}

// Where no second names are made, the earlier database is a copy, in
// rollback mode. Going back while another program, which opened that copy
// by the name it is kept under, is in the middle of a write there would give
// the file the live name with the write's journal left under the other one:
// refused, nothing moved; the write is then in the copy.
TEST_F(SalidaRestauracionArchivo, NoSeVuelveAtrasMientrasOtroProgramaEscribeEnLaAnterior)
{
    Guarda(limpia);
    gEnlaceFalla = EPERM;
    SinTerminar();
    gEnlaceFalla = 0;
    ASSERT_EQ(LeeArchivo(antes).mid(18, 1), QByteArray(1, 1)) << "the earlier copy is not in rollback mode";
    QTemporaryDir senales;
    const int hijo = LanzaEscritor(antes, senales);
    for (int i = 0; i < 6000 && !QFileInfo::exists(senales.filePath(u"empezada"_s)); ++i)
        ::usleep(10000);
    ASSERT_TRUE(QFileInfo::exists(senales.filePath(u"empezada"_s))) << "the other program's write did not begin";
    const QString fechada = NombreCopiaFechada(base.ruta);
    gEnlaceFalla = EPERM;
    const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
    gEnlaceFalla = 0;
    QFile(senales.filePath(u"confirma"_s)).open(QIODevice::WriteOnly);
    const int salida = SalidaDe(hijo);
    EXPECT_FALSE(h.hecha);
    EXPECT_EQ(h.motivo, u"La base de datos está abierta en otro programa; ciérrelo y vuelva a intentarlo"_s);
    EXPECT_TRUE(RestauracionPendiente(entorno));
    EXPECT_FALSE(QFileInfo::exists(fechada));
    EXPECT_FALSE(QFileInfo::exists(RutaVueltaAtras(base.ruta)));
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia"), u"1"_s);
    CompruebaEscrituraAjena(salida, antes);
    EXPECT_EQ(ConsultaArchivo(antes, "select count(*) from MarcaCopia where x = 2"), u"1"_s);
}

// Through the prompts, as the restore windows ask: the question says which
// side was changed last; Cancel, or No at the confirmation, changes nothing;
// Yes there takes the way out and tells where the other side went.
TEST_F(SalidaRestauracionArchivo, LasPreguntasLlevanALaSalida)
{
    Guarda(limpia);
    SinTerminar();
    // The earlier database was last changed before the restore wrote.
    const QDateTime ayer = QDateTime::currentDateTime().addDays(-1);
    {
        QFile f(antes);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(ayer, QFileDevice::FileModificationTime));
    }
    const auto vivo = Archivos();
    avisos.Responde(RespuestaMsg::Cancelar);
    EXPECT_TRUE(OfreceSalidasRestauracion(entorno, u"Restaurar copia de seguridad"_s));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const QString pregunta = avisos.pedidas[0].mensaje;
    EXPECT_TRUE(pregunta.contains(u"los más recientes son los datos restaurados"_s)) << pregunta.toStdString();
    EXPECT_TRUE(pregunta.contains(u"(la base de datos anterior, el "_s + ayer.toString(u"d/M/yyyy 'a las' H:mm"_s) + u")"_s))
        << pregunta.toStdString();
    EXPECT_FALSE(pregunta.contains(TextoEligeSalida()));
    EXPECT_EQ(avisos.pedidas[0].estilo, 3 + 32 + 512);
    EXPECT_EQ(Archivos(), vivo);

    avisos.pedidas.clear();
    avisos.Responde(RespuestaMsg::No);
    avisos.Responde(RespuestaMsg::No);
    EXPECT_TRUE(OfreceSalidasRestauracion(entorno, u"T"_s));
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].mensaje, u"Volverá a los datos anteriores, y los restaurados se guardarán como «"_s
                                             + base.ruta + u".copia-20080820-091500». ¿Desea continuar?"_s);
    EXPECT_EQ(Archivos(), vivo);

    avisos.pedidas.clear();
    avisos.Responde(RespuestaMsg::No);
    avisos.Responde(RespuestaMsg::Si);
    EXPECT_TRUE(OfreceSalidasRestauracion(entorno, u"T"_s));
    ASSERT_EQ(avisos.pedidas.size(), 3u);
    EXPECT_EQ(avisos.pedidas[2].mensaje, u"Ha vuelto a los datos anteriores; los restaurados están ahora en «"_s
                                             + base.ruta + u".copia-20080820-091500»."_s);
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select group_concat(x) from MarcaCopia"), u"1,2"_s);
    avisos.pedidas.clear();
    EXPECT_FALSE(OfreceSalidasRestauracion(entorno, u"T"_s));
    EXPECT_TRUE(avisos.pedidas.empty());
}

// A way out refused, through the prompts: told in whole sentences, the
// reason closed by its stop before what is still left.
TEST_F(SalidaRestauracionArchivo, UnaSalidaRechazadaSeDiceEnFrasesEnteras)
{
    Guarda(limpia);
    SinTerminar();
    sqlite3* otro = nullptr;
    ASSERT_NO_FATAL_FAILURE(OtroProgramaEscribe(otro));
    avisos.Responde(RespuestaMsg::No);
    avisos.Responde(RespuestaMsg::Si);
    EXPECT_TRUE(OfreceSalidasRestauracion(entorno, u"T"_s));
    sqlite3_close_v2(otro);
    ASSERT_EQ(avisos.pedidas.size(), 3u);
    EXPECT_EQ(avisos.pedidas[2].estilo, 48);
    const QStringList partes = avisos.pedidas[2].mensaje.split(u"\n\n"_s);
    ASSERT_EQ(partes.size(), 2) << avisos.pedidas[2].mensaje.toStdString();
    EXPECT_EQ(partes[0], u"No se ha podido completar la operación: La base de datos está abierta en otro programa; "
                         u"ciérrelo y vuelva a intentarlo."_s);
    EXPECT_TRUE(partes[1].startsWith(u"Una restauración anterior no terminó y dejó en «"_s + antes + u"»"_s))
        << partes[1].toStdString();
    EXPECT_TRUE(partes[1].endsWith(u'.')) << partes[1].toStdString();
    EXPECT_TRUE(RestauracionPendiente(entorno));
}

// The start of a program that offers no way out (the Tutor, Configurar,
// the wizard) shows the notice alone: a whole sentence, closed by its stop.
TEST_F(SalidaRestauracionArchivo, ElAvisoDelArranqueTerminaEnPunto)
{
    Guarda(limpia);
    SinTerminar();
    BorraRestosAlArrancar(entorno, u"Velmora Tutor"_s);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const QString aviso = avisos.pedidas[0].mensaje;
    EXPECT_TRUE(aviso.startsWith(u"Una restauración anterior no terminó y dejó en «"_s + antes + u"»"_s))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.endsWith(TextoEligeSalida() + u'.')) << aviso.toStdString();
    EXPECT_TRUE(RestauracionPendiente(entorno));
}

// Which side was changed last, told to the minute: within the same minute
// (both written by the restore that died) neither is said to be newer.
TEST(TextoMasReciente, DiceCualSeCambioUltimoAlMinuto)
{
    const QDateTime t(QDate(2008, 8, 20), QTime(9, 15, 10));
    struct Caso {
        QDateTime anterior, restaurados;
        bool servidor;
        QString texto;
    };
    const Caso casos[] = {
        {t, t.addSecs(40), false, u"los dos se cambiaron por última vez el 20/8/2008 a las 9:15"_s},
        {t.addDays(1), t, false,
         u"la más reciente es la base de datos anterior, cambiada por última vez el 21/8/2008 a las 9:15 (los datos "
         u"restaurados, el 20/8/2008 a las 9:15)"_s},
        {t, t.addSecs(3600), false,
         u"los más recientes son los datos restaurados, cambiados por última vez el 20/8/2008 a las 10:15 (la base "
         u"de datos anterior, el 20/8/2008 a las 9:15)"_s},
        {t.addSecs(60), t, true,
         u"los más recientes son los datos anteriores, cambiados por última vez el 20/8/2008 a las 9:16 (los "
         u"restaurados, el 20/8/2008 a las 9:15)"_s},
        {t, t.addSecs(60), true,
         u"los más recientes son los datos restaurados, cambiados por última vez el 20/8/2008 a las 9:16 (los "
         u"anteriores, el 20/8/2008 a las 9:15)"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoMasReciente(c.anterior, c.restaurados, c.servidor), c.texto) << c.texto.toStdString();
}

} // namespace
