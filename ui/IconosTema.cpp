/*
 * Finds an icon's PNG in the theme's folders and loads it at the size asked. ArchivoIconoTema goes
 * through the folders that CarpetasIconos gives, ranks the sizes each one really has and returns
 * the first file that exists; IconoTema loads that file and scales it when its size differs. The
 * folder list set by FijaCarpetasIconos is shared by the whole process and read anew at each
 * search, so a change counts from the next call on.
 */
#include "ui/IconosTema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {
QStringList& Fijadas()
{
    static QStringList c;
    return c;
}

const char* const kContextos[] = {"actions", "apps", "places", "mimetypes", "categories", "status", "devices"};

// The sizes a theme folder offers, from its "NxN" subfolders.
std::vector<int> Tamaños(const QDir& raiz)
{
    // The back reference takes square sizes only: "32x32" gives 32, while "32x48" and "scalable"
    // are passed over.
    static const QRegularExpression forma(QStringLiteral("^(\\d+)x\\1$"));
    std::vector<int> t;
    for (const QString& d : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto m = forma.match(d);
        if (m.hasMatch())
            t.push_back(m.captured(1).toInt());
    }
    return t;
}
} // namespace

QStringList CarpetasIconos()
{
    if (!Fijadas().isEmpty())
        return Fijadas();
    // The theme the install script brings, in the folder Debian gives it.
    return {QStringLiteral("/usr/share/icons/oxygen/base"), QStringLiteral("/usr/share/icons/oxygen")};
}

void FijaCarpetasIconos(const QStringList& carpetas)
{
    Fijadas() = carpetas;
}

QString ArchivoIconoTema(const QString& nombre, int lado)
{
    for (const QString& carpeta : CarpetasIconos()) {
        const QDir raiz(carpeta);
        if (!raiz.exists())
            continue;
        std::vector<int> tamaños = Tamaños(raiz);
        // Exact first, then larger ones from the nearest up (a picture loses
        // less scaled down), then smaller ones from the nearest down.
        std::sort(tamaños.begin(), tamaños.end(), [lado](int a, int b) {
            // Asked for 24 with 16, 22, 32 and 48 at hand, the order is 32, 48, 22, 16.
            auto rango = [lado](int t) { return t == lado ? 0 : t > lado ? 1 : 2; };
            if (rango(a) != rango(b))
                return rango(a) < rango(b);
            return std::abs(a - lado) < std::abs(b - lado);
        });
        // The size is the outer loop, so a better size in the last context wins over a worse one
        // in the first.
        for (int t : tamaños)
            for (const char* contexto : kContextos) {
                const QString ruta = QStringLiteral("%1/%2x%2/%3/%4.png")
                                         .arg(raiz.path())
                                         .arg(t)
                                         .arg(QLatin1String(contexto), nombre);
                if (QFileInfo::exists(ruta))
                    return ruta;
            }
    }
    return {};
}

QImage IconoTema(const QString& nombre, int lado)
{
    const QString ruta = ArchivoIconoTema(nombre, lado);
    if (ruta.isEmpty())
        return {};
    QImage img(ruta);
    if (img.isNull())
        return {};
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The proportions are kept: a 48x24 picture asked at 24 comes out 24x12, so one side can be
    // shorter than lado.
    if (img.width() != lado || img.height() != lado)
        img = img.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}
