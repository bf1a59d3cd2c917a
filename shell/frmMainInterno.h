#pragma once
// Helpers shared by the files that make up the main window; not for outside use.
#include <QString>
#include <QVariant>
#include <QVariantList>

class QObject;
class QWidget;

namespace frmMainInterno {

namespace Estilo {
constexpr int SiNo = 4, Critico = 16, Pregunta = 32, Informacion = 64, SegundoBoton = 256;
}

QString Tag(const QWidget* w);
QString NombreConocido(const QString& nombre);
QVariant LlamaPorNombre(QObject* o, const QString& metodo, const QVariantList& argumentos);
void AñadePaquete(QWidget* importar, const QString& archivo);
void LlamaVerbo(QWidget* w, int verbo);

} // namespace frmMainInterno
