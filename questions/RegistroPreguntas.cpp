/*
 * Validates, loads, saves, deletes and copies question rows, and brings the tests that contain
 * them back into line. A caller runs CompruebaPregunta on the working copy first and then
 * GuardaPregunta, which does not repeat those checks; a failed check carries a message number to
 * be looked up with Const. The three writing functions share one shape: open the transaction,
 * confirm that the rows they depend on still exist, write, adjust the affected tests, and call
 * Confirma last. An error raised on the way therefore leaves before Confirma is reached.
 */
#include "questions/RegistroPreguntas.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "questions/Procedimientos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "ui/ContextoUI.h"

#include <QStringList>
#include <set>
#include <vector>

namespace RegistroPreguntas {

namespace {
QString N(std::int64_t n) { return QString::number(n); }

// The position in the list is the message number, so the empty entries must stay or the later ones
// would shift; CompruebaPregunta relies on 7 to 12. The list is built on first use and handed out
// by mutable reference, because LocalizeConstants passes it on to be localised.
QStringList& Tabla()
{
    static QStringList t = [] {
        QStringList c{QString(),
                      QStringLiteral("Debe seleccionar una pregunta antes de eliminarla."),
                      QStringLiteral("Eliminar pregunta"),
                      QStringLiteral("Una vez que la pregunta sea eliminada no podrá ser recuperada. ¿Desea continuar?"),
                      QStringLiteral("(No se encontraron elementos)"),
                      QStringLiteral("Duplicar pregunta"),
                      QStringLiteral("Seleccione la categoría en la que se situará el duplicado de la pregunta."),
                      QStringLiteral("Debe seleccionar un nivel de dificultad para la pregunta."),
                      QStringLiteral("Debe introducir el texto de la pregunta."),
                      QStringLiteral("Debe introducir al menos dos respuestas."),
                      QStringLiteral("Todas las respuestas deben ser contiguas: no debe haber huecos entre ellas."),
                      QStringLiteral("Se ha marcado como correcta una respuesta que no se ha introducido."),
                      QStringLiteral("Debe seleccionar la(s) respuesta(s) correcta(s) a la pregunta."),
                      QStringLiteral("Categoría de la pregunta"),
                      QStringLiteral("Elija una categoría y haga clic en Aceptar."),
                      QStringLiteral("La pregunta ha cambiado. ¿Desea guardar los cambios realizados?"),
                      QStringLiteral("Cancelar edición"),
                      QStringLiteral("¿Desea quitar la página asociada a la pregunta?"),
                      QStringLiteral("Quitar página"),
                      QStringLiteral("¿Desea quitar el texto asociado a la pregunta?"),
                      QStringLiteral("Quitar texto"),
                      QStringLiteral("¿Desea quitar el vídeo asociado a la pregunta?"),
                      QStringLiteral("Quitar vídeo"),
                      QStringLiteral("¿Desea quitar la imagen asociada a la pregunta?"),
                      QStringLiteral("Quitar imagen"),
                      QString(),
                      QString(),
                      QString(),
                      QStringLiteral("Aceptar"),
                      QStringLiteral("Cancelar"),
                      QStringLiteral("Resultados de la búsqueda")};
        return c;
    }();
    return t;
}

QVariant V(cRecordset& rs, const QString& campo) { return rs.Fields(campo)->ValueEx(false, {}); }

// Marked noreturn, so callers go on to use the row after their Eof test without an else branch.
[[noreturn]] void NoExiste(std::int32_t indice)
{
    LanzaError(3021, QStringLiteral("La pregunta %1 ya no existe: otro usuario o ventana la ha eliminado.").arg(indice),
               QStringLiteral("Preguntas"));
}
} // namespace

const QString& Const(int n)
{
    // The function returns a reference, so the fallback text needs static storage. With 31
    // entries, Const(0), Const(31) and negative numbers give this empty string.
    static const QString vacio;
    const QStringList& t = Tabla();
    return n > 0 && n < t.size() ? t.at(n) : vacio;
}

void LocalizeConstants() { ContextoUI::LocalizaConsts(QStringLiteral("frmPreguntas"), Tabla()); }

// The checks, the answer count and the gap search share this one notion of emptiness. Text holding
// only spaces, tabs or line breaks, such as " \t ", is empty because trimmed() strips whitespace
// at both ends.
bool Vacio(const QString& texto) { return RecortaBlancos(texto).trimmed().isEmpty(); }

// Bit k stands for answer k + 1: marks on the first and third answers give 1 + 4 = 5. LeePregunta
// unpacks the same layout.
std::int16_t Mascara(const DatosPregunta& d)
{
    std::int16_t m = 0;
    for (int k = 0; k < 6; ++k)
        if (d.correctas[size_t(k)]) m = std::int16_t(m | (1 << k));
    return m;
}

// Counts filled boxes wherever they are. Only after CompruebaPregunta has ruled out gaps does the
// count also equal the position of the last answer.
std::int16_t NumResp(const DatosPregunta& d)
{
    std::int16_t n = 0;
    for (const QString& r : d.respuestas)
        if (!Vacio(r)) ++n;
    return n;
}

std::optional<Fallo> CompruebaPregunta(const DatosPregunta& d)
{
    if (d.nivel < 0) return Fallo{7, Foco::Nivel, 0};
    if (Vacio(d.pregunta)) return Fallo{8, Foco::Pregunta, 0};
    // Stays -1 when the six boxes are filled; otherwise it is the box that receives the focus for
    // both the count and the gap failures.
    int primeraVacia = -1;
    for (int k = 0; k < 6; ++k)
        if (Vacio(d.respuestas[size_t(k)])) {
            primeraVacia = k;
            break;
        }
    // The count is tested before the gaps, so "a" followed by blanks reports message 9 at box 1,
    // while "a", "b", blank, "d" passes here and reports message 10 at box 2 below.
    if (NumResp(d) < 2) return Fallo{9, Foco::Respuesta, primeraVacia < 0 ? 0 : primeraVacia};
    if (primeraVacia >= 0)
        for (int k = primeraVacia + 1; k < 6; ++k)
            if (!Vacio(d.respuestas[size_t(k)])) return Fallo{10, Foco::Respuesta, primeraVacia};
    // Reached only with contiguous answers, so a mark that fails here lies beyond the last one:
    // with three answers, a mark at k = 4 gives message 11 at position 4.
    for (int k = 0; k < 6; ++k)
        if (d.correctas[size_t(k)] && Vacio(d.respuestas[size_t(k)])) return Fallo{11, Foco::Marca, k};
    if (Mascara(d) == 0) return Fallo{12, Foco::Marca, 0};
    return std::nullopt;
}

std::optional<DatosPregunta> LeePregunta(std::int32_t indice)
{
    if (indice == 0) return std::nullopt;
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Preguntas where Index = ") + N(indice) + u';');
    if (rs->Eof()) return std::nullopt;
    DatosPregunta d;
    d.indice = indice;
    // The column counts levels from 1 and the level list from 0. GuardaPregunta adds the 1 back,
    // and a stored 0 reads as -1, no level chosen.
    d.nivel = VarToLong(V(*rs, QStringLiteral("Nivel"))) - 1;
    d.pregunta = VarToStr(V(*rs, QStringLiteral("Preg")));
    const std::int32_t correcta = VarToLong(V(*rs, QStringLiteral("Correcta")));
    for (int k = 0; k < 6; ++k) {
        d.respuestas[size_t(k)] = VarToStr(V(*rs, QStringLiteral("Resp%1").arg(k + 1)));
        // Undoes Mascara: a stored 5 sets positions 0 and 2.
        d.correctas[size_t(k)] = (correcta >> k) & 1;
    }
    d.img = VarToLong(V(*rs, QStringLiteral("Img")));
    d.tema = VarToLong(V(*rs, QStringLiteral("Tema")));
    d.pag = VarToLong(V(*rs, QStringLiteral("Pag")));
    d.vid = VarToLong(V(*rs, QStringLiteral("Vid")));
    return d;
}

// Codes are numbered separately for each Creador. Call it inside the transaction that inserts the
// row and keep that transaction open until the insert, or another writer could obtain the same
// number.
std::int32_t SiguienteCodigo(const QString& tabla)
{
    cDatabase& bd = BD();
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // An embedded file is locked for writing by its transaction already; a
    // server is asked to hold the rows read until the commit.
    if (bd.GetConnection()->EsSQLite() || !bd.InTransaction()) return UltimoCodigo(tabla, creador) + 1;
    auto rs = bd.OpenRecordset(QStringLiteral("select max(Cod) from ") + tabla + QStringLiteral(" where Creador = ")
                               + N(creador) + QStringLiteral(" for update;"));
    // When no row comes back the numbering starts at 1.
    return (rs->Eof() ? 0 : VarToLong(rs->Fields(0)->ValueEx(false, {}))) + 1;
}

// The value of indice chooses between insert and update. For an existing row categ is ignored, so
// saving never moves a question to another category.
std::int32_t GuardaPregunta(const DatosPregunta& d, std::int32_t categ)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    const std::int16_t mascara = Mascara(d);
    const bool multi = EsRespuestaMultiple(mascara);
    bool cambiaMulti = false;
    std::unique_ptr<cRecordset> rs;
    if (d.indice == 0) {
        // Checked before a code is requested, so that no row is added under a category removed in
        // the meantime.
        if (categ == 0 || CampoLong(QStringLiteral("Categs2"), QStringLiteral("Index"), categ) == 0)
            LanzaError(3021, QStringLiteral("La categoría de la pregunta ya no existe."), QStringLiteral("Preguntas"));
        const std::int32_t cod = SiguienteCodigo(QStringLiteral("Preguntas"));
        // Opened only to give AddNew its columns; the filter is meant to match nothing, as 0
        // stands for a question not yet stored.
        rs = bd.OpenRecordset(QStringLiteral("select * from Preguntas where Index = 0 and Creador = -1;"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Categ"))->Value(categ);
        rs->Fields(QStringLiteral("Creador"))->Value(ContextoDatos().creadorPropio);
        rs->Fields(QStringLiteral("Cod"))->Value(cod);
    } else {
        rs = bd.OpenRecordset(QStringLiteral("select * from Preguntas where Index = ") + N(d.indice) + u';');
        if (rs->Eof()) NoExiste(d.indice);
        // Must be read before the fields are overwritten below, since afterwards the old indicator
        // is gone. Going from mask 1 to mask 3 sets the flag; going from 1 to 2 does not.
        cambiaMulti = (VarToLong(V(*rs, QStringLiteral("MultiResp"))) != 0) != multi;
        rs->Edit();
    }
    rs->Fields(QStringLiteral("Nivel"))->Value(d.nivel + 1);
    rs->Fields(QStringLiteral("Preg"))->Value(RecortaBlancos(d.pregunta));
    for (int k = 0; k < 6; ++k)
        rs->Fields(QStringLiteral("Resp%1").arg(k + 1))->Value(RecortaBlancos(d.respuestas[size_t(k)]));
    rs->Fields(QStringLiteral("Correcta"))->Value(mascara);
    rs->Fields(QStringLiteral("MultiResp"))->Value(multi);
    rs->Fields(QStringLiteral("Img"))->Value(d.img);
    rs->Fields(QStringLiteral("Tema"))->Value(d.tema);
    rs->Fields(QStringLiteral("Pag"))->Value(d.pag);
    rs->Fields(QStringLiteral("Vid"))->Value(d.vid);
    rs->Fields(QStringLiteral("NumResp"))->Value(NumResp(d));
    rs->Update();
    // Index is not assigned by this code, so a new row's key is read back by moving to the row
    // just written.
    rs->Bookmark(rs->LastModified());
    const std::int32_t indice = VarToLong(V(*rs, QStringLiteral("Index")));
    rs->CloseEx();
    if (cambiaMulti) {
        // The set keeps each test once. It is filled and the recordset closed before
        // ActualizaMultiResp runs, and the question already holds its new MultiResp by then.
        std::set<std::int32_t> tests;
        auto t = bd.OpenRecordset(QStringLiteral("select Test from PregTest where Preg = ") + N(indice) + u';');
        for (; !t->Eof(); t->MoveNext()) tests.insert(VarToLong(t->Fields(0)->ValueEx(false, {})));
        t->CloseEx();
        for (std::int32_t test : tests) ActualizaMultiResp(test);
    }
    tr.Confirma();
    return indice;
}

void BorraPregunta(std::int32_t indice)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    // A delete that matches no row would pass unnoticed, so existence is tested first.
    if (!HayRegistros(QStringLiteral("select Index from Preguntas where Index = ") + N(indice) + u';')) NoExiste(indice);
    bd.Execute(QStringLiteral("delete from Preguntas where Index = ") + N(indice) + u';');
    // The tests have to be collected before the PregTest rows are deleted, as those rows are the
    // only link from the question to its tests.
    std::set<std::int32_t> tests;
    auto rs = bd.OpenRecordset(QStringLiteral("select Test from PregTest where Preg = ") + N(indice) + u';');
    for (; !rs->Eof(); rs->MoveNext()) tests.insert(VarToLong(rs->Fields(0)->ValueEx(false, {})));
    rs->CloseEx();
    bd.Execute(QStringLiteral("delete from PregTest where Preg = ") + N(indice) + u';');
    for (std::int32_t test : tests) {
        // Closes the gap in the numbering: when the third of five questions goes, the old fourth
        // and fifth become 3 and 4.
        RenumeraPreguntas(test);
        // The test may have lost its only question of several answers.
        ActualizaMultiResp(test);
    }
    tr.Confirma();
}

std::int32_t DuplicaPregunta(std::int32_t indice, std::int32_t categ)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    auto origen = bd.OpenRecordset(QStringLiteral("select * from Preguntas where Index = ") + N(indice) + u';');
    if (origen->Eof()) NoExiste(indice);
    if (categ == 0 || CampoLong(QStringLiteral("Categs2"), QStringLiteral("Index"), categ) == 0)
        LanzaError(3021, QStringLiteral("La categoría de destino ya no existe."), QStringLiteral("Preguntas"));
    const std::int32_t cod = SiguienteCodigo(QStringLiteral("Preguntas"));
    auto def = bd.TableDefs(QStringLiteral("Preguntas"));
    auto destino = bd.OpenRecordset(QStringLiteral("select * from Preguntas where Index = 0 and Creador = -1;"));
    destino->AddNew();
    // Walks the table definition instead of a fixed list, so a column added to Preguntas is copied
    // without touching this loop. Index is skipped because the copy needs its own key.
    for (const auto& [clave, campo] : def->Fields) {
        const QString nombre = campo->Name();
        if (nombre.compare(QLatin1String("Index"), Qt::CaseInsensitive) == 0) continue;
        auto d = destino->Fields(nombre);
        auto o = origen->Fields(nombre);
        if (d && o) d->Value(o->ValueEx(false, {}));
    }
    // These three must follow the loop, which has just copied the source's category, creator and
    // code into them.
    destino->Fields(QStringLiteral("Categ"))->Value(categ);
    destino->Fields(QStringLiteral("Creador"))->Value(ContextoDatos().creadorPropio);
    destino->Fields(QStringLiteral("Cod"))->Value(cod);
    destino->Update();
    destino->Bookmark(destino->LastModified());
    const std::int32_t nuevo = VarToLong(V(*destino, QStringLiteral("Index")));
    tr.Confirma();
    return nuevo;
}

} // namespace RegistroPreguntas
