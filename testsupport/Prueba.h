#pragma once
// Helpers shared by the test programs.
#include <QString>
#include <QTemporaryDir>

// The source tree and the folder of the built programs and their resources.
QString CarpetaFuentes();
QString CarpetaProgramas();

// A private scratch folder removed when the test ends.
class CarpetaTemporal {
public:
    CarpetaTemporal();
    QString Ruta(const QString& nombre = {}) const;
    bool Escribe(const QString& nombre, const QByteArray& datos) const;
    QByteArray Lee(const QString& nombre) const;

private:
    QTemporaryDir dir_;
};
