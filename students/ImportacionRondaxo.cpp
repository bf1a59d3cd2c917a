/*
 * Brings students from another driving school's database into the new-student wizard by way of a
 * separate helper process. Lee starts the helper, gathers its standard output under a time and a
 * size limit and hands the bytes to LeeSalidaLector, which cuts them into rows. AlumnosDelAño then
 * narrows the rows to one year, and MapeaFilaRondaxo turns a chosen row into the texts of the data
 * page. The one shared state is the pointer to an installed reader, which takes the place of the
 * process reader while it is set.
 */
#include "students/ImportacionRondaxo.h"

#include "runtime/Generales.h"
#include "shell/Globales.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace {
// Hands out a reference to the pointer itself, so installing and looking up work on the same
// variable. The reader is not owned: whoever installs it must keep it alive while it is installed.
LectorRondaxo*& Instalado()
{
    static LectorRondaxo* l = nullptr;
    return l;
}

QString SoloDigitosAscii(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c >= u'0' && c <= u'9') r += c;
    return r;
}

// The number a text begins with, as the runtime's Val reads it (0 for none).
std::int32_t ValorInicial(const QString& t)
{
    const QString s = t.trimmed();
    qsizetype i = 0;
    while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9') ++i;
    bool ok = false;
    // Nine digits at most are converted, so the result fits in 32 bits: "12345678901" gives
    // 123456789. Text without a leading digit, a minus sign included, leaves nothing to convert
    // and gives 0.
    const long long v = s.left(std::min<qsizetype>(i, 9)).toLongLong(&ok);
    return ok ? std::int32_t(v) : 0;
}
}

const QStringList& ColumnasRondaxo()
{
    // The order is a contract: LeeSalidaLector takes its field count from this list and assigns
    // the fields by position, so a change here must be matched there.
    static const QStringList c{
        QStringLiteral("FECHA DE ALTA"),        QStringLiteral("ALUMNO"),
        QStringLiteral("Nº ALUMNO"),            QStringLiteral("SECCION"),
        QStringLiteral("NOMBREALUMNO"),         QStringLiteral("PRIMER APELLIDO"),
        QStringLiteral("SEGUNDO APELLIDO"),     QStringLiteral("DOMICILIO DEL ALUMNO"),
        QStringLiteral("Nº"),                   QStringLiteral("PISO"),
        QStringLiteral("LETRA"),                QStringLiteral("PUEBL0 DEL ALUMNO"),
        QStringLiteral("MUNICIPIO DEL ALUMNO"), QStringLiteral("C-P DEL ALUMNO"),
        QStringLiteral("TELEFONO"),             QStringLiteral("TELEFONO2"),
        QStringLiteral("DNI DEL ALUMNO"),       QStringLiteral("NIF DEL ALUMNO")};
    return c;
}

bool FilaRondaxo::Activo() const
{
    bool ok = false;
    // Both "1" and "-1" count as active; empty or non-numeric text fails the conversion and counts
    // as inactive.
    const double v = alumno.trimmed().toDouble(&ok);
    return ok && v != 0;
}

LectorRondaxo& LectorRondaxoActual()
{
    static LectorRondaxoProceso proceso;
    // Installing a null pointer brings the process reader back.
    return Instalado() ? *Instalado() : proceso;
}

void InstalaLectorRondaxo(LectorRondaxo* lector) { Instalado() = lector; }

LectorRondaxoProceso::LectorRondaxoProceso(QString programa, int msLimite, qint64 bytesLimite)
    : programa_(std::move(programa)), msLimite_(msLimite), bytesLimite_(bytesLimite)
{
}

QString LectorRondaxoProceso::ProgramaPorDefecto()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-lector-rondaxo"));
}

std::vector<FilaRondaxo> LectorRondaxoProceso::Lee(const QString& ruta)
{
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) throw ErrorRondaxo("No se encuentra el archivo.");
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard output is read, so error text is discarded instead of piling up in the process
    // object.
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(programa_.isEmpty() ? ProgramaPorDefecto() : programa_, {ruta});
    if (!p.waitForStarted(msLimite_)) throw ErrorRondaxo("No se pudo iniciar el lector de la base de datos.");
    QByteArray salida;
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        // Waiting in slices of 50 ms lets the loop drain the output and check both limits while
        // the helper is still running.
        const bool termina = p.waitForFinished(50);
        salida += p.readAllStandardOutput();
        if (salida.size() > bytesLimite_) {
            p.kill();
            p.waitForFinished(1000);
            throw ErrorRondaxo("La base de datos es demasiado grande.");
        }
        // The state is tested as well because waitForFinished also returns false for a process
        // that has already ended.
        if (termina || p.state() == QProcess::NotRunning) break;
        if (reloj.elapsed() > msLimite_) {
            p.kill();
            p.waitForFinished(1000);
            throw ErrorRondaxo("El lector de la base de datos no respondió a tiempo.");
        }
    }
    salida += p.readAllStandardOutput();
    // The order of these checks picks the message: a crash comes first, as the exit code means
    // nothing after one, and the helper's own "ERROR " reason goes before the general failure.
    if (p.exitStatus() != QProcess::NormalExit) throw ErrorRondaxo("El lector de la base de datos terminó de forma anormal.");
    if (salida.startsWith("ERROR ")) throw ErrorRondaxo(salida.mid(6).trimmed().toStdString());
    if (p.exitCode() != 0) throw ErrorRondaxo("El lector de la base de datos falló.");
    return LeeSalidaLector(salida);
}

std::vector<FilaRondaxo> LeeSalidaLector(const QByteArray& s)
{
    static const QByteArray cabecera = "VELMORA-RONDAXO 1\n";
    const auto basura = [] { return ErrorRondaxo("La respuesta del lector de la base de datos no es válida."); };
    if (s.startsWith("ERROR ")) throw ErrorRondaxo(s.mid(6).trimmed().toStdString());
    if (!s.startsWith(cabecera)) throw basura();
    qsizetype i = cabecera.size();
    const int n = int(ColumnasRondaxo().size());
    std::vector<FilaRondaxo> filas;
    for (;;) {
        // The end mark must be all that remains, so output cut short or followed by more bytes is
        // rejected.
        if (s.mid(i) == "FIN\n") return filas;
        if (i >= s.size()) throw basura();
        QStringList v;
        for (int c = 0; c < n; ++c) {
            // For "4:8001\n" starting at 0, the colon is at 1, the value takes bytes 2 to 5, the
            // line end must be at 6 and the next field starts at 7. As the length decides where a
            // value ends, the value may itself hold colons and line ends.
            const qsizetype dos = s.indexOf(':', i);
            if (dos < 0 || dos - i > 9) throw basura();
            bool ok = false;
            const qsizetype largo = s.mid(i, dos - i).toLongLong(&ok);
            if (!ok || largo < 0 || dos + 1 + largo >= s.size() || s.at(dos + 1 + largo) != '\n') throw basura();
            // The length counts bytes, so the value is cut out before it is decoded from UTF-8.
            v << QString::fromUtf8(s.mid(dos + 1, largo));
            i = dos + 1 + largo + 1;
        }
        FilaRondaxo f;
        // A date that does not parse becomes an invalid QDateTime; the row is kept here and left
        // out later by AlumnosDelAño.
        f.fechaAlta = QDateTime::fromString(v[0], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        f.alumno = v[1];
        f.numAlumno = v[2];
        f.seccion = ValorInicial(v[3]);
        f.nombre = v[4];
        f.apellido1 = v[5];
        f.apellido2 = v[6];
        f.domicilio = v[7];
        f.numero = v[8];
        f.piso = v[9];
        f.letra = v[10];
        f.pueblo = v[11];
        f.municipio = v[12];
        f.cp = v[13];
        f.telefono = v[14];
        f.telefono2 = v[15];
        f.dni = v[16];
        f.nifLetra = v[17];
        filas.push_back(std::move(f));
    }
}

std::vector<FilaRondaxo> AlumnosDelAño(const std::vector<FilaRondaxo>& filas, int año)
{
    const QDateTime desde(QDate(año, 1, 1), QTime(0, 0));
    const QDateTime hasta(QDate(año + 1, 1, 1), QTime(0, 0));
    std::vector<FilaRondaxo> r;
    for (const FilaRondaxo& f : filas)
        if (f.Activo() && f.fechaAlta.isValid() && f.fechaAlta >= desde && f.fechaAlta < hasta) r.push_back(f);
    return r;
}

QString EntradaRondaxo(const FilaRondaxo& f)
{
    return f.apellido1 + u' ' + f.apellido2 + QStringLiteral(", ") + f.nombre;
}

int ProvinciaDeCP(std::int32_t cp)
{
    // The postcode arrives as a number, without its leading zero: 8001 / 1000 is 8, while 999 is
    // below the range and gives 0.
    return cp >= 1000 && cp <= 52999 ? cp / 1000 : 0;
}

DatosPaginaAlumno MapeaFilaRondaxo(const FilaRondaxo& f)
{
    DatosPaginaAlumno d;
    d.nombre = CapitalizaNombre(f.nombre + u' ' + f.apellido1 + u' ' + f.apellido2).left(40);
    QString dir = CapitalizaNombre(f.domicilio);
    // Each part depends on the one before: without a street number the floor and the letter are
    // dropped, and without a floor the letter is.
    if (!f.numero.isEmpty()) {
        dir += u' ' + f.numero;
        if (!f.piso.isEmpty()) {
            dir += QStringLiteral(", ") + f.piso + QStringLiteral("º");
            if (!f.letra.isEmpty()) dir += u' ' + f.letra.toUpper();
        }
    }
    d.dir = dir.left(50);
    d.poblacion = (!f.pueblo.isEmpty() ? CapitalizaNombre(f.pueblo)
                                       : !f.municipio.isEmpty() ? CapitalizaNombre(f.municipio) : QString())
                      .left(30);
    const std::int32_t v = ValorInicial(f.cp);
    d.cp = v == 0 ? QString() : FormateaAncho(f.cp.trimmed(), 5, QStringLiteral("0")).left(5);
    d.provincia = ProvinciaDeCP(v);
    d.tlf = f.telefono.left(20);
    d.tlf2 = f.telefono2.left(20);
    // The digits are cut to eight before the letter is added, so the letter keeps the ninth place:
    // "12.345.678" and "z" give "12345678Z".
    d.nif = (SoloDigitosAscii(f.dni).left(8) + f.nifLetra.left(1).toUpper()).left(9);
    return d;
}
