#pragma once
// The engine's own check of a database file, on a connection of its own that
// only reads, here or on a thread of its own. Its answer tells damage from a
// file that could not be checked just then: another program holding it is
// busy, not damaged.
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

struct ResultadoComprobacion {
    enum Tipo { Sana, Dañada, Ocupada, SinRespuesta };
    Tipo tipo = SinRespuesta;
    // The engine's findings for Dañada (a line each); its reason otherwise.
    QString detalle;
};

class ComprobacionSQLite {
public:
    // Rapida stops at the first fault and leaves out how indexes match their
    // tables; Completa reports every fault it finds.
    enum class Nivel { Rapida, Completa };

    // inmutable: the file is opened as one nothing can change (read-only
    // media), as the program's connection opened it. esperaMs: how long a
    // lock of another program is waited for before the answer is Ocupada.
    ComprobacionSQLite(QString ruta, Nivel nivel, bool inmutable = false, int esperaMs = 5000);
    // Stops a check still running on its thread.
    ~ComprobacionSQLite();
    ComprobacionSQLite(const ComprobacionSQLite&) = delete;
    ComprobacionSQLite& operator=(const ComprobacionSQLite&) = delete;

    // Checks here and now.
    ResultadoComprobacion Ejecuta();
    // Checks on a thread of its own; Respuesta or Espera give the answer.
    void EmpiezaAparte();
    // The answer, when there is one yet.
    std::optional<ResultadoComprobacion> Respuesta();
    ResultadoComprobacion Espera();
    // The answer within ms milliseconds, if it comes.
    std::optional<ResultadoComprobacion> Espera(int ms);

private:
    void Interrumpe();

    const QString ruta_;
    const Nivel nivel_;
    const bool inmutable_;
    const int esperaMs_;
    std::mutex m_;
    std::condition_variable listo_;
    sqlite3* db_ = nullptr; // while a check runs, for an interruption
    bool parada_ = false;
    std::optional<ResultadoComprobacion> respuesta_;
    std::thread hilo_;
};

// For tests: run on a check's own thread, with the file's path, before it
// checks; a check can so be held back. Empty: none.
void FijaAntesDeComprobarAparte(std::function<void(const QString& ruta)> f);

// The file named as the engine takes a read-only file that nothing can
// change, for sqlite3_open_v2 with SQLITE_OPEN_URI.
QByteArray UriInmutable(const QString& ruta);
