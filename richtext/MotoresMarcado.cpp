/*
 * Adapts the formula typesetter and the drawing-script interpreter to the interfaces the renderer
 * calls, and registers factories that make a new adapter each time. InstalaMotoresMarcado replaces
 * whatever factories are set, while AseguraMotoresMarcado fills in the empty ones.
 */
#include "richtext/MotoresMarcado.h"

#include "richtext/ExtensionesMarcado.h"
#include "richtext/FormulaMatematica.h"
#include "richtext/GuionDibujo.h"

#include <memory>

namespace {

class FormulaTipografica : public FormulaMarcado {
public:
    void Init(const QString& texto) override { formula_.Init(texto); }
    void Size() override
    {
        // The surface is handed on at each call, because the caller may set or change it after
        // Init.
        formula_.Ctrl = Ctrl;
        formula_.Size();
        // The caller reads the sizes from this object, so they are copied out of the inner formula
        // after measuring.
        SizeH = formula_.SizeH;
        SizeV0 = formula_.SizeV0;
        SizeVF = formula_.SizeVF;
    }
    void Draw(double x, double y) override
    {
        formula_.Ctrl = Ctrl;
        formula_.Draw(x, y);
    }

private:
    cMultiControlFormula formula_;
};

class GuionInterpretado : public GuionDibujo {
public:
    void Draw(double left, double top, double ancho, double alto) override
    {
        guion_.Ctrl = Ctrl;
        guion_.CMD = CMD;
        guion_.Draw(left, top, ancho, alto);
    }

private:
    cDrawScript guion_;
};

} // namespace

void InstalaMotoresMarcado()
{
    FijaFabricaFormulas([] { return std::make_unique<FormulaTipografica>(); });
    FijaFabricaGuiones([] { return std::make_unique<GuionInterpretado>(); });
}

void AseguraMotoresMarcado()
{
    // Tested separately, so one factory set elsewhere stays while the other is still installed.
    if (!FabricaDeFormulas())
        FijaFabricaFormulas([] { return std::make_unique<FormulaTipografica>(); });
    if (!FabricaDeGuiones())
        FijaFabricaGuiones([] { return std::make_unique<GuionInterpretado>(); });
}
