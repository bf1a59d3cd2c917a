#include "shell/cmdLine.h"

#include <gtest/gtest.h>

#include <map>

namespace {
struct Caso {
    const char* linea;
    std::map<QString, QString> opciones; // name as asked → value
    const char* archivo;
    int cuenta;
};

QString U(const char* s)
{
    return QString::fromUtf8(s);
}
}

TEST(LineaComandos, TablaDeCasos)
{
    const Caso casos[] = {
        {"", {}, "", 0},
        // Quoted value with blanks; the option after it is still read.
        {"/fdd:\"/media/mi disco\" /debug", {{"fdd", "/media/mi disco"}, {"debug", ""}}, "", 2},
        // "-" and "/" interchangeable, names without regard to case, values keep theirs.
        {"-UNAME:Ana /PassWd:SeCreto", {{"uname", "Ana"}, {"passwd", "SeCreto"}}, "", 2},
        // A value holding a colon keeps everything after the first one.
        {"/fdd:C:\\Paquetes", {{"fdd", "C:\\Paquetes"}}, "", 1},
        // Blank before the colon: an option without a value, then one with.
        {"/oldlogin /uname:pepe", {{"oldlogin", ""}, {"uname", "pepe"}}, "", 2},
        // An absolute Linux path is the file, not an option.
        {"/home/ana/Mis paquetes/a.pkg", {}, "/home/ana/Mis paquetes/a.pkg", 0},
        {"/debug /home/ana/a.pkg", {{"debug", ""}}, "/home/ana/a.pkg", 1},
        {"/?", {{"?", ""}}, "", 1},
        // A "/" word that only begins like a known name is a path.
        {"/debugger/x.pkg", {}, "/debugger/x.pkg", 0},
        {"/langs/a.mdb", {}, "/langs/a.mdb", 0},
        // An option after the file argument stays part of it.
        {"a.pkg /debug", {}, "a.pkg /debug", 0},
        // A quoted file followed by more text: only the quoted part.
        {"/selbd \"/tmp/x y.mdb\" resto", {{"selbd", ""}}, "/tmp/x y.mdb", 1},
        // An unclosed quote runs to the end.
        {"/lang:\"es", {{"lang", "es"}}, "", 1},
        {"\"/tmp/sin cierre.pkg", {}, "/tmp/sin cierre.pkg", 0},
        // Tabs are not separators.
        {"/lang:es\t/debug", {{"lang", "es\t/debug"}}, "", 1},
        // The same option twice: the first value.
        {"/lang:fr /lang:en", {{"lang", "fr"}}, "", 2},
        // Extra blanks between options.
        {"-debug    -fastexit   x.pkg", {{"debug", ""}, {"fastexit", ""}}, "x.pkg", 2},
        // An empty value.
        {"/fdd: /debug", {{"fdd", ""}, {"debug", ""}}, "", 2},
    };
    for (const Caso& c : casos) {
        AnalizaLineaComandos(U(c.linea));
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(NumOpciones(), c.cuenta);
        for (const auto& [nombre, valor] : c.opciones) {
            EXPECT_TRUE(ExisteOpcion(nombre)) << nombre.toStdString();
            EXPECT_EQ(ValorOpcion(nombre), valor) << nombre.toStdString();
        }
        EXPECT_EQ(ArchivoLineaComandos(), U(c.archivo));
    }
}

TEST(LineaComandos, OnceOpcionesLaUndecimaEsElArchivo)
{
    AnalizaLineaComandos(QStringLiteral("-a -b -c -d -e -f -g -h -i -j -k x.pkg"));
    EXPECT_EQ(NumOpciones(), 10);
    EXPECT_TRUE(ExisteOpcion(QStringLiteral("j")));
    EXPECT_FALSE(ExisteOpcion(QStringLiteral("k")));
    EXPECT_EQ(ArchivoLineaComandos(), QStringLiteral("-k x.pkg"));
}

TEST(LineaComandos, UnaSegundaLecturaEmpiezaDeCero)
{
    AnalizaLineaComandos(QStringLiteral("/debug a.pkg"));
    AnalizaLineaComandos(QStringLiteral("/lang:es"));
    EXPECT_FALSE(ExisteOpcion(QStringLiteral("debug")));
    EXPECT_EQ(ArchivoLineaComandos(), QString());
    EXPECT_EQ(ValorOpcion(QStringLiteral("nada")), QString());
}

TEST(LineaComandos, ArgumentosDelSistemaComoUnaLinea)
{
    // What the system hands over, one word per argument.
    const QStringList args = {QStringLiteral("/fdd:/media/mi disco"), QStringLiteral("-debug"),
                              QStringLiteral("/home/ana/Mis paquetes/a b.pkg")};
    AnalizaLineaComandos(LineaDeArgumentos(args));
    EXPECT_EQ(ValorOpcion(QStringLiteral("fdd")), QStringLiteral("/media/mi disco"));
    EXPECT_TRUE(ExisteOpcion(QStringLiteral("debug")));
    EXPECT_EQ(ArchivoLineaComandos(), QStringLiteral("/home/ana/Mis paquetes/a b.pkg"));
}

TEST(LineaComandos, ArchivoRelativoHechoAbsoluto)
{
    EXPECT_EQ(ArchivoAbsoluto(QStringLiteral("a b.pkg"), QStringLiteral("/home/ana")),
              QStringLiteral("/home/ana/a b.pkg"));
    EXPECT_EQ(ArchivoAbsoluto(QStringLiteral("../x/./y.pkg"), QStringLiteral("/home/ana")),
              QStringLiteral("/home/x/y.pkg"));
    EXPECT_EQ(ArchivoAbsoluto(QStringLiteral("/srv/p.pkg"), QStringLiteral("/home/ana")),
              QStringLiteral("/srv/p.pkg"));
    EXPECT_EQ(ArchivoAbsoluto(QString(), QStringLiteral("/home/ana")), QString());
}
