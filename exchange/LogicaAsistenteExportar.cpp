/*
 * Holds the decisions of the export wizard apart from its panels: which panel comes next or
 * before, what the chosen options export, and how students and recommended books are found.
 * ContenidoDeTipo packs the options into a type and bit flags, and both navigation functions read
 * those flags to skip panels that do not apply. The lookups go through the shared database
 * returned by BD.
 */
#include "exchange/LogicaAsistenteExportar.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "students/ChkNIF.h"

#include <QHash>
#include <QSet>
#include <cmath>

// Returns -1 where there is no next panel, as after Fin. With tipo 1, student data and contenido 5
// the path from Libros is Alumno, Grupo, Carpeta; with contenido 4 it goes straight to Grupo.
int PanelSiguiente(int panel, const EstadoNavegacion& e)
{
    using namespace PanelExp;
    switch (panel) {
    case Titulo: return Tipo;
    case Tipo: return e.creadorPedido ? Creador : Analisis;
    case Creador: return Analisis;
    case Analisis: return Libros;
    case Libros:
        // Neither student data nor bit 4 is wanted, so both selection panels are skipped.
        if ((e.tipo == 0 || !e.datosAlumno) && !(e.contenido & 4))
            return Carpeta;
        return (e.contenido & 1) ? Alumno : Grupo;
    case Alumno: return (e.contenido & 4) ? Grupo : Carpeta;
    case Grupo: return Carpeta;
    case Carpeta: return Fin;
    default: return -1;
    }
}

// Has to mirror PanelSiguiente: a condition changed in one needs the same change in the other, or
// going back would land on a panel that was never shown.
int PanelAnterior(int panel, const EstadoNavegacion& e)
{
    using namespace PanelExp;
    switch (panel) {
    case Carpeta:
        // Bit 4 is tested first because Grupo comes after Alumno on the way forward, so it is the
        // nearer one going back.
        if (e.contenido & 4)
            return Grupo;
        if (e.tipo == 1 && e.datosAlumno)
            return Alumno;
        return Libros;
    case Alumno: return Libros;
    case Grupo: return (e.contenido & 1) ? Alumno : Libros;
    // Back over the analysis, which is passed only forwards.
    case Libros: return e.creadorPedido ? Creador : Tipo;
    case Tipo: return Titulo;
    case Creador: return Tipo;
    case Fin: return Carpeta;
    default: return -1;
    }
}

void ContenidoDeTipo(bool alumno, bool programa, bool datosAlumno, bool historial, std::int16_t& tipo,
                     std::int16_t& contenido)
{
    if (!alumno) {
        tipo = 0;
        contenido = programa ? 4 : 0;
        return;
    }
    tipo = 1;
    // History depends on student data, so bit 2 is never set without bit 1.
    if (!datosAlumno)
        historial = false;
    // Bit 4 is always set for a student export: data and history give 1 + 2 + 4 = 7, data alone 5,
    // neither 4.
    contenido = std::int16_t((datosAlumno ? 1 : 0) + (historial ? 2 : 0) + 4);
}

QString ConsultaBuscarAlumnos(const QString& texto)
{
    cDatabase& bd = BD();
    QString t = texto;
    // Where the database treats a backslash as an escape, one in the pattern becomes a
    // single-character wildcard. Only t changes; the exact NIF comparison below uses the text as
    // typed.
    if (bd.BackslashEscapes())
        t.replace(u'\\', u'?');
    // Must come before the plain NIF test, which such a text also passes. The added ? stands for
    // the missing letter.
    if (ValidaNIF(texto) && EsDNISinLetra(texto))
        return QStringLiteral("select * from alumnos where NIF like ") + bd.Cita(t + QStringLiteral("?")) + u';';
    if (ValidaNIF(texto))
        return QStringLiteral("select * from alumnos where NIF = ") + bd.Cita(texto) + u';';
    return QStringLiteral("select * from alumnos where Nombre like ") + bd.Cita(QStringLiteral("*") + t + QStringLiteral("*"))
           + u';';
}

std::int32_t CodigoPostalDeTexto(const QString& texto)
{
    const double v = std::nearbyint(Val(texto));
    // Checked before the cast, because converting a double outside the int32 range is undefined.
    // Such values, negatives and NaN all give 0.
    if (!std::isfinite(v) || v < 0 || v > 2147483647.0)
        return 0;
    return std::int32_t(v);
}

QString TextoLibroRecomendado(const QString& titulo)
{
    // The no-break space keeps the mark on the same line as the end of the title.
    return titulo + QChar(0xA0) + QStringLiteral("(recomendado)");
}

// Items are first reduced to distinct questions, then each is followed through page and chapter to
// its book. Question 7 on page 30, in chapter 4 of book 2, yields 2. Books come out once each, in
// the order their first question appears; items of types other than 0, 3 and 5 add nothing.
std::vector<std::int32_t> BuscaLibrosRecomendados(const std::vector<std::pair<std::int16_t, std::int32_t>>& items,
                                                  const std::function<void()>& cede)
{
    cDatabase& bd = BD();
    std::vector<std::int32_t> preguntas;
    QSet<std::int32_t> vistas;
    auto agrega = [&](std::int32_t p) {
        // The set answers the repeat test quickly, while the vector keeps the order of arrival.
        if (!vistas.contains(p)) {
            vistas.insert(p);
            preguntas.push_back(p);
        }
    };
    auto deTest = [&](std::int32_t test) {
        for (auto rs = bd.OpenRecordset(QStringLiteral("select * from PregTest where Test = %1;").arg(test));
             !rs->Eof(); rs->MoveNext())
            agrega(VarToLong(rs->Fields(QStringLiteral("Preg"))->Value()));
    };
    for (const auto& [tipo, clave] : items) {
        if (tipo == 0)
            agrega(clave);
        else if (tipo == 3)
            deTest(clave);
        else if (tipo == 5) {
            // The folder's tests are read to the end before the first one is expanded into
            // questions.
            std::vector<std::int32_t> tests;
            for (auto rs = bd.OpenRecordset(QStringLiteral("select * from TestCarpeta where Carpeta = %1;").arg(clave));
                 !rs->Eof(); rs->MoveNext())
                tests.push_back(VarToLong(rs->Fields(QStringLiteral("Test"))->Value()));
            for (std::int32_t t : tests)
                deTest(t);
        }
        if (cede)
            cede();
    }
    // Each table read once, rows found by Index.
    auto mapa = [&](const QString& sql, const QString& campo) {
        QHash<std::int32_t, std::int32_t> m;
        for (auto rs = bd.OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->Fields(campo)->Value();
            // A null link is stored as 0, so it reads as no page, chapter or book.
            m.insert(VarToLong(rs->Fields(QStringLiteral("Index"))->Value()), v.isNull() ? 0 : VarToLong(v));
        }
        return m;
    };
    const auto pagDe = mapa(QStringLiteral("select * from Preguntas where Pag <> 0;"), QStringLiteral("Pag"));
    const auto capDe = mapa(QStringLiteral("select * from Paginas;"), QStringLiteral("Capitulo"));
    const auto libroDe = mapa(QStringLiteral("select * from Capitulos;"), QStringLiteral("Libro"));
    std::vector<std::int32_t> libros;
    QSet<std::int32_t> puestos;
    for (std::int32_t p : preguntas) {
        // The query leaves out questions whose Pag is 0, so a missing entry and "no page" both
        // come back as 0.
        const std::int32_t pag = pagDe.value(p, 0);
        // A page or chapter that is gone recommends nothing.
        if (pag == 0 || !capDe.contains(pag))
            continue;
        const std::int32_t cap = capDe.value(pag);
        if (!libroDe.contains(cap))
            continue;
        const std::int32_t libro = libroDe.value(cap);
        // Book 0 means the chapter has none; a book already listed keeps its first place.
        if (libro != 0 && !puestos.contains(libro)) {
            puestos.insert(libro);
            libros.push_back(libro);
        }
        if (cede)
            cede();
    }
    return libros;
}
