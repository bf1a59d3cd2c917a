#include "platform/Fuentes.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace {
struct Sustitucion {
    const char* windows;
    const char* libre;
};

// Families as the documents and forms name them, and what stands in for them:
// a face with the same widths that has a real bold, since the forms set
// labels in bold. DejaVu Sans Condensed is drawn like Tahoma and as wide.
constexpr Sustitucion kSustituciones[] = {
    {"Tahoma", "DejaVu Sans Condensed"},
    {"MS Sans Serif", "DejaVu Sans Condensed"},
    {"Microsoft Sans Serif", "DejaVu Sans Condensed"},
    {"MS Shell Dlg", "DejaVu Sans Condensed"},
    {"MS Shell Dlg 2", "DejaVu Sans Condensed"},
    {"Verdana", "DejaVu Sans"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

// Of the fonts shipped with wine only the picture fonts are taken: its text
// faces (Tahoma, MS Sans Serif, Courier…) have no real bold, and being found
// by name they would win over the substitutions above.
constexpr const char* kFuentesWine[] = {"symbol.ttf", "wingding.ttf", "webdings.ttf", "marlett.ttf"};

// The families the substitutions take from Liberation.
constexpr const char* kFamiliasLiberation[] = {"Liberation Sans", "Liberation Sans Narrow", "Liberation Serif",
                                               "Liberation Mono"};

int registradasTexto = -1;
int registradasSimbolo = -1;

QPointer<QThread> hiloFamilias;

// The thread that loads fontconfig's configuration before the application
// object exists, and its joining, from whichever thread first needs it.
std::thread& HiloConfiguracion()
{
    static std::thread hilo;
    return hilo;
}

std::mutex& CerrojoConfiguracion()
{
    static std::mutex m;
    return m;
}

void EsperaConfiguracion()
{
    const std::lock_guard<std::mutex> cerrojo(CerrojoConfiguracion());
    if (HiloConfiguracion().joinable())
        HiloConfiguracion().join();
}
// False while the thread reads the list.
std::atomic<bool> listaLeida{true};

quint64 generacion = 0;
// The application whose font database changes are counted.
QPointer<QGuiApplication> escuchada;

void Escucha()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || app == escuchada)
        return;
    escuchada = app;
    ++generacion;
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { ++generacion; });
}
}

quint64 GeneracionFuentes()
{
    Escucha();
    return generacion;
}

namespace {
// Substitutions first: registering a font empties the font cache, so a
// family looked up before resolves again with them in place.
void Sustituye()
{
    static bool hecho = false;
    if (std::exchange(hecho, true))
        return;
    for (const auto& s : kSustituciones)
        QFont::insertSubstitution(QString::fromLatin1(s.windows), QString::fromLatin1(s.libre));
}
} // namespace

void CargaConfiguracionFuentes()
{
    {
        const std::lock_guard<std::mutex> cerrojo(CerrojoConfiguracion());
        if (HiloConfiguracion().joinable())
            return;
        HiloConfiguracion() = std::thread([] { FcInit(); });
    }
    // However the program ends, the thread is not left running.
    std::atexit(EsperaConfiguracion);
}

void EsperaConfiguracionFuentes()
{
    EsperaConfiguracion();
}

int RegistraFuentesDeTexto(const QStringList& carpetasExtra)
{
    if (registradasTexto >= 0)
        return registradasTexto;
    registradasTexto = 0;
    EsperaConfiguracion();
    Escucha();
    Sustituye();
    // The system's font configuration lists Liberation already where it is
    // installed: registering its sixteen files again would read and parse
    // each one at every start for nothing.
    QStringList carpetas = carpetasExtra;
    const QStringList familias = QFontDatabase::families();
    for (const char* f : kFamiliasLiberation)
        if (!familias.contains(QString::fromLatin1(f))) {
            carpetas += QStringList{QStringLiteral("/usr/share/fonts/truetype/liberation"),
                                    QStringLiteral("/usr/share/fonts/truetype/liberation2")};
            break;
        }
    const QStringList tipos{QStringLiteral("*.ttf"), QStringLiteral("*.TTF"), QStringLiteral("*.otf")};
    for (const QString& c : carpetas) {
        const QDir dir(c);
        if (!dir.exists())
            continue;
        for (const QString& nombre : dir.entryList(tipos, QDir::Files, QDir::Name))
            if (QFontDatabase::addApplicationFont(dir.filePath(nombre)) >= 0)
                ++registradasTexto;
    }
    // Substitutions alone do not tell the font database's listeners.
    ++generacion;
    return registradasTexto;
}

int RegistraFuentesSimbolo()
{
    if (registradasSimbolo >= 0)
        return registradasSimbolo;
    registradasSimbolo = 0;
    Escucha();
    const QDir wine(QStringLiteral("/usr/share/wine/fonts"));
    for (const char* nombre : kFuentesWine) {
        const QString ruta = wine.filePath(QString::fromLatin1(nombre));
        if (QFileInfo::exists(ruta) && QFontDatabase::addApplicationFont(ruta) >= 0)
            ++registradasSimbolo;
    }
    ++generacion;
    return registradasSimbolo;
}

int RegistraFuentes(const QStringList& carpetasExtra)
{
    const int texto = RegistraFuentesDeTexto(carpetasExtra);
    return texto + RegistraFuentesSimbolo();
}

void PreparaFamilias(const QStringList& familias)
{
    if (!QCoreApplication::instance() || hiloFamilias)
        return;
    Escucha();
    Sustituye();
    listaLeida = false;
    auto* hilo = QThread::create([familias] {
        EsperaConfiguracion();
        // The whole list of installed fonts is read on the first look-up.
        (void)QFontDatabase::families();
        for (const QString& familia : familias) {
            QFont f(familia);
            f.setPointSizeF(10);
            const QFontMetricsF m(f);
            // Both the common script (metrics) and the Latin one (shaping).
            (void)m.height();
            (void)m.horizontalAdvance(QStringLiteral("Velmora"));
        }
        listaLeida = true;
    });
    QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    // Before the application takes its font database down, however the
    // program ends.
    hiloFamilias = hilo;
    qAddPostRoutine([] {
        if (hiloFamilias)
            hiloFamilias->wait();
    });
    hilo->start();
}

bool ListaDeFuentesLeida()
{
    return listaLeida;
}

void FijaListaDeFuentesLeidaParaPrueba(bool leida)
{
    listaLeida = leida;
}

QStringList FamiliasSustituidas()
{
    QStringList r;
    for (const auto& s : kSustituciones)
        r << QString::fromLatin1(s.windows);
    return r;
}

QString SustitutoDe(const QString& familia)
{
    for (const auto& s : kSustituciones)
        if (familia.compare(QLatin1String(s.windows), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.libre);
    return {};
}

QStringList FamiliasDeFuentes()
{
    QStringList r;
    QSet<QString> vistas;
    for (QString f : QFontDatabase::families()) {
        const qsizetype i = f.lastIndexOf(QStringLiteral(" ["));
        if (i > 0 && f.endsWith(u']'))
            f.truncate(i);
        if (!vistas.contains(f)) {
            vistas.insert(f);
            r << f;
        }
    }
    return r;
}
