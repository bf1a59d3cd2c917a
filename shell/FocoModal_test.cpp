// The keyboard inside the child windows: what a closing dialog gives back and
// whose access keys win.
#include "shell/frmMainPrueba.h"
#include "shell/Globales.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A child window with two boxes and a check box on A.
class VentanaConCajas : public VentanaDePrueba {
public:
    VentanaConCajas(const QString& nombre, const QString& titulo) : VentanaDePrueba(nombre, titulo)
    {
        auto* v = new QVBoxLayout(this);
        for (QLineEdit*& c : cajas) {
            c = new QLineEdit(this);
            v->addWidget(c);
        }
        marca = new QCheckBox(QStringLiteral("&A"), this);
        v->addWidget(marca);
        etiqueta = new QLabel(QStringLiteral("&Título:"), this);
        etiqueta->setBuddy(cajas[0]);
        v->addWidget(etiqueta);
    }
    QLineEdit* cajas[2]{};
    QCheckBox* marca = nullptr;
    QLabel* etiqueta = nullptr;
};

class TecladoHijas : public Principal {
protected:
    void SetUp() override
    {
        Principal::SetUp();
        for (auto [nombre, titulo] : {std::pair{u"frmUna", u"Una"}, std::pair{u"frmDos", u"Dos"}, std::pair{u"frmTres", u"Tres"}})
            registro.RegistraVentana(QString::fromUtf16(nombre), ModoVentana::HijaMdi,
                                     [n = QString::fromUtf16(nombre), t = QString::fromUtf16(titulo)](FrmMain&) {
                                         return new VentanaConCajas(n, t);
                                     });
        Crea();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        for (const char16_t* n : {u"frmUna", u"frmDos", u"frmTres"}) f->AbreVentana(QString::fromUtf16(n));
    }
    VentanaConCajas* Hija(const char16_t* n) const { return Abierta<VentanaConCajas>(QString::fromUtf16(n)); }
    // Runs a modal dialog that, while open, runs durante.
    void Dialogo(const std::function<void()>& durante)
    {
        QDialog d(f.get());
        d.setWindowModality(Qt::ApplicationModal);
        auto* c = new QLineEdit(&d);
        QTimer::singleShot(0, &d, [&] {
            c->setFocus();
            durante();
            d.accept();
        });
        d.exec();
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

// A long run disables the main window, which hands the focus to another
// child; enabled again, the window and the control the run started from have
// it back.
TEST_F(TecladoHijas, TrasDeshabilitarLaPrincipalVuelveElFoco)
{
    FijaVentanaPrincipal(f.get());
    VentanaConCajas* dos = Hija(u"frmDos");
    f->Area()->setActiveSubWindow(f->MarcoDe(dos));
    dos->cajas[1]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dos->cajas[1]);
    HabilitaVentanaPrincipal(false);
    QApplication::processEvents();
    f->Area()->setActiveSubWindow(f->MarcoDe(Hija(u"frmTres")));
    HabilitaVentanaPrincipal(true);
    QApplication::processEvents();
    EXPECT_EQ(f->VentanaActiva(), dos);
    EXPECT_EQ(QApplication::focusWidget(), dos->cajas[1]);
    FijaVentanaPrincipal(nullptr);
}

TEST_F(TecladoHijas, AlCerrarUnDialogoVuelveLaVentanaQueLoAbrio)
{
    VentanaConCajas* dos = Hija(u"frmDos");
    f->Area()->setActiveSubWindow(f->MarcoDe(dos));
    dos->cajas[1]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dos->cajas[1]);
    // The work behind the dialog brings another window forward.
    Dialogo([&] { f->Area()->setActiveSubWindow(f->MarcoDe(Hija(u"frmTres"))); });
    EXPECT_EQ(f->VentanaActiva(), dos);
    EXPECT_EQ(QApplication::focusWidget(), dos->cajas[1]);
    // A prompt of the seam, a second time, from the first window.
    VentanaConCajas* una = Hija(u"frmUna");
    f->Area()->setActiveSubWindow(f->MarcoDe(una));
    una->cajas[0]->setFocus();
    Dialogo([&] { f->Area()->setActiveSubWindow(f->MarcoDe(dos)); });
    EXPECT_EQ(f->VentanaActiva(), una);
    EXPECT_EQ(QApplication::focusWidget(), una->cajas[0]);
    // A dialog whose command opens a window on purpose leaves that one in front.
    Dialogo([&] { f->AbreVentana(QStringLiteral("frmTres")); });
    EXPECT_EQ(f->VentanaActiva(), Hija(u"frmTres"));
}

TEST_F(TecladoHijas, ElFocoQueElCodigoEligeEnSuVentanaSeQueda)
{
    // A refusal sends the teacher to the box to mend, in the same window.
    VentanaConCajas* dos = Hija(u"frmDos");
    f->Area()->setActiveSubWindow(f->MarcoDe(dos));
    dos->cajas[0]->setFocus();
    QDialog d(f.get());
    d.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &d, [&] { d.accept(); });
    d.exec();
    dos->cajas[1]->setFocus();
    QTest::qWait(50);
    EXPECT_EQ(f->VentanaActiva(), dos);
    EXPECT_EQ(QApplication::focusWidget(), dos->cajas[1]);
    // Inside a dialog, after a message of its own.
    QDialog externo(f.get());
    externo.setWindowModality(Qt::ApplicationModal);
    auto* a = new QLineEdit(&externo);
    auto* b = new QLineEdit(&externo);
    auto* capa = new QVBoxLayout(&externo);
    capa->addWidget(a);
    capa->addWidget(b);
    QWidget* focoFinal = nullptr;
    QTimer::singleShot(0, &externo, [&] {
        a->setFocus();
        QDialog mensaje(&externo);
        mensaje.setWindowModality(Qt::ApplicationModal);
        QTimer::singleShot(0, &mensaje, [&] { mensaje.accept(); });
        mensaje.exec();
        b->setFocus();
        QTest::qWait(50);
        focoFinal = externo.focusWidget();
        externo.accept();
    });
    externo.exec();
    EXPECT_EQ(focoFinal, b);
}

TEST_F(TecladoHijas, UnDialogoDentroDeOtroDevuelveElFocoAlPrimero)
{
    VentanaConCajas* dos = Hija(u"frmDos");
    f->Area()->setActiveSubWindow(f->MarcoDe(dos));
    dos->cajas[0]->setFocus();
    QLineEdit* interior = nullptr;
    QWidget* focoTrasElSegundo = nullptr;
    Dialogo([&] {
        interior = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QDialog segundo(QApplication::activeModalWidget());
        segundo.setWindowModality(Qt::ApplicationModal);
        QTimer::singleShot(0, &segundo, [&] { segundo.accept(); });
        segundo.exec();
        QTest::qWait(50);
        focoTrasElSegundo = interior ? interior->window()->focusWidget() : nullptr;
    });
    ASSERT_NE(interior, nullptr);
    EXPECT_EQ(focoTrasElSegundo, interior);
    EXPECT_EQ(QApplication::focusWidget(), dos->cajas[0]);
}

TEST_F(TecladoHijas, UnAvisoTrasCerrarseElDialogoDevuelveElFocoALaVentana)
{
    // A waiting dialog closes and the work behind it ends with a notice shown
    // at once, before the main window is active again.
    VentanaConCajas* dos = Hija(u"frmDos");
    f->Area()->setActiveSubWindow(f->MarcoDe(dos));
    dos->cajas[1]->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dos->cajas[1]);
    QDialog espera(f.get());
    espera.setWindowModality(Qt::ApplicationModal);
    auto* c = new QLineEdit(&espera);
    QTimer::singleShot(0, &espera, [&] {
        c->setFocus();
        espera.accept();
    });
    espera.exec();
    if (QWidget* w = QApplication::focusWidget(); w && w->window() == f.get()) w->clearFocus();
    QDialog aviso(f.get());
    aviso.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &aviso, [&] { aviso.accept(); });
    aviso.exec();
    QTest::qWait(50);
    EXPECT_EQ(f->VentanaActiva(), dos);
    EXPECT_EQ(QApplication::focusWidget(), dos->cajas[1]);
}

TEST_F(TecladoHijas, LasTeclasDeAccesoDeLaHijaGananAlMenu)
{
    VentanaConCajas* dos = Hija(u"frmDos");
    f->Area()->setActiveSubWindow(f->MarcoDe(dos));
    dos->cajas[1]->setFocus();
    // Alt+A marks the box, the "Archivo" menu stays closed.
    QTest::keyClick(dos->cajas[1], Qt::Key_A, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_TRUE(dos->marca->isChecked());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(dos->cajas[1]->text().isEmpty());
    // A label's key leads to its own box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dos->cajas[0]);
    // A key the window does not use still opens the main menu ("Herramientas").
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    QTest::qWait(50);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuHerrams"));
    menu->close();
    // A disabled box leaves its key to the menu.
    dos->marca->setEnabled(false);
    QTest::keyClick(dos->cajas[0], Qt::Key_A, Qt::AltModifier);
    QTest::qWait(50);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("mnuArchivo"));
    menu->close();
}

} // namespace
