#pragma once
// What escapes a command of a menu, a button, a list or a drop is told as
// "%1 (código %2)", and the program goes on.
#include <QString>
#include <exception>

void InformaError(const std::exception& e, const QString& titulo);

// Runs the handler and tells what escapes it; false when something did.
template <class F>
bool Protegido(const QString& titulo, F&& manejador)
{
    try {
        manejador();
        return true;
    } catch (const std::exception& e) {
        InformaError(e, titulo);
        return false;
    }
}
