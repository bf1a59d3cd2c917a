/*
 * Reads ZIP archives through libzip: Directory fills a list that callers inspect and mark, and
 * Unzip extracts from the archive or only tests it. Both open the file anew through Archivo, which
 * applies the size and count limits before either loop begins. Unzip walks the archive and not the
 * list; the two meet only in the full entry names of the selected items, so an empty list means no
 * filter. Each file entry passes the filter, the cancel event, the overwrite decision and the
 * password step before its bytes are copied in pieces. Failures and cancellation raise, and files
 * confirmed earlier in the run stay on disk.
 */
#include "package/archivo/cUnzip.h"

#include "package/archivo/RutaEntrada.h"
#include "package/archivo/ZipComun.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

void InitUnzipDll()
{
    (void)zip_libzip_version();
}

int FixUnzipPathSeparators(QString& texto)
{
    return zipcomun::FixPathSeparators(texto);
}

void SplitUnzipPath(QString& nombre, QString& carpeta)
{
    // A NUL ends the name: it and what follows are dropped before separators are looked for.
    const qsizetype nul = nombre.indexOf(QChar(0));
    if (nul >= 0)
        nombre.truncate(nul);
    const int p = FixUnzipPathSeparators(nombre);
    // The position counts from 1 and is that of the first character after the last separator. With
    // p = 5 the folder takes the first 3 characters, the separator at index 3 is dropped and the
    // name starts at index 4.
    if (p > 1) {
        carpeta = nombre.left(p - 2);
        nombre = nombre.mid(p - 1);
    }
}

// Unzip uses the result as its filter key, so the separators must match those it gives the
// archive's own names. An empty folder adds no leading "/".
QString BuildEntryPath(const QString& carpeta, const QString& nombre)
{
    QString r = carpeta.isEmpty() ? nombre : carpeta + u'/' + nombre;
    r.replace(u'\\', u'/');
    return r;
}

namespace {

// What OverwritePrompt may answer. A value outside this set counts as No, since Unzip replaces a
// file only on Si or SiATodo.
enum Respuesta : std::int32_t { No = 100, Si = 102, SiATodo = 103, NoATodo = 104 };

qint64 MB(qint64 bytes)
{
    // Rounds up, so a limit of 1 byte reads as 1 MB and one of 1048577 bytes as 2 MB.
    return (bytes + (1 << 20) - 1) >> 20;
}

// A size in whole megabytes, as it is: "más de" what it passes when it is
// not a whole number of them.
QString TextoMB(qint64 bytes)
{
    // The shift drops the remainder, which the text then admits: 1048576 bytes give "1 MB",
    // 1572864 give "más de 1 MB".
    const qint64 enteros = bytes >> 20;
    return (bytes % (1 << 20) == 0 ? QStringLiteral("%1 MB") : QStringLiteral("más de %1 MB")).arg(enteros);
}

// An archive opened for reading, refused whole, before anything is
// written, when its directory lists more entries, or declares an entry or
// all of them together larger, than a container may hold.
struct Archivo {
    zip_t* z = nullptr;
    Archivo(const QString& ruta, qint64 limite)
    {
        int codigo = 0;
        z = zip_open(zipcomun::Ruta(ruta).constData(), ZIP_RDONLY, &codigo);
        if (!z)
            zipcomun::Lanza(codigo, ruta);
        // The destructor does not run for an object whose constructor throws, so the handle is
        // released here when a limit is passed.
        try {
            Comprueba(ruta, limite);
        } catch (...) {
            zip_discard(z);
            throw;
        }
    }
    // Discarding closes the archive without writing anything back to it.
    ~Archivo() { zip_discard(z); }
    void Comprueba(const QString& ruta, qint64 limite) const
    {
        const zip_int64_t n = zip_get_num_entries(z, 0);
        if (n > topes::kEntradas)
            LanzaError(CodigoError::Desbordamiento,
                       QStringLiteral("El archivo ZIP tiene más entradas de las que se pueden extraer"), ruta);
        qint64 total = 0;
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            // An entry with no known size cannot be judged here and is passed over; Unzip still
            // counts its bytes as they are read.
            if (zip_stat_index(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0
                || !(st.valid & ZIP_STAT_SIZE))
                continue;
            // Compared unsigned, before the cast to qint64, so an enormous declared size cannot
            // turn negative and slip under the cap. The clamp to 1 << 62 keeps the cast in the
            // message positive too. The cap itself is allowed, hence the "+ 1" where the text says
            // "menos de".
            if (st.size > zip_uint64_t(topes::kBytesEntrada))
                LanzaError(CodigoError::Desbordamiento,
                           QStringLiteral("El archivo ZIP no se puede extraer: su entrada «%1» ocuparía %2, y una "
                                          "entrada ha de ocupar menos de %3.")
                               .arg(QString::fromUtf8((st.valid & ZIP_STAT_NAME) ? st.name : ""),
                                    TextoMB(qint64(std::min<zip_uint64_t>(st.size, 1ull << 62))),
                                    TextoMB(topes::kBytesEntrada + 1)),
                           ruta);
            total += qint64(st.size);
            if (total > limite)
                LanzaError(CodigoError::Desbordamiento,
                           QStringLiteral("El archivo ZIP no se puede extraer: sus entradas ocuparían más de %1 MB, "
                                          "lo más que se puede extraer de un archivo.")
                               .arg(MB(limite)),
                           ruta);
        }
    }
    // A copy would discard the same handle twice.
    Archivo(const Archivo&) = delete;
    Archivo& operator=(const Archivo&) = delete;
};

QString Metodo(zip_uint16_t m)
{
    switch (m) {
    case ZIP_CM_STORE: return QStringLiteral("Stored");
    case ZIP_CM_DEFLATE: return QStringLiteral("Deflate");
    case ZIP_CM_DEFLATE64: return QStringLiteral("Deflate64");
    case ZIP_CM_BZIP2: return QStringLiteral("BZip2");
    case ZIP_CM_LZMA: return QStringLiteral("LZMA");
    case ZIP_CM_XZ: return QStringLiteral("XZ");
    default: return QStringLiteral("Unknown");
    }
}

// Saturates instead of wrapping: 0x80000000 becomes 0x7fffffff, so a listed size at that maximum
// may stand for a larger one.
std::int32_t Int32(zip_uint64_t v)
{
    return v > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(v);
}

} // namespace

void cUnzip::ZipFile(const QString& v)
{
    zipFile_ = v;
    // The indexes and selections belong to the previous archive; Directory must be called again to
    // list the new one.
    lista_.clear();
}

const cUnzip::Entrada& cUnzip::En(std::int32_t lIndex) const
{
    // Callers count from 1, the vector from 0. The other per-entry methods rely on this check.
    if (lIndex < 1 || lIndex > FileCount())
        LanzaError(CodigoError::FueraDeIntervalo);
    return lista_[static_cast<size_t>(lIndex - 1)];
}

QString cUnzip::Filename(std::int32_t i) const { return En(i).nombre; }
QString cUnzip::FileDirectory(std::int32_t i) const { return En(i).carpeta; }
std::int32_t cUnzip::FileSize(std::int32_t i) const { return En(i).tamano; }
std::int32_t cUnzip::FileCompressionRatio(std::int32_t i) const { return En(i).razon; }
QDateTime cUnzip::FileDate(std::int32_t i) const { return En(i).fecha; }
std::int32_t cUnzip::FileCRC(std::int32_t i) const { return En(i).crc; }
QString cUnzip::FileCompressionMethod(std::int32_t i) const { return En(i).metodo; }
bool cUnzip::FileEncrypted(std::int32_t i) const { return En(i).cifrada; }
bool cUnzip::FileSelected(std::int32_t i) const { return En(i).seleccionada; }

void cUnzip::FileSelected(std::int32_t i, bool v)
{
    // Called only for its range check: it returns a const reference, so the write below indexes
    // the vector itself.
    En(i);
    lista_[static_cast<size_t>(i - 1)].seleccionada = v;
}

std::int32_t cUnzip::FilePackedSize(std::int32_t i) const
{
    // Worked back from a ratio in whole hundredths, so the result is rounded down: 337 packed
    // bytes of 1000 store a ratio of 33 and give 330. The product is taken in 64 bits because two
    // large 32-bit values would overflow. A ratio above 100, for data that grew when packed, can
    // push the result past 32 bits, which raises.
    const qint64 r = qint64(En(i).razon) * En(i).tamano / 100;
    if (r > 0x7fffffff || r < -0x7fffffffLL - 1)
        LanzaError(CodigoError::Desbordamiento);
    return static_cast<std::int32_t>(r);
}

// Does not clear the list first: a second call without setting ZipFile repeats the entries. An
// error midway leaves those already added. New entries start out selected.
std::int32_t cUnzip::Directory()
{
    if (zipFile_.isEmpty())
        LanzaError(52, QStringLiteral("No se ha indicado el archivo ZIP"));
    Archivo a(zipFile_, LimiteExtraccion);
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(a.z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME))
            zipcomun::LanzaArchivo(a.z, zipFile_);
        Entrada e;
        e.nombre = QString::fromUtf8(st.name);
        SplitUnzipPath(e.nombre, e.carpeta);
        // A name ending in a separator leaves nothing after the split: "docs/" gives the folder
        // "docs" and an empty name.
        if (e.nombre.isEmpty()) // a folder entry
            continue;
        e.tamano = (st.valid & ZIP_STAT_SIZE) ? Int32(st.size) : 0;
        // The packed size in hundredths of the size, so that
        // FilePackedSize gives the packed size back.
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.size > 0)
            e.razon = Int32(st.comp_size * 100 / st.size);
        e.metodo = (st.valid & ZIP_STAT_COMP_METHOD) ? Metodo(st.comp_method) : QString();
        if (st.valid & ZIP_STAT_MTIME)
            e.fecha = QDateTime::fromSecsSinceEpoch(st.mtime);
        // The 32 bits are kept but read as signed, so a CRC of 0xFFFFFFFF is listed as -1.
        e.crc = (st.valid & ZIP_STAT_CRC) ? static_cast<std::int32_t>(st.crc) : 0;
        e.cifrada = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        lista_.push_back(std::move(e));
    }
    return 0;
}

bool cUnzip::Unzip()
{
    if (zipFile_.isEmpty())
        return false;
    // Selected names; every entry when all or none are selected.
    QSet<QString> incluidas;
    // Stays true for an empty list, so Unzip works without a previous Directory.
    bool todas = true;
    for (const Entrada& e : lista_)
        if (e.seleccionada)
            incluidas.insert(mayusculas_ ? BuildEntryPath(e.carpeta, e.nombre)
                                         : BuildEntryPath(e.carpeta, e.nombre).toLower());
        else
            todas = false;
    // An empty set stands for "no filter" from here on, whether all entries were selected or none.
    // The filter goes by name, so entries sharing a name are extracted together if one of them is
    // selected.
    if (todas)
        incluidas.clear();

    const QString destino = QDir(unzipFolder_.isEmpty() ? QDir::currentPath() : unzipFolder_).absolutePath();
    if (!prueba_ && !QDir(destino).exists() && !QDir().mkpath(destino))
        LanzaError(CodigoError::RutaNoEncontrada, {}, destino);
    Archivo a(zipFile_, LimiteExtraccion);
    ColocadorEntradas colocador(destino);
    QByteArray clave;
    bool sinClave = false;
    // Answers for all files last for this call only.
    bool reemplazaTodo = false, conservaTodo = false;
    qint64 total = 0;
    std::vector<char> trozo(1 << 16);
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(a.z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME))
            zipcomun::LanzaArchivo(a.z, zipFile_);
        QString nombre = QString::fromUtf8(st.name);
        nombre.replace(u'\\', u'/');
        // Tested after the "\" are turned, so a folder entry stored as "docs\" is recognised as
        // well.
        const bool esCarpeta = nombre.endsWith(u'/');
        if (esCarpeta) {
            if (carpetas_ && !prueba_ && incluidas.isEmpty())
                colocador.Carpeta(nombre);
            continue;
        }
        if (!incluidas.isEmpty() && !incluidas.contains(mayusculas_ ? nombre : nombre.toLower()))
            continue;
        // Without folder names only the last part is kept, so "a/x.txt" and "b/x.txt" share one
        // target and the second meets the overwrite rules below.
        QString relativo = carpetas_ ? nombre : nombre.section(u'/', -1);
        if (espacios_) {
            QStringList partes = relativo.split(u'/');
            // Only the file name changes; "my docs/a b.txt" becomes "my docs/a_b.txt".
            partes.last().replace(u' ', u'_');
            relativo = partes.join(u'/');
        }
        bool bCancel = false;
        if (Cancel)
            Cancel(nombre, bCancel);
        if (bCancel)
            zipcomun::Cancelado();
        const QString ruta = prueba_ ? QString() : colocador.Destino(relativo);
        // Whether the name is taken matters only to keep a newer file or to
        // ask; replacing every file, none is looked up.
        if (!prueba_ && (soloNuevos_ || !sobrescribe_) && QFileInfo::exists(ruta)) {
            const QFileInfo fi(ruta);
            // Compared in whole seconds, and an equal time keeps the file. As extraction stamps
            // files with the entry's time, a repeated run skips those left unchanged.
            if (soloNuevos_ && (st.valid & ZIP_STAT_MTIME) && fi.lastModified().toSecsSinceEpoch() >= st.mtime)
                continue;
            if (!sobrescribe_ && !reemplazaTodo) {
                if (conservaTodo)
                    continue;
                // With no handler, or one that leaves the value alone, the existing file stays.
                std::int32_t respuesta = No;
                QString mostrado = ruta;
                FixUnzipPathSeparators(mostrado);
                if (OverwritePrompt)
                    OverwritePrompt(mostrado, respuesta);
                if (respuesta == NoATodo)
                    conservaTodo = true;
                if (respuesta == SiATodo)
                    reemplazaTodo = true;
                if (respuesta != Si && respuesta != SiATodo)
                    continue;
            }
        }
        // Bounded by what the archive declares before a byte is read.
        if ((st.valid & ZIP_STAT_SIZE) && total + qint64(std::min<zip_uint64_t>(st.size, 1ull << 62)) > LimiteExtraccion)
            LanzaError(CodigoError::Desbordamiento,
                       QStringLiteral("El archivo ZIP se expande más de lo permitido"), zipFile_);
        zip_file_t* f = nullptr;
        const bool cifrada = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        if (cifrada) {
            // Asked at the first encrypted entry and reused for the later ones. A blank answer
            // counts as a refusal, but a password with outer spaces is used untrimmed.
            if (clave.isEmpty() && !sinClave) {
                QString sPassword;
                bool cancelaClave = false;
                if (PasswordRequest)
                    PasswordRequest(sPassword, cancelaClave);
                if (cancelaClave || sPassword.trimmed().isEmpty())
                    sinClave = true;
                else
                    clave = sPassword.toUtf8().left(254);
            }
            if (sinClave)
                zipcomun::Lanza(ZIP_ER_NOPASSWD, zipFile_);
            f = zip_fopen_index_encrypted(a.z, static_cast<zip_uint64_t>(i), 0, clave.constData());
        } else {
            f = zip_fopen_index(a.z, static_cast<zip_uint64_t>(i), 0);
        }
        if (!f)
            zipcomun::LanzaArchivo(a.z, zipFile_);
        // Closes the entry on each way out of the iteration, exceptions included, and before the
        // archive it belongs to is discarded.
        struct Cierra {
            zip_file_t* f;
            ~Cierra() { zip_fclose(f); }
        } cierra{f};
        if (Progress) {
            QString mensaje = QStringLiteral("  inflating: ") + (prueba_ ? nombre : ruta);
            FixUnzipPathSeparators(mensaje);
            Progress(1, mensaje);
        }
        // Left empty when testing: the entry is still read to its end, which makes libzip
        // decompress it and check its CRC.
        std::optional<ArchivoNuevo> salida;
        if (!prueba_)
            salida.emplace(ruta);
        // The declared size may lie, and the reader goes on past it: an
        // entry is cut where it passes what it declared (what the caps were
        // checked against), and at most what an entry may hold.
        const qint64 declarado = (st.valid & ZIP_STAT_SIZE)
                                     ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(topes::kBytesEntrada)))
                                     : topes::kBytesEntrada;
        qint64 escritos = 0;
        for (;;) {
            const zip_int64_t leidos = zip_fread(f, trozo.data(), trozo.size());
            if (leidos < 0) {
                zip_error_t* e = zip_file_get_error(f);
                // The code is taken from the entry's handle, not the archive's, and copied before
                // unwinding closes that handle.
                const int codigo = zip_error_code_zip(e);
                zipcomun::Lanza(codigo, zipFile_);
            }
            if (leidos == 0)
                break;
            // Both counters grow before the piece is written, so one that passes a limit never
            // reaches the output.
            total += leidos;
            escritos += leidos;
            if (escritos > declarado)
                LanzaError(CodigoError::Desbordamiento,
                           QStringLiteral("El archivo ZIP no se puede extraer: su entrada «%1» ocupa más de los %2 "
                                          "bytes que declara.")
                               .arg(nombre)
                               .arg(declarado),
                           zipFile_);
            // What is actually written counts.
            if (total > LimiteExtraccion)
                LanzaError(CodigoError::Desbordamiento,
                           QStringLiteral("El archivo ZIP se expande más de lo permitido"), zipFile_);
            if (salida)
                salida->Escribe(trozo.data(), leidos);
        }
        if (prueba_)
            continue;
        // Reached only once the whole entry has been read within its limits. The time is set
        // afterwards, on the final path, and a failure to set it does not stop the extraction.
        salida->Confirma();
        if (st.valid & ZIP_STAT_MTIME) {
            const struct timespec t[2] = {{st.mtime, 0}, {st.mtime, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), t, 0);
        }
    }
    return true;
}

void cUnzip::GetVersion(std::int32_t& lMajor, std::int32_t& lMinor, std::int32_t& lRevision, QString& sExtraInfo) const
{
    // A missing or non-numeric part gives 0: "3.4" would yield 3, 4 and 0.
    const QStringList v = QString::fromLatin1(zip_libzip_version()).split(u'.');
    lMajor = v.value(0).toInt();
    lMinor = v.value(1).toInt();
    lRevision = v.value(2).toInt();
    sExtraInfo = QStringLiteral("libzip");
}
