#pragma once
// Picture buttons painted on a picture box. The box's "Tag" property holds the
// definitions, entries ended by ";": "x,y,normal,hot,pressed,mask,mask,mask,
// command". The pictures are numbers of the general picture store; the box's
// "Picture" property (a QImage) is its background. The engine serves one box
// at a time: its state is shared by whichever box was painted last.
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

class AlmacenImagenes;
class PictureBox;

struct DefinicionBoton {
    std::int16_t x = 0, y = 0;
    std::int16_t imagen[3] = {0, 0, 0}; // normal, hot, pressed
    std::int16_t mascara[3] = {-1, -1, -1};
    QString comando;
};

namespace EstadoBotonImagen {
inline constexpr int Normal = 0, Caliente = 1, Pulsado = -1;
}

class MotorBotones {
public:
    // Run when a button is clicked, with its command word.
    std::function<void(const QString& comando)> Ejecuta;
    // The store the pictures come from.
    const AlmacenImagenes* Almacen = nullptr;

    void DibujaBotonesImagen(PictureBox* caja);
    void PulsaBotonImagen(PictureBox* caja, int x, int y);
    void MueveSobreBotones(PictureBox* caja, int x, int y);
    void SueltaBotonImagen(PictureBox* caja, int x, int y);
    void RestauraBotonActivo();
    // The pointer has left the box or its window went to the background:
    // no button stays hot or pressed.
    void AcabaHover(PictureBox* caja);
    std::int16_t BotonActivo() const { return activo_; }
    bool Pulsado() const { return pulsado_; }
    bool Dentro() const { return dentro_; }
    PictureBox* CajaActual() const { return caja_; }
    // Forgets a box that is going away.
    void OlvidaCaja(PictureBox* caja);

    // Reads entry n (from 1) of the current box; false when it is no button.
    bool LeeDefinicionBoton(int entrada, DefinicionBoton& def) const;
    void DibujaBotonImagen(int entrada, int estado);
    void RestauraFondoBoton(int entrada);
    static bool EnRango(int v, int a, int b) { return a <= v && v <= b; }

    // The entries of a definition text; every ";"-ended entry counts.
    static QStringList Entradas(const QString& tag);

    // The engine the program's windows share.
    static MotorBotones& Global();

private:
    const AlmacenImagenes& Store() const;
    bool Contiene(int entrada, int x, int y) const;
    int NumeroEntradas() const;

    PictureBox* caja_ = nullptr;
    std::int16_t activo_ = 0;
    bool pulsado_ = false;
    bool dentro_ = false;
};
