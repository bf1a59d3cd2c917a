#pragma once
// What the student test viewer reads and shows of one result, apart from
// its widgets: the list rows, the mark beside each answer and the question
// as answered.
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace VistaTestAlumno {

// The four pictures: 0 bold green tick (marked and right), 1 red cross
// (marked and wrong), 2 speech bubble (a doubt), 3 thin green tick (right and
// not marked). 16 × 16; a null picture for any other number.
QImage Icono(int n);

// 0 blank, 1 right, 2 wrong.
int Resultado(std::int32_t marcada, std::int32_t correcta);
// A list row: doubt flag, result and the question text, by commas.
QString Fila(bool duda, std::int32_t marcada, std::int32_t correcta, const QString& pregunta);
// The fields of a row; the text keeps its own commas.
struct CamposFila {
    bool duda = false;
    int resultado = 0;
    QString texto;
};
CamposFila LeeFila(const QString& fila);
// The picture beside answer i (1 to 6): 0, 1 or 3; -1 for none.
int IconoRespuesta(int i, std::int32_t marcada, std::int32_t correcta);

struct FilaPregunta {
    QString texto;         // the row
    std::int32_t respuesta; // Respuestas.Index
};
struct Cabecera {
    QString alumno, titulo;
};
// The student's name and the test's title; nothing when the result is gone.
std::optional<Cabecera> LeeCabecera(std::int32_t testAlum);
// One row per answer whose question still exists, in the test's order.
std::vector<FilaPregunta> LeeFilas(std::int32_t testAlum);

struct PreguntaRespondida {
    QString texto;
    std::array<QString, 6> respuestas;
    int numResp = 0;
    std::int32_t marcada = 0, correcta = 0;
    QString imagen; // the picture's file, "" when none
    std::int32_t pagina = 0, tema = 0;
};
// The question of that answer as it was answered; nothing when the answer
// or its question is gone.
std::optional<PreguntaRespondida> LeePregunta(std::int32_t respuesta);

} // namespace VistaTestAlumno
