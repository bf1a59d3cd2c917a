#include "apps/Composicion.h"

#include "media/visor/frmMostrarTexto.h"

// The check's log and the repair's report are shown in the text viewer.
void ComponeVadadidi()
{
    RegistraVisorTextos();
}
