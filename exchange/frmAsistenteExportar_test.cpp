/*
 * Drives the export wizard through its public methods and widget accessors, without running it
 * modally, and checks the panel it reaches, the messages it asks for and the answers it leaves in
 * Respuestas(). The fixture gives the installation a creator of its own, so the tests that need
 * the creator's panel first delete that row. Each test inserts the books, pages, students or
 * groups it needs and then walks the panels with Siguiente and Anterior. The options, the
 * creator's key and the book selector are global state, so they are put back after use. The whole
 * suite runs once for each database engine.
 */
#include "exchange/PruebaExportar.h"

#include "exchange/frmAsistenteExportar.h"
#include "media/Medidas.h"
#include "questions/VisoresElementos.h"
#include "shell/OpcionesPrueba.h"
#include "testsupport/ArchivoNoEscribible.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Fixture that saves the global options and sets the creator's key, which the wizard reads when it
// decides whether to ask for the creator's data.
class Asistente : public PruebaExportar {
protected:
    void SetUp() override
    {
        PruebaExportar::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // the database is used.
        if (IsSkipped())
            return;
        opciones_ = Opciones();
        // The key and the row in Creadores go together: with both in place the wizard does not ask
        // for the creator. Deleting the row while the key stays 77 is how other tests make it ask.
        ContextoDatos().creadorPropio = 77;
        Ej(QStringLiteral("insert into Creadores (Index, Nombre) values (77, 'Centro');"));
    }
    void TearDown() override
    {
        ContextoDatos().creadorPropio = 0;
        Opciones() = opciones_;
        PruebaExportar::TearDown();
    }
    ValoresOpciones opciones_;
    // Gathers the texts of the messages asked for so far, oldest first, so a test can compare them
    // all or look at last() for the newest.
    QStringList Mensajes2() const
    {
        QStringList r;
        for (const Peticion& p : avisos->pedidas)
            r << p.mensaje;
        return r;
    }
};
} // namespace

TEST_P(Asistente, ExportacionDeProfesorConLibroRecomendado)
{
    // Book 3 holds chapter 30, which holds page 300. The analysis has to climb this chain from a
    // question's page to find the book.
    Ej(QStringLiteral("insert into Libros (Index, Creador, Cod, Titulo) values (3, 77, 3, 'B');"));
    Ej(QStringLiteral("insert into Capitulos (Index, Creador, Cod, Libro, Num, Titulo) values (30, 77, 30, 3, 1, 'c');"));
    Ej(QStringLiteral("insert into Paginas (Index, Creador, Cod, Capitulo, Num, URL) values (300, 77, 300, 30, 1, 'p');"));
    const std::int32_t a = Pregunta(Raiz()), b = Pregunta(Raiz());
    // Both questions point to page 300, so both lead to book 3.
    Ej(QStringLiteral("update Preguntas set Pag = 300;"));
    const std::int32_t t1 = TestCon({a}), t2 = TestCon({a, b});
    // Question a is reached through two tests, and b through a test and by itself. The book must
    // still be recommended only once.
    FrmAsistenteExportar f({{3, t1}, {3, t2}, {0, b}}, entorno.carpetaDocumentos);
    EXPECT_FALSE(f.CreadorPedido());
    EXPECT_EQ(f.PanelActual(), PanelExp::Titulo);
    EXPECT_FALSE(f.BotonAnterior()->isEnabled());
    EXPECT_FALSE(f.BotonFinalizar()->isEnabled());
    // The title is still empty, so the wizard stays on its first panel and asks for one message.
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Titulo);
    EXPECT_EQ(Mensajes2(), QStringList{QStringLiteral("Debe introducir un nombre para el paquete.")});
    EXPECT_EQ(f.Titulo()->maxLength(), 40);
    f.Titulo()->setText(QStringLiteral("Repaso"));
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Tipo);
    EXPECT_TRUE(f.BotonAnterior()->isEnabled());
    f.Siguiente();
    // The analysis runs on the way; Anterior on the books goes back past it.
    EXPECT_EQ(f.PanelActual(), PanelExp::Libros);
    EXPECT_TRUE(f.BotonAnterior()->isEnabled());
    // A no-break space, not a plain one, separates the title from the mark, so the expected text
    // has to be built with QChar(0xA0).
    EXPECT_EQ(PruebaExportar::Entradas(f.Libros()),
              QStringList{QStringLiteral("B") + QChar(0xA0) + QStringLiteral("(recomendado)")});
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Carpeta);
    EXPECT_EQ(f.Carpeta()->text(), entorno.carpetaDocumentos);
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Fin);
    EXPECT_TRUE(f.BotonFinalizar()->isEnabled());
    EXPECT_FALSE(f.BotonSiguiente()->isEnabled());
    f.Finalizar();
    const RespuestasAsistente& r = f.Respuestas();
    EXPECT_FALSE(r.cancelado);
    // Nothing but the title was changed, so these are the defaults of a teacher's package: kind 0
    // with no contents chosen.
    EXPECT_EQ(r.tipo, 0);
    EXPECT_EQ(r.contenido, 0);
    EXPECT_EQ(r.titulo, QStringLiteral("Repaso"));
    ASSERT_EQ(r.libros.ListCount(), 1);
    // The recommended book was left in the list, so it travels in the answers under its key, 3,
    // and not under its row.
    EXPECT_EQ(r.libros.ItemData(0), 3);
    EXPECT_EQ(r.carpeta, entorno.carpetaDocumentos);
}

// From the books the teacher goes back to the package kind and forward
// again: the analysis is not run twice and his own book stays; excluding
// books meanwhile takes out what the analysis recommended, and only that.
TEST_P(Asistente, VueltaDesdeLosLibrosConservaLaLista)
{
    Ej(QStringLiteral("insert into Libros (Index, Creador, Cod, Titulo) values (3, 77, 3, 'B');"));
    Ej(QStringLiteral("insert into Libros (Index, Creador, Cod, Titulo) values (4, 77, 4, 'P');"));
    Ej(QStringLiteral(
        "insert into Capitulos (Index, Creador, Cod, Libro, Num, Titulo) values (30, 77, 30, 3, 1, 'c');"));
    Ej(QStringLiteral(
        "insert into Paginas (Index, Creador, Cod, Capitulo, Num, URL) values (300, 77, 300, 30, 1, 'p');"));
    const std::int32_t a = Pregunta(Raiz());
    Ej(QStringLiteral("update Preguntas set Pag = 300;"));
    // The selector is shared by the whole program, so the former one is kept and put back at the
    // end.
    const auto antes = Selectores().SeleccionaLibro;
    // AñadirLibro takes the book's key from this function. Returning 4 chooses book P with no
    // dialog.
    Selectores().SeleccionaLibro = [] { return std::int32_t(4); };
    const QString recomendado = QStringLiteral("B") + QChar(0xA0) + QStringLiteral("(recomendado)");
    FrmAsistenteExportar f({{0, a}}, entorno.carpetaDocumentos);
    f.Titulo()->setText(QStringLiteral("Repaso"));
    f.Siguiente();
    f.Siguiente();
    ASSERT_EQ(f.PanelActual(), PanelExp::Libros);
    f.AñadirLibro();
    EXPECT_EQ(PruebaExportar::Entradas(f.Libros()), (QStringList{recomendado, QStringLiteral("P")}));
    // Back and forward twice: the list stays as the teacher left it, the
    // recommendation he removed included.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        f.Anterior();
        EXPECT_EQ(f.PanelActual(), PanelExp::Tipo);
        f.Siguiente();
        ASSERT_EQ(f.PanelActual(), PanelExp::Libros);
        // On the first return both books are there. The recommended one is then removed, so the
        // second return must find one; a second run of the analysis would bring B back and make it
        // two.
        EXPECT_EQ(PruebaExportar::Entradas(f.Libros()).size(), vuelta == 0 ? 2 : 1);
        if (vuelta == 0) {
            f.Libros()->setCurrentRow(0);
            // The answer is queued before the call because EliminarLibro asks for confirmation
            // while it runs.
            avisos->Responde(RespuestaMsg::Si);
            f.EliminarLibro();
        }
    }
    EXPECT_EQ(PruebaExportar::Entradas(f.Libros()), QStringList{QStringLiteral("P")});
    // Books excluded meanwhile: what the analysis recommended goes, the
    // teacher's own book stays.
    FrmAsistenteExportar g({{0, a}}, entorno.carpetaDocumentos);
    g.Titulo()->setText(QStringLiteral("Repaso"));
    g.Siguiente();
    g.Siguiente();
    g.AñadirLibro();
    EXPECT_EQ(PruebaExportar::Entradas(g.Libros()).size(), 2);
    g.Anterior();
    // Writes the exclusions straight into the wizard's answers instead of going through the
    // advanced options. Respuestas() returns a const reference to a member of g, which is not
    // const itself, so the cast is valid.
    const_cast<RespuestasAsistente&>(g.Respuestas()).exclusiones = 4;
    g.Siguiente();
    EXPECT_EQ(PruebaExportar::Entradas(g.Libros()), QStringList{QStringLiteral("P")});
    g.Siguiente();
    g.Siguiente();
    g.Finalizar();
    // Only the teacher's own book reaches the answers; the withdrawn recommendation does not come
    // back on the way to the end.
    EXPECT_EQ(g.Respuestas().libros.ListCount(), 1);
    Selectores().SeleccionaLibro = antes;
}

TEST_P(Asistente, PaqueteDeAlumnoBuscaAlumnoYGrupo)
{
    Ej(QStringLiteral("insert into Grupos (Index, Nombre) values (4, 'Cuarto');"));
    Ej(QStringLiteral("insert into Grupos (Index, Nombre) values (5, 'Quinto');"));
    Ej(QStringLiteral("insert into Alumnos (Index, Nombre, NIF, Grupo) values (1, 'Ana', '12345678Z', 5);"));
    // Mariana has no NIF and belongs to another group, so a search by NIF must leave her out and
    // the group offered tells the two students apart.
    Ej(QStringLiteral("insert into Alumnos (Index, Nombre, NIF, Grupo) values (2, 'Mariana', '', 4);"));
    FrmAsistenteExportar f({}, entorno.carpetaDocumentos);
    f.Titulo()->setText(QStringLiteral("Alumno"));
    f.Siguiente();
    f.OpcionAlumno()->setChecked(true);
    // Choosing a student package turns off the program box and leaves the history one available.
    EXPECT_FALSE(f.Programa()->isEnabled());
    EXPECT_TRUE(f.Historial()->isEnabled());
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Libros);
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Alumno);
    // No search has been made yet, which has its own message, different from the one for a search
    // with nothing selected.
    f.Siguiente();
    EXPECT_EQ(Mensajes2().last(), QStringLiteral("Debe realizar una búsqueda y seleccionar un alumno de la lista."));
    // The search ignores case and matches inside the name: "ana" finds both Ana and Mariana.
    f.NombreBuscado()->setText(QStringLiteral("ana"));
    f.BuscarAlumno();
    EXPECT_EQ(PruebaExportar::Entradas(f.Buscados()), (QStringList{QStringLiteral("Ana"), QStringLiteral("Mariana")}));
    // The results stay but none is selected, which brings the second message.
    f.Buscados()->clearSelection();
    f.Siguiente();
    EXPECT_EQ(Mensajes2().last(), QStringLiteral("Debe seleccionar un alumno de la lista."));
    // The same box also searches the NIF, and a part of it is enough: the digits without the
    // letter find 12345678Z.
    f.NombreBuscado()->setText(QStringLiteral("12345678"));
    f.BuscarAlumno();
    ASSERT_EQ(PruebaExportar::Entradas(f.Buscados()), QStringList{QStringLiteral("Ana")});
    f.Buscados()->setCurrentRow(0);
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Grupo);
    // The student's own group comes chosen.
    ASSERT_NE(f.Grupos()->currentItem(), nullptr);
    EXPECT_EQ(f.Grupos()->currentItem()->text(), QStringLiteral("Quinto"));
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Carpeta);
    // Going back from the folder in a student package leads to the group, where a teacher's
    // package would have no such panel.
    f.Anterior();
    EXPECT_EQ(f.PanelActual(), PanelExp::Grupo);
    f.Siguiente();
    f.Siguiente();
    f.Finalizar();
    const RespuestasAsistente& r = f.Respuestas();
    EXPECT_FALSE(r.cancelado);
    EXPECT_EQ(r.tipo, 1);
    // The 7 comes from the content boxes as the wizard sets them, since the test ticks none of
    // them.
    EXPECT_EQ(r.contenido, 7);
    EXPECT_EQ(r.alumno, 1);
    EXPECT_EQ(r.grupo, 5);
}

TEST_P(Asistente, CreadorDesconocido)
{
    // Removes the row the fixture inserted and empties the name and postcode in the options, so
    // the wizard has no creator data to start from.
    Ej(QStringLiteral("delete from Creadores;"));
    Opciones().Nombre.clear();
    Opciones().CP = 0;
    FrmAsistenteExportar f({}, entorno.carpetaDocumentos);
    EXPECT_TRUE(f.CreadorPedido());
    f.Titulo()->setText(QStringLiteral("x"));
    f.Siguiente();
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Creador);
    // No postcode yet: an empty box.
    EXPECT_EQ(f.CampoCreador(3)->text(), QString());
    EXPECT_EQ(f.Provincias()->currentText(), QStringLiteral("(Seleccione una provincia)"));
    f.CampoCreador(0)->setText(QStringLiteral("Centro"));
    f.CampoCreador(1)->setText(QStringLiteral("Calle"));
    f.CampoCreador(2)->setText(QStringLiteral("Vitoria"));
    // A postcode of 0 counts as missing, so the wizard stays on the panel.
    f.CampoCreador(3)->setText(QStringLiteral("0"));
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Creador);
    EXPECT_TRUE(Mensajes2().last().startsWith(QStringLiteral("Debe introducir el código postal")));
    f.CampoCreador(3)->setText(QStringLiteral("01000"));
    f.Siguiente();
    EXPECT_EQ(Mensajes2().last(), QStringLiteral("Debe seleccionar una provincia para el creador."));
    // The database has no provinces here, so one is added by hand with key 1, the value expected
    // later in Opciones().Prov.
    f.Provincias()->addItem(QStringLiteral("Álava"), 1);
    f.Provincias()->setCurrentIndex(f.Provincias()->count() - 1);
    f.CampoCreador(4)->setText(QStringLiteral("945"));
    f.Siguiente();
    EXPECT_EQ(f.PanelActual(), PanelExp::Libros);
    // The postcode is kept as a number: "01000" loses its leading zero and becomes 1000.
    EXPECT_EQ(Opciones().CP, 1000);
    EXPECT_EQ(Opciones().Prov, 1);
    // The wizard writes the creator back into the table under the installation's own key, 77.
    EXPECT_EQ(CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"), 77), QStringLiteral("Centro"));
}

// The creator's data cannot be saved in the settings (a folder stands where
// the file was): the teacher is told why, the file keeps what it held, the
// export goes on with the data in the database, and the next save writes
// them.
TEST_P(Asistente, UnCreadorQueNoSePuedeGuardarSeAvisa)
{
    // Settings with an empty name and postcode 0, which together with the deleted row make the
    // wizard ask for the creator.
    OpcionesPrueba ajustes("[CREADOR]\r\nNombre=\r\nCP=0\r\n");
    Ej(QStringLiteral("delete from Creadores;"));
    FrmAsistenteExportar f({}, entorno.carpetaDocumentos);
    ASSERT_TRUE(f.CreadorPedido());
    f.Titulo()->setText(QStringLiteral("x"));
    f.Siguiente();
    f.Siguiente();
    ASSERT_EQ(f.PanelActual(), PanelExp::Creador);
    const char* campos[] = {"Centro", "Calle", "Vitoria", "01000", "945"};
    for (int i = 0; i < 5; ++i)
        f.CampoCreador(i)->setText(QString::fromUtf8(campos[i]));
    f.Provincias()->addItem(QStringLiteral("Álava"), 1);
    f.Provincias()->setCurrentIndex(f.Provincias()->count() - 1);
    // The file's bytes are taken before the failed save, to show later that it left them
    // untouched.
    const QByteArray antes = ajustes.Disco();
    {
        // The folder stands in the file's place only inside this block, so the checks after it
        // read the real file again.
        ArchivoNoEscribible no(ajustes.Ruta(), NoEscribible::CarpetaEnSuLugar);
        ASSERT_TRUE(no.Hecho());
        // Cleared so that the count of one below covers only the messages of this step.
        avisos->pedidas.clear();
        f.Siguiente();
        EXPECT_EQ(f.PanelActual(), PanelExp::Libros);
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        ajustes.EsperaAvisoDeFallo(avisos->pedidas[0], QStringLiteral("Exportar"), no.Motivo());
    }
    EXPECT_EQ(ajustes.Disco(), antes);
    EXPECT_EQ(CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"), 77), QStringLiteral("Centro"));
    // The failed save left the creator's data in the options in memory, so saving again with the
    // file back in place writes them.
    ASSERT_EQ(GuardaOpciones(), 0);
    EXPECT_TRUE(ajustes.Disco().contains("Nombre=Centro\r\n"));
}

// A fixed dialog, as large as its largest panel needs (the creator's, asked
// for here): no panel is cut short and the window keeps its size throughout.
TEST_P(Asistente, TamanoFijoEnElQueCabeCadaPanel)
{
    Ej(QStringLiteral("delete from Creadores;"));
    FrmAsistenteExportar f({}, entorno.carpetaDocumentos);
    ASSERT_TRUE(f.CreadorPedido());
    f.show();
    QApplication::processEvents();
    const QSize tam = f.size();
    // Equal minimum and maximum sizes are what makes the window fixed.
    EXPECT_EQ(f.minimumSize(), tam);
    EXPECT_EQ(f.maximumSize(), tam);
    // At 15 twips to the pixel, 7095 by 4815 twips is 473 by 321 pixels, the least the window may
    // measure.
    EXPECT_GE(tam.width(), Medios::Px(7095));
    EXPECT_GE(tam.height(), Medios::Px(4815));
    // MostrarPanel jumps straight to each panel, so those that a single run would pass over are
    // measured too.
    for (int n = 0; n <= PanelExp::Fin; ++n) {
        SCOPED_TRACE(n);
        f.MostrarPanel(n);
        // Lets pending layout work finish, so that the sizes compared are the final ones.
        QApplication::processEvents();
        EXPECT_EQ(f.size(), tam);
        // The analysis panel goes on to the books by itself.
        const QWidget* panel = f.findChild<QWidget*>(QStringLiteral("picPanels_%1").arg(f.PanelActual()));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
        EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
    }
}

// Runs every test above against both the file and the server engine, with NombreMotor naming each
// case.
INSTANTIATE_TEST_SUITE_P(Motores, Asistente, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
