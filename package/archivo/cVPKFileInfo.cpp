/*
 * Writes and reads an entry header field by field in one fixed order, which both directions must
 * share because the fields carry no names; the property bag follows the header and is read
 * separately.
 */
#include "package/archivo/cVPKFileInfo.h"

#include "package/archivo/BytesVPK.h"

void cVPKFileInfo::WriteHeader(QIODevice& d) const
{
    vpk::EscribeEntero32(d, Offset);
    vpk::WriteCountedString(d, Name);
    vpk::EscribeEntero32(d, Flags);
    const char modos[2] = {char(CMode), char(CLevel)};
    vpk::EscribeBytes(d, modos, 2);
    vpk::WriteWord(d, ODate);
    vpk::WriteWord(d, OTime);
    vpk::EscribeEntero32(d, OSize);
    vpk::EscribeEntero32(d, CSize);
    vpk::EscribeEntero32(d, CRC);
}

void cVPKFileInfo::ReadHeader(QIODevice& d)
{
    Offset = vpk::LeeEntero32(d);
    Name = vpk::ReadCountedString(d);
    Flags = vpk::LeeEntero32(d);
    char modos[2];
    vpk::LeeBytes(d, modos, 2);
    CMode = static_cast<std::uint8_t>(modos[0]);
    CLevel = static_cast<std::uint8_t>(modos[1]);
    ODate = vpk::ReadWord(d);
    OTime = vpk::ReadWord(d);
    OSize = vpk::LeeEntero32(d);
    CSize = vpk::LeeEntero32(d);
    CRC = vpk::LeeEntero32(d);
    // An object used again would otherwise keep the properties of the entry before.
    PropBag.Clear();
}

void cVPKFileInfo::ReadHeaderWPropBag(QIODevice& d)
{
    ReadHeader(d);
    PropBag.ReadBag(d);
}

std::int32_t cVPKFileInfo::LargoCabecera() const
{
    // The name counts as encoded: "a.txt" gives 28 + 5 = 33.
    return vpk::kCabeceraFija + static_cast<std::int32_t>(vpk::CodificaTexto(Name).size());
}
