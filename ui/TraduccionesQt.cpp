#include "ui/TraduccionesQt.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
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

// The date column of the file model, written in Spanish.
class FechasEspañol : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& indice, int papel) const override
    {
        if (papel == Qt::DisplayRole && indice.column() == 3)
            if (auto* m = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QDateTime d = m->lastModified(mapToSource(indice));
                if (d.isValid())
                    return QLocale(QLocale::Spanish, QLocale::Spain).toString(d, QLocale::ShortFormat);
            }
        return QIdentityProxyModel::data(indice, papel);
    }
};
} // namespace

void FechasEnEspañol(QFileDialog& dialogo)
{
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setProxyModel(new FechasEspañol(&dialogo));
}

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
