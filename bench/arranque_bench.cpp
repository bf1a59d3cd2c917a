// Start-up: the tutor program from its launch to its painted login window
// (the welcome window listing the users), on a data folder it has already
// set up, against a bare Qt dialog of a few widgets linked to the same
// libraries (arranque_base); each a process of its own, timed from its
// launch to the moment it tells it has painted the window, on the same
// steady clock (VELMORA_FIN_AL_PINTAR: it writes that moment and ends; the
// end of the process is no part of the wait). Two data folders: the one the
// first start made, and the same with a school's bank in its database
// (100,000 questions in 511 categories, 2,000 tests, 5,000 students,
// 1,000,000 answers). The four starts of a round (program and bare side, on
// both folders) go in an order that turns from round to round, so that a
// loaded machine slows all alike. Goal: within 1.3x on both, and the
// program's growth from the first folder to the bank over the bare side's,
// taken in each round, within 1.2x.
// Then the start with the login given on the command line, to the painted
// main window, against the bare side showing a plain main window (menus, a
// tool bar, a window area with a list in it) on the same two folders, in
// the same rounds of four; the growth is held to 1.2x: the open-time check
// of the file, which grows with the bank, runs beside the main window and
// is not waited for (its time alone is printed).
// VELMORA_BENCH_PROGRAMA times another build of the program instead.
// Last, from the login's answer to the painted main window: the program
// itself (arranque_entrada, its welcome window answered as soon as it is
// painted, the open-time check of the bank still running) against the bare
// side answering its dialog and showing the plain main window, on both
// folders, in the same rounds of four; goal 1.3x on both.
#include "BancoGrande.h"
#include "Pareado.h"
#include "data/Contexto.h"
#include "data/DialectoSQLite.h"
#include "data/cDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// The program timed: the one built here, or another build of it named by
// VELMORA_BENCH_PROGRAMA (to time two builds on the same folders).
QString Tutor()
{
    const QString otro = qEnvironmentVariable("VELMORA_BENCH_PROGRAMA");
    return otro.isEmpty() ? QStringLiteral(VELMORA_TUTOR) : otro;
}

QProcessEnvironment Entorno(const QString& d)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(d + QStringLiteral("/run"));
    QFile::setPermissions(d + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    e.insert(QStringLiteral("VELMORA_DATOS"), d + QStringLiteral("/datos"));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), d + QStringLiteral("/config"));
    e.insert(QStringLiteral("XDG_DATA_HOME"), d + QStringLiteral("/share"));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), d + QStringLiteral("/run"));
    if (!e.contains(QStringLiteral("QT_QPA_PLATFORM")))
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return e;
}

int Ejecuta(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& e,
            QByteArray* salida = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!salida)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(programa, argumentos);
    pareado::Exige(p.waitForStarted(30000), "el programa no arrancó");
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        pareado::Exige(false, "el programa no terminó en un minuto");
    }
    if (salida)
        *salida = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The shared libraries a program loads, as the dynamic loader lists them
// without running it.
QSet<QString> Bibliotecas(const QString& programa)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(programa, {});
    pareado::Exige(p.waitForFinished(30000) && p.exitCode() == 0, "no se pudo listar las bibliotecas");
    QSet<QString> r;
    for (const QByteArray& linea : p.readAllStandardOutput().split('\n')) {
        const QByteArray nombre = linea.trimmed().split(' ').value(0);
        if (!nombre.isEmpty())
            r.insert(QString::fromUtf8(nombre.mid(nombre.lastIndexOf('/') + 1)));
    }
    return r;
}

// The bare side stands for the program's loading only while it loads the
// same libraries: a library the program gained would be timed on its side
// alone.
void CompruebaMismasBibliotecas()
{
    const QSet<QString> programa = Bibliotecas(Tutor());
    const QSet<QString> base = Bibliotecas(QStringLiteral(VELMORA_ARRANQUE_BASE));
    pareado::Exige(Bibliotecas(QStringLiteral(VELMORA_ARRANQUE_ENTRADA)) == programa,
                   "arranque_entrada no carga las bibliotecas del programa");
    if (programa == base)
        return;
    for (const QString& b : programa - base)
        std::fprintf(stderr, "solo el programa carga %s\n", qPrintable(b));
    for (const QString& b : base - programa)
        std::fprintf(stderr, "solo la base carga %s\n", qPrintable(b));
    pareado::Exige(false, "el programa y la base no cargan las mismas bibliotecas (bench/CMakeLists.txt)");
}

// The first start sets up the data folder (settings, database); the rounds
// time the starts after it. With banco, the bank is then written into the
// database.
// The window each start ends on.
enum class Hasta { Entrada, Principal };

QProcessEnvironment Prepara(const QString& d, bool banco)
{
    QProcessEnvironment p = Entorno(d);
    p.insert(QStringLiteral("VELMORA_FIN_TRAS_MS"), QStringLiteral("200"));
    pareado::Exige(Ejecuta(Tutor(),
                           {QStringLiteral("-uname:ADMINISTRADOR"), QStringLiteral("-passwd:MOLDUBE"),
                            QStringLiteral("-fastexit")},
                           p)
                       == 0,
                   "primer arranque");
    if (banco) {
        const QString ruta = d + QStringLiteral("/datos/BD.mdb");
        cDatabase bd;
        bd.OpenMDB(ruta);
        ContextoDatos().bd = &bd;
        const std::vector<std::int32_t> cats = banco::Categorias();
        sqlite3* db = nullptr;
        banco::Ok(sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "abrir");
        banco::LlenaEscuela(db, cats, 1, 1, 20);
        banco::Exec(db, QStringLiteral("analyze;"));
        sqlite3_close(db);
        ContextoDatos().bd = nullptr;
        bd.CloseEx();
        std::fprintf(stderr, "banco escrito: %.1f MB\n", double(QFileInfo(ruta).size()) / (1 << 20));
    }
    return Entorno(d);
}

const QProcessEnvironment& Preparado(bool banco)
{
    static QTemporaryDir vacia(QDir::tempPath() + QStringLiteral("/velmora-arranque-XXXXXX"));
    static QTemporaryDir llena(QDir::tempPath() + QStringLiteral("/velmora-arranque-banco-XXXXXX"));
    static const bool comprobadas = [] {
        CompruebaMismasBibliotecas();
        // Kept, to time the same starts from outside (a display of one's own).
        if (qEnvironmentVariableIsSet("VELMORA_BENCH_CONSERVA")) {
            vacia.setAutoRemove(false);
            llena.setAutoRemove(false);
            std::fprintf(stderr, "carpetas conservadas: %s %s\n", qPrintable(vacia.path()), qPrintable(llena.path()));
        }
        return true;
    }();
    (void)comprobadas;
    if (banco) {
        static const QProcessEnvironment e = Prepara(llena.path(), true);
        return e;
    }
    static const QProcessEnvironment e = Prepara(vacia.path(), false);
    return e;
}

enum class Lado { Programa, Base };

double Arranca(Lado lado, bool banco, Hasta hasta = Hasta::Entrada)
{
    QProcessEnvironment e = Preparado(banco);
    QStringList argumentos;
    if (hasta == Hasta::Principal) {
        e.insert(QStringLiteral("VELMORA_FIN_AL_PINTAR"), QStringLiteral("frmMain"));
        if (lado == Lado::Programa)
            argumentos = {QStringLiteral("-uname:ADMINISTRADOR"), QStringLiteral("-passwd:MOLDUBE"),
                          QStringLiteral("-fastexit")};
        else
            argumentos = {QStringLiteral("principal")};
    } else
        e.insert(QStringLiteral("VELMORA_FIN_AL_PINTAR"), QStringLiteral("frmBienvenida"));
    QByteArray salida;
    const auto lanzado = std::chrono::steady_clock::now();
    const int codigo =
        Ejecuta(lado == Lado::Programa ? Tutor() : QStringLiteral(VELMORA_ARRANQUE_BASE), argumentos, e, &salida);
    pareado::Exige(codigo == 0, "la ventana no llegó a pintarse");
    bool ok = false;
    const double pintada = salida.trimmed().toDouble(&ok);
    const double t = pintada - std::chrono::duration<double>(lanzado.time_since_epoch()).count();
    pareado::Exige(ok && t > 0, "no se leyó el momento del pintado");
    return t;
}

// The seconds from the login's answer to the painted main window, as the
// side measured them.
double DeLaRespuesta(Lado lado, bool banco)
{
    const QProcessEnvironment& e = Preparado(banco);
    QByteArray salida;
    const int codigo = lado == Lado::Programa
                           ? Ejecuta(QStringLiteral(VELMORA_ARRANQUE_ENTRADA),
                                     {QStringLiteral("ADMINISTRADOR"), QStringLiteral("MOLDUBE"),
                                      QStringLiteral("-fastexit")},
                                     e, &salida)
                           : Ejecuta(QStringLiteral(VELMORA_ARRANQUE_BASE), {QStringLiteral("entrada")}, e, &salida);
    pareado::Exige(codigo == 0, "la ventana principal no llegó a pintarse tras la respuesta");
    bool ok = false;
    const double t = salida.trimmed().toDouble(&ok);
    pareado::Exige(ok && t > 0, "no se leyó el tiempo desde la respuesta");
    return t;
}

// The engine's quick check of the bank's file alone, as the opening makes
// it beside the start (informative: what the start no longer waits for).
double ComprobacionDelBanco()
{
    const QString ruta = Preparado(true).value(QStringLiteral("VELMORA_DATOS")) + QStringLiteral("/BD.mdb");
    return pareado::Cronometra([&] {
        sqlite3* db = nullptr;
        banco::Ok(sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "abrir");
        RegistraFuncionesAccess(db);
        banco::Ok(sqlite3_exec(db, "pragma quick_check(1);", nullptr, nullptr, nullptr), db, "quick_check");
        sqlite3_close(db);
    });
}

// A measure taken on one side and folder.
using Medida = std::function<double(Lado, bool)>;

// The four runs of a round (program and bare side, on the first folder and
// on the bank) in an order that turns from round to round; with a goal for
// the growth, the program's growth from the first folder to the bank over
// the bare side's, taken within each round.
void CuatroPorRonda(benchmark::State& st, const std::string& nombre, double objetivo, const Medida& medida,
                    double objetivoCrecimiento = 0, const std::string& notaBanco = {})
{
    pareado::Fila vacia, banco, crecimiento;
    vacia.nombre = nombre;
    banco.nombre = nombre + ", banco";
    vacia.objetivo = banco.objetivo = objetivo;
    crecimiento.nombre = "crecimiento con el banco";
    crecimiento.objetivo = objetivoCrecimiento;
    crecimiento.unidad = "x";
    crecimiento.nota = nombre + "; razon: crecimiento del programa / crecimiento de la base";
    int n = 0;
    for (auto _ : st) {
        double t[4] = {0, 0, 0, 0}; // program, bare side; first folder, bank
        for (int k = 0; k < 4; ++k) {
            const int i = (k + n) % 4;
            t[i] = medida(i % 2 ? Lado::Base : Lado::Programa, i >= 2);
        }
        ++n;
        st.SetIterationTime(t[0] + t[2]);
        vacia.sujeto.push_back(t[0]);
        vacia.base.push_back(t[1]);
        vacia.razones.push_back(t[0] / t[1]);
        banco.sujeto.push_back(t[2]);
        banco.base.push_back(t[3]);
        banco.razones.push_back(t[2] / t[3]);
        crecimiento.sujeto.push_back(t[2] / t[0]);
        crecimiento.base.push_back(t[3] / t[1]);
        crecimiento.razones.push_back((t[2] / t[0]) / (t[3] / t[1]));
    }
    banco.nota = notaBanco;
    pareado::Filas().push_back(std::move(vacia));
    pareado::Filas().push_back(std::move(banco));
    if (objetivoCrecimiento > 0)
        pareado::Filas().push_back(std::move(crecimiento));
}

void BM_Arranque(benchmark::State& st)
{
    CuatroPorRonda(
        st, "arranque hasta la entrada", 1.3, [](Lado lado, bool banco) { return Arranca(lado, banco); }, 1.2);
}

void BM_Principal(benchmark::State& st)
{
    std::vector<double> c;
    for (int i = 0; i < 3; ++i)
        c.push_back(ComprobacionDelBanco());
    CuatroPorRonda(
        st, "hasta la ventana principal", 0,
        [](Lado lado, bool banco) { return Arranca(lado, banco, Hasta::Principal); }, 1.2,
        "la comprobación rápida del banco sola: " + std::to_string(int(pareado::Mediana(c) * 1e3 + 0.5)) + " ms");
}

// From the login's answer to the painted main window.
void BM_Respuesta(benchmark::State& st)
{
    CuatroPorRonda(st, "de la respuesta a la ventana principal", 1.3, DeLaRespuesta);
}
} // namespace

BENCHMARK(BM_Arranque)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Principal)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Respuesta)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
