#pragma once
// Small queries shared by the whole program, on the main database (BD()):
// one field of a row, a row by name or by identity pair, counts, the next
// code of a creator, item duplication; and the category tree: paths, nodes,
// subcategories and the closure lists that select a category with all that
// lies below it.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

class cRecordset;

std::int32_t IndicePorNombre(const QString& tabla, const QString& campo, const QString& valor);
std::int32_t IndicePorCodigo(const QString& tabla, std::int32_t creador, std::int32_t codigo);
std::int32_t UltimoCodigo(const QString& tabla, std::int32_t creador);

// One field of the row with that Index; "", 0, 0 and 1/1/1980 when there is
// no such row (a Null field converts as VarToStr and the like).
QString CampoTexto(const QString& tabla, const QString& campo, std::int32_t indice);
std::int32_t CampoLong(const QString& tabla, const QString& campo, std::int32_t indice);
float CampoSingle(const QString& tabla, const QString& campo, std::int32_t indice);
QDateTime CampoFecha(const QString& tabla, const QString& campo, std::int32_t indice);

float ValorSingleSQL(const QString& sql);
// Rows a query returns; counted by the engine when the text has " from ".
std::int32_t CuentaRegistros(const QString& sql);
std::int32_t NumPreguntasTest(std::int32_t test);
bool HayRegistros(const QString& sql);
// 0 when the query has exactly n rows, 1 when more, minus the missing rows
// when fewer.
std::int16_t CompruebaNumRegistros(const QString& sql, std::int32_t n);
std::int32_t UltimoValorOrdenado(const QString& sql, const QString& campo, std::int32_t predeterminado);
QString ArchivoImagen(std::int32_t imagen);
std::int32_t GrupoAlumno(std::int32_t alumno);
// The student's main group: the group of his active enrolment with the
// earliest date (ties to the lower GruposAlumno.Index), 0 with none.
std::int32_t GrupoPrincipal(std::int32_t alumno);
// Computes it and writes it into Alumnos.Grupo; returns it.
std::int32_t ActualizaGrupoPrincipal(std::int32_t alumno);
// The members of a group: the students with an active enrolment in it; of
// the built-in group 0, every student without an active enrolment in another
// group. The statement lists Alumnos.Index and Alumnos.Nombre once per
// student.
QString SQLMiembrosGrupo(std::int32_t grupo);
std::vector<std::int32_t> MiembrosGrupo(std::int32_t grupo);
// Adds to destino a copy of the row origen stands on, as an item of this
// installation with its next code (kind: 0 question, 1 image, 2 text,
// 3 test with its questions, 10 video); destino is left on the new row.
void DuplicaElemento(cRecordset& origen, cRecordset& destino, std::int16_t tipo);

// --- category tree ---
std::int32_t BuscaOCreaCategoria(const QString& ruta);
// The two halves of BuscaOCreaCategoria, for a caller that keeps the nodes
// it found: the root, and the node of a name under another.
std::int32_t RaizCategorias();
std::int32_t BuscaOCreaSubcategoria(std::int32_t madre, const QString& nombre);
std::int32_t IndiceCategoria(const QString& ruta);
// "/a/b/" ("/" for the root, 0 or a missing node).
QString RutaCategoria(std::int32_t categoria);
// "a/b" ("/" at the root).
QString RutaCategoriaElemento(const QString& tabla, std::int32_t elemento);
// True when nodo lies strictly below candidata.
bool EsSubcategoria(std::int32_t candidata, std::int32_t nodo);

// Closure lists: ListaCategs rows (Base, Categ) for the base and every node
// below it, held while ListaListasCategs counts holders.
void ListaCategoriasBase(std::int32_t base);
void LiberaCategoriasBase(std::int32_t base);
void AgregaArbolCategorias(std::int32_t base, std::int32_t nodo);
// Empties every closure list of an embedded file; run at start-up, when no
// holder can be alive, so that lists left by a failed holder go. A server's
// lists are left to the programs that may be holding them.
void LimpiaListasCategorias();
void CuentaRespuestasAlumno(std::int32_t alumno, std::int32_t base, std::int32_t& respondidas,
                            std::int32_t& falladas);

// The label of a book page: the book's title, a blank, the chapter's number,
// "-" and the page's number ("" for 0; " 0-0" for a page that is gone).
QString NombrePagina(std::int32_t pagina);
