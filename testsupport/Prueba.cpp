#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CarpetaFuentes()
{
    return qEnvironmentVariable("VELMORA_SRC", QStringLiteral(VELMORA_SRC_DEFAULT));
}

QString CarpetaProgramas()
{
    return qEnvironmentVariable("VELMORA_BIN", QStringLiteral(VELMORA_BIN_DEFAULT));
}

CarpetaTemporal::CarpetaTemporal() : dir_(QDir::tempPath() + QStringLiteral("/velmora-prueba-XXXXXX")) {}

QString CarpetaTemporal::Ruta(const QString& nombre) const
{
    return nombre.isEmpty() ? dir_.path() : dir_.filePath(nombre);
}

bool CarpetaTemporal::Escribe(const QString& nombre, const QByteArray& datos) const
{
    const QString ruta = Ruta(nombre);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

QByteArray CarpetaTemporal::Lee(const QString& nombre) const
{
    QFile f(Ruta(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
