#include "shell/frmAcercaDe.h"

#include "testsupport/Prueba.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The About box of each program, with the system information button and
// without it: as tall as what it shows, no empty band between the text and
// the line above the buttons, and as wide as its design, the text beside
// the icon.
TEST(AcercaDe, LaVentanaEsTanAltaComoLoQueMuestra)
{
    const QByteArray path = qgetenv("PATH");
    CarpetaTemporal bin;
    qputenv("PATH", bin.Ruta().toLocal8Bit());
    for (const bool conInfo : {false, true}) {
        if (conInfo) {
            QFile programa(bin.Ruta(FrmAcercaDe::ProgramasInfoSistema().value(0)));
            ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
            programa.write("#!/bin/sh\n");
            programa.close();
            programa.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        for (const char* titulo : {"Velmora Tutor", "Configurar Velmora"}) {
            SCOPED_TRACE(std::string(titulo) + (conInfo ? ", con información del sistema" : ""));
            FrmAcercaDe a(nullptr, QString::fromUtf8(titulo), TextoVersion(2, 10, 0));
            a.show();
            QApplication::processEvents();
            EXPECT_EQ(a.cmdSysInfo->isVisible(), conInfo);
            EXPECT_EQ(a.minimumSize(), a.size());
            EXPECT_EQ(a.maximumSize(), a.size());
            EXPECT_GE(a.width(), 403);
            EXPECT_GE(a.height(), a.minimumSizeHint().height());
            EXPECT_LE(a.height(), a.sizeHint().height() + 8);
            // The line sits under the description, one row's spacing apart.
            const auto* linea = a.findChild<QWidget*>(QStringLiteral("Line1"));
            ASSERT_NE(linea, nullptr);
            const int hueco = linea->geometry().top() - a.lblDescription->geometry().bottom();
            EXPECT_LE(hueco, 3 * a.layout()->spacing() + 8) << hueco;
            const int aparte = a.lblTitle->geometry().left() - a.picIcon->geometry().right();
            EXPECT_LE(aparte, 3 * a.layout()->spacing() + 8) << aparte;
        }
    }
    qputenv("PATH", path);
}

} // namespace
