/*
 * Drives the whole printing path from the installed entry point to a finished PDF, then reads that
 * file back as text. The fixture swaps the program's printer for one bound to a file in the test
 * folder and installs the hooks. The preview blocks its caller, so Imprime uses a timer to find
 * the open window, run the test's script on it and close it. What a script learns comes back
 * through variables captured by reference.
 */
#include "printing/InstalaImpresion.h"

#include "printing/EntradasImpresion.h"
#include "printing/ImpresionPrueba.h"
#include "printing/LienzoVistaPrevia.h"
#include "printing/cFormList.h"
#include "printing/frmVistaPrevia.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {
class PuntoDeEntrada : public ImpresionPrueba {
protected:
    void SetUp() override
    {
        ImpresionPrueba::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again here before anything is built on the base.
        if (IsSkipped())
            return;
        pdf = dir.filePath(QStringLiteral("salida.pdf"));
        // PDF() fixes the file name, so the run never stops to ask where to save.
        FijaImpresoraPrograma(ImpresoraQt::PDF(pdf));
        InstalaImpresion();
        // The built-in templates, as a fresh start imports them.
        const QString forms = qEnvironmentVariable("VELMORA_BIN") + QStringLiteral("/Forms.dat");
        // Without Forms.dat the tests still run; plantillas stays false and the checks that depend
        // on the templates are left out.
        if (QFile::exists(forms)) {
            cFormList l;
            l.Import(forms);
            Opciones().TestEnc1 = ParOpcion{1, 1};
            Opciones().TestEnc2 = ParOpcion{1, 2};
            Opciones().CorrEnc = ParOpcion{1, 3};
            plantillas = true;
        }
        Opciones().LeftMargin = Opciones().RightMargin = 600;
        Opciones().TopMargin = Opciones().BottomMargin = 600;
    }
    void TearDown() override
    {
        // The printer and the hook are shared by the whole process and would outlive this fixture.
        // Passing null drops the PDF printer, and the default one is made at its next use.
        FijaImpresoraPrograma(nullptr);
        Impresion().ImprimirTest = nullptr;
        ImpresionPrueba::TearDown();
    }
    // Runs the entry point; what drives the preview runs once it is shown.
    void Imprime(std::int32_t test, bool hoja, std::function<void(FrmVistaPrevia&)> guion)
    {
        // Set before the script runs, because the timer keeps ticking if the script processes
        // events, and a second tick must not start it again. It also proves at the end that the
        // preview was really shown.
        bool corrido = false;
        QTimer t;
        t.setInterval(20);
        QObject::connect(&t, &QTimer::timeout, [&] {
            // The cast gives null when no modal window is open or when it is of another kind; the
            // next tick, 20 ms later, tries again.
            auto* f = dynamic_cast<FrmVistaPrevia*>(QApplication::activeModalWidget());
            if (!f || corrido)
                return;
            corrido = true;
            guion(*f);
            // Closing the window ends the preview's loop, which lets the ImprimirTest call below
            // return.
            f->close();
        });
        t.start();
        ASSERT_TRUE(Impresion().ImprimirTest);
        Impresion().ImprimirTest(test, hoja);
        EXPECT_TRUE(corrido);
    }
    QString Texto(const QString& archivo)
    {
        QProcess p;
        // The final "-" sends the text to standard output, and -layout keeps the placing of the
        // page. pdftotext ends each page with a form feed, which the tests split on.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // A 13-question test with formulas, a table and a picture.
    std::int32_t TestCompleto()
    {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        img.save(dir.filePath(QStringLiteral("dibujo.png")));
        Ej(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (6001, 77, 6001, 0, "
                          "'d', 'dibujo.png');"));
        const QStringList textos = {
            QStringLiteral("Resuelve {F:Times New Roman}{FO:x = @frc[-b @sym[177] @sqr[b@exp[2] - 4ac],2a]}{F} para "
                           "a = 1, b = -3, c = 2."),
            QStringLiteral("Observa la tabla:{TB:2,2,0,1}{N}País{N}{!}{N}Capital{N}{-}España{!}Madrid{\\}¿Cuál "
                           "es la capital de España?"),
            QStringLiteral("¿Cuánto vale {F:Times New Roman}{FO:@frc[1,2] + @frc[1,3]}{F}?"),
        };
        std::vector<std::int32_t> preguntas;
        // The first three questions carry the special markup, the other ten are plain numbered
        // text: 3 + 10 = 13.
        for (int i = 0; i < 13; ++i)
            preguntas.push_back(Pregunta(Raiz(), 4, 1, 1, i < 3 ? textos[i] : QStringLiteral("Pregunta número %1 del examen").arg(i + 1)));
        // Index 4 is the fifth question, a plain one, so the picture is tried apart from the
        // formulas and the table.
        Ej(QStringLiteral("update Preguntas set Img = 6001 where Index = %1;").arg(preguntas[4]));
        Ej(QStringLiteral("update Preguntas set Resp1 = 'primera', Resp2 = 'segunda', Resp3 = 'tercera', "
                          "Resp4 = 'cuarta';"));
        const std::int32_t t = TestCon(preguntas, QStringLiteral("Examen de Ciencias"));
        // This date is the one expected in the heading as 15/3/2024.
        Ej(QStringLiteral("update Tests set Fecha = %1 where Index = %2;")
               .arg(bd().Cita(QDateTime(QDate(2024, 3, 15), QTime(0, 0))))
               .arg(t));
        return t;
    }
    QString pdf;
    // True once Forms.dat was found and imported; guards the checks on headings and page numbers.
    bool plantillas = false;
};
}

TEST_P(PuntoDeEntrada, SinInstalarNoEstaDisponible)
{
    Impresion().ImprimirTest = nullptr;
    EXPECT_FALSE(Impresion().ImprimirTest);
}

TEST_P(PuntoDeEntrada, TestAlPDF)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    const std::int32_t t = TestCompleto();
    int paginas = 0;
    Imprime(t, false, [&](FrmVistaPrevia& f) {
        EXPECT_EQ(f.PaginaActual(), 1);
        EXPECT_TRUE(f.cmdSiguiente->isEnabled());
        if (qEnvironmentVariableIsSet("VELMORA_MUESTRAS")) {
            f.resize(1100, 860);
            QApplication::processEvents();
            f.grab().save(qEnvironmentVariable("VELMORA_MUESTRAS") + QStringLiteral("/vista-previa.png"));
        }
        // Going to the last page turns the current page number into the page count, compared below
        // with the sheets in the PDF.
        f.Ultima();
        paginas = f.PaginaActual();
        f.ImprimirTodo();
    });
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = Texto(pdf);
    const QStringList hojas = texto.split(u'\f', Qt::SkipEmptyParts);
    EXPECT_EQ(hojas.size(), paginas);
    ASSERT_GE(hojas.size(), 2);
    if (plantillas) {
        EXPECT_TRUE(hojas[0].contains(QStringLiteral("Examen de Ciencias")));
        EXPECT_TRUE(hojas[0].contains(QStringLiteral("15/3/2024")));
        EXPECT_TRUE(hojas[0].contains(QStringLiteral("Nombre:")));
        EXPECT_TRUE(hojas[1].contains(QRegularExpression(QStringLiteral("Página\\s+2"))));
    }
    // The numbers in order, the letters a. to d.
    int desde = 0;
    // Each number must stand alone, so 1 is not found inside 13, and is searched for after the
    // previous one, so a missing or misplaced number fails.
    for (int n = 1; n <= 13; ++n) {
        const QRegularExpression re(QStringLiteral("(^|\\s)%1(\\s|$)").arg(n));
        const auto m = re.match(texto, desde);
        ASSERT_TRUE(m.hasMatch()) << n;
        // Steps back over the closing space, since it may also open the next match. In "1 2" the
        // first match ends at 2, the search resumes at 1, and " 2" is found.
        desde = int(m.capturedEnd(0)) - 1;
    }
    for (const char* l : {"a.", "b.", "c.", "d."})
        EXPECT_TRUE(texto.contains(QLatin1String(l))) << l;
    // Sample images are made only when VELMORA_MUESTRAS names a folder: the first page alone, at
    // 60 dpi.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() && qEnvironmentVariableIsSet("VELMORA_MUESTRAS"))
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                                       qEnvironmentVariable("VELMORA_MUESTRAS") + QStringLiteral("/test")});
}

TEST_P(PuntoDeEntrada, HojaDeRespuestasAlPDF)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    const std::int32_t t = TestCon(Preguntas(45, 2), QStringLiteral("Examen de Ciencias"));
    Imprime(t, true, [&](FrmVistaPrevia& f) {
        EXPECT_EQ(f.txtNumPag->text(), QStringLiteral("1"));
        EXPECT_TRUE(f.cmdUltima->isEnabled());
        f.ImprimirTodo();
    });
    const QString texto = Texto(pdf);
    const QStringList hojas = texto.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(hojas.size(), 2);
    if (plantillas)
        EXPECT_TRUE(hojas[0].contains(QStringLiteral("Hoja de respuestas")));
    EXPECT_TRUE(hojas[0].contains(QStringLiteral("Examen de Ciencias")));
    EXPECT_TRUE(hojas[1].contains(QStringLiteral("45")));
    // A loose lower bound for the first sheet: the 45 answers spread over two sheets, and the
    // check above looks for 45 on the second.
    EXPECT_GE(hojas[0].count(QRegularExpression(QStringLiteral("\\bb\\b"))), 40);
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() && qEnvironmentVariableIsSet("VELMORA_MUESTRAS"))
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                                       qEnvironmentVariable("VELMORA_MUESTRAS") + QStringLiteral("/hoja")});
}

// Each test runs once per engine, file and server.
INSTANTIATE_TEST_SUITE_P(Motores, PuntoDeEntrada, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
