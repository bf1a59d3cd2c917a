// Tests in packages: the test row, its title scrambled from 1.1 on, and its
// question list as identity pairs in the order of NumPreg. On import a test
// that is written brings exactly the package's list.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/IdentidadesPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QDateTime>

#include <optional>

namespace {
QString LT(const char* s)
{
    return QString::fromLatin1(s);
}

void ExportaLista(cPackage& p, cRecordset& test, std::int32_t indice, cRecordset& lista, const ParesTabla& preguntas)
{
    const VersionPaquete v = p.ObtieneVersion();
    const std::int32_t creador = VarToLong(Valor(test, LT("Creador")));
    const std::int32_t cod = VarToLong(Valor(test, LT("Cod")));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + QString::number(indice)
                                 + QStringLiteral(" order by NumPreg;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        try {
            lista.AddNew();
            Pon(lista, LT("TestCreador"), creador);
            Pon(lista, LT("TestCod"), cod);
            Pon(lista, LT("NumPreg"), VarToLong(Valor(*rs, LT("NumPreg"))));
            std::int32_t pc = 0, pn = 0;
            preguntas.Par(VarToLong(Valor(*rs, LT("Preg"))), pc, pn);
            Pon(lista, LT("PregCreador"), pc);
            Pon(lista, LT("PregCod"), pn);
            if (v.DesdeDe(21))
                Pon(lista, LT("Resp"), VarToLong(Valor(*rs, LT("Resp"))));
            lista.Update();
        } catch (...) {
            lista.CancelUpdate();
            throw;
        }
        ++p.Contadores().NumPreguntasTests;
    }
    rs->CloseEx();
}

// The statements that put a package's list in place of a test's whole list
// and set the test's MultiResp, prepared once per step.
class ListasTestPaquete {
public:
    explicit ListasTestPaquete(cPackage& p) : paquete_(*BDP(p).GetConnection()), pregTest_(BD(), LT("PregTest"))
    {
        cMotor& m = pregTest_.Motor();
        const QString preg = m.Nombre(LT("PregTest")), test = m.Nombre(LT("Test"));
        const QString multi = m.Nombre(LT("MultiResp")), indice = m.Nombre(BD().IndexField());
        borra_ = QStringLiteral("delete from %1 where %2 = ?").arg(preg, test);
        hayMulti_ = QStringLiteral("select count(*) from %1, %2 where %1.%3 = ? and %1.%4 = %2.%5 and %2.%6 <> 0")
                        .arg(preg, m.Nombre(LT("Preguntas")), test, m.Nombre(LT("Preg")), indice, multi);
        // Written only when it changes.
        for (const bool si : {false, true})
            poneMulti_[si] = QStringLiteral("update %1 set %2 = ? where %3 = ? and (%2 is null or %2 %4 0)")
                                 .arg(m.Nombre(LT("Tests")), multi, indice,
                                      si ? QStringLiteral("=") : QStringLiteral("<>"));
        lista_ = QStringLiteral("select * from %1 where %2 = ? and %3 = ? order by %4")
                     .arg(paquete_.Nombre(LT("PregTest")), paquete_.Nombre(LT("TestCreador")),
                          paquete_.Nombre(LT("TestCod")), paquete_.Nombre(LT("NumPreg")));
    }

    void Importa(cPackage& p, std::int32_t test, std::int32_t creador, std::int32_t cod,
                 const IdentidadesTabla& preguntas)
    {
        const VersionPaquete v = p.ObtieneVersion();
        cMotor& m = pregTest_.Motor();
        m.Ejecuta(borra_, {test});
        const ResultadoMotor r = paquete_.Consulta(lista_, {creador, cod});
        const size_t numPreg = Columna(r, "NumPreg"), pregCreador = Columna(r, "PregCreador"),
                     pregCod = Columna(r, "PregCod");
        const size_t resp = v.DesdeDe(21) ? Columna(r, "Resp") : 0;
        static const QStringList columnas{LT("Test"), LT("NumPreg"), LT("Preg"), LT("Resp")};
        for (size_t f = 0; f < r.numFilas; ++f) {
            const std::int16_t n = Entero16(r.Celda(f, numPreg), LT("NumPreg"));
            const std::int32_t pc = Entero32(r.Celda(f, pregCreador), LT("PregCreador"));
            const std::int32_t pn = Entero32(r.Celda(f, pregCod), LT("PregCod"));
            const std::int32_t q = pc == 0 && pn == 0 ? 0 : preguntas.Indice(pc, pn);
            const std::int16_t rr = v.DesdeDe(21) ? Entero16(r.Celda(f, resp), LT("Resp")) : std::int16_t(0);
            pregTest_.Inserta(columnas, {test, n, q, rr});
        }
        // A test has several correct answers when one of its questions has.
        const ResultadoMotor h = m.Consulta(hayMulti_, {test});
        const bool multi = h.numFilas > 0 && h.Celda(0, 0).toLongLong() > 0;
        m.Ejecuta(poneMulti_[multi], {m.Booleano(multi), test});
    }

private:
    // A column of the package's list; one the table lacks raises error 3265.
    static size_t Columna(const ResultadoMotor& r, const char* nombre)
    {
        for (size_t i = 0; i < r.columnas.size(); ++i)
            if (r.columnas[i].nombre.compare(LT(nombre), Qt::CaseInsensitive) == 0)
                return i;
        LanzaError(3265, QStringLiteral("No se encuentra la columna %1.").arg(LT(nombre)));
    }

    cMotor& paquete_;
    EscrituraTabla pregTest_;
    QString borra_, hayMulti_, poneMulti_[2], lista_;
};
} // namespace

void ExportarTests(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarTests");
    std::unique_ptr<cRecordset> paq, lista;
    std::optional<ParesTabla> preguntas;
    p.Atrapa([&] {
        paq = BDP(p).OpenRecordset(QStringLiteral("select * from Tests where 1 = 0;"));
        lista = BDP(p).OpenRecordset(QStringLiteral("select * from PregTest where 1 = 0;"));
        preguntas.emplace(LT("Preguntas"));
    });
    if (!paq || !lista || !preguntas)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    RecorreElementos(p, TipoElem::Test, QStringLiteral("Tests"), [&](std::int32_t clave, cRecordset* fila) {
        if (!fila) {
            p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Test)).arg(clave));
            return;
        }
        AñadeFilaPaquete(*paq, [&] {
            Pon(*paq, LT("Cod"), VarToLong(Valor(*fila, LT("Cod"))));
            Pon(*paq, LT("Creador"), VarToLong(Valor(*fila, LT("Creador"))));
            ExportaCategoria(p, *fila, *paq, LT("Tests"));
            Pon(*paq, LT("Nivel"), VarToLong(Valor(*fila, LT("Nivel"))));
            const QString titulo = VarToStr(Valor(*fila, LT("Titulo")));
            Pon(*paq, LT("Titulo"), v.Es(10) ? titulo : Cifra(titulo, p.TextoClave));
            Pon(*paq, LT("Fecha"), Valor(*fila, LT("Fecha")));
            Pon(*paq, LT("Autor"), VarToStr(Valor(*fila, LT("Autor"))));
            Pon(*paq, LT("MaxFallos"), VarToLong(Valor(*fila, LT("MaxFallos"))));
            if (v.DesdeDe(21)) {
                Pon(*paq, LT("MaxTiempo"), VarToLong(Valor(*fila, LT("MaxTiempo"))));
                Pon(*paq, LT("FormNota"), VarToStr(Valor(*fila, LT("FormNota"))));
                Pon(*paq, LT("FormCorr"), VarToStr(Valor(*fila, LT("FormCorr"))));
                Pon(*paq, LT("Bloques"), VarToStr(Valor(*fila, LT("Bloques"))));
                Pon(*paq, LT("Blancas"), VarToLong(Valor(*fila, LT("Blancas"))) != 0);
            }
            if (v.DesdeDe(22))
                Pon(*paq, LT("Supuesto"), VarToLong(Valor(*fila, LT("Supuesto"))) != 0);
        });
        ExportaLista(p, *fila, clave, *lista, *preguntas);
    });
    paq->CloseEx();
    lista->CloseEx();
}

void ImportarTests(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarTests");
    std::unique_ptr<cRecordset> paq;
    std::optional<IdentidadesTabla> tests, preguntas;
    std::optional<EscrituraTabla> escritura;
    std::optional<ListasTestPaquete> listas;
    p.Atrapa([&] {
        paq = BDP(p).OpenRecordset(QStringLiteral("select * from Tests;"));
        tests.emplace(LT("Tests"));
        preguntas.emplace(LT("Preguntas"));
        escritura.emplace(BD(), LT("Tests"));
        listas.emplace(p);
    });
    if (!paq || !tests || !preguntas || !escritura || !listas)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    ImportaPorLotes(p, TipoElem::Test, *paq, [&](FilaLote& fila) {
        const std::int32_t creador = Entero32(Valor(*paq, LT("Creador")), LT("Creador"));
        const std::int32_t cod = Entero32(Valor(*paq, LT("Cod")), LT("Cod"));
        std::int32_t t = tests->Indice(creador, cod);
        // A row deleted meanwhile is added again.
        const bool nuevo = t == 0 || !escritura->Existe(t);
        if (!nuevo && !fila.ConsultaReemplazo())
            return Destino::Conservado;
        std::optional<std::int32_t> categoria;
        p.Atrapa([&] { categoria = ImportaCategoria(p, *paq, LT("Tests")); });
        // The row and its list are one item: a failure leaves neither half-written.
        const bool hecho = fila.Escribe([&] {
            QStringList columnas;
            QVariantList valores;
            const auto pon = [&](const char* c, const QVariant& valor) {
                columnas << LT(c);
                valores << valor;
            };
            if (nuevo) {
                pon("Cod", cod);
                pon("Creador", creador);
            }
            if (categoria)
                pon("Categ", *categoria);
            pon("Nivel", Entero16(Valor(*paq, LT("Nivel")), LT("Nivel")));
            const QString titulo = VarToStr(Valor(*paq, LT("Titulo")));
            pon("Titulo", v.Es(10) ? titulo : Descifra(titulo, p.TextoClave));
            pon("Fecha", FechaPaquete(Valor(*paq, LT("Fecha"))));
            pon("Autor", VarToStr(Valor(*paq, LT("Autor"))));
            pon("MaxFallos", Entero16(Valor(*paq, LT("MaxFallos")), LT("MaxFallos")));
            if (v.DesdeDe(21)) {
                pon("MaxTiempo", Entero16(Valor(*paq, LT("MaxTiempo")), LT("MaxTiempo")));
                pon("FormNota", VarToStr(Valor(*paq, LT("FormNota"))));
                pon("FormCorr", VarToStr(Valor(*paq, LT("FormCorr"))));
                pon("Bloques", VarToStr(Valor(*paq, LT("Bloques"))));
                pon("Blancas", Entero32(Valor(*paq, LT("Blancas")), LT("Blancas")) != 0);
            } else {
                pon("MaxTiempo", 35);
                pon("FormNota", QString::fromUtf16(kFormulaNotaPredeterminada));
                pon("FormCorr", QString::fromUtf16(kFormulaCorreccionPredeterminada));
                pon("Bloques", QString());
                pon("Blancas", false);
            }
            pon("Supuesto", v.DesdeDe(22) && Entero32(Valor(*paq, LT("Supuesto")), LT("Supuesto")) != 0);
            pon("Cuenta", 0);
            if (nuevo)
                t = escritura->Añade(columnas, valores);
            else
                escritura->Cambia(t, columnas, valores);
            // A test that cannot be found again gets no list: test 0 is nobody's.
            if (t == 0)
                LanzaError(CodigoError::SinRegistroActual,
                           TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Test)).arg(cod));
            listas->Importa(p, t, creador, cod, *preguntas);
        });
        if (!hecho)
            return Destino::Omitido;
        if (nuevo && tests->Anota(creador, cod, t))
            fila.AlDeshacer([&, creador, cod] { tests->Olvida(creador, cod); });
        return nuevo ? Destino::Añadido : Destino::Reemplazado;
    });
    paq->CloseEx();
}
