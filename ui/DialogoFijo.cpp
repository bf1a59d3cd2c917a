#include "ui/DialogoFijo.h"

#include <QWidget>
#include <QEvent>
#include <QLayout>

namespace {
// At least desde; without a layout, the size the window has.
QSize TamañoPedido(QWidget& d, QSize desde)
{
    QLayout* raiz = d.layout();
    if (!raiz)
        return d.size();
    // A stack of panels asks for its largest one, shown or not.
    raiz->activate();
    return desde.expandedTo(d.sizeHint()).expandedTo(d.minimumSizeHint());
}

// Texts filled after the dialog was built may ask for more room: the window
// grows to them as it is shown (before it is mapped), and never shrinks, so
// that a row hidden when it opens still fits when it shows.
// Found again by name: without its own meta-object a lookup by type would
// take any child (the layout) for it.
const QString kCrecerAlMostrar = QStringLiteral("velmora-crecer-al-mostrar");

class CrecerAlMostrar : public QObject {
public:
    explicit CrecerAlMostrar(QObject* padre) : QObject(padre) { setObjectName(kCrecerAlMostrar); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o == parent())
            CreceDialogoFijo(static_cast<QWidget&>(*parent()));
        return false;
    }
};
}

void FijaTamañoDialogo(QWidget& dialogo, QSize minimo)
{
    // Window flags hide a window; set them before it is first shown.
    // A main window would otherwise get minimise and maximise buttons.
    const Qt::WindowFlags tipo =
        dialogo.windowType() == Qt::Window ? Qt::Window | Qt::CustomizeWindowHint : Qt::WindowFlags(Qt::Dialog);
    dialogo.setWindowFlags(tipo | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A size given before (the design's) is kept when the layout needs less.
    const QSize dado = dialogo.testAttribute(Qt::WA_Resized) ? dialogo.size() : QSize(0, 0);
    dialogo.setFixedSize(TamañoPedido(dialogo, dado).expandedTo(minimo));
    if (!dialogo.findChild<QObject*>(kCrecerAlMostrar, Qt::FindDirectChildrenOnly))
        dialogo.installEventFilter(new CrecerAlMostrar(&dialogo));
}

void CreceDialogoFijo(QWidget& dialogo)
{
    const QSize tam = TamañoPedido(dialogo, dialogo.size());
    if (tam != dialogo.size())
        dialogo.setFixedSize(tam);
}
