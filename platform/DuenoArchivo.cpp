/*
 * Tries owner and group together, then falls back to the group alone.
 */
#include "platform/DuenoArchivo.h"

#include <sys/stat.h>
#include <unistd.h>

bool DaDueño(int fd, const struct stat& modelo)
{
    return ::fchown(fd, modelo.st_uid, modelo.st_gid) == 0 || ::fchown(fd, uid_t(-1), modelo.st_gid) == 0;
}
