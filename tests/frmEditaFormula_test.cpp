/*
 * Checks how keys are joined to a formula and what the dialog returns when accepted, emptied or
 * cancelled. The tests drive the real widgets without showing them, by clicking buttons or calling
 * the methods directly. The last one answers the request through AvisosDePrueba, so no dialog has
 * to be operated.
 */
#include "tests/frmEditaFormula.h"

#include "platform/Avisos.h"
#include "shell/Globales.h"
#include "tests/DialogosTests.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Finds a key by its caption, so the tests do not depend on its position; -1 means there is no
// such key.
int Indice(const QString& tecla)
{
    for (int i = 0; i < FrmEditaFormula::NumTeclas; ++i)
        if (QString::fromUtf16(FrmEditaFormula::Teclas()[std::size_t(i)]) == tecla)
            return i;
    return -1;
}

TEST(Teclado, TeclasSobreUnaFormulaVacia)
{
    // Each expected formula begins with a blank because its first key lands on empty text. In the
    // last case the second "(" is joined to the first, while "Y" after ")" is set apart.
    const struct {
        QStringList teclas;
        QString formula;
    } casos[] = {
        {{u"("_s, u"NumCorr"_s, u"*"_s, u"1"_s, u"0"_s, u")"_s, u"/"_s, u"NumPregs"_s}, u" (NumCorr * 10) / NumPregs"_s},
        {{u"1"_s, u"."_s, u"5"_s}, u" 1.5"_s},
        {{u"5"_s, u"+"_s, u"2"_s}, u" 5 + 2"_s},
        {{u"NO"_s, u"("_s}, u" NO ("_s},
        {{u"5"_s}, u" 5"_s},
        {{u"("_s, u"("_s, u"3"_s, u")"_s, u")"_s, u"Y"_s, u"Nota"_s, u">="_s, u"5"_s}, u" ((3)) Y Nota >= 5"_s},
    };
    for (const auto& c : casos) {
        FrmEditaFormula f;
        f.Carga({}, u"Fórmula de nota"_s);
        for (const QString& t : c.teclas) {
            ASSERT_GE(Indice(t), 0) << t.toStdString();
            // The click covers the whole way from button to text box; the loop further down
            // expects the same from AñadeTecla alone.
            f.cmdTecla[std::size_t(Indice(t))]->click();
        }
        EXPECT_EQ(f.txtForm->toPlainText(), c.formula);
        QString s;
        for (const QString& t : c.teclas)
            s = AñadeTecla(s, t);
        EXPECT_EQ(s, c.formula);
    }
}

TEST(Teclado, LasTeclasAñadenAlFinal)
{
    FrmEditaFormula f;
    f.Carga(u"NumCorr > 3"_s, u"Fórmula de corrección"_s);
    EXPECT_EQ(f.windowTitle(), u"Fórmula de corrección"_s);
    // "NumCorr > 3" has 11 characters, so position 11 is its end.
    EXPECT_EQ(f.txtForm->textCursor().position(), 11);
    QTextCursor c = f.txtForm->textCursor();
    // The caret goes inside the first word to show that keys still append at the end.
    c.setPosition(2);
    f.txtForm->setTextCursor(c);
    f.Tecla(Indice(u"Y"_s));
    f.Tecla(Indice(u"NumBlancas"_s));
    EXPECT_EQ(f.txtForm->toPlainText(), u"NumCorr > 3 Y NumBlancas"_s);
    f.Aceptar();
    EXPECT_EQ(f.Resultado(), u"NumCorr > 3 Y NumBlancas"_s);
}

// Accepting an emptied box and cancelling both compare equal to an empty string, so a caller
// cannot tell them apart by the text.
TEST(Teclado, VacioYCancelarDanLoMismo)
{
    FrmEditaFormula f;
    f.Carga(u"Nota"_s, u"T"_s);
    f.txtForm->clear();
    f.Aceptar();
    EXPECT_EQ(f.Resultado(), QString());
    FrmEditaFormula g;
    g.Carga(u"Nota"_s, u"T"_s);
    g.cmdCancelar->click();
    EXPECT_EQ(g.Resultado(), QString());
}

TEST(Teclado, EditaFormulaPasaPorLaCostura)
{
    AvisosDePrueba avisos;
    avisos.Responde(u" 5 + 2"_s);
    EXPECT_EQ(EditaFormula(u"5"_s, u"Fórmula de nota"_s), u" 5 + 2"_s);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::EditaFormula);
    EXPECT_EQ(avisos.pedidas[0].valor, u"5"_s);
    EXPECT_EQ(avisos.pedidas[0].titulo, u"Fórmula de nota"_s);
    // The one prepared answer is used up, so this second request comes back empty.
    EXPECT_EQ(EditaFormula(u"5"_s, u"x"_s), QString());
}

} // namespace
