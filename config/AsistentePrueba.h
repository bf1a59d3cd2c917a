/*
 * Gives each test its own temporary tree and points the program, wizard, install and
 * driving-school folders and two environment variables into it. SetUp saves the old variables
 * before overwriting them; TearDown closes the settings file, puts the global options and data
 * context back to default values and restores the variables. The settings are not read during
 * SetUp, so a test that needs them calls CargaOpciones or starts the wizard.
 */
#pragma once
// A main program's folder with its templates, a private data folder and maker
// file, and the settings loaded from there, as the wizard starts on them.
#include "config/BuscaApp.h"
#include "data/Contexto.h"
#include "platform/Avisos.h"
#include "runtime/IniFilePlus.h"
#include "shell/Opciones.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

class AsistentePrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        prog = tmp.Ruta(QStringLiteral("prog"));
        datos = tmp.Ruta(QStringLiteral("datos"));
        QDir().mkpath(prog + QStringLiteral("/Plantillas"));
        for (const char* n : {"Plantillas/Velmora.ini", "Plantillas/BD.mdb"})
            ASSERT_TRUE(QFile::copy(UneRutaPrueba(CarpetaProgramas(), n), UneRutaPrueba(prog, n))) << n;
        // The temporary QFile closes at the end of the statement and leaves an empty file, which
        // is enough because the search only asks whether the executable exists.
        QFile(UneRutaPrueba(prog, "velmora-tutor")).open(QIODevice::WriteOnly);
        antesDatos_ = qgetenv("VELMORA_DATOS");
        antesConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("VELMORA_DATOS", datos.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", tmp.Ruta(QStringLiteral("config")).toLocal8Bit());
        FijaCarpetaAsistente(prog);
        FijaCarpetaInstalacionSistema(tmp.Ruta(QStringLiteral("opt")));
        FijaCarpetaRondaxoLocal(tmp.Ruta(QStringLiteral("rondaxo")));
        FijaCarpetaPrograma(prog);
    }

    void TearDown() override
    {
        IniFilePlus::CloseIniFile();
        Opciones() = ValoresOpciones{};
        ContextoDatos() = Contexto{};
        FijaCarpetaPrograma({});
        // An empty text makes these three folders fall back on their defaults, such as /opt for
        // the install folder.
        FijaCarpetaAsistente({});
        FijaCarpetaInstalacionSistema({});
        FijaCarpetaRondaxoLocal({});
        Restaura("VELMORA_DATOS", antesDatos_);
        Restaura("XDG_CONFIG_HOME", antesConfig_);
    }

    // The settings as the wizard loads them.
    void CargaOpciones()
    {
        AbreArchivoOpciones();
        LeeOpciones();
    }

    static QString UneRutaPrueba(const QString& carpeta, const char* nombre)
    {
        return carpeta + u'/' + QString::fromUtf8(nombre);
    }
    static void Restaura(const char* variable, const QByteArray& valor)
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // either comes back as unset.
        if (valor.isEmpty())
            qunsetenv(variable);
        else
            qputenv(variable, valor);
    }

    CarpetaTemporal tmp;
    QString prog;
    QString datos;
    AvisosDePrueba avisos;

private:
    QByteArray antesDatos_;
    QByteArray antesConfig_;
};
