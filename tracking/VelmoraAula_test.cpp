// Starting the classroom program: a stub program writes down the arguments
// it was given.
#include "tracking/VelmoraAula.h"

#include "data/BasePrueba.h"
#include "tests/calificacion/BaseCalificadaPrueba.h"
#include "data/ControlVersiones.h"
#include "data/MotoresPrueba.h"
#include "platform/Avisos.h"
#include "tests/calificacion/Calificacion.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the tests on each database engine with a shell script in the program's place. The script
// leaves its arguments in args.txt beside itself, and Argumentos reads them back.
class Aula : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        if (!AbreBaseCalificada(*base, &motivo, false))
            GTEST_SKIP() << motivo.toStdString();
        // The folder and the script both have a blank in their names, so a path that got split on
        // blanks would fail to start.
        carpeta = dir.filePath(u"Velmora Aula"_s);
        QDir().mkpath(carpeta);
        stub = carpeta + u"/aula stub.sh"_s;
        salida = carpeta + u"/args.txt"_s;
        QFile f(stub);
        f.open(QIODevice::WriteOnly);
        // Each argument is written in brackets on its own line, so an empty one still shows as [].
        // The script writes args.tmp and then renames it, so a reader waiting for args.txt does
        // not find it half written.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
        f.close();
        // Without the owner's execute right the start would end in the permission error instead of
        // running the script.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        zub = dir.filePath(u"Zub.ini"_s);
        Zub(u"[APPS]\r\nVelmoraAula=1.0,"_s + stub + u"\r\n"_s);
    }
    // Replaces the whole INI file, so a test can change the entry after SetUp has written the
    // usual one.
    void Zub(const QString& texto)
    {
        QFile f(zub);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto.toUtf8());
    }
    void Alumno(int index, const QString& nif, int clave)
    {
        base->bd.Execute(u"insert into Alumnos (Index, Nombre, NIF, Clave) values (%1, 'Ana', %2, %3);"_s.arg(index)
                             .arg(base->bd.Cita(nif))
                             .arg(clave));
    }
    // The program runs detached, so its output has to be waited for: up to 100 pauses of 50 ms,
    // about five seconds. The file is removed once read, or the next call would take the arguments
    // of an earlier start. If no file appears, the text returned matches no expected list.
    QStringList Argumentos()
    {
        for (int i = 0; i < 100 && !QFile::exists(salida); ++i)
            QThread::msleep(50);
        QFile f(salida);
        if (!f.open(QIODevice::ReadOnly))
            return {u"(no arrancó)"_s};
        QStringList a = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        f.close();
        QFile::remove(salida);
        return a;
    }
    QTemporaryDir dir;
    QString carpeta, stub, salida, zub;
    std::unique_ptr<BasePrueba> base;
};

} // namespace

TEST_P(Aula, Argumentos)
{
    // The cases are a NIF ending in a letter, one ending in a digit, and a student with no data.
    // The blank in the second path must not split the argument, and the empty database of the
    // third must still arrive, as [].
    struct Caso {
        QString nif;
        int clave;
        QString archivo;
        QStringList esperados;
    } casos[] = {
        {u"12345678Z"_s, 123, u"/datos/BD.mdb"_s,
         {u"[/fastexit]"_s, u"[/ctrlaltdel]"_s, u"[/uname:12345678]"_s, u"[/passwd:123]"_s, u"[/datos/BD.mdb]"_s}},
        {u"X1234567"_s, 42, u"/con blancos/BD.mdb"_s,
         {u"[/fastexit]"_s, u"[/ctrlaltdel]"_s, u"[/uname:X1234567]"_s, u"[/passwd:42]"_s, u"[/con blancos/BD.mdb]"_s}},
        {QString(), 0, QString(), {u"[/fastexit]"_s, u"[/ctrlaltdel]"_s, u"[/uname:]"_s, u"[/passwd:0]"_s, u"[]"_s}},
    };
    int alumno = 1;
    for (const auto& c : casos) {
        Alumno(alumno, c.nif, c.clave);
        AvisosDePrueba avisos;
        EXPECT_TRUE(ArrancaVelmoraAula(alumno, zub, c.archivo));
        EXPECT_EQ(Argumentos(), c.esperados) << c.nif.toStdString();
        EXPECT_TRUE(avisos.pedidas.empty());
        ++alumno;
    }
    // No student: no user and no key.
    EXPECT_TRUE(ArrancaVelmoraAula(0, zub, u"/d/BD.mdb"_s));
    EXPECT_EQ(Argumentos(), (QStringList{u"[/fastexit]"_s, u"[/ctrlaltdel]"_s, u"[/d/BD.mdb]"_s}));
    // A value without a comma is the path.
    Zub(u"[APPS]\r\nVelmoraAula="_s + stub + u"\r\n"_s);
    EXPECT_TRUE(ArrancaVelmoraAula(0, zub, QString()));
    // The two fixed switches and the empty database make three.
    EXPECT_EQ(Argumentos().size(), 3);
}

TEST_P(Aula, NadaQueArrancar)
{
    // Here zub is the text of the INI file: a null string removes the file, and %1 stands for the
    // script's path. The first two cases share a message because both leave the value empty; the
    // other two reach the checks on the program's file.
    struct Caso {
        const char* nombre;
        QString zub;
        bool ejecutable;
        QString mensaje;
    } casos[] = {
        {"sin entrada", u"[APPS]\r\nOtro=1\r\n"_s, true, u"Velmora Aula no se encuentra instalado en este equipo."_s},
        {"sin archivo", QString(), true, u"Velmora Aula no se encuentra instalado en este equipo."_s},
        {"no existe", u"[APPS]\r\nVelmoraAula=1.0,/no/existe/aula\r\n"_s, true, u"Error 53: "_s},
        {"no ejecutable", u"[APPS]\r\nVelmoraAula=1.0,%1\r\n"_s, false, u"Error 70: "_s},
    };
    for (const auto& c : casos) {
        if (c.zub.isNull())
            QFile::remove(zub);
        else
            Zub(QString(c.zub).replace(u"%1"_s, stub));
        // Set again in each case, since the same script is used throughout and the last case needs
        // it without the execute right.
        QFile(stub).setPermissions(c.ejecutable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                : QFile::ReadOwner | QFile::WriteOwner);
        AvisosDePrueba avisos;
        EXPECT_FALSE(ArrancaVelmoraAula(0, zub, QString())) << c.nombre;
        // An assertion that stops the test, because the lines below read pedidas[0].
        ASSERT_EQ(avisos.pedidas.size(), 1u) << c.nombre;
        EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(c.mensaje)) << avisos.pedidas[0].mensaje.toStdString();
        EXPECT_EQ(avisos.pedidas[0].titulo, u"Abrir alumno en Velmora Aula"_s);
        EXPECT_FALSE(QFile::exists(salida));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Aula, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
