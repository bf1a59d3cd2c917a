// Where backups and restores keep their whole copies of the database (beside
// it, never in the session's small memory-backed folder), what a killed one
// leaves (removed at the next start, unless its operation still runs), the
// mode and owner of a restored file, and a full disk said in Spanish.
#include "data/BaseDanadaPrueba.h"
#include "data/BasePrueba.h"
#include "package/CarpetaPrivada.h"
#include "package/EntornoPrograma.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/cBackup.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/ArchivoSeguro.h"
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

class CopiasJuntoABD : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        xdgAntes = qgetenv("XDG_RUNTIME_DIR");
        xdg = tmp.Ruta(u"sesion"_s);
        QDir().mkpath(xdg);
        QFile::setPermissions(xdg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdg));
        QString motivo;
        ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
        base.bd.Execute(u"create table MarcaCopia (x integer)"_s);
        base.bd.Execute(u"insert into MarcaCopia (x) values (1)"_s);
        InstalaControladoresCopia();
        // As the programs run it: no work folder of their own.
        entorno.carpetaTrabajo.clear();
        entorno.archivoBD = base.ruta;
        carpetaBD = QFileInfo(base.ruta).absolutePath();
        destino = tmp.Ruta(u"copias"_s);
        QDir().mkpath(destino);
        Reloj::Fija(QDateTime(QDate(2008, 8, 14), QTime(10, 30)));
        interfaz.pideCarpeta = [this](const QString&, const QString&, const QString&) { return destino; };
        interfaz.pideArchivo = [this](const QString&, const QString&, const QString&,
                                      const std::function<bool(const QString&)>&) { return elegido; };
        avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::Si); };
    }
    void TearDown() override
    {
        FijaFalloAntesDeSustituir({});
        Reloj::Fija(QDateTime());
        if (xdgAntes.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", xdgAntes);
        PruebaPaquete::TearDown();
    }
    static QStringList Carpetas(const QString& raiz)
    {
        return QDir(raiz).entryList({u"paquete-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // A backup package of the live database as it stands.
    QString HazCopia()
    {
        cBackup b(entorno, interfaz, &oyente);
        b.HazBackup();
        EXPECT_EQ(b.Pk->Errores.ListCount(), 0) << LineasDeError(*b.Pk).join(u"\n"_s).toStdString();
        return b.ArchivoEscrito;
    }
    QStringList Restaura(const QString& archivo)
    {
        elegido = archivo;
        cBackup b(entorno, interfaz, &oyente);
        b.RecuperaBackup();
        return LineasDeError(*b.Pk);
    }

    BasePrueba base{false};
    AvisosDePrueba avisos;
    InterfazCopia interfaz;
    QByteArray xdgAntes;
    QString xdg, carpetaBD, destino, elegido;
};

// The copies of a backup and of a restore lie beside the database while they
// run, and nothing of them is left in either place after.
TEST_F(CopiasJuntoABD, LasCopiasVanJuntoALaBase)
{
    QStringList enSesion, junto;
    oyente.alMostrar = [&] {
        enSesion << Carpetas(xdg);
        junto << Carpetas(carpetaBD);
    };
    const QString archivo = HazCopia();
    ASSERT_FALSE(archivo.isEmpty());
    EXPECT_FALSE(junto.isEmpty());
    EXPECT_EQ(enSesion, QStringList{});
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);

    enSesion.clear();
    junto.clear();
    EXPECT_EQ(Restaura(archivo), QStringList{});
    EXPECT_FALSE(junto.isEmpty());
    EXPECT_EQ(enSesion, QStringList{});
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
    EXPECT_EQ(Carpetas(carpetaBD), QStringList{});
    EXPECT_EQ(Carpetas(xdg), QStringList{});
}

// A restore from the import window (a package object of the program's own
// environment) unpacks beside the database too. A restore killed between
// its copy and the rename leaves the database whole, and its leftovers go at
// the next start while those of operations still running stay.
TEST_F(CopiasJuntoABD, UnaRestauracionMatadaNoDejaRestosTrasElArranque)
{
    const QString archivo = HazCopia();
    ASSERT_FALSE(archivo.isEmpty());
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    base.bd.CloseEx();

    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        FijaFalloAntesDeSustituir([] { ::raise(SIGKILL); });
        cPackage p(entorno);
        p.Abrir(archivo);
        p.Importar();
        ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFSIGNALED(estado));

    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
    EXPECT_TRUE(BDIntacta(base.ruta));
    // The unpacked backup, and the file waiting for its rename.
    const QStringList muertas = Carpetas(carpetaBD);
    ASSERT_EQ(muertas.size(), 2);
    QStringList dentro;
    for (const QString& c : muertas)
        dentro << QDir(QDir(carpetaBD).filePath(c)).entryList(QDir::Files);
    dentro.sort();
    EXPECT_EQ(dentro, (QStringList{u"BD.mdb"_s, u"Exportar.mdb"_s, u"Package.inf"_s}));
    EXPECT_EQ(Carpetas(xdg), QStringList{});

    // Another program's operation, running now.
    cPackage viva(entorno);
    viva.Nuevo(TipoPaq::Copia, 2.0, u"Viva"_s);
    int bloqueo = -1;
    const QString vivaJunto = CreaCarpetaPrivada(carpetaBD, &bloqueo);

    const QString vivaSesion = QFileInfo(viva.CarpetaTrabajo()).fileName();
    // Left by an operation that died in the session's folder too.
    CreaCarpetaPrivada(xdg);

    BorraRestosOperaciones(entorno);
    EXPECT_EQ(Carpetas(xdg), QStringList{vivaSesion});
    EXPECT_EQ(Carpetas(carpetaBD), QStringList{QFileInfo(vivaJunto).fileName()});
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
    BorraCarpetaPrivada(vivaJunto, bloqueo);
    viva.Cerrar();
    EXPECT_EQ(Carpetas(xdg), QStringList{});
    base.bd.OpenMDB(base.ruta);
}

// What a restore leaves beside the database, as each start finds it: only
// what is proven of no more use goes (a second name of the live file while
// no restore holds the lock, a file the mark of a finished restore names);
// the earlier database of a restore that did not finish stays however long
// ago it was left, and the start says where it is.
TEST_F(CopiasJuntoABD, UnArranqueSoloBorraLoQueUnaRestauracionNoNecesita)
{
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    const QString marca = RutaRestauracionTerminada(base.ruta);
    const QString otra = base.ruta + u".otra"_s;
    const QByteArray a = QFile::encodeName(antes), v = QFile::encodeName(base.ruta);
    base.bd.CloseEx();
    const QByteArray viva = LeeArchivo(base.ruta);
    // The earlier database a restore kept: its data, a file of its own, set
    // eleven minutes back.
    const auto anterior = [&] {
        ASSERT_TRUE(QFile::copy(base.ruta, antes));
        EjecutaEn(antes, "insert into MarcaCopia (x) values (7);");
        const QDateTime hace = QDateTime::currentDateTime().addSecs(-11 * 60);
        QFile f(antes);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(hace, QFileDevice::FileModificationTime));
    };
    // The mark a restore writes once it has finished, naming the file.
    const auto terminada = [&] { ASSERT_TRUE(MarcaRestauracionTerminada(base.ruta)); };
    const QString dice = u"Una restauración anterior no terminó y dejó en «"_s + antes + u"» la base de datos"_s;
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        bool quedaAntes, quedaMarca;
        QString aviso; // the start of the notice, if any
        bool restauracionEnCurso = false;
    };
    const std::vector<Caso> casos = {
        {"segundo nombre de una restauración muerta",
         [&] { ASSERT_EQ(::link(v.constData(), a.constData()), 0); },
         false,
         false,
         {}},
        // The restore that gave it may be about to replace the live file.
        {"segundo nombre de una restauración en curso",
         [&] { ASSERT_EQ(::link(v.constData(), a.constData()), 0); },
         true,
         false,
         {},
         true},
        {"anterior de una restauración que no terminó", anterior, true, false, dice},
        {"anterior de una restauración en curso", anterior, true, false, {}, true},
        {"anterior marcada como terminada",
         [&] {
             anterior();
             terminada();
         },
         false,
         false,
         {}},
        // A copy the teacher made of it is another file, whatever its name.
        {"copia de la anterior marcada",
         [&] {
             anterior();
             terminada();
             const QString guardada = tmp.Ruta(u"guardada.mdb"_s);
             ASSERT_TRUE(QFile::rename(antes, guardada));
             ASSERT_TRUE(QFile::copy(guardada, antes));
         },
         true, true, dice},
        // Killed before it removed the mark; the teacher then put back a copy
        // made with its times (cp -p), which the file system gave the number
        // the removed file had freed: the same number, size and times, and
        // only a later status time. Written in place over the same number,
        // which is what such a copy looks like on disk.
        {"copia de la anterior marcada en el número que dejó libre",
         [&] {
             anterior();
             terminada();
             struct stat st { };
             ASSERT_EQ(::lstat(a.constData(), &st), 0);
             const QByteArray datos = LeeArchivo(antes);
             const int fd = ::open(a.constData(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, datos.constData(), size_t(datos.size()), 0), datos.size());
             const struct timespec horas[2] = {st.st_atim, st.st_mtim};
             // The status time moves on the clock's tick: set the times
             // again until it has.
             struct stat c { };
             do {
                 ASSERT_EQ(::futimens(fd, horas), 0);
                 ASSERT_EQ(::fstat(fd, &c), 0);
             } while (c.st_ctim.tv_sec == st.st_ctim.tv_sec && c.st_ctim.tv_nsec == st.st_ctim.tv_nsec);
             ASSERT_EQ(::close(fd), 0);
             ASSERT_EQ(c.st_ino, st.st_ino);
             ASSERT_EQ(c.st_size, st.st_size);
             ASSERT_EQ(c.st_mtim.tv_sec, st.st_mtim.tv_sec);
             ASSERT_EQ(c.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
         },
         true, true, dice},
        {"sin el nombre de la base",
         [&] {
             anterior();
             ASSERT_TRUE(QFile::rename(base.ruta, otra));
         },
         true, false, dice},
        // Killed between the removal of the file and that of its mark.
        {"una marca sin su archivo",
         [&] {
             anterior();
             terminada();
             ASSERT_TRUE(QFile::remove(antes));
         },
         false,
         false,
         {}},
        {"un archivo del profesor con el nombre de la marca",
         [&] { ASSERT_TRUE(EscribeArchivoEntero(marca, "mis notas\n")); },
         false,
         true,
         {}},
        {"una carpeta con el nombre", [&] { ASSERT_TRUE(QDir().mkpath(antes)); }, true, false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.prepara();
        const QByteArray antesBytes = QFileInfo(antes).isFile() ? LeeArchivo(antes) : QByteArray();
        QStringList avisos;
        {
            std::optional<CerrojoRestauracion> enCurso;
            if (c.restauracionEnCurso)
                enCurso.emplace(base.ruta);
            avisos = BorraRestosOperaciones(entorno);
        }
        EXPECT_EQ(QFileInfo::exists(antes), c.quedaAntes);
        if (c.quedaAntes && !antesBytes.isEmpty())
            EXPECT_EQ(LeeArchivo(antes), antesBytes);
        EXPECT_EQ(QFileInfo::exists(marca), c.quedaMarca);
        if (c.aviso.isEmpty()) {
            EXPECT_EQ(avisos, QStringList{});
        } else {
            ASSERT_EQ(avisos.size(), 1);
            EXPECT_TRUE(avisos[0].startsWith(c.aviso)) << avisos[0].toStdString();
            EXPECT_TRUE(avisos[0].contains(u"«"_s + base.ruta + u"»"_s)) << avisos[0].toStdString();
        }
        // The live database is never touched.
        if (QFileInfo::exists(otra)) {
            QFile::remove(base.ruta);
            ASSERT_TRUE(QFile::rename(otra, base.ruta));
        }
        EXPECT_EQ(LeeArchivo(base.ruta), viva);
        QFile::remove(marca);
        if (QFileInfo(antes).isDir())
            QDir().rmdir(antes);
        QFile::remove(antes);
    }
    base.bd.OpenMDB(base.ruta);
}

// A mark a finished restore was writing when it was killed stays under its
// writer's hidden name, whole or in part: the next start removes it. What
// else has such a name stays (a teacher's file, a link, a second name of
// another file).
TEST_F(CopiasJuntoABD, UnaMarcaAMediasNoQuedaTrasElArranque)
{
    const QString oculta = carpetaBD + u"/."_s + QFileInfo(RutaRestauracionTerminada(base.ruta)).fileName();
    const QString notas = tmp.Ruta(u"notas.txt"_s);
    const QByteArray marca = "Restauracion de Velmora terminada: 2049:1234 8192 1.2 1.2\n";
    ASSERT_TRUE(EscribeArchivoEntero(notas, marca));
    struct Caso {
        const char* nombre;
        std::function<bool(const QString&)> hace;
        bool queda;
    };
    const Caso casos[] = {
        {"vacía", [&](const QString& r) { return EscribeArchivoEntero(r, {}); }, false},
        {"empezada", [&](const QString& r) { return EscribeArchivoEntero(r, marca.left(12)); }, false},
        {"entera", [&](const QString& r) { return EscribeArchivoEntero(r, marca); }, false},
        {"de otro", [&](const QString& r) { return EscribeArchivoEntero(r, "mis notas\n"); }, true},
        {"enlace", [&](const QString& r) { return QFile::link(notas, r); }, true},
        {"otro nombre de otro archivo",
         [&](const QString& r) {
             return ::link(QFile::encodeName(notas).constData(), QFile::encodeName(r).constData()) == 0;
         },
         true},
    };
    QStringList quedan;
    for (const Caso& c : casos) {
        const QString ruta = oculta + u".%1"_s.arg(int(&c - casos), 6, 10, QChar(u'0'));
        ASSERT_TRUE(c.hace(ruta)) << c.nombre;
        if (c.queda)
            quedan << QFileInfo(ruta).fileName();
    }
    base.bd.CloseEx();
    EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
    const QStringList hay = QDir(carpetaBD).entryList({u".*.??????"_s}, QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(hay.join(u", "_s), quedan.join(u", "_s));
    EXPECT_EQ(LeeArchivo(notas), marca);
    base.bd.OpenMDB(base.ruta);
}

// The restored file takes the mode and owner of the one it replaces: one
// kept private stays private, one shared by a group stays shared.
TEST_F(CopiasJuntoABD, LaRestauracionConservaModoYDueño)
{
    const QString archivo = HazCopia();
    ASSERT_FALSE(archivo.isEmpty());
    const bool root = ::geteuid() == 0;
    const QByteArray r = QFile::encodeName(base.ruta);
    for (const mode_t modo : {mode_t(0600), mode_t(0664), mode_t(0640)}) {
        SCOPED_TRACE(modo);
        ASSERT_EQ(::chmod(r.constData(), modo), 0);
        if (root)
            ASSERT_EQ(::chown(r.constData(), 4242, 4343), 0);
        struct stat antes {}, despues {};
        ASSERT_EQ(::stat(r.constData(), &antes), 0);
        base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
        EXPECT_EQ(Restaura(archivo), QStringList{});
        ASSERT_EQ(::stat(r.constData(), &despues), 0);
        EXPECT_NE(despues.st_ino, antes.st_ino);
        EXPECT_EQ(despues.st_mode & 07777, modo);
        EXPECT_EQ(despues.st_uid, antes.st_uid);
        EXPECT_EQ(despues.st_gid, antes.st_gid);
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
    }
}

// A backup unpacked in a folder the caller named: the restore copies its
// file, so that the live database shares nothing with that folder.
TEST_F(CopiasJuntoABD, UnaCopiaEnUnaCarpetaNombradaNoSeToca)
{
    const QString carpeta = tmp.Ruta(u"desempaquetada"_s);
    QDir().mkpath(carpeta);
    {
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s, carpeta);
        p.Exportar();
        ASSERT_EQ(p.Errores.ListCount(), 0);
        p.Cerrar();
    }
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    const QByteArray antes = LeeArchivo(copia);
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    {
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        p.Importar();
        EXPECT_EQ(LineasDeError(p), QStringList{});
        p.Cerrar();
    }
    EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"1"_s);
    base.bd.Execute(u"insert into MarcaCopia (x) values (3)"_s);
    base.bd.CloseEx();
    EXPECT_EQ(LeeArchivo(copia), antes);
    EXPECT_EQ(Carpetas(carpetaBD), QStringList{});
    base.bd.OpenMDB(base.ruta);
}

bool DiceDiscoLleno(const QStringList& lineas, const QString& carpeta)
{
    // The folder that is full: the one named or a work folder inside it. A
    // limit on the size of files stands for the full disk, and is named.
    const QString esperado = u"No se puede escribir en la carpeta "_s + QDir::toNativeSeparators(carpeta);
    bool dice = false;
    for (const QString& l : lineas) {
        dice = dice || (l.contains(esperado) && l.contains(u": "_s + MotivoLimiteTamaño()));
        EXPECT_FALSE(l.contains(u"disk"_s) || l.contains(u"space"_s) || l.contains(u"desconocido"_s))
            << l.toStdString();
    }
    return dice;
}

// The disk fills during a backup, a restore, an export and a ZIP export:
// Spanish, with the folder that is full, never the live database's name
// with the engine's English; nothing changes and no date is written.
TEST_F(CopiasJuntoABD, ElDiscoLlenoSeDiceEnEspañol)
{
    const QString archivo = HazCopia();
    ASSERT_FALSE(archivo.isEmpty());
    {
        cBackup b(entorno, interfaz, &oyente);
        {
            LimiteTamañoArchivos limite(48 * 1024);
            b.HazBackup();
        }
        const QStringList lineas = LineasDeError(*b.Pk);
        EXPECT_TRUE(DiceDiscoLleno(lineas, carpetaBD)) << lineas.join(u"\n"_s).toStdString();
        EXPECT_TRUE(b.ArchivoEscrito.isEmpty());
    }
    base.bd.Execute(u"insert into MarcaCopia (x) values (2)"_s);
    {
        QStringList lineas;
        {
            LimiteTamañoArchivos limite(48 * 1024);
            lineas = Restaura(archivo);
        }
        EXPECT_TRUE(DiceDiscoLleno(lineas, carpetaBD)) << lineas.join(u"\n"_s).toStdString();
        EXPECT_EQ(ConsultaArchivo(base.ruta, "select count(*) from MarcaCopia"), u"2"_s);
    }
    {
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s);
        {
            LimiteTamañoArchivos limite(48 * 1024);
            p.Exportar();
        }
        // A package's work folder is in the session's.
        const QStringList lineas = LineasDeError(p);
        EXPECT_TRUE(DiceDiscoLleno(lineas, xdg)) << lineas.join(u"\n"_s).toStdString();
        p.Cerrar();
    }
    {
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s);
        p.Exportar();
        ASSERT_EQ(p.Errores.ListCount(), 0);
        {
            LimiteTamañoArchivos limite(4 * 1024);
            p.Comprimir(QDir(destino).filePath(u"zip.pkg"_s), 2);
        }
        const QStringList lineas = LineasDeError(p);
        EXPECT_TRUE(DiceDiscoLleno(lineas, destino)) << lineas.join(u"\n"_s).toStdString();
        p.Cerrar();
    }
    EXPECT_EQ(Carpetas(carpetaBD), QStringList{});
}
} // namespace
