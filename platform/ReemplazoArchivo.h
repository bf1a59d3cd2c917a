#pragma once
// What a file that replaces another needs of the system: its owner, and its
// name and bytes on disk.
#include <sys/types.h>

class QString;
struct stat;

// Gives the open file fd the owner and group of modelo, as far as this user
// may: only root gives a file to another user; a group the user is in may
// still be kept. False when the group could not be kept (the group's rights
// must then go to no other group).
bool DaDueño(int fd, const struct stat& modelo);

// Flushes the folder's list of names to disk, so that a file renamed or
// made in it is there after a power cut. False, with errno, when it cannot.
bool SincronizaCarpeta(const QString& carpeta);
// The same for a file's bytes.
bool SincronizaArchivo(const QString& archivo);
