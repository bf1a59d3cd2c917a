/*
 * Holds the session's single import mode; each environment copies its student flag when built, not
 * afterwards.
 */
#include "exchange/ModoImportacion.h"

#include "package/EntornoPrograma.h"

ModoImportacion& ModoImportacionActual()
{
    static ModoImportacion modo;
    return modo;
}

EntornoPaquete EntornoImportacion()
{
    EntornoPaquete e = EntornoDelPrograma();
    e.importarComoAlumnos = ModoImportacionActual().ImportarComoAlumnos;
    return e;
}
