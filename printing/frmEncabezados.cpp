/*
 * Lets the user assign a stored template to each of three headers: first test page, following test
 * pages and answer-key sheets. A row number from 0 to 2 ties everything together, indexing
 * Claves(), the name labels and the buttons. Elige and Quita pass the new creator and code to the
 * Entradas() hooks at once and update the label, while the settings file is written a single time,
 * in done(). A hook that is not set is skipped, so the dialog also works without them.
 */
#include "printing/frmEncabezados.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "printing/ComunPlantillas.h"
#include "printing/frmSelForm.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
const QString kTabla = QStringLiteral("Formularios");
}

// The position in this list is the row number, so reordering it would attach the labels, questions
// and buttons to the wrong settings.
const QStringList& FrmEncabezados::Claves()
{
    static const QStringList c{QStringLiteral("TestEnc1"), QStringLiteral("TestEnc2"), QStringLiteral("CorrEnc")};
    return c;
}

FrmEncabezados::FrmEncabezados(QWidget* padre) : QDialog(padre ? padre : ContextoUI::VentanaPrincipal())
{
    setObjectName(QStringLiteral("frmEncabezados"));
    setWindowTitle(QStringLiteral("Encabezados y pies de página"));
    // Read by position: 1, 2 and 4 are the questions asked by Quita and 3 is the text for no
    // template. Entry 0 is a filler that makes the numbering start at 1. The list is completed
    // before the rows are built, because they read entry 3.
    Consts = {QString(),
              QStringLiteral("¿Desea eliminar el encabezado de la primera página del test?"),
              QStringLiteral("¿Desea eliminar el encabezado de la segunda y siguientes páginas del test?"),
              QStringLiteral("(ninguno)"),
              QStringLiteral("¿Desea eliminar el encabezado de los correctores?")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmEncabezados"), Consts);

    auto* v = new QVBoxLayout(this);
    auto fila = [this](QGridLayout* g, int f, const QString& texto, int indice, bool activa) {
        auto* l = new QLabel(texto, this);
        auto* nombre = new QLabel(QStringLiteral(" ") + Consts.value(3), this);
        nombre->setFrameShape(QFrame::StyledPanel);
        nombre->setMinimumWidth(220);
        auto* elige = new QPushButton(QStringLiteral("…"), this);
        elige->setMaximumWidth(32);
        elige->setAutoDefault(false);
        auto* quita = new QPushButton(this);
        quita->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        quita->setMaximumWidth(32);
        quita->setAutoDefault(false);
        l->setBuddy(elige);
        g->addWidget(l, f * 2, 0, 1, 3);
        g->addWidget(nombre, f * 2 + 1, 0);
        g->addWidget(elige, f * 2 + 1, 1);
        g->addWidget(quita, f * 2 + 1, 2);
        if (!activa) {
            // No setting holds a footer.
            for (QWidget* w : {static_cast<QWidget*>(l), static_cast<QWidget*>(nombre), static_cast<QWidget*>(elige),
                               static_cast<QWidget*>(quita)})
                w->setEnabled(false);
            // Leaves before indice is used: the footer row passes -1, which is no valid position
            // in Claves() or etiquetas_.
            return;
        }
        elige->setObjectName(QStringLiteral("cmdSel") + Claves()[indice]);
        quita->setObjectName(QStringLiteral("cmdDel") + Claves()[indice]);
        quita->setToolTip(QStringLiteral("Quitar"));
        etiquetas_[indice] = nombre;
        // indice is captured by value, since the click comes long after this call has ended.
        connect(elige, &QPushButton::clicked, this, [this, indice] { Elige(indice); });
        connect(quita, &QPushButton::clicked, this, [this, indice] { Quita(indice); });
    };
    auto* test = new QGroupBox(QStringLiteral("Tests"), this);
    auto* gt = new QGridLayout(test);
    fila(gt, 0, QStringLiteral("Encabezado de la &primera página:"), 0, true);
    fila(gt, 1, QStringLiteral("Encabezado de las &siguientes páginas:"), 1, true);
    auto* corr = new QGroupBox(QStringLiteral("Correctores"), this);
    auto* gc = new QGridLayout(corr);
    fila(gc, 0, QStringLiteral("&Encabezado:"), 2, true);
    fila(gc, 1, QStringLiteral("Pie:"), -1, false);
    v->addWidget(test);
    v->addWidget(corr);
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(cmdCerrar);
    v->addLayout(b);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
    // Needs the labels that the rows have just stored in etiquetas_.
    for (int i = 0; i < 3; ++i)
        Muestra(i);
    FijaTamañoDialogo(*this);
}

FrmEncabezados::~FrmEncabezados()
{
    ContextoUI::OlvidaFormulario(this);
}

void FrmEncabezados::MuestraNombrePlantilla(QLabel* etiqueta, std::int32_t creador, std::int32_t codigo)
{
    // Creator 0 stands for no template and spares the lookup. A pair that matches no stored
    // template gives index 0 too, so a deleted template reads as "(ninguno)".
    const std::int32_t i = creador == 0 ? 0 : IndicePorCodigo(kTabla, creador, codigo);
    etiqueta->setText(QStringLiteral(" ")
                      + (i != 0 ? CampoTexto(kTabla, QStringLiteral("Nombre"), i) : Consts.value(3)));
}

void FrmEncabezados::Muestra(int fila)
{
    // Both stay 0, meaning no template, when the hook is not set or leaves them alone.
    std::int32_t c = 0, n = 0;
    if (Entradas().LeeEncabezado)
        Entradas().LeeEncabezado(Claves()[fila], c, n);
    try {
        MuestraNombrePlantilla(etiquetas_[fila], c, n);
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
    }
}

void FrmEncabezados::Elige(int fila)
{
    try {
        std::int32_t c = 0, n = 0;
        if (Entradas().LeeEncabezado)
            Entradas().LeeEncabezado(Claves()[fila], c, n);
        const std::int32_t actual = c == 0 ? 0 : IndicePorCodigo(kTabla, c, n);
        const std::int32_t elegida = FrmSelForm::Mostrar(actual);
        // 0 means that nothing was chosen, and the setting stays as it was.
        if (elegida == 0)
            return;
        if (Entradas().PonEncabezado)
            Entradas().PonEncabezado(Claves()[fila], CampoLong(kTabla, QStringLiteral("Creador"), elegida),
                                     CampoLong(kTabla, QStringLiteral("Cod"), elegida));
        etiquetas_[fila]->setText(QStringLiteral(" ") + CampoTexto(kTabla, QStringLiteral("Nombre"), elegida));
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
    }
}

void FrmEncabezados::Quita(int fila)
{
    // Row 2 takes message 4 because position 3 holds "(ninguno)".
    const int mensaje = fila == 0 ? 1 : fila == 1 ? 2 : 4;
    if (Mensaje(Consts.value(mensaje), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, windowTitle()) != RespuestaMsg::Si)
        return;
    if (Entradas().PonEncabezado)
        Entradas().PonEncabezado(Claves()[fila], 0, 0);
    etiquetas_[fila]->setText(QStringLiteral(" ") + Consts.value(3));
}

void FrmEncabezados::done(int r)
{
    // However the window closes, the settings file is written.
    if (!guardado_) {
        guardado_ = true;
        if (Entradas().GuardaOpciones)
            Entradas().GuardaOpciones(windowTitle());
    }
    QDialog::done(r);
}
