/*
 * Starts an external program as a detached process, with a command line built from a student's
 * record. ArrancaVelmoraAula reads the program's path from an INI file, checks it and launches it;
 * a failure is shown in a message and returned as false. ArgumentosVelmoraAula only builds the
 * arguments, reading NIF and Clave from the database.
 */
#include "tracking/VelmoraAula.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/ErrorEjecucion.h"
#include "shell/AperturaBD.h"
#include "shell/AvisosSesion.h"
#include "shell/Register.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {
const QString kTitulo = QStringLiteral("Abrir alumno en Velmora Aula");
}

QStringList ArgumentosVelmoraAula(std::int32_t alumno, const QString& archivoBD)
{
    QStringList a{QStringLiteral("/fastexit"), QStringLiteral("/ctrlaltdel")};
    if (alumno != 0) {
        // One trailing character that is not a digit is dropped: 12345678Z becomes 12345678, while
        // X1234567 ends in a digit and stays whole.
        QString nif = CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("NIF"), alumno).trimmed();
        if (!nif.isEmpty() && !nif.back().isDigit())
            nif.chop(1);
        a << QStringLiteral("/uname:") + nif
          << QStringLiteral("/passwd:")
                 + QString::number(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Clave"), alumno));
    }
    // Added even when empty, so the database is the last argument with or without a student.
    a << archivoBD;
    return a;
}

bool ArrancaVelmoraAula(std::int32_t alumno, const QString& rutaZub, const QString& archivoBD)
{
    QString valor;
    {
        CIniFilePlus ini;
        if (ini.OpenINI(rutaZub) == 0)
            valor = ini.GetINIData(QStringLiteral("APPS"), QStringLiteral("VelmoraAula"));
        ini.CancelINI();
    }
    if (valor.isEmpty()) {
        Mensaje(QStringLiteral("Velmora Aula no se encuentra instalado en este equipo."), EstiloMsg::Informacion, kTitulo);
        return false;
    }
    // Text up to the first comma is skipped: "1.0,/opt/aula" gives "/opt/aula". A value without a
    // comma is taken whole as the path.
    const int coma = int(valor.indexOf(u','));
    const QString programa = coma >= 0 ? valor.mid(coma + 1) : valor;
    const QStringList argumentos = ArgumentosVelmoraAula(alumno, archivoBD);
    QCoreApplication::processEvents();
    // startDetached only tells that it failed, so the likely causes are checked first to give the
    // message a precise error number.
    int error = 0;
    const QFileInfo info(programa);
    if (!info.exists() || info.isDir())
        error = CodigoError::ArchivoNoEncontrado;
    else if (!info.isExecutable())
        error = CodigoError::PermisoDenegado;
    else if (!QProcess::startDetached(programa, argumentos))
        error = CodigoError::LlamadaNoValida;
    if (error == 0)
        return true;
    Mensaje(QStringLiteral("Ocurrió el siguiente error al intentar arrancar Velmora Aula:") + QStringLiteral("\r\n\r\n")
                + QStringLiteral("Error %1: %2.").arg(error).arg(DescripcionError(error)) + QStringLiteral("\r\n\r\n")
                + QStringLiteral("Si el error persiste, reinstalar Velmora Aula puede solucionarlo."),
            EstiloMsg::Informacion, kTitulo);
    return false;
}

void VelmoraAula(std::int32_t alumno) { ArrancaVelmoraAula(alumno, RutaZub(), ArchivoBaseDatos()); }
