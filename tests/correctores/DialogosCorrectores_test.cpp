/*
 * Drives the answer-key forms by filling their widgets and calling the slots behind their buttons,
 * without running exec. Each test then looks at three things: the form's result, the prompts
 * recorded in avisos->pedidas, and the rows in the database. Contesta scripts the replies to
 * prompts. A dialog request with no script comes back as cancelled, and the checks on the Mostrar
 * functions rely on that. The tests that need a database run once for each engine; the others run
 * once.
 */
#include "questions/VisoresElementos.h"
#include "tests/correctores/DialogosCorrectores.h"
#include "tests/correctores/HojaCorrectores.h"
#include "tests/correctores/PruebaCorrectores.h"
#include "tests/correctores/frmNuevoCorrector.h"
#include "tests/correctores/frmSelCorrector.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Adds nothing to PruebaCorrectores but a suite name of its own, which the instantiation further
// down uses to run these tests on both engines.
class DialogosCorrector : public PruebaCorrectores {};
}

TEST_P(DialogosCorrector, NuevaClaveSinCategorias)
{
    FrmNuevoCorrector f;
    f.Carga();
    EXPECT_EQ(Entradas(f.cmbCateg), QStringList{QStringLiteral("(Todas)")});
    EXPECT_TRUE(f.cmbCateg->isEnabled());
    EXPECT_TRUE(f.cmbCateg->currentText().isEmpty());
    // Picking "(Todas)": no category, nothing asked.
    f.cmbCateg->setCurrentIndex(0);
    f.txtTitulo->setText(QStringLiteral("Primera"));
    f.txtNotas->setPlainText(QStringLiteral("n"));
    f.Aceptar();
    EXPECT_TRUE(avisos->pedidas.empty());
    ASSERT_NE(f.Resultado(), 0);
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Categ"), f.Resultado())), QString());
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Titulo"), f.Resultado())), QStringLiteral("Primera"));
    // A key made by hand starts with no answers; only its category, title and notes are filled in.
    EXPECT_EQ(Datos(f.Resultado()), QString());
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Notas"), f.Resultado())), QStringLiteral("n"));
}

TEST_P(DialogosCorrector, NuevaClaveCategoriaTecleada)
{
    // Makes this category a known one, so that typing it below asks no question. The quotes in the
    // name check that it survives the trip through the database.
    Corrector(QStringLiteral("x"), QString(), QStringLiteral("Inglés 'B'"));
    struct Caso {
        QString categ, titulo;
        int respuesta; // to the question
        QString mensaje;
        bool creada;
    };
    const QString cincuenta(50, u'c');
    // The limit is inclusive: 50 characters pass and 51 are refused. "(Todas)" typed by hand is
    // asked about like any new name, unlike the same entry picked from the list, but the key is
    // still stored with an empty category.
    const Caso casos[] = {
        {QString(), QStringLiteral("t"), 0,
         QStringLiteral("Debe seleccionar una categoría de la lista o teclear el nombre de una nueva categoría."), false},
        {cincuenta + u'c', QStringLiteral("t"), 0,
         QStringLiteral("El nombre de la categoría debe tener un máximo de 50 caracteres incluyendo espacios y signos "
                        "de puntuación."),
         false},
        {QStringLiteral("Nueva"), QStringLiteral("t"), RespuestaMsg::No,
         QStringLiteral("La categoría Nueva no existe. ¿Desea crearla?"), false},
        {cincuenta, QStringLiteral("t"), RespuestaMsg::Si, QStringLiteral("La categoría %1 no existe. ¿Desea crearla?").arg(cincuenta), true},
        {QStringLiteral("Inglés 'B'"), QStringLiteral("t"), 0, QString(), true},
        {QStringLiteral("Inglés 'B'"), QString(), 0,
         QStringLiteral("Debe introducir un título para el corrector. Si no sabe qué título darle, puede escribir "
                        "\"Corrector nº 7\"."),
         false},
        {QStringLiteral("(Todas)"), QStringLiteral("t"), RespuestaMsg::Si,
         QStringLiteral("La categoría (Todas) no existe. ¿Desea crearla?"), true},
    };
    for (const Caso& c : casos) {
        // Counted afresh for each case, because the keys created by earlier cases stay in the
        // database.
        const int antes = CuentaCorrectores();
        FrmNuevoCorrector f;
        f.Carga();
        f.cmbCateg->setEditText(c.categ);
        f.txtTitulo->setText(c.titulo);
        avisos->pedidas.clear();
        // A respuesta of 0 marks a case where no question is expected; a plain message is then
        // acknowledged with 1.
        Contesta({{TipoPeticion::Mensaje, [&](const Peticion&) -> QVariant { return c.respuesta ? c.respuesta : 1; }}});
        f.Aceptar();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(avisos->pedidas.empty()) << c.categ.toStdString();
        } else {
            ASSERT_FALSE(avisos->pedidas.empty()) << c.categ.toStdString();
            EXPECT_EQ(avisos->pedidas[0].mensaje, c.mensaje);
            EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Nuevo corrector"));
            if (c.respuesta) {
                EXPECT_EQ(avisos->pedidas[0].estilo, 4 + 32); // Yes is the default
            }
        }
        // Resultado and the row count must agree: a refused case leaves the result at 0 and adds
        // no row.
        EXPECT_EQ(f.Resultado() != 0, c.creada) << c.categ.toStdString();
        EXPECT_EQ(CuentaCorrectores(), antes + (c.creada ? 1 : 0));
        if (c.creada) {
            EXPECT_EQ(VarToStr(Columna(QStringLiteral("Categ"), f.Resultado())),
                      c.categ == QStringLiteral("(Todas)") ? QString() : c.categ);
        }
    }
}

// Asked for what a key made from a test will be, the dialog checks the same
// and writes nothing: the key is made once its letters are known.
TEST_P(DialogosCorrector, NuevaClaveSoloDatosNoEscribe)
{
    Corrector(QStringLiteral("x"), QString(), QStringLiteral("Inglés"));
    FrmNuevoCorrector f;
    f.SoloDatos(true);
    f.Carga();
    f.cmbCateg->setEditText(QStringLiteral("Inglés"));
    // No title yet, so this is refused with a message. The form keeps its contents, and the same
    // instance is completed and accepted below.
    f.Aceptar();
    EXPECT_EQ(Ultimo(), QStringLiteral("Debe introducir un título para el corrector. Si no sabe qué título darle, "
                                       "puede escribir \"Corrector nº 7\"."));
    f.txtTitulo->setText(QStringLiteral("Del test"));
    f.txtNotas->setPlainText(QStringLiteral("n"));
    f.Aceptar();
    // Acceptance shows only in the result code here; Resultado stays 0 because no key was written.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Resultado(), 0);
    EXPECT_EQ(f.Datos().categ, QStringLiteral("Inglés"));
    EXPECT_EQ(f.Datos().titulo, QStringLiteral("Del test"));
    EXPECT_EQ(f.Datos().notas, QStringLiteral("n"));
    EXPECT_EQ(CuentaCorrectores(), 1);
    // Through the seam: the same, cancelled or not.
    DatosCorrector d;
    // Nothing is scripted for this request, so it counts as cancelled.
    EXPECT_FALSE(frmNuevoCorrector::PideDatos(d));
    // The map carries the same keys as the registered handler's answer. The category and notes may
    // be empty; PideDatos insists only on the title.
    Contesta({{TipoPeticion::DatosNuevoCorrector, [](const Peticion&) -> QVariant {
                   return QVariantMap{{QStringLiteral("categ"), QString()},
                                      {QStringLiteral("titulo"), QStringLiteral("t")},
                                      {QStringLiteral("notas"), QString()}};
               }}});
    EXPECT_TRUE(frmNuevoCorrector::PideDatos(d));
    EXPECT_EQ(d.titulo, QStringLiteral("t"));
    EXPECT_EQ(CuentaCorrectores(), 1);
}

TEST_P(DialogosCorrector, NuevaClaveCanceladaDevuelveCero)
{
    FrmNuevoCorrector f;
    f.Carga();
    // A title is typed before rejecting, to show that cancelling drops what was entered and
    // creates no row.
    f.txtTitulo->setText(QStringLiteral("t"));
    f.reject();
    EXPECT_EQ(f.Resultado(), 0);
    EXPECT_EQ(frmNuevoCorrector::Mostrar(), 0);
    EXPECT_EQ(CuentaCorrectores(), 0);
}

TEST(AñadirRespuestasCorrector, CuentasYLetras)
{
    // This test is outside the database fixture, so it brings its own prompt recorder.
    AvisosDePrueba avisos;
    FrmAñadirRespuestas f;
    f.Carga(5);
    QStringList entradas;
    for (int i = 0; i < f.cmbNumVals->count(); ++i)
        entradas << f.cmbNumVals->itemText(i);
    EXPECT_EQ(entradas, (QStringList{"2 (de A a B)", "3 (de A a C)", "4 (de A a D)", "5 (de A a E)", "6 (de A a F)"}));
    // Entry i of the list stands for i + 2 letters. The form starts on entry 1, 3 letters,
    // although 5 was passed in; entry 4, chosen further down, gives 6.
    EXPECT_EQ(f.cmbNumVals->currentIndex(), 1);
    struct Caso {
        QString texto;
        int cuenta;
        QString mensaje;
    };
    const QString falta = QStringLiteral("Debe introducir el número de respuestas a añadir al corrector.");
    const QString rango = QStringLiteral("El número de respuestas a añadir debe estar entre 1 y 999.");
    // Fractions use a decimal comma and are rounded before the range check, with halves going to
    // the even number: 2,5 gives 2, 3,5 gives 4, and 0,4 gives 0, which is out of range. Text that
    // is not a number is reported as missing, not as out of range.
    const Caso casos[] = {{QString(), 0, falta},  {QStringLiteral("abc"), 0, falta}, {QStringLiteral("0"), 0, rango},
                          {QStringLiteral("1000"), 0, rango}, {QStringLiteral("0,4"), 0, rango},
                          {QStringLiteral("2,5"), 2, QString()}, {QStringLiteral("3,5"), 4, QString()},
                          {QStringLiteral("999"), 999, QString()}, {QStringLiteral("1"), 1, QString()}};
    for (const Caso& c : casos) {
        // One form serves all the cases, so it is loaded again and the recorded prompts are
        // dropped before each one.
        f.Carga(5);
        avisos.pedidas.clear();
        f.txtNumResps->setText(c.texto);
        f.Aceptar();
        EXPECT_EQ(f.Cuenta(), c.cuenta) << c.texto.toStdString();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(avisos.pedidas.empty());
            EXPECT_EQ(f.Letras(), 3);
        } else {
            ASSERT_EQ(avisos.pedidas.size(), 1u);
            EXPECT_EQ(avisos.pedidas[0].mensaje, c.mensaje);
            EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Añadir respuestas"));
        }
    }
    f.Carga(4);
    f.txtNumResps->setText(QStringLiteral("5"));
    f.cmbNumVals->setCurrentIndex(4);
    f.Aceptar();
    EXPECT_EQ(f.Letras(), 6);
    // Cancel through the seam: no count, the letters as passed in.
    std::int16_t cuenta = 7, letras = 5;
    frmAñadirRespuestas::Mostrar(cuenta, letras);
    EXPECT_EQ(cuenta, 0);
    EXPECT_EQ(letras, 5);
}

TEST(VistaCorrector, RespuestasPorColumnas)
{
    VistaCorrector v;
    // The height is taken from the widget's own font, so ten lines fit whatever font is installed;
    // the 3 spare pixels must not add a row.
    v.resize(300, 10 * v.fontMetrics().height() + 3);
    v.PonMensajeVacio(QStringLiteral("(El corrector no contiene respuestas)"));
    v.PonTexto(QString(25, u'C'));
    ASSERT_EQ(v.Filas(), 10);
    const int h = v.fontMetrics().height();
    struct Caso {
        int k, columna, fila;
    };
    // With 25 answers in ten rows there are three columns of 100 pixels. Answer 12 is the second
    // of the second column, so it is at x = 100, one line down.
    for (const Caso c : {Caso{1, 0, 0}, Caso{10, 0, 9}, Caso{12, 1, 1}, Caso{25, 2, 4}})
        EXPECT_EQ(v.PosicionRespuesta(c.k), QPoint(c.columna * 100, c.fila * h)) << c.k;
    // Lower than one line: one row, and it paints.
    v.resize(300, 2);
    EXPECT_EQ(v.Filas(), 1);
    // Grabbing renders the widget to a pixmap, which runs its painting code without showing a
    // window.
    v.grab();
    // "-" draws nothing; "" draws the message.
    v.resize(300, 100);
    v.PonTexto(QStringLiteral("-"));
    EXPECT_FALSE(PintaTexto(&v));
    v.PonTexto(QString());
    EXPECT_TRUE(PintaTexto(&v));
}

TEST_P(DialogosCorrector, Busqueda)
{
    Corrector(QStringLiteral("a"), QString(), QString());
    Corrector(QStringLiteral("b"), QString(), QStringLiteral("Inglés 'B'"));
    FrmBuscarCorrectores f;
    f.Carga();
    // The key without a category adds no entry to this list, whereas the selector's list has an
    // empty entry for such keys.
    EXPECT_EQ(Entradas(f.cmbCateg), (QStringList{QStringLiteral("(Todas)"), QStringLiteral("Inglés 'B'")}));
    // Searching with no text is refused, and the form still counts as cancelled afterwards.
    f.Buscar();
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              QStringList{QStringLiteral("Debe introducir un texto a buscar aparte de la categoría.")});
    EXPECT_TRUE(f.Cancelado());
    f.txtTexto->setText(QStringLiteral("x"));
    f.Buscar();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Categoria(), QString());
    EXPECT_EQ(f.TextoBuscado(), QStringLiteral("x"));
    f.Carga();
    f.cmbCateg->setCurrentIndex(1);
    f.txtTexto->setText(QStringLiteral("y"));
    f.Buscar();
    EXPECT_EQ(f.Categoria(), QStringLiteral("Inglés 'B'"));
    // Starts as false, so the true checked below can only come from Mostrar.
    bool cancelado = false;
    QString categ, texto;
    frmBuscarCorrectores::Mostrar(cancelado, categ, texto);
    EXPECT_TRUE(cancelado);
}

TEST_P(DialogosCorrector, SelectorConCategoriaVacia)
{
    const std::int32_t a = Corrector(QStringLiteral("sin"), QStringLiteral("AB"), QString());
    Corrector(QStringLiteral("con"), QString(), QStringLiteral("Inglés 'B'"));
    FrmSelCorrector f;
    f.Carga();
    // The empty entry, at index 1, stands for keys without a category and comes before the named
    // ones.
    EXPECT_EQ(Entradas(f.cmbCateg), (QStringList{QStringLiteral("(Todas)"), QString(), QStringLiteral("Inglés 'B'")}));
    // The keys are listed by title and not by creation: "con" comes first although "sin" was
    // created before it.
    EXPECT_EQ(Textos(f.lstCorrectores), (QStringList{QStringLiteral("con"), QStringLiteral("sin")}));
    EXPECT_TRUE(f.cmdAceptar->isEnabled());
    // "con" is the current key and has no answers, so the preview text is empty. With no key at
    // all it would be "-", as the next test shows.
    EXPECT_EQ(f.picVista->Texto(), QString());
    // Changing the category also selects a key: the preview shows the letters of "sin" without a
    // click on the list.
    f.cmbCateg->setCurrentIndex(1);
    EXPECT_EQ(Textos(f.lstCorrectores), QStringList{QStringLiteral("sin")});
    EXPECT_EQ(f.picVista->Texto(), QStringLiteral("AB"));
    f.cmbCateg->setCurrentIndex(2);
    EXPECT_EQ(Textos(f.lstCorrectores), QStringList{QStringLiteral("con")});
    f.cmbCateg->setCurrentIndex(1);
    f.Aceptar();
    EXPECT_EQ(f.Resultado(), a);
}

TEST_P(DialogosCorrector, SelectorSinClaves)
{
    FrmSelCorrector f;
    f.Carga();
    EXPECT_FALSE(f.lstCorrectores->isEnabled());
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    EXPECT_EQ(f.picVista->Texto(), QStringLiteral("-"));
    // The signal is emitted by hand, which gets past the disabled list; even so, no key may be
    // chosen.
    Q_EMIT f.lstCorrectores->itemDoubleClicked(f.lstCorrectores->item(0));
    EXPECT_EQ(f.Resultado(), 0);
    EXPECT_EQ(frmSelCorrector::Mostrar(), 0);
}

TEST_P(DialogosCorrector, VisorYEditar)
{
    const std::int32_t k = Corrector(QStringLiteral("T"), QStringLiteral("ab"), QStringLiteral("C"));
    FrmMostrarCorrector f;
    ASSERT_TRUE(f.Carga(k));
    EXPECT_EQ(f.lblCateg->text(), QStringLiteral("C"));
    EXPECT_EQ(f.lblTitulo->text(), QStringLiteral("T"));
    // The answers were stored as "ab"; the form shows them in capitals.
    EXPECT_EQ(f.picVista->Texto(), QStringLiteral("AB"));
    DerechosUsuario d;
    // With these rights Editar only reports that access is denied and opens no window. Once Tests
    // is set, the same call opens the editing window on the key being shown.
    principal->PonDerechos(d);
    f.Editar();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("No tiene permiso para acceder a la ventana Correctores."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Acceso denegado"));
    EXPECT_EQ(principal->Ventana(QStringLiteral("frmCorrectores")), nullptr);
    d.Tests = true;
    principal->PonDerechos(d);
    f.Editar();
    auto* v = dynamic_cast<FrmCorrectores*>(principal->Ventana(QStringLiteral("frmCorrectores")));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->CorrectorActual(), k);
    // A key gone meanwhile: said, and not shown.
    avisos->pedidas.clear();
    FrmMostrarCorrector g;
    // Only one key was created, so no row has this Index. Carga reports it and returns false,
    // which is what keeps the registered handler from running the form.
    EXPECT_FALSE(g.Carga(k + 100));
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              QStringList{QStringLiteral("El corrector ya no existe. Puede que haya sido eliminado desde otra ventana.")});
}

TEST_P(DialogosCorrector, Propiedades)
{
    const std::int32_t k = Corrector(QStringLiteral("T"), QStringLiteral("AB"), QString(), QStringLiteral("n"));
    FrmPropiedadesCorrector f;
    ASSERT_TRUE(f.Carga(k));
    EXPECT_EQ(f.txtTitulo->text(), QStringLiteral("T"));
    EXPECT_EQ(f.txtTitulo->maxLength(), 40);
    EXPECT_EQ(f.txtNotas->toPlainText(), QStringLiteral("n"));
    f.txtTitulo->clear();
    f.Aceptar();
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje), QStringList{QStringLiteral("Debe introducir un título para el corrector.")});
    // Cancelado stays at -1 until a save succeeds, so a refused title still reads as cancelled.
    EXPECT_EQ(f.Cancelado(), -1);
    f.txtTitulo->setText(QStringLiteral("U"));
    f.txtNotas->setPlainText(QStringLiteral("m"));
    f.Aceptar();
    EXPECT_EQ(f.Cancelado(), 0);
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Titulo"), k)), QStringLiteral("U"));
    EXPECT_EQ(VarToStr(Columna(QStringLiteral("Notas"), k)), QStringLiteral("m"));
    EXPECT_EQ(frmPropiedadesCorrector::Mostrar(k), -1);
    // Gone between loading and accepting: said, nothing written.
    FrmPropiedadesCorrector g;
    ASSERT_TRUE(g.Carga(k));
    // Empties the table behind the loaded form, as another window could do while it is open.
    Ej(QStringLiteral("delete from Correctores;"));
    avisos->pedidas.clear();
    g.Aceptar();
    EXPECT_EQ(g.Cancelado(), -1);
    EXPECT_EQ(CuentaCorrectores(), 0);
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje).size(), 1);
}

// The position of this line does not matter: the test defined after it belongs to the same suite
// and also runs on both engines.
INSTANTIATE_TEST_SUITE_P(Motores, DialogosCorrector, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

TEST_P(DialogosCorrector, RegistradosTrasLaCostura)
{
    for (const QString& tipo :
         {TipoPeticion::NuevoCorrector, TipoPeticion::DatosNuevoCorrector, TipoPeticion::AñadirRespuestas,
          TipoPeticion::BuscarCorrectores, TipoPeticion::SelCorrector, TipoPeticion::MostrarCorrector,
          TipoPeticion::PropiedadesCorrector, TipoPeticion::ImprimirCorrectores})
        EXPECT_NE(DialogoRegistrado(tipo), nullptr) << tipo.toStdString();
    // Asserted and not just expected, because both hooks are called below.
    ASSERT_TRUE(Visores().MostrarCorrector && Visores().SeleccionaCorrector);
    const std::int32_t k = Corrector(QStringLiteral("k"));
    Contesta({{TipoPeticion::SelCorrector, [k](const Peticion&) -> QVariant { return k; }}});
    EXPECT_EQ(Visores().SeleccionaCorrector(), k);
    Visores().MostrarCorrector(k);
    ASSERT_FALSE(avisos->pedidas.empty());
    // The last prompt is the one to look at: choosing the key recorded an earlier one. The Index
    // must travel in extra, where the registered handler reads it.
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::MostrarCorrector);
    EXPECT_EQ(avisos->pedidas.back().extra.value(QStringLiteral("corrector")).toInt(), k);
}
