#pragma once
// Answer keys ("correctores"): the letters of a paper test, one per question,
// "A" for the first printed answer up to "F" for the sixth. What the answer
// keys window and its dialogs share: the layout of the letters in a grid, the
// reading and writing of a key's row, and the ways new letters are made.
#include <QString>
#include <vector>
#include <cstdint>

inline constexpr int kMaxRespuestasCorrector = 999;

// The letters laid out down columns: answer n (from 1) stands in column
// (n - 1) div filas and row (n - 1) mod filas. A box lower than one row still
// gets one.
struct GeometriaRejilla {
    int filas = 1;        // R
    int columnas = 0;     // C: the letters divided by R, rounded up
    double ancho = 0;     // width of a column
    int alto = 1;         // height of a row
    int n = 0;            // letters

    int Columna(int respuesta) const { return (respuesta - 1) / filas; }
    int Fila(int respuesta) const { return (respuesta - 1) % filas; }
    double X(int respuesta) const { return Columna(respuesta) * ancho; }
    int Y(int respuesta) const { return Fila(respuesta) * alto; }
    // The answer under a point, 0 outside every answer (below the last one,
    // right of the last column, or outside the box).
    int RespuestaEn(double x, double y) const;
};

// altoFila: the height of one row (the edit combo in the window, a line of
// text in the previews); anchoCaja and altoCaja: the inner size of the box.
GeometriaRejilla CalculaRejilla(int letras, double anchoCaja, double altoCaja, int altoFila);

// How a stored character shows: "A" to "F" as they are, anything else "?".
QString LetraVisible(QChar c);
// The position 0..5 of a letter "A" to "F" in the edit combo, -1 otherwise.
int PosicionLetra(QChar c);

// The letters of a key as the window holds them: its Datos in capitals.
QString LetrasCorrector(std::int32_t corrector);
// Writes the letters into Datos of that key; false when the row is gone.
bool GuardaDatosCorrector(std::int32_t corrector, const QString& datos);
// What the new-key dialog asks for a key: its category ("" for none), its
// title and its notes.
struct DatosCorrector {
    QString categ, titulo, notas;
};
// Writes a new key with these letters; its Index.
std::int32_t CreaCorrector(const DatosCorrector& d, const QString& datos);
// Deletes that key's row only; false when it was already gone.
bool BorraCorrector(std::int32_t corrector);
bool ExisteCorrector(std::int32_t corrector);

// cuenta letters drawn among the first "letras" ones with the program's
// random generator.
QString RespuestasAleatorias(int cuenta, int letras);
// The first n letters, with "A"s appended up to n.
QString AjustaNumeroRespuestas(const QString& datos, int n);

// The letters a test's correct answers show under its answer rotations, in
// the test's order. A question whose correct answer names no answer from 1 to
// its number of answers stops the reading: malo is then its position. The
// positions of the questions read that have more than one correct answer,
// of which a key can hold only one, stand in varias.
struct LetrasDeTest {
    QString letras;
    int malo = 0;
    std::vector<int> varias;
};
LetrasDeTest LeeLetrasDeTest(std::int32_t test);
// The letter one question shows: 0 when the mask names no answer.
QChar LetraDePregunta(std::int16_t correcta, int resp, int numResp);

// The statements of the category filter and of the search; the texts reach
// them quoted. An empty category (search) means every category; nothing
// (filter) means "(Todas)".
QString ConsultaCategoriaCorrectores(const QString* categ);
QString ConsultaBusquedaCorrectores(const QString& categ, const QString& texto);
