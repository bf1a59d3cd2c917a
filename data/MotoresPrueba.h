#pragma once
// The two engines the data tests run on: an embedded file and the MariaDB
// server named by VELMORA_TEST_DSN.
#include <gtest/gtest.h>
#include <string>
#include <vector>

enum class Motor { Archivo, Servidor };

inline std::string NombreMotor(const ::testing::TestParamInfo<Motor>& i)
{
    return i.param == Motor::Archivo ? "SQLite" : "MariaDB";
}

#include "data/cDatabase.h"

#include <QString>

// Opens db on the engine: the server named by VELMORA_TEST_DSN, or a new
// file at rutaArchivo. False when no server is named (the test skips).
inline bool AbreEnMotor(cDatabase& db, Motor m, const QString& rutaArchivo)
{
    if (m == Motor::Servidor) {
        const QString dsn = qEnvironmentVariable("VELMORA_TEST_DSN");
        if (dsn.isEmpty())
            return false;
        db.DatasourceType(2);
        db.OpenDSN(dsn, QString());
    } else {
        db.DatasourceType(0);
        cDatabase::CreateMDB(rutaArchivo);
        db.OpenMDB(rutaArchivo);
    }
    return true;
}

inline constexpr const char* kSinServidor =
    "VELMORA_TEST_DSN no está definido: se omiten las pruebas contra el servidor";

// The server's data source as a test opens it (OpenDSN's name and
// parameters), with or without the driver told to reconnect by itself
// (Option 4194304): VELMORA_TEST_DSN_RECONECTA, or the plain one told so.
struct OrigenPrueba {
    const char* nombre;
    QString dsn;
    QString parametros;
};
inline std::vector<OrigenPrueba> OrigenesConYSinReconexion()
{
    const QString dsn = qEnvironmentVariable("VELMORA_TEST_DSN");
    const QString reconecta = qEnvironmentVariable("VELMORA_TEST_DSN_RECONECTA");
    return {{"sin reconexión", dsn, QString()},
            reconecta.isEmpty() ? OrigenPrueba{"con reconexión", dsn, QStringLiteral("OPTION=4194307")}
                                : OrigenPrueba{"con reconexión", reconecta, QString()}};
}
