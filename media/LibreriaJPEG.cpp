/*
 * Converts between JPEG data and the bottom-up, three-byte BGR rows of a cDIBSection by means of
 * libjpeg. Decodifica and Codifica do the library work; the public functions give them a file's
 * bytes, a buffer of fixed size or a block of memory that grows. The library reports errors by a
 * jump back into those two, which free its state and return false. A file is encoded completely in
 * memory before the disk is touched, so an encoding failure cannot harm the old one.
 */
#include "media/LibreriaJPEG.h"

#include "media/cDIBSection.h"
#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <QFileInfo>
#include "runtime/ArchivoSeguro.h"
#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <fcntl.h>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace {
// The library's default handler ends the process: ours jumps back.
struct ErrorJPEG {
    // Must stay the first member: SalidaError gets only the address of this part and casts it back
    // to the whole structure.
    jpeg_error_mgr pub;
    std::jmp_buf salto;
};

extern "C" void SalidaError(j_common_ptr c)
{
    // Valid only while the function that called setjmp is still running; the 1 makes that setjmp
    // return into its failure branch.
    std::longjmp(reinterpret_cast<ErrorJPEG*>(c->err)->salto, 1);
}
extern "C" void Callado(j_common_ptr, int) {}
extern "C" void SinSalida(j_common_ptr) {}

// jpeg_std_error fills in the whole table, so our three functions have to be set after it.
void PreparaErrores(ErrorJPEG& e)
{
    jpeg_std_error(&e.pub);
    e.pub.error_exit = SalidaError;
    e.pub.emit_message = Callado;
    e.pub.output_message = SinSalida;
}

// Header and decoding, apart so that nothing with a destructor lives across
// the jumps.
bool Decodifica(cDIBSection& dib, const std::uint8_t* buffer, std::size_t longitud)
{
    if (!buffer || longitud == 0)
        return false;
    jpeg_decompress_struct ci;
    ErrorJPEG err;
    PreparaErrores(err);
    ci.err = &err.pub;
    // Set before the decoder is created, so that an error in any later library call lands here and
    // its memory is released.
    if (setjmp(err.salto)) {
        jpeg_destroy_decompress(&ci);
        return false;
    }
    jpeg_create_decompress(&ci);
    ci.mem->max_memory_to_use = JPEG::MemoriaMaxima;
    jpeg_mem_src(&ci, buffer, static_cast<unsigned long>(longitud));
    // The size is judged from the header alone, before Create, so a refused picture has not yet
    // changed the DIB.
    if (jpeg_read_header(&ci, TRUE) != JPEG_HEADER_OK || ci.image_width == 0 || ci.image_height == 0 ||
        ci.image_width > unsigned(JPEG::LadoMaximo) || ci.image_height > unsigned(JPEG::LadoMaximo)) {
        jpeg_destroy_decompress(&ci);
        return false;
    }
    // Reading the header sets a default colour space, so ours must come after it and before
    // decoding starts. BGR is the byte order of the DIB's rows.
    ci.out_color_space = JCS_EXT_BGR;
    if (!dib.Create(std::int32_t(ci.image_width), std::int32_t(ci.image_height))) {
        jpeg_destroy_decompress(&ci);
        return false;
    }
    jpeg_start_decompress(&ci);
    // The rows of the DIB were sized from the header at three bytes a pixel; any other output
    // could write past them. ERREXIT jumps to the failure branch above.
    if (ci.output_components != 3 || ci.output_width != ci.image_width || ci.output_height != ci.image_height)
        ERREXIT(&ci, JERR_CONVERSION_NOTIMPL);
    const std::size_t bpl = std::size_t(dib.BytesPerScanLine());
    std::uint8_t* bits = dib.DIBSectionBitsPtr();
    const unsigned alto = ci.output_height;
    while (ci.output_scanline < alto) {
        // Bottom-up rows: the first JPEG row is the last in memory.
        JSAMPROW fila = bits + std::size_t(alto - 1 - ci.output_scanline) * bpl;
        // The library advances output_scanline itself. With three rows the destinations are rows
        // 2, 1 and 0 of the DIB.
        jpeg_read_scanlines(&ci, &fila, 1);
    }
    jpeg_finish_decompress(&ci);
    jpeg_destroy_decompress(&ci);
    return true;
}

// A destination of fixed capacity: running out of room is a failure.
struct DestinoFijo {
    // First member for the same reason as in ErrorJPEG: the library knows only this part.
    jpeg_destination_mgr pub;
    std::uint8_t* buffer;
    std::size_t capacidad;
};
extern "C" void DestinoInicia(j_compress_ptr c)
{
    auto* d = reinterpret_cast<DestinoFijo*>(c->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = d->capacidad;
}
// The library calls this as soon as no free byte is left, so an encoding that fills the buffer to
// its last byte fails too. ERREXIT does not come back; the return only satisfies the signature.
extern "C" boolean DestinoLleno(j_compress_ptr c)
{
    ERREXIT(c, JERR_BUFFER_SIZE);
    return FALSE;
}
// Nothing to flush: the bytes are already in the caller's buffer, and their number follows from
// free_in_buffer.
extern "C" void DestinoTermina(j_compress_ptr) {}

// Encodes into the destination set up by prepara; false on any failure.
template <class Prepara>
bool Codifica(const cDIBSection& dib, int calidad, jpeg_compress_struct& ci, ErrorJPEG& err, Prepara prepara)
{
    const std::uint8_t* bits = dib.DIBSectionBitsPtr();
    // Checked before the library is touched, while ci still has nothing to destroy.
    if (!bits)
        return false;
    PreparaErrores(err);
    ci.err = &err.pub;
    if (setjmp(err.salto)) {
        jpeg_destroy_compress(&ci);
        return false;
    }
    jpeg_create_compress(&ci);
    // Has to follow jpeg_create_compress, which clears the structure and would wipe out a
    // destination set earlier.
    prepara(ci);
    ci.image_width = JDIMENSION(dib.Width());
    ci.image_height = JDIMENSION(dib.Height());
    ci.input_components = 3;
    ci.in_color_space = JCS_EXT_BGR;
    // Derives its settings from in_color_space, so the input format must be set first; the quality
    // then replaces the default tables.
    jpeg_set_defaults(&ci);
    // Out-of-range qualities go to the nearest end: 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&ci, std::clamp(calidad, 1, 100), TRUE);
    jpeg_start_compress(&ci, TRUE);
    const std::size_t bpl = std::size_t(dib.BytesPerScanLine());
    const unsigned alto = ci.image_height;
    while (ci.next_scanline < alto) {
        // The library's row type is not const, but compression only reads from it. The DIB's last
        // row goes first.
        JSAMPROW fila = const_cast<std::uint8_t*>(bits) + std::size_t(alto - 1 - ci.next_scanline) * bpl;
        jpeg_write_scanlines(&ci, &fila, 1);
    }
    jpeg_finish_compress(&ci);
    jpeg_destroy_compress(&ci);
    return true;
}

// The pixels of a 2 × 2 JPEG, checked at start-up.
const std::uint8_t kMuestra[] = {
#include "media/MuestraJPEG.inc"
};
} // namespace

bool ReadJpegBuffer(cDIBSection& dib, const std::uint8_t* buffer, std::size_t longitud)
{
    return Decodifica(dib, buffer, longitud);
}

bool ReadJpegFile(cDIBSection& dib, const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A JPEG of the largest size accepted is far below this.
    if (f.size() <= 0 || f.size() > JPEG::MemoriaMaxima)
        return false;
    const QByteArray datos = f.readAll();
    return Decodifica(dib, reinterpret_cast<const std::uint8_t*>(datos.constData()), std::size_t(datos.size()));
}

bool WriteJpegBuffer(const cDIBSection& dib, std::uint8_t* buffer, std::int32_t& longitud, int calidad)
{
    if (!buffer || longitud <= 0)
        return false;
    jpeg_compress_struct ci;
    ErrorJPEG err;
    DestinoFijo destino;
    destino.buffer = buffer;
    destino.capacidad = std::size_t(longitud);
    destino.pub.init_destination = DestinoInicia;
    destino.pub.empty_output_buffer = DestinoLleno;
    destino.pub.term_destination = DestinoTermina;
    std::size_t escritos = 0;
    const bool bien = Codifica(dib, calidad, ci, err, [&](jpeg_compress_struct& c) { c.dest = &destino.pub; });
    if (!bien)
        return false;
    // The capacity less what is left: 14400 bytes with 12000 still free means 2400 written.
    escritos = destino.capacidad - destino.pub.free_in_buffer;
    longitud = std::int32_t(escritos);
    return true;
}

bool WriteJpegFile(const cDIBSection& dib, const QString& archivo, int calidad, QString* motivo)
{
    // Starting from null makes the library allocate the block; it belongs to this function, which
    // frees it once datos holds a copy.
    unsigned char* memoria = nullptr;
    unsigned long tamaño = 0;
    jpeg_compress_struct ci;
    ErrorJPEG err;
    const bool bien = Codifica(dib, calidad, ci, err,
                               [&](jpeg_compress_struct& c) { jpeg_mem_dest(&c, &memoria, &tamaño); });
    QByteArray datos;
    if (bien && memoria)
        datos = QByteArray(reinterpret_cast<const char*>(memoria), qsizetype(tamaño));
    std::free(memoria);
    if (!bien || datos.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("No se pudo codificar la imagen.");
        return false;
    }
    const QByteArray nativo = QFile::encodeName(archivo);
    struct stat antes{};
    // Read before writing, because the old file's mode and times are gone once it is replaced. The
    // mask drops the file type and keeps the permission bits; a new file gets 0600.
    const bool existia = ::stat(nativo.constData(), &antes) == 0;
    // Written whole or not at all, with the system's reason ("el disco está
    // lleno") rather than an unknown error.
    QString razon;
    if (!EscribeArchivoEntero(archivo, datos, &razon, existia ? (antes.st_mode & 07777) : 0600)) {
        if (motivo)
            *motivo = QStringLiteral("No se pudo guardar la imagen en «%1»: %2.").arg(archivo, razon);
        return false;
    }
    if (existia) {
        // Linux has no creation time to keep.
        ::chmod(nativo.constData(), antes.st_mode & 07777);
        // The order is fixed by utimensat: access time first, then modification time.
        const timespec tiempos[2] = {antes.st_atim, antes.st_mtim};
        ::utimensat(AT_FDCWD, nativo.constData(), tiempos, 0);
    }
    return true;
}

void CompruebaLibreriaJPEG()
{
    cDIBSection dib;
    // The size is compared as well, so a decoder that reports success with a wrong picture does
    // not pass.
    if (!ReadJpegBuffer(dib, kMuestra, sizeof kMuestra) || dib.Width() != 2 || dib.Height() != 2)
        LanzaError(48, QStringLiteral("No se pudo cargar la librería JPEG."), QStringLiteral("CompruebaLibreriaJPEG"));
}
