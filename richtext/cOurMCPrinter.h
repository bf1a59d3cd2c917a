#pragma once
// The host that prints question and answer texts: one renderer with the house
// style of printed questions (Arial 10, black, left-aligned, no margins; the
// question itself in bold) and the brace and guillemet escapes {@:la} {@:lc}
// {@:ca} {@:cc}. The printing of tests creates one for each printed question.
#include "richtext/cMultiControl.h"

class cOurMCPrinter {
public:
    cOurMCPrinter();

    // The renderer; its events are handled by this host.
    cMultiControl MC;
    bool ModoPregunta = false;

    // Raised for fields other than the four escapes, and passed on from the renderer.
    std::function<void(QString& texto)> Evaluate;
    std::function<void(QString& comando)> Exec;
    std::function<void(QString& destino)> Hypertext;
    std::function<void(QString& texto)> Popup;

    QString BasePath() const { return MC.BasePath; }
    void BasePath(const QString& v) { MC.BasePath = v; }
    SuperficieDibujo* Ctrl() const { return MC.Ctrl; }
    void Ctrl(SuperficieDibujo* v) { MC.Ctrl = v; }
    std::int16_t DefaultAlign() const { return MC.DefaultAlign; }
    void DefaultAlign(std::int16_t v) { MC.DefaultAlign = v; }
    std::int32_t DefaultColor() const { return MC.DefaultColor; }
    void DefaultColor(std::int32_t v) { MC.DefaultColor = v; }
    QString DefaultFont() const { return MC.DefaultFont; }
    void DefaultFont(const QString& v) { MC.DefaultFont = v; }
    float DefaultSize() const { return MC.DefaultSize; }
    void DefaultSize(float v) { MC.DefaultSize = v; }
    std::int32_t HT_Color() const { return MC.HT_Color; }
    void HT_Color(std::int32_t v) { MC.HT_Color = v; }
    void MouseDown(int boton, double x, double y) { MC.MouseDown(boton, x, y); }
    void MouseMove(int boton, double x, double y) { MC.MouseMove(boton, x, y); }
    void MouseUp(int boton, double x, double y) { MC.MouseUp(boton, x, y); }
    void PonCache(int indice, const QImage& imagen, const QString& clave) { MC.PonCache(indice, imagen, clave); }

    double DrawText(const QString& texto, double y, double left, double right, double bottom);
    double SizeText(const QString& texto, double y, double left, double right, double bottom);
    // Replaces the {@…} fields of a text by their values.
    QString Preprocess(const QString& texto);

private:
    QString Prefijo() const;
    void MC_Evaluate(QString& texto);
};
