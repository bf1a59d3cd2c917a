#pragma once
// The owner of a file that replaces another.
#include <sys/types.h>

struct stat;

// Gives the open file fd the owner and group of modelo, as far as this user
// may: only root gives a file to another user; a group the user is in may
// still be kept. False when the group could not be kept (the group's rights
// must then go to no other group).
bool DaDueño(int fd, const struct stat& modelo);
