#pragma once
// The database check: four phases (question references, image files, tests,
// the category tree) that write what they find into a log of CR LF lines and,
// with the Reparar switch, correct it. Each phase runs in a transaction of its
// own: a phase that fails or is cancelled leaves the database as it found it.
#include "maintenance/ReparaBD.h"

#include "data/Motor.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

class cDatabase;
struct ConfigMantenimiento;

class ComprobacionBD {
public:
    ComprobacionBD(cDatabase& bd, const OpcionesReparacion& opciones, QString carpetaImagenes);

    // The four phases on the open database, as the switches say; errors never
    // leave. The date line and the closing lines are the caller's.
    void Fases();
    // Appends a line and CR LF; a line that counts as an error sets the flag.
    void AnotaLog(const QString& texto, bool error);

    QString log;
    bool errores = false;
    bool cancelada = false;
    // Called after every row: lets the window repaint. True asks to stop; the
    // phase's corrections are undone and no later phase runs.
    std::function<bool()> cede;
    // Called when a phase begins (1 to 4).
    std::function<void(int)> fase;

private:
    struct Categoria {
        std::int32_t madre = 0;
        QString nombre;
    };

    void Fase(int numero, void (ComprobacionBD::*paso)());
    void CompruebaPreguntas();
    void CompruebaImagenes();
    void CompruebaTests();
    void CompruebaCategorias();
    void CompruebaSubcategorias(std::int32_t madre, QSet<std::int32_t>& vistas);
    void Cede();
    QString Ruta(std::int32_t categoria) const;
    void CambiaCategoria(std::int32_t indice, const QVariant& madre, const QVariant& nombre);
    std::int32_t PerdidoYEncontrado(std::int32_t raiz);
    QSet<std::int32_t> Indices(const QString& tabla);
    ResultadoMotor Lee(const QString& sql);
    QString TextoPregunta(std::int32_t pregunta);

    cDatabase& bd_;
    OpcionesReparacion op_;
    QString carpetaImagenes_;
    QHash<std::int32_t, Categoria> categorias_;
    std::int32_t perdidos_ = 0;
};

// "" when the name is valid: not empty, without "/", "'" nor double quotes.
bool NombreCategoriaValido(const QString& nombre);
// "(sin título)" for an empty name; "/", "'" and double quotes become "_".
QString LimpiaNombre(const QString& nombre);

// Opens the configured database: the embedded file when it exists (never
// made from the template), or the data source. True when it is open; false
// after telling the user why not.
bool AbreBaseDatosMantenimiento(cDatabase& bd, const ConfigMantenimiento& c);

// The whole check on the configured database with the current switches: the
// date line, the engine's check of an embedded file (when it finds damage,
// the tables it touches and no phase), the phases and the closing lines. The log is also kept for
// ObtieneLog until the next check.
QString ComprobarBD(const std::function<bool()>& cede = {});
const QString& ObtieneLog();
// True when the last check found the embedded file itself damaged (the
// phases then did not run: the file wants "Reparar").
bool DañoEnUltimaComprobacion();
// Replaces the log (a repair leaves its own report there).
void FijaLog(const QString& texto);
