/*
 * Turns the FileSpecs of a cZip into changes to one ZIP archive and has libzip write them in a
 * single step. Zip and Delete both run Ejecuta, which settles the base folder, opens the archive
 * and then either deletes the entries Coincide finds or queues the files a Recolector gathers from
 * disk. The changes stay pending in the open libzip handle until zip_close, so an error or a
 * cancelling handler before that throws them away. The event handlers run inside the call, on the
 * caller's thread.
 */
#include "package/archivo/cZip.h"

#include "package/archivo/ZipComun.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <zip.h>

void InitZipDll()
{
    (void)zip_libzip_version();
}

int FixZipPathSeparators(QString& texto)
{
    return zipcomun::FixPathSeparators(texto);
}

namespace {

struct Elemento {
    QString ruta;   // absolute path on disk
    QString nombre; // entry name, "/" between folders
    // A folder's nombre ends in "/", so it is never taken for a duplicate of a file called the
    // same.
    bool carpeta = false;
};

bool TieneComodines(const QString& s)
{
    // Brackets do not make a pattern here: "a[1].txt" is looked up as a plain name.
    return s.contains(u'*') || s.contains(u'?');
}

// Windows patterns: "*.*" takes every name, with or without a dot.
QRegularExpression Patron(const QString& patron)
{
    const QString p = patron == QStringLiteral("*.*") ? QStringLiteral("*") : patron;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
}

// The name below the base; outside it, the path without its leading "/"
// and ".." steps, so that no entry written here can climb out on extraction.
QString NombreEntrada(const QDir& base, const QString& ruta, bool conCarpetas)
{
    if (!conCarpetas)
        return QFileInfo(ruta).fileName();
    // With base /w, /w/sub/a.jpg gives "sub/a.jpg", and /otra/b.txt gives "../otra/b.txt" and then
    // "otra/b.txt". The base itself ends up with an empty name, which the callers drop.
    QStringList partes = base.relativeFilePath(ruta).split(u'/', Qt::SkipEmptyParts);
    while (!partes.isEmpty() && (partes.first() == QStringLiteral("..") || partes.first() == QStringLiteral(".")))
        partes.removeFirst();
    return partes.join(u'/');
}

// Gathers what the specs name, in their order and without repeating an entry name. Spec tells a
// file, a named folder and a pattern apart, Carpeta calls itself for sub-folders, and every
// element goes through Anade. It holds a reference to the cZip, which must outlive it.
class Recolector {
public:
    Recolector(const cZip& z, const QDir& base, const QString& archivo) : z_(z), base_(base), archivo_(archivo) {}

    void Spec(QString spec)
    {
        spec.replace(u'\\', u'/');
        // An absolute spec stays absolute. The path is cleaned because Archivo and Carpeta compare
        // paths as plain text.
        const QString ruta = QDir::cleanPath(base_.absoluteFilePath(spec));
        const QFileInfo fi(ruta);
        if (!TieneComodines(fi.fileName())) {
            if (fi.isDir())
                Carpeta(ruta, nullptr, true);
            else if (fi.isFile())
                Archivo(fi);
            return;
        }
        Carpeta(fi.absolutePath(), &fi, false);
    }

    std::vector<Elemento> elementos;

private:
    void Archivo(const QFileInfo& fi)
    {
        if (fi.absoluteFilePath() == archivo_) // never the archive into itself
            return;
        Anade({fi.absoluteFilePath(), NombreEntrada(base_, fi.absoluteFilePath(), z_.StoreFolderNames()), false});
    }

    void Anade(Elemento e)
    {
        // The first path to claim a name wins. Carpeta takes a folder's files before its
        // sub-folders, so with flat names and one recursive pattern /w/b.txt wins over /w/s/b.txt.
        if (e.nombre.isEmpty() || vistos_.contains(e.nombre))
            return;
        vistos_.insert(e.nombre);
        elementos.push_back(std::move(e));
    }

    // The folder's files that match (all without a pattern), then its
    // sub-folders' when recursing; a named folder is also descended into
    // when recursing.
    void Carpeta(const QString& carpeta, const QFileInfo* patron, bool nombrada)
    {
        const QDir dir(carpeta);
        // The folder gets its entry before its files are looked at, so a pattern that matches no
        // file can still yield folder entries.
        if (z_.StoreDirectories() && z_.StoreFolderNames() && carpeta != base_.absolutePath()) {
            const QString n = NombreEntrada(base_, carpeta, true);
            if (!n.isEmpty())
                Anade({carpeta, n + u'/', true});
        }
        // Without recursion a folder named in a spec gives at most its own entry, none of its
        // files.
        if (nombrada && !z_.RecurseSubDirs())
            return;
        QDir::Filters filtro = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;
        // This also decides which sub-folders are entered. A file that a spec names outright is
        // taken hidden or not, as Spec does not go through this listing.
        if (z_.IncludeSystemAndHiddenFiles())
            filtro |= QDir::Hidden;
        QFileInfoList lista = dir.entryInfoList(filtro, QDir::Unsorted);
        // Sorting makes the order of the entries, and which duplicate wins, independent of the
        // file system.
        std::sort(lista.begin(), lista.end(),
                  [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
        const QRegularExpression re = patron ? Patron(patron->fileName()) : QRegularExpression();
        QStringList subcarpetas;
        for (const QFileInfo& fi : lista) {
            if (fi.isDir()) {
                // A link to a folder is passed over: followed, it could lead back to a parent and
                // the walk would not end.
                if (z_.RecurseSubDirs() && !fi.isSymLink())
                    subcarpetas << fi.absoluteFilePath();
            } else if (fi.isFile() && (!patron || re.match(fi.fileName()).hasMatch())) {
                Archivo(fi);
            }
        }
        for (const QString& s : subcarpetas)
            Carpeta(s, patron, false);
    }

    const cZip& z_;
    QDir base_;
    QString archivo_;
    QSet<QString> vistos_;
};

bool Coincide(const QString& nombreEntrada, const QStringList& specs, bool conCarpetas)
{
    QString n = nombreEntrada;
    if (n.endsWith(u'/'))
        n.chop(1);
    for (QString s : specs) {
        s.replace(u'\\', u'/');
        const QString objetivo = s.contains(u'/') && conCarpetas ? n : n.section(u'/', -1);
        if (TieneComodines(s) ? Patron(s.section(u'/', -1)).match(objetivo.section(u'/', -1)).hasMatch() &&
                                    (!s.contains(u'/') || objetivo.startsWith(s.section(u'/', 0, -2) + u'/'))
                              : QString::compare(objetivo, s, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

cZip::cZip() = default;

void cZip::MessageLevel(std::int32_t v)
{
    if (v >= 0 && v <= 2)
        nivelMensajes_ = v;
}

QString cZip::FileSpec(std::int32_t nIndex) const
{
    if (nIndex < 1 || nIndex > FileSpecCount())
        LanzaError(CodigoError::FueraDeIntervalo);
    // Callers count from 1, the list from 0: FileSpec(2) is specs_.at(1).
    return specs_.at(nIndex - 1);
}

std::int32_t cZip::AddFileSpec(const QString& sSpec)
{
    specs_ << sSpec;
    return 0;
}

void cZip::Zip()
{
    Ejecuta(false);
}

void cZip::Delete()
{
    Ejecuta(true);
}

void cZip::Ejecuta(bool borrar)
{
    // The base folder only anchors relative paths: the process's current
    // folder is never changed.
    const bool conBase = !basePath_.trimmed().isEmpty();
    const QDir base(conBase ? QDir(basePath_).absolutePath() : QDir::currentPath());
    if (conBase && !base.exists())
        LanzaError(CodigoError::RutaNoEncontrada, {}, basePath_);
    if (zipFile_.trimmed().isEmpty())
        LanzaError(52, QStringLiteral("No se ha indicado el archivo ZIP"));
    // A relative ZipFile also hangs from the base. Recolector gets this same cleaned path to keep
    // the archive out of itself.
    const QString archivo = QDir::cleanPath(base.absoluteFilePath(zipFile_));

    int codigo = 0;
    // Deleting needs an archive that exists, while adding may start a new one, which reaches the
    // disk at zip_close. With no handle to ask, the reason for a failure comes in codigo.
    zip_t* z = zip_open(zipcomun::Ruta(archivo).constData(), borrar ? 0 : ZIP_CREATE, &codigo);
    if (!z)
        zipcomun::Lanza(codigo, archivo);
    // Until zip_close succeeds the archive on disk is untouched.
    struct Descarta {
        // A reference, so that clearing z after a good close also disarms the destructor.
        zip_t*& z;
        ~Descarta()
        {
            if (z)
                zip_discard(z);
        }
    } descarta{z};

    auto cancela = [&](const QString& texto) {
        bool bCancel = false;
        if (Cancel)
            Cancel(texto, bCancel);
        if (bCancel)
            zipcomun::Cancelado();
    };
    auto informa = [&](const QString& texto) {
        QString t = texto;
        // Only the message is changed, on a copy: the entry "sub/a.jpg" is reported as
        // "sub\a.jpg".
        FixZipPathSeparators(t);
        if (Progress)
            Progress(1, t);
    };

    if (borrar) {
        const zip_int64_t n = zip_get_num_entries(z, 0);
        // zip_delete only marks the entry, so the indices do not shift and the loop can go
        // forwards.
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* c = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
            if (!c)
                continue;
            const QString nombre = QString::fromUtf8(c);
            if (!Coincide(nombre, specs_, nombresCarpeta_))
                continue;
            cancela(nombre);
            informa(QStringLiteral("deleting: ") + nombre);
            if (zip_delete(z, static_cast<zip_uint64_t>(i)) != 0)
                zipcomun::LanzaArchivo(z, archivo);
        }
    } else {
        Recolector r(*this, base, archivo);
        for (const QString& s : specs_)
            r.Spec(s);
        if (r.elementos.empty())
            LanzaError(CodigoError::ArchivoNoEncontrado, QStringLiteral("No hay ningún archivo que comprimir"));
        QByteArray clave;
        bool sinClave = false;
        for (const Elemento& e : r.elementos) {
            const QByteArray nombre = e.nombre.toUtf8();
            // The index of an entry with exactly this name, or a negative number when there is
            // none.
            const zip_int64_t existente = zip_name_locate(z, nombre.constData(), ZIP_FL_ENC_UTF_8);
            if (!e.carpeta && (actualiza_ || refresca_)) {
                zip_stat_t st;
                const bool hay = existente >= 0 && zip_stat_index(z, static_cast<zip_uint64_t>(existente), 0, &st) == 0;
                const qint64 enDisco = QFileInfo(e.ruta).lastModified().toSecsSinceEpoch();
                // Freshening replaces what the archive already has and adds no new file; updating
                // alone does add it.
                if (refresca_ && !hay)
                    continue;
                // Whole seconds are compared and a tie leaves the entry: stored at 1000 and 1000
                // on disk is skipped, 1001 on disk is replaced. st is filled only when hay is
                // true, so that test goes first.
                if (hay && (st.valid & ZIP_STAT_MTIME) && qint64(st.mtime) >= enDisco)
                    continue;
            }
            cancela(e.nombre);
            informa(QStringLiteral("  adding: ") + e.nombre);
            zip_int64_t indice;
            if (e.carpeta) {
                // zip_dir_add fails on a name already there, and a folder entry has no data to
                // renew.
                if (existente >= 0)
                    continue;
                indice = zip_dir_add(z, nombre.constData(), ZIP_FL_ENC_UTF_8);
            } else {
                // From byte 0 to the end of the file. libzip reads the data in zip_close, so the
                // file must stay in place until then.
                zip_source_t* fuente = zip_source_file_create(zipcomun::Ruta(e.ruta).constData(), 0, -1, nullptr);
                if (!fuente)
                    zipcomun::LanzaArchivo(z, e.ruta);
                indice = zip_file_add(z, nombre.constData(), fuente, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
                // The archive owns the source once it is added; after a failure it is still ours
                // to free.
                if (indice < 0)
                    zip_source_free(fuente);
            }
            if (indice < 0)
                zipcomun::LanzaArchivo(z, archivo);
            // Level 0, or one above 9, leaves the method and level to libzip.
            if (!e.carpeta && nivel_ >= 1 && nivel_ <= 9 &&
                zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, nivel_) != 0)
                zipcomun::LanzaArchivo(z, archivo);
            if (!e.carpeta && encrypt_ && !sinClave) {
                if (clave.isEmpty()) {
                    QString sPassword;
                    bool bCancel = false;
                    if (PasswordRequest)
                        PasswordRequest(sPassword, bCancel);
                    // Trimming only tells whether the password is blank; it is used as given,
                    // spaces included.
                    if (bCancel || sPassword.trimmed().isEmpty())
                        sinClave = true; // asked once per call
                    else
                        clave = sPassword.toUtf8();
                }
                if (!clave.isEmpty() &&
                    zip_file_set_encryption(z, static_cast<zip_uint64_t>(indice), ZIP_EM_AES_256, clave.constData()) != 0)
                    zipcomun::LanzaArchivo(z, archivo);
            }
        }
    }
    // The compressing and writing happen here. When it fails z is still open: its error is read
    // first, and descarta then discards it.
    if (zip_close(z) != 0)
        zipcomun::LanzaArchivo(z, archivo);
    z = nullptr;
}
