/*
 * Ends the program and, when asked, starts it again for the same user. SolicitaReinicio only notes
 * the wish and the login; FinPrograma closes the database and the settings and then launches a new
 * copy. The login travels with a ticket, a small file with a random name that CreaFichaReinicio
 * writes and ConsumeFichaReinicio accepts once and for a short time. Both take the folder from
 * CarpetaFichasReinicio, so the two copies of the program must arrive at the same one.
 */
#include "shell/Cierre.h"

#include "data/cDatabase.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "runtime/cLocalize.h"
#include "shell/AvisosSesion.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"
#include "shell/frmSplash.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Reinicio {
    bool pedido = false;
    QString login;
};

Reinicio& EstadoReinicio()
{
    static Reinicio r;
    return r;
}

QString& CarpetaFichasFijada()
{
    static QString c;
    return c;
}

// Runs one closing step and swallows whatever it throws, so a step that fails does not keep the
// following ones from running.
template <typename F>
void Intenta(F&& paso)
{
    try {
        paso();
    } catch (...) {
    }
}

bool LanzaPrograma(const QString& programa, const QStringList& argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

// The tickets' folder, private to the user: created 0700, refused when it is
// a link or belongs to someone else.
bool CarpetaPrivada(const QString& carpeta)
{
    const QByteArray c = QFile::encodeName(carpeta);
    // A folder that already exists is fine; the checks below decide whether it may be used. lstat
    // looks at a link itself, where stat would follow it.
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // A folder of ours with wider permissions, 0755 for example, is narrowed to 0700 instead of
    // refused.
    if ((st.st_mode & 0777) != 0700 && ::chmod(c.constData(), 0700) != 0)
        return false;
    return true;
}

// Exactly 64 lower-case hex digits, the form CreaFichaReinicio produces. As the ticket becomes a
// file name, this also keeps "/" and "." out of the path.
bool FichaValida(const QString& ficha)
{
    if (ficha.size() != 64)
        return false;
    for (const QChar ch : ficha)
        if (!((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f')))
            return false;
    return true;
}

// Compares without stopping at the first difference.
bool IgualesConstante(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char d = 0;
    // Differences pile up in d, so the time taken does not tell where the first one is; only the
    // length check returns early.
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}
} // namespace

// Stops at the first window that refuses; those closed before it stay closed. A null area counts
// as having nothing to close.
bool CierraVentanasHijas(QMdiArea* area, const QWidget* excepto)
{
    if (!area)
        return true;
    // The list is taken once: a window that refuses is not asked again, and
    // one that opens meanwhile is not asked at all.
    QList<QPointer<QMdiSubWindow>> marcos;
    for (QMdiSubWindow* m : area->subWindowList())
        if (m != excepto && m->widget() != excepto)
            marcos.append(m);
    for (const QPointer<QMdiSubWindow>& m : marcos) {
        // Closing one window may destroy another of the list; its QPointer is then null and is
        // skipped.
        if (!m)
            continue;
        if (!m->close())
            return false;
    }
    return true;
}

void SolicitaReinicio()
{
    EstadoReinicio().pedido = true;
    // Copied now, so the restart keeps this login even if the current user changes before
    // FinPrograma runs.
    EstadoReinicio().login = UsuarioActual().Login;
}

bool ReinicioSolicitado()
{
    return EstadoReinicio().pedido;
}

void AnulaReinicio()
{
    EstadoReinicio() = Reinicio{};
}

// Rows left in ListaListasCategs are reported and then both tables are emptied; with no rows,
// nothing is shown or deleted. The database must be open.
void CompruebaCierre(cDatabase& bd)
{
    auto rs = bd.OpenRecordset(QStringLiteral("select * from ListaListasCategs;"));
    if (!rs->Eof()) {
        Mensaje(cLocalize::FormatString(Globales::Consts(24), TituloAplicacion()), EstiloMsg::Informacion,
                Globales::Consts(25));
        bd.Execute(QStringLiteral("delete * from ListaListasCategs;"));
        bd.Execute(QStringLiteral("delete * from ListaCategs;"));
    }
    rs->CloseEx();
}

// The order counts: the check needs the database open, so it comes before closing it, and the new
// copy is launched last, when the database and the settings have been dealt with.
void FinPrograma(const ParametrosFin& p)
{
    Intenta([] { EstadoSplash(1); });
    if (p.debug && p.bd && p.bd->IsOpen())
        Intenta([&] { CompruebaCierre(*p.bd); });
    if (p.bd)
        Intenta([&] { p.bd->CloseEx(); });
    std::int16_t error = 0;
    Intenta([&] { error = IniFilePlus::CloseIniFile(); });
    if (error != 0)
        Intenta([] { Mensaje(Globales::Consts(49), EstiloMsg::Error, Globales::Consts(50)); });
    if (EstadoReinicio().pedido) {
        Intenta([&] {
            // The request is copied and cleared before launching, so a second call does not start
            // another copy.
            const Reinicio r = EstadoReinicio();
            AnulaReinicio();
            QStringList argumentos;
            // Without a ticket the new copy still starts, with only the user's name among its
            // arguments.
            const QString ficha = r.login.isEmpty() ? QString() : CreaFichaReinicio(r.login);
            if (!r.login.isEmpty())
                argumentos << QStringLiteral("-uname:") + r.login;
            if (!ficha.isEmpty())
                argumentos << QStringLiteral("-reinicio:") + ficha;
            if (p.antesDeReiniciar)
                p.antesDeReiniciar();
            const auto lanza = p.lanza ? p.lanza : LanzaPrograma;
            lanza(QCoreApplication::applicationFilePath(), argumentos);
        });
    }
}

// The first that applies wins: the folder fixed by FijaCarpetaFichasReinicio, the session's
// runtime folder, the settings folder, the data folder.
QString CarpetaFichasReinicio()
{
    if (!CarpetaFichasFijada().isEmpty())
        return CarpetaFichasFijada();
    // The session's own runtime folder is private and emptied at logout, so a
    // ticket never outlives the session; without one, the settings folder.
    const QString sesion = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!sesion.isEmpty() && QDir::isAbsolutePath(sesion) && QFileInfo(sesion).isDir())
        return UneRuta(sesion, QStringLiteral("velmora-reinicio"));
    QString base = CarpetaOpciones();
    if (base.isEmpty())
        base = CarpetaDatos();
    return UneRuta(base, QStringLiteral("Reinicio"));
}

void FijaCarpetaFichasReinicio(const QString& carpeta)
{
    CarpetaFichasFijada() = carpeta;
}

QString CreaFichaReinicio(const QString& login)
{
    const QString carpeta = CarpetaFichasReinicio();
    if (login.isEmpty() || !CarpetaPrivada(carpeta))
        return {};
    // Eight 32-bit numbers from the system's generator are 32 bytes, written as the 64 hex digits
    // FichaValida asks for.
    quint32 azar[8];
    QRandomGenerator::system()->fillRange(azar);
    const QString ficha = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(azar), sizeof azar).toHex());
    const QByteArray ruta = QFile::encodeName(UneRuta(carpeta, ficha));
    // O_EXCL makes the call fail if the name already exists, so an existing file is never reused;
    // 0600 leaves it to the user alone.
    const int fd = ::open(ruta.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    // Three lines: the ticket, the creation time in seconds and the login. ConsumeFichaReinicio
    // reads them in this order.
    const QByteArray datos = ficha.toLatin1() + '\n' +
                             QByteArray::number(QDateTime::currentSecsSinceEpoch()) + '\n' + login.toUtf8() + '\n';
    // A short write counts as a failure, and the incomplete file is removed.
    const bool bien = ::write(fd, datos.constData(), size_t(datos.size())) == datos.size();
    ::close(fd);
    if (!bien) {
        ::unlink(ruta.constData());
        return {};
    }
    return ficha;
}

// Every refusal leaves the login empty, because it is cleared first and filled only once all the
// checks have passed.
bool ConsumeFichaReinicio(const QString& ficha, QString& login)
{
    login.clear();
    if (!FichaValida(ficha))
        return false;
    const QString carpeta = CarpetaFichasReinicio();
    const QByteArray c = QFile::encodeName(carpeta);
    struct stat sc {};
    // Stricter than when creating: a folder open to others is refused here, not corrected.
    if (::lstat(c.constData(), &sc) != 0 || !S_ISDIR(sc.st_mode) || sc.st_uid != ::geteuid() ||
        (sc.st_mode & 077) != 0)
        return false;
    const QByteArray ruta = QFile::encodeName(UneRuta(carpeta, ficha));
    const int fd = ::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One use: gone whatever it holds.
    ::unlink(ruta.constData());
    // Asked of the open descriptor, so it describes the very file that will be read; that still
    // works although its name is already gone.
    struct stat sf {};
    QByteArray datos;
    if (::fstat(fd, &sf) == 0 && S_ISREG(sf.st_mode) && sf.st_uid == ::geteuid() && (sf.st_mode & 077) == 0 &&
        sf.st_size < 4096) {
        datos.resize(qsizetype(sf.st_size));
        if (::read(fd, datos.data(), size_t(datos.size())) != datos.size())
            datos.clear();
    }
    ::close(fd);
    const QList<QByteArray> lineas = datos.split('\n');
    // Empty or unreadable data splits into a single piece and is refused here; a complete ticket
    // gives four, the last one empty.
    if (lineas.size() < 3 || !IgualesConstante(lineas[0], ficha.toLatin1()))
        return false;
    bool ok = false;
    const qint64 creada = lineas[1].toLongLong(&ok);
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    // The clock may have gone back up to 5 seconds: a ticket made at 1000 is accepted at 996 and
    // refused at 994.
    if (!ok || creada > ahora + 5 || ahora - creada > kSegundosFichaReinicio)
        return false;
    login = QString::fromUtf8(lineas[2]);
    return !login.isEmpty();
}
