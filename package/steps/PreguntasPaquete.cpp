// Questions in packages: texts scrambled under the package title from 1.1
// on, the correct answers as the highest one until 2.3 and as the whole
// mask from 2.4, references as identity pairs.
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/TextoUtf8.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/IdentidadesPaquete.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/GruposPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"
#include "runtime/SeguridadUtf8.h"

#include <optional>
#include <vector>

namespace {
// Column names, made texts once: a row reads and writes some twenty.
const QString kPreguntas = QStringLiteral("Preguntas");
const QString kCod = QStringLiteral("Cod");
const QString kCreador = QStringLiteral("Creador");
const QString kCateg = QStringLiteral("Categ");
const QString kNivel = QStringLiteral("Nivel");
const QString kNumResp = QStringLiteral("NumResp");
const QString kCorrecta = QStringLiteral("Correcta");
const QString kMultiResp = QStringLiteral("MultiResp");
const QString kTextos[] = {QStringLiteral("Preg"),  QStringLiteral("Resp1"), QStringLiteral("Resp2"),
                           QStringLiteral("Resp3"), QStringLiteral("Resp4"), QStringLiteral("Resp5"),
                           QStringLiteral("Resp6")};

struct Referencia {
    QString columna;
    QString creador;
    QString cod;
    QString tabla;
    int desde; // first version, in tenths
};
const Referencia kReferencias[] = {
    {QStringLiteral("Tema"), QStringLiteral("TemaCreador"), QStringLiteral("TemaCod"), QStringLiteral("Textos"), 10},
    {QStringLiteral("Img"), QStringLiteral("ImgCreador"), QStringLiteral("ImgCod"), QStringLiteral("Imagenes"), 10},
    {QStringLiteral("Pag"), QStringLiteral("PagCreador"), QStringLiteral("PagCod"), QStringLiteral("Paginas"), 12},
    {QStringLiteral("Vid"), QStringLiteral("VidCreador"), QStringLiteral("VidCod"), QStringLiteral("Videos"), 23},
};

// The answer-mask helpers of the program, which this library does not link.
std::int16_t NumeroDeBitMascara(std::int32_t mascara)
{
    if (mascara < 1 || mascara > 63)
        return 0;
    std::int16_t n = 0;
    while (mascara) {
        ++n;
        mascara >>= 1;
    }
    return n;
}

std::int16_t MascaraDeNumero(std::int32_t respuesta)
{
    // A number no question can have (a damaged or hostile package) marks nothing.
    return respuesta >= 1 && respuesta <= 15 ? std::int16_t(1 << (respuesta - 1)) : std::int16_t(0);
}

bool MascaraMultiple(std::int32_t mascara)
{
    switch (mascara) {
    case 0: case 1: case 2: case 4: case 8: case 16: case 32:
        return false;
    default:
        return true;
    }
}

// A column of the package table, its field found once: the slices keep the
// same fields. A column the table lacks is asked for by name on every row,
// which raises its error there, as each row did.
class CampoPaquete {
public:
    CampoPaquete(cRecordset& rs, const QString& nombre) : rs_(rs), nombre_(nombre), campo_(rs.Fields(nombre).get()) { }
    QVariant operator()() const { return campo_ ? campo_->Value() : Valor(rs_, nombre_); }
    // The bytes of a text (or Null) the cell holds as UTF-8; false for anything else.
    bool Bytes(const char*& datos, qsizetype& largo) const { return campo_ && campo_->TextoUtf8(datos, largo); }
    // A whole number the cell holds as such is taken as it is; anything
    // else goes through the conversion, which refuses what it must.
    std::int32_t Entero32() const
    {
        qint64 n;
        if (campo_ && campo_->Entero(n) && n == std::int32_t(n))
            return std::int32_t(n);
        return ::Entero32((*this)(), nombre_);
    }
    std::int16_t Entero16() const
    {
        qint64 n;
        if (campo_ && campo_->Entero(n) && n == std::int16_t(n))
            return std::int16_t(n);
        return ::Entero16((*this)(), nombre_);
    }

private:
    cRecordset& rs_;
    const QString nombre_;
    cField* campo_;
};

// A text of the package row as the bank stores it, carried as UTF-8 bytes
// from the cell to the statement: unscrambled, and unpacked (desempaqueta)
// under the row's identity pair, as the text path gives it byte for byte.
// False for a cell that holds anything else, or bytes that path would
// change; the text path takes those. The buffers are kept from row to row.
bool TextoEnBytes(const CampoPaquete& campo, const ClaveTexto& clave, bool desempaqueta, std::int32_t creador,
                  std::int32_t cod, QByteArray& texto, QByteArray& plano)
{
    const char* datos = nullptr;
    qsizetype largo = 0;
    if (!campo.Bytes(datos, largo) || !DescifraUtf8(datos, largo, clave, texto))
        return false;
    if (desempaqueta && Desempaqueta7Utf8(texto.constData(), texto.size(), creador, cod, plano))
        texto.swap(plano);
    return true;
}

// The main row a reference pair of the package row names, 0 when none.
std::int32_t ReferenciaDe(const CampoPaquete& creadorRef, const CampoPaquete& codRef, const IdentidadesTabla& tabla)
{
    const std::int32_t creador = creadorRef.Entero32();
    const std::int32_t cod = codRef.Entero32();
    return creador == 0 && cod == 0 ? 0 : tabla.Indice(creador, cod);
}
} // namespace

void ExportarPreguntas(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarPreguntas");
    std::optional<FilasPaquete> paq;
    p.Atrapa([&] { paq.emplace(BDP(p), kPreguntas); });
    if (!paq)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    std::optional<ParesTabla> referidas[std::size(kReferencias)];
    RecorreElementos(p, TipoElem::Pregunta, kPreguntas, [&](std::int32_t clave, cRecordset* fila) {
        if (!fila) {
            // Never written under the identity of another row.
            p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Pregunta)).arg(clave));
            return;
        }
        paq->Añade([&] {
            Pon(*paq, kCod, VarToLong(Valor(*fila, kCod)));
            Pon(*paq, kCreador, VarToLong(Valor(*fila, kCreador)));
            ExportaCategoria(p, *fila, *paq, kPreguntas);
            Pon(*paq, kNivel, VarToLong(Valor(*fila, kNivel)));
            Pon(*paq, kNumResp, VarToLong(Valor(*fila, kNumResp)));
            const std::int32_t mascara = VarToLong(Valor(*fila, kCorrecta));
            if (v.Es(10)) {
                Pon(*paq, kCorrecta, mascara);
                for (const QString& c : kTextos)
                    Pon(*paq, c, VarToStr(Valor(*fila, c)));
            } else {
                const std::int16_t valor = v.DesdeDe(24) ? std::int16_t(mascara) : NumeroDeBitMascara(mascara);
                Pon(*paq, kCorrecta, CifraNumero(valor, p.NumeroClave));
                const bool empaqueta = v.DesdeDe(24) && (p.Opciones() & OpcionPaq::CifraPreguntas);
                const std::int32_t creador = VarToLong(Valor(*fila, kCreador));
                const std::int32_t cod = VarToLong(Valor(*fila, kCod));
                for (const QString& c : kTextos) {
                    QString t = VarToStr(Valor(*fila, c));
                    if (empaqueta && !t.isEmpty())
                        t = Empaqueta7(t, creador, cod);
                    Pon(*paq, c, Cifra(t, p.TextoClave));
                }
            }
            for (size_t i = 0; i < std::size(kReferencias); ++i) {
                const Referencia& r = kReferencias[i];
                if (!v.DesdeDe(r.desde))
                    continue;
                const std::int32_t indice = VarToLong(Valor(*fila, r.columna));
                std::int32_t creador = 0, cod = 0;
                if (indice != 0) {
                    // A table's pairs are read whole once, when first referred to.
                    if (!referidas[i])
                        referidas[i].emplace(r.tabla);
                    referidas[i]->Par(indice, creador, cod);
                }
                Pon(*paq, r.creador, creador);
                Pon(*paq, r.cod, cod);
            }
        });
    });
}

void ImportarPreguntas(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarPreguntas");
    std::optional<TramosPaquete> tramos;
    const VersionPaquete v = p.ObtieneVersion();
    std::optional<IdentidadesTabla> preguntas;
    std::optional<EscrituraTabla> escritura;
    // Only the tables this version refers to are read.
    std::vector<std::optional<IdentidadesTabla>> referidas;
    // Rows held back and written several to a statement only where an
    // insert writes its row alone and whole; otherwise each row alone, under
    // the batch's savepoints, as on the server.
    bool simple = false;
    p.Atrapa([&] {
        tramos.emplace(BDP(p), kPreguntas);
        preguntas.emplace(kPreguntas);
        escritura.emplace(BD(), kPreguntas);
        simple = escritura->InsercionSimple();
        for (const Referencia& r : kReferencias)
            referidas.push_back(v.DesdeDe(r.desde) ? std::optional<IdentidadesTabla>(r.tabla) : std::nullopt);
    });
    if (!tramos || !preguntas || !escritura || referidas.size() != std::size(kReferencias))
        return;
    cRecordset* paq = &tramos->Filas();
    const CampoPaquete fCreador(*paq, kCreador), fCod(*paq, kCod), fNivel(*paq, kNivel), fNumResp(*paq, kNumResp),
        fCorrecta(*paq, kCorrecta);
    std::vector<CampoPaquete> fTextos;
    for (const QString& c : kTextos)
        fTextos.emplace_back(*paq, c);
    std::vector<CampoPaquete> fRefCreador, fRefCod;
    for (const Referencia& r : kReferencias) {
        fRefCreador.emplace_back(*paq, r.creador);
        fRefCod.emplace_back(*paq, r.cod);
    }
    // The columns a row writes, by its shape (new or replaced, with or
    // without its category): the same lists every row, so the statement of
    // each is found by the texts' identity.
    QStringList columnas[2][2];
    for (int nueva = 0; nueva < 2; ++nueva)
        for (int conCategoria = 0; conCategoria < 2; ++conCategoria) {
            QStringList& l = columnas[nueva][conCategoria];
            if (nueva)
                l << kCod << kCreador;
            if (conCategoria)
                l << kCateg;
            l << kNivel << kNumResp << kCorrecta;
            if (!v.Es(10))
                l << kMultiResp;
            for (const QString& c : kTextos)
                l << c;
            for (const Referencia& r : kReferencias)
                l << r.columna;
        }
    const QVariant si = escritura->Motor().Booleano(true), no = escritura->Motor().Booleano(false);
    const ClaveTexto clave(p.TextoClave);
    // The embedded engine binds texts as bytes; the server's engine takes
    // QString values, and is given them.
    const bool porBytes = escritura->Motor().EsSQLite();
    const ClaveTexto sinClave{QString()};
    // The texts' buffers of the rows a group holds back and of the row read:
    // a buffer a waiting row still shares would be copied to be written.
    constexpr size_t kJuegos = GrupoAñadidas::kFilasGrupo + 1;
    std::vector<QByteArray> bufTextos(std::size(kTextos) * kJuegos), bufPlanos(std::size(kTextos) * kJuegos);
    size_t juego = 0;
    QVariantList propios;   // a row written at once; its room kept from row to row
    GrupoAñadidas grupo(*escritura, [&](const GrupoAñadidas::Par& par, std::int32_t indice) {
        preguntas->Anota(par.first, par.second, indice);
    });
    const EscriturasFila escrituras = simple ? EscriturasFila::UnaSentencia : EscriturasFila::Varias;
    GrupoAñadidas* const agrupadas = simple ? &grupo : nullptr;
    ImportaPorLotes(p, TipoElem::Pregunta, *tramos, [&](FilaLote& fila) {
        const std::int32_t creador = fCreador.Entero32();
        const std::int32_t cod = fCod.Entero32();
        std::int32_t indice = preguntas->Indice(creador, cod);
        // A row of the same pair held back is written first, and found.
        if (indice == 0 && fila.EscribeSiEspera(creador, cod))
            indice = preguntas->Indice(creador, cod);
        // A row deleted meanwhile is added again.
        const bool nueva = indice == 0 || !escritura->Existe(indice);
        if (!nueva && !fila.ConsultaReemplazo())
            return Destino::Conservado;
        // A category that cannot be had costs its line; the row is saved without it.
        std::optional<std::int32_t> categoria;
        p.Atrapa([&] { categoria = ImportaCategoria(p, *paq, kPreguntas); });
        const QStringList& cols = columnas[nueva][categoria.has_value()];
        // A new row held back puts its values straight after those of the group's rows.
        QVariantList* grupoValores = nueva ? fila.ValoresAgrupados(cols) : nullptr;
        const bool agrupa = grupoValores != nullptr;
        QVariantList& valores = agrupa ? *grupoValores : propios;
        const bool hecho = fila.Escribe([&] {
            if (!agrupa)
                valores.clear();
            juego = (juego + 1) % kJuegos;
            QByteArray* textos = &bufTextos[juego * std::size(kTextos)];
            QByteArray* planos = &bufPlanos[juego * std::size(kTextos)];
            if (nueva)
                valores << cod << creador;
            if (categoria)
                valores << *categoria;
            valores << fNivel.Entero16();
            valores << fNumResp.Entero16();
            if (v.Es(10)) {
                valores << fCorrecta.Entero16();
                for (size_t k = 0; k < fTextos.size(); ++k) {
                    if (porBytes && TextoEnBytes(fTextos[k], sinClave, false, creador, cod, textos[k], planos[k]))
                        valores << VarianteTextoUtf8(textos[k]);
                    else
                        valores << VarToStr(fTextos[k]());
                }
            } else {
                const std::int16_t valor = DescifraNumero(fCorrecta.Entero32(), p.NumeroClave);
                const std::int16_t mascara = v.DesdeDe(24) ? valor : MascaraDeNumero(valor);
                valores << mascara;
                // As the engine stores a yes/no.
                valores << (v.DesdeDe(24) && MascaraMultiple(mascara) ? si : no);
                for (size_t k = 0; k < fTextos.size(); ++k) {
                    if (porBytes
                        && TextoEnBytes(fTextos[k], clave, v.DesdeDe(24), creador, cod, textos[k], planos[k])) {
                        valores << VarianteTextoUtf8(textos[k]);
                        continue;
                    }
                    QString t = VarToStr(fTextos[k]());
                    Descifra(t, clave);
                    // A hidden text recognises itself and is stored plain.
                    if (v.DesdeDe(24))
                        Desempaqueta7(t, creador, cod, t);
                    valores << std::move(t);
                }
            }
            for (size_t i = 0; i < std::size(kReferencias); ++i)
                valores << (v.DesdeDe(kReferencias[i].desde)
                                ? ReferenciaDe(fRefCreador[i], fRefCod[i], *referidas[i])
                                : 0);
            if (agrupa)
                return;
            if (nueva)
                indice = escritura->Añade(cols, valores);
            else
                escritura->Cambia(indice, cols, valores);
        });
        if (!hecho)
            return Destino::Omitido;
        if (agrupa) {
            fila.Agrupa(creador, cod);
            return Destino::Añadido;
        }
        if (nueva && preguntas->Anota(creador, cod, indice))
            fila.AlDeshacer([&, creador, cod] { preguntas->Olvida(creador, cod); });
        return nueva ? Destino::Añadido : Destino::Reemplazado;
        }, escrituras, agrupadas);
}
