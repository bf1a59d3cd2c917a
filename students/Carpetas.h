#pragma once
// The contents of folders (TestCarpeta rows) and their checks: every change
// is one transaction.
#include <QList>
#include <cstdint>
#include <vector>

// Why a folder cannot be deleted: 0 it can, 3 a group's programme names it,
// 4 a waiting list does.
int MotivoNoBorrarCarpeta(std::int32_t carpeta);
// Deletes the folder and its entries; false when it was gone already.
bool BorraCarpeta(std::int32_t carpeta);

struct EntradaCarpeta {
    std::int32_t index = 0; // TestCarpeta.Index
    std::int32_t test = 0;
};
// Appends the tests that the folder does not hold yet, in the given order;
// the entries added.
std::vector<EntradaCarpeta> AñadeTestsACarpeta(std::int32_t carpeta, const QList<std::int32_t>& tests);
// Removes one entry; false when it was gone already.
bool QuitaEntradaCarpeta(std::int32_t entrada);
// Moves the test of the entry at position desde to position hasta of the
// folder: the tests between shift by one, the rows keep their Index. False
// when the folder changed meanwhile (positions out of range).
bool MueveTestEnCarpeta(std::int32_t carpeta, int desde, int hasta);
// Moves entries to another folder; an entry whose test the target holds
// already is deleted instead. The entries dealt with.
std::vector<std::int32_t> MueveEntradasACarpeta(const std::vector<std::int32_t>& entradas, std::int32_t destino);

// Queues the folder for each student not waiting for it yet; how many
// received it, and how many had it already.
struct ResultadoAsignacion {
    int añadidos = 0;
    int yaEnEspera = 0;
};
ResultadoAsignacion AsignaCarpetaAAlumnos(std::int32_t carpeta, const QList<std::int32_t>& alumnos);
