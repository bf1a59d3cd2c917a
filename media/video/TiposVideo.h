#pragma once
// The video files the new-video dialog offers: the types the installed
// back end (GStreamer, through Qt Multimedia) decodes. Qt's own list of them
// is short on GStreamer (AVI alone), so the containers GStreamer can
// demultiplex are asked of its registry as well.
#include <QList>
#include <QMediaFormat>
#include <QString>

// "*.avi;*.mkv;…" for the formats given; ".avi", ".mpg" and ".mpeg" are
// always among them, as the library has always held those.
QString FiltroDeFormatos(const QList<QMediaFormat::FileFormat>& formatos);
// The video containers whose demultiplexer the installed GStreamer has.
QList<QMediaFormat::FileFormat> FormatosGStreamer();
// The same for what the back end decodes here: Qt's list and GStreamer's.
QString FiltroVideos();
