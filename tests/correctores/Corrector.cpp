/*
 * Lays out, stores and produces answer keys, which are rows of Correctores whose Datos holds one
 * letter per question. The grid functions turn a box size into rows and columns, and a point back
 * into an answer number. Letters come from random draws, from cutting or padding existing ones, or
 * from a test's correct answers under their rotation. Rows are read and changed through the shared
 * database, while the last two functions only build select statements for the caller to run.
 */
#include "tests/correctores/Corrector.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Aleatorio.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"

#include <algorithm>
#include <cmath>

int GeometriaRejilla::RespuestaEn(double x, double y) const
{
    if (n <= 0 || x < 0 || y < 0)
        return 0;
    // At least 1, so that a very narrow column cannot lead to a division by zero.
    const long anchoCol = std::max(1L, std::lround(ancho));
    const int c = int(std::lround(x) / anchoCol);
    const int r = int(std::lround(y) / std::max(1, alto));
    if (r < 0 || r >= filas || c < 0 || c >= columnas)
        return 0;
    // Answers run down the columns: with 4 rows, column 1 and row 2 (both from 0) give 1 * 4 + 2 +
    // 1 = 7. The last column may be partly empty, hence the check against n.
    const int respuesta = c * filas + r + 1;
    return respuesta <= n ? respuesta : 0;
}

GeometriaRejilla CalculaRejilla(int letras, double anchoCaja, double altoCaja, int altoFila)
{
    GeometriaRejilla g;
    g.n = std::max(0, letras);
    g.alto = std::max(1, altoFila);
    // A box lower than one row still shows one.
    g.filas = std::max(1, int(std::lround(altoCaja)) / g.alto);
    // Rounds up: 10 letters in 4 rows need (10 + 3) / 4 = 3 columns. Without letters there are
    // none, and the width then stays that of the box.
    g.columnas = g.n == 0 ? 0 : (g.n + g.filas - 1) / g.filas;
    g.ancho = g.columnas == 0 ? anchoCaja : anchoCaja / g.columnas;
    return g;
}

QString LetraVisible(QChar c)
{
    return PosicionLetra(c) >= 0 ? QString(c) : QStringLiteral("?");
}

// Only capitals count, which is why LetrasCorrector raises the stored text first.
int PosicionLetra(QChar c)
{
    return c >= u'A' && c <= u'F' ? c.unicode() - u'A' : -1;
}

QString LetrasCorrector(std::int32_t corrector)
{
    return CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Datos"), corrector).toUpper();
}

namespace {
QString Fila(std::int32_t corrector)
{
    return QStringLiteral("select * from Correctores where Index = ") + QString::number(corrector) + u';';
}
}

bool ExisteCorrector(std::int32_t corrector)
{
    return corrector != 0 && HayRegistros(Fila(corrector));
}

bool GuardaDatosCorrector(std::int32_t corrector, const QString& datos)
{
    auto rs = BD().OpenRecordset(Fila(corrector));
    if (rs->Eof())
        return false;
    rs->Edit();
    rs->Fields(QStringLiteral("Datos"))->Value(datos);
    rs->Update();
    rs->CloseEx();
    return true;
}

std::int32_t CreaCorrector(const DatosCorrector& d, const QString& datos)
{
    // The key carries no item flags: the table has no such column.
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Correctores where Index = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Categ"))->Value(d.categ);
    rs->Fields(QStringLiteral("Titulo"))->Value(d.titulo);
    rs->Fields(QStringLiteral("Datos"))->Value(datos);
    rs->Fields(QStringLiteral("Notas"))->Value(d.notas);
    rs->Update();
    // Moves to the row just added, so that the Index read next is the new key's.
    rs->Bookmark(rs->LastModified());
    const std::int32_t n = VarToLong(rs->Fields(QStringLiteral("Index"))->Value());
    rs->CloseEx();
    return n;
}

bool BorraCorrector(std::int32_t corrector)
{
    if (!ExisteCorrector(corrector))
        return false;
    BD().Execute(QStringLiteral("delete from Correctores where Index = ") + QString::number(corrector) + u';');
    return true;
}

QString RespuestasAleatorias(int cuenta, int letras)
{
    letras = std::clamp(letras, 1, 6);
    QString r;
    r.reserve(std::max(0, cuenta));
    for (int i = 0; i < cuenta; ++i) {
        // A draw of 0.5 among 4 letters gives floor(2) + 1 = 3, a "C". The min keeps the result
        // within the letters even if the draw were 1.
        const int v = std::min(int(std::floor(double(Aleatorio::Rnd()) * letras)) + 1, letras);
        r += QChar(u'A' + v - 1);
    }
    return r;
}

// "BCDE" cut to 2 is "BC", and "BC" extended to 4 is "BCAA"; a negative n counts as 0.
QString AjustaNumeroRespuestas(const QString& datos, int n)
{
    n = std::max(0, n);
    QString r = datos.left(n);
    if (r.size() < n)
        r += QString(n - r.size(), u'A');
    return r;
}

QChar LetraDePregunta(std::int16_t correcta, int resp, int numResp)
{
    const int k = NumeroDeBit(correcta) - 1;
    if (k < 0 || numResp < 1 || k >= numResp) // no answer of this question
        return QChar();
    // The rotation resp shifts the answer's place: k = 2, resp = 3 and 4 answers give 5 % 4 = 1, a
    // "B". Adding numResp and taking the remainder again keeps a negative resp in range.
    const int p = ((resp + k) % numResp + numResp) % numResp;
    return QChar(u'A' + p);
}

LetrasDeTest LeeLetrasDeTest(std::int32_t test)
{
    LetrasDeTest r;
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Preguntas, PregTest where PregTest.Test = ")
                                 + QString::number(test)
                                 + QStringLiteral(" and PregTest.Preg = Preguntas.Index order by PregTest.NumPreg;"));
    int posicion = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        // Counts the rows read, so positions follow the order of NumPreg rather than its values.
        ++posicion;
        const auto correcta = std::int16_t(VarToLong(rs->Fields(QStringLiteral("Correcta"))->Value()));
        const QChar c = LetraDePregunta(correcta, VarToLong(rs->Fields(QStringLiteral("Resp"))->Value()),
                                        VarToLong(rs->Fields(QStringLiteral("NumResp"))->Value()));
        if (c.isNull()) {
            r.malo = posicion;
            // No partial key is returned, but varias keeps the positions found before the stop.
            r.letras.clear();
            break;
        }
        if (EsRespuestaMultiple(correcta))
            r.varias.push_back(posicion);
        r.letras += c;
    }
    rs->CloseEx();
    return r;
}

QString ConsultaCategoriaCorrectores(const QString* categ)
{
    // Null means no filter; an empty text still filters, on that category.
    if (!categ)
        return QStringLiteral("select * from Correctores;");
    return QStringLiteral("select * from Correctores where Categ = ") + BD().Cita(*categ) + u';';
}

QString ConsultaBusquedaCorrectores(const QString& categ, const QString& texto)
{
    // Quoted as patterns: "*" and "?" keep their meaning, quotes match themselves.
    const QString patron = BD().Cita(u'*' + texto + u'*');
    const QString donde = QStringLiteral("Titulo like ") + patron + QStringLiteral(" or Notas like ") + patron;
    if (categ.isEmpty())
        return QStringLiteral("select * from Correctores where ") + donde + u';';
    // The parentheses are needed because "and" binds tighter than "or": without them a match in
    // Notas would bring in keys of other categories.
    return QStringLiteral("select * from Correctores where Categ = ") + BD().Cita(categ) + QStringLiteral(" and (")
           + donde + QStringLiteral(");");
}
