// PDF output that fails half way: a disk that fills, a program killed while
// it prints. The earlier document of the same name stays whole either way.
#include "printing/ImpresoraQt.h"

#include "platform/Avisos.h"
#include "platform/SuperficieDibujo.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/Prueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QByteArray kAnterior = "%PDF-1.4 el documento anterior, entero\n%%EOF\n";

QStringList Contenido(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Pages of lines, each page different so the engine cannot share them.
void ImprimePaginas(ImpresoraQt& pdf, int paginas)
{
    for (int p = 0; p < paginas; ++p) {
        SuperficieDibujo* hoja = pdf.Hoja();
        ASSERT_NE(hoja, nullptr);
        if (p > 0)
            pdf.NuevaHoja();
        for (int i = 0; i < 40; ++i) {
            hoja->CurrentX(0);
            hoja->CurrentY(i * 300);
            hoja->Print(QStringLiteral("Página %1, línea %2 del documento de prueba").arg(p).arg(i));
        }
    }
}

TEST(ImpresionPDF, DocumentoEnteroSustituyeAlAnterior)
{
    CarpetaTemporal tmp;
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("examen.pdf"), kAnterior));
    AvisosDePrueba avisos;
    auto pdf = ImpresoraQt::PDF(tmp.Ruta(QStringLiteral("examen.pdf")));
    ImprimePaginas(*pdf, 2);
    pdf->EndDoc();
    EXPECT_TRUE(pdf->ErrorPDF().isEmpty());
    const QByteArray hecho = tmp.Lee(QStringLiteral("examen.pdf"));
    EXPECT_TRUE(hecho.startsWith("%PDF-"));
    EXPECT_TRUE(hecho.trimmed().endsWith("%%EOF"));
    EXPECT_NE(hecho, kAnterior);
    EXPECT_EQ(Contenido(tmp.Ruta()), QStringList{QStringLiteral("examen.pdf")});
    EXPECT_TRUE(avisos.pedidas.empty());
}

// The file is stopped at several points of the job (by a limit on the size
// of files, as a full disk would stop it): it says why in Spanish, keeps
// the earlier file (or leaves none) and leaves nothing of its own behind.
TEST(ImpresionPDF, DiscoLlenoLoDiceYNoDejaNada)
{
    for (const rlim_t limite : {rlim_t(1), rlim_t(600), rlim_t(4000)}) {
        for (const bool habiaAnterior : {true, false}) {
            SCOPED_TRACE(std::to_string(limite) + (habiaAnterior ? " con anterior" : " sin anterior"));
            CarpetaTemporal tmp;
            if (habiaAnterior)
                ASSERT_TRUE(tmp.Escribe(QStringLiteral("examen.pdf"), kAnterior));
            AvisosDePrueba avisos;
            auto pdf = ImpresoraQt::PDF(tmp.Ruta(QStringLiteral("examen.pdf")));
            {
                LimiteTamañoArchivos lleno(limite);
                ImprimePaginas(*pdf, 3);
                pdf->EndDoc();
            }
            EXPECT_TRUE(pdf->ErrorPDF().startsWith(MotivoLimiteTamaño())) << pdf->ErrorPDF().toStdString();
            EXPECT_TRUE(pdf->Archivos().isEmpty());
            ASSERT_EQ(avisos.pedidas.size(), 1u);
            EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(MotivoLimiteTamaño()));
            EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(tmp.Ruta(QStringLiteral("examen.pdf"))));
            if (habiaAnterior) {
                EXPECT_EQ(tmp.Lee(QStringLiteral("examen.pdf")), kAnterior);
                EXPECT_EQ(Contenido(tmp.Ruta()), QStringList{QStringLiteral("examen.pdf")});
            } else {
                EXPECT_EQ(Contenido(tmp.Ruta()), QStringList{});
            }
        }
    }
}

// The child the next test kills: prints pages for ever into the file named.
TEST(ImpresionPDF, HijoQueImprimeSinFin)
{
    const QString destino = qEnvironmentVariable("VELMORA_PDF_HIJO");
    if (destino.isEmpty())
        GTEST_SKIP() << "only as the child of ProgramaMatadoMientrasImprime";
    auto pdf = ImpresoraQt::PDF(destino);
    for (;;) {
        ImprimePaginas(*pdf, 200);
        pdf->EndDoc();
    }
}

// Killed half way through a job, over and over: the earlier PDF of that
// name is always whole.
TEST(ImpresionPDF, ProgramaMatadoMientrasImprime)
{
    CarpetaTemporal tmp;
    const QString destino = tmp.Ruta(QStringLiteral("examen.pdf"));
    for (int vez = 0; vez < 4; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_TRUE(tmp.Escribe(QStringLiteral("examen.pdf"), kAnterior));
        QProcess hijo;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_PDF_HIJO"), destino);
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        hijo.setProcessEnvironment(entorno);
        hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        hijo.setStandardOutputFile(QProcess::nullDevice());
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=ImpresionPDF.HijoQueImprimeSinFin")});
        ASSERT_TRUE(hijo.waitForStarted(10000));
        // Waits until the job's temporary file has grown, then kills.
        bool escribiendo = false;
        for (int i = 0; i < 3000 && !escribiendo; ++i) {
            for (const QString& n : Contenido(tmp.Ruta()))
                if (n != QStringLiteral("examen.pdf") && QFileInfo(tmp.Ruta(n)).size() > 2000 * (vez + 1))
                    escribiendo = true;
            if (!escribiendo)
                QThread::msleep(10);
        }
        ASSERT_TRUE(escribiendo);
        hijo.kill();
        ASSERT_TRUE(hijo.waitForFinished(10000));
        EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit);
        const QByteArray ahora = tmp.Lee(QStringLiteral("examen.pdf"));
        // Either the earlier document or a whole new one, never a broken one.
        EXPECT_TRUE(ahora == kAnterior || (ahora.startsWith("%PDF-") && ahora.trimmed().endsWith("%%EOF")));
    }
}
}
