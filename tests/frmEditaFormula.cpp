/*
 * Edits a formula as plain text, typed directly or built with an on-screen keypad. The table in
 * Teclas gives each key its caption, its appended text and, through its index, its place in the
 * window. A click runs Tecla, which lets AñadeTecla decide on the blank and writes the result back
 * to the box. Carga must run before the dialog is shown, and only Aceptar makes Resultado return
 * the text.
 */
#include "tests/frmEditaFormula.h"

#include "ui/ContextoUI.h"
#include "ui/TeclasAcceso.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

// An empty string is not numeric, which is what makes the first digit of an empty formula get a
// blank. Neither is "10": just single characters count.
bool EsTeclaNumerica(const QString& texto)
{
    return texto == QStringLiteral(".") || (texto.size() == 1 && texto[0] >= u'0' && texto[0] <= u'9');
}

// Looks only at the last character of the formula. "(" and "1" give "(1", "1" and "0" give "10",
// "10" and ")" give "10)", but "3" and ">=" give "3 >=". An empty formula has no last character,
// so "5" becomes " 5".
QString AñadeTecla(const QString& formula, const QString& tecla)
{
    const QString ultimo = formula.right(1);
    bool pegado;
    if (EsTeclaNumerica(tecla))
        pegado = ultimo == QStringLiteral("(") || EsTeclaNumerica(ultimo);
    else
        pegado = tecla == QStringLiteral(")") || ultimo == QStringLiteral("(");
    return formula + (pegado ? QString() : QStringLiteral(" ")) + tecla;
}

// The order is tied to the constructor, which places the keys by index ranges: 0-8 digits, 9 the
// zero, 10 the point, 11-22 operators, 23-25 logical words, 26 onwards variables. Moving or adding
// an entry means changing those ranges too.
const std::array<const char16_t*, FrmEditaFormula::NumTeclas>& FrmEditaFormula::Teclas()
{
    static const std::array<const char16_t*, NumTeclas> t = {
        u"7", u"8",  u"9", u"4", u"5",  u"6",  u"1",  u"2",  u"3",  u"0",        u".", u"+",
        u"-", u"*",  u"/", u"(", u")",  u"=",  u"<>", u"<",  u">",  u"<=",       u">=", u"Y",
        u"O", u"NO", u"NumPregs", u"NumCorr", u"NumIncorr", u"NumBlancas", u"Tiempo", u"MaxFallos", u"MaxTiempo",
        u"Nota"};
    return t;
}

FrmEditaFormula::FrmEditaFormula(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmEditaFormula"));
    setWindowTitle(QStringLiteral("Editar fórmula"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* l = new QLabel(QStringLiteral("&Introduzca o modifique la fórmula y pulse Aceptar."), this);
    l->setObjectName(QStringLiteral("Label1"));
    l->move(8, 8);
    txtForm = new QPlainTextEdit(this);
    txtForm->setObjectName(QStringLiteral("txtForm"));
    txtForm->setGeometry(8, 26, 340, 60);
    // Tab moves on to the next control instead of putting a tab character into the formula.
    txtForm->setTabChangesFocus(true);
    l->setBuddy(txtForm);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setGeometry(360, 26, 82, 25);
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(360, 58, 82, 25);
    // Calculator block, operators beside it, words below, variables right.
    const int y0 = 96, k = 28;
    auto coloca = [&](int i, int x, int y, int w) {
        auto* b = new QPushButton(QString::fromUtf16(Teclas()[std::size_t(i)]), this);
        b->setObjectName(QStringLiteral("cmdTecla%1").arg(i));
        b->setGeometry(x, y, w, k - 2);
        // A focused auto-default button would take Enter away from Aceptar.
        b->setAutoDefault(false);
        // A mouse click does not move the focus to the key; Tab still reaches it.
        b->setFocusPolicy(Qt::TabFocus);
        // The keypad types what the keyboard can type itself.
        b->setProperty(kTeclaEscrita, true);
        connect(b, &QPushButton::clicked, this, [this, i] { Tecla(i); });
        cmdTecla[std::size_t(i)] = b;
    };
    for (int i = 0; i < 9; ++i)
        coloca(i, 8 + (i % 3) * k, y0 + (i / 3) * k, k - 2);
    coloca(9, 8, y0 + 3 * k, 2 * k - 2);
    coloca(10, 8 + 2 * k, y0 + 3 * k, k - 2);
    // Twelve operators in rows of four: key 22 gives j = 11, so column 3 of row 2.
    for (int i = 11; i <= 22; ++i) {
        const int j = i - 11;
        coloca(i, 8 + 3 * k + 8 + (j % 4) * k, y0 + (j / 4) * k, k - 2);
    }
    for (int i = 23; i <= 25; ++i)
        coloca(i, 8 + 3 * k + 8 + (i - 23) * 36, y0 + 3 * k, 34);
    // The variables run down in columns of four: 26-29 at x = 240, 30-33 at x = 342.
    for (int i = 26; i < NumTeclas; ++i) {
        const int j = i - 26;
        coloca(i, 240 + (j / 4) * 102, y0 + (j % 4) * k, 100);
    }
    setFixedSize(450, y0 + 4 * k + 8);
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmEditaFormula::Aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmEditaFormula::Carga(const QString& formula, const QString& titulo)
{
    ContextoUI::LocalizaFormulario(this);
    // Back to cancelled, so a reused dialog does not return the formula accepted last time.
    cancelado_ = true;
    resultado_.clear();
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Editar fórmula") : titulo);
    txtForm->setPlainText(formula);
    txtForm->moveCursor(QTextCursor::End);
    txtForm->setFocus();
}

// Appends at the end wherever the caret stands, because the whole text is rebuilt and set again.
// An index outside the table is ignored.
void FrmEditaFormula::Tecla(int i)
{
    if (i < 0 || i >= NumTeclas)
        return;
    txtForm->setPlainText(AñadeTecla(txtForm->toPlainText(), QString::fromUtf16(Teclas()[std::size_t(i)])));
    txtForm->moveCursor(QTextCursor::End);
    txtForm->setFocus();
}

void FrmEditaFormula::Aceptar()
{
    cancelado_ = false;
    resultado_ = txtForm->toPlainText();
    accept();
}
