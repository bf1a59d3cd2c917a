#include "data/ComprobacionSQLite.h"
#include "data/DialectoSQLite.h"
#include "data/LecturaAdelantada.h"
#include "data/MotivoSQLite.h"
#include "data/Motor.h"
#include "data/PreparadasSQLite.h"
#include "data/TextoUtf8.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <atomic>
#include <cerrno>
#include <libmount/libmount.h>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>

QString TablaDeInstruccion(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(\b(?:from|into|update|table|index\s+\S+\s+on)\s+([\[\]`"\w.]+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    auto m = re.match(sql);
    if (!m.hasMatch()) return {};
    QString t = m.captured(1);
    t.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('`')).remove(QLatin1Char('"'));
    return t;
}

namespace {
bool PartesFechaTextoMotor(const char* t, int largo, QDate& dia, QTime& hora)
{
    if (largo != 10 && largo != 19)
        return false;
    auto cifras = [t](int desde, int n, int& valor) {
        valor = 0;
        for (int i = desde; i < desde + n; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            valor = valor * 10 + (t[i] - '0');
        }
        return true;
    };
    int a, m, d, h = 0, mi = 0, s = 0;
    if (!cifras(0, 4, a) || t[4] != '-' || !cifras(5, 2, m) || t[7] != '-' || !cifras(8, 2, d))
        return false;
    if (largo == 19
        && ((t[10] != ' ' && t[10] != 'T') || !cifras(11, 2, h) || t[13] != ':' || !cifras(14, 2, mi) || t[16] != ':'
            || !cifras(17, 2, s)))
        return false;
    dia = QDate(a, m, d);
    hora = QTime(h, mi, s);
    return dia.isValid() && hora.isValid();
}

// Days on which the local clock does not change. Every time of such a day
// is a valid local moment, so a date on it is kept as its parts and made a
// QDateTime when read, as it would have been made here; the days the clock
// changes are made at once, as before.
class DiasSinCambio {
public:
    bool operator()(const QDate& dia)
    {
        const qint64 j = dia.toJulianDay();
        if (j == ultimo_)
            return ultimoSin_;
        auto it = vistos_.constFind(j);
        if (it == vistos_.constEnd()) {
            const QDateTime a(dia, QTime(0, 0)), b(dia.addDays(1), QTime(0, 0));
            it = vistos_.insert(j, a.isValid() && b.isValid() && a.offsetFromUtc() == b.offsetFromUtc());
        }
        ultimo_ = j;
        ultimoSin_ = *it;
        return ultimoSin_;
    }

private:
    QHash<qint64, bool> vistos_;
    qint64 ultimo_ = std::numeric_limits<qint64>::min();
    bool ultimoSin_ = false;
};
} // namespace

QDateTime FechaTextoMotor(const char* t, int largo)
{
    QDate dia;
    QTime hora;
    if (!PartesFechaTextoMotor(t, largo, dia, hora))
        return {};
    return QDateTime(dia, hora);
}

// The connection's lock held for a piece of work, whole, while a slice is
// read ahead on another thread: a failure's code and message are read before
// the other thread's next step. Nothing on a connection of one thread, which
// has no lock.
class Exclusiva {
public:
    explicit Exclusiva(sqlite3* db) : cerrojo_(db ? sqlite3_db_mutex(db) : nullptr) { sqlite3_mutex_enter(cerrojo_); }
    ~Exclusiva() { sqlite3_mutex_leave(cerrojo_); }
    Exclusiva(const Exclusiva&) = delete;
    Exclusiva& operator=(const Exclusiva&) = delete;

private:
    sqlite3_mutex* cerrojo_;
};

namespace {
// The rows of st from its step rc on, up to maximo of them, added to
// compactas and counted in filas; gives back the last step's code. Each row
// and the step after it run under the connection's lock (none on a
// connection of one thread), and so do a failure's code and message, read
// before the statement is reset. Stops after a row once parar is set.
int PasaFilasCompactas(sqlite3* db, sqlite3_stmt* st, int rc, size_t maximo, int n, const std::vector<bool>& booleano,
                       const std::vector<bool>& fecha, CeldasCompactas& compactas, size_t& filas, int& codigo,
                       QString& mensaje, const std::atomic<bool>* parar = nullptr)
{
    sqlite3_mutex* cerrojo = sqlite3_db_mutex(db);
    const auto falla = [&] {
        codigo = sqlite3_extended_errcode(db);
        mensaje = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(st);
    };
    DiasSinCambio sinCambio;
    // Let go too when a cell's room cannot be had, or the reader's thread
    // would keep the connection for good.
    const Exclusiva sola(db);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        falla();
    for (; rc == SQLITE_ROW && filas < maximo && !(parar && *parar);) {
        for (int i = 0; i < n; ++i) {
            CeldaCompacta c;
            // One look-up of the cell, then its parts.
            sqlite3_value* v = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                c.tipo = booleano[i] ? CeldaCompacta::Booleano : CeldaCompacta::Entero;
                c.entero = sqlite3_value_int64(v);
                if (booleano[i]) c.entero = c.entero != 0;
                break;
            case SQLITE_FLOAT:
                if (booleano[i]) {
                    c.tipo = CeldaCompacta::Booleano;
                    c.entero = sqlite3_value_double(v) != 0;
                } else {
                    c.tipo = CeldaCompacta::Real;
                    c.real = sqlite3_value_double(v);
                }
                break;
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int largo = sqlite3_value_bytes(v);
                if (fecha[i]) {
                    QDate dia;
                    QTime hora;
                    if (PartesFechaTextoMotor(t, largo, dia, hora) && sinCambio(dia)) {
                        c.tipo = CeldaCompacta::Fecha;
                        c.entero = dia.toJulianDay() * CeldaCompacta::kMsDia + hora.msecsSinceStartOfDay();
                        break;
                    }
                    QDateTime f = FechaTextoMotor(t, largo);
                    if (!f.isValid()) {
                        const QString s = QString::fromUtf8(t, largo);
                        f = QDateTime::fromString(s, Qt::ISODate);
                        if (!f.isValid()) f = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
                        compactas.push_back({});
                        compactas.Pon(compactas.size() - 1, f.isValid() ? QVariant(f) : QVariant(s));
                        continue;
                    }
                    compactas.push_back({});
                    compactas.Pon(compactas.size() - 1, QVariant(f));
                    continue;
                } else {
                    c = compactas.Texto(t, largo);
                }
                break;
            }
            case SQLITE_BLOB:
                compactas.push_back({});
                compactas.Pon(compactas.size() - 1,
                               QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                          sqlite3_column_bytes(st, i)));
                continue;
            default:
                break;
            }
            compactas.push_back(c);
        }
        ++filas;
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            falla();
        // Others waiting for the connection get it between rows.
        sqlite3_mutex_leave(cerrojo);
        sqlite3_mutex_enter(cerrojo);
    }
    return rc;
}
} // namespace

std::unique_ptr<CursorMotor> cMotor::Cursor(const QString& sql, const QVariantList&)
{
    LanzaErrorInstruccion(ErrorDatos::InstruccionRechazada, sql,
                          QStringLiteral("este motor no puede leer la consulta por partes"));
}

void LanzaErrorInstruccion(int numero, const QString& sql, const QString& mensaje)
{
    // No room on the disk: the database refused nothing, and the reason
    // names the folder that has none.
    if (numero == CodigoError::DiscoLleno)
        throw ErrorEjecucion(numero, mensaje, QStringLiteral("cDatabase"));
    const QString tabla = TablaDeInstruccion(sql);
    QString desc;
    if (tabla.isEmpty())
        desc = QStringLiteral("La base de datos rechazó la instrucción: %1").arg(mensaje);
    else
        desc = QStringLiteral("La base de datos rechazó la instrucción sobre la tabla «%1»: %2").arg(tabla, mensaje);
    throw ErrorEjecucion(numero, desc, QStringLiteral("cDatabase"));
}

namespace {

// The engine's message in Spanish, with the engine's own words after it.
QString MensajeSQLite(int codigo, const QString& mensaje)
{
    QString es;
    if (codigo == SQLITE_CONSTRAINT_PRIMARYKEY || codigo == SQLITE_CONSTRAINT_UNIQUE)
        es = QStringLiteral("el valor ya existe en una clave o índice único");
    else if (codigo == SQLITE_CONSTRAINT_FOREIGNKEY)
        es = QStringLiteral("falta el registro relacionado o hay registros que dependen de este");
    else if (codigo == SQLITE_CONSTRAINT_NOTNULL)
        es = QStringLiteral("falta un valor obligatorio");
    else if (mensaje.startsWith(QLatin1String("no such table")))
        es = QStringLiteral("no existe la tabla");
    else if (mensaje.startsWith(QLatin1String("no such column")) || mensaje.contains(QLatin1String("has no column named")))
        es = QStringLiteral("no existe la columna");
    else if (mensaje.contains(QLatin1String("syntax error")))
        es = QStringLiteral("error de sintaxis");
    else if ((codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED)
        es = QStringLiteral("la base de datos está ocupada por otro proceso");
    else if ((codigo & 0xff) == SQLITE_READONLY)
        es = QStringLiteral("la base de datos es de sólo lectura");
    else if ((codigo & 0xff) == SQLITE_FULL)
        es = QStringLiteral("el disco está lleno");
    return es.isEmpty() ? mensaje : es + QStringLiteral(" (") + mensaje + QLatin1Char(')');
}

// A write the disk had no room for: the engine says so, or tells of an
// I/O error the system gave for that reason.
bool DiscoLlenoSQLite(sqlite3* db, int codigo)
{
    if ((codigo & 0xff) == SQLITE_FULL)
        return true;
    const int sistema = (codigo & 0xff) == SQLITE_IOERR ? ErrorSistemaSQLite(db, codigo) : 0;
    return sistema == ENOSPC || sistema == EDQUOT || EsTamañoMaximo(sistema);
}

int NumeroDeSQLite(int codigo, const QString& mensaje)
{
    const int primario = codigo & 0xff;
    if (codigo == SQLITE_CONSTRAINT_PRIMARYKEY || codigo == SQLITE_CONSTRAINT_UNIQUE)
        return ErrorDatos::ClaveDuplicada;
    if (codigo == SQLITE_CONSTRAINT_FOREIGNKEY) return ErrorDatos::RegistroRelacionado;
    if (primario == SQLITE_NOTADB) return ErrorDatos::NoEsBaseDatos;
    if (mensaje.startsWith(QLatin1String("no such table"))) return ErrorDatos::TablaNoEncontrada;
    return ErrorDatos::InstruccionRechazada;
}

QString FechaIso(const QDateTime& f) { return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The texts of one run of a statement, bound without the engine's copy:
// the bindings are let go, whatever way the run ends, before the bytes.
class EnlacesSinCopia {
public:
    explicit EnlacesSinCopia(sqlite3_stmt* st) : st_(st) { }
    ~EnlacesSinCopia() { sqlite3_clear_bindings(st_); }
    EnlacesSinCopia(const EnlacesSinCopia&) = delete;
    EnlacesSinCopia& operator=(const EnlacesSinCopia&) = delete;
    const QByteArray& Guarda(QByteArray bytes)
    {
        textos_.append(std::move(bytes));
        return textos_.back();
    }

private:
    sqlite3_stmt* st_;
    QVarLengthArray<QByteArray, 16> textos_;
};

// A connection belongs to one thread, so SQLite's own locking is left out;
// but a package's database, read in slices, is read one slice ahead on a
// thread of its own, and is locked by the engine (see CursorSQLite).
class MotorSQLite final : public cMotor {
public:
    MotorSQLite(const QString& ruta, bool conservaDiario) : compartida_(conservaDiario)
    {
        if (!QFileInfo::exists(ruta))
            throw ErrorEjecucion(ErrorDatos::ArchivoNoEncontrado,
                                 QStringLiteral("No se encuentra el archivo de base de datos «%1».").arg(ruta),
                                 QStringLiteral("cDatabase"));
        ruta_ = QFileInfo(ruta).absoluteFilePath();
        Abre(ruta, false);
        if (sqlite3_exec(db_, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A file in write-ahead mode is read through an index the engine
            // keeps beside it; on read-only media that cannot be made, and
            // the file is read as one nothing changes, where that is so.
            const QString porQueNo = SinIndiceCompartido(ruta);
            if (!porQueNo.isEmpty() || !SoporteSoloLectura(ruta))
                FallaAlAbrir(ruta, porQueNo);
            Cierra();
            inmutable_ = true;
            Abre(ruta, true);
            if (sqlite3_exec(db_, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
                FallaAlAbrir(ruta);
        }
        // The file's check runs beside the program; every write waits for
        // it, the change of journal included.
        comprobacion_ = std::make_unique<ComprobacionSQLite>(ruta_, ComprobacionSQLite::Nivel::Rapida, inmutable_);
        comprobacion_->EmpiezaAparte();
        walPendiente_ = !SoloLectura() && !conservaDiario;
        // A log left beside such a file is read, not folded into it on
        // closing: the file and its log stay as they came.
        if (conservaDiario)
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db_, "pragma foreign_keys=on;", nullptr, nullptr, nullptr);
        // A school's bank is tens of megabytes: the default 2 MB of pages
        // would be read again from the file by every window in turn.
        sqlite3_exec(db_, "pragma cache_size = -16384;", nullptr, nullptr, nullptr);
        // The functions and the text order the template writer's connection
        // has too, so its indexes read back in the same order.
        RegistraFuncionesAccess(db_);
    }
    ~MotorSQLite() override { Cierra(); }

    bool SoloLectura() const override { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

    EstadoComprobacion Comprobacion() override
    {
        if (estado_ == EstadoComprobacion::EnCurso && comprobacion_)
            if (auto r = comprobacion_->Respuesta())
                Anota(*r);
        return estado_;
    }

    void AntesDeLaPrimeraEscritura(std::function<void()> f) override { primeraEscritura_ = std::move(f); }

    EstadoComprobacion EsperaComprobacion(int ms = -1) override
    {
        if (estado_ == EstadoComprobacion::EnCurso && comprobacion_) {
            if (ms < 0)
                Anota(comprobacion_->Espera());
            else if (auto r = comprobacion_->Espera(ms))
                Anota(*r);
        }
        if (estado_ == EstadoComprobacion::Dañada)
            throw ErrorEjecucion(ErrorDatos::BaseDañada, TextoDañada(motivo_), QStringLiteral("cDatabase"));
        return estado_;
    }

private:
    void Abre(const QString& ruta, bool inmutable)
    {
        const QByteArray nombre = inmutable ? UriInmutable(ruta) : ruta.toUtf8();
        const int flags = inmutable ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE;
        const int rc = sqlite3_open_v2(nombre.constData(), &db_,
                                       flags | (compartida_ ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX), nullptr);
        if (rc != SQLITE_OK) {
            const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
            Cierra();
            throw ErrorEjecucion(ErrorDatos::ArchivoNoEncontrado,
                                 QStringLiteral("No se puede abrir la base de datos «%1»: %2").arg(ruta, msg),
                                 QStringLiteral("cDatabase"));
        }
        sqlite3_busy_timeout(db_, 5000);
        sentencias_ = PreparadasSQLite(db_);
    }

    // Why a file in write-ahead mode whose shared index cannot be made may
    // not be read as one nothing changes: changes still in its log, which
    // are only read through that index. Empty when it may be, or when the
    // file is not in that mode.
    static QString SinIndiceCompartido(const QString& ruta)
    {
        if (!EnModoWal(ruta))
            return {};
        const QFileInfo log(ruta + QStringLiteral("-wal"));
        if (log.exists() && log.size() > 0)
            return QStringLiteral("guarda cambios en «%1» que sólo se pueden leer donde se pueda escribir; cópiela "
                                  "junto con ese archivo a una carpeta donde se pueda escribir")
                .arg(log.filePath());
        return {};
    }

    static bool EnModoWal(const QString& ruta)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray cabecera = f.read(20);
        return cabecera.size() == 20 && cabecera[18] == 2 && cabecera[19] == 2;
    }

    // Read-only media: nothing changes the file while it is read. A folder
    // only this user may not write could be written by another, and so
    // could a file system mounted read-only here and writable elsewhere (a
    // read-only view of a folder another program writes): only a file
    // system that is read-only itself counts, and only one that keeps its
    // data itself, on a device here or in memory. What a server, a program
    // (FUSE) or another folder (a read-only overlay) gives it can change.
    static bool SoporteSoloLectura(const QString& ruta)
    {
        struct statvfs v {};
        if (::statvfs(QFile::encodeName(ruta).constData(), &v) != 0 || !(v.f_flag & ST_RDONLY))
            return false;
        const QByteArray real = QFile::encodeName(QFileInfo(ruta).canonicalFilePath());
        libmnt_table* tabla = real.isEmpty() ? nullptr : mnt_new_table_from_file("/proc/self/mountinfo");
        if (!tabla)
            return false;
        libmnt_fs* montaje = mnt_table_find_mountpoint(tabla, real.constData(), MNT_ITER_BACKWARD);
        const char* opciones = montaje ? mnt_fs_get_fs_options(montaje) : nullptr;
        bool soloLectura = opciones && mnt_optstr_get_option(opciones, "ro", nullptr, nullptr) == 0;
        if (soloLectura) {
            const char* tipo = mnt_fs_get_fstype(montaje);
            const char* origen = mnt_fs_get_srcpath(montaje);
            struct stat dispositivo { };
            const bool enMemoria = tipo && (qstrcmp(tipo, "tmpfs") == 0 || qstrcmp(tipo, "ramfs") == 0);
            soloLectura = enMemoria
                          || (origen && ::stat(origen, &dispositivo) == 0 && S_ISBLK(dispositivo.st_mode)
                              && !mnt_fs_is_netfs(montaje));
        }
        mnt_unref_table(tabla);
        return soloLectura;
    }

    void Anota(const ResultadoComprobacion& r)
    {
        motivo_ = r.detalle;
        ocupada_ = r.tipo == ResultadoComprobacion::Ocupada;
        switch (r.tipo) {
        case ResultadoComprobacion::Sana:
            estado_ = EstadoComprobacion::Sana;
            PasaAWal();
            break;
        case ResultadoComprobacion::Dañada:
            estado_ = EstadoComprobacion::Dañada;
            dañada_ = true;
            break;
        default:
            estado_ = EstadoComprobacion::SinRespuesta;
            break;
        }
    }

    // Before a statement that changes the file: the check must have found it
    // sound. One that could not be made is made again here, now. Then the
    // work kept for the first write, once.
    void AntesDeEscribir()
    {
        if (estado_ != EstadoComprobacion::Sana)
            EsperaHastaSana();
        if (primeraEscritura_ && sqlite3_get_autocommit(db_)) {
            const auto f = std::move(primeraEscritura_);
            primeraEscritura_ = nullptr;
            f();
        }
    }

    void EsperaHastaSana()
    {
        EsperaComprobacion();
        if (estado_ == EstadoComprobacion::SinRespuesta) {
            ComprobacionSQLite otra(ruta_, ComprobacionSQLite::Nivel::Rapida, inmutable_);
            Anota(otra.Ejecuta());
            EsperaComprobacion();
        }
        if (estado_ == EstadoComprobacion::SinRespuesta) {
            if (ocupada_)
                throw ErrorEjecucion(ErrorDatos::ArchivoEnUso,
                                     QStringLiteral("La base de datos «%1» está en uso por otro programa, que no deja "
                                                    "comprobarla; no se guardará nada en ella hasta que se pueda (%2).")
                                         .arg(ruta_, motivo_),
                                     QStringLiteral("cDatabase"));
            throw ErrorEjecucion(ErrorDatos::InstruccionRechazada,
                                 QStringLiteral("No se ha podido comprobar la base de datos «%1»; no se guardará "
                                                "nada en ella hasta que se pueda (%2).")
                                     .arg(ruta_, motivo_),
                                 QStringLiteral("cDatabase"));
        }
        PasaAWal();
    }

    // Write-ahead mode, once the file is known sound. A read still running
    // keeps the journal as it is until the next write.
    void PasaAWal()
    {
        if (!walPendiente_ || !sqlite3_get_autocommit(db_))
            return;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "pragma journal_mode=wal;", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            walPendiente_ = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") != 0;
        sqlite3_finalize(st);
    }

    void AntesDe(sqlite3_stmt* st)
    {
        OlvidaFallosEscritura();
        if (st && !sqlite3_stmt_readonly(st))
            AntesDeEscribir();
    }

public:
    // Why a file could not be read, in the words a teacher can act on, with
    // the engine's own reason after them. Only a file that is no database is
    // called one. A log that cannot be made beside the file is tried for,
    // since the engine's system error then tells nothing.
    [[noreturn]] void FallaAlAbrir(const QString& ruta, const QString& porQueNo = {})
    {
        const int codigo = sqlite3_extended_errcode(db_);
        const QString motivo = porQueNo.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db_)) : porQueNo;
        const QString lleno = DiscoLlenoSQLite(db_, codigo) ? MotivoSQLite(db_, codigo, ruta) : QString();
        Cierra();
        const int primario = codigo & 0xff;
        int numero = ErrorDatos::InstruccionRechazada;
        QString texto;
        if (!lleno.isEmpty())
            throw ErrorEjecucion(CodigoError::DiscoLleno,
                                 QStringLiteral("No se puede abrir la base de datos «%1»: %2").arg(ruta, lleno),
                                 QStringLiteral("cDatabase"));
        if (primario == SQLITE_CORRUPT)
            throw ErrorEjecucion(ErrorDatos::BaseDañada, TextoDañada(motivo), QStringLiteral("cDatabase"));
        if (primario == SQLITE_NOTADB) {
            numero = ErrorDatos::NoEsBaseDatos;
            texto = QStringLiteral("El archivo «%1» no es una base de datos válida (%2).");
        } else if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) {
            numero = ErrorDatos::ArchivoEnUso;
            texto = QStringLiteral("La base de datos «%1» está en uso por otro programa que no deja leerla (%2).");
        } else if ((primario == SQLITE_CANTOPEN || primario == SQLITE_READONLY || primario == SQLITE_IOERR)
                   && !CarpetaEscribible(QFileInfo(ruta).absolutePath())) {
            numero = ErrorDatos::SinPermisoArchivo;
            // Read as a file nothing changes only where nothing can: another
            // user may write it in a folder only this one may not.
            texto = porQueNo.isEmpty() && EnModoWal(ruta)
                        ? QStringLiteral("No se puede escribir en la carpeta de la base de datos «%1», y sin ello no "
                                         "se puede abrir: está en modo WAL, que lee los cambios a través de un "
                                         "índice que se crea a su lado, y otro usuario podría estar cambiándola "
                                         "(%2).")
                        : QStringLiteral("No se puede escribir en la carpeta de la base de datos «%1», y sin ello no se "
                                         "puede abrir (%2).");
        } else {
            texto = QStringLiteral("No se puede leer la base de datos «%1» (%2).");
        }
        throw ErrorEjecucion(numero, texto.arg(ruta, motivo), QStringLiteral("cDatabase"));
    }

    QString TextoDañada(const QString& motivo) const
    {
        QString t = QStringLiteral("La base de datos «%1» está dañada").arg(ruta_);
        if (!motivo.isEmpty())
            t += QStringLiteral(" (%1)").arg(motivo.left(200));
        return t + QStringLiteral(". No se guardará nada en ella: cierre el programa y repárela con Vadadidi "
                                  "Velmora, o recupere una copia de seguridad.");
    }

    // Once the engine finds the file damaged, nothing more is written in it:
    // a write on damaged pages spreads the damage.
    void CompruebaEscritura(const QString& sql) const
    {
        if (!dañada_)
            return;
        const QString inicio = sql.trimmed().left(8).toLower();
        if (inicio.startsWith(QLatin1String("select")) || inicio.startsWith(QLatin1String("rollback"))
            || inicio.startsWith(QLatin1String("pragma")))
            return;
        throw ErrorEjecucion(ErrorDatos::BaseDañada, TextoDañada(QString()), QStringLiteral("cDatabase"));
    }

    void Ejecuta(const QString& sql, const QVariantList& valores) override
    {
        const Exclusiva sola(db_);
        CompruebaEscritura(sql);
        if (valores.isEmpty()) {
            // A cached query reports the columns it was prepared with until
            // it is stepped; after a change of the schema it must be prepared
            // again.
            const QString inicio = sql.trimmed().left(6).toLower();
            if (inicio.startsWith(QLatin1String("alter")) || inicio.startsWith(QLatin1String("create"))
                || inicio.startsWith(QLatin1String("drop")) || inicio.startsWith(QLatin1String("rollba"))
                || inicio.startsWith(QLatin1String("pragma")))
                OlvidaPreparadas();
            // One statement, as the other engines take: text after it is
            // refused before anything runs, so nothing is half done.
            const QByteArray texto = sql.toUtf8();
            sqlite3_stmt* st = nullptr;
            const char* sig = nullptr;
            int rc = sqlite3_prepare_v2(db_, texto.constData(), int(texto.size()), &st, &sig);
            if (rc != SQLITE_OK) Falla(sqlite3_extended_errcode(db_), sql);
            while (sig && (*sig == ';' || QChar::isSpace(uchar(*sig)))) ++sig;
            if (sig && *sig) {
                sqlite3_finalize(st);
                FallaCon(SQLITE_ERROR, sql, QStringLiteral("hay texto después del final de la instrucción"));
            }
            if (!st) return;
            try {
                AntesDe(st);
            } catch (...) {
                sqlite3_finalize(st);
                throw;
            }
            rc = sqlite3_step(st);
            while (rc == SQLITE_ROW) rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) Falla(sqlite3_extended_errcode(db_), sql);
            return;
        }
        const std::shared_ptr<PreparadaSQLite> s = Prepara(sql);
        AntesDe(s->st);
        const UsoPreparada uso(*s);
        sqlite3_stmt* st = s->st;
        EnlacesSinCopia enlaces(st);
        Enlaza(st, valores, sql, &enlaces);
        int rc = sqlite3_step(st);
        while (rc == SQLITE_ROW) rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            const int ext = sqlite3_extended_errcode(db_);
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_reset(st);
            FallaCon(ext, sql, msg);
        }
        sqlite3_reset(st);
    }

    ResultadoMotor Consulta(const QString& sql, const QVariantList& valores, bool soloColumnas,
                            CeldasCompactas* compactas) override
    {
        const Exclusiva sola(db_);
        const std::shared_ptr<PreparadaSQLite> s = Prepara(sql);
        if (!soloColumnas)
            AntesDe(s->st);
        const UsoPreparada uso(*s);
        sqlite3_stmt* st = s->st;
        EnlacesSinCopia enlaces(st);
        Enlaza(st, valores, sql, &enlaces);
        ResultadoMotor r;
        // The first step plans the statement again if the schema changed
        // since it was prepared; its columns are then read again.
        const int rc = soloColumnas ? SQLITE_DONE : sqlite3_step(st);
        if (soloColumnas && s->planes < 0)
            s->LeeColumnas();
        else
            s->AlDia();
        r.columnas = s->columnas;
        if (!soloColumnas)
            LeeFilas(*s, rc, std::numeric_limits<size_t>::max(), r, compactas, sql);
        sqlite3_reset(st);
        return r;
    }

private:
    // The rows of a statement stepped to rc, up to maximo of them, into r
    // (or compactas, when given). Gives back the step's code: SQLITE_ROW
    // when a row remains, its own turn. A failure resets it and raises.
    int LeeFilas(PreparadaSQLite& prep, int rc, size_t maximo, ResultadoMotor& r, CeldasCompactas* compactas,
                 const QString& sql)
    {
        sqlite3_stmt* st = prep.st;
        const int n = int(r.columnas.size());
        const std::vector<bool>& booleano = prep.booleano;
        const std::vector<bool>& fecha = prep.fecha;
        if (compactas) {
            int codigo = 0;
            QString mensaje;
            rc = PasaFilasCompactas(db_, st, rc, maximo, n, booleano, fecha, *compactas, r.numFilas, codigo, mensaje);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW)
                FallaCon(codigo, sql, mensaje);
            return rc;
        } else {
            for (; rc == SQLITE_ROW && r.numFilas < maximo; rc = sqlite3_step(st)) {
                const size_t base = r.celdas.size();
                r.celdas.resize(base + size_t(n));
                auto fila = r.celdas.begin() + qsizetype(base);
                for (int i = 0; i < n; ++i) {
                    sqlite3_value* valor = sqlite3_column_value(st, i);
                    switch (sqlite3_value_type(valor)) {
                    case SQLITE_INTEGER: {
                        const sqlite3_int64 v = sqlite3_value_int64(valor);
                        if (booleano[i]) fila[i] = v != 0;
                        else if (v >= INT32_MIN && v <= INT32_MAX) fila[i] = int(v);
                        else fila[i] = qlonglong(v);
                        break;
                    }
                    case SQLITE_FLOAT:
                        fila[i] = booleano[i] ? QVariant(sqlite3_value_double(valor) != 0)
                                              : QVariant(sqlite3_value_double(valor));
                        break;
                    case SQLITE_TEXT: {
                        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(valor));
                        const int largo = sqlite3_value_bytes(valor);
                        if (fecha[i]) {
                            if (QDateTime f = FechaTextoMotor(t, largo); f.isValid()) {
                                fila[i] = f;
                                break;
                            }
                        }
                        QString s = QString::fromUtf8(t, largo);
                        if (fecha[i]) {
                            QDateTime f = QDateTime::fromString(s, Qt::ISODate);
                            if (!f.isValid()) f = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
                            fila[i] = f.isValid() ? QVariant(f) : QVariant(s);
                        } else {
                            fila[i] = std::move(s);
                        }
                        break;
                    }
                    case SQLITE_BLOB:
                        fila[i] = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                             sqlite3_column_bytes(st, i));
                        break;
                    default:
                        break;
                    }
                }
                ++r.numFilas;
            }
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const int ext = sqlite3_extended_errcode(db_);
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_reset(st);
            FallaCon(ext, sql, msg);
        }
        return rc;
    }

    // One query's statement kept stepping. It holds the statement in use, so
    // that the same text run meanwhile gets one of its own, and alive when
    // the kept ones are let go (a change of the schema, the connection's end).
    // On a connection opened with the engine's lock, the slice after the one
    // handed out is read meanwhile on a thread of the cursor's own, which
    // touches the statement and the slice's cells alone, under that lock;
    // its failure is raised here, as the slice's, as a slice read here raises it.
    class CursorSQLite final : public CursorMotor {
    public:
        CursorSQLite(MotorSQLite& m, std::shared_ptr<PreparadaSQLite> s, const QString& sql)
            : m_(m), s_(std::move(s)), uso_(*s_), sql_(sql)
        { }
        ~CursorSQLite() override
        {
            adelantada_.reset();
            const Exclusiva sola(m_.db_);
            sqlite3_reset(s_->st);
            sqlite3_clear_bindings(s_->st);
        }
        sqlite3_stmt* Sentencia() const { return s_->st; }

        ResultadoMotor Lee(size_t filas, CeldasCompactas* compactas) override
        {
            // A statement reset by a failure would start again from its first row.
            if (fallo_)
                throw *fallo_;
            try {
                ResultadoMotor r;
                if (adelantada_ && adelantada_->Pedido()) {
                    LecturaAdelantada::Tramo t = adelantada_->Toma();
                    rc_ = t.rc;
                    if (rc_ != SQLITE_ROW && rc_ != SQLITE_DONE)
                        m_.FallaCon(t.codigo, sql_, t.mensaje);
                    r.columnas = s_->columnas;
                    r.numFilas = t.filas;
                    if (compactas) {
                        std::swap(*compactas, t.celdas);
                    } else {
                        // Values asked for by a caller that earlier took cells.
                        for (size_t i = 0; i < t.celdas.size(); ++i)
                            r.celdas.push_back(t.celdas.Lee(i));
                    }
                    if (rc_ == SQLITE_ROW)
                        adelantada_->Pide(filas, std::move(t.celdas));
                    return r;
                }
                {
                    const Exclusiva sola(m_.db_);
                    if (!empezado_) {
                        empezado_ = true;
                        rc_ = sqlite3_step(s_->st);
                        s_->AlDia();
                    }
                    r.columnas = s_->columnas;
                    // Read apart: a failure leaves the caller's cells as they were.
                    CeldasCompactas celdas;
                    rc_ = m_.LeeFilas(*s_, rc_, filas, r, compactas ? &celdas : nullptr, sql_);
                    if (compactas)
                        *compactas = std::move(celdas);
                }
                if (compactas && rc_ == SQLITE_ROW && !adelantada_ && m_.compartida_ && sqlite3_db_mutex(m_.db_))
                    Adelanta(filas);
                return r;
            } catch (const ErrorEjecucion& e) {
                fallo_ = std::make_unique<ErrorEjecucion>(e);
                throw;
            }
        }

    private:
        void Adelanta(size_t filas)
        {
            try {
                adelantada_ = std::make_unique<LecturaAdelantada>(
                    [db = m_.db_, st = s_->st, n = int(s_->columnas.size()), booleano = s_->booleano,
                     fecha = s_->fecha](size_t maximo, LecturaAdelantada::Tramo& t, const std::atomic<bool>& parar) {
                        t.rc = PasaFilasCompactas(db, st, SQLITE_ROW, maximo, n, booleano, fecha, t.celdas, t.filas,
                                                  t.codigo, t.mensaje, &parar);
                    });
            } catch (const std::system_error&) {
                return;   // no thread to be had: read here, as ever
            }
            adelantada_->Pide(filas);
        }

        MotorSQLite& m_;
        std::shared_ptr<PreparadaSQLite> s_;
        UsoPreparada uso_;
        QString sql_;
        bool empezado_ = false;
        int rc_ = SQLITE_DONE;
        std::unique_ptr<ErrorEjecucion> fallo_;
        std::unique_ptr<LecturaAdelantada> adelantada_;   // last: stopped before the rest goes
    };

public:
    std::unique_ptr<CursorMotor> Cursor(const QString& sql, const QVariantList& valores) override
    {
        const Exclusiva sola(db_);
        std::shared_ptr<PreparadaSQLite> s = Prepara(sql);
        AntesDe(s->st);
        auto c = std::make_unique<CursorSQLite>(*this, std::move(s), sql);
        Enlaza(c->Sentencia(), valores, sql);
        return c;
    }

    QVariant UltimaClave() override
    {
        const sqlite3_int64 v = sqlite3_last_insert_rowid(db_);
        return v >= INT32_MIN && v <= INT32_MAX ? QVariant(int(v)) : QVariant(qlonglong(v));
    }
    long long FilasAfectadas() override { return sqlite3_changes64(db_); }
    // A transaction is begun to write: the check answers first, and the
    // journal is changed, outside it.
    void Empieza() override
    {
        const Exclusiva sola(db_);
        AntesDeEscribir();
        Ejecuta(QStringLiteral("begin immediate;"), {});
        cambiosAlEmpezar_ = sqlite3_total_changes64(db_);
    }
    void Confirma() override { Ejecuta(QStringLiteral("commit;"), {}); }
    void Deshace() override
    {
        if (!sqlite3_get_autocommit(db_)) Ejecuta(QStringLiteral("rollback;"), {});
    }
    bool EsSQLite() const override { return true; }
    bool EnTransaccion() const override { return !sqlite3_get_autocommit(db_); }
    // A transaction is begun holding the write lock: whether it wrote is
    // told by the rows it changed (the import's steps change no tables).
    bool TransaccionEscrita() const override
    {
        return !sqlite3_get_autocommit(db_) && sqlite3_total_changes64(db_) != cambiosAlEmpezar_;
    }

    // Page by page, which is several times quicker than rebuilding every
    // table and index as VACUUM INTO does; the copy is synced on closing.
    void CopiaA(const QString& destino) override
    {
        sqlite3* d = nullptr;
        int rc = sqlite3_open_v2(destino.toUtf8().constData(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* b = sqlite3_backup_init(d, "main", db_, "main");
            if (!b) {
                rc = sqlite3_extended_errcode(d);
            } else {
                rc = sqlite3_backup_step(b, -1);
                const int fin = sqlite3_backup_finish(b);
                rc = rc == SQLITE_DONE ? fin : rc;
                if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(d) != SQLITE_OK ? sqlite3_extended_errcode(d) : rc;
            }
        }
        const QString msg = d ? QString::fromUtf8(sqlite3_errmsg(d)) : QString::fromUtf8(sqlite3_errstr(rc));
        // The copy's disk, not the database's, is the one without room.
        const QString lleno = d && rc != SQLITE_OK && DiscoLlenoSQLite(d, rc) ? MotivoSQLite(d, rc, destino)
                                                                              : QString();
        const int cierre = sqlite3_close(d);
        if (!lleno.isEmpty())
            LanzaErrorInstruccion(CodigoError::DiscoLleno, QStringLiteral("copia de la base de datos"), lleno);
        if (rc == SQLITE_OK && cierre != SQLITE_OK) rc = cierre;
        if (rc != SQLITE_OK) FallaCon(rc, QStringLiteral("copia de la base de datos"), msg);
    }
    QString Nombre(const QString& id) const override
    {
        QString s = id;
        return QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    QVariant Booleano(bool valor) const override { return valor ? -1 : 0; }

private:
    void OlvidaPreparadas() { sentencias_.Olvida(); }
    void Cierra()
    {
        comprobacion_.reset();
        OlvidaPreparadas();
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    std::shared_ptr<PreparadaSQLite> Prepara(const QString& sql)
    {
        std::shared_ptr<PreparadaSQLite> s = sentencias_.Prepara(sql);
        if (!s)
            Falla(sqlite3_extended_errcode(db_), sql);
        return s;
    }

    // With guarda, the texts are bound without a copy of the engine's and
    // kept there until the bindings go.
    void Enlaza(sqlite3_stmt* st, const QVariantList& valores, const QString& sql, EnlacesSinCopia* guarda = nullptr)
    {
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores[i];
            int rc;
            if (v.isNull()) rc = sqlite3_bind_null(st, i + 1);
            else switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(st, i + 1, v.toBool() ? -1 : 0); break;
            // The common numbers read in place, not through a conversion.
            case QMetaType::Int: rc = sqlite3_bind_int(st, i + 1, *static_cast<const int*>(v.constData())); break;
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(st, i + 1, *static_cast<const qlonglong*>(v.constData())); break;
            case QMetaType::Short: case QMetaType::UShort: case QMetaType::UInt:
            case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::Char:
            case QMetaType::SChar: case QMetaType::UChar:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
            case QMetaType::QDateTime: {
                const QByteArray t = FechaIso(v.toDateTime()).toUtf8();
                rc = sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT); break;
            }
            case QMetaType::QDate: {
                const QByteArray t = FechaIso(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
                rc = sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT); break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT); break;
            }
            default: {
                if (const QByteArray* b = BytesTextoUtf8(v)) {
                    // The caller's bytes live until the run ends, when the bindings go.
                    rc = sqlite3_bind_text(st, i + 1, b->isEmpty() ? "" : b->constData(), int(b->size()),
                                           guarda ? SQLITE_STATIC : SQLITE_TRANSIENT);
                    break;
                }
                QByteArray t = v.toString().toUtf8();
                if (guarda) {
                    const QByteArray& g = guarda->Guarda(std::move(t));
                    rc = sqlite3_bind_text(st, i + 1, g.constData(), int(g.size()), SQLITE_STATIC);
                } else {
                    rc = sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
                break;
            }
            }
            if (rc != SQLITE_OK) Falla(rc, sql);
        }
    }

    [[noreturn]] void Falla(int codigo, const QString& sql)
    {
        FallaCon(codigo, sql, QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    [[noreturn]] void FallaCon(int codigo, const QString& sql, const QString& msg)
    {
        if ((codigo & 0xff) == SQLITE_CORRUPT || (codigo & 0xff) == SQLITE_NOTADB) {
            dañada_ = true;
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "rollback;", nullptr, nullptr, nullptr);
            throw ErrorEjecucion(ErrorDatos::BaseDañada, TextoDañada(msg), QStringLiteral("cDatabase"));
        }
        if (DiscoLlenoSQLite(db_, codigo))
            LanzaErrorInstruccion(CodigoError::DiscoLleno, sql, MotivoSQLite(db_, codigo, ruta_));
        LanzaErrorInstruccion(NumeroDeSQLite(codigo, msg), sql, MensajeSQLite(codigo, msg));
    }

    sqlite3* db_ = nullptr;
    QString ruta_;
    bool compartida_ = false;   // opened with the engine's lock
    bool inmutable_ = false;
    bool dañada_ = false;
    std::unique_ptr<ComprobacionSQLite> comprobacion_;
    EstadoComprobacion estado_ = EstadoComprobacion::EnCurso;
    QString motivo_;
    bool ocupada_ = false;
    std::function<void()> primeraEscritura_;
    bool walPendiente_ = false;
    sqlite3_int64 cambiosAlEmpezar_ = -1;
    PreparadasSQLite sentencias_{nullptr};
};

} // namespace

std::unique_ptr<cMotor> AbreMotorSQLite(const QString& ruta, bool conservaDiario)
{
    return std::make_unique<MotorSQLite>(ruta, conservaDiario);
}
