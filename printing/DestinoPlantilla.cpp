/*
 * Decides whether a new template can be stored under a name and folder, and prompts for new
 * folders. AceptaDestino reads the two widgets, takes the first fault found by CompruebaDestino
 * and turns it into a message and a focus change. PideCarpetaNueva runs its own loop around the
 * input prompt. Both pick their texts from mensajes by position.
 */
#include "printing/DestinoPlantilla.h"

#include "platform/Avisos.h"
#include "printing/ComunPlantillas.h"
#include "printing/frmNuevoFormulario.h"
#include "ui/ListaOrdenada.h"

#include <QLineEdit>
#include <QListWidget>

FaltaDestino CompruebaDestino(const QString& nombre, const std::optional<QString>& carpeta)
{
    // The first fault wins: with neither name nor folder the answer is Nombre. The database is
    // asked last, once both are known.
    if (nombre.isEmpty())
        return FaltaDestino::Nombre;
    if (!carpeta)
        return FaltaDestino::Carpeta;
    if (EsCarpetaFabricante(*carpeta))
        return FaltaDestino::CarpetaFabricante;
    if (NombreOcupado(*carpeta, nombre))
        return FaltaDestino::NombreOcupado;
    return FaltaDestino::Nada;
}

bool AceptaDestino(QLineEdit* nombre, QListWidget* carpetas, const QStringList& mensajes, const QString& titulo)
{
    std::optional<QString> carpeta;
    // A list can keep a current row that is not selected, so both are tested.
    if (QListWidgetItem* c = carpetas->currentItem(); c && c->isSelected())
        carpeta = c->text();
    FaltaDestino falta;
    try {
        falta = CompruebaDestino(nombre->text(), carpeta);
    } catch (const std::exception& e) {
        InformaError(e, titulo);
        return false;
    }
    QWidget* foco = nullptr;
    // Nada returns here, so foco is set whenever setFocus is reached.
    switch (falta) {
    case FaltaDestino::Nada: return true;
    case FaltaDestino::Nombre: Mensaje(mensajes.value(0), 64, titulo); foco = nombre; break;
    case FaltaDestino::Carpeta: Mensaje(mensajes.value(1), 64, titulo); foco = carpetas; break;
    case FaltaDestino::CarpetaFabricante: Mensaje(mensajes.value(2), 64, titulo); foco = carpetas; break;
    case FaltaDestino::NombreOcupado: Mensaje(mensajes.value(3), 64, titulo); foco = nombre; break;
    }
    foco->setFocus();
    return false;
}

bool PideCarpetaNueva(QListWidget* carpetas, QString& ultima, const QStringList& mensajes, QWidget* dueño)
{
    for (;;) {
        Peticion p;
        p.tipo = TipoPeticion::Entrada;
        p.titulo = mensajes.value(0);
        p.mensaje = mensajes.value(1);
        p.valor = ultima;
        p.dueño = dueño;
        const QString r = Pregunta(p).toString();
        if (r.isEmpty())
            return false;
        // Stored before the checks, so that a refused answer is offered again.
        ultima = r;
        if (r.size() > kLargoNombre) {
            Mensaje(mensajes.value(2), 64, mensajes.value(0));
            continue;
        }
        const int i = BuscaEnListaSinCaso(carpetas, r);
        if (EsCarpetaFabricante(r) || i >= 0) {
            carpetas->setCurrentRow(i);
            // The maker's folder is refused even when the list lacks it, leaving no row to select.
            if (i < 0)
                carpetas->clearSelection();
            Mensaje(mensajes.value(3), 64, mensajes.value(0));
            continue;
        }
        carpetas->setCurrentItem(AñadeElemento(carpetas, r, 0));
        return true;
    }
}
