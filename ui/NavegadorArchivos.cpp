#include "ui/NavegadorArchivos.h"

#include "runtime/FileFunction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {
constexpr int kClase = Qt::UserRole;
constexpr int kRuta = Qt::UserRole + 1;
constexpr int kNivel = Qt::UserRole + 2;
constexpr int kSangria = 12;

// Indents each row by its level.
class DelegadoNiveles : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QStyleOptionViewItem op(o);
        const int dx = i.data(kNivel).toInt() * kSangria;
        if (op.state & QStyle::State_Selected)
            p->fillRect(op.rect, op.palette.highlight());
        op.rect.adjust(dx, 0, 0, 0);
        QStyledItemDelegate::paint(p, op, i);
    }
};

QStringList Ordena(QStringList nombres)
{
    std::stable_sort(nombres.begin(), nombres.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return nombres;
}
} // namespace

NavegadorArchivos::NavegadorArchivos(QWidget* padre) : QListWidget(padre)
{
    setItemDelegate(new DelegadoNiveles(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    ruta_ = QCoreApplication::applicationDirPath();
    connect(this, &QListWidget::currentRowChanged, this, [this](int) { emit Click(); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        setCurrentItem(it);
        AbreSeleccion();
    });
    Refresh();
}

void NavegadorArchivos::SetFileIcon(const QIcon& icono)
{
    iconoArchivo_ = icono;
    Refresh();
}

void NavegadorArchivos::SetFilter(const QString& filtro)
{
    filtro_ = filtro;
    Refresh();
}

void NavegadorArchivos::SetPath(const QString& ruta)
{
    if (ruta.isEmpty() || ExisteCarpeta(ruta)) {
        ruta_ = ruta;
        Refresh();
        return;
    }
    const QFileInfo fi(ruta);
    if (fi.isFile()) {
        ruta_ = fi.absolutePath();
        Refresh();
        const QString nombre = fi.fileName().toLower();
        for (int i = 0; i < count(); ++i) {
            if (item(i)->text().toLower() == nombre) {
                setCurrentRow(i);
                scrollToItem(item(i));
                break;
            }
        }
    }
}

void NavegadorArchivos::Añade(const QString& texto, int clase, const QString& ruta, int nivel, int fila)
{
    auto* it = new QListWidgetItem(texto);
    QStyle* st = QApplication::style();
    switch (clase) {
    case MiPC: it->setIcon(st->standardIcon(QStyle::SP_ComputerIcon)); break;
    case Unidad: it->setIcon(st->standardIcon(QStyle::SP_DriveHDIcon)); break;
    case Carpeta: it->setIcon(st->standardIcon(QStyle::SP_DirIcon)); break;
    case Archivo:
        it->setIcon(iconoArchivo_.isNull() ? st->standardIcon(QStyle::SP_FileIcon) : iconoArchivo_);
        break;
    }
    it->setData(kClase, clase);
    it->setData(kRuta, ruta);
    it->setData(kNivel, nivel);
    if (fila < 0)
        addItem(it);
    else
        insertItem(fila, it);
}

void NavegadorArchivos::Refresh()
{
    setUpdatesEnabled(false);
    QSignalBlocker bloqueo(this);
    clear();
    Añade(QStringLiteral("Mi PC"), MiPC, QString(), 0);
    if (ruta_.isEmpty()) {
        Añade(QStringLiteral("/"), Unidad, QStringLiteral("/"), 1);
        const QString casa = QDir::homePath();
        if (casa != QLatin1String("/"))
            Añade(casa, Unidad, casa, 1);
        setCurrentRow(0);
        setUpdatesEnabled(true);
        bloqueo.unblock();
        emit Click();
        return;
    }
    // The path from the root down to the folder shown.
    const QString limpia = QDir::cleanPath(QDir(ruta_).absolutePath());
    const QStringList partes = limpia.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Añade(QStringLiteral("/"), Unidad, QStringLiteral("/"), 1);
    QString acumulada;
    for (int i = 0; i < partes.size(); ++i) {
        acumulada += QLatin1Char('/') + partes[i];
        Añade(partes[i], Carpeta, acumulada, i + 2);
    }
    const int filaActual = count() - 1;
    const int nivelContenido = int(partes.size()) + 2;

    const QDir dir(limpia);
    QStringList carpetas;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort))
        if (!fi.fileName().startsWith(QLatin1Char('.')) && !fi.isHidden())
            carpetas << fi.fileName();
    for (const QString& n : Ordena(carpetas))
        Añade(n, Carpeta, UneRuta(limpia, n), nivelContenido);

    if (!filtro_.isEmpty()) {
        QStringList archivos;
        int cuenta = 0;
        const QStringList patrones = filtro_.split(QLatin1Char(';'));
        for (int k = 0; k < patrones.size() && cuenta < kLimiteArchivos; ++k) {
            const QString& pat = patrones[k];
            if (pat.isEmpty() && k == patrones.size() - 1 && k > 0)
                break; // a ";" at the end adds nothing
            QDir d(limpia);
            d.setNameFilters({pat.isEmpty() ? QStringLiteral("*") : pat});
            for (const QFileInfo& fi : d.entryInfoList(QDir::Files, QDir::NoSort)) {
                if (++cuenta > kLimiteArchivos)
                    break;
                if (!archivos.contains(fi.fileName()))
                    archivos << fi.fileName();
            }
        }
        for (const QString& n : Ordena(archivos))
            Añade(n, Archivo, UneRuta(limpia, n), nivelContenido);
    }
    setCurrentRow(filaActual);
    setUpdatesEnabled(true);
    bloqueo.unblock();
    emit Click();
}

void NavegadorArchivos::GetInfo(int indice, int& clase, QString& ruta) const
{
    const QListWidgetItem* it = item(indice);
    if (!it) {
        clase = Ninguna;
        ruta.clear();
        return;
    }
    clase = it->data(kClase).toInt();
    ruta = it->data(kRuta).toString();
}

QString NavegadorArchivos::GetPath(int indice) const
{
    const QListWidgetItem* it = item(indice);
    return it ? it->data(kRuta).toString() : QString();
}

bool NavegadorArchivos::IsFile(int indice) const
{
    const QListWidgetItem* it = item(indice);
    return it && it->data(kClase).toInt() == Archivo;
}

int NavegadorArchivos::Nivel(int indice) const
{
    const QListWidgetItem* it = item(indice);
    return it ? it->data(kNivel).toInt() : -1;
}

void NavegadorArchivos::AbreSeleccion()
{
    int clase = Ninguna;
    QString ruta;
    GetInfo(currentRow(), clase, ruta);
    switch (clase) {
    case Carpeta:
    case Unidad:
        if (ruta != ruta_)
            SetPath(ruta);
        break;
    case Archivo:
        emit SelectedFile(ruta);
        break;
    case MiPC:
        SetPath(QString());
        break;
    default:
        break;
    }
}
