/*
 * Splits, joins, compares and looks up paths, and creates folders and temporary files. The
 * splitting functions work on the text alone and cut at whichever separator comes last; the rest
 * mostly turn "\" into "/" first. RutaExistente is the shared lookup that ignores case, and
 * RutaAbsoluta and RutaDentroDe finish by calling it. Failure is told by the return value, an
 * empty text, false or an error number, and not by raising.
 */
#include "runtime/FileFunction.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

bool EsSeparador(QChar c)
{
    return c == u'/' || c == u'\\';
}

qsizetype UltimoSeparador(const QString& ruta)
{
    // Each search gives -1 when it finds nothing, so the result is -1 only without any separator.
    // NombreArchivo relies on that: -1 + 1 starts at 0 and takes the whole text.
    return std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
}

// "C:" followed by a separator or nothing: a path of another system's drive.
bool EsRutaDeUnidad(const QString& ruta)
{
    return ruta.size() >= 2 && ruta[1] == u':' && ruta[0].isLetter()
        && (ruta.size() == 2 || EsSeparador(ruta[2]));
}

bool ExisteEntrada(const QString& ruta)
{
    const QFileInfo fi(ruta);
    // exists() follows links and is false for a broken one, which still occupies its name in the
    // folder.
    return fi.exists() || fi.isSymLink();
}

bool TieneComodines(const QString& nombre)
{
    return nombre.contains(u'*') || nombre.contains(u'?');
}

QString SinSeparadorFinal(QString ruta)
{
    // Stops at one character so that "/" stays the root instead of becoming empty.
    while (ruta.size() > 1 && EsSeparador(ruta.back()))
        ruta.chop(1);
    return ruta;
}

} // namespace

QString UneRuta(const QString& carpeta, const QString& nombre)
{
    if (!carpeta.isEmpty() && EsSeparador(carpeta.back()))
        return carpeta + nombre;
    return carpeta + u'/' + nombre;
}

bool ExisteCarpeta(const QString& ruta)
{
    if (ruta.isEmpty())
        return false;
    if (QFileInfo(ruta).isDir())
        return true;
    // The text is tried as given first, because "\" is a legal character in a Linux file name.
    return ruta.contains(u'\\') && QFileInfo(RutaNativa(ruta)).isDir();
}

bool ExisteArchivo(const QString& ruta)
{
    if (ruta.isEmpty())
        return false;
    const QString nombre = NombreArchivo(ruta);
    if (nombre.isEmpty())
        return false;
    if (!TieneComodines(nombre)) {
        if (QFileInfo(ruta).isFile())
            return true;
        return ruta.contains(u'\\') && QFileInfo(RutaNativa(ruta)).isFile();
    }
    // The system's file search: wildcards, and letter case does not matter.
    QString carpeta = CarpetaPadre(RutaNativa(ruta));
    if (carpeta.isEmpty())
        carpeta = RutaNativa(ruta).startsWith(u'/') ? QStringLiteral("/") : QStringLiteral(".");
    const QDir dir(carpeta);
    // QDir matches name filters without regard to case unless told otherwise, and QDir::Files
    // leaves folders out.
    return !dir.entryList({nombre}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

QString Extension(const QString& ruta)
{
    const qsizetype punto = ruta.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder's name, as in "/a/b.d/leeme".
    if (punto < 0 || punto < UltimoSeparador(ruta))
        return {};
    return ruta.mid(punto + 1);
}

QString NombreArchivo(const QString& ruta)
{
    return ruta.mid(UltimoSeparador(ruta) + 1);
}

QString NombreSinExtension(const QString& ruta)
{
    const QString nombre = NombreArchivo(ruta);
    const qsizetype punto = nombre.lastIndexOf(u'.');
    return punto < 0 ? nombre : nombre.left(punto);
}

QString CarpetaPadre(const QString& ruta)
{
    const qsizetype sep = UltimoSeparador(ruta);
    // "/foto.jpg" and "foto.jpg" both give "", so a caller that must tell them apart has to look
    // at the leading "/" itself.
    return sep < 0 ? QString() : ruta.left(sep);
}

QString ArchivoTemporal(const QString& carpeta)
{
    const QString dir = carpeta.isEmpty() ? QDir::tempPath() : carpeta;
    QTemporaryFile archivo(UneRuta(dir, QStringLiteral("~XXXXXXX.tmp")));
    // Otherwise the destructor would delete the file on return and free the name.
    archivo.setAutoRemove(false);
    if (!archivo.open())
        return {};
    const QString nombre = archivo.fileName();
    archivo.close();
    return nombre;
}

QString CreaCarpetaTemporal(const QString& prefijo)
{
    QTemporaryDir dir(UneRuta(QDir::tempPath(), prefijo + QStringLiteral("-XXXXXX")));
    if (!dir.isValid())
        return {};
    // From here the folder outlives this object; a failed creation has already returned above.
    dir.setAutoRemove(false);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

// Works from the deepest folder upwards: it calls itself on the parent before making its own
// level. The recursion ends at a folder that exists or at an empty parent, which is the root or
// the start of a relative path.
std::int16_t CreaCarpetas(const QString& ruta)
{
    const QString carpeta = SinSeparadorFinal(RutaNativa(ruta));
    if (carpeta.isEmpty() || QFileInfo(carpeta).isDir())
        return 0;
    // Another system's drive does not exist here; making "C:" a folder of
    // the working folder would only scatter copies of the tree.
    if (EsRutaDeUnidad(carpeta))
        return CodigoError::RutaNoEncontrada;
    const QString padre = CarpetaPadre(carpeta);
    if (!padre.isEmpty()) {
        // The first failure goes back up unchanged, and no level below it is tried.
        const std::int16_t r = CreaCarpetas(padre);
        if (r != 0)
            return r;
    }
    if (::mkdir(QFile::encodeName(carpeta).constData(), 0777) == 0)
        return 0;
    // Saved at once, since the file query that follows may overwrite errno.
    const int err = errno;
    // A plain file of that name also gives EEXIST, so only a folder counts as success.
    if (err == EEXIST && QFileInfo(carpeta).isDir())
        return 0; // made meanwhile by someone else
    return NumeroErrorArchivo(err);
}

QString LimpiaNombreArchivo(const QString& nombre)
{
    QString r = nombre;
    for (QChar& c : r) {
        switch (c.unicode()) {
        case u'\\': case u'/': case u':': case u'*': case u'?':
        case u'"': case u'<': case u'>': case u'|':
            c = u'_';
            break;
        default:
            break;
        }
    }
    if (r == QStringLiteral(".") || r == QStringLiteral(".."))
        r.fill(u'_');
    return r;
}

QString RutaRelativa(const QString& ruta, const QString& base)
{
    const QString r = RutaNativa(ruta);
    QString b = RutaNativa(base);
    // The roots "/" and "C:/" keep their final separator; the cut by b.size() below counts on it.
    const bool raiz = b == QStringLiteral("/") || (b.size() == 3 && b.mid(1) == QStringLiteral(":/"));
    if (!raiz)
        b = SinSeparadorFinal(b);
    if (b.isEmpty())
        return r;
    // The added "/" closes the last element, so "/A/BC" and "/A/B" agree only up to "/A/".
    const QString er = r + u'/';
    const QString eb = b + u'/';
    // The last separator up to which both agree, letter for letter.
    qsizetype m = -1;
    for (qsizetype i = er.indexOf(u'/'); i >= 0; i = er.indexOf(u'/', i + 1)) {
        if (eb.size() < i + 1 || QStringView(er).left(i + 1) != QStringView(eb).left(i + 1))
            break;
        m = i;
    }
    if (m < 0)
        return r;
    if (raiz)
        return r.mid(b.size());
    QString resultado;
    // Each "/" left in the base after the shared part ends one folder to climb out of. For
    // "/A/C/f.txt" against "/A/B", m is 2 and "/A/B/" has one more, giving "../" and then
    // "C/f.txt".
    for (qsizetype i = m + 1; i < eb.size(); ++i)
        if (eb[i] == u'/')
            resultado += QStringLiteral("../");
    // When the path is the base or a parent of it, m + 1 lies past its end and mid() adds nothing;
    // "../" is then trimmed to "..".
    resultado += r.mid(m + 1);
    while (resultado.endsWith(u'/'))
        resultado.chop(1);
    return resultado;
}

QString RutaAbsoluta(const QString& ruta, const QString& base)
{
    const QString r = RutaNativa(ruta);
    if (EsRutaDeUnidad(r))
        return r;
    if (r.startsWith(u'/'))
        return RutaExistente(r);
    QString actual = RutaNativa(base);
    // A base of "/" becomes empty here, so adding "/f.txt" gives "/f.txt" and not "//f.txt".
    while (actual.endsWith(u'/'))
        actual.chop(1);
    // An empty path splits into one empty element, so the result is the base followed by "/".
    const QStringList elementos = r.split(u'/');
    for (const QString& e : elementos) {
        // Steps back by text, without following links. At the root the parent of "" is "" again,
        // so surplus ".." steps have no effect.
        if (e == QStringLiteral(".."))
            actual = CarpetaPadre(actual);
        else if (e != QStringLiteral("."))
            actual += u'/' + e;
    }
    return RutaExistente(actual);
}

QString RutaNativa(const QString& ruta)
{
    QString r = ruta;
    r.replace(u'\\', u'/');
    return r;
}

bool RutaDentroDeCarpeta(const QString& ruta, const QString& carpeta, Qt::CaseSensitivity mayusculas,
                         bool laCarpetaCuenta)
{
    if (ruta.isEmpty() || carpeta.isEmpty())
        return false;
    const QString r = QDir::cleanPath(RutaNativa(ruta));
    QString c = QDir::cleanPath(RutaNativa(carpeta));
    // Compared before the "/" is added, because a cleaned path has none at its end.
    if (r.compare(c, mayusculas) == 0)
        return laCarpetaCuenta;
    // The closing "/" makes the prefix test respect whole elements. The root already ends in one,
    // and "//" would match nothing.
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return r.startsWith(c, mayusculas);
}

QString RutaExistente(const QString& ruta)
{
    if (ruta.isEmpty() || ExisteEntrada(ruta))
        return ruta;
    const QString r = RutaNativa(ruta);
    if (ExisteEntrada(r))
        return r;
    // Walks the elements from left to right; actual holds the part already matched, in the
    // spelling found on disk.
    const QStringList elementos = r.split(u'/');
    QString actual;
    for (qsizetype i = 0; i < elementos.size(); ++i) {
        const QString& e = elementos[i];
        const QString siguiente = i == 0 ? e : actual + u'/' + e;
        // Empty, "." and ".." elements are passed on without a lookup. The first element of an
        // absolute path is empty, so the next one becomes "/" plus its name.
        if (e.isEmpty() || e == QStringLiteral(".") || e == QStringLiteral("..") || ExisteEntrada(siguiente)) {
            actual = siguiente;
            continue;
        }
        QString carpeta = i == 0 ? QStringLiteral(".") : (actual.isEmpty() ? QStringLiteral("/") : actual);
        // Sorted, so the pick among names that differ only in case does not depend on the order
        // the file system lists them.
        const QStringList hay = QDir(carpeta).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString encontrado;
        for (const QString& h : hay) {
            if (QString::compare(h, e, Qt::CaseInsensitive) == 0) {
                encontrado = h;
                break;
            }
        }
        if (encontrado.isEmpty()) {
            // The rest cannot exist: keep it as given.
            QStringList resto = elementos.mid(i);
            return i == 0 ? resto.join(u'/') : actual + u'/' + resto.join(u'/');
        }
        actual = i == 0 ? encontrado : actual + u'/' + encontrado;
    }
    return actual;
}

QString RutaDentroDe(const QString& base, const QString& nombreExterno)
{
    const QString n = RutaNativa(nombreExterno);
    const bool unidad = n.size() >= 2 && n[1] == u':' && n[0].isLetter(); // "C:\x" and "C:x" alike
    // A null character would cut the name short once it is handed to the system as a C string.
    if (n.isEmpty() || n.startsWith(u'/') || unidad || n.contains(QChar(0)))
        return {};
    QStringList partes;
    for (const QString& p : n.split(u'/', Qt::SkipEmptyParts)) {
        // Refused, not resolved: "sub/../x" is turned down even though it would end inside the
        // base.
        if (p == QStringLiteral(".."))
            return {};
        if (p != QStringLiteral("."))
            partes << p;
    }
    // Names such as "." leave no element and would stand for the base itself.
    if (partes.isEmpty())
        return {};
    return RutaExistente(UneRuta(base, partes.join(u'/')));
}

bool CarpetaQuedaDentro(const QString& carpeta, const QString& base)
{
    // The real path with links resolved; it is empty when the base does not exist.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (realBase.isEmpty() || carpeta.isEmpty())
        return false;
    QString existente = QDir::cleanPath(QFileInfo(RutaNativa(carpeta)).absoluteFilePath());
    // Drops one missing element per pass: for "base/nueva/otra" with neither made, it stops at
    // "base".
    for (;;) {
        const QFileInfo fi(existente);
        if (fi.exists() || fi.isSymLink())
            break;
        const QString padre = CarpetaPadre(existente);
        if (padre.isEmpty() || padre == existente)
            return false;
        existente = padre;
    }
    // Empty for a link that leads nowhere: mkdir would fail on it, or make
    // its target.
    const QString real = QFileInfo(existente).canonicalFilePath();
    // The folder itself counts, since the deepest existing element may be the base when all below
    // it is still missing.
    return !real.isEmpty() && RutaDentroDeCarpeta(real, realBase, Qt::CaseSensitive, true);
}

std::int16_t NumeroErrorArchivo(int numeroSistema)
{
    switch (numeroSistema) {
    case 0: return 0;
    case ENOENT: return CodigoError::ArchivoNoEncontrado;
    case ENOTDIR: return CodigoError::RutaNoEncontrada;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: return CodigoError::PermisoDenegado;
    case EEXIST: return CodigoError::ArchivoYaExiste;
    case ENOSPC: case EDQUOT: case EFBIG: case kTamañoMaximoPrograma: case kTamañoMaximoDisco:
        return CodigoError::DiscoLleno;
    case EIO: return CodigoError::ErrorEntradaSalida;
    case ENAMETOOLONG: case EINVAL: return 52; // bad file name or number
    // Other values, such as EMFILE, become 75.
    default: return CodigoError::ErrorAccesoRuta;
    }
}

bool CarpetaEscribible(const QString& carpeta)
{
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
        return false;
    // The destructor removes the trial file, whichever way the function returns.
    QTemporaryFile prueba(UneRuta(carpeta, QStringLiteral(".velmora-XXXXXX")));
    return prueba.open();
}
