#pragma once
// Resource types and names of a Windows executable, read from the file's
// bytes (the PE resource directory); nothing of it runs. Every offset and
// count is checked against the file's size before it is used.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace ErrorIcono {
// Interface errors: this base plus the offsets of each error.
inline constexpr std::int32_t Base = -2147221504;
}

class cResources {
public:
    // The largest file read (an executable with icons is far smaller).
    static constexpr qint64 kTamañoMaximo = 64 * 1024 * 1024;

    // Clears everything, then reads the file; raises Base + 1049 when it is no
    // module that can be read.
    void File(const QString& ruta);
    const QString& File() const { return archivo_; }
    // The same from bytes already read (ruta only names them).
    void Datos(const QByteArray& datos, const QString& ruta = {});
    bool Cargado() const { return !datos_.isEmpty(); }

    bool GetResourceTypes();
    int ResourceTypeCount() const { return int(tipos_.size()); }
    // The name when the type has one, else its number.
    QVariant ResourceType(int tipo) const;
    // The first type with that number; 0 when none.
    int IndexOfResourceType(std::int32_t id) const;
    static QString ResourceTypeName(std::int32_t id);
    bool GetResourceNames(int tipo);
    // Raises a subscript error when the type's names were not read.
    int ResourceNameCount(int tipo) const;
    QVariant ResourceName(int tipo, int nombre) const;
    // Lets the file go; the lists stay.
    void UnloadModule();
    void ClearUp();

    // The bytes of one resource: type and name each a number or a text
    // ("#12" stands for 12). False when there is none.
    bool Recurso(const QVariant& tipo, const QVariant& nombre, QByteArray& salida) const;

private:
    struct Entrada {
        std::int32_t id = 0;
        QString nombre;
        std::uint32_t destino = 0; // offset in the resource section, high bit: a directory
    };
    bool Directorio(std::uint32_t desplazamiento, std::vector<Entrada>& entradas) const;
    bool Analiza();
    static bool Coincide(const Entrada& e, const QVariant& clave);

    QString archivo_;
    QByteArray datos_;
    std::uint32_t raiz_ = 0, raizRVA_ = 0, tamañoSeccion_ = 0; // the resource section
    std::vector<Entrada> tipos_;
    std::vector<std::pair<int, std::vector<QVariant>>> nombres_; // per type index
};
