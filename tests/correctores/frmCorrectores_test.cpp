/*
 * These tests drive the answer keys window against a real database and run once for each engine
 * listed at the end. A test writes its keys, opens the window with Abre, scripts the answers of
 * the dialogs with Contesta and calls a verb or sends keys. It then compares the widgets, the
 * stored row and the messages asked for. Keys are written before Abre so that the first fill finds
 * them; rows changed later by SQL stay unknown to the window until it reads again, and several
 * tests rely on that. Contesta has to come before the call that opens the dialog, because the
 * answer is taken during that call.
 */
#include "data/CambiosBD.h"
#include "questions/Procedimientos.h"
#include "questions/VisoresElementos.h"
#include "tests/DialogosTests.h"
#include "tests/correctores/DialogosCorrectores.h"
#include "tests/correctores/PruebaCorrectores.h"
#include "tests/correctores/frmSelCorrector.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

namespace {
// Adds to the shared fixture the two ways a new-key dialog can answer, by writing the key itself
// or by only handing back what was typed, and a check of the state of a menu entry.
class Correctores : public PruebaCorrectores {
protected:
    // The new-key dialog as the seam answers it: a key with that title.
    std::function<QVariant(const Peticion&)> NuevaClave(const QString& titulo)
    {
        // The title is captured by value because the lambda runs after this method has returned.
        // The key is written only when the window asks for the dialog, so a window that never asks
        // leaves the table unchanged.
        return [this, titulo](const Peticion&) -> QVariant { return Corrector(titulo); };
    }
    // The new-key dialog asked to write nothing: what was typed.
    static std::function<QVariant(const Peticion&)> DatosClave(const QString& titulo, const QString& categ = {},
                                                               const QString& notas = {})
    {
        // The three strings are copied into the lambda, as the references end with the call.
        // Importar is scripted with this form because it creates the key itself, after it has read
        // the letters of the test.
        return [=](const Peticion&) -> QVariant {
            return QVariantMap{
                {QStringLiteral("categ"), categ}, {QStringLiteral("titulo"), titulo}, {QStringLiteral("notas"), notas}};
        };
    }
    bool MenuActivo(const char* accion)
    {
        // The menu is asked for first so that the action's state is read for the key that is
        // current now, not for the one current at an earlier call.
        w->ObtieneMenuAcciones(*principal);
        return principal->Accion(QString::fromUtf8(accion))->isEnabled();
    }
};

// What the dialog for adding answers returns: how many to add, and how many letters the random
// choice may use. With letras 2 the new answers are A or B.
QVariantMap Respuestas(int cuenta, int letras)
{
    return {{QStringLiteral("cuenta"), cuenta}, {QStringLiteral("letras"), letras}};
}
}

TEST_P(Correctores, AbreEnTodasConElPrimeroCargado)
{
    // The keys are written out of title order (beta, alfa, gamma), so the list order checked below
    // can only come from sorting by title.
    const std::int32_t b = Corrector(QStringLiteral("beta"), QStringLiteral("abcxF"), QStringLiteral("Física"),
                                     QStringLiteral("notas b"));
    Corrector(QStringLiteral("alfa"), QString(), QStringLiteral("Álgebra"));
    Corrector(QStringLiteral("gamma"), QStringLiteral("A"));
    FrmCorrectores& f = Abre();
    // Three keys give two categories: gamma has none and adds no entry. "Álgebra" comes before
    // "Física", so its accent does not send it to the end.
    EXPECT_EQ(Entradas(f.Categorias()),
              (QStringList{QStringLiteral("(Todas)"), QStringLiteral("Álgebra"), QStringLiteral("Física")}));
    EXPECT_EQ(f.Categorias()->currentIndex(), 0);
    EXPECT_EQ(Textos(f.Lista()), (QStringList{QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(f.Lista()->currentRow(), 0);
    f.Lista()->setCurrentRow(1);
    EXPECT_EQ(f.CorrectorActual(), b);
    // Upper-cased on load; other characters kept.
    EXPECT_EQ(f.Letras(), QStringLiteral("ABCXF"));
    EXPECT_EQ(f.Notas()->toPlainText(), QStringLiteral("notas b"));
    // Entry 2 is "Física", which only beta has. The filter leaves one key and loads the first of
    // the list, which is beta again.
    f.Categorias()->setCurrentIndex(2);
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("beta")});
    EXPECT_EQ(f.CorrectorActual(), b);
}

TEST_P(Correctores, CategoriaConComillasEnFiltroYBusqueda)
{
    // The quotes would end an SQL literal early if they were pasted in as they are. The second
    // key, in plain "Inglés", shows that the category is compared whole and not by its beginning.
    const QString categ = QStringLiteral("Inglés 'B'");
    const std::int32_t k = Corrector(QStringLiteral("Listening"), QStringLiteral("AB"), categ, QStringLiteral("oral"));
    Corrector(QStringLiteral("Otro"), QStringLiteral("AB"), QStringLiteral("Inglés"), QStringLiteral("oral"));
    FrmCorrectores& f = Abre();
    // Entry 0 is "(Todas)", so a real category has to be found above it.
    const int i = f.Categorias()->findText(categ);
    ASSERT_GT(i, 0);
    f.Categorias()->setCurrentIndex(i);
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("Listening")});
    EXPECT_EQ(f.CorrectorActual(), k);

    // Both keys have "oral" in their notes, so "ora" matches both and only the category keeps
    // "Otro" out of the result.
    Contesta({{TipoPeticion::BuscarCorrectores, [&](const Peticion&) -> QVariant {
                   return QVariantMap{{QStringLiteral("categ"), categ}, {QStringLiteral("texto"), QStringLiteral("ora")}};
               }}});
    f.Buscar();
    // The result of a search is not the content of one category, so no entry of the category box
    // stays chosen.
    EXPECT_EQ(f.Categorias()->currentIndex(), -1);
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("Listening")});
    // Every category; a "*" keeps its meaning.
    Contesta({{TipoPeticion::BuscarCorrectores, [&](const Peticion&) -> QVariant {
                   // "o*l" finds "oral" in the notes of both keys: the star stands for "ra".
                   return QVariantMap{{QStringLiteral("categ"), QString()}, {QStringLiteral("texto"), QStringLiteral("o*l")}};
               }}});
    f.Buscar();
    EXPECT_EQ(Textos(f.Lista()), (QStringList{QStringLiteral("Listening"), QStringLiteral("Otro")}));
    // Nothing found: the list is disabled and no key is loaded.
    Contesta({{TipoPeticion::BuscarCorrectores, [&](const Peticion&) -> QVariant {
                   // The quote in the text looked for checks that this value, like the category,
                   // reaches the query whole.
                   return QVariantMap{{QStringLiteral("categ"), QString()}, {QStringLiteral("texto"), QStringLiteral("zz'")}};
               }}});
    f.Buscar();
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_EQ(f.CorrectorActual(), 0);
}

TEST_P(Correctores, AñadirRespuestasHasta999)
{
    const std::int32_t k = Corrector(QStringLiteral("k"), QString(995, u'B'));
    FrmCorrectores& f = Abre();
    // 995 + 10 would be 1005, so the window cuts the request to 999 - 995 = 4 and says so before
    // it writes.
    Contesta({{TipoPeticion::AñadirRespuestas, [](const Peticion&) -> QVariant { return Respuestas(10, 2); }}});
    f.AñadirRespuestas();
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              QStringList{QStringLiteral("El número de respuestas a añadir al corrector será reducido a 4 para no "
                                         "sobrepasar el límite de 999 respuestas por corrector.")});
    // The letters added are random, so the test checks the length and that each of the last four
    // is one of the two letters allowed.
    const QString d = Datos(k);
    ASSERT_EQ(d.size(), 999);
    for (QChar c : d.mid(995))
        EXPECT_TRUE(c == u'A' || c == u'B');
    // The record of requests is emptied so that the next checks see the second call alone. With
    // 999 answers the limit is tested before the dialog, which is never asked for.
    avisos->pedidas.clear();
    f.AñadirRespuestas();
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              QStringList{QStringLiteral("El corrector ya tiene el número máximo de respuestas, y no se le pueden añadir más.")});
    EXPECT_TRUE(Pedidos(TipoPeticion::AñadirRespuestas).isEmpty());
    EXPECT_EQ(Datos(k).size(), 999);
}

TEST_P(Correctores, AñadirRespuestasCanceladoNoEscribe)
{
    const std::int32_t k = Corrector(QStringLiteral("k"), QStringLiteral("AB"));
    FrmCorrectores& f = Abre();
    // No answer was scripted, which the window takes as a cancelled dialog: it is asked for once
    // and the letters stay as they were.
    f.AñadirRespuestas();
    EXPECT_EQ(Pedidos(TipoPeticion::AñadirRespuestas).size(), 1);
    EXPECT_EQ(Datos(k), QStringLiteral("AB"));
}

TEST_P(Correctores, NumeroDeRespuestas)
{
    const std::int32_t k = Corrector(QStringLiteral("k"), QStringLiteral("ABCDEFABCD"));
    FrmCorrectores& f = Abre();
    // The answers are taken in this order: two outside 1 to 999, one that is not a number, and a
    // valid 7. The window has to ask again after each refusal.
    QStringList entradas{QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("abc"), QStringLiteral("7")};
    QStringList propuestas;
    Contesta({{TipoPeticion::Entrada,
               [&](const Peticion& p) -> QVariant {
                   // Keeps the text the input box opens with. It is the current count, 10, the
                   // first time and the refused entry after that, so the user can correct what was
                   // typed.
                   propuestas << p.valor;
                   return entradas.takeFirst();
               }},
              {TipoPeticion::Mensaje, [](const Peticion& p) -> QVariant {
                   // The low four bits of the style hold the set of buttons, and 4 is Yes/No. The
                   // question gets a Yes and the plain warnings get an Aceptar, so one answer
                   // serves both.
                   return (p.estilo & 15) == 4 ? RespuestaMsg::Si : RespuestaMsg::Aceptar;
               }}});
    f.NumRespuestas();
    EXPECT_EQ(propuestas, (QStringList{QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("1000"),
                                       QStringLiteral("abc")}));
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              (QStringList{QStringLiteral("El número de respuestas debe estar entre 1 y 999."),
                           QStringLiteral("El número de respuestas debe estar entre 1 y 999."),
                           QStringLiteral("Debe introducir un número."),
                           QStringLiteral("Ha especificado un número de respuestas menor al actual, por lo que se "
                                          "eliminarán las últimas 3 respuestas. ¿Desea continuar?")}));
    const Peticion& pregunta = avisos->pedidas.back();
    // Yes/No buttons (4), question icon (32) and the second button as default (256): pressing
    // Enter by reflex does not delete answers.
    EXPECT_EQ(pregunta.estilo, 4 + 32 + 256);
    EXPECT_EQ(Datos(k), QStringLiteral("ABCDEFA"));

    // A larger number appends "A"s; Cancel changes nothing.
    entradas = {QStringLiteral("9")};
    // The scripted answer holds the list by reference, so refilling it is enough and Contesta need
    // not be called again. Going from 7 to 9 answers adds two letters.
    f.NumRespuestas();
    EXPECT_EQ(Datos(k), QStringLiteral("ABCDEFAAA"));
    // A null string stands for Cancel in the input box. It must end the loop without the "must be
    // a number" warning's retry, or takeFirst would run on an empty list.
    entradas = {QString()};
    f.NumRespuestas();
    EXPECT_EQ(Datos(k), QStringLiteral("ABCDEFAAA"));
}

TEST_P(Correctores, MenosRespuestasConNoNoCambia)
{
    const std::int32_t k = Corrector(QStringLiteral("k"), QStringLiteral("ABCDEFABCD"));
    FrmCorrectores& f = Abre();
    Contesta({{TipoPeticion::Entrada, [](const Peticion&) -> QVariant { return QStringLiteral("7"); }}});
    f.NumRespuestas(); // the question's default is No
    EXPECT_EQ(Datos(k), QStringLiteral("ABCDEFABCD"));
}

TEST_P(Correctores, ImportarUnTest)
{
    const std::int32_t q1 = Pregunta(Raiz(), 4, 4);
    const std::int32_t q2 = Pregunta(Raiz(), 4, 4);
    const std::int32_t t = Test();
    // Mask 4 means that C is right. In the first row the rotation of 2 brings that answer to A,
    // and in the second the rotation of 0 leaves it at C, hence "AC" below.
    Fila(t, 1, q1, 2);
    Fila(t, 2, q2, 0);
    FrmCorrectores& f = Abre();
    Contesta({{TipoPeticion::DatosNuevoCorrector,
               DatosClave(QStringLiteral("Del test"), QStringLiteral("Física"), QStringLiteral("n"))},
              {TipoPeticion::SelTest, [t](const Peticion&) -> QVariant { return t; }}});
    f.Importar();
    ASSERT_NE(f.CorrectorActual(), 0);
    EXPECT_EQ(CuentaCorrectores(), 1);
    EXPECT_EQ(Datos(f.CorrectorActual()), QStringLiteral("AC"));
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Categ"), f.CorrectorActual())), QStringLiteral("Física"));
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Notas"), f.CorrectorActual())), QStringLiteral("n"));
    EXPECT_EQ(f.Letras(), QStringLiteral("AC"));
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("Del test")});
    // Only the dialog that hands back data was used. The one that writes a key by itself would
    // have made it before the letters were known.
    EXPECT_TRUE(Pedidos(TipoPeticion::NuevoCorrector).isEmpty());
}

// The key is made only once its letters are read: every way out before that
// leaves the keys as they were, the one shown still shown (a test with more
// than one right answer to a question: below).
TEST_P(Correctores, ImportarCanceladoORechazadoNoDejaClave)
{
    // Mask 1 makes A right and mask 0 makes nothing right, so the test with both questions fails
    // at its second one, the position the message names.
    const std::int32_t q1 = Pregunta(Raiz(), 4, 1);
    const std::int32_t q2 = Pregunta(Raiz(), 4, 0);
    const std::int32_t mala = TestCon({q1, q2});
    const std::int32_t vieja = Corrector(QStringLiteral("vieja"), QStringLiteral("AB"));
    // Chosen, then deleted by another program before its letters are read.
    const std::int32_t borrado = TestCon({q1});
    // The rows that tie questions to the test go before the test itself, so that no row is left
    // pointing to a test that is gone.
    Ej(QStringLiteral("delete from PregTest where Test = %1;").arg(borrado));
    Ej(QStringLiteral("delete from Tests where Index = %1;").arg(borrado));
    const struct {
        const char* nombre;
        bool datos; // the new-key dialog accepted
        std::int32_t test; // the picker's answer
        const char* mensaje; // "" for none
    } casos[] = {
        {"diálogo cancelado", false, 0, ""},
        {"selector cancelado", true, 0, ""},
        {"pregunta sin respuesta correcta", true, mala,
         "La pregunta 2 del test no tiene ninguna respuesta correcta válida, por lo que no se puede crear el "
         "corrector a partir de este test."},
        {"test borrado tras elegirlo", true, borrado,
         "El test ya no existe: puede que se haya borrado mientras tanto."},
    };
    FrmCorrectores& f = Abre();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The picker is scripted in every case, even when it should not be reached, and the count
        // of requests below tells whether it was. An answer of 0 stands for a cancelled picker.
        std::map<QString, std::function<QVariant(const Peticion&)>> respuestas{
            {TipoPeticion::SelTest, [t = c.test](const Peticion&) -> QVariant { return t; }}};
        // Without this entry the new-key dialog has no scripted answer and counts as cancelled.
        if (c.datos)
            respuestas[TipoPeticion::DatosNuevoCorrector] = DatosClave(QStringLiteral("nueva"));
        Contesta(respuestas);
        avisos->pedidas.clear();
        f.Importar();
        // The picker comes second: it is asked for once when the dialog was accepted and not at
        // all otherwise.
        EXPECT_EQ(Pedidos(TipoPeticion::SelTest).size(), c.datos ? 1 : 0);
        const QString m = QString::fromUtf8(c.mensaje);
        EXPECT_EQ(Pedidos(TipoPeticion::Mensaje), m.isEmpty() ? QStringList() : QStringList{m});
        EXPECT_EQ(CuentaCorrectores(), 1);
        // The list, the current key and its letters are compared as well as the table, since a
        // failed import could leave the table right and the window on nothing.
        EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("vieja")});
        EXPECT_EQ(f.CorrectorActual(), vieja);
        EXPECT_EQ(f.Letras(), QStringLiteral("AB"));
    }
}

TEST_P(Correctores, ImportarUnTestConVariasRespuestasLoDiceYNoEscribeNada)
{
    // Masks: A and B (3), C (4), A and C (5); rotation 1 moves the letters
    // but not the count of correct answers.
    const std::int32_t ab = Pregunta(Raiz(), 4, 3, 1, {}, true);
    const std::int32_t c = Pregunta(Raiz(), 4, 4);
    const std::int32_t ac = Pregunta(Raiz(), 4, 5, 1, {}, true);
    // The cases cover the singular message, a plural with two positions and one with three. The
    // last uses one question twice, and it is reported at both positions because the message
    // counts places in the test, not different questions.
    const struct {
        std::vector<std::int32_t> preguntas;
        const char* mensaje;
    } casos[] = {
        {{ab, c}, "La pregunta 1 del test tiene más de una respuesta correcta, y un corrector sólo admite una "
                  "respuesta por pregunta, por lo que no se puede crear el corrector a partir de este test."},
        {{c, ab, c, ac}, "Las preguntas 2 y 4 del test tienen más de una respuesta correcta, y un corrector sólo "
                         "admite una respuesta por pregunta, por lo que no se puede crear el corrector a partir de "
                         "este test."},
        {{ab, ac, ab}, "Las preguntas 1, 2 y 3 del test tienen más de una respuesta correcta, y un corrector sólo "
                       "admite una respuesta por pregunta, por lo que no se puede crear el corrector a partir de "
                       "este test."},
    };
    FrmCorrectores& f = Abre();
    // Numbers the titles k1, k2, k3, so that no case fails because of a title used by an earlier
    // one.
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensaje);
        const std::int32_t t = Test();
        int pos = 0;
        for (std::int32_t q : caso.preguntas)
            Fila(t, ++pos, q, 1);
        // Runs after the rows are in, since the result depends on the questions the test holds.
        ActualizaMultiResp(t);
        Contesta({{TipoPeticion::DatosNuevoCorrector, DatosClave(QStringLiteral("k%1").arg(++n))},
                  {TipoPeticion::SelTest, [t](const Peticion&) -> QVariant { return t; }}});
        avisos->pedidas.clear();
        f.Importar();
        EXPECT_EQ(Pedidos(TipoPeticion::Mensaje), QStringList{QString::fromUtf8(caso.mensaje)});
        EXPECT_EQ(CuentaCorrectores(), 0);
        EXPECT_EQ(f.CorrectorActual(), 0);
    }
}

// An import or a restore tells the open window: it reads the categories and
// the keys again, and stays on the category and key shown while they are there.
TEST_P(Correctores, TrasUnaRestauracionLeeDeNuevoLasClaves)
{
    const std::int32_t queda = Corrector(QStringLiteral("queda"), QStringLiteral("AB"), QStringLiteral("Física"));
    Corrector(QStringLiteral("otra"), QStringLiteral("C"), QStringLiteral("Física"));
    const std::int32_t cancelada = Corrector(QStringLiteral("Clave cancelada"), QStringLiteral("D"),
                                             QStringLiteral("Química"));
    FrmCorrectores& f = Abre();
    f.Categorias()->setCurrentIndex(f.Categorias()->findText(QStringLiteral("Física")));
    // Within "Física" the list is "otra", "queda", so row 1 is "queda". Staying on it after the
    // reload cannot be confused with falling back to the first row.
    f.Lista()->setCurrentRow(1);
    ASSERT_EQ(f.CorrectorActual(), queda);

    // These statements go past the window as a restore would: one key and its category disappear,
    // the letters of the current key change and a new key arrives.
    Ej(QStringLiteral("delete from Correctores where Index = %1;").arg(cancelada));
    Ej(QStringLiteral("update Correctores set Datos = 'BBB' where Index = %1;").arg(queda));
    Corrector(QStringLiteral("traída"), QStringLiteral("E"), QStringLiteral("Física"));
    // This notice is what makes the window read again. "Química" had a single key, now deleted, so
    // the category goes with it.
    AvisaCambiosBD();
    EXPECT_EQ(Entradas(f.Categorias()), (QStringList{QStringLiteral("(Todas)"), QStringLiteral("Física")}));
    EXPECT_EQ(f.Categorias()->currentText(), QStringLiteral("Física"));
    EXPECT_EQ(Textos(f.Lista()),
              (QStringList{QStringLiteral("otra"), QStringLiteral("queda"), QStringLiteral("traída")}));
    EXPECT_EQ(f.CorrectorActual(), queda);
    EXPECT_EQ(f.Lista()->currentItem()->text(), QStringLiteral("queda"));
    // The letters are read again even though the same key stays current; the old "AB" would
    // otherwise be written back by the next edit in the grid.
    EXPECT_EQ(f.Letras(), QStringLiteral("BBB"));

    // The category shown is gone: every key, on the first.
    f.Categorias()->setCurrentIndex(0);
    // Goes through "(Todas)" and back to "Física", so that the category shown is one that the next
    // statement removes.
    f.Categorias()->setCurrentIndex(1);
    Ej(QStringLiteral("delete from Correctores;"));
    const std::int32_t sola = Corrector(QStringLiteral("sola"), QStringLiteral("F"));
    AvisaCambiosBD();
    EXPECT_EQ(Entradas(f.Categorias()), QStringList{QStringLiteral("(Todas)")});
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("sola")});
    EXPECT_EQ(f.CorrectorActual(), sola);
    // The reload is silent: the loss of the key on show is not reported when the change was
    // announced.
    EXPECT_TRUE(avisos->pedidas.empty());
}

// A key removed by other means while listed: choosing it says so and reads
// the list again; nothing is written.
TEST_P(Correctores, ElegirUnaClaveQueYaNoExisteLoDice)
{
    const std::int32_t a = Corrector(QStringLiteral("a"), QStringLiteral("A"));
    const std::int32_t b = Corrector(QStringLiteral("b"), QStringLiteral("B"));
    Corrector(QStringLiteral("c"), QStringLiteral("C"));
    FrmCorrectores& f = Abre();
    // The window has loaded "a", so the missing "b" is not noticed until its row is chosen.
    Ej(QStringLiteral("delete from Correctores where Index = %1;").arg(b));
    f.Lista()->setCurrentRow(1);
    EXPECT_EQ(
        Pedidos(TipoPeticion::Mensaje),
        QStringList{QStringLiteral("El corrector ya no existe. Puede que haya sido eliminado desde otra ventana.")});
    EXPECT_EQ(Textos(f.Lista()), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // After the message the fresh list starts on its first key instead of the row that was
    // clicked, which now belongs to "c".
    EXPECT_EQ(f.CorrectorActual(), a);
    EXPECT_EQ(f.Letras(), QStringLiteral("A"));
    EXPECT_EQ(CuentaCorrectores(), 2);
    // None left: the list says it is empty and no key is shown.
    Ej(QStringLiteral("delete from Correctores;"));
    avisos->pedidas.clear();
    // Row 1 is now "c", whose record has gone too. One message is expected, not one for each key
    // that is missing.
    f.Lista()->setCurrentRow(1);
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje).size(), 1);
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_EQ(f.CorrectorActual(), 0);
    EXPECT_FALSE(f.PuedeAñadirRespuestas());
    EXPECT_EQ(CuentaCorrectores(), 0);
}

TEST_P(Correctores, BorrarElUnicoDejaLaListaVacia)
{
    const std::int32_t k = Corrector(QStringLiteral("solo"), QStringLiteral("ABC"));
    FrmCorrectores& f = Abre();
    // Checked while a key exists, so that the entry found disabled later is known to have changed
    // with the deletion.
    EXPECT_TRUE(MenuActivo("cmdAccCorrectoresAñadirRespuestas"));
    Contesta({{TipoPeticion::Mensaje, [](const Peticion&) -> QVariant { return RespuestaMsg::Si; }}});
    f.Borrar();
    // An invalid QVariant here means that no row has that Index, unlike a row whose title is
    // empty.
    EXPECT_EQ(Columna(QStringLiteral("Titulo"), k), QVariant());
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_EQ(f.CorrectorActual(), 0);
    // With no key the grid paints no text at all. A key without letters is a different case, which
    // does paint a message.
    EXPECT_FALSE(PintaTexto(f.Rejilla()));
    EXPECT_FALSE(MenuActivo("cmdAccCorrectoresAñadirRespuestas"));
    EXPECT_FALSE(MenuActivo("cmdAccCorrectoresNumRespuestas"));
    // Importing makes a new key, so it stays available when none is selected.
    EXPECT_TRUE(MenuActivo("cmdAccCorrectoresImportar"));
    EXPECT_EQ(principal->Menu(QStringLiteral("mnuAccCorrectores")), w->ObtieneMenuAcciones(*principal));
    // Nothing selected now.
    avisos->pedidas.clear();
    f.Borrar();
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje), QStringList{QStringLiteral("Debe seleccionar un corrector antes de eliminarlo.")});
}

TEST_P(Correctores, BorrarUnaClaveYaBorradaNoTocaOtras)
{
    const std::int32_t a = Corrector(QStringLiteral("a"), QStringLiteral("A"));
    const std::int32_t b = Corrector(QStringLiteral("b"), QStringLiteral("B"));
    FrmCorrectores& f = Abre();
    ASSERT_EQ(f.CorrectorActual(), a);
    Ej(QStringLiteral("delete from Correctores where Index = %1;").arg(a));
    // Yes confirms the deletion, and Aceptar closes the notice that follows when the row turns out
    // to be missing.
    Contesta({{TipoPeticion::Mensaje, [](const Peticion& p) -> QVariant {
                   return (p.estilo & 15) == 4 ? RespuestaMsg::Si : RespuestaMsg::Aceptar;
               }}});
    f.Borrar();
    // The confirmation question is recorded too, so the notice is looked for among the messages
    // instead of being compared with the whole list.
    EXPECT_TRUE(Pedidos(TipoPeticion::Mensaje).contains(QStringLiteral("El corrector ya no existe. Puede que haya sido "
                                                                       "eliminado desde otra ventana.")));
    // The key next in the list keeps its letters: the failed deletion must not pass on to the key
    // that becomes current afterwards.
    EXPECT_EQ(Datos(b), QStringLiteral("B"));
    EXPECT_EQ(Textos(f.Lista()), QStringList{QStringLiteral("b")});
    EXPECT_EQ(f.CorrectorActual(), b);
}

TEST_P(Correctores, RejillaConRatonYTeclado)
{
    // Mixes small letters, a digit and capitals, so one string covers the change to upper case and
    // a character that is not a valid answer.
    const std::int32_t k = Corrector(QStringLiteral("k"), QStringLiteral("ab1DEF"));
    FrmCorrectores& f = Abre();
    // The window has to be shown because isVisible is false for a child of a hidden window. The
    // geometry is taken after that, when the grid has its size.
    f.show();
    const GeometriaRejilla g = f.Rejilla()->Geometria();
    ASSERT_EQ(g.n, 6);
    // A click on answer 3 shows the combo over it with no entry: "1" is not a letter.
    f.PulsaRejilla(QPoint(int(g.X(3)) + 2, g.Y(3) + 2));
    EXPECT_EQ(f.CeldaEditada(), 3);
    EXPECT_TRUE(f.ComboRespuesta()->isVisible());
    EXPECT_EQ(f.ComboRespuesta()->currentIndex(), -1);
    // Choosing in the combo writes at once; the rest stays as it was.
    f.ComboRespuesta()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it. Entry 2 is C.
    Q_EMIT f.ComboRespuesta()->activated(2);
    // The whole string is written, not one character, so the "ab" stored in small letters comes
    // out as "AB" as well.
    EXPECT_EQ(Datos(k), QStringLiteral("ABCDEF"));
    EXPECT_FALSE(f.ComboRespuesta()->isVisible());
    // Below the last answer: hidden.
    f.PulsaRejilla(QPoint(2, g.Y(3) + 2));
    EXPECT_TRUE(f.ComboRespuesta()->isVisible());
    // A point two pixels under the cell of answer 6 belongs to no answer, which hides the combo
    // instead of moving it.
    f.PulsaRejilla(QPoint(int(g.X(6)) + 2, g.Y(6) + g.alto + 2));
    EXPECT_FALSE(f.ComboRespuesta()->isVisible());
    // Keys: down starts at answer 1, a letter sets it and moves on.
    Tecla(f.Rejilla(), Qt::Key_Down);
    EXPECT_EQ(f.CeldaEditada(), 1);
    // F goes to answer 1 and E to answer 2, each moving the combo one place on, so it ends at 3
    // with nothing typed there.
    Tecla(f.ComboRespuesta(), Qt::Key_F, QStringLiteral("f"));
    Tecla(f.ComboRespuesta(), Qt::Key_E, QStringLiteral("e"));
    EXPECT_EQ(f.CeldaEditada(), 3);
    EXPECT_EQ(Datos(k), QStringLiteral("FECDEF"));
    Tecla(f.ComboRespuesta(), Qt::Key_Up);
    EXPECT_EQ(f.CeldaEditada(), 2);
    Tecla(f.ComboRespuesta(), Qt::Key_End);
    Tecla(f.ComboRespuesta(), Qt::Key_B, QStringLiteral("b"));
    // On the last answer there is no next cell: the letter is stored and the combo stays at 6.
    EXPECT_EQ(f.CeldaEditada(), 6);
    EXPECT_EQ(Datos(k), QStringLiteral("FECDEB"));
    // The same letter writes nothing.
    Ej(QStringLiteral("update Correctores set Datos = 'XXXXXX' where Index = %1;").arg(k));
    f.EligeLetra(u'B');
    EXPECT_EQ(Datos(k), QStringLiteral("XXXXXX"));
}

TEST_P(Correctores, RejillaVaciaYMasBajaQueUnaFila)
{
    Corrector(QStringLiteral("k"), QString());
    FrmCorrectores& f = Abre();
    f.show();
    // A key with no letters still paints text, so the user can tell it from having no key.
    EXPECT_TRUE(PintaTexto(f.Rejilla()));
    f.PulsaRejilla(QPoint(2, 2));
    EXPECT_FALSE(f.ComboRespuesta()->isVisible());
    f.resize(400, 20);
    // Three pixels cannot hold a row, yet the layout keeps at least one, so the count of columns
    // never divides by zero. Three letters in one row make three columns.
    f.Rejilla()->resize(200, 3);
    Ej(QStringLiteral("update Correctores set Datos = 'ABC';"));
    // Asking for the key already shown reads it again, which brings the letters just written by
    // SQL into the grid.
    f.Mostrar(f.CorrectorActual());
    EXPECT_EQ(f.Rejilla()->Geometria().filas, 1);
    EXPECT_EQ(f.Rejilla()->Geometria().columnas, 3);
    // Draws the grid into an image, so the painting code runs at this size without waiting for a
    // paint event.
    f.Rejilla()->grab();
}

TEST_P(Correctores, NotasPorElEditor)
{
    const std::int32_t k = Corrector(QStringLiteral("k"), QStringLiteral("A"), QString(), QStringLiteral("antes"));
    FrmCorrectores& f = Abre();
    // The editor is an entry point shared by the whole program, so it is kept here and put back at
    // the end, or later tests would run with this one's lambdas.
    const auto editor = Visores().EditaTexto;
    Visores().EditaTexto = {};
    f.EditaNotas();
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              QStringList{QStringLiteral("La función Editar notas no está disponible en esta versión del programa.")});
    QString instrucciones;
    // A text returned means that the edit was accepted, and an empty optional that it was
    // cancelled. Adding to the text received also proves that the editor was given the stored
    // notes.
    Visores().EditaTexto = [&](const QString& titulo, const QString& i, const QString& texto) -> std::optional<QString> {
        EXPECT_EQ(titulo, QStringLiteral("Notas"));
        instrucciones = i;
        return texto + QStringLiteral(" y después");
    };
    f.EditaNotas();
    EXPECT_EQ(instrucciones, QStringLiteral("Introduzca o modifique las notas sobre el corrector y pulse Aceptar."));
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Notas"), k)), QStringLiteral("antes y después"));
    EXPECT_EQ(f.Notas()->toPlainText(), QStringLiteral("antes y después"));
    // Cancelled: nothing written.
    Visores().EditaTexto = [](const QString&, const QString&, const QString&) { return std::optional<QString>(); };
    f.EditaNotas();
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Notas"), k)), QStringLiteral("antes y después"));
    Visores().EditaTexto = editor;
}

TEST_P(Correctores, PropiedadesReleeTituloYNotas)
{
    const std::int32_t k = Corrector(QStringLiteral("b"), QStringLiteral("A"));
    Corrector(QStringLiteral("c"), QStringLiteral("A"));
    FrmCorrectores& f = Abre();
    ASSERT_EQ(f.CorrectorActual(), k);
    Contesta({{TipoPeticion::PropiedadesCorrector, [&](const Peticion& p) -> QVariant {
                   EXPECT_EQ(p.extra.value(QStringLiteral("corrector")).toInt(), k);
                   // The dialog is the one that writes. Its answer carries no title or notes, so
                   // the window can only show the new ones by reading the row again.
                   Ej(QStringLiteral("update Correctores set Titulo = 'z', Notas = 'n' where Index = %1;").arg(k));
                   return 0;
               }}});
    f.Propiedades();
    // Its place stays until the list is filled again.
    EXPECT_EQ(Textos(f.Lista()), (QStringList{QStringLiteral("z"), QStringLiteral("c")}));
    EXPECT_EQ(f.Notas()->toPlainText(), QStringLiteral("n"));
}

TEST_P(Correctores, NuevaClaveSeAñadeALaListaYSeSelecciona)
{
    Corrector(QStringLiteral("m"), QStringLiteral("A"), QStringLiteral("X"));
    FrmCorrectores& f = Abre();
    // Entry 1 is "X". The new key has no category, so it would not pass this filter, yet it has to
    // appear and be selected.
    f.Categorias()->setCurrentIndex(1);
    Contesta({{TipoPeticion::NuevoCorrector, NuevaClave(QStringLiteral("a"))}});
    f.Añadir();
    EXPECT_EQ(Textos(f.Lista()), (QStringList{QStringLiteral("a"), QStringLiteral("m")}));
    EXPECT_EQ(f.Lista()->currentRow(), 0);
    EXPECT_TRUE(f.Letras().isEmpty());
    EXPECT_NE(f.CorrectorActual(), 0);
    // Insert from the category list adds one too: the list of keys may be
    // empty and disabled.
    Contesta({{TipoPeticion::NuevoCorrector, NuevaClave(QStringLiteral("b"))}});
    Tecla(f.Categorias(), Qt::Key_Insert);
    EXPECT_EQ(Textos(f.Lista()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("m")}));
    EXPECT_EQ(f.Lista()->currentItem()->text(), QStringLiteral("b"));
}

TEST_P(Correctores, AbiertaDesdeElMenuPrincipal)
{
    const std::int32_t k = Corrector(QStringLiteral("k"), QStringLiteral("A"));
    // Opens the window by command, as the main menu does, so its registration with the main window
    // is tested too.
    principal->Comando(QStringLiteral("Correctores"), QString());
    auto* v = dynamic_cast<FrmCorrectores*>(principal->Ventana(QStringLiteral("frmCorrectores")));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->CorrectorActual(), k);
    // The viewer's "Editar..." opens the window on its key.
    Corrector(QStringLiteral("otra"), QStringLiteral("B"));
    // The fixture's counter holds the number of the key written last, here the one titled "otra".
    const std::int32_t otra = siguiente;
    // The entry point must reuse the open window: the pointer taken above is the one that shows
    // the new key.
    Enlaces().AbreVentana(otra);
    EXPECT_EQ(v->CorrectorActual(), otra);
}

// Each test runs against both engines, and NombreMotor gives the name shown for each run.
INSTANTIATE_TEST_SUITE_P(Motores, Correctores, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
