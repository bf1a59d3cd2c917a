// Where backups and restores keep their whole copies of the database (beside
// it, never in the session's small memory-backed folder), what a killed one
// leaves (removed at the next start, unless its operation still runs), the
// mode and owner of a restored file, and a full disk said in Spanish.
#include "data/BasePrueba.h"
#include "package/CarpetaPrivada.h"
#include "package/EntornoPrograma.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/cBackup.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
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
    QStringList Errores(const cPackage& p) const
    {
        QStringList l;
        for (int i = 0; i < p.Errores.ListCount(); ++i)
            l << p.Errores.List(i);
        return l;
    }
    // A backup package of the live database as it stands.
    QString HazCopia()
    {
        cBackup b(entorno, interfaz, &oyente);
        b.HazBackup();
        EXPECT_EQ(b.Pk->Errores.ListCount(), 0) << Errores(*b.Pk).join(u"\n"_s).toStdString();
        return b.ArchivoEscrito;
    }
    QStringList Restaura(const QString& archivo)
    {
        elegido = archivo;
        cBackup b(entorno, interfaz, &oyente);
        b.RecuperaBackup();
        return Errores(*b.Pk);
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

// A restore that died between its renames left the earlier database under
// a second name beside the live one: the next start removes it, but not the
// one a restore running now has just made.
TEST_F(CopiasJuntoABD, LaBaseApartadaPorUnaRestauracionMuertaSeBorraAlArrancar)
{
    const QString antes = RutaAntesDeRestaurar(base.ruta);
    const QByteArray a = QFile::encodeName(antes);
    // Killed after the second name was given, before the rename.
    ASSERT_EQ(::link(QFile::encodeName(base.ruta).constData(), a.constData()), 0);
    BorraRestosOperaciones(entorno);
    EXPECT_FALSE(QFileInfo::exists(antes));
    EXPECT_TRUE(BDIntacta(base.ruta));

    // Killed after the restored file took the live name: the earlier one is
    // a file of its own, kept while a running restore may still need it.
    ASSERT_TRUE(QFile::copy(base.ruta, antes));
    BorraRestosOperaciones(entorno);
    EXPECT_TRUE(QFileInfo::exists(antes));
    BorraAntesDeRestaurarAbandonado(base.ruta, 0);
    EXPECT_FALSE(QFileInfo::exists(antes));
    EXPECT_TRUE(BDIntacta(base.ruta));

    // Without the live name it may be all there is: kept.
    ASSERT_TRUE(QFile::copy(base.ruta, antes));
    const QString otra = base.ruta + u".otra"_s;
    base.bd.CloseEx();
    ASSERT_TRUE(QFile::rename(base.ruta, otra));
    BorraAntesDeRestaurarAbandonado(base.ruta, 0);
    EXPECT_TRUE(QFileInfo::exists(antes));
    ASSERT_TRUE(QFile::rename(otra, base.ruta));
    QFile::remove(antes);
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
        EXPECT_EQ(Errores(p), QStringList{});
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
    // The folder that is full: the one named or a work folder inside it.
    const QString esperado = u"No se puede escribir en la carpeta "_s + QDir::toNativeSeparators(carpeta);
    bool dice = false;
    for (const QString& l : lineas) {
        dice = dice || (l.contains(esperado) && l.contains(u": el disco está lleno"_s));
        EXPECT_FALSE(l.contains(u"disk"_s) || l.contains(u"space"_s) || l.contains(u"desconocido"_s))
            << l.toStdString();
    }
    return dice;
}

// The disk fills during a backup, a restore and a ZIP export: Spanish, with
// the folder that is full, never the live database's name with the engine's
// English; nothing changes and no date is written.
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
        const QStringList lineas = Errores(*b.Pk);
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
        p.Exportar();
        ASSERT_EQ(p.Errores.ListCount(), 0);
        {
            LimiteTamañoArchivos limite(4 * 1024);
            p.Comprimir(QDir(destino).filePath(u"zip.pkg"_s), 2);
        }
        const QStringList lineas = Errores(p);
        EXPECT_TRUE(DiceDiscoLleno(lineas, destino)) << lineas.join(u"\n"_s).toStdString();
        p.Cerrar();
    }
    EXPECT_EQ(Carpetas(carpetaBD), QStringList{});
}
} // namespace
