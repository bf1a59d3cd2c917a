#include "package/backup/CopiaServidor.h"

#include "data/BasePrueba.h"
#include "data/EntradaUsuarios.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/PaquetePrueba.h"
#include "package/archivo/cVPK.h"
#include "package/archivo/cVPKFileInfo.h"
#include "package/EntornoPrograma.h"
#include "package/backup/AntesDeRestaurar.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/SalidaRestauracion.h"
#include "package/backup/SalidaRestauracionPrueba.h"
#include "platform/Reloj.h"
#include "platform/Servicios.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Procesos.h"
#include "testsupport/ProcesoHijo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

const QString kServicio = u"mariadb"_s;

// What a start says of a mark of the program's own, beside the data folder,
// whose boot the system does not tell.
QString ArranqueDesconocido(const QString& marca)
{
    return marca
           + u" dice que una operación de este programa que no terminó detuvo el servicio mariadb, pero el sistema "
             u"no permite saber si el equipo se ha reiniciado desde entonces, así que el servicio sigue como está: si "
             u"debe estar en marcha, pida a un administrador que lo inicie, y esa marca se quitará la próxima vez que "
             u"se abra el programa"_s;
}

// The server's database stands in for the main one; the data folder is a
// folder of the test unless a test puts the server's own there.
class CopiaServidor : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        QString motivo;
        // The database at the program's schema, as a restore leaves it.
        if (!base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual))
            GTEST_SKIP() << motivo.toStdString();
        InstalaControladoresCopia();
        nombreBD = Valor(u"select database()"_s);
        entorno.usaODBC = true;
        entorno.bdDSNType = 2;
        entorno.bdDSN = qEnvironmentVariable("VELMORA_TEST_DSN");
        entorno.bdParams = u"database="_s + nombreBD;
        entorno.bdServicio = kServicio;
        entorno.bdCarpetaDatos = tmp.Ruta(u"datos"_s);
        QDir().mkpath(entorno.bdCarpetaDatos + u"/sub"_s);
        ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "uno"));
        ASSERT_TRUE(tmp.Escribe(u"datos/b.dat"_s, "dos"));
        ASSERT_TRUE(tmp.Escribe(u"datos/.oculto"_s, "x"));
        ASSERT_TRUE(tmp.Escribe(u"datos/sub/c.dat"_s, "tres"));
        FijaEsperaServicio(std::chrono::milliseconds(2000));
    }
    void TearDown() override
    {
        FijaEsperaServicio(std::chrono::milliseconds(60000));
        FijaFalloAntesDeSustituir({});
        PruebaPaquete::TearDown();
    }
    QString Valor(const QString& sql)
    {
        const ResultadoMotor r = BD().GetConnection()->Consulta(sql);
        return r.numFilas ? r.Celda(0, 0).toString() : QString();
    }
    // A backup left unpacked in a folder, as the restore finds it.
    QString CopiaEnCarpeta(QStringList* lineas = nullptr, bool* fallida = nullptr, const QString& nombre = u"copia"_s)
    {
        const QString carpeta = tmp.Ruta(nombre);
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s, carpeta);
        p.Exportar();
        if (lineas)
            *lineas = LineasDeError(p);
        if (fallida)
            *fallida = p.ExportacionFallida();
        p.Cerrar();
        return carpeta;
    }
    QStringList Restaura(const QString& carpeta, QStringList* avisos = nullptr)
    {
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        p.Importar();
        const QStringList l = LineasDeError(p);
        if (avisos)
            *avisos = LineasDeAviso(p);
        p.Cerrar();
        return l;
    }
    // The data folder's files and their contents, sub-folders included.
    QStringList Contenido(const QString& carpeta)
    {
        QStringList r;
        QDir d(carpeta);
        for (const QFileInfo& i : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
            r << (i.isDir() ? i.fileName() + u"/"_s + Contenido(i.filePath()).join(u","_s)
                            : i.fileName() + u'=' + QString::fromLatin1(LeeArchivo(i.filePath())));
        return r;
    }
    // A backup of the data folder with the server running, and the data
    // changed since: what a restore that fails must leave, in previos.
    QString CopiaYCambios(QStringList* previos)
    {
        servicios.Añade(kServicio, EstadoServicio::EnMarcha);
        const QString carpeta = CopiaEnCarpeta();
        EXPECT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
        *previos = Contenido(entorno.bdCarpetaDatos);
        servicios.peticiones.clear();
        return carpeta;
    }
    // In a child process: a database of its own, opened only if the work
    // opens it, so that the parent's connection is left alone.
    static void ConexionDelHijo()
    {
        static cDatabase propia;
        ContextoDatos().bd = &propia;
    }
    // A program killed once it has stopped the service: its mark stays
    // beside the data folder. The status waitpid gives.
    int ParadaYMuerte()
    {
        return EnProcesoHijo([&] {
            ConexionDelHijo();
            cPackage p(entorno);
            ParadaServicio parada(p, kServicio, entorno.bdCarpetaDatos);
            if (parada.Detenido())
                ::raise(SIGKILL);
        });
    }
    // A server restore left unfinished: the restored data (a copy of
    // plantilla) live, the earlier ones beside them; nothing else of the
    // data folder's name.
    void DejaSinTerminar(const QString& plantilla)
    {
        for (const QString& n : QDir(tmp.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (n.contains(u"datos"_s) && !QDir(tmp.Ruta(n)).removeRecursively())
                QFile::remove(tmp.Ruta(n));
        ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, plantilla, entorno.bdCarpetaDatos}), 0);
        QDir().mkpath(CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos));
        ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
    }
    QStringList Hermanos() const
    {
        QStringList l = QDir(tmp.Ruta()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return l.filter(u"datos"_s);
    }

    BasePrueba base{true};
    QString nombreBD;
    ServiciosDePrueba servicios;
};

struct CasoServicio {
    const char* nombre;
    std::function<void(ServiciosDePrueba&, EntornoPaquete&)> prepara;
    std::vector<QString> peticiones;
    QStringList lineas;
    std::int32_t estadoFinal;
};

TEST_F(CopiaServidor, ElServicioSeDetieneSoloSiEstabaEnMarcha)
{
    const QString durante = u" durante la creación de la copia de seguridad"_s;
    const std::vector<CasoServicio> casos = {
        {"en marcha",
         [](ServiciosDePrueba& s, EntornoPaquete&) { s.Añade(kServicio, EstadoServicio::EnMarcha); },
         {u"Detiene mariadb"_s, u"Inicia mariadb"_s},
         {},
         EstadoServicio::EnMarcha},
        {"pendiente unas consultas",
         [](ServiciosDePrueba& s, EntornoPaquete&) {
             s.Añade(kServicio, EstadoServicio::EnMarcha).consultasPendientes = 3;
         },
         {u"Detiene mariadb"_s, u"Inicia mariadb"_s},
         {},
         EstadoServicio::EnMarcha},
        {"detenido",
         [](ServiciosDePrueba& s, EntornoPaquete&) { s.Añade(kServicio, EstadoServicio::Detenido); },
         {},
         {},
         EstadoServicio::Detenido},
        {"sin nombre",
         [](ServiciosDePrueba& s, EntornoPaquete& e) {
             s.Añade(kServicio, EstadoServicio::EnMarcha);
             e.bdServicio.clear();
         },
         {},
         {},
         EstadoServicio::EnMarcha},
        {"no existe",
         [](ServiciosDePrueba& s, EntornoPaquete&) { s.Añade(u"otro"_s, EstadoServicio::EnMarcha); },
         {},
         {u"No se encuentra el servicio mariadb"_s + durante},
         0},
        {"sin gestor",
         [](ServiciosDePrueba& s, EntornoPaquete&) {
             s.Añade(kServicio, EstadoServicio::EnMarcha);
             s.conectado = false;
         },
         {},
         {u"Imposible conectar con el Administrador de servicios"_s + durante},
         EstadoServicio::EnMarcha},
        {"sin permiso",
         [](ServiciosDePrueba& s, EntornoPaquete&) {
             s.Añade(kServicio, EstadoServicio::EnMarcha).errorAlPedir = ErrorServicio::AccesoDenegado;
         },
         {u"Detiene mariadb"_s},
         {u"Imposible detener el servicio mariadb (Acceso denegado)"_s + durante},
         EstadoServicio::EnMarcha},
        {"no termina de detenerse",
         [](ServiciosDePrueba& s, EntornoPaquete&) {
             FijaEsperaServicio(std::chrono::milliseconds(30));
             s.Añade(kServicio, EstadoServicio::EnMarcha).consultasPendientes = -1;
         },
         {u"Detiene mariadb"_s, u"Inicia mariadb"_s},
         {u"Imposible detener el servicio mariadb"_s + durante, u"Imposible reiniciar el servicio mariadb"_s + durante},
         EstadoServicio::InicioPendiente},
    };
    for (const CasoServicio& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const EntornoPaquete guardado = entorno;
        servicios.servicios.clear();
        servicios.peticiones.clear();
        servicios.conectado = true;
        caso.prepara(servicios, entorno);
        // Stopped by the backup only while its stop is marked: killed then,
        // the next start starts the server again.
        bool sinMarca = false;
        servicios.alConsultar = [&](const QString&) {
            const std::int32_t estado = servicios.servicios.empty() ? 0 : servicios.servicios[0].datos.estado;
            if ((estado == EstadoServicio::ParadaPendiente || estado == EstadoServicio::Detenido)
                && !servicios.peticiones.empty() && servicios.peticiones.back() == u"Detiene mariadb"_s)
                sinMarca = sinMarca || LeeServicioDetenido(entorno.bdCarpetaDatos) != kServicio;
        };
        QStringList lineas;
        bool fallida = true;
        const QString carpeta = CopiaEnCarpeta(&lineas, &fallida);
        servicios.alConsultar = nullptr;
        EXPECT_FALSE(sinMarca);
        // Left only for the next start to try again what did not come back.
        const QString marca = entorno.bdCarpetaDatos + u".servicio-detenido"_s;
        EXPECT_EQ(QFileInfo::exists(marca), !lineas.filter(u"Imposible reiniciar"_s).isEmpty());
        QFile::remove(marca);
        EXPECT_EQ(servicios.peticiones, caso.peticiones);
        EXPECT_EQ(lineas, caso.lineas);
        // The backup is made whatever the service did, and the database is
        // open again.
        EXPECT_FALSE(fallida);
        EXPECT_EQ(Contenido(carpeta + u"/Exportar"_s), (QStringList{u"a.dat=uno"_s, u"b.dat=dos"_s}));
        EXPECT_TRUE(BD().IsOpen());
        EXPECT_EQ(Valor(u"select database()"_s), nombreBD);
        servicios.conectado = true;
        EXPECT_EQ(servicios.Estado(kServicio), caso.estadoFinal);
        entorno = guardado;
        FijaEsperaServicio(std::chrono::milliseconds(2000));
    }
}

TEST_F(CopiaServidor, ElPaqueteTieneLosArchivosDeLaCarpetaYSusClaves)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    // The copy is made while the service is down.
    bool copiadoEnMarcha = false;
    servicios.alConsultar = [&](const QString&) {
        if (QFileInfo::exists(entorno.carpetaTrabajo)
            && servicios.servicios[0].datos.estado == EstadoServicio::EnMarcha)
            for (const QString& d : QDir(entorno.carpetaTrabajo).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                copiadoEnMarcha = copiadoEnMarcha
                                  || QFileInfo::exists(entorno.carpetaTrabajo + u'/' + d + u"/Exportar/a.dat"_s);
    };
    cPackage p(entorno, &oyente);
    p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s);
    p.RutaArchivoComprimido(entorno.carpetaDocumentos);
    p.Exportar();
    p.Comprimir({}, 0);
    ASSERT_EQ(LineasDeError(p), QStringList{});
    const QString archivo = p.ArchivoPaquete();
    p.Cerrar();
    servicios.alConsultar = nullptr;

    cVPK c;
    c.OpenFile(archivo);
    QStringList nombres;
    for (std::int32_t i = 0; i < c.GetFileCount(); ++i)
        nombres << c.GetFileInfo(i).Name;
    c.CloseFile();
    nombres.sort();
    EXPECT_EQ(nombres, (QStringList{u"Exportar\\a.dat"_s, u"Exportar\\b.dat"_s, u"Package.inf"_s}));

    LeeVersionBD();
    const VersionBD v = VersionActualBD();
    cPackage l(entorno, &oyente);
    l.Abrir(archivo);
    EXPECT_EQ(l.LeeDatoInf(u"GENERAL"_s, u"DB"_s), u"Exportar"_s);
    EXPECT_EQ(l.LeeDatoInf(u"GENERAL"_s, u"TipoDB"_s), u"2"_s);
    EXPECT_EQ(l.LeeDatoInf(u"GENERAL"_s, u"VersionDB"_s), u"%1.%2.%3"_s.arg(v.mayor).arg(v.menor).arg(v.revision));
    l.Cerrar();
}

TEST_F(CopiaServidor, SinCarpetaOVaciaNoHayCopiaNiParada)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    struct Caso {
        const char* nombre;
        QString carpeta;
        QString linea;
    };
    const QString vacia = tmp.Ruta(u"vacia"_s);
    QDir().mkpath(vacia + u"/solo-carpetas"_s);
    const Caso casos[] = {
        {"sin carpeta", QString(), u"No se ha especificado una carpeta de datos durante la creación de la copia de seguridad"_s},
        {"vacía", vacia,
         u"La carpeta de datos no contiene ningún archivo: "_s + vacia + u" durante la creación de la copia de seguridad"_s},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        entorno.bdCarpetaDatos = caso.carpeta;
        QStringList lineas;
        bool fallida = false;
        CopiaEnCarpeta(&lineas, &fallida);
        EXPECT_TRUE(fallida);
        EXPECT_EQ(lineas, QStringList{caso.linea});
        EXPECT_TRUE(servicios.peticiones.empty());
        EXPECT_TRUE(BD().IsOpen());
    }
}

TEST_F(CopiaServidor, RestaurarSustituyeLaCarpetaEntera)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString carpeta = CopiaEnCarpeta();
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "cambiado"));
    ASSERT_TRUE(tmp.Escribe(u"datos/d.dat"_s, "nuevo"));
    servicios.peticiones.clear();

    const QStringList lineas = Restaura(carpeta);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos).join(u" "_s), u"a.dat=uno b.dat=dos"_s);
    EXPECT_EQ(servicios.peticiones, (std::vector<QString>{u"Detiene mariadb"_s, u"Inicia mariadb"_s}));
    EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
    EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
    EXPECT_TRUE(BD().IsOpen());
}

// What a restore killed after the swap leaves: the backup's data in place,
// the earlier data beside it. Which is right only the teacher can tell, so
// a second restore touches neither.
TEST_F(CopiaServidor, LaRestauracionSinTerminarConservaLosDatosAnteriores)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString carpeta = CopiaEnCarpeta();
    const QString antes = CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos);
    QDir().mkpath(antes);
    ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "de la copia"));
    const QStringList datos = Contenido(entorno.bdCarpetaDatos);
    servicios.peticiones.clear();

    const QStringList lineas = Restaura(carpeta);
    ASSERT_EQ(lineas.size(), 1) << lineas.join(u"\n"_s).toStdString();
    EXPECT_TRUE(lineas[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes
                                     + u" los datos que había antes de ella, y en "_s + entorno.bdCarpetaDatos
                                     + u" los datos restaurados; "_s))
        << lineas[0].toStdString();
    EXPECT_TRUE(lineas[0].endsWith(TextoEligeSalida() + u" durante la restauración de la copia de seguridad"_s))
        << lineas[0].toStdString();
    EXPECT_EQ(Contenido(antes), QStringList{u"a.dat=previo"_s});
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), datos);
    EXPECT_TRUE(servicios.peticiones.empty());
    EXPECT_EQ(Hermanos(), (QStringList{u"datos"_s, u"datos.antes-de-restaurar"_s}));
}

// A server restore left unfinished: the earlier data beside the data folder,
// unmarked. Each way out, killed at each of its renames, leaves both data
// sets, which the next start names again, and a way out then ends it with
// one set live and the other under a dated name beside it. Going back while
// the server will not stop moves nothing.
TEST_F(CopiaServidor, CadaSalidaMuertaEnCadaPasoNoPierdeNada)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QStringList restaurados = Contenido(datos);
    const QStringList previos{u"a.dat=previo"_s};
    const auto prepara = [&] {
        for (const QString& h : Hermanos())
            if (h != u"datos"_s)
                QDir(tmp.Ruta(h)).removeRecursively();
        QDir().mkpath(antes);
        ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
    };
    // Both sets, wherever they lie now, and the live one.
    const auto juntos = [&] {
        QList<QStringList> l;
        for (const QString& h : Hermanos())
            l << Contenido(tmp.Ruta(h));
        std::sort(l.begin(), l.end());
        return l;
    };
    // The restored data live again, as the test began.
    const auto repone = [&] {
        for (const QString& h : Hermanos())
            if (h != u"datos"_s && Contenido(datos) != restaurados && Contenido(tmp.Ruta(h)) == restaurados)
                ASSERT_EQ(IntercambiaNombres(tmp.Ruta(h), datos), 0);
        ASSERT_EQ(Contenido(datos), restaurados);
    };
    QList<QStringList> ambos{restaurados, previos};
    std::sort(ambos.begin(), ambos.end());
    for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores}) {
        const bool vuelve = s == SalidaRestauracion::VuelveAAnteriores;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(u"%1 paso %2"_s.arg(vuelve).arg(n).toStdString());
            ASSERT_LT(n, 10);
            prepara();
            const QString fechada = NombreCopiaFechada(datos);
            const bool muerta = MuereEnPaso(
                n,
                [&] {
                    ConexionDelHijo();
                    if (!TomaSalidaRestauracion(entorno, s, fechada).hecha)
                        ::_exit(3);
                },
                gMuereEnRenombre);
            EXPECT_EQ(juntos(), ambos);
            if (!muerta) {
                EXPECT_EQ(Contenido(datos), vuelve ? previos : restaurados);
                EXPECT_EQ(Hermanos(), (QStringList{u"datos"_s, QFileInfo(fechada).fileName()}));
                repone();
                break;
            }
            if (QFileInfo::exists(antes)) {
                EXPECT_EQ(BorraRestosOperaciones(entorno).size(), 1);
                const SalidaHecha h = TomaSalidaRestauracion(entorno, s, NombreCopiaFechada(datos));
                EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(antes));
            EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
            EXPECT_EQ(juntos(), ambos);
            EXPECT_TRUE(BD().IsOpen());
            repone();
        }
    }
    // A server that will not stop.
    prepara();
    servicios.servicios[0].errorAlPedir = ErrorServicio::AccesoDenegado;
    const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, NombreCopiaFechada(datos));
    EXPECT_FALSE(h.hecha);
    EXPECT_EQ(h.motivo, u"Imposible detener el servicio mariadb (Acceso denegado)"_s);
    EXPECT_EQ(Contenido(datos), restaurados);
    EXPECT_EQ(Contenido(antes), previos);
    EXPECT_TRUE(BD().IsOpen());
}

// The dated name taken since it was chosen (a teacher's folder, or what a
// program with its clock set back kept there): no way out writes over it or
// leaves the two data sets traded, and the server is not stopped for it.
TEST_F(CopiaServidor, UnNombreFechadoOcupadoNoSeToca)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QStringList restaurados = Contenido(datos);
    QDir().mkpath(antes);
    ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
    for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores}) {
        SCOPED_TRACE(int(s));
        const QString fechada = NombreCopiaFechada(datos);
        QDir().mkpath(fechada);
        ASSERT_TRUE(EscribeArchivoEntero(fechada + u"/notas.txt"_s, "mis notas\n"));
        servicios.peticiones.clear();
        const SalidaHecha h = TomaSalidaRestauracion(entorno, s, fechada);
        EXPECT_FALSE(h.hecha);
        EXPECT_EQ(h.motivo.toStdString(), u"No se puede escribir en la carpeta %1: ya hay un archivo o una carpeta con "
                                          u"ese nombre."_s.arg(tmp.Ruta()).toStdString());
        EXPECT_EQ(Contenido(fechada), QStringList{u"notas.txt=mis notas\n"_s});
        EXPECT_EQ(Contenido(datos), restaurados);
        EXPECT_EQ(Contenido(antes), QStringList{u"a.dat=previo"_s});
        EXPECT_TRUE(servicios.peticiones.empty());
        EXPECT_EQ(DatosAnterioresSinTerminar(entorno), antes);
        EXPECT_TRUE(BD().IsOpen());
        QDir(fechada).removeRecursively();
    }
}

// A file of someone else's under the name of the way back's record: the
// start names the unfinished restore as ever, and going back is refused
// before the server stops, with the file and both data sets as they were.
TEST_F(CopiaServidor, UnArchivoAjenoConElNombreDelRegistroNoSeToca)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString registro = RutaVueltaAtras(datos);
    const QStringList restaurados = Contenido(datos);
    QDir().mkpath(antes);
    ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
    ASSERT_TRUE(EscribeArchivoEntero(registro, "mis notas\n"));
    servicios.peticiones.clear();
    const QStringList arranque = BorraRestosOperaciones(entorno);
    ASSERT_EQ(arranque.size(), 1);
    EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes));
    const SalidaHecha h =
        TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, NombreCopiaFechada(datos));
    EXPECT_FALSE(h.hecha);
    EXPECT_EQ(h.motivo, TextoRegistroAjeno(registro));
    EXPECT_EQ(LeeArchivo(registro), "mis notas\n");
    EXPECT_EQ(Contenido(datos), restaurados);
    EXPECT_EQ(Contenido(antes), QStringList{u"a.dat=previo"_s});
    EXPECT_TRUE(servicios.peticiones.empty());
    EXPECT_EQ(DatosAnterioresSinTerminar(entorno), antes);
    EXPECT_TRUE(BD().IsOpen());
}

// A file another program saves under the name of the record of a way back,
// or of the mark of the stopped service, once the way back has looked at it:
// it stays as it is, the way back stops before anything moves, and says
// which file is in its way.
TEST_F(CopiaServidor, UnArchivoGuardadoConElNombreDelRegistroTrasMirarloSeQueda)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QStringList restaurados = Contenido(datos);
    for (const bool registro : {true, false}) {
        SCOPED_TRACE(registro ? "registro" : "marca del servicio");
        const QString ajeno = registro ? RutaVueltaAtras(datos) : RutaServicioDetenido(datos);
        QDir().mkpath(antes);
        ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
        gAjenoAntesDeRenombrar = QFile::encodeName(ajeno);
        const SalidaHecha h =
            TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, NombreCopiaFechada(datos));
        gAjenoAntesDeRenombrar.clear();
        EXPECT_FALSE(h.hecha);
        EXPECT_EQ(LeeArchivo(ajeno), "de otro programa");
        EXPECT_TRUE(h.motivo.contains(ajeno)) << h.motivo.toStdString();
        if (registro)
            EXPECT_EQ(h.motivo, TextoRegistroAjeno(ajeno));
        EXPECT_EQ(Contenido(datos), restaurados);
        EXPECT_EQ(Contenido(antes), QStringList{u"a.dat=previo"_s});
        EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
        EXPECT_EQ(DatosAnterioresSinTerminar(entorno), antes);
        ASSERT_TRUE(QFile::remove(ajeno));
    }
}

// Each way out killed at each change of names, with and without trades of
// names: the next start names each side where it lies, or finishes the way
// back the teacher confirmed and says where the restored data went; either
// way nothing else is left beside the data folder, and a way out then ends
// with the side chosen live and the other under one dated name.
TEST_F(CopiaServidor, MuertaEnCadaPasoElArranqueNombraBienCadaLado)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    Reloj::Fija(QDateTime(QDate(2008, 8, 20), QTime(9, 15)));
    const struct RelojSuelto {
        ~RelojSuelto() { Reloj::Fija(QDateTime()); }
    } suelto;
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString fechada = NombreCopiaFechada(datos);
    const QStringList restaurados = Contenido(datos);
    const QStringList previos{u"a.dat=previo"_s};
    const QString plantilla = tmp.Ruta(u"plantilla"_s);
    ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, datos, plantilla}), 0);
    // Every name beside the data folder that is of the data folder.
    const auto nombres = [&] {
        QStringList l = QDir(tmp.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return l.filter(u"datos"_s).join(u' ').toStdString();
    };
    const auto prepara = [&] { DejaSinTerminar(plantilla); };
    const auto hecha = [&](SalidaRestauracion s) {
        const bool conserva = s == SalidaRestauracion::ConservaRestaurados;
        EXPECT_EQ(Contenido(datos), conserva ? restaurados : previos);
        EXPECT_EQ(Contenido(fechada), conserva ? previos : restaurados);
        EXPECT_EQ(nombres(), (u"datos "_s + QFileInfo(fechada).fileName()).toStdString());
    };
    for (const bool sinIntercambio : {false, true})
        for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores})
            for (int n = 1;; ++n) {
                SCOPED_TRACE(u"sin intercambio %1, salida %2, paso %3"_s.arg(sinIntercambio).arg(int(s)).arg(n).toStdString());
                ASSERT_LT(n, 20);
                prepara();
                const bool muerta = MuereEnPaso(n, [&] {
                    ConexionDelHijo();
                    gSinIntercambio = sinIntercambio;
                    if (!TomaSalidaRestauracion(entorno, s, fechada).hecha)
                        ::_exit(3);
                });
                // The next start of any program.
                const QStringList arranque = BorraRestosOperaciones(entorno);
                if (QFileInfo::exists(antes)) {
                    ASSERT_EQ(arranque.size(), 1) << arranque.join(u"\n"_s).toStdString();
                    EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes
                                                       + u" los datos que había antes de ella, y en "_s + datos
                                                       + u" los datos restaurados; "_s))
                        << arranque[0].toStdString();
                    EXPECT_EQ(Contenido(antes), previos);
                    EXPECT_EQ(Contenido(datos), restaurados);
                    EXPECT_EQ(nombres(), "datos datos.antes-de-restaurar");
                    // Left from there.
                    gSinIntercambio = sinIntercambio;
                    const SalidaHecha h = TomaSalidaRestauracion(entorno, s, NombreCopiaFechada(datos));
                    gSinIntercambio = false;
                    EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
                    EXPECT_EQ(h.guardados, fechada);
                    EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
                } else if (muerta && s == SalidaRestauracion::VuelveAAnteriores && Contenido(datos) == previos) {
                    // Finished at the start, as the teacher had confirmed, or
                    // killed once done: said either way.
                    EXPECT_EQ(arranque, QStringList{TextoVueltaHecha(fechada)});
                } else {
                    EXPECT_EQ(arranque, QStringList{});
                }
                hecha(s);
                EXPECT_TRUE(BD().IsOpen());
                if (!muerta)
                    break;
            }
}

// What lies under the name of the way back's record and is not removed: a
// record of ours of nothing half done that cannot be removed (its folder
// read-only), a link to a text like ours. Neither hides the notice of the
// earlier data, and a link is never taken for ours.
TEST_F(CopiaServidor, LoQueNoSeQuitaConElNombreDelRegistroNoCallaElAviso)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString registro = RutaVueltaAtras(datos);
    const QString plantilla = tmp.Ruta(u"plantilla"_s);
    ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, datos, plantilla}), 0);
    const QString aviso = u"Una restauración anterior no terminó y dejó en "_s + antes;
    const auto numero = [](const QString& carpeta) {
        struct stat st { };
        EXPECT_EQ(::stat(QFile::encodeName(carpeta).constData(), &st), 0);
        return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
    };

    DejaSinTerminar(plantilla);
    const QByteArray texto = "Vuelta atras de Velmora: datos.copia-2008-08-20 09-15-00\n1:2\n3:4\n";
    ASSERT_TRUE(tmp.Escribe(u"fuera"_s, texto));
    ASSERT_TRUE(QFile::link(tmp.Ruta(u"fuera"_s), registro));
    QStringList arranque = BorraRestosOperaciones(entorno);
    ASSERT_EQ(arranque.size(), 1) << arranque.join(u"\n"_s).toStdString();
    EXPECT_TRUE(arranque[0].startsWith(aviso)) << arranque[0].toStdString();
    EXPECT_TRUE(QFileInfo(registro).isSymLink());
    EXPECT_EQ(LeeArchivo(tmp.Ruta(u"fuera"_s)), texto);

    // Written by a way back killed before its first rename, which found
    // nothing under the name (it writes over no link).
    DejaSinTerminar(plantilla);
    ASSERT_TRUE(QFile::remove(registro));
    ASSERT_TRUE(
        EscribeVueltaAtras(datos, "datos.copia-2008-08-20 09-15-00\n" + numero(antes) + '\n' + numero(datos) + '\n'));
    const int r = EnSoporteSoloLectura(tmp.Ruta(), [&] {
        arranque = BorraRestosOperaciones(entorno);
        EXPECT_EQ(arranque.size(), 1) << arranque.join(u"\n"_s).toStdString();
        EXPECT_TRUE(arranque.value(0).startsWith(aviso)) << arranque.value(0).toStdString();
        EXPECT_FALSE(LeeVueltaAtras(datos).isEmpty());
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (r == -1)
        GTEST_SKIP() << "el sistema no deja montar la carpeta de solo lectura";
    EXPECT_EQ(r, 0);
}

// Where names cannot be traded and the earlier data cannot take the live
// name once the restored data have left it: the restored data go back under
// it and the server comes up on them; where they cannot either, the server
// stays down, never up on no data folder, until the next start has finished
// the way back.
TEST_F(CopiaServidor, SinCarpetaDeDatosElServidorNoArranca)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString marca = datos + u".servicio-detenido"_s;
    const QStringList restaurados = Contenido(datos);
    const QStringList previos{u"a.dat=previo"_s};
    const QString plantilla = tmp.Ruta(u"plantilla"_s);
    ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, datos, plantilla}), 0);
    for (const bool vuelven : {true, false}) {
        SCOPED_TRACE(vuelven);
        DejaSinTerminar(plantilla);
        const QString fechada = NombreCopiaFechada(datos);
        gSinIntercambio = true;
        gRenombreFalla = {QFile::encodeName(antes)};
        if (!vuelven)
            gRenombreFalla << QFile::encodeName(fechada);
        const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
        gSinIntercambio = false;
        gRenombreFalla.clear();
        EXPECT_FALSE(h.hecha);
        EXPECT_TRUE(h.motivo.startsWith(MotivoEscritura(datos, EIO))) << h.motivo.toStdString();
        if (vuelven) {
            // As before the way back: the notice and its ways out again.
            EXPECT_EQ(Contenido(datos), restaurados);
            EXPECT_EQ(Contenido(antes), previos);
            EXPECT_FALSE(QFileInfo::exists(fechada));
            EXPECT_TRUE(LeeVueltaAtras(datos).isEmpty());
            EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
            EXPECT_FALSE(QFileInfo::exists(marca));
            const QStringList arranque = BorraRestosOperaciones(entorno);
            ASSERT_EQ(arranque.size(), 1) << arranque.join(u"\n"_s).toStdString();
            EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes));
        } else {
            EXPECT_FALSE(QFileInfo::exists(datos));
            EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::Detenido);
            EXPECT_TRUE(QFileInfo::exists(marca));
            EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{TextoVueltaHecha(fechada)});
            EXPECT_EQ(Contenido(datos), previos);
            EXPECT_EQ(Contenido(fechada), restaurados);
            EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
            EXPECT_FALSE(QFileInfo::exists(marca));
        }
    }
}

// A way back another program was killed in between its renames, while this
// one asked its teacher: what is chosen here finishes it first, and the
// teacher is told the earlier data are live again and where the restored
// ones went, never that nothing was left to do.
TEST_F(CopiaServidor, UnaVueltaAMediasDeOtroProgramaSeDiceAlElegir)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString restaurados = Contenido(datos).join(u' ');
    const QString plantilla = tmp.Ruta(u"plantilla"_s);
    ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, datos, plantilla}), 0);
    for (const bool sinIntercambio : {false, true})
        for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores}) {
            bool vista = false;
            for (int n = 1;; ++n) {
                SCOPED_TRACE(u"sin intercambio %1, salida %2, paso %3"_s.arg(sinIntercambio).arg(int(s)).arg(n).toStdString());
                ASSERT_LT(n, 20);
                DejaSinTerminar(plantilla);
                const QString fechada = NombreCopiaFechada(datos);
                const int estado = EnProcesoHijo([&] {
                    ConexionDelHijo();
                    gSinIntercambio = sinIntercambio;
                    gMuereEnPaso = n;
                    if (!TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada).hecha)
                        ::_exit(3);
                });
                if (!WIFSIGNALED(estado))
                    break;
                // Only the states a half way back leaves.
                if (!LeeVueltaAtras(datos).isEmpty() && (QFileInfo::exists(fechada) || Contenido(datos).size() == 1)
                    && QFileInfo::exists(antes)) {
                    vista = true;
                    const SalidaHecha h = TomaSalidaRestauracion(entorno, s, NombreCopiaFechada(datos));
                    if (s == SalidaRestauracion::VuelveAAnteriores) {
                        EXPECT_TRUE(h.hecha);
                        EXPECT_EQ(h.guardados, fechada);
                    } else {
                        EXPECT_FALSE(h.hecha);
                        EXPECT_EQ(h.motivo, TextoVueltaHecha(fechada));
                    }
                    EXPECT_EQ(Contenido(datos), QStringList{u"a.dat=previo"_s});
                    EXPECT_EQ(Contenido(fechada).join(u' '), restaurados);
                    EXPECT_EQ(Hermanos(), (QStringList{u"datos"_s, QFileInfo(fechada).fileName()}));
                }
            }
            EXPECT_TRUE(vista);
        }
}

// The same half way back met by a restore: finished first, and the teacher
// told where the restored data went, which the restore then leaves alone.
TEST_F(CopiaServidor, UnaRestauracionDiceLaVueltaAMediasQueTermina)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString carpeta = CopiaEnCarpeta();
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString fechada = NombreCopiaFechada(datos);
    const QStringList restaurados = Contenido(datos);
    QDir().mkpath(antes);
    ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
    // Killed once the two folders traded names.
    EnProcesoHijo([&] {
        ConexionDelHijo();
        gMuereEnPaso = 4;
        TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
        ::_exit(3);
    });
    ASSERT_EQ(Contenido(datos), QStringList{u"a.dat=previo"_s});
    ASSERT_EQ(Contenido(antes), restaurados);
    QStringList avisos;
    const QStringList lineas = Restaura(carpeta, &avisos);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u"\n"_s).toStdString();
    EXPECT_FALSE(avisos.filter(TextoVueltaHecha(fechada)).isEmpty()) << avisos.join(u"\n"_s).toStdString();
    EXPECT_EQ(Contenido(fechada), restaurados);
    EXPECT_EQ(Hermanos(), (QStringList{u"datos"_s, QFileInfo(fechada).fileName()}));
}

// Each way out with the flush of the server's folder failing from each of
// them on (a failing device), with trades of names and without: one that
// leaves a rename there not on disk is not reported done, and says which
// folder and why; the next start names each side where it lies, or ends
// the way back, and both data sets are whole.
TEST_F(CopiaServidor, UnaCarpetaSinVolcarNoDaLaSalidaPorHecha)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString fechada = NombreCopiaFechada(datos);
    const QStringList restaurados = Contenido(datos);
    const QStringList previos{u"a.dat=previo"_s};
    const QString plantilla = tmp.Ruta(u"plantilla"_s);
    ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, datos, plantilla}), 0);
    const auto nombres = [&] {
        QStringList l = QDir(tmp.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return l.filter(u"datos"_s).join(u' ').toStdString();
    };
    for (const bool sinIntercambio : {false, true})
        for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores})
            for (int n = 1;; ++n) {
                SCOPED_TRACE(u"sin intercambio %1, salida %2, volcado %3"_s.arg(sinIntercambio).arg(int(s)).arg(n).toStdString());
                ASSERT_LT(n, 20);
                DejaSinTerminar(plantilla);
                gSinIntercambio = sinIntercambio;
                const SalidaHecha h = TomaSalidaSinVolcar(entorno, s, fechada, QFileInfo(datos).absolutePath(), n);
                gSinIntercambio = false;
                EXPECT_TRUE(BD().IsOpen());
                const bool conserva = s == SalidaRestauracion::ConservaRestaurados;
                if (!FalloAlVolcar(h, n, datos))
                    break;
                // A way back left to the next start: one that cannot put it
                // on disk says so and leaves it to the one after.
                if (QFileInfo::exists(RutaVueltaAtras(datos)) && QFileInfo::exists(antes)) {
                    gCarpetaQueFalla = QFile::encodeName(QFileInfo(datos).absolutePath());
                    gCarpetaSinVolcarDesde = 1;
                    const QStringList fallido = BorraRestosOperaciones(entorno);
                    gCarpetaSinVolcarDesde = 0;
                    gCarpetaQueFalla.clear();
                    EXPECT_EQ(fallido, QStringList{u"Una vuelta a los datos anteriores no terminó, y no se ha podido "
                                                   u"completar: "_s
                                                   + MotivoEscritura(datos, EIO)});
                    EXPECT_TRUE(QFileInfo::exists(RutaVueltaAtras(datos)));
                }
                // The next start of any program.
                const QStringList arranque = BorraRestosOperaciones(entorno);
                if (QFileInfo::exists(antes)) {
                    ASSERT_EQ(arranque.size(), 1) << arranque.join(u"\n"_s).toStdString();
                    EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes))
                        << arranque[0].toStdString();
                    EXPECT_EQ(Contenido(antes), previos);
                    EXPECT_EQ(Contenido(datos), restaurados);
                    EXPECT_EQ(nombres(), "datos datos.antes-de-restaurar");
                } else {
                    // Ended at the start, as the teacher had confirmed.
                    if (!arranque.isEmpty())
                        EXPECT_EQ(arranque, QStringList{TextoVueltaHecha(fechada)});
                    EXPECT_EQ(Contenido(datos), conserva ? restaurados : previos);
                    EXPECT_EQ(Contenido(fechada), conserva ? previos : restaurados);
                    EXPECT_EQ(nombres(), (u"datos "_s + QFileInfo(fechada).fileName()).toStdString());
                }
            }
}

// A file nobody here may remove while it lives, wherever of the two places
// given it lies: root passes over a folder's mode, not over the immutable
// flag.
class Inamovible {
public:
    Inamovible(const QString& archivo, const QString& movido) : sitios_{archivo, movido}
    {
        fijo_ = ::geteuid() == 0 ? QProcess::execute(u"chattr"_s, {u"+i"_s, archivo}) == 0
                                 : QFile::setPermissions(QFileInfo(archivo).absolutePath(),
                                                         QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~Inamovible() { Suelta(); }
    bool Fijo() const { return fijo_; }
    void Suelta()
    {
        if (!std::exchange(fijo_, false))
            return;
        for (const QString& a : sitios_)
            if (QFileInfo::exists(a)) {
                if (::geteuid() == 0)
                    QProcess::execute(u"chattr"_s, {u"-i"_s, a});
                else
                    QFile::setPermissions(QFileInfo(a).absolutePath(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            }
    }

private:
    QStringList sitios_;
    bool fijo_ = false;
};

// A restore that finished but could not remove the earlier data: the
// teacher is told where they are, and the next restore is not refused as if
// the earlier one had died; it removes them, or says it cannot.
TEST_F(CopiaServidor, LosDatosAnterioresQueNoSeQuitanNoFrenanLaSiguiente)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString carpeta = CopiaEnCarpeta();
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "cambiado"));
    const QString antes = CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos);
    // The earlier data's sub-folder keeps a file the restore cannot remove.
    Inamovible fijo(entorno.bdCarpetaDatos + u"/sub/c.dat"_s, antes + u"/sub/c.dat"_s);
    if (!fijo.Fijo())
        GTEST_SKIP() << "no se puede impedir que se borre un archivo";

    QStringList avisos;
    QStringList lineas = Restaura(carpeta, &avisos);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(avisos, QStringList{u"La copia de seguridad se ha restaurado, pero no se han podido quitar los datos que "
                                  u"había antes de ella, que siguen en "_s
                                  + antes + u": puede borrar esa carpeta"_s});
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos).join(u" "_s), u"a.dat=uno b.dat=dos"_s);
    EXPECT_EQ(Contenido(antes + u"/sub"_s), QStringList{u"c.dat=tres"_s});

    // Still there: refused, saying why, touching nothing.
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "otra vez"));
    servicios.peticiones.clear();
    lineas = Restaura(carpeta, &avisos);
    EXPECT_EQ(
        lineas,
        QStringList{
            u"No se han podido quitar los datos que había antes de la última restauración, que "
            u"siguen en "_s
            + antes
            + u": quite esa carpeta antes de restaurar otra copia durante la restauración de la copia de seguridad"_s});
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos).join(u" "_s), u"a.dat=otra vez b.dat=dos"_s);
    EXPECT_EQ(Contenido(antes + u"/sub"_s), QStringList{u"c.dat=tres"_s});
    EXPECT_TRUE(servicios.peticiones.empty());

    // Once it may go, the next restore goes through and leaves nothing.
    fijo.Suelta();
    lineas = Restaura(carpeta, &avisos);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(avisos, QStringList{});
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos).join(u" "_s), u"a.dat=uno b.dat=dos"_s);
    EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
}

// A restore killed at any moment, one whose backup the server comes up on
// and one it does not (the database does not open on it, so the earlier
// data go back): the mark that lets the next restore remove the earlier
// data is there only once the backup's data are in place and proven, never
// beside the only copy of the teacher's data. Unmarked earlier data are the
// teacher's as they were, and the next restore refuses them; marked ones go,
// and it restores.
TEST_F(CopiaServidor, UnaRestauracionMatadaNuncaMarcaLosUnicosDatos)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    // Enough files that each step takes a while to be killed in.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(tmp.Escribe(u"datos/t%1.dat"_s.arg(i, 2, 10, QChar(u'0')), QByteArray(2000, char('a' + i % 26))));
    const QString carpeta = CopiaEnCarpeta();
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString marca = antes + u"/.restauracion-terminada"_s;
    const QStringList deLaCopia = Contenido(carpeta + u"/Exportar"_s);
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
    const QString modelo = tmp.Ruta(u"modelo"_s);
    ASSERT_TRUE(QDir().rename(datos, modelo));
    const auto prepara = [&] {
        for (const QString& d : {datos, antes, datos + u".restaurando"_s})
            QDir(d).removeRecursively();
        QDir().mkpath(datos + u"/sub"_s);
        for (const QFileInfo& i : QDir(modelo).entryInfoList(QDir::Files | QDir::Hidden))
            QFile::copy(i.filePath(), datos + u'/' + i.fileName());
        QFile::copy(modelo + u"/sub/c.dat"_s, datos + u"/sub/c.dat"_s);
    };
    prepara();
    const QStringList previos = Contenido(datos);
    ASSERT_NE(previos, deLaCopia);
    // Killed after so many microseconds, or at its n-th rename (muereEn).
    const auto restauraEnHijo = [&](bool probada, qint64 microsegundos, int muereEn = 0) {
        QThreadPool::globalInstance()->waitForDone();
        std::fflush(nullptr);
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            ConexionDelHijo();
            gMuereEnRenombre = muereEn;
            if (!probada)
                entorno.bdParams = u"database=velmora_no_existe"_s;
            // The server takes a while to stop and to start.
            servicios.servicios[0].consultasPendientes = 8;
            Restaura(carpeta);
            ::_exit(0);
        }
        if (microsegundos >= 0) {
            ::usleep(useconds_t(microsegundos));
            ::kill(hijo, SIGKILL);
        }
        int estado = 0;
        while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) { }
        return WIFSIGNALED(estado);
    };
    for (const bool probada : {true, false}) {
        SCOPED_TRACE(probada ? "probada" : "sin probar");
        prepara();
        QElapsedTimer reloj;
        reloj.start();
        restauraEnHijo(probada, -1);
        const qint64 entera = reloj.nsecsElapsed() / 1000;
        ASSERT_EQ(Contenido(datos), probada ? deLaCopia : previos);
        ASSERT_FALSE(QFileInfo::exists(antes));
        int marcadas = 0, sinMarca = 0;
        // What a killed restore left, and the next restore on it; paso picks
        // the way out of earlier data left unmarked.
        const auto trasLaMuerte = [&](int paso) {
            if (QFileInfo::exists(marca)) {
                ++marcadas;
                EXPECT_TRUE(probada);
                EXPECT_EQ(Contenido(datos), deLaCopia);
            } else if (QFileInfo::exists(antes)) {
                ++sinMarca;
                EXPECT_EQ(Contenido(antes), previos);
            } else {
                const QStringList ahora = Contenido(datos);
                EXPECT_TRUE(ahora == previos || (probada && ahora == deLaCopia)) << ahora.join(u" "_s).toStdString();
            }
            const bool rechazada = QFileInfo::exists(antes) && !QFileInfo::exists(marca);
            const QStringList lineas = Restaura(carpeta);
            if (rechazada) {
                ASSERT_EQ(lineas.size(), 1);
                EXPECT_TRUE(lineas[0].startsWith(u"Una restauración anterior no terminó"_s)) << lineas[0].toStdString();
                EXPECT_EQ(Contenido(antes), previos);
                // Every start names them, and either way out settles them:
                // one side live, the other beside it under a dated name.
                EXPECT_EQ(BorraRestosOperaciones(entorno).size(), 1);
                const bool vuelve = paso % 2 == 1;
                const bool conDatos = QFileInfo::exists(datos);
                const QStringList enVivo = Contenido(datos);
                const QString fechada = NombreCopiaFechada(datos);
                const SalidaHecha h = TomaSalidaRestauracion(
                    entorno, vuelve ? SalidaRestauracion::VuelveAAnteriores : SalidaRestauracion::ConservaRestaurados,
                    fechada);
                // Killed between its renames, the restore left nothing to keep.
                if (!vuelve && !conDatos) {
                    EXPECT_FALSE(h.hecha);
                    return;
                }
                EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
                EXPECT_EQ(Contenido(datos), vuelve ? previos : enVivo);
                EXPECT_EQ(Contenido(fechada), vuelve ? enVivo : previos);
                EXPECT_FALSE(QFileInfo::exists(antes));
                EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
                EXPECT_EQ(Restaura(carpeta), QStringList{});
                EXPECT_EQ(Contenido(datos), deLaCopia);
                QDir(fechada).removeRecursively();
                EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
            } else {
                EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u"\n"_s).toStdString();
                EXPECT_EQ(Contenido(datos), deLaCopia);
                EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
            }
        };
        for (int paso = 0; paso <= 16; ++paso) {
            const qint64 us = entera * paso / 16;
            SCOPED_TRACE(us);
            prepara();
            restauraEnHijo(probada, us);
            trasLaMuerte(paso);
        }
        // The narrowest steps lie between renames, where a kill by time
        // lands only by chance: killed at each rename, either way out.
        for (int n = 1, muerta = 1; muerta; ++n)
            for (const int paso : {0, 1}) {
                SCOPED_TRACE(u"renombre %1, salida %2"_s.arg(n).arg(paso).toStdString());
                prepara();
                muerta = restauraEnHijo(probada, -1, n);
                trasLaMuerte(paso);
            }
        // Where the kills landed, for whoever reads the test's results.
        RecordProperty(probada ? "probada" : "sin_probar",
                       u"con la marca %1, con los datos anteriores sin ella %2, entera %3 us"_s.arg(marcadas)
                           .arg(sinMarca)
                           .arg(entera)
                           .toStdString());
    }
    EXPECT_TRUE(BD().IsOpen());
}

// The mark in the live data (the teacher copied a leftover folder back
// whole): a restore killed once it has moved them aside must not leave them
// marked, or the next restore would remove the only copy of them.
TEST_F(CopiaServidor, UnaMarcaEnLosDatosNoDejaQuitarlosSiLaRestauracionMuere)
{
    QStringList previos;
    const QString carpeta = CopiaYCambios(&previos);
    ASSERT_TRUE(tmp.Escribe(u"datos/.restauracion-terminada"_s, "1\n"));
    const QString antes = CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos);
    // Killed while the server starts on the backup's data.
    const int estado = EnProcesoHijo([&] {
        ConexionDelHijo();
        servicios.servicios[0].consultasPendientes = 2;
        servicios.alConsultar = [&](const QString&) {
            if (servicios.servicios[0].datos.estado == EstadoServicio::InicioPendiente)
                ::raise(SIGKILL);
        };
        Restaura(carpeta);
    });
    ASSERT_TRUE(WIFSIGNALED(estado));
    ASSERT_TRUE(QFileInfo::exists(antes));
    EXPECT_FALSE(QFileInfo::exists(antes + u"/.restauracion-terminada"_s));
    EXPECT_EQ(Contenido(antes), previos);

    const QStringList lineas = Restaura(carpeta);
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas[0].startsWith(u"Una restauración anterior no terminó"_s)) << lineas[0].toStdString();
    EXPECT_EQ(Contenido(antes), previos);
}

// The name the restore builds the backup's data under, already taken: by a
// folder or a file of someone else's, the restore keeps it and says so,
// touching nothing; by what a restore killed before the swap left (or an
// empty folder), it is removed and the restore goes through.
TEST_F(CopiaServidor, LaCarpetaDondeSeConstruyeLaCopia)
{
    QStringList previos;
    const QString carpeta = CopiaYCambios(&previos);
    const QString nueva = entorno.bdCarpetaDatos + u".restaurando"_s;
    const QString ajena = u"La carpeta "_s + nueva
                          + u" ya existe y no la dejó ninguna restauración: quítela o cámbiele el nombre antes de "
                            u"restaurar otra copia durante la restauración de la copia de seguridad"_s;
    struct Caso {
        const char* nombre;
        std::function<void()> prepara;
        QStringList lineas;
    };
    const Caso casos[] = {
        {"una carpeta de la maestra", [&] { ASSERT_TRUE(tmp.Escribe(u"datos.restaurando/mio.txt"_s, "mío")); },
         {ajena}},
        {"un archivo", [&] { ASSERT_TRUE(tmp.Escribe(u"datos.restaurando"_s, "mío")); }, {ajena}},
        // Nothing in it to lose: as a restore killed as it made it leaves it.
        {"una carpeta vacía", [&] { ASSERT_TRUE(QDir().mkpath(nueva)); }, {}},
        {"lo que dejó una restauración matada",
         [&] {
             const int estado = EnProcesoHijo([&] {
                 ConexionDelHijo();
                 FijaFalloAntesDeSustituir([] { ::raise(SIGKILL); });
                 Restaura(carpeta);
             });
             ASSERT_TRUE(WIFSIGNALED(estado));
             ASSERT_TRUE(QFileInfo(nueva).isDir());
         },
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.prepara();
        const QStringList enNueva = QFileInfo(nueva).isDir() ? Contenido(nueva) : QStringList{tmp.Lee(u"datos.restaurando"_s)};
        servicios.peticiones.clear();
        EXPECT_EQ(Restaura(carpeta), caso.lineas);
        if (caso.lineas.isEmpty()) {
            EXPECT_EQ(Contenido(entorno.bdCarpetaDatos).join(u" "_s), u"a.dat=uno b.dat=dos"_s);
            EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
        } else {
            EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), previos);
            EXPECT_EQ(QFileInfo(nueva).isDir() ? Contenido(nueva) : QStringList{tmp.Lee(u"datos.restaurando"_s)},
                      enNueva);
            EXPECT_TRUE(servicios.peticiones.empty());
        }
        QDir(nueva).removeRecursively();
        QFile::remove(nueva);
        ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
    }
}

// A backup while a restore swaps the server's folders would copy a folder
// being renamed, and a restore while a backup copies would rename it under
// the copy: whichever comes second is refused, touching nothing, and says
// what the other is doing.
TEST_F(CopiaServidor, UnaCopiaYUnaRestauracionNoSeCruzan)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString carpeta = CopiaEnCarpeta();
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
    servicios.peticiones.clear();
    const std::vector<QString> unaParada{u"Detiene mariadb"_s, u"Inicia mariadb"_s};

    // A backup during a restore.
    QStringList durante;
    bool fallida = false, hecha = false;
    FijaFalloAntesDeSustituir([&] {
        if (!std::exchange(hecha, true))
            CopiaEnCarpeta(&durante, &fallida, u"otra"_s);
    });
    QStringList lineas = Restaura(carpeta);
    FijaFalloAntesDeSustituir({});
    EXPECT_TRUE(hecha);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(durante, QStringList{u"Otro programa está restaurando una copia de seguridad en este servidor; espere "
                                   u"a que termine y vuelva a intentarlo durante la creación de la copia de "
                                   u"seguridad"_s})
        << durante.join(u"\n"_s).toStdString();
    EXPECT_TRUE(fallida);
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(u"otra/Exportar"_s)));
    EXPECT_EQ(servicios.peticiones, unaParada);
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos).join(u" "_s), u"a.dat=uno b.dat=dos"_s);

    // A restore during a backup, once the server is down.
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
    servicios.peticiones.clear();
    hecha = false;
    servicios.alConsultar = [&](const QString&) {
        if (servicios.servicios[0].datos.estado == EstadoServicio::Detenido && !std::exchange(hecha, true))
            durante = Restaura(carpeta);
    };
    QStringList copia;
    CopiaEnCarpeta(&copia, &fallida, u"otra"_s);
    servicios.alConsultar = nullptr;
    EXPECT_TRUE(hecha);
    EXPECT_TRUE(copia.isEmpty()) << copia.join(u"\n"_s).toStdString();
    EXPECT_FALSE(fallida);
    EXPECT_EQ(durante,
              QStringList{u"Otro programa está haciendo una copia de seguridad de este servidor; espere a "
                          u"que termine y vuelva a intentarlo durante la restauración de la copia de seguridad"_s})
        << durante.join(u"\n"_s).toStdString();
    EXPECT_EQ(servicios.peticiones, unaParada);
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos).join(u" "_s), u"a.dat=actual b.dat=dos"_s);
    EXPECT_EQ(Contenido(tmp.Ruta(u"otra/Exportar"_s)).join(u" "_s), u"a.dat=actual b.dat=dos"_s);
    EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
    EXPECT_TRUE(BD().IsOpen());
}

// Another program on the same server (a process of its own) holding the
// server's lock as a restore holds it, or as a backup does: the backup, or
// the restore, is refused and says which; a backup goes on beside the shared
// hold alone, which leaves its data folder free.
TEST_F(CopiaServidor, OtroProgramaConElCerrojoDelServidor)
{
    QStringList datos;
    const QString carpeta = CopiaYCambios(&datos);
    const QByteArray servidor = QFile::encodeName(QFileInfo(entorno.bdCarpetaDatos).absolutePath());
    const auto otro = [&](int modo) {
        return std::make_unique<ProcesoDetenido>([servidor, modo] {
            const int fd = ::open(servidor.constData(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, modo) != 0)
                ::_exit(1);
        });
    };
    QStringList lineas;
    bool fallida = false;
    {
        const auto restaurando = otro(LOCK_EX);
        ASSERT_TRUE(restaurando->Detenido());
        CopiaEnCarpeta(&lineas, &fallida, u"otra"_s);
        EXPECT_EQ(lineas, QStringList{u"Otro programa está restaurando una copia de seguridad en este servidor; espere "
                                      u"a que termine y vuelva a intentarlo durante la creación de la copia de "
                                      u"seguridad"_s});
        EXPECT_TRUE(fallida);
        EXPECT_TRUE(servicios.peticiones.empty());
    }
    {
        const auto copiando = otro(LOCK_SH);
        ASSERT_TRUE(copiando->Detenido());
        EXPECT_EQ(Restaura(carpeta), QStringList{u"Otro programa está haciendo una copia de seguridad de este "
                                                 u"servidor; espere a que termine y vuelva a intentarlo durante "
                                                 u"la restauración de la copia de seguridad"_s});
        EXPECT_TRUE(servicios.peticiones.empty());
        CopiaEnCarpeta(&lineas, &fallida, u"otra"_s);
        EXPECT_EQ(lineas, QStringList{});
        EXPECT_FALSE(fallida);
        EXPECT_EQ(Contenido(tmp.Ruta(u"otra/Exportar"_s)).join(u" "_s), u"a.dat=actual b.dat=dos"_s);
    }
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), datos);
    EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
    EXPECT_TRUE(BD().IsOpen());
}

// Two backups of one server at once: the second would find the server
// stopped by the first, leave it to the first to start again, and copy its
// files while it runs once the first is done. A backup in another program,
// stopped while it has the server down, holds it: a backup here is refused,
// touching nothing, and says why; so is a restore.
TEST_F(CopiaServidor, DosCopiasALaVezNoSeCruzan)
{
    QStringList datos;
    const QString carpeta = CopiaYCambios(&datos);
    ProcesoDetenido otra([&] {
        ConexionDelHijo();
        servicios.alConsultar = [&](const QString&) {
            if (servicios.servicios[0].datos.estado == EstadoServicio::Detenido)
                ::raise(SIGSTOP);
        };
        CopiaEnCarpeta(nullptr, nullptr, u"otra"_s);
        ::_exit(1);
    });
    ASSERT_TRUE(otra.Detenido());
    const QString enCurso = u"Otro programa está haciendo una copia de seguridad de este servidor; espere a que "
                            u"termine y vuelva a intentarlo durante "_s;
    QStringList lineas;
    bool fallida = false;
    CopiaEnCarpeta(&lineas, &fallida, u"segunda"_s);
    EXPECT_EQ(lineas, QStringList{enCurso + u"la creación de la copia de seguridad"_s});
    EXPECT_TRUE(fallida);
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(u"segunda/Exportar"_s)));
    EXPECT_EQ(Restaura(carpeta), QStringList{enCurso + u"la restauración de la copia de seguridad"_s});
    EXPECT_TRUE(servicios.peticiones.empty());
    EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), datos);
    EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});

    // The other program killed: what it held goes with it.
    otra.Mata();
    CopiaEnCarpeta(&lineas, &fallida, u"segunda"_s);
    EXPECT_EQ(lineas, QStringList{});
    EXPECT_FALSE(fallida);
    EXPECT_EQ(Contenido(tmp.Ruta(u"segunda/Exportar"_s)).join(u" "_s), u"a.dat=actual b.dat=dos"_s);
    EXPECT_EQ(servicios.peticiones, (std::vector<QString>{u"Detiene mariadb"_s, u"Inicia mariadb"_s}));
    EXPECT_TRUE(BD().IsOpen());
}

// A server that will not stop again to undo a restore: no folder is renamed
// under it, and the teacher is told where the earlier data lies.
TEST_F(CopiaServidor, SiNoSeDetieneOtraVezNadaSeRenombraBajoElServidor)
{
    QStringList previos;
    const QString carpeta = CopiaYCambios(&previos);
    // Up on the restored data, the database does not open; from then on
    // the service refuses every request.
    const QString parametros = entorno.bdParams;
    entorno.bdParams = u"database=velmora_no_existe"_s;
    servicios.alConsultar = [&](const QString&) {
        auto& s = servicios.servicios[0];
        if (s.datos.estado == EstadoServicio::EnMarcha && servicios.peticiones.size() == 2)
            s.errorAlPedir = ErrorServicio::AccesoDenegado;
    };

    const QStringList lineas = Restaura(carpeta);
    servicios.alConsultar = nullptr;
    BD().DatasourceType(2);
    BD().OpenDSN(entorno.bdDSN, parametros);
    const QString antes = CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos);
    ASSERT_EQ(lineas.size(), 3) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(lineas[0], u"Imposible detener el servicio mariadb durante la restauración de la copia de seguridad"_s);
    EXPECT_TRUE(lineas[1].startsWith(u"Error "_s)) << lineas[1].toStdString();
    EXPECT_EQ(lineas[2], u"No se ha podido deshacer la restauración: los datos anteriores se conservan en "_s + antes
                             + u" durante la restauración de la copia de seguridad"_s);
    EXPECT_EQ(Contenido(antes), previos);
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), (QStringList{u"a.dat=uno"_s, u"b.dat=dos"_s}));
    EXPECT_EQ(servicios.peticiones, (std::vector<QString>{u"Detiene mariadb"_s, u"Inicia mariadb"_s, u"Detiene mariadb"_s}));
    EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
}

// The restore with a flush failing (a failing device): of a file copied
// into the folder being built, of that folder once live, of the server's
// folder once the names are changed. None is reported done: the error names
// the folder and why, the earlier data are live again and nothing is left
// beside them.
TEST_F(CopiaServidor, UnVolcadoFallidoNoDaLaRestauracionPorHecha)
{
    QStringList previos;
    const QString carpeta = CopiaYCambios(&previos);
    const QString datos = entorno.bdCarpetaDatos;
    const QString nueva = datos + u".restaurando"_s;
    struct Caso {
        QString falla, nombrada;
    };
    const Caso casos[] = {
        {nueva + u"/a.dat"_s, nueva + u"/a.dat"_s},
        {datos, datos + u"/a.dat"_s},
        {QFileInfo(datos).absolutePath(), datos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falla.toStdString());
        gCarpetaSinVolcar = false;
        gCarpetaQueFalla = QFile::encodeName(c.falla);
        gCarpetaSinVolcarDesde = 1;
        const QStringList lineas = Restaura(carpeta);
        gCarpetaSinVolcarDesde = 0;
        gCarpetaQueFalla.clear();
        EXPECT_TRUE(gCarpetaSinVolcar);
        const QString todas = lineas.join(u"\n"_s);
        EXPECT_TRUE(todas.contains(MotivoEscritura(c.nombrada, EIO))) << todas.toStdString();
        EXPECT_EQ(Contenido(datos), previos);
        EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
        EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
        EXPECT_TRUE(BD().IsOpen());
    }
}

// An undo whose folders cannot be swapped back (another restore is building
// its copy under the name the backup's data was to go back to) does not
// say the earlier data is back: it says where it lies.
TEST_F(CopiaServidor, SiLasCarpetasNoVuelvenSeDiceDondeEstanLosDatos)
{
    QStringList previos;
    const QString carpeta = CopiaYCambios(&previos);
    // The first start, on the backup's data, fails; meanwhile the other
    // restore's folder appears.
    int inicios = 0;
    servicios.alConsultar = [&](const QString&) {
        auto& v = servicios.servicios[0];
        if (v.datos.estado == EstadoServicio::InicioPendiente && v.estadoFinal_ != 0 && ++inicios == 1) {
            v.estadoFinal_ = EstadoServicio::Detenido;
            ASSERT_TRUE(tmp.Escribe(u"datos.restaurando/otra.dat"_s, "de otra restauración"));
        }
    };

    const QStringList lineas = Restaura(carpeta);
    servicios.alConsultar = nullptr;
    const QString antes = CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos);
    ASSERT_GE(lineas.size(), 1) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(lineas.last(), u"No se ha podido deshacer la restauración: los datos anteriores se conservan en "_s
                                 + antes + u" durante la restauración de la copia de seguridad"_s)
        << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(Contenido(antes), previos);
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), (QStringList{u"a.dat=uno"_s, u"b.dat=dos"_s}));
}

// A second restore on the same server while one runs (another program)
// would build its copy in the folder the first is building, and swap
// folders under it: it is refused, touching nothing, and the first ends
// with its own backup's data.
TEST_F(CopiaServidor, DosRestauracionesALaVezNoSeMezclan)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString primera = CopiaEnCarpeta();
    const QString otra = tmp.Ruta(u"otra"_s);
    ASSERT_TRUE(QDir(primera).rename(primera, otra));
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "de la segunda"));
    ASSERT_TRUE(tmp.Escribe(u"datos/b.dat"_s, "de la segunda"));
    const QString segunda = CopiaEnCarpeta();
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
    servicios.peticiones.clear();

    QStringList durante;
    bool hecha = false;
    FijaFalloAntesDeSustituir([&] {
        if (!std::exchange(hecha, true))
            durante = Restaura(segunda);
    });
    const QStringList lineas = Restaura(otra);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u"\n"_s).toStdString();
    EXPECT_EQ(durante,
              QStringList{u"Otro programa está restaurando una copia de seguridad en este servidor; espere "
                          u"a que termine y vuelva a intentarlo durante la restauración de la copia de seguridad"_s})
        << durante.join(u"\n"_s).toStdString();
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), (QStringList{u"a.dat=uno"_s, u"b.dat=dos"_s}));
    EXPECT_EQ(servicios.peticiones, (std::vector<QString>{u"Detiene mariadb"_s, u"Inicia mariadb"_s}));
    EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
    EXPECT_TRUE(BD().IsOpen());
}

struct RechazoServidor {
    const char* nombre;
    std::function<void(ServiciosDePrueba&, EntornoPaquete&, const QString&)> prepara;
    QStringList lineas; // the last lines, each its start
    std::vector<QString> peticiones;
};

// Refusals and failures that leave the server's data as it was, and the
// server running with the database open.
TEST_F(CopiaServidor, RechazosQueDejanLosDatos)
{
    const QString conserva = u"No se ha restaurado la copia de seguridad: se conservan los datos anteriores"_s;
    const QString marca = entorno.bdCarpetaDatos + u".servicio-detenido"_s;
    const std::vector<RechazoServidor> casos = {
        {"otro tipo de servidor",
         [](ServiciosDePrueba&, EntornoPaquete& e, const QString&) { e.bdDSNType = 3; },
         {u"Tipo de base de datos incorrecto durante la restauración de la copia de seguridad"_s},
         {}},
        {"copia de archivo",
         [](ServiciosDePrueba&, EntornoPaquete&, const QString& c) {
             InfPaquete inf;
             ASSERT_EQ(inf.Abre(c + u"/Package.inf"_s), 0);
             inf.Escribe(u"GENERAL"_s, u"TipoDB"_s, u"0"_s);
             ASSERT_EQ(inf.Cierra(), 0);
         },
         {u"Tipo de base de datos incorrecto durante la restauración de la copia de seguridad"_s},
         {}},
        {"sin archivos",
         [](ServiciosDePrueba&, EntornoPaquete&, const QString& c) {
             QDir(c + u"/Exportar"_s).removeRecursively();
             QDir().mkpath(c + u"/Exportar"_s);
         },
         {u"La copia de seguridad no contiene"_s},
         {}},
        {"carpeta fuera",
         [](ServiciosDePrueba&, EntornoPaquete&, const QString& c) {
             InfPaquete inf;
             ASSERT_EQ(inf.Abre(c + u"/Package.inf"_s), 0);
             inf.Escribe(u"GENERAL"_s, u"DB"_s, u"../datos"_s);
             ASSERT_EQ(inf.Cierra(), 0);
         },
         {u"La copia de seguridad no contiene una base de datos"_s},
         {}},
        {"sin permiso para detener",
         [](ServiciosDePrueba& s, EntornoPaquete&, const QString&) {
             s.servicios[0].errorAlPedir = ErrorServicio::AccesoDenegado;
         },
         {u"Imposible detener el servicio mariadb (Acceso denegado)"_s,
          u"El servidor de bases de datos sigue en marcha"_s, conserva},
         {u"Detiene mariadb"_s}},
        // Under the name of the mark of a stop: never taken for ours, never
        // written over; the service is not stopped unmarked.
        {"archivo ajeno con el nombre de la marca",
         [&](ServiciosDePrueba&, EntornoPaquete&, const QString&) {
             ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, "mariadb\n"));
         },
         {u"«"_s + marca + u"» ya existe: quítelo o cámbiele el nombre y vuelva a intentarlo"_s,
          u"El servidor de bases de datos sigue en marcha"_s, conserva},
         {}},
        {"enlace con el nombre de la marca",
         [&](ServiciosDePrueba&, EntornoPaquete&, const QString&) {
             ASSERT_TRUE(
                 tmp.Escribe(u"fuera"_s, "Servicio detenido por Velmora: mariadb\n" + ArranqueSistema() + '\n'));
             ASSERT_TRUE(QFile::link(tmp.Ruta(u"fuera"_s), marca));
         },
         {u"«"_s + marca + u"» ya existe: quítelo o cámbiele el nombre y vuelva a intentarlo"_s,
          u"El servidor de bases de datos sigue en marcha"_s, conserva},
         {}},
        {"servicio no encontrado",
         [](ServiciosDePrueba&, EntornoPaquete& e, const QString&) { e.bdServicio = u"otro"_s; },
         {u"No se encuentra el servicio otro"_s, u"El servidor de bases de datos sigue en marcha"_s, conserva},
         {}},
        {"fallo antes de sustituir",
         [](ServiciosDePrueba&, EntornoPaquete&, const QString&) {
             FijaFalloAntesDeSustituir([] { throw ErrorEjecucion(57, u"corte"_s); });
         },
         {u"Error 57 (corte) durante la restauración de la copia de seguridad"_s, conserva},
         {u"Detiene mariadb"_s, u"Inicia mariadb"_s}},
        {"no vuelve a arrancar",
         [](ServiciosDePrueba& s, EntornoPaquete&, const QString&) {
             // The first start fails, the one with the old data works.
             int inicios = 0;
             s.alConsultar = [&s, inicios](const QString&) mutable {
                 auto& v = s.servicios[0];
                 if (v.datos.estado == EstadoServicio::InicioPendiente && v.estadoFinal_ != 0 && ++inicios == 1)
                     v.estadoFinal_ = EstadoServicio::Detenido;
             };
         },
         {u"Imposible reiniciar el servicio mariadb"_s, u"Error"_s, conserva},
         {u"Detiene mariadb"_s, u"Inicia mariadb"_s, u"Inicia mariadb"_s}},
    };
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    for (const RechazoServidor& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const EntornoPaquete guardado = entorno;
        servicios.servicios[0] = {};
        servicios.servicios[0].datos.nombre = kServicio;
        servicios.servicios[0].datos.estado = EstadoServicio::EnMarcha;
        const QString carpeta = CopiaEnCarpeta();
        ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
        const QStringList antes = Contenido(entorno.bdCarpetaDatos);
        servicios.peticiones.clear();
        caso.prepara(servicios, entorno, carpeta);
        const bool enlace = QFileInfo(marca).isSymLink();
        const QByteArray ajena = LeeArchivo(marca);

        const QStringList lineas = Restaura(carpeta);
        ASSERT_GE(lineas.size(), caso.lineas.size()) << lineas.join(u"\n"_s).toStdString();
        const QStringList ultimas = lineas.mid(lineas.size() - caso.lineas.size());
        for (int i = 0; i < caso.lineas.size(); ++i)
            EXPECT_TRUE(ultimas[i].startsWith(caso.lineas[i])) << ultimas[i].toStdString();
        EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), antes);
        EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
        EXPECT_EQ(servicios.peticiones, caso.peticiones);
        servicios.alConsultar = nullptr;
        EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
        EXPECT_TRUE(BD().IsOpen());
        EXPECT_EQ(QFileInfo(marca).isSymLink(), enlace);
        EXPECT_EQ(LeeArchivo(marca), ajena);
        QFile::remove(marca);
        QFile::remove(tmp.Ruta(u"fuera"_s));
        entorno = guardado;
        FijaFalloAntesDeSustituir({});
        ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "uno"));
    }
}

// In debug mode the first failure reaches the caller, and still the service
// runs again, the database is open and the data folder is as it was.
TEST_F(CopiaServidor, EnDepuracionElFalloLlegaYTodoVuelve)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString carpeta = CopiaEnCarpeta();
    entorno.depuracion = true;

    // Restore: broken between the copy and the renames.
    const QStringList antes = Contenido(entorno.bdCarpetaDatos);
    FijaFalloAntesDeSustituir([] { throw ErrorEjecucion(57, u"corte"_s); });
    {
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        EXPECT_THROW(p.Importar(), ErrorEjecucion);
        p.Cerrar();
    }
    FijaFalloAntesDeSustituir({});
    EXPECT_EQ(Contenido(entorno.bdCarpetaDatos), antes);
    EXPECT_EQ(Hermanos(), QStringList{u"datos"_s});
    EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
    EXPECT_TRUE(BD().IsOpen());

    // Backup: a data file gone once the service is down.
    servicios.alConsultar = [&](const QString&) {
        if (servicios.servicios[0].datos.estado == EstadoServicio::Detenido)
            QFile::remove(entorno.bdCarpetaDatos + u"/b.dat"_s);
    };
    {
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s);
        EXPECT_THROW(p.Exportar(), ErrorEjecucion);
        p.Cerrar();
    }
    servicios.alConsultar = nullptr;
    EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
    EXPECT_TRUE(BD().IsOpen());
}

// A full disk where the mark of the stop is written: the service is never
// stopped unmarked; the restore is refused, and nothing is left of the mark
// or of the folder it built.
TEST_F(CopiaServidor, SinSitioParaLaMarcaElServicioNoSeDetiene)
{
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString copia = CopiaEnCarpeta();
    const QString servidor = tmp.Ruta(u"servidor"_s);
    ASSERT_TRUE(QDir().mkpath(servidor));
    const int r = EnDiscoDe(servidor, 1 << 20, [&] {
        ConexionDelHijo();
        const QString datos = servidor + u"/datos"_s;
        QDir().mkpath(datos);
        EXPECT_TRUE(tmp.Escribe(u"servidor/datos/a.dat"_s, "previo"));
        entorno.bdCarpetaDatos = datos;
        servicios.peticiones.clear();
        // The disk fills once the backup's data are built beside the live ones.
        entorno.confirmaRestauracion = [&] {
            QFile relleno(servidor + u"/relleno"_s);
            EXPECT_TRUE(relleno.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray bloque(4096, 'x');
            while (relleno.write(bloque) == bloque.size()) {
            }
            return true;
        };
        const QStringList lineas = Restaura(copia);
        EXPECT_TRUE(QFile::remove(servidor + u"/relleno"_s));
        EXPECT_EQ(lineas.size(), 3) << lineas.join(u"\n"_s).toStdString();
        EXPECT_TRUE(lineas.value(0).startsWith(MotivoEscritura(datos + u".servicio-detenido"_s, ENOSPC).chopped(1)))
            << lineas.value(0).toStdString();
        EXPECT_TRUE(lineas.value(1).startsWith(u"El servidor de bases de datos sigue en marcha"_s));
        EXPECT_EQ(servicios.peticiones, std::vector<QString>{});
        EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
        EXPECT_EQ(Contenido(datos), QStringList{u"a.dat=previo"_s});
        EXPECT_EQ(QDir(servidor).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{u"datos"_s});
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (r == -1)
        GTEST_SKIP() << "el sistema no deja montar un disco propio";
    EXPECT_EQ(r, 0);
}

// At a program's start, what lies under the name of the mark a killed
// operation leaves beside the data folder when it stopped the service.
// Only a mark of the program's own starts a stopped service, and only with
// the data folder in place; a service an administrator stopped, a file of
// someone else's or a link stays as it is.
TEST_F(CopiaServidor, AlArrancarSoloSeReanudaElServicioQueParoElPrograma)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString marca = datos + u".servicio-detenido"_s;
    const QByteArray nuestra = "Servicio detenido por Velmora: mariadb\n" + ArranqueSistema() + '\n'
                               + QByteArray::number(MomentoDelArranque()) + '\n';
    // The stand-in's stop or start a killed operation asked for, under way.
    const auto pendiente = [&](std::int32_t final) {
        auto& s = servicios.servicios[0];
        s.estadoFinal_ = final;
        s.quedan_ = 3;
    };
    const QString fuera = tmp.Ruta(u"fuera"_s);
    struct Caso {
        const char* nombre;
        std::int32_t estado;
        std::function<void()> prepara;
        std::int32_t estadoFinal;
        QStringList arranque;
        bool marcaQueda;
    };
    const QString noReinicia = u"Imposible reiniciar el servicio mariadb"_s;
    const QByteArray sinArranque =
        "Servicio detenido por Velmora: mariadb\n\n" + QByteArray::number(MomentoDelArranque()) + '\n';
    const QString arranqueDesconocido = ArranqueDesconocido(marca);
    const std::vector<Caso> casos{
        {"parado por un administrador", EstadoServicio::Detenido, [] {}, EstadoServicio::Detenido, {}, false},
        {"nuestra", EstadoServicio::Detenido, [&] { ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, nuestra)); },
         EstadoServicio::EnMarcha, {}, false},
        {"nuestra, en marcha", EstadoServicio::EnMarcha,
         [&] { ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, nuestra)); }, EstadoServicio::EnMarcha, {}, false},
        // The stop still under way when the start looks: its end is waited for.
        {"nuestra, parándose", EstadoServicio::ParadaPendiente,
         [&] {
             ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, nuestra));
             pendiente(EstadoServicio::Detenido);
         },
         EstadoServicio::EnMarcha, {}, false},
        {"nuestra, arrancándose", EstadoServicio::InicioPendiente,
         [&] {
             ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, nuestra));
             pendiente(EstadoServicio::EnMarcha);
         },
         EstadoServicio::EnMarcha, {}, false},
        // Stopped in an earlier boot: the boot left the service as the
        // system is set; the mark of ours goes.
        {"nuestra, de otro arranque", EstadoServicio::Detenido,
         [&] {
             ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s,
                                     "Servicio detenido por Velmora: mariadb\n0f3c1e7a-otro-arranque\n"));
         },
         EstadoServicio::Detenido, {}, false},
        // Written by the version before the moment of the stop was kept.
        {"nuestra, sin el momento de la parada", EstadoServicio::Detenido,
         [&] {
             ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s,
                                     "Servicio detenido por Velmora: mariadb\n" + ArranqueSistema() + '\n'));
         },
         EstadoServicio::EnMarcha, {}, false},
        // Written where the system gave no boot: whether the boot since
        // left the service stopped, as the system is set, nobody can tell.
        {"nuestra, sin arranque del sistema", EstadoServicio::Detenido,
         [&] { ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, sinArranque)); }, EstadoServicio::Detenido,
         {arranqueDesconocido}, true},
        {"nuestra, sin arranque del sistema, en marcha", EstadoServicio::EnMarcha,
         [&] { ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, sinArranque)); }, EstadoServicio::EnMarcha, {},
         false},
        {"ajena", EstadoServicio::Detenido,
         [&] { ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, "mariadb\n")); }, EstadoServicio::Detenido, {},
         true},
        {"enlace", EstadoServicio::Detenido,
         [&] {
             ASSERT_TRUE(tmp.Escribe(u"fuera"_s, nuestra));
             ASSERT_TRUE(QFile::link(fuera, marca));
         },
         EstadoServicio::Detenido, {}, true},
        {"sin carpeta de datos", EstadoServicio::Detenido,
         [&] {
             ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, nuestra));
             ASSERT_TRUE(QDir().rename(datos, fuera));
         },
         EstadoServicio::Detenido, {}, true},
        {"no arranca", EstadoServicio::Detenido,
         [&] {
             ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, nuestra));
             servicios.servicios[0].estadoTrasInicio = EstadoServicio::Detenido;
         },
         EstadoServicio::Detenido, {noReinicia}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        servicios.servicios.clear();
        servicios.peticiones.clear();
        servicios.Añade(kServicio, c.estado);
        c.prepara();
        const QByteArray antes = QFileInfo(marca).isSymLink() ? QByteArray() : LeeArchivo(marca);
        EXPECT_EQ(BorraRestosOperaciones(entorno), c.arranque);
        EXPECT_EQ(servicios.servicios[0].datos.estado, c.estadoFinal);
        EXPECT_EQ(QFileInfo(marca).exists() || QFileInfo(marca).isSymLink(), c.marcaQueda);
        if (c.marcaQueda && !QFileInfo(marca).isSymLink())
            EXPECT_EQ(LeeArchivo(marca), antes);
        QFile::remove(marca);
        if (QFileInfo(fuera).isDir())
            ASSERT_TRUE(QDir().rename(fuera, datos));
        QFile::remove(fuera);
    }
}

// A mark of the program's own written in this boot, read where the system
// now gives no boot: it may as well be of an earlier one, so the stopped
// service stays as it is and the start says so; once someone has started
// it, the mark goes.
TEST_F(CopiaServidor, SinArranqueDelSistemaElServicioSigueComoEsta)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString marca = datos + u".servicio-detenido"_s;
    servicios.Añade(kServicio, EstadoServicio::Detenido).enMarchaDesde = 1;
    ASSERT_TRUE(AnotaServicioDetenido(datos, kServicio));
    const QByteArray antes = LeeArchivo(marca);
    const int r = SinArranqueDelSistema([&] {
        if (!ArranqueSistema().isEmpty())
            return 100;
        EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{ArranqueDesconocido(marca)});
        EXPECT_EQ(servicios.peticiones, std::vector<QString>{});
        EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::Detenido);
        EXPECT_EQ(LeeArchivo(marca), antes);
        // Started by someone's hand: nothing is left to tell.
        EXPECT_EQ(servicios.Inicia(kServicio), ErrorServicio::Ninguno);
        servicios.peticiones.clear();
        EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
        EXPECT_EQ(servicios.peticiones, std::vector<QString>{});
        EXPECT_FALSE(QFileInfo::exists(marca));
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (r == -1 || r == 100)
        GTEST_SKIP() << "el sistema no deja ocultar su arranque en un proceso hijo";
    EXPECT_EQ(r, 0);
}

// A mark of the program's own that names another service than the one
// configured now (the setting changed since the stop): the program starts
// only the configured one, so nothing is started, the mark stays and the
// start says so.
TEST_F(CopiaServidor, UnaMarcaDeOtroServicioNoLoInicia)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString marca = datos + u".servicio-detenido"_s;
    const QString dice = marca + u" dice que una operación de este programa que no terminó detuvo el servicio mysql, "
                                 u"pero %1, así que no se ha iniciado ningún servicio: si mysql debe estar en marcha, "
                                 u"vuelva a elegirlo en Vadadidi Velmora (Servidor) y abra de nuevo el programa"_s;
    struct Caso {
        const char* nombre;
        QString configurado;
        QString dice;
    };
    const std::vector<Caso> casos{
        {"otro configurado", kServicio, dice.arg(u"el servicio configurado es mariadb"_s)},
        {"ninguno configurado", QString(), dice.arg(u"no hay ningún servicio configurado"_s)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        servicios.servicios.clear();
        servicios.peticiones.clear();
        servicios.Añade(kServicio, EstadoServicio::Detenido);
        servicios.Añade(u"mysql"_s, EstadoServicio::Detenido);
        entorno.bdServicio = c.configurado;
        ASSERT_TRUE(AnotaServicioDetenido(datos, u"mysql"_s));
        const QByteArray antes = LeeArchivo(marca);
        EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{c.dice});
        EXPECT_EQ(servicios.peticiones, std::vector<QString>{});
        EXPECT_EQ(servicios.Estado(u"mysql"_s), EstadoServicio::Detenido);
        EXPECT_EQ(servicios.Estado(kServicio), EstadoServicio::Detenido);
        EXPECT_EQ(LeeArchivo(marca), antes);
        QFile::remove(marca);
    }
    // The one it names configured again: started as the program's own.
    entorno.bdServicio = u"mysql"_s;
    ASSERT_TRUE(AnotaServicioDetenido(datos, u"mysql"_s));
    servicios.peticiones.clear();
    EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
    EXPECT_EQ(servicios.peticiones, std::vector<QString>{u"Inicia mysql"_s});
    EXPECT_FALSE(QFileInfo::exists(marca));
}

// The program's own start of the service it stopped runs it, and the
// service falls before it is seen running: that run was no one's hand, and
// the mark still leads the next start to try again.
TEST_F(CopiaServidor, ElServicioQueElProgramaInicioYSeCayoSeReanudaOtraVez)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString marca = datos + u".servicio-detenido"_s;
    ASSERT_TRUE(tmp.Escribe(u"datos.servicio-detenido"_s, "Servicio detenido por Velmora: mariadb\n"
                                                            + ArranqueSistema() + '\n'
                                                            + QByteArray::number(MomentoDelArranque()) + '\n'));
    servicios.Añade(kServicio, EstadoServicio::Detenido).enMarchaDesde = 1;
    // Seen running once, then fallen.
    servicios.alConsultar = [&](const QString&) {
        auto& s = servicios.servicios[0];
        if (s.datos.estado == EstadoServicio::EnMarcha)
            s.datos.estado = EstadoServicio::Detenido;
    };
    EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{u"Imposible reiniciar el servicio mariadb"_s});
    ASSERT_GT(servicios.servicios[0].enMarchaDesde, 1);
    EXPECT_EQ(LeeServicioDetenido(datos), kServicio);
    servicios.alConsultar = nullptr;
    servicios.peticiones.clear();
    EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
    EXPECT_EQ(servicios.peticiones, std::vector<QString>{u"Inicia mariadb"_s});
    EXPECT_EQ(servicios.servicios[0].datos.estado, EstadoServicio::EnMarcha);
    EXPECT_FALSE(QFileInfo::exists(marca));
}

// A program killed once it has stopped the service, its mark left; then,
// within the same boot, someone's hand on the service before the next start.
// A service run since the program's stop and stopped again was stopped on
// purpose, and stays so; where the service manager keeps no record of the
// last start, the mark of this boot is the proof, as before.
TEST_F(CopiaServidor, ElServicioQueUnAdministradorInicioYDetuvoNoSeReanuda)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString marca = datos + u".servicio-detenido"_s;
    const auto inicia = [&] {
        ASSERT_EQ(servicios.Inicia(kServicio), ErrorServicio::Ninguno);
        ASSERT_EQ(servicios.Estado(kServicio), EstadoServicio::EnMarcha);
    };
    const auto detiene = [&] {
        ASSERT_EQ(servicios.Detiene(kServicio), ErrorServicio::Ninguno);
        ASSERT_EQ(servicios.Estado(kServicio), EstadoServicio::Detenido);
    };
    struct Caso {
        const char* nombre;
        bool registro;
        std::function<void()> aMano;
        std::int32_t estadoFinal;
        std::vector<QString> peticiones;
    };
    const std::vector<Caso> casos{
        {"nadie lo tocó", true, [] {}, EstadoServicio::EnMarcha, {u"Inicia mariadb"_s}},
        {"iniciado y detenido a mano", true, [&] { inicia(); detiene(); }, EstadoServicio::Detenido, {}},
        {"iniciado, detenido e iniciado a mano", true, [&] { inicia(); detiene(); inicia(); },
         EstadoServicio::EnMarcha, {}},
        {"iniciado y detenido a mano, sin registro del gestor", false, [&] { inicia(); detiene(); },
         EstadoServicio::EnMarcha, {u"Inicia mariadb"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        servicios.servicios.clear();
        // Running since early in the boot.
        servicios.Añade(kServicio, EstadoServicio::EnMarcha).enMarchaDesde = c.registro ? 1 : -1;
        const int estado = ParadaYMuerte();
        ASSERT_TRUE(WIFSIGNALED(estado)) << estado;
        ASSERT_EQ(LeeServicioDetenido(datos), kServicio);
        // As the killed program left it.
        servicios.servicios[0].datos.estado = EstadoServicio::Detenido;
        c.aMano();
        servicios.peticiones.clear();
        EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
        EXPECT_EQ(servicios.peticiones, c.peticiones);
        EXPECT_EQ(servicios.servicios[0].datos.estado, c.estadoFinal);
        EXPECT_FALSE(QFileInfo::exists(marca));
        QFile::remove(marca);
    }
}

// The work in a child process without the superuser's power over the
// permissions of files, as the programs run for a teacher: a folder without
// its read bit cannot be opened there. What the work returned; -1 when the
// system does not let the power go (the test then skips).
int SinPoderSobrePermisos(const std::function<int()>& trabajo)
{
    const int estado = EnProcesoHijo([&] {
        __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct datos[2]{};
        if (::syscall(SYS_capget, &cabecera, datos) != 0)
            ::_exit(200);
        for (const int poder : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            datos[poder / 32].effective &= ~(1u << (poder % 32));
        if (::syscall(SYS_capset, &cabecera, datos) != 0)
            ::_exit(200);
        ::_exit(trabajo());
    });
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) == 200)
        return -1;
    return WEXITSTATUS(estado);
}

// The work so, where the folder is searched and written but not read, as a
// folder of the server's own: 0 when it passed its checks, 1 when not, -1
// when the folder could still be opened (the test then skips).
int SinLeerLaCarpeta(const QString& carpeta, const std::function<void()>& trabajo)
{
    if (!QFile::setPermissions(carpeta, QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return 1;
    const int r = SinPoderSobrePermisos([&] {
        if (::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY) >= 0)
            return 100;
        trabajo();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (!QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return 1;
    return r == 100 ? -1 : r;
}

// A start that cannot open the server's folder for the restore lock: another
// program may be between a restore's renames or stopping the service, so
// what a killed operation left is not settled, and the start says why; with
// nothing left to settle it says nothing.
TEST_F(CopiaServidor, SinPoderAbrirLaCarpetaDelServidorElArranqueNoSaldaNada)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString servidor = QFileInfo(datos).absolutePath();
    const QString marca = datos + u".servicio-detenido"_s;
    const QString aviso = u"No se ha podido abrir la carpeta "_s + servidor
                          + u" para asegurarse de que ningún otro programa está restaurando una copia de seguridad en "
                            u"este servidor (no hay permiso para leerla), "_s;
    struct Caso {
        const char* nombre;
        bool marcada;
        QStringList arranque;
    };
    const std::vector<Caso> casos{
        {"servicio detenido por el programa", true,
         {aviso + u"así que no se ha terminado lo que dejó a medias una operación anterior: vuelva a abrir el "
                  u"programa cuando se pueda leer esa carpeta; mientras tanto, el servicio mariadb sigue detenido"_s}},
        {"nada que saldar", false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        servicios.servicios.clear();
        servicios.peticiones.clear();
        servicios.Añade(kServicio, EstadoServicio::Detenido);
        if (c.marcada)
            ASSERT_TRUE(AnotaServicioDetenido(datos, kServicio));
        const QByteArray antes = LeeArchivo(marca);
        const int r = SinLeerLaCarpeta(servidor, [&] {
            EXPECT_EQ(BorraRestosOperaciones(entorno), c.arranque);
            EXPECT_EQ(servicios.peticiones, std::vector<QString>{});
        });
        if (r == -1)
            GTEST_SKIP() << "el superusuario no puede renunciar a su poder sobre los permisos";
        EXPECT_EQ(r, 0);
        EXPECT_EQ(LeeArchivo(marca), antes);
        QFile::remove(marca);
    }
}

// A restore, and each way out of one that did not finish, where the server's
// folder cannot be opened for the restore lock: another program may be
// between a restore's renames, so each is refused before anything is
// touched, and says why; the service is not stopped, no folder moves.
TEST_F(CopiaServidor, SinPoderAbrirLaCarpetaDelServidorNoSeRestauraNiSeSale)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString servidor = QFileInfo(datos).absolutePath();
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString porque = u"No se ha podido abrir la carpeta "_s + servidor
                           + u" para asegurarse de que ningún otro programa está restaurando una copia de seguridad "
                             u"en este servidor (no hay permiso para leerla), así que "_s;
    const QString sinSalida = porque + u"no se ha tocado nada: vuelva a intentarlo cuando se pueda leer esa carpeta"_s;
    servicios.Añade(kServicio, EstadoServicio::EnMarcha);
    const QString copia = CopiaEnCarpeta();
    ASSERT_TRUE(tmp.Escribe(u"datos/a.dat"_s, "actual"));
    const auto sale = [&](SalidaRestauracion s) {
        return [&, s] { return QStringList{TomaSalidaRestauracion(entorno, s, NombreCopiaFechada(datos)).motivo}; };
    };
    struct Caso {
        const char* nombre;
        // The earlier data of a restore that did not finish lie beside.
        bool sinTerminar;
        std::function<QStringList()> trabajo;
        QStringList dice;
    };
    const std::vector<Caso> casos{
        {"restaurar", false, [&] { return Restaura(copia); },
         {porque + u"no se ha restaurado la copia de seguridad: vuelva a intentarlo cuando se pueda leer esa carpeta "
                   u"durante la restauración de la copia de seguridad"_s}},
        {"quedarse con los datos restaurados", true, sale(SalidaRestauracion::ConservaRestaurados), {sinSalida}},
        {"volver a los datos anteriores", true, sale(SalidaRestauracion::VuelveAAnteriores), {sinSalida}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(antes).removeRecursively();
        if (c.sinTerminar) {
            ASSERT_TRUE(QDir().mkpath(antes));
            ASSERT_TRUE(tmp.Escribe(u"datos.antes-de-restaurar/a.dat"_s, "previo"));
        }
        const QStringList previos = Contenido(datos);
        const QStringList hermanos = Hermanos();
        servicios.peticiones.clear();
        const int r = SinLeerLaCarpeta(servidor, [&] {
            ConexionDelHijo();
            EXPECT_EQ(c.trabajo(), c.dice);
            EXPECT_EQ(servicios.peticiones, std::vector<QString>{});
        });
        if (r == -1)
            GTEST_SKIP() << "el superusuario no puede renunciar a su poder sobre los permisos";
        EXPECT_EQ(r, 0);
        EXPECT_EQ(Contenido(datos), previos);
        EXPECT_EQ(Hermanos(), hermanos);
        if (c.sinTerminar)
            EXPECT_EQ(Contenido(antes), QStringList{u"a.dat=previo"_s});
    }
}

// The private server of the tests behind a service that stops it by its
// process id and starts it again with the same command line.
class ServidorPropio : public ServiciosSistema {
public:
    ServidorPropio(QString carpeta, QString socket) : carpeta_(std::move(carpeta)), socket_(std::move(socket))
    {
        anterior_ = &ServiciosActuales();
        InstalaServicios(this);
    }
    ~ServidorPropio() override { InstalaServicios(anterior_ == this ? nullptr : anterior_); }

    bool Conecta() override { return true; }
    std::vector<DatosServicio> Lista() override
    {
        DatosServicio d;
        d.nombre = d.nombreVisible = kServicio;
        d.estado = Estado(kServicio);
        return {d};
    }
    std::int32_t Estado(const QString&) override
    {
        const qint64 pid = Pid();
        const bool vivo = pid > 0 && ::kill(pid_t(pid), 0) == 0;
        const bool responde = Responde();
        if (registraInicios && vivo && responde && pid != pidVisto_) {
            pidVisto_ = pid;
            enMarchaDesde_ = MomentoDelArranque();
        }
        // A start asked here is pending until the server answers.
        iniciando_ = iniciando_ && !responde;
        // Down without a start pending: stopped, also by another process.
        if (!vivo)
            return responde ? EstadoServicio::EnMarcha
                            : (iniciando_ ? EstadoServicio::InicioPendiente : EstadoServicio::Detenido);
        if (pidParado_ == pid)
            return EstadoServicio::ParadaPendiente;
        return responde ? EstadoServicio::EnMarcha : EstadoServicio::InicioPendiente;
    }
    std::int32_t Inicia(const QString&) override
    {
        if (orden_.isEmpty())
            return ErrorServicio::Fallo;
        pidParado_ = 0;
        iniciando_ = true;
        ++inicios;
        // Its output goes to the server's log, not to the test's.
        QProcess p;
        p.setProgram(orden_.first());
        p.setArguments(orden_.mid(1));
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(carpeta_ + u"/server.log"_s, QIODevice::Append);
        p.setStandardErrorFile(carpeta_ + u"/server.log"_s, QIODevice::Append);
        if (!p.startDetached())
            return ErrorServicio::Fallo;
        if (alIniciar)
            alIniciar();
        return 0;
    }
    // The running server's command line, to start it again with; false
    // when none runs.
    bool RecuerdaOrden()
    {
        QFile c(u"/proc/%1/cmdline"_s.arg(Pid()));
        if (Pid() <= 0 || !c.open(QIODevice::ReadOnly))
            return false;
        orden_.clear();
        for (const QByteArray& a : c.readAll().split('\0'))
            if (!a.isEmpty())
                orden_ << QString::fromLocal8Bit(a);
        return true;
    }
    std::int32_t Detiene(const QString&) override
    {
        const qint64 pid = Pid();
        if (!RecuerdaOrden())
            return ErrorServicio::NoActivo;
        pidParado_ = pid;
        iniciando_ = false;
        ++paradas;
        return ::kill(pid_t(pid), SIGTERM) == 0 ? 0 : ErrorServicio::Fallo;
    }
    QString Propiedad(const QString&, const QString&) override { return {}; }
    qint64 EnMarchaDesde(const QString&) override { return enMarchaDesde_; }

    int paradas = 0, inicios = 0;
    // Kept as a service manager keeps its record of the last start: the
    // moment a new server process is first seen answering.
    bool registraInicios = false;
    // Runs once the server has been started.
    std::function<void()> alIniciar;

private:
    qint64 Pid() const
    {
        QFile f(carpeta_ + u"/mysqld.pid"_s);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    bool Responde() const
    {
        // Never waits: a server that stopped taking connections half
        // started fills its queue, and a waiting probe would hang the test.
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray r = QFile::encodeName(socket_);
        std::memcpy(a.sun_path, r.constData(), std::min<size_t>(r.size(), sizeof(a.sun_path) - 1));
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
        ::close(s);
        return ok;
    }

    QString carpeta_, socket_;
    ServiciosSistema* anterior_ = nullptr;
    QStringList orden_;
    qint64 pidParado_ = 0;
    bool iniciando_ = false;
    qint64 pidVisto_ = 0;
    qint64 enMarchaDesde_ = -1;
};

// A throw-away server of the test's own, so that stopping it disturbs no
// other test that uses the shared one meanwhile.
class ServidorDesechable {
public:
    // "" when it runs; else why not.
    QString Arranca()
    {
        const QString mariadbd = QFileInfo::exists(u"/usr/sbin/mariadbd"_s) ? u"/usr/sbin/mariadbd"_s : QString();
        if (mariadbd.isEmpty() || !dir_.isValid())
            return u"no hay servidor MariaDB instalado"_s;
        socket = dir_.filePath(u"s.sock"_s);
        QDir().mkpath(dir_.filePath(u"data"_s));
        QDir().mkpath(dir_.filePath(u"tmp"_s));
        QProcess instala;
        instala.setStandardOutputFile(dir_.filePath(u"install.log"_s));
        instala.setStandardErrorFile(dir_.filePath(u"install.log"_s));
        instala.start(u"mariadb-install-db"_s, {u"--no-defaults"_s, u"--datadir="_s + dir_.filePath(u"data"_s),
                                                u"--user=root"_s, u"--auth-root-authentication-method=normal"_s});
        if (!instala.waitForFinished(120000) || instala.exitCode() != 0)
            return u"mariadb-install-db falló"_s;
        QProcess p;
        p.setProgram(mariadbd);
        p.setArguments({u"--no-defaults"_s, u"--datadir="_s + dir_.filePath(u"data"_s), u"--socket="_s + socket,
                        u"--skip-networking"_s, u"--user=root"_s, u"--skip-log-bin"_s,
                        u"--pid-file="_s + dir_.filePath(u"mysqld.pid"_s), u"--tmpdir="_s + dir_.filePath(u"tmp"_s)});
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(dir_.filePath(u"server.log"_s), QIODevice::Append);
        p.setStandardErrorFile(dir_.filePath(u"server.log"_s), QIODevice::Append);
        if (!p.startDetached())
            return u"mariadbd no arranca"_s;
        for (int i = 0; i < 600 && !Responde(socket); ++i)
            QThread::msleep(100);
        return Responde(socket) ? QString() : u"mariadbd no responde"_s;
    }
    ~ServidorDesechable()
    {
        QFile f(Carpeta() + u"/mysqld.pid"_s);
        const qint64 pid = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
        if (pid <= 0 || ::kill(pid_t(pid), SIGTERM) != 0)
            return;
        // One that hangs on its stop is killed: no test leaves a server running.
        if (!Termina(pid, esperaParada)) {
            ::kill(pid_t(pid), SIGKILL);
            Termina(pid, std::chrono::milliseconds(30000));
        }
    }
    QString Carpeta() const { return dir_.path(); }
    static bool Responde(const QString& ruta)
    {
        // Never waits on a full queue: a server still starting listens
        // before it takes connections. Up only once it greets, as a
        // service manager says a server is up once it is ready: stopped
        // half started, the server may never start. A loaded machine may
        // take a while to greet: a refused connection still answers at once.
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un a {};
        a.sun_family = AF_UNIX;
        const QByteArray r = QFile::encodeName(ruta);
        std::memcpy(a.sun_path, r.constData(), std::min<size_t>(r.size(), sizeof(a.sun_path) - 1));
        bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
        pollfd p{s, POLLIN, 0};
        char c = 0;
        ok = ok && ::poll(&p, 1, 5000) == 1 && ::recv(s, &c, 1, 0) == 1;
        ::close(s);
        return ok;
    }

    QString socket;
    // How long a stop is waited for before the server is killed.
    std::chrono::milliseconds esperaParada{30000};

private:
    // Whether the process has ended within the wait; an ended one nobody has
    // collected yet runs no more.
    static bool Termina(qint64 pid, std::chrono::milliseconds espera)
    {
        const QDeadlineTimer limite(espera);
        for (;;) {
            const DatosProceso d = LeeProceso(pid);
            if (!d.existe || d.zombi)
                return true;
            if (limite.hasExpired())
                return false;
            QThread::msleep(50);
        }
    }

    QTemporaryDir dir_;
};

// A throw-away server that hangs on its stop, ignoring the request to end,
// is killed once the wait is over.
TEST(ServidorDesechable, ElQueNoAtiendeLaParadaSeMata)
{
    qint64 pid = 0;
    {
        ServidorDesechable propio;
        propio.esperaParada = std::chrono::milliseconds(500);
        ASSERT_TRUE(QProcess::startDetached(u"sh"_s, {u"-c"_s, u"trap '' TERM; exec sleep 600"_s}, {}, &pid));
        // The request ignored once it runs the program it became.
        const auto comm = [&] {
            QFile f(u"/proc/%1/comm"_s.arg(pid));
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
        };
        for (int i = 0; i < 1000 && comm() != "sleep"; ++i)
            QThread::msleep(10);
        ASSERT_EQ(comm(), "sleep");
        QFile f(propio.Carpeta() + u"/mysqld.pid"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(pid) + '\n') > 0);
    }
    const DatosProceso d = LeeProceso(pid);
    const bool vivo = d.existe && !d.zombi;
    if (vivo)
        ::kill(pid_t(pid), SIGKILL);
    EXPECT_FALSE(vivo);
}

// The program's database, at the program's schema, on a throw-away server
// whose service the restore stops and starts; its data folder is the
// database's folder on that server.
class CopiaServidorReal : public CopiaServidor {
protected:
    void SetUp() override
    {
        CopiaServidor::SetUp();
        if (IsSkipped())
            return;
        const QString motivo = propio.Arranca();
        if (!motivo.isEmpty())
            GTEST_SKIP() << motivo.toStdString();
        bd.DatasourceType(2);
        const QString enchufe = u"Socket="_s + propio.socket + u";User=root"_s;
        bd.OpenDSN(entorno.bdDSN, enchufe + u";Database=mysql"_s);
        bd.Execute(u"create database velmora_copia character set utf8mb4"_s);
        bd.OpenDSN(entorno.bdDSN, enchufe + u";Database=velmora_copia"_s);
        ContextoDatos().bd = &bd;
        CreaPlantillaBD(bd, u"MOLDUBE"_s);
        ContextoDatos().baseRecienCreada = true;
        // As a program leaves it once it has opened it: at the current
        // version, with the indexes it keeps.
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
        ContextoDatos().baseRecienCreada = false;
        entorno.bdParams = enchufe + u";Database=velmora_copia"_s;

        servidor = std::make_unique<ServidorPropio>(propio.Carpeta(), propio.socket);
        FijaEsperaServicio(std::chrono::milliseconds(60000));
        entorno.bdCarpetaDatos = Valor(u"select @@datadir"_s) + u"velmora_copia"_s;
    }
    void TearDown() override
    {
        servidor.reset();
        bd.CloseEx();
        ContextoDatos().bd = &base.bd;
        CopiaServidor::TearDown();
    }
    // A mark the backup will hold (1), in a table of the server's own files.
    void CreaMarca()
    {
        BD().Execute(u"create table MarcaCopia (x integer) engine=Aria"_s);
        BD().Execute(u"insert into MarcaCopia (x) values (1)"_s);
    }
    // The marks the live data hold.
    QString Marcas() { return Valor(u"select group_concat(x order by x) from MarcaCopia"_s); }
    // Every row of the table, each cell as text, in the order of its key.
    QStringList Filas(const QString& tabla, const QString& clave)
    {
        const ResultadoMotor r =
            BD().GetConnection()->Consulta(u"select * from "_s + tabla + u" order by "_s + clave);
        QStringList filas;
        for (size_t i = 0; i < r.numFilas; ++i) {
            QStringList celdas;
            for (size_t c = 0; c < r.columnas.size(); ++c)
                celdas << (r.Celda(i, c).isNull() ? u"NULL"_s : r.Celda(i, c).toString());
            filas << celdas.join(u'|');
        }
        return filas;
    }

    // A restore of a backup without the rows of a table (x: 1, 2) the
    // server keeps outside the data folder: refused before anything is asked
    // or touched, the server never stopped.
    void RestauracionSinDatosDeFuera(const QString& copia, const QString& tabla)
    {
        const int paradas = servidor->paradas;
        bool preguntada = false;
        entorno.confirmaRestauracion = [&] { return preguntada = true; };
        const QStringList lineas = Restaura(copia);
        entorno.confirmaRestauracion = nullptr;
        EXPECT_EQ(lineas, QStringList{u"No se puede restaurar esta copia de seguridad: el servidor guarda los datos de "
                                      u"la tabla %1 fuera de la carpeta de datos, así que la copia no los tiene y "
                                      u"esa tabla no quedaría restaurada; no se ha cambiado nada durante la "
                                      u"restauración de la copia de seguridad"_s.arg(tabla)});
        EXPECT_FALSE(preguntada);
        EXPECT_EQ(servidor->paradas, paradas);
        ASSERT_TRUE(BD().IsOpen());
        EXPECT_EQ(Filas(tabla, u"x"_s), (QStringList{u"1"_s, u"2"_s}));
        EXPECT_FALSE(QFileInfo::exists(CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos)));
    }

    // The main database opened again once the server answers.
    void Reconecta()
    {
        for (int i = 0; i < 600 && !ServidorDesechable::Responde(propio.socket); ++i)
            QThread::msleep(100);
        bd.CloseEx();
        bd.DatasourceType(2);
        bd.OpenDSN(entorno.bdDSN, entorno.bdParams);
    }

    ServidorDesechable propio;
    cDatabase bd;
    std::unique_ptr<ServidorPropio> servidor;
};

TEST_F(CopiaServidorReal, ElServidorDeVerdadSeDetieneSeCopiaYVuelve)
{
    CreaMarca();

    QStringList lineas;
    bool fallida = true;
    const QString copia = CopiaEnCarpeta(&lineas, &fallida);
    EXPECT_EQ(lineas, QStringList{});
    EXPECT_FALSE(fallida);
    EXPECT_EQ(servidor->paradas, 1);
    EXPECT_EQ(servidor->inicios, 1);
    EXPECT_TRUE(QFileInfo::exists(copia + u"/Exportar/MarcaCopia.frm"_s));
    EXPECT_TRUE(BD().IsOpen());
    if (BD().IsOpen()) {
        BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);
        EXPECT_EQ(Valor(u"select count(*) from MarcaCopia"_s), u"2"_s);

        EXPECT_EQ(Restaura(copia), QStringList{});
        EXPECT_EQ(servidor->paradas, 2);
        EXPECT_EQ(servidor->inicios, 2);
        EXPECT_TRUE(BD().IsOpen());
        if (BD().IsOpen())
            EXPECT_EQ(Valor(u"select count(*) from MarcaCopia"_s), u"1"_s);
        EXPECT_FALSE(QFileInfo::exists(CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos)));
    }
}

// On the real server: a restore that could not remove the earlier data
// (a file in them nobody may remove) says where they are, and the next
// restore goes through once they may go, with the server up on its data.
TEST_F(CopiaServidorReal, LosDatosAnterioresQueNoSeQuitanNoFrenanLaSiguiente)
{
    CreaMarca();
    const QString antes = CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos);
    {
        QFile f(entorno.bdCarpetaDatos + u"/fijo.txt"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString copia = CopiaEnCarpeta();
    BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);
    Inamovible fijo(entorno.bdCarpetaDatos + u"/fijo.txt"_s, antes + u"/fijo.txt"_s);
    if (!fijo.Fijo())
        GTEST_SKIP() << "no se puede impedir que se borre un archivo";

    QStringList avisos;
    EXPECT_EQ(Restaura(copia, &avisos), QStringList{});
    EXPECT_EQ(avisos, QStringList{u"La copia de seguridad se ha restaurado, pero no se han podido quitar los datos que "
                                  u"había antes de ella, que siguen en "_s
                                  + antes + u": puede borrar esa carpeta"_s});
    ASSERT_TRUE(BD().IsOpen());
    EXPECT_EQ(Valor(u"select count(*) from MarcaCopia"_s), u"1"_s);

    BD().Execute(u"insert into MarcaCopia (x) values (3)"_s);
    fijo.Suelta();
    EXPECT_EQ(Restaura(copia, &avisos), QStringList{});
    EXPECT_EQ(avisos, QStringList{});
    ASSERT_TRUE(BD().IsOpen());
    EXPECT_EQ(Valor(u"select count(*) from MarcaCopia"_s), u"1"_s);
    EXPECT_FALSE(QFileInfo::exists(antes));
}

// The data folder named through a link (a database kept on another disk,
// a shorter name): the restore swaps the folder the server reads, so the
// server comes up on the backup, and the earlier data removed are that
// folder's, never the live folder reached through the moved link.
TEST_F(CopiaServidorReal, UnaCarpetaDeDatosNombradaPorUnEnlace)
{
    CreaMarca();
    const QString real = entorno.bdCarpetaDatos;
    const QString enlace = tmp.Ruta(u"enlace"_s);
    ASSERT_TRUE(QFile::link(real, enlace));
    entorno.bdCarpetaDatos = enlace;
    const QString copia = CopiaEnCarpeta();
    BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);

    QStringList avisos;
    EXPECT_EQ(Restaura(copia, &avisos), QStringList{});
    EXPECT_EQ(avisos, QStringList{});
    ASSERT_TRUE(BD().IsOpen());
    EXPECT_EQ(Valor(u"select count(*) from MarcaCopia"_s), u"1"_s);
    EXPECT_TRUE(QFileInfo::exists(real + u"/MarcaCopia.frm"_s));
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(QFileInfo(enlace).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
    for (const QString& d : {real, enlace}) {
        EXPECT_FALSE(QFileInfo::exists(CarpetaAntesDeRestaurar(d))) << d.toStdString();
        EXPECT_FALSE(QFileInfo(CarpetaAntesDeRestaurar(d)).isSymLink()) << d.toStdString();
        EXPECT_FALSE(QFileInfo::exists(d + u".restaurando"_s)) << d.toStdString();
    }
}

// A backup the program could not be started on (nobody could log in) is
// seen once the server has come up on it, and taken out again: the server
// holds the data it had, row for row, and nothing says it was restored.
// A backup of a 1.0 installation keeps each password as it was typed: the
// restore takes it, and once upgraded each administrator enters with the
// password that was theirs.
TEST_F(CopiaServidorReal, UnaCopiaAntiguaSeJuzgaComoGuardaSusContrasenas)
{
    // The database as a 1.0 installation left it, with three administrators.
    BD().Execute(u"drop database velmora_copia"_s);
    BD().Execute(u"create database velmora_copia character set utf8mb4"_s);
    BD().Execute(u"use velmora_copia"_s);
    CreaPlantillaBD(bd, u"MOLDUBE"_s);
    const QStringList claves = {u"1234567890"_s, u"2024202420"_s, u"-15"_s};
    BD().Execute(u"update Usuarios set Passwd = '%1'"_s.arg(claves[0]));
    for (int i = 1; i < claves.size(); ++i)
        BD().Execute(u"insert into Usuarios (Login, Nombre, Passwd, Admin) values ('ADMIN%1', 'Admin %1', '%2', -1)"_s
                         .arg(i)
                         .arg(claves[i]));
    const QString copia = CopiaEnCarpeta();
    // Work done since the backup.
    BD().Execute(u"delete from Usuarios where Login like 'ADMIN_'"_s);

    const QStringList lineas = Restaura(copia);
    EXPECT_EQ(lineas, QStringList{}) << lineas.join(u"\n"_s).toStdString();
    ASSERT_TRUE(BD().IsOpen());
    EXPECT_EQ(Valor(u"select concat(Mayor, '.', Menor) from Versiones where `Key` = 'BD'"_s), u"2.10"_s);
    const QStringList logins = {u"ADMINISTRADOR"_s, u"ADMIN1"_s, u"ADMIN2"_s};
    for (int i = 0; i < claves.size(); ++i) {
        SCOPED_TRACE(claves[i].toStdString());
        QString tecleada = claves[i];
        auto fila = AbreUsuarioPorLogin(BD(), logins[i]);
        ASSERT_FALSE(fila->Eof());
        ASSERT_TRUE(fila->Fields(u"Index"_s));
        EXPECT_NE(NumeroUsuario(fila->Fields(u"Index"_s)->Value()), 0);
        EXPECT_EQ(ContraseñaGuardada(fila->Fields(u"Passwd"_s)->Value()), ContextoDatos().hashContraseña(tecleada));
        fila->CloseEx();
    }
}

// On the real server: a backup whose InnoDB tables were made under another
// record than the one the server keeps now outside the data folder (the
// structure changed, the table made again or emptied whole, a table added
// or dropped since) is refused before anything is touched or the teacher is
// asked, naming the table and the cause; the live data stay as they were
// and the server runs on.
TEST_F(CopiaServidorReal, UnaCopiaDeOtraEstructuraSeRechazaSinTocarNada)
{
    struct Caso {
        const char* nombre;
        std::function<void()> antes, despues;
        QString tabla, causa;
    };
    const auto sql = [&](const QString& sentencias) {
        return [&, sentencias] {
            for (const QString& s : sentencias.split(u"; "_s))
                BD().Execute(s);
        };
    };
    const QString kParticionada = u"drop table Marca; create table Marca (x integer) engine=InnoDB partition by hash(x) "
                                  u"partitions 2; insert into Marca (x) values (1)"_s;
    const std::vector<Caso> casos{
        {"otra estructura", [] {}, sql(u"alter table Marca add column y integer"_s), u"Marca"_s,
         u"ha cambiado de estructura"_s},
        {"vaciada entera", [] {}, sql(u"truncate table Marca; insert into Marca (x) values (3)"_s), u"Marca"_s,
         u"se ha vuelto a crear o se ha vaciado entera"_s},
        {"nueva", [] {}, sql(u"create table Nueva (x integer) engine=InnoDB"_s), u"Nueva"_s, u"se ha creado"_s},
        {"borrada", sql(u"create table Vieja (x integer) engine=InnoDB"_s), sql(u"drop table Vieja"_s), u"Vieja"_s,
         u"se ha borrado"_s},
        // A partitioned table: its partitions' definition is the table's.
        {"particiones, otra estructura", sql(kParticionada), sql(u"alter table Marca add column y integer, algorithm=instant"_s),
         u"Marca"_s, u"ha cambiado de estructura"_s},
        {"particiones, una vaciada", sql(kParticionada), sql(u"alter table Marca truncate partition p0"_s), u"Marca"_s,
         u"se ha vuelto a crear o se ha vaciado entera"_s},
        // The program's own upgrade of an older installation's tables.
        {"una actualización",
         [&] {
             BD().Execute(u"drop database velmora_copia"_s);
             BD().Execute(u"create database velmora_copia character set utf8mb4"_s);
             BD().Execute(u"use velmora_copia"_s);
             CreaPlantillaBD(bd, u"MOLDUBE"_s);
             BD().Execute(u"create table Marca (x integer) engine=InnoDB"_s);
             BD().Execute(u"insert into Marca (x) values (1)"_s);
         },
         [&] {
             LeeVersionBD();
             ActualizaBD();
         },
         {}, u"ha cambiado de estructura"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BD().Execute(u"drop table if exists Marca"_s);
        BD().Execute(u"create table Marca (x integer) engine=InnoDB"_s);
        BD().Execute(u"insert into Marca (x) values (1)"_s);
        c.antes();
        const QString copia = CopiaEnCarpeta();
        BD().Execute(u"insert into Marca (x) values (2)"_s);
        c.despues();
        const QStringList marcas = Filas(u"Marca"_s, u"x"_s);
        const QStringList usuarios = Filas(u"Usuarios"_s, u"`Id`"_s);
        const QString version = Valor(u"select concat(Mayor, '.', Menor) from Versiones where `Key` = 'BD'"_s);
        const int paradas = servidor->paradas;
        bool preguntada = false;
        entorno.confirmaRestauracion = [&] { return preguntada = true; };

        const QStringList lineas = Restaura(copia);
        entorno.confirmaRestauracion = nullptr;
        ASSERT_EQ(lineas.size(), 1) << lineas.join(u"\n"_s).toStdString();
        const QString prefijo = u"No se puede restaurar esta copia de seguridad: la tabla "_s;
        const QString resto = u" "_s + c.causa
                              + u" desde que se hizo la copia, y el servidor guarda su propia descripción de cada "
                                u"tabla fuera de la carpeta de datos, así que con los archivos de la copia esa tabla "
                                u"quedaría dañada; no se ha cambiado nada durante la restauración de la copia de "
                                u"seguridad"_s;
        if (!c.tabla.isEmpty())
            EXPECT_EQ(lineas[0], prefijo + c.tabla + resto);
        EXPECT_TRUE(lineas[0].startsWith(prefijo) && lineas[0].endsWith(resto))
            << lineas[0].toStdString();
        EXPECT_FALSE(preguntada);
        EXPECT_EQ(servidor->paradas, paradas);
        ASSERT_TRUE(BD().IsOpen());
        EXPECT_EQ(Filas(u"Marca"_s, u"x"_s), marcas);
        EXPECT_EQ(Filas(u"Usuarios"_s, u"`Id`"_s), usuarios);
        EXPECT_EQ(Valor(u"select concat(Mayor, '.', Menor) from Versiones where `Key` = 'BD'"_s), version);
        EXPECT_FALSE(QFileInfo::exists(entorno.bdCarpetaDatos + u".restaurando"_s));
        EXPECT_FALSE(QFileInfo::exists(CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos)));
        EXPECT_FALSE(QFileInfo::exists(entorno.bdCarpetaDatos + u".servicio-detenido"_s));
        BD().Execute(u"drop table if exists Nueva"_s);
    }
}

// On the real server: an InnoDB table whose rows the server keeps in its
// shared tablespace has no rows in a copy of the data folder. The backup is
// refused, naming it, before the server stops; a backup holding only its
// definition (as an earlier version made one), or a server that has one,
// refuses the restore before anything is touched: restored, the table would
// keep the server's rows, or be left damaged.
TEST_F(CopiaServidorReal, UnaTablaConSusDatosFueraDeLaCarpetaNoSeCopiaNiSeRestaura)
{
    const auto comun = [&] {
        BD().Execute(u"set global innodb_file_per_table = 0"_s);
        BD().Execute(u"create table Comun (x integer) engine=InnoDB"_s);
        BD().Execute(u"set global innodb_file_per_table = 1"_s);
        BD().Execute(u"insert into Comun (x) values (1)"_s);
    };
    const QString datos = entorno.bdCarpetaDatos;
    for (const bool enLaCopia : {true, false}) {
        SCOPED_TRACE(enLaCopia ? "en la copia" : "solo en el servidor");
        const QString copia = CopiaEnCarpeta();
        comun();
        if (enLaCopia)
            ASSERT_TRUE(QFile::copy(datos + u"/Comun.frm"_s, copia + u"/Exportar/Comun.frm"_s));
        BD().Execute(u"insert into Comun (x) values (2)"_s);
        const int paradas = servidor->paradas;
        ASSERT_NO_FATAL_FAILURE(RestauracionSinDatosDeFuera(copia, u"Comun"_s));

        if (!enLaCopia) {
            QStringList copiaLineas;
            bool fallida = false;
            CopiaEnCarpeta(&copiaLineas, &fallida);
            EXPECT_TRUE(fallida);
            EXPECT_EQ(copiaLineas, QStringList{u"No se puede hacer la copia de seguridad: el servidor guarda los datos "
                                               u"de la tabla Comun fuera de la carpeta de datos, así que la copia no "
                                               u"los tendría durante la creación de la copia de seguridad"_s});
            EXPECT_EQ(servidor->paradas, paradas);
        }
        BD().Execute(u"drop table Comun"_s);
    }
}

// On the real server: a MyISAM or Aria table given a DATA or INDEX
// DIRECTORY has that file outside the data folder, behind a link no copy
// follows. The backup is refused, naming it, before the server stops; a
// backup holding the table without it (as an earlier version made one)
// refuses the restore before anything is touched, which would leave the
// table damaged.
TEST_F(CopiaServidorReal, UnaTablaConUnaCarpetaPropiaNoSeCopiaNiSeRestaura)
{
    struct Caso {
        const char* motor;
        QStringList clausulas;
        const char* fuera;
    };
    // Given both, neither file is in the folder.
    const Caso casos[] = {{"MyISAM", {u"data"_s}, ".MYD"},
                          {"MyISAM", {u"index"_s}, ".MYI"},
                          {"Aria", {u"data"_s}, ".MAD"},
                          {"Aria", {u"index"_s}, ".MAI"},
                          {"MyISAM", {u"data"_s, u"index"_s}, ".MYD"},
                          {"Aria", {u"data"_s, u"index"_s}, ".MAI"}};
    const QString datos = entorno.bdCarpetaDatos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.motor) + " " + c.clausulas.join(u' ').toStdString());
        CarpetaTemporal aparte;
        const QString copia = CopiaEnCarpeta();
        QString crea = u"create table Aparte (x integer) engine="_s + QLatin1String(c.motor);
        for (const QString& clausula : c.clausulas)
            crea += u' ' + clausula + u" directory='"_s + aparte.Ruta() + u"'"_s;
        BD().GetConnection()->Ejecuta(crea);
        BD().Execute(u"insert into Aparte (x) values (1), (2)"_s);
        ASSERT_TRUE(QFileInfo(datos + u"/Aparte"_s + QLatin1String(c.fuera)).isSymLink());
        const int paradas = servidor->paradas;

        QStringList copiaLineas;
        bool fallida = false;
        CopiaEnCarpeta(&copiaLineas, &fallida, u"otra"_s);
        EXPECT_TRUE(fallida);
        EXPECT_EQ(copiaLineas, QStringList{u"No se puede hacer la copia de seguridad: el servidor guarda los datos de "
                                           u"la tabla Aparte fuera de la carpeta de datos, así que la copia no los "
                                           u"tendría durante la creación de la copia de seguridad"_s});
        EXPECT_EQ(servidor->paradas, paradas);

        // The table's files in the backup but the one kept apart.
        for (const QString& a : QDir(datos).entryList({u"Aparte.*"_s}, QDir::Files | QDir::NoSymLinks))
            ASSERT_TRUE(QFile::copy(datos + u'/' + a, copia + u"/Exportar/"_s + a));
        ASSERT_NO_FATAL_FAILURE(RestauracionSinDatosDeFuera(copia, u"Aparte"_s));
        BD().Execute(u"drop table Aparte"_s);
    }
}

// On the real server: an operation killed once it has stopped the server,
// then, within the same boot, an administrator's start and stop by hand
// before a program starts. Stopped on purpose, the server stays stopped;
// untouched, the start starts it again.
TEST_F(CopiaServidorReal, ElServidorQueUnAdministradorInicioYDetuvoSigueDetenido)
{
    const QString datos = entorno.bdCarpetaDatos;
    const QString marca = datos + u".servicio-detenido"_s;
    const auto espera = [&](std::int32_t estado) {
        for (int i = 0; i < 600 && servidor->Estado(kServicio) != estado; ++i)
            QThread::msleep(100);
        return servidor->Estado(kServicio) == estado;
    };
    servidor->registraInicios = true;
    for (const bool aMano : {true, false}) {
        SCOPED_TRACE(aMano ? "iniciado y detenido a mano" : "nadie lo tocó");
        ASSERT_EQ(servidor->Estado(kServicio), EstadoServicio::EnMarcha);
        ASSERT_TRUE(servidor->RecuerdaOrden());
        const int estado = ParadaYMuerte();
        ASSERT_TRUE(WIFSIGNALED(estado)) << estado;
        ASSERT_TRUE(espera(EstadoServicio::Detenido));
        ASSERT_EQ(LeeServicioDetenido(datos), kServicio);
        if (aMano) {
            ASSERT_EQ(servidor->Inicia(kServicio), 0);
            ASSERT_TRUE(espera(EstadoServicio::EnMarcha));
            // Up and serving: a server stopped half started may hang.
            Reconecta();
            ASSERT_TRUE(BD().IsOpen());
            ASSERT_EQ(servidor->Detiene(kServicio), 0);
            ASSERT_TRUE(espera(EstadoServicio::Detenido));
        }
        const int inicios = servidor->inicios;
        EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
        EXPECT_FALSE(QFileInfo::exists(marca));
        EXPECT_EQ(servidor->inicios, inicios + (aMano ? 0 : 1));
        EXPECT_EQ(servidor->Estado(kServicio), aMano ? EstadoServicio::Detenido : EstadoServicio::EnMarcha);
        if (aMano)
            ASSERT_EQ(servidor->Inicia(kServicio), 0);
        Reconecta();
        ASSERT_TRUE(BD().IsOpen());
    }
}

TEST_F(CopiaServidorReal, SiNadiePuedeEntrarVuelvenLosDatosAnteriores)
{
    struct Caso {
        const char* nombre;
        QString sql;
    };
    const Caso casos[] = {
        {"sin usuarios", u"delete from Usuarios"_s},
        {"sin login", u"update Usuarios set Login = null"_s},
        {"de login vacío", u"update Usuarios set Login = ''"_s},
        {"de número 0", u"delete from Usuarios where Admin = 0; update Usuarios set `Id` = 0"_s},
        // No password gives the hash either holds.
        {"de contraseña imposible", u"update Usuarios set Passwd = -1"_s},
        // Refused as it is, not upgraded first.
        {"de una versión anterior", u"delete from Usuarios; update Versiones set Menor = 9 where `Key` = 'BD'"_s},
    };
    const QString sinAdministrador = u"La copia de seguridad no tiene ningún usuario que pueda iniciar una sesión: "
                                     u"con ella no se podría entrar en el programa durante la restauración de la "
                                     u"copia de seguridad"_s;
    const QString conserva = u"No se ha restaurado la copia de seguridad: se conservan los datos anteriores"_s;
    // A second user who may not administer, so that no case empties the table
    // by its key alone.
    BD().Execute(u"insert into Usuarios (Login, Nombre, Passwd, Admin) values ('ANA', 'Ana', 0, 0)"_s);
    CreaMarca();
    BD().Execute(u"create table UsuariosAntes engine=Aria as select * from Usuarios"_s);
    const QStringList usuarios = Filas(u"Usuarios"_s, u"`Id`"_s);
    const QStringList versiones = Filas(u"Versiones"_s, u"`Key`"_s);
    ASSERT_EQ(usuarios.size(), 2);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        BD().Execute(u"delete from Usuarios"_s);
        BD().Execute(u"insert into Usuarios select * from UsuariosAntes"_s);
        for (const QString& sentencia : caso.sql.split(u"; "_s))
            BD().Execute(sentencia);
        const QString copia = CopiaEnCarpeta();
        // Work done since the backup.
        BD().Execute(u"delete from Usuarios"_s);
        BD().Execute(u"insert into Usuarios select * from UsuariosAntes"_s);
        BD().Execute(u"update Versiones set Menor = 10 where `Key` = 'BD'"_s);
        BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);
        const QStringList marcas = Filas(u"MarcaCopia"_s, u"x"_s);
        const int inicios = servidor->inicios;

        const QStringList lineas = Restaura(copia);
        ASSERT_GE(lineas.size(), 2) << lineas.join(u"\n"_s).toStdString();
        EXPECT_EQ(lineas.mid(lineas.size() - 2),
                  (QStringList{sinAdministrador, conserva + u" durante la restauración de la copia de seguridad"_s}));
        // Up on the backup's data, then on its own again.
        EXPECT_EQ(servidor->inicios, inicios + 2);
        ASSERT_TRUE(BD().IsOpen());
        EXPECT_EQ(Filas(u"Usuarios"_s, u"`Id`"_s), usuarios);
        EXPECT_EQ(Filas(u"Versiones"_s, u"`Key`"_s), versiones);
        EXPECT_EQ(Filas(u"MarcaCopia"_s, u"x"_s), marcas);
        EXPECT_FALSE(QFileInfo::exists(CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos)));
        EXPECT_FALSE(QFileInfo::exists(entorno.bdCarpetaDatos + u".restaurando"_s));
        BD().Execute(u"delete from MarcaCopia where x = 2"_s);
    }
}

// On the real server: a restore killed as the server comes up on the
// backup's data leaves the earlier data beside them, as a database of their
// own. The next start says so, a restore is refused, and each way out
// leaves one set live and the other as a renamed database beside it, with
// the server up; a restore then runs.
TEST_F(CopiaServidorReal, UnaRestauracionMuertaAlVolverSeDiceYSeResuelve)
{
    CreaMarca();
    const QString copia = CopiaEnCarpeta();
    BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);
    const QString antes = CarpetaAntesDeRestaurar(entorno.bdCarpetaDatos);
    for (const SalidaRestauracion s : {SalidaRestauracion::ConservaRestaurados, SalidaRestauracion::VuelveAAnteriores}) {
        const bool vuelve = s == SalidaRestauracion::VuelveAAnteriores;
        SCOPED_TRACE(vuelve ? "vuelve" : "conserva");
        const int estado = EnProcesoHijo([&] {
            ConexionDelHijo();
            servidor->alIniciar = [] { ::raise(SIGKILL); };
            Restaura(copia);
        });
        ASSERT_TRUE(WIFSIGNALED(estado)) << estado;
        Reconecta();
        ASSERT_TRUE(QFileInfo(antes).isDir());
        EXPECT_EQ(Marcas(), u"1"_s);

        const QStringList avisos = BorraRestosOperaciones(entorno);
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes)) << avisos[0].toStdString();
        const QStringList lineas = Restaura(copia);
        ASSERT_EQ(lineas.size(), 1);
        EXPECT_TRUE(lineas[0].startsWith(u"Una restauración anterior no terminó"_s)) << lineas[0].toStdString();

        const QString fechada = NombreCopiaFechada(entorno.bdCarpetaDatos);
        const SalidaHecha h = TomaSalidaRestauracion(entorno, s, fechada);
        EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
        EXPECT_EQ(h.guardados, fechada);
        ASSERT_TRUE(BD().IsOpen());
        EXPECT_EQ(Marcas(), vuelve ? u"1,2"_s : u"1"_s);
        // The side not kept, as a database of the server's.
        EXPECT_TRUE(QFileInfo::exists(fechada + u"/MarcaCopia.MAD"_s));
        EXPECT_FALSE(QFileInfo::exists(antes));
        EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});

        EXPECT_EQ(Restaura(copia), QStringList{});
        ASSERT_TRUE(BD().IsOpen());
        EXPECT_EQ(Marcas(), u"1"_s);
        QDir(fechada).removeRecursively();
        BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);
    }
}

// Going back on the real server, killed at each change of names while the
// server is down: the next start names the two sides where they lie, or
// finishes the way back and says so; the server started again reads the
// earlier data once the way back is done, and the restored ones until then.
TEST_F(CopiaServidorReal, UnaVueltaMuertaEnCadaPasoSeTerminaOSeNombraBien)
{
    CreaMarca();
    const QString copia = CopiaEnCarpeta();
    BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 10);
        // The restore left unfinished: the backup's data live.
        ASSERT_TRUE(WIFSIGNALED(EnProcesoHijo([&] {
            ConexionDelHijo();
            servidor->alIniciar = [] { ::raise(SIGKILL); };
            Restaura(copia);
        })));
        Reconecta();
        ASSERT_EQ(Marcas(), u"1"_s);
        ASSERT_TRUE(servidor->RecuerdaOrden());
        const QString fechada = NombreCopiaFechada(datos);
        const bool muerta = MuereEnPaso(n, [&] {
            ConexionDelHijo();
            if (!TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada).hecha)
                ::_exit(3);
        });
        const QStringList arranque = BorraRestosOperaciones(entorno);
        // Started again by the start, as the way back would have.
        EXPECT_TRUE(ServidorDesechable::Responde(propio.socket));
        EXPECT_FALSE(QFileInfo::exists(datos + u".servicio-detenido"_s));
        Reconecta();
        // Named again at the choice: the clock may have moved on a second.
        QString usada = fechada;
        if (QFileInfo::exists(antes)) {
            ASSERT_EQ(arranque.size(), 1);
            EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes
                                               + u" los datos que había antes de ella, y en "_s + datos
                                               + u" los datos restaurados; "_s))
                << arranque[0].toStdString();
            EXPECT_EQ(Marcas(), u"1"_s);
            usada = NombreCopiaFechada(datos);
            const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, usada);
            EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
        } else if (!arranque.isEmpty()) {
            EXPECT_TRUE(muerta);
            EXPECT_EQ(arranque, QStringList{TextoVueltaHecha(fechada)});
        }
        ASSERT_TRUE(BD().IsOpen());
        EXPECT_EQ(Marcas(), u"1,2"_s);
        EXPECT_TRUE(QFileInfo::exists(usada + u"/MarcaCopia.MAD"_s));
        EXPECT_FALSE(QFileInfo::exists(antes));
        EXPECT_FALSE(QFileInfo::exists(RutaVueltaAtras(datos)));
        EXPECT_EQ(BorraRestosOperaciones(entorno), QStringList{});
        QDir(usada).removeRecursively();
        if (!muerta)
            break;
    }
}

// On the real server: a restore killed at each change of names, the server
// stopped by it or not. The next start starts it again once the data folder
// is in place and names the state; a way out then leaves it running.
TEST_F(CopiaServidorReal, UnaRestauracionMuertaEnCadaPasoNoDejaElServidorParado)
{
    CreaMarca();
    const QString copia = CopiaEnCarpeta();
    const QString datos = entorno.bdCarpetaDatos;
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString marca = datos + u".servicio-detenido"_s;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 2000);
        BD().Execute(u"insert into MarcaCopia (x) values (2)"_s);
        ASSERT_TRUE(servidor->RecuerdaOrden());
        const int estado = EnProcesoHijo([&] {
            ConexionDelHijo();
            gMuereEnPaso = n;
            Restaura(copia);
        });
        const bool muerta = WIFSIGNALED(estado);
        const QStringList arranque = BorraRestosOperaciones(entorno);
        EXPECT_EQ(ServidorDesechable::Responde(propio.socket), QFileInfo(datos).isDir());
        // Earlier data a finished restore had yet to remove go with the next.
        if (QFileInfo::exists(antes) && !QFileInfo::exists(antes + u"/.restauracion-terminada"_s)) {
            ASSERT_EQ(arranque.size(), 1) << arranque.join(u"\n"_s).toStdString();
            EXPECT_TRUE(arranque[0].startsWith(u"Una restauración anterior no terminó y dejó en "_s + antes))
                << arranque[0].toStdString();
            const QString fechada = NombreCopiaFechada(datos);
            const SalidaHecha h = TomaSalidaRestauracion(entorno, SalidaRestauracion::VuelveAAnteriores, fechada);
            EXPECT_TRUE(h.hecha) << h.motivo.toStdString();
            QDir(fechada).removeRecursively();
        } else
            EXPECT_EQ(arranque, QStringList{});
        EXPECT_TRUE(ServidorDesechable::Responde(propio.socket));
        EXPECT_FALSE(QFileInfo::exists(marca));
        Reconecta();
        ASSERT_TRUE(BD().IsOpen());
        // The earlier data, or the backup's where the restore finished.
        EXPECT_TRUE(Marcas() == u"1,2"_s || Marcas() == u"1"_s) << Marcas().toStdString();
        if (!muerta) {
            EXPECT_EQ(Marcas(), u"1"_s);
            break;
        }
        BD().Execute(u"delete from MarcaCopia where x = 2"_s);
    }
}

} // namespace
