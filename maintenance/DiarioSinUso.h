#pragma once
// The rollback journal a repair, compaction or restore killed while it held
// the database alone leaves beside it: the engine's own journal of that
// file, which it never plays back (empty, or its header zeroed, as the
// engine leaves it between the transactions of a connection that holds the
// file alone) and which nothing else ever removes.
#include <QString>

// Removes the journal beside the database when no connection holds the
// file, the name is a plain file of its own (no link, no second name), and
// it holds nothing the engine would play back. A journal with a header is
// the engine's to roll back: it stays, as everything does while another
// connection holds the file, or when the file cannot be held here. Errors
// are ignored.
void QuitaDiarioSinUso(const QString& ruta);
