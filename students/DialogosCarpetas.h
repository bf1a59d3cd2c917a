#pragma once
// The folder dialogs as their callers see them, each asked through the
// prompts seam under a request kind of its own, and the statement of a
// folder search.
#include "runtime/cLista.h"

#include <QVariantMap>

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace TipoPeticion {
// extra "carpeta" (0: a new folder). Answer: the folder's Index when saved,
// 0 (or Null) when cancelled.
inline const QString EditaCarpeta = QStringLiteral("EditaCarpeta");
// extra "carpeta"; no answer.
inline const QString MostrarCarpeta = QStringLiteral("MostrarCarpeta");
// Answer: the chosen folder's Index, 0 when cancelled.
inline const QString SelCarpeta = QStringLiteral("SelCarpeta");
// Answer: a list of the chosen folders' Index values (alphabetical), empty
// when cancelled.
inline const QString SelCarpetas = QStringLiteral("SelCarpetas");
// Answer: Null when cancelled, else a map made by MapaDeCriterio.
inline const QString BuscarCarpetas = QStringLiteral("BuscarCarpetas");
}

// What the folder search dialog hands back: a text and the columns to look
// in, or a test that the folders hold.
struct CriterioCarpetas {
    bool porTest = false;
    QString texto;
    bool nombre = true, desc = true, notas = false;
    std::int32_t test = 0;
};
QVariantMap MapaDeCriterio(const CriterioCarpetas& c);
CriterioCarpetas CriterioDeMapa(const QVariantMap& m);
// The search statement (columns Index and Nombre); the text matches
// literally.
QString ConsultaCarpetas(const CriterioCarpetas& c);
// The pickers' statement: the text in the name or the description.
QString ConsultaSelCarpetas(const QString& texto);

namespace frmEditaCarpeta {
// The new folder's Index, 0 when cancelled.
std::int32_t Nuevo();
// True when cancelled.
bool Editar(std::int32_t carpeta);
}
namespace frmMostrarCarpeta {
void Mostrar(std::int32_t carpeta);
}
namespace frmSelCarpeta {
std::int32_t Mostrar();
}
namespace frmSelCarpetas {
// Never null; empty when cancelled.
std::unique_ptr<cItemList> Mostrar();
}
namespace frmBuscarCarpetas {
// cancelado -1 unless accepted, then 0; sql and columna change only when
// accepted.
void Mostrar(std::int16_t& cancelado, QString& sql, QString& columna);
// The criterion itself; false when cancelled.
bool Mostrar(CriterioCarpetas& criterio);
}

// The folders window on a folder (the viewer's "Editar..."); set when the
// window is registered.
std::function<void(std::int32_t carpeta)>& AbreVentanaCarpetas();
void MuestraCarpetaEnVentana(std::int32_t carpeta);

// Puts the dialogs behind the seam and the folders window in the main
// window's registry.
void RegistraVentanasCarpetas();
