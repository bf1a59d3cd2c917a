#pragma once
// One entry header of a container, as it sits in the directory and in front
// of the entry's data.
#include "package/archivo/cVPKPropertyBag.h"

#include <QString>
#include <cstdint>

class QIODevice;

class cVPKFileInfo {
public:
    std::int32_t Offset = 0;
    QString Name; // "\" between folders
    std::int32_t Flags = 0;
    std::uint8_t CMode = 0; // 0 stored, 1 deflated
    std::uint8_t CLevel = 0;
    std::int32_t ODate = 0; // 16 bits on disk
    std::int32_t OTime = 0; // 16 bits on disk
    std::int32_t OSize = 0;
    std::int32_t CSize = 0;
    std::int32_t CRC = 0;
    cVPKPropertyBag PropBag;

    // 28 bytes plus the name's; the bag is not written.
    void WriteHeader(QIODevice& d) const;
    void ReadHeader(QIODevice& d);
    void ReadHeaderWPropBag(QIODevice& d);
    // Bytes the header takes on disk.
    std::int32_t LargoCabecera() const;
};
