#pragma once
// The ten rights of the user logged in, as the main window reads them. Read
// once at login; a change of user hands in a new set. The same record is the
// current user's (Usuarios.h), so the login and the main window never hold
// two copies to keep in step.
struct DerechosUsuario {
    bool Pregs = false;
    bool Imgs = false;
    bool Vids = false;
    bool Textos = false;
    bool Tests = false;
    bool Exportar = false;
    bool Importar = false;
    bool Imprimir = false;
    bool Alumnos = false;
    bool Admin = false;

    // Right n in the fixed order of the Usuarios columns (1 Pregs … 10 Admin);
    // nothing outside 1 to 10.
    static bool DerechosUsuario::* Miembro(int n)
    {
        static constexpr bool DerechosUsuario::* orden[10] = {
            &DerechosUsuario::Pregs,    &DerechosUsuario::Imgs,     &DerechosUsuario::Vids,
            &DerechosUsuario::Textos,   &DerechosUsuario::Tests,    &DerechosUsuario::Exportar,
            &DerechosUsuario::Importar, &DerechosUsuario::Imprimir, &DerechosUsuario::Alumnos,
            &DerechosUsuario::Admin};
        return n >= 1 && n <= 10 ? orden[n - 1] : nullptr;
    }
    bool* Derecho(int n)
    {
        const auto m = Miembro(n);
        return m ? &(this->*m) : nullptr;
    }
    bool Tiene(int n) const
    {
        const auto m = Miembro(n);
        return m && this->*m;
    }

    static DerechosUsuario Todos()
    {
        DerechosUsuario d;
        d.Pregs = d.Imgs = d.Vids = d.Textos = d.Tests = d.Exportar = d.Importar = d.Imprimir = d.Alumnos = d.Admin =
            true;
        return d;
    }
    static DerechosUsuario Ninguno() { return {}; }
};
