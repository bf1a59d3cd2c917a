#pragma once
// The ten rights of the user logged in, as the main window reads them. Read
// once at login; a change of user hands in a new set.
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

    static DerechosUsuario Todos()
    {
        DerechosUsuario d;
        d.Pregs = d.Imgs = d.Vids = d.Textos = d.Tests = d.Exportar = d.Importar = d.Imprimir = d.Alumnos = d.Admin =
            true;
        return d;
    }
    static DerechosUsuario Ninguno() { return {}; }
};
