// A disk that fills while a damaged database is repaired, at several points
// of the repair (the copy set aside, the working copy a log is folded into,
// the new file, its indexes), in both journal modes. No repair swaps in a
// file that lost rows: either every row a statement could read before is
// in its table or kept apart, or the repair fails, says why in Spanish with
// the folder that is full, and leaves the file and its log byte for byte as
// they were with nothing else beside them.
#include "maintenance/ArchivoBD.h"
#include "maintenance/ComprobacionBD.h"
#include "maintenance/ReparaFilasPrueba.h"
#include "maintenance/Reparacion.h"
#include "platform/Avisos.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The writes of this process into the files of one folder, while a test
// watches it: each counted, with the file it went to; from a given one on,
// each fails as on a disk that is full, and a flush to disk that fails
// (an error of the device) can be picked out the same way.
namespace {
struct DiscoVigilado {
    std::atomic<bool> activo{false};
    QByteArray carpeta; // with its separator at the end
    long fallaDesde = -1; // the first write that fails
    long fallaVolcado = -1; // the one flush that fails
    // The folder's own flushes fail once another file holds this name.
    QByteArray sustituido;
    ino_t inodo = 0;
    long escrituras = 0, volcados = 0;
    std::vector<QByteArray> archivos; // the file of each write
};
DiscoVigilado gDisco;

// The file a descriptor of this process has open, when it lies in the
// folder watched.
bool Vigilado(int fd, QByteArray* nombre = nullptr)
{
    if (!gDisco.activo)
        return false;
    char enlace[64];
    char destino[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(enlace, destino, sizeof destino - 1);
    if (n <= 0)
        return false;
    const QByteArray ruta(destino, n);
    if (ruta != gDisco.carpeta.chopped(1) && !ruta.startsWith(gDisco.carpeta))
        return false;
    if (nombre)
        *nombre = ruta.mid(gDisco.carpeta.size());
    return true;
}

bool Lleno(int fd)
{
    QByteArray nombre;
    if (!Vigilado(fd, &nombre))
        return false;
    gDisco.archivos.push_back(nombre);
    return gDisco.fallaDesde >= 0 && gDisco.escrituras++ >= gDisco.fallaDesde;
}

bool VolcadoFallido(int fd)
{
    QByteArray nombre;
    if (!Vigilado(fd, &nombre))
        return false;
    struct stat st { };
    if (nombre.isEmpty() && !gDisco.sustituido.isEmpty() && ::stat(gDisco.sustituido.constData(), &st) == 0
        && st.st_ino != gDisco.inodo)
        return true;
    return gDisco.volcados++ == gDisco.fallaVolcado;
}

template <typename F> F Real(const char* nombre)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nombre));
}
} // namespace

extern "C" ssize_t write(int fd, const void* datos, size_t n)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (Lleno(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, datos, n);
}

extern "C" ssize_t pwrite64(int fd, const void* datos, size_t n, off64_t donde)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (Lleno(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, datos, n, donde);
}

extern "C" int ftruncate64(int fd, off64_t tamaño)
{
    static const auto real = Real<int (*)(int, off64_t)>("ftruncate64");
    struct stat st { };
    // Only a file that grows takes room.
    if (::fstat(fd, &st) == 0 && tamaño > st.st_size && Lleno(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, tamaño);
}

extern "C" int ftruncate(int fd, off_t tamaño)
{
    return ftruncate64(fd, tamaño);
}

namespace {
int Vuelca(int (*real)(int), int fd)
{
    if (VolcadoFallido(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
} // namespace

extern "C" int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    return Vuelca(real, fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = Real<int (*)(int)>("fdatasync");
    return Vuelca(real, fd);
}

namespace {
using namespace ReparaFilasPrueba;

// What a repair made of the file: each table's rows (less those sin takes
// out), the rows kept apart, the counters, the objects of its list of
// tables as described there.
struct Hecha {
    Contenido filas;
    QStringList aparte;
    QMap<QString, qint64> contadores;
    QStringList esquema; // each object of the list of tables, with its description

    static Hecha De(const QString& ruta, const std::function<Contenido(Contenido)>& sin = {})
    {
        Hecha h;
        h.filas = sin ? sin(LeeContenido(ruta)) : LeeContenido(ruta);
        for (const Apartada& a : Apartadas(ruta))
            h.aparte << QStringLiteral("%1 %2 %3").arg(a.tablas.join(u','), QString::number(a.fila), a.valores.join(u' '));
        h.aparte.sort();
        h.contadores = ReparaFilasPrueba::Contadores(ruta);
        sqlite3* db = Abre(ruta);
        h.esquema = Textos(db, QStringLiteral("select type || ' ' || name || ' ' || tbl_name || ' ' || "
                                              "coalesce(sql, '') from sqlite_master order by type, name;"));
        sqlite3_close(db);
        return h;
    }
};

// A repair's file is the one another made: no row more or less in any
// table, none changed, none more or less kept apart, no other counter, no
// object of the list of tables more, less or described otherwise.
void ComoLaHecha(const Hecha& h, const Hecha& otra)
{
    QStringList distintas;
    QStringList tablas = h.filas.keys() + otra.filas.keys();
    tablas.removeDuplicates();
    for (const QString& t : std::as_const(tablas)) {
        const Filas& a = h.filas.value(t);
        const Filas& b = otra.filas.value(t);
        for (auto f = b.cbegin(); f != b.cend(); ++f)
            if (!a.contains(f.key()))
                distintas << QStringLiteral("falta %1 %2").arg(t).arg(f.key());
            else if (a.value(f.key()) != f.value())
                distintas << QStringLiteral("cambiada %1 %2").arg(t).arg(f.key());
        for (auto f = a.cbegin(); f != a.cend(); ++f)
            if (!b.contains(f.key()))
                distintas << QStringLiteral("sobra %1 %2").arg(t).arg(f.key());
    }
    EXPECT_EQ(distintas.mid(0, 10).join(QStringLiteral(", ")).toStdString(), "") << distintas.size();
    EXPECT_EQ(h.aparte.size(), otra.aparte.size());
    EXPECT_TRUE(h.aparte == otra.aparte);
    EXPECT_EQ(h.contadores, otra.contadores);
    EXPECT_EQ(h.esquema, otra.esquema);
}

TEST(ReparacionDiscoLleno, NuncaSeCambiaPorUnArchivoQuePerdioFilas)
{
    struct Modo {
        const char* nombre;
        bool diario;
    };
    const Modo modos[] = {{"diario de reversión", false}, {"diario anticipado", true}};
    // Times the size of the file and its log: the copy aside fits or not,
    // the new file stops part written, or the indexes, or all fits.
    const double veces[] = {1.3, 1.7, 2.05, 2.3, 2.6, 3.0, 3.4, 8.0};
    for (const Modo& modo : modos) {
        SCOPED_TRACE(modo.nombre);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("origen/BD.mdb"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("origen"))));
        EscribeBaseLlena(bd);
        if (modo.diario)
            CambiosEnElDiario(bd);
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Textos"), QStringLiteral("leaf"));
        const Contenido antes = LeeContenido(bd);
        // A page the log does not hold.
        DañaPagina(bd, hojas[hojas.size() / 3], char(0xa5));
        const Contenido legibles = ContenidoLegible(bd, antes);
        const qint64 tamaño = QFileInfo(bd).size() + QFileInfo(bd + QStringLiteral("-wal")).size();
        const QString disco = dir.filePath(QStringLiteral("disco"));
        ASSERT_TRUE(QDir().mkpath(disco));
        int reparados = 0, fallidos = 0;
        QList<Hecha> hechas;
        for (const double v : veces) {
            SCOPED_TRACE(v);
            const QString informe = dir.filePath(QStringLiteral("informe-%1.ini").arg(v));
            const QString reparada = dir.filePath(QStringLiteral("reparada-%1.mdb").arg(v));
            const ResultadoEnDisco r = ReparaEnDisco(bd, disco, qint64(tamaño * v), informe, reparada);
            if (r.resultado < 0)
                GTEST_SKIP() << "no se puede montar un disco pequeño aquí";
            QStringList solos{QStringLiteral("BD.mdb")};
            if (modo.diario)
                solos << QStringLiteral("BD.mdb-shm") << QStringLiteral("BD.mdb-wal");
            if (r.resultado == int(ArchivoBD::Resultado::Fallo)) {
                ++fallidos;
                EXPECT_TRUE(r.intacta);
                EXPECT_EQ(r.archivos.join(u' ').toStdString(), solos.join(u' ').toStdString());
                EXPECT_TRUE(
                    r.motivo.contains(QStringLiteral("No se puede escribir en la carpeta %1: el disco está lleno")
                                          .arg(QDir::toNativeSeparators(disco))))
                    << r.motivo.toStdString();
                continue;
            }
            ASSERT_EQ(r.resultado, int(ArchivoBD::Resultado::Reparado)) << r.motivo.toStdString();
            ++reparados;
            hechas << Hecha::De(reparada);
            const Balance b = Compara(antes, legibles, LeeContenido(reparada), Apartadas(reparada));
            EXPECT_EQ(b.perdidas.mid(0, 10).join(u' ').toStdString(), "") << r.registro.join(u'\n').toStdString();
            EXPECT_EQ(b.ajenas.mid(0, 10).join(u' ').toStdString(), "");
            EXPECT_EQ(ArchivoBD::CompruebaIntegridad(reparada), QStringLiteral("ok"));
        }
        // Both ends are reached: a disk too small for anything, one with room.
        EXPECT_GT(fallidos, 0);
        EXPECT_GT(reparados, 0);
        // Each repair done made the file the one with the most room made.
        for (const Hecha& h : std::as_const(hechas))
            ComoLaHecha(h, hechas.last());
    }
}
} // namespace

namespace {
// A disk that fills at each write of a repair in turn (the copy set aside
// and its log, the working copy and the fold into it, the new file, the room
// for the fold before the swap, the fold itself, the change of mode that
// ends it), and a flush to disk that fails at each in turn. The repair either
// swaps in a file that holds every row a statement could read before, or
// fails and says why; a file it put in place, told done or not, is the one
// the repair with room made, row for row, the rows kept apart and the
// counters too; until the log is folded in before the swap the file
// and its log stay byte for byte as they were with nothing else beside them,
// and past that the copy keeps them, the message names it, and the file
// (with what is left beside it) still reads as it did.
TEST(ReparacionDiscoLleno, CadaEscrituraPuedeSerLaQueNoCabe)
{
    struct Caso {
        const char* nombre;
        bool diario;
        bool cortado; // cut short inside a page
        // The counters' page and the free list's trunk lost instead of a
        // leaf: counters rebuilt, the loose rows kept apart.
        bool contadores = false;
        // A page of the list of tables lost instead: the list made whole
        // from the programs' schema, their tables' trees taken back.
        bool lista = false;
        // A teacher's view and triggers naming the file itself, and a text
        // index of the teacher's whose rows lost a page: made, and made
        // again, once the new file stands alone.
        bool enSuArchivo = false;
        // The root of the questions lost instead of a leaf: every question
        // read from leaves no tree reaches, weighed first and read again to
        // be written.
        bool raiz = false;
        // A byte of the file's header the programs never write set to 0:
        // read from a copy with their header, and a log folded in by hand
        // before the swap.
        int campo = 0;
    };
    const Caso casos[] = {
        {"diario de reversión", false, false},
        {"diario anticipado", true, false},
        {"diario anticipado, archivo cortado", true, true},
        {"contadores y tronco de la lista libre perdidos", false, false, true},
        {"página de la lista de tablas perdida", false, false, false, true},
        {"página de la lista de tablas perdida, diario anticipado", true, false, false, true},
        {"vista, disparadores e índice de texto hechos en el archivo solo", false, false, false, false, true},
        {"raíz de las preguntas perdida", false, false, false, false, false, true},
        {"diario de reversión, versión de escritura 0", false, false, false, false, false, false, 18},
        {"diario anticipado, versión de escritura 0", true, false, false, false, false, false, 18},
        {"diario anticipado, formato del esquema 0", true, false, false, false, false, false, 47},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir modelo;
        const QString base = modelo.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseActual(base);
        AñadePreguntas(base, 1500);
        if (caso.enSuArchivo)
            HazObjetosEnSuArchivo(base);
        const QList<qint64> hojas = PaginasDeTabla(base, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
        if (caso.diario)
            DejaEnElDiario(base, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
                                 "insert into Preguntas (Cod, Creador, Preg, Resp1, Resp2, NumResp, Correcta, Categ1) "
                                 "select 100000 + i, 77, 'Solo en el diario ' || i || ' ' || hex(randomblob(150)), "
                                 "'Sí', 'No', 2, 1, 'Álgebra' from n;");
        if (caso.contadores)
            EjecutaEn(base, "pragma secure_delete=off; delete from Preguntas where \"Index\" between 301 and 900;");
        // The text index's own tables are made again from its rows: only
        // those rows are weighed.
        auto sinIndice = [](Contenido c) {
            for (const char* indice : {"Apuntes_data", "Apuntes_idx", "Apuntes_docsize", "Apuntes_config"})
                c.remove(QLatin1String(indice));
            return c;
        };
        const Contenido antes = sinIndice(LeeContenido(base));
        // The last key each table gave out.
        const QMap<QString, qint64> contadores = ReparaFilasPrueba::Contadores(base);
        if (caso.contadores) {
            const int tp = qFromBigEndian<quint16>(BytesDe(base).constData() + 16);
            const qint64 tronco = qFromBigEndian<quint32>(PaginaActual(base, 1, tp).constData() + 32);
            ASSERT_GT(tronco, 0);
            for (qint64 p : {tronco, RaizDe(base, QStringLiteral("sqlite_sequence"))})
                EscribePagina(base, p, tp, 0, QByteArray(tp, '\0'));
        } else if (caso.lista) {
            const QList<qint64> lista = Enteros(base, QStringLiteral("select pageno from dbstat where name in "
                                                                     "('sqlite_master', 'sqlite_schema') and pageno > 1 "
                                                                     "order by pageno;"));
            ASSERT_FALSE(lista.isEmpty());
            EscribePagina(base, lista.last(), 4096, 0, QByteArray(4096, '\0'));
        } else if (caso.raiz) {
            EscribePagina(base, RaizDe(base, QStringLiteral("Preguntas")), 4096, 0, QByteArray(4096, '\0'));
        } else if (caso.cortado)
            ASSERT_TRUE(QFile::resize(base, QFileInfo(base).size() / 2 / 4096 * 4096 + 1000));
        else
            DañaPagina(base, hojas[hojas.size() / 3], char(0xa5));
        if (caso.enSuArchivo) {
            const QList<qint64> apuntes = PaginasDeTabla(base, QStringLiteral("Apuntes_content"), QStringLiteral("leaf"));
            ASSERT_GT(apuntes.size(), 2);
            DañaPagina(base, apuntes[apuntes.size() / 2], '\0');
        }
        if (caso.campo)
            Escribe(base, caso.campo, QByteArray(1, '\0'));
        const Contenido legibles = ContenidoLegible(base, antes);
        const QStringList originales = QDir(modelo.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);

        // One repair on a copy of the files, watched.
        auto repara = [&](long fallaDesde, long fallaVolcado, auto&& comprueba) {
            QTemporaryDir dir;
            const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
            for (const QString& f : originales)
                ASSERT_TRUE(QFile::copy(modelo.filePath(f), dir.filePath(f)));
            gDisco.carpeta = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) + '/';
            gDisco.fallaDesde = fallaDesde;
            gDisco.fallaVolcado = fallaVolcado;
            gDisco.escrituras = gDisco.volcados = 0;
            gDisco.archivos.clear();
            gDisco.activo = true;
            const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
            gDisco.activo = false;
            comprueba(dir, bd, inf);
        };
        Hecha holgada;
        int puestas = 0;
        // A file a repair put in place, told done or not, is the one the
        // repair with room made.
        auto comoHolgada = [&](const QString& ruta) { ComoLaHecha(Hecha::De(ruta, sinIndice), holgada); };
        auto sinFallo = [&](const QTemporaryDir&, const QString& bd, const ArchivoBD::Informe& inf) {
            ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
            holgada = Hecha::De(bd, sinIndice);
        };
        repara(-1, -1, sinFallo);
        const std::vector<QByteArray> archivos = gDisco.archivos;
        const long volcados = gDisco.volcados;
        ASSERT_FALSE(archivos.empty());
        // The first and the last write into each file in a row, and others
        // between them.
        std::vector<long> puntos;
        for (size_t i = 0; i < archivos.size(); ++i)
            if (i == 0 || i + 1 == archivos.size() || archivos[i] != archivos[i - 1] || archivos[i] != archivos[i + 1]
                || i % 97 == 0)
                puntos.push_back(long(i));

        auto comprueba = [&](const QTemporaryDir& dir, const QString& bd, const ArchivoBD::Informe& inf) {
            const QByteArray archivo = BytesDe(modelo.filePath(QStringLiteral("BD.mdb")));
            const QByteArray diario = BytesDe(modelo.filePath(QStringLiteral("BD.mdb-wal")));
            if (inf.resultado == ArchivoBD::Resultado::Reparado) {
                comoHolgada(bd);
                const Balance b = Compara(antes, legibles, sinIndice(LeeContenido(bd)), Apartadas(bd));
                EXPECT_EQ(b.perdidas.mid(0, 10).join(u' ').toStdString(), "");
                EXPECT_EQ(b.ajenas.mid(0, 10).join(u' ').toStdString(), "");
                EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
                // No counter set back.
                const QMap<QString, qint64> ahora = ReparaFilasPrueba::Contadores(bd);
                for (auto c = contadores.cbegin(); c != contadores.cend(); ++c)
                    EXPECT_GE(ahora.value(c.key()), c.value()) << c.key().toStdString();
                EXPECT_TRUE(BytesDe(inf.copia) == archivo);
                EXPECT_TRUE(BytesDe(inf.copia + QStringLiteral("-wal")) == diario);
                // Every question, none of which statements read, is back.
                if (caso.raiz)
                    EXPECT_EQ(Compara(antes, antes, LeeContenido(bd), Apartadas(bd)).perdidas.mid(0, 10).join(u' ')
                                  .toStdString(),
                              "");
                if (caso.enSuArchivo)
                    EXPECT_EQ(inf.textosRehechos, QStringList{QStringLiteral("Apuntes")});
                if (caso.enSuArchivo)
                    EXPECT_EQ(Enteros(bd, QString::fromUtf8(kCuentaObjetosEnSuArchivo)), QList<qint64>{3})
                        << inf.sinRehacer.join(u' ').toStdString();
                return;
            }
            ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
            if (BytesDe(bd) == archivo && BytesDe(bd + QStringLiteral("-wal")) == diario && inf.copia.isEmpty()) {
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), originales);
                EXPECT_TRUE(inf.motivo.contains(QDir::toNativeSeparators(dir.path()))) << inf.motivo.toStdString();
                return;
            }
            // Past the fold: the copy holds the file and its log as they were.
            EXPECT_FALSE(inf.copia.isEmpty()) << inf.motivo.toStdString();
            EXPECT_TRUE(BytesDe(inf.copia) == archivo);
            EXPECT_TRUE(BytesDe(inf.copia + QStringLiteral("-wal")) == diario);
            EXPECT_TRUE(inf.motivo.contains(QDir::toNativeSeparators(inf.copia))) << inf.motivo.toStdString();
            // Read as the next program opening it reads it: what a change of
            // mode left undone is put back first. Every row readable before
            // is in its table, or kept apart where the repair that was made
            // could not tell its leaf from a free one (no index, the free
            // list lost); none other is.
            const QString duplicado = dir.filePath(QStringLiteral("Duplicado.mdb"));
            // The new file took the name (only its folder's flush failed):
            // it is the repaired one.
            if (inf.puesta) {
                ++puestas;
                const QString puesta = dir.filePath(QStringLiteral("Puesta.mdb"));
                ASSERT_TRUE(DuplicaComoLaAbre(bd, puesta));
                comoHolgada(puesta);
            }
            // A file whose list of tables lost a page is one no program
            // opens, before the repair as after a failed one; the new file,
            // where it took the name, reads more than the damaged one did,
            // as it does where a root was lost.
            if (!caso.lista && !caso.raiz) {
                ASSERT_TRUE(DuplicaComoLaAbre(bd, duplicado));
                const Contenido leidas = ContenidoLegible(duplicado, antes);
                const Balance b = Compara(antes, legibles, leidas, Apartadas(duplicado));
                EXPECT_EQ(b.perdidas.mid(0, 10).join(u' ').toStdString(), "");
                for (auto t = leidas.cbegin(); t != leidas.cend(); ++t)
                    for (auto f = t->cbegin(); f != t->cend(); ++f)
                        EXPECT_TRUE(legibles.value(t.key()).contains(f.key())) << t.key().toStdString() << ' ' << f.key();
                return;
            }
            DuplicaComoLaAbre(bd, duplicado);
            // Where the new file took the name (only its folder's flush
            // failed), it is the repaired one and balances as one: more
            // rows than the damaged file read, but none of another table,
            // none deleted brought back, none changed.
            if (inf.puesta) {
                const Balance b = Compara(antes, legibles, sinIndice(LeeContenido(duplicado)), Apartadas(duplicado));
                EXPECT_EQ(b.perdidas.mid(0, 10).join(u' ').toStdString(), "");
                EXPECT_EQ(b.ajenas.mid(0, 10).join(u' ').toStdString(), "");
                EXPECT_EQ(b.cambiadas.mid(0, 10).join(u' ').toStdString(), "");
                if (caso.raiz)
                    EXPECT_EQ(Compara(antes, antes, LeeContenido(duplicado), Apartadas(duplicado)).perdidas.mid(0, 10)
                                  .join(u' ').toStdString(),
                              "");
            }
            const Contenido ahora = ContenidoLegible(duplicado, antes);
            QStringList faltan;
            for (auto t = legibles.cbegin(); t != legibles.cend(); ++t)
                for (auto f = t->cbegin(); f != t->cend(); ++f)
                    if (ahora.value(t.key()).value(f.key()) != f.value())
                        faltan << QStringLiteral("%1 %2").arg(t.key()).arg(f.key());
            EXPECT_EQ(faltan.mid(0, 8).join(u' ').toStdString(), "");
        };
        for (const long n : puntos) {
            SCOPED_TRACE(QStringLiteral("escritura %1 de %2, en %3")
                             .arg(n)
                             .arg(archivos.size())
                             .arg(QString::fromUtf8(archivos[size_t(n)]))
                             .toStdString());
            repara(n, -1, comprueba);
        }
        for (long n = 0; n < volcados; ++n) {
            SCOPED_TRACE(QStringLiteral("volcado %1 de %2").arg(n).arg(volcados).toStdString());
            repara(-1, n, comprueba);
        }
        // The folder's flush after the swap is among them.
        EXPECT_GT(puestas, 0);
    }
}
} // namespace

namespace {
// The folder's flush after the new file was renamed over the database fails
// (an error of the device): the new file holds the name, but after a power
// cut the old one may hold it again. Neither a repair nor a compaction is
// told done; the message says that the new file is in place and may not be
// on disk, and a repair keeps the copy of the file as it was and names it.
// The folder's own flushes fail from the moment another file holds the
// database's name.
class SinVolcarLaCarpeta {
public:
    explicit SinVolcarLaCarpeta(const QString& bd)
    {
        struct stat st { };
        EXPECT_EQ(::stat(QFile::encodeName(bd).constData(), &st), 0);
        gDisco.carpeta = QFile::encodeName(QFileInfo(bd).canonicalPath()) + '/';
        gDisco.fallaDesde = gDisco.fallaVolcado = -1;
        gDisco.sustituido = QFile::encodeName(bd);
        gDisco.inodo = st.st_ino;
        gDisco.activo = true;
    }
    ~SinVolcarLaCarpeta()
    {
        gDisco.activo = false;
        gDisco.sustituido.clear();
    }
};

// A damaged file with its questions; the file as it was.
QByteArray Dañada(const QString& bd)
{
    EscribeBaseActual(bd);
    AñadePreguntas(bd, 1500);
    const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    DañaPagina(bd, hojas[hojas.size() / 3], char(0xa5));
    return BytesDe(bd);
}

TEST(ReparacionDiscoLleno, SinVolcarLaCarpetaNadaSeDaPorGuardado)
{
    using ArchivoBD::Resultado;
    struct Caso {
        const char* nombre;
        bool dañada;
        ArchivoBD::Informe (*opera)(const QString&);
    };
    const Caso casos[] = {
        {"reparación", true, &ArchivoBD::Repara},
        {"compactación", false, &ArchivoBD::Compacta},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        QByteArray antes;
        if (caso.dañada) {
            antes = Dañada(bd);
        } else {
            EscribeBaseActual(bd);
            AñadePreguntas(bd, 1500);
            EjecutaEn(bd, "delete from Preguntas where Cod % 2 = 0;");
            antes = BytesDe(bd);
        }
        ArchivoBD::Informe inf;
        {
            SinVolcarLaCarpeta sinVolcar(bd);
            inf = caso.opera(bd);
        }
        EXPECT_EQ(inf.resultado, Resultado::Fallo);
        EXPECT_TRUE(inf.puesta);
        EXPECT_TRUE(inf.motivo.startsWith(QStringLiteral("El archivo nuevo ya ocupa el lugar de «%1», pero no se pudo "
                                                         "asegurar que haya quedado guardado en el disco: error de "
                                                         "lectura o escritura en el disco.")
                                              .arg(QDir::toNativeSeparators(bd))))
            << inf.motivo.toStdString();
        // The new file is the database, sound and whole.
        EXPECT_FALSE(BytesDe(bd) == antes);
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        QStringList quedan = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (caso.dañada) {
            ASSERT_FALSE(inf.copia.isEmpty());
            EXPECT_TRUE(BytesDe(inf.copia) == antes);
            EXPECT_TRUE(inf.motivo.contains(QDir::toNativeSeparators(inf.copia))) << inf.motivo.toStdString();
            quedan.removeAll(QFileInfo(inf.copia).fileName());
        } else {
            EXPECT_LT(QFileInfo(bd).size(), antes.size());
        }
        EXPECT_EQ(quedan, QStringList{QStringLiteral("BD.mdb")});
    }
}
} // namespace

namespace {
// The same from the maintenance program: the message says the repaired file
// is in place and may not be on disk, and the repair's log is kept, as the
// repaired file is the database now.
TEST(ReparacionDiscoLleno, SinVolcarLaCarpetaLaReparacionLoDiceYGuardaSuRegistro)
{
    AvisosDePrueba avisos;
    QTemporaryDir dir;
    const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
    Dañada(bd);
    FijaLog({});
    bool reparada = true;
    {
        SinVolcarLaCarpeta sinVolcar(bd);
        reparada = ReparaMDB(bd);
    }
    EXPECT_FALSE(reparada);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La base de datos se ha reparado, pero puede que no haya quedado guardada en el disco."));
    EXPECT_TRUE(avisos.pedidas[0].extendido.startsWith(
        QStringLiteral("El archivo nuevo ya ocupa el lugar de «%1»").arg(QDir::toNativeSeparators(bd))))
        << avisos.pedidas[0].extendido.toStdString();
    const QStringList copias = QDir(dir.path()).entryList({QStringLiteral("BD.mdb.copia-*")}, QDir::Files);
    ASSERT_EQ(copias.size(), 1);
    const QString lineaCopia = QStringLiteral(
                                   "La base de datos tal como estaba antes de la reparación se guardó en «%1».")
                                   .arg(QDir::toNativeSeparators(dir.filePath(copias[0])));
    EXPECT_TRUE(avisos.pedidas[0].extendido.contains(lineaCopia)) << avisos.pedidas[0].extendido.toStdString();
    EXPECT_TRUE(RegistroReparacion().contains(lineaCopia)) << RegistroReparacion().join(u'\n').toStdString();
    EXPECT_EQ(ObtieneLog(), RegistroReparacion().join(QStringLiteral("\r\n")));
    // What the repair lost is told too, not only in its log; the line of the
    // copy only once.
    ASSERT_GT(RegistroReparacion().size(), 2);
    for (const QString& l : RegistroReparacion())
        EXPECT_EQ(avisos.pedidas[0].extendido.count(l), 1) << l.toStdString();
}
} // namespace

namespace {
// A repair that lost rows, and the compaction after it fails at its last
// flush (its folder's, the compacted file in place): the message tells what
// the repair lost and where the file as it was is kept, as its log does.
TEST(ReparacionDiscoLleno, UnaCompactacionFallidaTrasLaReparacionNoCallaLoPerdido)
{
    long volcados = -1;
    for (const bool falla : {false, true}) {
        SCOPED_TRACE(falla ? "falla" : "cuenta");
        AvisosDePrueba avisos;
        QTemporaryDir dir;
        const QString bd = dir.filePath(QStringLiteral("BD.mdb"));
        Dañada(bd);
        FijaLog({});
        gDisco.carpeta = QFile::encodeName(QFileInfo(bd).canonicalPath()) + '/';
        gDisco.fallaDesde = -1;
        gDisco.fallaVolcado = falla ? volcados - 1 : -1;
        gDisco.escrituras = gDisco.volcados = 0;
        gDisco.activo = true;
        const bool reparada = ReparaMDB(bd);
        gDisco.activo = false;
        gDisco.archivos.clear();
        EXPECT_FALSE(reparada);
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        if (!falla) {
            volcados = gDisco.volcados;
            ASSERT_GT(volcados, 0);
            continue;
        }
        EXPECT_EQ(avisos.pedidas[0].mensaje,
                  QStringLiteral("La base de datos se ha compactado, pero puede que no haya quedado guardada en el "
                                 "disco."));
        ASSERT_GT(RegistroReparacion().size(), 2);
        for (const QString& l : RegistroReparacion())
            EXPECT_EQ(avisos.pedidas[0].extendido.count(l), 1) << l.toStdString();
    }
}
} // namespace
