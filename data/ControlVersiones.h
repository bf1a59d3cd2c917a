#pragma once
// The schema version of the database every program opens: read, compared
// with the version the programs expect (2.10.0), and an older database
// brought up step by step. Each step runs in a transaction and records the
// version it reached, so that an interrupted upgrade resumes where it
// stopped; an embedded file is copied aside before the first step.
#include <QString>
#include <cstdint>
#include <vector>

struct VersionBD {
    std::uint8_t mayor = 0;
    std::uint8_t menor = 0;
    std::int16_t revision = 0;
};

inline constexpr VersionBD kVersionEsperada{2, 10, 0};
inline constexpr int kPasosActualizacion = 25;

// The version as last read or reached.
VersionBD VersionActualBD();
// -1, 0 or 1 as a is older than, equal to or newer than b.
int ComparaVersiones(const VersionBD& a, const VersionBD& b);

void LeeVersionBD();
// Upgrades an older database when allowed; ends the program (message titled
// "Versión de la base de datos incorrecta") for a newer one, or for an older
// one when upgrading is not allowed.
void CompruebaVersionBD(bool& actualizar);
// True when a database of that version ("2.10.0") may be opened here; error 5
// for a text with fewer than two points, 6 for a part out of range.
bool VersionBDAdmitida(const QString& version);
// Runs the steps from the current version to 2.10. An error names the step
// that failed; the steps before it stay done and recorded.
void ActualizaBD();
// The same, stopping at the given version (a program that expects an
// earlier schema).
void ActualizaBDHasta(const VersionBD& objetivo);

// The index of the questions' Index, Categ and Correcta the program keeps
// on its databases (on SQLite, "Preguntas_" and this name), and whether an
// index the program keeps is on the open database (false where the engine
// cannot tell).
inline constexpr const char* kIndiceCategCorrecta = "CategCorrecta";
bool ExisteIndicePrograma(const char* tabla, const char* nombre);

// The file the embedded database was copied to before the last upgrade;
// empty when none was made.
QString CopiaAntesDeActualizar();

// How long each part of the last upgrade took, in the order run: the copy
// aside, then each step (its transaction and version record included).
struct TiempoPaso {
    QString nombre;
    double segundos = 0;
};
std::vector<TiempoPaso> TiemposUltimaActualizacion();

// The texts of the two messages, for the program's title.
QString MensajeVersionAntigua(const QString& titulo);
QString MensajeVersionReciente(const QString& titulo);
inline constexpr const char16_t* kTituloVersionIncorrecta = u"Versión de la base de datos incorrecta";

// The steps, each from its starting version to the next.
void ActualizaBD1_1();
void ActualizaBD1_2();
void ActualizaBD1_3();
void ActualizaBD1_4();
void ActualizaBD1_5();
void ActualizaBD1_6();
void ActualizaBD1_7();
void ActualizaBD1_8();
void ActualizaBD1_9();
void ActualizaBD1_10();
void ActualizaBD1_11();
void ActualizaBD1_12();
void ActualizaBD1_13();
void ActualizaBD1_14();
void ActualizaBD2_0();
void ActualizaBD2_1();
void ActualizaBD2_2();
void ActualizaBD2_3();
void ActualizaBD2_4();
void ActualizaBD2_5();
void ActualizaBD2_6();
void ActualizaBD2_7();
void ActualizaBD2_8();
void ActualizaBD2_9();
void ActualizaBD2_10();

void CreaRaizCategorias();
// Files every row of the table under the node of its old category texts.
void ConvierteCategorias(const QString& tabla, QString base);

// The formulas every test received when test types came in.
inline constexpr const char16_t* kFormulaNotaPredeterminada =
    u"(NumIncorr <= MaxFallos) * (10 - 5 * (NumIncorr / MaxFallos)) + (NumIncorr > MaxFallos) * (5 * NumCorr / (NumPregs - MaxFallos))";
inline constexpr const char16_t* kFormulaCorreccionPredeterminada = u"NumIncorr <= MaxFallos Y Tiempo <= MaxTiempo";
