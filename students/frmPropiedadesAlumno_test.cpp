/*
 * Drives the student properties dialog through its widgets and public methods, and checks the
 * outcome in the messages it raises and in the stored rows. The fixture creates two groups and one
 * enrolled student; a test then loads the dialog, alters boxes, calls Aceptar and reads the tables
 * again. Questions the dialog would put to the user go through avisos, so an answer has to be
 * queued before the call that asks for it. Options, the debug override and the tracking callbacks
 * outlive a dialog, which is why the fixture resets them after each test.
 */
#include "students/frmPropiedadesAlumno.h"

#include "questions/VisoresElementos.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "students/DialogosGrupos.h"
#include "students/AlumnosPrueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
class Propiedades : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped()) return;
        Opciones().ActivarCursos = false;
        a = Grupo(QStringLiteral("A"));
        b = Grupo(QStringLiteral("B"));
        s = Alumno(QStringLiteral("Sara"), QStringLiteral("12345678Z"));
        // The key is stored as the number 42 and the dialog shows it padded to four digits, which
        // later tests expect as 0042.
        Ej(QStringLiteral("update Alumnos set Clave = 42 where Index = %1;").arg(s));
        Matricula(s, a, QDate(2003, 9, 1));
        ActualizaGrupoPrincipal(s);
    }
    void TearDown() override
    {
        // A callback left here could still refer to locals of the finished test, as the counter in
        // the closing test would be.
        Seguimiento() = {};
        FrmPropiedadesAlumno::FijaDepuracion(std::nullopt);
        Opciones().ActivarCursos = false;
        AlumnosPrueba::TearDown();
    }
    QVariant Campo(const char* c)
    {
        // Reads the row afresh on each call, so it sees what was saved and not what the dialog
        // holds. The column name goes into the SQL unquoted: pass literals only.
        return Valor(QStringLiteral("select %1 from Alumnos where Index = %2;").arg(QString::fromLatin1(c)).arg(s));
    }
    std::int32_t a = 0, b = 0, s = 0;
};

TEST_P(Propiedades, ComprobacionesEnOrden)
{
    // Owns the NIF that the 87654321x row tries to take; without him that row would be saved. The
    // lower-case x shows that the duplicate check ignores case.
    const auto otro = Alumno(QStringLiteral("Otro"), QStringLiteral("87654321X"));
    (void)otro;
    struct Caso {
        // The object name of the line edit to overwrite; the other boxes keep the values loaded
        // from the student.
        const char* campo;
        const char* valor;
        // Otherwise the index in Consts of the message expected. For the postal code, 01000 and
        // 52999 are the accepted ends, 00999 and 53000 fall just outside, and 1000 fails for
        // having four digits.
        int mensaje; // 0: saved
    } casos[] = {
        {"txtCP", "1000", 3},       {"txtCP", "00999", 2},     {"txtCP", "53000", 2},     {"txtCP", "12a45", 2},
        {"txtNIF", "", 4},          {"txtNIF", "87654321x", 6}, {"txtClave", "", 7},      {"txtClave", "12a4", 8},
        {"txtClave", "123", 9},     {"txtCP", "01000", 0},     {"txtCP", "52999", 0},     {"txtNIF", "12345678z", 0},
        {"txtClave", "0000", 0},
    };
    for (const Caso& c : casos) {
        // Emptied per case so that back() below can only be a message of this case. Saved cases do
        // change the student that later cases load.
        avisos->pedidas.clear();
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        f.findChild<QLineEdit*>(QString::fromLatin1(c.campo))->setText(QString::fromUtf8(c.valor));
        f.Aceptar();
        if (c.mensaje == 0) {
            // The streamed part runs only when the expectation fails, that is, when there is a
            // message, so back() is not called on an empty list.
            EXPECT_TRUE(avisos->pedidas.empty()) << c.campo << " " << c.valor << " " << avisos->pedidas.back().mensaje.toStdString();
        } else {
            ASSERT_FALSE(avisos->pedidas.empty()) << c.campo << " " << c.valor;
            EXPECT_EQ(avisos->pedidas.back().mensaje, f.Consts(c.mensaje)) << c.campo << " " << c.valor;
        }
    }
    // The last case saved 0000, a valid key even though its number is zero.
    EXPECT_EQ(Campo("Clave").toInt(), 0);
}

TEST_P(Propiedades, NIFYCodigoPostal)
{
    // A postal code of 0 means none: it loads as an empty box, and an empty box is saved as 0
    // again.
    Ej(QStringLiteral("update Alumnos set NIF = '', CP = 0 where Index = %1;").arg(s));
    {
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        EXPECT_EQ(f.txtCP->text(), QString());
        EXPECT_EQ(f.txtClave->text(), QStringLiteral("0042"));
        // The letter is missing on purpose. Aceptar has to add it itself, since the dialog is not
        // shown and the box never loses focus: 12345678 mod 23 is 14, which gives Z.
        f.txtNIF->setText(QStringLiteral("12345678"));
        f.Aceptar();
        EXPECT_TRUE(avisos->pedidas.empty());
    }
    EXPECT_EQ(Campo("NIF").toString(), QStringLiteral("12345678Z"));
    EXPECT_EQ(Campo("CP").toInt(), 0);
}

TEST_P(Propiedades, LimitesYCaducidad)
{
    {
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        f.chkMaxTiempo->setChecked(true);
        // Zero hours and zero minutes is refused as a limit, and so is an hour with the minutes
        // left blank. A refusal leaves the dialog usable, so the same one is corrected step by
        // step.
        f.txtMaxTiempoHoras->setText(QStringLiteral("0"));
        f.txtMaxTiempoMins->setText(QStringLiteral("0"));
        f.Aceptar();
        EXPECT_EQ(avisos->pedidas.back().mensaje, f.Consts(13));
        f.txtMaxTiempoHoras->setText(QStringLiteral("1"));
        f.txtMaxTiempoMins->setText(QString());
        f.Aceptar();
        EXPECT_EQ(avisos->pedidas.back().mensaje, f.Consts(20));
        f.txtMaxTiempoMins->setText(QStringLiteral("5"));
        f.chkCaduca->setChecked(true);
        f.dtCaduca->setDate(QDate(2010, 6, 30));
        f.Aceptar();
    }
    // The two boxes are stored as one number of minutes: 1 * 60 + 5 = 65.
    EXPECT_EQ(Campo("MaxTiempo").toInt(), 65);
    EXPECT_EQ(Campo("Caduca").toDateTime().date(), QDate(2010, 6, 30));
    {
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        EXPECT_TRUE(f.chkCaduca->isChecked());
        f.chkCaduca->setChecked(false);
        f.Aceptar();
    }
    // No expiry is stored as 1 January 1980, not as null. On loading, that date leaves the box
    // unticked and is not itself shown.
    EXPECT_EQ(Campo("Caduca").toDateTime().date(), QDate(1980, 1, 1));
    FrmPropiedadesAlumno f;
    ASSERT_TRUE(f.Carga(s));
    EXPECT_FALSE(f.chkCaduca->isChecked());
    EXPECT_FALSE(f.dtCaduca->isEnabled());
    EXPECT_EQ(f.dtCaduca->date(), QDate(2004, 3, 5));
}

// A student with both limits: the dialog still opens on the name, and by
// keyboard alone each limit box is reached, unticked, ticked again and typed
// over.
TEST_P(Propiedades, ConLimitesSeAbreEnElNombreYSeLlegaACadaCaja)
{
    Ej(QStringLiteral("update Alumnos set MaxTest = 4, MaxTiempo = 75 where Index = %1;").arg(s));
    FrmPropiedadesAlumno f;
    ASSERT_TRUE(f.Carga(s));
    f.show();
    f.activateWindow();
    // Keyboard focus follows the active window, so the keys sent below need it active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(f.focusWidget());
    EXPECT_EQ(f.focusWidget(), f.txtNombre) << f.focusWidget()->objectName().toStdString();
    // Sends the key to whichever widget has the focus and returns the name of the one that has it
    // afterwards, or "-" if none.
    const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(f.focusWidget(), k, m);
        return f.focusWidget() ? f.focusWidget()->objectName() : QStringLiteral("-");
    };
    f.chkMaxTest->setFocus(Qt::TabFocusReason);
    QStringList pasos;
    for (int i = 0; i < 5; ++i) pasos << tecla(Qt::Key_Tab);
    EXPECT_EQ(pasos.join(u' '), QStringLiteral("txtMaxTest chkMaxTiempo txtMaxTiempoHoras txtMaxTiempoMins cmdAceptar"));
    // Unticked, the box is passed over; ticked again it takes the keys.
    f.chkMaxTest->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tecla(Qt::Key_Space), QStringLiteral("chkMaxTest"));
    EXPECT_FALSE(f.txtMaxTest->isEnabled());
    EXPECT_EQ(tecla(Qt::Key_Tab), QStringLiteral("chkMaxTiempo"));
    EXPECT_EQ(tecla(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("chkMaxTest"));
    // Ticking moves the focus into the box, whereas unticking above left it on the check box.
    EXPECT_EQ(tecla(Qt::Key_Space), QStringLiteral("txtMaxTest"));
    EXPECT_TRUE(f.chkMaxTest->isChecked());
    QTest::keyClicks(f.txtMaxTest, QStringLiteral("7"));
    // The loaded 4 is replaced, not added to: the result is 7, not 47 or 74.
    EXPECT_EQ(f.txtMaxTest->text(), QStringLiteral("7"));
    EXPECT_EQ(tecla(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("chkMaxTest"));
    EXPECT_EQ(tecla(Qt::Key_Tab), QStringLiteral("txtMaxTest"));
}

TEST_P(Propiedades, CambioDeGrupoSinCursos)
{
    const auto c = Carpeta(QStringLiteral("C"));
    // Gives group B a folder, so that joining B has something to leave in CarpetaEspera.
    AlPrograma(b, c);
    {
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        EXPECT_EQ(f.txtGrupo->text(), QStringLiteral("A"));
        f.Aceptar();
    }
    // Saving with the group unchanged must not queue any folder.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Alumno = %1;").arg(s)), 0);
    {
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        // The answer is the index of the group to pick, and SelGrupo takes it when it asks.
        avisos->Responde(b);
        f.SelGrupo();
        EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::SelGrupo);
        EXPECT_EQ(f.txtGrupo->text(), QStringLiteral("B"));
        f.Aceptar();
    }
    EXPECT_EQ(Conjunto(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1;").arg(s)), QSet<std::int32_t>{b});
    EXPECT_EQ(Columna(QStringLiteral("select Carpeta from CarpetaEspera where Alumno = %1;").arg(s)), QList<std::int32_t>{c});
    EXPECT_EQ(Campo("Grupo").toInt(), b);
    // A student without any enrolment row gets one.
    const auto t = Alumno(QStringLiteral("Tomás"), QStringLiteral("11111111H"));
    FrmPropiedadesAlumno f;
    ASSERT_TRUE(f.Carga(t));
    avisos->Responde(a);
    f.SelGrupo();
    f.Aceptar();
    EXPECT_EQ(Conjunto(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1 and Activo <> 0;").arg(t)),
              QSet<std::int32_t>{a});
    // One whose only enrolment the end of a school year closed is a member
    // of the group chosen, his closed enrolment there with him.
    Ej(QStringLiteral("update GruposAlumno set Activo = %1 where Alumno = %2;").arg(bd().Cita(false)).arg(t));
    FrmPropiedadesAlumno g;
    ASSERT_TRUE(g.Carga(t));
    avisos->Responde(b);
    g.SelGrupo();
    g.Aceptar();
    EXPECT_EQ(Conjunto(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1 and Activo <> 0;").arg(t)),
              QSet<std::int32_t>{b});
    // Without the Activo filter, so a closed row left behind in A would show up here.
    EXPECT_EQ(Conjunto(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1;").arg(t)),
              QSet<std::int32_t>{b});
}

TEST_P(Propiedades, ProvinciaPorSuIndice)
{
    {
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        // Looks the province up by the code in the item data, since its position in the list need
        // not be 28. The code is what must reach the table.
        const int i = f.cmbProvincia->findData(28);
        ASSERT_GE(i, 0);
        f.cmbProvincia->setCurrentIndex(i);
        f.Aceptar();
    }
    EXPECT_EQ(Campo("Provincia").toInt(), 28);
}

TEST_P(Propiedades, GruposLargosTerminanEnPuntos)
{
    Opciones().ActivarCursos = true;
    // With A this makes thirteen names, 303 characters once joined with commas, too long for the
    // box. The rising dates go with the order expected below.
    for (int i = 0; i < 12; ++i) {
        const auto g = Grupo(QStringLiteral("Grupo de nombre largo %1").arg(i));
        Matricula(s, g, QDate(2003, 10, 1 + i));
    }
    FrmPropiedadesAlumno f;
    ASSERT_TRUE(f.Carga(s));
    EXPECT_EQ(f.Label13->text(), QStringLiteral("&Grupos:"));
    EXPECT_TRUE(f.txtGrupo->text().startsWith(QStringLiteral("A, Grupo de nombre largo 0")));
    EXPECT_TRUE(f.txtGrupo->text().endsWith(QStringLiteral("...")));
}

TEST_P(Propiedades, CopiarIdentificacionEnDepuracion)
{
    {
        FrmPropiedadesAlumno f;
        EXPECT_FALSE(f.cmdCopiarID->isVisibleTo(&f));
    }
    // Set before the dialog is built, because the button's visibility is checked straight after
    // construction.
    FrmPropiedadesAlumno::FijaDepuracion(true);
    FrmPropiedadesAlumno f;
    EXPECT_TRUE(f.cmdCopiarID->isVisibleTo(&f));
    ASSERT_TRUE(f.Carga(s));
    f.CopiarID();
    // The user name is the NIF without its letter, and the key keeps its leading zeros.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/uname:12345678 /passwd:0042"));
    EXPECT_EQ(avisos->pedidas.back().mensaje,
              QStringLiteral("La identificación para Velmora Aula ha sido copiada al portapapeles."));
}

TEST_P(Propiedades, NuevaClaveNuncaLaActual)
{
    // The first two draws repeat the current key 42 and must be thrown away; the third, 7, is
    // taken.
    std::deque<std::int16_t> sorteos{42, 42, 7};
    FijaSorteoClave([&] {
        const auto k = sorteos.front();
        // The last value stays in the queue, so any further draw gets 7 again instead of reading
        // an empty deque.
        if (sorteos.size() > 1) sorteos.pop_front();
        return k;
    });
    FrmPropiedadesAlumno f;
    ASSERT_TRUE(f.Carga(s));
    f.NuevaClave();
    EXPECT_EQ(f.txtClave->text(), QStringLiteral("0007"));
}

TEST_P(Propiedades, CerrarDeCualquierModoAvisaUnaVez)
{
    QWidget principal;
    FijaVentanaPrincipal(&principal);
    int avisos_ = 0;
    Seguimiento().PropiedadesFinalizado = [&] { ++avisos_; };
    for (int modo = 0; modo < 3; ++modo) {
        // Puts the main window in the state it has while the dialog is open, so that finding it
        // enabled proves the closing did it.
        principal.setEnabled(false);
        avisos_ = 0;
        FrmPropiedadesAlumno f;
        ASSERT_TRUE(f.Carga(s));
        f.show();
        if (modo == 0) f.cmdAceptar->click();
        else if (modo == 1) f.cmdCancelar->click();
        else f.close();
        EXPECT_TRUE(principal.isEnabled()) << modo;
        EXPECT_EQ(avisos_, 1) << modo;
    }
    // The window is a local of this test, so the pointer to it is cleared before it is destroyed.
    FijaVentanaPrincipal(nullptr);
}

TEST_P(Propiedades, AlumnoBorradoEntretanto)
{
    FrmPropiedadesAlumno f;
    ASSERT_TRUE(f.Carga(s));
    // The row goes while the dialog is open. Aceptar must report it and not insert the student
    // again, and a later Carga must return false.
    Ej(QStringLiteral("delete from Alumnos where Index = %1;").arg(s));
    f.txtNombre->setText(QStringLiteral("Nueva"));
    f.Aceptar();
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("El alumno ya no existe en la base de datos."));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos where Index = %1;").arg(s)), 0);
    FrmPropiedadesAlumno g;
    EXPECT_FALSE(g.Carga(s));
}

// Runs every test above once per engine, so the SQL written here has to work on both.
INSTANTIATE_TEST_SUITE_P(Motores, Propiedades, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
