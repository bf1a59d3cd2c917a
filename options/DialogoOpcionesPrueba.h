/*
 * Redirects the program's global state to a scratch folder for the length of one test. SetUp saves
 * the environment variables and the dialog's hooks before replacing them, the test then calls
 * Carga to write and load its settings, and TearDown puts the globals back so that the next test
 * does not inherit them.
 */
#pragma once
// A settings file made in the test, loaded as the program's, with the
// program folder (and its province list) in a scratch folder; prompts are
// answered by the test and the database lookups by small tables.
#include "options/frmOpciones2.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/Cp1252.h"
#include "runtime/IniFilePlus.h"
#include "shell/Opciones.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

class DialogoOpcionesPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A variable that was not set comes back as a null array, which TearDown takes as the sign
        // to unset it again instead of setting it to empty.
        temp_ = qgetenv("TEMP");
        datos_ = qgetenv("VELMORA_DATOS");
        qunsetenv("TEMP");
        qputenv("VELMORA_DATOS", tmp_.Ruta(QStringLiteral("datos")).toUtf8());
        QDir().mkpath(tmp_.Ruta(QStringLiteral("datos")));
        QDir().mkpath(tmp_.Ruta(QStringLiteral("programa")));
        FijaCarpetaPrograma(tmp_.Ruta(QStringLiteral("programa")));
        EscribeProvincias(
            "1,VI,Álava\r\n5,AV,Ávila\r\n8,B,Barcelona\r\n98,UE,<Unión Europea>\r\n99,EX,<Extranjero>\r\n");
        // Copied before the hooks below are replaced. Some of those capture this, so they must not
        // stay installed once the fixture is gone.
        entorno_ = EntornoDialogoOpciones();
        EntornoOpciones& e = EntornoDialogoOpciones();
        e.NombreFormulario = [this](std::int32_t a, std::int32_t b) {
            // A pair the test did not register gives an empty name, whereas CodigoDe below throws
            // on an index missing from codigos.
            const auto it = formularios.find({a, b});
            return it == formularios.end() ? QString() : it->second;
        };
        e.IndiceDe = [](const QString&, std::int32_t, std::int32_t) { return 0; };
        e.CodigoDe = [this](const QString&, std::int32_t i) { return codigos.at(i); };
        e.DescripcionImagen = [](std::int32_t i) { return QStringLiteral("Imagen %1").arg(i); };
        e.DescripcionImagenPorCodigo = [](std::int32_t a, std::int32_t b) {
            return QStringLiteral("Imagen %1-%2").arg(a).arg(b);
        };
    }

    void TearDown() override
    {
        IniFilePlus::CloseIniFile();
        EntornoDialogoOpciones() = entorno_;
        FijaCarpetaPrograma({});
        Opciones() = ValoresOpciones{};
        Reloj::Fija(QDateTime());
        temp_.isNull() ? qunsetenv("TEMP") : qputenv("TEMP", temp_);
        datos_.isNull() ? qunsetenv("VELMORA_DATOS") : qputenv("VELMORA_DATOS", datos_);
    }

    void EscribeProvincias(const QString& texto)
    {
        tmp_.Escribe(QStringLiteral("programa/Provincias.ini"), ACp1252(texto));
    }

    // Writes the settings file (CR LF lines) and loads it as the program does.
    void Carga(const QString& texto)
    {
        QString t = texto;
        // Texts must come with bare LF line ends; a CR LF already in the text would turn into CR
        // CR LF.
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // A failed ASSERT leaves only this function, so the calling test carries on after it.
        ASSERT_TRUE(tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), ACp1252(t)));
        AbreArchivoOpciones();
        LeeOpciones();
        ASSERT_EQ(RutaOpcionesFijada(), Ruta());
    }

    QString Ruta() const { return tmp_.Ruta(QStringLiteral("datos/Velmora.ini")); }
    QByteArray Disco() const { return tmp_.Lee(QStringLiteral("datos/Velmora.ini")); }
    // Asks the settings reader for one key, while Disco returns the raw bytes of the file.
    QString Clave(const QString& seccion, const QString& clave) const
    {
        return IniFilePlus::ReadIniValue(seccion, clave);
    }

    AvisosDePrueba avisos;
    CarpetaTemporal tmp_;
    std::map<std::pair<std::int32_t, std::int32_t>, QString> formularios;
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> codigos;

private:
    EntornoOpciones entorno_;
    QByteArray temp_, datos_;
};
