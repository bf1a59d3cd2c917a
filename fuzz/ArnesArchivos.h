#pragma once
// What the archive fuzz targets do with one input, shared with the unit tests
// that replay the kept inputs: the bytes are opened as a container (or a ZIP
// archive) and every entry is extracted. Errors are the expected answer to
// damage; a crash, a hang or a file outside the target folder is the fault
// being looked for.
#include "package/archivo/cUnzip.h"
#include "package/archivo/cVPK.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QFile>

// Entries extracted, or -1 when the container was refused.
inline int EjercitaContenedor(const QString& carpeta, const QByteArray& datos)
{
    const QDir dir(carpeta);
    const QString ruta = dir.filePath(QStringLiteral("c.vpk"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size())
            return -1;
    }
    QDir destino(dir.filePath(QStringLiteral("destino")));
    destino.removeRecursively();
    dir.mkpath(QStringLiteral("destino"));
    cVPK v;
    // A few MB are enough to reach every path of the decoders.
    v.LimiteExtraccion = 8 << 20;
    try {
        v.OpenFile(ruta);
    } catch (const ErrorEjecucion&) {
        return -1;
    }
    int extraidas = 0;
    const int total = v.GetFileCount();
    for (int i = 0; i < total && i < 64; ++i) {
        try {
            v.GetFileInfo(i);
            v.ExtractToFolder(i, destino.path());
            ++extraidas;
        } catch (const ErrorEjecucion&) {
        }
        try {
            v.ExtractToFile(i, dir.filePath(QStringLiteral("una")));
        } catch (const ErrorEjecucion&) {
        }
    }
    v.CloseFile();
    destino.removeRecursively();
    return extraidas;
}

// The bytes as a ZIP archive: listed, then every entry extracted with its
// folders and, apart, only the first one without them. Entries extracted,
// or -1 when the archive was refused.
inline int EjercitaZip(const QString& carpeta, const QByteArray& datos)
{
    const QDir dir(carpeta);
    const QString ruta = dir.filePath(QStringLiteral("c.zip"));
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size())
            return -1;
    }
    QDir destino(dir.filePath(QStringLiteral("destino")));
    destino.removeRecursively();
    cUnzip u;
    u.LimiteExtraccion = 8 << 20;
    u.ZipFile(ruta);
    u.UnzipFolder(destino.path());
    u.OverwriteExisting(true);
    int r = -1;
    try {
        u.Directory();
        r = u.FileCount();
        for (int i = 1; i <= u.FileCount(); ++i) {
            u.FileDirectory(i);
            u.FilePackedSize(i);
        }
        u.UseFolderNames(true);
        u.Unzip();
    } catch (const ErrorEjecucion&) {
    }
    try {
        if (u.FileCount() > 0) {
            for (int i = 1; i <= u.FileCount(); ++i)
                u.FileSelected(i, i == 1);
            u.UseFolderNames(false);
            u.Unzip();
        }
    } catch (const ErrorEjecucion&) {
    }
    destino.removeRecursively();
    return r;
}
