#pragma once
// A database of the current schema on an embedded file, with users added
// through bound recordset edits, for the tests of the login and the users
// windows.
#include "data/EsquemaSQLite.h"
#include "data/OrigenDatos.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "shell/Usuarios.h"
#include "testsupport/Prueba.h"

#include <QDialog>
#include <initializer_list>

inline void CreaBDSesion(cDatabase& db, const QString& ruta)
{
    cDatabase::CreateMDB(ruta);
    db.DatasourceType(OrigenDatos::Access);
    db.OpenMDB(ruta);
    for (const QString& s : SentenciasSQLite(EsquemaActual()))
        db.GetConnection()->Ejecuta(s);
}

// Adds a user with the given rights and returns his Index.
inline std::int32_t AñadeUsuario(cDatabase& db, const QString& login, const QString& contraseña,
                                 std::initializer_list<int> permisos, const QString& nombre = QStringLiteral("Nombre"))
{
    auto rs = db.OpenRecordset(QStringLiteral("Usuarios"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Login"))->Value(login);
    rs->Fields(QStringLiteral("Passwd"))->Value(HashDe(contraseña));
    rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
    rs->Fields(QStringLiteral("Cargo"))->Value(QString());
    for (int n = 1; n <= Permiso::Cuenta; ++n) {
        bool tiene = false;
        for (int p : permisos)
            tiene = tiene || p == n;
        rs->Fields(CampoPermiso(n))->Value(tiene);
    }
    rs->Update();
    rs->Bookmark(rs->LastModified());
    const std::int32_t index = rs->Fields(QStringLiteral("Index"))->Value().toInt();
    rs->CloseEx();
    return index;
}

inline int CuentaFilas(cDatabase& db, const QString& sql)
{
    auto rs = db.OpenRecordset(sql);
    return rs->RecordCount();
}
