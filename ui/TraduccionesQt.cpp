#include "ui/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool CargaTraduccionesQt()
{
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    auto* t = new QTranslator(app);
    // "qt_es" gathers the catalogues of every Qt module.
    if (!t->load(QStringLiteral("qt_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}
