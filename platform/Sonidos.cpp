/*
 * Resolves a sound's name to a full path and passes it to the installed function, or beeps when
 * none is installed and the file exists.
 */
#include "platform/Sonidos.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {
std::function<void(const QString&)>& Reproductor()
{
    // Built on first use, so a caller in another file's static initialisation finds it ready.
    static std::function<void(const QString&)> r;
    return r;
}
}

void InstalaReproductorSonidos(std::function<void(const QString&)> reproductor)
{
    Reproductor() = std::move(reproductor);
}

void ReproduceSonido(const QString& ruta)
{
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString completa =
        QFileInfo(r).isAbsolute() ? r : QDir(QCoreApplication::applicationDirPath()).filePath(r);
    if (Reproductor()) {
        // The file is not checked here: the installed function also receives paths that do not
        // exist.
        Reproductor()(completa);
        return;
    }
    // No sound system of our own: a beep stands for a sound that exists.
    if (QFileInfo(completa).isFile() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
