#pragma once
// What the tests of the ways out of an unfinished restore share, of the
// database file and of the server's data folder: the failures of the system
// calls a test turns on (their stand-ins are in SalidaRestauracion_test and
// CopiaSeguridad_test), a way out killed at a step, and one taken on a
// device whose folder flushes fail.
#include "package/backup/SalidaRestauracion.h"
#include "runtime/ArchivoSeguro.h"
#include "testsupport/ProcesoHijo.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

// The process dies at the n-th rename (a trade of names included) while a
// test sets n.
extern int gMuereEnRenombre;
// The process dies at the n-th change of names (a rename, a trade, a second
// name made, a name removed: link() and unlink() count here too) while a
// test sets n.
extern int gMuereEnPaso;
// A trade of names fails as where the file system makes none while a test
// sets this.
extern bool gSinIntercambio;
// A change of names from one of these fails, as on a failing device, while
// a test sets them.
extern QList<QByteArray> gRenombreFalla;
// Flushes of a folder fail from the n-th on while a test sets n; whether
// one did, and whether something was renamed in that folder since it was
// last flushed.
extern QByteArray gCarpetaQueFalla;
extern int gCarpetaSinVolcarDesde;
extern bool gCarpetaSinVolcar;
extern bool gRenombreSinVolcar;
// Another program saves a file of its own under this name just before a
// rename to it, while a test sets it (once).
extern QByteArray gAjenoAntesDeRenombrar;

// The work in a child process killed at the n-th step the counter counts:
// true when it was killed there, false when it ended first (and then it
// must have ended well: work refused exits with another status).
inline bool MuereEnPaso(int n, const std::function<void()>& trabajo, int& contador = gMuereEnPaso)
{
    const int estado = EnProcesoHijo([&] {
        contador = n;
        trabajo();
    });
    EXPECT_TRUE(WIFSIGNALED(estado) || (WIFEXITED(estado) && WEXITSTATUS(estado) == 0)) << estado;
    return WIFSIGNALED(estado);
}

// The way out taken while the flushes of carpeta fail from the n-th on (a
// failing device); gCarpetaSinVolcar then tells whether any failed, and
// gRenombreSinVolcar whether a rename there was left not on disk.
inline SalidaHecha TomaSalidaSinVolcar(const EntornoPaquete& entorno, SalidaRestauracion s, const QString& fechada,
                                       const QString& carpeta, int n)
{
    gCarpetaSinVolcar = gRenombreSinVolcar = false;
    gCarpetaQueFalla = QFile::encodeName(carpeta);
    gCarpetaSinVolcarDesde = n;
    const SalidaHecha h = TomaSalidaRestauracion(entorno, s, fechada);
    gCarpetaSinVolcarDesde = 0;
    gCarpetaQueFalla.clear();
    return h;
}

// How a way out taken so must have answered: done where no flush failed
// (once the failures start past its last one), never done with a rename
// left not on disk, and a refusal names the file or folder and the
// device's error. False when no flush failed.
inline bool FalloAlVolcar(const SalidaHecha& h, int n, const QString& nombrado)
{
    if (!gCarpetaSinVolcar) {
        EXPECT_GT(n, 1);
        EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
        return false;
    }
    if (gRenombreSinVolcar)
        EXPECT_FALSE(h.hecha);
    if (!h.hecha)
        EXPECT_EQ(h.motivo.toStdString(), MotivoEscritura(nombrado, EIO).toStdString());
    return true;
}
