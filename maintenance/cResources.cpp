/*
 * Reads the resource tree of a PE file held in memory. File and Datos clear the earlier state,
 * take the bytes and have Analiza find where the resource directory lies; Directorio then decodes
 * one directory at a time for the callers. Types must be read before the names of a type, and both
 * lists remain after UnloadModule drops the bytes. Recurso needs neither list: it walks type, name
 * and language by itself, and so works only while the bytes are loaded.
 */
#include "maintenance/cResources.h"

#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <cstring>

namespace {
const QString kOrigen = QStringLiteral("vadadidi-velmora.cResources");

// Reads little-endian. The position is 64 bits wide, so sums of 32-bit offsets from the file
// cannot wrap before the check. On false v keeps its value.
bool Lee16(const QByteArray& d, qint64 p, std::uint16_t& v)
{
    if (p < 0 || p + 2 > d.size())
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData() + p);
    v = std::uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool Lee32(const QByteArray& d, qint64 p, std::uint32_t& v)
{
    if (p < 0 || p + 4 > d.size())
        return false;
    // Unsigned bytes keep values from 0x80 up from being sign-extended when shifted and joined.
    const auto* b = reinterpret_cast<const unsigned char*>(d.constData() + p);
    v = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
    return true;
}

// Adds the error's offset to the interface base. It does not return, so callers go on without a
// check of their own.
[[noreturn]] void Falla(int desplazamiento, const QString& texto, const QString& origen = kOrigen)
{
    throw ErrorEjecucion(ErrorIcono::Base + desplazamiento, texto, origen);
}
}

void cResources::File(const QString& ruta)
{
    ClearUp();
    archivo_ = ruta;
    QFile f(ruta);
    // The size is checked before readAll, so an oversized file is never brought into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kTamañoMaximo)
        Falla(1049, QStringLiteral("No se puede leer el archivo como un módulo."));
    Datos(f.readAll(), ruta);
}

void cResources::Datos(const QByteArray& datos, const QString& ruta)
{
    ClearUp();
    archivo_ = ruta;
    // Bytes passed directly are cut at the limit, whereas File refuses a larger file.
    datos_ = datos.left(kTamañoMaximo);
    if (!Analiza()) {
        // Cargado looks at these bytes, so they are dropped before raising; a refused file then
        // counts as not loaded.
        datos_.clear();
        Falla(1049, QStringLiteral("El archivo no es un módulo de Windows."));
    }
}

// Finds the resource section through the headers.
bool cResources::Analiza()
{
    // Follows the chain of headers: DOS header, PE signature, COFF header, optional header,
    // section table. False means the bytes are no usable module; true with a section size of 0
    // means a module without resources.
    std::uint16_t mz = 0, secciones = 0, opcional = 0, magia = 0;
    std::uint32_t pe = 0, firma = 0;
    if (!Lee16(datos_, 0, mz) || mz != 0x5A4D || !Lee32(datos_, 0x3C, pe) || !Lee32(datos_, pe, firma) ||
        firma != 0x00004550)
        return false;
    // The COFF header follows the 4-byte signature. It holds the section count at 2 and the
    // optional header's size at 16, and the optional header starts right after its 20 bytes.
    const qint64 coff = qint64(pe) + 4;
    if (!Lee16(datos_, coff + 2, secciones) || !Lee16(datos_, coff + 16, opcional) || !Lee16(datos_, coff + 20, magia))
        return false;
    const qint64 cabOpcional = coff + 20;
    // The magic number tells PE32 from PE32+, whose wider fields push the data directories from 96
    // to 112.
    qint64 directorios;
    if (magia == 0x10B)
        directorios = cabOpcional + 96;
    else if (magia == 0x20B)
        directorios = cabOpcional + 112;
    else
        return false;
    std::uint32_t rva = 0, tamaño = 0;
    // Resources are the third directory, at bytes 16 to 23, so 24 bytes must fit within the
    // optional header's declared size.
    if (directorios + 24 > cabOpcional + opcional || !Lee32(datos_, directorios + 16, rva) ||
        !Lee32(datos_, directorios + 20, tamaño))
        return false;
    raiz_ = 0;
    tamañoSeccion_ = 0;
    if (rva == 0)
        return true; // a module without resources
    // The section table comes right after the optional header, by its declared size and not a
    // fixed one.
    const qint64 tabla = cabOpcional + opcional;
    for (int i = 0; i < secciones; ++i) {
        const qint64 s = tabla + qint64(i) * 40;
        std::uint32_t virtTam = 0, virt = 0, crudoTam = 0, crudo = 0;
        if (!Lee32(datos_, s + 8, virtTam) || !Lee32(datos_, s + 12, virt) || !Lee32(datos_, s + 16, crudoTam) ||
            !Lee32(datos_, s + 20, crudo))
            return false;
        // Either size may be the larger: the file's is padded to its alignment, and memory may
        // extend past what the file stores.
        const std::uint64_t extension = std::max(virtTam, crudoTam);
        if (rva >= virt && std::uint64_t(rva) < std::uint64_t(virt) + extension) {
            // Turns the address into a file offset. With a section at address 0x1000 stored at
            // 0x200, a directory at 0x1000 gives 0x200, and one at 0x1080 gives 0x280.
            const std::uint64_t inicio = std::uint64_t(crudo) + (rva - virt);
            if (inicio >= std::uint64_t(datos_.size()))
                return false;
            raiz_ = std::uint32_t(inicio);
            raizRVA_ = rva;
            // What lies in the file of the section from the directory on.
            const std::uint64_t fin = std::min<std::uint64_t>(std::uint64_t(crudo) + crudoTam, std::uint64_t(datos_.size()));
            tamañoSeccion_ = fin > inicio ? std::uint32_t(fin - inicio) : 0;
            return true;
        }
    }
    // The headers name a resource directory but no section covers it, so the module is refused.
    return false;
}

// Decodes one directory at an offset from the resource root. The list is cleared first; on false
// it may hold the entries read before the bad one, so callers must look at the result.
bool cResources::Directorio(std::uint32_t desplazamiento, std::vector<Entrada>& entradas) const
{
    entradas.clear();
    if (tamañoSeccion_ == 0 || desplazamiento >= tamañoSeccion_)
        return false;
    const qint64 base = qint64(raiz_);
    std::uint16_t conNombre = 0, conId = 0;
    // The 16-byte header ends with the two counts, entries with a text and entries with an id;
    // both kinds share one run of 8-byte entries.
    if (!Lee16(datos_, base + desplazamiento + 12, conNombre) || !Lee16(datos_, base + desplazamiento + 14, conId))
        return false;
    const qint64 cuenta = qint64(conNombre) + conId;
    // Bounded by the bytes there are before anything is allocated.
    if (qint64(desplazamiento) + 16 + cuenta * 8 > tamañoSeccion_)
        return false;
    entradas.reserve(size_t(cuenta));
    for (qint64 i = 0; i < cuenta; ++i) {
        const qint64 p = base + desplazamiento + 16 + i * 8;
        std::uint32_t nombre = 0, destino = 0;
        // The results need no check here, since the whole run of entries was bounded above.
        Lee32(datos_, p, nombre);
        Lee32(datos_, p + 4, destino);
        Entrada e;
        e.destino = destino;
        // The high bit marks the rest as the offset of a text: a 16-bit length, then that many
        // UTF-16 units. A length of 9 takes 2 + 18 = 20 bytes, all of which must lie in the
        // section.
        if (nombre & 0x80000000u) {
            const std::uint32_t n = nombre & 0x7FFFFFFFu;
            std::uint16_t largo = 0;
            if (n >= tamañoSeccion_ || !Lee16(datos_, base + n, largo) || qint64(n) + 2 + qint64(largo) * 2 > tamañoSeccion_)
                return false;
            QString t;
            t.reserve(largo);
            for (int k = 0; k < largo; ++k) {
                std::uint16_t c = 0;
                Lee16(datos_, base + n + 2 + k * 2, c);
                t.append(QChar(c));
            }
            e.nombre = t;
        } else {
            // Ids are 16 bits wide, so the upper half is dropped.
            e.id = std::int32_t(nombre & 0xFFFF);
        }
        entradas.push_back(std::move(e));
    }
    return true;
}

// Raises when nothing is loaded, but gives true and an empty list for a module without resources.
bool cResources::GetResourceTypes()
{
    tipos_.clear();
    if (!Cargado())
        Falla(1049, QStringLiteral("No hay ningún módulo cargado."), QStringLiteral("vadadidi-velmora.cResource"));
    if (tamañoSeccion_ == 0)
        return true;
    return Directorio(0, tipos_);
}

QVariant cResources::ResourceType(int tipo) const
{
    // Positions count from 1, so 0 is out of range too.
    if (tipo < 1 || tipo > ResourceTypeCount())
        throw ErrorEjecucion(CodigoError::FueraDeIntervalo, QStringLiteral("Subíndice fuera del intervalo"), kOrigen);
    const Entrada& e = tipos_[size_t(tipo - 1)];
    return e.nombre.isEmpty() ? QVariant(e.id) : QVariant(e.nombre);
}

int cResources::IndexOfResourceType(std::int32_t id) const
{
    // Types with a text are skipped, since their id stays at its default of 0.
    for (size_t i = 0; i < tipos_.size(); ++i)
        if (tipos_[i].nombre.isEmpty() && tipos_[i].id == id)
            return int(i) + 1;
    return 0;
}

QString cResources::ResourceTypeName(std::int32_t id)
{
    switch (id) {
    case 1: return QStringLiteral("Cursor");
    case 2: return QStringLiteral("Bitmap");
    case 3: return QStringLiteral("Icon");
    case 4: return QStringLiteral("Menu");
    case 5: return QStringLiteral("Dialog");
    case 6: return QStringLiteral("String");
    case 7: return QStringLiteral("Font Directory");
    case 8: return QStringLiteral("Font");
    case 9: return QStringLiteral("Accelerators");
    case 10: return QStringLiteral("RC Data");
    case 11: return QStringLiteral("Message Table");
    case 12: return QStringLiteral("Group Cursor");
    case 14: return QStringLiteral("Group Icon");
    case 16: return QStringLiteral("Version");
    case 17: return QStringLiteral("Dialog Include");
    case 19:
    case 20: return QStringLiteral("VXD");
    case 21: return QStringLiteral("Animated Cursor");
    case 22: return QStringLiteral("Animated Icon");
    case 23: return QStringLiteral("HTML");
    // Numbers without a name above also end here, as 13 does with "Other (13)".
    default: return QStringLiteral("Other (%1)").arg(id);
    }
}

bool cResources::GetResourceNames(int tipo)
{
    // Reads the names of the type at a position, not of a type number, so GetResourceTypes must
    // have run. On false the type is left with an empty list, and ResourceNameCount then gives 0
    // instead of raising.
    ResourceType(tipo); // the subscript check
    if (!Cargado())
        Falla(1050, QStringLiteral("No hay ningún módulo cargado."), QStringLiteral("vadadidi-velmora.cResource"));
    std::vector<QVariant>* lista = nullptr;
    for (auto& [t, l] : nombres_)
        if (t == tipo)
            lista = &l;
    if (!lista) {
        nombres_.push_back({tipo, {}});
        // The pointer is taken after push_back, which may move the elements.
        lista = &nombres_.back().second;
    }
    lista->clear();
    const Entrada& e = tipos_[size_t(tipo - 1)];
    if (!(e.destino & 0x80000000u))
        return false;
    // Read into a list apart, so that names from a directory that fails halfway do not reach the
    // stored one.
    std::vector<Entrada> hijos;
    if (!Directorio(e.destino & 0x7FFFFFFFu, hijos))
        return false;
    for (const Entrada& h : hijos)
        lista->push_back(h.nombre.isEmpty() ? QVariant(h.id) : QVariant(h.nombre));
    return true;
}

int cResources::ResourceNameCount(int tipo) const
{
    for (const auto& [t, l] : nombres_)
        if (t == tipo)
            return int(l.size());
    throw ErrorEjecucion(CodigoError::FueraDeIntervalo, QStringLiteral("Subíndice fuera del intervalo"), kOrigen);
}

QVariant cResources::ResourceName(int tipo, int nombre) const
{
    for (const auto& [t, l] : nombres_)
        if (t == tipo && nombre >= 1 && nombre <= int(l.size()))
            return l[size_t(nombre - 1)];
    throw ErrorEjecucion(CodigoError::FueraDeIntervalo, QStringLiteral("Subíndice fuera del intervalo"), kOrigen);
}

void cResources::UnloadModule()
{
    datos_.clear();
    // With a section size of 0 Directorio refuses any offset, so Recurso gives false after this.
    raiz_ = raizRVA_ = tamañoSeccion_ = 0;
}

void cResources::ClearUp()
{
    UnloadModule();
    tipos_.clear();
    nombres_.clear();
}

// A number, or a text such as "#12", matches by id; other text matches by name without regard to
// case. A plain "12" is therefore a name, and "#abc" matches nothing.
bool cResources::Coincide(const Entrada& e, const QVariant& clave)
{
    QString t = clave.toString();
    bool numero = clave.typeId() != QMetaType::QString;
    if (!numero && t.startsWith(u'#')) {
        t = t.mid(1);
        numero = true;
    }
    if (numero) {
        bool ok = false;
        const int n = t.toInt(&ok);
        return ok && e.nombre.isEmpty() && e.id == n;
    }
    return !e.nombre.isEmpty() && e.nombre.compare(t, Qt::CaseInsensitive) == 0;
}

// Goes down three levels, type, name and language, to the data entry. salida is written at the
// very end, so on false it keeps what it had.
bool cResources::Recurso(const QVariant& tipo, const QVariant& nombre, QByteArray& salida) const
{
    std::vector<Entrada> nivel;
    if (!Directorio(0, nivel))
        return false;
    std::uint32_t destino = 0;
    bool hallado = false;
    for (const Entrada& e : nivel)
        if (Coincide(e, tipo) && (e.destino & 0x80000000u)) {
            // The offset is copied out because the next call to Directorio clears and refills
            // nivel.
            destino = e.destino & 0x7FFFFFFFu;
            hallado = true;
            break;
        }
    if (!hallado || !Directorio(destino, nivel))
        return false;
    hallado = false;
    for (const Entrada& e : nivel)
        if (Coincide(e, nombre) && (e.destino & 0x80000000u)) {
            destino = e.destino & 0x7FFFFFFFu;
            hallado = true;
            break;
        }
    // The first language.
    if (!hallado || !Directorio(destino, nivel) || nivel.empty() || (nivel[0].destino & 0x80000000u))
        return false;
    // The entry's 16 bytes begin with the data's address and size. dato has its high bit clear
    // here, so adding 16 cannot wrap.
    const std::uint32_t dato = nivel[0].destino;
    std::uint32_t rva = 0, tamaño = 0;
    if (dato + 16 > tamañoSeccion_ || !Lee32(datos_, qint64(raiz_) + dato, rva) ||
        !Lee32(datos_, qint64(raiz_) + dato + 4, tamaño))
        return false;
    // Checked before the subtraction, which would wrap to a huge offset for an address below the
    // root.
    if (rva < raizRVA_)
        return false;
    // The data entry gives an address, not an offset: with the root at 0x1000, 0x115C means 0x15C
    // bytes into the resources.
    const std::uint64_t inicio = std::uint64_t(rva - raizRVA_);
    // Added in 64 bits, so a huge size cannot wrap round to a small sum.
    if (inicio + tamaño > tamañoSeccion_)
        return false;
    // The result does not depend on datos_ and stays valid after UnloadModule.
    salida = datos_.mid(qsizetype(raiz_ + inicio), qsizetype(tamaño));
    return true;
}
