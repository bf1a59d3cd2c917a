#pragma once
// The end of a save through QSaveFile that looks at every byte written.
class QSaveFile;

// Commits only once all the file buffered has been written: QSaveFile's
// commit flushes the buffer while closing without looking at the result, so
// a write cut short there (a full disk, the limit on file size) would be
// renamed into place truncated; nor does it look at the flush to disk, or
// flush the folder. False, with errno (as ErrorDeEscritura keeps it) and
// nothing renamed, when it fails before the rename; false, with errno, when
// the folder cannot be flushed (the new file has the name then, and may lose
// it to a power cut).
bool ConfirmaGuardado(QSaveFile& f);
