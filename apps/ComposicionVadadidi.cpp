#include "apps/Composicion.h"

#include "media/visor/frmMostrarTexto.h"
#include "package/backup/CopiaSeguridad.h"

// The check's log and the repair's report are shown in the text viewer; the
// backup menu makes and restores backup packages.
void ComponeVadadidi()
{
    RegistraVisorTextos();
    InstalaControladoresCopia();
}
