#pragma once
// How the categories window opens an item, and how the editors reach the
// text dialogs: the libraries that own the viewers and dialogs set these
// entry points at start-up (this library links none of them). An entry point
// left unset makes the window say that the function is not available.
#include <QString>

class QImage;
#include <cstdint>
#include <functional>
#include <optional>

class QImage;

struct VisoresElementos {
    std::function<void(std::int32_t pregunta, std::int16_t rotacion)> MostrarPregunta;
    std::function<void(std::int32_t test)> MostrarTest;
    std::function<void(const QString& archivo)> MostrarImagen;
    // A picture held in memory, full screen.
    std::function<void(const QImage& imagen)> MostrarPicture;
    std::function<void(const QString& titulo, const QString& texto, int opciones, std::int32_t texto_)> MostrarTexto;
    std::function<void(const QString& archivo)> MostrarVideo;
    // The page viewer on a book page.
    std::function<void(std::int32_t pagina)> MostrarPagina;
    // A free text edited under a caption and an instruction: the accepted
    // text, nothing when cancelled.
    std::function<std::optional<QString>(const QString& titulo, const QString& instrucciones, const QString& texto)>
        EditaTexto;
    // The tests window on a test (the tests library sets it).
    std::function<void(std::int32_t test)> AbreTest;
    // The answer-key viewer, and the answer-key picker (the chosen key's
    // Index, 0 when cancelled), set by the library of the answer keys.
    std::function<void(std::int32_t corrector)> MostrarCorrector;
    std::function<std::int32_t()> SeleccionaCorrector;
};

VisoresElementos& Visores();

// How a question picks or makes the media it links to: the media library
// sets these at start-up, and each has its home here alone. Each returns the
// chosen row's Index, 0 when cancelled. Unset, the buttons say that the
// function is not available.
struct SelectoresMedios {
    std::function<std::int32_t()> SeleccionaImagen;
    std::function<std::int32_t()> SeleccionaTexto;
    std::function<std::int32_t(std::int32_t actual)> SeleccionaPagina;
    std::function<std::int32_t()> SeleccionaVideo;
    // The book picker (the export window adds books with it).
    std::function<std::int32_t()> SeleccionaLibro;
    // A new text in a category of the user's, written as a Textos row by the
    // dialog itself.
    std::function<std::int32_t()> NuevoTexto;
    // Asks for a new image (category in and out, file, description); false
    // when cancelled. It writes no row.
    std::function<bool(std::int32_t& categ, QString& archivo, QString& descripcion)> NuevaImagen;
};

SelectoresMedios& Selectores();

// What the student windows reach of the results tracking above them: the
// students window sets these at start-up. Unset, grading says that the
// function is not available and the refreshes do nothing.
struct EntradasSeguimiento {
    // Finishes one started result (TestAlum.Index).
    std::function<void(std::int32_t testAlum)> FinalizaTestAlumno;
    // The student properties dialog has closed.
    std::function<void()> PropiedadesFinalizado;
    // The current student's waiting work is to be read again.
    std::function<void()> RefrescarListaPorHacer;
};

EntradasSeguimiento& Seguimiento();
