#pragma once
// The failures tab of the students window: each question category with the
// share of the student's answers in it, or anywhere below it, that are wrong.
// The tab is a tree that opens one level at a time; a row's leading blanks
// are its level.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// "33.3% (1 de 3)": w wrong of n answers (n > 0), in percent with one
// decimal, halves up; separador goes between w and n.
QString CifrasFallos(std::int32_t n, std::int32_t w, const QString& separador);
// The bar shares "a,b": the right answers, then the wrong ones, in percent.
QString PartesFallos(std::int32_t n, std::int32_t w);
// blancos blanks, the name, a tab, the figures, a tab, the bar shares.
QString FilaFallos(int blancos, const QString& nombre, std::int32_t n, std::int32_t w, const QString& separador);

struct FilaCategoriaFallos {
    QString texto;
    std::int32_t categoria = 0;
    bool operator==(const FilaCategoriaFallos&) const = default;
};

// The row of one category for the student, or none when he never answered a
// question in it or below it.
std::optional<FilaCategoriaFallos> FilaCategoria(std::int32_t alumno, std::int32_t categoria, const QString& nombre,
                                                 int blancos, const QString& separador);
// madre's children by name, each with the student's answers to questions in
// it or anywhere below it (n) and the wrong ones among them (w): two
// statements, however many children and answers there are.
struct CuentaCategoriaFallos {
    std::int32_t categoria = 0;
    QString nombre;
    std::int32_t n = 0, w = 0;
    bool operator==(const CuentaCategoriaFallos&) const = default;
};
std::vector<CuentaCategoriaFallos> CuentasSubcategorias(std::int32_t alumno, std::int32_t madre);
// The rows of madre's children, by name, blancos blanks deep.
std::vector<FilaCategoriaFallos> FilasSubcategorias(std::int32_t alumno, std::int32_t madre, int blancos,
                                                    const QString& separador);

// How many rows after fila close when it is double-clicked: every deeper row
// down to the next one of its level or higher. None means the row opens.
int FilasQueCierra(const QStringList& filas, int fila);

// Left end of the bar in a row ancho twips wide, margen twips short of the
// scroll bar's side, with figures anchoCifras wide: a window wider than 800
// pixels splits the room between the name and the bar, a narrower one keeps
// the bar 1800 twips wide.
double InicioBarraFallos(int anchoVentanaPixeles, double ancho, double margen, double anchoCifras);

// The text whose width the figures' column takes: " 00.0% (000 de 000) ",
// or the longest figures of the rows (between their two tabs) with zeros
// for digits, so that thousands of answers do not run into the bar.
QString PlantillaCifrasFallos(std::int32_t filas, const std::function<QString(std::int32_t)>& fila);
