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

TEST(TraduccionesQt, ElTipoDeUnaCarpetaEnLosDialogosDeArchivos)
{
    if (!QTranslator().load(QStringLiteral("qt_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Spanish catalogues are not installed";
    ASSERT_TRUE(CargaTraduccionesQt());
    // The catalogues lack this context; the type column of a file dialog reads it.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("Carpeta"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Drive"), QStringLiteral("Unidad"));
    // What the catalogues have is still theirs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Otra cosa"), QStringLiteral("Otra cosa"));
}
