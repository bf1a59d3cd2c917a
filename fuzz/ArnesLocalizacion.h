#pragma once
// What the fuzz targets and the regression test do with one input: hand it to
// the reader of locale files as a file, then look at everything it read.
#include "runtime/LocalizacionModulo.h"
#include "runtime/cFichero.h"
#include "runtime/cResMgr.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <map>

inline bool EscribeEntrada(const QString& ruta, const QByteArray& datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// Returns whether the card file opened.
inline bool EjercitaFichero(const QString& ruta, const QByteArray& datos)
{
    if (!EscribeEntrada(ruta, datos))
        return false;
    cFichero fc;
    const bool abierto = fc.OpenFile(ruta);
    if (abierto != fc.IsOpenFile())
        __builtin_trap();
    for (const char* nombre : {"", " <Ficha principal>", "A", "B", "frmA", "Globales"}) {
        const auto e = fc.SrchNtry(QString::fromLatin1(nombre));
        if (e < 0)
            continue;
        for (const auto& linea : cLocalizeModule::LeeLineas(fc.GetTxt(e)))
            (void)linea.valor.size();
    }
    fc.CloseFile();
    // Closing an open file leaves no entry at all; a failed one keeps its empty file.
    if (fc.IsOpenFile() || (abierto && fc.SrchNtry(QString()) != -1))
        __builtin_trap();
    return abierto;
}

// Returns whether the container stayed open.
inline bool EjercitaResMgr(const QString& ruta, const QByteArray& datos)
{
    if (!EscribeEntrada(ruta, datos))
        return false;
    cResMgr res;
    res.OpenFile(ruta);
    const bool abierto = res.IsOpen();
    for (const char* tipo : {"PNG", "PNG2", "Map#", "TXT", ""}) {
        const QString t = QString::fromLatin1(tipo);
        const std::int32_t n = res.GetNumResources(t);
        // Look at the first few ids and the highest one, not every id up to it.
        for (qint64 id : {qint64(0), qint64(1), qint64(2), qint64(3), qint64(n) - 1, qint64(n), qint64(n) + 1}) {
            if (id > INT32_MAX || !res.ResourceExists(t, static_cast<std::int32_t>(id)))
                continue;
            (void)res.GetResourceString(t, static_cast<std::int32_t>(id));
            (void)res.GetResourcePicture(t, static_cast<std::int32_t>(id));
        }
    }
    // The walk start-up makes over the pictures, into a store of its own.
    std::map<int, QImage> almacen;
    for (int n = 1; n <= 8; ++n)
        almacen[n] = QImage();
    LeeImagenesRecursos(
        res, [&almacen](int n, const QImage& imagen) { almacen[n] = imagen; },
        [&almacen](int n) { return almacen.count(n) != 0; });
    res.CloseFile();
    return abierto;
}
