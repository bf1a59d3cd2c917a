#pragma once
// The test generator: a new-test request becomes a test (or a series of
// tests) filled from rules, from the students' common errors or at random;
// the shuffles and the copy of a test. No window: prompts go through the
// prompts seam, random numbers and today's date through their seams.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The new-test request. Rules are numbered 1..NumReglas; entry 0 of each
// rule vector is unused.
struct DatosNuevoTest {
    bool Cancelado = false;
    std::int16_t Metodo = 0;      // 0 empty, 1 by rules, 3 from common errors
    QString AutorTest;
    QString TituloTest;
    QString CategTest;
    std::int16_t NivelTest = 0;
    std::int32_t PregsPorTest = 0;
    std::int32_t NumReglas = 0;
    std::vector<QString> ReglaCateg;
    std::vector<std::int32_t> ReglaIndice;   // filled by the rule filler
    std::vector<std::int16_t> ReglaNivel;    // 0 = any level
    std::vector<QString> ReglaClave;         // "" = none
    std::vector<std::int32_t> ReglaNumPregs;
    std::int32_t TipoTest = 0;
    std::int16_t TiempoMax = 0;
    std::int16_t FallosMax = 0;
    std::int32_t NumTests = 1;
    std::int16_t EstiloSerie = 0;   // 0 "T (2 de 12)", 1 "T 02"
    std::int32_t GrupoFiltro = 0;
    std::int32_t CategFiltro = 0;
    QDate FechaDesde;               // null or 1900-01-01: not given
    QDate FechaHasta;

    // Makes every rule vector hold entries 0..NumReglas.
    void AjustaReglas();
    void AñadeRegla(const QString& categ, std::int16_t nivel, const QString& clave, std::int32_t numPregs);
};

// Largest number of questions a whole series may hold.
inline constexpr std::int32_t kMaxPreguntasSerie = 32767;
// Largest number of questions of one test.
inline constexpr std::int32_t kMaxPreguntasTest = 999;

// The new-test wizard, installed by the window that provides it: it starts
// from respuestas.CategTest, fills respuestas and returns false when cancelled.
using AsistenteNuevoTest = std::function<bool(DatosNuevoTest& respuestas)>;
void FijaAsistenteNuevoTest(AsistenteNuevoTest asistente);
void PideDatosNuevoTest(DatosNuevoTest& datos);

// Runs the request in one transaction; the Index of the (first) new test, 0
// when the request was refused or rolled back. The request's counts are as
// given afterwards.
std::int32_t GeneraNuevoTest(DatosNuevoTest& datos);
std::int32_t CreaTestVacio(DatosNuevoTest& datos);
std::int32_t CreaTestPorReglas(DatosNuevoTest& datos);
std::int32_t CreaTestPorErrores(DatosNuevoTest& datos);
// Splits the test into consecutive tests of k questions.
void DivideEnSerie(std::int32_t test, std::int32_t k, std::int16_t estilo);
// Title of test c of a series of n, cut so that the number survives whole;
// the title itself for one test.
QString TituloSerie(const QString& titulo, std::int32_t c, std::int32_t n, std::int16_t estilo);
// A copy of the test with its questions; categ -1 keeps the category.
std::int32_t DuplicaTest(std::int32_t test, const QString& titulo, std::int32_t categ);

// Shuffles.
void BarajaPreguntasTest(std::int32_t test, bool rotar);
void BarajaRespuestasTest(std::int32_t test);
void RestableceOrdenRespuestas(std::int32_t test);
// The order of n items by random insertion: element i (0-based) of the result
// is the original position of the item placed there.
std::vector<int> OrdenAleatorio(int n);

// Fillers; each returns how many questions it added.
std::int32_t AñadePreguntasPorReglas(std::int32_t test, DatosNuevoTest& datos);
QString CondicionRegla(const DatosNuevoTest& datos, std::int32_t i);
std::int32_t AñadePreguntasPorErrores(std::int32_t test, std::int32_t n, std::int32_t grupo, std::int32_t categ,
                                      QDate desde, QDate hasta);
std::int32_t AñadePreguntasAleatorias(std::int32_t test, std::int32_t n);
std::int32_t IndiceAleatorio(std::int32_t n);

// The module's messages (1..7), in the current locale.
QString MensajeNuevoTest(int n);
// The refusal of a series over kMaxPreguntasSerie questions in all, the same
// in the wizard and in the generator.
QString MensajeSerieExcesiva(std::int64_t total);
// Debug mode: the fillers tell their running time.
void FijaDepuracionNuevoTest(bool depuracion);

// What the generator's parts share.
namespace NuevoTestInterno {
// A message of the module: shown at once, or held until the generation in
// progress has committed (and dropped when it rolls back).
void Avisa(const QString& mensaje, int estilo, const QString& titulo);
bool Depuracion();
}
