#pragma once
// The texts of the students window that do not need the window: its message
// table, the school years of the year filter, the statement of the student
// list, and the rows of the sessions list and of the two grids.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// Entries 7 to 73 (1 to 6 and 69 stay empty), localised.
QStringList ConstsAlumnos2();

// The year in which the school year running on hoy began; mes and dia are
// the settings (10 and 1 when 0).
int CursoEscolarActual(QDate hoy, int mes, int dia);
// The first day of the school year that begins in año.
QDate InicioCursoEscolar(int año, int mes, int dia);
// "Curso 2007-08".
QString TextoCursoEscolar(const QString& prefijo, int año);

// The statement that fills the student list from the course c, the group g,
// the school year y (0: all) and the enrolled-only box m, and the field that
// carries each row's key. Empty when the list is not refilled (search
// results).
struct ConsultaAlumnos {
    QString sql;
    QString campoDato;
};
ConsultaAlumnos SQLListaAlumnos(std::int32_t c, std::int32_t g, int y, bool m, int mes, int dia);

// "60 min.", "1 h. 1 min.".
// A postcode as the student's data show it: five figures, nothing for none.
QString TextoCodigoPostal(const QVariant& cp);
QString DuracionSesion(std::int32_t minutos);
// What the rows of one sessions list share: the date format, taken once,
// and the dates already written. Valid while the regional settings stay.
struct TextosFilasSesiones {
    QString formato;
    explicit TextosFilasSesiones(QString formatoFecha);
    TextosFilasSesiones();
    // The format gives the same text at any time of the day: dates are kept by day.
    bool porDia = false;
    QHash<qint64, QString> fechas;
};
// " PC01,5/3/2004,9:05,3,60 min.".
QString FilaSesion(const QString& equipo, const QDateTime& fecha, std::int32_t tests, std::int32_t duracion,
                   TextosFilasSesiones* textos = nullptr);

// The waiting list's item datum of a folder.
inline constexpr std::int32_t kBitCarpeta = 1073741824;
enum class ClaseEspera { Examen, Test, FinCarpeta, Carpeta };
QString FilaEspera(ClaseEspera clase, const QString& titulo, bool cursos);

// A finished-list row: estado 1 started; nota, fallos and numPregs as stored.
struct ResultadoFila {
    bool examen = false;
    int estado = 1;
    bool aprobado = false;
    QString titulo;
    QDateTime fecha;
    // Or the date's parts, as a list of many rows reads them (fecha invalid).
    QDate dia;
    QTime hora;
    float nota = 0;
    std::int32_t fallos = 0;
    std::int32_t numPregs = 0;
};
QString CeldaNota(bool mostrarNota, float nota, std::int32_t fallos, std::int32_t numPregs);
// Dates and grades already written, for a list of many rows that share
// them; valid while the regional settings stay as they are.
struct TextosFilasHechos {
    QHash<qint64, QString> fechas; // by day (Julian day number)
    QHash<float, QString> notas;
};
QString FilaHecho(const ResultadoFila& r, bool cursos, bool mostrarNota, TextosFilasHechos* hechos = nullptr);
// The icon number a cell shows: its value when it is a whole number above 0,
// else 0.
int IconoCelda(const QString& celda);
