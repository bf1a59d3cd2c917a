#pragma once
// One simple table printed on a drawing surface: a header line with the
// column titles, then one line per record. Columns are spread over the
// width between the margins; a text that does not fit ends in "...".
// On a printer page a line that would pass the bottom margin goes to a new
// page, which starts with the header line again; a picture box never breaks.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class SuperficieDibujo;

class cListado {
public:
    struct ListField {
        QString Title;
        QString Text;
        double ColWidth = 0;
        double PrintWidth = 0;
        std::int16_t Align = 0;   // 0 left, 1 right, 2 centred
        double ColX = 0;          // -1: hidden
    };

    void BeginLine();
    void BeginTable();
    void Clear();
    void EndLine();
    void EndTable() {}
    void NewField(const QString& titulo, double ancho, std::int16_t alineacion);
    // FieldNum -1 takes the next column and gets its number back.
    void PrintField(const QString& texto, std::int32_t& FieldNum);
    void PrintField(const QString& texto)
    {
        std::int32_t n = -1;
        PrintField(texto, n);
    }

    SuperficieDibujo* Out() const { return out_; }
    void Out(SuperficieDibujo* s);
    double Left() const { return left_; }
    void Left(double v) { left_ = v; }
    double Top() const { return top_; }
    void Top(double v) { top_ = v; }
    double Width() const { return width_; }
    void Width(double v);
    double Height() const { return height_; }
    void Height(double v) { height_ = v; }
    double Right() const { return left_ + width_; }
    void Right(double margen);
    double Bottom() const { return top_ + height_; }
    void Bottom(double margen);

    // Starts the next page of a printer and answers the surface to go on
    // printing on; unset, a printer page of our own starts its next page.
    std::function<SuperficieDibujo*()> NuevaPagina;

    // For tests: the columns as laid out, and the y of the next line.
    const std::vector<ListField>& Campos() const { return fields_; }
    double LineY() const { return lineY_; }
    // Fitting of a text into a width, measured on Out.
    QString RecortaTextoColumna(const QString& texto, double ancho);

private:
    void CalculaColumnasTabla();
    void ImprimeLinea();
    void ImprimeCabecera();
    bool SaltaPagina();

    SuperficieDibujo* out_ = nullptr;
    double left_ = 720, top_ = 720, width_ = -720, height_ = -720;
    std::vector<ListField> fields_;
    double totalWidth_ = 0;
    bool layoutDirty_ = false;
    std::int32_t nextField_ = 1;
    double lineY_ = 0;
    bool lineaEnPagina_ = false;
};
