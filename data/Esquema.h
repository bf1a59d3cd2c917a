#pragma once
// The database schema as data: the template a new database is made from
// (version 1.0) and the schema every program expects (2.10), independent of
// the engine. Types are the type numbers of table definitions.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <compare>
#include <utility>

namespace TipoEsquema {
inline constexpr int Boolean = 1;
inline constexpr int Byte = 2;
inline constexpr int Integer = 3;  // 16-bit
inline constexpr int Long = 4;     // 32-bit
inline constexpr int Currency = 5;
inline constexpr int Single = 6;
inline constexpr int Double = 7;
inline constexpr int Date = 8;
inline constexpr int Binary = 9;
inline constexpr int Text = 10;    // with a size in characters
inline constexpr int Memo = 12;
inline constexpr int Float = 21;
inline constexpr int Time = 22;
} // namespace TipoEsquema

struct VersionEsquema {
    int mayor = 1;
    int menor = 0;
    auto operator<=>(const VersionEsquema&) const = default;
    QString Texto() const { return QStringLiteral("%1.%2").arg(mayor).arg(menor); }
};

struct ColumnaEsquema {
    QString nombre;
    int tipo = 0;
    int tamaño = 0;             // characters of a Text column, 0 otherwise
    bool autoincremento = false;
    VersionEsquema desde;       // the upgrade that added it; 1.0 is the template
};

struct IndiceEsquema {
    QString nombre;
    QStringList campos;
    bool primario = false;
    bool unico = false;
    VersionEsquema desde;
};

struct TablaEsquema {
    QString nombre;
    VersionEsquema desde;
    QList<ColumnaEsquema> columnas;
    QList<IndiceEsquema> indices;

    // Names are compared without regard to case, as the engines do.
    const ColumnaEsquema* Columna(const QString& nombre) const;
    const IndiceEsquema* Indice(const QString& nombre) const;
    QStringList NombresColumnas() const;
    // The single column of the primary index; empty when the table has none.
    QString Clave() const;
};

// A row a database holds from the start, as column and value pairs; a
// Boolean is written as a bool, a missing column is left to its default.
struct FilaEsquema {
    QString tabla;
    QList<std::pair<QString, QVariant>> valores;

    QVariant Valor(const QString& columna) const;
};

struct EsquemaBD {
    VersionEsquema version;
    int revision = 0;
    QList<TablaEsquema> tablas;
    QList<FilaEsquema> filas;

    const TablaEsquema* Tabla(const QString& nombre) const;
    QStringList NombresTablas() const;
    QList<FilaEsquema> FilasDe(const QString& tabla) const;
};

// The template of version 1.0 with the rows a new installation starts with:
// the version row 1.0.0, the difficulty levels, the provinces and the
// administrator account (password in its 1.0 text form, hashed by the
// upgrade to 2.2).
const EsquemaBD& EsquemaPlantilla();

// Schema 2.10, the end of every upgrade. Its rows are those that a new
// database made from the template holds once upgraded (the administrator
// account aside, whose password may have changed).
const EsquemaBD& EsquemaActual();

// The administrator account of the template and its password until changed.
inline constexpr const char16_t* kLoginAdministrador = u"ADMINISTRADOR";
inline constexpr const char16_t* kContraseñaAdministradorPredeterminada = u"MOLDUBE";
