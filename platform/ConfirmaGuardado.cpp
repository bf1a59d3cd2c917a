#include "platform/ConfirmaGuardado.h"

#include "platform/ErrorEscritura.h"
#include "platform/ReemplazoArchivo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool ConfirmaGuardado(QSaveFile& f)
{
    errno = 0;
    bool bien = f.flush() && f.handle() >= 0;
    // It keeps the mode of the file it replaces (or the one its user set),
    // not its owner: given first, so that it is flushed with the file.
    const QFileInfo destino(f.fileName());
    struct stat antes { }, nuevo { };
    if (bien && ::stat(QFile::encodeName(destino.absoluteFilePath()).constData(), &antes) == 0
        && ::fstat(f.handle(), &nuevo) == 0) {
        // Changing the owner clears the set-id bits; where the group cannot
        // be kept, its rights go to no other group.
        const mode_t modo = nuevo.st_mode & 07777;
        ::fchmod(f.handle(), DaDueño(f.handle(), antes) ? modo : modo & ~mode_t(S_ISGID | S_IRWXG));
    }
    // Commit flushes the file to disk without looking at the result: a
    // failing device would have a file renamed into place that is not there.
    if (!bien || ::fsync(f.handle()) != 0) {
        // Where a write was refused tells this program's limit from the
        // disk's.
        const int numero = errno ? errno : EIO;
        const off_t donde = numero == EFBIG && f.handle() >= 0 ? ::lseek(f.handle(), 0, SEEK_CUR) : -1;
        const int error = ErrorDeEscritura(numero, donde);
        f.cancelWriting();
        errno = error;
        return false;
    }
    if (!f.commit())
        return false;
    // Nor does it flush the folder the new name is in (a link's target's).
    const QString real = destino.canonicalFilePath();
    errno = 0;
    if (!SincronizaCarpeta(QFileInfo(real.isEmpty() ? destino.absoluteFilePath() : real).absolutePath())) {
        errno = errno ? errno : EIO;
        return false;
    }
    return true;
}
