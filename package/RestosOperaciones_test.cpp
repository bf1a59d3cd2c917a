// What each program's start removes of dead package operations: only the
// work folders the program marked, beside the database, in the environment's
// work folder and in the session's folder. A teacher's folder of the same
// name pattern stays, whatever it holds.
#include "data/BasePrueba.h"
#include "package/CarpetaPrivada.h"
#include "package/EntornoPrograma.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/cPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include "testsupport/ProcesoHijo.h"

#include <csignal>
#include <dlfcn.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// A name whose removal fails while a test sets it, as a file another
// station holds open on a network share may refuse it.
QByteArray gNoSeQuita;

// While a test sets them, the process dies right after making a work folder
// (before anything else is done to it), or at the n-th removal of a file or
// folder.
namespace {
// What happens to the process right after it makes a work folder: nothing,
// SIGKILL, or SIGSTOP once.
int gTrasCrear = 0;
int gMuereAlQuitar = 0;

void MuereSiToca()
{
    if (gMuereAlQuitar > 0 && --gMuereAlQuitar == 0)
        ::raise(SIGKILL);
}
} // namespace

// Counts a change of names towards the kill at a given step (SalidaRestauracion_test).
void CuentaPasoNombres();

extern "C" int mkdir(const char* ruta, mode_t modo) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*, mode_t)>(::dlsym(RTLD_NEXT, "mkdir"));
    const int r = real(ruta, modo);
    if (r == 0 && gTrasCrear != 0 && QByteArray(ruta).contains("/paquete-"))
        ::raise(std::exchange(gTrasCrear, gTrasCrear == SIGSTOP ? 0 : gTrasCrear));
    return r;
}

// What a test watching a folder is told (SalidaRestauracion_test).
void NombreCambiado(const char* ruta);

extern "C" int unlink(const char* ruta) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "unlink"));
    MuereSiToca();
    CuentaPasoNombres();
    if (!gNoSeQuita.isEmpty() && QByteArray(ruta).endsWith(gNoSeQuita)) {
        errno = EBUSY;
        return -1;
    }
    const int r = real(ruta);
    if (r == 0)
        NombreCambiado(ruta);
    return r;
}

extern "C" int rmdir(const char* ruta) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "rmdir"));
    MuereSiToca();
    return real(ruta);
}

namespace {

using namespace Qt::StringLiterals;

class RestosOperaciones : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        xdgAntes = qgetenv("XDG_RUNTIME_DIR");
        sesion = tmp.Ruta(u"sesion"_s);
        QDir().mkpath(sesion);
        QFile::setPermissions(sesion, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sesion));
        QString motivo;
        ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
        entorno.archivoBD = base.ruta;
        // The teacher's documents folder, named in the settings as the
        // folder packages are made in.
        entorno.carpetaTrabajo = tmp.Ruta(u"Documentos"_s);
        QDir().mkpath(entorno.carpetaTrabajo);
    }
    void TearDown() override
    {
        if (xdgAntes.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", xdgAntes);
        PruebaPaquete::TearDown();
    }
    static void Escribe(const QString& ruta, const QByteArray& datos)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datos);
    }

    BasePrueba base{false};
    QByteArray xdgAntes;
    QString sesion;
};

// A teacher's folder of every name the clean-up looks at: made by hand, or
// holding a file of the mark's name that the program did not write there.
TEST_F(RestosOperaciones, SoloSeBorranLasCarpetasQueElProgramaMarco)
{
    const QString marca = QString::fromLatin1(kMarcaCarpetaPrivada);
    struct Ajena {
        const char* nombre;
        // carpeta: made, mode 0700, holding examen.doc; viva: a marked
        // folder of a running operation.
        std::function<void(const QString& carpeta, const QString& viva)> prepara;
    };
    const std::vector<Ajena> ajenas = {
        {"paquete-examen",
         [](const QString& c, const QString&) {
             QFile::setPermissions(c, QFile::permissions(c) | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
         }},
        {"paquete-tema01", [](const QString&, const QString&) {}},
        {"paquete-2024ab", [&](const QString& c, const QString&) { Escribe(QDir(c).filePath(marca), "mía\n"); }},
        {"paquete-clase3",
         [&](const QString& c, const QString& viva) {
             ASSERT_TRUE(QFile::link(QDir(viva).filePath(marca), QDir(c).filePath(marca)));
         }},
        // A work folder copied whole: its mark names the other folder.
        {"paquete-copia1",
         [&](const QString& c, const QString& viva) {
             ASSERT_TRUE(QFile::copy(QDir(viva).filePath(marca), QDir(c).filePath(marca)));
         }},
        {"paquete-enlac1",
         [&](const QString& c, const QString& viva) {
             ASSERT_EQ(::link(QFile::encodeName(QDir(viva).filePath(marca)).constData(),
                              QFile::encodeName(QDir(c).filePath(marca)).constData()),
                       0);
         }},
        {"paquete-tuber1",
         [&](const QString& c, const QString&) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(c).filePath(marca)).constData(), 0600), 0);
         }},
        {"paquete-carpe1", [&](const QString& c, const QString&) { QDir().mkpath(QDir(c).filePath(marca)); }},
        // What an earlier build, or a start of one cut short, left: no mark.
        {"paquete-viejo1", [&](const QString& c, const QString&) { Escribe(QDir(c).filePath(u"BD.mdb"_s), "x"); }},
    };
    const QStringList lugares = {QFileInfo(base.ruta).absolutePath(), entorno.carpetaTrabajo, sesion};
    for (const QString& lugar : lugares) {
        SCOPED_TRACE(lugar.toStdString());
        int bloqueo = -1;
        const QString viva = CreaCarpetaPrivada(lugar, &bloqueo);
        const QString muerta = CreaCarpetaPrivada(lugar);
        ASSERT_TRUE(CarpetaMarcada(muerta));
        Escribe(QDir(muerta).filePath(u"BD.mdb"_s), "copia");
        for (const Ajena& a : ajenas) {
            const QString c = QDir(lugar).filePath(QString::fromLatin1(a.nombre));
            ASSERT_TRUE(QDir().mkpath(c));
            QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            Escribe(QDir(c).filePath(u"examen.doc"_s), "examen");
            a.prepara(c, viva);
            EXPECT_FALSE(CarpetaMarcada(c)) << a.nombre;
        }

        BorraRestosOperaciones(entorno);

        EXPECT_FALSE(QFileInfo::exists(muerta));
        EXPECT_TRUE(CarpetaMarcada(viva));
        for (const Ajena& a : ajenas)
            EXPECT_EQ(LeeArchivo(QDir(lugar).filePath(QString::fromLatin1(a.nombre) + u"/examen.doc"_s)),
                      QByteArray("examen"))
                << a.nombre;
        BorraCarpetaPrivada(viva, bloqueo);
    }
    EXPECT_TRUE(BDIntacta(base.ruta));
}

// A work folder a dead operation left, that the teacher renamed or moved to
// keep what it holds: no longer where the program left it, it is not taken
// for the program's.
TEST_F(RestosOperaciones, UnaCarpetaDeTrabajoQueElProfesorMovioSeQueda)
{
    const QString datos = QFileInfo(base.ruta).absolutePath();
    struct Movida {
        QString desde, hasta; // hasta: a parent, the folder keeping its name, or a new name
        bool renombrada;
    };
    const std::vector<Movida> movidas = {
        {datos, datos, true},
        {sesion, datos, false},
        {datos, entorno.carpetaTrabajo, false},
        {entorno.carpetaTrabajo, sesion, true},
    };
    QStringList guardadas;
    int n = 0;
    for (const Movida& m : movidas) {
        const QString muerta = CreaCarpetaPrivada(m.desde);
        Escribe(QDir(muerta).filePath(u"examen.doc"_s), "examen");
        const QString nueva = QDir(m.hasta).filePath(
            m.renombrada ? u"paquete-guard%1"_s.arg(n) : QFileInfo(muerta).fileName());
        ++n;
        ASSERT_EQ(::rename(QFile::encodeName(muerta).constData(), QFile::encodeName(nueva).constData()), 0);
        EXPECT_FALSE(CarpetaMarcada(nueva)) << nueva.toStdString();
        guardadas << nueva;
    }

    BorraRestosOperaciones(entorno);

    for (const QString& g : std::as_const(guardadas))
        EXPECT_EQ(LeeArchivo(QDir(g).filePath(u"examen.doc"_s)), QByteArray("examen")) << g.toStdString();
}

// A data folder copied whole with its times kept (cp -a) while it held the
// work folder of an operation: the start on the copy removes the copy's work
// folder, the original's stays for its own start. A copy that may be what a
// teacher kept stays: its original gone or moved, anything of its own in it,
// renamed, or marked by an earlier build that named no path.
TEST_F(RestosOperaciones, LaCopiaDeUnaCarpetaDeTrabajoSeBorraSiNoTieneNadaPropio)
{
    struct Caso {
        const char* nombre;
        bool viva; // the original is held by an operation that runs
        // After the copy: the original work folder and the copied one,
        // which the case may move.
        std::function<void(const QString& original, QString& copia)> luego;
        bool queda;
    };
    const auto escribe = [](const QString& ruta, const QByteArray& datos) { Escribe(ruta, datos); };
    const auto renombra = [](const QString& desde, const QString& hasta) {
        ASSERT_EQ(::rename(QFile::encodeName(desde).constData(), QFile::encodeName(hasta).constData()), 0);
    };
    const QString fuera = tmp.Ruta(u"fuera"_s);
    ASSERT_TRUE(QDir().mkpath(fuera));
    Escribe(fuera + u"/examen.doc"_s, "examen");
    const std::vector<Caso> casos = {
        {"tal cual", false, {}, false},
        {"de una operación que sigue", true, {}, false},
        {"con el original borrado", false, [](const QString& o, QString&) { QDir(o).removeRecursively(); }, true},
        {"con el original movido", false, [&](const QString& o, QString&) { renombra(o, o + u"-guardada"_s); }, true},
        {"con un archivo más", false,
         [&](const QString&, QString& c) { escribe(QDir(c).filePath(u"examen.doc"_s), "examen"); }, true},
        {"con un archivo cambiado", false,
         [&](const QString&, QString& c) { escribe(QDir(c).filePath(u"BD.mdb"_s), "copiaX"); }, true},
        {"renombrada", false,
         [&](const QString&, QString& c) {
             const QString nueva = QFileInfo(c).absolutePath() + u"/paquete-guard1"_s;
             renombra(c, nueva);
             c = nueva;
         },
         true},
        // Copied while its operation ran: the original went on writing, so
        // the copy holds a state of it that is nowhere else.
        {"copiada mientras la operación escribía", true,
         [&](const QString& o, QString&) { escribe(QDir(o).filePath(u"BD.mdb"_s), "copia y más"); }, true},
        // Another teacher's folder holds what the copy holds: nothing of
        // this user's would be left.
        {"con el original de otro profesor", false,
         [](const QString& o, QString&) { ASSERT_EQ(::chown(QFile::encodeName(o).constData(), 65534, 65534), 0); },
         true},
        // Links in both to a folder outside: removed, never followed.
        {"con un enlace a otra carpeta", false,
         [&](const QString& o, QString& c) {
             ASSERT_TRUE(QFile::link(fuera, QDir(o).filePath(u"enlace"_s)));
             ASSERT_TRUE(QFile::link(fuera, QDir(c).filePath(u"enlace"_s)));
         },
         false},
        {"con una marca sin ruta", false,
         [&](const QString&, QString& c) {
             const QString marca = QDir(c).filePath(QString::fromLatin1(kMarcaCarpetaPrivada));
             const QByteArray texto = LeeArchivo(marca);
             escribe(marca, texto.left(texto.indexOf('\n') + 1));
         },
         true},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString datos = tmp.Ruta(u"datos%1"_s.arg(n));
        const QString copia = tmp.Ruta(u"copia%1"_s.arg(n));
        ++n;
        ASSERT_TRUE(QDir().mkpath(datos));
        ASSERT_TRUE(QFile::copy(base.ruta, datos + u"/BD.mdb"_s));
        int bloqueo = -1;
        const QString original = CreaCarpetaPrivada(datos, caso.viva ? &bloqueo : nullptr);
        Escribe(QDir(original).filePath(u"BD.mdb"_s), "copia");
        ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, datos, copia}), 0);
        QString copiada = QDir(copia).filePath(QFileInfo(original).fileName());
        ASSERT_TRUE(QFileInfo(copiada).isDir());
        if (caso.luego)
            caso.luego(original, copiada);

        EntornoPaquete enLaCopia;
        enLaCopia.archivoBD = copia + u"/BD.mdb"_s;
        BorraRestosOperaciones(enLaCopia);

        EXPECT_EQ(QFileInfo(copiada).isDir(), caso.queda);
        if (caso.queda)
            EXPECT_FALSE(LeeArchivo(QDir(copiada).filePath(u"BD.mdb"_s)).isEmpty());
        struct stat o { };
        if (::stat(QFile::encodeName(original).constData(), &o) == 0 && o.st_uid == ::geteuid())
            EXPECT_TRUE(CarpetaMarcada(original));
        EXPECT_TRUE(BDIntacta(copia + u"/BD.mdb"_s));
        if (bloqueo >= 0)
            BorraCarpetaPrivada(original, bloqueo);
    }
    EXPECT_EQ(LeeArchivo(fuera + u"/examen.doc"_s), QByteArray("examen"));
}

// An operation killed while its work folder is made, before the folder has
// its mark, or at any point of its removal: the next start removes what is
// left, a copy of every student's data included. A teacher's folder of the
// same name pattern, empty or made with the same mode, stays.
TEST_F(RestosOperaciones, UnaCarpetaDeTrabajoCortadaAlHacerlaOAlQuitarlaSeBorra)
{
    const QString datos = QFileInfo(base.ruta).absolutePath();
    const auto trabajo = [&] {
        return QDir(datos).entryList({u"paquete-*"_s}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // The teacher's: one empty, one of the work folders' mode holding a file.
    const QString vacia = datos + u"/paquete-vacia1"_s, suya = datos + u"/paquete-pegaj1"_s;
    ASSERT_EQ(::mkdir(QFile::encodeName(vacia).constData(), 0700), 0);
    ASSERT_EQ(::mkdir(QFile::encodeName(suya).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(suya).constData(), S_ISVTX | 0700), 0);
    Escribe(suya + u"/examen.doc"_s, "examen");
    const QStringList delProfesor = trabajo();

    const int estado = EnProcesoHijo([&] {
        gTrasCrear = SIGKILL;
        CreaCarpetaPrivada(datos);
    });
    ASSERT_TRUE(WIFSIGNALED(estado));
    EXPECT_EQ(trabajo().size(), delProfesor.size() + 1);
    BorraRestosOperaciones(entorno);
    EXPECT_EQ(trabajo(), delProfesor);

    bool acabada = false;
    for (int n = 1; !acabada && n < 50; ++n) {
        SCOPED_TRACE(n);
        const QString carpeta = CreaCarpetaPrivada(datos);
        Escribe(carpeta + u"/Exportar.mdb"_s, "alumnos");
        Escribe(carpeta + u"/Package.inf"_s, "[GENERAL]");
        ASSERT_TRUE(QDir().mkpath(carpeta + u"/Archivos"_s));
        Escribe(carpeta + u"/Archivos/foto.jpg"_s, "foto");
        const int e = EnProcesoHijo([&] {
            gMuereAlQuitar = n;
            BorraCarpetaPrivada(carpeta);
            gMuereAlQuitar = 0;
        });
        acabada = !WIFSIGNALED(e);
        BorraRestosOperaciones(entorno);
        EXPECT_EQ(trabajo(), delProfesor);
        if (QFileInfo::exists(carpeta))
            QDir(carpeta).removeRecursively();
    }
    EXPECT_TRUE(acabada);

    // A start elsewhere that removes the folder being made, before its
    // maker holds it: the maker makes another.
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        gTrasCrear = SIGSTOP;
        bool marcada = false;
        try {
            marcada = CarpetaMarcada(CreaCarpetaPrivada(datos));
        } catch (...) {
        }
        ::_exit(marcada ? 0 : 1);
    }
    int e = 0;
    ASSERT_EQ(::waitpid(hijo, &e, WUNTRACED), hijo);
    ASSERT_TRUE(WIFSTOPPED(e));
    BorraRestosOperaciones(entorno);
    EXPECT_EQ(trabajo(), delProfesor);
    ::kill(hijo, SIGCONT);
    ASSERT_EQ(::waitpid(hijo, &e, 0), hijo);
    EXPECT_TRUE(WIFEXITED(e) && WEXITSTATUS(e) == 0);
    EXPECT_EQ(trabajo().size(), delProfesor.size() + 1);
    BorraRestosOperaciones(entorno);
    EXPECT_EQ(trabajo(), delProfesor);

    EXPECT_TRUE(QFileInfo(vacia).isDir());
    EXPECT_EQ(LeeArchivo(suya + u"/examen.doc"_s), QByteArray("examen"));
    EXPECT_TRUE(BDIntacta(base.ruta));
}

// A work folder made in a folder that hands its group on to what is made in
// it (a data folder shared by a group of teachers), its maker killed before
// the mark: the next start removes it all the same.
TEST_F(RestosOperaciones, UnaCarpetaCortadaAlHacerlaEnUnaCarpetaDeGrupoSeBorra)
{
    struct Caso {
        const char* nombre;
        mode_t modo;
    };
    for (const Caso& caso : {Caso{"ordinary folder", 0755}, Caso{"folder that hands its group on", S_ISGID | 0775}}) {
        SCOPED_TRACE(caso.nombre);
        const QString datos = tmp.Ruta(u"compartida-%1"_s.arg(int(caso.modo)));
        ASSERT_TRUE(QDir().mkpath(datos));
        ASSERT_EQ(::chmod(QFile::encodeName(datos).constData(), caso.modo), 0);
        const int estado = EnProcesoHijo([&] {
            gTrasCrear = SIGKILL;
            CreaCarpetaPrivada(datos);
        });
        ASSERT_TRUE(WIFSIGNALED(estado));
        const QStringList hechas = QDir(datos).entryList({u"paquete-*"_s}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(hechas.size(), 1);
        BorraCarpetasAbandonadas(datos);
        EXPECT_EQ(QDir(datos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString(),
                  "");
    }
}

// A work folder whose emptying fails (a file the system refuses to remove)
// keeps its mark: never an unmarked folder holding anything, which nothing
// would ever remove; the next start removes it once it can.
TEST_F(RestosOperaciones, UnaCarpetaQueNoSePudoVaciarSigueMarcada)
{
    const QString datos = QFileInfo(base.ruta).absolutePath();
    const QString carpeta = CreaCarpetaPrivada(datos);
    Escribe(carpeta + u"/Exportar.mdb"_s, "alumnos");
    ASSERT_TRUE(QDir().mkpath(carpeta + u"/Archivos"_s));
    Escribe(carpeta + u"/Archivos/foto.jpg"_s, "foto");
    gNoSeQuita = "/Exportar.mdb";
    BorraCarpetaPrivada(carpeta);
    gNoSeQuita.clear();
    ASSERT_TRUE(QFileInfo(carpeta).isDir());
    EXPECT_TRUE(CarpetaMarcada(carpeta));
    BorraRestosOperaciones(entorno);
    EXPECT_FALSE(QFileInfo::exists(carpeta));
}

// A package object's folder stays marked while the package is made in it,
// so that it goes when its operation dies.
TEST_F(RestosOperaciones, LaCarpetaDeUnPaqueteSigueMarcada)
{
    entorno.carpetaTrabajo.clear();
    cPackage p(entorno);
    p.Nuevo(TipoPaq::Copia, 2.0, u"Copia"_s);
    const QString carpeta = p.CarpetaTrabajo();
    EXPECT_TRUE(carpeta.startsWith(sesion));
    EXPECT_TRUE(CarpetaMarcada(carpeta));
    p.Nuevo(TipoPaq::Copia, 2.0, u"Otra"_s);
    EXPECT_TRUE(CarpetaMarcada(carpeta));
    p.Cerrar();
    EXPECT_FALSE(QFileInfo::exists(carpeta));
}
} // namespace
