// The commands of the tests window: the test's questions, whole tests,
// shuffles, adjustments and printing.
#include "tests/frmTests2.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "printing/EntradasImpresion.h"
#include "questions/DialogosPreguntas.h"
#include "questions/PanelCategorias.h"
#include "questions/Procedimientos.h"
#include "questions/VisoresElementos.h"
#include "questions/frmPreguntas.h"
#include "runtime/cLocalize.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/Usuarios.h"
#include "shell/frmMain.h"
#include "tests/Ajustar.h"
#include "tests/DialogosTests.h"
#include "tests/NuevoTest.h"
#include "tests/OpcionesImpresion.h"
#include "tests/OperacionesTests.h"
#include "tests/frmImprimirTest.h"
#include "tests/frmSelTests.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QListWidget>
#include <QScopedValueRollback>
#include <cmath>

namespace {
QString N(std::int64_t n) { return QString::number(n); }

QString Formato(const QString& patron, const QString& v1) { return cLocalize::FormatString(patron, v1); }

// Callers have to tell two refusals apart: nullopt when the dialog gave no answer, and an empty
// string when it was accepted blank. The ones in this window treat both as a cancel.
std::optional<QString> PideTexto(const QString& mensaje, const QString& titulo, const QString& valor, int maximo = 0)
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = mensaje;
    p.titulo = titulo;
    p.valor = valor;
    p.longitudMaxima = maximo;
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid()) return std::nullopt;
    return r.toString();
}

// A number typed into an input box: a decimal number with the point as
// separator, blanks around it allowed, rounded to the nearest whole number.
std::optional<std::int32_t> LeeNumero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() && c != u'.' && c != u'-' && c != u'+') return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    // Clamped before the cast, as a larger value would not fit in 32 bits. Halves round away from
    // zero: "2.5" gives 3 and "-2.5" gives -3.
    if (std::abs(v) > 1e9) return v > 0 ? 1000000000 : -1000000000;
    return std::int32_t(std::llround(v));
}

void NoDisponible(const QString& funcion, const QString& titulo)
{
    // The translated text belongs to the main window; without one the built-in Spanish sentence is
    // used.
    const QString plantilla = FrmMain::Instancia()
                                  ? FrmMain::Instancia()->Consts(51)
                                  : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, titulo);
}

// The keep-in-place mode lasts for one adjustment, whatever way it ends.
struct ModoAjusteTemporal {
    // ModoAjuste is shared, not passed as an argument, so this must live around the call that
    // reads it. The destructor sets 0, not the earlier value: nesting two would end the outer mode
    // early.
    explicit ModoAjusteTemporal(std::int32_t modo) { ModoAjuste = modo; }
    ~ModoAjusteTemporal() { ModoAjuste = 0; }
};

// The progress window and the hourglass while a new test is generated.
struct EstadoGenerando {
    EstadoGenerando(const QString& titulo, const QString& mensaje)
    {
        // Qt stacks override cursors, so this needs exactly one restore. The destructor gives it
        // even if the generation throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FrmStatus::Global().Mostrar(titulo, mensaje, 100, true);
    }
    ~EstadoGenerando()
    {
        FrmStatus::Unload();
        QApplication::restoreOverrideCursor();
    }
};

// kSiNoPorNo makes No the default button. It guards the steps where a stray Enter would cost work:
// trimming or deleting a test and shuffling it.
constexpr int kSiNo = EstiloMsg::SiNo + EstiloMsg::Pregunta, kSiNoPorNo = EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, kInfo = 64;
}

// --- The test's questions

void FrmTests2::AñadirPregunta()
{
    if (test_ == 0) return;
    if (NumPreguntasTest(test_) >= kMaxPreguntasTest) {
        Mensaje(Const(17), kInfo, Const(16));
        return;
    }
    const std::int32_t q = frmAsistenteNuevaPregunta::Mostrar();
    if (q == 0) return;
    const FilaAñadida f = AñadePreguntaAlFinal(test_, q);
    // A first row whose data is 0 is a notice, not a question. It has to go before the real row is
    // added, and the box is enabled again so that the row can be used.
    if (lstPregsTst_.ListCount() > 0 && lstPregsTst_.ItemData(0) == 0) {
        lstPregsTst_.Clear();
        picPregsTst_->setEnabled(true);
    }
    AñadeFila(f.numPreg, CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), q), f.indice);
    lstPregsTst_.ListIndex(lstPregsTst_.NewIndex());
    lstPregsTst_.MakeVisible();
    ActualizaBotonesOrdenPreguntas();
}

void FrmTests2::AñadirPreguntas()
{
    if (test_ == 0) return;
    // From here on both the room left in the test and the free questions are at least 1, so the
    // reductions further down cannot bring the amount to 0.
    const std::int32_t a = NumPreguntasTest(test_);
    if (a >= kMaxPreguntasTest) {
        Mensaje(Const(17), kInfo, Const(16));
        return;
    }
    const std::int32_t libres = PreguntasLibres(test_);
    if (libres <= 0) {
        Mensaje(Const(19), kInfo, Const(16));
        return;
    }
    const auto r = PideTexto(Const(20), Const(16), QString());
    if (!r || r->isEmpty()) return;
    const auto leido = LeeNumero(*r);
    if (!leido) {
        Mensaje(Const(21), kInfo, Const(16));
        return;
    }
    std::int32_t v = *leido;
    if (v < 1 || v > kMaxPreguntasTest) {
        Mensaje(Formato(Const(22), N(kMaxPreguntasTest)), kInfo, Const(16));
        return;
    }
    // The amount is cut twice, with a notice each time. Asking for 30 with 12 free questions and
    // room for 5 gives 12 here and then 5 below.
    if (v > libres) {
        Mensaje(Formato(Const(23), N(libres)), kInfo, Const(16));
        v = libres;
    }
    if (v > kMaxPreguntasTest - a) {
        Mensaje(Formato(Const(26), N(kMaxPreguntasTest - a)), kInfo, Const(16));
        v = kMaxPreguntasTest - a;
    }
    AñadePreguntasAleatorias(test_, v);
    CargaPreguntasTest(test_);
}

void FrmTests2::NumPregs()
{
    if (test_ == 0) return;
    const std::int32_t a = NumPreguntasTest(test_);
    std::int32_t v = 0;
    QString valor = N(a);
    // The number asked for is the total the test should have, not how many to add. A bad entry is
    // asked for again with the typed text kept; cancelling or leaving it blank ends the command
    // with nothing changed.
    for (;;) {
        const auto r = PideTexto(Const(16), Const(45), valor);
        if (!r || r->isEmpty()) return;
        valor = *r;
        const auto leido = LeeNumero(*r);
        if (!leido) {
            Mensaje(Const(47), kInfo, Const(45));
            continue;
        }
        if (*leido < 1 || *leido > kMaxPreguntasTest) {
            Mensaje(Formato(Const(22), N(kMaxPreguntasTest)), kInfo, Const(45));
            continue;
        }
        v = *leido;
        break;
    }
    if (v == a) return;
    if (v > a) {
        // The refusals apply to a growth only.
        if (a >= kMaxPreguntasTest) {
            Mensaje(Const(17), kInfo, Const(16));
            return;
        }
        const std::int32_t libres = PreguntasLibres(test_);
        if (libres <= 0) {
            Mensaje(Const(19), kInfo, Const(16));
            return;
        }
        // Only the difference is added: going from 20 to 25 gives 5, or 3 if just 3 questions are
        // free. The total was already checked against the maximum, so the room left needs no
        // second check.
        std::int32_t d = v - a;
        if (d > libres) {
            Mensaje(Formato(Const(23), N(libres)), kInfo, Const(45));
            d = libres;
        }
        if (Mensaje(Formato(Const(55), N(d)), kSiNo, Const(45)) != RespuestaMsg::Si) return;
        AñadePreguntasAleatorias(test_, d);
    } else {
        // The message names how many questions go, while RecortaTest takes how many stay: from 20
        // to 15 the user reads 5 and the call gets 15.
        if (Mensaje(Formato(Const(48), N(a - v)), kSiNoPorNo, Const(45)) != RespuestaMsg::Si) return;
        RecortaTest(test_, v);
    }
    CargaPreguntasTest(test_);
}

void FrmTests2::BorrarPregunta()
{
    if (!FilaPreguntaElegida()) return;
    const std::int32_t i = lstPregsTst_.ListIndex();
    // Number and question are read before the removal because the reload rebuilds the rows. The
    // number comes from the row's text and the question from its data; the removal needs both.
    const std::int32_t n = NumeroDeFila(lstPregsTst_.List(i));
    const std::int32_t p = lstPregsTst_.ItemData(i);
    if (Mensaje(Formato(Const(36), N(n)), kSiNo, Titulo()) != RespuestaMsg::Si) return;
    QuitaPreguntaTest(test_, p, n);
    CargaPreguntasTest(test_);
    // The row that took its place stays selected.
    if (lstPregsTst_.ListCount() > 0 && lstPregsTst_.ItemData(0) != 0) {
        // Removing the last of 10 rows, index 9, leaves 9 rows and selects index 8. The test above
        // skips an empty list and the notice row, which cannot be selected as a question.
        lstPregsTst_.ListIndex(std::min(i, lstPregsTst_.ListCount() - 1));
        lstPregsTst_.MakeVisible();
    }
}

void FrmTests2::CopiarYModificarPregunta()
{
    if (!FilaPreguntaElegida()) return;
    const std::int32_t q2 = CopiaPreguntaDelTest(lstPregsTst_.ItemData(lstPregsTst_.ListIndex()));
    MuestraPreguntaEnVentana(q2);
}

// --- Whole tests

void FrmTests2::Añadir()
{
    DatosNuevoTest d;
    // From the bank's tab the pane shows a category of questions: a new test
    // is proposed the category of the tests' tab, never one of questions.
    const QString ruta = tbTabs_.Selected() == 0 ? panel_->Path() : QString();
    // A pane path that does not start with a slash is no category, so the category of the listed
    // tests is used. That one is -1 while search results are shown, hence the floor of 0.
    d.CategTest = ruta.startsWith(u'/') ? ruta : RutaCategoria(std::max(0, categTests_));
    PideDatosNuevoTest(d);
    if (d.Cancelado) return;
    std::int32_t t = 0;
    {
        // The inner block closes the progress window and restores the cursor before the lists are
        // touched, also when no test comes out.
        EstadoGenerando estado(Const(12), Const(13));
        t = GeneraNuevoTest(d);
    }
    if (t == 0) return;
    // The tab goes first, since the pane's path is compared and set below as that of the tests'
    // tab.
    tbTabs_.Selected(0);
    // Read back from the stored test, because the dialog may have changed the proposed category.
    const std::int32_t c = CampoLong(QStringLiteral("Tests"), QStringLiteral("Categ"), t);
    const QString rutaTest = RutaCategoria(c);
    if (panel_->Path().compare(rutaTest, Qt::CaseInsensitive) != 0) {
        // The path event fills the list.
        panel_->Path(rutaTest);
    } else {
        // Setting the path the pane already has cannot be relied on to raise the event, so the
        // list is filled by hand.
        LlenaTests(c);
        categTests_ = c;
    }
    // Covers the case where the path event did not leave the list on the new test's category;
    // without it the selection below could look for a row that is not there.
    if (categTests_ != c) {
        LlenaTests(c);
        categTests_ = c;
    }
    SeleccionaTestEnLista(t);
}

void FrmTests2::Propiedades()
{
    if (test_ == 0) return;
    // Kept apart from test_, which may change while the dialog is open. The row is renamed only if
    // it still stands for the same test.
    const std::int32_t t = test_;
    frmPropiedadesTest::Mostrar(t);
    QListWidgetItem* it = lstTests_->currentItem();
    if (it && lstTests_->isEnabled() && it->data(Qt::UserRole).toInt() == t)
        it->setText(CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t));
}

void FrmTests2::Borrar()
{
    // Works on the highlighted row of the list, not on test_. A disabled list holds just the
    // notice row, so it counts as nothing selected.
    QListWidgetItem* it = lstTests_->currentItem();
    if (!lstTests_->isEnabled() || !it || !it->isSelected()) {
        Mensaje(Const(31), kInfo, Const(32));
        return;
    }
    const std::int32_t t = it->data(Qt::UserRole).toInt();
    if (TestUsado(t)) {
        Mensaje(Const(33), kInfo, Const(32));
        return;
    }
    if (Mensaje(Const(34), kSiNoPorNo, Const(32)) != RespuestaMsg::Si) return;
    // The deletion can still be refused after the earlier check and the question, and then the row
    // must stay in the list.
    if (!BorraTestCompleto(t)) {
        Mensaje(Const(33), kInfo, Const(32));
        return;
    }
    const int fila = lstTests_->row(it);
    {
        // Taking the row out moves the current row, which must not be handled as a choice by the
        // user. An item taken from a QListWidget belongs to the caller, hence the delete; the
        // pointer is dead afterwards.
        const QScopedValueRollback<bool> mudo(silencio_, true);
        delete lstTests_->takeItem(fila);
    }
    if (lstTests_->count() == 0) {
        {
            const QScopedValueRollback<bool> mudo(silencio_, true);
            AñadeElemento(lstTests_, Const(35), 0);
            lstTests_->setEnabled(false);
        }
        // The notice row was put in silently, so the questions of the deleted test have to be
        // cleared here.
        CargaPreguntasTest(0);
        return;
    }
    const int nueva = std::min(fila, lstTests_->count() - 1);
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        // Qt may already have made the neighbour current during the silent removal, and choosing
        // it again would then send no signal. Dropping the current row first makes the next call a
        // real change, outside the silence.
        lstTests_->setCurrentRow(-1);
    }
    lstTests_->setCurrentRow(nueva);
}

void FrmTests2::DuplicarTest()
{
    if (test_ == 0) return;
    const std::int32_t t = test_;
    const std::int32_t c = CampoLong(QStringLiteral("Tests"), QStringLiteral("Categ"), t);
    const QString titulo = CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), t);
    // The title must be free within the test's own category. A taken one is offered again for
    // editing, and the loop ends with a free title or a cancel.
    QString propuesta = PropuestaTituloCopia(titulo, c, Const(57), Const(58));
    QString nuevoTitulo;
    for (;;) {
        const auto r = PideTexto(Const(38), Const(37), propuesta, kLargoTituloTest);
        if (!r || r->isEmpty()) return;
        nuevoTitulo = r->left(kLargoTituloTest);
        if (!TituloTestOcupado(nuevoTitulo, c)) break;
        Mensaje(Const(39), kInfo, Const(37));
        propuesta = nuevoTitulo;
    }
    const std::int32_t nuevo = DuplicaTest(t, nuevoTitulo, -1);
    if (nuevo == 0) return;
    {
        const QScopedValueRollback<bool> mudo(silencio_, true);
        // A disabled list holds the notice row, which has to go before the first real test is
        // added.
        if (!lstTests_->isEnabled()) {
            lstTests_->clear();
            lstTests_->setEnabled(true);
        }
        AñadeElemento(lstTests_, nuevoTitulo, nuevo);
    }
    SeleccionaTestEnLista(nuevo);
}

// --- Shuffles

void FrmTests2::Barajado(int mensaje, int tipo)
{
    if (test_ == 0) return;
    if (MsgBoxPlus(Const(mensaje), Const(29), kSiNoPorNo, QStringLiteral(" ")) != RespuestaMsg::Si) return;
    // The first two kinds change the order of the questions and fall through to the reload. The
    // other two work on the answers and return with the list as it is.
    switch (tipo) {
    case 0: BarajaPreguntasTest(test_, false); break;
    case 1: BarajaPreguntasTest(test_, true); break;
    case 2: BarajaRespuestasTest(test_); return;
    default: RestableceOrdenRespuestas(test_); return;
    }
    CargaPreguntasTest(test_);
}

void FrmTests2::Barajar() { Barajado(28, 0); }
void FrmTests2::BarajarEx() { Barajado(30, 1); }
void FrmTests2::BarajarRespuestas() { Barajado(61, 2); }
void FrmTests2::ReestablecerRespuestas() { Barajado(62, 3); }

// --- Adjustments

void FrmTests2::AjustaACorrector(bool sinMover)
{
    if (test_ == 0) return;
    const QString C = Const(sinMover ? 53 : 1);
    if (CampoLong(QStringLiteral("Tests"), QStringLiteral("MultiResp"), test_) != 0) {
        MsgBoxPlus(Const(sinMover ? 5 : 2), QString(), kInfo, C);
        return;
    }
    // The picker is a callback registered elsewhere, so it may be unset and is tested before the
    // call.
    if (!Visores().SeleccionaCorrector) return NoDisponible(QStringLiteral("Seleccionar corrector"), C);
    const std::int32_t k = Visores().SeleccionaCorrector();
    if (k == 0) return;
    const QString datos = CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Datos"), k);
    // The size of the key's data is the number of questions it can cover; a positive result
    // refuses the adjustment before anything is changed.
    if (CompruebaNumRegistros(QStringLiteral("select * from PregTest where Test = ") + N(test_) + u';',
                              std::int32_t(datos.size()))
        > 0) {
        MsgBoxPlus(Const(3), Const(4), kInfo, C);
        return;
    }
    {
        // The block puts the mode back to 0 before the questions are reloaded. The reload is
        // skipped when no adjustment was made.
        ModoAjusteTemporal modo(sinMover ? 3 : 0);
        AjustarTestACorrector(test_, k);
    }
    if (AjusteRealizado()) CargaPreguntasTest(test_);
}

void FrmTests2::AjustaATest(bool sinMover)
{
    if (test_ == 0) return;
    const QString C = Const(sinMover ? 9 : 54);
    if (CampoLong(QStringLiteral("Tests"), QStringLiteral("MultiResp"), test_) != 0) {
        MsgBoxPlus(Const(2), QString(), kInfo, C);
        return;
    }
    const std::int32_t m = frmSelTest::Mostrar();
    if (m == 0) return;
    if (m == test_) {
        MsgBoxPlus(Const(6), Const(7), kInfo, Const(8));
        return;
    }
    // The model test needs at least as many questions as this one; equal counts pass, while 30
    // against 40 is refused.
    if (NumPreguntasTest(m) < NumPreguntasTest(test_)) {
        MsgBoxPlus(Const(10), Const(11), kInfo, C);
        return;
    }
    {
        ModoAjusteTemporal modo(sinMover ? 3 : 0);
        AjustarTestATest(test_, m);
    }
    if (AjusteRealizado()) CargaPreguntasTest(test_);
}

void FrmTests2::AjustarCorrector() { AjustaACorrector(false); }
void FrmTests2::AjustarCorrector2() { AjustaACorrector(true); }
void FrmTests2::AjustarTest() { AjustaATest(false); }
void FrmTests2::AjustarTest2() { AjustaATest(true); }

// --- Printing

void FrmTests2::Imprime(bool corrector)
{
    if (test_ == 0) return;
    const QString C = Const(corrector ? 40 : 44);
    if (!UsuarioActual().Derechos.Imprimir) {
        Mensaje(Const(41), kInfo, C);
        return;
    }
    if (!HayRegistros(QStringLiteral("select * from PregTest where Test = ") + N(test_) + u';')) {
        Mensaje(Const(42), kInfo, C);
        return;
    }
    // Tests with several right answers are refused for the answer key only; the test itself can
    // still be printed.
    if (corrector && CampoLong(QStringLiteral("Tests"), QStringLiteral("MultiResp"), test_) != 0) {
        Mensaje(Const(43), kInfo, C);
        return;
    }
    // The preview lays the document out with the [PRINT] settings itself.
    if (!Impresion().ImprimirTest) return NoDisponible(C, C);
    Impresion().ImprimirTest(test_, corrector);
}

void FrmTests2::ImprimirTest() { Imprime(false); }
void FrmTests2::ImprimirCorrectores() { Imprime(true); }

// --- Registration

void RegistraVentanaTests2()
{
    // Stores how to build the window; it is created when the main window opens it by this name.
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmTests2"), ModoVentana::HijaMdi,
                                               [](FrmMain& principal) { return new FrmTests2(principal); });
    AbreVentanaTests() = [](std::int32_t test) {
        FrmMain* f = FrmMain::Instancia();
        if (!f) return;
        if (auto* w = dynamic_cast<FrmTests2*>(f->AbreVentana(QStringLiteral("frmTests2")))) w->Mostrar(test);
    };
    // Takes the function stored just above, so the two assignments cannot be swapped.
    Visores().AbreTest = AbreVentanaTests();
    RegistraDialogo(TipoPeticion::ImprimirTest, [](const Peticion& p) -> QVariant {
        FrmImprimirTest f(DueñoDeAviso(p));
        f.Carga(p.valor == QStringLiteral("1"));
        f.exec();
        // An invalid value means cancelled, which keeps it apart from an accepted dialog with the
        // mark off.
        return f.Cancelado() ? QVariant() : QVariant(f.Marcar());
    });
    Impresion().OpcionesTest = [](bool& cancelado, bool& marcar) { frmImprimirTest::Mostrar(cancelado, marcar); };
    RegistraDialogo(TipoPeticion::SelTests, [](const Peticion& p) -> QVariant {
        FrmSelTests f(DueñoDeAviso(p));
        f.Carga();
        f.exec();
        QVariantList r;
        // The answer is read while the dialog still exists. With no rows in the result the caller
        // gets an empty list.
        for (std::int32_t i = 0; i < f.Resultado().ListCount(); ++i) r << f.Resultado().ItemData(i);
        return r;
    });
}
