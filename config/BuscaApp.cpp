/*
 * Finds the folder of a suite program and of the driving-school program by testing a fixed order
 * of places on disk. Three function-local statics hold folders set by the Fija functions; while
 * one is empty, its getter answers with the default. BuscaAplicacion takes the first place that
 * passes its test, so an unusable maker file entry just lets the search go on.
 */
#include "config/BuscaApp.h"

#include "runtime/CIniFilePlus.h"
#include "runtime/FileFunction.h"
#include "shell/Opciones.h"
#include "shell/Register.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& InstalacionFijada()
{
    static QString c;
    return c;
}

QString& AsistenteFijada()
{
    static QString c;
    return c;
}

QString& RondaxoFijada()
{
    static QString c;
    return c;
}

// The program named by the maker file's entry: "version,path".
QString CarpetaDeRegistro(const QString& idAplicacion)
{
    // For "2.10.81,/x/velmora-tutor" the comma is at 7, the path is the text from 8 on, and the
    // result is /x, provided that the executable exists.
    const QString zub = RutaZub();
    if (!ExisteArchivo(zub))
        return {};
    CIniFilePlus ini;
    if (ini.OpenINI(zub) != 0) {
        ini.CancelINI();
        return {};
    }
    const QString valor = ini.GetINIData(QStringLiteral("APPS"), idAplicacion);
    ini.CancelINI();
    const qsizetype coma = valor.indexOf(u',');
    // Without this test, a comma position of -1 would make mid(0) take the whole entry as a path.
    if (coma < 0)
        return {};
    const QString ejecutable = RutaNativa(valor.mid(coma + 1).trimmed());
    if (ejecutable.isEmpty() || !ExisteArchivo(ejecutable))
        return {};
    return CarpetaPadre(ejecutable);
}
} // namespace

QString CarpetaInstalacionSistema()
{
    return InstalacionFijada().isEmpty() ? QStringLiteral("/opt") : InstalacionFijada();
}

void FijaCarpetaInstalacionSistema(const QString& carpeta)
{
    InstalacionFijada() = carpeta;
}

QString CarpetaAsistente()
{
    return AsistenteFijada().isEmpty() ? QCoreApplication::applicationDirPath() : AsistenteFijada();
}

void FijaCarpetaAsistente(const QString& carpeta)
{
    AsistenteFijada() = carpeta;
}

QString BuscaAplicacion(const QString& idAplicacion, const QString& nombre)
{
    const QString registrada = CarpetaDeRegistro(idAplicacion);
    if (!registrada.isEmpty())
        return registrada;
    const QString propia = CarpetaAsistente();
    if (!propia.isEmpty() && ExisteArchivo(UneRuta(propia, QString::fromLatin1(kEjecutableTutor))))
        return propia;
    if (!nombre.isEmpty()) {
        const QString candidata = UneRuta(CarpetaInstalacionSistema(), nombre);
        // Only the folder is tested here, not the executable in it, so this last place is a weaker
        // match than the two before.
        if (ExisteCarpeta(candidata))
            return candidata;
    }
    return {};
}

QString CarpetaRondaxoLocal()
{
    return RondaxoFijada().isEmpty() ? CarpetaRondaxoPredeterminada() : RondaxoFijada();
}

void FijaCarpetaRondaxoLocal(const QString& carpeta)
{
    RondaxoFijada() = carpeta;
}

QString BDRondaxoLocal()
{
    return UneRuta(CarpetaRondaxoLocal(), QStringLiteral("tablas rondaxo.mdb"));
}

QString ArchivoSinMayusculas(const QString& carpeta, const QString& nombre)
{
    if (carpeta.isEmpty() || nombre.isEmpty())
        return {};
    const QString exacto = UneRuta(carpeta, nombre);
    // isFile leaves out a folder of the same name, and an exact match saves reading the whole
    // directory.
    if (QFileInfo(exacto).isFile())
        return exacto;
    const QDir dir(carpeta);
    // QDir::Files keeps subfolders out of the list, and an unreadable folder gives an empty list,
    // which ends in the empty result.
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            return UneRuta(carpeta, n);
    return {};
}

bool ExisteInstalacionRondaxo()
{
    return !ArchivoSinMayusculas(CarpetaRondaxoLocal(), QStringLiteral("RONDAXO 97.mde")).isEmpty();
}
