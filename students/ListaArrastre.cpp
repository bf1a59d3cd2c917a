/*
 * Carries item numbers from one list to another inside a window by drag and drop. ListaArrastre
 * packs the dragged entries with DatosArrastre; on the target side AtiendeArrastre handles the
 * viewport's drag events and leaves the decision and the drop to the callbacks of DestinoArrastre.
 * DatosArrastrados unpacks a payload and yields an empty list unless format, process and origin
 * all match.
 */
#include "students/ListaArrastre.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>

QMimeData* DatosArrastre(const char* formato, const void* origen, const std::vector<std::int32_t>& datos)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    // The origin is an address, which has a meaning only within one process, so the process id
    // travels with it. These two and the count take 20 bytes and each entry 4 more: three entries
    // make 32 bytes, and on reading (32 - 20) / 4 again allows 3.
    s << qint64(QCoreApplication::applicationPid()) << quint64(reinterpret_cast<quintptr>(origen));
    s << qint32(datos.size());
    for (std::int32_t a : datos) s << qint32(a);
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(formato), b);
    return m;
}

std::vector<std::int32_t> DatosArrastrados(const QMimeData* datos, const char* formato, const void* origen)
{
    std::vector<std::int32_t> r;
    if (!datos || !datos->hasFormat(QString::fromLatin1(formato))) return r;
    const QByteArray b = datos->data(QString::fromLatin1(formato));
    QDataStream s(b);
    qint64 pid = 0;
    quint64 ventana = 0;
    qint32 n = 0;
    s >> pid >> ventana >> n;
    // The count must fit in what the payload holds, so a damaged one reserves nothing.
    if (s.status() != QDataStream::Ok || pid != QCoreApplication::applicationPid()
        || ventana != quint64(reinterpret_cast<quintptr>(origen)) || n <= 0 || n > (b.size() - s.device()->pos()) / 4)
        return r;
    r.reserve(n);
    for (qint32 i = 0; i < n; ++i) {
        qint32 v = 0;
        s >> v;
        if (s.status() != QDataStream::Ok) return {};
        r.push_back(v);
    }
    return r;
}

ListaArrastre::ListaArrastre(const char* formato, const void* origen, QWidget* padre)
    : QListWidget(padre), formato_(formato), origen_(origen)
{
}

QStringList ListaArrastre::mimeTypes() const { return {QString::fromLatin1(formato_)}; }

QMimeData* ListaArrastre::mimeData(const QList<QListWidgetItem*>& elementos) const
{
    std::vector<std::int32_t> v;
    // Entries must hold their number in Qt::UserRole; one without it would travel as 0.
    for (QListWidgetItem* e : elementos) v.push_back(e->data(Qt::UserRole).toInt());
    return DatosArrastre(formato_, origen_, v);
}

QPushButton* BotonVentana(QWidget* padre, const char* nombre, const QString& texto, const QString& tip)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

bool AtiendeArrastre(QEvent* e, const DestinoArrastre& d, bool& callado)
{
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* m = static_cast<QDragMoveEvent*>(e);
        // Over empty space the row is -1, and the callback has to cope with that.
        const int fila = d.lista->indexAt(m->position().toPoint()).row();
        // Changing the current row fires the list's signals; callado stays true until the return
        // so that their handlers can ignore them, and then gets its former value back.
        const QScopedValueRollback<bool> mudo(callado, true);
        if (d.acepta(m->mimeData(), fila)) {
            d.lista->setCurrentRow(fila);
            m->setDropAction(d.accion);
            m->accept();
            return true;
        }
        d.restaura();
        // Entering must be accepted for the moves over other rows to come.
        if (e->type() == QEvent::DragEnter && !DatosArrastrados(m->mimeData(), d.formato, d.origen).empty())
            m->accept();
        else
            m->ignore();
        // Set on both paths, so an entry accepted only to keep the moves coming still offers no
        // drop at this spot.
        m->setDropAction(Qt::IgnoreAction);
        return true;
    }
    case QEvent::DragLeave:
        d.restaura();
        return true;
    case QEvent::Drop: {
        auto* m = static_cast<QDropEvent*>(e);
        const int fila = d.lista->indexAt(m->position().toPoint()).row();
        bool hecho = false;
        {
            // The inner block ends the silence as soon as the drop is done, before its result is
            // reported to the event.
            const QScopedValueRollback<bool> mudo(callado, true);
            hecho = d.suelta(m->mimeData(), fila);
        }
        if (hecho) {
            m->setDropAction(d.accion);
            m->accept();
        } else {
            m->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
