// A student's results in a student package: every result and its answers
// leave; on the way back only the results newer than the last one known
// arrive, each whole or not at all, graded here when the package carries
// no grades.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "tests/calificacion/Calificacion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
QString C(const char* s)
{
    return QString::fromLatin1(s);
}

// These columns have the same names in both databases. The export copies them as they are and the
// import passes each through Copia, where a column with no case of its own is read as a 32-bit
// number.
const char* const kCopiadas[] = {"Fecha", "Estado", "NumPreg", "Aprobado", "Tiempo", "ModoTst", "Serial"};
// Packages carry these counts, and Nota, from version 22 on; both directions test the version
// before touching them.
const char* const kCuentas[] = {"NumPregs", "Aciertos", "Fallos"};

// A number read from a package that only a float column takes: anything
// else is 0.
float Real(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The limit lies well under the largest float, about 3.4e38, so the cast cannot overflow:
    // 1e40, an infinity or a text that is no number all give 0.
    return ok && std::isfinite(d) && std::fabs(d) < 1e30 ? float(d) : 0.0f;
}

// The value of a copied column, made safe for its main column.
QVariant Copia(cRecordset& paq, const char* columna)
{
    const QString c = C(columna);
    const QVariant v = Valor(paq, c);
    if (c == QLatin1String("Fecha"))
        return FechaPaquete(v);
    // Any number but 0 counts as true, so both 1 and -1 give true.
    if (c == QLatin1String("Aprobado"))
        return Entero32(v, c) != 0;
    if (c == QLatin1String("Estado") || c == QLatin1String("ModoTst")) {
        // Read as 16 bits first, so that a value just outside the range is still seen as it is:
        // 255 passes, while -1 and 256 raise the error with the column and at most 40 characters
        // of the value.
        const std::int16_t n = Entero16(v, c);
        if (n < 0 || n > 255)
            LanzaError(CodigoError::TiposNoCoinciden,
                       TextoPaquete(TextoPaq::ValorNoValido).arg(c, v.toString().left(40)));
        return n;
    }
    if (c == QLatin1String("NumPreg"))
        return Entero16(v, c);
    return Entero32(v, c);
}
} // namespace

QVariant FechaPaquete(const QVariant& v)
{
    // No date is not an error: null or blank text gives a null value that still has the date type.
    if (v.isNull() || VarToStr(v).trimmed().isEmpty())
        return QVariant(QMetaType::fromType<QDateTime>());
    try {
        return VarToDate(v);
    } catch (const ErrorEjecucion&) {
        // The line names the column and what it held, not the conversion.
        LanzaError(CodigoError::TiposNoCoinciden,
                   TextoPaquete(TextoPaq::ValorNoValido).arg(QStringLiteral("Fecha"), VarToStr(v).left(40)));
    }
}

std::int16_t NumeroDeRespuesta(std::int32_t mascara)
{
    // Fifteen bits are the most a positive 16-bit value holds; 0, negatives and anything above
    // give 0, no answer.
    if (mascara < 1 || mascara > 0x7FFF)
        return 0;
    std::int16_t n = 0;
    // Counts the shifts until nothing is left, which is the position of the highest bit set: 4
    // (binary 100) gives 3, and 5 (binary 101) gives 3 too.
    for (; mascara; mascara >>= 1)
        ++n;
    return n;
}

// The way back from NumeroDeRespuesta for a mask with one bit: 3 gives 4, and 15 gives 16384, the
// highest bit that a positive 16-bit value can hold.
std::int16_t MascaraDeRespuestaPaquete(std::int32_t numero)
{
    // A number no question can have marks nothing.
    return numero >= 1 && numero <= 15 ? std::int16_t(1 << (numero - 1)) : std::int16_t(0);
}

void ExportarHistorial(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarHistorial");
    const std::int32_t a = p.Alumno();
    const VersionPaquete v = p.ObtieneVersion();
    std::unique_ptr<cRecordset> resultados, paqTests, paqResp;
    p.Atrapa([&] {
        resultados = BD().OpenRecordset(QStringLiteral("select * from TestAlum where Alumno = ") + QString::number(a)
                                        + QStringLiteral(" order by Serial, Index;"));
        // A condition that is never true opens the table with no rows, just to add to it.
        paqTests = BDP(p).OpenRecordset(QStringLiteral("select * from TestAlum where 1 = 0;"));
        paqResp = BDP(p).OpenRecordset(QStringLiteral("select * from Respuestas where 1 = 0;"));
    });
    // An opening that failed inside the trap leaves its pointer null, and without all three row
    // sets there is nothing to do.
    if (!resultados || !paqTests || !paqResp)
        return;
    for (; !resultados->Eof() && !p.Detener; resultados->MoveNext()) {
        p.Atrapa([&] {
            std::int32_t indicePaquete = 0;
            try {
                paqTests->AddNew();
                // The test's Index belongs to this database alone, so the package names the test
                // by its creator and code; ImportaReferencia turns the pair back into an Index on
                // the way in.
                ExportaReferencia(VarToLong(Valor(*resultados, C("Test"))), *paqTests, C("TestCreador"), C("TestCod"),
                                  C("Tests"));
                for (const char* c : kCopiadas)
                    Pon(*paqTests, C(c), Valor(*resultados, C(c)));
                // An older package gets neither the counts nor the grade; ImportarHistorial makes
                // up for them by grading the result again.
                if (v.DesdeDe(22)) {
                    for (const char* c : kCuentas)
                        Pon(*paqTests, C(c), VarToLong(Valor(*resultados, C(c))));
                    Pon(*paqTests, C("Nota"), VarToSingle(Valor(*resultados, C("Nota"))));
                }
                paqTests->Update();
            } catch (...) {
                // The half-filled row is dropped before the error goes on to the trap, because the
                // same row set serves the next result's AddNew.
                paqTests->CancelUpdate();
                throw;
            }
            // Back onto the row just added, to read the Index the package gave it: the answers
            // must point to that one, not to the Index of the main table.
            paqTests->Bookmark(paqTests->LastModified());
            indicePaquete = VarToLong(Valor(*paqTests, C("Index")));
            auto respuestas = BD().OpenRecordset(QStringLiteral("select * from Respuestas where Test = ")
                                                 + QString::number(VarToLong(Valor(*resultados, C("Index"))))
                                                 + QStringLiteral(" order by NumPreg, Index;"));
            for (; !respuestas->Eof(); respuestas->MoveNext()) {
                try {
                    paqResp->AddNew();
                    Pon(*paqResp, C("Test"), indicePaquete);
                    Pon(*paqResp, C("NumPreg"), VarToLong(Valor(*respuestas, C("NumPreg"))));
                    ExportaReferencia(VarToLong(Valor(*respuestas, C("Pregunta"))), *paqResp, C("PregCreador"),
                                      C("PregCod"), C("Preguntas"));
                    const std::int32_t resp = VarToLong(Valor(*respuestas, C("Resp")));
                    // From version 24 the package holds the mask itself; before that, the number
                    // of the answer, so a mask of 8 leaves as 4.
                    Pon(*paqResp, C("Resp"), v.DesdeDe(24) ? resp : NumeroDeRespuesta(resp));
                    Pon(*paqResp, C("Tiempo"), VarToLong(Valor(*respuestas, C("Tiempo"))));
                    Pon(*paqResp, C("Duda"), VarToLong(Valor(*respuestas, C("Duda"))) != 0);
                    paqResp->Update();
                } catch (...) {
                    paqResp->CancelUpdate();
                    throw;
                }
            }
            respuestas->CloseEx();
        });
    }
    resultados->CloseEx();
    paqTests->CloseEx();
    paqResp->CloseEx();
}

void ImportarHistorial(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarHistorial");
    const std::int32_t a = p.Alumno();
    if (a == 0) {
        // A student the student step refused, or could not write, has had
        // his line: in the teachers' mode that step finds or adds him or
        // says why not. In the students' mode nobody may have been chosen.
        if (!p.Cancelar && p.Entorno().importarComoAlumnos)
            p.AnotaError(QStringLiteral("El historial del paquete no corresponde a ningún alumno; no se importa"));
        return;
    }
    const VersionPaquete v = p.ObtieneVersion();

    // The package's results by serial, read first: its own order may be
    // anything.
    struct Resultado {
        // The serial decides the order and what is newer; indice is the package's own Index, used
        // later to read the row and its answers again.
        std::int32_t serial, indice;
    };
    std::vector<Resultado> paquete;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] {
        paq = BDP(p).OpenRecordset(QStringLiteral("select * from TestAlum;"));
        // The inner trap makes a row with an unreadable number cost only itself: the loop still
        // moves on and the other rows are listed.
        for (; !paq->Eof(); paq->MoveNext())
            p.Atrapa([&] {
                paquete.push_back(
                    {Entero32(Valor(*paq, C("Serial")), C("Serial")), Entero32(Valor(*paq, C("Index")), C("Index"))});
            });
    });
    if (!paq)
        return;
    // Ascending, so that back() is the newest result in the package; results with equal serials
    // keep the order they were read in.
    std::stable_sort(paquete.begin(), paquete.end(),
                     [](const Resultado& x, const Resultado& y) { return x.serial < y.serial; });

    // The highest serial the student already has here. It stays 0 when he has no results, and then
    // every serial from 1 up arrives.
    std::int32_t ultimo = 0;
    // Tells a student without results from a list that could not be opened. Both leave ultimo at
    // 0, and going on after the second would add again results he already has.
    bool leido = false;
    p.Atrapa([&] {
        auto local = BD().OpenRecordset(QStringLiteral("select Index, Serial, Estado from TestAlum where Alumno = ")
                                        + QString::number(a) + QStringLiteral(" order by Serial, Index;"));
        leido = true;
        if (local->Eof())
            return;
        local->MoveLast();
        ultimo = VarToLong(Valor(*local, C("Serial")));
        const bool sinTerminar = VarToLong(Valor(*local, C("Estado"))) == 1;
        // An unfinished last result goes only when the package brings one
        // at least as new to stand for it.
        if (!sinTerminar || paquete.empty() || paquete.back().serial < ultimo)
            return;
        // Taken before the deletes, which need it after the row set's own row may be gone.
        const QString indice = QString::number(VarToLong(Valor(*local, C("Index"))));
        // If the deletes fail, ultimo keeps the unfinished result's serial, so the package's
        // result with that same serial is not added beside it.
        if (!PorElemento(p, [&] {
                BD().Execute(QStringLiteral("delete from Respuestas where Test = ") + indice + u';');
                BD().Execute(QStringLiteral("delete from TestAlum where Index = ") + indice + u';');
            }))
            return;
        // With the last result gone, the one before it sets the limit. With local serials 5 and 7,
        // 7 unfinished, and a package that reaches 7, ultimo falls to 5 and the package's 7 comes
        // in; if the package reached only 6, the 7 would stay and nothing would arrive.
        local->MovePrevious();
        ultimo = local->Bof() ? 0 : VarToLong(Valor(*local, C("Serial")));
    });
    if (!leido)
        return;

    for (const Resultado& r : paquete) {
        if (p.Detener)
            break;
        // ultimo does not move during this loop, so two package results with the same new serial
        // both arrive.
        if (r.serial <= ultimo)
            continue;
        p.Atrapa([&] {
            auto fila = BDP(p).OpenRecordset(QStringLiteral("select * from TestAlum where Index = ")
                                             + QString::number(r.indice) + u';');
            if (fila->Eof())
                return;
            // Looked up before anything is written: a result whose test gives no Index here is
            // left out and leaves no trace in the main tables.
            const std::int32_t test = ImportaReferencia(*fila, C("TestCreador"), C("TestCod"), C("Tests"));
            if (test == 0)
                return;
            auto respuestas = BDP(p).OpenRecordset(QStringLiteral("select * from Respuestas where Test = ")
                                                   + QString::number(r.indice) + QStringLiteral(" order by Index;"));
            // The result and its answers are written as one element, so an error in any answer, or
            // a value Copia refuses, goes out through here and takes the whole result with it.
            PorElemento(p, [&] {
                auto rs = BD().OpenRecordset(QStringLiteral("select * from TestAlum where 1 = 0;"));
                rs->AddNew();
                Pon(*rs, C("Test"), test);
                Pon(*rs, C("Alumno"), a);
                for (const char* c : kCopiadas)
                    Pon(*rs, C(c), Copia(*fila, c));
                if (v.DesdeDe(22)) {
                    for (const char* c : kCuentas)
                        Pon(*rs, C(c), Entero16(Valor(*fila, C(c)), C(c)));
                    Pon(*rs, C("Nota"), Real(Valor(*fila, C("Nota"))));
                } else {
                    // Zeros hold the place until CalificaTestAlumno runs below. It is given only
                    // the Index, so it has to come after the last answer is stored.
                    for (const char* c : kCuentas)
                        Pon(*rs, C(c), 0);
                }
                rs->Update();
                // The new row's own Index, which ties the answers to it; the package's Index could
                // belong to another result here.
                rs->Bookmark(rs->LastModified());
                const std::int32_t nuevo = VarToLong(Valor(*rs, C("Index")));
                auto resp = BD().OpenRecordset(QStringLiteral("select * from Respuestas where 1 = 0;"));
                for (; !respuestas->Eof(); respuestas->MoveNext()) {
                    resp->AddNew();
                    Pon(*resp, C("Test"), nuevo);
                    Pon(*resp, C("NumPreg"), Entero16(Valor(*respuestas, C("NumPreg")), C("NumPreg")));
                    Pon(*resp, C("Pregunta"),
                        ImportaReferencia(*respuestas, C("PregCreador"), C("PregCod"), C("Preguntas")));
                    const std::int16_t valor = Entero16(Valor(*respuestas, C("Resp")), C("Resp"));
                    // The reverse of the export: before version 24 the number 4 becomes the mask
                    // 8, and 0 or 16 becomes 0, no answer marked.
                    Pon(*resp, C("Resp"), v.DesdeDe(24) ? valor : MascaraDeRespuestaPaquete(valor));
                    Pon(*resp, C("Tiempo"), Entero32(Valor(*respuestas, C("Tiempo")), C("Tiempo")));
                    Pon(*resp, C("Duda"), Entero32(Valor(*respuestas, C("Duda")), C("Duda")) != 0);
                    resp->Update();
                }
                // A test whose formulas cannot grade costs a line, not the result.
                if (v.MenorQue(22))
                    p.Atrapa([&] { CalificaTestAlumno(nuevo); });
            });
        });
    }
    paq->CloseEx();
}
