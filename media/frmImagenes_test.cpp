/*
 * Drives the images window, the new-image dialog, the image picker and the viewer through their
 * public methods and through key and mouse events sent straight to their widgets. Contesta
 * supplies the answers to the prompts a test expects, and Mensajes holds the messages shown, so no
 * test waits for a user. Results are mostly read back from the database and the disk and not only
 * from the widgets. The TEST_P cases run once for each database engine listed at the end; the
 * viewer's test needs no database.
 */
#include "media/PruebaImagenes.h"
#include "media/frmBuscarImagenes.h"
#include "media/frmImportarImagen.h"
#include "media/frmMostrarImagen.h"
#include "media/frmNuevaImg.h"
#include "media/frmSelImagen.h"
#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "ui/cDirFileBox.h"
#include "ui/cImageSelect.h"

#include <QMap>
#include <QAbstractButton>
#include "ui/TextosCortados.h"
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QTextStream>
#include <QThread>

namespace {
class Imagenes : public PruebaImagenes {};
}

// The rows are added as Zorro and then Abeto, so the expected order shows that the list sorts by
// description and that the first sorted row, not the first added, is the one shown.
TEST_P(Imagenes, AbreEnImagenesYMuestraLaPrimera)
{
    const QString f = Dibujo(QStringLiteral("a.png"));
    Imagen(raiz, QStringLiteral("Zorro"), QStringLiteral("a.png"));
    // No file of this name is drawn, which makes the first image shown the one with a missing
    // file.
    const std::int32_t b = Imagen(raiz, QStringLiteral("Abeto"), QStringLiteral("falta.jpg"));
    FrmImagenes& v = Abre();
    EXPECT_EQ(v.Panel()->Path(), QStringLiteral("/Imágenes/"));
    EXPECT_EQ(Entradas(v.Lista()), QStringList({"Abeto", "Zorro"}));
    // A missing file: empty preview, the description, no message.
    EXPECT_EQ(v.ImagenActual(), b);
    EXPECT_EQ(v.Descripcion()->toPlainText(), QStringLiteral("Abeto"));
    EXPECT_TRUE(v.Imagen()->pixmap().isNull());
    // Row 1 is Zorro, whose Arch is the relative a.png; ArchivoActual must return the full path of
    // the drawing.
    v.Lista()->setCurrentRow(1);
    EXPECT_EQ(v.ArchivoActual(), f);
    EXPECT_FALSE(v.Imagen()->pixmap().isNull());
    EXPECT_TRUE(Mensajes().empty());
    // An empty category.
    v.Panel()->Path(QStringLiteral("/Imágenes/Tema B"));
    EXPECT_FALSE(v.Lista()->isEnabled());
    EXPECT_FALSE(v.Descripcion()->isEnabled());
    v.Borrar();
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje, QStringLiteral("Debe seleccionar una imagen antes de eliminarla."));
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Eliminar imagen"));
}

// Three questions use the image to be deleted and a fourth uses another one. The fourth is the
// control: its Img must survive the deletion.
TEST_P(Imagenes, BorrarPoneCeroEnSusPreguntasYDejaElArchivo)
{
    const QString f = Dibujo(QStringLiteral("b.png"));
    const std::int32_t img = Imagen(raiz, QStringLiteral("Borrable"), QStringLiteral("b.png"));
    const std::int32_t otra = Imagen(raiz, QStringLiteral("Otra"));
    std::vector<std::int32_t> con, sin;
    for (int i = 0; i < 3; ++i) {
        con.push_back(Pregunta(Raiz()));
        Ej(QStringLiteral("update Preguntas set Img = %1 where Index = %2;").arg(img).arg(con.back()));
    }
    sin.push_back(Pregunta(Raiz()));
    Ej(QStringLiteral("update Preguntas set Img = %1 where Index = %2;").arg(otra).arg(sin.back()));
    FrmImagenes& v = Abre();
    v.Lista()->setCurrentRow(0);
    ASSERT_EQ(v.ImagenActual(), img);
    // No keeps everything; the question has No as its default.
    Contesta({{TipoPeticion::Mensaje, [](const Peticion& p) {
                   // The mask 0x300 keeps the bits that choose the default button; 256 stands for
                   // the second one, which is No here.
                   EXPECT_EQ(p.estilo & 0x300, 256);
                   return RespuestaMsg::No;
               }}});
    v.Borrar();
    EXPECT_EQ(Columna(QStringLiteral("select count(*) from Imagenes where Index = %1;").arg(img)).toInt(), 1);
    Contesta({{TipoPeticion::Mensaje, [](const Peticion&) { return RespuestaMsg::Si; }}});
    v.Borrar();
    EXPECT_EQ(Columna(QStringLiteral("select count(*) from Imagenes where Index = %1;").arg(img)).toInt(), 0);
    // Only the questions that pointed at the deleted image go to 0.
    for (std::int32_t p : con)
        EXPECT_EQ(Columna(QStringLiteral("select Img from Preguntas where Index = %1;").arg(p)).toInt(), 0);
    EXPECT_EQ(Columna(QStringLiteral("select Img from Preguntas where Index = %1;").arg(sin[0])).toInt(), otra);
    // Deleting removes the row, not the picture it names.
    EXPECT_TRUE(QFile::exists(f));
    EXPECT_EQ(Entradas(v.Lista()), QStringList({"Otra"}));
    // With Borrable gone, the neighbour is selected and shown without a click, so the next Borrar
    // acts on it. The answer Sí given above still serves for that second question.
    EXPECT_EQ(v.ImagenActual(), otra);
    // The last one: the empty entry, disabled.
    v.Borrar();
    EXPECT_FALSE(v.Lista()->isEnabled());
    EXPECT_EQ(Entradas(v.Lista()), QStringList({"(No se encontraron elementos)"}));
    EXPECT_EQ(v.ImagenActual(), 0);
}

// Covers an image shown without a row in the list. Borrar must then take actual_; falling back on
// the first row would delete Alfa.
TEST_P(Imagenes, MostrarUnaImagenAñadidaDespuesYBorrarBorraLaMostrada)
{
    const std::int32_t a = Imagen(raiz, QStringLiteral("Alfa")), b = Imagen(raiz, QStringLiteral("Beta"));
    FrmImagenes& v = Abre();
    ASSERT_EQ(v.ImagenActual(), a);
    // Added after the list was filled, in the category listed: not in the list.
    const std::int32_t c = Imagen(raiz, QStringLiteral("Gamma"));
    // The category is already the open one, so the list is not filled again and Gamma gets no row.
    v.Mostrar(c);
    EXPECT_EQ(v.ImagenActual(), c);
    EXPECT_TRUE(v.Lista()->selectedItems().isEmpty());
    Contesta({{TipoPeticion::Mensaje, [](const Peticion&) { return RespuestaMsg::Si; }}});
    v.Borrar();
    EXPECT_EQ(Columna(QStringLiteral("select count(*) from Imagenes where Index = %1;").arg(c)).toInt(), 0);
    // Both listed images must still be in the database: the deletion touched only the one on
    // screen.
    for (const std::int32_t quedan : {a, b})
        EXPECT_EQ(Columna(QStringLiteral("select count(*) from Imagenes where Index = %1;").arg(quedan)).toInt(), 1);
    EXPECT_EQ(Entradas(v.Lista()), QStringList({"Alfa", "Beta"}));
}

// Follows a description through the four ways its wait can end: the countdown runs out, another
// row is clicked, the text is emptied, or the window closes.
TEST_P(Imagenes, LaDescripcionSeGuardaSola)
{
    const std::int32_t a = Imagen(raiz, QStringLiteral("Alfa"));
    const std::int32_t b = Imagen(raiz, QStringLiteral("Beta"));
    FrmImagenes& v = Abre();
    ASSERT_EQ(v.ImagenActual(), a);
    // Reads the database directly, so that a text visible only in the window does not pass for a
    // stored one.
    auto desc = [&](std::int32_t n) {
        return Columna(QStringLiteral("select Desc from Imagenes where Index = %1;").arg(n)).toString();
    };
    // 20 ticks after the last keystroke.
    v.Descripcion()->setPlainText(QStringLiteral("Alfa larga"));
    EXPECT_TRUE(v.TemporizadorActivo());
    // Ticks are called by hand instead of waiting two seconds. Nineteen take the count from 20 to
    // 1 and nothing is written; the next one reaches 0 and stores.
    for (int i = 0; i < 19; ++i)
        v.Tick();
    EXPECT_EQ(desc(a), QStringLiteral("Alfa"));
    v.Tick();
    EXPECT_EQ(desc(a), QStringLiteral("Alfa larga"));
    EXPECT_FALSE(v.TemporizadorActivo());
    EXPECT_EQ(v.Lista()->item(0)->text(), QStringLiteral("Alfa larga"));
    // Clicking another entry stores at once.
    v.Descripcion()->setPlainText(QStringLiteral("Alfa 2"));
    v.Lista()->setCurrentRow(1);
    // The text goes to Alfa although Beta is already the selected row when it is stored, because
    // pendiente_ kept the Index of the image it was typed for.
    EXPECT_EQ(desc(a), QStringLiteral("Alfa 2"));
    EXPECT_EQ(v.ImagenActual(), b);
    // Emptying stores nothing and stops the timer.
    v.Descripcion()->setPlainText(QString());
    EXPECT_FALSE(v.TemporizadorActivo());
    // Forty ticks take the count well past 0; GuardaDescImagen is reached but returns on the empty
    // text, so Beta keeps its description.
    for (int i = 0; i < 40; ++i)
        v.Tick();
    EXPECT_EQ(desc(b), QStringLiteral("Beta"));
    // Closing within 2 s stores.
    v.Descripcion()->setPlainText(QStringLiteral("Beta final"));
    v.close();
    EXPECT_EQ(desc(b), QStringLiteral("Beta final"));
}

// The text typed for A1 must go with A1. Once B1 is shown, no later tick may write anything into
// its row.
TEST_P(Imagenes, BorrarConTextoPendienteNoLoPasaAlVecino)
{
    const std::int32_t a = Imagen(raiz, QStringLiteral("A1"));
    const std::int32_t b = Imagen(raiz, QStringLiteral("B1"));
    FrmImagenes& v = Abre();
    ASSERT_EQ(v.ImagenActual(), a);
    v.Descripcion()->setPlainText(QStringLiteral("pendiente"));
    Contesta({{TipoPeticion::Mensaje, [](const Peticion&) { return RespuestaMsg::Si; }}});
    v.Borrar();
    EXPECT_EQ(v.ImagenActual(), b);
    EXPECT_FALSE(v.TemporizadorActivo());
    // More than the 20 ticks of a full wait, so a countdown left over from A1 would show up here.
    for (int i = 0; i < 25; ++i)
        v.Tick();
    EXPECT_EQ(Columna(QStringLiteral("select Desc from Imagenes where Index = %1;").arg(b)).toString(),
              QStringLiteral("B1"));
}

// The row is removed by SQL behind the window's back, so the list still offers an image the
// database no longer has.
TEST_P(Imagenes, FilaBorradaFueraNoMuestraNada)
{
    const std::int32_t a = Imagen(raiz, QStringLiteral("A"));
    Imagen(raiz, QStringLiteral("B"));
    FrmImagenes& v = Abre();
    Ej(QStringLiteral("delete from Imagenes where Index = %1;").arg(a));
    // Row 0 is already selected, and selecting it again would send no signal. Going to row 1 and
    // back makes the window read the deleted row.
    v.Lista()->setCurrentRow(1);
    v.Lista()->setCurrentRow(0);
    EXPECT_FALSE(v.Descripcion()->isEnabled());
    EXPECT_TRUE(Mensajes().empty());
}

// Checks what goes into Arch for a file inside the images folder and for two outside it that are
// easily mistaken for inside.
TEST_P(Imagenes, AñadirGuardaRutaRelativaSoloDentro)
{
    struct Caso {
        QString archivo;
        QString arch;
    };
    const QString dentro = Dibujo(QStringLiteral("Sub/f.jpg"));
    const QString viejas = Dibujo(QStringLiteral("v.jpg"), 40, 30, dir.filePath(QStringLiteral("ImagenesViejas")));
    const QString mayus = Dibujo(QStringLiteral("m.jpg"), 40, 30, dir.filePath(QStringLiteral("IMAGENES")));
    // ImagenesViejas begins with the same letters as Imagenes, and IMAGENES differs only in case.
    // Comparing plain prefixes would take the first for inside, and ignoring case the second; both
    // must keep their full path.
    const Caso casos[] = {{dentro, QStringLiteral("Sub/f.jpg")}, {viejas, viejas}, {mayus, mayus}};
    FrmImagenes& v = Abre();
    int n = 0;
    for (const Caso& c : casos) {
        Contesta({{TipoPeticion::NuevaImagen, [&](const Peticion& p) {
                       // The dialog is offered the open category, the root, and answers with Tema
                       // A. The window has to follow the answer, which the path check after Añadir
                       // confirms.
                       EXPECT_EQ(p.extra.value(QStringLiteral("categ")).toInt(), raiz);
                       return QVariantMap{{QStringLiteral("categ"), temaA},
                                          {QStringLiteral("archivo"), c.archivo},
                                          {QStringLiteral("desc"), QStringLiteral("Nueva %1").arg(++n)}};
                   }}});
        // Back to the root on each round, because the round before left the panel in Tema A.
        v.Panel()->Path(QStringLiteral("/Imágenes"));
        v.Añadir();
        EXPECT_EQ(v.Panel()->Path(), QStringLiteral("/Imágenes/Tema A/"));
        const std::int32_t nuevo = v.ImagenActual();
        ASSERT_NE(nuevo, 0);
        EXPECT_EQ(Columna(QStringLiteral("select Arch from Imagenes where Index = %1;").arg(nuevo)).toString(), c.arch);
        EXPECT_EQ(Columna(QStringLiteral("select Categ from Imagenes where Index = %1;").arg(nuevo)).toInt(), temaA);
        // Whether Arch was stored relative or absolute, showing the image gives back the same full
        // path.
        EXPECT_EQ(v.ArchivoActual(), c.archivo);
    }
}

// The text searched for is a single quote, which would end the SQL string early if it went in
// unescaped. It must be taken literally: l'arbre is found and larbre is not.
TEST_P(Imagenes, BuscarConComillasYVolverACategoria)
{
    Imagen(temaA, QStringLiteral("l'arbre"));
    Imagen(temaA, QStringLiteral("larbre"));
    FrmImagenes& v = Abre();
    Contesta({{TipoPeticion::BuscarImagenes, [](const Peticion& p) {
                   EXPECT_TRUE(p.titulo.isEmpty());
                   return QStringLiteral("'");
               }}});
    v.Buscar();
    EXPECT_EQ(Entradas(v.Lista()), QStringList({"l'arbre"}));
    EXPECT_EQ(v.Panel()->Path(), QStringLiteral("Resultados de la búsqueda"));
    Contesta({{TipoPeticion::BuscarImagenes, [](const Peticion&) { return QStringLiteral("zzz"); }}});
    v.Buscar();
    EXPECT_FALSE(v.Lista()->isEnabled());
    v.Panel()->Path(QStringLiteral("/Imágenes/Tema A"));
    // Opening a real category removes the results entry from the panel, and the list holds both
    // images of Tema A again.
    EXPECT_TRUE(v.Panel()->Lista().NameSpace(1).isEmpty());
    EXPECT_EQ(v.Lista()->count(), 2);
}

// The file name has a space, a semicolon and a $(x), which a shell would split or expand. The
// editor is a script that writes down how many arguments it got and the first of them.
TEST_P(Imagenes, ElEditorRecibeElArchivoComoUnArgumento)
{
    const QString f = Dibujo(QStringLiteral("con espacio; $(x).png"));
    Imagen(raiz, QStringLiteral("E"), QStringLiteral("con espacio; $(x).png"));
    const QString registro = dir.filePath(QStringLiteral("args.txt"));
    const QString guion = dir.filePath(QStringLiteral("editor.sh"));
    {
        QFile g(guion);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        QTextStream(&g) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << registro << "'\n";
    }
    // The script needs the execute permission, or startDetached could not run it.
    QFile::setPermissions(guion, QFile::permissions(guion) | QFile::ExeOwner);
    Opciones().ImageEditorPath = guion;
    // Set on purpose: the path must still arrive without added quotes, which would otherwise
    // appear in the recorded argument.
    Opciones().ImageEditorAddQuotes = true;
    FrmImagenes& v = Abre();
    EXPECT_TRUE(v.Instrucciones()->isVisibleTo(&v));
    v.EditaImagen();
    // EditaImagen returns without waiting for the editor, so the test polls for up to two seconds
    // (100 times 20 ms). The shell creates the file before printf writes to it, hence the short
    // extra wait.
    for (int i = 0; i < 100 && !QFile::exists(registro); ++i)
        QThread::msleep(20);
    QThread::msleep(50);
    QFile r(registro);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(r.readAll()), QStringLiteral("1\n") + f + u'\n');
    // An editor that cannot start says why.
    Opciones().ImageEditorPath = dir.filePath(QStringLiteral("no-existe"));
    v.EditaImagen();
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].mensaje.startsWith(QStringLiteral("No se pudo lanzar el programa de edición de imágenes.")));
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Editar imagen"));
}

TEST_P(Imagenes, MenuHerramientasAbreLaVentana)
{
    principal->Comando(QStringLiteral("Imágenes"), QString());
    bool hallada = false;
    // The object name alone is not enough; the cast shows that the widget found is the real images
    // window.
    for (QWidget* w : principal->findChildren<QWidget*>(QStringLiteral("frmImagenes")))
        hallada = hallada || dynamic_cast<FrmImagenes*>(w) != nullptr;
    EXPECT_TRUE(hallada);
    for (const auto& p : Mensajes())
        EXPECT_FALSE(p.mensaje.contains(QStringLiteral("no está disponible"))) << p.mensaje.toStdString();
    // These are the entry points that RegistraVentanasImagenes fills in; other windows reach the
    // viewer, the picker and the new-image dialog through them.
    EXPECT_TRUE(Visores().MostrarImagen);
    EXPECT_TRUE(Visores().MostrarPicture);
    EXPECT_TRUE(Selectores().SeleccionaImagen);
    EXPECT_TRUE(Selectores().NuevaImagen);
}

// The new-image dialog.
TEST_P(Imagenes, NuevaImagenAvisosEnOrden)
{
    FrmNuevaImg d;
    EXPECT_EQ(d.Panel()->Path(), QStringLiteral("/Imágenes/"));
    EXPECT_FALSE(d.BotonImportar()->isEnabled());
    d.Aceptar();
    // The drawing is made in the images folder, so there is nothing to import and the button stays
    // disabled.
    d.ClickArchivo(Dibujo(QStringLiteral("n.png")));
    EXPECT_FALSE(d.BotonImportar()->isEnabled());
    // The root path is above the categories and does not count as one.
    d.Panel()->Path(QStringLiteral("/"));
    d.Aceptar();
    d.Panel()->Path(QStringLiteral("/Imágenes/Tema A"));
    d.Aceptar();
    const auto m = Mensajes();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].mensaje, QStringLiteral("Debe elegir una imagen."));
    EXPECT_EQ(m[1].mensaje, QStringLiteral("Debe seleccionar una categoría."));
    EXPECT_EQ(m[2].mensaje, QStringLiteral("Debe introducir una descripción para la imagen."));
    EXPECT_TRUE(d.Cancelado());
    // A single space is accepted as a description; only an empty text is refused.
    d.TextoDesc()->setPlainText(QStringLiteral(" "));
    // Ctrl+Enter in the description accepts.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::sendEvent(d.TextoDesc(), &k);
    EXPECT_FALSE(d.Cancelado());
    EXPECT_EQ(d.Categoria(), temaA);
    EXPECT_EQ(d.Archivo(), QDir(Carpeta()).filePath(QStringLiteral("n.png")));
}

TEST_P(Imagenes, NuevaImagenTextosCaben)
{
    FrmNuevaImg d;
    d.show();
    // The layout is settled before measuring, since the texts can only be compared with the final
    // sizes of their controls.
    QCoreApplication::processEvents();
    EXPECT_EQ(TextosCortados(&d).join(u'\n').toStdString(), "");
}

// Collects the letter after the & of each button and label in lower case, with the names of the
// controls that use it. A letter with two names is a clash, and the failure prints both.
TEST_P(Imagenes, NuevaImagenAltAEsAceptar)
{
    FrmNuevaImg d;
    // Each access key leads to one control only, so Alt+A presses Aceptar.
    QMap<QChar, QStringList> teclas;
    for (const QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        const qsizetype i = b->text().indexOf(u'&');
        // An & at the very end has no letter after it and is left out.
        if (i >= 0 && i + 1 < b->text().size())
            teclas[b->text()[i + 1].toLower()] << b->objectName();
    }
    for (const QLabel* l : d.findChildren<QLabel*>()) {
        const qsizetype i = l->text().indexOf(u'&');
        if (i >= 0 && i + 1 < l->text().size())
            teclas[l->text()[i + 1].toLower()] << l->objectName();
    }
    for (auto it = teclas.cbegin(); it != teclas.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << QString(it.key()).toStdString() << ": " << it.value().join(u' ').toStdString();
    EXPECT_EQ(teclas.value(u'a'), QStringList{QStringLiteral("cmdAceptar")});
}

// In a folder of many, the teacher types the first letter of what is wanted.
TEST_P(Imagenes, NuevaImagenUnaLetraLlevaAlArchivo)
{
    const QString carpeta = dir.filePath(QStringLiteral("Fotos"));
    for (const char* n : {"arbol.png", "barco.png", "casa.png", "coche.png"})
        Dibujo(QString::fromUtf8(n), 40, 30, carpeta);
    FrmNuevaImg d;
    d.Navegador().Path(carpeta);
    auto* caja = d.findChild<QWidget*>(QStringLiteral("File1"));
    ASSERT_NE(caja, nullptr);
    // The first c goes to casa.png and the second to coche.png: the same letter moves on to the
    // next match, in either case, instead of searching for "cc".
    for (const char* letra : {"c", "C"}) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QString::fromUtf8(letra));
        QCoreApplication::sendEvent(caja, &k);
    }
    EXPECT_EQ(d.Archivo(), QDir(carpeta).filePath(QStringLiteral("coche.png")));
    // barco.png comes before coche.png, so the search has to go round past the end of the list.
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QCoreApplication::sendEvent(caja, &b);
    EXPECT_EQ(d.Archivo(), QDir(carpeta).filePath(QStringLiteral("barco.png")));
}

// A file outside the images folder has to be imported when the dialog is accepted, and what the
// dialog returns is the imported copy, not the file first chosen.
TEST_P(Imagenes, NuevaImagenDeFueraSeImportaPrimero)
{
    const QString fuera = Dibujo(QStringLiteral("otra/p.bmp"), 50, 40, dir.path());
    FrmNuevaImg d(temaB);
    EXPECT_EQ(d.Panel()->Path(), QStringLiteral("/Imágenes/Tema B/"));
    d.ClickArchivo(fuera);
    EXPECT_TRUE(d.BotonImportar()->isEnabled());
    d.TextoDesc()->setPlainText(QStringLiteral("Playa"));
    // A cancelled import keeps the dialog open.
    d.Aceptar();
    EXPECT_TRUE(d.Cancelado());
    const QString escrito = QDir(Carpeta()).filePath(QStringLiteral("p.jpg"));
    // Stands in for the import dialog: it checks the source and the destination it is given,
    // copies the file and answers with the path written.
    Contesta({{TipoPeticion::ImportarImagen, [&](const Peticion& p) {
                   EXPECT_EQ(p.valor, fuera);
                   EXPECT_EQ(p.extra.value(QStringLiteral("destino")).toString(), Carpeta());
                   QFile::copy(fuera, escrito);
                   return escrito;
               }}});
    d.Aceptar();
    EXPECT_FALSE(d.Cancelado());
    EXPECT_EQ(d.Archivo(), escrito);
    EXPECT_EQ(d.Categoria(), temaB);
}

TEST_P(Imagenes, NuevaImagenRedYCategoria)
{
    const QString carpeta = dir.filePath(QStringLiteral("Compartida/minúsculas"));
    QDir().mkpath(carpeta);
    Contesta({{TipoPeticion::Entrada, [&](const Peticion& p) {
                   // Red and NuevaCategoria both ask through the same kind of request, so the
                   // title decides between the folder and the category name.
                   return p.titulo == QStringLiteral("Conectar a recurso") ? QVariant(carpeta)
                                                                           : QVariant(QStringLiteral("Paisajes"));
               }}});
    FrmNuevaImg d;
    d.Red();
    // The folder's lower-case letters and its accent must come through unchanged.
    EXPECT_EQ(d.Navegador().Path(), carpeta);
    d.NuevaCategoria();
    EXPECT_EQ(d.Panel()->Path(), QStringLiteral("/Imágenes/Paisajes/"));
    // The category must exist in the database and not just be shown in the panel.
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Imágenes/Paisajes")), 0);
    // A folder that does not exist gives one message that names it.
    Contesta({{TipoPeticion::Entrada, [&](const Peticion&) { return dir.filePath(QStringLiteral("no/hay")); }}});
    d.Red();
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].mensaje.contains(dir.filePath(QStringLiteral("no/hay"))));
}

// The picker.
TEST_P(Imagenes, SelectorMostrarBuscarYAceptar)
{
    const std::int32_t a = Imagen(temaA, QStringLiteral("Árbol"), QStringLiteral("a.png"));
    Dibujo(QStringLiteral("a.png"));
    FrmSelImagen s;
    EXPECT_EQ(s.Panel()->Path(), QStringLiteral("/Imágenes/"));
    EXPECT_EQ(s.Rejilla().ListCount(), 0);
    EXPECT_FALSE(s.BotonAceptar()->isEnabled());
    s.Panel()->Path(QStringLiteral("/Imágenes/Tema A"));
    EXPECT_EQ(s.Rejilla().ListCount(), 0); // only on request
    s.MuestraImagenesCategoria();
    ASSERT_EQ(s.Rejilla().ListCount(), 1);
    // A lone picture leaves nothing to choose.
    EXPECT_EQ(s.Rejilla().ListIndex(), 0);
    EXPECT_TRUE(s.BotonAceptar()->isEnabled());
    s.Rejilla().ListIndex(0);
    s.Rejilla().Eventos.Click();
    EXPECT_TRUE(s.BotonAceptar()->isEnabled());
    Contesta({{TipoPeticion::BuscarImagenes, [](const Peticion&) { return QStringLiteral("zzz"); }}});
    s.Buscar();
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje,
              QStringLiteral("No se han encontrado imágenes que contengan la palabra o frase \"zzz\"."));
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Buscar imágenes"));
    // Even an empty search leaves the panel on the results entry.
    EXPECT_EQ(s.Panel()->Path(), QStringLiteral("Resultados de la búsqueda"));
    // The text is found in the middle of Árbol, so the search does not only look at the start of
    // the description.
    Contesta({{TipoPeticion::BuscarImagenes, [](const Peticion&) { return QStringLiteral("rbo"); }}});
    s.Buscar();
    ASSERT_EQ(s.Rejilla().ListCount(), 1);
    s.Rejilla().ListIndex(0);
    s.Rejilla().Eventos.Click();
    s.Rejilla().Eventos.DblClick();
    EXPECT_EQ(s.Resultado(), a);
    // A rejected picker returns 0, the value that stands for no image.
    FrmSelImagen c;
    c.reject();
    EXPECT_EQ(c.Resultado(), 0);
}

// "Mostrar" lists the category the teacher highlighted with the arrows,
// not the one open above it.
TEST_P(Imagenes, SelectorMuestraLaCategoriaResaltada)
{
    const std::int32_t a = Imagen(temaA, QStringLiteral("Árbol"), QStringLiteral("a.png"));
    // Suelta lies in the root, the category still open. Listing that category instead of the
    // highlighted one would show this picture.
    Imagen(raiz, QStringLiteral("Suelta"), QStringLiteral("b.png"));
    Dibujo(QStringLiteral("a.png"));
    Dibujo(QStringLiteral("b.png"));
    FrmSelImagen s;
    ASSERT_EQ(s.Panel()->Path(), QStringLiteral("/Imágenes/"));
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The arrow only highlights Tema A; Path stays at the root while RutaElegida already gives the
    // highlighted one.
    QCoreApplication::sendEvent(s.Panel()->Caja(), &abajo);
    ASSERT_EQ(s.Panel()->RutaElegida(), QStringLiteral("/Imágenes/Tema A"));
    ASSERT_EQ(s.Panel()->Path(), QStringLiteral("/Imágenes/")) << "highlighted, not opened";
    s.MuestraImagenesCategoria();
    ASSERT_EQ(s.Rejilla().ListCount(), 1);
    // By keyboard: Home picks the first picture, Enter accepts the dialog.
    auto* rejilla = s.findChild<QWidget*>(QStringLiteral("picImgs"));
    ASSERT_NE(rejilla, nullptr);
    s.show();
    QCoreApplication::processEvents();
    for (Qt::Key tecla : {Qt::Key_Home, Qt::Key_Return}) {
        QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(rejilla, &k);
    }
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.Resultado(), a);
}

// The picker by keyboard alone: Tab goes from the categories straight to
// the pictures, "Mostrar" leaves the keys there, the first arrow picks the
// first picture, and Enter accepts.
TEST_P(Imagenes, SelectorSoloConTeclado)
{
    Imagen(temaA, QStringLiteral("Árbol"), QStringLiteral("a.png"));
    const std::int32_t b = Imagen(temaA, QStringLiteral("Barco"), QStringLiteral("b.png"));
    Dibujo(QStringLiteral("a.png"));
    Dibujo(QStringLiteral("b.png"));
    FrmSelImagen s;
    s.show();
    QCoreApplication::processEvents();
    auto* rejilla = s.findChild<QWidget*>(QStringLiteral("picImgs"));
    ASSERT_NE(rejilla, nullptr);
    QWidget* tras = s.Panel()->Caja();
    // Walks the focus chain as Tab would, skipping what Tab cannot reach: controls without tab
    // focus, hidden or disabled ones, and the rest of the panel. Coming back to the starting box
    // ends the loop if nothing qualifies.
    do
        tras = tras->nextInFocusChain();
    while (tras != s.Panel()->Caja() && (!(tras->focusPolicy() & Qt::TabFocus) || !tras->isVisible()
                                         || !tras->isEnabled() || s.Panel()->isAncestorOf(tras)));
    EXPECT_EQ(tras, rejilla) << tras->objectName().toStdString();
    s.Panel()->Path(QStringLiteral("/Imágenes/Tema A"));
    s.findChild<QPushButton*>(QStringLiteral("cmdMostrar"))->click();
    ASSERT_EQ(s.Rejilla().ListCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), rejilla);
    // With two pictures none is chosen beforehand, unlike a lone one, and Aceptar waits for a
    // choice.
    EXPECT_EQ(s.Rejilla().ListIndex(), -1);
    EXPECT_FALSE(s.BotonAceptar()->isEnabled());
    const auto pulsa = [&](Qt::Key tecla) {
        QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier);
        QCoreApplication::sendEvent(rejilla, &k);
    };
    // From no selection, the first arrow lands on picture 0 and does not skip to 1; the second
    // reaches Barco, the one Enter must return.
    pulsa(Qt::Key_Right);
    EXPECT_EQ(s.Rejilla().ListIndex(), 0);
    EXPECT_TRUE(s.BotonAceptar()->isEnabled());
    pulsa(Qt::Key_Right);
    EXPECT_EQ(s.Rejilla().ListIndex(), 1);
    pulsa(Qt::Key_Return);
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(s.Resultado(), b);
}

// Three rounds with a fresh viewer each: a key in round 0, a click on the picture in round 1 and a
// click on the frame around it in round 2.
TEST(VisorImagen, SeCierraConLaPrimeraTeclaOClic)
{
    for (int modo = 0; modo < 3; ++modo) {
        FrmMostrarImagen v;
        QImage i(50, 40, QImage::Format_RGB32);
        i.fill(Qt::white);
        v.Carga(i);
        v.show();
        EXPECT_TRUE(v.isVisible());
        if (modo == 0) {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(&v, &k);
        } else {
            // The clicks go to the child widgets, which cover the viewer, so it has to notice
            // presses that are not sent to itself.
            QWidget* destino = modo == 1 ? static_cast<QWidget*>(v.Imagen()) : v.Marco();
            QMouseEvent m(QEvent::MouseButtonPress, QPointF(1, 1), destino->mapToGlobal(QPointF(1, 1)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(destino, &m);
        }
        EXPECT_EQ(v.result(), QDialog::Accepted) << modo;
        EXPECT_FALSE(v.isVisible()) << modo;
    }
}

// Runs each TEST_P above with both engines, so a query that only one of them accepts fails under
// the name NombreMotor gives it.
INSTANTIATE_TEST_SUITE_P(Motores, Imagenes, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
