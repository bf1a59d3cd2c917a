#include "package/steps/IdentidadesPaquete.h"

#include "data/Contexto.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/cPackage.h"
#include "runtime/Generales.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace {
quint64 Par(std::int32_t creador, std::int32_t cod)
{
    return quint64(quint32(creador)) << 32 | quint32(cod);
}

// Index, Creador and Cod of every row of a main table, read bare: a row set
// would make a value of each. In Index order when ordenadas.
std::vector<std::array<std::int32_t, 3>> Ternas(const QString& tabla, bool ordenadas)
{
    cDatabase& bd = BD();
    cMotor& m = *bd.GetConnection();
    const QString indice = m.Nombre(bd.IndexField());
    CeldasCompactas celdas;
    const ResultadoMotor r =
        m.Consulta(QStringLiteral("select %1, %2, %3 from %4")
                           .arg(indice, m.Nombre(QStringLiteral("Creador")), m.Nombre(QStringLiteral("Cod")),
                                m.Nombre(tabla))
                       + (ordenadas ? QStringLiteral(" order by ") + indice : QString()),
                   {}, false, &celdas);
    // An engine that keeps no compact cells gives values.
    const bool compactas = celdas.size() == 3 * r.numFilas;
    const auto entero = [&](size_t i) {
        if (!compactas)
            return VarToLong(r.Celda(i / 3, i % 3));
        const CeldaCompacta& c = celdas[i];
        // A number no Long holds goes through the conversion, which refuses
        // it as the row set did, rather than being cut to another pair.
        return c.tipo == CeldaCompacta::Entero && c.entero == std::int32_t(c.entero) ? std::int32_t(c.entero)
                                                                                    : VarToLong(celdas.Lee(i));
    };
    std::vector<std::array<std::int32_t, 3>> ternas(r.numFilas);
    for (size_t f = 0; f < r.numFilas; ++f)
        ternas[f] = {entero(3 * f), entero(3 * f + 1), entero(3 * f + 2)};
    return ternas;
}
} // namespace

// --- Index by pair ----------------------------------------------------------------

const std::int32_t* IndicesPorPar::Busca(quint64 par) const
{
    if (par == kLibre)
        return hayLibre_ ? &indiceLibre_ : nullptr;
    if (huecos_.empty())
        return nullptr;
    const size_t mascara = huecos_.size() - 1;
    for (size_t i = Inicio(par);; i = (i + 1) & mascara) {
        const quint64 p = huecos_[i].Par();
        if (p == par)
            return &huecos_[i].indice;
        if (p == kLibre)
            return nullptr;
    }
}

std::int32_t& IndicesPorPar::operator[](quint64 par)
{
    if (par == kLibre) {
        if (!hayLibre_)
            indiceLibre_ = 0;
        hayLibre_ = true;
        return indiceLibre_;
    }
    // At most four fifths full: a look-up passes few slots.
    if (5 * (n_ + 1) > 4 * huecos_.size())
        Crece(std::max<size_t>(64, 2 * huecos_.size()));
    const size_t mascara = huecos_.size() - 1;
    size_t i = Inicio(par);
    for (quint64 p; (p = huecos_[i].Par()) != kLibre; i = (i + 1) & mascara)
        if (p == par)
            return huecos_[i].indice;
    huecos_[i] = {quint32(par), quint32(par >> 32), 0};
    ++n_;
    return huecos_[i].indice;
}

void IndicesPorPar::Quita(quint64 par)
{
    if (par == kLibre) {
        hayLibre_ = false;
        return;
    }
    if (huecos_.empty())
        return;
    const size_t mascara = huecos_.size() - 1;
    size_t i = Inicio(par);
    for (quint64 p; (p = huecos_[i].Par()) != par; i = (i + 1) & mascara)
        if (p == kLibre)
            return;
    // The pairs after it that would no longer be found past the hole move back into it.
    for (size_t j = (i + 1) & mascara; huecos_[j].Par() != kLibre; j = (j + 1) & mascara) {
        const size_t k = Inicio(huecos_[j].Par());
        const bool fueraDelTramo = i <= j ? (k <= i || k > j) : (k <= i && k > j);
        if (fueraDelTramo) {
            huecos_[i] = huecos_[j];
            i = j;
        }
    }
    huecos_[i] = Hueco();
    --n_;
}

void IndicesPorPar::reserve(size_t n)
{
    size_t huecos = 64;
    while (4 * huecos < 5 * n)
        huecos *= 2;
    if (huecos > huecos_.size())
        Crece(huecos);
}

void IndicesPorPar::Crece(size_t huecos)
{
    std::vector<Hueco> viejos(huecos);
    viejos.swap(huecos_);
    desplaza_ = 64 - std::countr_zero(huecos);
    const size_t mascara = huecos - 1;
    for (const Hueco& h : viejos)
        if (h.Par() != kLibre) {
            size_t i = Inicio(h.Par());
            while (huecos_[i].Par() != kLibre)
                i = (i + 1) & mascara;
            huecos_[i] = h;
        }
}

// --- Identities of a main table ---------------------------------------------------

IdentidadesTabla::IdentidadesTabla(QString tabla) : tabla_(std::move(tabla))
{
    const auto ternas = Ternas(tabla_, true);
    indices_.reserve(ternas.size());
    for (const auto& [indice, creador, cod] : ternas)
        indices_.AnotaSiNo(Par(creador, cod), indice);
}

std::int32_t IdentidadesTabla::Indice(std::int32_t creador, std::int32_t cod) const
{
    const std::int32_t* i = indices_.Busca(Par(creador, cod));
    return i ? *i : 0;
}

bool IdentidadesTabla::Anota(std::int32_t creador, std::int32_t cod, std::int32_t indice)
{
    if (indice == 0)
        return false;
    // One look-up: a pair without a row reads as 0, as Indice gives it.
    std::int32_t& anotado = indices_[Par(creador, cod)];
    if (anotado != 0)
        return false;
    anotado = indice;
    return true;
}

void IdentidadesTabla::Olvida(std::int32_t creador, std::int32_t cod)
{
    indices_.Quita(Par(creador, cod));
}

IdentidadesTabla::~IdentidadesTabla() = default;
IdentidadesTabla::IdentidadesTabla(IdentidadesTabla&&) noexcept = default;

cRecordset* IdentidadesTabla::Abre(std::int32_t creador, std::int32_t cod, bool& nuevo)
{
    if (const std::int32_t i = Indice(creador, cod)) {
        fila_ = BD().OpenRecordset(QStringLiteral("select * from ") + tabla_ + QStringLiteral(" where Index = ")
                                   + QString::number(i) + u';');
        // A row deleted meanwhile is added again.
        nuevo = fila_->Eof();
        return fila_.get();
    }
    // The row set keeps what is added to it: made afresh now and then, so
    // that a large package is not held whole in memory.
    if (!nuevas_ || nuevas_->RecordCount() >= 1000)
        nuevas_ = BD().OpenRecordset(QStringLiteral("select * from ") + tabla_ + QStringLiteral(" where 1 = 0;"));
    // An item that failed may have left it half-way through a row.
    nuevas_->CancelUpdate();
    nuevo = true;
    return nuevas_.get();
}

std::int32_t IndiceFila(cRecordset& rs)
{
    return VarToLong(rs.Fields(QStringLiteral("Index"))->Value());
}

std::int32_t EscribeFilaPar(cRecordset& rs, bool nuevo, std::int32_t creador, std::int32_t cod,
                            const std::optional<std::int32_t>& categoria, const std::function<void()>& rellena)
{
    if (nuevo) {
        rs.AddNew();
        rs.Fields(QStringLiteral("Cod"))->Value(cod);
        rs.Fields(QStringLiteral("Creador"))->Value(creador);
    } else {
        rs.Edit();
    }
    if (categoria)
        rs.Fields(QStringLiteral("Categ"))->Value(*categoria);
    rellena();
    rs.Update();
    return nuevo ? IndiceFila(rs) : 0;
}

ParesTabla::ParesTabla(const QString& tabla)
{
    // A test's list looks up a pair per row: the pairs of a dense Index go
    // in a list.
    const auto ternas = Ternas(tabla, false);
    std::int32_t mayor = -1;
    bool negativos = false;
    for (const auto& t : ternas) {
        mayor = std::max(mayor, t[0]);
        negativos = negativos || t[0] < 0;
    }
    const bool densos = !negativos && mayor >= 0 && size_t(mayor) <= 2 * ternas.size() + 1024;
    if (densos) {
        porIndice_.assign(size_t(mayor) + 1, {0, 0});
        hay_.assign(size_t(mayor) + 1, false);
    } else {
        pares_.reserve(qsizetype(ternas.size()));
    }
    for (const auto& [indice, creador, cod] : ternas) {
        // The last row read of an Index, as the hash kept it.
        if (densos) {
            porIndice_[size_t(indice)] = {creador, cod};
            hay_[size_t(indice)] = true;
        } else {
            pares_.insert(indice, {creador, cod});
        }
    }
}

bool ParesTabla::Par(std::int32_t indice, std::int32_t& creador, std::int32_t& cod) const
{
    if (!hay_.empty()) {
        const bool hay = indice >= 0 && size_t(indice) < hay_.size() && hay_[size_t(indice)];
        creador = hay ? porIndice_[size_t(indice)].first : 0;
        cod = hay ? porIndice_[size_t(indice)].second : 0;
        return hay;
    }
    const auto i = pares_.constFind(indice);
    const bool hay = i != pares_.cend();
    creador = hay ? i->first : 0;
    cod = hay ? i->second : 0;
    return hay;
}

void RecorreElementos(cPackage& p, std::int32_t tipo, const QString& tabla,
                      const std::function<void(std::int32_t clave, cRecordset* fila)>& cada)
{
    std::vector<std::int32_t> claves;
    for (const ElementoPaquete& e : p.Elementos())
        if (e.tipo == tipo)
            claves.push_back(e.clave);
    constexpr size_t kLote = 500;
    for (size_t i = 0; i < claves.size() && !p.Detener; i += kLote) {
        const size_t fin = std::min(claves.size(), i + kLote);
        std::unique_ptr<cRecordset> rs;
        QHash<std::int32_t, int> posiciones;
        p.Atrapa([&] {
            // Keys close together are read as their range, a short text
            // to translate; rows of the range not asked for are passed by.
            const auto [menor, mayor] = std::minmax_element(claves.begin() + i, claves.begin() + fin);
            QString condicion;
            if (qint64(*mayor) - *menor < qint64(2 * kLote)) {
                condicion = QStringLiteral("Index >= %1 and Index <= %2").arg(*menor).arg(*mayor);
            } else {
                QString lista;
                for (size_t k = i; k < fin; ++k)
                    lista += (k > i ? QStringLiteral(", ") : QString()) + QString::number(claves[k]);
                condicion = QStringLiteral("Index in (") + lista + u')';
            }
            auto r = BD().OpenRecordset(QStringLiteral("select * from ") + tabla + QStringLiteral(" where ") + condicion
                                        + u';');
            for (int n = 0; !r->Eof(); r->MoveNext(), ++n)
                posiciones.insert(VarToLong(r->Fields(QStringLiteral("Index"))->Value()), n);
            rs = std::move(r);
        });
        for (size_t k = i; k < fin && !p.Detener; ++k) {
            // A batch that could not be read has its line already.
            if (rs)
                p.Atrapa([&] {
                    const auto pos = posiciones.constFind(claves[k]);
                    if (pos == posiciones.cend())
                        return cada(claves[k], nullptr);
                    rs->AbsolutePosition(*pos);
                    cada(claves[k], rs.get());
                });
            p.AvanzaEstado();
        }
    }
}
