#pragma once
// The rows of a main table by identity pair (Creador, Cod), read once per
// import step: the main tables keep no index on the pair, and a package
// names thousands of pairs, each of which would otherwise cost a full scan.
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class cPackage;
class cRecordset;

// Index by identity pair, flat: a slot per pair in one array, found from
// the pair's hash by looking on to the next free slot. A step looks up and
// notes a pair or two per row; a node or a span per pair costs more.
class IndicesPorPar {
public:
    // The Index noted for the pair, or nullptr.
    const std::int32_t* Busca(quint64 par) const;
    // The pair's Index, with a slot made for it (Index 0) when it had none.
    std::int32_t& operator[](quint64 par);
    // The pair's Index unless it has one already (the first noted stays).
    void AnotaSiNo(quint64 par, std::int32_t indice) { if (!Busca(par)) (*this)[par] = indice; }
    void Quita(quint64 par);
    size_t size() const { return n_ + (hayLibre_ ? 1 : 0); }
    void reserve(size_t n);

private:
    // The pair that marks a free slot; its own Index is kept aside.
    static constexpr quint64 kLibre = ~quint64(0);
    // Twelve bytes: the pair in halves, so that nothing pads it.
    struct Hueco {
        quint32 bajo = quint32(kLibre), alto = quint32(kLibre >> 32);
        std::int32_t indice = 0;
        quint64 Par() const { return quint64(alto) << 32 | bajo; }
    };
    size_t Inicio(quint64 par) const { return size_t((par * 0x9e3779b97f4a7c15ull) >> desplaza_); }
    void Crece(size_t huecos);
    std::vector<Hueco> huecos_;
    size_t n_ = 0;
    int desplaza_ = 64;
    bool hayLibre_ = false;
    std::int32_t indiceLibre_ = 0;
};

class IdentidadesTabla {
public:
    explicit IdentidadesTabla(QString tabla);
    ~IdentidadesTabla();
    IdentidadesTabla(IdentidadesTabla&&) noexcept;
    // The Index of the pair's row (the first, should there be two), 0 when none.
    std::int32_t Indice(std::int32_t creador, std::int32_t cod) const;
    // A row this step has written whole; false when the pair had a row already.
    bool Anota(std::int32_t creador, std::int32_t cod, std::int32_t indice);
    // Drops what Anota noted, for writes undone.
    void Olvida(std::int32_t creador, std::int32_t cod);
    // The row set to write the pair's row through: on its row to edit it,
    // or, with nuevo set, one to add it to (kept for the whole step). Valid
    // until the next call.
    cRecordset* Abre(std::int32_t creador, std::int32_t cod, bool& nuevo);
    const QString& Tabla() const { return tabla_; }

private:
    QString tabla_;
    IndicesPorPar indices_;
    std::unique_ptr<cRecordset> fila_, nuevas_;
};

// The identity pair of every row of a main table by Index, read once per
// export step.
class ParesTabla {
public:
    explicit ParesTabla(const QString& tabla);
    // False, with (0, 0), for an Index that has no row.
    bool Par(std::int32_t indice, std::int32_t& creador, std::int32_t& cod) const;

private:
    // Indexes are mostly dense: a list by Index when they are, else a hash.
    std::vector<std::pair<std::int32_t, std::int32_t>> porIndice_;
    std::vector<bool> hay_;
    QHash<std::int32_t, std::pair<std::int32_t, std::int32_t>> pares_;
};

// The Index of the row a row set has just added (Update leaves it there) or
// stands on.
std::int32_t IndiceFila(cRecordset& rs);

// Writes the pair's row through the row set Abre gave: a new row with the
// pair when nuevo, else the row it stands on; the category when there is
// one, then what rellena puts. The Index of a new row, 0 for one edited.
std::int32_t EscribeFilaPar(cRecordset& rs, bool nuevo, std::int32_t creador, std::int32_t cod,
                            const std::optional<std::int32_t>& categoria, const std::function<void()>& rellena);

// Runs cada for every element of the kind, in list order, with the row set
// on its main row, or with none when the row is gone; each under the error
// trap, the progress advanced after it, until the status window's cancel.
// The rows are read in batches by Index: one query per element costs more
// than the element's own work.
void RecorreElementos(cPackage& p, std::int32_t tipo, const QString& tabla,
                      const std::function<void(std::int32_t clave, cRecordset* fila)>& cada);
