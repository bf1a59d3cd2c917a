// Start-up: the tutor program from its launch to its painted login window
// (the welcome window listing the users), on a data folder it has already
// set up, against a bare Qt dialog of a few widgets linked to the same libraries (arranque_base); each a process
// of its own, timed from launch to exit, paired round by round. Both end as
// soon as the window is painted (VELMORA_FIN_AL_PINTAR). Goal: within 1.3x.
#include "Pareado.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QTemporaryDir& Carpeta()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-arranque-XXXXXX"));
    return dir;
}

QProcessEnvironment Entorno()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    const QString d = Carpeta().path();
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

int Ejecuta(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& e)
{
    QProcess p;
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(programa, argumentos);
    pareado::Exige(p.waitForStarted(30000), "el programa no arrancó");
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        pareado::Exige(false, "el programa no terminó en un minuto");
    }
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
    const QSet<QString> programa = Bibliotecas(QStringLiteral(VELMORA_TUTOR));
    const QSet<QString> base = Bibliotecas(QStringLiteral(VELMORA_ARRANQUE_BASE));
    if (programa == base)
        return;
    for (const QString& b : programa - base)
        std::fprintf(stderr, "solo el programa carga %s\n", qPrintable(b));
    for (const QString& b : base - programa)
        std::fprintf(stderr, "solo la base carga %s\n", qPrintable(b));
    pareado::Exige(false, "el programa y la base no cargan las mismas bibliotecas (bench/CMakeLists.txt)");
}

// The first start sets up the data folder (settings, database); the rounds
// time the starts after it.
const QProcessEnvironment& Preparado()
{
    static const QProcessEnvironment e = [] {
        CompruebaMismasBibliotecas();
        QProcessEnvironment p = Entorno();
        p.insert(QStringLiteral("VELMORA_FIN_TRAS_MS"), QStringLiteral("200"));
        pareado::Exige(Ejecuta(QStringLiteral(VELMORA_TUTOR),
                               {QStringLiteral("-uname:ADMINISTRADOR"), QStringLiteral("-passwd:MOLDUBE"),
                                QStringLiteral("-fastexit")},
                               p) == 0,
                       "primer arranque");
        QProcessEnvironment r = Entorno();
        r.insert(QStringLiteral("VELMORA_FIN_AL_PINTAR"), QStringLiteral("frmBienvenida"));
        return r;
    }();
    return e;
}

double Arranca(const char* programa)
{
    const QProcessEnvironment& e = Preparado();
    int codigo = -1;
    const double t = pareado::Cronometra([&] { codigo = Ejecuta(QString::fromUtf8(programa), {}, e); });
    pareado::Exige(codigo == 0, "la ventana de entrada no llegó a pintarse");
    return t;
}

void BM_Arranque(benchmark::State& st)
{
    pareado::Ronda(
        st, "arranque hasta la entrada", 1.3, [] { return Arranca(VELMORA_TUTOR); },
        [] { return Arranca(VELMORA_ARRANQUE_BASE); });
}
} // namespace

BENCHMARK(BM_Arranque)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
