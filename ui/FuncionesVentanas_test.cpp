/*
 * Checks the window helpers on real lists and combos that are never shown, with AvisosDePrueba
 * answering the questions and recording them. The texts and the splash function set in ContextoUI
 * outlive a test, so each test that sets one clears it before it ends.
 */
#include "ui/FuncionesVentanas.h"

#include "platform/Avisos.h"
#include "ui/ContextoUI.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

TEST(FuncionesVentanas, SeleccionPorItemData)
{
    QListWidget l;
    // The datum 8 appears twice, at rows 1 and 2, to show that the first match wins.
    for (int d : {5, 8, 8, 0}) {
        auto* it = new QListWidgetItem(QString::number(d), &l);
        it->setData(Qt::UserRole, d);
    }
    // Starts on the last row, so that reaching row 1 can only come from the search.
    l.setCurrentRow(3);
    SeleccionaItemDataLista(&l, 8);
    EXPECT_EQ(l.currentRow(), 1);
    // No entry holds 42, so row 1 must stay current.
    SeleccionaItemDataLista(&l, 42);
    EXPECT_EQ(l.currentRow(), 1);
    QComboBox c;
    c.addItem(QStringLiteral("a"), 3);
    c.addItem(QStringLiteral("b"), 4);
    SeleccionaItemDataCombo(&c, 4);
    EXPECT_EQ(c.currentIndex(), 1);
    SeleccionaItemDataCombo(&c, 9);
    EXPECT_EQ(c.currentIndex(), 1);
}

TEST(FuncionesVentanas, PreguntasPorPagina)
{
    struct Caso {
        const char* lista;
        bool valida;
        const char* comienzo;  // of the message; "" for none
    };
    const Caso casos[] = {
        {"5,5,10", true, ""},
        {"", false, "La lista de preguntas por página está vacía"},
        {"5,", false, "La lista de preguntas por página no debe terminar en una coma"},
        {"5,,5", false, "La lista de preguntas por página es incorrecta. Hay dos o más comas"},
        {",5", false, "La lista de preguntas por página es incorrecta. Hay dos o más comas"},
        {"5,x", false, "La lista de preguntas por página es incorrecta. Hay un elemento que no es numérico"},
        {"5,0", false, "La lista de preguntas por página es incorrecta. Hay un elemento que no está en el rango"},
        {"101", false, "La lista de preguntas por página es incorrecta. Hay un elemento que no está en el rango"},
        {" 5 ,7", true, ""},
        {"100", true, ""},
    };
    AvisosDePrueba avisos;
    // Answers Yes to each question, so "100" passes after being asked about, while "101" fails the
    // range check before any question.
    avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::Si); };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        // Starts with text in it, to show that a valid list leaves the message empty and not as it
        // was.
        QString m = QStringLiteral("previo");
        EXPECT_EQ(ValidaPreguntasPorPagina(QString::fromUtf8(c.lista), m), c.valida);
        if (*c.comienzo)
            EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.comienzo))) << m.toStdString();
        else
            EXPECT_TRUE(m.isEmpty());
    }
}

TEST(FuncionesVentanas, MasDeDiezPreguntaUnaVez)
{
    AvisosDePrueba avisos;
    avisos.Responde(RespuestaMsg::Si);
    QString m;
    // Both pages exceed 10, yet only one question may be recorded.
    EXPECT_TRUE(ValidaPreguntasPorPagina(QStringLiteral("12,12"), m));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    // 4 is the Yes/No buttons and 32 the question icon.
    EXPECT_EQ(avisos.pedidas[0].estilo, 4 + 32);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.endsWith(QStringLiteral("¿Desea continuar?")));
    EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(QStringLiteral("permitido, no es recomendable")));

    avisos.Responde(RespuestaMsg::No);
    m = QStringLiteral("x");
    // The 5 passes without a question, 12 asks and No refuses the list; the earlier "x" must be
    // gone from the message.
    EXPECT_FALSE(ValidaPreguntasPorPagina(QStringLiteral("5,12"), m));
    EXPECT_TRUE(m.isEmpty());
    // Unanswered, the box's default (Yes) goes on.
    EXPECT_TRUE(ValidaPreguntasPorPagina(QStringLiteral("11"), m));
    // A locale's text replaces the built-in one.
    ContextoUI::PonMensajesGenerales([](int n) { return n == 74 ? QStringLiteral("Empty list.") : QString(); });
    // An empty list asks for text 74, the one number the installed function translates.
    ValidaPreguntasPorPagina(QString(), m);
    EXPECT_EQ(m, QStringLiteral("Empty list."));
    // The trailing comma asks for text 75, for which the function returns an empty string, so the
    // built-in Spanish text stays.
    ValidaPreguntasPorPagina(QStringLiteral("5,"), m);
    EXPECT_TRUE(m.startsWith(QStringLiteral("La lista")));
    ContextoUI::PonMensajesGenerales({});
}

TEST(FuncionesVentanas, EstadoSplash)
{
    QList<int> pedidos;
    EstadoSplash(2);  // nothing installed: nothing happens
    ContextoUI::PonSplash([&](int c) { pedidos << c; });
    // 0 and 7 are not splash codes and must not reach the function, so only 2, 3 and 1 are noted,
    // in the order of the calls.
    for (int c : {2, 3, 1, 0, 7})
        EstadoSplash(std::int16_t(c));
    EXPECT_EQ(pedidos, (QList<int>{2, 3, 1}));
    // The function holds a reference to pedidos, so it has to be removed before that list goes out
    // of scope.
    ContextoUI::PonSplash({});
}

TEST(FuncionesVentanas, SoloLaEntradaUnicaSeSelecciona)
{
    struct Caso {
        int entradas;
        bool habilitada, seleccionada;
    };
    // One enabled entry is the only case that selects; two entries, none, or a disabled list must
    // be left alone.
    for (const Caso c : {Caso{1, true, true}, Caso{2, true, false}, Caso{0, true, false}, Caso{1, false, false}}) {
        QListWidget l;
        // Each item is added to the list by its constructor and is deleted with it.
        for (int i = 0; i < c.entradas; ++i) new QListWidgetItem(QString::number(i), &l);
        l.setEnabled(c.habilitada);
        // Clears the current row and the selection, so that whatever is found afterwards was set
        // by SeleccionaUnica.
        l.setCurrentRow(-1);
        l.clearSelection();
        EXPECT_EQ(SeleccionaUnica(&l), c.seleccionada) << c.entradas;
        EXPECT_EQ(l.selectedItems().size(), c.seleccionada ? 1 : 0);
        EXPECT_EQ(l.currentRow(), c.seleccionada ? 0 : -1);
    }
}
