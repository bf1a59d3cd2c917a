// The main window drawn headless: the picture the README shows.
#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "platform/PictureBox.h"
#include "shell/PruebaShell.h"
#include "shell/frmMain.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

TEST(Captura, VentanaPrincipalConElMenuDeBienvenida)
{
    RegistraFuentes();
    AvisosDePrueba avisos;
    RegistroVentanas registro;
    FrmMain f(OpcionesPrincipal{}, &registro);
    f.PonDerechos(DerechosUsuario::Todos());
    f.ActualizaMenu();
    f.setWindowState(Qt::WindowNoState);
    f.resize(960, 640);
    f.show();
    Procesa();
    f.Tick();
    Procesa();
    ASSERT_NE(f.MenuBienvenida(), nullptr);
    f.MenuBienvenida()->picMenu->Pinta();
    // The pointer over the questions button: hot look and side picture.
    Mueve(f.MenuBienvenida()->picMenu, {90, 95}, Qt::NoButton);
    Procesa();

    const QImage img = f.grab().toImage();
    ASSERT_FALSE(img.isNull());
    // The welcome menu's picture sits in the middle of the workspace.
    QMdiSubWindow* marco = f.MarcoDe(f.MenuBienvenida());
    ASSERT_NE(marco, nullptr);
    const QPoint centro = marco->mapTo(&f, marco->rect().center());
    EXPECT_TRUE(f.rect().contains(centro));
    const QPoint boton = f.MenuBienvenida()->picMenu->mapTo(&f, QPoint(79 + 20, 88 + 15));
    EXPECT_NE(QColor(img.pixel(boton)), QColor(img.pixel(f.rect().center().x(), f.height() - 5)));

    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (!carpeta.isEmpty()) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(img.save(QDir(carpeta).filePath(QStringLiteral("ventana-principal.png"))));
    }
}
