/*
 * Runs the backup service for the options dialog's backup and restore requests. Both entry points
 * differ only in the flag they give Ejecuta, which lets the host open its database first, then
 * builds the service with a set of callbacks and a progress window and hides that window when the
 * operation returns.
 */
#include "options/CopiasOpciones.h"

#include "options/frmOpciones2.h"
#include "package/EntornoPrograma.h"
#include "package/backup/cBackup.h"
#include "package/cPackage.h"
#include "package/ventanas/EstadoPaqueteVentana.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmPideArchivoCarpeta.h"
#include "ui/frmStatus.h"

#include <QWidget>

namespace {
InterfazCopia InterfazVentanas()
{
    InterfazCopia i;
    i.pideCarpeta = [](const QString& inicio, const QString& instrucciones, const QString& titulo) {
        return FrmPideArchivoCarpeta::MostrarDir(inicio, instrucciones, titulo);
    };
    i.pideArchivo = [](const QString& inicio, const QString& instrucciones, const QString& titulo,
                       const std::function<bool(const QString&)>& valida) {
        ValidadorRuta v;
        // The check received here takes only the path, so the validator's second argument is
        // ignored. The check is captured by value, so the lambda does not depend on the caller's
        // reference.
        v.ValidarRuta = [valida](const QString& ruta, QString&) { return valida(ruta); };
        return FrmPideArchivoCarpeta::Mostrar(inicio, instrucciones, titulo, QStringLiteral("pkg"), v);
    };
    i.muestraLista = [](const cLista& l, const QString& titulo) { FrmMuestraLista::Mostrar(l, titulo); };
    return i;
}

void Ejecuta(bool restaurar, QWidget* ventana)
{
    // The configuration program opens the database only now; it told the
    // user when it could not.
    if (const auto& base = EntornoDialogoOpciones().BaseCopias; base && !base())
        return;
    // Declared before copia, which is given its address, so the window is destroyed after the
    // service.
    EstadoPaqueteVentana estado(ventana);
    cBackup copia(EntornoDelPrograma(), InterfazVentanas(), &estado);
    if (restaurar)
        copia.RecuperaBackup();
    else
        copia.HazBackup();
    estado.HideStatus();
}
} // namespace

void HazBackupPrograma(QWidget* ventana)
{
    Ejecuta(false, ventana);
}

void RecuperaBackupPrograma(QWidget* ventana)
{
    Ejecuta(true, ventana);
}
