/*
 * Turns an uncaught exception into a message for the user and then ends the program. Errors raised
 * while an event is delivered come through ProtegeEvento, called by notify, and those that leave
 * main's body through ErrorAlFinal; both paths meet in MuestraErrorFinal. The closing tasks sit in
 * one list shared by the whole program, which the application's destructor empties.
 */
#include "ui/ErrorFinal.h"

#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"
#include "ui/AvisosQt.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
constexpr int kErrorInterno = 51;

// Rethrowing is the way to get back the type held in an exception_ptr. The bad_alloc handler must
// precede the std::exception one, its base, or lack of memory would come out as 51. A null pointer
// or a thrown int falls through to the last return.
ErrorEjecucion ComoErrorEjecucion(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ErrorEjecucion& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return ErrorEjecucion(CodigoError::SinMemoria, {});
    } catch (const std::exception& e) {
        return ErrorEjecucion(kErrorInterno,
                              DescripcionError(kErrorInterno) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
    }
    return ErrorEjecucion(kErrorInterno, {});
}
} // namespace

QString TextoErrorFinal(std::exception_ptr error)
{
    return ComoErrorEjecucion(error).Texto();
}

void MuestraErrorFinal(std::exception_ptr error, const QString& programa)
{
    // The prompts the program installed may have gone with the stack that
    // unwound; without a window system there is nobody to show a box to.
    std::unique_ptr<AvisosVentanas> propios;
    if (!AvisosInstalados() && QApplication::instance()) {
        propios = std::make_unique<AvisosVentanas>();
        InstalaAvisos(propios.get());
    }
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.titulo = programa;
    p.mensaje = QStringLiteral("Se ha producido un error inesperado y %1 se cerrará.").arg(programa);
    p.extendido = TextoErrorFinal(error);
    p.estilo = 16;
    // Goes to stderr before the box, so the text is already out if showing the box fails.
    const QString linea = programa + QStringLiteral(": ") + p.extendido + u'\n';
    std::fputs(linea.toLocal8Bit().constData(), stderr);
    Pregunta(p);
    // The prompts built here die on return, so they are uninstalled first.
    if (propios)
        InstalaAvisos(nullptr);
}

std::function<void(int)>& FinPorError()
{
    // _Exit runs no destructors or atexit handlers and need not flush streams, hence the fflush
    // before it.
    static std::function<void(int)> fin = [](int codigo) {
        std::fflush(nullptr);
        std::_Exit(codigo);
    };
    return fin;
}

bool ProtegeEvento(const std::function<bool()>& paso)
{
    try {
        return paso();
    } catch (...) {
        MuestraErrorFinal(std::current_exception(), QCoreApplication::applicationName());
        FinPorError()(1);
        // Reached only when a replaced FinPorError returns, as in tests.
        return false;
    }
}

int ErrorAlFinal(const QString& programa)
{
    const std::exception_ptr error = std::current_exception();
    // The application object went with main's body: a box needs another.
    std::unique_ptr<QApplication> app;
    // QApplication keeps references to argc and argv for its whole life, so they are static.
    static int argc = 1;
    static char nombre[] = "velmora";
    static char* argv[] = {nombre, nullptr};
    if (!QApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    InstalaAvisos(nullptr);
    MuestraErrorFinal(error, programa);
    return 1;
}

namespace {
std::vector<std::function<void()>>& TareasAlTerminar()
{
    static std::vector<std::function<void()>> t;
    return t;
}
} // namespace

AplicacionVelmora::~AplicacionVelmora()
{
    auto& t = TareasAlTerminar();
    while (!t.empty()) {
        // Taken off the list before it runs, so a task may register another, which the loop then
        // runs too.
        const std::function<void()> tarea = std::move(t.back());
        t.pop_back();
        try {
            tarea();
        } catch (...) { }
    }
}

void AplicacionVelmora::AlTerminar(std::function<void()> tarea)
{
    // An empty function would throw when called, so it is not stored.
    if (tarea)
        TareasAlTerminar().push_back(std::move(tarea));
}

bool AplicacionVelmora::notify(QObject* receptor, QEvent* evento)
{
    return ProtegeEvento([&] { return QApplication::notify(receptor, evento); });
}
