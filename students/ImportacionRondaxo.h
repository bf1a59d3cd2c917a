#pragma once
// The driving-school database: its table ALUMNOS read (only read) through a
// small interface, the rows of one registration year, and the mapping of a
// row onto the new-student wizard's data page.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <vector>

// The columns read, spelt as the foreign table spells them ("Nº" in UTF-8,
// the digit zero in "PUEBL0").
const QStringList& ColumnasRondaxo();

struct FilaRondaxo {
    QDateTime fechaAlta;
    QString alumno; // active flag as read: a number, non-zero for true
    QString numAlumno;
    std::int32_t seccion = 0;
    QString nombre, apellido1, apellido2;
    QString domicilio, numero, piso, letra;
    QString pueblo, municipio, cp, telefono, telefono2, dni, nifLetra;

    bool Activo() const;
};

// The reason the foreign database could not be read.
struct ErrorRondaxo : std::runtime_error {
    using std::runtime_error::runtime_error;
    QString Motivo() const { return QString::fromUtf8(what()); }
};

// Reads every row of ALUMNOS; raises ErrorRondaxo.
class LectorRondaxo {
public:
    virtual ~LectorRondaxo() = default;
    virtual std::vector<FilaRondaxo> Lee(const QString& ruta) = 0;
};

// The reader the wizard uses: the installed one, else the helper program.
LectorRondaxo& LectorRondaxoActual();
void InstalaLectorRondaxo(LectorRondaxo* lector);

// Runs the helper program beside the programs, with a time and a size
// limit; whatever goes wrong in it (a crash, a hang, garbage) is an
// ErrorRondaxo here.
class LectorRondaxoProceso : public LectorRondaxo {
public:
    explicit LectorRondaxoProceso(QString programa = {}, int msLimite = 30000, qint64 bytesLimite = 64 << 20);
    std::vector<FilaRondaxo> Lee(const QString& ruta) override;
    static QString ProgramaPorDefecto();

private:
    QString programa_;
    int msLimite_;
    qint64 bytesLimite_;
};

// The helper's output: a header line, then 18 fields per row, each its
// length in bytes, ":", the bytes and a line end; "FIN" at the end. An
// error is the line "ERROR " and its reason.
std::vector<FilaRondaxo> LeeSalidaLector(const QByteArray& salida);

// The active rows registered in the year (from 1 January up to, not
// including, 1 January of the next), in reading order.
std::vector<FilaRondaxo> AlumnosDelAño(const std::vector<FilaRondaxo>& filas, int año);
// The list entry: the surnames, a comma and the first name.
QString EntradaRondaxo(const FilaRondaxo& fila);

// The data page filled from a row, each value cut to its box.
struct DatosPaginaAlumno {
    QString nombre, dir, poblacion, cp, tlf, tlf2, nif;
    int provincia = 0; // the entry of the provinces box: the province's Index, 0 the placeholder
};
DatosPaginaAlumno MapeaFilaRondaxo(const FilaRondaxo& fila);
// The province a postcode selects: its first two digits for 1000..52999,
// else 0.
int ProvinciaDeCP(std::int32_t cp);
