/*
 * Shows one location at a time in a text browser and decides what a click on a link may do.
 * Navigate records the location, then ends in an empty page, a short page about a web address, a
 * local file through MuestraArchivo, or the failure text of MuestraImposible. Local links come
 * back through AlPulsarEnlace into Navigate and so meet the same checks. carpeta_ holds the folder
 * for relative links and pictures, and contenido_ says which of the outcomes is on view.
 */
#include "media/VisorPaginaWeb.h"

#include "media/PaginaSegura.h"
#include "media/UbicacionPagina.h"
#include "runtime/ArchivoSeguro.h"
#include "shell/Browser.h"

#include <QFileInfo>
#include <QImageReader>
#include <QScrollBar>

namespace {
const QString kAbrir = QStringLiteral("velmora-abrir:");

bool EsImagen(const QString& ruta)
{
    static const QStringList tipos{QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("png"), QStringLiteral("bmp")};
    return tipos.contains(QFileInfo(ruta).suffix().toLower());
}

bool EsWeb(const QString& u)
{
    return u.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
           || u.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}
}

std::function<bool(const QString&)>& VisorPaginaWeb::AbreDireccion()
{
    // One static function serves all views, and the reference lets a caller replace it. It may be
    // set empty, which is why the callers test it before the call.
    static std::function<bool(const QString&)> f = [](const QString& d) { return AbreEnNavegador(d); };
    return f;
}

VisorPaginaWeb::VisorPaginaWeb(QWidget* padre) : QTextBrowser(padre)
{
    setObjectName(QStringLiteral("wbPag"));
    // With both switches off, QTextBrowser does not load or open a clicked target itself; it only
    // emits anchorClicked, which AlPulsarEnlace handles.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &VisorPaginaWeb::AlPulsarEnlace);
}

void VisorPaginaWeb::Navigate(const QString& ubicacion)
{
    ++navegaciones_;
    ubicacion_ = ubicacion;
    // Cleared before any setHtml, so the pages built here do not inherit the folder of the file
    // shown before.
    carpeta_.clear();
    if (ubicacion.compare(QStringLiteral("about:blank"), Qt::CaseInsensitive) == 0) {
        setHtml(QString());
        contenido_ = Contenido::Vacio;
        return;
    }
    if (EsWeb(ubicacion) && QUrl(ubicacion, QUrl::StrictMode).isValid()) {
        // The link carries only kAbrir and the count; the click handler takes the address from
        // ubicacion_. Both values go into one arg call, so a "%2" inside the address is not
        // replaced in turn.
        setHtml(QStringLiteral("<p>La página <b>%1</b> está en Internet.</p><p><a href=\"%2\">Abrir en el "
                               "navegador</a></p>")
                    .arg(ubicacion.toHtmlEscaped(), (kAbrir + QString::number(navegaciones_)).toHtmlEscaped()));
        contenido_ = Contenido::Internet;
        return;
    }
    QString ruta = ubicacion;
    if (ruta.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive))
        ruta = QUrl(ruta).toLocalFile();
    if (ClasificaUbicacion(ruta) != ClaseUbicacion::Absoluta || !QFileInfo(ruta).isFile()
        || !QFileInfo(ruta).isReadable()) {
        MuestraImposible(ubicacion);
        return;
    }
    MuestraArchivo(ruta);
}

void VisorPaginaWeb::MuestraArchivo(const QString& ruta)
{
    const QFileInfo fi(ruta);
    // Set before setHtml, because loadResource needs the folder when the page asks for its
    // pictures.
    carpeta_ = fi.absolutePath();
    if (EsImagen(ruta)) {
        if (PaginaSegura::Imagen(ruta).isNull()) {
            MuestraImposible(ubicacion_);
            return;
        }
        setHtml(QStringLiteral("<p align=\"center\"><img src=\"%1\"></p>")
                    .arg(QUrl::fromLocalFile(fi.absoluteFilePath()).toString().toHtmlEscaped()));
    } else {
        // A page beyond the bounds would hold the program for minutes.
        AperturaArchivo estado{};
        // A UTF-8 character takes at most 4 bytes, hence the factor. The limits on the text itself
        // are checked after decoding.
        const QByteArray datos = LeeArchivoRegular(ruta, PaginaSegura::MaxCaracteres * 4, &estado);
        const QString texto = QString::fromUtf8(datos);
        const QString suf = fi.suffix().toLower();
        const bool html = suf.startsWith(QStringLiteral("htm"));
        if (estado != AperturaArchivo::Abierto || (!html && suf != QStringLiteral("txt"))
            || !(html ? PaginaSegura::HtmlCabe(texto) : PaginaSegura::TextoCabe(texto))) {
            MuestraImposible(ubicacion_);
            return;
        }
        if (html)
            setHtml(texto);
        else
            setPlainText(texto);
    }
    contenido_ = Contenido::Local;
    verticalScrollBar()->setValue(0);
}

void VisorPaginaWeb::MuestraImposible(const QString& ubicacion)
{
    // MuestraArchivo may already have set the folder before it gives up.
    carpeta_.clear();
    // The location is inserted first and escaped with the sentence, so a "<" in a file name
    // appears as text.
    setHtml(QStringLiteral("<p>%1</p>")
                .arg(QStringLiteral("No se pudo mostrar la página %1.").arg(ubicacion).toHtmlEscaped()));
    contenido_ = Contenido::Imposible;
}

QVariant VisorPaginaWeb::loadResource(int tipo, const QUrl& nombre)
{
    // Only files of the page's folder or the books folder: a page never makes
    // the program fetch anything from the network, nor read a device.
    if (nombre.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
        return {}; // decoded by the text engine from the page's own text
    return PaginaSegura::Recurso(tipo, nombre, carpeta_, {CarpetaLibros()});
}

void VisorPaginaWeb::AlPulsarEnlace(const QUrl& enlace)
{
    const QString texto = enlace.toString();
    if (texto.startsWith(kAbrir)) {
        // A local page may contain a link with this prefix too; it opens nothing, because
        // contenido_ is then Local.
        if (contenido_ == Contenido::Internet && AbreDireccion())
            AbreDireccion()(ubicacion_);
        return;
    }
    // A bare "#nota" moves within the current page, without a Navigate that would reload it and
    // raise the count.
    if (enlace.scheme().isEmpty() && enlace.path().isEmpty() && enlace.hasFragment()) {
        scrollToAnchor(enlace.fragment());
        return;
    }
    const QString esquema = enlace.scheme().toLower();
    if (esquema == QStringLiteral("http") || esquema == QStringLiteral("https")) {
        if (AbreDireccion())
            AbreDireccion()(texto);
        return;
    }
    // A relative link starts from carpeta_: with "/libros/a", the link "../b/x.html" becomes
    // "/libros/b/x.html". Without a folder it is ignored.
    QString ruta;
    if (esquema == QStringLiteral("file"))
        ruta = enlace.toLocalFile();
    else if (esquema.isEmpty() && !carpeta_.isEmpty())
        ruta = QDir::cleanPath(QDir(carpeta_).filePath(enlace.path()));
    else
        return; // javascript:, mailto: and every other scheme are refused
    // The scroll to the fragment has to follow Navigate, which replaces the text and puts a local
    // file at its top.
    Navigate(ruta);
    if (enlace.hasFragment())
        scrollToAnchor(enlace.fragment());
}
