#include "platform/ConfirmaGuardado.h"

#include "platform/ErrorEscritura.h"

#include <QSaveFile>

#include <cerrno>

bool ConfirmaGuardado(QSaveFile& f)
{
    errno = 0;
    if (!f.flush()) {
        const int error = ErrorDeEscritura(errno ? errno : EIO);
        f.cancelWriting();
        errno = error;
        return false;
    }
    return f.commit();
}
