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

// A file or folder nobody may change while the object lives, not even root:
// its write permissions are taken away and, when the test runs as root (who
// ignores them), it is made immutable. Activo() is false when neither could
// be done; the test then skips what needs it.
class SoloLecturaPrueba {
public:
    explicit SoloLecturaPrueba(const QString& ruta);
    ~SoloLecturaPrueba();
    SoloLecturaPrueba(const SoloLecturaPrueba&) = delete;
    SoloLecturaPrueba& operator=(const SoloLecturaPrueba&) = delete;
    bool Activo() const { return activo_; }

private:
    QString ruta_;
    unsigned modo_ = 0;
    bool inmutable_ = false;
    bool activo_ = false;
};
