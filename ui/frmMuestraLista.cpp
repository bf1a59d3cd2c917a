/*
 * Builds a read-only window of text lines and reaches it through a request, not by opening it
 * directly. The static call copies a cLista into a Peticion and passes it to Pregunta; on an
 * instance, Carga fills the list widget and then sizes each row to its wrapped text. Row heights
 * come from the widget's width and font at that moment, so they must be worked out after the lines
 * are added. The list's enabled flag also records whether it holds real lines, and the double
 * click relies on it.
 */
#include "ui/frmMuestraLista.h"

#include "platform/Avisos.h"
#include "runtime/cLista.h"
#include "ui/ContextoUI.h"

#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

FrmMuestraLista::FrmMuestraLista(QWidget* dueño) : DialogoAviso(dueño, QStringLiteral("frmMuestraLista"))
{
    LocalizeConstants(QStringLiteral("es"));
    lstLista_ = new QListWidget(this);
    lstLista_->setObjectName(QStringLiteral("lstLista"));
    lstLista_->setGeometry(Px(120), Px(120), Px(5415), Px(2790));
    // A line wraps at the list's width: a path or a reason is read whole.
    lstLista_->setWordWrap(true);
    lstLista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstLista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cmdCerrar_ = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar_->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar_->setGeometry(Px(5760), Px(120), Px(1215), Px(375));
    PonBotonCancelar(cmdCerrar_);
    connect(cmdCerrar_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(lstLista_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { MuestraLinea(); });
    FijaTamaño(Px(7095), Px(3015));
    ContextoUI::LocalizaFormulario(this);
}

void FrmMuestraLista::LocalizeConstants(const QString&)
{
    Consts = {QStringLiteral("(No hay elementos que mostrar)")};
    ContextoUI::LocalizaConsts(objectName(), Consts);
}

void FrmMuestraLista::Carga(const QStringList& lineas, const QString& titulo)
{
    lstLista_->clear();
    // An earlier empty load may have left the list disabled, so each load turns it on again first.
    lstLista_->setEnabled(true);
    lstLista_->addItems(lineas);
    // Runs before the placeholder is added, so that row keeps its default height.
    AjustaLineas();
    if (lineas.isEmpty()) {
        lstLista_->addItem(Consts.value(0));
        lstLista_->setEnabled(false);
    }
    setWindowTitle(titulo);
}

// Takes the frame on both sides, the scroll bar and the text margins off the widget's width. With
// a width of 361, a frame of 1, a bar of 16 and a margin of 2 + 1, text gets 361 - 2 - 16 - 6 =
// 337 pixels.
int FrmMuestraLista::AnchoTexto() const
{
    // Room is kept for the vertical scroll bar, which a long list shows.
    const QStyle* estilo = lstLista_->style();
    const int margen = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lstLista_) + 1;
    return lstLista_->width() - 2 * lstLista_->frameWidth()
           - estilo->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstLista_) - 2 * margen;
}

void FrmMuestraLista::AjustaLineas()
{
    const int ancho = AnchoTexto();
    // A style with wide margins or a tiny list can leave no room; the rows then keep their default
    // heights.
    if (ancho <= 0)
        return;
    const QFontMetricsF fm(lstLista_->font());
    for (int i = 0; i < lstLista_->count(); ++i) {
        QListWidgetItem* it = lstLista_->item(i);
        // Laid out as the list draws it: at word boundaries, or anywhere in
        // a word longer than the line.
        QTextLayout capa(it->text(), lstLista_->font());
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        capa.setTextOption(opcion);
        capa.beginLayout();
        int lineas = 0;
        for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
            l.setLineWidth(ancho);
            ++lineas;
        }
        capa.endLayout();
        // At least one line is counted, so an empty text still gets a visible row. Three lines at
        // a spacing of 15.5 make 46.5, rounded up to 47, plus 4 of padding: 51.
        const int alto = int(std::ceil(std::max(1, lineas) * fm.lineSpacing())) + 4;
        it->setSizeHint(QSize(ancho, alto));
    }
}

void FrmMuestraLista::MuestraLinea()
{
    if (!lstLista_->isEnabled())
        return;
    const QListWidgetItem* it = lstLista_->currentItem();
    // The current item can exist without being selected, and then there is nothing to show.
    if (!it || !it->isSelected())
        return;
    Mensaje(it->text(), 0, windowTitle());
}

void FrmMuestraLista::showEvent(QShowEvent* e)
{
    DialogoAviso::showEvent(e);
    CentraSobre(parentWidget());
}

void FrmMuestraLista::Mostrar(const cLista& lista, const QString& titulo)
{
    Peticion p;
    p.tipo = TipoPeticion::MuestraLista;
    p.titulo = titulo;
    for (std::int32_t i = 0; i < lista.ListCount(); ++i)
        p.opciones << lista.List(i);
    p.dueño = ContextoUI::VentanaPrincipal();
    Pregunta(p);
}
