// Questions in packages: texts scrambled under the package title from 1.1
// on, the correct answers as the highest one until 2.3 and as the whole
// mask from 2.4, references as identity pairs.
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/IdentidadesPaquete.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QHash>

#include <optional>
#include <vector>

namespace {
const char* const kTextos[] = {"Preg", "Resp1", "Resp2", "Resp3", "Resp4", "Resp5", "Resp6"};

struct Referencia {
    const char* columna;
    const char* creador;
    const char* cod;
    const char* tabla;
    int desde; // first version, in tenths
};
const Referencia kReferencias[] = {
    {"Tema", "TemaCreador", "TemaCod", "Textos", 10},
    {"Img", "ImgCreador", "ImgCod", "Imagenes", 10},
    {"Pag", "PagCreador", "PagCod", "Paginas", 12},
    {"Vid", "VidCreador", "VidCod", "Videos", 23},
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

// Column names are named by literals, each made a text once.
QString L(const char* s)
{
    thread_local QHash<const char*, QString> textos;
    QString& t = textos[s];
    if (t.isEmpty())
        t = QString::fromLatin1(s);
    return t;
}

// The main row a reference pair of the package row names, 0 when none.
std::int32_t ReferenciaDe(cRecordset& paq, const Referencia& r, const IdentidadesTabla& tabla)
{
    const std::int32_t creador = Entero32(Valor(paq, L(r.creador)), L(r.creador));
    const std::int32_t cod = Entero32(Valor(paq, L(r.cod)), L(r.cod));
    return creador == 0 && cod == 0 ? 0 : tabla.Indice(creador, cod);
}
} // namespace

void ExportarPreguntas(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarPreguntas");
    std::optional<FilasPaquete> paq;
    p.Atrapa([&] { paq.emplace(BDP(p), QStringLiteral("Preguntas")); });
    if (!paq)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    std::optional<ParesTabla> referidas[std::size(kReferencias)];
    RecorreElementos(p, TipoElem::Pregunta, QStringLiteral("Preguntas"), [&](std::int32_t clave, cRecordset* fila) {
        if (!fila) {
            // Never written under the identity of another row.
            p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Pregunta)).arg(clave));
            return;
        }
        paq->Añade([&] {
            Pon(*paq, L("Cod"), VarToLong(Valor(*fila, L("Cod"))));
            Pon(*paq, L("Creador"), VarToLong(Valor(*fila, L("Creador"))));
            ExportaCategoria(p, *fila, *paq, QStringLiteral("Preguntas"));
            Pon(*paq, L("Nivel"), VarToLong(Valor(*fila, L("Nivel"))));
            Pon(*paq, L("NumResp"), VarToLong(Valor(*fila, L("NumResp"))));
            const std::int32_t mascara = VarToLong(Valor(*fila, L("Correcta")));
            if (v.Es(10)) {
                Pon(*paq, L("Correcta"), mascara);
                for (const char* c : kTextos)
                    Pon(*paq, L(c), VarToStr(Valor(*fila, L(c))));
            } else {
                const std::int16_t valor = v.DesdeDe(24) ? std::int16_t(mascara) : NumeroDeBitMascara(mascara);
                Pon(*paq, L("Correcta"), CifraNumero(valor, p.NumeroClave));
                const bool empaqueta = v.DesdeDe(24) && (p.Opciones() & OpcionPaq::CifraPreguntas);
                const std::int32_t creador = VarToLong(Valor(*fila, L("Creador")));
                const std::int32_t cod = VarToLong(Valor(*fila, L("Cod")));
                for (const char* c : kTextos) {
                    QString t = VarToStr(Valor(*fila, L(c)));
                    if (empaqueta && !t.isEmpty())
                        t = Empaqueta7(t, creador, cod);
                    Pon(*paq, L(c), Cifra(t, p.TextoClave));
                }
            }
            for (size_t i = 0; i < std::size(kReferencias); ++i) {
                const Referencia& r = kReferencias[i];
                if (!v.DesdeDe(r.desde))
                    continue;
                const std::int32_t indice = VarToLong(Valor(*fila, L(r.columna)));
                std::int32_t creador = 0, cod = 0;
                if (indice != 0) {
                    // A table's pairs are read whole once, when first referred to.
                    if (!referidas[i])
                        referidas[i].emplace(L(r.tabla));
                    referidas[i]->Par(indice, creador, cod);
                }
                Pon(*paq, L(r.creador), creador);
                Pon(*paq, L(r.cod), cod);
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
    p.Atrapa([&] {
        tramos.emplace(BDP(p), L("Preguntas"));
        preguntas.emplace(L("Preguntas"));
        escritura.emplace(BD(), L("Preguntas"));
        for (const Referencia& r : kReferencias)
            referidas.push_back(v.DesdeDe(r.desde) ? std::optional<IdentidadesTabla>(L(r.tabla)) : std::nullopt);
    });
    if (!tramos || !preguntas || !escritura || referidas.size() != std::size(kReferencias))
        return;
    cRecordset* paq = &tramos->Filas();
    ImportaPorLotes(p, TipoElem::Pregunta, *tramos, [&](FilaLote& fila) {
        const std::int32_t creador = Entero32(Valor(*paq, L("Creador")), L("Creador"));
        const std::int32_t cod = Entero32(Valor(*paq, L("Cod")), L("Cod"));
        std::int32_t indice = preguntas->Indice(creador, cod);
        // A row deleted meanwhile is added again.
        const bool nueva = indice == 0 || !escritura->Existe(indice);
        if (!nueva && !fila.ConsultaReemplazo())
            return Destino::Conservado;
        // A category that cannot be had costs its line; the row is saved without it.
        std::optional<std::int32_t> categoria;
        p.Atrapa([&] { categoria = ImportaCategoria(p, *paq, QStringLiteral("Preguntas")); });
        const bool hecho = fila.Escribe([&] {
            QStringList columnas;
            QVariantList valores;
            const auto pon = [&](const char* c, const QVariant& valor) {
                columnas << L(c);
                valores << valor;
            };
            if (nueva) {
                pon("Cod", cod);
                pon("Creador", creador);
            }
            if (categoria)
                pon("Categ", *categoria);
            pon("Nivel", Entero16(Valor(*paq, L("Nivel")), L("Nivel")));
            pon("NumResp", Entero16(Valor(*paq, L("NumResp")), L("NumResp")));
            const QVariant correcta = Valor(*paq, L("Correcta"));
            if (v.Es(10)) {
                pon("Correcta", Entero16(correcta, L("Correcta")));
                for (const char* c : kTextos)
                    pon(c, VarToStr(Valor(*paq, L(c))));
            } else {
                const std::int16_t valor = DescifraNumero(Entero32(correcta, L("Correcta")), p.NumeroClave);
                const std::int16_t mascara = v.DesdeDe(24) ? valor : MascaraDeNumero(valor);
                pon("Correcta", mascara);
                pon("MultiResp", v.DesdeDe(24) && MascaraMultiple(mascara));
                for (const char* c : kTextos) {
                    QString t = Descifra(VarToStr(Valor(*paq, L(c))), p.TextoClave);
                    // A hidden text recognises itself and is stored plain.
                    if (v.DesdeDe(24))
                        Desempaqueta7(t, creador, cod, t);
                    pon(c, t);
                }
            }
            for (size_t i = 0; i < std::size(kReferencias); ++i) {
                const Referencia& r = kReferencias[i];
                pon(r.columna, v.DesdeDe(r.desde) ? ReferenciaDe(*paq, r, *referidas[i]) : 0);
            }
            if (nueva)
                indice = escritura->Añade(columnas, valores);
            else
                escritura->Cambia(indice, columnas, valores);
        });
        if (!hecho)
            return Destino::Omitido;
        if (nueva && preguntas->Anota(creador, cod, indice))
            fila.AlDeshacer([&, creador, cod] { preguntas->Olvida(creador, cod); });
        return nueva ? Destino::Añadido : Destino::Reemplazado;
    });
}
