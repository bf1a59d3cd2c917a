#pragma once
// Service control seam. The program lists, queries, starts and stops system
// services (the database server's) only through here; the real layer speaks
// to systemd over the system bus, and a test installs ServiciosDePrueba.
// States and error codes keep the numbers the program has always used.
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace EstadoServicio {
inline constexpr std::int32_t Desconocido = 0; // cannot be opened or queried
inline constexpr std::int32_t Detenido = 1;
inline constexpr std::int32_t InicioPendiente = 2;
inline constexpr std::int32_t ParadaPendiente = 3;
inline constexpr std::int32_t EnMarcha = 4;
inline constexpr std::int32_t ReanudacionPendiente = 5;
inline constexpr std::int32_t PausaPendiente = 6;
inline constexpr std::int32_t EnPausa = 7;
}

namespace ErrorServicio {
inline constexpr std::int32_t Ninguno = 0;
inline constexpr std::int32_t AccesoDenegado = 5;
inline constexpr std::int32_t TiempoAgotado = 1053;
inline constexpr std::int32_t YaEnMarcha = 1056;
inline constexpr std::int32_t Deshabilitado = 1058;
inline constexpr std::int32_t NoExiste = 1060;
inline constexpr std::int32_t NoActivo = 1062;
inline constexpr std::int32_t Fallo = 1064;
inline constexpr std::int32_t SinGestor = 1722; // the service manager cannot be reached
}

// Type: a service with a process of its own; controls: it can be stopped.
inline constexpr std::int32_t TipoServicioPropio = 0x10;
inline constexpr std::int32_t AceptaParada = 0x1;

// One service as listed: its name (what start and stop take), the name shown,
// and the status values of that moment.
struct DatosServicio {
    QString nombre;
    QString nombreVisible;
    std::int32_t tipo = TipoServicioPropio;
    std::int32_t estado = EstadoServicio::Desconocido;
    std::int32_t controles = 0;
    std::int32_t codigoSalida = 0;
    std::int32_t codigoSalidaServicio = 0;
    std::int32_t puntoControl = 0;
    std::int32_t esperaIndicada = 0;
};

class ServiciosSistema {
public:
    virtual ~ServiciosSistema() = default;
    // True when the service manager answers.
    virtual bool Conecta() = 0;
    virtual std::vector<DatosServicio> Lista() = 0;
    // EstadoServicio; Desconocido when the service cannot be queried.
    virtual std::int32_t Estado(const QString& nombre) = 0;
    // Request only (no wait); 0 when accepted, else an ErrorServicio code.
    virtual std::int32_t Inicia(const QString& nombre) = 0;
    virtual std::int32_t Detiene(const QString& nombre) = 0;
    // "Description" or "ImagePath" (program path and arguments) of a
    // service; "" when unknown.
    virtual QString Propiedad(const QString& nombre, const QString& valor) = 0;
    // When the service last began to run: microseconds since the boot began
    // (CLOCK_MONOTONIC); -1 when the service manager keeps no such record of
    // it or cannot be asked.
    virtual qint64 EnMarchaDesde(const QString&) { return -1; }
};

// The layer in force (systemd until something else is installed).
ServiciosSistema& ServiciosActuales();
// Installs a layer (not owned); nullptr restores systemd.
void InstalaServicios(ServiciosSistema* servicios);

// The Spanish text of a service error code.
QString DescripcionErrorServicio(std::int32_t codigo);

// systemd over the system bus. Service names are unit names without the
// ".service" suffix. Without a system bus every call fails cleanly.
class ServiciosSystemd : public ServiciosSistema {
public:
    // The system bus, or the bus at that address (tests run a private one).
    explicit ServiciosSystemd(QString direccionBus = {});

    bool Conecta() override;
    std::vector<DatosServicio> Lista() override;
    std::int32_t Estado(const QString& nombre) override;
    std::int32_t Inicia(const QString& nombre) override;
    std::int32_t Detiene(const QString& nombre) override;
    QString Propiedad(const QString& nombre, const QString& valor) override;
    // The unit's ActiveEnterTimestampMonotonic; 0 there (not run since the
    // unit was loaded, its earlier runs forgotten) tells nothing.
    qint64 EnMarchaDesde(const QString& nombre) override;

    // The unit a service name stands for ("mariadb" → "mariadb.service").
    static QString Unidad(const QString& nombre);
    // The bus object path systemd gives a unit.
    static QString RutaObjeto(const QString& unidad);
    // A unit's load, active and freezer states → EstadoServicio.
    static std::int32_t CodigoEstado(const QString& carga, const QString& actividad, const QString& congelacion);
    // A bus error name → ErrorServicio.
    static std::int32_t CodigoError(const QString& errorBus);

private:
    QString direccion_;
};

// A scripted layer for tests: services kept in memory, start and stop that
// stay pending for a given number of status queries, and a log of requests.
class ServiciosDePrueba : public ServiciosSistema {
public:
    ServiciosDePrueba();
    ~ServiciosDePrueba() override;

    struct Servicio {
        DatosServicio datos;
        QString descripcion;
        QString rutaPrograma;
        // Status queries that still answer the pending state after a request
        // (-1: for ever); the state that follows; an error to refuse with.
        int consultasPendientes = 0;
        std::int32_t estadoTrasInicio = EstadoServicio::EnMarcha;
        std::int32_t estadoTrasParada = EstadoServicio::Detenido;
        std::int32_t errorAlPedir = 0;
        // The record of its last start EnMarchaDesde gives, renewed at each
        // start that ends running while it is kept (-1: none kept).
        qint64 enMarchaDesde = -1;
        // Kept by the stand-in while a request is pending.
        std::int32_t estadoFinal_ = 0;
        int quedan_ = 0;
    };

    Servicio& Añade(const QString& nombre, std::int32_t estado, const QString& visible = {});

    bool Conecta() override { return conectado; }
    std::vector<DatosServicio> Lista() override;
    std::int32_t Estado(const QString& nombre) override;
    std::int32_t Inicia(const QString& nombre) override;
    std::int32_t Detiene(const QString& nombre) override;
    QString Propiedad(const QString& nombre, const QString& valor) override;
    qint64 EnMarchaDesde(const QString& nombre) override;

    bool conectado = true;
    std::vector<Servicio> servicios; // in the order listed
    std::vector<QString> peticiones; // "Inicia x", "Detiene x"
    int consultas = 0;
    std::function<void(const QString&)> alConsultar; // called at every status query

private:
    Servicio* Busca(const QString& nombre);
    ServiciosSistema* anterior_;
};
