// The sessions window on both engines: the active sessions listed, and
// disconnecting one through the prompts seam.
#include "tracking/frmSesiones.h"

#include "data/BasePrueba.h"
#include "tests/calificacion/BaseCalificadaPrueba.h"
#include "data/ControlVersiones.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "runtime/IniFilePlus.h"
#include "tests/calificacion/Calificacion.h"
#include "tracking/FocoPrueba.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a new database with three students and three sessions, two of them active, plus
// an ini file in a temporary folder. The parameter picks the engine.
class VentanaSesiones : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        // An engine that cannot be opened skips the test with its reason. TearDown still runs
        // after a skip.
        if (!AbreBaseCalificada(*base, &motivo, false))
            GTEST_SKIP() << motivo.toStdString();
        base->bd.Execute(u"insert into Alumnos (Index, Nombre) values (1, 'Ana');"_s);
        base->bd.Execute(u"insert into Alumnos (Index, Nombre) values (2, 'Luis');"_s);
        base->bd.Execute(u"insert into Alumnos (Index, Nombre) values (3, 'Eva');"_s);
        // Added out of machine order, so the sorted list must come from the query. The inactive
        // session is on PC00, which would sort first if the filter let it through.
        Sesion(10, 2, u"PC02"_s, QTime(11, 30), 1, true);
        Sesion(11, 1, u"PC01"_s, QTime(9, 5), 3, true);
        Sesion(12, 3, u"PC00"_s, QTime(8, 0), 2, false);
        ControlSesion(u"1"_s);
    }
    void TearDown() override
    {
        // The ini file is held by IniFilePlus itself, not by the fixture, so it is closed here to
        // keep one test's setting from reaching the next.
        IniFilePlus::CloseIniFile();
        base.reset();
    }
    // Rewrites the ini file and loads it again. A null valor leaves the file empty, which tests a
    // missing key as distinct from "0". A window already built keeps its button as it was, because
    // the setting is read in the constructor.
    void ControlSesion(const QString& valor)
    {
        IniFilePlus::CloseIniFile();
        const QString ruta = dir.filePath(u"Velmora.ini"_s);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        if (!valor.isNull())
            f.write(("[AULA]\r\nControlSesion=" + valor + "\r\n").toUtf8());
        f.close();
        IniFilePlus::LoadIniFile(ruta);
    }
    void Sesion(int index, int alumno, const QString& equipo, QTime hora, int tests, bool activa)
    {
        auto rs = base->bd.OpenRecordset(u"select * from Sesiones;"_s);
        rs->AddNew();
        rs->Fields(u"Index"_s)->Value(index);
        rs->Fields(u"Alumno"_s)->Value(alumno);
        rs->Fields(u"Equipo"_s)->Value(equipo);
        // The day is fixed because the list shows only the time.
        rs->Fields(u"Fecha"_s)->Value(QDateTime(QDate(2024, 5, 6), hora));
        rs->Fields(u"Tests"_s)->Value(tests);
        rs->Fields(u"Duracion"_s)->Value(0);
        rs->Fields(u"Activa"_s)->Value(activa);
        rs->Update();
        rs->CloseEx();
    }
    // Reads the flag from the table, so the tests check what was stored and not just what the
    // window shows.
    bool Activa(int index)
    {
        auto rs = base->bd.OpenRecordset(u"select Activa from Sesiones where Index = %1;"_s.arg(index));
        return rs->Fields(0)->Value().toBool();
    }
    QTemporaryDir dir;
    std::unique_ptr<BasePrueba> base;
};

} // namespace

TEST_P(VentanaSesiones, SoloActivasPorEquipo)
{
    FrmSesiones f;
    EXPECT_EQ(f.windowTitle(), u"Alumnos conectados"_s);
    ASSERT_EQ(f.odgSesiones.ODL.ListCount(), 2);
    EXPECT_EQ(f.odgSesiones.ODL.List(0), u"PC01\tAna\t9:05\t3"_s);
    EXPECT_EQ(f.odgSesiones.ODL.List(1), u"PC02\tLuis\t11:30\t1"_s);
    // The item data is session 11, not Ana's student number 1; Desconectar relies on that.
    EXPECT_EQ(f.odgSesiones.ODL.ItemData(0), 11);
    // isHidden is used because the window is never shown here: isVisible would be false for every
    // child, whatever the setting.
    EXPECT_FALSE(f.cmdDesconectar->isHidden());
}

TEST_P(VentanaSesiones, BotonSegunControlSesion)
{
    struct Caso {
        QString valor;
        bool visible;
    } casos[] = {{QString(), false}, {u"0"_s, false}, {u"1"_s, true}, {u"-1"_s, true}};
    for (const auto& c : casos) {
        ControlSesion(c.valor);
        // A new window for each case, built after the setting is written, since only the
        // constructor looks at it.
        FrmSesiones f;
        EXPECT_EQ(!f.cmdDesconectar->isHidden(), c.visible) << c.valor.toStdString();
    }
}

TEST_P(VentanaSesiones, Desconectar)
{
    FrmSesiones f;
    // Takes the answers in advance and records each request in pedidas. Every answer must be
    // queued before its click, because click runs Desconectar to its end before returning.
    AvisosDePrueba avisos;
    // No row selected.
    avisos.Responde(RespuestaMsg::Aceptar);
    // A window just opened has no selection, so this stops at the notice and never gets to the
    // question.
    f.cmdDesconectar->click();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, u"Debe seleccionar el alumno que desea desconectar."_s);
    EXPECT_EQ(avisos.pedidas[0].titulo, u"Desconectar alumno"_s);

    // No: nothing changes.
    f.odgSesiones.ODL.ListIndex(1);
    avisos.Responde(RespuestaMsg::No);
    f.cmdDesconectar->click();
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].mensaje, u"¿Desea desconectar el alumno seleccionado?"_s);
    // Row 1 is Luis on PC02, session 10.
    EXPECT_TRUE(Activa(10));
    EXPECT_EQ(f.odgSesiones.ODL.ListCount(), 2);

    // Yes: only that session ends.
    avisos.Responde(RespuestaMsg::Si);
    // The selection from the No case is still in place, so the same row is the one disconnected.
    f.cmdDesconectar->click();
    EXPECT_FALSE(Activa(10));
    EXPECT_TRUE(Activa(11));
    ASSERT_EQ(f.odgSesiones.ODL.ListCount(), 1);
    EXPECT_EQ(f.odgSesiones.ODL.List(0).section(u'\t', 0, 0), u"PC01"_s);
}

TEST_P(VentanaSesiones, ActualizarConservaLaSeleccion)
{
    FrmSesiones f;
    f.odgSesiones.ODL.ListIndex(1);   // Luis on PC02
    // PC00 sorts before the others, so Luis moves from row 1 to row 2. Had the refresh kept the
    // row number, Ana would be selected.
    Sesion(13, 3, u"PC00"_s, QTime(12, 0), 0, true);
    f.cmdActualizar->click();
    ASSERT_EQ(f.odgSesiones.ODL.ListCount(), 3);
    EXPECT_EQ(f.odgSesiones.ODL.ListIndex(), 2);
    EXPECT_EQ(f.odgSesiones.ODL.ItemData(2), 10);
}

TEST_P(VentanaSesiones, ElTecladoEmpiezaEnLaLista)
{
    struct Caso {
        QString control;
        bool desconectar;
    } casos[] = {{u"0"_s, false}, {u"1"_s, true}};
    for (const auto& c : casos) {
        ControlSesion(c.control);
        FrmSesiones f;
        f.show();
        // Asks the window for its own focus widget, which does not depend on the desktop having
        // made the window active.
        EXPECT_EQ(f.focusWidget(), f.picSesionesLista);
        // The expected Tab order, with the disconnect button present only when the setting shows
        // it.
        QList<QWidget*> esperada{f.picSesionesLista, f.cmdActualizar};
        if (c.desconectar)
            esperada << f.cmdDesconectar;
        esperada << f.cmdCerrar;
        EXPECT_EQ(CadenaTab(f.picSesionesLista), esperada) << c.control.toStdString();
        // Down from nothing selected takes the first session.
        QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(f.picSesionesLista, &abajo);
        EXPECT_EQ(f.odgSesiones.ODL.ListIndex(), 0);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the list, so it is the list's own key handler that closes the window.
        QApplication::sendEvent(f.picSesionesLista, &esc);
        EXPECT_FALSE(f.isVisible());
    }
}

// Every TEST_P above runs twice, once for each engine.
INSTANTIATE_TEST_SUITE_P(Motores, VentanaSesiones, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
