/*
 * Runs the category picker and the category search on a real test database, once per engine. The
 * tests work the dialogs through their methods, without exec, and script the prompts these raise
 * in turn, such as the name of a new category. One test stays outside the dialogs and checks just
 * how the two calling functions pack and read prompts.
 */
#include "questions/DialogosCategorias.h"
#include "questions/PanelCategorias.h"
#include "questions/frmBuscarCateg.h"
#include "questions/frmPideCateg.h"
#include "platform/PictureBox.h"
#include <QApplication>
#include <QKeyEvent>
#include "ui/TextosCortados.h"

#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "runtime/Claves.h"
#include "data/MotoresPrueba.h"
#include "platform/Avisos.h"
#include "ui/OrigenListasBD.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Each test starts with the category "/Preguntas/Tema 1" in place and its index in tema1.
class Dialogos : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        QString motivo;
        const auto prepara = [] {
            ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        if (!base.AbrePreparada(&motivo, QStringLiteral("real"), prepara))
            GTEST_SKIP() << motivo.toStdString();
        InstalaOrigenListas(&origen);
        tema1 = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema 1"));
    }
    // The installed pointer refers to the fixture's own member, so it must be withdrawn before the
    // fixture is destroyed.
    void TearDown() override { InstalaOrigenListas(nullptr); }
    BasePrueba base{GetParam() == Motor::Servidor};
    // The lambda asks for the database when it is called, not when the fixture is built, at which
    // point the base is not open yet.
    OrigenListasBD origen{[] { return &BD(); }};
    std::int32_t tema1 = 0;
};

QStringList Textos(const QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}
}

TEST_P(Dialogos, SelectorNoAceptaLaRaiz)
{
    AvisosDePrueba avisos;
    FrmPideCateg f;
    // Category 0 opens the picker at the root, which cannot be accepted: Aceptar raises a message
    // and the dialog still counts as cancelled.
    f.Carga(QStringLiteral("Mover"), QStringLiteral("Elija la categoría."), 0);
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/"));
    f.Aceptar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Debe seleccionar una categoría diferente a la categoría raiz."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Mover"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 64);
    EXPECT_TRUE(f.Cancelado());
}

TEST_P(Dialogos, SelectorDevuelveLaPreseleccionOLaNueva)
{
    AvisosDePrueba avisos;
    const std::int32_t preguntas = IndiceCategoria(QStringLiteral("/Preguntas/"));
    {
        FrmPideCateg f;
        f.Carga(QStringLiteral("T"), QStringLiteral("I"), preguntas);
        f.Aceptar();
        EXPECT_FALSE(f.Cancelado());
        EXPECT_EQ(f.Categoria(), preguntas);
    }
    {
        // Nueva, then cancel: the category stays, the preset comes back.
        avisos.Responde(QStringLiteral("X"));
        FrmPideCateg f;
        f.Carga(QStringLiteral("T"), QStringLiteral("I"), preguntas);
        // Asks for the name through the prompt, gets "X", and moves the panel into the new
        // category.
        f.Nueva();
        EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Preguntas/X/"));
        f.Cancelar();
        EXPECT_TRUE(f.Cancelado());
        EXPECT_EQ(f.Categoria(), preguntas);
        // The category was created at once, so cancelling the picker does not undo it.
        EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/X")), 0);
    }
    {
        avisos.Responde(QStringLiteral("Y"));
        FrmPideCateg f;
        f.Carga(QStringLiteral("T"), QStringLiteral("I"), preguntas);
        f.Nueva();
        f.Aceptar();
        EXPECT_EQ(f.Categoria(), IndiceCategoria(QStringLiteral("/Preguntas/Y")));
        // IndiceCategoria gives 0 for a path it cannot find, so the comparison above could pass
        // with both sides at 0.
        EXPECT_NE(f.Categoria(), 0);
    }
}

TEST_P(Dialogos, SelectorAceptaConIntroLaCategoriaResaltada)
{
    AvisosDePrueba avisos;
    FrmPideCateg f;
    f.Carga(QStringLiteral("T"), QStringLiteral("I"), IndiceCategoria(QStringLiteral("/Preguntas/")));
    cListaCategs& l = f.Panel()->Lista();
    int fila = -1;
    for (int i = 0; i < l.ODL.ListCount(); ++i)
        if (l.ODL.List(i).section(u',', 2) == QStringLiteral("Tema 1"))
            fila = i;
    // Stops before an index of -1 could be selected.
    ASSERT_GE(fila, 0);
    l.ODL.ListIndex(fila);
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the panel's list box, not to the dialog. Enter must accept the highlighted
    // row, "Tema 1", although the preset was its parent.
    QApplication::sendEvent(f.Panel()->Caja(), &intro);
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Categoria(), tema1);
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_P(Dialogos, SelectorTextosCaben)
{
    FrmPideCateg f;
    f.Carga(QStringLiteral("Guardar pregunta"), QStringLiteral("Seleccione la categoría en la que desea guardar la pregunta."),
            tema1);
    f.show();
    // Gives the layout its real sizes before the texts are measured. On failure the clipped texts
    // appear in the report.
    QCoreApplication::processEvents();
    EXPECT_EQ(TextosCortados(&f).join(u'\n').toStdString(), "");
}

TEST_P(Dialogos, NombreDeMasDeCincuentaCaracteresSeRechaza)
{
    AvisosDePrueba avisos;
    const QString largo(51, u'n');
    avisos.responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Mensaje)
            return 1;
        // The prompt being answered is already in pedidas, so a size of 1 means the first name
        // request. That one gets 51 characters; the request after the error message gets a null
        // answer, which ends the command.
        return avisos.pedidas.size() == 1 ? QVariant(largo) : QVariant();
    };
    FrmPideCateg f;
    f.Carga(QStringLiteral("T"), QStringLiteral("I"), tema1);
    f.Nueva();
    ASSERT_GE(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].mensaje,
              QStringLiteral("El nombre de una categoría no puede tener más de 50 caracteres de longitud."));
    EXPECT_EQ(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/") + largo), 0);
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Preguntas/Tema 1/"));
    // Fifty are accepted.
    avisos.responder = {};
    // With the responder cleared, the answer comes from this queue. Fifty characters is the
    // longest name allowed.
    avisos.Responde(QString(50, u'm'));
    f.Nueva();
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Tema 1/") + QString(50, u'm')), 0);
}

TEST_P(Dialogos, SelectorLargoEnsanchaElPanel)
{
    FrmPideCateg corto, largo;
    corto.Carga(QStringLiteral("T"), QStringLiteral("Elija."), tema1);
    largo.Carga(QStringLiteral("T"), QString(200, u'x'), tema1);
    EXPECT_GT(largo.Panel()->width(), corto.Panel()->width());
    auto* boton = largo.findChild<QPushButton*>(QStringLiteral("cmdAceptar"));
    // Checks that the button moved along with the wider panel, as otherwise the panel would cover
    // it.
    EXPECT_GT(boton->x(), largo.Panel()->x() + largo.Panel()->width());
}

TEST_P(Dialogos, BusquedaListaRutasYRespetaComodinesYComillas)
{
    BuscaOCreaCategoria(QStringLiteral("/Tests/Tema"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/100%_puro"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/1000 puro"));
    FrmBuscarCateg f;
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_FALSE(f.BotonAceptar()->isEnabled());

    struct Caso {
        const char* texto;
        QStringList esperadas;
    };
    // "tema ?" shows that case is ignored and that the question mark stands for one character, so
    // plain "Tema" is left out. "%_" must be matched literally; as SQL wildcards it would match
    // nearly every name. The quote in "O'Donnell" must not break the query, and finding nothing
    // gives a placeholder row.
    const Caso casos[] = {
        {"Tema", {QStringLiteral("Preguntas/Tema 1/"), QStringLiteral("Preguntas/Tema/"), QStringLiteral("Tests/Tema/")}},
        {"tema ?", {QStringLiteral("Preguntas/Tema 1/")}},
        {"%_", {QStringLiteral("Preguntas/100%_puro/")}},
        {"O'Donnell", {QStringLiteral("(No se encontraron elementos)")}},
    };
    for (const Caso& c : casos) {
        f.Nombre()->setText(QString::fromUtf8(c.texto));
        f.Buscar();
        QStringList t = Textos(f.Lista());
        EXPECT_EQ(t, c.esperadas) << c.texto;
        EXPECT_FALSE(f.BotonAceptar()->isEnabled()) << c.texto;
    }
    // The last case found nothing, so the list holds only the placeholder and must not be
    // selectable.
    EXPECT_FALSE(f.Lista()->isEnabled());

    // Empty: every category, the root as its caption.
    f.Nombre()->clear();
    f.Buscar();
    const QStringList todas = Textos(f.Lista());
    EXPECT_TRUE(todas.contains(QStringLiteral("[Raíz]")));
    EXPECT_TRUE(todas.contains(QStringLiteral("Preguntas/Tema 1/")));
    const int fila = int(todas.indexOf(QStringLiteral("Preguntas/Tema 1/")));
    f.Lista()->item(fila)->setSelected(true);
    EXPECT_TRUE(f.BotonAceptar()->isEnabled());
    f.Aceptar();
    // The rows leave out the leading slash, and the result puts it back.
    EXPECT_EQ(f.Resultado(), QStringLiteral("/Preguntas/Tema 1/"));
}

TEST_P(Dialogos, PasanPorElPuntoDeAvisos)
{
    AvisosDePrueba avisos;
    // The answers are used up in order: a category, a cancel, a path.
    avisos.Responde(tema1);
    avisos.Responde(QVariant());
    avisos.Responde(QStringLiteral("/Preguntas/"));
    // The starting 5 shows that the preset travels in the request.
    std::int32_t c = 5;
    bool cancelar = true;
    frmPideCateg::MostrarEx(QStringLiteral("T"), QStringLiteral("I"), c, cancelar);
    EXPECT_FALSE(cancelar);
    EXPECT_EQ(c, tema1);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::Categoria);
    EXPECT_EQ(avisos.pedidas[0].extra.value(QStringLiteral("categ")).toInt(), 5);
    frmPideCateg::MostrarEx(QStringLiteral("T"), QStringLiteral("I"), c, cancelar);
    EXPECT_TRUE(cancelar);
    // The cancelled call leaves the category chosen by the call before it.
    EXPECT_EQ(c, tema1);
    EXPECT_EQ(frmBuscarCateg::Mostrar(), QStringLiteral("/Preguntas/"));
}

// An engine that cannot be opened skips its tests in SetUp instead of failing them.
INSTANTIATE_TEST_SUITE_P(Motores, Dialogos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
