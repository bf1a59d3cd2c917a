#pragma once
// The program's store of small pictures (arrows, thumbs, icons), filled at
// start-up and read by the widgets by number. Each picture's size in twips is
// its pixels at the screen's twips per pixel.
#include <QImage>
#include <QSizeF>
#include <functional>
#include <map>

class AlmacenImagenes {
public:
    void Pon(int indice, const QImage& imagen);
    // A picture drawn the first time it is asked for: the start draws none
    // of those its first window does not show.
    void PonPerezosa(int indice, std::function<QImage()> dibujo);
    void Quita(int indice)
    {
        imagenes_.erase(indice);
        pendientes_.erase(indice);
    }
    void Vacia()
    {
        imagenes_.clear();
        pendientes_.clear();
    }
    bool Tiene(int indice) const { return imagenes_.count(indice) != 0 || pendientes_.count(indice) != 0; }
    // Raises error 340 when there is no picture at that number.
    const QImage& Imagen(int indice) const;
    QSizeF Tamaño(int indice) const;

    // Generated pictures for the picture scroll bar at 3 to 8 (up arrow,
    // thumb, down arrow, then the same pressed), 16 pixels wide.
    void PonFlechasDeMuestra();

    // The store the program fills at start-up.
    static AlmacenImagenes& Recursos();
    // The program's small icons by number (9 closed category, 10 open one).
    static AlmacenImagenes& Iconos();

private:
    mutable std::map<int, QImage> imagenes_;
    mutable std::map<int, std::function<QImage()>> pendientes_;
};
