#include "package/ControladoresContenido.h"

#include "data/AjustesEscrituraGrande.h"
#include "data/Contexto.h"
#include "data/Motor.h"
#include "data/TransaccionBD.h"
#include "package/ControladoresPaquete.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "platform/LimitesMemoria.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Seguridad.h"

#include <QHash>
#include <QMap>

namespace {
using Paso = void (*)(cPackage&);

const QHash<QString, Paso>& Pasos()
{
    static const QHash<QString, Paso> pasos = {
        {QStringLiteral("ExportarPreguntas"), &ExportarPreguntas},
        {QStringLiteral("ExportarCreadores"), &ExportarCreadores},
        {QStringLiteral("ImportarPreguntas"), &ImportarPreguntas},
        {QStringLiteral("ImportarCreadores"), &ImportarCreadores},
        {QStringLiteral("ExportarTests"), &ExportarTests},
        {QStringLiteral("ImportarTests"), &ImportarTests},
        {QStringLiteral("ExportarImagenes"), &ExportarImagenes},
        {QStringLiteral("ImportarImagenes"), &ImportarImagenes},
        {QStringLiteral("ExportarVideos"), &ExportarVideos},
        {QStringLiteral("ImportarVideos"), &ImportarVideos},
        {QStringLiteral("ExportarTextos"), &ExportarTextos},
        {QStringLiteral("ImportarTextos"), &ImportarTextos},
        {QStringLiteral("ExportarCarpetas"), &ExportarCarpetas},
        {QStringLiteral("ImportarCarpetas"), &ImportarCarpetas},
        {QStringLiteral("ExportarPrograma"), &ExportarPrograma},
        {QStringLiteral("ImportarProgramaProfesores"), &ImportarProgramaProfesores},
        {QStringLiteral("ImportarPrograma"), &ImportarPrograma},
        {QStringLiteral("ExportarTiposTest"), &ExportarTiposTest},
        {QStringLiteral("ImportarTiposTest"), &ImportarTiposTest},
        {QStringLiteral("ExportarCorrectores"), &ExportarCorrectores},
        {QStringLiteral("ImportarCorrectores"), &ImportarCorrectores},
        {QStringLiteral("ExportarLibros"), &ExportarLibros},
        {QStringLiteral("ImportarLibros"), &ImportarLibros},
        {QStringLiteral("ExportarCapitulos"), &ExportarCapitulos},
        {QStringLiteral("ImportarCapitulos"), &ImportarCapitulos},
        {QStringLiteral("ExportarPaginas"), &ExportarPaginas},
        {QStringLiteral("ImportarPaginas"), &ImportarPaginas},
        {QStringLiteral("ExportarArchivosLibros"), &ExportarArchivosLibros},
        {QStringLiteral("ImportarArchivosLibros"), &ImportarArchivosLibros},
        {QStringLiteral("EscribeDatosAlumno"), &EscribeDatosAlumno},
        {QStringLiteral("ImportarAlumno"), &ImportarAlumno},
        {QStringLiteral("ExportarHistorial"), &ExportarHistorial},
        {QStringLiteral("ImportarHistorial"), &ImportarHistorial},
        {QStringLiteral("ImportarTestsRepaso"), &ImportarTestsRepaso},
    };
    return pasos;
}

void Ejecuta(cPackage& p, const QString& nombre)
{
    if (const Paso paso = Pasos().value(nombre))
        paso(p);
}

// What the import had told before a step (or before the first): when the
// package database's check then finds the file damaged, what came after is
// taken back with the step's rows. Lines a read of the damage gave, notices
// and counts of rows that are rolled back would tell of a package not read.
struct DichoAntes {
    explicit DichoAntes(const cPackage& p)
        : errores(p.Errores.ListCount()), avisos(p.Avisos.ListCount()), resumen(p.ResumenImportacion)
    { }
    std::int32_t errores, avisos;
    QMap<std::int32_t, CuentaImportacion> resumen;
};

// The package database's check runs beside the first steps; nothing is
// kept before it answers. Its finding is about the whole package, and is
// told as at the opening, alone, not as the step's or the item's.
void EsperaComprobacionPaquete(cPackage& p, const DichoAntes& antes)
{
    try {
        p.EsperaComprobacionBDPaquete();
    } catch (const ErrorEjecucion&) {
        while (p.Errores.ListCount() > antes.errores)
            p.Errores.RemoveItem(p.Errores.ListCount() - 1);
        while (p.Avisos.ListCount() > antes.avisos)
            p.Avisos.RemoveItem(p.Avisos.ListCount() - 1);
        p.ResumenImportacion = antes.resumen;
        p.Operacion = QStringLiteral("Importar");
        p.ElementoActual.clear();
        throw;
    }
}

// The package table of a step that copies files out of the package, which
// no rollback takes back: such a step waits for the check unless the table
// is known empty.
bool CopiaArchivos(cPackage& p, const QString& paso)
{
    const char* tabla = paso == QLatin1String("ImportarImagenes")         ? "Imagenes"
                        : paso == QLatin1String("ImportarVideos")         ? "Videos"
                        : paso == QLatin1String("ImportarArchivosLibros") ? "Archivos"
                                                                          : nullptr;
    if (!tabla)
        return false;
    try {
        return BDP(p).GetConnection()->Consulta(QStringLiteral("select 1 from %1 limit 1").arg(QLatin1String(tabla)))
                   .numFilas
            > 0;
    } catch (const ErrorEjecucion&) {
        return true;
    }
}

// A step whose transaction is undone, or went, leaves nothing in the bank:
// what it counted and noted goes too (its lines stay: they tell why), and
// the categories it made are no longer known.
void OlvidaPaso(cPackage& p, const DichoAntes& antes)
{
    p.ResumenImportacion = antes.resumen;
    while (p.Avisos.ListCount() > antes.avisos)
        p.Avisos.RemoveItem(p.Avisos.ListCount() - 1);
    p.CacheCategorias.Vacia();
}

// A step's items are written in one transaction, each under a savepoint
// of its own: thousands of rows cost one commit, and a failed item is still
// undone alone. A stop between two items keeps what was written.
// A step that failed or wrote a line may have read the damage the check
// finds: it waits for the check too, which then tells it as its own.
void EjecutaEnTransaccion(cPackage& p, const QString& nombre)
{
    const DichoAntes antes(p);
    TransaccionBD t(BD());
    cMotor& motor = *BD().GetConnection();
    if (CopiaArchivos(p, nombre))
        EsperaComprobacionPaquete(p, antes);
    try {
        Ejecuta(p, nombre);
        // A failure the step trapped may have taken its transaction.
        CompruebaTransaccionPaso(nullptr);
    } catch (const DeshazPaso& e) {
        OlvidaPaso(p, antes);
        EsperaComprobacionPaquete(p, antes);
        std::rethrow_exception(e.error);
    } catch (...) {
        // An error that leaves the step undoes its transaction (debug mode).
        OlvidaPaso(p, antes);
        EsperaComprobacionPaquete(p, antes);
        throw;
    }
    if (motor.TransaccionEscrita() || p.Errores.ListCount() != antes.errores)
        EsperaComprobacionPaquete(p, antes);
    try {
        t.Confirma();
    } catch (...) {
        // A commit that fails (a full disk) keeps nothing of the step.
        OlvidaPaso(p, antes);
        try {
            if (motor.EnTransaccion())
                motor.Deshace();
        } catch (...) { }
        throw;
    }
}

void FijaClaves(cPackage& p)
{
    p.TextoClave = p.ObtieneTitulo();
    p.NumeroClave = std::int16_t(SumaXor(p.TextoClave));
}

void Exporta(cPackage& p)
{
    p.MuestraEstado(TextoPaquete(TextoPaq::Exportar), TextoPaquete(TextoPaq::Copiando), p.NumElementos());
    FijaClaves(p);
    // Each packed file takes and frees a compressor's state of some 270 kB
    // and the package database's page cache grows a page at a time: under
    // the heap's own policy those went back to the system and were faulted
    // in again, file after file, depending on what had been freed before.
    FijaLimitesMemoria();
    if (!p.CreaBDPaquete())
        return;
    const bool conAlumno = p.Alumno() != 0;
    const bool conHistorial = conAlumno && (p.Opciones() & OpcionPaq::Historial);
    const bool conGrupo = p.Grupo() != 0 && (p.Opciones() & OpcionPaq::Programa);
    for (const QString& paso : PasosExportacion(p.TipoPaquete(), p.ObtieneVersion(), conAlumno, conGrupo, conHistorial)) {
        if (p.Detener)
            break;
        if (paso == QLatin1String("EscribeContadores")) {
            p.Operacion.clear();
            p.EscribeContadores();
        } else {
            // The package database is a scratch file of ours: one commit per step.
            TransaccionBD t(BDP(p));
            Ejecuta(p, paso);
            t.Confirma();
        }
    }
    if (p.Detener)
        p.AnulaExportacion();
    p.Operacion.clear();
    p.Atrapa([&] { p.CierraBDPaquete(); });
}

QStringList Lista(std::initializer_list<const char*> nombres)
{
    QStringList l;
    for (const char* n : nombres)
        l << QString::fromLatin1(n);
    return l;
}
} // namespace

bool PasoDisponible(const QString& nombre)
{
    return Pasos().contains(nombre) || nombre == QLatin1String("EscribeContadores");
}

QStringList PasosExportacion(std::int16_t tipo, const VersionPaquete& v, bool conAlumno, bool conGrupo,
                             bool conHistorial)
{
    const bool general = tipo == TipoPaq::General, alumno = tipo == TipoPaq::Alumno, libro = tipo == TipoPaq::Libro;
    const bool contenido = general || alumno;
    struct Fila {
        const char* paso;
        bool corre;
    };
    const Fila filas[] = {
        {"ExportarPreguntas", contenido},
        {"ExportarImagenes", contenido},
        {"ExportarTextos", contenido},
        {"ExportarTests", contenido},
        {"ExportarCreadores", contenido},
        {"ExportarCorrectores", general && v.DesdeDe(11)},
        {"ExportarHistorial", alumno && v.DesdeDe(11) && conAlumno && conHistorial},
        {"ExportarLibros", libro || (contenido && v.DesdeDe(12))},
        {"ExportarCapitulos", libro || (contenido && v.DesdeDe(12))},
        {"ExportarPaginas", libro || (contenido && v.DesdeDe(12))},
        {"ExportarArchivosLibros", libro || (contenido && v.DesdeDe(12))},
        {"ExportarCarpetas", contenido && v.DesdeDe(13)},
        {"ExportarPrograma", contenido && v.DesdeDe(13) && conGrupo},
        {"ExportarTiposTest", contenido && v.DesdeDe(21)},
        {"ExportarVideos", contenido && v.DesdeDe(23)},
        {"EscribeContadores", contenido || libro},
        {"EscribeDatosAlumno", alumno && conAlumno},
    };
    QStringList pasos;
    for (const Fila& f : filas)
        if (f.corre)
            pasos << QString::fromLatin1(f.paso);
    return pasos;
}

QStringList PasosImportacion(std::int16_t tipo, const VersionPaquete& v, bool comoAlumnos)
{
    const QStringList libros = Lista({"ImportarLibros", "ImportarCapitulos", "ImportarPaginas", "ImportarArchivosLibros"});
    const QStringList base10 = Lista({"ImportarTextos", "ImportarImagenes", "ImportarPreguntas", "ImportarTests"});
    const QString programa = QString::fromLatin1(comoAlumnos ? "ImportarPrograma" : "ImportarProgramaProfesores");
    auto desde13 = [&](bool videos, bool tipos, bool alumnos) {
        QStringList l = libros + Lista({"ImportarTextos", "ImportarImagenes"});
        if (videos)
            l << QStringLiteral("ImportarVideos");
        l << Lista({"ImportarPreguntas", "ImportarTests", "ImportarCarpetas"});
        if (alumnos)
            l << Lista({"ImportarCreadores", "ImportarHistorial", "ImportarPrograma"});
        else
            l << Lista({"ImportarCorrectores", "ImportarCreadores"}) << programa;
        if (tipos)
            l << QStringLiteral("ImportarTiposTest");
        return l;
    };
    switch (tipo) {
    case TipoPaq::General:
        if (v.Es(10))
            return base10 + Lista({"ImportarCreadores"});
        if (v.Es(11))
            return base10 + Lista({"ImportarCorrectores", "ImportarCreadores"});
        if (v.Es(12))
            return libros + base10 + Lista({"ImportarCorrectores", "ImportarCreadores"});
        if (v.Es(13) || v.Es(20))
            return desde13(false, false, false);
        if (v.Es(21) || v.Es(22))
            return desde13(false, true, false);
        if (v.Es(23) || v.Es(24))
            return desde13(true, true, false);
        return {};
    case TipoPaq::Alumno: {
        if (!comoAlumnos) {
            if (v.Es(11) || v.Es(12) || v.Es(13) || v.Es(20) || v.Es(21) || v.Es(22) || v.Es(23) || v.Es(24))
                return Lista({"ImportarAlumno", "ImportarPreguntas", "ImportarTestsRepaso", "ImportarHistorial"});
            return {};
        }
        QStringList l{QStringLiteral("ImportarAlumno")};
        if (v.Es(10))
            l << base10 << QStringLiteral("ImportarCreadores");
        else if (v.Es(11))
            l << base10 << Lista({"ImportarCreadores", "ImportarHistorial"});
        else if (v.Es(12))
            l << libros << base10 << Lista({"ImportarCreadores", "ImportarHistorial"});
        else if (v.Es(13) || v.Es(20))
            l << desde13(false, false, true);
        else if (v.Es(21) || v.Es(22))
            l << desde13(false, true, true);
        else if (v.Es(23) || v.Es(24))
            l << desde13(true, true, true);
        return l;
    }
    case TipoPaq::Libro:
        if (v.Es(10))
            return libros + Lista({"ImportarCreadores"});
        return {};
    default:
        return {};
    }
}

void ExportarPaqueteGeneral(cPackage& p)
{
    Exporta(p);
}

void ExportarPaqueteAlumnos(cPackage& p)
{
    Exporta(p);
}

void ExportarPaqueteLibro(cPackage& p)
{
    Exporta(p);
}

void ImportarPaquete(cPackage& p)
{
    struct Cierre {
        cPackage& p;
        ~Cierre()
        {
            try {
                p.CierraBDPaquete();
            } catch (...) {
            }
        }
    } cierre{p};
    const VersionPaquete v = p.ObtieneVersion();
    const bool comoAlumnos = p.Entorno().importarComoAlumnos;
    if (p.TipoPaquete() == TipoPaq::Alumno && !comoAlumnos && v.Es(10)) {
        const QString texto = TextoPaquete(TextoPaq::AlumnoVersion10).arg(p.Entorno().tituloPrograma);
        p.Avisa(texto + u'.');
        p.Operacion.clear();
        p.AnotaError(texto);
        p.Cancelar = true;
        return;
    }
    if (!p.AbreBDPaquete())
        return;
    FijaClaves(p);
    const ContadoresPaquete& c = p.Contadores();
    p.MuestraEstado(TextoPaquete(TextoPaq::Importar), TextoPaquete(TextoPaq::Importando),
                    c.NumPreguntas + c.NumImagenes + c.NumVideos + c.NumTextos + c.NumTests + c.NumCarpetas
                        + c.NumCorrectores + c.NumLibros + c.NumCapitulos + c.NumPaginas + c.NumArchivos
                        + c.NumCreadores);
    const bool alumnoPrimero = p.TipoPaquete() == TipoPaq::Alumno && !comoAlumnos;
    // A whole bank's rows pass through the page cache; see the header.
    const AjustesEscrituraGrande ajustes(BD().GetConnection());
    // The page cache grows by a page at a time and each split of a tree
    // page takes and frees a scratch block: under the heap's own policy its
    // top went back to the system and was faulted in again all along.
    FijaLimitesMemoria();
    const DichoAntes antes(p);
    // On the server a table of a kind without transactions keeps what a step
    // wrote however the step is rolled back: there nothing is written before
    // the check answers.
    if (!BD().GetConnection()->EsSQLite())
        EsperaComprobacionPaquete(p, antes);
    for (const QString& paso : PasosImportacion(p.TipoPaquete(), v, comoAlumnos)) {
        // In the teachers' mode a student the step refused stops the rest.
        if (alumnoPrimero && p.Cancelar)
            break;
        if (p.Detener) {
            p.DetenidaEn = paso;
            break;
        }
        EjecutaEnTransaccion(p, paso);
        if (p.Detener) {
            p.DetenidaEn = paso;
            break;
        }
    }
    // Steps that wrote nothing did not wait: a damaged package is still not
    // told imported.
    EsperaComprobacionPaquete(p, antes);
}

void InstalaControladoresContenido()
{
    ControladoresPaquete& c = Controladores();
    c.exportaGeneral = &ExportarPaqueteGeneral;
    c.exportaAlumno = &ExportarPaqueteAlumnos;
    c.exportaLibro = &ExportarPaqueteLibro;
    c.importa = &ImportarPaquete;
}
