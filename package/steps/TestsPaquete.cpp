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
#include "package/steps/FilasPaquete.h"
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

// A test has several correct answers when one of its questions has; the
// flag is written only when it changes. (The program's own helper lives in
// a library this one does not link.)
void ActualizaMultiRespTest(std::int32_t test)
{
    const QString n = QString::number(test);
    const bool multi = HayRegistros(QStringLiteral("select PregTest.Index from PregTest, Preguntas where Test = ") + n
                                    + QStringLiteral(" and PregTest.Preg = Preguntas.Index and Preguntas.MultiResp;"));
    auto rs = BD().OpenRecordset(QStringLiteral("select Index, MultiResp from Tests where Index = ") + n + u';');
    if (rs->Eof())
        return;
    const QVariant actual = Valor(*rs, LT("MultiResp"));
    if (!actual.isNull() && (VarToLong(actual) != 0) == multi)
        return;
    rs->Edit();
    Pon(*rs, LT("MultiResp"), multi);
    rs->Update();
}

void ExportaLista(cPackage& p, cRecordset& test, std::int32_t indice, FilasPaquete& lista, const ParesTabla& preguntas)
{
    const VersionPaquete v = p.ObtieneVersion();
    const std::int32_t creador = VarToLong(Valor(test, LT("Creador")));
    const std::int32_t cod = VarToLong(Valor(test, LT("Cod")));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + QString::number(indice)
                                 + QStringLiteral(" order by NumPreg;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        lista.Añade([&] {
            Pon(lista, LT("TestCreador"), creador);
            Pon(lista, LT("TestCod"), cod);
            Pon(lista, LT("NumPreg"), VarToLong(Valor(*rs, LT("NumPreg"))));
            std::int32_t pc = 0, pn = 0;
            preguntas.Par(VarToLong(Valor(*rs, LT("Preg"))), pc, pn);
            Pon(lista, LT("PregCreador"), pc);
            Pon(lista, LT("PregCod"), pn);
            if (v.DesdeDe(21))
                Pon(lista, LT("Resp"), VarToLong(Valor(*rs, LT("Resp"))));
        });
        ++p.Contadores().NumPreguntasTests;
    }
    rs->CloseEx();
}

// Puts the package's list in place of the test's whole list.
void ImportaLista(cPackage& p, std::int32_t test, std::int32_t creador, std::int32_t cod,
                  const IdentidadesTabla& preguntas)
{
    const VersionPaquete v = p.ObtieneVersion();
    BD().Execute(QStringLiteral("delete * from PregTest where Test = ") + QString::number(test) + u';');
    auto paq = BDP(p).OpenRecordset(QStringLiteral("select * from PregTest where TestCreador = ")
                                    + QString::number(creador) + QStringLiteral(" and TestCod = ")
                                    + QString::number(cod) + QStringLiteral(" order by NumPreg;"));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from PregTest where 1 = 0;"));
    for (; !paq->Eof(); paq->MoveNext()) {
        rs->AddNew();
        Pon(*rs, LT("Test"), test);
        Pon(*rs, LT("NumPreg"), Entero16(Valor(*paq, LT("NumPreg")), LT("NumPreg")));
        const std::int32_t pc = Entero32(Valor(*paq, LT("PregCreador")), LT("PregCreador"));
        const std::int32_t pn = Entero32(Valor(*paq, LT("PregCod")), LT("PregCod"));
        Pon(*rs, LT("Preg"), pc == 0 && pn == 0 ? 0 : preguntas.Indice(pc, pn));
        Pon(*rs, LT("Resp"), v.DesdeDe(21) ? Entero16(Valor(*paq, LT("Resp")), LT("Resp")) : std::int16_t(0));
        rs->Update();
    }
    rs->CloseEx();
    paq->CloseEx();
}
} // namespace

void ExportarTests(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarTests");
    std::optional<FilasPaquete> paq, lista;
    std::optional<ParesTabla> preguntas;
    p.Atrapa([&] {
        paq.emplace(BDP(p), LT("Tests"));
        lista.emplace(BDP(p), LT("PregTest"));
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
        paq->Añade([&] {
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
}

void ImportarTests(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarTests");
    std::unique_ptr<cRecordset> paq;
    std::optional<IdentidadesTabla> tests, preguntas;
    p.Atrapa([&] {
        paq = BDP(p).OpenRecordset(QStringLiteral("select * from Tests;"));
        tests.emplace(LT("Tests"));
        preguntas.emplace(LT("Preguntas"));
    });
    if (!paq || !tests || !preguntas)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        ImportaFila(p, TipoElem::Test, [&] {
            const std::int32_t creador = Entero32(Valor(*paq, LT("Creador")), LT("Creador"));
            const std::int32_t cod = Entero32(Valor(*paq, LT("Cod")), LT("Cod"));
            bool nuevo = false;
            cRecordset* rs = tests->Abre(creador, cod, nuevo);
            std::int32_t t = 0;
            if (!nuevo && !p.ConsultaReemplazo())
                return Destino::Conservado;
            std::optional<std::int32_t> categoria;
            p.Atrapa([&] { categoria = ImportaCategoria(p, *paq, LT("Tests")); });
            // The row and its list are one item: a failure leaves neither half-written.
            const bool hecho = PorElemento(p, [&] {
                if (nuevo) {
                    rs->AddNew();
                    Pon(*rs, LT("Cod"), cod);
                    Pon(*rs, LT("Creador"), creador);
                } else {
                    rs->Edit();
                }
                if (categoria)
                    Pon(*rs, LT("Categ"), *categoria);
                Pon(*rs, LT("Nivel"), Entero16(Valor(*paq, LT("Nivel")), LT("Nivel")));
                const QString titulo = VarToStr(Valor(*paq, LT("Titulo")));
                Pon(*rs, LT("Titulo"), v.Es(10) ? titulo : Descifra(titulo, p.TextoClave));
                Pon(*rs, LT("Fecha"), FechaPaquete(Valor(*paq, LT("Fecha"))));
                Pon(*rs, LT("Autor"), VarToStr(Valor(*paq, LT("Autor"))));
                Pon(*rs, LT("MaxFallos"), Entero16(Valor(*paq, LT("MaxFallos")), LT("MaxFallos")));
                if (v.DesdeDe(21)) {
                    Pon(*rs, LT("MaxTiempo"), Entero16(Valor(*paq, LT("MaxTiempo")), LT("MaxTiempo")));
                    Pon(*rs, LT("FormNota"), VarToStr(Valor(*paq, LT("FormNota"))));
                    Pon(*rs, LT("FormCorr"), VarToStr(Valor(*paq, LT("FormCorr"))));
                    Pon(*rs, LT("Bloques"), VarToStr(Valor(*paq, LT("Bloques"))));
                    Pon(*rs, LT("Blancas"), Entero32(Valor(*paq, LT("Blancas")), LT("Blancas")) != 0);
                } else {
                    Pon(*rs, LT("MaxTiempo"), 35);
                    Pon(*rs, LT("FormNota"), QString::fromUtf16(kFormulaNotaPredeterminada));
                    Pon(*rs, LT("FormCorr"), QString::fromUtf16(kFormulaCorreccionPredeterminada));
                    Pon(*rs, LT("Bloques"), QString());
                    Pon(*rs, LT("Blancas"), false);
                }
                Pon(*rs, LT("Supuesto"), v.DesdeDe(22) && Entero32(Valor(*paq, LT("Supuesto")), LT("Supuesto")) != 0);
                Pon(*rs, LT("Cuenta"), 0);
                rs->Update();
                // A test that cannot be found again gets no list: test 0 is nobody's.
                t = nuevo ? IndiceFila(*rs) : tests->Indice(creador, cod);
                if (t == 0)
                    LanzaError(CodigoError::SinRegistroActual,
                               TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Test)).arg(cod));
                ImportaLista(p, t, creador, cod, *preguntas);
                ActualizaMultiRespTest(t);
            });
            if (hecho && nuevo)
                tests->Anota(creador, cod, t);
            return !hecho ? Destino::Omitido : nuevo ? Destino::Añadido : Destino::Reemplazado;
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}
