#pragma once
// A settings-style file of its own (update lists, plug-in descriptions, the
// maker file): any number can be open at once, one per instance.
#include "runtime/NucleoIni.h"

#include <QString>
#include <cstdint>

class CIniFilePlus {
public:
    CIniFilePlus() = default;
    CIniFilePlus(const CIniFilePlus&) = delete;
    CIniFilePlus& operator=(const CIniFilePlus&) = delete;

    // Forgets the file without writing.
    void CancelINI();
    // Writes the file when it changed and, on success, forgets it.
    std::int16_t CloseINI();
    QString GetINIData(const QString& Sect, const QString& Ntry) const;
    void GetINInfo(QString& archivo, std::int16_t& nSecs, std::int16_t& nNtrys) const;
    // The section's non-comment lines, counted from 1; "" past the last.
    QString GetLine(const QString& Sect, int numero) const;
    // -1 when the section is missing.
    std::int16_t GetNumLines(const QString& Sect) const;
    // Closes the open file first, then loads this one. 0 or the error number.
    std::int16_t OpenINI(const QString& archivo);
    void PutINIData(const QString& Sect, const QString& Ntry, const QString& valor);
    void PutLine(const QString& Sect, int numero, const QString& linea);
    // With a name: that becomes the file, written whether or not it changed.
    // Without: the file is written only when it changed.
    std::int16_t WriteINI(const QString& archivo = {});

    // Where the last file that could not be loaded was put aside; "" when none.
    QString ArchivoApartado() const { return ini_.ArchivoApartado(); }

private:
    NucleoIni ini_;
};
