#pragma once
// The program's settings file in a scratch data folder, loaded as a start
// loads it, for the tests of windows that save it; the module and the values
// go back to none when the object goes.
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/IniFilePlus.h"
#include "shell/Opciones.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <gtest/gtest.h>

class OpcionesPrueba {
public:
    explicit OpcionesPrueba(const QByteArray& contenido) : datosAntes_(qgetenv("VELMORA_DATOS"))
    {
        QDir().mkpath(tmp_.Ruta(QStringLiteral("programa")));
        QDir().mkpath(tmp_.Ruta(QStringLiteral("datos")));
        FijaCarpetaPrograma(tmp_.Ruta(QStringLiteral("programa")));
        qputenv("VELMORA_DATOS", QFile::encodeName(tmp_.Ruta(QStringLiteral("datos"))));
        tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), contenido);
        AbreArchivoOpciones();
        LeeOpciones();
    }
    ~OpcionesPrueba()
    {
        IniFilePlus::CloseIniFile();
        FijaCarpetaPrograma({});
        Opciones() = ValoresOpciones{};
        datosAntes_.isNull() ? qunsetenv("VELMORA_DATOS") : qputenv("VELMORA_DATOS", datosAntes_);
    }
    OpcionesPrueba(const OpcionesPrueba&) = delete;
    OpcionesPrueba& operator=(const OpcionesPrueba&) = delete;

    QString Ruta() const { return tmp_.Ruta(QStringLiteral("datos/Velmora.ini")); }
    QByteArray Disco() const { return tmp_.Lee(QStringLiteral("datos/Velmora.ini")); }
    // The message of a window whose save failed for that reason.
    void EsperaAvisoDeFallo(const Peticion& p, const QString& titulo, const QString& motivo) const
    {
        EXPECT_EQ(p.mensaje, QStringLiteral("Ha habido problemas guardando las preferencias. Puede que algunas de "
                                            "ellas se hayan perdido.\n\nNo se pudieron guardar las opciones en "
                                            "«%1»: %2.")
                                 .arg(Ruta(), motivo));
        EXPECT_EQ(p.titulo, titulo);
        EXPECT_EQ(p.estilo, EstiloMsg::Exclamacion);
    }

private:
    CarpetaTemporal tmp_;
    QByteArray datosAntes_;
};
