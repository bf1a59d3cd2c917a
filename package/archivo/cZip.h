#pragma once
// Writes ZIP archives through libzip: the files its FileSpecs name
// (names or wildcard patterns relative to BasePath) go into ZipFile, an
// existing archive being updated. Paths are made absolute against BasePath;
// the process's current folder is never changed. A failure raises an error
// and leaves an existing archive as it was.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Loads nothing (libzip is linked); kept so that start-up code reads alike.
void InitZipDll();

// Every "/" from the second character on becomes "\". Returns the 1-based
// position just after the last separator replaced, 1 when none was.
int FixZipPathSeparators(QString& texto);

class cZip {
public:
    cZip();

    QString ZipFile() const { return zipFile_; }
    void ZipFile(const QString& v) { zipFile_ = v; }
    QString BasePath() const { return basePath_; }
    void BasePath(const QString& v) { basePath_ = v; }
    // Entries encrypted with AES-256 under the password that PasswordRequest gives.
    void Encrypt(bool v) { encrypt_ = v; }
    bool Encrpyt() const { return encrypt_; }
    bool IncludeSystemAndHiddenFiles() const { return ocultos_; }
    void IncludeSystemAndHiddenFiles(bool v) { ocultos_ = v; }
    bool StoreVolumeLabel() const { return etiqueta_; }
    void StoreVolumeLabel(bool v) { etiqueta_ = v; }
    bool StoreDirectories() const { return carpetas_; }
    void StoreDirectories(bool v) { carpetas_ = v; }
    bool StoreFolderNames() const { return nombresCarpeta_; }
    void StoreFolderNames(bool v) { nombresCarpeta_ = v; }
    bool RecurseSubDirs() const { return recurre_; }
    void RecurseSubDirs(bool v) { recurre_ = v; }
    bool UpdateOnlyIfNewer() const { return actualiza_; }
    void UpdateOnlyIfNewer(bool v) { actualiza_ = v; }
    bool FreshenFiles() const { return refresca_; }
    void FreshenFiles(bool v) { refresca_ = v; }
    // 0, 1 or 2; any other value changes nothing.
    std::int32_t MessageLevel() const { return nivelMensajes_; }
    void MessageLevel(std::int32_t v);
    bool ConvertCRLFToLF() const { return crlfALf_; }
    void ConvertCRLFToLF(bool v) { crlfALf_ = v; }
    bool ConvertLFToCRLF() const { return lfACrlf_; }
    void ConvertLFToCRLF(bool v) { lfACrlf_ = v; }
    bool AllowAppend() const { return anade_; }
    void AllowAppend(bool v) { anade_ = v; }
    // 0: libzip's default; 1 to 9: deflate level.
    void CompressionLevel(std::int16_t v) { nivel_ = static_cast<std::uint8_t>(v); }
    std::int16_t CompressionLevel() const { return nivel_; }

    std::int32_t FileSpecCount() const { return static_cast<std::int32_t>(specs_.size()); }
    // 1 to FileSpecCount; error 9 otherwise.
    QString FileSpec(std::int32_t nIndex) const;
    void ClearFileSpecs() { specs_.clear(); }
    std::int32_t AddFileSpec(const QString& sSpec);

    // Adds the files; raises an error when libzip fails or a handler cancels.
    void Zip();
    // Removes the entries its FileSpecs name.
    void Delete();

    // Events, raised inside Zip and Delete.
    std::function<void(const QString& sMsg, bool& bCancel)> Cancel;
    std::function<void(QString& sPassword, bool& bCancel)> PasswordRequest;
    std::function<void(std::int32_t lCount, const QString& sMsg)> Progress;

private:
    void Ejecuta(bool borrar);

    QString zipFile_, basePath_;
    QStringList specs_;
    bool encrypt_ = false, ocultos_ = false, etiqueta_ = false, carpetas_ = false, nombresCarpeta_ = false,
         recurre_ = false, actualiza_ = false, refresca_ = false, crlfALf_ = false, lfACrlf_ = false,
         anade_ = false;
    std::int32_t nivelMensajes_ = 2;
    std::uint8_t nivel_ = 0;
};
