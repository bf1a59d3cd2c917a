#pragma once
// The list of a master/detail entity window (pictures, texts, videos;
// folders, groups, courses; the exchange and options windows): each row holds
// its item's Index in Qt::UserRole, and a list with nothing in it shows one
// disabled placeholder row. The window shows one item at a time; the list
// selects that item's row or none, never another, so a verb on "the selected
// item" acts on what is shown.
#include <QString>
#include <cstdint>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QWidget;

// Fills the list from the statement (its text column campoTexto, the Index
// as data), unheard.
void LlenaListaCallada(QListWidget* lista, bool& callado, const QString& sql,
                       const QString& campoTexto = QStringLiteral("Desc"));

// Fills the list with the items of kind tipo in the category (and its
// subcategories when asked), unheard.
void LlenaCategoriaCallada(QListWidget* lista, bool& callado, short tipo, std::int32_t categoria,
                           bool conSubcategorias);

// The row holding dato, when listed, shows texto; unheard.
void RenombraDato(QListWidget* lista, std::int32_t dato, const QString& texto, bool& callado);

// Makes the first row current, which the window hears, when the list holds
// items; false when it holds none.
bool EligePrimeraFila(QListWidget* lista);

// A picker's list that the keyboard enters with no row selected selects its
// current row, or its first: the row it marks as current is the one Enter
// and Aceptar then take, and the arrows go on from it. A click selects what
// it clicks, as before.
void EligeAlEntrar(QListWidget* lista);

// Shows the window, and the frame that holds it, in front.
void TraeAlFrente(QWidget* ventana);

// The row that holds dato, -1 when it is not listed.
int FilaDeDato(const QListWidget* lista, std::int32_t dato);

// The selected row's Index; 0 when none is selected or the list holds only
// its placeholder.
std::int32_t DatoSeleccionado(const QListWidget* lista);

// Makes the row holding dato current and selected: the window hears it as a
// click, or through alClic when that row was current already. When dato is
// not listed, no row is left current or selected, and the window hears
// nothing while callado is set. True when dato is listed.
bool SeleccionaDato(QListWidget* lista, std::int32_t dato, bool& callado, const std::function<void()>& alClic);

// Makes row fila current and selected, or none when fila is -1, unheard:
// the window shows that row's item itself.
void PonFilaCallada(QListWidget* lista, int fila, bool& callado);

// Adds a row for dato showing texto (in its place in a sorted list), after
// dropping the placeholder of a list that held none; unheard.
QListWidgetItem* AñadeFilaDato(QListWidget* lista, const QString& texto, std::int32_t dato, bool& callado);

// After an item was added to a list that held none (a disabled list
// cannot take the focus): the list takes the focus from wherever it is in
// ventana, once the focus a closing dialog gives back has come.
void EnfocaListaLlena(QListWidget* lista, QWidget* ventana);

// Takes row fila (-1: not listed) out of the list and makes the row that
// takes its place current, which the window hears as a click; a list left
// empty gets the placeholder row vacia and is disabled. The window hears
// nothing else while callado is set. True when the list is left empty.
bool QuitaFilaLista(QListWidget* lista, int fila, bool& callado, const QString& vacia);
