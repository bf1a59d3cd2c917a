// Users, rights and the login operation on a database of the current schema.
#include "shell/Usuarios.h"

#include "data/BasePrueba.h"
#include "data/EntradaUsuarios.h"
#include "platform/Avisos.h"
#include "shell/testdata/BDSesionPrueba.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace {

class UsuariosBD : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreaBDSesion(db, tmp.Ruta(QStringLiteral("BD.mdb")));
        UsuarioActual() = Usuario{};
        FijaContraseñaAdministradorPredeterminada(QStringLiteral("MOLDUBE"));
    }
    void TearDown() override
    {
        UsuarioActual() = Usuario{};
        FijaContraseñaAdministradorPredeterminada(QStringLiteral("MOLDUBE"));
    }
    CarpetaTemporal tmp;
    cDatabase db;
    AvisosDePrueba avisos;
};

TEST(Permisos, ElIteradorDaLosDiezYLuegoUnParVacio)
{
    QStringList campos;
    QString etiqueta, campo;
    for (;;) {
        SiguientePermiso(etiqueta, campo);
        if (campo.isEmpty())
            break;
        campos << campo;
    }
    EXPECT_TRUE(etiqueta.isEmpty());
    EXPECT_EQ(campos, (QStringList{"Pregs", "Imgs", "Vids", "Textos", "Tests", "Exportar", "Importar", "Imprimir",
                                   "Alumnos", "Admin"}));
    SiguientePermiso(etiqueta, campo);
    EXPECT_EQ(campo, "Pregs");
    EXPECT_EQ(etiqueta, QStringLiteral("Añadir/modificar preguntas"));
    while (!campo.isEmpty())
        SiguientePermiso(etiqueta, campo);
    EXPECT_EQ(EtiquetaPermiso(Permiso::Admin), "Administrar usuarios");
    EXPECT_EQ(CabeceraPermiso(Permiso::Exportar), "Expor");
    EXPECT_TRUE(CampoPermiso(11).isEmpty());
}

TEST(Permisos, ContraseñasQueNoSeDistinguenDeNinguna)
{
    for (const char* c : {"aaaa", "0", "@@@@@", "abcdeabcde"})
        EXPECT_TRUE(ContraseñaSinEfecto(QString::fromUtf8(c))) << c;
    for (const char* c : {"", "abcd", "MOLDUBE", "aaab"})
        EXPECT_FALSE(ContraseñaSinEfecto(QString::fromUtf8(c))) << c;
}

TEST(Permisos, HashDeNoTocaSuArgumento)
{
    const QString c = QStringLiteral("abc");
    EXPECT_EQ(HashDe(c), 50860226);
    EXPECT_EQ(c, "abc");
}

TEST_F(UsuariosBD, EntraConLaContraseñaYCargaLosPermisos)
{
    const auto id = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs, Permiso::Alumnos}, "Ana Pérez");
    EXPECT_TRUE(EntraUsuario(db, "ana", "secreto", false, false));
    const Usuario& u = UsuarioActual();
    EXPECT_EQ(u.Index, id);
    EXPECT_EQ(u.Login, "ana");
    EXPECT_EQ(u.Nombre, QStringLiteral("Ana Pérez"));
    EXPECT_TRUE(TienePermiso(Permiso::Pregs));
    EXPECT_TRUE(TienePermiso(Permiso::Alumnos));
    EXPECT_FALSE(TienePermiso(Permiso::Admin));
    EXPECT_FALSE(TienePermiso(Permiso::Imgs));
    EXPECT_FALSE(TienePermiso(0));
    EXPECT_TRUE(avisos.pedidas.empty());
}

// Each right of the row lands in the field of the same name of the record the
// main window is handed, and in no other.
TEST_F(UsuariosBD, CadaPermisoLlegaASuCampoDeLaVentanaPrincipal)
{
    bool DerechosUsuario::* const campos[] = {&DerechosUsuario::Pregs,    &DerechosUsuario::Imgs,
                                              &DerechosUsuario::Vids,     &DerechosUsuario::Textos,
                                              &DerechosUsuario::Tests,    &DerechosUsuario::Exportar,
                                              &DerechosUsuario::Importar, &DerechosUsuario::Imprimir,
                                              &DerechosUsuario::Alumnos,  &DerechosUsuario::Admin};
    for (int n = 1; n <= Permiso::Cuenta; ++n) {
        const QString login = QStringLiteral("u%1").arg(n);
        AñadeUsuario(db, login, "", {n});
        ASSERT_TRUE(EntraUsuario(db, login, "", true, false));
        const DerechosUsuario& d = UsuarioActual().Derechos;
        for (int m = 1; m <= Permiso::Cuenta; ++m)
            EXPECT_EQ(d.*campos[m - 1], m == n) << CampoPermiso(n).toStdString() << " / " << m;
    }
}

TEST_F(UsuariosBD, UnFalloNoCambiaNadaEnMemoria)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    const auto luis = AñadeUsuario(db, "luis", "", {Permiso::Admin});
    ASSERT_TRUE(EntraUsuario(db, "luis", "", true, false));
    struct Caso {
        const char* login;
        const char* contraseña;
    } casos[] = {{"ana", "Secreto"}, {"ana", ""}, {"ana", "0"}, {"nadie", "secreto"}, {"", ""},
                 {"ana' or '1'='1", "x"}, {"x' or Login <> '", ""}, {"o'brien", ""}};
    for (const auto& c : casos) {
        EXPECT_FALSE(EntraUsuario(db, QString::fromUtf8(c.login), QString::fromUtf8(c.contraseña), false, false))
            << c.login << " / " << c.contraseña;
        EXPECT_EQ(UsuarioActual().Index, luis);
        EXPECT_TRUE(TienePermiso(Permiso::Admin));
    }
}

TEST_F(UsuariosBD, ElNombreConApostrofoSeEncuentra)
{
    const auto id = AñadeUsuario(db, "o'brien", "clave1", {Permiso::Tests});
    EXPECT_TRUE(EntraUsuario(db, "o'brien", "clave1", true, false));
    EXPECT_EQ(UsuarioActual().Index, id);
}

TEST_F(UsuariosBD, ElLoginNoDistingueMayusculasPeroLaContraseñaSi)
{
    AñadeUsuario(db, "Ana", "Clave", {Permiso::Pregs});
    EXPECT_FALSE(EntraUsuario(db, "ana", "clave", true, false));
    EXPECT_TRUE(EntraUsuario(db, "ANA", "Clave", true, false));
    EXPECT_EQ(UsuarioActual().Login, "Ana");
}

TEST_F(UsuariosBD, SilenciosoYDeConfianzaNoPideContraseña)
{
    AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs});
    EXPECT_FALSE(EntraUsuario(db, "ana", "", false, true));
    EXPECT_FALSE(EntraUsuario(db, "ana", "", true, false));
    EXPECT_TRUE(EntraUsuario(db, "ana", "", true, true));
}

TEST_F(UsuariosBD, AvisoDeLaContraseñaPredeterminadaDelAdministrador)
{
    AñadeUsuario(db, "ADMINISTRADOR", "MOLDUBE", {Permiso::Admin});
    EXPECT_TRUE(EntraUsuario(db, "ADMINISTRADOR", "MOLDUBE", true, false));
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_TRUE(EntraUsuario(db, "ADMINISTRADOR", "MOLDUBE", false, false));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith("La cuenta de administrador tiene fijada"));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Información importante"));

    // The starting password comes from the settings; the program's own is
    // still a public one and is warned about too. Any other is not.
    FijaContraseñaAdministradorPredeterminada(QStringLiteral("OTRA"));
    for (const char* c : {"MOLDUBE", "OTRA", "propia"}) {
        SCOPED_TRACE(c);
        avisos.pedidas.clear();
        db.Execute(QStringLiteral("update Usuarios set Passwd = %1 where Login = 'ADMINISTRADOR';")
                       .arg(HashDe(QString::fromUtf8(c))));
        EXPECT_TRUE(EntraUsuario(db, "ADMINISTRADOR", c, false, false));
        EXPECT_EQ(avisos.pedidas.size(), std::strcmp(c, "propia") == 0 ? 0u : 1u);
    }
}

TEST_F(UsuariosBD, AvisoDeCuentaSinContraseñaSoloConOldlogin)
{
    AñadeUsuario(db, "ana", "", {Permiso::Pregs});
    EXPECT_TRUE(EntraUsuario(db, "ana", "", false, false, false));
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_TRUE(EntraUsuario(db, "ana", "", false, false, true));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("Actualmente su cuenta no está protegida")));
    avisos.pedidas.clear();
    EXPECT_TRUE(EntraUsuario(db, "ana", "", true, false, true));
    EXPECT_TRUE(avisos.pedidas.empty());
}

} // namespace

namespace {

// A password the login takes for a stored hash: ten characters, the first
// five carrying its five groups of six bits, the last five ('@') none. None
// when the hash has bits no group gives.
std::optional<QString> ClaveDe(std::int32_t hash)
{
    if (hash == 0)
        return QString();
    if (hash < 0 || hash >= (1 << 30))
        return std::nullopt;
    QString clave;
    for (int i = 0; i < 5; ++i) {
        const int grupo = (hash >> (6 * i)) & 63;
        // Characters 0x40 to 0x7E carry their low six bits; '?' stands for 63.
        clave += grupo == 63 ? QChar(u'?') : QChar(char16_t(0x40 + grupo));
    }
    return clave + QStringLiteral("@@@@@");
}

// Whether the login itself lets somebody in: one of the table's login names
// taken by EntraUsuario with the password its stored hash asks for, or the
// system user's name without one when the settings say so, and kept by the
// start, which takes a user number 0 for nobody.
bool LaEntradaDejaEntrar(cDatabase& bd, bool entradaWindows)
{
    QStringList logins;
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Usuarios;"));
    for (; !rs->Eof(); rs->MoveNext())
        logins << rs->Fields(QStringLiteral("Login"))->Value().toString();
    rs->CloseEx();
    const auto entra = [&](const QString& login, const QString& clave, bool confiado) {
        UsuarioActual() = Usuario{};
        return EntraUsuario(bd, login, clave, true, confiado) && UsuarioActual().Index != 0;
    };
    // A row found for the system user ends the start's login either way.
    if (entradaWindows) {
        UsuarioActual() = Usuario{};
        if (EntraUsuario(bd, UsuarioWindows(), QString(), true, true))
            return UsuarioActual().Index != 0;
    }
    for (const QString& login : logins) {
        // The row the name finds first holds the hash asked for.
        auto fila = AbreUsuarioPorLogin(bd, login);
        const QVariant guardada = fila->Eof() ? QVariant() : fila->Fields(QStringLiteral("Passwd"))->Value();
        fila->CloseEx();
        const std::optional<QString> clave = ClaveDe(guardada.toInt());
        if (clave && entra(login, *clave, false))
            return true;
        // Without such a password nobody passes, whatever is typed.
        for (const QString& otra : {QString(), QStringLiteral("MOLDUBE"), QStringLiteral("clave")})
            EXPECT_FALSE(entra(login, otra, false) && !clave) << login.toStdString();
    }
    return false;
}

} // namespace

// The restores refuse a database nobody could log in to with the login's
// own verdict, on the template at the current schema with its text order:
// rights do not count, the row a name finds first does, and so do the user
// number as the login reads it, a stored password some password gives, and
// the system user the settings let in without one.
class EntradaUsuarios : public ::testing::TestWithParam<bool> { };

TEST_P(EntradaUsuarios, LaRestauracionJuzgaComoLaEntrada)
{
    BasePrueba base(GetParam());
    QString motivo;
    if (!base.AbrePreparada(&motivo, QStringLiteral("actual"), BasePrueba::AActual))
        GTEST_SKIP() << motivo.toStdString();
    ASSERT_FALSE(UsuarioWindows().isEmpty());
    const QString sistema = UsuarioWindows();
    struct Caso {
        const char* nombre;
        QString sql;
        bool entra;
        bool entradaWindows = false;
        // Where it is tried: the server's columns refuse some values.
        enum { Ambos, Archivo } motor = Ambos;
    };
    const QString delSistema = QStringLiteral("update Usuarios set Passwd = -1; insert into Usuarios ([Index], "
                                              "Login, Nombre, Passwd) values (5, '%1', 'Profe', -1)")
                                   .arg(sistema);
    // The system user's row numbered 0, and a teacher without a password.
    const QString numeroCero = QStringLiteral("update Usuarios set [Index] = 0, Login = '%1'; insert into Usuarios "
                                              "([Index], Login, Nombre, Passwd) values (5, 'PROFE', 'Profe', 0)")
                                   .arg(sistema);
    const Caso casos[] = {
        {"el administrador", QStringLiteral("select 1"), true},
        {"nadie con el derecho de administrar", QStringLiteral("update Usuarios set Admin = 0"), true},
        {"derecho nulo o en texto", QStringLiteral("update Usuarios set Admin = 'no'"), true, false, Caso::Archivo},
        {"un profesor sin el derecho junto a un administrador de número 0",
         QStringLiteral("update Usuarios set [Index] = 0; insert into Usuarios ([Index], Login, Nombre, Admin) "
                        "values (5, 'PROFE', 'Profe', 0)"),
         true},
        {"sin usuarios", QStringLiteral("delete from Usuarios"), false},
        {"sin nombre", QStringLiteral("update Usuarios set Login = null"), false},
        {"nombre vacío", QStringLiteral("update Usuarios set Login = ''"), false},
        {"número 0", QStringLiteral("update Usuarios set [Index] = 0"), false},
        {"número que el login lee como 0", QStringLiteral("update Usuarios set [Index] = 4294967296"), false, false,
         Caso::Archivo},
        {"número negativo", QStringLiteral("update Usuarios set [Index] = -3"), true, false, Caso::Archivo},
        {"su nombre encuentra antes otro de número 0",
         QStringLiteral("update Usuarios set Login = 'ana'; insert into Usuarios ([Index], Login, Nombre, Admin) "
                        "values (0, 'ANA', 'Ana', -1)"),
         false, false, Caso::Archivo},
        {"sin contraseña", QStringLiteral("update Usuarios set Passwd = 0"), true},
        {"contraseña nula", QStringLiteral("update Usuarios set Passwd = null"), true},
        {"contraseña en texto, que se lee 0", QStringLiteral("update Usuarios set Passwd = 'abc'"), true, false,
         Caso::Archivo},
        {"la mayor que una clave da", QStringLiteral("update Usuarios set Passwd = 1073741823"), true},
        {"una que ninguna clave da", QStringLiteral("update Usuarios set Passwd = 1073741824"), false},
        {"una negativa", QStringLiteral("update Usuarios set Passwd = -1"), false},
        {"su nombre encuentra antes otro sin clave posible",
         QStringLiteral("update Usuarios set Login = 'ana', Passwd = -1; insert into Usuarios ([Index], Login, "
                        "Nombre, Passwd) values (7, 'ANA', 'Ana', 0)"),
         false},
        {"el usuario del sistema sin la entrada de Windows", delSistema, false},
        {"el usuario del sistema con la entrada de Windows", delSistema, true, true},
        {"el usuario del sistema de número 0 con la entrada de Windows", numeroCero, false, true},
        {"otro que entra sin el usuario del sistema de número 0", numeroCero, true},
        {"la entrada de Windows sin el usuario del sistema", QStringLiteral("update Usuarios set Passwd = -1"), false,
         true},
    };
    for (const Caso& c : casos) {
        if (GetParam() && c.motor == Caso::Archivo)
            continue;
        SCOPED_TRACE(c.nombre);
        base.bd.BeginTrans();
        // The user number's column as each engine names it.
        const QString indice = GetParam() ? QStringLiteral("`Id`") : QStringLiteral("\"Index\"");
        for (const QString& s : c.sql.split(QStringLiteral("; ")))
            base.bd.Execute(QString(s).replace(QStringLiteral("[Index]"), indice));
        EXPECT_EQ(LaEntradaDejaEntrar(base.bd, c.entradaWindows), c.entra);
        EXPECT_EQ(AlguienPuedeEntrar(base.bd, c.entradaWindows ? sistema : QString()), c.entra);
        base.bd.Rollback();
    }
    UsuarioActual() = Usuario{};
}

INSTANTIATE_TEST_SUITE_P(Motores, EntradaUsuarios, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Servidor" : "Archivo"; });
