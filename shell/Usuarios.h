#pragma once
// The users of the program: the rows of Usuarios, their ten rights, the
// built-in administrator account and the logged-in user.
#include "data/EntradaUsuarios.h"
#include "shell/Derechos.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class cDatabase;
class cRecordset;

// The rights, numbered in their fixed order (check boxes, grid columns).
namespace Permiso {
inline constexpr int Pregs = 1, Imgs = 2, Vids = 3, Textos = 4, Tests = 5, Exportar = 6, Importar = 7,
                     Imprimir = 8, Alumnos = 9, Admin = 10;
inline constexpr int Cuenta = 10;
}

// The Usuarios column of right n (1 to 10); "" outside.
QString CampoPermiso(int n);
// The right's label in the current locale.
QString EtiquetaPermiso(int n);
// The heading of the right's column in the users grid.
QString CabeceraPermiso(int n);
// The rights iterator: label and field of the next right; after the tenth,
// two empty texts, and the next call starts again. Run every pass to its end.
void SiguientePermiso(QString& etiqueta, QString& campo);

struct Usuario {
    std::int32_t Index = 0;   // 0: nobody
    QString Login;
    QString Nombre;
    // The rights in the form the main window takes them.
    DerechosUsuario Derechos;

    bool Tiene(int permiso) const { return Derechos.Tiene(permiso); }
};

// The logged-in user, read from Usuarios at login and not read again.
Usuario& UsuarioActual();
bool TienePermiso(int permiso);

// The built-in account; it cannot be deleted, renamed, or lose Admin.
QString LoginAdministrador();
// The password the administrator account starts with, recognised to warn that
// it was never changed. Taken from the settings at start-up; the program's own
// starting password is warned about as well, whatever the settings say.
QString ContraseñaAdministradorPredeterminada();
void FijaContraseñaAdministradorPredeterminada(const QString& contraseña);

// The stored hash of a password (the argument is left as it is).
std::int32_t HashDe(const QString& contraseña);
// A non-empty password whose hash is that of no password: it would let
// anyone in, so it is never stored.
bool ContraseñaSinEfecto(const QString& contraseña);

// The row of a user number; the recordset is at its end when there is none.
// The row of a login: AbreUsuarioPorLogin (data/EntradaUsuarios.h).
std::unique_ptr<cRecordset> AbreUsuarioPorIndice(cDatabase& bd, std::int32_t index);

// Looks the user up, checks the password unless silent and trusted are both
// set, and loads the current user. The two warnings of a successful login
// (no password with oldlogin; the administrator's starting password) are
// not shown when silent. On failure nothing changes.
bool EntraUsuario(cDatabase& bd, const QString& login, const QString& contraseña, bool silencioso, bool confiado,
                  bool oldlogin = false);

// The name of the system user running the program; "" when unknown.
QString UsuarioWindows();
