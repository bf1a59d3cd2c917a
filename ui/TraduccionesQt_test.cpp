/*
 * Checks the Spanish texts that CargaTraduccionesQt() gives to Qt's own widgets and the date
 * column that FechasEnEspañol() sets up in a file dialog. The first two tests need Qt's installed
 * catalogues and skip without them; the third needs none, as its dates come from QLocale.
 * Translators installed by a test stay on the application for those that follow.
 */
#include "ui/TraduccionesQt.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QAbstractProxyModel>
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
    // A text unknown to both the added translator and the catalogues comes back as it was given.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Otra cosa"), QStringLiteral("Otra cosa"));
}

// The file dialog's date column speaks Spanish whatever the machine's locale.
TEST(TraduccionesQt, LaFechaDeLosDialogosDeArchivosEnEspañol)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("nota.txt"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file must be open for setFileTime(); the block closes it before the dialog reads the
        // folder.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(9, 30)), QFileDevice::FileModificationTime));
    }
    QFileDialog d(nullptr, QStringLiteral("Guardar"), dir.path());
    FechasEnEspañol(d);
    auto* proxy = d.proxyModel();
    ASSERT_NE(proxy, nullptr);
    auto* modelo = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(modelo, nullptr);
    QModelIndex i = modelo->index(ruta);
    // The file model reads folders in another thread and delivers the rows through events. Up to
    // 200 rounds of about 20 ms at most limit the wait to some four seconds.
    for (int n = 0; n < 200 && modelo->rowCount(modelo->parent(i)) == 0; ++n) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        i = modelo->index(ruta);
    }
    ASSERT_TRUE(i.isValid());
    // Column 3 is read through the proxy, because that is where the Spanish date is written.
    const QString fecha = proxy->mapFromSource(i.siblingAtColumn(3)).data().toString();
    EXPECT_EQ(fecha, QLocale(QLocale::Spanish, QLocale::Spain).toString(modelo->lastModified(i), QLocale::ShortFormat));
    // Day first: a month-first date would start with "12/15".
    EXPECT_TRUE(fecha.startsWith(QStringLiteral("15/12/"))) << fecha.toStdString();
    EXPECT_FALSE(fecha.contains(QStringLiteral("Dec"))) << fecha.toStdString();
}
