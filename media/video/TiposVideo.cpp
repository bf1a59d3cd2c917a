#include "media/video/TiposVideo.h"

#include <QStringList>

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

QString FiltroVideos()
{
    return FiltroDeFormatos(QMediaFormat().supportedFileFormats(QMediaFormat::Decode));
}
