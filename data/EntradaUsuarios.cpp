#include "data/EntradaUsuarios.h"

#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"

namespace {
QVariant CampoUsuario(const cRecordset& rs, const QString& nombre)
{
    const auto& f = rs.Fields(nombre);
    return f ? f->Value() : QVariant();
}

// Before schema 2.2 Passwd holds the password itself, which the upgrade to
// 2.2 replaces with its hash: whatever it holds, its user can enter then.
constexpr VersionBD kContraseñasConHash{2, 2, 0};

// Whether the name finds a row, and whether the row the login finds first
// for it lets its user in: with a password, when some password gives its
// hash (HashContraseña gives 0 to 2^30 - 1, each of them), or without one.
bool EntraCon(cDatabase& bd, const QString& login, bool sinContraseña, bool enClaro, bool* hallado = nullptr)
{
    auto fila = AbreUsuarioPorLogin(bd, login);
    bool entra = false;
    if (hallado)
        *hallado = !fila->Eof();
    if (!fila->Eof() && NumeroUsuario(CampoUsuario(*fila, QStringLiteral("Index"))) != 0) {
        const std::int32_t hash = ContraseñaGuardada(CampoUsuario(*fila, QStringLiteral("Passwd")));
        entra = sinContraseña || enClaro || (hash >= 0 && hash < (1 << 30));
    }
    fila->CloseEx();
    return entra;
}
} // namespace

bool EsVerdadero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return s.toDouble() != 0;
    }
    return v.toDouble() != 0;
}

std::unique_ptr<cRecordset> AbreUsuarioPorLogin(cDatabase& bd, const QString& login)
{
    return bd.OpenRecordset(QStringLiteral("select * from Usuarios where Login = ") + bd.Cita(login)
                            + QLatin1Char(';'));
}

std::int32_t NumeroUsuario(const QVariant& index)
{
    return index.toInt();
}

std::int32_t ContraseñaGuardada(const QVariant& passwd)
{
    return passwd.toInt();
}

bool AlguienPuedeEntrar(cDatabase& bd, const QString& sinContraseña, const VersionBD& version)
{
    const bool enClaro = ComparaVersiones(version, kContraseñasConHash) < 0;
    // The start takes the system user's row without asking, and stops there
    // when the name finds one: numbered 0, it shows no login window either.
    if (!sinContraseña.isEmpty()) {
        bool hallado = false;
        const bool entra = EntraCon(bd, sinContraseña, true, enClaro, &hallado);
        if (hallado)
            return entra;
    }
    auto usuarios = bd.OpenRecordset(QStringLiteral("select * from Usuarios;"));
    bool alguien = false;
    // The row the login finds for a name is one of these, with a number
    // other than 0 when it lets its user in: only they need a look-up.
    for (; !alguien && !usuarios->Eof(); usuarios->MoveNext()) {
        const QString login = CampoUsuario(*usuarios, QStringLiteral("Login")).toString();
        if (!login.isEmpty() && NumeroUsuario(CampoUsuario(*usuarios, QStringLiteral("Index"))) != 0)
            alguien = EntraCon(bd, login, false, enClaro);
    }
    usuarios->CloseEx();
    return alguien;
}
