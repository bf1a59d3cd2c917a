// The main window's toolbar: its images, buttons and their states.
#include "shell/frmMain.h"

#include "platform/PictureBox.h"
#include "shell/ImagenesShell.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>

// ------------------------------------------------------------ Toolbar image

ImagenBarra::ImagenBarra(QWidget* padre, int indice) : QWidget(padre), indice_(indice)
{
    // Qt fills nothing behind the widget, so what shows is just the image that paintEvent draws.
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImagenBarra::PonImagen(const QImage& imagen)
{
    imagen_ = imagen;
    // The widget takes the size of its picture, at least 1 x 1 even for a null image. Toolbar
    // layout depends on it, as the next button is placed after this one's right edge.
    resize(imagen.size().expandedTo(QSize(1, 1)));
    update();
}

void ImagenBarra::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, imagen_);
}

void ImagenBarra::mousePressEvent(QMouseEvent* e)
{
    // Pressing only requests the state. Estado itself is written by CambiaEstadoBoton, through the
    // callback.
    if (e->button() == Qt::LeftButton && CambiaEstado)
        CambiaEstado(this, 1);
}

void ImagenBarra::mouseMoveEvent(QMouseEvent* e)
{
    // Qt keeps sending moves to the pressed widget while the button is held, even outside it.
    // Dragging off therefore lifts the button, and dragging back presses it again.
    if (!(e->buttons() & Qt::LeftButton) || !CambiaEstado)
        return;
    const QPoint p = e->position().toPoint();
    const bool dentro = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height();
    CambiaEstado(this, dentro ? 1 : 0);
}

void ImagenBarra::mouseReleaseEvent(QMouseEvent* e)
{
    // Estado still being 1 means the pointer was last seen inside, so a press dragged off the
    // button is cancelled without running its command.
    if (e->button() != Qt::LeftButton || Estado != 1)
        return;
    if (CambiaEstado)
        CambiaEstado(this, 0);
    // Paints the raised look at once; update() alone would wait for the event loop, which a long
    // command could hold up.
    repaint();
    if (AlSoltarDentro)
        AlSoltarDentro(this);
}

// ----------------------------------------------------------------- Toolbar

void FrmMain::ConstruyeBarra()
{
    picBarra_ = new PictureBox(this, QStringLiteral("picBarra"));
    picBarra_->setFixedHeight(38);
    picBarra_->setFocusPolicy(Qt::NoFocus);
    picBarra_->ScaleMode(EscalaModo::Pixeles);
    picBarra_->BackColor(RGB(141, 129, 253));
    picBarra_->AlPintar = [this] { picBarra_->Cls(); };
    shadeRect_ = new QWidget(picBarra_);
    shadeRect_->setObjectName(QStringLiteral("ShadeRect"));
    shadeRect_->setAutoFillBackground(true);
    QPalette p = shadeRect_->palette();
    p.setColor(QPalette::Window, QColor(206, 203, 236));
    shadeRect_->setPalette(p);
    shadeRect_->hide();
    // Index 0 is a hidden image that never enters barra_, so the real buttons count from 1.
    auto* plantilla = new ImagenBarra(picBarra_, 0);
    plantilla->setObjectName(QStringLiteral("imgBarra(0)"));
    plantilla->hide();
}

// Indices are 1-based while barra_ is 0-based: Boton(1) is barra_[0]. Anything out of range gives
// null.
ImagenBarra* FrmMain::Boton(int indice) const
{
    return indice >= 1 && indice <= NumBotones() ? barra_[indice - 1] : nullptr;
}

ImagenBarra* FrmMain::BotonDeComando(const QString& tag) const
{
    for (ImagenBarra* b : barra_)
        if (b->Imagen >= 0 && b->Tag == tag)
            return b;
    return nullptr;
}

// Empties the bar before a rebuild. The buttons are deleted later, not here, because a command
// started from a button's own release handler may lead to this call; dropping the callbacks keeps
// a dying button from acting meanwhile.
void FrmMain::VaciaBarra()
{
    shadeRect_->hide();
    for (ImagenBarra* b : barra_) {
        b->hide();
        b->AlSoltarDentro = nullptr;
        b->CambiaEstado = nullptr;
        b->deleteLater();
    }
    barra_.clear();
    indiceAcciones_ = 0;
}

// The toolbar's buttons take no focus: the Actions button tells the key
// that opens its menu from the window's lists.
QString FrmMain::TipBarra(const QString& tag, const QString& tip)
{
    if (tag != QLatin1String("Acciones"))
        return tip;
    return tip + QStringLiteral(" (") + QKeySequence(Qt::SHIFT | Qt::Key_F10).toString(QKeySequence::NativeText)
           + u')';
}

void FrmMain::AñadeBotonBarra(int imagen, const QString& tip, const QString& tag, bool anchoExtra)
{
    // The index must equal the position in barra_ plus one, because CambiaEstado finds the button
    // again through Boton(indice).
    const int n = NumBotones() + 1;
    auto* b = new ImagenBarra(picBarra_, n);
    b->setObjectName(QStringLiteral("imgBarra(%1)").arg(n));
    b->Imagen = imagen;
    b->Estado = 0;
    b->Tag = tag;
    b->setToolTip(TipBarra(tag, tip));
    if (BotonesBarra().Tiene(imagen))
        b->PonImagen(BotonesBarra().Imagen(imagen));
    const ImagenBarra* previa = barra_.empty() ? nullptr : barra_.back();
    // The first button starts at 8. After a 32-pixel button at 8 the next goes to 8 + 32 + 3 = 43,
    // or 53 with anchoExtra.
    const int x = previa ? previa->x() + previa->width() + (anchoExtra ? 13 : 3) : 8;
    const int y = (picBarra_->contentsRect().height() - b->height()) / 2;
    b->move(x, y);
    b->raise();
    b->show();
    b->CambiaEstado = [this](ImagenBarra* boton, int estado) { CambiaEstadoBoton(boton->Indice(), estado); };
    b->AlSoltarDentro = [this](ImagenBarra* boton) {
        // The tag is copied first, and nothing may follow the command: if it rebuilds the bar,
        // VaciaBarra clears this very function while it runs.
        const QString comando = boton->Tag;
        ComandoSeguro(comando);
    };
    if (tag == QLatin1String("Acciones"))
        indiceAcciones_ = n;
    barra_.push_back(b);
}

void FrmMain::AñadeSeparadorBarra(int tipo)
{
    const int n = NumBotones() + 1;
    auto* b = new ImagenBarra(picBarra_, n);
    b->setObjectName(QStringLiteral("imgBarra(%1)").arg(n));
    // -1 marks a separator: BotonDeComando and CambiaEstadoBoton skip it.
    b->Imagen = -1;
    const AlmacenImagenes& res = AlmacenImagenes::Recursos();
    if (res.Tiene(43 + tipo))
        b->PonImagen(res.Imagen(43 + tipo));
    b->setEnabled(false);
    const ImagenBarra* previa = barra_.empty() ? nullptr : barra_.back();
    const int x = previa ? previa->x() + previa->width() + 3 : 8;
    b->move(x, 0);
    b->raise();
    b->show();
    barra_.push_back(b);
    // Type 0 opens the shaded group and records its right edge; the other type closes it and sizes
    // the shade from there. With a start of 200 and the closing separator at 380, the width is
    // 181, reaching one pixel under that separator. lower() keeps the shade behind the buttons.
    if (tipo == 0) {
        inicioSombreado_ = x + b->width();
    } else {
        const int inicio = static_cast<int>(inicioSombreado_);
        shadeRect_->setGeometry(inicio, 0, x - inicio + 1, picBarra_->contentsRect().height() + 1);
        shadeRect_->show();
        shadeRect_->lower();
    }
}

void FrmMain::CambiaEstadoBoton(int indice, int estado)
{
    ImagenBarra* b = Boton(indice);
    // Mouse moves repeat the same state many times, so an unchanged one returns before any image
    // is swapped.
    if (!b || b->Imagen < 0 || b->Estado == estado)
        return;
    const AlmacenImagenes& looks = estado == 0 ? BotonesBarra() : BotonesBarraPulsados();
    if (looks.Tiene(b->Imagen))
        b->PonImagen(looks.Imagen(b->Imagen));
    // Recorded even when no picture exists for the new state, since mouseReleaseEvent relies on it
    // to accept the click.
    b->Estado = estado;
}

// Rebuilds the whole bar from derechos_, so it needs ConstruyeBarra to have run and the new rights
// to be set already. Buttons are placed left to right in call order.
void FrmMain::ActualizaMenu()
{
    VaciaBarra();
    const DerechosUsuario& d = derechos_;
    struct Boton {
        bool condicion;
        const char16_t* tag;
        int imagen;
        int tip;
    };
    // Each row gives the right required, the command word, the picture number and the Consts index
    // of the tip. One right can bring several buttons: Tests alone adds Tests, Carpetas,
    // Correctores and Categorías.
    const Boton antes[] = {
        {d.Pregs, u"Preguntas", 6, 1},     {d.Imgs, u"Imágenes", 4, 2},      {d.Textos, u"Textos", 9, 3},
        {d.Tests, u"Tests", 8, 4},         {d.Tests, u"Carpetas", 1, 5},     {d.Tests, u"Correctores", 19, 6},
        {d.Alumnos, u"Alumnos", 0, 7},     {d.Alumnos, u"Grupos", 12, 8},    {d.Exportar, u"Exportar", 3, 9},
        {d.Importar, u"Importar", 5, 10},  {d.Pregs || d.Tests, u"Categorías", 2, 11},
        {d.Admin, u"Usuarios", 10, 12},
    };
    for (const Boton& b : antes)
        if (b.condicion)
            AñadeBotonBarra(b.imagen, Consts(b.tip), QString::fromUtf16(b.tag));
    AñadeSeparadorBarra(0);
    const Boton grupo[] = {
        {true, u"Añadir", 14, 13}, {true, u"Borrar", 15, 14},      {true, u"Buscar", 16, 15},
        {true, u"Propiedades", 17, 16}, {true, u"Acciones", 18, 17},
    };
    for (const Boton& b : grupo)
        AñadeBotonBarra(b.imagen, Consts(b.tip), QString::fromUtf16(b.tag));
    // Must follow separator 0 and the group, whose extent it shades.
    AñadeSeparadorBarra(1);
    if (d.Admin)
        AñadeBotonBarra(13, Consts(18), QStringLiteral("Opciones"));
    AñadeBotonBarra(7, Consts(19), QStringLiteral("Salir"));
    // An open welcome menu is refreshed too, so that it follows the same change of rights.
    if (menu_)
        menu_->ActivaDesactivaBotones();
}

// Renews the tips in place, without rebuilding the bar. The pairs repeat the words and tip numbers
// of ActualizaMenu and must change along with them; words whose button the user's rights left out
// are skipped.
void FrmMain::PonTipsBarra()
{
    static const std::pair<const char16_t*, int> tips[] = {
        {u"Preguntas", 1}, {u"Imágenes", 2},  {u"Textos", 3},       {u"Tests", 4},      {u"Carpetas", 5},
        {u"Correctores", 6}, {u"Alumnos", 7}, {u"Grupos", 8},       {u"Exportar", 9},   {u"Importar", 10},
        {u"Categorías", 11}, {u"Usuarios", 12}, {u"Añadir", 13},    {u"Borrar", 14},    {u"Buscar", 15},
        {u"Propiedades", 16}, {u"Acciones", 17}, {u"Opciones", 18}, {u"Salir", 19},
    };
    for (const auto& [tag, n] : tips)
        if (ImagenBarra* b = BotonDeComando(QString::fromUtf16(tag)))
            b->setToolTip(TipBarra(b->Tag, Consts(n)));
}
