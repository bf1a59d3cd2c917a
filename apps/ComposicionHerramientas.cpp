#include "apps/Composicion.h"

#include "config/ProgramaConfigurar.h"
#include "options/HojaPlugins.h"
#include "options/frmOpciones2.h"

// Configurar shows the options dialog as its only window, with the main
// program's routines it needs in place (backups and their restore, the
// schema upgrade's hash and grading); Asistente plugs nothing in.
// Vadadidi's composition is in a file of its own.
void ComponeConfigurar()
{
    Configurar::InstalaSustitutos();
    RegistraHojaPlugins();
}
void ComponeAsistente() { }
