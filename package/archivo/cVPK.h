#pragma once
// The VPkg container: packages, backups and update modules. A container being
// written lives in a temporary file beside its target and replaces it only at
// CloseFile; an opened container is only read, never added to.
#include "package/archivo/cVPKCompresor.h"
#include "package/archivo/cVPKFileInfo.h"
#include "package/archivo/cVPKPropertyBag.h"
#include "package/archivo/BytesVPK.h"
#include "package/archivo/TopesExtraccion.h"

#include <QFileDevice>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFile;
class ColocadorEntradas;

// Error numbers of the container, each raised with a fixed description.
namespace ErrorVPK {
inline constexpr int NoAbierto = 53;          // no container file is open
inline constexpr int NoEsContenedor = 513;    // no "VPkg" at the start
inline constexpr int VersionPosterior = 514;  // format version above 65536
inline constexpr int SinDirectorio = 515;     // no "VDir" or a damaged directory
inline constexpr int MetodoDesconocido = 516; // CMode other than 0 and 1
inline constexpr int FalloCompresion = 517;
inline constexpr int DatosDanados = 518;      // a block that does not decompress
inline constexpr int Propiedad3 = 519;
inline constexpr int Propiedad4 = 520;
QString Descripcion(int numero);
[[noreturn]] void Lanza(int numero);
}

// The mode of a package file written over the target: the owner's alone
// when private, else the mode of the file it replaces (0644 for a new one),
// never more open than 0644, whatever the umask.
QFileDevice::Permissions PermisosPaquete(const QString& destino, bool soloPropietario);

class cVPK {
public:
    cVPK();
    // Closes an open container, so entries added get their directory.
    ~cVPK();
    cVPK(const cVPK&) = delete;
    cVPK& operator=(const cVPK&) = delete;

    cVPKPropertyBag PropBag;
    // A new file written for its owner alone (mode 0600), whatever the one
    // it replaces had: for containers that hold private data.
    bool SoloPropietario = false;
    // Raised from 0 to 100 for every entry added or extracted.
    std::function<void(float& Percent)> Progress;

    void NewFile(const QString& ruta);
    // Read only: refusals 513, 514, 515, 519, 520 leave the file open.
    void OpenFile(const QString& ruta);
    // The name is stored as given ("\" between folders), in Windows-1252.
    void AddFromFile(const QString& nombre, std::uint8_t CMode, const QString& origen);
    // Every file of the folder (and of its sub-folders when Recurse), under its
    // path relative to base (empty: the folder itself); a folder's own files
    // come before its sub-folders', both sorted by name; names starting with
    // "." are skipped.
    void AddDirectory(const QString& carpeta, std::uint8_t CMode, bool Recurse, const QString& base = {});
    // Writes entry FileNum (0 to count - 1) to the target, whose folder must
    // exist; the target is replaced only when the entry is whole.
    void ExtractToFile(std::int32_t FileNum, const QString& destino);
    // Writes entry FileNum under its own name inside the folder, creating the
    // sub-folders (under the name given instead, when one is), a name that
    // would leave the folder is refused. Returns the path written.
    QString ExtractToFolder(std::int32_t FileNum, const QString& carpeta, const QString& nombre = {});
    std::int32_t GetFileCount() const;
    // A copy of the entry's header without Offset, CRC and bag; also after CloseFile.
    cVPKFileInfo GetFileInfo(std::int32_t FileNum) const;
    void FlushDirectory();
    void CloseFile();
    bool IsOpenFile() const;
    // Drops a container being written: its target is left as it was.
    void Discard();

    std::unique_ptr<cVPKCompressor> NewCompressorObject(std::uint8_t CMode);
    // Raises Progress; the compressors call it.
    void ReportProgress(double Percent);

    // Bytes the entries of a container may expand to, all together: a
    // directory that declares more is refused at OpenFile, as is one of
    // more than topes::kEntradas entries or whose entries share their data.
    qint64 LimiteExtraccion = topes::kBytesExtraidos;

private:
    void RequireOpenFile() const;
    void RequireEntry(std::int32_t FileNum) const;
    void ReadDirectory();
    void AddDirectoryRec(const QString& carpeta, std::uint8_t CMode, bool Recurse, const QString& base);
    void EscribeDirectorio();

    std::unique_ptr<QFile> file_;
    QString destino_;         // target path of a container being written
    bool escritura_ = false;  // written here (NewFile) rather than opened
    std::vector<cVPKFileInfo> entries_;
    std::int32_t count_ = 0;
    std::int32_t D_ = vpk::kPrimeraEntrada;
    bool changed_ = false;
    std::unique_ptr<ColocadorEntradas> colocador_; // folders checked by ExtractToFolder
    std::unique_ptr<cVPKCompressor> lector_;       // the decoder of the last entry extracted
    std::uint8_t modoLector_ = 0;
    std::unique_ptr<cVPKCompressor> escritor_;     // the encoder of the last entry added
    std::uint8_t modoEscritor_ = 0;
};
