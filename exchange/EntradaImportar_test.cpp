/*
 * Exercises the main window's import command with the real import window: opened by command, by
 * dropped files, by a deferred command and from the command line, and refused without the right.
 * The fixture fills its window registry first, then each test calls Crea and looks the window up
 * by name. Packages are temporary folders holding a small Package.inf, whose title the tests look
 * for in the window's description.
 */
#include "exchange/frmImportarPaquete2.h"

#include "package/cPackage.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMainPrueba.h"
#include "testsupport/Prueba.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// The main window with the program's own import window behind its command.
class EntradaImportar : public Principal {
protected:
    void SetUp() override
    {
        Principal::SetUp();
        // Must precede the loop, which looks both definitions up in the global registry and copies
        // them into the fixture's own. A missing one is a fatal failure in SetUp, so the test body
        // does not run.
        RegistraVentanasImportar();
        for (const char* n : {"frmImportarPaquete2", "frmModoImport"}) {
            const DefinicionVentana* d = RegistroVentanas::Global().Ventana(QLatin1String(n));
            ASSERT_NE(d, nullptr) << n;
            registro.RegistraVentana(QLatin1String(n), d->modo, d->crea);
        }
    }
    // Returns the folder, not the Package.inf inside it. The title doubles as folder name, so two
    // packages in one test need different titles.
    QString Paquete(const QString& titulo)
    {
        tmp.Escribe(titulo + QStringLiteral("/Package.inf"),
                    QStringLiteral("[GENERAL]\r\nTipo=%1\r\nVersion=2.4\r\nDB=Exportar.mdb\r\nTitulo=%2\r\n")
                        .arg(cPackage::NombreTipoPaquete(TipoPaq::General), titulo)
                        .toLatin1());
        return tmp.Ruta(titulo);
    }
    // Null when the window is not open, and also when the one found is of another class.
    frmImportarPaquete2* Importar() const
    {
        return dynamic_cast<frmImportarPaquete2*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    }
    CarpetaTemporal tmp;
};

TEST_F(EntradaImportar, ElComandoAbreLaVentana)
{
    Crea();
    f->Comando(QStringLiteral("Importar"), QString());
    frmImportarPaquete2* w = Importar();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lstMultiple()->count(), 0);
    // A fixed dialog, even as a window of its own.
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(EntradaImportar, LoSoltadoYLoEnviadoLleganDescritos)
{
    const QString a = Paquete(QStringLiteral("soltado")), b = Paquete(QStringLiteral("enviado"));
    Crea();
    f->SueltaArchivos({a});
    frmImportarPaquete2* w = Importar();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lstMultiple()->count(), 1);
    EXPECT_TRUE(w->txtInfo()->toPlainText().contains(QStringLiteral("Descripción: soltado")));
    // What another instance sends waits for its turn, then joins the same window.
    f->ComandoDiferible(QStringLiteral("Importar"), b);
    Procesa();
    // The same pointer shows that the second package opened no new window; the count then goes
    // from 1 to 2.
    EXPECT_EQ(Importar(), w);
    EXPECT_EQ(w->lstMultiple()->count(), 2);
    EXPECT_TRUE(w->txtInfo()->toPlainText().contains(QStringLiteral("Descripción: enviado")));
}

TEST_F(EntradaImportar, ElPaqueteDeLaLineaDeComandosLlegaAlPrimerTic)
{
    OpcionesPrincipal o;
    o.ArchivoLineaComandos = Paquete(QStringLiteral("en la orden"));
    Crea(DerechosUsuario::Todos(), o);
    // Creating the window is not enough for the command-line package: the test drives the first
    // tick by hand before looking for the import window.
    f->Tick();
    Procesa();
    frmImportarPaquete2* w = Importar();
    ASSERT_NE(w, nullptr);
    // Fatal, unlike the checks after it, because item(0) is null on an empty list and the next
    // line dereferences it.
    ASSERT_EQ(w->lstMultiple()->count(), 1);
    EXPECT_EQ(w->lstMultiple()->item(0)->text(), o.ArchivoLineaComandos);
    EXPECT_TRUE(w->txtInfo()->toPlainText().contains(QStringLiteral("Descripción: en la orden")));
}

TEST_F(EntradaImportar, SinElDerechoNoSeAbre)
{
    // All rights but one, so the refusal can be put down to Importar alone.
    DerechosUsuario d = DerechosUsuario::Todos();
    d.Importar = false;
    Crea(d);
    f->SueltaArchivos({Paquete(QStringLiteral("x"))});
    EXPECT_EQ(Importar(), nullptr);
    EXPECT_EQ(avisos.pedidas.size(), 1u);
}

} // namespace
