/*
 * Drives the folder dialogs, the viewer, the pickers and the folders window as a user would, and
 * checks both what they show and what they leave in the database. Dialogs and messages that the
 * code asks for become requests: avisos records them and the responder answers, so a test sets its
 * answers with Contesta, calls the action and reads Mensajes or the tables. Drags are played by
 * sending Qt events to the folder list, because offscreen there is no real one. User rights and
 * the functions that open other windows are global, so the fixture resets them.
 */
#include "students/Carpetas.h"
#include "students/DialogosCarpetas.h"
#include "students/frmCarpetas.h"
#include "students/frmGrupos.h"
#include "students/frmEditaCarpeta.h"
#include "students/frmMostrarCarpeta.h"
#include "students/frmSelCarpeta.h"

#include "data/Contexto.h"
#include "shell/Usuarios.h"
#include "students/AlumnosPrueba.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosGrupos.h"
#include "tests/DialogosTests.h"
#include "tests/frmSelTests.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
class Carpetas : public AlumnosPrueba {
protected:
    // Grants the right to the tests window from the start; the tests on denied access remove it
    // and put it back themselves.
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        if (IsSkipped()) return;
        UsuarioActual().Derechos.Tests = true;
    }
    // The window openers set by the tests capture their local variables by reference, so they must
    // not outlive the test. The right is restored here as well, in case a test stopped after
    // removing it.
    void TearDown() override
    {
        UsuarioActual().Derechos.Tests = true;
        AbreVentanaTests() = nullptr;
        AbreVentanaCarpetas() = nullptr;
        AlumnosPrueba::TearDown();
    }
    // Answers the requests of one kind with a function, the rest silently;
    // records the messages.
    void Contesta(std::function<QVariant(const Peticion&)> f)
    {
        // An invalid QVariant from f means that the request is not its business, and the default
        // answer is used. A second call to Contesta replaces the first function instead of adding
        // to it.
        avisos->responder = [f](const Peticion& p) {
            QVariant r = f(p);
            return r.isValid() ? r : RespuestaPorDefecto(p);
        };
    }
    // The messages requested so far in the order they came, repeated ones included; clearing
    // avisos->pedidas starts afresh.
    QStringList Mensajes() const
    {
        QStringList r;
        for (const auto& p : avisos->pedidas)
            if (p.tipo == TipoPeticion::Mensaje) r << p.mensaje;
        return r;
    }
    std::int32_t CarpetaCon(const QString& nombre, const QList<std::int32_t>& tests, const QString& desc = {},
                            const QString& notas = {})
    {
        const std::int32_t c = Carpeta(nombre);
        // The arg with two texts fills both markers in one pass, so a marker inside desc is not
        // replaced by notas.
        Ej(QStringLiteral("update Carpetas set Desc = %1, Notas = %2 where Index = %3;")
               .arg(bd().Cita(desc), bd().Cita(notas))
               .arg(c));
        // Inserted without looking for duplicates, so a test can build a folder that holds the
        // same test twice.
        for (auto t : tests) Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (%1, %2);").arg(c).arg(t));
        return c;
    }
    QList<std::int32_t> TestsDe(std::int32_t c)
    {
        return Columna(QStringLiteral("select Test from TestCarpeta where Carpeta = %1 order by Index;").arg(c));
    }
    static QStringList Textos(QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    // The number behind each row: the folder's Index in the list of folders, the TestCarpeta
    // Index, not the test, in the list of tests.
    static QList<std::int32_t> Datos(QListWidget* l)
    {
        QList<std::int32_t> r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->data(Qt::UserRole).toInt();
        return r;
    }
};

// --- Folder dialog

TEST_P(Carpetas, DialogoValidaNombreYPreguntasPorPagina)
{
    // The existing name against which TRÁFICO must clash, which also requires the accented letter
    // to compare without regard to case.
    Carpeta(QStringLiteral("Tráfico"));
    struct Caso {
        const char* nombre;
        const char* nqpp;
        const char* mensaje; // "" saved
    } casos[] = {
        {"   ", "", "Debe introducir el nombre de la carpeta."},
        {"TRÁFICO", "", "Ya existe una carpeta con el nombre especificado. Especifique otro nombre para la carpeta."},
        {"Nueva", "5,,6", "La lista de preguntas por página es incorrecta. Hay dos o más comas seguidas."},
        {"Nueva", "5,", "La lista de preguntas por página no debe terminar en una coma."},
        {"Nueva", "0", "La lista de preguntas por página es incorrecta. Hay un elemento que no está en el rango 1-100."},
        {"Nueva", "5,x", "La lista de preguntas por página es incorrecta. Hay un elemento que no es numérico."},
        {"  Con \"comillas\" '", "", ""},
        {"Sin lista", "", ""},
    };
    for (const Caso& c : casos) {
        // Starts the record again, so that Mensajes holds just this case's complaint.
        avisos->pedidas.clear();
        FrmEditaCarpeta f;
        // 0 opens the dialog for a folder that does not exist yet.
        ASSERT_TRUE(f.Carga(0));
        f.txtNombre->setText(QString::fromUtf8(c.nombre));
        f.txtNQPP->setText(QString::fromUtf8(c.nqpp));
        f.Aceptar();
        const QString esperado = QString::fromUtf8(c.mensaje);
        if (esperado.isEmpty()) {
            EXPECT_TRUE(Mensajes().isEmpty()) << c.nombre;
            EXPECT_FALSE(f.Cancelado());
            // The name is stored as typed, leading spaces and quotes included, although one made
            // of spaces alone was refused above.
            EXPECT_EQ(Valor(QStringLiteral("select Nombre from Carpetas where Index = %1;").arg(f.Carpeta())).toString(),
                      QString::fromUtf8(c.nombre));
            EXPECT_EQ(Valor(QStringLiteral("select NQPP from Carpetas where Index = %1;").arg(f.Carpeta())).toString(),
                      QString());
        } else {
            EXPECT_EQ(Mensajes(), QStringList{esperado}) << c.nombre;
            // After a refusal the dialog still counts as cancelled, so its caller does not take it
            // for saved.
            EXPECT_TRUE(f.Cancelado());
        }
    }
    // Tráfico and the two valid cases; the refused ones added no row.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Carpetas;")), 3);
}

TEST_P(Carpetas, DialogoPreguntaUnaVezPorMasDeDiez)
{
    int preguntas = 0;
    Contesta([&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Mensaje && p.mensaje.contains(QStringLiteral("superior a 10"))) {
            ++preguntas;
            // Answering no must stop the saving, not just close the message.
            return RespuestaMsg::No;
        }
        return {};
    });
    FrmEditaCarpeta f;
    ASSERT_TRUE(f.Carga(0));
    f.txtNombre->setText(QStringLiteral("A"));
    // Both numbers are above 10, yet the question has to come once for the whole list.
    f.txtNQPP->setText(QStringLiteral("12,15"));
    f.Aceptar();
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(Mensajes().size(), 1);
    EXPECT_TRUE(f.Cancelado());
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Carpetas;")), 0);
}

TEST_P(Carpetas, DialogoCodigosYEdicion)
{
    const std::int32_t creador = ContextoDatos().creadorPropio;
    std::int32_t primera = 0;
    for (const char* n : {"Uno", "Dos"}) {
        FrmEditaCarpeta f;
        ASSERT_TRUE(f.Carga(0));
        f.txtNombre->setText(QString::fromUtf8(n));
        // A choice other than the first, so that reading it back below shows that it was really
        // stored.
        f.cmbModoTst->setCurrentIndex(3);
        f.Aceptar();
        ASSERT_FALSE(f.Cancelado());
        // Keeps the key of "Uno", the folder edited further down.
        if (!primera) primera = f.Carpeta();
    }
    // The codes run on within one creator: the first folder gets 1 and the second 2.
    EXPECT_EQ(Columna(QStringLiteral("select Cod from Carpetas where Creador = %1 order by Index;").arg(creador)),
              (QList<std::int32_t>{1, 2}));
    // Only the capitals change: no complaint.
    FrmEditaCarpeta e;
    ASSERT_TRUE(e.Carga(primera));
    EXPECT_EQ(e.cmbModoTst->currentIndex(), 3);
    e.txtNombre->setText(QStringLiteral("UNO"));
    e.Aceptar();
    EXPECT_FALSE(e.Cancelado());
    EXPECT_TRUE(Mensajes().isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("select Nombre from Carpetas where Index = %1;").arg(primera)).toString(),
              QStringLiteral("UNO"));
    // Through the seam, a cancel: 0 for a new one, true for an edit.
    EXPECT_EQ(frmEditaCarpeta::Nuevo(), 0);
    EXPECT_TRUE(frmEditaCarpeta::Editar(primera));
}

// --- Viewer

TEST_P(Carpetas, VisorEnlazaLosTestsEnElOrdenDeLaCarpeta)
{
    // The folder holds c, a, b, which is neither the order of creation nor the alphabetical one,
    // so a viewer sorting by anything else would fail.
    const auto a = Test(QStringLiteral("Alfa")), b = Test(QStringLiteral("Beta")), c = Test(QStringLiteral("Gamma"));
    const auto llena = CarpetaCon(QStringLiteral("Llena"), {c, a, b}, QStringLiteral("Descripción"));
    const auto vacia = CarpetaCon(QStringLiteral("Vacía"), {}, QStringLiteral("Nada"));
    {
        FrmMostrarCarpeta v;
        ASSERT_TRUE(v.Carga(vacia));
        EXPECT_EQ(v.lblNombre->text(), QStringLiteral("Vacía"));
        EXPECT_EQ(v.lblDesc->text(), QStringLiteral("Nada"));
        EXPECT_TRUE(v.lblNumero.empty());
        EXPECT_TRUE(v.cmdCerrar->isDefault());
    }
    FrmMostrarCarpeta v;
    ASSERT_TRUE(v.Carga(llena));
    ASSERT_EQ(v.lblTest.size(), 3u);
    EXPECT_EQ(v.lblTest[0]->text(), QStringLiteral("Gamma"));
    // The labels count from 1 while the vectors count from 0: position 2 shows "3)".
    EXPECT_TRUE(v.lblNumero[2]->text().contains(QStringLiteral("3)")));
    QList<std::int32_t> abiertos;
    Contesta([&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::MostrarTest) abiertos << p.extra.value(QStringLiteral("test")).toInt();
        return {};
    });
    v.AbreEnlace(0);
    v.AbreEnlace(2);
    // The links carry the test at that position: 0 opens Gamma and 2 opens Beta.
    EXPECT_EQ(abiertos, (QList<std::int32_t>{c, b}));
    // Without the right the viewer stays.
    std::int32_t editada = 0;
    AbreVentanaCarpetas() = [&](std::int32_t x) { editada = x; };
    UsuarioActual().Derechos.Tests = false;
    v.Editar();
    EXPECT_EQ(Mensajes().back(), QStringLiteral("No tiene permiso para acceder a la ventana Carpetas de tests."));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Acceso denegado"));
    // Still 0: without the right the opener was not called at all.
    EXPECT_EQ(editada, 0);
    UsuarioActual().Derechos.Tests = true;
    v.Editar();
    EXPECT_EQ(editada, llena);
    // A folder deleted meanwhile.
    FrmMostrarCarpeta borrada;
    EXPECT_FALSE(borrada.Carga(9999));
}

// --- Pickers and search

TEST_P(Carpetas, BusquedasLiteralesPorTextoYPorTest)
{
    const auto t = Test(QStringLiteral("Señales"));
    // Its name is the word "Nombre", which must be matched as text, and it holds t twice for the
    // search by test at the end.
    const auto a = CarpetaCon(QStringLiteral("Nombre"), {t, t}, QStringLiteral("Primera"), QStringLiteral("clave"));
    const auto b = CarpetaCon(QStringLiteral("Al 50% \"ya\""), {}, QStringLiteral("con * y ?"));
    const auto c = CarpetaCon(QStringLiteral("Otra"), {t}, QStringLiteral("Nombre en la descripción"));
    // Sorted by number because the statement has an order of its own. Repeated numbers are kept,
    // and the last check depends on that.
    auto busca = [&](CriterioCarpetas k) {
        QList<std::int32_t> r = Columna(ConsultaCarpetas(k));
        std::sort(r.begin(), r.end());
        return r;
    };
    CriterioCarpetas k;
    k.texto = QStringLiteral("nombre");
    // a matches by name and c by description, which is searched unless switched off.
    EXPECT_EQ(busca(k), (QList<std::int32_t>{a, c}));
    k.desc = false;
    EXPECT_EQ(busca(k), (QList<std::int32_t>{a}));
    k.texto = QStringLiteral("clave");
    k.desc = true;
    // The word is in the notes alone, and these are not searched until asked for.
    EXPECT_TRUE(busca(k).isEmpty());
    k.notas = true;
    EXPECT_EQ(busca(k), (QList<std::int32_t>{a}));
    // b has these characters in its name or description. As wildcards, * and ? would bring in the
    // other folders too.
    for (const char* texto : {"50%", "\"ya\"", "*", "?"}) {
        k.texto = QString::fromUtf8(texto);
        EXPECT_EQ(busca(k), (QList<std::int32_t>{b})) << texto;
    }
    EXPECT_EQ(Columna(ConsultaSelCarpetas(QStringLiteral("primera"))), (QList<std::int32_t>{a}));
    CriterioCarpetas p;
    p.porTest = true;
    p.test = t;
    // The search by test gives one row per entry, not per folder, so a comes twice.
    EXPECT_EQ(busca(p), (QList<std::int32_t>{a, a, c}));
}

TEST_P(Carpetas, DialogoBuscarValidaYDevuelveElCriterio)
{
    FrmBuscarCarpetas f;
    // With no text the missing text is the complaint; the fields are looked at once there is some.
    f.Buscar();
    EXPECT_EQ(Mensajes().back(), QStringLiteral("Debe introducir el texto a buscar."));
    f.txtTexto->setText(QStringLiteral("x"));
    f.chkBuscarNombre->setChecked(false);
    f.chkBuscarDesc->setChecked(false);
    f.Buscar();
    EXPECT_EQ(Mensajes().back(), QStringLiteral("Debe indicar al menos un campo en el que realizar la búsqueda."));
    EXPECT_TRUE(f.Cancelado());
    // The test option with no test: the picker first; its cancel leaves all.
    f.campo.optTest->setChecked(true);
    f.Buscar();
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::SelTest);
    EXPECT_TRUE(f.Cancelado());
    // Back to text with the notes as the sole field, which is enough to be accepted.
    f.optTexto->setChecked(true);
    f.chkBuscarNotas->setChecked(true);
    f.Buscar();
    ASSERT_FALSE(f.Cancelado());
    EXPECT_TRUE(f.Criterio().notas);
    EXPECT_FALSE(f.Criterio().nombre);
    // Cancelled through the seam: the caller's values stay.
    std::int16_t cancelado = 5;
    QString sql = QStringLiteral("antes"), columna = QStringLiteral("Col");
    frmBuscarCarpetas::Mostrar(cancelado, sql, columna);
    EXPECT_EQ(cancelado, -1);
    EXPECT_EQ(sql, QStringLiteral("antes"));
    EXPECT_EQ(columna, QStringLiteral("Col"));
}

TEST_P(Carpetas, SelectorDeVariasDevuelveEnOrdenAlfabetico)
{
    // Created in another order than the alphabetical one, so that the order of the keys cannot
    // pass for it.
    const auto z = CarpetaCon(QStringLiteral("Zeta"), {}, QStringLiteral("común"));
    const auto a = CarpetaCon(QStringLiteral("Alfa"), {}, QStringLiteral("común"));
    const auto m = CarpetaCon(QStringLiteral("Eme"), {}, QStringLiteral("común"));
    FrmSelCarpeta f(true);
    EXPECT_FALSE(f.lstCarpetas->isEnabled());
    f.txtTexto->setText(QStringLiteral("común"));
    // The list stays disabled until a search has filled it.
    f.Mostrar();
    ASSERT_TRUE(f.lstCarpetas->isEnabled());
    EXPECT_EQ(Datos(f.lstCarpetas), (QList<std::int32_t>{a, m, z}));
    EXPECT_TRUE(f.cmdAceptar->isEnabled());
    // Selected from the bottom up: the answer must follow the list, not the order of the clicks.
    f.lstCarpetas->item(2)->setSelected(true);
    f.lstCarpetas->item(0)->setSelected(true);
    f.Aceptar();
    EXPECT_EQ(f.Elegidas(), (QList<std::int32_t>{a, z}));
    // A current entry with nothing selected: an empty answer.
    FrmSelCarpeta g(true);
    g.txtTexto->setText(QStringLiteral("Eme"));
    g.Mostrar();
    g.lstCarpetas->clearSelection();
    ASSERT_TRUE(g.cmdAceptar->isEnabled());
    g.Aceptar();
    EXPECT_TRUE(g.Elegidas().isEmpty());
    // The seam's cancel: an empty list, never a missing one.
    auto r = frmSelCarpetas::Mostrar();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ListCount(), 0);
    EXPECT_EQ(frmSelCarpeta::Mostrar(), 0);
}

// --- Folders window

TEST_P(Carpetas, VentanaSinCarpetasLoDesactivaTodo)
{
    // The database has no folders at this point, so no button may offer an action that needs one.
    FrmCarpetas f(nullptr);
    EXPECT_FALSE(f.lstCarpetas->isEnabled());
    EXPECT_FALSE(f.lstTests->isEnabled());
    for (QPushButton* b : {f.cmdPropiedades, f.cmdAñadir, f.cmdModificar, f.cmdEliminar, f.cmdAsignar, f.cmdInicio,
                           f.cmdSubir, f.cmdBajar, f.cmdFinal})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_P(Carpetas, VentanaMuestraUnaCarpetaNuevaYBorraLaMostrada)
{
    const auto t = Test(QStringLiteral("T1"));
    const auto alfa = CarpetaCon(QStringLiteral("Alfa"), {});
    const auto beta = CarpetaCon(QStringLiteral("Beta"), {});
    FrmCarpetas f(nullptr);
    ASSERT_EQ(f.CarpetaActual(), alfa);
    // Made after the list was filled: shown, no other row left selected.
    const auto gamma = CarpetaCon(QStringLiteral("Gamma"), {t}, QStringLiteral("La nueva"));
    f.Mostrar(gamma);
    EXPECT_EQ(f.CarpetaActual(), gamma);
    EXPECT_TRUE(f.lstCarpetas->selectedItems().isEmpty());
    EXPECT_EQ(f.txtDesc->toPlainText(), QStringLiteral("La nueva"));
    EXPECT_EQ(Textos(f.lstTests), QStringList{QStringLiteral("T1")});
    // Agrees to any message, the confirmation of the deletion among them.
    Contesta([](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje ? QVariant(RespuestaMsg::Si) : QVariant();
    });
    // The folder shown has no row in the list. Deleting must take the one shown, gamma, and not
    // whatever the list has as current.
    f.Borrar();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Carpetas where Index = %1;").arg(gamma)), 0);
    for (const auto queda : {alfa, beta})
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Carpetas where Index = %1;").arg(queda)), 1);
    EXPECT_EQ(Datos(f.lstCarpetas), (QList<std::int32_t>{alfa, beta}));
    // With the shown folder gone, the window falls back to one that is in the list.
    EXPECT_EQ(f.CarpetaActual(), alfa);
    // A listed folder is shown with its row.
    f.Mostrar(beta);
    EXPECT_EQ(f.CarpetaActual(), beta);
    ASSERT_EQ(f.lstCarpetas->selectedItems().size(), 1);
    EXPECT_EQ(f.lstCarpetas->selectedItems()[0]->data(Qt::UserRole).toInt(), beta);
    // Deleting the last one leaves the placeholder and nothing shown.
    f.Borrar();
    // The first call deleted beta and left alfa shown; this one deletes alfa.
    f.Borrar();
    EXPECT_FALSE(f.lstCarpetas->isEnabled());
    EXPECT_EQ(Textos(f.lstCarpetas), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_EQ(f.CarpetaActual(), 0);
    EXPECT_TRUE(f.txtDesc->toPlainText().isEmpty());
}

TEST_P(Carpetas, VentanaAñadeMueveYQuitaTests)
{
    QList<std::int32_t> t;
    for (const char* n : {"T1", "T2", "T3", "T4", "T5"}) t << Test(QString::fromUtf8(n));
    const auto c = CarpetaCon(QStringLiteral("Vacía"), {});
    FrmCarpetas f(nullptr);
    ASSERT_EQ(f.CarpetaActual(), c);
    EXPECT_FALSE(f.lstTests->isEnabled());
    EXPECT_TRUE(f.cmdAñadir->isEnabled());
    // Three chosen, one already there: the other two at the end, no message.
    Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (%1, %2);").arg(c).arg(t[0]));
    f.Refresca();
    Contesta([&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelTests) return QVariantList{t[2], t[0], t[1]};
        return {};
    });
    f.AñadirTests();
    EXPECT_TRUE(Mensajes().isEmpty());
    // The picker gave t[2], t[0], t[1]: t[0] was there already and keeps its place, and the other
    // two are appended in the order chosen.
    EXPECT_EQ(TestsDe(c), (QList<std::int32_t>{t[0], t[2], t[1]}));
    Contesta([&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelTests) return QVariantList{t[3], t[4]};
        return {};
    });
    f.AñadirTests();
    EXPECT_EQ(Textos(f.lstTests), (QStringList{"T1", "T3", "T2", "T4", "T5"}));
    // The third to the top: one renumbering; item data stay in place.
    const auto datos = Datos(f.lstTests);
    f.lstTests->setCurrentRow(2);
    EXPECT_TRUE(f.cmdInicio->isEnabled());
    f.Mueve(-2);
    // T1 T3 T2 T4 T5 with the third taken to the top gives T2 T1 T3 T4 T5.
    EXPECT_EQ(TestsDe(c), (QList<std::int32_t>{t[1], t[0], t[2], t[3], t[4]}));
    EXPECT_EQ(Textos(f.lstTests), (QStringList{"T2", "T1", "T3", "T4", "T5"}));
    // The numbers behind the rows are unchanged because the move rewrites the test of each entry,
    // not the entry's Index.
    EXPECT_EQ(Datos(f.lstTests), datos);
    EXPECT_EQ(f.lstTests->currentRow(), 0);
    EXPECT_FALSE(f.cmdSubir->isEnabled());
    f.lstTests->setCurrentRow(4);
    EXPECT_FALSE(f.cmdBajar->isEnabled());
    f.lstTests->setCurrentRow(0);
    // The argument is not a distance: from row 0, 2 takes T2 to the very end, past row 2, just as
    // -2 took a test to the top.
    f.Mueve(2);
    EXPECT_EQ(TestsDe(c), (QList<std::int32_t>{t[0], t[2], t[3], t[4], t[1]}));
    // Removing every test leaves the disabled empty entry.
    Contesta([](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje ? QVariant(RespuestaMsg::Si) : QVariant();
    });
    // Ends because the list is disabled when it becomes empty. It relies on each Quitar being
    // confirmed and removing one entry.
    while (f.lstTests->isEnabled()) {
        f.lstTests->setCurrentRow(0);
        f.Quitar();
    }
    EXPECT_TRUE(TestsDe(c).isEmpty());
    // The remaining row is the placeholder, not a test.
    EXPECT_EQ(f.lstTests->count(), 1);
    EXPECT_FALSE(f.cmdEliminar->isEnabled());
}

TEST_P(Carpetas, VentanaBorraConSusComprobaciones)
{
    const auto g = Grupo(QStringLiteral("G"));
    const auto s = Alumno(QStringLiteral("Ana"));
    const auto t = Test(QStringLiteral("T"));
    // The initial letters fix the rows of the alphabetical list: 0 in a programme, 1 in a waiting
    // list, 2 free.
    const auto prog = CarpetaCon(QStringLiteral("A programa"), {});
    const auto esp = CarpetaCon(QStringLiteral("B espera"), {});
    const auto libre = CarpetaCon(QStringLiteral("C libre"), {t});
    AlPrograma(g, prog);
    // prog is in the waiting list as well, so that message 3 also proves that the programme takes
    // precedence.
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(s).arg(prog));
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(s).arg(esp));
    Contesta([](const Peticion& p) -> QVariant {
        // Says yes to the messages whose style has this bit; the refusals get the default answer.
        return p.tipo == TipoPeticion::Mensaje && (p.estilo & 4) ? QVariant(RespuestaMsg::Si) : QVariant();
    });
    FrmCarpetas f(nullptr);
    f.Borrar();
    EXPECT_EQ(Mensajes().back(), f.Consts(3));
    f.lstCarpetas->setCurrentRow(1);
    f.Borrar();
    EXPECT_EQ(Mensajes().back(), f.Consts(4));
    f.lstCarpetas->setCurrentRow(2);
    f.Borrar();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Carpetas where Index = %1;").arg(libre)), 0);
    // Its entries went with the folder, not just the row in Carpetas.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestCarpeta;")), 0);
    // The last row was deleted, so the one before it becomes current.
    EXPECT_EQ(f.CarpetaActual(), esp);
    // The last folder gone: the disabled empty entry.
    Ej(QStringLiteral("delete from Programa;"));
    Ej(QStringLiteral("delete from CarpetaEspera;"));
    f.Borrar();
    f.Borrar();
    EXPECT_FALSE(f.lstCarpetas->isEnabled());
    EXPECT_EQ(Textos(f.lstCarpetas), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_TRUE(f.txtDesc->toPlainText().isEmpty());
    EXPECT_FALSE(f.cmdPropiedades->isEnabled());
    EXPECT_FALSE(f.cmdAsignar->isEnabled());
}

TEST_P(Carpetas, VentanaSueltaTestsEnOtraCarpeta)
{
    const auto t1 = Test(QStringLiteral("Uno")), t2 = Test(QStringLiteral("Dos"));
    const auto a = CarpetaCon(QStringLiteral("A"), {t1, t2});
    const auto b = CarpetaCon(QStringLiteral("B"), {t2});
    FrmCarpetas f(nullptr);
    ASSERT_EQ(f.CarpetaActual(), a);
    // Taken once at the start. The numbers stay usable after the first drop, since they name
    // entries and not rows.
    const auto entradas = Datos(f.lstTests);
    // Each payload is a new object that the caller owns, hence the unique_ptr around it.
    auto arrastre = [&](std::int32_t e) { return DatosArrastreTestsCarpeta(&f, {e}); };
    // On its own folder, or below the last row: nothing.
    std::unique_ptr<QMimeData> m(arrastre(entradas[0]));
    // Row 0 is folder A, where the entry already is; row 2 does not exist in a list of two.
    EXPECT_FALSE(f.SueltaEnFila(m.get(), 0));
    EXPECT_FALSE(f.SueltaEnFila(m.get(), 2));
    EXPECT_EQ(TestsDe(a), (QList<std::int32_t>{t1, t2}));
    EXPECT_EQ(f.lstCarpetas->currentRow(), 0);
    // Plain text from elsewhere is refused.
    QMimeData texto;
    texto.setText(QStringLiteral("Uno"));
    EXPECT_FALSE(f.AceptaEnFila(&texto, 1));
    EXPECT_FALSE(f.SueltaEnFila(&texto, 1));
    // A test the target holds already: merged.
    std::unique_ptr<QMimeData> m2(arrastre(entradas[1]));
    EXPECT_TRUE(f.SueltaEnFila(m2.get(), 1));
    // B still has one t2 and A has lost its own: the dragged entry was deleted, not moved.
    EXPECT_EQ(TestsDe(b), (QList<std::int32_t>{t2}));
    EXPECT_EQ(TestsDe(a), (QList<std::int32_t>{t1}));
    std::unique_ptr<QMimeData> m3(arrastre(entradas[0]));
    EXPECT_TRUE(f.SueltaEnFila(m3.get(), 1));
    EXPECT_TRUE(TestsDe(a).isEmpty());
    // t1 comes first in B although it arrived later: its entry is older and keeps its lower Index.
    EXPECT_EQ(TestsDe(b), (QList<std::int32_t>{t1, t2}));
    // The window stays on the folder the tests left, even when that empties it.
    EXPECT_EQ(f.CarpetaActual(), a);
    EXPECT_FALSE(f.lstTests->isEnabled());
}

// A payload under the tests list's format, written as another program or a
// damaged drag would write it.
QMimeData* ArrastreAjeno(qint64 pid, const void* origen, qint32 cuenta, const QList<qint32>& entradas)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // cuenta is written as given, independently of how many entries follow, so a payload can
    // announce more than it holds. The process number and the window's address go before it and
    // tell where the drag came from.
    s << pid << quint64(reinterpret_cast<quintptr>(origen)) << cuenta;
    for (qint32 e : entradas) s << e;
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(kMimeTestsCarpeta), b);
    return m;
}

// Drag events sent to the folder list's viewport as a drag passing over it
// brings them (offscreen there is no drag in progress to deliver them). As
// in a real drag, moves and the drop reach the list only after it took the
// entering.
struct Arrastre {
    FrmCarpetas& f;
    // Item views receive drag events on their viewport, and the positions are relative to it.
    QWidget* vista() const { return f.lstCarpetas->viewport(); }
    // The centre of the row, or for a negative fila a point well under the last row, where there
    // is no item.
    QPoint Punto(int fila) const
    {
        if (fila >= 0) return f.lstCarpetas->visualItemRect(f.lstCarpetas->item(fila)).center();
        // Below the last row.
        const QRect u = f.lstCarpetas->visualItemRect(f.lstCarpetas->item(f.lstCarpetas->count() - 1));
        return QPoint(u.center().x(), u.bottom() + 2 * u.height());
    }
    bool Entra(const QMimeData* m, int fila)
    {
        QDragEnterEvent e(Punto(fila), Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vista(), &e);
        return e.isAccepted();
    }
    bool Mueve(const QMimeData* m, int fila)
    {
        QDragMoveEvent e(Punto(fila), Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vista(), &e);
        // Accepting is not enough: the action must be a move, as a copy would leave the entry in
        // both folders.
        return e.isAccepted() && e.dropAction() == Qt::MoveAction;
    }
    // Enters and moves over the row: whether the list offers a drop there.
    bool Pasa(const QMimeData* m, int fila) { return Entra(m, fila) && Mueve(m, fila); }
    void Sale()
    {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(vista(), &e);
    }
    // Enters, moves over the row and drops: whether the drop was taken.
    bool Suelta(const QMimeData* m, int fila)
    {
        if (!Entra(m, fila)) return false;
        // The answer is ignored on purpose: the drop is sent even over a row that refused the
        // move, so the drop has to make its own check.
        Mueve(m, fila);
        QDropEvent e(Punto(fila), Qt::CopyAction | Qt::MoveAction, m, Qt::LeftButton, Qt::NoModifier);
        // Starts from refused, so that an accepted event at the end can only be the list's doing.
        e.ignore();
        QCoreApplication::sendEvent(vista(), &e);
        return e.isAccepted() && e.dropAction() == Qt::MoveAction;
    }
};

TEST_P(Carpetas, VentanaRecibeLosArrastresPorSusEventos)
{
    const auto t1 = Test(QStringLiteral("Uno")), t2 = Test(QStringLiteral("Dos"));
    const auto a = CarpetaCon(QStringLiteral("A"), {t1, t2}, QStringLiteral("Descripción de A"));
    const auto b = CarpetaCon(QStringLiteral("B"), {t2});
    CarpetaCon(QStringLiteral("C"), {});
    FrmCarpetas f(nullptr);
    // The window needs a size and a round of events so that the rows have real rectangles; Punto
    // takes its coordinates from them.
    f.resize(700, 500);
    f.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.CarpetaActual(), a);
    const auto entradas = Datos(f.lstTests);
    // A second window of the same program: its payload has the right format and process but
    // another origin.
    FrmCarpetas otra(nullptr);
    Arrastre x{f};

    struct Caso {
        const char* nombre;
        // A function and not a ready payload, so each case builds its own when its turn comes and
        // the loop owns it.
        std::function<QMimeData*()> datos;
        int fila;
    };
    // One reason for refusal per case: the row, the format, the window, the process or the length.
    // Apart from the first two, they aim at row 1, where a good payload would be taken.
    const std::vector<Caso> rechazados{
        {"its own folder", [&] { return DatosArrastreTestsCarpeta(&f, {entradas[0]}); }, 0},
        {"below the last folder", [&] { return DatosArrastreTestsCarpeta(&f, {entradas[0]}); }, -1},
        {"plain text naming a test",
         [] {
             auto* m = new QMimeData;
             m->setText(QStringLiteral("Uno"));
             return m;
         },
         1},
        {"the groups window's students", [&] { return DatosArrastreAlumnos(&f, {entradas[0]}); }, 1},
        {"another window's tests", [&] { return DatosArrastreTestsCarpeta(&otra, {entradas[0]}); }, 1},
        {"another program's tests",
         [&] { return ArrastreAjeno(QCoreApplication::applicationPid() + 1, &f, 1, {entradas[0]}); }, 1},
        {"a count beyond the payload",
         [&] { return ArrastreAjeno(QCoreApplication::applicationPid(), &f, 1 << 30, {entradas[0]}); }, 1},
        {"a cut payload", [&] { return ArrastreAjeno(QCoreApplication::applicationPid(), &f, 2, {entradas[0]}); }, 1},
    };
    for (const Caso& c : rechazados) {
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<QMimeData> m(c.datos());
        EXPECT_FALSE(x.Pasa(m.get(), c.fila));
        // A refused drag must not even move the highlight.
        EXPECT_EQ(f.lstCarpetas->currentRow(), 0);
        EXPECT_FALSE(x.Suelta(m.get(), c.fila));
        EXPECT_EQ(f.lstCarpetas->currentRow(), 0);
        EXPECT_EQ(f.CarpetaActual(), a);
        EXPECT_EQ(TestsDe(a), (QList<std::int32_t>{t1, t2}));
        EXPECT_EQ(TestsDe(b), (QList<std::int32_t>{t2}));
        // The entries are compared as well as the tests, so a deletion followed by a new insertion
        // would be noticed.
        EXPECT_EQ(Datos(f.lstTests), entradas);
    }

    // Passing over another folder highlights it without making it current;
    // leaving the list puts the selection back on the current folder.
    std::unique_ptr<QMimeData> dos(DatosArrastreTestsCarpeta(&f, {entradas[1]}));
    // t2's entry over folder B, which already holds that test: hovering offers the drop all the
    // same, since merging is allowed.
    EXPECT_TRUE(x.Pasa(dos.get(), 1));
    EXPECT_EQ(f.lstCarpetas->currentRow(), 1);
    EXPECT_EQ(f.CarpetaActual(), a);
    // The description and the tests still belong to A, because the highlight alone must not load
    // the folder under the pointer.
    EXPECT_EQ(f.txtDesc->toPlainText(), QStringLiteral("Descripción de A"));
    EXPECT_EQ(Datos(f.lstTests), entradas);
    x.Sale();
    EXPECT_EQ(f.lstCarpetas->currentRow(), 0);
    EXPECT_TRUE(f.lstCarpetas->item(0)->isSelected());
    EXPECT_FALSE(f.lstCarpetas->item(1)->isSelected());

    // Dropped on a folder that holds the test already: one entry there.
    EXPECT_TRUE(x.Pasa(dos.get(), 1));
    EXPECT_TRUE(x.Suelta(dos.get(), 1));
    EXPECT_EQ(TestsDe(b), (QList<std::int32_t>{t2}));
    EXPECT_EQ(TestsDe(a), (QList<std::int32_t>{t1}));
    // After a drop the highlight goes back to A, as it does when the drag leaves the list.
    EXPECT_EQ(f.lstCarpetas->currentRow(), 0);
    EXPECT_EQ(f.CarpetaActual(), a);
    EXPECT_EQ(Textos(f.lstTests), QStringList{QStringLiteral("Uno")});
    EXPECT_TRUE(f.lstTests->selectedItems().isEmpty());
    // The same payload again names an entry that is gone: nothing more.
    EXPECT_FALSE(x.Suelta(dos.get(), 2));
    // t1 in A and t2 in B. The entry named by the payload was deleted in the merge, so C receives
    // nothing.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestCarpeta;")), 2);
    // The last test moved leaves the disabled empty entry.
    std::unique_ptr<QMimeData> uno(DatosArrastreTestsCarpeta(&f, {entradas[0]}));
    EXPECT_TRUE(x.Suelta(uno.get(), 2));
    EXPECT_EQ(TestsDe(a), QList<std::int32_t>{});
    EXPECT_FALSE(f.lstTests->isEnabled());
    // Opens C by its row to see that the test moved there shows up in the window as well.
    f.lstCarpetas->setCurrentRow(2);
    EXPECT_EQ(Textos(f.lstTests), QStringList{QStringLiteral("Uno")});
}

TEST_P(Carpetas, VentanaBuscaRenombraYModifica)
{
    const auto t = Test(QStringLiteral("T"));
    const auto a = CarpetaCon(QStringLiteral("Alfa"), {t});
    CarpetaCon(QStringLiteral("Beta"), {});
    FrmCarpetas f(nullptr);
    CriterioCarpetas k;
    k.texto = QStringLiteral("Bet");
    Contesta([&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::BuscarCarpetas) return MapaDeCriterio(k);
        if (p.tipo == TipoPeticion::EditaCarpeta) {
            // Plays the part of the dialog: it renames the folder in the database and answers with
            // its key, as an accepted edit does.
            Ej(QStringLiteral("update Carpetas set Nombre = 'Zeta' where Index = %1;").arg(p.extra.value("carpeta").toInt()));
            return p.extra.value("carpeta");
        }
        return {};
    });
    f.Buscar();
    EXPECT_EQ(Textos(f.lstCarpetas), QStringList{"Beta"});
    EXPECT_TRUE(f.cmdMostrarTodas->isEnabled());
    f.MostrarTodas();
    EXPECT_EQ(Textos(f.lstCarpetas), (QStringList{"Alfa", "Beta"}));
    EXPECT_FALSE(f.cmdMostrarTodas->isEnabled());
    f.Propiedades();
    // In place: the list is sorted again at its next fill.
    EXPECT_EQ(Textos(f.lstCarpetas), (QStringList{"Zeta", "Beta"}));
    EXPECT_EQ(f.lstCarpetas->currentRow(), 0);
    EXPECT_EQ(f.lstCarpetas->currentItem()->text(), QStringLiteral("Zeta"));
    // The same row and the same key with a new text: the rename did not rebuild the list.
    EXPECT_EQ(f.lstCarpetas->currentItem()->data(Qt::UserRole).toInt(), a);
    EXPECT_EQ(f.CarpetaActual(), a);
    f.Refresca();
    EXPECT_EQ(Textos(f.lstCarpetas), (QStringList{"Beta", "Zeta"}));
    // Alfa, now Zeta, went from row 0 to row 1; the window follows the folder by its key, not by
    // its position.
    EXPECT_EQ(f.CarpetaActual(), a);
    f.lstTests->setCurrentRow(0);
    // Modificar is tried in three situations: without the right, with the right but no window to
    // open, and with both.
    UsuarioActual().Derechos.Tests = false;
    f.Modificar();
    EXPECT_EQ(Mensajes().back(), QStringLiteral("No tiene permiso para acceder a la ventana Tests."));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Acceso denegado"));
    UsuarioActual().Derechos.Tests = true;
    f.Modificar();
    EXPECT_EQ(Mensajes().back(), QStringLiteral("La ventana Tests no está disponible en esta versión del programa."));
    std::int32_t abierto = 0;
    AbreVentanaTests() = [&](std::int32_t x) { abierto = x; };
    f.Modificar();
    // The opener receives the test itself, not the Index of its entry in the folder.
    EXPECT_EQ(abierto, t);
}

// --- Assigning a folder

TEST_P(Carpetas, AsignaAAlumnosYAGrupo)
{
    const auto g = Grupo(QStringLiteral("G")), otro = Grupo(QStringLiteral("Otro"));
    const auto s1 = Alumno(QStringLiteral("A")), s2 = Alumno(QStringLiteral("B")), s3 = Alumno(QStringLiteral("C"));
    const auto c = CarpetaCon(QStringLiteral("Carpeta"), {});
    // s2 is waiting for the folder beforehand, so the three students chosen split into two added
    // and one already there.
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(s2).arg(c));
    FrmCarpetas f(nullptr);
    Contesta([&](const Peticion& p) -> QVariant {
        // The picker of students answers with the keys in one text, separated by commas.
        if (p.tipo == TipoPeticion::SelAlumnos) return QStringLiteral("%1,%2,%3").arg(s1).arg(s2).arg(s3);
        return {};
    });
    f.AsignarAlumnos();
    EXPECT_EQ(Mensajes().back(), f.Consts(10).arg(2).arg(1));
    // The row s2 already had, plus those of s1 and s3: no second row for s2.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Carpeta = %1;").arg(c)), 3);
    // A group: its active members, not the students whose main group it is.
    const auto antiguo = Alumno(QStringLiteral("Antiguo"), {}, g);
    Matricula(antiguo, g, QDate(2003, 9, 1), false);
    const auto activo = Alumno(QStringLiteral("Activo"), {}, otro);
    Matricula(activo, g, QDate(2003, 9, 1));
    Matricula(activo, otro, QDate(2003, 9, 1));
    Contesta([&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelGrupo) return g;
        return {};
    });
    f.AsignarGrupo();
    // One added and none waiting before: activo alone.
    EXPECT_EQ(Mensajes().back(), f.Consts(10).arg(1).arg(0));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Alumno = %1;").arg(antiguo)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Alumno = %1;").arg(activo)), 1);
    // Cancelled pickers write nothing.
    const int antes = Cuenta(QStringLiteral("select count(*) from CarpetaEspera;"));
    // Back to the default answers, with which the pickers come back cancelled.
    avisos->responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    f.AsignarAlumnos();
    f.AsignarGrupo();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera;")), antes);
}

INSTANTIATE_TEST_SUITE_P(Motores, Carpetas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
