#pragma once
// The entry codecs of the container: stored (copied in 2048-byte chunks) and
// deflated (zlib blocks of at most 1 MiB, level 9). Both report progress
// through the container, 0 first and 100 last.
#include <QString>
#include <cstdint>
#include <memory>

class QIODevice;
class cVPK;

class cVPKCompressor {
public:
    virtual ~cVPKCompressor() = default;
    // Writes the entry data at the device's position; returns the entry's CSize.
    virtual std::int32_t CompressFromFile(cVPK& Engine, QIODevice& FileNum, const QString& Source) = 0;
    // Reads the entry data at the device's position into the target, which is
    // replaced only once it is whole.
    void UncompressToFile(cVPK& Engine, QIODevice& FileNum, const QString& destino, std::int32_t CSize);
    // The same into any device open for writing.
    virtual void UncompressTo(cVPK& Engine, QIODevice& FileNum, QIODevice& destino, std::int32_t CSize) = 0;

    // Most bytes a decoder writes (the entry's OSize when extracting from an
    // opened container): more is damage, error 518. Negative: no bound.
    qint64 MaximoSalida = -1;
    // Source bytes the last CompressFromFile consumed: the entry's OSize.
    std::int32_t Consumidos = 0;
};

class cVPKCompStore : public cVPKCompressor {
public:
    std::int32_t CompressFromFile(cVPK& Engine, QIODevice& FileNum, const QString& Source) override;
    void UncompressTo(cVPK& Engine, QIODevice& FileNum, QIODevice& destino, std::int32_t CSize) override;
};

class cVPKCompDeflate : public cVPKCompressor {
public:
    cVPKCompDeflate();
    ~cVPKCompDeflate() override;
    std::int32_t CompressFromFile(cVPK& Engine, QIODevice& FileNum, const QString& Source) override;
    void UncompressTo(cVPK& Engine, QIODevice& FileNum, QIODevice& destino, std::int32_t CSize) override;
    // The largest compressed block a reader accepts: zlib's bound for 1 MiB.
    static std::int32_t MaximoComprimido();

private:
    struct BloqueLeido;
    // Kept from entry to entry: a container of many files is read through
    // one decoder, so its buffers and zlib stream are set up once.
    std::unique_ptr<BloqueLeido> leido_;
    struct Bloques;
    // Kept from entry to entry too: the buffers of a batch of blocks, grown
    // only, so that a folder is packed without clearing them for each file.
    std::unique_ptr<Bloques> escritos_;
};
