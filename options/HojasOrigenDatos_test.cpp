/*
 * Drives the two data-source pages and the tools page through the options dialog, starting from
 * ini text handed to Carga. Messages and questions are recorded in avisos.pedidas and answered
 * through Responde or responder, so no person is needed. The checks then compare the controls with
 * three places: Opciones() for the source in use, OpcionesAlReiniciar() for the next start, and
 * the ini keys read by Clave. Two tests need a live ODBC source, named by VELMORA_TEST_DSN, for
 * all or part of their work.
 */
#include "data/cDatabase.h"
#include "options/DialogoOpcionesPrueba.h"
#include "options/HojaHerramientas.h"
#include "options/HojasOrigenDatos.h"
#include "options/LogicaOrigenDatos.h"
#include "platform/EstiloMsg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// Compared as a whole, so any change to this wording in the message table shows up here.
const QString kPregunta = QStringLiteral("No se ha probado con éxito el origen de datos. ¿Desea continuar?");

// Helpers shared by the page tests, and the base of the tools-page fixture further down.
class HojasOrigen : public DialogoOpcionesPrueba {
protected:
    // The cast is not checked, so H must be the class that belongs to number n: 9 is
    // HojaHerramientas, 11 HojaOrigenDatos and 13 HojaOrigenAula.
    template <typename H> H* Abre(FrmOpciones2& d, int n)
    {
        d.MuestraHoja(n);
        return static_cast<H*>(d.Hoja(n));
    }
    // The main texts of the recorded requests in the order they came; titles and extended texts
    // are left out.
    QStringList Mensajes() const
    {
        QStringList m;
        for (const Peticion& p : avisos.pedidas)
            m << p.mensaje;
        return m;
    }
};

// Kinds 3 and 4 share the entry "Otro", so the position alone cannot tell them apart. Each has to
// come back from OK with its own number, which works only because Pagina passes tipoGuardado_
// along.
TEST_F(HojasOrigen, SinCambiosNadaQuePreguntarYElTipoAjenoSeGuarda)
{
    for (const int tipo : {3, 4}) {
        SCOPED_TRACE(tipo);
        Carga(QStringLiteral("[BD]\nUseODBC=-1\nBDDSN=Velmora\nBDDSNType=%1\nBDParams=UID=x\n").arg(tipo));
        avisos.pedidas.clear();
        FrmOpciones2 d;
        auto* h = Abre<HojaOrigenDatos>(d, 11);
        EXPECT_TRUE(h->c.optODBC->isChecked());
        EXPECT_EQ(h->c.cmbDSNType->currentText(), QStringLiteral("Otro"));
        EXPECT_FALSE(h->c.txtFile->isEnabled());
        EXPECT_TRUE(h->c.txtParams->isEnabled());
        EXPECT_TRUE(h->Probado());
        // Entering the page lands on the chosen kind.
        d.show();
        // Leaves the page and enters it again, so that the focus is set by the entry itself. It
        // lands on the ODBC option because the other one has been taken out of the Tab order.
        d.MuestraHoja(0);
        d.MuestraHoja(11);
        EXPECT_EQ(d.focusWidget(), h->c.optODBC);
        // Carga left the source marked as tested and nothing was edited, so OK goes through with
        // no question and no restart notice.
        ASSERT_TRUE(d.Aceptar());
        EXPECT_TRUE(avisos.pedidas.empty()) << Mensajes().join(u'|').toStdString();
        EXPECT_EQ(Opciones().BDDSNType, tipo);
        EXPECT_EQ(Clave(QStringLiteral("BD"), QStringLiteral("BDDSNType")), QString::number(tipo));
        // Each round loads an ini text of its own, so the current one is closed first.
        IniFilePlus::CloseIniFile();
    }
}

// A file database in use: the kind a new settings file once named (SQL
// Server) was never chosen, and the page proposes MariaDB/MySQL; a kind in
// use shows as stored.
TEST_F(HojasOrigen, ElTipoPropuestoEsMariaDB)
{
    // Each case gives the ini text, the entry shown and the number saved. With a file in use, a
    // stored 1 and no value at all both end as 2; with ODBC in use the 1 is kept.
    const struct {
        const char* ini;
        const char* muestra;
        int guarda;
    } casos[] = {
        {"[BD]\nUseODBC=0\nBDFile=/d/bd.mdb\nBDDSN=Velmora\nBDDSNType=1\n", "MariaDB/MySQL", 2},
        {"[BD]\nUseODBC=0\nBDFile=/d/bd.mdb\n", "MariaDB/MySQL", 2},
        {"[BD]\nUseODBC=-1\nBDDSN=Velmora\nBDDSNType=1\n", "SQL Server", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ini);
        Carga(QString::fromUtf8(c.ini));
        FrmOpciones2 d;
        auto* h = Abre<HojaOrigenDatos>(d, 11);
        EXPECT_EQ(h->c.cmbDSNType->currentText(), QString::fromUtf8(c.muestra));
        // In the first two cases this is a real switch, which clears the tested mark and brings
        // the question answered by Si below. In the third the option is already on, so nothing is
        // emitted.
        h->c.optODBC->setChecked(true);
        avisos.Responde(RespuestaMsg::Si);
        ASSERT_TRUE(d.Aceptar());
        // What is saved (the source in use changes at the next start).
        EXPECT_EQ(Clave(QStringLiteral("BD"), QStringLiteral("BDDSNType")), QString::number(c.guarda));
        IniFilePlus::CloseIniFile();
    }
    // Pins the order of the list, on which the conversion between position and stored kind
    // depends.
    EXPECT_EQ(EntradasTipoOrigen(), (QStringList{QStringLiteral("SQL Server"), QStringLiteral("MariaDB/MySQL"),
                                                 QStringLiteral("Otro")}));
}

// Follows a change from file to ODBC through a refusal and then an acceptance, checking at each
// step which set of values has moved.
TEST_F(HojasOrigen, OdbcSinProbarPreguntaYAvisaDelReinicio)
{
    Carga(QStringLiteral("[BD]\nUseODBC=0\nBDFile=/d/bd.mdb\nBDDSN=Velmora\nBDDSNType=2\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaOrigenDatos>(d, 11);
    EXPECT_TRUE(h->c.txtFile->isEnabled());
    EXPECT_FALSE(h->c.txtDSN->isEnabled());
    h->c.optODBC->setChecked(true);
    EXPECT_FALSE(h->Probado());
    EXPECT_TRUE(h->c.txtDSN->isEnabled());
    // Goes to another page, so that the check for page 11 further down proves that the question
    // brought its own page back.
    d.MuestraHoja(0);

    // After No, Valida stops at the question: the restart notice comes later in it, hence a single
    // request, and nothing is stored.
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(d.Aceptar());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, kPregunta);
    EXPECT_EQ(avisos.pedidas[0].estilo, EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2);
    EXPECT_EQ(d.HojaActual(), 11);
    EXPECT_FALSE(Opciones().UseODBC);

    avisos.pedidas.clear();
    // After Si two requests come in order, the question and then the notice, because the ODBC
    // source differs from both the stored file and the one in use.
    avisos.Responde(RespuestaMsg::Si);
    ASSERT_TRUE(d.Aceptar());
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_TRUE(avisos.pedidas[1].mensaje.startsWith(QStringLiteral("Deberá reiniciar ")));
    EXPECT_TRUE(avisos.pedidas[1].extendido.startsWith(QStringLiteral("Ha cambiado el origen de datos empleado por")));
    // The next start takes the new source; until then the program, its
    // backups and restores stay on the database it has open.
    EXPECT_TRUE(OpcionesAlReiniciar().UseODBC);
    EXPECT_EQ(OpcionesAlReiniciar().BDDSNType, 2);
    EXPECT_FALSE(Opciones().UseODBC);
    EXPECT_TRUE(Disco().contains("UseODBC=-1"));
    // The file of the other kind is kept.
    EXPECT_EQ(OpcionesAlReiniciar().BDFile, QStringLiteral("/d/bd.mdb"));
}

// The mark follows the latest event: a good test sets it, an edit or a failed test clears it.
TEST_F(HojasOrigen, LaPruebaMarcaYCadaEdicionDesmarca)
{
    // Created in the program folder, where the bare name "bd.mdb" typed below is looked up. The
    // ini starts with a missing file, so the success can only come from the edited text.
    cDatabase::CreateMDB(tmp_.Ruta(QStringLiteral("programa/bd.mdb")));
    Carga(QStringLiteral("[BD]\nUseODBC=0\nBDFile=/no/esta.mdb\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaOrigenDatos>(d, 11);
    // A relative file is taken against the program folder.
    h->c.txtFile->setText(QStringLiteral("bd.mdb"));
    EXPECT_FALSE(h->Probado());
    h->Prueba();
    EXPECT_TRUE(h->Probado());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("El origen de datos pudo ser accedido sin problemas."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Probar origen de datos"));

    // The name is well formed but no such source exists, so it passes the name check and fails in
    // the attempt to open it.
    h->c.optODBC->setChecked(true);
    h->c.txtDSN->setText(QStringLiteral("NoExisteEsteOrigen"));
    avisos.pedidas.clear();
    h->Prueba();
    EXPECT_FALSE(h->Probado());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No se pudo abrir el origen de datos."));
    EXPECT_EQ(avisos.pedidas[0].estilo, EstiloMsg::Error);
    // No blank between the word and the number here; the classroom page's file failure has one.
    EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QRegularExpression(QStringLiteral("\r\nError\\d+: .+$"))))
        << avisos.pedidas[0].extendido.toStdString();

    // Edits of the name, the parameters and the kind each count as untested.
    const QByteArray dsn = qgetenv("VELMORA_TEST_DSN");
    // The skip ends the test at this point, but the checks above have already run without a
    // server.
    if (dsn.isEmpty())
        GTEST_SKIP() << "no private server";
    const std::function<void()> ediciones[] = {
        [&] { h->c.txtDSN->setText(h->c.txtDSN->text() + QStringLiteral(" ")); },
        [&] { h->c.txtParams->setText(QStringLiteral("x=1")); },
        [&] { emit h->c.cmbDSNType->activated(0); },
    };
    for (const auto& edita : ediciones) {
        // Each round starts again from the working source and tests it with success, so the false
        // after the edit can come only from that edit.
        h->c.txtDSN->setText(QString::fromUtf8(dsn));
        h->c.txtParams->clear();
        h->Prueba();
        EXPECT_TRUE(h->Probado()) << avisos.pedidas.back().extendido.toStdString();
        edita();
        EXPECT_FALSE(h->Probado());
    }
}

// Follows a choice from the system's list into the name box, then a cancelled one.
TEST_F(HojasOrigen, ElSelectorListaLosOrigenesDelSistema)
{
    const QString dsn = QString::fromUtf8(qgetenv("VELMORA_TEST_DSN"));
    if (dsn.isEmpty())
        GTEST_SKIP() << "no private odbc.ini";
    Carga(QStringLiteral("[BD]\nUseODBC=-1\nBDDSN=Velmora\nBDDSNType=2\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaOrigenDatos>(d, 11);
    // Answers as the list dialog would, with the position of the wanted source, which EligeDSN
    // turns back into its name.
    avisos.responder = [&](const Peticion& p) { return QVariant(int(p.opciones.indexOf(dsn))); };
    h->c.cmdSelDSN->click();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::Lista);
    EXPECT_EQ(avisos.pedidas[0].valor, QStringLiteral("Velmora"));
    EXPECT_EQ(h->c.txtDSN->text(), dsn);
    // The chosen name arrives through setText, so it counts as an edit like a typed one.
    EXPECT_FALSE(h->Probado());
    // Cancelled: the box keeps its text.
    avisos.responder = [](const Peticion&) { return QVariant(-1); };
    // An answer of -1 makes EligeDSN return "", which the click handler ignores.
    h->c.cmdSelDSN->click();
    EXPECT_EQ(h->c.txtDSN->text(), dsn);
}

// In a connection text a semicolon starts a new attribute, so this name would bring a DRIVER of
// its own along. The single request shows that the refusal comes before the untested question,
// although the edit cleared the mark too.
TEST_F(HojasOrigen, NombreQueCambiaLaConexionRechazado)
{
    Carga(QStringLiteral("[BD]\nUseODBC=-1\nBDDSN=Velmora\nBDDSNType=1\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaOrigenDatos>(d, 11);
    h->c.txtDSN->setText(QStringLiteral("Velmora;DRIVER=/tmp/x.so"));
    EXPECT_FALSE(d.Aceptar());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(QStringLiteral("«;»")));
    EXPECT_EQ(Opciones().BDDSN, QStringLiteral("Velmora"));
}

// Starts with the box unticked over a stored ODBC source, ticks it, and unticks it again before
// saving.
TEST_F(HojasOrigen, AulaDesactivadaYCarpetasAbsolutas)
{
    Carga(QStringLiteral("[AULABD]\nRemoteConfig=0\nUseODBC=-1\nBDDSN=Aula\nBDDSNType=2\nBDFile=a.mdb\n"
                         "[AULADIRS]\nImagesPath=img\nBooksPath=\nVidsPath=/v\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaOrigenAula>(d, 13);
    EXPECT_FALSE(h->chkRemoteConfig->isChecked());
    // All these are disabled by the check box alone; the option below still holds the stored kind.
    for (QWidget* w : std::initializer_list<QWidget*>{h->c.optMDB, h->c.optODBC, h->c.txtFile, h->c.cmdSelFile,
                                                      h->c.txtDSN, h->c.cmbDSNType, h->c.txtParams, h->c.cmdProbar})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(h->c.optODBC->isChecked());
    EXPECT_EQ(h->c.cmbDSNType->currentText(), QStringLiteral("MariaDB/MySQL"));
    const QString carpeta = CarpetaOpciones();
    // The three folders cover the three cases: relative is completed with the options folder,
    // empty stays empty, absolute is kept.
    EXPECT_EQ(h->txtRuta[0]->text(), carpeta + QStringLiteral("/img"));
    EXPECT_EQ(h->txtRuta[1]->text(), QString());
    EXPECT_EQ(h->txtRuta[2]->text(), QStringLiteral("/v"));

    // Ticking enables the ODBC boxes and clears the tested mark, so the OK below has something to
    // ask.
    h->chkRemoteConfig->setChecked(true);
    EXPECT_TRUE(h->c.txtDSN->isEnabled());
    EXPECT_FALSE(h->c.txtFile->isEnabled());
    EXPECT_TRUE(h->c.cmdProbar->isEnabled());
    // Ticked, ODBC and untested: the question; unticked it never comes.
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(d.Aceptar());
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    // Unticked, Valida returns before it looks at the name or the mark, so the count of requests
    // stays at 1 in spite of the new name.
    h->chkRemoteConfig->setChecked(false);
    h->c.txtDSN->setText(QStringLiteral("Otra"));
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    // The source is saved even with the box off. BDFile keeps "a.mdb" because only the ODBC keys
    // were written, and "img" has become an absolute path because the boxes are saved as shown.
    EXPECT_EQ(Clave(QStringLiteral("AULABD"), QStringLiteral("RemoteConfig")), QStringLiteral("0"));
    EXPECT_EQ(Clave(QStringLiteral("AULABD"), QStringLiteral("UseODBC")), QStringLiteral("-1"));
    EXPECT_EQ(Clave(QStringLiteral("AULABD"), QStringLiteral("BDDSN")), QStringLiteral("Otra"));
    EXPECT_EQ(Clave(QStringLiteral("AULABD"), QStringLiteral("BDDSNType")), QStringLiteral("2"));
    EXPECT_EQ(Clave(QStringLiteral("AULABD"), QStringLiteral("BDFile")), QStringLiteral("a.mdb"));
    EXPECT_EQ(Clave(QStringLiteral("AULADIRS"), QStringLiteral("ImagesPath")), carpeta + QStringLiteral("/img"));
    EXPECT_EQ(Clave(QStringLiteral("AULADIRS"), QStringLiteral("BooksPath")), QString());
}

// Covers the file side of the classroom page: a failed test, edits after a good one, and OK
// without a question.
TEST_F(HojasOrigen, AulaFalloDeArchivoConBlanco)
{
    // With no UseODBC key the value reads as empty, which the page takes as a file source.
    Carga(QStringLiteral("[AULABD]\nRemoteConfig=-1\nBDFile=falta.mdb\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaOrigenAula>(d, 13);
    EXPECT_TRUE(h->c.txtFile->isEnabled());
    // A file source: the kind proposed is the server this suite runs with.
    EXPECT_EQ(h->c.cmbDSNType->currentText(), QStringLiteral("MariaDB/MySQL"));
    h->Prueba();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Probar origen de datos de Velmora Aula"));
    // This failure has a blank before the number, as the classroom page asks for with a file
    // source.
    EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QRegularExpression(QStringLiteral("\r\nError \\d+: "))));
    EXPECT_FALSE(h->Probado());

    // An edit of the name, the file or the parameters after a good test
    // makes it untested again, here as on the main data-source page.
    cDatabase::CreateMDB(tmp_.Ruta(QStringLiteral("programa/aula.mdb")));
    // The name and parameter boxes are disabled with a file source, yet a change in their text
    // still fires textChanged and clears the mark.
    for (QLineEdit* caja : {h->c.txtDSN, h->c.txtFile, h->c.txtParams}) {
        SCOPED_TRACE(caja->objectName().toStdString());
        h->c.txtFile->setText(QStringLiteral("aula.mdb"));
        h->Prueba();
        EXPECT_TRUE(h->Probado()) << avisos.pedidas.back().extendido.toStdString();
        // The new text has to differ from the old or textChanged would not fire. The file box
        // holds "aula.mdb" and so gets another name; the other two are empty and get "x".
        caja->setText(caja == h->c.txtFile ? QStringLiteral("otra.mdb") : QStringLiteral("x"));
        EXPECT_FALSE(h->Probado());
    }
    // With a file, OK never asks.
    const size_t antes = avisos.pedidas.size();
    // The last edit left the source untested, but Valida lets a file source through before it
    // looks at the mark.
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(avisos.pedidas.size(), antes);
}

class HojaDeHerramientas : public HojasOrigen {
protected:
    void SetUp() override
    {
        HojasOrigen::SetUp();
        EntornoOpciones& e = EntornoDialogoOpciones();
        e.LanzaPrograma = [this](const QString& p, const QStringList& a) {
            // Stored as program, bar, arguments joined by commas; a call without arguments ends in
            // the bar. The result depends on the file existing, which lets a test play both the
            // missing and the present program.
            lanzados << p + u'|' + a.join(u',');
            return QFile::exists(p);
        };
        e.HazBackup = [this](QWidget*) {
            ++copias;
            // Writes the date as a backup would, so that the page has a new value to show
            // afterwards.
            IniFilePlus::WriteIniValue(QStringLiteral("GENERAL"), QStringLiteral("UltimoBackup"),
                                       QStringLiteral("3/7/2025"));
        };
        // A restore leaves the date of the last backup made.
        e.RecuperaBackup = [this](QWidget*) { ++restauraciones; };
    }
    QStringList lanzados;
    int copias = 0, restauraciones = 0;
};

// With ODBC in use each of the three buttons must answer with its own refusal and reach none of
// the recorded actions.
TEST_F(HojaDeHerramientas, ConOrigenODBCTodoSeRechaza)
{
    Carga(QStringLiteral("[BD]\nUseODBC=-1\n[GENERAL]\nUltimoBackup=1/2/2024\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaHerramientas>(d, 9);
    EXPECT_EQ(h->lblUltimoBackup->text(), QStringLiteral("1/2/2024"));
    h->cmdVadadidi->click();
    h->cmdHacerBackup->click();
    h->cmdRestaurarBackup->click();
    EXPECT_EQ(
        Mensajes(),
        (QStringList{QStringLiteral("No se puede reparar un origen de datos ODBC."),
                     QStringLiteral("No se puede hacer una copia de seguridad de un origen de datos ODBC."),
                     QStringLiteral("No se puede restaurar una copia de seguridad en un origen de datos ODBC.")}));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Mantenimiento de la base de datos"));
    EXPECT_EQ(avisos.pedidas[1].titulo, d.windowTitle());
    EXPECT_TRUE(lanzados.isEmpty());
    // Neither counter can fall below zero, so a sum of 0 proves both are.
    EXPECT_EQ(copias + restauraciones, 0);
    EXPECT_EQ(h->lblUltimoBackup->text(), QStringLiteral("1/2/2024"));
}

// The same three buttons with a file source, where the actions do go through.
TEST_F(HojaDeHerramientas, CopiaRestauracionYMantenimiento)
{
    Carga(QStringLiteral("[BD]\nUseODBC=0\n"));
    FrmOpciones2 d;
    auto* h = Abre<HojaHerramientas>(d, 9);
    // The ini has no date, so the label shows its text for a backup not yet made.
    EXPECT_EQ(h->lblUltimoBackup->text(), QStringLiteral("(no se ha hecho nunca)"));
    h->cmdHacerBackup->click();
    EXPECT_EQ(h->lblUltimoBackup->text(), QStringLiteral("3/7/2025"));
    h->cmdRestaurarBackup->click();
    EXPECT_EQ(h->lblUltimoBackup->text(), QStringLiteral("3/7/2025"));
    EXPECT_EQ(copias, 1);
    EXPECT_EQ(restauraciones, 1);
    EXPECT_TRUE(avisos.pedidas.empty());

    // Missing: said after the note to close the tutor first.
    h->cmdVadadidi->click();
    // The launch is tried even though the file is missing; its false result is what brings the
    // second message.
    ASSERT_EQ(lanzados.size(), 1);
    EXPECT_EQ(lanzados[0], RutaProgramaMantenimiento() + u'|');
    EXPECT_EQ(Mensajes().size(), 2);
    EXPECT_TRUE(Mensajes()[0].contains(QStringLiteral("Cierre Velmora Tutor")));
    EXPECT_EQ(Mensajes()[1], QStringLiteral("No se pudo encontrar Vadadidi Velmora."));

    // Present: started, nothing more to say.
    tmp_.Escribe(QStringLiteral("programa/vadadidi-velmora"), "#!/bin/sh\n");
    avisos.pedidas.clear();
    h->cmdVadadidi->click();
    EXPECT_EQ(lanzados.size(), 2);
    EXPECT_EQ(Mensajes().size(), 1);
}

} // namespace
