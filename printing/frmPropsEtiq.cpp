/*
 * Edits the text, font, colours and alignment of a label or field in a modal dialog, with colour
 * swatches that paint themselves. Mostrar runs the whole path: Carga copies the item into copia_
 * and fills the widgets, the user's edits set cambiado_, Acepta gathers text and font into copia_,
 * and Escribe copies the result to the caller's item. Colours and alignment reach copia_ as soon
 * as they change, while text, font and styles wait for Acepta. Carga must run before the dialog
 * opens, because it sets both the starting values and the flags.
 */
#include "printing/frmPropsEtiq.h"

#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "platform/Redondeo.h"
#include "platform/SuperficieDibujo.h"
#include "printing/ComunPlantillas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {
// The sizes offered in lstTam. The rows are later read back as numbers from their text, so the
// entries must stay whole numbers.
const int kTamaños[] = {6, 7, 8, 9, 10, 12, 14, 16, 18, 24, 30, 36, 48, 60, 72};
}

Muestrario::Muestrario(QWidget* padre) : QWidget(padre)
{
    // Without a focus policy the swatch could not be reached with Tab, and keyPressEvent would get
    // no keys.
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Haga doble clic para cambiar el color"));
    setMinimumSize(49, 25);
}

void Muestrario::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With a one-pixel pen drawRect paints one pixel beyond the rectangle's width and height, so
    // the frame is shrunk by one to stay inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (color_ == -1) {
        p.fillRect(rect(), palette().color(QPalette::Base));
        p.setPen(Qt::black);
        // The step is converted from twips to pixels: at 15 twips per pixel it is 120 / 15 = 8
        // pixels, so a swatch 49 wide gets lines at 8, 16 and so on up to 48.
        const double paso = 120.0 / TwipsPorPixelX();
        for (double x = paso; x <= width(); x += paso)
            p.drawLine(QPointF(x, 0), QPointF(x, height()));
        for (double y = 120.0 / TwipsPorPixelY(); y <= height(); y += 120.0 / TwipsPorPixelY())
            p.drawLine(QPointF(0, y), QPointF(width(), y));
    } else {
        p.fillRect(rect(), ColorQt(color_));
    }
    p.setPen(hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
    p.drawRect(r);
}

void Muestrario::keyPressEvent(QKeyEvent* e)
{
    // The keyboard's way to the colour: Space or F2.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_F2) {
        Q_EMIT DobleClic();
        return;
    }
    // Other keys go to the base class, which ignores them so that the dialog still sees Escape and
    // Enter.
    QWidget::keyPressEvent(e);
}

FrmPropsEtiq::FrmPropsEtiq(QWidget* padre) : QDialog(padre ? padre : ContextoUI::VentanaPrincipal())
{
    setObjectName(QStringLiteral("frmPropsEtiq"));
    setWindowTitle(QStringLiteral("Propiedades de la etiqueta"));
    // The texts are read by position, so their order is fixed. Position 0 is an empty filler, 1
    // and 2 are the messages for an empty text, 3 and 4 the title and caption used for a field.
    Consts = {QString(), QStringLiteral("Debe introducir una expresión para el campo."),
              QStringLiteral("Debe introducir un texto para la etiqueta."), QStringLiteral("Propiedades del campo"),
              QStringLiteral("&Expresión:")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmPropsEtiq"), Consts);

    auto* g = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("&Texto:"), this);
    txtTexto = new QPlainTextEdit(this);
    // Tab moves to the next control instead of typing a tab into the text.
    txtTexto->setTabChangesFocus(true);
    txtTexto->installEventFilter(this);
    Label1->setBuddy(txtTexto);
    g->addWidget(Label1, 0, 0, Qt::AlignTop);
    auto* texto = new QVBoxLayout;
    texto->addWidget(txtTexto);
    auto* campos = new QHBoxLayout;
    lblCampos = new QLabel(QStringLiteral("Ca&mpos:"), this);
    cmbCampos = new QComboBox(this);
    cmbCampos->setObjectName(QStringLiteral("cmbCampos"));
    // What a printed page knows: the document's own entries and the test's columns.
    cmbCampos->addItems({QStringLiteral("Titulo"), QStringLiteral("Autor"), QStringLiteral("Creador"),
                         QStringLiteral("Fecha"), QStringLiteral("Pag"), QStringLiteral("Nivel"),
                         QStringLiteral("MaxFallos"), QStringLiteral("MaxTiempo")});
    // Adding entries to an empty combo selects the first one; this clears it, so no field name
    // shows as chosen.
    cmbCampos->setCurrentIndex(-1);
    lblCampos->setBuddy(cmbCampos);
    campos->addWidget(lblCampos);
    campos->addWidget(cmbCampos, 1);
    texto->addLayout(campos);
    g->addLayout(texto, 0, 1, 1, 3);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so Carga can
    // preselect a name without overwriting the expression. Choosing a name replaces the whole
    // text.
    connect(cmbCampos, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            txtTexto->setPlainText(cmbCampos->itemText(i));
        txtTexto->setFocus();
    });

    auto* lblFuente = new QLabel(QStringLiteral("F&uente:"), this);
    lstFuente = new ListaOrdenada(this);
    lblFuente->setBuddy(lstFuente);
    lstTam = new QListWidget(this);
    lstTam->setMaximumWidth(60);
    chkBold = new QCheckBox(QStringLiteral("Ne&grita"), this);
    chkItalic = new QCheckBox(QStringLiteral("Curs&iva"), this);
    chkUnderline = new QCheckBox(QStringLiteral("&Subrayado"), this);
    auto* estilos = new QVBoxLayout;
    estilos->addWidget(chkBold);
    estilos->addWidget(chkItalic);
    estilos->addWidget(chkUnderline);
    estilos->addStretch();
    g->addWidget(lblFuente, 1, 0, Qt::AlignTop);
    g->addWidget(lstFuente, 1, 1);
    g->addWidget(lstTam, 1, 2);
    g->addLayout(estilos, 1, 3);

    lblMuestra = new QLabel(QStringLiteral("AaBbCc123"), this);
    lblMuestra->setAlignment(Qt::AlignCenter);
    lblMuestra->setFrameShape(QFrame::StyledPanel);
    lblMuestra->setMinimumHeight(73);
    g->addWidget(lblMuestra, 2, 1, 1, 3);

    auto* lblColor = new QLabel(QStringLiteral("C&olor:"), this);
    picColor = new Muestrario(this);
    lblColor->setBuddy(picColor);
    auto* lblFondo = new QLabel(QStringLiteral("&Fondo:"), this);
    picBackColor = new Muestrario(this);
    lblFondo->setBuddy(picBackColor);
    cmdTransp = new QPushButton(QStringLiteral("T&ransparente"), this);
    // An auto-default button would take Enter while it has the focus; here Enter is left to the
    // accept button.
    cmdTransp->setAutoDefault(false);
    auto* colores = new QHBoxLayout;
    colores->addWidget(picColor);
    colores->addWidget(lblFondo);
    colores->addWidget(picBackColor);
    colores->addWidget(cmdTransp);
    colores->addStretch();
    g->addWidget(lblColor, 3, 0);
    g->addLayout(colores, 3, 1, 1, 3);

    auto* lblAlign = new QLabel(QStringLiteral("Ali&neación:"), this);
    cmbAlign = new QComboBox(this);
    // The row number is stored directly as Align, from 0 for left to 3 for justified, so the order
    // of these entries is part of the data.
    cmbAlign->addItems({QStringLiteral("Izquierda"), QStringLiteral("Derecha"), QStringLiteral("Centrado"),
                        QStringLiteral("Justificado")});
    lblAlign->setBuddy(cmbAlign);
    g->addWidget(lblAlign, 4, 0);
    g->addWidget(cmbAlign, 4, 1);

    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setDefault(true);
    cmdCancelar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdCancelar);
    botones->addWidget(cmdAceptar);
    g->addLayout(botones, 5, 0, 1, 4);

    // The lists are filled before their signals are connected, so filling them does not count as a
    // change.
    for (int t : kTamaños)
        lstTam->addItem(QString::number(t));
    lstFuente->addItems(FamiliasDeFuentes());

    connect(txtTexto, &QPlainTextEdit::textChanged, this, [this] { Cambio(); });
    for (QListWidget* l : {lstFuente, lstTam})
        connect(l, &QListWidget::currentRowChanged, this, [this] { Cambio(); ActualizaMuestra(); });
    for (QCheckBox* c : {chkBold, chkItalic, chkUnderline})
        connect(c, &QCheckBox::toggled, this, [this] { Cambio(); ActualizaMuestra(); });
    // While Carga runs, copia_.Align is left alone. An item whose alignment is outside 0 to 3
    // shows no choice in the combo and keeps its own value unless the user picks one.
    connect(cmbAlign, &QComboBox::currentIndexChanged, this, [this](int i) {
        Cambio();
        if (!cargando_)
            copia_.Align = std::int16_t(i);
    });
    connect(picColor, &Muestrario::DobleClic, this, &FrmPropsEtiq::CambiaColor);
    connect(picBackColor, &Muestrario::DobleClic, this, &FrmPropsEtiq::CambiaFondo);
    connect(cmdTransp, &QPushButton::clicked, this, &FrmPropsEtiq::Transparente);
    // Acepta only checks and collects; closing the dialog is left to its callers, here and in
    // eventFilter.
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        if (Acepta())
            accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
}

void FrmPropsEtiq::Carga(const cFEItem& item)
{
    // Filling the widgets fires the same signals as the user's edits. cargando_ makes Cambio
    // ignore them, and the rollback restores it on every way out.
    const QScopedValueRollback<bool> mudo(cargando_, true);
    copia_ = item;
    campo_ = item.ItemType == TipoElemento::Campo;
    copia_.FontSize = float(RedondeaPar(item.FontSize));
    // A font that is not in the list gives -1 and leaves no row selected. Acepta then keeps the
    // name already in copia_, so the item does not lose its font.
    const int f = BuscaEnListaSinCaso(lstFuente, item.FontName);
    lstFuente->setCurrentRow(f);
    if (f < 0)
        lstFuente->clearSelection();
    // The size is matched as a whole number. A size of 11 has no row, so t stays -1 and nothing is
    // selected, while copia_.FontSize still holds 11 for Acepta to leave in place.
    int t = -1;
    for (int i = 0; i < lstTam->count(); ++i)
        if (lstTam->item(i)->text().toInt() == int(copia_.FontSize))
            t = i;
    lstTam->setCurrentRow(t);
    if (t < 0)
        lstTam->clearSelection();
    // The editor works with plain line feeds, and Acepta turns them back: "A\r\nB" is shown as
    // "A\nB" and stored as "A\r\nB" again. The replacement is done on a copy because the item is
    // const.
    txtTexto->setPlainText(QString(item.Value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (campo_) {
        setWindowTitle(Consts.value(3));
        Label1->setText(Consts.value(4));
    }
    lblCampos->setVisible(campo_);
    cmbCampos->setVisible(campo_);
    // The match ignores case but needs the whole text: " titulo " selects Titulo, while a longer
    // expression selects nothing.
    cmbCampos->setCurrentIndex(cmbCampos->findText(txtTexto->toPlainText().trimmed(), Qt::MatchFixedString));
    chkBold->setChecked(item.FontBold);
    chkItalic->setChecked(item.FontItalic);
    chkUnderline->setChecked(item.FontUnderline);
    picColor->Color(item.Color);
    picBackColor->Color(item.BackColor);
    cmbAlign->setCurrentIndex(item.Align >= 0 && item.Align <= 3 ? item.Align : -1);
    ActualizaMuestra();
    // The flags are reset last. cancelado_ starts as true, so closing the dialog by any way other
    // than Acepta counts as cancelled.
    cambiado_ = false;
    cancelado_ = true;
}

void FrmPropsEtiq::ActualizaMuestra()
{
    // Starts from the sample's present font, so a family or size with no row chosen stays as it
    // was in the sample.
    QFont f = lblMuestra->font();
    if (lstFuente->currentItem() && lstFuente->currentItem()->isSelected())
        f.setFamily(lstFuente->currentItem()->text());
    if (lstTam->currentItem())
        f.setPointSize(lstTam->currentItem()->text().toInt());
    f.setBold(chkBold->isChecked());
    f.setItalic(chkItalic->isChecked());
    f.setUnderline(chkUnderline->isChecked());
    lblMuestra->setFont(f);
}

void FrmPropsEtiq::CambiaColor()
{
    const auto c = PideColor(copia_.Color, windowTitle(), this);
    // Choosing the same colour again is not a change and does not set cambiado_.
    if (!c || *c == copia_.Color)
        return;
    copia_.Color = *c;
    picColor->Color(*c);
    Cambio();
}

void FrmPropsEtiq::CambiaFondo()
{
    // -1 stands for transparent and is no colour to start the chooser with, so white is proposed.
    // If the user accepts that white, it differs from -1 and the background becomes opaque.
    const std::int32_t inicial = copia_.BackColor == -1 ? RGB(255, 255, 255) : copia_.BackColor;
    // A cancelled choice changes nothing, a transparent background included.
    const auto c = PideColor(inicial, windowTitle(), this);
    if (!c || *c == copia_.BackColor)
        return;
    copia_.BackColor = *c;
    picBackColor->Color(*c);
    Cambio();
}

void FrmPropsEtiq::Transparente()
{
    if (copia_.BackColor == -1)
        return;
    copia_.BackColor = -1;
    picBackColor->Color(-1);
    Cambio();
}

bool FrmPropsEtiq::Acepta()
{
    if (txtTexto->toPlainText().isEmpty()) {
        Mensaje(Consts.value(campo_ ? 1 : 2), 64, windowTitle());
        txtTexto->setFocus();
        return false;
    }
    // Printed texts break their lines at CR LF.
    copia_.Value = txtTexto->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // A row can be current without being selected, for example when the list just receives the
    // focus. Only a selected row replaces the font name loaded from the item.
    if (lstFuente->currentItem() && lstFuente->currentItem()->isSelected())
        copia_.FontName = lstFuente->currentItem()->text();
    if (lstTam->currentItem() && lstTam->currentItem()->isSelected())
        copia_.FontSize = float(lstTam->currentItem()->text().toInt());
    copia_.FontBold = chkBold->isChecked();
    copia_.FontItalic = chkItalic->isChecked();
    copia_.FontUnderline = chkUnderline->isChecked();
    // Accepting without a change is reported as cancelled, so Mostrar leaves the caller's item
    // untouched.
    cancelado_ = !cambiado_;
    return true;
}

// Copies just the properties this dialog edits; the item's type and its other data are not
// written.
void FrmPropsEtiq::Escribe(cFEItem& item) const
{
    item.Value = copia_.Value;
    item.FontName = copia_.FontName;
    item.FontSize = copia_.FontSize;
    item.FontBold = copia_.FontBold;
    item.FontItalic = copia_.FontItalic;
    item.FontUnderline = copia_.FontUnderline;
    item.Color = copia_.Color;
    item.BackColor = copia_.BackColor;
    item.Align = copia_.Align;
}

bool FrmPropsEtiq::eventFilter(QObject* o, QEvent* e)
{
    // The filter is needed because the editor would take Enter for itself and type a line break.
    // Returning true keeps the key from it, also when Acepta refuses an empty text.
    if (o == txtTexto) {
        if (e->type() == QEvent::FocusIn)
            txtTexto->selectAll();
        // Enter accepts; Ctrl+Enter types a line break.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (k->modifiers() & Qt::ControlModifier) {
                    txtTexto->insertPlainText(QStringLiteral("\n"));
                } else if (Acepta()) {
                    accept();
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmPropsEtiq::Mostrar(cFEItem& item, bool& cancelado, bool nuevo)
{
    FrmPropsEtiq f;
    f.Carga(item);
    // This must follow Carga, which clears cambiado_. With nuevo set, accepting at once gives
    // cancelado_ = !true = false and the new item is written.
    f.cambiado_ = nuevo;
    f.exec();
    cancelado = f.Cancelado();
    if (!cancelado)
        f.Escribe(item);
}
