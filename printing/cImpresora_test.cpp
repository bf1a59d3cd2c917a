/*
 * Tests cImpresora first against recording doubles and then through ImpresoraQt with real PDF
 * files. The doubles log the calls made to the target, the pages drawn and the prompts asked, so
 * the order of a whole run can be compared as a list. The PDF tests follow a file name from the
 * document's title through the printer dialog or the file prompt to the disk. Those that need a
 * machine with no printer, or the pdftotext tool, are skipped elsewhere.
 */
#include "printing/cImpresora.h"

#include "platform/Avisos.h"
#include "printing/DestinoDePrueba.h"
#include "printing/DocumentoDePrueba.h"
#include "printing/ImpresoraQt.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/EntornoPrueba.h"

#include <QPrinter>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Widens the 16-bit page numbers to int, the type the expected lists use.
std::vector<int> Paginas(const cImpresora& imp) { return {imp.Pags.begin(), imp.Pags.end()}; }
}

TEST(cImpresora, ListasDePaginas)
{
    struct Caso {
        const char* lista;
        bool valida;
        std::vector<int> paginas;
    };
    // A refused list keeps the pages read before the bad part: in "4,5-3" page 4 is stored, then
    // the range ends below its start. A range left open is accepted and adds nothing, so "2,3-"
    // gives page 2 only. Repeated pages stay repeated.
    const Caso casos[] = {
        {"3", true, {3}},
        {"3,4,5", true, {3, 4, 5}},
        {"3-5", true, {3, 4, 5}},
        {"2,5-7", true, {2, 5, 6, 7}},
        {"3,3", true, {3, 3}},
        {"3-3", true, {3}},
        {"2- 3", true, {2, 3}},
        {" 4", true, {4}},
        {"3-", true, {}},
        {"", true, {}},
        {"2,3-", true, {2}},
        {"32767", true, {32767}},
        {"5-3", false, {}},
        {"3-4-5", false, {}},
        {"0", false, {}},
        {"2,,3", false, {2}},
        {",2", false, {}},
        {"a", false, {}},
        {"2 ,3", false, {}},
        {"40000", false, {}},
        {"1,2,99999999999999999999", false, {1, 2}},
        {"4,5-3", false, {4}},
    };
    // One driver serves all the lists, so pages left over from the list before would show. Reading
    // a list does not use the target, so none is given.
    cImpresora imp(nullptr);
    for (const auto& c : casos) {
        EXPECT_EQ(imp.AnalizaListaPags(QString::fromUtf8(c.lista)), c.valida) << c.lista;
        EXPECT_EQ(Paginas(imp), c.paginas) << c.lista;
    }
}

// Joins a driver to a recording target and a document of three pages. The members' order matters:
// imp keeps pointers to destino and doc, so it is declared after them and destroyed before them.
class Conducir : public ::testing::Test {
protected:
    void SetUp() override { imp.SetDoc(&doc); }
    DestinoDePrueba destino;
    DocumentoDePrueba doc{3};
    cImpresora imp{&destino};
    AvisosDePrueba avisos;
};

TEST_F(Conducir, TodoEnUnTrabajo)
{
    std::vector<std::pair<int, int>> estados;
    imp.UpdateStatus = [&](std::int32_t& h, std::int32_t& t) { estados.emplace_back(h, t); };
    imp.Imprimir(true);
    EXPECT_EQ(doc.dibujadas, QStringList({"1", "2", "3"}));
    // Imprimir asks for the sheet on every page, but the log shows "Hoja" once per job. Three
    // pages need two changes of sheet, and EndDoc takes the place of the third.
    EXPECT_EQ(destino.registro, QStringList({"Hoja", "NuevaHoja", "NuevaHoja", "EndDoc"}));
    // The first report, 0 of 3, comes before any page is drawn; the others follow each page.
    EXPECT_EQ(estados, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(doc.Printer, &imp);
}

TEST_F(Conducir, UnaPaginaSinAvisoYUnEndDoc)
{
    doc.paginas = 1;
    // The prompt belongs between two sheets, so with one page it is not asked even when manual
    // feed is on.
    imp.ManualFeed = true;
    imp.Imprimir(true);
    EXPECT_EQ(destino.registro, QStringList({"Hoja", "EndDoc"}));
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Conducir, UnTrabajoPorPagina)
{
    imp.DocPerPage = true;
    // Pages print in the order of the list, not sorted: 3 and then 1.
    ASSERT_TRUE(imp.AnalizaListaPags(QStringLiteral("3,1")));
    imp.Imprimir(false);
    EXPECT_EQ(doc.dibujadas, QStringList({"3", "1"}));
    EXPECT_EQ(destino.registro, QStringList({"Hoja", "EndDoc", "Hoja", "EndDoc"}));
}

TEST_F(Conducir, AlimentacionManualPideHojaEntrePaginas)
{
    imp.ManualFeed = true;
    avisos.responder = [](const Peticion&) { return RespuestaMsg::Aceptar; };
    imp.Imprimir(true);
    // Three pages have two gaps, and there is no prompt after the last page.
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    for (const auto& p : avisos.pedidas) {
        EXPECT_EQ(p.mensaje, QStringLiteral("Introduzca una hoja en blanco en la impresora."));
        EXPECT_EQ(p.titulo, QStringLiteral("Imprimir"));
        EXPECT_EQ(p.estilo, 1 + 48);
    }
    EXPECT_EQ(doc.dibujadas.size(), 3);
}

TEST_F(Conducir, CancelarEnElPrimerAvisoDescartaLaPaginaUno)
{
    imp.ManualFeed = true;
    avisos.Responde(RespuestaMsg::Cancelar);
    std::vector<std::pair<int, int>> estados;
    imp.UpdateStatus = [&](std::int32_t& h, std::int32_t& t) { estados.emplace_back(h, t); };
    imp.Imprimir(true);
    EXPECT_EQ(doc.dibujadas, QStringList({"1"}));
    // The sheet is changed before the prompt is asked, hence "NuevaHoja" in the log although page
    // 2 is never drawn. Page 1 is still part of the open job, so KillDoc discards it too.
    EXPECT_EQ(destino.registro, QStringList({"Hoja", "NuevaHoja", "KillDoc"}));
    EXPECT_TRUE(imp.Cancelar);
    // Only 0 of 3 and 1 of 3 were reported.
    EXPECT_EQ(estados.size(), 2u);
}

TEST_F(Conducir, CancelarDuranteLaCesionParaTrasLaPagina)
{
    // Plays the part of a cancel that arrives during the run. The flag is read after page 2 is
    // drawn and before its sheet is closed, so the log has the sheet change after page 1 and then
    // KillDoc.
    imp.UpdateStatus = [&](std::int32_t& h, std::int32_t&) {
        if (h == 2)
            imp.Cancelar = true;
    };
    imp.Imprimir(true);
    EXPECT_EQ(doc.dibujadas, QStringList({"1", "2"}));
    EXPECT_EQ(destino.registro, QStringList({"Hoja", "NuevaHoja", "KillDoc"}));
}

TEST_F(Conducir, UnErrorAlDibujarDescartaElTrabajoYSigueHaciaArriba)
{
    // Fails on page 2, when a job is already open and one sheet is done.
    doc.alDibujar = [](SuperficieDibujo&, int n) {
        if (n == 2)
            LanzaError(CodigoError::SinRegistroActual);
    };
    EXPECT_THROW(imp.Imprimir(true), ErrorEjecucion);
    EXPECT_EQ(destino.registro, QStringList({"Hoja", "NuevaHoja", "KillDoc"}));
    // The running mark is cleared while the error passes through Imprimir; if it stayed set, every
    // later run would return at once.
    EXPECT_FALSE(imp.Imprimiendo());
    // A later run works.
    doc.alDibujar = nullptr;
    destino.registro.clear();
    imp.Imprimir(true);
    EXPECT_EQ(destino.registro.last(), QStringLiteral("EndDoc"));
}

TEST_F(Conducir, NoEntraDosVeces)
{
    // Each page tries to start a run of its own from inside the drawing. Without the guard these
    // calls would nest without end; with it the count is 3, one per page.
    int dentro = 0;
    doc.alDibujar = [&](SuperficieDibujo&, int) {
        ++dentro;
        imp.Imprimir(true); // ignored while a run is going on
    };
    imp.Imprimir(true);
    EXPECT_EQ(dentro, 3);
}

// Real output: three pages to a PDF, read back.
TEST(cImpresoraPDF, PaginasAlPDFyCancelarBorraElArchivo)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("prueba.pdf"));
    auto pdf = ImpresoraQt::PDF(archivo);
    DocumentoDePrueba doc(3);
    cImpresora imp(pdf.get());
    imp.SetDoc(&doc);
    imp.Imprimir(true);
    ASSERT_TRUE(QFile::exists(archivo));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {archivo, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 3")));
    // pdftotext ends each page with a form feed, so three of them mean three pages.
    EXPECT_EQ(texto.count(QChar(u'\f')), 3);

    // Cancelled: the partial file is gone.
    QFile::remove(archivo);
    // The finished file was removed just before, so a file found after this run could only come
    // from the cancelled job.
    imp.UpdateStatus = [&](std::int32_t& h, std::int32_t&) {
        if (h == 1)
            imp.Cancelar = true;
    };
    imp.Imprimir(true);
    EXPECT_FALSE(QFile::exists(archivo));
}

TEST(cImpresoraPDF, UnTrabajoPorPaginaEnArchivosNumerados)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("hojas.pdf"));
    auto pdf = ImpresoraQt::PDF(archivo);
    DocumentoDePrueba doc(3);
    cImpresora imp(pdf.get());
    imp.SetDoc(&doc);
    imp.DocPerPage = true;
    imp.Imprimir(true);
    // Every page is a job of its own and needs its own file. The first keeps the chosen name, and
    // later ones get "-2" and "-3" before the extension.
    EXPECT_EQ(pdf->Archivos(), QStringList({archivo, dir.filePath(QStringLiteral("hojas-2.pdf")),
                                            dir.filePath(QStringLiteral("hojas-3.pdf"))}));
    for (const auto& a : pdf->Archivos())
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
}

TEST(cImpresoraPDF, MedidaDeLaImpresora)
{
    // Only measurements are taken, so the output goes to /dev/null and no file is left behind.
    auto pdf = ImpresoraQt::PDF(QStringLiteral("/dev/null"));
    SuperficieDibujo& m = pdf->Medida();
    EXPECT_TRUE(m.EsImpresora());
    // 1440 twips to the inch divided by 2.4 gives 600 pixels to the inch.
    EXPECT_NEAR(m.TwipsPorPixelDispositivoX(), 2.4, 1e-9);
    // A4 less the printer's margins, in twips.
    EXPECT_GT(m.ScaleWidth(), 10000);
    // A4 is 21 cm wide, and 21 times 567 twips is 11907; the margins must take something off that.
    EXPECT_LT(m.ScaleWidth(), 11907);
    m.FontName(QStringLiteral("Arial"));
    m.FontSize(12);
    // 12 points are 240 twips, and 276 is 1.15 times that for the line. The tolerance of 40 leaves
    // room for another font in Arial's place.
    EXPECT_NEAR(m.TextHeight(QStringLiteral("X")), 276, 40);
}

TEST(cImpresoraPDF, NuncaSeImprimeAMenosDeUnCentimetroDelBorde)
{
    auto pdf = ImpresoraQt::PDF(QStringLiteral("/dev/null"));
    QPrinter* p = pdf->ImpresoraReal();
    // Where drawing starts, against the paper: 1 cm at least on every side,
    // so margins of 0 in the options still leave the edge clear.
    const QRectF papel = p->paperRect(QPrinter::Millimeter), hoja = p->pageRect(QPrinter::Millimeter);
    // The tiny allowance is for rounding when device pixels are turned into millimetres.
    EXPECT_GE(hoja.left() - papel.left(), 10 - 1e-6);
    EXPECT_GE(hoja.top() - papel.top(), 10 - 1e-6);
    EXPECT_GE(papel.right() - hoja.right(), 10 - 1e-6);
    EXPECT_GE(papel.bottom() - hoja.bottom(), 10 - 1e-6);
    // A printer dialog that picks a PDF file keeps it.
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    p->setOutputFileName(QStringLiteral("/dev/null"));
    // Has to follow any change made directly on the QPrinter. Here it must raise the zero margins
    // to 1 cm again, so the width checked below stays under 11907 - 1134 + 15 = 10788 twips.
    pdf->ImpresoraCambiada();
    EXPECT_GE(p->pageRect(QPrinter::Millimeter).left() - p->paperRect(QPrinter::Millimeter).left(), 10 - 1e-6);
    // A4 less 2 cm, give or take a device pixel.
    EXPECT_LT(pdf->Medida().ScaleWidth(), 11907 - 2 * 567 + 15);
}

TEST(cImpresoraPDF, SinImpresoraPideElNombreDelArchivo)
{
    auto impresora = ImpresoraQt::Predeterminada();
    // With a real printer present the run would not ask for a file, and it would use paper.
    if (!impresora->SinImpresora())
        GTEST_SKIP() << "this machine has a printer";
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("elegido.pdf"));
    AvisosDePrueba avisos;
    avisos.Responde(archivo);
    DocumentoDePrueba doc(2);
    cImpresora imp(impresora.get());
    imp.SetDoc(&doc);
    imp.Imprimir(true);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::GuardarArchivo);
    EXPECT_TRUE(QFile::exists(archivo));
    // No name, no run.
    avisos.Responde(QString());
    doc.dibujadas.clear();
    // The prompt is answered with an empty name, so the preparation of the job fails and Imprimir
    // returns before the first page.
    imp.Imprimir(true);
    EXPECT_TRUE(doc.dibujadas.isEmpty());
}

// The printer dialog ("Impresora..." of the preview) proposes the
// document's own name from the first run on, and after a run the folder
// printed to.
TEST(cImpresoraPDF, ElDialogoDeImpresoraProponeElNombreDelDocumento)
{
    auto impresora = ImpresoraQt::Predeterminada();
    if (!impresora->SinImpresora())
        GTEST_SKIP() << "this machine has a printer";
    DocumentoDePrueba test(1);
    // The colon and the slash cannot stay in a file name; each becomes "_", which gives "Sumas_
    // 1_2.pdf".
    test.titulo = QStringLiteral("Sumas: 1/2");
    cImpresora imp(impresora.get());
    // The name reaches the printer here, before any run, because SetDoc passes the title on as the
    // job name.
    imp.SetDoc(&test);
    QPrinter* p = impresora->ImpresoraReal();
    EXPECT_EQ(p->outputFileName(), QDir(CarpetaDocumentosUsuario()).filePath(QStringLiteral("Sumas_ 1_2.pdf")));
    // The dialog chooses a file in another folder; that run prints there.
    QTemporaryDir dir;
    p->setOutputFileName(dir.filePath(QStringLiteral("elegido.pdf")));
    impresora->ImpresoraCambiada();
    AvisosDePrueba avisos;
    imp.Imprimir(true);
    // The file was already chosen in the dialog, so the run does not ask for it again.
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("elegido.pdf"))));
    // The next document: its own name, in that folder.
    DocumentoDePrueba otro(1);
    otro.titulo = QStringLiteral("Listado de tests");
    imp.SetDoc(&otro);
    EXPECT_EQ(p->outputFileName(), dir.filePath(QStringLiteral("Listado de tests.pdf")));
}

// Before anything was printed, a file is proposed where the program puts
// what the user writes (as an exported package): the desktop's documents
// folder, the home folder when there is none.
TEST(cImpresoraPDF, LaPrimeraImpresionAUnArchivoProponeLaCarpetaDeDocumentos)
{
    for (const CasoDocumentos& c : kCasosDocumentos) {
        SCOPED_TRACE(c.ajustes);
        // Made before the printer, so that the folders of this case are in place when the printer
        // works out its first proposal.
        CasaDocumentosPrueba casa(c);
        ASSERT_TRUE(casa.Hecha());
        auto impresora = ImpresoraQt::Predeterminada();
        if (!impresora->SinImpresora())
            GTEST_SKIP() << "this machine has a printer";
        const QString esperada = casa.EnDocumentos(QStringLiteral("Sumas.pdf"));
        DocumentoDePrueba test(1);
        test.titulo = QStringLiteral("Sumas");
        cImpresora imp(impresora.get());
        imp.SetDoc(&test);
        // The printer dialog's file...
        EXPECT_EQ(impresora->ImpresoraReal()->outputFileName(), esperada);
        // ...and the file prompt of a run.
        AvisosDePrueba avisos;
        // An empty answer ends the run after the prompt; only the proposed path matters here.
        avisos.Responde(QString());
        imp.Imprimir(true);
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].valor, esperada);
    }
}

TEST(cImpresoraPDF, CadaImpresionAUnArchivoProponeSuNombreYPreguntaAntesDeReemplazar)
{
    QTemporaryDir dir;
    auto impresora = ImpresoraQt::Predeterminada();
    // The printer dialog sends the listing to a file of that folder.
    const QString listado = dir.filePath(QStringLiteral("listado.pdf"));
    // Choosing PDF output by hand lets this test run on a machine with a printer too.
    impresora->ImpresoraReal()->setOutputFormat(QPrinter::PdfFormat);
    impresora->ImpresoraReal()->setOutputFileName(listado);
    impresora->ImpresoraCambiada();
    AvisosDePrueba avisos;
    DocumentoDePrueba doc(1);
    doc.titulo = QStringLiteral("Listado de tests");
    cImpresora imp(impresora.get());
    imp.SetDoc(&doc);
    imp.Imprimir(true);
    EXPECT_TRUE(avisos.pedidas.empty());
    ASSERT_TRUE(QFile::exists(listado));
    // The bytes of the listing are kept to show later that printing another document did not write
    // over it.
    const QByteArray antes = [&] {
        QFile f(listado);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // "Imprimir todo" of a test: its own name in that folder, asked.
    DocumentoDePrueba test(2);
    test.titulo = QStringLiteral("Sumas: 1/2");
    imp.SetDoc(&test);
    const QString sumas = dir.filePath(QStringLiteral("Sumas_ 1_2.pdf"));
    // Accepts the proposed name as it is; other requests get the default answer.
    avisos.responder = [](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::GuardarArchivo ? QVariant(p.valor) : RespuestaPorDefecto(p);
    };
    imp.Imprimir(true);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::GuardarArchivo);
    EXPECT_EQ(avisos.pedidas[0].valor, sumas);
    EXPECT_TRUE(QFile::exists(sumas));
    QFile f(listado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);

    // Printed again to the same file: asked before replacing; No asks for
    // another name, and no name prints nothing.
    test.dibujadas.clear();
    avisos.pedidas.clear();
    // Counts the file prompts: the first accepts the name of the existing file, the second gives
    // none. With No to the replacement, the requests must be name, question, name.
    int nombres = 0;
    avisos.responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::GuardarArchivo) return ++nombres == 1 ? p.valor : QString();
        if (p.tipo == TipoPeticion::Mensaje) return RespuestaMsg::No;
        return RespuestaPorDefecto(p);
    };
    imp.Imprimir(true);
    ASSERT_EQ(avisos.pedidas.size(), 3u);
    EXPECT_EQ(avisos.pedidas[1].tipo, TipoPeticion::Mensaje);
    EXPECT_EQ(avisos.pedidas[1].mensaje, QStringLiteral("El archivo Sumas_ 1_2.pdf ya existe. ¿Desea reemplazarlo?"));
    EXPECT_EQ(avisos.pedidas[2].tipo, TipoPeticion::GuardarArchivo);
    EXPECT_TRUE(test.dibujadas.isEmpty());
    // Yes replaces it.
    avisos.pedidas.clear();
    avisos.responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::GuardarArchivo) return p.valor;
        if (p.tipo == TipoPeticion::Mensaje) return RespuestaMsg::Si;
        return RespuestaPorDefecto(p);
    };
    imp.Imprimir(true);
    EXPECT_EQ(test.dibujadas.size(), 2);
    // The list holds the files of the last run only; the listing printed earlier is not in it.
    EXPECT_EQ(impresora->Archivos(), QStringList{sumas});
}
