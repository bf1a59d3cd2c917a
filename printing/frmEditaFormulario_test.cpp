/*
 * Exercises the template designer window on stored template rows, running each test once per
 * database engine. A test stores a row with Fila, loads it into the window, edits it through
 * Plantilla() or the menu actions, and reads the row back with Campo to see what was written.
 * Answers to message and file requests are queued with avisos->Responde before the call that asks,
 * and the requests made are read afterwards from avisos->pedidas or Mensajes(). Where Mostrar
 * opens the window it blocks in a modal loop, so the steps to run inside it are scheduled
 * beforehand with Dentro.
 */
#include "printing/frmEditaFormulario.h"

#include "platform/PictureBox.h"
#include "printing/BasePlantillas.h"
#include "printing/ImpresoraQt.h"
#include "printing/frmPropsEtiq.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/Serialize.h"
#include "testsupport/EntornoPrueba.h"
#include "testsupport/LimiteArchivos.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
class Disenador : public BasePlantillas {
protected:
    // Serialized template with two items: item 1 is the label "Año" at 500, 600 and item 2 a
    // rectangle at 100, 100. Tests rely on this order, since items are addressed from 1, and on
    // the ñ, which shows the encoding of an exported file.
    QString ConEtiqueta()
    {
        cFormEdit f;
        f.CreateItem(TipoElemento::Etiqueta, QStringLiteral("Año"), 500, 600, 1440, 360);
        f.CreateItem(TipoElemento::Rectangulo, QString(), 100, 100, 300, 300);
        return f.SerializeOut();
    }
    // Runs fn inside the modal window once it shows.
    static void Dentro(std::function<void(FrmEditaFormulario&)> fn)
    {
        // A zero timer fires only once an event loop runs, here the one Mostrar starts, so Dentro
        // must be called before Mostrar. The lambda holds its own copy of fn because Dentro has
        // returned by then; whatever fn captures by reference must live until Mostrar returns.
        QTimer::singleShot(0, [fn] {
            auto* f = qobject_cast<FrmEditaFormulario*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda, so fn is skipped but the test body goes on.
            ASSERT_NE(f, nullptr);
            fn(*f);
        });
    }
};
} // namespace

TEST_P(Disenador, AbrirYCerrarNoPreguntaNada)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"), ConEtiqueta());
    Dentro([](FrmEditaFormulario& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Editar plantilla - Cabecera"));
        EXPECT_EQ(f.Plantilla().ItemCount(), 2);
        EXPECT_FALSE(f.Plantilla().Changed);
        f.Accion(QStringLiteral("mnuCerrar"))->trigger();
    });
    // True means that nothing was saved; the next test gets false after a save.
    EXPECT_TRUE(FrmEditaFormulario::Mostrar(i));
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(Disenador, GuardarEscribeSoloDatos)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"), ConEtiqueta());
    QString escrito;
    Dentro([&](FrmEditaFormulario& f) {
        f.Plantilla().CreateItem(TipoElemento::Linea, QString(), 0, 0, 100, 100);
        // Taken inside the window, after the new line was added, because the window is gone once
        // Mostrar returns. It is the exact text the row must hold afterwards.
        escrito = f.Plantilla().SerializeOut();
        f.Accion(QStringLiteral("mnuGuardarCerrar"))->trigger();
    });
    EXPECT_FALSE(FrmEditaFormulario::Mostrar(i));
    EXPECT_TRUE(avisos->pedidas.empty());
    EXPECT_EQ(Campo(i, QStringLiteral("Datos")), escrito);
    // Saving rewrites the template's data alone; the name and folder of the row must come through
    // untouched.
    EXPECT_EQ(Campo(i, QStringLiteral("Nombre")), QStringLiteral("Cabecera"));
    EXPECT_EQ(Campo(i, QStringLiteral("Carpeta")), QStringLiteral("Personalizados"));
}

TEST_P(Disenador, CerrarConCambiosPregunta)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("C"), ConEtiqueta());
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    // Any edit will do here: removing the label leaves one item and sets Changed, which is what
    // makes reject() ask.
    f.Plantilla().DeleteItem(1);
    avisos->Responde(RespuestaMsg::Cancelar);
    f.reject();
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_EQ(Mensajes()[0], QStringLiteral("La plantilla ha cambiado.\r\n\r\n¿Desea guardar los cambios?"));
    EXPECT_EQ(avisos->pedidas[0].estilo, 3);
    // Cancel neither saves nor drops the edit, so the template still counts as changed and the
    // next step has something to revert.
    EXPECT_TRUE(f.Plantilla().Changed);
    // Revert brings the stored one back after asking (No is the default).
    avisos->Responde(RespuestaMsg::Si);
    f.VolverALoGuardado();
    EXPECT_EQ(f.Plantilla().ItemCount(), 2);
    EXPECT_FALSE(f.Plantilla().Changed);
    // Yes/No (4) with the question icon (32) and the second button, No, as default (256), so a
    // hasty Enter does not throw the changes away.
    EXPECT_EQ(avisos->pedidas.back().estilo, 4 + 32 + 256);
}

TEST_P(Disenador, UnaPlantillaIlegibleNoSeAbre)
{
    struct Caso {
        QString datos;
        QString mensaje;
    };
    const Caso casos[] = {
        {QStringLiteral("basura"), QStringLiteral("El archivo elegido no contiene una plantilla.")},
        {QStringLiteral("9$cFormEdit102$1$1$0$"),
         QStringLiteral("Se necesita una versión más reciente de Velmora Tutor para importar esta plantilla.")},
    };
    for (const Caso& c : casos) {
        avisos->pedidas.clear();
        // The first three letters of the message keep the two names apart: "RotaEl " and "RotaSe
        // ".
        const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Rota") + c.mensaje.left(3), c.datos);
        FrmEditaFormulario f;
        EXPECT_FALSE(f.Carga(i));
        // Compared before Mostrar is called below, so the list holds just what Carga reported.
        EXPECT_EQ(Mensajes(), QStringList{c.mensaje});
        // Mostrar reports nothing saved and the row is as it was.
        EXPECT_TRUE(FrmEditaFormulario::Mostrar(i));
        EXPECT_EQ(Campo(i, QStringLiteral("Datos")), c.datos);
    }
}

TEST_P(Disenador, UnGuardadoFallidoLoDiceYConservaLosCambios)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("C"), ConEtiqueta());
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    f.Plantilla().DeleteItem(1);
    // Empties the table behind the open window, so that Guardar no longer finds the row it was
    // loaded from.
    bd().Execute(QStringLiteral("delete from Formularios;"));
    EXPECT_FALSE(f.Guardar());
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].contains(QStringLiteral("(código 3021)")));
    // The edit exists only in memory now, so both flags must stay set; clearing them would let the
    // window close without asking and lose the work.
    EXPECT_TRUE(f.Plantilla().Changed);
    EXPECT_TRUE(f.NoGuardada());
}

// The export proposes the template's name in the user's documents folder
// the first time, in the folder last saved to afterwards; never a bare name,
// which the dialog would open in the program's current folder.
TEST_P(Disenador, ExportarProponeLaCarpetaDeDocumentosYDespuesLaUltima)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"), ConEtiqueta());
    CasaDocumentosPrueba casa(kCasosDocumentos[0]);
    ASSERT_TRUE(casa.Hecha());
    // The last folder is remembered outside the window, so it is cleared here to get the
    // first-time proposal and again at the end to keep it from reaching other tests.
    RecuerdaCarpetaGuardada(QString());
    QTemporaryDir otra;
    struct Caso {
        QString propuesta, respuesta;
    } casos[] = {
        {casa.EnDocumentos(QStringLiteral("Cabecera")), otra.filePath(QStringLiteral("c.vfr"))},
        {otra.filePath(QStringLiteral("Cabecera")), QString()},
    };
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.propuesta.toStdString());
        avisos->pedidas.clear();
        avisos->Responde(c.respuesta);
        f.Exportar();
        // Exactly one request per export: the file dialog, with no message after it, also when no
        // path comes back.
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        EXPECT_EQ(avisos->pedidas[0].tipo, TipoPeticion::GuardarArchivo);
        EXPECT_EQ(avisos->pedidas[0].valor, c.propuesta);
    }
    EXPECT_TRUE(QFile::exists(otra.filePath(QStringLiteral("c.vfr"))));
    RecuerdaCarpetaGuardada(QString());
}

TEST_P(Disenador, ExportarEImportar)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"), ConEtiqueta());
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("c.vfr"));
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    avisos->Responde(ruta);
    f.Exportar();
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas[0].tipo, TipoPeticion::GuardarArchivo);
    // The proposed name has no extension; vfr travels apart as the suffix checked next.
    EXPECT_EQ(QFileInfo(avisos->pedidas[0].valor).fileName(), QStringLiteral("Cabecera"));
    EXPECT_EQ(avisos->pedidas[0].extra.value(QStringLiteral("sufijo")).toString(), QStringLiteral("vfr"));
    QFile a(ruta);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    a.close();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The file is Latin-1: ñ is the single byte F1, and the 3 before the $ counts characters,
    // which here equals bytes. In UTF-8 the word would take four bytes. The escape ends at f1
    // because o is not a hexadecimal digit.
    EXPECT_TRUE(bytes.contains("3$A\xf1o"));
    // chopped(2) takes off the final CR LF, which belongs to the file and not to the serialized
    // template.
    EXPECT_EQ(QString::fromLatin1(bytes.chopped(2)), f.Plantilla().SerializeOut());

    // Its own export, with an empty application name, imports without asking.
    const auto j = Fila(QStringLiteral("Personalizados"), QStringLiteral("Otra"));
    FrmEditaFormulario g;
    ASSERT_TRUE(g.Carga(j));
    avisos->pedidas.clear();
    avisos->Responde(ruta);
    g.Importar();
    EXPECT_TRUE(Mensajes().isEmpty());
    EXPECT_EQ(g.Plantilla().ItemCount(), 2);
    EXPECT_TRUE(g.Plantilla().Changed);
    // Importing fills only the window. The row keeps its empty template until the user saves,
    // which is why Changed must be set above.
    EXPECT_EQ(Campo(j, QStringLiteral("Datos")), Vacia());
}

// The export's end cannot be written (the limit on file size, as a full
// disk stops it): the file there before stays whole, and the message says
// the folder and the cause.
TEST_P(Disenador, UnaExportacionQueNoCabeEnteraLoDiceYConservaElArchivo)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"), ConEtiqueta());
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("c.vfr"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("anterior") == 8);
    }
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    // Guards the test itself: a template of 40 bytes or fewer would fit under the limit below and
    // the export would succeed.
    ASSERT_GT(f.Plantilla().SerializeOut().size(), 40);
    avisos->Responde(ruta);
    {
        LimiteTamañoArchivos limite(40);
        f.Exportar();
    }
    QFile a(ruta);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("anterior"));
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_EQ(Mensajes()[0], QStringLiteral("Ocurrió un error al exportar la plantilla. No se puede escribir en la "
                                            "carpeta %1: %2.")
                                 .arg(QDir::toNativeSeparators(dir.path()), MotivoLimiteTamaño()));
}

// The designer fits its window to the page: the teacher gets no resize
// handle, the window being as large as the page asks, however it changes.
TEST_P(Disenador, LaVentanaSeCineALaPagina)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"), ConEtiqueta());
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    f.show();
    // Lets the pending layout and resize events run; the size read before that might not be the
    // final one.
    QApplication::processEvents();
    const QSize antes = f.size();
    // Equal minimum, maximum and current size is what fixes the window.
    EXPECT_EQ(f.minimumSize(), antes);
    EXPECT_EQ(f.maximumSize(), antes);
    EXPECT_FALSE(f.isSizeGripEnabled());
    // A page twice as tall: the window follows it, fixed again.
    cFormEdit alta;
    QString texto = f.Plantilla().SerializeOut();
    alta.SerializeIn(texto);
    alta.Height(alta.Height() * 2);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("alta.vfr"));
    {
        QFile a(ruta);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(alta.SerializeOut().toLatin1() + "\r\n");
    }
    avisos->Responde(ruta);
    f.Importar();
    QApplication::processEvents();
    EXPECT_GT(f.height(), antes.height());
    EXPECT_EQ(f.minimumSize(), f.size());
    EXPECT_EQ(f.maximumSize(), f.size());
}

TEST_P(Disenador, ImportarArchivosMalos)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("C"), ConEtiqueta());
    QTemporaryDir dir;
    struct Caso {
        QByteArray bytes;
        QString mensaje;
        int estilo;
    };
    // The texts cover a newer version, no template at all, a template that starts well but has
    // unusable contents, and a file of 4 MiB plus one byte (4194305). The first three give style
    // 64; the size is a read error and gives 48.
    const Caso casos[] = {
        {"9$cFormEdit102$1$1$0$", "Se necesita una versión más reciente de Velmora Tutor para importar esta plantilla.",
         64},
        {"hola", "El archivo elegido no contiene una plantilla.", 64},
        {"9$cFormEdit101$1$1$5000$0$0$", "El archivo elegido no contiene una plantilla.", 64},
        {QByteArray(4 * 1024 * 1024 + 1, 'x'),
         "Ocurrió un error al leer el archivo de la plantilla. El archivo es demasiado grande.", 48},
    };
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    // One window serves all cases, so a case that altered the template would also show in the
    // comparisons of the following ones.
    const QString antes = f.Plantilla().SerializeOut();
    for (const Caso& c : casos) {
        const QString ruta = dir.filePath(QStringLiteral("m.vfr"));
        QFile a(ruta);
        // The same file name is reused, so the old contents must go: "hola" has to stand alone,
        // without the tail of the longer text before it.
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(c.bytes);
        a.close();
        avisos->pedidas.clear();
        avisos->Responde(ruta);
        f.Importar();
        ASSERT_EQ(Mensajes().size(), 1);
        EXPECT_EQ(Mensajes()[0], c.mensaje);
        // The file request comes first and the message last, hence back().
        EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Importar desde archivo"));
        EXPECT_EQ(avisos->pedidas.back().estilo, c.estilo);
        EXPECT_EQ(f.Plantilla().SerializeOut(), antes);
        EXPECT_FALSE(f.Plantilla().Changed);
    }
    // Another program's template asks first.
    cFormEdit otra;
    otra.Clear(QStringLiteral("OtroPrograma"));
    const QString ruta = dir.filePath(QStringLiteral("o.vfr"));
    QFile a(ruta);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // Written without the CR LF that an export adds. The import still gets as far as asking about
    // the program, so the line end is not required.
    a.write(otra.SerializeOut().toLatin1());
    a.close();
    avisos->pedidas.clear();
    // Answers are consumed in the order they are queued: first the path for the file dialog, then
    // No for the question.
    avisos->Responde(ruta);
    avisos->Responde(RespuestaMsg::No);
    f.Importar();
    ASSERT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(Mensajes()[0].startsWith(QStringLiteral("La plantilla elegida ha sido creada")));
    EXPECT_EQ(f.Plantilla().SerializeOut(), antes);
}

TEST_P(Disenador, PortapapelesYDuplicar)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("C"), ConEtiqueta());
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    cFormEdit& p = f.Plantilla();
    QClipboard* c = QGuiApplication::clipboard();
    // The clipboard is shared by the whole process, so a known text goes in first. It also serves
    // to show that copy and cut without a selection do not overwrite it.
    c->setText(QStringLiteral("no es un elemento"));
    // Nothing selected: copy, cut and delete change nothing; paste of a
    // text that is no item neither.
    for (const char* n : {"mnuCopiar", "mnuCortar", "mnuEliminar", "mnuPegar"})
        f.Accion(QString::fromLatin1(n))->trigger();
    EXPECT_EQ(c->text(), QStringLiteral("no es un elemento"));
    EXPECT_EQ(p.ItemCount(), 2);
    EXPECT_FALSE(p.Changed);

    p.Selected(1);
    f.Copiar();
    EXPECT_TRUE(FrmEditaFormulario::PortapapelesTieneElemento());
    f.Pegar();
    ASSERT_EQ(p.ItemCount(), 3);
    // A pasted item goes to the corner at 0, 0 rather than to its old place at 500, 600, becomes
    // the last item and is left selected.
    EXPECT_EQ(p.Item(3).X, 0);
    EXPECT_EQ(p.Item(3).Y, 0);
    EXPECT_EQ(p.Item(3).Value, QStringLiteral("Año"));
    EXPECT_EQ(p.Selected(), 3);
    EXPECT_TRUE(avisos->pedidas.empty());

    // Pasting moved the selection to item 3, so the label is selected again. Its duplicate is
    // shifted by 120 both ways: 500 + 120 = 620 and 600 + 120 = 720.
    p.Selected(1);
    f.Duplicar();
    ASSERT_EQ(p.ItemCount(), 4);
    EXPECT_EQ(p.Item(4).X, 620);
    EXPECT_EQ(p.Item(4).Y, 720);
    EXPECT_EQ(p.Selected(), 4);

    // Acts on the duplicate, which is still selected. The count returns to three and selection 0
    // means that no item is selected.
    f.Cortar();
    EXPECT_EQ(p.ItemCount(), 3);
    EXPECT_EQ(p.Selected(), 0);
}

TEST_P(Disenador, MenuContextualYHerramientas)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("C"), ConEtiqueta());
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    // Text left by another test could make paste appear in the lists below.
    QGuiApplication::clipboard()->clear();
    // Asks for the menu anew on every call, because which actions are visible depends on the
    // selection and the grid at that moment.
    auto visibles = [&] {
        QStringList r;
        for (QAction* a : f.PreparaMenuContextual()->actions())
            if (a->isVisible() && !a->isSeparator())
                r << a->objectName();
        return r;
    };
    EXPECT_EQ(visibles(), (QStringList{"ctxDentro", "ctxAlinear", "ctxPropiedades"}));
    // With the grid at 0 there is nothing to align to, so ctxAlinear leaves the menu.
    f.Rejilla(0);
    EXPECT_EQ(visibles(), (QStringList{"ctxDentro", "ctxPropiedades"}));
    // A selected item swaps the menu: the actions on the item appear and ctxDentro goes away.
    f.Plantilla().Selected(2);
    EXPECT_EQ(visibles(), (QStringList{"ctxFrente", "ctxFondo", "ctxCortar", "ctxCopiar", "ctxEliminar",
                                       "ctxDuplicar", "ctxPropiedades"}));

    f.Herramienta(2);
    EXPECT_EQ(f.HerramientaPulsada(), 2);
    f.Herramienta(5);
    EXPECT_EQ(f.HerramientaPulsada(), 5);
    // A rectangle drawn with its tool opens no dialog and returns to selection.
    f.Plantilla().MouseDown(1000, 1000);
    f.Plantilla().MouseUp(1000, 1000);
    EXPECT_EQ(f.HerramientaPulsada(), 0);
    EXPECT_EQ(f.Plantilla().ItemCount(), 3);
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(Disenador, UnaEtiquetaNuevaMuestraEImprimeSuTextoEntero)
{
    const QString texto = QStringLiteral("IES Prueba - Departamento de Ciencias");
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("cabecera.pdf"));
    // Set before the window loads, so that the label is measured and later printed on the same
    // device, a PDF file.
    FijaImpresoraPrograma(ImpresoraQt::PDF(archivo));
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("C"), ConEtiqueta());
    FrmEditaFormulario f;
    ASSERT_TRUE(f.Carga(i));
    cFormEdit& p = f.Plantilla();
    // The properties dialog that opens on the new label, answered by aceptar
    // with that text, or by Esc.
    auto responde = [](const QString& escrito, bool aceptar) {
        // The dialog is modal and blocks the mouse event that opens it, so the answer must be
        // queued before the click. Both values are captured by copy, since the parameters are gone
        // when the timer fires.
        QTimer::singleShot(0, [escrito, aceptar] {
            auto* d = qobject_cast<FrmPropsEtiq*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (!aceptar) {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            d->txtTexto->setPlainText(escrito);
            d->cmdAceptar->click();
        });
    };

    // Esc: no label is left, and the template is as unchanged as it was.
    f.Herramienta(TipoElemento::Etiqueta);
    responde(QString(), false);
    p.MouseDown(1000, 1000);
    p.MouseUp(1000, 1000);
    EXPECT_EQ(p.ItemCount(), 2);
    EXPECT_FALSE(p.Changed);
    EXPECT_EQ(f.HerramientaPulsada(), 0);

    // F2 and a click, then the text.
    f.Herramienta(TipoElemento::Etiqueta);
    responde(texto, true);
    p.MouseDown(1000, 1000);
    p.MouseUp(1000, 1000);
    ASSERT_EQ(p.ItemCount(), 3);
    const cFEItem& e = p.Item(3);
    EXPECT_EQ(e.Value, texto);
    EXPECT_TRUE(p.Changed);
    // Measured on the printer with the label's own font. The height must hold one line but stay
    // under two: a label that had wrapped its text would reach the second line.
    SuperficieDibujo& impresora = ImpresoraPrograma().Medida();
    impresora.FontName(e.FontName);
    impresora.FontSize(e.FontSize);
    EXPECT_GE(e.w, impresora.TextWidth(texto));
    EXPECT_GE(e.H, impresora.TextHeight(texto));
    EXPECT_LT(e.H, 2 * impresora.TextHeight(texto));

    // Printed: the whole text, on one line.
    SuperficieDibujo* hoja = ImpresoraPrograma().Hoja();
    ASSERT_NE(hoja, nullptr);
    p.PrintForm(*hoja, 0, 0);
    // Ends the document, so the PDF is complete before pdftotext reads it; the program's printer
    // is then reset for later tests.
    ImpresoraPrograma().EndDoc();
    FijaImpresoraPrograma(nullptr);
    // Only the check on the printed text needs the external tool; everything above has already
    // been verified when the test is skipped here.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    QProcess leer;
    // The final dash makes pdftotext write to standard output, which is read once the process has
    // finished.
    leer.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
    ASSERT_TRUE(leer.waitForFinished(30000));
    const QString impreso = QString::fromUtf8(leer.readAllStandardOutput());
    EXPECT_TRUE(impreso.contains(texto)) << impreso.toStdString();
}

// Runs the whole suite on the file engine and again on the server engine.
INSTANTIATE_TEST_SUITE_P(Motores, Disenador, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
