// Who owns the prompts the program shows.
#include "ui/AvisosQt.h"

#include "ui/ContextoUI.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
struct PrincipalDePrueba {
    PrincipalDePrueba() { ContextoUI::PonVentanaPrincipal(&ventana); }
    ~PrincipalDePrueba() { ContextoUI::PonVentanaPrincipal(nullptr); }
    QWidget ventana;
};
} // namespace

// A prompt raised while a modal window is open (the login window at start-up,
// which stays above the others) belongs to that window, so it shows in front
// of it instead of behind it.
TEST(AvisosVentanas, ElDueñoEsLaVentanaModalAbierta)
{
    PrincipalDePrueba principal;
    Peticion p;
    EXPECT_EQ(DueñoDeAviso(p), &principal.ventana);

    QDialog modal;
    modal.setModal(true);
    modal.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    EXPECT_EQ(DueñoDeAviso(p), &modal);

    QWidget otro;
    p.dueño = &otro;
    EXPECT_EQ(DueñoDeAviso(p), &otro); // the one asked for wins
    modal.hide();
    p.dueño = nullptr;
    EXPECT_EQ(DueñoDeAviso(p), &principal.ventana);
}
