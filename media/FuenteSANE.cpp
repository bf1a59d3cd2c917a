/*
 * Lists scanners and reads one picture from them through the SANE C library. Each public operation
 * takes the lock, opens a SANE session, does its work and closes the session before the lock is
 * released, so no handle or device list survives between calls. A scan opens the device, sets mode
 * and resolution where possible, gathers the raw bytes until the end of the frame and then copies
 * them row by row into a QImage. Built without SANE, a substitute lists nothing and refuses to
 * scan.
 */
#include "media/FuentesImagen.h"

#include "media/ImportacionImagen.h"

#include <QMutex>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef VELMORA_CON_SANE
extern "C" {
#include <sane/sane.h>
#include <sane/saneopts.h>
}

namespace {
// SANE is initialised once per use and never by two threads at once.
QMutex& Cerrojo()
{
    static QMutex m;
    return m;
}

// Pairs sane_init with sane_exit, which is called only if the start succeeded. Declare it after
// the locker: locals are destroyed in reverse order, so sane_exit still runs under the lock.
class SesionSANE {
public:
    SesionSANE() { bien_ = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
    ~SesionSANE()
    {
        if (bien_)
            sane_exit();
    }
    bool Bien() const { return bien_; }

private:
    bool bien_ = false;
};

// Sets a string or integer option by name where the device offers it.
void PonOpcion(SANE_Handle h, const char* nombre, const char* texto, SANE_Int numero)
{
    SANE_Int n = 0;
    // Option 0 holds the number of options, itself included, so the real ones run from 1 to n - 1.
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &n, nullptr) != SANE_STATUS_GOOD)
        return;
    for (SANE_Int i = 1; i < n; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d || !d->name || std::strcmp(d->name, nombre) != 0 || !SANE_OPTION_IS_SETTABLE(d->cap) ||
            !SANE_OPTION_IS_ACTIVE(d->cap))
            continue;
        if (texto && d->type == SANE_TYPE_STRING) {
            if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
                // The text must match a listed value exactly; otherwise the device keeps its
                // current setting.
                bool hay = false;
                for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
                    hay = hay || std::strcmp(*s, texto) == 0;
                if (!hay)
                    return;
            }
            // The buffer has at least the size the option declares, since a backend may use that
            // much of it. For "Color" and a declared size of 32 it takes 32 bytes; the zero fill
            // keeps the text terminated.
            std::vector<char> v(std::size_t(std::max<SANE_Int>(d->size, SANE_Int(std::strlen(texto) + 1))), 0);
            std::strncpy(v.data(), texto, v.size() - 1);
            sane_control_option(h, i, SANE_ACTION_SET_VALUE, v.data(), nullptr);
        } else if (!texto && (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) && d->size == sizeof(SANE_Word)) {
            // Fixed-point values carry 16 fractional bits, so 150 is sent as 9830400. The size
            // test above admits single numbers only, not arrays.
            SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(numero) : numero;
            sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr);
        }
        // Stops at the first usable option of that name, and a failed setting is ignored: the scan
        // goes on with what the device has.
        return;
    }
}

class FuenteSANE : public FuenteImagenes {
public:
    std::vector<DispositivoImagen> Dispositivos() override
    {
        QMutexLocker l(&Cerrojo());
        SesionSANE s;
        std::vector<DispositivoImagen> r;
        if (!s.Bien())
            return r;
        const SANE_Device** lista = nullptr;
        // SANE_TRUE asks for local devices only. The list belongs to SANE and is valid until
        // sane_exit, so its texts are copied into QStrings while the session lives.
        if (sane_get_devices(&lista, SANE_TRUE) != SANE_STATUS_GOOD || !lista)
            return r;
        for (const SANE_Device** d = lista; *d; ++d) {
            const QString nombre = QString::fromUtf8((*d)->name);
            QString visto = QString::fromUtf8((*d)->vendor) + u' ' + QString::fromUtf8((*d)->model);
            r.push_back({QStringLiteral("sane:") + nombre, visto.trimmed() + QStringLiteral(" (") + nombre + u')'});
        }
        return r;
    }
    bool EnSegundoPlano(const QString&) const override { return true; }

    QImage Adquiere(const QString& id, const std::atomic<bool>& cancelar, QString& motivo) override
    {
        // Held for the whole scan, so listing devices from another thread waits until it ends.
        QMutexLocker l(&Cerrojo());
        SesionSANE s;
        if (!s.Bien()) {
            motivo = QStringLiteral("No se pudo iniciar SANE.");
            return {};
        }
        // Removes "sane:", so "sane:test:0" opens "test:0".
        const QByteArray nombre = id.mid(5).toUtf8();
        SANE_Handle h = nullptr;
        SANE_Status st = sane_open(nombre.constData(), &h);
        if (st != SANE_STATUS_GOOD) {
            motivo = QString::fromUtf8(sane_strstatus(st));
            return {};
        }
        PonOpcion(h, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_COLOR, 0);
        PonOpcion(h, SANE_NAME_SCAN_RESOLUTION, nullptr, 150);
        QImage r = Lee(h, cancelar, motivo);
        // Lee leaves the handle open on each of its exits; this one call closes it, before the
        // session ends.
        sane_close(h);
        return r;
    }

private:
    static QImage Lee(SANE_Handle h, const std::atomic<bool>& cancelar, QString& motivo)
    {
        SANE_Status st = sane_start(h);
        if (st != SANE_STATUS_GOOD) {
            // An empty reason tells the caller that the user cancelled, not that something failed.
            motivo = st == SANE_STATUS_CANCELLED ? QString() : QString::fromUtf8(sane_strstatus(st));
            return {};
        }
        SANE_Parameters p{};
        // The parameters are exact only after sane_start. Requiring last_frame rules out devices
        // that send red, green and blue as separate frames.
        if (sane_get_parameters(h, &p) != SANE_STATUS_GOOD || p.depth != 8 || p.pixels_per_line <= 0 ||
            p.pixels_per_line > Importacion::LadoMaximo || !p.last_frame ||
            (p.format != SANE_FRAME_RGB && p.format != SANE_FRAME_GRAY)) {
            sane_cancel(h);
            motivo = QStringLiteral("El dispositivo entrega la imagen en un formato que no se puede leer.");
            return {};
        }
        const int canales = p.format == SANE_FRAME_RGB ? 3 : 1;
        const qsizetype porLinea = p.bytes_per_line;
        QByteArray datos;
        // The line count is -1 when the device can't know the height in advance, so it only serves
        // to reserve memory.
        if (p.lines > 0)
            datos.reserve(qsizetype(p.lines) * porLinea);
        std::vector<SANE_Byte> buf(65536);
        for (;;) {
            // Checked between reads, so a cancel takes effect once the current sane_read returns.
            if (cancelar) {
                sane_cancel(h);
                return {};
            }
            SANE_Int n = 0;
            st = sane_read(h, buf.data(), SANE_Int(buf.size()), &n);
            if (st == SANE_STATUS_EOF)
                break;
            if (st != SANE_STATUS_GOOD) {
                sane_cancel(h);
                motivo = st == SANE_STATUS_CANCELLED ? QString() : QString::fromUtf8(sane_strstatus(st));
                return {};
            }
            datos.append(reinterpret_cast<const char*>(buf.data()), n);
            // The height may be unknown beforehand, so the limit is applied as data arrives, which
            // also bounds the memory used.
            if (datos.size() / porLinea > Importacion::LadoMaximo) {
                sane_cancel(h);
                motivo = QStringLiteral("La imagen es demasiado grande.");
                return {};
            }
        }
        // SANE wants this call after a normal end too, to finish the scan.
        sane_cancel(h);
        // An incomplete last line is dropped: 1000 bytes at 300 per line give 3 lines.
        const int lineas = int(datos.size() / porLinea);
        if (lineas <= 0) {
            motivo = QStringLiteral("El dispositivo no entregó ninguna imagen.");
            return {};
        }
        QImage img(p.pixels_per_line, lineas, canales == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
        if (img.isNull()) {
            motivo = QStringLiteral("La imagen es demasiado grande.");
            return {};
        }
        // Rows are copied one at a time because the strides differ: the device may pad its lines,
        // and QImage aligns its own to 4 bytes. Five RGB pixels use 15 bytes of a 16-byte row.
        const qsizetype util = qsizetype(p.pixels_per_line) * canales;
        for (int y = 0; y < lineas; ++y)
            std::memcpy(img.scanLine(y), datos.constData() + qsizetype(y) * porLinea, std::size_t(util));
        return img;
    }
};
} // namespace

std::unique_ptr<FuenteImagenes> CreaFuenteSANE()
{
    return std::make_unique<FuenteSANE>();
}
#else
namespace {
class SinSANE : public FuenteImagenes {
public:
    std::vector<DispositivoImagen> Dispositivos() override { return {}; }
    bool EnSegundoPlano(const QString&) const override { return false; }
    QImage Adquiere(const QString&, const std::atomic<bool>&, QString& motivo) override
    {
        motivo = QStringLiteral("Esta versión del programa no puede usar escáneres.");
        return {};
    }
};
}
std::unique_ptr<FuenteImagenes> CreaFuenteSANE()
{
    return std::make_unique<SinSANE>();
}
#endif
