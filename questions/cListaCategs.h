#pragma once
// The category pane: a path list over the category tree drawn into a host's
// picture box. It shows the root, the categories on the way to the current
// one, the current one's subcategories and up to ten pseudo-paths of the
// host (its search results). Moving to another path raises SelectedPath.
#include "ui/cOwnerDrawnList.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class QScrollBar;

class cListaCategs : public QObject {
    Q_OBJECT
public:
    explicit cListaCategs(QObject* padre = nullptr);

    // Navigates to the selected row.
    void DblClick();
    void MouseDown(double X, double Y);
    void Paint();
    // Rebuilds the rows for the current path.
    void Refresh();
    void Resize();
    void ScrollChange();

    std::int16_t IconSize() const { return iconSize_; }
    void IconSize(std::int16_t v);
    float IdentStep() const { return identStep_; }
    void IdentStep(float v);
    // Slot 0 closed, 1 open; other slots raise error 9.
    void Pics(std::int16_t slot, const QImage& imagen);
    QString NameSpace(std::int16_t slot) const;
    void NameSpace(std::int16_t slot, const QString& texto);
    static constexpr int NumPics() { return 1; }
    SuperficieDibujo* Output() const { return ODL.Output; }
    void Output(SuperficieDibujo* salida);
    QString Path() const { return path_; }
    void Path(const QString& nuevo);
    QString Root() const { return root_; }
    void Root(const QString& r) { root_ = r; }
    void Scroll(QScrollBar* barra);
    QScrollBar* Scroll() const { return scroll_; }
    std::int16_t SearchNameSpace(const QString& nombre) const;
    std::int32_t SelBackColor() const { return selBack_; }
    void SelBackColor(std::int32_t c);
    std::int32_t SelForeColor() const { return selFore_; }
    void SelForeColor(std::int32_t c);

    // Keys a host forwards (classic codes): up and down move the highlight,
    // Enter opens the highlighted row, Backspace goes to the parent. True
    // when the key was used.
    bool TeclaAbajo(int tecla);
    // The path of the parent of the current path ("/" for a pseudo-path), or
    // "" at the root.
    QString RutaMadre() const;
    // The path a row leads to ("" for no row), and the one the highlighted
    // row leads to, or the current path when none is highlighted: what the
    // teacher sees chosen.
    QString RutaFila(std::int32_t fila) const;
    QString RutaElegida() const;

    // Rows as stored ("level,slot,name"), for the host and for checks.
    QStringList Filas() const;
    std::int32_t FilaSeleccionada() const { return ODL.ListIndex(); }
    void SeleccionaFila(std::int32_t fila);

    cOwnerDrawnList ODL;

Q_SIGNALS:
    void Click();
    void SelectedPath(const QString& ruta);

private:
    struct Fila {
        int nivel = 0;
        int dibujo = 0;
        QString nombre;
    };
    Fila DescomponeFilaCategs(std::int32_t i) const;
    void PintaFila(SuperficieDibujo& o, float x1, float x2, float y, std::int32_t i, bool sel);
    void ActualizaBarra(std::int32_t maximo);
    void SeleccionaUltima();
    void AñadeSubcategorias(std::int32_t madre, int nivel);

    QScrollBar* scroll_ = nullptr;
    std::array<QImage, 2> pics_;
    QString root_ = QStringLiteral("/");
    QString path_;
    std::array<QString, 11> nameSpace_;
    float identStep_;
    std::int32_t selBack_;
    std::int32_t selFore_;
    std::int16_t iconSize_ = 16;
};
