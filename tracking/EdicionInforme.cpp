/*
 * Copies the definition's fields into rows, edits marks, widths and order on those rows alone, and
 * writes them back only in Acepta. Typed width text stays pending until Enter, leaving the box, a
 * click on a cell or Acepta handles it. It goes to the row that was selected when the box was
 * entered, so EntraCaja has to come first or the text is ignored. The editor holds a reference to
 * the definition, which must outlive it.
 */
#include "tracking/EdicionInforme.h"

#include "runtime/Conversiones.h"
#include "tracking/cInforme.h"

#include <QStringList>
#include <cmath>

EdicionInforme::EdicionInforme(cInforme& informe) : informe_(informe)
{
    for (std::int32_t i = 0; i < informe.CamposCount(); ++i) {
        const cInformeCampo& c = informe.Campos(i);
        Fila f;
        f.marca = c.Incluir;
        f.pantalla = c.NombrePantalla;
        f.nombre = c.Nombre;
        f.twips = c.Ancho;
        // The load position travels with the row through every swap, so Acepta can still find the
        // right field.
        f.dato = i;
        filas_.push_back(f);
        if (c.Nombre == informe.CampoOrden && ordenInicial_ < 0)
            ordenInicial_ = i;
    }
    // Column 2 selects the first row and fills the box without toggling its mark, as column 1
    // would.
    if (!filas_.empty())
        ClicCelda(2, 0);
}

QString EdicionInforme::TextoCm(double twips) { return Format(twips / kTwipsPorCm, QStringLiteral("0.00")); }

double EdicionInforme::Cm(int fila) const
{
    return std::nearbyint(filas_[size_t(fila)].twips / kTwipsPorCm * 100) / 100;
}

QString EdicionInforme::TextoFila(int fila) const
{
    const Fila& f = filas_[size_t(fila)];
    return (f.marca ? QStringLiteral("1") : QStringLiteral("0")) + u'\t' + f.pantalla + u'\t' + TextoCm(f.twips)
           + QStringLiteral(" cm.\t") + f.nombre;
}

double EdicionInforme::Total() const
{
    double t = 0;
    // Each width is rounded before adding, so the total matches the figures on screen: 1080 twips
    // four times, 2880, 1008 and 504 give 15.35, while the unrounded sum would show 15.37.
    for (size_t i = 0; i < filas_.size(); ++i)
        if (filas_[i].marca)
            t += Cm(int(i));
    return std::nearbyint(t * 100) / 100;
}

QString EdicionInforme::TextoTotal() const { return Format(Total(), QStringLiteral("0.00")); }

QStringList EdicionInforme::ListaOrden() const
{
    QStringList l;
    for (std::int32_t i = 0; i < informe_.CamposCount(); ++i)
        l << informe_.Campos(i).NombrePantalla;
    return l;
}

void EdicionInforme::LlenaCaja(int fila)
{
    caja_ = fila >= 0 ? TextoCm(filas_[size_t(fila)].twips) : QString();
    pendiente_ = false;
}

void EdicionInforme::ClicCelda(int col, int fila, bool arrastrando)
{
    if (fila < 0 || fila >= int(filas_.size()))
        return;
    // Must run before LlenaCaja overwrites the box, or the typed width would be lost.
    if (pendiente_)
        AplicaAnchoCampo(false);
    seleccionada_ = fila;
    LlenaCaja(fila);
    if (col == 1 && !arrastrando)
        filas_[size_t(fila)].marca = !filas_[size_t(fila)].marca;
}

bool EdicionInforme::AplicaAnchoCampo(bool restaurar)
{
    // Nothing pending counts as success, so leaving the box after Enter does not refuse the same
    // text twice.
    if (editada_ < 0 || editada_ >= int(filas_.size()) || !pendiente_)
        return true;
    Fila& f = filas_[size_t(editada_)];
    bool bien = false;
    if (IsNumeric(caja_)) {
        const double v = CDbl(caja_);
        // Zero unmarks the row but keeps its width, ready for marking it again.
        if (v == 0) {
            f.marca = false;
            bien = true;
        } else if (v > 0 && v <= 10) {
            const double cm = std::nearbyint(v * 100) / 100;
            caja_ = Format(cm, QStringLiteral("0.00"));
            // The width is stored from the rounded figure: 2.5 cm becomes 1417.5 twips.
            f.twips = cm * kTwipsPorCm;
            f.editada = true;
            bien = true;
        }
    }
    if (!bien && restaurar)
        caja_ = TextoCm(f.twips);
    pendiente_ = false;
    return bien;
}

bool EdicionInforme::SaleCaja()
{
    const bool r = AplicaAnchoCampo(true);
    editada_ = -1;
    return r;
}

void EdicionInforme::Intercambia(int i)
{
    if (i < 0 || i + 1 >= int(filas_.size()))
        return;
    std::swap(filas_[size_t(i)], filas_[size_t(i + 1)]);
}

void EdicionInforme::Arrastra(int desde, int hasta)
{
    while (hasta < desde) {
        Intercambia(desde - 1);
        --desde;
    }
    while (hasta > desde) {
        Intercambia(desde);
        ++desde;
    }
    seleccionada_ = desde;
}

void EdicionInforme::Acepta(int entradaOrden)
{
    if (pendiente_)
        SaleCaja();
    // Fields are reached by their position at load, before any is moved.
    std::vector<cInformeCampo*> campos;
    for (std::int32_t i = 0; i < informe_.CamposCount(); ++i)
        campos.push_back(&informe_.Campos(i));
    for (const auto& f : filas_) {
        campos[size_t(f.dato)]->Incluir = f.marca;
        if (f.editada)
            campos[size_t(f.dato)]->Ancho = f.twips;
    }
    // The entry counts load positions, not current rows, and is resolved before MoverCampo changes
    // the order.
    if (entradaOrden >= 0 && entradaOrden < int(campos.size()))
        informe_.CampoOrden = campos[size_t(entradaOrden)]->Nombre;
    const std::vector<Fila> filas = filas_;
    for (size_t r = 0; r < filas.size(); ++r)
        informe_.MoverCampo(filas[r].nombre, std::int32_t(r));
}
