#pragma once
// Where acquired pictures come from: scanners through SANE, cameras through
// Qt Multimedia, or a fake in the tests. The acquisition dialog lists the
// devices and takes one picture from one of them.
#include <QImage>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

struct DispositivoImagen {
    QString id;     // "sane:test:0", "camara:<id>"
    QString nombre; // what the user sees
};

class FuenteImagenes {
public:
    virtual ~FuenteImagenes() = default;
    virtual std::vector<DispositivoImagen> Dispositivos() = 0;
    // Whether Adquiere may run on a worker thread (the dialog then keeps
    // the program responsive and offers a cancel).
    virtual bool EnSegundoPlano(const QString& id) const = 0;
    // One picture from the device; null when cancelled or failed, with the
    // reason in motivo (empty for a cancel). cancelar is polled.
    virtual QImage Adquiere(const QString& id, const std::atomic<bool>& cancelar, QString& motivo) = 0;
};

// Scanners: the device's defaults, colour at 150 dpi where it offers them.
std::unique_ptr<FuenteImagenes> CreaFuenteSANE();
// Cameras: one still.
std::unique_ptr<FuenteImagenes> CreaFuenteCamaras();
// Both, scanners first.
std::unique_ptr<FuenteImagenes> CreaFuenteSistema();

// The source the dialog uses: the system's unless a test installed one.
FuenteImagenes& FuenteImagenesActual();
// Installs a source (not owned); nullptr goes back to the system's.
void InstalaFuenteImagenes(FuenteImagenes* fuente);

// A fake: each device gives the next picture of its queue (a null one acts
// as a cancel on the device).
class FuenteImagenesPrueba : public FuenteImagenes {
public:
    std::vector<DispositivoImagen> dispositivos;
    std::vector<QImage> imagenes;
    std::vector<QString> usados;
    std::vector<DispositivoImagen> Dispositivos() override { return dispositivos; }
    bool EnSegundoPlano(const QString&) const override { return false; }
    QImage Adquiere(const QString& id, const std::atomic<bool>&, QString&) override
    {
        usados.push_back(id);
        if (imagenes.empty())
            return {};
        QImage i = imagenes.front();
        imagenes.erase(imagenes.begin());
        return i;
    }
};
