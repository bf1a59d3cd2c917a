/*
 * Reads and writes single values in a small sectioned text file, going back to the file on every
 * call and caching nothing. Reading and writing both load the lines through LeeLineas, bring the
 * key to one form with NormalizaClave and walk the sections in file order. A write edits the lines
 * in memory and then replaces the whole file through QSaveFile. The only shared state is the path
 * override, which both consult through ArchivoRegistro.
 */
#include "platform/Registro.h"

#include "platform/ConfirmaGuardado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <sys/stat.h>

namespace {

QString g_archivo;

// Our own small file: anything larger is not ours.
constexpr qint64 kTamañoMaximo = 1 << 20;

// Gives every spelling of a key one form: "hkey_users/ a /" becomes "hkey_users\a". Case is kept,
// so callers must compare without it.
QString NormalizaClave(QString clave)
{
    clave.replace(u'/', u'\\');
    QStringList partes = clave.split(u'\\', Qt::SkipEmptyParts);
    for (auto& p : partes)
        p = p.trimmed();
    // A part made only of blanks becomes empty after trimming, too late for the split to have
    // dropped it.
    partes.removeAll(QString());
    return partes.join(u'\\');
}

QString NombreValor(const QString& valor)
{
    return valor.isEmpty() ? QStringLiteral("@") : valor;
}

// Nothing when the file exists but cannot be read or is not ours.
std::optional<QStringList> LeeLineas(const QString& archivo)
{
    QFile f(archivo);
    if (!f.exists())
        return QStringList{};
    if (f.size() > kTamañoMaximo || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.read(kTamañoMaximo)).split(u'\n');
}

bool EsCabecera(const QString& linea, QString& clave)
{
    if (!linea.startsWith(u'[') || !linea.endsWith(u']'))
        return false;
    clave = NormalizaClave(linea.mid(1, linea.size() - 2));
    return true;
}

} // namespace

QString ArchivoRegistro()
{
    if (!g_archivo.isEmpty())
        return g_archivo;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Corvane/Velmora/Registro.ini");
}

void FijaArchivoRegistro(const QString& ruta)
{
    g_archivo = ruta;
}

std::optional<QString> LeeValorRegistro(const QString& clave, const QString& valor)
{
    const QString buscada = NormalizaClave(clave);
    const QString nombre = NombreValor(valor);
    bool dentro = false;
    const auto lineas = LeeLineas(ArchivoRegistro());
    if (!lineas)
        return std::nullopt;
    for (QString linea : *lineas) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(u';') || linea.startsWith(u'#'))
            continue;
        QString c;
        if (EsCabecera(linea, c)) {
            // Each header sets the flag anew, so if a key has two sections both are searched and
            // the first match wins.
            dentro = c.compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro)
            continue;
        // Only the first "=" splits the line, so "ImagePath=/x --dir=/a=b" yields "/x --dir=/a=b".
        const qsizetype igual = linea.indexOf(u'=');
        if (igual < 0)
            continue;
        if (linea.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed();
    }
    return std::nullopt;
}

bool EscribeValorRegistro(const QString& clave, const QString& valor, const QString& dato)
{
    const QString buscada = NormalizaClave(clave);
    const QString nombre = NombreValor(valor);
    QString limpio = dato;
    // A line break in the data would start a new line in the store, perhaps one that reads as a
    // header; "3\nlinea" is kept as "3 linea".
    limpio.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString nueva = nombre + u'=' + limpio;

    const auto leidas = LeeLineas(ArchivoRegistro());
    // An unreadable store stops the write here; going on with no lines would replace its content
    // with one value.
    if (!leidas)
        return false;
    QStringList lineas = *leidas;
    // The final newline splits into an empty last line, which would add a blank line at each write
    // if it stayed.
    while (!lineas.isEmpty() && lineas.last().trimmed().isEmpty())
        lineas.removeLast();
    // Index just past the last line of the key's section, or -1 while no such section is found. A
    // header at 0 with one value at 1 gives 2, where a new value is inserted.
    qsizetype finSeccion = -1;
    bool dentro = false, hecho = false;
    for (qsizetype i = 0; i < lineas.size() && !hecho; ++i) {
        const QString linea = lineas.at(i).trimmed();
        QString c;
        if (EsCabecera(linea, c)) {
            dentro = c.compare(buscada, Qt::CaseInsensitive) == 0;
            if (dentro)
                finSeccion = i + 1;
            continue;
        }
        if (!dentro)
            continue;
        finSeccion = i + 1;
        const qsizetype igual = linea.indexOf(u'=');
        if (igual > 0 && !linea.startsWith(u';') && !linea.startsWith(u'#')
            && linea.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) == 0) {
            lineas[i] = nueva;
            hecho = true;
        }
    }
    if (!hecho) {
        if (finSeccion >= 0) {
            lineas.insert(finSeccion, nueva);
        } else {
            lineas << QString() << u'[' + buscada + u']' << nueva;
        }
    }

    const QString archivo = ArchivoRegistro();
    // The settings folders and file are this user's alone, whatever the umask.
    const QString carpeta = QFileInfo(archivo).absolutePath();
    QStringList faltan;
    // Climbs from the folder to the first parent that exists, putting each missing one in front so
    // that parents are made before children. The root is its own parent, which ends the loop.
    for (QString c = carpeta; !c.isEmpty() && !QFileInfo(c).exists() && c != QFileInfo(c).path(); c = QFileInfo(c).path())
        faltan.prepend(c);
    for (const QString& c : std::as_const(faltan))
        ::mkdir(QFile::encodeName(c).constData(), 0700);
    const bool nuevo = !QFileInfo::exists(archivo);
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (nuevo)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                         | QFileDevice::WriteUser);
    const QByteArray datos = (lineas.join(u'\n') + u'\n').toUtf8();
    return f.write(datos) == datos.size() && ConfirmaGuardado(f);
}
