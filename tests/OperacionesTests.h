#pragma once
// The writes of the tests window on one test's question list and on whole
// tests, apart from the window so that they can be checked headless. Each
// command is one transaction: a failure leaves the test as it was.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QListWidget;

// The question drag text: "VelmoraTutor.Preg:" and the numbers joined by ",".
QString TextoArrastrePreguntas(const std::vector<std::int32_t>& preguntas);
// The bank rows selected in the list, from the first row to the last.
QString TextoArrastrePreguntas(const QListWidget* lista);
// The numbers of a drag text that passes ValidaArrastrePreguntas, each read
// as a whole number (an empty piece left by a final comma is dropped);
// nothing for a text that does not pass or a number out of range.
std::optional<std::vector<std::int32_t>> NumerosArrastre(const QString& texto);

// A row the test got: its number, its PregTest.Index and its question.
struct FilaAñadida {
    std::int32_t numPreg = 0;
    std::int32_t indice = 0;
    std::int32_t pregunta = 0;
};
struct ResultadoSoltar {
    std::vector<FilaAñadida> filas;
    // The test reached 999 questions with numbers left over.
    bool lleno = false;
};
// Appends the questions that exist and the test does not hold yet, after its
// last one, up to 999; then the test's MultiResp.
ResultadoSoltar AñadePreguntasSoltadas(std::int32_t test, const std::vector<std::int32_t>& preguntas);
// Appends one question after the last; its PregTest row.
FilaAñadida AñadePreguntaAlFinal(std::int32_t test, std::int32_t pregunta);

// Questions of the bank that the test does not hold.
std::int32_t PreguntasLibres(std::int32_t test);

// Takes row indice (number n) out of the test and moves the later ones up.
void QuitaPreguntaTest(std::int32_t test, std::int32_t indice, std::int32_t n);
// Keeps the first v questions of the test.
void RecortaTest(std::int32_t test, std::int32_t v);
// Moves question n to position destino, the ones between shifting by one,
// with one renumbering. False when the test has no question n or no
// position destino.
bool MuevePregunta(std::int32_t test, std::int32_t n, std::int32_t destino);

// Replaces the question of PregTest row indice by a copy of it made by this
// installation; the copy's Index.
std::int32_t CopiaPreguntaDelTest(std::int32_t indice);

// Whether the category holds a test with exactly this title.
bool TituloTestOcupado(const QString& titulo, std::int32_t categ);
// The first free title of "Copia de %1", "Copia (%1) de %2"… for the copy of
// a test titled titulo in categ, cut to 40 characters.
QString PropuestaTituloCopia(const QString& titulo, std::int32_t categ, const QString& copia = {},
                             const QString& copiaN = {});

// Deletes the test with its questions, folder entries and waiting entries;
// false (nothing deleted) when a student has taken it.
bool BorraTestCompleto(std::int32_t test);
bool TestUsado(std::int32_t test);

// Reads the number a question row's text starts with ("12) …" gives 12).
std::int32_t NumeroDeFila(const QString& texto);

inline constexpr int kLargoTituloTest = 40;
// The longest question text a row of the test's list keeps.
inline constexpr int kLargoTextoFila = 1000;
