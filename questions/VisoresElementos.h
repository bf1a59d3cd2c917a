#pragma once
// How the categories window opens an item: the libraries that own the
// viewers set these entry points at start-up (this library links none of
// them). An entry point left unset makes the window say that the function is
// not available.
#include <QString>
#include <cstdint>
#include <functional>

struct VisoresElementos {
    std::function<void(std::int32_t pregunta, std::int16_t rotacion)> MostrarPregunta;
    std::function<void(std::int32_t test)> MostrarTest;
    std::function<void(const QString& archivo)> MostrarImagen;
    std::function<void(const QString& titulo, const QString& texto, int opciones, std::int32_t texto_)> MostrarTexto;
    std::function<void(const QString& archivo)> MostrarVideo;
};

VisoresElementos& Visores();
