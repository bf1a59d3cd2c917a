/*
 * Connects the template windows to the shell by filling two process-wide tables: the window
 * registry, keyed by name, and the callbacks returned by Entradas(). The image callbacks look for
 * their viewer or picker when they are called, not when they are registered, so registration may
 * run first. Header settings travel as a key and two numbers, and one lookup turns the key into
 * the option field for both reading and writing.
 */
#include "printing/enlace/RegistroPlantillas.h"

#include "printing/ComunPlantillas.h"
#include "printing/frmEncabezados.h"
#include "printing/frmSelForm.h"
#include "questions/VisoresElementos.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"

namespace {
// Returns a pointer into the shared options, so a write through it changes the live setting. An
// unknown key gives null, which both callers test.
ParOpcion* Par(const QString& clave)
{
    ValoresOpciones& o = Opciones();
    if (clave == QLatin1String("TestEnc1"))
        return &o.TestEnc1;
    if (clave == QLatin1String("TestEnc2"))
        return &o.TestEnc2;
    if (clave == QLatin1String("CorrEnc"))
        return &o.CorrEnc;
    return nullptr;
}
} // namespace

void RegistraVentanasPlantillas()
{
    RegistroVentanas& r = RegistroVentanas::Global();
    r.RegistraAccion(QStringLiteral("frmSelForm.MostrarGestiona"), [](FrmMain&) { FrmSelForm::MostrarGestiona(); });
    r.RegistraVentana(QStringLiteral("frmEncabezados"), ModoVentana::Modal,
                      [](FrmMain& principal) { return new FrmEncabezados(&principal); });
    r.RegistraComando(QStringLiteral("Encabezados"),
                      {QStringLiteral("frmEncabezados"), [](const DerechosUsuario& d) { return d.Imprimir; },
                       QStringLiteral("No tiene permiso para configurar los encabezados de los impresos.")});

    EntradasPlantillas& e = Entradas();
    // Gives an empty text while no main window exists.
    e.MensajeNoDisponible = [] { return FrmMain::Instancia() ? FrmMain::Instancia()->Consts(51) : QString(); };
    // The pictures library sets the viewer and the picker at start-up; until
    // then they say that they are not available.
    e.MostrarPicture = [](const QImage& imagen) {
        if (Visores().MostrarPicture)
            Visores().MostrarPicture(imagen);
        else
            NoDisponible(QStringLiteral("Mostrar imagen"), QString());
    };
    e.SeleccionaImagen = []() -> std::int32_t {
        if (Selectores().SeleccionaImagen)
            return Selectores().SeleccionaImagen();
        NoDisponible(QStringLiteral("Elegir imagen"), QString());
        return 0;
    };
    // An unknown key returns false and leaves both output values as they were.
    e.LeeEncabezado = [](const QString& clave, std::int32_t& creador, std::int32_t& codigo) {
        const ParOpcion* p = Par(clave);
        if (!p)
            return false;
        creador = p->a;
        codigo = p->b;
        return true;
    };
    // Changes the options in memory; the file is written later, through GuardaOpciones.
    e.PonEncabezado = [](const QString& clave, std::int32_t creador, std::int32_t codigo) {
        if (ParOpcion* p = Par(clave))
            *p = {creador, codigo};
    };
    e.GuardaOpciones = [](const QString& titulo) { GuardaOpcionesOAvisa(titulo); };
}
