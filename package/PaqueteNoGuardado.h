#pragma once
// An export the package reported errors for writes no package file: what it
// would hold is probably not sound, and the error message tells the teacher
// to solve the errors and export again. The message says so too, so that
// nobody looks for the file.
#include <QString>

QString TextoPaqueteNoGuardado();
