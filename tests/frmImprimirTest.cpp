/*
 * Asks whether a printed test should mark the correct answers, starting from the caller's current
 * setting. frmImprimirTest::Mostrar sends the question as a request and turns the reply back into
 * two flags, while the dialog class holds the window itself. The two functions at the end keep
 * replaceable callbacks for the print options and the preview.
 */
#include "tests/frmImprimirTest.h"

#include "platform/Avisos.h"
#include "tests/OpcionesImpresion.h"
#include "ui/ContextoUI.h"

#include <QCheckBox>
#include <QPushButton>

FrmImprimirTest::FrmImprimirTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmImprimirTest"));
    setWindowTitle(QStringLiteral("Opciones de impresión"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    chkMarcarRespuestasCorrectas = new QCheckBox(QStringLiteral("&Marcar las respuestas correctas de cada pregunta"), this);
    chkMarcarRespuestasCorrectas->setObjectName(QStringLiteral("chkMarcarRespuestasCorrectas"));
    // The box takes its natural size first, because its width decides that of the window.
    chkMarcarRespuestasCorrectas->adjustSize();
    chkMarcarRespuestasCorrectas->move(12, 14);
    // At least 300, otherwise the box plus 12 pixels on each side: a box of 310 gives 334.
    const int ancho = std::max(300, chkMarcarRespuestasCorrectas->width() + 24);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // The buttons are placed from the right edge: with a width of 300, Cancelar is at x = 198 and
    // Aceptar at 100.
    cmdCancelar->setGeometry(ancho - 12 - 90, 48, 90, 25);
    cmdAceptar->setGeometry(cmdCancelar->x() - 8 - 90, 48, 90, 25);
    cmdAceptar->setDefault(true);
    setFixedSize(ancho, 84);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    // Esc and the close box cancel too.
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Call it before showing the dialog. After a cancel, Marcar still gives the value passed here.
void FrmImprimirTest::Carga(bool marcar)
{
    ContextoUI::LocalizaFormulario(this);
    cancelado_ = true;
    marcar_ = marcar;
    chkMarcarRespuestasCorrectas->setChecked(marcar);
}

void FrmImprimirTest::Aceptar()
{
    marcar_ = chkMarcarRespuestasCorrectas->isChecked();
    cancelado_ = false;
    accept();
}

// marcar goes in as the initial state, sent as "1" or "0", and is overwritten only when there is
// an answer.
void frmImprimirTest::Mostrar(bool& cancelado, bool& marcar)
{
    Peticion p;
    p.tipo = TipoPeticion::ImprimirTest;
    p.titulo = QStringLiteral("Opciones de impresión");
    p.valor = marcar ? QStringLiteral("1") : QStringLiteral("0");
    const QVariant r = Pregunta(p);
    cancelado = r.isNull() || !r.isValid();
    if (!cancelado) marcar = r.toBool();
}

// Returns a reference to a static, so assigning to the result installs the callback for later
// calls. It starts empty, and calling an empty std::function throws, so test it first.
std::function<void(bool& cancelado, bool& marcar)>& OpcionesImpresionTest()
{
    static std::function<void(bool&, bool&)> f;
    return f;
}

// Works like OpcionesImpresionTest: one shared callback, empty until somebody assigns it.
std::function<void(const DocumentoTest& documento)>& VistaPreviaTest()
{
    static std::function<void(const DocumentoTest&)> f;
    return f;
}
