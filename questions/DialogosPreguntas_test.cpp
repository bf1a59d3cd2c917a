/*
 * Runs the question dialogs against a real database, once per engine, with the prompts answered by
 * a script instead of a user. The DialogosPreguntas fixture adds a list source and a copy of the
 * user's rights to the BancoPrueba bench, and Asistente adds an open wizard on top. Tests call the
 * dialogs' own methods, such as Siguiente or Buscar, and then read the widgets, the last prompt
 * recorded in avisos and the rows written. Rights and the MostrarTest hook are global state, so
 * TearDown puts them back for the next test.
 */
#include "questions/DialogosPreguntas.h"

#include "questions/BancoPrueba.h"
#include "ui/OrigenListasBD.h"
#include "questions/PanelCategorias.h"
#include "questions/VisoresElementos.h"
#include "questions/frmAsistenteNuevaPregunta.h"
#include "questions/frmBuscarPreguntas.h"
#include "questions/frmMostrarPregunta.h"
#include "questions/frmPropiedadesPregunta.h"
#include "shell/Usuarios.h"

#include "ui/TextosCortados.h"
#include <QStackedWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class DialogosPreguntas : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip in the base leaves no bench to work with, so nothing below is set up; TearDown
        // checks the same condition before it writes derechos back, since it was never filled.
        if (IsSkipped()) return;
        // The database is reached through a lambda, so bd() is asked at each use and not fixed
        // when the source is built.
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, ::ListaCategoriasBase, ::LiberaCategoriasBase);
        InstalaOrigenListas(origen.get());
        raiz = Raiz();
        derechos = UsuarioActual().Derechos;
    }
    void TearDown() override
    {
        if (!IsSkipped()) UsuarioActual().Derechos = derechos;
        // A test may have installed a lambda that captures its own local variables by reference,
        // which must not be called after the test ends.
        Visores().MostrarTest = {};
        // The installed pointer is withdrawn before the object is destroyed, and both happen while
        // the base bench still exists.
        InstalaOrigenListas(nullptr);
        origen.reset();
        BancoPrueba::TearDown();
    }
    // Runs the generated statement on the engine under test and returns the question texts found.
    // They are sorted because the statement has no "order by", so the engines may return the rows
    // in different orders.
    QStringList Hallados(const QString& texto, bool enPregunta = true, bool enRespuestas = false)
    {
        QStringList r;
        auto rs = bd().OpenRecordset(SentenciaBuscarPreguntas(texto, enPregunta, enRespuestas));
        for (; !rs->Eof(); rs->MoveNext()) r << VarToStr(rs->Fields(QStringLiteral("Preg"))->ValueEx(false, {}));
        r.sort();
        return r;
    }
    // Text of the newest prompt, or empty when none was asked. Earlier prompts stay in the list,
    // so a test that expects a repeated message cannot tell the new one from the old.
    QString UltimoMensaje() const { return avisos->pedidas.empty() ? QString() : avisos->pedidas.back().mensaje; }
    std::int32_t raiz = 0;
    std::unique_ptr<OrigenListasBD> origen;
    DerechosUsuario derechos;
};

TEST_P(DialogosPreguntas, LaSentenciaDeBusqueda)
{
    EXPECT_EQ(SentenciaBuscarPreguntas(QStringLiteral("tiempo"), true, false),
              QStringLiteral("select * from Preguntas where (Preg like '*tiempo*');"));
    EXPECT_EQ(SentenciaBuscarPreguntas(QStringLiteral("tiempo"), true, true),
              QStringLiteral("select * from Preguntas where (Preg like '*tiempo*') or (Resp1 like '*tiempo*') or "
                             "(Resp2 like '*tiempo*') or (Resp3 like '*tiempo*') or (Resp4 like '*tiempo*') or "
                             "(Resp5 like '*tiempo*') or (Resp6 like '*tiempo*');"));
    // Each text holds a character that could be misread in a pattern or a literal: a quote, the
    // SQL wildcards, the program's own wildcard, double quotes and a backslash.
    for (const char* t : {"tiempo", "l'agua", "50%", "a_b", "ti*po", "\"x\"", "c:\\d"})
        Pregunta(raiz, 4, 1, 1, QString::fromUtf8(t));
    struct Caso {
        const char* texto;
        QStringList hallados;
    };
    // "%" finds only 50% and "_" only a_b, so neither acts as a wildcard. In ti*po the star does:
    // it matches the star of ti*po and the "em" of tiempo. ti?mpo needs exactly one character in
    // the gap, so the five-character ti*po is left out. For ":\" an engine that escapes
    // backslashes searches for ":?" instead, and c:\d is still the only text with a colon.
    const Caso casos[] = {{"tiempo", {"tiempo"}},
                          {"l'agua", {"l'agua"}},
                          {"%", {"50%"}},
                          {"_", {"a_b"}},
                          {"ti*po", {"ti*po", "tiempo"}},
                          {"ti?mpo", {"tiempo"}},
                          {"\"", {"\"x\""}},
                          {":\\", {"c:\\d"}},
                          {"zzz", {}}};
    for (const Caso& c : casos) EXPECT_EQ(Hallados(QString::fromUtf8(c.texto)), c.hallados) << c.texto;
    // In the answers: every question has an answer "a".
    EXPECT_EQ(Hallados(QStringLiteral("a"), false, true).size(), 7);
}

TEST_P(DialogosPreguntas, ElDialogoDeBusqueda)
{
    FrmBuscarPreguntas f;
    f.show();
    EXPECT_TRUE(f.chkPregunta->isChecked());
    EXPECT_FALSE(f.chkRespuesta->isChecked());
    // With no text yet, Buscar warns and leaves the dialog open and still counted as cancelled.
    f.Buscar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Debe introducir el texto a buscar."));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Buscar preguntas"));
    EXPECT_TRUE(f.Cancelado());
    EXPECT_TRUE(f.isVisible());
    // Without a box ticked there is nothing to search.
    f.chkPregunta->setChecked(false);
    EXPECT_FALSE(f.cmdBuscar->isEnabled());
    f.chkRespuesta->setChecked(true);
    EXPECT_TRUE(f.cmdBuscar->isEnabled());
    // Two blanks count as a text: they are accepted and handed back untrimmed, unlike the question
    // text in the wizard.
    f.txtTexto->setText(QStringLiteral("  "));
    f.Buscar();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Texto(), QStringLiteral("  "));
    EXPECT_FALSE(f.EnPregunta());
    EXPECT_TRUE(f.EnRespuestas());
    // Through the seam: a cancel reaches the caller.
    bool cancelado = false, enP = false, enR = false;
    QString texto;
    // No script is set for this request, and the bench's default answer is one that Mostrar takes
    // as a cancel.
    frmBuscarPreguntas::Mostrar(cancelado, texto, enP, enR);
    EXPECT_TRUE(cancelado);
}

TEST_P(DialogosPreguntas, PropiedadesDeLaPregunta)
{
    const auto p = Pregunta(raiz);
    const auto sola = Pregunta(raiz);
    // The question goes into two tests, created in reverse alphabetical order, so that finding
    // Anatomía in row 0 proves the list is sorted by name.
    const auto bio = TestCon({p}, QStringLiteral("Biología")), ana = TestCon({p}, QStringLiteral("Anatomía"));
    (void)bio;
    FrmPropiedadesPregunta f;
    f.Carga(p);
    EXPECT_EQ(f.txtCreador->text(), QStringLiteral("77 - "));
    EXPECT_EQ(f.txtCategoria->text(), QStringLiteral("Preguntas"));
    ASSERT_EQ(f.lstTests->count(), 2);
    EXPECT_EQ(f.lstTests->item(0)->text(), QStringLiteral("Anatomía"));
    EXPECT_FALSE(f.cmdMostrar->isEnabled());
    f.lstTests->setCurrentRow(0);
    EXPECT_TRUE(f.cmdMostrar->isEnabled());
    // The right is checked before the viewer: without it the denial appears, and with it the next
    // call gets as far as noticing that no MostrarTest hook is installed.
    UsuarioActual().Derechos.Tests = false;
    f.MostrarTest();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No tiene permiso para acceder a la ventana Tests."));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Acceso denegado"));
    UsuarioActual().Derechos.Tests = true;
    f.MostrarTest();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("La ventana Tests no está disponible en esta versión del programa."));
    std::int32_t abierto = 0;
    Visores().MostrarTest = [&](std::int32_t t) { abierto = t; };
    // With the hook installed, row 0 has to lead to the Index of Anatomía, which ties the sorted
    // texts to the right test numbers.
    FrmPropiedadesPregunta g;
    g.Carga(p);
    g.lstTests->setCurrentRow(0);
    g.MostrarTest();
    EXPECT_EQ(abierto, ana);

    // A question in no test gets one placeholder row. The list is disabled, and even selecting
    // that row from code must not enable cmdMostrar, as there is no test behind it.
    FrmPropiedadesPregunta h;
    h.Carga(sola);
    ASSERT_EQ(h.lstTests->count(), 1);
    EXPECT_EQ(h.lstTests->item(0)->text(), QStringLiteral("(No se encontraron elementos)"));
    EXPECT_FALSE(h.lstTests->isEnabled());
    h.lstTests->setCurrentRow(0);
    EXPECT_FALSE(h.cmdMostrar->isEnabled());
}

TEST_P(DialogosPreguntas, ElVisorConRotacion)
{
    // The third argument is the mask of correct answers, one bit per answer starting at A: 2 is B
    // alone, and 5 = 1 + 4 is A and C.
    const auto p = Pregunta(raiz, 4, 2);
    const auto q = Pregunta(raiz, 3, 5, 1, QStringLiteral("<b>negrita</b> [img]"));
    Ej(QStringLiteral("update Preguntas set Resp1 = 'uno', Resp2 = 'dos', Resp3 = 'tres', Resp4 = 'cuatro' where "
                      "Index = %1;")
           .arg(p));
    struct Caso {
        std::int32_t pregunta;
        std::int16_t rotacion;
        QStringList textos;
        QString correctas, titulo;
    };
    // Rotation 1 moves the last answer to the front, so "dos" goes from B to C and the correct
    // letter follows it. With four answers, rotation 5 gives the same as 1. Two correct answers
    // also switch the title to the plural.
    const Caso casos[] = {
        {p, 1, {"cuatro", "uno", "dos", "tres"}, "C", "Respuesta correcta:"},
        {p, 5, {"cuatro", "uno", "dos", "tres"}, "C", "Respuesta correcta:"},
        {p, 0, {"uno", "dos", "tres", "cuatro"}, "B", "Respuesta correcta:"},
        {q, 0, {"a", "b", "c"}, "A, C", "Respuestas correctas:"},
    };
    for (const Caso& c : casos) {
        const ContenidoVisor v = LeeContenidoVisor(c.pregunta, c.rotacion);
        QStringList textos, letras;
        for (const auto& [letra, texto] : v.respuestas) letras << letra, textos << texto;
        EXPECT_EQ(textos, c.textos) << c.rotacion;
        // Letters are given after rotating, so they run from A without gaps whatever the order of
        // the texts.
        EXPECT_EQ(letras.join(QString()), QStringLiteral("ABCD").left(int(c.textos.size())));
        EXPECT_EQ(v.correctas, c.correctas);
        EXPECT_EQ(v.tituloCorrecta, c.titulo);
    }
    FrmMostrarPregunta f;
    f.Carga(q, 0);
    auto* l = f.findChild<QLabel*>(QStringLiteral("lblPregunta"));
    ASSERT_NE(l, nullptr);
    // The tags must be shown as typed: the label is plain text, so neither <b> nor [img] is
    // interpreted.
    EXPECT_EQ(l->text(), QStringLiteral("<b>negrita</b> [img]"));
    EXPECT_EQ(l->textFormat(), Qt::PlainText);
    // A question with no image or text attached has no such labels at all, which differs from the
    // empty frame checked below.
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("imgImg")), nullptr);
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lblTexto")), nullptr);
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lblNivel"))->text(),
              CampoTexto(QStringLiteral("Niveles"), QStringLiteral("Nombre"), 1));
    // An image that cannot be read leaves an empty frame.
    Ej(QStringLiteral("insert into Imagenes (Creador, Cod, Arch, Categ, Desc) values (77, 1, '/no/existe.jpg', %1, 'x');")
           .arg(raiz));
    const std::int32_t img = IndicePorCodigo(QStringLiteral("Imagenes"), 77, 1);
    Ej(QStringLiteral("update Preguntas set Img = %1 where Index = %2;").arg(img).arg(p));
    FrmMostrarPregunta g;
    g.Carga(p, 0);
    ASSERT_NE(g.Imagen(), nullptr);
    EXPECT_TRUE(g.Imagen()->pixmap().isNull());
    // Without the right, Editar says so and stays.
    UsuarioActual().Derechos.Pregs = false;
    g.Editar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No tiene permiso para acceder a la ventana Preguntas."));
}

// Keeps the wizard in a member so that helpers and test bodies work on the same window. It
// inherits the bench of DialogosPreguntas but is a suite of its own, with its own instantiation at
// the end.
class Asistente : public DialogosPreguntas {
protected:
    FrmAsistenteNuevaPregunta& Abre()
    {
        a = std::make_unique<FrmAsistenteNuevaPregunta>();
        a->show();
        QApplication::setActiveWindow(a.get());
        return *a;
    }
    // Needs Abre first. It goes from page 0 through the question text to the answers on page 2.
    // The ASSERT inside ends only this helper when it fails, not the test that called it.
    void HastaRespuestas()
    {
        a->Siguiente();
        a->txtPreg->setPlainText(QStringLiteral("  ¿Qué?\n"));
        a->Siguiente();
        ASSERT_EQ(a->Pagina(), 2);
    }
    std::unique_ptr<FrmAsistenteNuevaPregunta> a;
};

// Also run at twice the screen scale (see the folder's CMakeLists.txt).
TEST_P(Asistente, TextosCabenEnCadaPagina)
{
    Abre();
    for (int i = 0; i < a->picPanels->count(); ++i) {
        a->picPanels->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_EQ(TextosCortados(a.get()).join(u'\n').toStdString(), "") << "página " << i;
    }
}

TEST_P(Asistente, LasRespuestasSeCompruebanAlAvanzar)
{
    Abre();
    EXPECT_EQ(a->Pagina(), 0);
    EXPECT_EQ(a->Filas(), 3);
    EXPECT_EQ(a->cmbNivel->currentIndex(), 2);
    a->Siguiente();
    // Blanks alone are refused, as the text is trimmed before the check; further down the trimmed
    // text is also seen written back into the box.
    a->txtPreg->setPlainText(QStringLiteral("   "));
    a->Siguiente();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Debe introducir el texto de la pregunta."));
    EXPECT_EQ(a->Pagina(), 1);
    a->txtPreg->setPlainText(QStringLiteral("  ¿Qué?\n"));
    a->Siguiente();
    EXPECT_EQ(a->txtPreg->toPlainText(), QStringLiteral("¿Qué?"));
    ASSERT_EQ(a->Pagina(), 2);
    // Only the second of three empty.
    a->txtResp[0]->setText(QStringLiteral("uno"));
    a->txtResp[2]->setText(QStringLiteral("tres"));
    a->Siguiente();
    EXPECT_EQ(UltimoMensaje(), QString::fromUtf8("No puede dejar respuestas sin rellenar. Si su pregunta tiene menos "
                                                 "respuestas, deje las respuestas vacías al final de la lista, y serán "
                                                 "eliminadas automáticamente."));
    // The refusal puts the focus on the first gap, the box with index 1, so the user can type
    // there at once.
    EXPECT_EQ(a->focusWidget(), a->txtResp[1]);
    EXPECT_EQ(a->Pagina(), 2);
    // Four rows, the last two empty, A ticked: two rows and page 3.
    a->AñadeCajaRespuesta();
    a->txtResp[1]->setText(QStringLiteral("dos"));
    a->txtResp[2]->clear();
    a->chkCorrecta[0]->setChecked(true);
    EXPECT_EQ(a->Filas(), 4);
    a->Siguiente();
    EXPECT_EQ(a->Filas(), 2);
    EXPECT_EQ(a->Pagina(), 3);
    a->Anterior();
    // Two rows were left, so four additions reach the limit of six and the next one is refused.
    // Then four removals go back to two, the lower limit, and one more is refused as well.
    for (int i = 0; i < 4; ++i) a->AñadeCajaRespuesta();
    EXPECT_EQ(a->Filas(), 6);
    a->AñadeCajaRespuesta();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No puede haber más de seis posibles respuestas a una pregunta."));
    for (int i = 0; i < 4; ++i) a->QuitaCajaRespuesta();
    a->QuitaCajaRespuesta();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No puede haber menos de dos posibles respuestas a una pregunta."));
    EXPECT_EQ(a->Filas(), 2);
}

TEST_P(Asistente, CategoriaYFinal)
{
    Abre();
    HastaRespuestas();
    // The wizard opens with three rows, and this makes the four filled in below.
    a->AñadeCajaRespuesta();
    for (int i = 0; i < 4; ++i) a->txtResp[size_t(i)]->setText(QStringLiteral("r%1").arg(i));
    a->chkCorrecta[0]->setChecked(true);
    a->chkCorrecta[2]->setChecked(true);
    a->Siguiente();
    ASSERT_EQ(a->Pagina(), 3);
    // The root is no category for a question, so Siguiente refuses it and stays on page 3.
    a->panel->Path(QStringLiteral("/"));
    a->Siguiente();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Debe seleccionar una categoría."));
    EXPECT_EQ(a->Pagina(), 3);
    a->panel->Path(QStringLiteral("/Preguntas"));
    // Four steps lead from page 3 to page 7, the last one, where only Finalizar is left enabled.
    for (int i = 3; i < 7; ++i) a->Siguiente();
    ASSERT_EQ(a->Pagina(), 7);
    EXPECT_TRUE(a->cmdFinalizar->isEnabled());
    EXPECT_FALSE(a->cmdSiguiente->isEnabled());
    a->Finalizar();
    const auto n = a->Resultado();
    ASSERT_NE(n, 0);
    auto L = [&](const char* c) { return CampoLong(QStringLiteral("Preguntas"), QLatin1String(c), n); };
    // Boxes 0 and 2 were ticked, which gives 1 + 4 = 5. More than one bit also sets MultiResp.
    EXPECT_EQ(L("Correcta"), 5);
    EXPECT_NE(L("MultiResp"), 0);
    EXPECT_EQ(L("Vid"), 0);
    // The level was never touched: the box starts at index 2, which is stored as level 3.
    EXPECT_EQ(L("Nivel"), 3);
    EXPECT_EQ(L("NumResp"), 4);
    EXPECT_EQ(L("Categ"), raiz);
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), n), QStringLiteral("¿Qué?"));
    // Columns beyond the four answers must read as empty text.
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Resp5"), n), QString());
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Resp6"), n), QString());
}

TEST_P(Asistente, CancelarTrasCrearUnaCategoria)
{
    // Only the text entry gets a scripted answer, the new category's name. Other prompts still go
    // to the bench's default.
    avisos->responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Entrada) return QStringLiteral("Nueva");
        return RespuestaPorDefecto(p);
    };
    Abre();
    a->NuevaCategoria();
    EXPECT_EQ(a->panel->Path(), QStringLiteral("/Preguntas/Nueva/"));
    a->reject();
    EXPECT_EQ(a->Resultado(), 0);
    // The category is written as soon as it is created, so cancelling the wizard drops the
    // question but not the category.
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Preguntas/Nueva")), 0);
    // Through the seam, unanswered: 0.
    EXPECT_EQ(frmAsistenteNuevaPregunta::Mostrar(), 0);
}

TEST_P(Asistente, ConPocosNivelesEligeElUltimo)
{
    // With two levels left, the usual index 2 does not exist, and the last one, index 1, is chosen
    // instead.
    Ej(QStringLiteral("delete from Niveles where Index > 2;"));
    Abre();
    EXPECT_EQ(a->cmbNivel->count(), 2);
    EXPECT_EQ(a->cmbNivel->currentIndex(), 1);
}

// Runs the tests once on the file engine and once on the server, so a statement that only one of
// them accepts shows up.
INSTANTIATE_TEST_SUITE_P(Motores, DialogosPreguntas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
INSTANTIATE_TEST_SUITE_P(Motores, Asistente, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
