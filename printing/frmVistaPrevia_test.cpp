/*
 * Drives the preview window with a scripted document and a recording print target, then checks
 * page moves, prompts, buttons and the calls a print job makes. The fixture links document,
 * cImpresora and window; the document reports each page drawn in dibujadas, the target logs the
 * job in registro, and prompts are answered by avisos.responder and kept in avisos.pedidas. Tests
 * hook the document's callbacks to act in the middle of a layout or a job. The last two tests
 * leave the fixture and use a PDF printer, to compare text measures and the place of the ink.
 */
#include "printing/frmVistaPrevia.h"
#include "runtime/ErrorEjecucion.h"

#include "platform/Avisos.h"
#include "printing/DestinoDePrueba.h"
#include "printing/DocumentoDePrueba.h"
#include "printing/ImpresoraQt.h"
#include "printing/LienzoVistaPrevia.h"
#include "printing/cImpresora.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QProcess>
#include <QToolButton>
#include <gtest/gtest.h>

// The declaration order matters: imp takes the address of destino, and f is given that of imp.
// Members are destroyed in reverse, so the window goes first, while the printer and document it
// points to still exist.
class VistaPrevia : public ::testing::Test {
protected:
    void SetUp() override
    {
        imp.SetDoc(&doc);
        f.Impresora = &imp;
        // Stays in force until a test puts its own responder in its place; those fall back on the
        // same default for the kinds of prompt they do not script.
        avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    }
    // Keeps only the prompts of kind Mensaje, in the order they were asked. Page-list and printer
    // prompts are left out, so tests count those in their own responder.
    QStringList Mensajes() const
    {
        QStringList r;
        for (const auto& p : avisos.pedidas)
            if (p.tipo == TipoPeticion::Mensaje)
                r << p.mensaje;
        return r;
    }
    // Calls the page box's handler directly, with no key event, so it does not depend on focus.
    void Teclea(const QString& texto)
    {
        f.txtNumPag->setText(texto);
        f.PaginaTecleada();
    }
    AvisosDePrueba avisos;
    DestinoDePrueba destino;
    DocumentoDePrueba doc{5};
    cImpresora imp{&destino};
    FrmVistaPrevia f{nullptr};
};

// With one page the first is also the last, so both pairs of buttons must be off at once.
TEST_F(VistaPrevia, DocumentoDeUnaPagina)
{
    doc.paginas = 1;
    f.IrAPagina(1);
    EXPECT_FALSE(f.cmdPrimera->isEnabled());
    EXPECT_FALSE(f.cmdAnterior->isEnabled());
    EXPECT_FALSE(f.cmdSiguiente->isEnabled());
    EXPECT_FALSE(f.cmdUltima->isEnabled());
    EXPECT_EQ(f.txtNumPag->text(), QStringLiteral("1"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Vista previa"));
}

TEST_F(VistaPrevia, BotonesDePagina)
{
    f.IrAPagina(1);
    EXPECT_FALSE(f.cmdPrimera->isEnabled());
    EXPECT_TRUE(f.cmdSiguiente->isEnabled());
    f.Ultima();
    EXPECT_EQ(f.PaginaActual(), 5);
    EXPECT_FALSE(f.cmdSiguiente->isEnabled());
    EXPECT_FALSE(f.cmdUltima->isEnabled());
    EXPECT_TRUE(f.cmdAnterior->isEnabled());
    f.Anterior();
    EXPECT_EQ(f.PaginaActual(), 4);
    f.Primera();
    EXPECT_EQ(f.PaginaActual(), 1);
    f.Siguiente();
    EXPECT_EQ(f.txtNumPag->text(), QStringLiteral("2"));
    // Each move draws its target page once and nothing else: 1 at the start, 5 for Ultima, 4 for
    // Anterior, 1 for Primera, 2 for Siguiente.
    EXPECT_EQ(doc.dibujadas, QStringList({"1", "5", "4", "1", "2"}));
}

TEST_F(VistaPrevia, CajaDePagina)
{
    f.IrAPagina(2);
    struct Caso {
        const char* texto;
        const char* mensaje; // "" none
        int pagina;
    };
    // The cases run in turn on one window, so the page carries over: the four refusals stay on 2,
    // "3x" is read as 3, "5" goes to 5 and "2.5" comes back to 2. That last result fits both
    // truncation and rounding to even.
    const Caso casos[] = {
        {"0", "El número de página introducido no es correcto.", 2},
        {"abc", "El número de página introducido no es correcto.", 2},
        {"-3", "El número de página introducido no es correcto.", 2},
        {"7", "No existe la página 7 en el documento.", 2},
        {"3x", "", 3},
        {"5", "", 5},
        {"2.5", "", 2},
    };
    for (const auto& c : casos) {
        // Without this, each case would also see the messages of the cases before it.
        avisos.pedidas.clear();
        Teclea(QString::fromUtf8(c.texto));
        const QStringList esperado = *c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{};
        EXPECT_EQ(Mensajes(), esperado) << c.texto;
        EXPECT_EQ(f.PaginaActual(), c.pagina) << c.texto;
        // Only the well-formed number that is past the end is checked for this: the box must go
        // back from 7 to the page shown, 2.
        if (*c.mensaje && c.texto[0] == '7')
            EXPECT_EQ(f.txtNumPag->text(), QString::number(c.pagina));
        for (const auto& p : avisos.pedidas) {
            EXPECT_EQ(p.titulo, QStringLiteral("Vista previa"));
            EXPECT_EQ(p.estilo, 64);
        }
    }
}

// The first proposal is the page on show, 3. The answer "5-3" runs backwards and is refused, and
// the prompt comes back with the refused text as its proposal. Then "2,5-7" expands to 2, 5, 6 and
// 7.
TEST_F(VistaPrevia, ImprimirPaginas)
{
    doc.paginas = 7;
    f.IrAPagina(3);
    // Starts at -1 so that a job that never draws cannot pass for one with a progress range.
    int maximo = -1;
    QStringList propuestas;
    avisos.responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo != TipoPeticion::Entrada)
            return RespuestaPorDefecto(p);
        propuestas << p.valor;
        if (propuestas.size() == 1)
            return QStringLiteral("5-3");
        return QStringLiteral("2,5-7");
    };
    // Reads the progress range while a page is being drawn: it must be the 4 pages of the list,
    // not the 7 of the document.
    doc.alDibujar = [&](SuperficieDibujo&, int) { maximo = f.pbEstado->maximum(); };
    // The preview has already drawn page 3; clearing leaves just the printed pages to compare.
    doc.dibujadas.clear();
    f.ImprimirPaginas();
    EXPECT_EQ(propuestas, QStringList({"3", "5-3"}));
    EXPECT_EQ(Mensajes(), QStringList({"La lista de páginas introducida no es correcta."}));
    EXPECT_EQ(doc.dibujadas, QStringList({"2", "5", "6", "7"}));
    EXPECT_EQ(maximo, 4);
    EXPECT_EQ(f.pbEstado->value(), 4);
    EXPECT_EQ(destino.registro.last(), QStringLiteral("EndDoc"));
    EXPECT_FALSE(f.picBarra->isHidden());
    EXPECT_TRUE(f.picBarra2->isHidden());
}

// The whole list is checked before the job starts. With five pages, "2,9,8" names two missing ones
// and the message gives the first as typed, 9. Page 2 exists but is not printed either, and the
// target records no call at all.
TEST_F(VistaPrevia, PaginasQueNoExistenSeRechazanAntesDelTrabajo)
{
    f.IrAPagina(1);
    int preguntas = 0;
    avisos.responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo != TipoPeticion::Entrada)
            return RespuestaPorDefecto(p);
        // The second prompt gets a null answer, which ends the command; another text would be
        // checked in its turn.
        return ++preguntas == 1 ? QVariant(QStringLiteral("2,9,8")) : QVariant();
    };
    doc.dibujadas.clear();
    f.ImprimirPaginas();
    EXPECT_EQ(Mensajes(), QStringList({"No existe la página 9 en el documento."}));
    EXPECT_TRUE(doc.dibujadas.isEmpty());
    EXPECT_TRUE(destino.registro.isEmpty());
    EXPECT_EQ(preguntas, 2);
}

TEST_F(VistaPrevia, UnErrorAlImprimirSeAvisaYVuelveLaBarra)
{
    f.IrAPagina(1);
    doc.alDibujar = [](SuperficieDibujo& d, int n) {
        if (d.EsImpresora() || n == 2)
            throw ErrorEjecucion(3021, QStringLiteral("No hay registro actual."));
    };
    // The recording sheet is no printer: fail on page 2.
    f.ImprimirTodo();
    EXPECT_EQ(Mensajes(), QStringList({"No hay registro actual. (código 3021)"}));
    // Page 1 opens the job, page 2 asks for a new sheet and then throws, and the job ends with
    // KillDoc and without EndDoc.
    EXPECT_EQ(destino.registro, QStringList({"Hoja", "NuevaHoja", "KillDoc"}));
    EXPECT_FALSE(f.picBarra->isHidden());
    EXPECT_TRUE(f.picBarra2->isHidden());
}

// The window is closed from inside the drawing of page 2. That page is finished, pages 3 to 5 are
// not drawn, and the job is killed instead of ended.
TEST_F(VistaPrevia, CerrarDuranteLaImpresionCancela)
{
    f.IrAPagina(1);
    doc.alDibujar = [&](SuperficieDibujo&, int n) {
        if (n == 2)
            f.close();
    };
    // A window that was never shown would pass the last check without having closed.
    f.show();
    doc.dibujadas.clear();
    f.ImprimirTodo();
    EXPECT_EQ(doc.dibujadas, QStringList({"1", "2"}));
    EXPECT_EQ(destino.registro.last(), QStringLiteral("KillDoc"));
    // Lets a close that waits in the event queue take place before visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(VistaPrevia, DocumentoVacio)
{
    doc.paginas = 0;
    // Mostrar blocks until the window closes, so the timer has to be set first; it fires inside
    // the modal loop.
    QTimer::singleShot(50, &f, [&] { f.close(); });
    f.Mostrar();
    EXPECT_TRUE(f.Vacio());
    EXPECT_EQ(Mensajes(), QStringList({"El documento no tiene páginas que imprimir."}));
    // Unlike a one-page document, an empty one must also turn off the two print buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{f.cmdPrimera, f.cmdAnterior, f.cmdSiguiente, f.cmdUltima,
                                                      f.cmdImprimir, f.cmdImprimirPags})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(doc.dibujadas.isEmpty());
}

TEST_F(VistaPrevia, SinOpcionesLosBotonesSeCorren)
{
    doc.opciones = false;
    QTimer::singleShot(50, &f, [&] { f.close(); });
    f.Mostrar();
    EXPECT_TRUE(f.cmdOpciones->isHidden());
    // A hidden widget keeps its geometry, so the options button still marks the place the printer
    // button must move into.
    EXPECT_EQ(f.cmdImpresora->geometry().left(), f.cmdOpciones->geometry().left());
}

TEST_F(VistaPrevia, OpcionesQueQuitanPaginasMuestranLaUltima)
{
    f.IrAPagina(5);
    // Reports a change through the reference and shortens the document while page 5 is on show.
    // That page no longer exists, so the preview must fall back to the new last page, 3.
    doc.alPedirOpciones = [&](bool& cambiado) {
        cambiado = true;
        doc.paginas = 3;
    };
    f.Opciones();
    EXPECT_EQ(f.PaginaActual(), 3);
}

TEST_F(VistaPrevia, ImpresoraConOtroPapelRedibuja)
{
    f.IrAPagina(2);
    const int ancho = f.picPapel->width();
    avisos.responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo != TipoPeticion::Impresora)
            return RespuestaPorDefecto(p);
        // Changes the paper while the prompt is being answered, as a user would in the dialog; the
        // command can see the new size only after the prompt returns.
        destino.papel_ = QSizeF(destino.papel_.width() * 2, destino.papel_.height());
        return true;
    };
    doc.dibujadas.clear();
    f.ElegirImpresora();
    EXPECT_EQ(doc.dibujadas, QStringList({"2"}));
    EXPECT_GT(f.picPapel->width(), ancho);
    // The same paper again redraws nothing.
    avisos.responder = [&](const Peticion& p) -> QVariant { return p.tipo == TipoPeticion::Impresora; };
    doc.dibujadas.clear();
    f.ElegirImpresora();
    EXPECT_TRUE(doc.dibujadas.isEmpty());
}

// Cancelling at the fourth of nine pages keeps those four, so Ultima lands on 4.
TEST_F(VistaPrevia, CancelarLaMaquetacionSeQuedaConLasPaginasHechas)
{
    doc.paginas = 9;
    f.IrAPagina(1);
    QStringList etiquetas;
    doc.alMaquetar = [&](int n) {
        etiquetas << f.Label2->text();
        // The progress panel may still be missing at page 1 but must have replaced the button bar
        // from page 2 on. The label check below skips the first entry too.
        EXPECT_TRUE(f.picBarra->isHidden() || n == 1);
        if (n == 4)
            f.cmdCancelar->click();
    };
    f.Ultima();
    EXPECT_EQ(f.PaginaActual(), 4);
    EXPECT_FALSE(f.picBarra->isHidden());
    EXPECT_TRUE(f.picBarra2->isHidden());
    EXPECT_EQ(etiquetas.mid(1, 2), QStringList({"Preparando la página 1...", "Preparando la página 2..."}));
}

TEST_F(VistaPrevia, Teclas)
{
    f.IrAPagina(1);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the page can be read straight after.
    auto tecla = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(&f, &e);
    };
    tecla(Qt::Key_PageDown);
    EXPECT_EQ(f.PaginaActual(), 2);
    tecla(Qt::Key_End);
    EXPECT_EQ(f.PaginaActual(), 5);
    tecla(Qt::Key_PageUp);
    EXPECT_EQ(f.PaginaActual(), 4);
    tecla(Qt::Key_Home);
    EXPECT_EQ(f.PaginaActual(), 1);
    doc.dibujadas.clear();
    tecla(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(doc.dibujadas, QStringList({"1", "2", "3", "4", "5"}));
}

TEST(LienzoVistaPrevia, MideComoLaImpresora)
{
    auto pdf = ImpresoraQt::PDF(QStringLiteral("/dev/null"));
    LienzoVistaPrevia caja;
    caja.Move(0, 0, 9000, 3000);
    SuperficieDibujo& impresora = pdf->Medida();
    const QString texto = QStringLiteral("Una línea de texto para medir con la fuente de la impresora");
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (SuperficieDibujo* s : {static_cast<SuperficieDibujo*>(&caja), &impresora}) {
        s->FontName(QStringLiteral("Arial"));
        s->FontSize(10);
    }
    // The font is set before the canvas is tied to the printer's device, so the measures agree
    // only if that font also counts there.
    caja.MideEn(pdf->ImpresoraReal());
    EXPECT_NEAR(caja.TextWidth(texto), impresora.TextWidth(texto), 0.5);
    EXPECT_NEAR(caja.TextHeight(texto), impresora.TextHeight(texto), 0.5);
    caja.Print(texto); // draws on the screen picture
    EXPECT_FALSE(caja.Imagen().isNull());
}

namespace {
// The left and top edges of the first dark ink of a picture, as fractions of
// its width and height.
QPointF PrimeraTinta(const QImage& img)
{
    // The two edges are sought separately and may come from different pixels. A picture with no
    // dark ink keeps the starting values and gives (1, 1).
    int x0 = img.width(), y0 = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 96) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
            }
    // Fractions let pictures of different resolutions be compared.
    return {double(x0) / img.width(), double(y0) / img.height()};
}
} // namespace

// A page whose ink starts at the printable area's corner: the preview puts
// it where the printed sheet has it, inside the printer's margins.
TEST(VistaPreviaPapel, LosMargenesDeLaImpresoraSeVen)
{
    AvisosDePrueba avisos;
    avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("pagina.pdf"));
    auto pdf = ImpresoraQt::PDF(archivo);
    DocumentoDePrueba doc(1);
    doc.alDibujar = [](SuperficieDibujo& d, std::int16_t) { d.FilledBox(0, 0, 1440, 1440, 0); };
    cImpresora imp(pdf.get());
    imp.SetDoc(&doc);
    FrmVistaPrevia f(nullptr);
    f.Impresora = &imp;
    f.resize(1200, 1400);
    f.IrAPagina(1);
    const QSizeF papel = pdf->Papel();
    const QPointF origen = pdf->OrigenImpreso();
    // With no margin, a preview that ignored margins would pass the checks below.
    ASSERT_GT(origen.x(), 400); // a PDF keeps at least 1 cm clear
    const QImage vista = f.picPapel->grab().toImage();
    const QPointF enVista = PrimeraTinta(vista);
    // Allows two pixels of the grabbed picture: at 600 pixels wide, that is about 0.0033 of the
    // width.
    EXPECT_NEAR(enVista.x(), origen.x() / papel.width(), 2.0 / vista.width());
    EXPECT_NEAR(enVista.y(), origen.y() / papel.height(), 2.0 / vista.height());
    EXPECT_NEAR(double(vista.width()) / vista.height(), papel.width() / papel.height(), 0.01);

    // The sheet itself, read back.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is missing";
    imp.Imprimir(true);
    ASSERT_TRUE(QFile::exists(archivo));
    QProcess p;
    // At 72 dots per inch a pixel is one point. The singlefile option leaves the page number out
    // of the name, so the result is hoja.png.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), archivo, dir.filePath(QStringLiteral("hoja"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage hoja(dir.filePath(QStringLiteral("hoja.png")));
    // Stops here if nothing was rendered, as the fractions below divide by the picture's size.
    ASSERT_FALSE(hoja.isNull());
    const QPointF enHoja = PrimeraTinta(hoja);
    EXPECT_NEAR(enVista.x(), enHoja.x(), 3.0 / hoja.width());
    EXPECT_NEAR(enVista.y(), enHoja.y(), 3.0 / hoja.height());
}
