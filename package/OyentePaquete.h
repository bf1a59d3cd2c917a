#pragma once
// What a window hears from a package operation. Every call is synchronous
// and takes its arguments by reference, so a handler can change them: the
// replace question writes its answer into the flag it is given. The
// defaults do nothing, so a listener overrides only what it shows.
#include <QString>
#include <cstdint>

class OyentePaquete {
public:
    virtual ~OyentePaquete() = default;
    // Unload the progress window.
    virtual void HideStatus() {}
    // Show the text (a refused package or student).
    virtual void Message(QString& texto) {}
    // The replace question: answer in respuesta (True replaces).
    virtual void Reemplazo(bool& respuesta) {}
    // Caption, message, value and maximum of the progress window.
    virtual void SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo) {}
    // Show the progress window.
    virtual void ShowStatus() {}
};
