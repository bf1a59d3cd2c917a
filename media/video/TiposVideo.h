#pragma once
// The video files the new-video dialog offers: the types the installed
// back end (GStreamer, through Qt Multimedia) decodes.
#include <QList>
#include <QMediaFormat>
#include <QString>

// "*.avi;*.mkv;…" for the formats given; ".avi", ".mpg" and ".mpeg" are
// always among them, as the library has always held those.
QString FiltroDeFormatos(const QList<QMediaFormat::FileFormat>& formatos);
// The same for what the back end decodes here.
QString FiltroVideos();
