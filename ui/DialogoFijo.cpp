#include "ui/DialogoFijo.h"

#include <QDialog>
#include <QLayout>

void FijaTamañoDialogo(QDialog& dialogo, QSize minimo)
{
    // Window flags hide a window; set them before it is first shown.
    dialogo.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    QSize tam = dialogo.size();
    if (QLayout* raiz = dialogo.layout()) {
        // A stack of panels asks for its largest one, shown or not.
        raiz->activate();
        tam = dialogo.sizeHint().expandedTo(dialogo.minimumSizeHint());
    }
    dialogo.setFixedSize(tam.expandedTo(minimo));
}
