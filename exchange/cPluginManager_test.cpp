/*
 * Exercises cPluginManager with real plug-in libraries, from loading and command routing to
 * refusals, unloading in the middle of a command and the folder rules. The fixture builds a
 * manager whose hooks write into its own lists, and the plug-ins report what happens to them in a
 * property of the application. Tests compare return values with that log, where the order of
 * events shows when a library was really released. Each test starts with an empty log and a new
 * manager.
 */
#include "exchange/cPluginManager.h"

#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// CALC is the path of one built library; its folder serves as the plug-ins folder for most tests.
QString Carpeta()
{
    return QFileInfo(QStringLiteral(CALC)).absolutePath();
}

// A property of qApp can be reached from the test and from the loaded libraries alike, without
// either linking to the other.
QStringList Eventos()
{
    return qApp->property("eventosPlugins").toStringList();
}

class Anfitrion : public ::testing::Test {
protected:
    void SetUp() override
    {
        qApp->setProperty("eventosPlugins", QStringList());
        g = std::make_unique<cPluginManager>(Entorno(Carpeta()));
        InstalaGestorPlugins(g.get());
    }
    void TearDown() override
    {
        // Withdrawn before the manager is destroyed, so that no pointer to it stays registered.
        // The unload must be explicit, as the manager's destructor runs no UnInit.
        InstalaGestorPlugins(nullptr);
        g->UnloadAllPlugins();
        g.reset();
    }
    // Shares its name with the struct, which is why the type is written in full. The hooks capture
    // the fixture and must not be called after it is gone.
    cPluginManager::Entorno Entorno(const QString& carpeta)
    {
        cPluginManager::Entorno e;
        e.ComandoAnfitrion = [this](const QString& c) {
            anfitrion << c;
            return ComandoPlugin(c);
        };
        e.AñadeMenu = [this](const QString& c, const QString& o) { menu << c + u'|' + o; };
        e.QuitaMenu = [this](const QString& c) {
            // The bar is part of the comparison, so removing "Hola" leaves an entry such as
            // "Hola2|x" alone.
            menu.removeIf([&](const QString& m) { return m.startsWith(c + u'|'); });
        };
        e.Carpeta = [carpeta] { return carpeta; };
        return e;
    }
    // Counts whole entries that are equal, not entries that contain the text.
    int Cuenta(const QString& evento) const { return static_cast<int>(Eventos().count(evento)); }

    // Declared before the lists, it would outlive them; TearDown resets it while the lists its
    // hooks write to still exist.
    std::unique_ptr<cPluginManager> g;
    QStringList anfitrion;
    QStringList menu;
};

// The cases cover a name in another case, a dot after the space, an empty name, an unknown
// plug-in, an empty command and a plug-in that calls the host from inside its own command.
TEST_F(Anfitrion, RoutesCommandsByNameOrToTheHost)
{
    ASSERT_EQ(g->LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    struct Caso {
        const char* orden;
        QVariant esperado;
        const char* alAnfitrion; // what the host command interface received, "" none
    } casos[] = {
        {"cALC.Sum 1 2", 3, ""},
        {"sum 1.2", false, "sum 1.2"},
        {".gethostid", QStringLiteral("VelmoraPrf"), "gethostid"},
        {"Nadie.x", QVariant(), ""},
        {"Calc.", QString(), ""},
        {"Calc.Host .gethostid", QStringLiteral("VelmoraPrf"), "gethostid"},
    };
    for (const Caso& c : casos) {
        anfitrion.clear();
        const QVariant r = g->Execute(QString::fromUtf8(c.orden));
        EXPECT_EQ(r, c.esperado) << c.orden;
        // Checked besides equality, to tell the empty QVariant of an unknown plug-in from an
        // answer that holds a text.
        EXPECT_EQ(r.isNull(), c.esperado.isNull()) << c.orden;
        // Joined with a slash, so a command that reached the host twice would show up as a
        // difference too.
        EXPECT_EQ(anfitrion.join(u'/'), QString::fromUtf8(c.alAnfitrion)) << c.orden;
    }
    EXPECT_TRUE(Eventos().contains(QStringLiteral("Command Calc.Plugin: Sum 1 2")));
}

TEST_F(Anfitrion, LoadsOnceWhateverTheCase)
{
    EXPECT_EQ(g->LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    EXPECT_EQ(g->LoadPlugin(QStringLiteral("cALC.pLUGIN")), 0);
    EXPECT_EQ(g->Count(), 1);
    // One Init for two loads shows that the second stopped at the table.
    EXPECT_EQ(Cuenta(QStringLiteral("Init Calc.Plugin")), 1);
    EXPECT_EQ(g->Name(1), QStringLiteral("Calc"));
    EXPECT_EQ(g->Class(1), QStringLiteral("Calc.Plugin"));
    EXPECT_EQ(g->FindPlugin(QStringLiteral("CALC")), 1);
    EXPECT_EQ(g->FindPluginClass(QStringLiteral("calc.plugin")), 1);
    EXPECT_EQ(g->GetPlugin(QStringLiteral("CALC.PLUGIN")), g->Plugin(1));
    EXPECT_EQ(g->GetPlugin(QStringLiteral("Otro.Plugin")), nullptr);
    // The plug-in was handed the host before its Init.
    EXPECT_EQ(g->Plugin(1)->property("PluginManager").value<QObject*>(), g.get());
}

// The manager passes on the number Init returned, and gives 1 when Init throws or no library has
// the class. The last case accepts and gets an entry.
TEST_F(Anfitrion, RefusedAndFailedLoads)
{
    struct Caso {
        const char* clase;
        qint32 error;
        int entradas;
        const char* motivo;
    } casos[] = {
        {"Viejo.Plugin", 3, 0, "devolvió 3"},
        {"Ajeno.Plugin", 2, 0, "devolvió 2"},
        {"Cinco.Plugin", 5, 0, "devolvió 5"},
        {"Lanza.Plugin", 1, 0, "no arranca"},
        {"No.Existe", 1, 0, "No.Existe"},
        {"", 1, 0, ""},
        {"Mudo.Plugin", 0, 1, ""},
    };
    for (const Caso& c : casos) {
        qApp->setProperty("eventosPlugins", QStringList());
        const QString clase = QString::fromUtf8(c.clase);
        EXPECT_EQ(g->LoadPlugin(clase), c.error) << c.clase;
        EXPECT_EQ(g->LastError(), c.error) << c.clase;
        EXPECT_EQ(g->FindPluginClass(clase) != 0, c.entradas == 1) << c.clase;
        // An empty motivo is contained in any text, so those rows check nothing about the reason.
        EXPECT_TRUE(g->MotivoError().contains(QString::fromUtf8(c.motivo)))
            << c.clase << " " << g->MotivoError().toStdString();
        // A refused plug-in is released without UnInit.
        EXPECT_EQ(Cuenta(QStringLiteral("UnInit ") + clase), 0) << c.clase;
        // Only a class that has a library can report its object's end; "No.Existe" and the empty
        // class never had an object.
        if (c.error != 0 && clase.endsWith(QLatin1String(".Plugin"))) {
            EXPECT_EQ(Cuenta(QStringLiteral("Fin ") + clase), 1) << c.clase;
        }
        // Takes out the entry of a case that loaded, so the next one starts with an empty table.
        g->UnloadAllPlugins();
    }
    // A failure followed by a good load leaves 0.
    EXPECT_EQ(g->LoadPlugin(QStringLiteral("No.Existe")), 1);
    EXPECT_EQ(g->LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    EXPECT_EQ(g->LastError(), 0);
}

// Going to two digits shows that names are compared whole: "serie1" must not reach Serie11, nor
// the other way round. Both marks take n, so for 11 the order is "serie11.Eco 11".
TEST_F(Anfitrion, ElevenPluginsRouteByName)
{
    for (int n = 1; n <= 11; ++n)
        ASSERT_EQ(g->LoadPlugin(QStringLiteral("Serie%1.Plugin").arg(n)), 0) << n;
    EXPECT_EQ(g->Count(), 11);
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(g->Execute(QStringLiteral("serie%1.Eco %1").arg(n)).toString(), QStringLiteral("Eco %1").arg(n));
        EXPECT_TRUE(Eventos().contains(QStringLiteral("Command Serie%1.Plugin: Eco %1").arg(n)));
    }
}

// With the second of three gone, Serie3 moves from number 3 to 2, so a number kept from before an
// unload may point to another plug-in.
TEST_F(Anfitrion, UnloadingRenumbersTheLaterEntries)
{
    for (const char* c : {"Serie1.Plugin", "Serie2.Plugin", "Serie3.Plugin"})
        ASSERT_EQ(g->LoadPlugin(QString::fromUtf8(c)), 0);
    g->UnloadPlugin(QStringLiteral("SERIE2.plugin"));
    EXPECT_EQ(g->Count(), 2);
    EXPECT_EQ(g->Class(2), QStringLiteral("Serie3.Plugin"));
    EXPECT_EQ(g->FindPlugin(QStringLiteral("Serie3")), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("UnInit Serie2.Plugin")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("Fin Serie2.Plugin")), 1);
    EXPECT_TRUE(g->Execute(QStringLiteral("Serie2.x")).isNull());
    g->UnloadPlugin(QStringLiteral("Serie2.Plugin")); // nothing left to do
    EXPECT_EQ(Cuenta(QStringLiteral("UnInit Serie2.Plugin")), 1);
}

// The expected order is Command, UnInit, Sigue, Fin. UnloadPlugin runs inside Execute, so the
// entry goes at once but the object ends only when Execute leaves its own Llamada.
TEST_F(Anfitrion, APluginUnloadsItselfDuringItsCommand)
{
    ASSERT_EQ(g->LoadPlugin(QStringLiteral("Auto.Plugin")), 0);
    // It goes on running after its unload, so its library stays until the
    // command returns.
    EXPECT_EQ(g->Execute(QStringLiteral("Auto.Descarga")).toString(), QStringLiteral("sigo Auto"));
    EXPECT_EQ(g->Count(), 0);
    const QStringList e = Eventos();
    const auto orden = e.indexOf(QStringLiteral("Command Auto.Plugin: Descarga"));
    const auto salida = e.indexOf(QStringLiteral("UnInit Auto.Plugin"));
    const auto sigue = e.indexOf(QStringLiteral("Sigue Auto.Plugin"));
    const auto fin = e.indexOf(QStringLiteral("Fin Auto.Plugin"));
    // indexOf gives -1 for an event that is missing. With this one known to be present, each
    // "greater than" below also proves that its event occurred.
    ASSERT_GE(orden, 0);
    EXPECT_GT(salida, orden);
    EXPECT_GT(sigue, salida);
    EXPECT_GT(fin, sigue);
    // Loaded again afterwards, it is a fresh start.
    EXPECT_EQ(g->LoadPlugin(QStringLiteral("Auto.Plugin")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("Init Auto.Plugin")), 2);
}

// Calc is not running a command, yet its release waits as well: the queue is emptied only when the
// outermost call ends, whoever is in it.
TEST_F(Anfitrion, APluginUnloadsEveryPluginDuringItsCommand)
{
    ASSERT_EQ(g->LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    ASSERT_EQ(g->LoadPlugin(QStringLiteral("Auto.Plugin")), 0);
    EXPECT_EQ(g->Execute(QStringLiteral("Auto.DescargaTodo")).toString(), QStringLiteral("sigo Auto"));
    EXPECT_EQ(g->Count(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("UnInit Calc.Plugin")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("UnInit Auto.Plugin")), 1);
    const QStringList e = Eventos();
    EXPECT_GT(e.indexOf(QStringLiteral("Fin Auto.Plugin")), e.indexOf(QStringLiteral("Sigue Auto.Plugin")));
    EXPECT_GT(e.indexOf(QStringLiteral("Fin Calc.Plugin")), e.indexOf(QStringLiteral("Sigue Auto.Plugin")));
}

// The command's exception comes out as error 440 with its original text, as LlamaOrden converts
// it.
TEST_F(Anfitrion, ACommandThatThrowsReachesTheCaller)
{
    ASSERT_EQ(g->LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    try {
        g->Execute(QStringLiteral("Calc.Falla"));
        FAIL() << "no error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 440);
        EXPECT_EQ(e.Descripcion(), QStringLiteral("la orden falló"));
    }
    // The host goes on.
    EXPECT_EQ(g->Execute(QStringLiteral("Calc.Sum 2 2")).toInt(), 4);
}

// Uses a manager of its own with only the folder hook set, as a program without host commands
// would have.
TEST_F(Anfitrion, WithoutHostCommandsOnlyPluginsAnswer)
{
    cPluginManager::Entorno e;
    e.Carpeta = [] { return Carpeta(); };
    cPluginManager solo(e);
    // Without a dot the command is meant for the host, and with no hook for that the result is an
    // invalid QVariant.
    EXPECT_FALSE(solo.Execute(QStringLiteral("Preguntas")).isValid());
    EXPECT_EQ(solo.GetHostID(), QString());
    EXPECT_EQ(solo.GetObject(QStringLiteral("frmMain")), nullptr);
    ASSERT_EQ(solo.LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    EXPECT_EQ(solo.Execute(QStringLiteral("Calc.Sum 5")).toInt(), 5);
    solo.UnloadAllPlugins();
}

// Calls through the meta-object, the way plug-ins do, so it fails if a member loses its
// Q_INVOKABLE or changes its signature.
TEST_F(Anfitrion, HostMembersByName)
{
    QString id, version;
    ASSERT_TRUE(QMetaObject::invokeMethod(g.get(), "GetHostID", Q_RETURN_ARG(QString, id)));
    ASSERT_TRUE(QMetaObject::invokeMethod(g.get(), "GetHostVersion", Q_RETURN_ARG(QString, version)));
    EXPECT_EQ(id, QStringLiteral("VelmoraPrf"));
    // Asks only for three numbers with dots, so a new version does not break the test.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(g.get(), "AddMenuCommand", Q_ARG(QString, QStringLiteral("Hola")),
                                          Q_ARG(QString, QStringLiteral("Calc.Sum"))));
    EXPECT_EQ(menu, QStringList{QStringLiteral("Hola|Calc.Sum")});
    ASSERT_TRUE(QMetaObject::invokeMethod(g.get(), "DelMenuCommand", Q_ARG(QString, QStringLiteral("Hola"))));
    EXPECT_TRUE(menu.isEmpty());
    EXPECT_EQ(g->property("LastError").toInt(), 0);
}

TEST_F(Anfitrion, ConfiguringAPlugin)
{
    for (const char* c : {"Calc.Plugin", "Mudo.Plugin", "Auto.Plugin"})
        ASSERT_EQ(g->LoadPlugin(QString::fromUtf8(c)), 0);
    EXPECT_TRUE(g->Configura(QStringLiteral("calc.plugin")));
    EXPECT_EQ(Cuenta(QStringLiteral("Configure Calc.Plugin")), 1);
    EXPECT_FALSE(g->Configura(QStringLiteral("Mudo.Plugin"))); // has none
    EXPECT_FALSE(g->Configura(QStringLiteral("Auto.Plugin"))); // raises
    EXPECT_FALSE(g->Configura(QStringLiteral("Nadie.Plugin")));
}

// The link leads to a good library but is refused, and neither the other class's library nor the
// text file stands in for it. Once a real copy takes the link's place under the same name, the
// load succeeds.
TEST_F(Anfitrion, OnlyRegularLibrariesOfTheFolderLoad)
{
    CarpetaTemporal t;
    ASSERT_TRUE(QFile::link(QStringLiteral(CALC), t.Ruta("calc.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(INIT3), t.Ruta("no-es-calc.so")));
    t.Escribe("basura.so", "esto no es una biblioteca");
    cPluginManager otro(Entorno(t.Ruta()));
    EXPECT_EQ(otro.LoadPlugin(QStringLiteral("Calc.Plugin")), 1);
    ASSERT_TRUE(QFile::remove(t.Ruta("calc.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CALC), t.Ruta("calc.so")));
    EXPECT_EQ(otro.LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    // Releases the library before the temporary folder goes; t is declared first and so outlives
    // otro.
    otro.UnloadAllPlugins();
}

} // namespace
