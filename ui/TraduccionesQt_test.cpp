#include "ui/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(TraduccionesQt, LosBotonesDeQtHablanEspañol)
{
    if (!QTranslator().load(QStringLiteral("qt_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Spanish catalogues are not installed";
    ASSERT_TRUE(CargaTraduccionesQt());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}
