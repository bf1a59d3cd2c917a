/*
 * Tests the handover with both ends of the link in one process, joined by a socket name in a
 * temporary folder. The first end listens and its dispatcher records each command with its
 * argument, while message boxes are collected instead of shown. The cases cover a package file, a
 * database file and a link nobody answers.
 */
#include "shell/EnlaceDDE.h"

#include "platform/Avisos.h"
#include "platform/EnlaceInstancia.h"
#include "shell/Globales.h"
#include "testsupport/Prueba.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
using Recibidos = std::vector<std::pair<QString, QString>>;
}

TEST(EntregaAInstancia, ActivarEImportarConRutaAbsoluta)
{
    CarpetaTemporal tmp;
    const QString nombre = tmp.Ruta(QStringLiteral("tutor.sock"));
    EnlaceInstancia primera(nombre);
    // The first end has to listen before the second one tries, or the second would not find the
    // name taken.
    ASSERT_EQ(primera.Escucha(), EnlaceInstancia::Estado::Primera);
    Recibidos recibidos;
    primera.FijaDespachador([&](const QString& p, const QString& a) { recibidos.emplace_back(p, a); });

    AvisosDePrueba avisos;
    EnlaceInstancia segunda(nombre);
    ASSERT_EQ(segunda.Escucha(), EnlaceInstancia::Estado::OtraInstancia);
    EntregaAInstanciaPrevia(segunda, QStringLiteral("Mis paquetes/Tema 1.pkg"), QStringLiteral("/home/ana"));
    EXPECT_TRUE(avisos.pedidas.empty());
    ASSERT_EQ(recibidos.size(), 2u);
    EXPECT_EQ(recibidos[0].first, QStringLiteral("Activar"));
    EXPECT_EQ(recibidos[1].first, QStringLiteral("Importar"));
    // The relative path is joined to the starting folder, and its spaces survive: only the first
    // space parts the command from its argument.
    EXPECT_EQ(recibidos[1].second, QStringLiteral("/home/ana/Mis paquetes/Tema 1.pkg"));

    // Without a file only "Activar".
    recibidos.clear();
    EntregaAInstanciaPrevia(segunda, QString(), QStringLiteral("/home/ana"));
    ASSERT_EQ(recibidos.size(), 1u);
}

TEST(EntregaAInstancia, UnaBaseDeDatosNoSeEntrega)
{
    CarpetaTemporal tmp;
    const QString nombre = tmp.Ruta(QStringLiteral("tutor.sock"));
    EnlaceInstancia primera(nombre);
    ASSERT_EQ(primera.Escucha(), EnlaceInstancia::Estado::Primera);
    Recibidos recibidos;
    primera.FijaDespachador([&](const QString& p, const QString& a) { recibidos.emplace_back(p, a); });

    AvisosDePrueba avisos;
    // This sender never calls Escucha, which sending does not need. The upper-case extension
    // checks that the comparison ignores case.
    EntregaAInstanciaPrevia(EnlaceInstancia(nombre), QStringLiteral("/srv/Otra.MDB"), QStringLiteral("/"));
    ASSERT_EQ(recibidos.size(), 1u);
    EXPECT_EQ(recibidos[0].first, QStringLiteral("Activar"));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, Globales::Consts(44));
    EXPECT_EQ(avisos.pedidas[0].estilo, 0);
    EXPECT_EQ(avisos.pedidas[0].titulo, TituloAplicacion());
}

TEST(EntregaAInstancia, SinRespuestaUnAvisoPorOrden)
{
    CarpetaTemporal tmp;
    AvisosDePrueba avisos;
    // With no listener both commands fail, and each raises its own notice.
    EntregaAInstanciaPrevia(EnlaceInstancia(tmp.Ruta(QStringLiteral("nadie.sock"))), QStringLiteral("/a.pkg"),
                            QStringLiteral("/"));
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("No se ha podido establecer una comunicación DDE con ") + TituloAplicacion() + u'.');
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Comando DDE"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 16);
}
