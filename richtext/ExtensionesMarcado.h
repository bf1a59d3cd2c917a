#pragma once
// What the renderer asks of the formula typesetter and of the drawing-script
// interpreter. Both are plugged in from outside so the text engine does not
// depend on them: until a factory is set, formulas and scripted objects take
// the room their tag gives them and draw nothing.
#include <QString>
#include <functional>
#include <memory>

class SuperficieDibujo;

// One "{FO:…}" tag. The layout creates it, hands it the target and the text and
// asks its size; the drawing pass then asks the same object to draw itself.
// Failures are raised as ErrorEjecucion.
class FormulaMarcado {
public:
    virtual ~FormulaMarcado() = default;
    SuperficieDibujo* Ctrl = nullptr;
    virtual void Init(const QString& texto) = 0;
    // Sets SizeH (width), SizeV0 (above the base line) and SizeVF (below it).
    virtual void Size() = 0;
    // Left edge at x, base line of the surrounding text at y.
    virtual void Draw(double x, double y) = 0;
    double SizeH = 0, SizeV0 = 0, SizeVF = 0;
};

// A "drawscript" object: a script drawn in a box of the target.
class GuionDibujo {
public:
    virtual ~GuionDibujo() = default;
    SuperficieDibujo* Ctrl = nullptr;
    QString CMD;
    virtual void Draw(double left, double top, double ancho, double alto) = 0;
};

using FabricaFormulas = std::function<std::unique_ptr<FormulaMarcado>()>;
using FabricaGuiones = std::function<std::unique_ptr<GuionDibujo>()>;

// Process-wide factories; an empty function takes the engine out.
void FijaFabricaFormulas(FabricaFormulas f);
void FijaFabricaGuiones(FabricaGuiones f);
const FabricaFormulas& FabricaDeFormulas();
const FabricaGuiones& FabricaDeGuiones();
