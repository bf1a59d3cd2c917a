#pragma once
// A set of 32-bit integers for many insertions and membership tests in a row:
// new values wait unsorted in a buffer of 100 and are merged into a sorted
// array each time the buffer fills.
#include <array>
#include <cstdint>
#include <vector>

class cConjunto {
public:
    cConjunto();

    // Adds the value unless the set holds it already.
    void AddItem(std::int32_t valor);
    // Adds without looking: a value added twice is held twice.
    void AddItemFast(std::int32_t valor);
    void Clear();
    bool FindItem(std::int32_t valor) const;
    std::int32_t ItemCount() const { return enBuffer_ + fusionados_; }

    // How many values wait in the buffer and how many are merged.
    int EnBuffer() const { return enBuffer_; }
    int Fusionados() const { return fusionados_; }

private:
    static constexpr int kBuffer = 100;
    static constexpr int kPaso = 100;

    // -slot in the buffer, position in the merged array, or 0 when absent.
    int LocateSetItem(std::int32_t valor) const;
    void SortSetBuffer();
    void Fusiona();

    // A bit per hash of the buffered values, so that most values absent from
    // the buffer are told without scanning it.
    static unsigned Huella(std::int32_t valor) { return (std::uint32_t(valor) * 2654435761u) >> 22; }
    bool QuizaEnBuffer(std::int32_t valor) const
    {
        const unsigned h = Huella(valor);
        return (huellas_[h / 64] >> (h % 64)) & 1;
    }

    // The same for the merged values: a bit per hash, at least eight bits a
    // value, so that most values absent from them skip the search.
    static unsigned HuellaFusionada(std::int32_t valor, int bits)
    {
        return (std::uint32_t(valor) * 2654435761u) >> (32 - bits);
    }
    bool QuizaFusionado(std::int32_t valor) const
    {
        const unsigned h = HuellaFusionada(valor, bitsFusionados_);
        return (fusionadas_[h / 64] >> (h % 64)) & 1;
    }
    void MarcaFusionados();

    std::array<std::int32_t, kBuffer + 1> buffer_{}; // slots 1..100
    std::array<std::uint64_t, 16> huellas_{};
    std::vector<std::uint64_t> fusionadas_;
    int bitsFusionados_ = 0;
    std::vector<std::int32_t> principal_;            // 0 holds the sentinel
    int enBuffer_ = 0;
    int fusionados_ = 0;
    // The last value FindItem did not find, while the set has not changed
    // since: the AddItem that usually follows need not look again.
    mutable std::int32_t ausente_ = 0;
    mutable bool hayAusente_ = false;
};
