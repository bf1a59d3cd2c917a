#pragma once
// The module's messages, numbered from 1 as the locale files address them
// ("Consts(n)" of the module "Plugins").
namespace TextoPlug {
enum : int {
    NoSeCargo = 1,
    Demasiados,
    PaqueteDañado,
    NoCompatible,
    YaInstalado,
    AlEliminar,
    AlRegistrar,
    AlCopiar,
    AlCopiarInf,
    AlCargar,
    NoEncontrado,
    SinDesinstalacion,
    PuedeQueNo,
    AlDesregistrar,
    AlDesinstalar,
    AlDesinstalarInf,
    NombreNoValido,
    SinPermiso,
    Confirmar,
    TituloInstalar,
    Cancelada,
    NoGuardada,
    BorradoNoValido,
    DetuvoPrograma,
    ArchivosCompartidos,
};
}
