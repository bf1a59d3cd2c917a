#pragma once
// What the listing layout editor does, apart from its widgets: the rows of
// fields with their include marks and widths, the width box, the running
// total, reordering, and writing the choices back into the definition.
#include <QString>
#include <cstdint>
#include <vector>

class cInforme;

class EdicionInforme {
public:
    struct Fila {
        bool marca = true;
        QString pantalla;
        QString nombre;
        double twips = 0;       // the stored width, kept unless edited
        bool editada = false;
        std::int32_t dato = 0;  // the field's position when loaded
    };

    static constexpr double kTwipsPorCm = 567;
    static constexpr double kMaximoCm = 16;

    explicit EdicionInforme(cInforme& informe);

    const std::vector<Fila>& Filas() const { return filas_; }
    // The row as the grid shows it: "1"/"0", title, "1,90 cm.", name.
    QString TextoFila(int fila) const;
    static QString TextoCm(double twips);
    // The two-decimal centimetres of a row, as shown.
    double Cm(int fila) const;

    double Total() const;
    QString TextoTotal() const;
    bool TotalExcedido() const { return Total() > kMaximoCm + 1e-9; }

    // The sort list: every field, marked or not; the entry of CampoOrden or -1.
    QStringList ListaOrden() const;
    int OrdenInicial() const { return ordenInicial_; }

    // A click on a cell. During a drag the mark is never toggled.
    void ClicCelda(int col, int fila, bool arrastrando = false);
    int FilaSeleccionada() const { return seleccionada_; }

    // The width box.
    QString TextoCaja() const { return caja_; }
    void CambiaCaja(const QString& texto) { caja_ = texto; pendiente_ = true; }
    void EntraCaja() { editada_ = seleccionada_; }
    // Enter: false when the text was refused (beep); the text stays.
    bool IntroCaja() { return AplicaAnchoCampo(false); }
    // Leaving the box: false when refused; the row's width comes back.
    bool SaleCaja();

    // Drag: swaps rows i and i + 1.
    void Intercambia(int i);
    // Moves the dragged row to where the pointer is, one place at a time.
    void Arrastra(int desde, int hasta);

    // Writes marks, widths, sort field and order into the definition.
    void Acepta(int entradaOrden);

private:
    bool AplicaAnchoCampo(bool restaurar);
    void LlenaCaja(int fila);

    cInforme& informe_;
    std::vector<Fila> filas_;
    int ordenInicial_ = -1;
    int seleccionada_ = -1;
    int editada_ = -1;
    QString caja_;
    bool pendiente_ = false;
};
