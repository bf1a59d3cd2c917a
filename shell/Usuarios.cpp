/*
 * Ties the numbered rights to their columns and labels, and carries out the login. EntraUsuario
 * finds the row, compares password hashes, fills a local Usuario and only then replaces the
 * current user, which TienePermiso consults from then on. The current user, the configured
 * administrator password and the position of the rights iterator are process-wide state.
 */
#include "shell/Usuarios.h"

#include "data/Esquema.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "shell/AvisosSesion.h"
#include "runtime/Claves.h"
#include "shell/TextosSesion.h"

#include <pwd.h>
#include <unistd.h>

namespace {
// Position n - 1 belongs to right n, so the order must follow the Permiso constants; the headings
// below obey the same rule.
const char* const kCampos[Permiso::Cuenta] = {"Pregs", "Imgs", "Vids", "Textos", "Tests",
                                               "Exportar", "Importar", "Imprimir", "Alumnos", "Admin"};
const char* const kCabeceras[Permiso::Cuenta] = {"Pregs", "Imgs", "Vids", "Textos", "Tests",
                                                  "Expor", "Impor", "Imprim", "Alumnos", "Admin"};
// Labels are entries 30 to 39 of the shared message table.
constexpr int kPrimeraEtiqueta = 30;

// The last right handed out; 0 means that a pass has not begun.
std::int16_t g_siguientePermiso = 0;

QString& ContraseñaPredeterminada()
{
    static QString c = QString::fromUtf16(kContraseñaAdministradorPredeterminada);
    return c;
}

// A missing field gives an invalid QVariant, so callers need no null check.
QVariant Campo(const cRecordset& rs, const QString& nombre)
{
    const auto& f = rs.Fields(nombre);
    return f ? f->Value() : QVariant();
}
} // namespace

QString CampoPermiso(int n)
{
    return n >= 1 && n <= Permiso::Cuenta ? QString::fromLatin1(kCampos[n - 1]) : QString();
}

QString EtiquetaPermiso(int n)
{
    // Right 1 reads entry 30 and right 10 entry 39.
    return n >= 1 && n <= Permiso::Cuenta ? TextosSesion::Texto(kPrimeraEtiqueta + n - 1) : QString();
}

QString CabeceraPermiso(int n)
{
    return n >= 1 && n <= Permiso::Cuenta ? QString::fromLatin1(kCabeceras[n - 1]) : QString();
}

void SiguientePermiso(QString& etiqueta, QString& campo)
{
    // Calls 1 to 10 give the rights; the eleventh clears both texts and returns the counter to 0.
    // A pass left after right 3 would make the next caller start at right 4.
    ++g_siguientePermiso;
    if (g_siguientePermiso >= 1 && g_siguientePermiso <= Permiso::Cuenta) {
        etiqueta = EtiquetaPermiso(g_siguientePermiso);
        campo = CampoPermiso(g_siguientePermiso);
    } else {
        etiqueta.clear();
        campo.clear();
        g_siguientePermiso = 0;
    }
}

Usuario& UsuarioActual()
{
    static Usuario u;
    return u;
}

bool TienePermiso(int permiso)
{
    return UsuarioActual().Tiene(permiso);
}

QString LoginAdministrador()
{
    return QString::fromUtf16(kLoginAdministrador);
}

QString ContraseñaAdministradorPredeterminada()
{
    return ContraseñaPredeterminada();
}

void FijaContraseñaAdministradorPredeterminada(const QString& contraseña)
{
    ContraseñaPredeterminada() = contraseña;
}

std::int32_t HashDe(const QString& contraseña)
{
    QString copia = contraseña;
    return HashContraseña(copia);
}

bool ContraseñaSinEfecto(const QString& contraseña)
{
    // The tests give "aaaa" and "abcdeabcde" as examples; the empty password is excluded because
    // it means an account without one.
    return !contraseña.isEmpty() && HashDe(contraseña) == 0;
}

std::unique_ptr<cRecordset> AbreUsuarioPorIndice(cDatabase& bd, std::int32_t index)
{
    return bd.OpenRecordset(QStringLiteral("select * from Usuarios where Index = %1;").arg(index));
}

bool EntraUsuario(cDatabase& bd, const QString& login, const QString& contraseña, bool silencioso, bool confiado,
                  bool oldlogin)
{
    if (login.isEmpty())
        return false;
    auto rs = AbreUsuarioPorLogin(bd, login);
    if (rs->Eof()) {
        rs->CloseEx();
        return false;
    }
    const std::int32_t guardado = ContraseñaGuardada(Campo(*rs, QStringLiteral("Passwd")));
    // Either flag alone still requires the password; only both together skip the comparison.
    if (!(silencioso && confiado) && HashDe(contraseña) != guardado) {
        rs->CloseEx();
        return false;
    }
    // Filled apart and assigned whole, so the failed checks above leave the previous user in
    // place.
    Usuario u;
    u.Index = NumeroUsuario(Campo(*rs, QStringLiteral("Index")));
    u.Login = Campo(*rs, QStringLiteral("Login")).toString();
    u.Nombre = Campo(*rs, QStringLiteral("Nombre")).toString();
    // The same n picks the column and the flag, which keeps the two in step.
    for (int n = 1; n <= Permiso::Cuenta; ++n)
        *u.Derechos.Derecho(n) = EsVerdadero(Campo(*rs, CampoPermiso(n)));
    UsuarioActual() = u;
    if (!silencioso) {
        // A stored 0 means no password, and it is announced only with oldlogin. The other branch
        // excludes 0 itself, because a passwordless account without oldlogin also gets that far,
        // and a configured password hashing to 0 would match it.
        if (guardado == 0 && oldlogin)
            Mensaje(TextosSesion::Texto(40), EstiloMsg::Informacion, TextosSesion::Texto(41));
        else if (u.Login == LoginAdministrador() && guardado != 0 &&
                 (guardado == HashDe(ContraseñaAdministradorPredeterminada()) ||
                  guardado == HashDe(QString::fromUtf16(kContraseñaAdministradorPredeterminada))))
            Mensaje(TextosSesion::Texto(42), EstiloMsg::Informacion, TextosSesion::Texto(43));
    }
    rs->CloseEx();
    return true;
}

QString UsuarioWindows()
{
    // The effective user is asked for, so a process running under another identity reports that
    // one; USER serves only when the system has no entry.
    const passwd* pw = getpwuid(geteuid());
    if (pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
