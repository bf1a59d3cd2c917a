#pragma once
// Lists and extracts ZIP archives through libzip. Entry names are checked
// before anything is written: one that is absolute, names a drive, holds a
// ".." element or is empty is refused, and every file lands inside
// UnzipFolder. The bytes extracted by one Unzip are capped, so an archive
// that inflates without end stops with an error.
#include "package/archivo/TopesExtraccion.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Loads nothing (libzip is linked); kept so that start-up code reads alike.
void InitUnzipDll();

// As FixZipPathSeparators.
int FixUnzipPathSeparators(QString& texto);
// Splits an entry name at its last separator: the name keeps the file name,
// the folder gets what goes before, "\" between folders ("" when none).
void SplitUnzipPath(QString& nombre, QString& carpeta);
// Folder and file name joined with "/", every "\" turned into "/".
QString BuildEntryPath(const QString& carpeta, const QString& nombre);

class cUnzip {
public:
    cUnzip() = default;

    QString ZipFile() const { return zipFile_; }
    // Also empties the entry list.
    void ZipFile(const QString& v);
    QString UnzipFolder() const { return unzipFolder_; }
    void UnzipFolder(const QString& v) { unzipFolder_ = v; }
    bool ExtractOnlyNewer() const { return soloNuevos_; }
    void ExtractOnlyNewer(bool v) { soloNuevos_ = v; }
    bool SpaceToUnderScore() const { return espacios_; }
    void SpaceToUnderScore(bool v) { espacios_ = v; }
    bool PromptToOverwrite() const { return pregunta_; }
    void PromptToOverwrite(bool v) { pregunta_ = v; }
    std::int32_t MessageLevel() const { return nivelMensajes_; }
    void MessageLevel(std::int32_t v) { nivelMensajes_ = v; }
    bool TestZip() const { return prueba_; }
    void TestZip(bool v) { prueba_ = v; }
    bool UseFolderNames() const { return carpetas_; }
    void UseFolderNames(bool v) { carpetas_ = v; }
    bool OverwriteExisting() const { return sobrescribe_; }
    void OverwriteExisting(bool v) { sobrescribe_ = v; }
    bool ConvertCRToCRLF() const { return crACrlf_; }
    void ConvertCRToCRLF(bool v) { crACrlf_ = v; }
    bool CaseSensitiveFileNames() const { return mayusculas_; }
    void CaseSensitiveFileNames(bool v) { mayusculas_ = v; }

    std::int32_t FileCount() const { return static_cast<std::int32_t>(lista_.size()); }
    // lIndex from 1 to FileCount; error 9 otherwise.
    QString Filename(std::int32_t lIndex) const;
    QString FileDirectory(std::int32_t lIndex) const;
    std::int32_t FileSize(std::int32_t lIndex) const;
    std::int32_t FilePackedSize(std::int32_t lIndex) const;
    std::int32_t FileCompressionRatio(std::int32_t lIndex) const;
    QDateTime FileDate(std::int32_t lIndex) const;
    std::int32_t FileCRC(std::int32_t lIndex) const;
    QString FileCompressionMethod(std::int32_t lIndex) const;
    bool FileEncrypted(std::int32_t lIndex) const;
    bool FileSelected(std::int32_t lIndex) const;
    void FileSelected(std::int32_t lIndex, bool v);

    // Appends the archive's entries to the list (folder entries are skipped).
    std::int32_t Directory();
    // Extracts the selected entries into UnzipFolder (every entry when none or
    // all are selected). False when ZipFile is empty; any failure raises.
    bool Unzip();
    // libzip's version; sExtraInfo "libzip".
    void GetVersion(std::int32_t& lMajor, std::int32_t& lMinor, std::int32_t& lRevision, QString& sExtraInfo) const;

    // Most bytes one Unzip writes, all entries together. An archive is
    // refused whole, before anything is written, when it lists more than
    // topes::kEntradas entries or declares one larger than
    // topes::kBytesEntrada or all larger than this.
    qint64 LimiteExtraccion = topes::kBytesExtraidos;

    // Events, raised inside Directory and Unzip. OverwritePrompt starts at
    // 100 (leave the file); 102 replaces it, 103 replaces it and all others,
    // 104 leaves it and all others.
    std::function<void(const QString& sMsg, bool& bCancel)> Cancel;
    std::function<void(const QString& sFIle, std::int32_t& eResponse)> OverwritePrompt;
    std::function<void(QString& sPassword, bool& bCancel)> PasswordRequest;
    std::function<void(std::int32_t lCount, const QString& sMsg)> Progress;

private:
    struct Entrada {
        QString nombre, carpeta, metodo;
        std::int32_t tamano = 0, razon = 0, crc = 0;
        QDateTime fecha;
        bool cifrada = false, seleccionada = true;
    };
    const Entrada& En(std::int32_t lIndex) const;

    QString zipFile_, unzipFolder_;
    bool soloNuevos_ = false, espacios_ = false, pregunta_ = false, prueba_ = false, carpetas_ = false,
         sobrescribe_ = false, crACrlf_ = false, mayusculas_ = false;
    std::int32_t nivelMensajes_ = 0;
    std::vector<Entrada> lista_;
};
