#pragma once
// The two engines the data tests run on: an embedded file and the MariaDB
// server named by VELMORA_TEST_DSN.
#include <gtest/gtest.h>
#include <string>

enum class Motor { Archivo, Servidor };

inline std::string NombreMotor(const ::testing::TestParamInfo<Motor>& i)
{
    return i.param == Motor::Archivo ? "SQLite" : "MariaDB";
}
