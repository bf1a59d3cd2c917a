/*
 * Checks the question database and, when asked to, repairs it, keeping a log for the user.
 * ComprobarBD first has the engine's file checked and stops there if it is locked, unreadable or
 * damaged; otherwise it opens the database and lets ComprobacionBD run the phases the options
 * select. Fase gives a repairing phase its own transaction and turns a cancellation or an error
 * into a rollback and a log line. The category phase works on a copy of the tree in memory, which
 * CambiaCategoria keeps in step with the table. The log and the damage flag outlive the run for
 * the functions at the end.
 */
#include "maintenance/ComprobacionBD.h"

#include "data/ComprobacionSQLite.h"
#include "data/DialectoSQLite.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/Motor.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/NombresMotor.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "platform/Reloj.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Textos.h"
#include "runtime/cLocalize.h"
#include "ui/frmMsgBoxPlus.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {
using ReparaBD::Consts;

const QString kCRLF = QStringLiteral("\r\n");
const QString kTitulo = QStringLiteral("Vadadidi Velmora");

// Thrown by Cede to leave a phase from any depth, and caught in Fase. It does not derive from
// std::exception, so it is not logged as an error.
struct Cancelacion {};

QString Fmt(int n, const QVariant& a = {}, const QVariant& b = {}, const QVariant& c = {})
{
    return cLocalize::FormatString(Consts(n), a, b, c);
}

// Null, invalid and non-numeric values all become 0, which the phases read as "no reference" or
// "no parent".
std::int32_t Entero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? std::int32_t(n) : 0;
}

QString Texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString Entre(const QString& t)
{
    return u'"' + t + u'"';
}

QVariant Campo(cRecordset& rs, const QString& nombre)
{
    return rs.Fields(nombre)->Value();
}

// Kept between calls: the last check's text stays until the next check clears it or FijaLog
// replaces it.
QString& LogGlobal()
{
    static QString log;
    return log;
}

bool& DañadaGlobal()
{
    static bool dañada = false;
    return dañada;
}

// The engine's own tables by what they keep, as the repair tells them.
QString LineaTablaDañada(const QString& tabla)
{
    if (!NombresMotor::DelMotor(tabla))
        return QStringLiteral("Tabla %1: tiene datos dañados.").arg(tabla);
    const ArchivoBD::EnPalabras d = ArchivoBD::DelMotorEnPalabras(tabla);
    return d.frase.left(1).toUpper() + d.frase.mid(1)
           + (d.plural ? QStringLiteral(" tienen datos dañados.") : QStringLiteral(" tiene datos dañados."));
}
}

// Paths are names joined with "/", so a name holding one would read as two levels. An empty name
// or one with quotes is refused as well.
bool NombreCategoriaValido(const QString& nombre)
{
    return !nombre.isEmpty() && !nombre.contains(u'/') && !nombre.contains(u'"') && !nombre.contains(u'\'');
}

// The result always passes NombreCategoriaValido: "a/b" becomes "a_b". It may now equal a
// sibling's name, which the caller has to settle.
QString LimpiaNombre(const QString& nombre)
{
    if (nombre.isEmpty())
        return QStringLiteral("(sin título)");
    QString r = nombre;
    for (QChar& c : r)
        if (c == u'/' || c == u'\'' || c == u'"')
            c = u'_';
    return r;
}

ComprobacionBD::ComprobacionBD(cDatabase& bd, const OpcionesReparacion& opciones, QString carpetaImagenes)
    : bd_(bd), op_(opciones), carpetaImagenes_(std::move(carpetaImagenes))
{
}

void ComprobacionBD::AnotaLog(const QString& texto, bool error)
{
    log += texto + kCRLF;
    if (error)
        errores = true;
}

// Called between rows, so a cancellation takes effect with no statement half done. Without a
// callback the check cannot be cancelled.
void ComprobacionBD::Cede()
{
    if (cede && cede())
        throw Cancelacion{};
}

// The test phase runs for either of two options. The picture phase clears the questions'
// references to the pictures it removes, so the question phase need not run again after it.
void ComprobacionBD::Fases()
{
    if (op_.Relaciones)
        Fase(1, &ComprobacionBD::CompruebaPreguntas);
    if (op_.Archivos)
        Fase(2, &ComprobacionBD::CompruebaImagenes);
    if (op_.Relaciones || op_.Duplicidad)
        Fase(3, &ComprobacionBD::CompruebaTests);
    if (op_.Categorias)
        Fase(4, &ComprobacionBD::CompruebaCategorias);
}

void ComprobacionBD::Fase(int numero, void (ComprobacionBD::*paso)())
{
    // After a cancellation the remaining phases are passed over; the corrections of those already
    // finished stay committed.
    if (cancelada)
        return;
    if (fase)
        fase(numero);
    // The phase's corrections stand or fall together.
    const bool transaccion = op_.Reparar && !bd_.InTransaction();
    // A transaction the caller already had open is neither committed nor rolled back here. A
    // failure of the rollback itself is swallowed, so that the log tells the error that led to it.
    auto deshace = [&] {
        if (transaccion && bd_.InTransaction()) {
            try {
                bd_.Rollback();
            } catch (...) {
            }
        }
    };
    try {
        if (transaccion)
            bd_.BeginTrans();
        (this->*paso)();
        if (transaccion)
            bd_.CommitTrans();
    } catch (const Cancelacion&) {
        deshace();
        cancelada = true;
        AnotaLog(QStringLiteral("Comprobación cancelada: se deshicieron las correcciones de la fase en curso."), false);
    } catch (const ErrorEjecucion& e) {
        // An error ends this phase alone: cancelada stays false, and the next phase still runs in
        // a transaction of its own.
        deshace();
        AnotaLog(Fmt(25, e.Numero(), e.Descripcion()), true);
    } catch (const std::exception& e) {
        deshace();
        AnotaLog(Fmt(25, 0, QString::fromLocal8Bit(e.what())), true);
    }
}

ResultadoMotor ComprobacionBD::Lee(const QString& sql)
{
    return bd_.GetConnection()->Consulta(bd_.TextoParaMotor(sql));
}

// A set of all the keys, so that checking thousands of references costs one query per table rather
// than one per row.
QSet<std::int32_t> ComprobacionBD::Indices(const QString& tabla)
{
    const ResultadoMotor r = Lee(QStringLiteral("select Index from ") + tabla + QStringLiteral(";"));
    QSet<std::int32_t> s;
    s.reserve(qsizetype(r.numFilas));
    for (size_t i = 0; i < r.numFilas; ++i)
        s.insert(Entero(r.Celda(i, 0)));
    return s;
}

// Costs a query, so it is called just for questions at fault. A question that is not found gives
// an empty text in quotes.
QString ComprobacionBD::TextoPregunta(std::int32_t pregunta)
{
    const ResultadoMotor r =
        Lee(QStringLiteral("select Preg from Preguntas where Index = ") + QString::number(pregunta) + QStringLiteral(";"));
    return Entre(AbreviaTexto(r.numFilas ? Texto(r.Celda(0, 0)) : QString(), 50));
}

void ComprobacionBD::CompruebaPreguntas()
{
    const QSet<std::int32_t> imagenes = Indices(QStringLiteral("Imagenes"));
    const QSet<std::int32_t> textos = Indices(QStringLiteral("Textos"));
    const QSet<std::int32_t> videos = Indices(QStringLiteral("Videos"));
    struct Referencia {
        QString columna;
        const QSet<std::int32_t>* existentes;
        int entrada;
    };
    // The order must follow the columns of the query below after Index, since entry k is matched
    // with column k + 1. The number is the message that reports a missing target.
    const Referencia refs[] = {{QStringLiteral("Img"), &imagenes, 35},
                               {QStringLiteral("Tema"), &textos, 36},
                               {QStringLiteral("Vid"), &videos, 37}};
    // Read bare: only the rows at fault need their text, and a correction is
    // one statement by key.
    const ResultadoMotor r = Lee(QStringLiteral("select Index, Img, Tema, Vid from Preguntas order by Index;"));
    for (size_t fila = 0; fila < r.numFilas; ++fila) {
        const std::int32_t pregunta = Entero(r.Celda(fila, 0));
        for (size_t k = 0; k < 3; ++k) {
            const Referencia& ref = refs[k];
            const std::int32_t v = Entero(r.Celda(fila, k + 1));
            // 0 means the question has no picture, text or video. Any other number must be a row
            // of its table: with Img = 7 and no picture 7, the fault is logged and a repair sets
            // Img to 0.
            if (v == 0 || ref.existentes->contains(v))
                continue;
            AnotaLog(Fmt(ref.entrada, TextoPregunta(pregunta)), true);
            if (op_.Reparar)
                bd_.Execute(QStringLiteral("update Preguntas set ") + ref.columna + QStringLiteral(" = 0 where Index = ") +
                            QString::number(pregunta) + QStringLiteral(";"));
        }
        Cede();
    }
}

void ComprobacionBD::CompruebaImagenes()
{
    // A folder that cannot be read says nothing of the files in it: no
    // picture is given up for that.
    const QFileInfo carpeta(carpetaImagenes_);
    if (carpetaImagenes_.isEmpty() || !carpeta.isDir() || !carpeta.isReadable() || !carpeta.isExecutable()) {
        AnotaLog(QStringLiteral("No se puede leer la carpeta de imágenes %1: no se comprobaron los archivos de imagen.")
                     .arg(Entre(carpetaImagenes_)),
                 true);
        return;
    }
    auto rs = bd_.OpenRecordset(QStringLiteral("select Index, Desc, Arch from Imagenes order by Index;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString arch = Texto(Campo(*rs, QStringLiteral("Arch")));
        // A relative name is looked for in the pictures folder. A row without a name is treated as
        // one whose file is missing.
        const QFileInfo f(arch.isEmpty() ? QString() : RutaAbsoluta(arch, carpetaImagenes_));
        // A folder or a hidden file under that name does not count as the picture.
        if (!arch.isEmpty() && f.isFile() && !f.isHidden()) {
            Cede();
            continue;
        }
        const std::int32_t indice = Entero(Campo(*rs, QStringLiteral("Index")));
        AnotaLog(Fmt(34, Entre(AbreviaTexto(Texto(Campo(*rs, QStringLiteral("Desc"))), 50))), true);
        if (op_.Reparar) {
            // The questions let go of the picture before its row is deleted, so none is left
            // pointing at a number that is gone.
            bd_.Execute(QStringLiteral("update Preguntas set Img = 0 where Img = ") + QString::number(indice) +
                        QStringLiteral(";"));
            rs->Delete();
        }
        Cede();
    }
    rs->CloseEx();
}

void ComprobacionBD::CompruebaTests()
{
    const QSet<std::int32_t> preguntas = Indices(QStringLiteral("Preguntas"));
    const ResultadoMotor tests = Lee(QStringLiteral("select Index, Titulo from Tests order by Index;"));
    // Every test's rows in one reading, in the order each test is walked.
    const ResultadoMotor filas = Lee(QStringLiteral("select Test, Index, Preg, NumPreg from PregTest order by Test, NumPreg, Index;"));
    // Both results are sorted by test number, so f only moves forward and the two are walked side
    // by side in one pass.
    size_t f = 0;
    for (size_t t = 0; t < tests.numFilas; ++t) {
        const std::int32_t test = Entero(tests.Celda(t, 0));
        const QString nombre = Entre(Texto(tests.Celda(t, 1)));
        // Rows of a test number that is not in Tests are stepped over; otherwise f would stay on
        // them and the tests after would seem empty.
        while (f < filas.numFilas && Entero(filas.Celda(f, 0)) < test)
            ++f;
        // The number the next kept row must have. It advances on kept rows only, so a repaired
        // test ends numbered 1 to n without gaps. With rows 1, 2, 3 and the question of row 2
        // gone, that row is deleted and row 3 becomes 2.
        std::int32_t p = 1;
        bool avisado = false;
        for (; f < filas.numFilas && Entero(filas.Celda(f, 0)) == test; ++f) {
            const QString clave = QString::number(Entero(filas.Celda(f, 1)));
            if (preguntas.contains(Entero(filas.Celda(f, 2)))) {
                if (Entero(filas.Celda(f, 3)) != p) {
                    if (!avisado)
                        AnotaLog(Fmt(39, nombre), true);
                    avisado = true;
                    if (op_.Reparar)
                        bd_.Execute(QStringLiteral("update PregTest set NumPreg = ") + QString::number(p) +
                                    QStringLiteral(" where Index = ") + clave + QStringLiteral(";"));
                }
                ++p;
            } else {
                AnotaLog(Fmt(38, nombre), true);
                if (op_.Reparar)
                    bd_.Execute(QStringLiteral("delete from PregTest where Index = ") + clave + QStringLiteral(";"));
                // Removing a row shifts the numbers after it; marking the test as told keeps that
                // from being reported as a second fault.
                avisado = true;
            }
        }
        Cede();
    }
}

// Climbs from the category to the root, putting each name in front: "Algebra" below "Mates" gives
// "/Mates/Algebra" before the closing slash. It also ends at a missing parent or at a category
// already passed, so it can be used on a tree still unrepaired.
QString ComprobacionBD::Ruta(std::int32_t categoria) const
{
    QString texto;
    QSet<std::int32_t> vistas;
    std::int32_t nodo = categoria;
    while (nodo != 0 && !vistas.contains(nodo)) {
        vistas.insert(nodo);
        const auto it = categorias_.constFind(nodo);
        if (it == categorias_.constEnd())
            break;
        if (it->madre == 0 && it->nombre == QLatin1String("/"))
            break;
        texto.prepend(u'/' + it->nombre);
        nodo = it->madre;
    }
    return AñadeSiFalta(texto, QStringLiteral("/"));
}

// An invalid QVariant leaves that field alone, while 0 is a valid parent and is written. At least
// one of the two must be given, or the statement would have nothing to set. The copy in memory
// changes along with the table, because later steps read only the copy.
void ComprobacionBD::CambiaCategoria(std::int32_t indice, const QVariant& madre, const QVariant& nombre)
{
    Categoria& c = categorias_[indice];
    QStringList asignaciones;
    if (madre.isValid()) {
        c.madre = Entero(madre);
        asignaciones << QStringLiteral("Madre = ") + QString::number(c.madre);
    }
    if (nombre.isValid()) {
        c.nombre = nombre.toString();
        asignaciones << QStringLiteral("Nombre = ") + bd_.Cita(c.nombre);
    }
    bd_.Execute(QStringLiteral("update Categs2 set ") + asignaciones.join(QStringLiteral(", ")) +
                QStringLiteral(" where Index = ") + QString::number(indice) + QStringLiteral(";"));
}

namespace {
// Opens a recordset just to add a row to it. The engine assigns the key, so after Update the
// cursor is moved to the new row to read it back. The caller must add the category to categorias_
// itself.
std::int32_t NuevaCategoria(cDatabase& bd, std::int32_t madre, const QString& nombre)
{
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Categs2 where Index = 0;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Madre"))->Value(madre);
    rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
    rs->Fields(QStringLiteral("Descrip"))->Value(QString());
    rs->Update();
    rs->Bookmark(rs->LastModified());
    const std::int32_t indice = Entero(rs->Fields(QStringLiteral("Index"))->Value());
    rs->CloseEx();
    return indice;
}
}

std::int32_t ComprobacionBD::PerdidoYEncontrado(std::int32_t raiz)
{
    // Looked up or created once per phase; CompruebaCategorias sets it back to 0 before it starts.
    if (perdidos_ != 0)
        return perdidos_;
    std::int32_t m = raiz;
    const QStringList niveles = Consts(26).split(u'/', Qt::SkipEmptyParts);
    for (const QString& nivel : niveles) {
        std::int32_t hallada = 0;
        // Among siblings with the same name the lowest number is taken, so the result does not
        // depend on the order the map is walked in.
        for (auto it = categorias_.cbegin(); it != categorias_.cend(); ++it)
            if (it->madre == m && ComparaTextos(it->nombre, nivel) == 0 && (hallada == 0 || it.key() < hallada))
                hallada = it.key();
        if (hallada == 0) {
            hallada = NuevaCategoria(bd_, m, nivel);
            // Put in the map at once, so that the later steps see the new level as an existing
            // parent.
            categorias_.insert(hallada, {m, nivel});
        }
        m = hallada;
    }
    perdidos_ = m;
    return m;
}

void ComprobacionBD::CompruebaCategorias()
{
    categorias_.clear();
    perdidos_ = 0;
    // The loops below go over this list, not over the map, since PerdidoYEncontrado may add to the
    // map meanwhile. It also fixes the order of the messages by number. Categories created during
    // the phase are not in it.
    std::vector<std::int32_t> orden;
    {
        auto rs = bd_.OpenRecordset(QStringLiteral("select Index, Madre, Nombre from Categs2 order by Index;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const std::int32_t i = Entero(Campo(*rs, QStringLiteral("Index")));
            categorias_.insert(i, {Entero(Campo(*rs, QStringLiteral("Madre"))), Texto(Campo(*rs, QStringLiteral("Nombre")))});
            orden.push_back(i);
        }
        rs->CloseEx();
    }

    std::int32_t raiz = 0;
    // The row named "/" with the lowest number is taken as the root, even if it has a parent; that
    // is dealt with below.
    for (std::int32_t i : orden)
        if (categorias_[i].nombre == QLatin1String("/")) {
            raiz = i;
            break;
        }
    if (raiz == 0) {
        AnotaLog(QStringLiteral("No existe la categoría raiz."), true);
        if (!op_.Reparar) {
            // Every later step starts from a sound root, so without repairing one the phase cannot
            // go on.
            AnotaLog(Consts(27), false);
            return;
        }
        raiz = NuevaCategoria(bd_, 0, QStringLiteral("/"));
        categorias_.insert(raiz, {0, QStringLiteral("/")});
    } else if (categorias_[raiz].madre != 0) {
        AnotaLog(Consts(28), true);
        if (!op_.Reparar) {
            AnotaLog(Consts(27), false);
            return;
        }
        // The 0 makes it a top row again, and the empty value leaves its name alone.
        CambiaCategoria(raiz, 0, {});
    }
    // True for any top row named "/", not just the one chosen as raiz, so a second one is not
    // treated as lost.
    auto esRaiz = [&](std::int32_t i) {
        const Categoria& c = categorias_[i];
        return c.madre == 0 && c.nombre == QLatin1String("/");
    };

    bool recuperadas = false;
    // Categories whose parent is gone.
    for (std::int32_t i : orden) {
        // An ordinary category with parent 0 is caught here too, unless a category numbered 0
        // exists.
        if (esRaiz(i) || categorias_.contains(categorias_[i].madre))
            continue;
        AnotaLog(Fmt(29, categorias_[i].nombre), true);
        if (op_.Reparar) {
            CambiaCategoria(i, PerdidoYEncontrado(raiz), {});
            recuperadas = true;
        }
        Cede();
    }

    // Categories in a cycle: each parent is there, but the root is not reached.
    QHash<std::int32_t, QList<std::int32_t>> hijos;
    // Built after the lost categories were moved, so it already holds their new parents. The root
    // is left out, being nobody's child.
    for (auto it = categorias_.cbegin(); it != categorias_.cend(); ++it)
        if (it.key() != raiz)
            hijos[it->madre].append(it.key());
    QSet<std::int32_t> alcanzadas;
    // Marks everything below a category, using a list of its own instead of recursion. What is
    // already marked is skipped, so a cycle ends, and calls add to each other.
    auto alcanza = [&](std::int32_t desde) {
        QList<std::int32_t> pendientes{desde};
        while (!pendientes.isEmpty()) {
            const std::int32_t n = pendientes.takeLast();
            if (alcanzadas.contains(n))
                continue;
            alcanzadas.insert(n);
            pendientes.append(hijos.value(n));
        }
    };
    alcanza(raiz);
    for (std::int32_t i : orden) {
        if (alcanzadas.contains(i) || esRaiz(i))
            continue;
        QList<std::int32_t> cadena;
        std::int32_t x = i;
        // Climbs until a category repeats, which closes a cycle. With 5 below 7, 7 below 9 and 9
        // below 7, the chain is 5, 7, 9 and x is 7 again.
        while (categorias_.contains(x) && !alcanzadas.contains(x) && !cadena.contains(x) && !esRaiz(x)) {
            cadena.append(x);
            x = categorias_[x].madre;
        }
        // Where the cycle begins in the chain; what comes before only hangs from it. In the
        // example that is position 1, leaving 7 and 9. When not repairing, a chain that ends at a
        // missing parent, already reported above, gives -1 as well.
        const qsizetype inicio = cadena.indexOf(x);
        if (inicio < 0)
            continue; // hangs below another row named "/"
        // Moving one member is enough to open the cycle, and the lowest number makes the choice
        // the same from wherever it was entered. Here 7 is moved, and 9 and 5 stay below it.
        const std::int32_t elegida = *std::min_element(cadena.begin() + inicio, cadena.end());
        AnotaLog(Fmt(29, categorias_[elegida].nombre), true);
        if (op_.Reparar) {
            const std::int32_t antigua = categorias_[elegida].madre;
            const std::int32_t nueva = PerdidoYEncontrado(raiz);
            hijos[antigua].removeAll(elegida);
            hijos[nueva].append(elegida);
            CambiaCategoria(elegida, nueva, {});
            recuperadas = true;
        }
        // Marks the whole group even when nothing is repaired, so that its other members do not
        // report the same cycle again.
        alcanza(elegida);
        Cede();
    }

    // Names are cleaned before siblings are compared, since cleaning can make two of them equal.
    // Rows with parent 0 are passed over, as the root's own name would fail the test.
    for (std::int32_t i : orden) {
        const Categoria c = categorias_[i];
        if (c.madre == 0 || NombreCategoriaValido(c.nombre))
            continue;
        AnotaLog(Fmt(30, c.nombre), true);
        if (op_.Reparar)
            CambiaCategoria(i, {}, LimpiaNombre(c.nombre));
    }

    QSet<std::int32_t> vistas;
    CompruebaSubcategorias(raiz, vistas);

    if (recuperadas)
        AnotaLog(Consts(31), true);
}

void ComprobacionBD::CompruebaSubcategorias(std::int32_t madre, QSet<std::int32_t>& vistas)
{
    // vistas is shared by the whole recursion, so a category's children are gone through once.
    if (vistas.contains(madre))
        return;
    vistas.insert(madre);
    QList<std::int32_t> hijos;
    for (auto it = categorias_.cbegin(); it != categorias_.cend(); ++it)
        if (it->madre == madre && it.key() != madre && !(it->madre == 0 && it->nombre == QLatin1String("/")))
            hijos.append(it.key());
    // Equal names end up side by side with the lowest number first, which is what lets one
    // remembered name in reportado prevent repeated messages.
    std::sort(hijos.begin(), hijos.end(), [&](std::int32_t a, std::int32_t b) {
        const int c = ComparaTextos(categorias_[a].nombre, categorias_[b].nombre);
        return c != 0 ? c < 0 : a < b;
    });
    // Reads the names as they are now, so it also sees those given earlier in this same loop.
    auto ocupado = [&](const QString& nombre) {
        for (std::int32_t h : hijos)
            if (ComparaTextos(categorias_[h].nombre, nombre) == 0)
                return true;
        return false;
    };
    QString reportado;
    // Needed apart from the text, because an empty reportado would match a sibling with an empty
    // name that has not been reported yet.
    bool hayReportado = false;
    QSet<std::int32_t> renombradas;
    for (std::int32_t c : hijos) {
        if (!renombradas.contains(c)) {
            const QString nombre = categorias_[c].nombre;
            int k = 2;
            for (std::int32_t d : hijos) {
                // Only higher numbers are renamed, so the lowest keeps the name. With "Algebra" at
                // 4, 8 and 9, number 8 becomes "Algebra (2)" and 9 "Algebra (3)"; if a sibling is
                // already called "Algebra (2)", they become (3) and (4).
                if (d <= c || renombradas.contains(d) || ComparaTextos(categorias_[d].nombre, nombre) != 0)
                    continue;
                if (!hayReportado || ComparaTextos(reportado, nombre) != 0)
                    AnotaLog(Fmt(32, Ruta(c)), true);
                reportado = nombre;
                hayReportado = true;
                if (op_.Reparar) {
                    QString nuevo;
                    do
                        nuevo = nombre + QStringLiteral(" (%1)").arg(k++);
                    while (ocupado(nuevo));
                    CambiaCategoria(d, {}, nuevo);
                    renombradas.insert(d);
                }
            }
        }
        Cede();
        // Goes down after any renaming of c, so the paths logged below it show its new name.
        CompruebaSubcategorias(c, vistas);
    }
}

// Tells the user in a message box why the database could not be opened and returns false; the
// caller only adds a line to the log. The kind of source is set before opening in both branches.
bool AbreBaseDatosMantenimiento(cDatabase& bd, const ConfigMantenimiento& c)
{
    if (c.UseODBC) {
        try {
            bd.DatasourceType(c.BDDSNType);
            bd.OpenDSN(c.BDDSN, c.BDParams);
            return true;
        } catch (const ErrorEjecucion& e) {
            MsgBoxPlus(Consts(6), Fmt(7, e.Descripcion(), e.Numero()), 16, Consts(1));
            return false;
        }
    }
    // A missing file is reported, never made anew from the template: an empty
    // database has nothing to check or repair.
    if (!ExisteArchivo(c.BDFile)) {
        MsgBoxPlus(Consts(4), Fmt(5, kTitulo), 16, Consts(1));
        return false;
    }
    try {
        bd.DatasourceType(0);
        bd.OpenMDB(c.BDFile);
        return true;
    } catch (const ErrorEjecucion& e) {
        MsgBoxPlus(Consts(8), Fmt(9, e.Descripcion(), e.Numero()), 16, Consts(1));
        return false;
    }
}

QString ComprobarBD(const std::function<bool()>& cede)
{
    const ConfigMantenimiento& config = Configuracion();
    const OpcionesReparacion& op = OpcionesReparacionActuales();
    QString& log = LogGlobal();
    log.clear();
    log = Fmt(15, Format(QVariant(Reloj::Ahora()), Consts(16))) + kCRLF + kCRLF;
    // Reset before anything can return, so the flag never speaks of an earlier run.
    DañadaGlobal() = false;
    QStringList textos;
    // The engine's own check of the file first: on damaged pages the phases
    // would read wrong rows or stop, and their corrections would spread it.
    if (!config.UseODBC && ExisteArchivo(config.BDFile)) {
        const ResultadoComprobacion r =
            ComprobacionSQLite(config.BDFile, ComprobacionSQLite::Nivel::Completa).Ejecuta();
        // A file another program is writing, or one that could not be read,
        // is not damaged: there is nothing to repair, and the phases would
        // meet the same lock.
        if (r.tipo == ResultadoComprobacion::Ocupada || r.tipo == ResultadoComprobacion::SinRespuesta) {
            log += (r.tipo == ResultadoComprobacion::Ocupada
                        ? QStringLiteral("No se puede comprobar la base de datos: otro programa la está usando y no "
                                         "deja leerla (%1). No está dañada por ello: cierre Velmora en todos los "
                                         "puestos y vuelva a comprobarla.")
                        : QStringLiteral("No se puede comprobar la base de datos: no se puede leer (%1)."))
                       .arg(r.detalle)
                   + kCRLF;
            log += kCRLF + Consts(21) + kCRLF;
            return log;
        }
        // Damage is described in the repair's own words.
        QString motivo;
        // Damage has to be found twice: if this second check answers "ok", the file is not taken
        // as damaged and the phases go on.
        QString integridad =
            r.tipo == ResultadoComprobacion::Dañada ? ArchivoBD::CompruebaIntegridad(config.BDFile, &motivo) : r.detalle;
        bool dañada = r.tipo == ResultadoComprobacion::Dañada && integridad != QLatin1String("ok");
        // A file cut short inside its last page reads without fault.
        if (r.tipo == ResultadoComprobacion::Sana) {
            motivo = integridad = ArchivoBD::Corte(config.BDFile);
            dañada = !motivo.isEmpty();
        }
        if (dañada) {
            DañadaGlobal() = true;
            log += QStringLiteral("La base de datos está dañada. %1").arg(motivo) + kCRLF;
            QString aviso;
            const QStringList tablas = ArchivoBD::TablasDañadas(config.BDFile, integridad, &aviso);
            QStringList lineas;
            // Several of the engine's own tables may be told with the same words, so equal lines
            // are written once.
            for (const QString& t : tablas)
                if (const QString l = LineaTablaDañada(t); !lineas.contains(l))
                    lineas << l;
            for (const QString& l : std::as_const(lineas))
                log += l + kCRLF;
            if (!aviso.isEmpty())
                log += aviso + kCRLF;
            log += QStringLiteral("Use «Reparar» para recuperar todos los datos que aún se puedan leer.") + kCRLF;
            log += Consts(20) + kCRLF + kCRLF + Consts(21) + kCRLF;
            // Returns before the database is opened, so no phase touches a damaged file, even with
            // repairs turned on.
            return log;
        }
        // A text no program writes leaves every page sound to the engine: told
        // as a repair tells it, which leaves such a file as it is.
        if (r.tipo == ResultadoComprobacion::Sana) {
            ArchivoBD::Informe inf;
            inf.resultado = ArchivoBD::Resultado::Correcto;
            inf.dudosas = ArchivoBD::TextosNoValidos(config.BDFile);
            textos = ArchivoBD::Registro(inf);
        }
    }
    cDatabase bd;
    if (!AbreBaseDatosMantenimiento(bd, config)) {
        log += Consts(config.UseODBC ? 17 : 18) + kCRLF;
        return log;
    }
    ComprobacionBD c(bd, op, config.ImagesPath);
    // Starts from the lines written so far, because c.log replaces the whole global log at the
    // end. Until then the global one holds just its opening lines.
    c.log = log;
    c.cede = cede;
    // Noted as errors, so that the line saying all is well is not added after them.
    for (const QString& l : std::as_const(textos))
        c.AnotaLog(l, true);
    c.Fases();
    // After a run that found errors and was set to repair, neither closing line is added.
    if (!c.errores)
        c.AnotaLog(Consts(19), false);
    else if (!op.Reparar)
        c.AnotaLog(Consts(20), false);
    // By now each phase has been committed or rolled back, so a failure to close does not change
    // the result.
    try {
        bd.CloseEx();
    } catch (...) {
    }
    c.AnotaLog(QString(), false);
    c.AnotaLog(Consts(21), false);
    log = c.log;
    return log;
}

// A reference to the kept log, not a copy: its text changes with the next check or FijaLog.
const QString& ObtieneLog()
{
    return LogGlobal();
}

bool DañoEnUltimaComprobacion()
{
    return DañadaGlobal();
}

// Replaces the text alone; the damage flag keeps the last check's answer.
void FijaLog(const QString& texto)
{
    LogGlobal() = texto;
}
