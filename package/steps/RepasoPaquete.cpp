// Review tests that come back in a student package: added only when this
// database lacks them and knows every one of their questions, never
// replaced, so that the history that names them finds them.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QHash>
#include <vector>

namespace {
QString R(const char* s)
{
    return QString::fromLatin1(s);
}

} // namespace

void ImportarTestsRepaso(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarTestsRepaso");
    // From 2.0 a test carries a node of the package's own tree and the level
    // names stay empty: review tests are those filed at "/Repaso" there.
    const bool arbol = p.ObtieneVersion().DesdeDe(20);
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] {
        // Older packages can be filtered by name in the statement itself. With a tree, all the
        // tests are read and the loop decides by the path of each one's node.
        paq = BDP(p).OpenRecordset(arbol ? QStringLiteral("select * from Tests;")
                                         : QStringLiteral("select * from Tests where Categ1 = ")
                                               + BDP(p).Cita(R("Repaso")) + u';');
    });
    // Still null when the opening failed inside Atrapa.
    if (!paq)
        return;
    // Tests tend to share nodes, so each node's path is worked out once and the answer kept,
    // whether yes or no.
    QHash<std::int32_t, bool> nodos; // package node -> whether it is "/Repaso"
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        // Each test has its own Atrapa, so one that fails does not end the loop. A return inside
        // it only skips to the next test, and Detener is looked at between tests.
        p.Atrapa([&] {
            if (arbol) {
                const std::int32_t nodo = VarToLong(Valor(*paq, R("Categ")));
                auto it = nodos.find(nodo);
                if (it == nodos.end())
                    it = nodos.insert(nodo, RutaCategoriaPaquete(p, nodo).compare(R("/Repaso"), Qt::CaseInsensitive) == 0);
                if (!it.value())
                    return;
            }
            const std::int32_t creador = Entero32(Valor(*paq, R("Creador")), R("Creador"));
            const std::int32_t cod = Entero32(Valor(*paq, R("Cod")), R("Cod"));
            // The pair Creador and Cod identifies a test across databases; one already here is
            // left as it stands, list included.
            if (IndicePorCodigo(R("Tests"), creador, cod) != 0)
                return;
            struct Pregunta {
                std::int16_t numero;
                std::int32_t indice;
            };
            // The whole list is resolved before the first write, so a question missing at the end
            // of it leaves no partial test behind. A test without rows in PregTest passes with an
            // empty list.
            std::vector<Pregunta> preguntas;
            bool multi = false;
            auto filas = BDP(p).OpenRecordset(QStringLiteral("select * from PregTest where TestCreador = ")
                                              + QString::number(creador) + QStringLiteral(" and TestCod = ")
                                              + QString::number(cod) + QStringLiteral(" order by NumPreg, Index;"));
            for (; !filas->Eof(); filas->MoveNext()) {
                const std::int32_t pc = Entero32(Valor(*filas, R("PregCreador")), R("PregCreador"));
                const std::int32_t pn = Entero32(Valor(*filas, R("PregCod")), R("PregCod"));
                const std::int32_t indice = IndicePorCodigo(R("Preguntas"), pc, pn);
                if (indice == 0)
                    return; // a question this database lacks: the test stays out
                preguntas.push_back({Entero16(Valor(*filas, R("NumPreg")), R("NumPreg")), indice});
                // One question with several answers is enough: values 0, 1, 0 give true, and the
                // third is not even looked up.
                multi = multi || CampoLong(R("Preguntas"), R("MultiResp"), indice) != 0;
            }
            filas->CloseEx();
            // Asked for only once the questions are all known, so a rejected test does not cause
            // the category to be created. Tests from either kind of package are filed here.
            const std::int32_t categoria = BuscaOCreaCategoria(QStringLiteral("/Repaso/"));
            PorElemento(p, [&] {
                auto rs = BD().OpenRecordset(QStringLiteral("select * from Tests where 1 = 0;"));
                rs->AddNew();
                Pon(*rs, R("Creador"), creador);
                Pon(*rs, R("Cod"), cod);
                Pon(*rs, R("Categ"), categoria);
                Pon(*rs, R("Nivel"), Entero16(Valor(*paq, R("Nivel")), R("Nivel")));
                Pon(*rs, R("Fecha"), FechaPaquete(Valor(*paq, R("Fecha"))));
                Pon(*rs, R("Autor"), VarToStr(Valor(*paq, R("Autor"))));
                Pon(*rs, R("MaxFallos"), Entero16(Valor(*paq, R("MaxFallos")), R("MaxFallos")));
                Pon(*rs, R("Titulo"), Descifra(VarToStr(Valor(*paq, R("Titulo"))), p.TextoClave));
                // From here to Blancas the values are fixed and the package's are not read; they
                // are the same ones ImportarTests gives to packages before 2.1.
                Pon(*rs, R("MaxTiempo"), 35);
                Pon(*rs, R("FormNota"), QString::fromUtf16(kFormulaNotaPredeterminada));
                Pon(*rs, R("FormCorr"), QString::fromUtf16(kFormulaCorreccionPredeterminada));
                Pon(*rs, R("Bloques"), QString());
                Pon(*rs, R("Blancas"), false);
                // Worked out from this database's questions, not taken from the package row.
                Pon(*rs, R("MultiResp"), multi);
                rs->Update();
                // The rows of PregTest need the new test's Index, which can be read only after
                // moving to the row just added.
                rs->Bookmark(rs->LastModified());
                const std::int32_t test = VarToLong(Valor(*rs, R("Index")));
                auto pt = BD().OpenRecordset(QStringLiteral("select * from PregTest where 1 = 0;"));
                for (const Pregunta& q : preguntas) {
                    pt->AddNew();
                    Pon(*pt, R("Test"), test);
                    // The package's number is kept, so the questions stay in their original order,
                    // while Preg takes this database's own key in place of the identity pair.
                    Pon(*pt, R("NumPreg"), q.numero);
                    Pon(*pt, R("Preg"), q.indice);
                    Pon(*pt, R("Resp"), 0);
                    pt->Update();
                }
            });
        });
    }
    paq->CloseEx();
}
