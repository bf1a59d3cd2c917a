#pragma once
// The services of this computer: listing them, reading their description and
// program path, and starting or stopping one, optionally waiting until the
// change is complete. Used to stop and restart a database server around a
// backup or restore, and by the server dialog to pick the server's service.
#include "platform/Servicios.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class cServiceManager;

class cService {
public:
    // The values the system reported when the list was built.
    const QString& ServiceName() const { return datos_.nombre; }
    const QString& DisplayName() const { return datos_.nombreVisible; }
    std::int32_t ServiceType() const { return datos_.tipo; }
    std::int32_t CurrentState() const { return datos_.estado; }
    std::int32_t ControlsAccepted() const { return datos_.controles; }
    std::int32_t Win32ExitCode() const { return datos_.codigoSalida; }
    std::int32_t ServiceSpecificExitCode() const { return datos_.codigoSalidaServicio; }
    std::int32_t CheckPoint() const { return datos_.puntoControl; }
    std::int32_t WaitHint() const { return datos_.esperaIndicada; }

    // Ends the current wait and every later one of this object.
    void CancelOperation();
    QString Description() const;
    // True when the request was accepted (and, with the wait, completed).
    bool DoStart(bool esperar);
    bool DoStop(bool esperar);
    QString ImagePath() const;
    // The error code of the last failed start or stop, 0 when none.
    std::int32_t OperationError() const { return error_; }
    bool OperationIsComplete() const;
    bool OperationSucceed() const;
    // The state now (1 stopped … 7 paused); 0 when it cannot be queried.
    std::int32_t Status() const;

private:
    friend class cServiceManager;
    enum Operacion { Ninguna = 0, Inicio = 1, Parada = 2 };
    cService(cServiceManager& gestor, DatosServicio datos);
    bool Pide(Operacion operacion, bool esperar);

    cServiceManager& gestor_;
    DatosServicio datos_;
    Operacion operacion_ = Ninguna;
    std::int32_t error_ = 0;
    bool cancelado_ = false;
};

// Services belong to their manager and live as long as it does.
class cServiceManager {
public:
    // Over the service layer in force, or over the one given.
    cServiceManager();
    explicit cServiceManager(ServiciosSistema& sistema);
    ~cServiceManager();
    cServiceManager(const cServiceManager&) = delete;
    cServiceManager& operator=(const cServiceManager&) = delete;

    // The next service's name; "" after the last, and then from the first again.
    QString Enumerate();
    // The number of the first service with exactly that name, -1 when none.
    int FindService(const QString& nombre) const;
    std::int32_t hSCM() const { return handle_; }
    bool IsOpened() const { return handle_ != 0; }
    int ServiceCount() const { return int(servicios_.size()); }
    // The named service, or nullptr when it is not listed.
    cService* Services(const QString& nombre);
    // The service with that number; error 9 outside 0..ServiceCount()-1.
    cService& Services(int indice);

    ServiciosSistema& Sistema() const { return sistema_; }

private:
    void LoadServiceList();

    ServiciosSistema& sistema_;
    std::int32_t handle_ = 0;
    std::vector<std::unique_ptr<cService>> servicios_;
    int posicion_ = 0;
};
