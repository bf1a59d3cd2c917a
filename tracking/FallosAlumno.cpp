/*
 * Counts a student's wrong answers by question category and writes them as the text rows of a
 * tree. FilaCategoria counts a single category, while FilasSubcategorias takes the counts of a
 * whole level from CuentasSubcategorias; both build the text with FilaFallos and leave out
 * categories without answers. The text is also the data that is read back: FilasQueCierra takes
 * the level from the leading blanks and PlantillaCifrasFallos finds the figures between the two
 * tabs, so a change of format has to reach them too.
 */
#include "tracking/FallosAlumno.h"

#include "data/Consultas.h"
#include "data/ControlVersiones.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/Motor.h"
#include "runtime/Conversiones.h"
#include "shell/Globales.h"

#include <QHash>

#include <cmath>
#include <tuple>

namespace {
// Point as decimal separator, no zero before it, 15 significant digits.
QString Invariante(double v) { return Str(v).trimmed(); }
} // namespace

// n must not be 0; the functions that build rows here drop such categories first. 1 of 16 is 6.25,
// which reads "6,3% (1 de 16)".
QString CifrasFallos(std::int32_t n, std::int32_t w, const QString& separador)
{
    return NumeroLegible(double(w) * 100.0 / double(n), 1) + QStringLiteral("% (") + QString::number(w) + separador + QString::number(n) + u')';
}

// The first share is 100 minus the second, so the pair fills the bar: 1 wrong of 4 gives "75,25".
// Both have a decimal point, which leaves the comma free to separate them.
QString PartesFallos(std::int32_t n, std::int32_t w)
{
    const double mal = double(w) / double(n) * 100.0;
    return Invariante(100.0 - mal) + u',' + Invariante(mal);
}

QString FilaFallos(int blancos, const QString& nombre, std::int32_t n, std::int32_t w, const QString& separador)
{
    return QString(qMax(0, blancos), u' ') + nombre + u'\t' + CifrasFallos(n, w, separador) + u'\t'
           + PartesFallos(n, w);
}

std::optional<FilaCategoriaFallos> FilaCategoria(std::int32_t alumno, std::int32_t categoria, const QString& nombre,
                                                 int blancos, const QString& separador)
{
    std::int32_t n = 0, w = 0;
    CuentaRespuestasAlumno(alumno, categoria, n, w);
    // Without answers there is nothing to show, and the percentage would divide by zero.
    if (n <= 0) return std::nullopt;
    return FilaCategoriaFallos{FilaFallos(blancos, nombre, n, w, separador), categoria};
}

// The first statement reads the children and fixes their order; the second adds up the answers
// below each one. Its recursion starts with every child paired with itself and goes down through
// Madre. "union" drops pairs already found, so a loop between nodes ends, and a node reached twice
// counts once.
std::vector<CuentaCategoriaFallos> CuentasSubcategorias(std::int32_t alumno, std::int32_t madre)
{
    std::vector<CuentaCategoriaFallos> hijas;
    {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Categs2 where Madre = ") + QString::number(madre)
                                     + QStringLiteral(" order by Nombre;"));
        while (!rs->Eof()) {
            hijas.push_back({rs->Fields(QStringLiteral("Index"))->ValueEx(false, {}).toInt(),
                             CStr(rs->Fields(QStringLiteral("Nombre"))->ValueEx(false, {})), 0, 0});
            rs->MoveNext();
        }
        rs->CloseEx();
    }
    // A leaf category ends here, without the cost of the second statement.
    if (hijas.empty()) return hijas;
    cDatabase& bd = BD();
    cMotor* m = bd.GetConnection();
    const QString indice = m->Nombre(bd.IndexField());
    auto q = [m](const char* n) { return m->Nombre(QString::fromLatin1(n)); };
    // SQLite looks a question up by its key in the table, whose rows carry
    // the texts; the program's index holds the two numbers wanted in a
    // fraction of the pages.
    QString preguntas = q("Preguntas");
    // SQLite rejects a statement whose "indexed by" names an index that does not exist, so its
    // presence is checked first. Both branches add the alias p, which the query relies on.
    if (m->EsSQLite() && ExisteIndicePrograma("Preguntas", kIndiceCategCorrecta))
        preguntas += QStringLiteral(" p indexed by ")
                     + m->Nombre(QStringLiteral("Preguntas_") + QString::fromLatin1(kIndiceCategCorrecta));
    else
        preguntas += QStringLiteral(" p");
    // Every child's subtree (each node once per child, even in a damaged
    // tree) against the student's answers counted per category first, so
    // that the work follows his answers and not the size of the bank.
    const ResultadoMotor r = m->Consulta(
        QStringLiteral("with recursive arbol(base, nodo) as (select %1, %1 from %2 where %3 = ? union "
                       "select arbol.base, c.%1 from %2 c, arbol where c.%3 = arbol.nodo) "
                       "select arbol.base, sum(k.total), sum(k.mal) from arbol, "
                       "(select p.%4 as cat, count(*) as total, sum(case when r.%5 <> p.%6 then 1 else 0 end) as mal "
                       "from %7 t, %8 r, %9 where t.%10 = ? and r.%11 = t.%1 and p.%1 = r.%12 group by p.%4) k "
                       "where k.cat = arbol.nodo group by arbol.base")
            .arg(indice, q("Categs2"), q("Madre"), q("Categ"), q("Resp"), q("Correcta"), q("TestAlum"),
                 q("Respuestas"), preguntas)
            .arg(q("Alumno"), q("Test"), q("Pregunta")),
        {QVariant(madre), QVariant(alumno)});
    // Result columns are the child, its answers and the wrong ones. A child with no answers below
    // it has no line here and keeps the zeros it was created with; the hash has no order of its
    // own, so the list by name is the one walked.
    QHash<std::int32_t, std::pair<std::int32_t, std::int32_t>> cuentas;
    for (size_t f = 0; f < r.numFilas; ++f)
        cuentas.insert(std::int32_t(r.Celda(f, 0).toLongLong()),
                       {std::int32_t(r.Celda(f, 1).toLongLong()), std::int32_t(r.Celda(f, 2).toLongLong())});
    for (CuentaCategoriaFallos& h : hijas) {
        const auto it = cuentas.constFind(h.categoria);
        if (it != cuentas.constEnd()) std::tie(h.n, h.w) = *it;
    }
    return hijas;
}

std::vector<FilaCategoriaFallos> FilasSubcategorias(std::int32_t alumno, std::int32_t madre, int blancos,
                                                    const QString& separador)
{
    std::vector<FilaCategoriaFallos> filas;
    // Children without answers are dropped here and not in CuentasSubcategorias, which returns
    // them with n = 0.
    for (const CuentaCategoriaFallos& c : CuentasSubcategorias(alumno, madre))
        if (c.n > 0) filas.push_back({FilaFallos(blancos, c.nombre, c.n, c.w, separador), c.categoria});
    return filas;
}

// With levels 1, 5, 9, 5, 9, 1, row 0 closes the four rows after it and row 1 only the next. The
// count stops at the first row that is not deeper, even if deeper ones follow later.
int FilasQueCierra(const QStringList& filas, int fila)
{
    if (fila < 0 || fila >= filas.size()) return 0;
    const std::int32_t nivel = EspaciosIniciales(filas[fila]);
    int n = 0;
    while (fila + 1 + n < filas.size() && EspaciosIniciales(filas[fila + 1 + n]) > nivel) ++n;
    return n;
}

QString PlantillaCifrasFallos(std::int32_t filas, const std::function<QString(std::int32_t)>& fila)
{
    QString larga = QStringLiteral("00.0% (000 de 000)");
    for (std::int32_t i = 0; i < filas; ++i) {
        const QString t = fila(i);
        const int a = int(t.indexOf(u'\t'));
        const int b = a < 0 ? -1 : int(t.indexOf(u'\t', a + 1));
        // True when the text between the tabs is longer than the longest so far. A row lacking
        // either tab has b = -1 and never passes.
        if (b > a + 1 + larga.size()) larga = t.mid(a + 1, b - a - 1);
    }
    // With digits made equal, the width depends on how many there are: "33.3% (4768 de 14302)"
    // becomes "00.0% (0000 de 00000)".
    for (QChar& c : larga)
        if (c.isDigit()) c = u'0';
    return u' ' + larga + u' ';
}

double InicioBarraFallos(int anchoVentanaPixeles, double ancho, double margen, double anchoCifras)
{
    // With ancho 12000, margen 375 and anchoCifras 2100, the 9525 twips left are halved and the
    // bar starts at 6862.5; in a window of 800 pixels or less it starts at 9825.
    if (anchoVentanaPixeles > 800) return ancho - margen - (ancho - margen - anchoCifras) / 2;
    return ancho - margen - 1800;
}
