/*
 * Builds the wildcard filter for the file browser by joining two lists of containers, the one Qt
 * Multimedia reports and the one found by probing GStreamer's registry, and turning each container
 * into its file extensions. The joined list may name a container twice, which does no harm because
 * the extensions are made unique before they are put together.
 */
#include "media/video/TiposVideo.h"

#include <QStringList>

#include <gst/gst.h>

// Works on bare extensions and adds "*." only at the end. Given Matroska and AVI, the list grows
// to avi, mpg, mpeg, mkv, avi; sorted and without the repeat it comes out as
// "*.avi;*.mkv;*.mpeg;*.mpg".
QString FiltroDeFormatos(const QList<QMediaFormat::FileFormat>& formatos)
{
    QStringList extensiones{QStringLiteral("avi"), QStringLiteral("mpg"), QStringLiteral("mpeg")};
    for (QMediaFormat::FileFormat f : formatos) {
        // Audio-only containers are left out: the library holds videos.
        switch (f) {
        case QMediaFormat::AVI: extensiones << QStringLiteral("avi"); break;
        case QMediaFormat::Matroska: extensiones << QStringLiteral("mkv"); break;
        case QMediaFormat::MPEG4: extensiones << QStringLiteral("mp4") << QStringLiteral("m4v"); break;
        case QMediaFormat::Ogg: extensiones << QStringLiteral("ogv") << QStringLiteral("ogg"); break;
        case QMediaFormat::QuickTime: extensiones << QStringLiteral("mov") << QStringLiteral("qt"); break;
        case QMediaFormat::WebM: extensiones << QStringLiteral("webm"); break;
        case QMediaFormat::WMV: extensiones << QStringLiteral("wmv"); break;
        default: break;
        }
    }
    extensiones.sort();
    extensiones.removeDuplicates();
    for (QString& e : extensiones)
        e.prepend(QStringLiteral("*."));
    return extensiones.join(QLatin1Char(';'));
}

// Finding a demultiplexer's factory shows only that the container can be opened. The codecs of the
// streams inside are not checked, so a file offered by the filter may still be refused by the
// player.
QList<QMediaFormat::FileFormat> FormatosGStreamer()
{
    // Qt's back end has usually started GStreamer already; starting it twice
    // is harmless, and failing to start it leaves Qt's list alone.
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
        return {};
    // One row per pair, since a demultiplexer can serve two containers and a container can have
    // two demultiplexers. With both ASF entries installed WMV is listed twice, and
    // FiltroDeFormatos drops the repeat.
    static const struct {
        const char* demultiplexor;
        QMediaFormat::FileFormat formato;
    } tabla[] = {
        {"avidemux", QMediaFormat::AVI},           {"matroskademux", QMediaFormat::Matroska},
        {"matroskademux", QMediaFormat::WebM},     {"qtdemux", QMediaFormat::MPEG4},
        {"qtdemux", QMediaFormat::QuickTime},      {"oggdemux", QMediaFormat::Ogg},
        {"asfdemux", QMediaFormat::WMV},           {"avdemux_asf", QMediaFormat::WMV},
    };
    QList<QMediaFormat::FileFormat> formatos;
    for (const auto& t : tabla) {
        if (GstElementFactory* f = gst_element_factory_find(t.demultiplexor)) {
            formatos << t.formato;
            // The lookup hands over a reference that the caller owns, so each factory found is
            // released here.
            gst_object_unref(f);
        }
    }
    return formatos;
}

QString FiltroVideos()
{
    return FiltroDeFormatos(QMediaFormat().supportedFileFormats(QMediaFormat::Decode) + FormatosGStreamer());
}
