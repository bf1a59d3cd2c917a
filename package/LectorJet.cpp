/*
 * Turns an Access database into a SQLite file by way of a separate helper program. LectorJetActual
 * picks the reader; the default one runs the helper under time and size limits, gathers its output
 * in memory and passes it to EscribeSalidaJet, which walks it with a cursor and fills the tables
 * inside one transaction. Failures are raised, not returned, so the code after a check can rely on
 * it.
 */
#include "package/LectorJet.h"

#include "runtime/ErrorEjecucion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace {
// Returns a reference to the pointer, so that InstalaLectorJet can assign through it; null means
// that no reader is installed.
LectorJet*& Instalado()
{
    static LectorJet* l = nullptr;
    return l;
}

[[noreturn]] void Falla(const QString& motivo)
{
    LanzaError(CodigoError::FormatoNoValido, motivo, QStringLiteral("LectorJet"));
}

[[noreturn]] void Basura()
{
    Falla(QStringLiteral("La respuesta del lector de la base de datos del paquete no es válida."));
}

// The column types of the Access file, by the numbers the reader writes.
QString TipoDeclarado(int tipo)
{
    switch (tipo) {
    case 1: return QStringLiteral("bit");
    case 2: return QStringLiteral("byte");
    case 3: return QStringLiteral("smallint");
    case 4: return QStringLiteral("integer");
    case 5: return QStringLiteral("currency");
    case 6: return QStringLiteral("single");
    case 7: return QStringLiteral("double");
    case 8: return QStringLiteral("datetime");
    case 9: return QStringLiteral("blob");
    case 10: return QStringLiteral("text(255)");
    case 12: return QStringLiteral("memo");
    case 15: return QStringLiteral("text(38)");
    case 16: return QStringLiteral("decimal");
    // An unknown number gives no type, which SQLite accepts in a column definition; Enlaza then
    // binds such values as text.
    default: return {};
    }
}

QString Identificador(const QString& nombre)
{
    QString n = nombre;
    // Table and column names come from the package, so they are quoted and inner quotes doubled:
    // a"b becomes "a""b".
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A cursor over the helper's output. It keeps a reference, so the bytes must outlive it. Toma
// moves on only when the literal matches, which lets callers try one alternative after another.
class Lectura {
public:
    explicit Lectura(const QByteArray& s) : s_(s) {}

    bool Toma(const char* literal)
    {
        const qsizetype n = qsizetype(qstrlen(literal));
        if (s_.mid(i_, n) != literal)
            return false;
        i_ += n;
        return true;
    }
    // A decimal number of at most 9 digits ended by the given character.
    qint64 Numero(char fin)
    {
        const qsizetype f = s_.indexOf(fin, i_);
        // The first test covers both a missing end character (-1) and an empty number. Nine digits
        // at most also means that the value fits in an int.
        if (f <= i_ || f - i_ > 9)
            Basura();
        bool ok = false;
        const qint64 n = s_.mid(i_, f - i_).toLongLong(&ok);
        if (!ok || n < 0)
            Basura();
        i_ = f + 1;
        return n;
    }
    // Its length, ":", the bytes and a line end.
    QByteArray Valor()
    {
        const qint64 n = Numero(':');
        // For "3:abc\n" the cursor stands at "a" and the byte 3 further on must be the line end.
        // The length decides, so a value may hold line ends of its own. The bound is tested before
        // at() is called.
        if (i_ + n >= s_.size() || s_.at(i_ + n) != '\n')
            Basura();
        QByteArray v = s_.mid(i_, n);
        i_ += n + 1;
        return v;
    }
    bool Fin() const { return i_ >= s_.size(); }

private:
    const QByteArray& s_;
    qsizetype i_ = 0;
};

struct CierraBD {
    void operator()(sqlite3* bd) const { sqlite3_close(bd); }
};
struct FinalizaSentencia {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};

void Ejecuta(sqlite3* bd, const QString& sql)
{
    // The message is read from the connection before the raise unwinds and closes it.
    if (sqlite3_exec(bd, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Falla(QStringLiteral("No se pudo copiar la base de datos del paquete: %1")
                  .arg(QString::fromUtf8(sqlite3_errmsg(bd))));
}

void Enlaza(sqlite3* bd, sqlite3_stmt* st, int i, int tipo, const QByteArray& v)
{
    int rc;
    bool ok = true;
    switch (tipo) {
    case 1:
        // Any number other than 0 is stored as -1, so "1" becomes -1; text that is not a number
        // gives 0, unlike the numeric types below, which become Null.
        rc = sqlite3_bind_int(st, i, v.toLongLong(&ok) != 0 ? -1 : 0);
        break;
    case 2: case 3: case 4: {
        const qint64 n = v.toLongLong(&ok);
        rc = ok ? sqlite3_bind_int64(st, i, n) : sqlite3_bind_null(st, i);
        break;
    }
    case 5: case 6: case 7: case 16: {
        const double d = v.toDouble(&ok);
        rc = ok ? sqlite3_bind_double(st, i, d) : sqlite3_bind_null(st, i);
        break;
    }
    case 9:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the caller passes
        // a temporary that is gone before the row is stepped.
        rc = sqlite3_bind_blob64(st, i, v.constData(), sqlite3_uint64(v.size()), SQLITE_TRANSIENT);
        break;
    default:
        rc = sqlite3_bind_text64(st, i, v.constData(), sqlite3_uint64(v.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    if (rc != SQLITE_OK)
        Falla(QString::fromUtf8(sqlite3_errmsg(bd)));
}

// Without the helper program the import stops with a line that says so.
class SinLectorJet : public LectorJet {
public:
    void Convierte(const QString&, const QString&) override
    {
        Falla(QStringLiteral("La base de datos del paquete es de Access y no se puede leer."));
    }
};
} // namespace

bool EsBaseJet(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Skips 4 bytes and compares the 15 that follow. A file shorter than 19 bytes is not a Jet
    // file, nor is one that cannot be opened.
    const QByteArray c = f.read(4 + 15);
    return c.size() == 19 && (c.mid(4) == "Standard Jet DB" || c.mid(4) == "Standard ACE DB");
}

LectorJet& LectorJetActual()
{
    static LectorJetProceso proceso;
    // The installed pointer is looked at on every call, so a change takes effect from the next
    // one.
    return Instalado() ? *Instalado() : proceso;
}

void InstalaLectorJet(LectorJet* lector)
{
    Instalado() = lector;
}

void EscribeSalidaJet(const QByteArray& s, const QString& destino)
{
    if (s.startsWith("ERROR "))
        Falla(QString::fromUtf8(s.mid(6).trimmed()));
    Lectura l(s);
    // Checked before the database is opened, so output with a wrong header creates no file.
    if (!l.Toma("VELMORA-JET 1\n"))
        Basura();
    sqlite3* crudo = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(destino).constData(), &crudo,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before rc is looked at, because SQLite may hand back a connection even when opening
    // fails, and it must still be closed.
    std::unique_ptr<sqlite3, CierraBD> bd(crudo);
    if (rc != SQLITE_OK)
        Falla(QStringLiteral("No se pudo crear la copia de la base de datos del paquete."));
    // One transaction for the whole copy: if something raises before the commit, closing the
    // connection rolls back the tables written so far.
    Ejecuta(bd.get(), QStringLiteral("begin"));
    // Output cut short matches neither "FIN" nor "T" and so ends as an error, not as a smaller
    // database.
    while (!l.Toma("FIN\n")) {
        if (!l.Toma("T"))
            Basura();
        const QString tabla = QString::fromUtf8(l.Valor());
        const qint64 n = l.Numero('\n');
        if (tabla.isEmpty() || n < 1 || n > 255)
            Basura();
        std::vector<int> tipos;
        QStringList columnas;
        for (qint64 c = 0; c < n; ++c) {
            const int tipo = int(l.Numero(' '));
            // The column's size is not used, but it must be read to bring the cursor to the name.
            l.Numero(' ');
            const QString nombre = QString::fromUtf8(l.Valor());
            if (nombre.isEmpty())
                Basura();
            tipos.push_back(tipo);
            columnas << Identificador(nombre) + u' ' + TipoDeclarado(tipo);
        }
        // Both markers are filled in a single arg call, so a "%2" inside a table name is not taken
        // for a marker.
        Ejecuta(bd.get(), QStringLiteral("create table %1 (%2)").arg(Identificador(tabla), columnas.join(u',')));
        QStringList marcas;
        for (qint64 c = 0; c < n; ++c)
            marcas << QStringLiteral("?");
        const QByteArray sql =
            QStringLiteral("insert into %1 values (%2)").arg(Identificador(tabla), marcas.join(u',')).toUtf8();
        sqlite3_stmt* st0 = nullptr;
        if (sqlite3_prepare_v2(bd.get(), sql.constData(), int(sql.size()), &st0, nullptr) != SQLITE_OK)
            Basura();
        // Declared after bd and so finalized before it, as sqlite3_close refuses a connection with
        // open statements.
        std::unique_ptr<sqlite3_stmt, FinalizaSentencia> st(st0);
        while (!l.Toma("E\n")) {
            if (!l.Toma("R\n"))
                Basura();
            // The statement is prepared once per table and must be reset before it is bound again.
            // Every column is then bound anew, so nothing carries over from the row before.
            sqlite3_reset(st.get());
            for (qint64 c = 0; c < n; ++c) {
                // Cannot be confused with a value, since values begin with their length: the text
                // "N" arrives as "1:N" and a line end.
                if (l.Toma("N\n")) {
                    sqlite3_bind_null(st.get(), int(c) + 1);
                    continue;
                }
                Enlaza(bd.get(), st.get(), int(c) + 1, tipos[c], l.Valor());
            }
            if (sqlite3_step(st.get()) != SQLITE_DONE)
                Falla(QString::fromUtf8(sqlite3_errmsg(bd.get())));
        }
    }
    // Comes before the commit, so extra bytes after "FIN" discard the copy too.
    if (!l.Fin())
        Basura();
    Ejecuta(bd.get(), QStringLiteral("commit"));
}

LectorJetProceso::LectorJetProceso(QString programa, int msLimite, qint64 bytesLimite)
    : programa_(std::move(programa)), msLimite_(msLimite), bytesLimite_(bytesLimite)
{
}

QString LectorJetProceso::ProgramaPorDefecto()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-lector-jet"));
}

void LectorJetProceso::Convierte(const QString& origen, const QString& destino)
{
    if (origen.isEmpty() || !QFileInfo(origen).isFile())
        LanzaError(CodigoError::ArchivoNoEncontrado, {}, QStringLiteral("LectorJet"));
    // The default is worked out at each call, not in the constructor, because applicationDirPath
    // needs the application object to exist.
    const QString programa = programa_.isEmpty() ? ProgramaPorDefecto() : programa_;
    // This call always raises, so the code below runs only with an executable helper.
    if (!QFileInfo(programa).isExecutable())
        SinLectorJet().Convierte(origen, destino);
    QProcess p;
    // Numbers with a point, whatever the user's locale.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    // The path goes as an argument of its own with no shell between, so blanks and quotes in it
    // arrive unchanged.
    p.start(programa, {origen});
    if (!p.waitForStarted(msLimite_))
        Falla(QStringLiteral("No se pudo iniciar el lector de la base de datos del paquete."));
    QByteArray salida;
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        // Waiting in short slices lets both limits be checked while the helper is still running.
        const bool termina = p.waitForFinished(50);
        salida += p.readAllStandardOutput();
        if (salida.size() > bytesLimite_) {
            p.kill();
            p.waitForFinished(1000);
            Falla(QStringLiteral("La base de datos del paquete es demasiado grande."));
        }
        // waitForFinished also returns false when the process had already ended, so the state is
        // asked as well; otherwise the loop would go on to the time limit.
        if (termina || p.state() == QProcess::NotRunning)
            break;
        if (reloj.elapsed() > msLimite_) {
            p.kill();
            p.waitForFinished(1000);
            Falla(QStringLiteral("El lector de la base de datos del paquete no respondió a tiempo."));
        }
    }
    salida += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit)
        Falla(QStringLiteral("El lector de la base de datos del paquete terminó de forma anormal."));
    // Looked at before the exit code, so that the helper's own reason is preferred to the general
    // message.
    if (salida.startsWith("ERROR "))
        Falla(QString::fromUtf8(salida.mid(6).trimmed()));
    if (p.exitCode() != 0)
        Falla(QStringLiteral("El lector de la base de datos del paquete falló."));
    // destino is first touched here, once the helper has ended normally with code 0.
    EscribeSalidaJet(salida, destino);
}
