// Users, rights and the login operation on a database of the current schema.
#include "shell/Usuarios.h"

#include "data/BasePrueba.h"
#include "data/EntradaUsuarios.h"
#include "platform/Avisos.h"
#include "shell/testdata/BDSesionPrueba.h"

#include <cstring>
#include <gtest/gtest.h>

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

// Whether the login itself lets somebody in: one of the table's login names
// taken by EntraUsuario (its password known) and kept by the start, which
// takes a user number 0 for nobody.
bool LaEntradaDejaEntrar(cDatabase& bd)
{
    QStringList logins;
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Usuarios;"));
    for (; !rs->Eof(); rs->MoveNext())
        logins << rs->Fields(QStringLiteral("Login"))->Value().toString();
    rs->CloseEx();
    for (const QString& login : logins) {
        UsuarioActual() = Usuario{};
        if (EntraUsuario(bd, login, QString(), true, true) && UsuarioActual().Index != 0)
            return true;
    }
    return false;
}

} // namespace

// The restores refuse a database nobody could log in to with the login's
// own verdict, on the template at the current schema with its text order:
// rights do not count, the row a name finds first does, and so does the
// user number as the login reads it.
TEST(EntradaUsuarios, LaRestauracionJuzgaComoLaEntrada)
{
    BasePrueba base(false);
    QString motivo;
    ASSERT_TRUE(base.AbrePreparada(&motivo, QStringLiteral("actual"), BasePrueba::AActual)) << motivo.toStdString();
    struct Caso {
        const char* nombre;
        const char* sql;
        bool entra;
    };
    const Caso casos[] = {
        {"el administrador", "select 1", true},
        {"nadie con el derecho de administrar", "update Usuarios set Admin = 0", true},
        {"derecho nulo o en texto", "update Usuarios set Admin = 'no'", true},
        {"un profesor sin el derecho junto a un administrador de número 0",
         "update Usuarios set \"Index\" = 0; insert into Usuarios (\"Index\", Login, Nombre, Admin) values (5, "
         "'PROFE', 'Profe', 0)",
         true},
        {"sin usuarios", "delete from Usuarios", false},
        {"sin nombre", "update Usuarios set Login = null", false},
        {"nombre vacío", "update Usuarios set Login = ''", false},
        {"número 0", "update Usuarios set \"Index\" = 0", false},
        {"número que el login lee como 0", "update Usuarios set \"Index\" = 4294967296", false},
        {"su nombre encuentra antes otro de número 0",
         "update Usuarios set Login = 'ana'; insert into Usuarios (\"Index\", Login, Nombre, Admin) values (0, "
         "'ANA', 'Ana', -1)",
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        base.bd.BeginTrans();
        for (const QString& s : QString::fromUtf8(c.sql).split(QStringLiteral("; ")))
            base.bd.Execute(s);
        EXPECT_EQ(LaEntradaDejaEntrar(base.bd), c.entra);
        EXPECT_EQ(AlguienPuedeEntrar(base.bd), c.entra);
        base.bd.Rollback();
    }
    UsuarioActual() = Usuario{};
}
