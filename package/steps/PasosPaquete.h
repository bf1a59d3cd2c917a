#pragma once
#include <QHash>
// The export and import steps of the package contents, run by the drivers,
// and what they share: values read from a package made safe for the main
// database, one item written whole or not at all, reference pairs and the
// package's categories.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <functional>

class cDatabase;
class cPackage;
class cRecordset;
class FilasPaquete;

// The package database; error 91 when none is open.
cDatabase& BDP(cPackage& p);

// --- Values from a package --------------------------------------------------
// A whole number of the column as a 32-bit integer: Null and "" give 0; a
// text that holds no whole number, or one out of range, raises error 13.
std::int32_t Entero32(const QVariant& v, const QString& columna);
// The same within 16 bits.
std::int16_t Entero16(const QVariant& v, const QString& columna);

// A column of a row set; a column the row set lacks raises error 3265 (a
// package database may be missing any of them).
QVariant Valor(cRecordset& rs, const QString& columna);
void Pon(cRecordset& rs, const QString& columna, const QVariant& valor);

// One item's writes to the main database as one transaction: a failure undoes
// them and becomes one error line (outside debug mode); the caller goes on.
// True when it was written. Inside a step's transaction that the engine has
// let go, nothing is written: DeshazPaso is raised.
bool PorElemento(cPackage& p, const std::function<void()>& escribe);

// Raised when what a step wrote cannot stand: the engine let its transaction
// go (a full disk, a trigger's ROLLBACK), or the step cannot tell which rows
// it wrote. Derived from nothing, so that no row's trap takes it, it carries
// the error past them: the step ends with it, its transaction undone, and
// the driver takes back what the step counted and noted and writes the
// error's line.
struct DeshazPaso {
    std::exception_ptr error;
};
// Raises DeshazPaso with the error given (with none, an error that says so)
// when the main database's step transaction is gone.
void CompruebaTransaccionPaso(std::exception_ptr error);

// One new row of a package table filled by rellena; a failure cancels it.
void AñadeFilaPaquete(cRecordset& paq, const std::function<void()>& rellena);

// One package row of a kind of item, counted for the import's summary: run
// reads and writes it and answers how it ended; a failure counts as skipped.
enum class Destino { Añadido, Reemplazado, Conservado, Omitido };
void ImportaFila(cPackage& p, std::int32_t tipo, const std::function<Destino()>& fila);

// Writes the identity pair of row indice of tabla into the two columns of the
// package row ((0, 0) for none or a row that is gone).
void ExportaReferencia(std::int32_t indice, cRecordset& paquete, const QString& colCreador, const QString& colCod,
                       const QString& tabla);
void ExportaReferencia(std::int32_t indice, FilasPaquete& paquete, const QString& colCreador, const QString& colCod,
                       const QString& tabla);
// The main row of tabla that the pair of the two package columns names, 0
// when none.
std::int32_t ImportaReferencia(cRecordset& paquete, const QString& colCreador, const QString& colCod,
                               const QString& tabla);

// --- Categories ---------------------------------------------------------------
std::int32_t BuscaOCreaCategoriaPaquete(cPackage& p, const QString& ruta);
// "/a/b" for a node, "/" for the root and 0; a cycle raises an error.
QString RutaCategoriaPaquete(cPackage& p, std::int32_t nodo);
void DivideRutaCategoria(QString ruta, QString& nivel1, QString& nivel2, QString& nivel3);
void ExportaCategoria(cPackage& p, cRecordset& origen, FilasPaquete& destino, const QString& raiz);
// The main category of the package row. Run outside an item's transaction:
// the categories it makes stay (and stay cached) whatever becomes of the item.
std::int32_t ImportaCategoria(cPackage& p, cRecordset& origen, const QString& raiz);

// --- Steps ----------------------------------------------------------------------
void ExportarCreadores(cPackage& p);
void ImportarCreadores(cPackage& p);
void ExportarPreguntas(cPackage& p);
void ImportarPreguntas(cPackage& p);
void ExportarTests(cPackage& p);
void ImportarTests(cPackage& p);
void ExportarImagenes(cPackage& p);
void ImportarImagenes(cPackage& p);
void ExportarVideos(cPackage& p);
void ImportarVideos(cPackage& p);
void ExportarTextos(cPackage& p);
void ImportarTextos(cPackage& p);
// Folders, programmes, test types, answer keys, books and their files.
void ExportarCarpetas(cPackage& p);
void ImportarCarpetas(cPackage& p);
void ExportarPrograma(cPackage& p);
void ImportarProgramaProfesores(cPackage& p);
void ImportarPrograma(cPackage& p);
void ExportarTiposTest(cPackage& p);
void ImportarTiposTest(cPackage& p);
void ExportarCorrectores(cPackage& p);
void ImportarCorrectores(cPackage& p);
void ExportarLibros(cPackage& p);
void ImportarLibros(cPackage& p);
void ExportarCapitulos(cPackage& p);
void ImportarCapitulos(cPackage& p);
void ExportarPaginas(cPackage& p);
void ImportarPaginas(cPackage& p);
void ExportarArchivosLibros(cPackage& p);
void ImportarArchivosLibros(cPackage& p);
// Points the pages of the package whose stored file is missing here at the
// file of that name that arrived under "Archivos sin carpeta" (the lower-case
// name -> its place in the books folder, "\" between folders).
void ApuntaPaginasSinCarpeta(cPackage& p, const QHash<QString, QString>& llegados);

// --- The student of a student package, his history and review tests ------------
// The fixed number under which the student's key travels.
extern const std::int16_t kNumeroClaveAlumno;
// "Clave" of [ALUMNO] for a key: plain at 1.0, scrambled from 1.1.
struct VersionPaquete;
QString ClaveAlumnoParaPaquete(std::int16_t clave, const VersionPaquete& v);
// A date column of a package: Null for none or "", error 13 for a text
// that holds no date.
QVariant FechaPaquete(const QVariant& v);
// The highest answer marked in a mask (0 for none), and back.
std::int16_t NumeroDeRespuesta(std::int32_t mascara);
std::int16_t MascaraDeRespuestaPaquete(std::int32_t numero);
void EscribeDatosAlumno(cPackage& p);
void ImportarAlumno(cPackage& p);
void ExportarHistorial(cPackage& p);
void ImportarHistorial(cPackage& p);
void ImportarTestsRepaso(cPackage& p);
