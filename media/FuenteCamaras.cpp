/*
 * Takes one still from a camera and joins cameras and scanners behind a single source. The device
 * list gives each camera an id with a prefix; the joined source reads the prefix to pick who
 * answers, and the camera code strips it to find the device again. A capture is asynchronous in
 * Qt, so it waits in a local event loop until a picture, an error or a timeout ends it. Callers
 * reach the source through one global pointer, which falls back to the joined source when empty.
 */
#include "media/FuentesImagen.h"

#ifdef VELMORA_CON_CAMARAS
#include <QCamera>
#include <QCameraDevice>
#include <QEventLoop>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>

namespace {
class FuenteCamaras : public FuenteImagenes {
public:
    std::vector<DispositivoImagen> Dispositivos() override
    {
        std::vector<DispositivoImagen> r;
        for (const QCameraDevice& c : QMediaDevices::videoInputs())
            r.push_back({QStringLiteral("camara:") + QString::fromUtf8(c.id()), c.description()});
        return r;
    }
    // Qt's camera lives on the program's thread.
    bool EnSegundoPlano(const QString&) const override { return false; }

    QImage Adquiere(const QString& id, const std::atomic<bool>&, QString& motivo) override
    {
        // Drops the seven characters of "camara:", so "camara:abc" searches for "abc".
        const QByteArray buscado = id.mid(7).toUtf8();
        // The camera is looked up again because it may have been unplugged since it was listed; if
        // so, this stays null.
        QCameraDevice dispositivo;
        for (const QCameraDevice& c : QMediaDevices::videoInputs())
            if (c.id() == buscado)
                dispositivo = c;
        if (dispositivo.isNull()) {
            motivo = QStringLiteral("La cámara ya no está conectada.");
            return {};
        }
        QCamera camara(dispositivo);
        QImageCapture captura;
        QMediaCaptureSession sesion;
        sesion.setCamera(&camara);
        sesion.setImageCapture(&captura);
        QImage resultado;
        QEventLoop bucle;
        // The loop is the context object of the connections and the timer. It is the last local
        // declared and so the first destroyed, which cuts them off before the variables they
        // capture by reference are gone.
        QObject::connect(&captura, &QImageCapture::imageCaptured, &bucle, [&](int, const QImage& i) {
            resultado = i;
            bucle.quit();
        });
        QObject::connect(&captura, &QImageCapture::errorOccurred, &bucle,
                         [&](int, QImageCapture::Error, const QString& texto) {
                             motivo = texto;
                             bucle.quit();
                         });
        QObject::connect(&captura, &QImageCapture::readyForCaptureChanged, &bucle, [&](bool listo) {
            if (listo)
                captura.capture();
        });
        // Without this limit of 15 seconds a silent camera would keep the loop waiting for ever.
        QTimer::singleShot(15000, &bucle, [&] {
            motivo = QStringLiteral("La cámara no respondió.");
            bucle.quit();
        });
        camara.start();
        // A camera that is ready by now may send no further change signal, so the signal alone is
        // not enough.
        if (captura.isReadyForCapture())
            captura.capture();
        // Blocks the caller but keeps delivering events. After an error or the timeout the result
        // is still null and motivo has the text.
        bucle.exec();
        camara.stop();
        return resultado;
    }
};
}

std::unique_ptr<FuenteImagenes> CreaFuenteCamaras()
{
    return std::make_unique<FuenteCamaras>();
}
#else
namespace {
class SinCamaras : public FuenteImagenes {
public:
    std::vector<DispositivoImagen> Dispositivos() override { return {}; }
    bool EnSegundoPlano(const QString&) const override { return false; }
    QImage Adquiere(const QString&, const std::atomic<bool>&, QString& motivo) override
    {
        motivo = QStringLiteral("Esta versión del programa no puede usar cámaras.");
        return {};
    }
};
}
std::unique_ptr<FuenteImagenes> CreaFuenteCamaras()
{
    return std::make_unique<SinCamaras>();
}
#endif

namespace {
class FuenteSistema : public FuenteImagenes {
public:
    FuenteSistema() : sane_(CreaFuenteSANE()), camaras_(CreaFuenteCamaras()) {}
    std::vector<DispositivoImagen> Dispositivos() override
    {
        auto r = sane_->Dispositivos();
        for (auto& d : camaras_->Dispositivos())
            r.push_back(d);
        return r;
    }
    bool EnSegundoPlano(const QString& id) const override { return De(id).EnSegundoPlano(id); }
    QImage Adquiere(const QString& id, const std::atomic<bool>& cancelar, QString& motivo) override
    {
        return De(id).Adquiere(id, cancelar, motivo);
    }

private:
    // Whatever lacks the "sane:" prefix goes to the cameras, an empty or unknown id included;
    // there it fails as a camera that is no longer connected.
    FuenteImagenes& De(const QString& id) const
    {
        return id.startsWith(QLatin1String("sane:")) ? *sane_ : *camaras_;
    }
    std::unique_ptr<FuenteImagenes> sane_, camaras_;
};

FuenteImagenes* g_instalada = nullptr;
}

std::unique_ptr<FuenteImagenes> CreaFuenteSistema()
{
    return std::make_unique<FuenteSistema>();
}

FuenteImagenes& FuenteImagenesActual()
{
    if (g_instalada)
        return *g_instalada;
    // Built on the first call that finds no installed source, then kept until the program ends.
    static std::unique_ptr<FuenteImagenes> sistema = CreaFuenteSistema();
    return *sistema;
}

// The source must outlive its installation: put nullptr or another one here before destroying it,
// or the next caller gets a dangling reference.
void InstalaFuenteImagenes(FuenteImagenes* fuente)
{
    g_instalada = fuente;
}
