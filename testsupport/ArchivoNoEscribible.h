#pragma once
// A file that can no longer be written, in one of the ways a teacher's
// machine gives: a folder in its place, a folder that is read-only, a limit
// on the size of files (which stops a write as a full disk would). Undone
// when it goes.
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

enum class NoEscribible { CarpetaEnSuLugar, CarpetaSoloLectura, TamañoLimitado };

inline const char* NombreNoEscribible(NoEscribible modo)
{
    switch (modo) {
    case NoEscribible::CarpetaEnSuLugar: return "CarpetaEnSuLugar";
    case NoEscribible::CarpetaSoloLectura: return "CarpetaSoloLectura";
    case NoEscribible::TamañoLimitado: return "TamanoLimitado";
    }
    return "";
}

class ArchivoNoEscribible {
public:
    // The file must exist and be longer than a few bytes.
    ArchivoNoEscribible(const QString& ruta, NoEscribible modo) : ruta_(ruta), modo_(modo)
    {
        const QString carpeta = QFileInfo(ruta).absolutePath();
        switch (modo) {
        case NoEscribible::CarpetaEnSuLugar:
            QFile::rename(ruta, ruta + QStringLiteral(".apartado"));
            QDir().mkpath(ruta + QStringLiteral("/dentro"));
            hecho_ = QFileInfo(ruta).isDir();
            motivo_ = QStringLiteral("hay una carpeta con ese nombre");
            break;
        case NoEscribible::CarpetaSoloLectura: {
            permisos_ = QFile::permissions(carpeta);
            QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner);
            // The superuser writes there all the same.
            QFile prueba(QDir(carpeta).filePath(QStringLiteral("prueba-escritura")));
            hecho_ = !prueba.open(QIODevice::WriteOnly);
            if (!hecho_)
                prueba.remove();
            motivo_ = QStringLiteral("no hay permiso para escribir allí");
            break;
        }
        case NoEscribible::TamañoLimitado:
            limite_ = std::make_unique<LimiteTamañoArchivos>(8);
            hecho_ = true;
            motivo_ = MotivoLimiteTamaño();
            break;
        }
    }
    ~ArchivoNoEscribible()
    {
        limite_.reset();
        if (modo_ == NoEscribible::CarpetaSoloLectura)
            QFile::setPermissions(QFileInfo(ruta_).absolutePath(), permisos_);
        if (modo_ == NoEscribible::CarpetaEnSuLugar) {
            QDir(ruta_).removeRecursively();
            QFile::rename(ruta_ + QStringLiteral(".apartado"), ruta_);
        }
    }
    ArchivoNoEscribible(const ArchivoNoEscribible&) = delete;
    ArchivoNoEscribible& operator=(const ArchivoNoEscribible&) = delete;

    // False when this system cannot make it so (the superuser ignores a
    // read-only folder).
    bool Hecho() const { return hecho_; }
    // The start of the reason a message gives.
    QString Motivo() const { return motivo_; }

private:
    QString ruta_;
    NoEscribible modo_;
    bool hecho_ = false;
    QString motivo_;
    QFileDevice::Permissions permisos_;
    std::unique_ptr<LimiteTamañoArchivos> limite_;
};
