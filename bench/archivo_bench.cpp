// The archive library against bare zlib and bare libzip on one folder of
// mixed files (VELMORA_BENCH_MB, 64 by default: half text that compresses,
// half random bytes; a few thousand small files and four large ones).
//   contenedor: cVPK AddDirectory with deflate / ExtractToFolder of every
//     entry, against compress2 level 9 / uncompress of the same files in
//     1 MiB blocks with the same reads and writes (one output file, under a
//     temporary name, synced with its folder and renamed as the container
//     is; one file per entry on the way back); the blocks of a large file deflated
//     on as many threads as the container uses (a row on one thread after
//     it, for comparison).
//   zip: cZip / cUnzip as the package object drives them, against bare
//     libzip adding / reading the same files.
// Extracted files are written under a temporary name and renamed, which on
// ext4 costs about as much again as creating them; the baselines do the same
// (and, for ZIP, set the file's time as unzip does), and a second row shows
// the ratio to a baseline that writes straight to the names.
// After the table: the peak memory of packing and unpacking a folder of a
// quarter of the size and of the whole one, which must not grow with it.
#include "bench/ContenedorLlano.h"
#include "bench/Pareado.h"
#include "package/archivo/cUnzip.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/cZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

using contenedor_llano::Archivos;
using contenedor_llano::DesempaquetaBase;
using contenedor_llano::EmpaquetaBase;
using contenedor_llano::Salida;

QTemporaryDir& Raiz()
{
    static QTemporaryDir d(QDir::tempPath() + QStringLiteral("/velmora-bench-archivo-XXXXXX"));
    return d;
}

QString Ruta(const QString& n)
{
    return Raiz().filePath(n);
}

qint64 MegasPedidos()
{
    const qint64 m = qEnvironmentVariableIntValue("VELMORA_BENCH_MB");
    return m > 0 ? m : 64;
}

QByteArray Texto(QRandomGenerator& g, qint64 n)
{
    static const char* palabras[] = {"pregunta ", "respuesta ", "examen ", "alumno ", "carpeta ", "tema ",
                                     "la ", "de ", "que ", "correcta ", "señal ", "vehículo ", "velocidad ",
                                     "prioridad ", "\r\n", "glorieta ", "adelantamiento ", "conductor "};
    QByteArray b;
    b.reserve(n + 32);
    while (b.size() < n)
        b += palabras[g.bounded(int(std::size(palabras)))];
    b.truncate(n);
    return b;
}

QByteArray Azar(QRandomGenerator& g, qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i + 4 <= n; i += 4) {
        const quint32 v = g.generate();
        memcpy(b.data() + i, &v, 4);
    }
    return b;
}

void Escribe(const QString& ruta, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    pareado::Exige(f.open(QIODevice::WriteOnly) && f.write(b) == b.size(), "escribir los datos de prueba");
}

// A folder of about megas MB; written in pieces so that making it needs no
// more memory than the largest piece.
QString HazCarpeta(const QString& nombre, qint64 megas)
{
    const QString raiz = Ruta(nombre);
    QRandomGenerator g(42);
    const qint64 total = megas << 20;
    const qint64 pequenos = total / 5; // a fifth in small files
    int n = 0;
    for (qint64 hecho = 0; hecho < pequenos; ++n) {
        const qint64 largo = 512 + g.bounded(7680);
        const QString ruta = QStringLiteral("%1/c%2/f%3.%4").arg(raiz).arg(n / 100).arg(n).arg(n % 2 ? "bin" : "txt");
        Escribe(ruta, n % 2 ? Azar(g, largo) : Texto(g, largo));
        hecho += largo;
    }
    const qint64 grande = (total - pequenos) / 4;
    for (int k = 0; k < 4; ++k) {
        QFile f(QStringLiteral("%1/grande%2.%3").arg(raiz).arg(k).arg(k % 2 ? "bin" : "txt"));
        pareado::Exige(f.open(QIODevice::WriteOnly), "abrir un archivo grande");
        for (qint64 hecho = 0; hecho < grande; hecho += 1 << 20) {
            const qint64 pieza = std::min<qint64>(1 << 20, grande - hecho);
            const QByteArray b = k % 2 ? Azar(g, pieza) : Texto(g, pieza);
            pareado::Exige(f.write(b) == b.size(), "escribir un archivo grande");
        }
    }
    return raiz;
}

QString Carpeta()
{
    static const QString c = HazCarpeta(QStringLiteral("datos"), MegasPedidos());
    return c;
}

void Sincroniza(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
    pareado::Exige(fd >= 0 && ::fsync(fd) == 0, "sincronizar");
    ::close(fd);
}

void Borra(const QString& ruta)
{
    QFileInfo(ruta).isDir() ? (void)QDir(ruta).removeRecursively() : (void)QFile::remove(ruta);
}

void EmpaquetaVPK(const QString& carpeta, const QString& salida)
{
    cVPK v;
    v.NewFile(salida);
    v.AddDirectory(carpeta, 1, true);
    v.CloseFile();
}

void DesempaquetaVPK(const QString& entrada, const QString& destino)
{
    cVPK v;
    v.OpenFile(entrada);
    QDir().mkpath(destino);
    for (int i = 0; i < v.GetFileCount(); ++i)
        v.ExtractToFolder(i, destino);
    v.CloseFile();
}

void ZipBase(const QString& carpeta, const QString& salida)
{
    QStringList lista;
    Archivos(carpeta, lista);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(salida).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    pareado::Exige(z, "zip_open");
    const QDir base(carpeta);
    QSet<QString> carpetas;
    for (const QString& ruta : lista) {
        const QString nombre = base.relativeFilePath(ruta);
        for (QString c = QFileInfo(nombre).path(); c != QStringLiteral(".") && !carpetas.contains(c);
             c = QFileInfo(c).path()) {
            carpetas.insert(c);
            pareado::Exige(zip_dir_add(z, (c + u'/').toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0, "zip_dir_add");
        }
        zip_source_t* s = zip_source_file_create(QFile::encodeName(ruta).constData(), 0, -1, nullptr);
        pareado::Exige(s && zip_file_add(z, nombre.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) >= 0, "zip_file_add");
    }
    pareado::Exige(zip_close(z) == 0, "zip_close");
}

void UnzipBase(const QString& entrada, const QString& destino, bool renombra)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(entrada).constData(), ZIP_RDONLY, &err);
    pareado::Exige(z, "zip_open");
    const QDir d(destino);
    std::vector<char> b(1 << 16);
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString nombre = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        if (nombre.endsWith(u'/'))
            continue;
        const QString ruta = d.filePath(nombre);
        d.mkpath(QFileInfo(ruta).path());
        Salida s(ruta, renombra);
        QFile& f = s.f();
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* zf = zip_fopen_index(z, zip_uint64_t(i), 0);
        pareado::Exige(zf, "zip_fopen_index");
        for (zip_int64_t r; (r = zip_fread(zf, b.data(), b.size())) > 0;)
            f.write(b.data(), r);
        zip_fclose(zf);
        s.Cierra((st.valid & ZIP_STAT_MTIME) ? qint64(st.mtime) : -1);
    }
    zip_discard(z);
}

void ZipVelmora(const QString& carpeta, const QString& salida)
{
    cZip z;
    z.ZipFile(salida);
    z.RecurseSubDirs(true);
    z.StoreFolderNames(true);
    z.StoreDirectories(true);
    z.BasePath(carpeta);
    z.AddFileSpec(QStringLiteral("*.*"));
    z.Zip();
}

void UnzipVelmora(const QString& entrada, const QString& destino)
{
    cUnzip u;
    u.ZipFile(entrada);
    u.UseFolderNames(true);
    u.ExtractOnlyNewer(false);
    u.OverwriteExisting(true);
    u.UnzipFolder(destino);
    u.Directory();
    u.Unzip();
}

qint64 Tamano(const QString& carpeta)
{
    QStringList l;
    Archivos(carpeta, l);
    qint64 t = 0;
    for (const QString& r : l)
        t += QFileInfo(r).size();
    return t;
}

void Compara(const QString& a, const QString& b)
{
    pareado::Exige(Tamano(a) == Tamano(b) && Tamano(a) == Tamano(Carpeta()), "lo extraído no tiene el tamaño de la carpeta");
}

template <class P>
double Mide(P&& p, const QString& de, const QString& a)
{
    return pareado::Cronometra([&] { p(de, a); });
}

// Against the same blocks deflated on the same threads (the goal), and for
// comparison on one thread.
void BM_ContenedorEmpaqueta(benchmark::State& st, int hilos)
{
    const QString c = Carpeta();
    pareado::Ronda(
        st, hilos > 1 ? "contenedor: empaquetar" : "  (base en un hilo)", hilos > 1 ? 1.15 : 0,
        [&] {
            const double s = Mide(EmpaquetaVPK, c, Ruta("v.vpk"));
            Borra(Ruta("v.vpk"));
            return s;
        },
        [&] {
            // As the container is written: a temporary name, on disk
            // before it takes the output's name, and the folder synced.
            const double s = Mide(
                [&](const QString& a, const QString& b) {
                    const QString temporal = b + QStringLiteral(".nuevo");
                    EmpaquetaBase(a, temporal, hilos);
                    Sincroniza(temporal);
                    pareado::Exige(::rename(QFile::encodeName(temporal).constData(),
                                            QFile::encodeName(b).constData()) == 0,
                                   "renombrar la salida");
                    Sincroniza(QFileInfo(b).absolutePath());
                },
                c, Ruta("b.bin"));
            Borra(Ruta("b.bin"));
            return s;
        });
}

void BM_ContenedorDesempaqueta(benchmark::State& st, bool renombra)
{
    const QString c = Carpeta();
    EmpaquetaVPK(c, Ruta("v.vpk"));
    EmpaquetaBase(c, Ruta("b.bin"), 8);
    pareado::Ronda(
        st, renombra ? "contenedor: desempaquetar" : "  (base sin renombrar)", renombra ? 1.15 : 0,
        [&] {
            const double s = Mide(DesempaquetaVPK, Ruta("v.vpk"), Ruta("fv"));
            Compara(Ruta("fv"), Ruta("fv"));
            Borra(Ruta("fv"));
            return s;
        },
        [&] {
            const double s =
                Mide([&](const QString& a, const QString& b) { DesempaquetaBase(a, b, renombra); }, Ruta("b.bin"),
                     Ruta("fb"));
            Compara(Ruta("fb"), Ruta("fb"));
            Borra(Ruta("fb"));
            return s;
        });
    Borra(Ruta("v.vpk"));
    Borra(Ruta("b.bin"));
}

void BM_ZipComprime(benchmark::State& st)
{
    const QString c = Carpeta();
    pareado::Ronda(
        st, "zip: comprimir", 1.1,
        [&] {
            const double s = Mide(ZipVelmora, c, Ruta("v.zip"));
            Borra(Ruta("v.zip"));
            return s;
        },
        [&] {
            const double s = Mide(ZipBase, c, Ruta("b.zip"));
            Borra(Ruta("b.zip"));
            return s;
        });
}

void BM_ZipExtrae(benchmark::State& st, bool renombra)
{
    const QString c = Carpeta();
    ZipVelmora(c, Ruta("v.zip"));
    pareado::Ronda(
        st, renombra ? "zip: extraer" : "  (base sin renombrar)", renombra ? 1.1 : 0,
        [&] {
            const double s = Mide(UnzipVelmora, Ruta("v.zip"), Ruta("fv"));
            Compara(Ruta("fv"), Ruta("fv"));
            Borra(Ruta("fv"));
            return s;
        },
        [&] {
            const double s = Mide([&](const QString& a, const QString& b) { UnzipBase(a, b, renombra); },
                                  Ruta("v.zip"), Ruta("fb"));
            Compara(Ruta("fb"), Ruta("fb"));
            Borra(Ruta("fb"));
            return s;
        });
    Borra(Ruta("v.zip"));
}

// Peak resident memory (kB) of one call, from a reset of the peak.
long Pico(const std::function<void()>& f)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    f();
    QFile s(QStringLiteral("/proc/self/status"));
    if (!s.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : s.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void BM_Memoria(benchmark::State& st)
{
    const QString grande = Carpeta();
    const QString cuarto = HazCarpeta(QStringLiteral("cuarto"), std::max<qint64>(1, MegasPedidos() / 4));
    std::string nota = "pico de memoria (MB), carpeta de 1/4 y entera:";
    for (auto _ : st) {
        for (const QString& c : {cuarto, grande}) {
            const long e = Pico([&] { EmpaquetaVPK(c, Ruta("m.vpk")); });
            const long d = Pico([&] { DesempaquetaVPK(Ruta("m.vpk"), Ruta("fm")); });
            const long z = Pico([&] { ZipVelmora(c, Ruta("m.zip")); });
            const long u = Pico([&] { UnzipVelmora(Ruta("m.zip"), Ruta("fz")); });
            for (const char* n : {"m.vpk", "fm", "m.zip", "fz"})
                Borra(Ruta(n));
            nota += " [empaquetar " + std::to_string(e / 1024) + ", desempaquetar " + std::to_string(d / 1024) +
                    ", zip " + std::to_string(z / 1024) + ", unzip " + std::to_string(u / 1024) + "]";
        }
        st.SetIterationTime(1);
    }
    Borra(cuarto);
    pareado::Filas().push_back({"memoria", 0, {}, {}, {}, nota});
}

BENCHMARK_CAPTURE(BM_ContenedorEmpaqueta, mismos_hilos, 8)
    ->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContenedorEmpaqueta, un_hilo, 1)
    ->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContenedorDesempaqueta, mismas_escrituras, true)
    ->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ContenedorDesempaqueta, escritura_directa, false)
    ->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipComprime)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZipExtrae, mismas_escrituras, true)
    ->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZipExtrae, escritura_directa, false)
    ->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memoria)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
