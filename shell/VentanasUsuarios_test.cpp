// The users windows on a database of the current schema, the user window
// driven by a script and the prompts answered by the test.
#include "shell/VentanasUsuarios.h"

#include "data/CambiosBD.h"
#include "platform/Avisos.h"
#include "shell/VentanaEntidad.h"
#include "shell/VentanasEntrada.h"
#include "shell/testdata/BDSesionPrueba.h"

#include <QCheckBox>
#include <QApplication>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// What a test types into the user window. The default name and the single default right satisfy
// their own checks, so a case gives only what it needs: {"dani", "", "Dani"} leaves the position
// empty and ticks Pregs. The login has no usable default. To test a user without rights, the list
// must be given explicitly as {}.
struct DatosUsuario {
    QString login = {}, contraseña = {}, nombre = QStringLiteral("Nombre"), cargo = {};
    QList<int> permisos{Permiso::Pregs};
};

// Each test starts with two accounts, ADMINISTRADOR in data row 1 and ana in data row 2, and with
// the administrator in session. Tests select rows by these numbers, so another account added here,
// or a login sorting before them, would shift the expectations.
class Administracion : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreaBDSesion(db, tmp.Ruta(QStringLiteral("BD.mdb")));
        admin = AñadeUsuario(db, "ADMINISTRADOR", "MOLDUBE", {Permiso::Admin}, "Administrador");
        ana = AñadeUsuario(db, "ana", "secreto", {Permiso::Pregs, Permiso::Tests}, "Ana");
        // A fatal failure here keeps the test body from running, so no test works with a session
        // that was not opened. TearDown still runs.
        ASSERT_TRUE(EntraUsuario(db, "ADMINISTRADOR", "MOLDUBE", true, false));
        // Dialogs the windows open modally come here instead of waiting for a person. The object
        // name is recorded first, then the script acts on the dialog and the dialog's own result
        // goes back to the caller. Without a script nothing is pressed, and the result stays at
        // the Rejected a QDialog starts with.
        FijaEjecutorDialogos([this](QDialog& d) {
            dialogos << d.objectName();
            if (guion)
                guion(d);
            return d.result();
        });
    }
    void TearDown() override
    {
        // The executor and the current user both outlive the fixture. The executor holds a pointer
        // to this object, so it must be removed before the object dies; the user is reset so that
        // the next test does not begin with somebody logged in.
        FijaEjecutorDialogos({});
        UsuarioActual() = Usuario{};
    }

    // Fills the user window and presses Aceptar once.
    static void Rellena(FrmEditaUsuario& f, const DatosUsuario& u)
    {
        f.txtLogin->setText(u.login);
        // When an account with a password is edited, the field holds a mask and is read-only.
        // setText would write into it all the same, which a keyboard cannot do, so it is skipped
        // and the stored password stays untouched.
        if (!f.txtPasswd->isReadOnly())
            f.txtPasswd->setText(u.contraseña);
        f.txtNombre->setText(u.nombre);
        f.txtCargo->setText(u.cargo);
        // Box i stands for right i + 1, so {1, 4} ticks boxes 0 and 3. Boxes not in the list are
        // cleared, which means that filling the window to edit a user replaces all the rights and
        // does not add to them.
        for (size_t i = 0; i < f.chkPermisos.size(); ++i)
            f.chkPermisos[i]->setChecked(u.permisos.contains(int(i) + 1));
        // A refused save leaves the window usable, so the same one can be filled again. The caller
        // learns the outcome from Cancelado() and from the prompts recorded.
        f.Aceptar();
    }

    // Leaves out the input prompts, such as the one that asks for the password again. Tests that
    // care about those, or about the exact number of prompts, look at avisos.pedidas directly.
    QStringList Mensajes() const
    {
        QStringList m;
        for (const Peticion& p : avisos.pedidas)
            if (p.tipo == TipoPeticion::Mensaje)
                m << p.mensaje;
        return m;
    }

    // Reads the database and not the grid, so it proves what was really written. An unknown login
    // gives an invalid QVariant, whose toInt() is 0, the same as the stored value of an account
    // without password; to prove that a user does not exist, test isValid().
    QVariant Valor(const QString& login, const QString& campo)
    {
        auto rs = AbreUsuarioPorLogin(db, login);
        if (rs->Eof())
            return {};
        return rs->Fields(campo)->Value();
    }

    // Declared before db on purpose: members are destroyed in reverse order, so the database
    // object goes before the folder that holds its file.
    CarpetaTemporal tmp;
    cDatabase db;
    AvisosDePrueba avisos;
    QStringList dialogos;
    std::function<void(QDialog&)> guion;
    std::int32_t admin = 0, ana = 0;
};

TEST_F(Administracion, ListaDeUsuarios)
{
    AñadeUsuario(db, "bea", "", {Permiso::Alumnos, Permiso::Admin}, "Bea");
    FrmUsuarios f(db);
    ASSERT_EQ(f.fgUsuarios->rowCount(), 3);
    // Login, Nombre and Cargo take columns 0 to 2 and the ten rights follow, 3 + 10 = 13. Right n
    // is therefore in column n + 2: Pregs, the first, in column 3, and Admin, the tenth, in column
    // 12.
    ASSERT_EQ(f.fgUsuarios->columnCount(), 13);
    EXPECT_EQ(f.fgUsuarios->horizontalHeaderItem(8)->text(), "Expor");
    EXPECT_EQ(f.fgUsuarios->item(0, 0)->text(), "ADMINISTRADOR");
    EXPECT_EQ(f.fgUsuarios->item(1, 0)->text(), "ana");
    // Two countings meet here: the table's own rows start at 0 and the data rows of the window at
    // 1. Table row 1, just read as ana, is data row 2.
    EXPECT_EQ(f.IndiceDeFila(2), ana);
    EXPECT_EQ(f.fgUsuarios->item(1, 3)->text(), QStringLiteral("Sí"));   // Pregs
    EXPECT_EQ(f.fgUsuarios->item(1, 4)->text(), "No");                   // Imgs
    EXPECT_EQ(f.fgUsuarios->item(1, 7)->text(), QStringLiteral("Sí"));   // Tests
    EXPECT_EQ(f.fgUsuarios->item(2, 11)->text(), QStringLiteral("Sí"));  // Alumnos
    EXPECT_FALSE(f.EsVacia());
    EXPECT_TRUE(f.cmdEditar->isEnabled());
    EXPECT_TRUE(f.cmdBorrar->isEnabled());
}

// The toolbar's verbs reach the window through the main window's generic
// interface; searching is not one of them.
TEST_F(Administracion, AtiendeLosVerbosDeLaVentanaPrincipal)
{
    FrmUsuarios f(db);
    auto* e = dynamic_cast<VentanaEntidad*>(&f);
    ASSERT_NE(e, nullptr);
    guion = [](QDialog& d) { d.reject(); };
    e->Añadir();
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("frmEditaUsuario")});
    // The verb is refused by an exception and not by doing nothing. ADD_FAILURE catches the case
    // in which the call simply returns; the number then tells this refusal from other runtime
    // errors.
    try {
        e->Buscar();
        ADD_FAILURE() << "Buscar no debe admitirse";
    } catch (const ErrorEjecucion& err) {
        EXPECT_EQ(err.Numero(), ErrorMetodoNoAdmitido);
    }
}

// Inside the main window it fills the work area when it comes to the front,
// and every heading of the grid can be read whole.
TEST_F(Administracion, SeMaximizaAlActivarseYLasCabecerasCaben)
{
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    // The subwindow takes ownership of the window and the area that of the subwindow, so both go
    // when area leaves the scope. That happens before the fixture's database is destroyed, to
    // which the window keeps a reference.
    auto* f = new FrmUsuarios(db);
    QMdiSubWindow* marco = area.addSubWindow(f);
    f->show();
    marco->show();
    area.setActiveSubWindow(marco);
    // Lets the events queued by showing and activating run, so that the sizes measured below are
    // the settled ones.
    QCoreApplication::processEvents();
    EXPECT_TRUE(marco->isMaximized());
    EXPECT_GE(f->width(), 600);
    // Starts at the first right. The widths of the three text columns are not checked here.
    for (int c = 3; c < f->fgUsuarios->columnCount(); ++c)
        EXPECT_GE(f->fgUsuarios->columnWidth(c), f->fgUsuarios->horizontalHeader()->sectionSizeHint(c))
            << f->fgUsuarios->horizontalHeaderItem(c)->text().toStdString();
    // Leaving the maximized state must not shrink the frame to nothing: it has to keep a usable
    // size of at least 400 by 200.
    marco->showNormal();
    EXPECT_GE(marco->width(), 400);
    EXPECT_GE(marco->height(), 200);
}

// An import or a restore replaced the users: the open window reads them
// again and stays on the user shown. A user removed by other means while
// listed is said to be gone, with nothing asked or written, and the grid is
// read again.
TEST_F(Administracion, UnaRestauracionSeVeYUnUsuarioIdoSeDice)
{
    FrmUsuarios f(db);
    f.SeleccionaFila(2);
    ASSERT_EQ(f.IndiceDeFila(2), ana);
    AñadeUsuario(db, "aa", "", {Permiso::Pregs}, "Primera");
    // Both changes go past the window, which still shows the old rows until the notice below.
    // Afterwards aa sorts into the place ADMINISTRADOR had, and ana is again in table row 1.
    db.Execute(QStringLiteral("delete from Usuarios where Login = 'ADMINISTRADOR';"));
    AvisaCambiosBD();
    ASSERT_EQ(f.NumeroUsuarios(), 2);
    EXPECT_EQ(f.fgUsuarios->item(0, 0)->text(), "aa");
    EXPECT_EQ(f.fgUsuarios->item(1, 0)->text(), "ana");
    EXPECT_EQ(f.fgUsuarios->currentRow(), 1);

    const std::function<void(FrmUsuarios&)> verbos[] = {[](FrmUsuarios& u) { u.Propiedades(); },
                                                        [](FrmUsuarios& u) { u.Borrar(); }};
    for (const auto& verbo : verbos) {
        const int antes = f.NumeroUsuarios();
        // No notice is sent this time, so the grid still lists a user whose record is gone. The
        // last row is taken in each pass: with two users, ana goes and Propiedades is tried; with
        // one left, aa goes and Borrar is tried. After that the list is empty.
        db.Execute(QStringLiteral("delete from Usuarios where Index = %1;").arg(f.IndiceDeFila(antes)));
        f.SeleccionaFila(antes);
        avisos.pedidas.clear();
        dialogos.clear();
        verbo(f);
        EXPECT_EQ(Mensajes(), QStringList{QStringLiteral("El usuario ya no existe en la base de datos.")});
        EXPECT_TRUE(dialogos.isEmpty());
        EXPECT_EQ(f.NumeroUsuarios(), antes - 1);
    }
    EXPECT_TRUE(f.EsVacia());
}

TEST_F(Administracion, NuevoUsuario)
{
    FrmUsuarios f(db);
    guion = [](QDialog& d) {
        Rellena(static_cast<FrmEditaUsuario&>(d),
                {"carlos", "clave1", "Carlos Ruiz", "Jefe", {Permiso::Imgs, Permiso::Imprimir}});
    };
    // The only input expected is the repeated password, answered with the same text typed into the
    // window. Other prompts get their default answer, and the count below shows that there were
    // none.
    avisos.responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Entrada)
            return QStringLiteral("clave1");
        return RespuestaPorDefecto(p);
    };
    f.Añadir();
    EXPECT_EQ(dialogos, QStringList{"frmEditaUsuario"});
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, "Introduzca de nuevo la contraseña.");
    EXPECT_TRUE(avisos.pedidas[0].extra.value("contraseña").toBool());
    // Appended at the end, not in login order, and selected.
    ASSERT_EQ(f.fgUsuarios->rowCount(), 3);
    EXPECT_EQ(f.fgUsuarios->item(2, 0)->text(), "carlos");
    EXPECT_EQ(f.fgUsuarios->item(2, 2)->text(), "Jefe");
    EXPECT_EQ(f.fgUsuarios->currentRow(), 2);
    EXPECT_EQ(Valor("carlos", "Passwd").toInt(), HashDe("clave1"));
    EXPECT_EQ(Valor("carlos", "Nombre").toString(), "Carlos Ruiz");
    EXPECT_EQ(f.IndiceDeFila(3), Valor("carlos", "Index").toInt());
    // Logging in replaces the current user, so the TienePermiso checks that follow speak of carlos
    // and no longer of the administrator. They prove that the rights ticked are the ones a session
    // gets.
    EXPECT_TRUE(EntraUsuario(db, "carlos", "clave1", true, false));
    EXPECT_TRUE(TienePermiso(Permiso::Imgs));
    EXPECT_TRUE(TienePermiso(Permiso::Imprimir));
    EXPECT_FALSE(TienePermiso(Permiso::Pregs));
    EXPECT_FALSE(TienePermiso(Permiso::Admin));
}

// With the keyboard alone: Tab leads from the position to the first right
// and from there to the buttons; Alt+P goes to the rights as well.
TEST_F(Administracion, ElTabuladorPasaPorLosPermisos)
{
    FrmEditaUsuario f(db, FrmEditaUsuario::ModoNuevo);
    f.resize(f.sizeHint());
    f.show();
    // Keyboard focus belongs to the active window. Without this, focusWidget() could be null and
    // the keys below would have no receiver.
    QApplication::setActiveWindow(&f);
    f.txtCargo->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f.txtCargo);
    // Sends the key to whatever has the focus and returns what has it afterwards. The pending
    // events are run in between, so that a scroll set off by the change of focus is done before
    // positions are measured.
    auto tecla = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(QApplication::focusWidget(), &e);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    ASSERT_EQ(f.chkPermisos.size(), size_t(Permiso::Cuenta));
    // Every right is a stop, and the one reached is scrolled into sight.
    for (QCheckBox* c : f.chkPermisos) {
        // Each pass depends on the one before: the focus starts in txtCargo and every Tab must
        // move exactly one box on. The space sent at the end of a pass ticks the box but leaves
        // the focus there.
        ASSERT_EQ(tecla(Qt::Key_Tab), c) << c->objectName().toStdString();
        // The box in the coordinates of the visible part of the scroll area. It must lie inside
        // completely; a box half cut off at the edge fails.
        const QRect enVista(c->mapTo(f.picFrame->viewport(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(f.picFrame->viewport()->rect().contains(enVista)) << c->objectName().toStdString();
        // Space ticks the box that has the focus.
        const bool antes = c->isChecked();
        // A check box changes when the key is released, so a press alone would leave it as it was.
        // Both events are needed.
        QKeyEvent espacio(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(c, &espacio);
        QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(c, &suelta);
        EXPECT_NE(c->isChecked(), antes);
    }
    EXPECT_EQ(tecla(Qt::Key_Tab), f.cmdAceptar);
    EXPECT_EQ(tecla(Qt::Key_Backtab, Qt::ShiftModifier), f.chkPermisos.back());
    // A label's mnemonic moves the focus to its buddy, so the target of Alt+P is checked through
    // the buddy and no key is sent.
    EXPECT_EQ(f.lblPermisos->buddy(), f.chkPermisos[0]);
    f.reject();
}

// The list answers the keys of the generic verbs: Enter and F2 edit, Del
// deletes after its question, Ins and Ctrl+N add; other keys do nothing.
TEST_F(Administracion, TeclasDeLaLista)
{
    const auto bea = AñadeUsuario(db, "bea", "", {Permiso::Pregs});
    struct Caso {
        int tecla;
        Qt::KeyboardModifiers mods;
        const char* ventana;   // title of the user window opened, "" none
        bool pregunta;         // the deletion question was asked
    } casos[] = {
        {Qt::Key_Return, Qt::NoModifier, "Propiedades del usuario", false},
        {Qt::Key_Enter, Qt::KeypadModifier, "Propiedades del usuario", false},
        {Qt::Key_F2, Qt::NoModifier, "Propiedades del usuario", false},
        {Qt::Key_Insert, Qt::NoModifier, "Nuevo usuario", false},
        {Qt::Key_N, Qt::ControlModifier, "Nuevo usuario", false},
        {Qt::Key_Delete, Qt::NoModifier, "", true},
        {Qt::Key_Delete, Qt::ShiftModifier, "", false},
        {Qt::Key_N, Qt::NoModifier, "", false},
    };
    FrmUsuarios f(db);
    QStringList titulos;
    // Notes which window was opened and cancels it, so that no case changes the list the next one
    // relies on.
    guion = [&titulos](QDialog& d) {
        titulos << d.windowTitle();
        d.reject();
    };
    for (const Caso& c : casos) {
        titulos.clear();
        avisos.pedidas.clear();
        // Assigned anew for each case and not appended, since most keys ask nothing and their
        // unused answers would pile up. No keeps bea in row 3 for the cases after the deletion.
        avisos.respuestas = {RespuestaMsg::No};
        f.SeleccionaFila(3);   // bea
        f.fgUsuarios->setFocus();
        QKeyEvent k(QEvent::KeyPress, c.tecla, c.mods);
        QApplication::sendEvent(f.fgUsuarios, &k);
        // value(0) gives a null string when no window was opened, and that compares equal to the
        // "" of the table.
        EXPECT_EQ(titulos.value(0), QString::fromUtf8(c.ventana)) << c.tecla;
        EXPECT_EQ(!avisos.pedidas.empty(), c.pregunta) << c.tecla;
        if (c.pregunta)
            EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("¿Realmente desea eliminar el usuario seleccionado?"));
    }
    EXPECT_EQ(f.NumeroUsuarios(), 3);

    // Yes to the question deletes the selected user.
    avisos.pedidas.clear();
    avisos.respuestas = {RespuestaMsg::Si};
    f.SeleccionaFila(3);
    QKeyEvent supr(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(f.fgUsuarios, &supr);
    EXPECT_EQ(CuentaFilas(db, QStringLiteral("select * from Usuarios where Index = %1;").arg(bea)), 0);
    EXPECT_EQ(f.NumeroUsuarios(), 2);

    // Enter edits the user selected, and the grid shows the saved change.
    guion = [](QDialog& d) { Rellena(static_cast<FrmEditaUsuario&>(d), {"ana", "", "Ana Ruiz", "", {1, 4}}); };
    f.SeleccionaFila(2);
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f.fgUsuarios, &intro);
    EXPECT_EQ(Valor("ana", "Nombre").toString(), "Ana Ruiz");
    EXPECT_EQ(f.fgUsuarios->item(1, 1)->text(), "Ana Ruiz");
}

TEST_F(Administracion, NuevoUsuarioSinContraseña)
{
    FrmEditaUsuario f(db, FrmEditaUsuario::ModoNuevo);
    Rellena(f, {"dani", "", "Dani"});
    EXPECT_FALSE(f.Cancelado());
    EXPECT_TRUE(avisos.pedidas.empty());   // no confirmation asked
    // An account without password is stored as 0, and with nothing typed there is nothing to
    // repeat.
    EXPECT_EQ(Valor("dani", "Passwd").toInt(), 0);
    EXPECT_EQ(f.Indice(), Valor("dani", "Index").toInt());
}

TEST_F(Administracion, ContraseñaConEspaciosAlosLados)
{
    // The repeat is given without the outer spaces. It must still match " ab ", and the hash
    // stored must be that of "ab". Spaces inside a password are refused instead.
    avisos.responder = [](const Peticion&) -> QVariant { return QStringLiteral("ab"); };
    FrmEditaUsuario f(db, FrmEditaUsuario::ModoNuevo);
    Rellena(f, {"eva", " ab ", "Eva"});
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(Valor("eva", "Passwd").toInt(), HashDe("ab"));
}

TEST_F(Administracion, ValidacionesDelUsuarioNuevo)
{
    // Each row has a single fault and is otherwise acceptable, so exactly one message is expected.
    // ANA collides with the existing ana because logins are looked up without regard to case.
    struct Caso {
        DatosUsuario datos;
        const char* mensaje;
    } casos[] = {
        {{"", "", "X"}, "Debe introducir un nombre de usuario."},
        {{"   ", "", "X"}, "Debe introducir un nombre de usuario."},
        {{"a b", "", "X"}, "El nombre de usuario no puede contener espacios."},
        {{"a\"b", "", "X"}, "El nombre de usuario no puede contener comillas dobles (\")."},
        {{"ANA", "", "X"}, "Ya hay otro usuario con el nombre ANA. Por favor, elija uno diferente."},
        {{"nuevo", "", "  "}, "Debe introducir el nombre completo."},
        {{"nuevo", "", "X", "", {}}, "Debe conceder algún permiso al usuario."},
        {{"nuevo", "a bcd", "X"}, "La contraseña no puede contener espacios."},
        {{"nuevo", "ab\"cd", "X"}, "La contraseña no puede contener comillas dobles (\")."},
        {{"nuevo", "abc", "X"}, "La contraseña debe tener al menos 4 caracteres."},
        // Passwords the hash cannot tell from none.
        {{"nuevo", "aaaa", "X"}, "Esa contraseña no protege la cuenta: se aceptaría sin escribir ninguna. Por favor, "
                                 "elija una diferente."},
        {{"nuevo", "@@@@@", "X"}, "Esa contraseña no protege la cuenta: se aceptaría sin escribir ninguna. Por favor, "
                                  "elija una diferente."},
    };
    for (const auto& c : casos) {
        avisos.pedidas.clear();
        FrmEditaUsuario f(db, FrmEditaUsuario::ModoNuevo);
        Rellena(f, c.datos);
        EXPECT_TRUE(f.Cancelado()) << c.mensaje;
        EXPECT_EQ(Mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(avisos.pedidas.back().titulo, "Nuevo usuario");
        // Still the two accounts of the fixture: a refused user leaves no record behind, not even
        // a partial one.
        EXPECT_EQ(CuentaFilas(db, "select * from Usuarios;"), 2) << c.mensaje;
    }
}

TEST_F(Administracion, LaContraseñaRepetidaNoCoincide)
{
    FrmEditaUsuario f(db, FrmEditaUsuario::ModoNuevo);
    // Answers the repeat with another text. Prompt 0 is then the request for the password and
    // prompt 1 the complaint.
    avisos.Responde(QStringLiteral("clave2"));
    Rellena(f, {"fede", "clave1", "Fede"});
    EXPECT_TRUE(f.Cancelado());
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].mensaje, "Las dos contraseñas no coinciden; una de las dos está mal escrita.");
    EXPECT_EQ(avisos.pedidas[1].extendido, "Vuelva a escribir la contraseña y presione Aceptar.");
    EXPECT_TRUE(f.txtPasswd->text().isEmpty());
    // A cancelled confirmation stops without a word.
    avisos.pedidas.clear();
    // An invalid QVariant stands for a cancelled input. An empty string would be an answer.
    avisos.Responde(QVariant());
    Rellena(f, {"fede", "clave1", "Fede"});
    EXPECT_TRUE(f.Cancelado());
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_FALSE(Valor("fede", "Index").isValid());
}

TEST_F(Administracion, EdicionConservaOQuitaLaContraseña)
{
    {
        FrmEditaUsuario f(db, FrmEditaUsuario::ModoEditar, ana);
        EXPECT_EQ(f.windowTitle(), "Propiedades del usuario");
        // Eight asterisks for the seven letters of "secreto": the field shows a mask, not the
        // password.
        EXPECT_EQ(f.txtPasswd->text(), "********");
        EXPECT_TRUE(f.txtPasswd->isReadOnly());
        EXPECT_TRUE(f.chkPermisos[Permiso::Tests - 1]->isChecked());
        Rellena(f, {"ana", "", "Ana María", "Tutora", {Permiso::Vids}});
        EXPECT_FALSE(f.Cancelado());
    }
    // Rellena skipped the read-only field, so the save kept the old hash although the case gives
    // an empty password.
    EXPECT_EQ(Valor("ana", "Passwd").toInt(), HashDe("secreto"));
    EXPECT_EQ(Valor("ana", "Nombre").toString(), QStringLiteral("Ana María"));
    EXPECT_FALSE(EsVerdadero(Valor("ana", "Pregs")));
    EXPECT_TRUE(EsVerdadero(Valor("ana", "Vids")));
    {
        FrmEditaUsuario f(db, FrmEditaUsuario::ModoEditar, ana);
        // Removing the password takes effect only with the save that follows. The button goes off
        // at once because nothing is left to remove.
        f.cmdBorrar->click();
        EXPECT_FALSE(f.cmdBorrar->isEnabled());
        f.Aceptar();
        EXPECT_FALSE(f.Cancelado());
    }
    EXPECT_EQ(Valor("ana", "Passwd").toInt(), 0);
    FrmEditaUsuario f(db, FrmEditaUsuario::ModoEditar, ana);
    EXPECT_TRUE(f.txtPasswd->text().isEmpty());
    EXPECT_FALSE(f.cmdBorrar->isEnabled());
}

TEST_F(Administracion, TodosYNingunoNoTocanAdmin)
{
    FrmEditaUsuario f(db, FrmEditaUsuario::ModoNuevo);
    ASSERT_EQ(f.chkPermisos.size(), 10u);
    EXPECT_EQ(f.chkPermisos[9]->text(), "Administrar usuarios");
    f.cmdTodos->click();
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(f.chkPermisos[size_t(i)]->isChecked());
    EXPECT_FALSE(f.chkPermisos[9]->isChecked());
    // Ticked by hand, so that Ninguno has something it could wrongly clear.
    f.chkPermisos[9]->setChecked(true);
    f.cmdNinguno->click();
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(f.chkPermisos[size_t(i)]->isChecked());
    EXPECT_TRUE(f.chkPermisos[9]->isChecked());
}

TEST_F(Administracion, CuentaDelAdministrador)
{
    {
        FrmEditaUsuario f(db, FrmEditaUsuario::ModoEditar, admin);
        Rellena(f, {"Jefe", "", "Administrador", "", {Permiso::Admin}});
        EXPECT_EQ(Mensajes(), QStringList{"El nombre de usuario del Administrador no puede cambiar."});
        // Only the letter case: the database finds the account itself.
        avisos.pedidas.clear();
        Rellena(f, {"Administrador", "", "Administrador", "", {Permiso::Admin}});
        EXPECT_EQ(Mensajes(), QStringList{"Ya hay otro usuario con el nombre Administrador. Por favor, elija uno "
                                          "diferente."});
        // Unticking Admin is undone, and the save goes on.
        avisos.pedidas.clear();
        Rellena(f, {"ADMINISTRADOR", "", "Administrador", "", {}});
        EXPECT_EQ(Mensajes(), QStringList{"El Administrador no puede perder el permiso para administrar usuarios."});
        EXPECT_TRUE(f.chkPermisos[9]->isChecked());
        EXPECT_FALSE(f.Cancelado());
    }
    EXPECT_TRUE(EsVerdadero(Valor("ADMINISTRADOR", "Admin")));
    // More rights than Admin: asked, No keeps the row as it was.
    FrmEditaUsuario f(db, FrmEditaUsuario::ModoEditar, admin);
    avisos.pedidas.clear();
    avisos.Responde(RespuestaMsg::No);
    Rellena(f, {"ADMINISTRADOR", "", "Administrador", "", {Permiso::Pregs, Permiso::Admin}});
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith("No se recomienda que el Administrador"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 4 | 16 | 256);
    EXPECT_TRUE(f.Cancelado());
    // No must leave the stored record alone although the box is ticked in the window. The same
    // window is then accepted again with Yes, and only that writes the right.
    EXPECT_FALSE(EsVerdadero(Valor("ADMINISTRADOR", "Pregs")));
    avisos.Responde(RespuestaMsg::Si);
    Rellena(f, {"ADMINISTRADOR", "", "Administrador", "", {Permiso::Pregs, Permiso::Admin}});
    EXPECT_FALSE(f.Cancelado());
    EXPECT_TRUE(EsVerdadero(Valor("ADMINISTRADOR", "Pregs")));
}

TEST_F(Administracion, Borrado)
{
    const auto bea = AñadeUsuario(db, "bea", "", {Permiso::Pregs});
    FrmUsuarios f(db);
    // The built-in account, then the user in session.
    f.SeleccionaFila(1);
    f.Borrar();
    EXPECT_EQ(Mensajes(), QStringList{"No se puede borrar la cuenta del administrador."});
    ASSERT_TRUE(EntraUsuario(db, "ana", "secreto", true, false));
    avisos.pedidas.clear();
    f.SeleccionaFila(2);
    f.Borrar();
    EXPECT_TRUE(Mensajes().value(0).startsWith("No se puede borrar el usuario que está en sesión."));
    EXPECT_EQ(CuentaFilas(db, "select * from Usuarios;"), 3);

    // Another user: asked first; No keeps him.
    avisos.pedidas.clear();
    f.SeleccionaFila(3);
    avisos.Responde(RespuestaMsg::No);
    f.Borrar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("¿Realmente desea eliminar el usuario seleccionado?"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 4 | 32 | 256);
    EXPECT_EQ(CuentaFilas(db, "select * from Usuarios;"), 3);
    avisos.Responde(RespuestaMsg::Si);
    // Row 3 is not selected again: the No before must have kept the selection.
    f.Borrar();
    EXPECT_EQ(CuentaFilas(db, QStringLiteral("select * from Usuarios where Index = %1;").arg(bea)), 0);
    EXPECT_EQ(f.fgUsuarios->rowCount(), 2);
    EXPECT_EQ(f.NumeroUsuarios(), 2);

    // A user created next is edited through the new last row.
    guion = [](QDialog& d) { Rellena(static_cast<FrmEditaUsuario&>(d), {"zoe", "", "Zoe"}); };
    f.Añadir();
    const auto zoe = Valor("zoe", "Index").toInt();
    // The list of indices has to shrink and grow together with the grid. Had bea's entry stayed
    // behind, row 3 would give the index of a deleted user, and the edit below would go to the
    // wrong record.
    EXPECT_EQ(f.IndiceDeFila(3), zoe);
    guion = [](QDialog& d) { Rellena(static_cast<FrmEditaUsuario&>(d), {"zoe", "", "Zoe Gil"}); };
    f.SeleccionaFila(3);
    f.Propiedades();
    EXPECT_EQ(f.fgUsuarios->item(2, 1)->text(), "Zoe Gil");
    EXPECT_EQ(Valor("zoe", "Nombre").toString(), "Zoe Gil");
    EXPECT_EQ(Valor("ana", "Nombre").toString(), "Ana");
}

TEST_F(Administracion, CambioDeContraseña)
{
    ASSERT_TRUE(EntraUsuario(db, "ana", "secreto", true, false));
    struct Caso {
        const char *actual, *nueva, *nueva2, *mensaje;
    } casos[] = {
        {"mala", "nueva1", "nueva1", "La contraseña actual introducida no es correcta."},
        {"secreto", "nueva1", "nueva2", "Ha introducido mal la contraseña nueva. Por favor, vuelva a introducirla."},
        {"secreto", "nu eva", "nu eva", "La contraseña no puede contener espacios."},
        {"secreto", "nu\"eva", "nu\"eva", "La contraseña no puede contener comillas dobles (\")."},
        {"secreto", "abc", "abc", "La contraseña debe tener al menos 4 caracteres."},
        {"secreto", "bbbb", "bbbb", "Esa contraseña no protege la cuenta: se aceptaría sin escribir ninguna. Por "
                                    "favor, elija una diferente."},
    };
    // A new window for each case. Since its result is Rejected from the start, the check below
    // means that Aceptar did not close it as accepted.
    for (const auto& c : casos) {
        avisos.pedidas.clear();
        FrmCambiaPasswd f(db);
        EXPECT_EQ(f.lblUsuario->text(), "ana");
        f.txtActual->setText(c.actual);
        f.txtNueva->setText(c.nueva);
        f.txtNueva2->setText(c.nueva2);
        f.Aceptar();
        EXPECT_EQ(Mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(Valor("ana", "Passwd").toInt(), HashDe("secreto"));
    }
    FrmCambiaPasswd f(db);
    f.txtActual->setText("secreto");
    f.txtNueva->setText("nueva1");
    f.txtNueva2->setText("nueva1");
    f.Aceptar();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Valor("ana", "Passwd").toInt(), HashDe("nueva1"));
}

TEST_F(Administracion, CambioDeContraseñaSinContraseñaPrevia)
{
    AñadeUsuario(db, "bea", "", {Permiso::Pregs});
    ASSERT_TRUE(EntraUsuario(db, "bea", "", true, false));
    FrmCambiaPasswd f(db);
    // The current password is left blank, which is the right answer for an account that has none.
    f.txtNueva->setText("clave1");
    f.txtNueva2->setText("clave1");
    f.Aceptar();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(Valor("bea", "Passwd").toInt(), HashDe("clave1"));
}

TEST_F(Administracion, VerUsuarioActual)
{
    ASSERT_TRUE(EntraUsuario(db, "ana", "secreto", true, false));
    FrmVerUsuario f(db);
    EXPECT_EQ(f.lblValLogin->text(), "ana");
    EXPECT_EQ(f.lblValNombre->text(), "Ana");
    // Only the rights granted are listed, so ana's two give two lines, not ten.
    ASSERT_EQ(f.lstPermisos->count(), 2);
    EXPECT_EQ(f.lstPermisos->item(0)->text(), QStringLiteral("Añadir/modificar preguntas"));
    EXPECT_EQ(f.lstPermisos->item(1)->text(), QStringLiteral("Añadir/modificar tests"));
}

} // namespace

namespace {

// Runs without the fixture, whose accounts would keep the list from ever being empty.
TEST(AdministracionVacia, LaFilaEnBlancoDejaSitioAlPrimerUsuario)
{
    CarpetaTemporal tmp;
    cDatabase db;
    AvisosDePrueba avisos;
    CreaBDSesion(db, tmp.Ruta(QStringLiteral("BD.mdb")));
    FrmUsuarios f(db);
    // An empty list still has one row, the blank one. The row count cannot tell it from a single
    // user; EsVacia() and NumeroUsuarios() can.
    EXPECT_EQ(f.fgUsuarios->rowCount(), 1);
    EXPECT_TRUE(f.EsVacia());
    EXPECT_FALSE(f.cmdEditar->isEnabled());
    EXPECT_FALSE(f.cmdBorrar->isEnabled());
    f.Borrar();   // nothing to delete, nothing asked
    EXPECT_TRUE(avisos.pedidas.empty());
    FijaEjecutorDialogos([](QDialog& d) {
        auto& e = static_cast<FrmEditaUsuario&>(d);
        e.txtLogin->setText("ana");
        e.txtNombre->setText("Ana");
        e.chkPermisos[0]->setChecked(true);
        e.Aceptar();
        return d.result();
    });
    f.Añadir();
    // No TearDown does it here, and the executor would stay in place for the tests that follow.
    FijaEjecutorDialogos({});
    // The new user takes the place of the blank row. Were it added below, there would be two rows
    // and data row 1 would no longer be the first user.
    ASSERT_EQ(f.fgUsuarios->rowCount(), 1);
    EXPECT_EQ(f.fgUsuarios->item(0, 0)->text(), "ana");
    EXPECT_EQ(f.NumeroUsuarios(), 1);
    EXPECT_NE(f.IndiceDeFila(1), 0);
    EXPECT_TRUE(f.cmdEditar->isEnabled());
}

} // namespace
