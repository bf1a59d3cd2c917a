#include "ui/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Texts of Qt's file dialogs that its Spanish catalogues leave in English:
// the type column names folders, drives and links with these.
class TextosQueFaltan : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char*, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 || !texto)
            return {};
        static const struct {
            const char* ingles;
            const char16_t* español;
        } textos[] = {{"Folder", u"Carpeta"},
                      {"File Folder", u"Carpeta de archivos"},
                      {"Drive", u"Unidad"},
                      {"Shortcut", u"Acceso directo"},
                      {"Alias", u"Alias"},
                      {"Unknown", u"Desconocido"}};
        for (const auto& t : textos)
            if (qstrcmp(texto, t.ingles) == 0)
                return QString::fromUtf16(t.español);
        return {};
    }
};
} // namespace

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
    // Installed last, so asked first; it answers only what the catalogues miss.
    QCoreApplication::installTranslator(new TextosQueFaltan(app));
    return true;
}
