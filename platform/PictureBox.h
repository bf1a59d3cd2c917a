#pragma once
// A picture box: a widget that keeps its drawing in an offscreen picture and
// hands its paint, mouse, key and resize events to its owner, synchronously.
// Positions in the events are in the box's scale (twips by default); buttons
// are 1 left, 2 right, 4 middle; shift is 1 Shift, 2 Ctrl, 4 Alt.
#include "platform/SuperficiePintada.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

// The classic key code of a Qt key (37 left, 38 up, 13 Enter…); 0 when none.
int CodigoTecla(int teclaQt);
int EstadoMayusculas(Qt::KeyboardModifiers m);
int BotonRaton(Qt::MouseButtons b);
// Places a control in twips measured from the inside of its parent's border,
// as child positions in a picture box are.
void MueveControl(QWidget* control, double left, double top, double width, double height);

class PictureBox : public QWidget, public SuperficiePintada {
public:
    explicit PictureBox(QWidget* padre = nullptr, const QString& nombre = {});
    ~PictureBox() override;

    // Events for the owner.
    std::function<void()> AlPintar;
    std::function<void(int boton, int shift, double x, double y)> AlPulsar;
    std::function<void(int botones, int shift, double x, double y)> AlMover;
    std::function<void(int boton, int shift, double x, double y)> AlSoltar;
    std::function<void()> AlClic;
    std::function<void()> AlDobleClic;
    // The owner may set the key code to 0 to swallow the key.
    std::function<void(int& tecla, int shift)> AlTeclaAbajo;
    std::function<void(int& tecla, int shift)> AlTeclaArriba;
    std::function<void(int& ascii)> AlTeclaPulsada;
    std::function<void()> AlRedimensionar;

    // Raises the owner's paint now and shows the result.
    void Pinta();
    // The drawing is out of date: the owner's paint is raised when the box is
    // next painted or read, not now (what changed while it could not be seen,
    // or what another paint may come before).
    void Invalida();
    // What is drawn, without the border: all of it, or without AutoRedraw
    // the part of the box its parent shows.
    QImage Imagen();
    // Where that part begins, in pixels from the box's inner top left.
    QPoint OrigenImagen() const { return origen_; }

    double Left() const override;
    double Top() const override;
    double Width() const override;
    double Height() const override;
    void Move(double left, double top, double width = -1, double height = -1) override;
    using SuperficieDibujo::Height;
    using SuperficieDibujo::Left;
    using SuperficieDibujo::Top;
    using SuperficieDibujo::Width;
    int BorderStyle() const override { return borde_; }
    void BorderStyle(int estilo) override;
    // The control's own flag: true unless hidden on purpose, even while its
    // window is not shown yet.
    bool Visible() const override { return !(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)); }
    void Visible(bool v) override { setVisible(v); }
    QString ToolTipText() const override { return toolTip(); }
    void ToolTipText(const QString& texto) override { setToolTip(texto); }
    void MousePointer(int forma) override;
    int MousePointer() const override { return puntero_; }
    void Refresh() override { Pinta(); }
    bool AutoRedraw() const override { return autoRedraw_; }
    void AutoRedraw(bool v) override;
    bool AplazaDibujo() override;
    double TwipsPorPixelDispositivoX() const override { return TwipsPorPixelX(); }
    double TwipsPorPixelDispositivoY() const override { return TwipsPorPixelY(); }

protected:
    QSizeF TamañoInteriorTwips() const override;
    QPainter* Pintor() override;
    QPaintDevice* DispositivoMedida() override;
    void Dibujado() override { PideRepintado(); }
    void FuenteCambiada() override;
    void HazCls(std::int32_t fondo) override;

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void CierraPintor();
    void AjustaLienzo();
    // Writes into the picture the colour a clear left pending.
    void Materializa();
    // One repaint asked between two paints, none while the box paints itself.
    void PideRepintado();
    // The inner area the parent shows, in pixels from the inner top left.
    QRect AreaVisible() const;
    QPointF AEscala(const QPointF& pixel) const;

    // Without AutoRedraw only what can be seen is kept: a box much taller
    // than its frame (thumbnails scrolled by moving the box) costs no more
    // than the frame.
    QImage lienzo_;
    QPoint origen_;
    QSize tamaño_;
    // Set while the whole drawing is this colour and the picture has not
    // been written (it may be missing or out of size): a box only cleared
    // costs no picture, and a clear before the rows costs one fill.
    std::optional<std::int32_t> liso_;
    // What text is measured on: the picture's resolution, kept apart so that
    // the measures outlive a new picture.
    QImage medida_;
    bool autoRedraw_ = true;
    std::unique_ptr<QPainter> pintor_;
    bool sucio_ = true;
    bool pedido_ = false;
    bool pintandoPantalla_ = false;
    bool pintando_ = false;
    bool pulsado_ = false;
    int borde_ = 0;
    int puntero_ = 0;
};
