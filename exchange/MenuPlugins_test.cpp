// The Plugins menu of the real main window, filled and run through the host.
#include "exchange/cPluginManager.h"

#include "shell/frmMainPrueba.h"

#include <QFileInfo>
#include <QMenu>

namespace {

// Puts a plug-in manager behind the main window that the base fixture creates. The window must
// exist before the manager is installed, and teardown undoes the steps in reverse.
class MenuPlugins : public Principal {
protected:
    void SetUp() override
    {
        Principal::SetUp();
        Crea();
        auto e = cPluginManager::EntornoPrograma();
        // Plug-ins are looked for in the folder of the file CALC names, not in the program's own.
        e.Carpeta = [] { return QFileInfo(QStringLiteral(CALC)).absolutePath(); };
        g = std::make_unique<cPluginManager>(e);
        InstalaGestorPlugins(g.get());
    }
    void TearDown() override
    {
        // The program lets go of the manager before it unloads and is destroyed, so no pointer to
        // it is left behind.
        InstalaGestorPlugins(nullptr);
        g->UnloadAllPlugins();
        g.reset();
        Principal::TearDown();
    }
    QAction* Entrada(const QString& texto) const
    {
        for (QAction* a : f->Menu(QStringLiteral("mnuPlugins"))->actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
    std::unique_ptr<cPluginManager> g;
};

TEST_F(MenuPlugins, AFailingCommandIsShownAndTheProgramGoesOn)
{
    ASSERT_EQ(g->LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    g->AddMenuCommand(QStringLiteral("Falla"), QStringLiteral("Calc.Falla"));
    g->AddMenuCommand(QStringLiteral("Suma"), QStringLiteral("Calc.Sum 1 2"));
    ASSERT_NE(Entrada(QStringLiteral("Falla")), nullptr);
    Entrada(QStringLiteral("Falla"))->trigger();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(QStringLiteral("la orden falló")))
        << avisos.pedidas[0].mensaje.toStdString();
    EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(QStringLiteral("440")));
    // Emptied so that the event found below can only come from the Suma entry.
    qApp->setProperty("eventosPlugins", QStringList());
    Entrada(QStringLiteral("Suma"))->trigger();
    EXPECT_TRUE(
        qApp->property("eventosPlugins").toStringList().contains(QStringLiteral("Command Calc.Plugin: Sum 1 2")));
    // Still the one warning of the failed command: the second ran without adding another.
    EXPECT_EQ(avisos.pedidas.size(), 1u);
}

TEST_F(MenuPlugins, HostCommandsReachTheMainWindow)
{
    RegistraTodas();
    // "loadplugin" through the host loads and answers LastError.
    EXPECT_EQ(g->Execute(QStringLiteral("loadplugin Calc.Plugin")).toInt(), 0);
    // Positions count from 1, since 0 means the class is not loaded.
    EXPECT_EQ(g->FindPluginClass(QStringLiteral("Calc.Plugin")), 1);
    // The leading dot and the capitals make no difference to the command, and a failed load
    // answers its error number.
    EXPECT_EQ(g->Execute(QStringLiteral(".LOADPLUGIN Viejo.Plugin")).toInt(), 3);
    EXPECT_EQ(g->GetObject(QStringLiteral("FRMMAIN")), f.get());
    // A word of the main window's dispatcher, from a plug-in's own command.
    EXPECT_EQ(g->Execute(QStringLiteral("Calc.Host Tests")), QVariant(false));
    EXPECT_EQ(comandos, QStringList{"Tests|"});
}

} // namespace
