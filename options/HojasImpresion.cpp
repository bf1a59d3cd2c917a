/*
 * Builds two pages of the options dialog and moves their values between widgets and stored
 * options. The printing page works in three steps: Carga fills the widgets, Valida refuses bad
 * margins or a bad questions list, and Aplica writes back what the user changed. The header page
 * has no apply step: its buttons write straight into the options through Par and then refresh the
 * label, so a choice survives a cancelled dialog. That page also reads its template names again
 * when the database announces a change.
 */
#include "options/HojasImpresion.h"

#include "data/CambiosBD.h"

#include "options/LogicaOpciones.h"
#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "shell/Opciones.h"
#include "ui/FuncionesVentanas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The starting text is a filler until Carga puts the stored margin in.
QLineEdit* CajaMargen(QWidget* padre, const char* nombre)
{
    auto* t = new QLineEdit(QStringLiteral("1.27"), padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setFixedWidth(56);
    return t;
}

// Read by position in the out-of-range message: the order must match the boxes in Valida (left,
// top, right, bottom), or the message would name the wrong margin.
constexpr int kNombresMargenes[] = {TextoOpc::MargenIzquierdo, TextoOpc::MargenSuperior, TextoOpc::MargenDerecho,
                                    TextoOpc::MargenInferior};
} // namespace

HojaImpresion::HojaImpresion(FrmOpciones2& marco) : HojaOpciones(marco, 1)
{
    auto* l = new QVBoxLayout(this);
    auto* marco_ = new QGroupBox(QStringLiteral("Márgenes"), this);
    auto* g = new QGridLayout(marco_);
    txtMargenH0 = CajaMargen(marco_, "txtMargenH0");
    txtMargenV0 = CajaMargen(marco_, "txtMargenV0");
    txtMargenHF = CajaMargen(marco_, "txtMargenHF");
    txtMargenVF = CajaMargen(marco_, "txtMargenVF");
    // A margin takes three grid columns: caption, box and unit. Left and top start at column 0,
    // right and bottom at column 3, so the last unit label lands in column 5.
    const struct {
        const char16_t* texto;
        QLineEdit* caja;
        int fila, columna;
    } margenes[] = {{u"&Izquierdo:", txtMargenH0, 0, 0},
                    {u"&Superior:", txtMargenV0, 1, 0},
                    {u"&Derecho:", txtMargenHF, 0, 3},
                    {u"I&nferior:", txtMargenVF, 1, 3}};
    for (const auto& m : margenes) {
        auto* etiqueta = new QLabel(QString::fromUtf16(m.texto), marco_);
        // The buddy makes the caption's & shortcut move the focus to its box.
        etiqueta->setBuddy(m.caja);
        g->addWidget(etiqueta, m.fila, m.columna);
        g->addWidget(m.caja, m.fila, m.columna + 1);
        g->addWidget(new QLabel(QStringLiteral(" cm."), marco_), m.fila, m.columna + 2);
    }
    // Column 6 is empty and takes the spare width, which keeps the boxes beside their captions.
    g->setColumnStretch(6, 1);
    l->addWidget(marco_);
    chkDotMatrix = new QCheckBox(QStringLiteral("Impresora &matricial (desactivar sombreados)"), this);
    chkDotMatrix->setObjectName(QStringLiteral("chkDotMatrix"));
    chkPerPage = new QCheckBox(QStringLiteral("Imprimir &página a página"), this);
    chkPerPage->setObjectName(QStringLiteral("chkPerPage"));
    chkManualFeed = new QCheckBox(QStringLiteral("A&limentación manual"), this);
    chkManualFeed->setObjectName(QStringLiteral("chkManualFeed"));
    l->addWidget(chkDotMatrix);
    l->addWidget(chkPerPage);
    l->addWidget(chkManualFeed);
    auto* rotuloPorPagina = new QLabel(QStringLiteral("Número de preguntas por página de &test:"), this);
    l->addWidget(rotuloPorPagina);
    auto* fila = new QHBoxLayout;
    txtQuestionsPerPage = new QLineEdit(this);
    rotuloPorPagina->setBuddy(txtQuestionsPerPage);
    txtQuestionsPerPage->setObjectName(QStringLiteral("txtQuestionsPerPage"));
    cmdAyudaQuestionsPerPage = new QPushButton(QStringLiteral("?"), this);
    cmdAyudaQuestionsPerPage->setObjectName(QStringLiteral("cmdAyudaQuestionsPerPage"));
    cmdAyudaQuestionsPerPage->setToolTip(QStringLiteral("Ayuda"));
    cmdAyudaQuestionsPerPage->setFixedWidth(28);
    fila->addWidget(txtQuestionsPerPage, 1);
    fila->addWidget(cmdAyudaQuestionsPerPage);
    l->addLayout(fila);
    l->addStretch();
    connect(cmdAyudaQuestionsPerPage, &QPushButton::clicked, this, [this] { Ayuda(); });
}

// Margins are held in twips and shown in centimetres: 720 / 567 appears as 1,27.
void HojaImpresion::Carga()
{
    const ValoresOpciones& o = Opciones();
    txtMargenH0->setText(TwipsACm(o.LeftMargin));
    txtMargenV0->setText(TwipsACm(o.TopMargin));
    txtMargenHF->setText(TwipsACm(o.RightMargin));
    txtMargenVF->setText(TwipsACm(o.BottomMargin));
    chkDotMatrix->setChecked(o.DotMatrix);
    chkPerPage->setChecked(o.PerPage);
    chkManualFeed->setChecked(o.ManualFeed);
    txtQuestionsPerPage->setText(o.QuestionsPerPage);
}

void HojaImpresion::Ayuda()
{
    Mensaje(Texto(TextoOpc::AyudaPreguntasPorPagina), EstiloMsg::Informacion, Texto(TextoOpc::TituloAyuda));
    txtQuestionsPerPage->setFocus();
}

// Checks the margins first, then the questions list, and stops at the first refusal. It writes
// nothing to the options itself.
bool HojaImpresion::Valida()
{
    // A margin beyond the page would leave nothing to print on.
    const QLineEdit* cajas[] = {txtMargenH0, txtMargenV0, txtMargenHF, txtMargenVF};
    for (int i = 0; i < 4; ++i) {
        // The text goes through the conversion Aplica uses and back to centimetres, so the value
        // tested is the value that would be stored. 10 gives 5670 twips and passes; 10,5 goes over
        // the limit.
        const double cm = CmATwips(cajas[i]->text()) / 567.0;
        if (cm < 0 || cm > kMargenMaximoCm)
            return Rechaza(Texto(TextoOpc::MargenFueraDeRango, Texto(kNombresMargenes[i])),
                           const_cast<QLineEdit*>(cajas[i]));
    }
    QString mensaje;
    // A question may come; its answer leaves the focus on the list.
    QWidget* antes = Marco().focusWidget();
    // The focus moves before the call because the question is asked inside it.
    txtQuestionsPerPage->setFocus();
    const bool valida = ValidaPreguntasPorPagina(txtQuestionsPerPage->text(), mensaje);
    // The list was accepted, so the user goes back to the widget in use before; there may have
    // been none.
    if (valida && antes)
        antes->setFocus();
    if (!valida) {
        // An empty message means the user has just answered No to the question. A second message
        // would add nothing, so the page is brought up with the focus on the list and the dialog
        // stays open.
        if (mensaje.isEmpty()) {
            Marco().MuestraHoja(Indice(), false);
            txtQuestionsPerPage->setFocus();
            return false;
        }
        return Rechaza(mensaje, txtQuestionsPerPage);
    }
    return true;
}

// Takes over just the widgets that were changed. Ranges are not checked here, so Valida must have
// passed first.
void HojaImpresion::Aplica()
{
    ValoresOpciones& o = Opciones();
    // A margin shown in centimetres reads back a little off the stored twips.
    const auto margen = [this](float& valor, const QLineEdit* t) {
        // 700 twips shows as 1,23, which reads back as about 697: without this test, accepting an
        // untouched page would shift the margin.
        if (Cambiado(t))
            valor = CmATwips(t->text());
    };
    margen(o.LeftMargin, txtMargenH0);
    margen(o.RightMargin, txtMargenHF);
    margen(o.TopMargin, txtMargenV0);
    margen(o.BottomMargin, txtMargenVF);
    TomaSiCambio(o.DotMatrix, chkDotMatrix);
    TomaSiCambio(o.PerPage, chkPerPage);
    TomaSiCambio(o.ManualFeed, chkManualFeed);
    TomaSiCambio(o.QuestionsPerPage, txtQuestionsPerPage);
}

// A header uses two grid rows, the caption and below it the name with its two buttons, which is
// why the second test header starts at row 2. The table's order is the row number that Par, Elige
// and Quita take.
HojaEncabezados::HojaEncabezados(FrmOpciones2& marco) : HojaOpciones(marco, 2)
{
    auto* l = new QVBoxLayout(this);
    auto* tests = new QGroupBox(QStringLiteral("Tests"), this);
    auto* correctores = new QGroupBox(QStringLiteral("Correctores"), this);
    auto* gt = new QGridLayout(tests);
    auto* gc = new QGridLayout(correctores);
    const struct {
        QGroupBox* marco;
        QGridLayout* rejilla;
        int fila;
        const char16_t* texto;
        const char* nombre;
    } filas[] = {{tests, gt, 0, u"Encabezado de la primera página:", "TestEnc1"},
                 {tests, gt, 2, u"Encabezado de las siguientes páginas:", "TestEnc2"},
                 {correctores, gc, 0, u"Encabezado:", "CorrEnc"}};
    for (int i = 0; i < 3; ++i) {
        const auto& f = filas[i];
        f.rejilla->addWidget(new QLabel(QString::fromUtf16(f.texto), f.marco), f.fila, 0, 1, 3);
        lblNombre[i] = new QLabel(f.marco);
        lblNombre[i]->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(f.nombre));
        lblNombre[i]->setFrameShape(QFrame::StyledPanel);
        lblNombre[i]->setFrameShadow(QFrame::Sunken);
        cmdSel[i] = new QPushButton(QStringLiteral("..."), f.marco);
        cmdSel[i]->setObjectName(QStringLiteral("cmdSel") + QString::fromLatin1(f.nombre));
        cmdSel[i]->setToolTip(QStringLiteral("Elegir la plantilla"));
        cmdSel[i]->setFixedWidth(28);
        cmdDel[i] = new QPushButton(QStringLiteral("X"), f.marco);
        cmdDel[i]->setObjectName(QStringLiteral("cmdDel") + QString::fromLatin1(f.nombre));
        cmdDel[i]->setToolTip(QStringLiteral("Quitar el encabezado"));
        cmdDel[i]->setFixedWidth(28);
        f.rejilla->addWidget(lblNombre[i], f.fila + 1, 0);
        f.rejilla->addWidget(cmdSel[i], f.fila + 1, 1);
        f.rejilla->addWidget(cmdDel[i], f.fila + 1, 2);
        f.rejilla->setColumnStretch(0, 1);
        // The index is captured by value because the loop variable is gone when a click arrives.
        connect(cmdSel[i], &QPushButton::clicked, this, [this, i] { Elige(i); });
        connect(cmdDel[i], &QPushButton::clicked, this, [this, i] { Quita(i); });
    }
    l->addWidget(tests);
    l->addWidget(correctores);
    l->addStretch();
    // A restore from the backup page may take a template's row or rename it.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] { Carga(); });
}

// Gives a reference into the live options, so a write through it needs no Aplica. Any row other
// than 0 or 1 falls to the answer key header.
ParOpcion& HojaEncabezados::Par(int fila) const
{
    ValoresOpciones& o = Opciones();
    return fila == 0 ? o.TestEnc1 : fila == 1 ? o.TestEnc2 : o.CorrEnc;
}

// The pair 0,0 means no header and is not looked up. A pair whose template is gone shows the same
// text as no header, but keeps its value.
void HojaEncabezados::MuestraNombre(int fila)
{
    const ParOpcion& p = Par(fila);
    QString nombre;
    if (EntornoDialogoOpciones().NombreFormulario && (p.a != 0 || p.b != 0))
        nombre = EntornoDialogoOpciones().NombreFormulario(p.a, p.b);
    lblNombre[fila]->setText(nombre.isEmpty() ? Texto(TextoOpc::SinFormulario) : QLatin1Char(' ') + nombre);
}

void HojaEncabezados::Carga()
{
    for (int i = 0; i < 3; ++i)
        MuestraNombre(i);
}

// The picker works with one index while the options hold a pair, so the pair is turned into an
// index on the way in and back into a pair on the way out.
void HojaEncabezados::Elige(int fila)
{
    const EntornoOpciones& e = EntornoDialogoOpciones();
    if (!e.SeleccionaFormulario) {
        Mensaje(Texto(TextoOpc::SinEleccionPlantillas), EstiloMsg::Informacion, Marco().windowTitle());
        return;
    }
    ParOpcion& p = Par(fila);
    const std::int32_t actual = e.IndiceDe ? e.IndiceDe(QStringLiteral("Formularios"), p.a, p.b) : 0;
    const std::int32_t elegida = e.SeleccionaFormulario(actual);
    // 0 means no choice was made: the pair and the label stay.
    if (elegida == 0)
        return;
    const auto [creador, codigo] = e.CodigoDe ? e.CodigoDe(QStringLiteral("Formularios"), elegida)
                                              : std::pair<std::int32_t, std::int32_t>(0, 0);
    p.a = creador;
    p.b = codigo;
    MuestraNombre(fila);
}

void HojaEncabezados::Quita(int fila)
{
    // In row order and indexed without a check, so the row must be 0 to 2.
    constexpr int preguntas[] = {TextoOpc::QuitaEncabezado1, TextoOpc::QuitaEncabezado2, TextoOpc::QuitaEncabezadoCorr};
    if (Mensaje(Texto(preguntas[fila]), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2,
                Marco().windowTitle())
        != RespuestaMsg::Si)
        return;
    // A fresh pair is 0,0, which MuestraNombre shows as no header.
    Par(fila) = ParOpcion{};
    MuestraNombre(fila);
}
