#pragma once
// One icon with all its images, read from a group-icon resource of a Windows
// executable or from an ".ico" file, and written as an ".ico" file. Its
// images come out as QImages. Sizes and offsets are bounded by the file's
// size before anything is read or allocated.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

class cFileIcon {
public:
    static constexpr qint64 kTamañoMaximo = 16 * 1024 * 1024;

    bool LoadIconFromEXE(const QString& archivo, std::int32_t id, const QString& nombre);
    // The same on an executable's bytes.
    bool CargaDeModulo(const QByteArray& modulo, std::int32_t id, const QString& nombre, const QString& archivo = {});
    bool LoadIcon(const QString& archivo);
    // The same on an ".ico" file's bytes.
    bool CargaIco(const QByteArray& datos);
    bool SaveIcon(const QString& nombre = {});
    // The ".ico" file SaveIcon writes.
    QByteArray DatosIco() const;

    void AddImage(int ancho, int alto, int colores);
    void RemoveImage(int n);
    void CloneTo(cFileIcon& otro) const;

    int ImageCount() const { return int(entradas_.size()); }
    int ImageWidth(int n) const { return E(n).ancho; }
    int ImageHeight(int n) const { return E(n).alto; }
    double ImageColourCount(int n) const;
    bool ImageHasAlphaChannel(int n) const { return E(n).bits > 24; }
    std::uint32_t ImageSize(int n) const { return E(n).bytes; }
    // Image n with its transparency; a null image when its bytes cannot be read.
    QImage Imagen(int n) const;

    QString Filename;
    QVariant ResourceID;

private:
    struct Entrada {
        std::uint8_t ancho = 0, alto = 0, colores = 0, reservado = 0;
        std::uint16_t planos = 0, bits = 0;
        std::uint32_t bytes = 0, desplazamiento = 0;
    };
    const Entrada& E(int n) const;
    void Vacia();
    void Desplazamientos();

    std::uint16_t reservado_ = 0, tipo_ = 0;
    std::vector<Entrada> entradas_;
    std::vector<QByteArray> imagenes_;
};

// The image of an icon that best fits a width: the first of that width and of
// the screen's colour depth, else the last of that width, else the first of
// the nearest width; 0 for an icon without images.
int EligeImagenIcono(const cFileIcon& icono, int ancho, bool pantallaDeMasDe8Bits = true);
