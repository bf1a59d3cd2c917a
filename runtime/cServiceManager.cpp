/*
 * The manager connects to the system's service layer, takes the list of services once and keeps an
 * object for each. Those objects send start and stop requests back through the manager's layer and
 * ask it for the state each time. A waiting request polls that state in the calling thread and
 * handles window events between polls, so other code of the program can run before it returns.
 */
#include "runtime/cServiceManager.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/WindowsRegistry.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

// Shared by all managers of the process, so each one that connects gets its own number.
std::atomic<std::int32_t> g_siguienteHandle{1};

constexpr qsizetype kLargoNombreVisible = 250;

// Handlers run from here may call back into the same service, which is how CancelOperation reaches
// a wait in progress.
void AtiendeMensajes()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QString ClaveServicio(const QString& nombre)
{
    return QStringLiteral("SYSTEM\\CurrentControlSet\\Services\\") + nombre;
}

} // namespace

// ---- cService

cService::cService(cServiceManager& gestor, DatosServicio datos) : gestor_(gestor), datos_(std::move(datos)) {}

void cService::CancelOperation()
{
    cancelado_ = true;
    AtiendeMensajes();
}

QString cService::Description() const
{
    return ReadRegistryString(HKEY_LOCAL_MACHINE, ClaveServicio(datos_.nombre), QStringLiteral("Description"));
}

QString cService::ImagePath() const
{
    return ReadRegistryString(HKEY_LOCAL_MACHINE, ClaveServicio(datos_.nombre), QStringLiteral("ImagePath"));
}

bool cService::DoStart(bool esperar)
{
    return Pide(Inicio, esperar);
}

bool cService::DoStop(bool esperar)
{
    return Pide(Parada, esperar);
}

// An accepted request without the wait returns true at once. With it, the answer is the state at
// the end, so a cancelled wait returns false unless the service has already arrived.
bool cService::Pide(Operacion operacion, bool esperar)
{
    operacion_ = operacion;
    error_ = 0;
    ServiciosSistema& s = gestor_.Sistema();
    error_ = operacion == Inicio ? s.Inicia(datos_.nombre) : s.Detiene(datos_.nombre);
    if (!esperar || error_ != 0)
        return error_ == 0;
    // No time limit: the wait ends when the service leaves the pending state
    // or when the user cancels from a window event handled here.
    while (!OperationIsComplete() && !cancelado_) {
        AtiendeMensajes();
        QThread::msleep(1);
    }
    return OperationSucceed();
}

// Leaving the pending state is enough, even for a state that was not asked for; OperationSucceed
// tells the two apart.
bool cService::OperationIsComplete() const
{
    switch (operacion_) {
    case Inicio: return Status() != EstadoServicio::InicioPendiente;
    case Parada: return Status() != EstadoServicio::ParadaPendiente;
    default: return true;
    }
}

bool cService::OperationSucceed() const
{
    switch (operacion_) {
    case Inicio: return Status() == EstadoServicio::EnMarcha;
    case Parada: return Status() == EstadoServicio::Detenido;
    default: return true;
    }
}

// Asked anew at each call, while CurrentState keeps the value from the list.
std::int32_t cService::Status() const
{
    return gestor_.Sistema().Estado(datos_.nombre);
}

// ---- cServiceManager

cServiceManager::cServiceManager() : cServiceManager(ServiciosActuales()) {}

cServiceManager::cServiceManager(ServiciosSistema& sistema) : sistema_(sistema)
{
    if (sistema_.Conecta()) {
        handle_ = g_siguienteHandle++;
        // 0 means not opened, so it is skipped if the counter ever wraps round to it.
        if (handle_ == 0)
            handle_ = g_siguienteHandle++;
        LoadServiceList();
    }
}

cServiceManager::~cServiceManager() = default;

void cServiceManager::LoadServiceList()
{
    if (!IsOpened() || !servicios_.empty())
        return;
    for (DatosServicio& d : sistema_.Lista()) {
        // Lists have always shown at most this much of a service's name.
        d.nombreVisible.truncate(kLargoNombreVisible);
        servicios_.push_back(std::unique_ptr<cService>(new cService(*this, std::move(d))));
    }
    posicion_ = 0;
}

QString cServiceManager::Enumerate()
{
    // The empty name also rewinds, so the next call starts again at the first service.
    if (posicion_ >= ServiceCount()) {
        posicion_ = 0;
        return {};
    }
    return servicios_[posicion_++]->ServiceName();
}

int cServiceManager::FindService(const QString& nombre) const
{
    for (int i = 0; i < ServiceCount(); ++i)
        if (servicios_[i]->ServiceName() == nombre)
            return i;
    return -1;
}

cService* cServiceManager::Services(const QString& nombre)
{
    const int i = FindService(nombre);
    return i < 0 ? nullptr : servicios_[i].get();
}

cService& cServiceManager::Services(int indice)
{
    if (indice < 0 || indice >= ServiceCount())
        LanzaError(CodigoError::FueraDeIntervalo, {}, QStringLiteral("cServiceManager.Services"));
    return *servicios_[indice];
}
