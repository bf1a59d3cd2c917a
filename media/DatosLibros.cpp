/*
 * Reads, lists and deletes a library of three levels: books, their chapters and the chapters'
 * pages. The Consulta functions build the SQL and the Llena functions pass it to the list fillers,
 * naming the column to show; both ask EsMySQL, so the column named is one the query returns. The
 * Borra functions work from the lowest level up inside a transaction that is confirmed at the end.
 * SigueFila tells the user when a row has gone, using ExisteFilaLibro for the test.
 */
#include "media/DatosLibros.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/OrigenDatos.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/UbicacionPagina.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "ui/ConsultasListas.h"

namespace Libros {
namespace {
QString N(std::int32_t n)
{
    return QString::number(n);
}
bool EsMySQL()
{
    return BD().DatasourceType() == OrigenDatos::MySQL;
}
}

Numero LeeNumero(const QString& texto, int& valor)
{
    // Only the digits 0 to 9 count after trimming, so "-5" and "3,5" give NoEsNumero. valor is 0
    // for those and for blank text.
    const QString t = texto.trimmed();
    valor = 0;
    if (t.isEmpty())
        return Numero::Vacio;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return Numero::NoEsNumero;
    // Out of every range, however long.
    qint64 v = 0;
    // Stopping at the first value above 1000000 keeps v from overflowing, however many digits
    // follow. "1234567" reaches 123456, then 1234567, and is returned as 1000000, still as Valido.
    for (QChar c : t) {
        v = v * 10 + (c.unicode() - u'0');
        if (v > 1000000) {
            valor = 1000000;
            return Numero::Valido;
        }
    }
    valor = static_cast<int>(v);
    return Numero::Valido;
}

QString TextoCapitulo(std::int32_t num, const QString& titulo)
{
    // Number 3 with the title "Fin" gives "3. Fin.", the same form that ConsultaCapitulos builds
    // in SQL.
    return N(num) + QStringLiteral(". ") + titulo + u'.';
}

QString TextoPagina(std::int32_t num, const QString& notas)
{
    return notas.isEmpty() ? N(num) : N(num) + u' ' + notas;
}

QString TextoPaginaSelector(std::int32_t num, const QString& notas)
{
    // Differs from TextoPagina only in the separator: page 12 with the notes "mapa" is "12 - mapa"
    // here and "12 mapa" there.
    return notas.isEmpty() ? N(num) : N(num) + QStringLiteral(" - ") + notas;
}

QString ConsultaLibros()
{
    return QStringLiteral("select * from Libros order by Titulo");
}

QString ConsultaCapitulos(std::int32_t libro)
{
    // In MySQL & is a bitwise operator and doesn't join texts, so there the query returns the bare
    // title and the list shows no chapter number. LlenaCapitulos has to ask for Titulo or Caption
    // to match.
    if (EsMySQL())
        return QStringLiteral("select Index, Titulo from Capitulos where Libro = ") + N(libro)
               + QStringLiteral(" order by Num");
    return QStringLiteral("select Index, Num & '. ' & Titulo & '.' as Caption from Capitulos where Libro = ")
           + N(libro) + QStringLiteral(" order by Num");
}

QString ConsultaPaginas(std::int32_t capitulo)
{
    // The same split for pages: MySQL lists show the number alone, the others number and notes
    // under the name Titulo.
    if (EsMySQL())
        return QStringLiteral("select Index, Num from Paginas where Capitulo = ") + N(capitulo)
               + QStringLiteral(" order by Num");
    return QStringLiteral("select Index, Num & ' ' & Notas as Titulo from Paginas where Capitulo = ") + N(capitulo)
           + QStringLiteral(" order by Num");
}

void LlenaLibros(QComboBox* combo)
{
    LlenaCombo(combo, ConsultaLibros(), QStringLiteral("Titulo"), true, QStringLiteral("Index"));
}

void LlenaCapitulos(QListWidget* lista, std::int32_t libro)
{
    LlenaLista(lista, ConsultaCapitulos(libro), EsMySQL() ? QStringLiteral("Titulo") : QStringLiteral("Caption"), true,
               QStringLiteral("Index"));
}

void LlenaPaginas(QListWidget* lista, std::int32_t capitulo)
{
    // Chapter 0 stands for no chapter. Selecting all columns makes Num available whatever the data
    // source, so this case needs no split.
    if (capitulo == 0) {
        LlenaLista(lista, QStringLiteral("select * from Paginas where Capitulo = 0"), QStringLiteral("Num"), true,
                   QStringLiteral("Index"));
        return;
    }
    LlenaLista(lista, ConsultaPaginas(capitulo), EsMySQL() ? QStringLiteral("Num") : QStringLiteral("Titulo"), true,
               QStringLiteral("Index"));
}

void BorraLibro(std::int32_t libro)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    // The chapter indexes are gathered first and the recordset closed, so no delete runs while
    // Capitulos is still being read.
    std::vector<std::int32_t> capitulos;
    {
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Capitulos where Libro = ") + N(libro));
        for (; !rs->Eof(); rs->MoveNext())
            capitulos.push_back(rs->Fields(QStringLiteral("Index"))->Value().toInt());
        rs->CloseEx();
    }
    // Pages refer only to their chapter, so they must go while the chapters are still known; then
    // the chapters, then the book. Confirma comes after the last delete, so the three levels are
    // committed together.
    for (std::int32_t c : capitulos)
        bd.Execute(QStringLiteral("delete * from Paginas where Capitulo = ") + N(c) + u';');
    bd.Execute(QStringLiteral("delete * from Capitulos where Libro = ") + N(libro) + u';');
    bd.Execute(QStringLiteral("delete * from Libros where Index = ") + N(libro) + u';');
    t.Confirma();
}

void BorraCapitulo(std::int32_t capitulo)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    // The pages go first, in the same transaction, so that none is left pointing to a deleted
    // chapter.
    bd.Execute(QStringLiteral("delete * from Paginas where Capitulo = ") + N(capitulo) + u';');
    bd.Execute(QStringLiteral("delete * from Capitulos where Index = ") + N(capitulo) + u';');
    t.Confirma();
}

void BorraPagina(std::int32_t pagina)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    bd.Execute(QStringLiteral("delete * from Paginas where Index = ") + N(pagina) + u';');
    t.Confirma();
}

QString UbicacionDePagina(std::int32_t pagina)
{
    const QString url = CampoTexto(QStringLiteral("Paginas"), QStringLiteral("URL"), pagina);
    // A page without an address opens blank instead of being resolved against the books folder.
    if (url.isEmpty())
        return QStringLiteral("about:blank");
    return ResuelveUbicacion(url, CarpetaLibros());
}
bool ExisteFilaLibro(FilaLibro fila, std::int32_t indice)
{
    const QString tabla = fila == FilaLibro::Libro      ? QStringLiteral("Libros")
                          : fila == FilaLibro::Capitulo ? QStringLiteral("Capitulos")
                                                        : QStringLiteral("Paginas");
    // Index 0 means no row and is answered without a query.
    return indice != 0
           && HayRegistros(QStringLiteral("select Index from ") + tabla + QStringLiteral(" where Index = ")
                           + QString::number(indice) + u';');
}

bool SigueFila(FilaLibro fila, std::int32_t indice, const QString& titulo)
{
    // Silent when the row is there; otherwise the user is told which kind of item has gone, and
    // false tells the caller to stop.
    if (ExisteFilaLibro(fila, indice))
        return true;
    Mensaje(fila == FilaLibro::Libro      ? QStringLiteral("El libro ya no existe en la base de datos.")
            : fila == FilaLibro::Capitulo ? QStringLiteral("El capítulo ya no existe en la base de datos.")
                                          : QStringLiteral("La página ya no existe en la base de datos."),
            EstiloMsg::Informacion, titulo);
    return false;
}
}
