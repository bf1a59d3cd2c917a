#pragma once
// The question row as the questions window reads and writes it, without the
// window: the checks of a save, the save itself, the delete and the
// duplicate. Each write runs in one transaction and acts only on the row
// with that key; a row removed meanwhile raises error 3021.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace RegistroPreguntas {

// The window's messages 1 to 30 (entry 0 unused), localised under
// "frmPreguntas".
const QString& Const(int n);
void LocalizeConstants();

// The working copy of the question pane.
struct DatosPregunta {
    std::int32_t indice = 0; // the question shown; 0 for a new one
    int nivel = -1;          // row of the level list, -1 when none is chosen
    QString pregunta;
    std::array<QString, 6> respuestas;
    std::array<bool, 6> correctas{};
    std::int32_t img = 0, tema = 0, pag = 0, vid = 0;
};

// Where a refused save puts the focus.
enum class Foco { Nivel, Pregunta, Respuesta, Marca };
struct Fallo {
    int mensaje = 0; // entry of the message table
    Foco foco = Foco::Nivel;
    int posicion = 0; // answer box or mark, 0 = A
};

// The checks of a save, in their order; the first that fails, or nothing.
std::optional<Fallo> CompruebaPregunta(const DatosPregunta& d);
// A text counts as empty when nothing but blanks and line breaks is left.
bool Vacio(const QString& texto);
std::int16_t Mascara(const DatosPregunta& d);
std::int16_t NumResp(const DatosPregunta& d);

// Reads the row into a working copy; nullopt when there is no such row.
std::optional<DatosPregunta> LeePregunta(std::int32_t indice);

// Writes a checked working copy: a new row in the category (categ) when
// indice is 0, else the existing row, bringing the tests that hold it in
// line when its MultiResp changes. Returns the row's Index.
std::int32_t GuardaPregunta(const DatosPregunta& d, std::int32_t categ = 0);

// Deletes the question, takes it out of every test (numbering the rest
// again and recomputing the test's MultiResp).
void BorraPregunta(std::int32_t indice);

// Copies the question into the category as an item of this installation,
// in no test. Returns the copy's Index.
std::int32_t DuplicaPregunta(std::int32_t indice, std::int32_t categ);

// The next Cod of this installation's rows of the table, read under the
// write lock of the transaction in course.
std::int32_t SiguienteCodigo(const QString& tabla);

} // namespace RegistroPreguntas
