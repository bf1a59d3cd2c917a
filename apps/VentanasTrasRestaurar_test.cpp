// Every window of Velmora Tutor that can stay open while a backup is
// restored shows the restored rows afterwards: what the restore removed is
// gone from its lists, and what it brought back is there. On the file
// engine the restore is the real one, from a backup made before; on the
// server the rows are replaced as a restore replaces them, then the same
// notice is given.
#include "apps/Composicion.h"
#include "PrincipalPrueba.h"
#include "data/CambiosBD.h"
#include "exchange/frmExportar.h"
#include "media/frmImagenes.h"
#include "media/frmTextos.h"
#include "media/video/frmVideos.h"
#include "package/backup/cBackup.h"
#include "package/cPackage.h"
#include "questions/PanelCategorias.h"
#include "questions/frmPreguntas.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/VentanasUsuarios.h"
#include "shell/frmMain.h"
#include "students/AlumnosPrueba.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Composes the program once for the whole test process: the static flag outlives each fixture, so
// later tests reuse the registered windows. BD() is called inside the window factory, not here, so
// the database is looked up each time a users window is made.
void RegistraTodo()
{
    static bool hecho = false;
    if (hecho)
        return;
    hecho = true;
    ComponeTutor();
    // The users window as the shell's start registers it, on the test's database.
    RegistroVentanas::Global().RegistraVentana(u"frmUsuarios"_s, ModoVentana::HijaMdi,
                                               [](FrmMain&) -> QWidget* { return new FrmUsuarios(BD()); });
}

// The texts of a model, every row and column, children too.
void TextosModelo(const QAbstractItemModel* m, const QModelIndex& padre, QStringList& r)
{
    if (!m)
        return;
    // Counts the rows the model holds now; nothing is fetched, so rows a model would load later
    // are not seen.
    for (int f = 0; f < m->rowCount(padre); ++f)
        for (int c = 0; c < m->columnCount(padre); ++c) {
            const QModelIndex i = m->index(f, c, padre);
            r << i.data(Qt::DisplayRole).toString();
            // Qt models hang children from column 0 by convention, so each row is descended once
            // and not once for each column.
            if (c == 0 && m->hasChildren(i))
                TextosModelo(m, i, r);
        }
}

// Everything a window shows as text, in its lists, boxes and labels, hidden
// tabs included: a row left there shows when the teacher gets to it.
QStringList TextosVentana(QWidget* w)
{
    QStringList r;
    QList<QWidget*> todos = w->findChildren<QWidget*>();
    // findChildren leaves out the window itself, which may be one of the widgets read below.
    todos.prepend(w);
    for (QWidget* h : todos) {
        // A list widget is an item view and comes in here. A text may be gathered twice, for
        // instance from a combo box and its popup view; that does no harm, because Muestra only
        // asks whether it is present.
        if (auto* v = qobject_cast<QAbstractItemView*>(h))
            TextosModelo(v->model(), {}, r);
        else if (auto* c = qobject_cast<QComboBox*>(h))
            TextosModelo(c->model(), {}, r);
        else if (auto* l = qobject_cast<QLineEdit*>(h))
            r << l->text();
        else if (auto* l = qobject_cast<QLabel*>(h))
            r << l->text();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(h))
            r << t->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(h))
            r << t->toPlainText();
        // Outside the chain above, so the panel's rows are added whichever branch its widget took.
        if (auto* p = qobject_cast<PanelCategorias*>(h))
            r << p->Lista().Filas();
    }
    return r;
}

bool Muestra(const QStringList& textos, const QString& trozo)
{
    // A part of a text is enough and case is ignored: "cancelad" is found in "Clave cancelada". An
    // empty list gives false.
    for (const QString& t : textos)
        if (t.contains(trozo, Qt::CaseInsensitive))
            return true;
    return false;
}

// One row of a table of the bank, named by a text ending in the mark.
struct FilaMarcada {
    const char* tabla;
    // Pon's inserts put the marked text in this column, and Quita finds the row by it.
    const char* columna;
    // With the mark "traída", "Vídeo %1" becomes "Vídeo traída".
    const char16_t* formato; // %1: the mark
};
// Pon chooses its insert by the table name, so an entry added here needs a branch there too;
// without one no row is written and nothing reports it. Quita needs only the table and column.
const FilaMarcada kFilas[] = {
    {"Correctores", "Titulo", u"Clave %1"}, {"Preguntas", "Preg", u"Pregunta %1"},
    {"Tests", "Titulo", u"Test %1"},        {"Imagenes", "Desc", u"Imagen %1"},
    {"Textos", "Desc", u"Texto %1"},        {"Videos", "Desc", u"Vídeo %1"},
    {"Libros", "Titulo", u"Libro %1"},      {"Carpetas", "Nombre", u"Carpeta %1"},
    {"Grupos", "Nombre", u"Grupo %1"},      {"Cursos", "Nombre", u"Curso %1"},
    {"Alumnos", "Nombre", u"Alumna %1"},    {"Usuarios", "Nombre", u"Usuaria %1"},
    {"Categs2", "Nombre", u"Categoría %1"},
};

// Bank with marked rows, run on either engine. A test calls HazCopia, opens its windows, calls
// Restaura and reads the windows again: "cancelada" marks what the restore takes away and "traída"
// what it brings back.
class TrasRestaurar : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // The base class may skip the test; nothing below is then prepared, and TearDown takes
        // account of that.
        if (IsSkipped())
            return;
        RegistraTodo();
        // The options are global to the process, so they are kept here for TearDown to put back.
        opcionesAntes = Opciones();
        Opciones().ActivarCursos = true;
        Opciones().MuestraSubcategs = false;
        avisos->responder = [](const Peticion& p) -> QVariant {
            // Only the low four bits of the style are compared, so higher bits do not change the
            // answer: 36 & 15 is 4, the same as a plain 4. Requests that do not match get the
            // default answer.
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) == 4)
                return RespuestaMsg::Si;
            return RespuestaPorDefecto(p);
        };
        // Made last, so the main window starts with the windows registered and the options already
        // changed.
        principal = PrincipalDePrueba();
    }
    void TearDown() override
    {
        // The main window goes first, while what the base class set up still stands.
        principal.reset();
        // When SetUp stopped at a skip, opcionesAntes was never filled, and copying it back would
        // overwrite the live options.
        if (!IsSkipped())
            Opciones() = opcionesAntes;
        AlumnosPrueba::TearDown();
    }

    static QString Texto(const FilaMarcada& f, const QString& marca)
    {
        return QString::fromUtf16(f.formato).arg(marca);
    }

    // A row of each table named with the mark, where the windows list it
    // when they open: the top category of its kind, no group, no filter.
    void Pon(const QString& marca)
    {
        for (const FilaMarcada& f : kFilas) {
            const QString t = Texto(f, marca), tabla = QString::fromLatin1(f.tabla);
            // Quoted for the statements written out here; the helper calls take the plain text in
            // t.
            const QString c = bd().Cita(t);
            if (tabla == u"Preguntas"_s)
                Pregunta(Raiz(), 4, 1, 1, t);
            else if (tabla == u"Tests"_s)
                Test(t);
            else if (tabla == u"Alumnos"_s)
                Alumno(t);
            else if (tabla == u"Grupos"_s)
                Grupo(t);
            else if (tabla == u"Carpetas"_s)
                Carpeta(t);
            else if (tabla == u"Correctores"_s)
                Ej(u"insert into Correctores (Categ, Titulo, Datos, Notas) values ('', %1, 'AB', '');"_s.arg(c));
            else if (tabla == u"Imagenes"_s || tabla == u"Videos"_s || tabla == u"Textos"_s) {
                // Each kind of medium has its own root category, and the row is filed straight
                // under it.
                const QString raiz = tabla == u"Imagenes"_s ? u"/Imágenes"_s
                                     : tabla == u"Videos"_s ? u"/Vídeos"_s
                                                            : u"/Textos"_s;
                // Textos keeps its content in the row, while the other two tables get an empty
                // Arch.
                const QString otra = tabla == u"Textos"_s ? u"Texto"_s : u"Arch"_s;
                const QString valor = tabla == u"Textos"_s ? u"'Érase una vez'"_s : u"''"_s;
                // Each arg call fills the lowest places left: table and column take %1 and %2, the
                // code %3, the category %4, and the quoted text and value %5 and %6. The text goes
                // in last, so a later call cannot replace anything inside it.
                Ej(u"insert into %1 (Creador, Cod, Categ, Desc, %2) values (77, %3, %4, %5, %6);"_s.arg(tabla, otra)
                       .arg(++cod)
                       .arg(IndiceCategoria(raiz))
                       .arg(c, valor));
            } else if (tabla == u"Libros"_s)
                Ej(u"insert into Libros (Creador, Cod, Titulo, Autor, Editorial) values (77, %1, %2, '', '');"_s
                       .arg(++cod)
                       .arg(c));
            else if (tabla == u"Cursos"_s)
                Ej(u"insert into Cursos (Nombre) values (%1);"_s.arg(c));
            else if (tabla == u"Usuarios"_s)
                Ej(u"insert into Usuarios (Login, Nombre, Cargo, Passwd, Pregs, Imgs, Textos, Tests, Exportar, "
                   u"Importar, Imprimir, Admin, Alumnos, Vids) values (%1, %2, '', 0, %3, %3, %3, %3, %3, %3, %3, %4, "
                   u"%3, %3);"_s.arg(bd().Cita(u"u"_s + QString::number(++cod)), c, bd().Cita(true), bd().Cita(false)));
            else if (tabla == u"Categs2"_s)
                Ej(u"insert into Categs2 (Madre, Nombre, Descrip) values (%1, %2, '');"_s.arg(Raiz()).arg(c));
        }
    }
    void Quita(const QString& marca)
    {
        // Compares the whole text, so removing "traída" leaves the rows marked "cancelada" alone.
        for (const FilaMarcada& f : kFilas)
            Ej(u"delete from %1 where %2 = %3;"_s.arg(QString::fromLatin1(f.tabla), QString::fromLatin1(f.columna),
                                                      bd().Cita(Texto(f, marca))));
    }
    EntornoPaquete Entorno()
    {
        EntornoPaquete e;
        e.archivoBD = base->ruta;
        e.carpetaDocumentos = copias.path();
        return e;
    }
    InterfazCopia Interfaz()
    {
        InterfazCopia i;
        // The answers come without a dialog and ignore whatever arguments are passed. Both lambdas
        // hold this, so the fixture must outlive the copy object using them.
        i.pideCarpeta = [this](auto&&...) { return copias.path(); };
        // Read when asked, not when the interface is built, so the restore gets the path HazCopia
        // stored.
        i.pideArchivo = [this](auto&&...) { return archivo; };
        return i;
    }
    // Before the windows open: a backup holding the rows marked "traída".
    void HazCopia()
    {
        // The order keeps the marks apart: "traída" is in the bank only while the copy is made,
        // and "cancelada" is added after it. The restore therefore has one row to remove and one
        // to bring back in each table.
        Pon(u"traída"_s);
        // On the server no file is written and archivo stays empty; Restaura does not use it
        // there.
        if (!base->Servidor()) {
            cBackup b(Entorno(), Interfaz());
            b.HazBackup();
            archivo = b.ArchivoEscrito;
            ASSERT_FALSE(archivo.isEmpty());
        }
        Quita(u"traída"_s);
        Pon(u"cancelada"_s);
    }
    void Restaura()
    {
        if (base->Servidor()) {
            // Ends with the same marks as the real restore, though the returned rows get new
            // codes. The notice comes after both changes, so a window that reloads on it finds the
            // final rows.
            Quita(u"cancelada"_s);
            Pon(u"traída"_s);
            AvisaCambiosBD();
        } else {
            cBackup b(Entorno(), Interfaz());
            b.RecuperaBackup();
            // Restore errors are collected in a list, so its count is checked here; the first one
            // is shown on failure.
            ASSERT_EQ(b.Pk->Errores.ListCount(), 0) << b.Pk->Errores.List(0).toStdString();
        }
        // Lets refreshes queued by the notice run before the windows are read.
        QApplication::processEvents();
    }

    std::unique_ptr<FrmMain> principal;
    ValoresOpciones opcionesAntes;
    // The folder and the backup in it are deleted with the fixture.
    QTemporaryDir copias;
    QString archivo;
    // Raised before each use and not reset between calls of Pon, so codes do not repeat within a
    // test. The first call gives 5001 to the image, 5002 to the text, 5003 to the video, 5004 to
    // the book and the login u5005 to the user; the next starts at 5006.
    int cod = 5000;
};

// The windows, each with what it is left showing before the restore.
struct Caso {
    const char16_t* ventana;
    // Empty when opening the window is enough to show the marked row.
    std::function<void(QWidget*)> prepara;
};

TEST_P(TrasRestaurar, CadaVentanaAbiertaMuestraLoRestaurado)
{
    HazCopia();
    // The export list holds the answer key the restore will remove.
    const auto exportaClave = [](QWidget* w) {
        auto* f = dynamic_cast<FrmExportar*>(w);
        ASSERT_NE(f, nullptr);
        f->EligeTipo(6);
        const auto filas = f->Items()->findItems(u"Clave cancelada"_s, Qt::MatchExactly);
        ASSERT_EQ(filas.size(), 1);
        f->Items()->setCurrentItem(filas.first());
        // The item is made current first, and the count below confirms that one element was added.
        f->Añadir();
        ASSERT_EQ(f->ElemCount(), 1);
    };
    const Caso casos[] = {
        {u"frmCorrectores", {}}, {u"frmPreguntas", {}},
        {u"frmTests2", {}},      {u"frmImagenes", {}},
        {u"frmTextos", {}},      {u"frmVideos", {}},
        {u"frmLibros", {}},      {u"frmCarpetas", {}},
        {u"frmGrupos", {}},      {u"frmCursos", {}},
        {u"frmAlumnos2", {}},    {u"frmUsuarios", {}},
        {u"frmCategorías2", {}}, {u"frmExportar", exportaClave},
    };
    // A QPointer turns null when its window is destroyed, so a window closed by the restore is
    // told apart from one with wrong contents.
    std::map<QString, QPointer<QWidget>> abiertas;
    for (const Caso& c : casos) {
        const QString nombre = QString::fromUtf16(c.ventana);
        SCOPED_TRACE(nombre.toStdString());
        QWidget* w = principal->AbreVentana(nombre);
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        if (c.prepara)
            c.prepara(w);
        // The state before is checked too: a window that had never listed the row would otherwise
        // pass the check that it is gone.
        const QStringList antes = TextosVentana(w);
        EXPECT_TRUE(Muestra(antes, u"cancelad"_s)) << antes.join(u'|').toStdString();
        EXPECT_FALSE(Muestra(antes, u"traíd"_s)) << antes.join(u'|').toStdString();
        abiertas[nombre] = w;
    }

    // One restore with every window of the table open, so they all have to follow the same notice.
    Restaura();

    for (const auto& [nombre, w] : abiertas) {
        SCOPED_TRACE(nombre.toStdString());
        ASSERT_FALSE(w.isNull());
        const QStringList despues = TextosVentana(w);
        EXPECT_FALSE(Muestra(despues, u"cancelad"_s)) << despues.join(u'|').toStdString();
        EXPECT_TRUE(Muestra(despues, u"traíd"_s)) << despues.join(u'|').toStdString();
    }
}

// A window caught by the restore in the middle of an edit: saving the edit
// of a row the restore removed says so and writes nothing, and once the edit
// ends the window shows the restored rows.
TEST_P(TrasRestaurar, UnaEdicionDeUnaFilaQueLaRestauracionQuitoNoSeGuarda)
{
    HazCopia();
    const auto edita = [](QPlainTextEdit* caja) { caja->setPlainText(u"Editada tras la copia"_s); };
    const struct {
        const char16_t* ventana;
        const char* tabla;
        const char* columna;
        // Tells the messages apart by window, since they all share "ya no existe".
        const char16_t* dicho; // how the message that it is gone starts
        std::function<void(QWidget*)> empieza, termina;
    } casos[] = {
        {u"frmPreguntas", "Preguntas", "Preg", u"La pregunta",
         [&](QWidget* w) {
             auto* f = dynamic_cast<FrmPreguntas*>(w);
             // Edit mode comes before the text is changed, and it is still on when the restore
             // arrives.
             f->Modificar();
             edita(f->TextoPregunta());
         },
         [](QWidget* w) {
             auto* f = dynamic_cast<FrmPreguntas*>(w);
             // Accepting tries to save the removed row and brings up the message; cancelling then
             // ends the edit, so the window can show the restored rows.
             f->BotonAceptar()->click();
             f->BotonCancelar()->click();
         }},
        {u"frmTextos", "Textos", "Desc", u"El texto",
         [&](QWidget* w) {
             auto* f = dynamic_cast<FrmTextos*>(w);
             f->Modificar();
             edita(f->Descripcion());
         },
         [](QWidget* w) {
             auto* f = dynamic_cast<FrmTextos*>(w);
             f->Aceptar();
             f->Cancelar();
         }},
        // The description is stored a moment after typing; the restore's
        // notice comes first.
        {u"frmImagenes", "Imagenes", "Desc", u"La imagen",
         [&](QWidget* w) { edita(dynamic_cast<FrmImagenes*>(w)->Descripcion()); },
         [](QWidget* w) { dynamic_cast<FrmImagenes*>(w)->PreguntaCierre(); }},
        {u"frmVideos", "Videos", "Desc", u"El vídeo",
         [&](QWidget* w) { edita(dynamic_cast<FrmVideos*>(w)->Descripcion()); },
         [](QWidget* w) { dynamic_cast<FrmVideos*>(w)->PreguntaCierre(); }},
    };
    // The question to store the edit before leaving it: No.
    avisos->responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) == 4)
            return RespuestaMsg::Si;
        // Style 3 is answered No, so leaving the edit does not store it; style 4 keeps the Si that
        // the restore may need.
        if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) == 3)
            return RespuestaMsg::No;
        return RespuestaPorDefecto(p);
    };
    std::map<QString, QPointer<QWidget>> abiertas;
    for (const auto& c : casos) {
        const QString nombre = QString::fromUtf16(c.ventana);
        SCOPED_TRACE(nombre.toStdString());
        QWidget* w = principal->AbreVentana(nombre);
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        // Confirms the row is on show before its edit begins.
        ASSERT_TRUE(Muestra(TextosVentana(w), u"cancelad"_s));
        c.empieza(w);
        abiertas[nombre] = w;
    }
    // Drops the requests made while opening and editing, so the count below covers only the
    // restore and what follows.
    avisos->pedidas.clear();

    Restaura();
    for (const auto& c : casos) {
        // Null if the restore destroyed the window, which the next check catches before termina
        // uses it.
        QWidget* w = abiertas[QString::fromUtf16(c.ventana)];
        ASSERT_NE(w, nullptr);
        c.termina(w);
    }

    QStringList dichos;
    for (const Peticion& p : avisos->pedidas)
        if (p.tipo == TipoPeticion::Mensaje && p.mensaje.contains(u"ya no existe"_s))
            dichos << p.mensaje;
    // Four windows, four messages. Together with the single match for each beginning below, this
    // means no window stayed silent or spoke twice.
    EXPECT_EQ(dichos.size(), std::size(casos)) << dichos.join(u'|').toStdString();
    for (const auto& c : casos) {
        const QString nombre = QString::fromUtf16(c.ventana);
        SCOPED_TRACE(nombre.toStdString());
        // Anchored at the start and closed at a word boundary, so "El texto" does not match a
        // message starting with a longer word.
        EXPECT_EQ(dichos.filter(QRegularExpression(u"^"_s + QString::fromUtf16(c.dicho) + u"\\b"_s)).size(), 1)
            << dichos.join(u'|').toStdString();
        // Looks for the edited text in any row, so it would catch both an update and a row
        // inserted anew.
        EXPECT_EQ(Cuenta(u"select count(*) from %1 where %2 = 'Editada tras la copia';"_s.arg(
                      QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna))),
                  0);
        const QStringList despues = TextosVentana(abiertas[nombre]);
        EXPECT_FALSE(Muestra(despues, u"cancelad"_s)) << despues.join(u'|').toStdString();
        EXPECT_TRUE(Muestra(despues, u"traíd"_s)) << despues.join(u'|').toStdString();
    }
}

// Each test runs once for each engine, with NombreMotor naming the runs.
INSTANTIATE_TEST_SUITE_P(Motores, TrasRestaurar, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
