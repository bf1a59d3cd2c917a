#pragma once
// A recording surface whose fixed metrics grow with the font size (at size 10
// a character is 100 twips wide and 200 high, with an ascent of 160), and
// whose printed texts carry the font they were printed in.
#include "platform/SuperficieDePrueba.h"

class SuperficieMedida : public SuperficieDePrueba {
public:
    SuperficieMedida()
    {
        FontName(QStringLiteral("Arial"));
        FontSize(10);
        ForeColor(0);
    }
    bool impresora = false;
    bool EsImpresora() const override { return impresora; }

    // "Print x y 'text' Font size [i]" for every printed text.
    QStringList Textos() const { return textos_; }

protected:
    double Factor() const { return FontSize() / 10; }
    QSizeF MideLinea(const QString& linea) override { return SuperficieDePrueba::MideLinea(linea) * Factor(); }
    MetricasTexto HazMetricas() override
    {
        MetricasTexto m = SuperficieDePrueba::HazMetricas();
        m.Alto *= Factor();
        m.Ascenso *= Factor();
        m.Descenso *= Factor();
        m.InterlineadoInterno *= Factor();
        return m;
    }
    void HazTexto(double x, double y, const QString& linea) override
    {
        SuperficieDePrueba::HazTexto(x, y, linea);
        textos_ << QStringLiteral("%1 %2 '%3' %4 %5%6")
                       .arg(QString::number(x, 'g', 10), QString::number(y, 'g', 10), linea, FontName(),
                            QString::number(FontSize(), 'g', 6), FontItalic() ? QStringLiteral(" i") : QString());
    }

private:
    QStringList textos_;
};
