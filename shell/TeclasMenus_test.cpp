// No two entries of one menu share an access key, in every menu the main
// window builds: the menu bar, its menus, the Actions menus and the menus
// popped up by the windows' buttons.
#include "shell/frmMainPrueba.h"
#include "ui/TeclasAcceso.h"

#include <QMenu>
#include <QMenuBar>

namespace {

class TeclasMenus : public Principal {};

TEST_F(TeclasMenus, NingunMenuRepiteUnaTecla)
{
    OpcionesPrincipal o;
    o.Debug = true; // every entry shows
    o.ActivarCursos = true;
    Crea(DerechosUsuario::Todos(), o);
    QStringList fallos;
    QMenu barra;
    barra.setTitle(QStringLiteral("(barra)"));
    for (QAction* a : f->menuBar()->actions()) barra.addAction(a);
    fallos << ConflictosTeclasMenu(&barra);
    const QList<QMenu*> menus = f->findChildren<QMenu*>();
    int conEntradas = 0;
    for (QMenu* m : menus) {
        // The menus of the child frames are Qt's own.
        if (m->objectName().isEmpty()) continue;
        emit m->aboutToShow();
        fallos << ConflictosTeclasMenu(m);
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->text().contains(u'&') && TeclaAcceso(a->text()).isNull())
                fallos << m->objectName() + QStringLiteral(": «&» suelto en ") + a->text();
        conEntradas += !m->actions().isEmpty();
    }
    EXPECT_GT(conEntradas, 10);
    EXPECT_TRUE(fallos.isEmpty()) << fallos.join(u'\n').toStdString();
}

// The tests window's Actions menu is reached by keyboard alone: each of its
// entries has a key of its own.
TEST_F(TeclasMenus, CadaEntradaDeLasAccionesDeTestsTieneTecla)
{
    Crea(DerechosUsuario::Todos(), OpcionesPrincipal{});
    QMenu* m = f->Menu(QStringLiteral("mnuAccTests"));
    ASSERT_TRUE(m);
    QStringList sinTecla;
    for (QAction* a : m->actions())
        if (!a->isSeparator() && TeclaAcceso(a->text()).isNull()) sinTecla << a->text();
    EXPECT_TRUE(sinTecla.isEmpty()) << sinTecla.join(u'\n').toStdString();
    EXPECT_TRUE(ConflictosTeclasMenu(m).isEmpty()) << ConflictosTeclasMenu(m).join(u'\n').toStdString();
}

TEST(TeclasAcceso, LaTeclaEsLaLetraTrasElAmpersand)
{
    EXPECT_EQ(TeclaAcceso(QStringLiteral("&Título:")), u't');
    EXPECT_EQ(TeclaAcceso(QStringLiteral("Cat&egorías")), u'e');
    EXPECT_EQ(TeclaAcceso(QStringLiteral("Pérez && Hijos")), QChar());
    EXPECT_EQ(TeclaAcceso(QStringLiteral("A && B &c")), u'c');
    EXPECT_EQ(TeclaAcceso(QStringLiteral("fin&")), QChar());
    EXPECT_EQ(TeclaAcceso(QStringLiteral("&Ñu")), u'ñ');
}

} // namespace
