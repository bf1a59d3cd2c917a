/*
 * Loads a whole card file into two tables of numbered slots and finds texts by entry name. Entries
 * in use are chained from cabeza_, while free slots wait in a chain of their own for each table.
 * OpenFile runs ReadCardFile, which starts an empty file with NewFile and fills it through
 * LeeFichas; the readers raise errors and OpenFile turns them into false. An entry refers to its
 * text by slot number, which lets aliases share one.
 */
#include "runtime/cFichero.h"

#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <QFileInfo>
#include <new>

namespace {

const QString kFichaPrincipal = QStringLiteral(" <Ficha principal>");
const QString kOrigen = QStringLiteral("cFichero");

// Reads exactly n bytes or fails as reading past the end of the file would.
QByteArray LeeExacto(QIODevice& f, qint64 n)
{
    // A field such as "-1" arrives here as a negative length and is refused as an invalid call,
    // not as end of file.
    if (n < 0)
        LanzaError(CodigoError::LlamadaNoValida, {}, kOrigen);
    // A length that runs past the end is refused before anything is allocated.
    if (!f.isSequential() && n > f.size() - f.pos())
        LanzaError(62, {}, kOrigen);
    QByteArray b = f.read(n);
    // Sequential devices skip the size check above, so a short read on them is caught here.
    if (b.size() != n)
        LanzaError(62, {}, kOrigen);
    return b;
}

// A length field: the number its leading characters spell, blanks ignored;
// no digits at all count as 0.
qint64 LongitudDeCampo(const QByteArray& campo)
{
    qint64 n = 0;
    bool negativo = false;
    bool empezado = false;
    for (char c : campo) {
        // Blanks are skipped even between digits: "1 2  " reads as 12.
        if (c == ' ')
            continue;
        // A sign counts only before the first digit; later on it ends the number, so "1-2" is 1.
        if (!empezado && (c == '-' || c == '+')) {
            negativo = c == '-';
            empezado = true;
            continue;
        }
        empezado = true;
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
    }
    return negativo ? -n : n;
}

// The count field must be a plain non-negative decimal, blanks around it.
qint64 CuentaDeCampo(const QByteArray& campo)
{
    qsizetype i = 0, j = campo.size();
    while (i < j && campo[i] == ' ')
        ++i;
    while (j > i && campo[j - 1] == ' ')
        --j;
    const QByteArray cifras = campo.mid(i, j - i);
    // A leading zero is refused unless it is the whole number: "0" passes, "01" does not.
    bool valido = !cifras.isEmpty() && (cifras.size() == 1 || cifras[0] != '0');
    qint64 n = 0;
    for (char c : cifras) {
        if (c < '0' || c > '9') {
            valido = false;
            break;
        }
        n = n * 10 + (c - '0');
    }
    if (!valido)
        LanzaError(CodigoError::LlamadaNoValida, {}, kOrigen);
    return n;
}

// A number wider than its field, such as 100 in a width of 2, raises overflow, since writing it
// would shift everything after it.
QByteArray Campo(qint64 valor, int ancho)
{
    QByteArray s = QByteArray::number(valor);
    if (s.size() > ancho)
        LanzaError(CodigoError::Desbordamiento, {}, kOrigen);
    return s.leftJustified(ancho, ' ');
}

} // namespace

cFichero::cFichero()
{
    InitCardTables();
}

// Chains the free slots as 1, 2, ... 5000, -1. This is also the only way slots are given back:
// nothing frees a single one.
void cFichero::InitCardTables()
{
    entradas_.assign(kMaxFichas + 1, Entrada{});
    textos_.assign(kMaxFichas + 1, Texto{});
    for (int i = 1; i <= kMaxFichas; ++i) {
        entradas_[i].siguiente = static_cast<std::int16_t>(i < kMaxFichas ? i + 1 : -1);
        textos_[i].siguienteLibre = static_cast<std::int16_t>(i < kMaxFichas ? i + 1 : -1);
    }
    libreEntrada_ = 1;
    libreTexto_ = 1;
    cabeza_ = -1;
}

int cFichero::AllocCardEntry()
{
    const int n = libreEntrada_;
    if (n < 1)
        return -1;
    // The link must be taken before the slot is cleared, because siguiente joins free slots as
    // well as entries in use.
    libreEntrada_ = entradas_[n].siguiente;
    entradas_[n] = Entrada{};
    return n;
}

int cFichero::AllocCardText()
{
    const int n = libreTexto_;
    if (n < 1)
        return -1;
    libreTexto_ = textos_[n].siguienteLibre;
    textos_[n] = Texto{};
    return n;
}

// Adds an entry whose name stays empty, as a fresh slot has none. It takes both slots without
// checking for -1, so it must follow InitCardTables.
void cFichero::NewCard(const QString& titulo)
{
    const int e = AllocCardEntry();
    const int t = AllocCardText();
    textos_[t].texto = titulo.isEmpty() ? QStringLiteral("NUEVO FICHERO") : titulo.toUpper();
    entradas_[e].texto = static_cast<std::int16_t>(t);
    entradas_[e].siguiente = cabeza_;
    cabeza_ = static_cast<std::int16_t>(e);
}

bool cFichero::NewFile(const QString& titulo)
{
    InitCardTables();
    nombreArchivo_.clear();
    NewCard(titulo);
    return true;
}

bool cFichero::OpenFile(const QString& ruta)
{
    try {
        ReadCardFile(ruta);
        // Set only after the whole file was read, because IsOpenFile judges by this name.
        nombreArchivo_ = ruta;
        return true;
    } catch (const ErrorEjecucion&) {
    } catch (const std::bad_alloc&) {
    }
    // A read that failed halfway may have stored entries; this drops them and leaves one nameless
    // entry, "NUEVO FICHERO".
    NewFile(QString());
    return false;
}

void cFichero::ReadCardFile(const QString& ruta)
{
    QFile f(ruta);
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        LanzaError(CodigoError::ArchivoNoEncontrado, {}, kOrigen);
    if (!f.open(QIODevice::ReadOnly))
        LanzaError(CodigoError::PermisoDenegado, {}, kOrigen);
    // Makes the nameless entry that LeeFichas expects; the file name in capitals is its text until
    // the file supplies one.
    NewFile(QFileInfo(ruta).fileName());
    LeeFichas(f); // QFile closes itself on every way out
}

void cFichero::LeeFichas(QIODevice& f)
{
    const qint64 n = CuentaDeCampo(LeeExacto(f, kAnchoCuenta));
    // The two bytes of the line end are skipped by number; their values are not checked.
    LeeExacto(f, 2);
    // The count leaves out the nameless entry, hence <=: a count of 0 still reads one entry.
    for (qint64 i = 0; i <= n; ++i) {
        const qint64 largoNombre = LongitudDeCampo(LeeExacto(f, kAnchoNombre));
        const QString nombre = DeCp1252(LeeExacto(f, largoNombre));
        const qint64 largoTexto = LongitudDeCampo(LeeExacto(f, kAnchoTexto));
        const QString texto = DeCp1252(LeeExacto(f, largoTexto));
        LeeExacto(f, 2);

        if (nombre.isEmpty()) {
            // The nameless entry is the one NewFile made; it is the tail of the chain.
            std::int16_t e = cabeza_;
            while (e > 0 && !entradas_[e].nombre.isEmpty())
                e = entradas_[e].siguiente;
            if (e > 0)
                textos_[entradas_[e].texto].texto = texto;
            continue;
        }
        // The nameless entry holds one of the 5000 slots, so the 5000th named entry finds none and
        // fails.
        const int e = AllocCardEntry();
        if (e < 0)
            LanzaError(CodigoError::SinMemoria, {}, kOrigen);
        entradas_[e].nombre = nombre;
        entradas_[e].siguiente = cabeza_;
        // Linking at the head makes a later entry hide an earlier one of the same name.
        cabeza_ = static_cast<std::int16_t>(e);
        if (texto.startsWith(QLatin1String("@@"))) {
            // Only entries read before this one can be named.
            const std::int16_t destino = BuscaDesde(entradas_[e].siguiente, texto.mid(2));
            if (destino < 0)
                LanzaError(CodigoError::LlamadaNoValida, {}, kOrigen);
            // Sharing the slot number means an alias of the main text also follows a later
            // nameless entry that replaces it.
            entradas_[e].texto = entradas_[destino].texto;
        } else {
            const int t = AllocCardText();
            if (t < 0)
                LanzaError(CodigoError::SinMemoria, {}, kOrigen);
            textos_[t].texto = texto;
            entradas_[e].texto = static_cast<std::int16_t>(t);
        }
    }
}

std::int16_t cFichero::BuscaDesde(std::int16_t inicio, const QString& nombre) const
{
    QString buscado = nombre.toUpper();
    if (buscado == kFichaPrincipal.toUpper())
        buscado.clear();
    for (std::int16_t e = inicio; e > 0; e = entradas_[e].siguiente) {
        if (entradas_[e].nombre.toUpper() == buscado)
            return e;
    }
    return -1;
}

std::int16_t cFichero::SrchNtry(const QString& nombre) const
{
    return BuscaDesde(cabeza_, nombre);
}

QString cFichero::GetTxt(std::int16_t entrada) const
{
    if (entrada < 1 || entrada > kMaxFichas)
        LanzaError(CodigoError::FueraDeIntervalo, {}, kOrigen);
    return textos_[entradas_[entrada].texto].texto;
}

void cFichero::CloseFile()
{
    // A file made by NewFile has no name, so it counts as not open and stays in memory.
    if (!IsOpenFile())
        return;
    InitCardTables();
    nombreArchivo_.clear();
}

// Lengths are taken after the conversion to Windows-1252, since the reader counts bytes. The count
// covers the named entries only, to match the loop in LeeFichas.
QByteArray cFichero::Compone(const QString& textoPrincipal, const std::vector<Ficha>& fichas)
{
    auto entrada = [](const QString& nombre, const QString& texto) {
        const QByteArray n = ACp1252(nombre);
        const QByteArray t = ACp1252(texto);
        return Campo(n.size(), kAnchoNombre) + n + Campo(t.size(), kAnchoTexto) + t + "\r\n";
    };
    QByteArray out = Campo(static_cast<qint64>(fichas.size()), kAnchoCuenta) + "\r\n";
    out += entrada(QString(), textoPrincipal);
    for (const Ficha& f : fichas)
        out += entrada(f.nombre, f.texto);
    return out;
}
