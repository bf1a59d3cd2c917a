#include "package/backup/TablasServidor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace {
const QString kNoCoincide = QStringLiteral(
    "No se puede restaurar esta copia de seguridad: la tabla %1 %2 desde que se hizo la copia, y el servidor "
    "guarda su propia descripción de cada tabla fuera de la carpeta de datos, así que con los archivos de la "
    "copia esa tabla quedaría dañada; no se ha cambiado nada");
const QString kOtraEstructura = QStringLiteral("ha cambiado de estructura");
const QString kRehecha = QStringLiteral("se ha vuelto a crear o se ha vaciado entera");
const QString kNueva = QStringLiteral("se ha creado");
const QString kQuitada = QStringLiteral("se ha borrado");
const QString kIlegible = QStringLiteral("no se ha podido comparar con la del servidor, y puede haber cambiado");
const QString kFueraDeLaCarpeta = QStringLiteral(
    "No se puede restaurar esta copia de seguridad: el servidor guarda los datos de la tabla %1 fuera de la "
    "carpeta de datos, así que la copia no los tiene y esa tabla no quedaría restaurada; no se ha cambiado nada");

// Where every page of a tablespace names its number.
constexpr qint64 kPosicionEspacio = 34;
// Far beyond any definition file the server writes.
constexpr qint64 kLargoMaximoDefinicion = 64 << 20;

// The tablespace number in the first page's header; empty when it cannot
// be read.
QByteArray NumeroEspacio(const QString& ibd)
{
    QFile f(ibd);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(kPosicionEspacio))
        return {};
    const QByteArray n = f.read(4);
    return n.size() == 4 ? n : QByteArray();
}

// Whether two definition files hold the same bytes; leida false when either
// cannot be read whole.
bool MismaDefinicion(const QString& a, const QString& b, bool& leida)
{
    QFile fa(a), fb(b);
    leida = fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.size() <= kLargoMaximoDefinicion
            && fb.size() <= kLargoMaximoDefinicion;
    if (!leida || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 16), y = fb.read(1 << 16);
        if (x.isEmpty() || x.size() != y.size()) {
            leida = false;
            return false;
        }
        if (x != y)
            return false;
    }
    return true;
}

constexpr int kMotorMyISAM = 9;
constexpr int kMotorInnoDB = 12;
constexpr int kMotorAria = 42;

// The engine a definition file's header names (a partitioned table's and a
// view's name none); -1 when it cannot be read. Only the header is read.
int MotorDefinicion(const QString& frm)
{
    QFile f(frm);
    const QByteArray h = f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
    return h.size() == 4 && uchar(h[0]) == 0xfe && h[1] == 1 ? uchar(h[3]) : -1;
}

bool DefinicionInnoDB(const QString& frm)
{
    return MotorDefinicion(frm) == kMotorInnoDB;
}

QSet<QString> TablasInnoDB(const QStringList& archivos)
{
    QSet<QString> tablas;
    for (const QString& a : archivos)
        if (a.endsWith(QLatin1String(".ibd")))
            tablas.insert(a.chopped(4));
    return tablas;
}

// The table whose definition file describes this tablespace: a partition's
// is its table's ("#" never stands for itself in a file's name).
QString TablaDe(const QString& espacio)
{
    const qsizetype p = espacio.indexOf(QLatin1String("#P#"), 0, Qt::CaseInsensitive);
    return p > 0 ? espacio.left(p) : espacio;
}
} // namespace

QString TablaConDatosFuera(const QString& carpeta, const QStringList& archivos)
{
    const QSet<QString> espacios = TablasInnoDB(archivos);
    for (const QString& a : archivos)
        if (a.endsWith(QLatin1String(".frm")) && !espacios.contains(a.chopped(4))
            && DefinicionInnoDB(QDir(carpeta).filePath(a)))
            return a.chopped(4);
    // A MyISAM or Aria table given a DATA or INDEX DIRECTORY: the server
    // keeps that file elsewhere, behind a link, which no copy holds.
    const QSet<QString> todos(archivos.cbegin(), archivos.cend());
    for (const QString& a : archivos)
        for (const auto& [uno, otro] : {std::pair{".MYD", ".MYI"}, {".MYI", ".MYD"}, {".MAD", ".MAI"}, {".MAI", ".MAD"}})
            if (a.endsWith(QLatin1String(uno)) && !todos.contains(a.chopped(4) + QLatin1String(otro)))
                return TablaDe(a.chopped(4));
    // Given both, neither file is in the folder: the definition says whose.
    for (const QString& a : archivos) {
        if (!a.endsWith(QLatin1String(".frm")))
            continue;
        const int motor = MotorDefinicion(QDir(carpeta).filePath(a));
        const char* resto = motor == kMotorMyISAM ? ".MYD" : motor == kMotorAria ? ".MAD" : nullptr;
        if (resto && !todos.contains(a.chopped(4) + QLatin1String(resto)))
            return a.chopped(4);
    }
    return {};
}

QString TablasQueNoCoinciden(const QString& copia, const QStringList& archivos, const QString& datos)
{
    const QDir c(copia), d(datos);
    const QSet<QString> deCopia = TablasInnoDB(archivos);
    // A MyISAM or Aria table's files with its definition, links and all:
    // without them its definition would be taken for one kept elsewhere.
    const QStringList archivosVivos
        = d.entryList({QStringLiteral("*.ibd"), QStringLiteral("*.frm"), QStringLiteral("*.MYD"),
                       QStringLiteral("*.MYI"), QStringLiteral("*.MAD"), QStringLiteral("*.MAI")},
                      QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    const QSet<QString> vivas = TablasInnoDB(archivosVivos);
    // Restored, such a table would keep the server's rows, whatever the
    // backup says.
    for (const QString& t : {TablaConDatosFuera(copia, archivos), TablaConDatosFuera(datos, archivosVivos)})
        if (!t.isEmpty())
            return kFueraDeLaCarpeta.arg(t);
    QStringList todas = (deCopia + vivas).values();
    todas.sort();
    for (const QString& t : todas) {
        const QString tabla = TablaDe(t);
        if (!vivas.contains(t))
            return kNoCoincide.arg(tabla, kQuitada);
        if (!deCopia.contains(t))
            return kNoCoincide.arg(tabla, kNueva);
        const QString frmCopia = c.filePath(tabla + QStringLiteral(".frm")),
                      frmViva = d.filePath(tabla + QStringLiteral(".frm"));
        // The engine's own tables (a full-text index's) have no definition
        // file on either side: their number alone tells. Only the backup's
        // own files are read, never one through a link.
        const bool enCopia = archivos.contains(tabla + QStringLiteral(".frm")), enViva = QFileInfo::exists(frmViva);
        if (enCopia != enViva)
            return kNoCoincide.arg(tabla, kOtraEstructura);
        if (enCopia) {
            bool leida = false;
            const bool misma = MismaDefinicion(frmCopia, frmViva, leida);
            if (!leida)
                return kNoCoincide.arg(tabla, kIlegible);
            if (!misma)
                return kNoCoincide.arg(tabla, kOtraEstructura);
        }
        const QByteArray n = NumeroEspacio(c.filePath(t + QStringLiteral(".ibd")));
        const QByteArray v = NumeroEspacio(d.filePath(t + QStringLiteral(".ibd")));
        if (n.isEmpty() || v.isEmpty())
            return kNoCoincide.arg(tabla, kIlegible);
        if (n != v)
            return kNoCoincide.arg(tabla, kRehecha);
    }
    return {};
}
