/*
 * A modal editor for the fields of a listing: which are included, their order and widths, and the
 * sort field. edicion_ holds the working state; mouse, keyboard and the width box pass their input
 * to it, and Refresca() copies the result back into the grid and the boxes. The grid draws inside
 * picture boxes whose events are forwarded to it. Acepta() hands the sort choice to edicion_ and
 * clears cancelado_, so leaving in another way counts as cancelled.
 */
#include "tracking/frmEditaInforme.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "runtime/ErrorEjecucion.h"
#include "shell/AvisosSesion.h"
#include "tracking/ListadoTests.h"
#include "tracking/cInforme.h"
#include "tracking/frmSesiones.h"
#include "ui/Auto_3D.h"
#include "ui/AvisosQt.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The include marks: an empty box and a ticked one.
QImage Marca(bool marcada)
{
    QImage i(16, 16, QImage::Format_ARGB32);
    i.fill(Qt::transparent);
    QPainter p(&i);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
    if (marcada) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(4.5, 8), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(11.5, 4.5));
    }
    return i;
}

QLabel* Etiqueta(QWidget* padre, const QString& texto, double x, double y, double ancho, double alto = 255)
{
    auto* l = new QLabel(texto, padre);
    MueveControl(l, x, y, ancho, alto);
    return l;
}

} // namespace

// The window has no close box: it is left by its buttons, or by Enter and Esc from the list.
// edicion_ has to be created before the rows are filled and before a handler can run.
FrmEditaInforme::FrmEditaInforme(cInforme& informe, const QString& titulo, QWidget* dueño)
    : QDialog(dueño, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(titulo);
    setObjectName(QStringLiteral("frmEditaInforme"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(int(3735 / TwipsPorPixelX()), int(5655 / TwipsPorPixelY()));

    lblAyuda = Etiqueta(this,
                        QStringLiteral("&Seleccione los campos que desea incluir en el informe marcando las casillas. "
                                       "Arrastre el nombre de un campo para cambiar su posición."),
                        120, 120, 3495, 640);
    lblAyuda->setWordWrap(true);

    picFrame = new PictureBox(this, QStringLiteral("picFrame"));
    MueveControl(picFrame, 120, 840, 3495, 2775);
    picFlexBar = new PictureBox(picFrame, QStringLiteral("picFlexBar"));
    MueveControl(picFlexBar, 120, 120, 3135, 255);
    // Only the list takes the keyboard: Tab goes list, width, sort, buttons.
    picFrame->setFocusPolicy(Qt::NoFocus);
    picFlexBar->setFocusPolicy(Qt::NoFocus);
    picLista = new PictureBox(picFrame, QStringLiteral("picLista"));
    MueveControl(picLista, 120, 480, 2775, 975);
    picLista->BackColor(ColorSistema::Ventana);
    picLista->setFocusPolicy(Qt::StrongFocus);
    lblAyuda->setBuddy(picLista);
    scrScroll = new QScrollBar(Qt::Vertical, picFrame);
    MueveControl(scrScroll, 3000, 480, 255, 975);

    auto* l1 = Etiqueta(this, QStringLiteral("A&ncho del campo seleccionado:"), 120, 3720, 2340);
    txtAncho = new QLineEdit(this);
    txtAncho->setObjectName(QStringLiteral("txtAncho"));
    MueveControl(txtAncho, 2520, 3720, 615, 285);
    auto* l2 = Etiqueta(this, QStringLiteral("cm."), 3180, 3720, 400);
    l1->setBuddy(txtAncho);
    Etiqueta(this, QStringLiteral("Ancho total del informe:"), 120, 4080, 2340);
    txtAnchoTotal = new QLineEdit(this);
    txtAnchoTotal->setReadOnly(true);
    txtAnchoTotal->setFocusPolicy(Qt::NoFocus);
    txtAnchoTotal->setAlignment(Qt::AlignRight);
    MueveControl(txtAnchoTotal, 2520, 4080, 615, 285);
    Etiqueta(this, QStringLiteral("cm."), 3180, 4080, 400);
    auto* l3 = Etiqueta(this, QStringLiteral("&Ordenar registros por:"), 120, 4560, 1680);
    cmbCampoOrden = new QComboBox(this);
    MueveControl(cmbCampoOrden, 1800, 4560, 1815, 315);
    l3->setBuddy(cmbCampoOrden);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    MueveControl(cmdCancelar, 1080, 5160, 1215, 375);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    MueveControl(cmdAceptar, 2400, 5160, 1215, 375);
    cmdAceptar->setDefault(true);
    Auto_3D::CentraEtiqueta(l1, txtAncho);
    Auto_3D::CentraEtiqueta(l2, txtAncho);
    Auto_3D::CentraEtiqueta(l3, cmbCampoOrden);
    // Comes after the controls are placed, because it shifts only those already there.
    AjustaAltoEtiqueta(lblAyuda);

    iconos_[0] = Marca(false);
    iconos_[1] = Marca(true);

    odgLista.Init(picFrame, picFlexBar, picLista, scrScroll);
    odgLista.FixHeight();
    // The handlers below count columns from 1: 1 is the mark, 2 the field's name, 3 its width. The
    // mark's column is as wide as the bar is high.
    odgLista.AddColum(QString(), 2, float(picFlexBar->Height()), 2, false);
    odgLista.AddColum(QStringLiteral("Campo"), 0, 1, 1, true);
    odgLista.AddColum(QStringLiteral("Ancho"), 1, 960, 1, false);
    odgLista.AddLastColum();
    odgLista.Clear();
    // A cell holding "1" gets the ticked box and other text the empty one; an empty cell leaves
    // the picture untouched.
    odgLista.Eventos.GetImage = [this](std::int32_t, std::int32_t, const QString& celda, QImage& imagen) {
        if (!celda.isEmpty())
            imagen = iconos_[celda == QLatin1String("1") ? 1 : 0];
    };

    edicion_ = std::make_unique<EdicionInforme>(informe);
    cmbCampoOrden->addItems(edicion_->ListaOrden());
    cmbCampoOrden->setCurrentIndex(edicion_->OrdenInicial());
    // Rows go in in the order of Filas(), so a grid row and a row of edicion_ share one index.
    // Refresca() and the handlers rely on that.
    for (int i = 0; i < int(edicion_->Filas().size()); ++i)
        odgLista.AddRow(edicion_->TextoFila(i), -1, edicion_->Filas()[size_t(i)].dato);
    odgLista.Eventos.CellClic = [this](std::int32_t col, std::int32_t fila) {
        edicion_->ClicCelda(col, fila, filaArrastre_ >= 0);
        Refresca();
    };

    picFlexBar->AlPintar = [this] { odgLista.PaintFlexBar(); };
    picLista->AlPintar = [this] { odgLista.PaintList(); };
    picFrame->AlRedimensionar = [this] { odgLista.ResizeFrame(); };
    connect(scrScroll, &QScrollBar::valueChanged, this, [this] { odgLista.ScrollChange(); });
    picLista->AlPulsar = [this](int boton, int, double x, double y) {
        // Cleared before the press is passed on, so a CellClic raised by it counts as a plain
        // click and not as part of an old drag. The row is read only afterwards; without a
        // selected row filaArrastre_ stays -1 and no drag starts.
        filaArrastre_ = -1;
        odgLista.MouseDownList(x, y);
        if (boton == 1 && odgLista.FB.Where(float(x)) == 2)
            filaArrastre_ = odgLista.ODL.ListIndex();
    };
    picLista->AlMover = [this](int botones, int, double x, double y) {
        if (!(botones & 1) || filaArrastre_ < 0 || odgLista.ODL.ListIndex() < 0)
            return;
        const int fila = odgLista.ODL.FilaEn(y);
        if (fila < 0 || fila >= odgLista.ODL.ListCount())
            return;
        edicion_->ClicCelda(odgLista.FB.Where(float(x)), fila, true);
        // The field follows the mouse step by step: pressed on row 2 and moved over row 3 it gives
        // Arrastra(2, 3), then over row 4 Arrastra(3, 4). Without the update of filaArrastre_ the
        // second step would start from a row the field has left.
        edicion_->Arrastra(filaArrastre_, fila);
        filaArrastre_ = fila;
        Refresca();
        odgLista.ODL.MakeVisible(fila);
    };
    picLista->AlSoltar = [this](int boton, int, double, double) {
        if (boton == 1)
            filaArrastre_ = -1;
    };
    // A key used here is set to 0 in the caller's variable; others go back unchanged. 38 and 40 go
    // one row up or down, 36 and 35 to the first and last row.
    picLista->AlTeclaAbajo = [this](int& tecla, int shift) {
        const int fila = edicion_->FilaSeleccionada();
        const int n = int(edicion_->Filas().size());
        int destino = fila;
        if (tecla == 38)
            destino = fila - 1;
        else if (tecla == 40)
            destino = fila + 1;
        else if (tecla == 36)
            destino = 0;
        else if (tecla == 35)
            destino = n - 1;
        else if (tecla == 32) {
            // The space bar acts as a click on the mark of the selected row.
            edicion_->ClicCelda(1, fila);
            Refresca();
            tecla = 0;
            return;
        } else if (tecla == 13 || tecla == 27) {
            // Enter and Esc belong to the window's buttons, as anywhere else.
            const bool aceptar = tecla == 13;
            tecla = 0;
            if (aceptar)
                Acepta();
            else
                reject();
            return;
        } else
            return;
        tecla = 0;
        // Past either end nothing moves, though the key is used up: with 5 rows, going down from
        // row 4 gives 5.
        if (destino < 0 || destino >= n)
            return;
        // Ctrl with an arrow moves the field, as a drag does.
        if (shift & 2)
            edicion_->Arrastra(fila, destino);
        // Ctrl works with the jumps too: from row 3 to the first it calls Arrastra(3, 0) and then
        // selects row 0. The last argument is the flag the mouse drag also passes.
        edicion_->ClicCelda(2, destino, (shift & 2) != 0);
        Refresca();
    };

    // textEdited fires for typing but not for the setText() in Refresca(), so a refresh doesn't
    // come back as input. Typing alone doesn't redraw the list; that waits for Enter or for the
    // focus to leave the box.
    connect(txtAncho, &QLineEdit::textEdited, this, [this](const QString& t) { edicion_->CambiaCaja(t); });
    txtAncho->installEventFilter(this);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Acepta(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    Refresca();
    picLista->setFocus();
}

FrmEditaInforme::~FrmEditaInforme() = default;

void FrmEditaInforme::AjustaAltoEtiqueta(QLabel* etiqueta)
{
    // The help text wraps to more lines in some fonts than the box was made
    // for: what lies below moves down and the window grows instead of the
    // text being cut.
    const int falta = etiqueta->heightForWidth(etiqueta->width()) - etiqueta->height();
    if (falta <= 0)
        return;
    // Taken from the height before the change. If the text needs 52 pixels and has 42, the
    // controls below move 10 and the window grows by 10.
    const int bajo = etiqueta->geometry().bottom();
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != etiqueta && w->y() > bajo)
            w->move(w->x(), w->y() + falta);
    etiqueta->resize(etiqueta->width(), etiqueta->height() + falta);
    setFixedSize(width(), height() + falta);
}

// Must follow a change to edicion_ for it to show. Rows are overwritten in place; none is added or
// removed here.
void FrmEditaInforme::Refresca()
{
    const int n = int(edicion_->Filas().size());
    for (int i = 0; i < n && i < odgLista.ODL.ListCount(); ++i) {
        odgLista.ODL.List(i, edicion_->TextoFila(i));
        odgLista.ODL.ItemData(i, edicion_->Filas()[size_t(i)].dato);
    }
    if (edicion_->FilaSeleccionada() != odgLista.ODL.ListIndex())
        odgLista.ODL.ListIndex(edicion_->FilaSeleccionada());
    // Even with an equal text, setText() would move the cursor to the end and drop the selection.
    if (txtAncho->text() != edicion_->TextoCaja())
        txtAncho->setText(edicion_->TextoCaja());
    ActualizaAnchoTotal();
    picLista->Refresh();
}

void FrmEditaInforme::ActualizaAnchoTotal()
{
    txtAnchoTotal->setText(edicion_->TextoTotal());
    QPalette p = txtAnchoTotal->palette();
    p.setColor(QPalette::Base, ColorQt(ColorSistema::LuzSuave3D));
    p.setColor(QPalette::Text, edicion_->TotalExcedido() ? QColor(255, 0, 0) : ColorQt(ColorSistema::TextoVentana));
    txtAnchoTotal->setPalette(p);
}

// Sees the width box's events before the box does. Entering and leaving it are reported to
// edicion_; when SaleCaja() answers false it beeps, and Refresca() then shows the text edicion_
// holds.
bool FrmEditaInforme::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == txtAncho) {
        switch (evento->type()) {
        case QEvent::FocusIn:
            cmdAceptar->setDefault(false);
            edicion_->EntraCaja();
            txtAncho->selectAll();
            break;
        case QEvent::FocusOut:
            cmdAceptar->setDefault(true);
            if (!edicion_->SaleCaja())
                QApplication::beep();
            Refresca();
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (!edicion_->IntroCaja())
                    QApplication::beep();
                Refresca();
                // Enter confirms the width and must not close the window: passed on, the key could
                // reach QDialog and press a button.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmEditaInforme::Acepta()
{
    // A keyboard shortcut can accept while the cursor is still in the width box, before any
    // FocusOut, so the typed width is closed here first. A false answer beeps and the accept goes
    // on.
    if (txtAncho->hasFocus() && !edicion_->SaleCaja())
        QApplication::beep();
    edicion_->Acepta(cmbCampoOrden->currentIndex());
    cancelado_ = false;
    accept();
}

bool MuestraEditaInforme(cInforme& informe, const QString& titulo, QWidget* dueño)
{
    FrmEditaInforme f(informe, titulo, dueño);
    f.exec();
    return !f.Cancelado();
}

void RegistraDialogosListado()
{
    RegistraDialogo(TipoPeticionListado::EditaInforme, [](const Peticion& p) -> QVariant {
        // The listing travels as a bare pointer in a void*, so the sender must put in a cInforme*
        // and keep the object alive until the answer comes. A missing entry gives null, and the
        // answer is false.
        auto* informe = static_cast<cInforme*>(p.extra.value(QStringLiteral("informe")).value<void*>());
        if (!informe)
            return false;
        try {
            return MuestraEditaInforme(*informe, p.titulo, DueñoDeAviso(p));
        } catch (const ErrorEjecucion& e) {
            // A runtime error from the editor is shown with its number and then answered like a
            // cancel.
            Mensaje(QStringLiteral("%1 (código %2)").arg(e.Descripcion()).arg(e.Numero()), EstiloMsg::Error);
            return false;
        }
    });
    RegistraDialogoSesiones();
}
