#include "maintenance/Reparacion.h"

#include "data/Motor.h"
#include "data/cDatabase.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/ComprobacionBD.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/ReparaBD.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLocalize.h"
#include "ui/ContextoUI.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QWidget>
#include <exception>

namespace {
using ReparaBD::Consts;
const QString kTitulo = QStringLiteral("Vadadidi Velmora");
constexpr int kInformacion = 64, kError = 16, kAviso = 48;
const QString kTextoPerdidas =
    QStringLiteral("La base de datos se ha reparado, pero no se pudieron recuperar todos sus datos.");
const QString kTextoSinCambios = QStringLiteral(
    "La base de datos no está dañada, pero guarda textos que no son válidos. No se ha cambiado nada.");
// The new file took the database's place, but its folder could not be
// flushed to disk.
const QString kTextoReparadaSinGuardar = QStringLiteral(
    "La base de datos se ha reparado, pero puede que no haya quedado guardada en el disco.");
const QString kTextoCompactadaSinGuardar = QStringLiteral(
    "La base de datos se ha compactado, pero puede que no haya quedado guardada en el disco.");

const QString kTextoCompactando = QStringLiteral("Compactando la base de datos...");

QString Fmt(int n, const QVariant& a = {}, const QVariant& b = {})
{
    return cLocalize::FormatString(Consts(n), a, b);
}

QStringList& UltimoRegistro()
{
    static QStringList r;
    return r;
}

struct Reloj_de_arena {
    Reloj_de_arena() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Reloj_de_arena() { QGuiApplication::restoreOverrideCursor(); }
};

// A repair or compaction of a big bank takes many seconds: it runs on a
// thread of its own while the main window, disabled, keeps repainting and
// the status window's bar moves. The status window is modal so that the main
// window cannot be closed under the work.
ArchivoBD::Informe EnOtroHilo(const QString& mensaje, const std::function<ArchivoBD::Informe()>& trabajo)
{
    Reloj_de_arena r;
    QPointer<QWidget> principal = ContextoUI::VentanaPrincipal();
    if (principal)
        principal->setEnabled(false);
    FrmStatus& status = FrmStatus::Global();
    status.hide();
    status.setWindowModality(Qt::ApplicationModal);
    status.Mostrar(Consts(46), mensaje, 1, true);
    status.Bar()->setRange(0, 0); // no measure of the work: a bar that moves
    ArchivoBD::Informe inf;
    std::exception_ptr error;
    const auto corre = [&] {
        try {
            inf = trabajo();
        } catch (...) {
            error = std::current_exception();
        }
    };
    QEventLoop espera;
    QThread* hilo = QThread::create(corre);
    QObject::connect(hilo, &QThread::finished, &espera, &QEventLoop::quit, Qt::QueuedConnection);
    if (AntesDeArrancarElTrabajo())
        AntesDeArrancarElTrabajo()(*hilo);
    hilo->start();
    // A thread that could not start (no resources left for one) never sends
    // finished and the window would stay disabled: the work runs here then,
    // under the wait pointer, as it did before it had a thread.
    if (!hilo->isRunning() && !hilo->isFinished())
        corre();
    else if (!hilo->isFinished())
        espera.exec();
    // Also when the loop was ended early, as the session ends: the work is
    // never left running.
    hilo->wait();
    delete hilo;
    FrmStatus::Unload();
    if (principal) {
        principal->setEnabled(true);
        principal->activateWindow();
    }
    if (error)
        std::rethrow_exception(error);
    return inf;
}

QString Identificador(const QString& nombre)
{
    return u'`' + QString(nombre).replace(u'`', QStringLiteral("``")) + u'`';
}

// Msg_text of the last row of a table maintenance statement.
QString UltimoMensaje(const ResultadoMotor& r)
{
    if (r.numFilas == 0)
        return {};
    for (size_t c = 0; c < r.columnas.size(); ++c)
        if (r.columnas[c].nombre.compare(QLatin1String("Msg_text"), Qt::CaseInsensitive) == 0)
            return r.Celda(r.numFilas - 1, c).toString();
    return {};
}
}

std::function<void(QThread&)>& AntesDeArrancarElTrabajo()
{
    static std::function<void(QThread&)> f;
    return f;
}

QString EmpresaPrograma()
{
    const QString o = QCoreApplication::organizationName();
    return o.isEmpty() ? QStringLiteral("Corvane") : o;
}

bool RepararBD(const ConfigMantenimiento& c)
{
    UltimoRegistro().clear();
    if (!c.UseODBC || c.BDDSNType == 3)
        return ReparaMDB(c.BDFile);
    if (c.BDDSNType == 2)
        return ReparaMySQL(c);
    MsgBoxPlus(Consts(40), Fmt(c.BDDSNType == 1 ? 41 : 12, kTitulo), kInformacion, kTitulo);
    return false;
}

bool CompactarBD(const ConfigMantenimiento& c)
{
    if (!c.UseODBC || c.BDDSNType == 3)
        return CompactaMDB(c.BDFile);
    return false;
}

namespace {
QString ExplicaFallo(const ArchivoBD::Informe& inf, int extendido)
{
    // Nothing to advise: the operation ended, only its flush failed.
    if (inf.puesta)
        return inf.motivo;
    switch (inf.resultado) {
    case ArchivoBD::Resultado::EnUso:
        return QStringLiteral("La base de datos está abierta en otro programa. Cierre Velmora y las demás aplicaciones "
                              "de la suite en todos los puestos de la red y vuelva a intentar la operación.");
    case ArchivoBD::Resultado::NoExiste:
        return Consts(42);
    default:
        return Consts(extendido) + (inf.motivo.isEmpty() ? QString() : QStringLiteral("\n\n") + inf.motivo);
    }
}

// A failure's reason, and after it what the repair's log says (what it
// lost, where the file as it was is kept) that the reason does not.
QString ConRegistro(QString texto)
{
    for (const QString& l : UltimoRegistro())
        if (!texto.contains(l))
            texto += u'\n' + l;
    return texto;
}
}

const QStringList& RegistroReparacion()
{
    return UltimoRegistro();
}

bool ReparaMDB(const QString& ruta)
{
    ArchivoBD::Informe inf;
    UltimoRegistro().clear();
    inf = EnOtroHilo(Consts(47), [&] { return ArchivoBD::Repara(ruta); });
    if (inf.resultado != ArchivoBD::Resultado::Correcto && inf.resultado != ArchivoBD::Resultado::Reparado) {
        // The repaired file is the database now: its log is kept as any
        // repair's, what it lost and where the earlier file is.
        if (inf.puesta) {
            UltimoRegistro() = ArchivoBD::Registro(inf);
            FijaLog(UltimoRegistro().join(QStringLiteral("\r\n")));
        }
        MsgBoxPlus(inf.puesta ? kTextoReparadaSinGuardar : Consts(40), ConRegistro(ExplicaFallo(inf, 42)), kError,
                   Consts(43));
        return false;
    }
    UltimoRegistro() = ArchivoBD::Registro(inf);
    FijaLog(UltimoRegistro().join(QStringLiteral("\r\n")));
    // A sound file with texts no program writes: what was found, and the
    // file left as it is, not compacted either.
    if (inf.resultado == ArchivoBD::Resultado::Correcto && inf.ConPerdidas()) {
        MsgBoxPlus(kTextoSinCambios, UltimoRegistro().join(u'\n'), kAviso, Consts(46));
        return false;
    }
    ArchivoBD::Informe comp;
    comp = EnOtroHilo(kTextoCompactando, [&] { return ArchivoBD::Compacta(ruta); });
    if (comp.resultado != ArchivoBD::Resultado::Correcto) {
        MsgBoxPlus(comp.puesta ? kTextoCompactadaSinGuardar : Consts(44), ConRegistro(ExplicaFallo(comp, 45)), kError,
                   Consts(43));
        return false;
    }
    // A repair that lost rows is no plain success: what was lost, and where
    // the file as it was is kept. It is no error either: the repaired file
    // is the database now.
    if (inf.ConPerdidas()) {
        MsgBoxPlus(kTextoPerdidas, UltimoRegistro().join(u'\n'), kAviso, Consts(46));
        return false;
    }
    return true;
}

bool CompactaMDB(const QString& ruta)
{
    ArchivoBD::Informe inf;
    inf = EnOtroHilo(kTextoCompactando, [&] { return ArchivoBD::Compacta(ruta); });
    if (inf.resultado != ArchivoBD::Resultado::Correcto) {
        MsgBoxPlus(inf.puesta ? kTextoCompactadaSinGuardar : Consts(10), ExplicaFallo(inf, 13), kError, Consts(14));
        return false;
    }
    return true;
}

ResultadoTablas ReparaTablas(cMotor& motor, const std::function<bool(int, int)>& avance,
                             const std::function<void(const QString&)>& repara)
{
    ResultadoTablas r;
    const ResultadoMotor tablas = motor.Consulta(QStringLiteral("show tables"));
    const int total = int(tablas.numFilas);
    for (size_t i = 0; i < tablas.numFilas; ++i) {
        const QString t = tablas.Celda(i, 0).toString();
        const QString comprueba = QStringLiteral("check table ") + Identificador(t);
        if (UltimoMensaje(motor.Consulta(comprueba)) != QLatin1String("OK")) {
            // The ODBC driver hands back no rows for a repair and leaves its
            // connection unusable: the repair runs on a connection of its own
            // and a second check tells whether it worked.
            const QString sql = QStringLiteral("repair table ") + Identificador(t) + QStringLiteral(" extended");
            if (repara)
                repara(sql);
            else
                motor.Ejecuta(sql);
            if (UltimoMensaje(motor.Consulta(comprueba)) != QLatin1String("OK")) {
                r.irreparable = t;
                return r;
            }
            r.reparadas << t;
        }
        if (avance && avance(int(i) + 1, total)) {
            r.cancelado = i + 1 < tablas.numFilas;
            return r;
        }
    }
    return r;
}

std::function<void(const QString&)> ConexionAparte(const QString& dsn, const QString& parametros)
{
    return [dsn, parametros](const QString& sql) {
        cDatabase aparte;
        aparte.DatasourceType(2);
        aparte.OpenDSN(dsn, parametros);
        aparte.GetConnection()->Ejecuta(sql);
        aparte.CloseEx();
    };
}

bool ReparaMySQL(const ConfigMantenimiento& c)
{
    cDatabase bd;
    QWidget* principal = ContextoUI::VentanaPrincipal();
    try {
        bd.DatasourceType(2);
        bd.OpenDSN(c.BDDSN, c.BDParams);
    } catch (const ErrorEjecucion& e) {
        MsgBoxPlus(Consts(40), Fmt(7, e.Descripcion(), e.Numero()), kError, kTitulo);
        return false;
    }
    FrmStatus& status = FrmStatus::Global();
    if (principal)
        principal->setEnabled(false);
    status.Mostrar(Consts(46), Consts(47), 1, true);
    status.PermiteCancelar(true);
    FrmStatus::Cede();
    ResultadoTablas r;
    QString fallo;
    try {
        r = ReparaTablas(
            *bd.GetConnection(),
            [&](int hecho, int total) {
                status.Max(std::max(total, 1));
                status.Value(hecho);
                FrmStatus::Cede();
                return status.Cancelado();
            },
            ConexionAparte(c.BDDSN, c.BDParams));
    } catch (const ErrorEjecucion& e) {
        fallo = e.Texto();
    }
    FrmStatus::Unload();
    if (principal) {
        principal->setEnabled(true);
        principal->activateWindow();
    }
    try {
        bd.CloseEx();
    } catch (...) {
    }
    if (!fallo.isEmpty()) {
        MsgBoxPlus(Consts(48), fallo, kError, kTitulo);
        return false;
    }
    if (!r.irreparable.isEmpty()) {
        MsgBoxPlus(Consts(48), Fmt(49, r.irreparable, EmpresaPrograma()), kError, kTitulo);
        return false;
    }
    if (!r.reparadas.isEmpty())
        MsgBoxPlus(Consts(50), Fmt(51, kTitulo), kInformacion, kTitulo);
    return !r.cancelado;
}
