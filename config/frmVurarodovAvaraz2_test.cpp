/*
 * Drives the wizard's window from the keyboard and checks the panel, focus, buttons and notices
 * that follow. The fixture loads the options, builds a new window on them for each test and counts
 * the runs of AlTerminar. Keys go to the widget that has the focus, so a step depends on where the
 * one before left it. The language test builds its own window instead, because there the language
 * is chosen before the window exists.
 */
#include "config/ArranqueAsistente.h"
#include "config/AsistentePrueba.h"
#include "config/frmVurarodovAvaraz2.h"
#include "runtime/cFichero.h"
#include "runtime/cLocalize.h"
#include "ui/TeclasAcceso.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

class Ventana : public AsistentePrueba {
protected:
    void SetUp() override
    {
        AsistentePrueba::SetUp();
        CargaOpciones();
        v = std::make_unique<FrmVurarodovAvaraz2>(Opciones());
        // Answers no for every path, so the outcome never depends on the computer the test runs
        // on.
        v->Logica().EnRed = [](const QString&) { return false; };
        v->AlTerminar = [this] { ++fines; };
        v->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Destroyed before the base fixture is torn down, since the window was built on a
        // reference to its options.
        v.reset();
        AsistentePrueba::TearDown();
    }
    void Tecla(int tecla)
    {
        // With no focused widget the key goes to the window itself; Escribe has no such fallback
        // and needs a box in focus.
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : v.get();
        QTest::keyClick(foco, Qt::Key(tecla));
        QApplication::processEvents();
    }
    // Alt and the letter, as the window's access keys answer it.
    void Alt(char letra)
    {
        EXPECT_TRUE(ActivaTecla(v.get(), QChar::fromLatin1(letra))) << letra;
        // A push button shows itself pressed for a moment before it acts.
        QTest::qWait(200);
    }
    void Escribe(const QString& texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
    int Panel() const { return v->picPanels->currentIndex(); }

    std::unique_ptr<FrmVurarodovAvaraz2> v;
    // Runs of AlTerminar: 0 while the window is open, 1 after any close.
    int fines = 0;
};

TEST_F(Ventana, NingunaTeclaDeAccesoRepetida)
{
    // On every panel: no key shared, no option or labelled field without one.
    const QStringList faltas = FaltasTeclasEnPaneles(v.get());
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Asistente Velmora"));
    EXPECT_EQ(v->picPanels->count(), 7);
    // The last panel names the wizard as its caption does.
    QStringList fin;
    // Index 6 is the last of the seven panels. The labels are joined with spaces, so a label that
    // ends in the name and a full stop still matches the trailing space sought below, if another
    // label follows.
    for (QLabel* l : v->picPanels->widget(6)->findChildren<QLabel*>()) fin << l->text();
    EXPECT_TRUE(fin.join(u' ').contains(QStringLiteral("final del Asistente Velmora. "))) << fin.join(u'|').toStdString();
    EXPECT_FALSE(fin.join(u' ').contains(QStringLiteral("Asistente Velmora de"))) << fin.join(u'|').toStdString();
}

TEST_F(Ventana, PorTecladoDeLaBienvenidaAlFinal)
{
    EXPECT_EQ(Panel(), 0);
    EXPECT_FALSE(v->cmdAnterior->isEnabled());
    EXPECT_FALSE(v->cmdFinalizar->isEnabled());
    EXPECT_TRUE(v->cmdSiguiente->isDefault());
    // The focus need not be on Next: Return presses the dialog's default button, checked just
    // above.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Panel(), int(PanelAsistente::Red));
    EXPECT_EQ(QApplication::focusWidget(), v->optRedSingle);
    // With the single-computer option, Next leads straight to the password panel and no server
    // folder is asked for.
    Alt('s');
    ASSERT_EQ(Panel(), int(PanelAsistente::Contraseña));
    EXPECT_EQ(QApplication::focusWidget(), v->txtNueva);
    // Both boxes get the same text, so the refusal below is not for a mismatch; "Clave1", the same
    // without the space, passes later.
    Escribe(QStringLiteral("Clave 1"));
    Alt('r');
    EXPECT_EQ(QApplication::focusWidget(), v->txtNueva2);
    Escribe(QStringLiteral("Clave 1"));
    Tecla(Qt::Key_Return);
    // Refused: both boxes emptied, the first takes the focus.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, v->Logica().Const(19));
    EXPECT_EQ(Panel(), int(PanelAsistente::Contraseña));
    EXPECT_TRUE(v->txtNueva->text().isEmpty());
    EXPECT_TRUE(v->txtNueva2->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), v->txtNueva);
    Escribe(QStringLiteral("Clave1"));
    Tecla(Qt::Key_Tab);
    Escribe(QStringLiteral("Clave1"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Panel(), int(PanelAsistente::Terminado));
    EXPECT_FALSE(v->cmdSiguiente->isEnabled());
    EXPECT_TRUE(v->cmdFinalizar->isEnabled());
    EXPECT_TRUE(v->cmdFinalizar->isDefault());
    Alt('n');
    EXPECT_EQ(Panel(), int(PanelAsistente::Contraseña));
    EXPECT_FALSE(v->cmdFinalizar->isEnabled());
    // Nothing is typed again after going back: the boxes' contents are accepted as they stand.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Panel(), int(PanelAsistente::Terminado));
    EXPECT_EQ(fines, 0);
    Alt('f');
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(fines, 1);
}

TEST_F(Ventana, EscapeCierraUnaVezYTermina)
{
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(fines, 1);
    // Both calls come after Escape has already closed the window; the count must stay at 1.
    v->Termina();
    v->close();
    EXPECT_EQ(fines, 1);
}

TEST_F(Ventana, ElClienteEscribeLaCarpetaYVuelve)
{
    Tecla(Qt::Key_Return);
    v->optRedClient->setFocus();
    // Focus set from code does not check a radio button, so the choice is made explicitly.
    v->optRedClient->setChecked(true);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Panel(), int(PanelAsistente::CarpetaServidor));
    EXPECT_EQ(QApplication::focusWidget(), v->txtVelmoraSrvPath);
    // The box is still empty: one notice, and the focus stays there for the path to be typed.
    Tecla(Qt::Key_Return);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), v->txtVelmoraSrvPath);
    const QString servidor = tmp.Ruta(QStringLiteral("servidor"));
    // Made before its path is typed, since a folder that does not exist is one of the cases
    // message 14 refuses.
    QDir().mkpath(servidor);
    Escribe(servidor);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Panel(), int(PanelAsistente::RondaxoInstalado));
    // No driving school on this computer: that choice cannot be made.
    EXPECT_FALSE(v->optRondaxoSiAqui->isEnabled());
    EXPECT_TRUE(v->optRondaxoSi->isChecked());
    Alt('n');
    EXPECT_EQ(Panel(), int(PanelAsistente::CarpetaServidor));
    // Going back keeps the path typed.
    EXPECT_EQ(v->txtVelmoraSrvPath->text(), servidor);
}

TEST_F(Ventana, FotoDelPrimerPanel)
{
    const QString carpeta = qEnvironmentVariable("VELMORA_FOTOS");
    const QImage img = v->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // The picture is written only when the variable names a folder; otherwise the test just proves
    // that the window can be drawn.
    if (!carpeta.isEmpty())
        EXPECT_TRUE(img.save(QDir(carpeta).filePath(QStringLiteral("asistente-velmora.png"))));
}

} // namespace

namespace {

// A locale file of the wizard replaces the window's texts and messages and
// those of its start-up table.
TEST_F(AsistentePrueba, UnIdiomaCambiaLosTextosDelAsistente)
{
    const QByteArray datos = cFichero::Compone(
        QStringLiteral("Català"),
        {{QStringLiteral("frmVurarodovAvaraz2"),
          QStringLiteral("optRedSingle.Caption: Sense xarxa\r\nConsts(13): Cal indicar la carpeta del servidor.\r\n")},
         {QStringLiteral("Globales"), QStringLiteral("Consts(1): No s'ha trobat Velmora Tutor.\r\n")}});
    // Written before the language is initialised, which has to find it to select "ca".
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("prog/Locals/VurarodovAvaraz.ca.fc"), datos));
    cLocalize& loc = Asistente::InicializaIdiomaAsistente(QStringLiteral("ca"));
    EXPECT_EQ(loc.GetCurrentLocal(), QStringLiteral("ca"));
    EXPECT_EQ(Asistente::ConstGlobales(1), QStringLiteral("No s'ha trobat Velmora Tutor."));
    CargaOpciones();
    {
        FrmVurarodovAvaraz2 v(Opciones());
        EXPECT_EQ(v.optRedSingle->text(), QStringLiteral("Sense xarxa"));
        EXPECT_EQ(v.Logica().Const(13), QStringLiteral("Cal indicar la carpeta del servidor."));
        // Text 14 is not in the locale file, so it keeps its built-in Spanish wording.
        EXPECT_EQ(
            v.Logica().Const(14),
            QString::fromUtf16(u"La carpeta o recurso compartido seleccionado no existe o no contiene un servidor "
                               u"Velmora, o bien el equipo en el que está el servidor Velmora está apagado."));
    }
    // Global text 1 turns Spanish again, which shows that the replacement lasts only while the
    // language is selected.
    loc.SelectDefaultLocal();
    EXPECT_TRUE(Asistente::ConstGlobales(1).startsWith(QStringLiteral("No se ha podido encontrar")));
}

} // namespace
