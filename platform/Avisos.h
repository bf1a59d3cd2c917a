#pragma once
// The one seam every modal prompt goes through: message boxes, input boxes,
// file and folder prompts, pickers. The program installs the real dialogs;
// a test installs an answerer that records what was asked.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

struct Peticion {
    QString tipo;         // see TipoPeticion
    QString titulo;
    QString mensaje;
    QString extendido;    // second part of a two-part message
    int estilo = 0;       // message-box style codes (buttons + icon + default)
    QString valor;        // initial text, path or value
    QStringList opciones; // list entries, file filters…
    int longitudMaxima = 0; // input boxes: most characters the answer may have (0: no limit)
    QVariantMap extra;    // anything else a particular prompt needs
    QWidget* dueño = nullptr;
};

namespace TipoPeticion {
inline const QString Mensaje = QStringLiteral("Mensaje");       // answer: int 1..7
inline const QString Entrada = QStringLiteral("Entrada");       // answer: QString, null QVariant = cancel
inline const QString Archivo = QStringLiteral("Archivo");       // answer: QString path, "" = cancel
inline const QString GuardarArchivo = QStringLiteral("GuardarArchivo");
inline const QString Carpeta = QStringLiteral("Carpeta");       // answer: QString path, "" = cancel
inline const QString Lista = QStringLiteral("Lista");           // answer: int index, -1 = cancel
inline const QString Fecha = QStringLiteral("Fecha");           // answer: QDate, null = cancel
// extra "color": the starting colour (0x00BBGGRR); answer: the chosen colour
// as an int, null = cancel.
inline const QString Color = QStringLiteral("Color");
// The printer dialog; extra "impresora" holds the QPrinter (void*) it
// changes. Answer: bool, true when accepted.
inline const QString Impresora = QStringLiteral("Impresora");
}

// Answers of the message boxes, as the original runtime numbered them.
namespace RespuestaMsg {
inline constexpr int Aceptar = 1, Cancelar = 2, Anular = 3, Reintentar = 4, Omitir = 5, Si = 6, No = 7;
}

class Avisos {
public:
    virtual ~Avisos() = default;
    virtual QVariant Pregunta(const Peticion& p) = 0;
};

// The answerer in force. Until something is installed, prompts are answered
// without showing anything (cancel, or the default button).
Avisos& AvisosActuales();
// Installs an answerer (not owned); nullptr restores the silent one.
void InstalaAvisos(Avisos* avisos);
// Whether an answerer other than the silent one is installed.
bool AvisosInstalados();

// Shortcuts used all over the code base.
int Mensaje(const QString& mensaje, int estilo = 0, const QString& titulo = {});
QVariant Pregunta(const Peticion& p);

// Dialogs that a library adds to the seam: the program's answerer shows the
// dialog registered for a request's kind; a test's answerer answers it like
// any other request. Registering a kind again replaces its dialog.
using DialogoRegistrable = std::function<QVariant(const Peticion&)>;
void RegistraDialogo(const QString& tipo, DialogoRegistrable dialogo);
// The dialog registered for the kind, or nullptr.
const DialogoRegistrable* DialogoRegistrado(const QString& tipo);
// The kinds that have a dialog registered.
QStringList DialogosRegistrados();

// The silent answer to a request: cancel where there is one, else the default.
QVariant RespuestaPorDefecto(const Peticion& p);
// Button set (style mod 16) and default button (0, 256, 512) → answer.
// The answers of the buttons of a style, left to right.
QList<int> BotonesDeEstilo(int estilo);
int BotonPorDefecto(int estilo);
int BotonCancelar(int estilo);

// A scripted answerer for tests: answers from a queue (or a function) and
// keeps every request.
class AvisosDePrueba : public Avisos {
public:
    AvisosDePrueba();
    ~AvisosDePrueba() override;
    QVariant Pregunta(const Peticion& p) override;

    void Responde(QVariant respuesta) { respuestas.push_back(std::move(respuesta)); }
    std::deque<QVariant> respuestas;
    std::function<QVariant(const Peticion&)> responder; // used when the queue is empty
    std::vector<Peticion> pedidas;

private:
    Avisos* anterior_;
};
