// libFuzzer target: a book page. The bounds are read first; a page within
// them is laid out with every resource it names answered by the page view's
// loader, in a folder that holds a picture, a FIFO and a link to a device.
#include "media/PaginaSegura.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <cstdlib>
#include <sys/stat.h>

namespace {
class Visor : public QTextBrowser {
public:
    QString carpeta;

protected:
    QVariant loadResource(int tipo, const QUrl& nombre) override
    {
        if (nombre.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
            return {};
        const QVariant r = PaginaSegura::Recurso(tipo, nombre, carpeta, {});
        if (r.isNull())
            std::abort(); // the text engine would read the file itself
        return r;
    }
};

QTemporaryDir* gCarpeta = nullptr;
Visor* gVisor = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    gCarpeta = new QTemporaryDir;
    const QString c = gCarpeta->path();
    QImage i(3, 2, QImage::Format_RGB32);
    i.fill(Qt::green);
    i.save(c + QStringLiteral("/a.png"));
    ::mkfifo(QFile::encodeName(c + QStringLiteral("/f.png")).constData(), 0600);
    QFile::link(QStringLiteral("/dev/zero"), c + QStringLiteral("/z.png"));
    gVisor = new Visor;
    gVisor->carpeta = c;
    gVisor->resize(400, 300);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    const PaginaSegura::MedidaHtml m = PaginaSegura::MideHtml(html);
    if (m.anidamiento < 0 || m.tablas > m.anidamiento || m.palabra > html.size())
        std::abort();
    if (!PaginaSegura::HtmlCabe(html))
        return 0;
    gVisor->setHtml(html);
    gVisor->document()->documentLayout()->documentSize();
    return 0;
}
