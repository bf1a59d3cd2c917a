/*
 * Carries one student between databases as a package file, in both directions. Creation asks for a
 * folder and, if needed, a group, builds the package in a temporary folder, measures it and only
 * then copies it to the target. Import gets a path from a prompt, or straight from the caller, and
 * reads it with the main window disabled. The folder functions work out the exchange folder from
 * the UnidadIntercambio option at each call. In both directions the package's Errores list decides
 * which closing message appears.
 */
#include "tracking/DisqueteAlumno.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/UbicacionPagina.h"
#include "package/EntornoPrograma.h"
#include "package/PaqueteNoGuardado.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/ventanas/EstadoPaqueteVentana.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "shell/ArranqueTutor.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "students/DialogosGrupos.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {
const QString kTituloCrear = QStringLiteral("Crear disquete de alumno");
const QString kTituloImportar = QStringLiteral("Importar disquete de alumno");

// The group whose programme goes with the student: his only active group,
// or the one the user picks; -1 when the user cancelled.
std::int32_t GrupoDelDisquete(std::int32_t alumno)
{
    const QString sql = QStringLiteral("select Grupo from GruposAlumno where Alumno = ") + QString::number(alumno)
                        + QStringLiteral(" and Activo <> 0 order by Index;");
    const std::int32_t n = CuentaRegistros(sql);
    // A student in no group still carries his record and history.
    if (n == 0)
        return 0;
    if (n == 1) {
        auto rs = BD().OpenRecordset(sql);
        // The row was counted by an earlier query, so it may be gone by now; that is treated as
        // having no group.
        return rs->Eof() ? 0 : VarToLong(rs->Fields(0)->Value());
    }
    const QString instrucciones =
        QStringLiteral("El alumno %1 está matriculado en más de un grupo. Seleccione el grupo cuyo programa desea "
                       "incluir en el paquete.")
            .arg(CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), alumno));
    const std::int32_t g = frmSelGrupoAlumno::Mostrar(QStringLiteral("Seleccionar grupo"), instrucciones, alumno);
    // The picker gives 0 when cancelled, but 0 already means "no group, go on" to CrearDisquete,
    // so a cancel becomes -1.
    return g == 0 ? -1 : g;
}

QString KB(qint64 bytes)
{
    // Rounds up, so a small file never shows as 0 KB: 1 byte gives 1024 / 1024 = 1, and 1025 bytes
    // give 2048 / 1024 = 2.
    return QString::number((bytes + 1023) / 1024);
}
} // namespace

EntornoPaquete EntornoPaquetePrograma()
{
    // The program's folders and database settings, with the title, debug
    // flag and creator the running session holds.
    EntornoPaquete e = EntornoDelPrograma();
    e.tituloPrograma = TituloAplicacion();
    e.depuracion = Arranque::EstadoPrograma().Debug;
    e.creadorPropio = Arranque::EstadoPrograma().CreadorPropio;
    e.carpetaPlantillas = CarpetaPrograma() + QStringLiteral("/Plantillas");
    e.carpetaLibros = CarpetaLibros();
    return e;
}

namespace {
// No folder named by the "fdd" option: "A:\" is what it gives when nobody
// set it.
bool SinUnidadPropia()
{
    const QString unidad = Arranque::EstadoPrograma().UnidadIntercambio;
    // A colon or a backslash marks a Windows path such as the default "A:\". A folder named by the
    // option is used only if it has neither, as "/media/usb" does.
    return unidad.isEmpty() || unidad.contains(u':') || unidad.contains(u'\\');
}
} // namespace

QString CarpetaIntercambio()
{
    // In the documents folder the rest of the program uses (the home
    // folder when the desktop has none).
    if (SinUnidadPropia())
        return QDir::cleanPath(CarpetaDocumentosUsuario() + QStringLiteral("/Intercambio Velmora"));
    return QDir::cleanPath(Arranque::EstadoPrograma().UnidadIntercambio);
}

QString PreparaCarpetaIntercambio()
{
    // A folder the option names may be a medium not mounted now: it is
    // never made here.
    const QString carpeta = CarpetaIntercambio();
    const QString nombre = QDir::toNativeSeparators(carpeta);
    const QFileInfo i(carpeta);
    // Asked first, and isDir() follows links, so a link to an existing folder is accepted as the
    // exchange folder.
    if (i.isDir())
        return {};
    if (!SinUnidadPropia())
        return QStringLiteral("No se encuentra la carpeta de intercambio %1.").arg(nombre);
    // exists() is false for a link whose target is gone, so isSymLink() is needed to report that
    // the name is taken.
    if (i.exists() || i.isSymLink())
        return QStringLiteral("No se pudo crear la carpeta de intercambio %1: ya hay un archivo con ese nombre.")
            .arg(nombre);
    if (!QDir().mkpath(carpeta))
        return QStringLiteral("No se pudo crear la carpeta de intercambio %1.").arg(nombre);
    return {};
}

QStringList MediosExtraibles()
{
    QStringList medios;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady() || s.isReadOnly())
            continue;
        const QString raiz = s.rootPath();
        // Only volumes mounted below these two folders count as removable; the system disk and
        // other mounts are left out.
        if (raiz.startsWith(QStringLiteral("/media/")) || raiz.startsWith(QStringLiteral("/run/media/")))
            medios << raiz;
    }
    // Sorted so that the search order, and with it the package found first, does not depend on the
    // order of mounting.
    medios.sort();
    return medios;
}

QStringList CarpetasDeBusqueda()
{
    // The exchange folder is listed even when it does not exist; BuscaPaqueteAlumno finds no
    // entries there and goes on to the media.
    return QStringList{CarpetaIntercambio()} + MediosExtraibles();
}

QString BuscaPaqueteAlumno(const QStringList& carpetas)
{
    for (const QString& c : carpetas) {
        const QDir d(c);
        // QDir matches name filters without regard to case, so "b.PKG" is found too. The order of
        // the folders weighs more than the name: "z.pkg" in the first folder wins over "a.pkg" in
        // the second.
        const QFileInfoList l = d.entryInfoList({QStringLiteral("*.pkg")}, QDir::Files | QDir::Readable,
                                                QDir::Name | QDir::IgnoreCase);
        if (!l.isEmpty())
            return l.first().absoluteFilePath();
    }
    return {};
}

void CrearDisquete(std::int32_t alumno)
{
    Peticion pet;
    pet.tipo = TipoPeticionDisquete::Crear;
    pet.titulo = kTituloCrear;
    const QString destino = Pregunta(pet).toString();
    if (destino.isEmpty())
        return;
    // Only a cancelled picker gives a negative number; 0 goes on and makes a package for a student
    // without a group.
    const std::int32_t grupo = GrupoDelDisquete(alumno);
    if (grupo < 0)
        return;

    cPackage p(EntornoPaquetePrograma());
    p.Nuevo(TipoPaq::Alumno, 1.3, QStringLiteral("Alumno"));
    // The target is set before the export so that the final file name is known and the question
    // about overwriting comes before any work is done. Refusing it leaves everything as it was.
    p.RutaArchivoComprimido(destino);
    const QString archivo = p.DestinoPorDefecto();
    if (!p.PreguntaSobreescribirArchivo(QString()))
        return;
    p.Alumno(alumno);
    p.Grupo(grupo);
    p.Opciones(OpcionPaq::DatosAlumno | OpcionPaq::Historial | OpcionPaq::Programa);
    p.Exportar();
    // Written aside first: the target is measured before anything lands there.
    // A package the export reported errors for is not written at all.
    QTemporaryDir aparte;
    const QString provisional = aparte.filePath(QStringLiteral("Alumno.pkg"));
    // When this is skipped the provisional file does not exist, and the checks below go straight
    // to the error message.
    if (aparte.isValid() && p.Errores.ListCount() == 0)
        p.Comprimir(provisional, 0);
    p.Cerrar();
    if (QFileInfo::exists(provisional)) {
        const qint64 tamaño = QFileInfo(provisional).size();
        const qint64 libre = EspacioLibre()(destino);
        // A negative figure means the free space could not be told; the copy is then tried and its
        // own failure reported.
        if (libre >= 0 && libre < tamaño) {
            Mensaje(QStringLiteral("No hay espacio suficiente en %1: el paquete del alumno ocupa %2 KB y quedan %3 KB "
                                   "libres. No se ha escrito nada.")
                        .arg(QDir::toNativeSeparators(destino), KB(tamaño), KB(libre)),
                    EstiloMsg::Exclamacion, kTituloCrear);
            return;
        }
        // Said done only once it is whole on the disk, beside an earlier
        // package that stays until then.
        if (QString motivo; !CopiaArchivoEntero(provisional, archivo, &motivo)) {
            // Noted in the same list as the export errors, so the check below reports a failed
            // copy and does not reach the success message.
            p.AnotaError(QStringLiteral("No se pudo escribir el archivo %1").arg(QDir::toNativeSeparators(archivo)));
            p.AnotaError(motivo);
        }
    } else if (p.Errores.ListCount() == 0) {
        p.AnotaError(QStringLiteral("No se pudo crear el paquete del alumno"));
    }
    if (p.Errores.ListCount() > 0) {
        const int r = Mensaje(QStringLiteral("Se ha producido uno o más errores durante la creación del disquete. ")
                                  + TextoPaqueteNoGuardado() + QStringLiteral(" ¿Desea ver la lista?"),
                              EstiloMsg::SiNo + EstiloMsg::Pregunta, kTituloCrear);
        if (r == RespuestaMsg::Si)
            FrmMuestraLista::Mostrar(p.Errores, QStringLiteral("Errores"));
        return;
    }
    Mensaje(ConAvisosPaquete(
                QStringLiteral("Se ha guardado el paquete del alumno en %1.").arg(QDir::toNativeSeparators(archivo)),
                p.Avisos),
            EstiloMsg::Informacion, kTituloCrear);
}

bool ImportaPaqueteAlumno(const QString& ruta)
{
    // The main window is disabled while the package is read.
    EstadoPaqueteVentana oyente(VentanaPrincipal());
    // Whatever way this ends, the window is given back.
    const auto devuelve = qScopeGuard([&] { oyente.HideStatus(); });
    try {
        cPackage p(EntornoPaquetePrograma(), &oyente);
        p.Abrir(ruta);
        if (p.ObtieneTipo() != TipoPaq::Alumno) {
            p.Cerrar();
            // The window is given back before each message, or the message would appear over a
            // disabled main window. The guard calls HideStatus again on leaving, so that call must
            // bear being repeated.
            oyente.HideStatus();
            Mensaje(QStringLiteral("El disquete no contiene datos de alumno."), EstiloMsg::Informacion,
                    kTituloImportar);
            return false;
        }
        p.Importar();
        p.Cerrar();
        oyente.HideStatus();
        // Sent before the outcome is looked at, so a cancelled import or one with errors gives
        // notice too, as part of the data may already be in.
        AvisaCambiosBD();
        // The user cancelled and knows it, so no message is shown; the caller only gets false.
        if (p.Cancelar)
            return false;
        if (p.Errores.ListCount() == 0) {
            Mensaje(ConAvisosPaquete(QStringLiteral("La importación se realizó correctamente."), p.Avisos),
                    EstiloMsg::Informacion, QStringLiteral("Importar"));
            return true;
        }
        const int r = Mensaje(
            TextoErroresImportacion(p.Causa()).arg(u'«' + QDir::toNativeSeparators(ruta) + u'»')
                + QStringLiteral("\r\n\r\n¿Desea ver un listado de los errores encontrados?"),
            EstiloMsg::SiNo + EstiloMsg::Exclamacion, QStringLiteral("Errores durante la importación"));
        if (r == RespuestaMsg::Si) {
            // Errors and warnings are joined in one list, errors first, so the user sees both in a
            // single window.
            cLista lista;
            lista.AddFrom(p.Errores);
            lista.AddFrom(p.Avisos);
            FrmMuestraLista::Mostrar(lista, QStringLiteral("Lista de errores"));
        }
        return false;
    } catch (const ErrorEjecucion& e) {
        oyente.HideStatus();
        Mensaje(QStringLiteral("Ocurrió un error de código %1 (%2) al intentar importar el disquete de alumno.")
                    .arg(e.Numero())
                    .arg(e.Descripcion()),
                EstiloMsg::Error, kTituloImportar);
        return false;
    }
}

void ImportarDisquete()
{
    Peticion pet;
    // The teacher is asked to copy the package there; the media and another
    // folder still serve when it cannot be made.
    const QString sinCarpeta = SinUnidadPropia() ? PreparaCarpetaIntercambio() : QString();
    if (!sinCarpeta.isEmpty())
        Mensaje(sinCarpeta, EstiloMsg::Exclamacion, kTituloImportar);
    pet.tipo = TipoPeticionDisquete::Importar;
    pet.titulo = kTituloImportar;
    const QString ruta = Pregunta(pet).toString();
    // An empty path means the prompt was cancelled. The result of the import is not needed, since
    // ImportaPaqueteAlumno shows its own messages.
    if (!ruta.isEmpty())
        ImportaPaqueteAlumno(ruta);
}
