/*
 * Runs cBackup whole against a temporary live database, with real packages on disk and the
 * window's side replaced. Lambdas stand in for the choosers and the error list, avisos records
 * each message box and supplies the answers, and oyente records the progress events. The clock is
 * fixed, so file names and dates can be compared exactly. Tests that restore first write a
 * package, then have the file chooser return its path. They judge the outcome by the messages
 * shown, the last-backup date in the ini file and what the live database holds afterwards.
 */
#include "package/backup/cBackup.h"

#include "data/BasePrueba.h"
#include "package/ControladoresPaquete.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaSeguridad.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/IniFilePlus.h"
#include "testsupport/EntornoPrueba.h"
#include "data/DialectoSQLite.h"
#include "data/cRecordset.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

using namespace Qt::StringLiterals;

// cBackup takes its environment and its choosers by value, so a test must change entorno or
// interfaz before it builds the object. The lambdas set here read carpetaElegida when they are
// called, so that one can change later.
class ServicioCopias : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        QString motivo;
        ASSERT_TRUE(base.Abre(&motivo)) << motivo.toStdString();
        // The mask keeps the low 31 bits, so the result fits a signed 32-bit number and is not
        // negative: 0xFFFFFFFF gives 2147483647.
        ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7fffffff); };
        // True only while the version is read and the schema brought up to date; the tests
        // themselves run with it false.
        ContextoDatos().baseRecienCreada = true;
        LeeVersionBD();
        ActualizaBD();
        ContextoDatos().baseRecienCreada = false;
        InstalaControladoresCopia();
        entorno.archivoBD = base.ruta;
        // The starting date differs from the fixed clock's, so a date left alone (1/1/2000) can be
        // told from one just written (14/8/2008).
        ASSERT_TRUE(tmp.Escribe(u"Velmora.ini"_s, "[GENERAL]\r\nUltimoBackup=1/1/2000\r\n"));
        ASSERT_EQ(IniFilePlus::LoadIniFile(tmp.Ruta(u"Velmora.ini"_s)), 0);
        Reloj::Fija(QDateTime(QDate(2008, 8, 14), QTime(10, 30)));
        destino = tmp.Ruta(u"copias"_s);
        QDir().mkpath(destino);
        interfaz.pideCarpeta = [this](const QString& inicio, const QString& instrucciones, const QString& titulo) {
            // One entry for each time the chooser is asked, its three texts joined by a bar: a
            // test can compare the whole or take the start folder as section 0.
            pedidas << inicio + u'|' + instrucciones + u'|' + titulo;
            return carpetaElegida;
        };
        interfaz.muestraLista = [this](const cLista& l, const QString& titulo) {
            listas << titulo + u':' + QString::number(l.ListCount());
        };
    }
    void TearDown() override
    {
        // The clock and the ini file are reached through static calls, so what SetUp gave them
        // would outlast this object.
        Reloj::Fija(QDateTime());
        IniFilePlus::CloseIniFile();
        PruebaPaquete::TearDown();
    }
    // A backup made through the service, its message taken out.
    QString HazCopia()
    {
        carpetaElegida = destino;
        cBackup b(entorno, interfaz, &oyente);
        b.HazBackup();
        // A clean backup shows one message. It is checked and then dropped, so that callers count
        // their own messages from zero. EXPECT is used because a fatal ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_EQ(avisos.pedidas.size(), 1u); // where the backup went
        avisos.pedidas.clear();
        return b.ArchivoEscrito;
    }
    static QString Ultimo() { return IniFilePlus::ReadIniValue(u"GENERAL"_s, u"UltimoBackup"_s); }

    BasePrueba base{false};
    AvisosDePrueba avisos;
    InterfazCopia interfaz;
    // While carpetaElegida is empty, the folder chooser answers as if it had been cancelled.
    QString destino, carpetaElegida;
    QStringList pedidas, listas;
};

// The same object makes both backups. For the second, NombreCopia finds the plain name taken and
// tries n = 2, which is free, so the folder ends with two files.
TEST_F(ServicioCopias, CopiaDelDiaYOtraElMismoDia)
{
    carpetaElegida = destino;
    cBackup b(entorno, interfaz, &oyente);
    b.HazBackup();
    const QString primera = destino + u"/Backup 2008-08-14.pkg"_s;
    EXPECT_EQ(b.ArchivoEscrito, primera);
    EXPECT_EQ(b.Pk->Errores.ListCount(), 0);
    EXPECT_EQ(Ultimo(), u"14/8/2008"_s);
    EXPECT_EQ(pedidas, QStringList{entorno.carpetaDocumentos + u"|Seleccione la carpeta en la que desea guardar la "
                                                               u"copia de seguridad.|Copia de seguridad"_s});
    // Said in one line: what was written, and where.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, u"Se ha guardado la copia de seguridad en %1."_s.arg(primera));
    EXPECT_EQ(avisos.pedidas[0].titulo, u"Copia de seguridad"_s);
    // 64 is the information style alone: a notice, not a question.
    EXPECT_EQ(avisos.pedidas[0].estilo, 64);
    EXPECT_TRUE(oyente.eventos.contains(u"Show"_s));
    // The bytes are kept to show that the second backup does not touch the first file, which its
    // name alone would not prove.
    const QByteArray antes = LeeArchivo(primera);

    // The earlier backup of the day is kept.
    Reloj::Fija(QDateTime(QDate(2008, 8, 14), QTime(18, 0)));
    b.HazBackup();
    EXPECT_EQ(b.ArchivoEscrito, destino + u"/Backup 2008-08-14 (2).pkg"_s);
    EXPECT_EQ(LeeArchivo(primera), antes);
    EXPECT_TRUE(b.ValidarRuta(b.ArchivoEscrito));
    EXPECT_EQ(QDir(destino).entryList(QDir::Files).size(), 2);
}

// The live database does not exist, so no package is left at the destination and HazBackup never
// reaches the lines that set ArchivoEscrito and the date. The Yes is for the offer to show the
// errors, which opens the list.
TEST_F(ServicioCopias, UnaCopiaFallidaNoCambiaLaFecha)
{
    carpetaElegida = destino;
    entorno.archivoBD = tmp.Ruta(u"no-existe.mdb"_s);
    avisos.Responde(RespuestaMsg::Si);
    cBackup b(entorno, interfaz, &oyente);
    b.HazBackup();
    EXPECT_TRUE(b.ArchivoEscrito.isEmpty());
    EXPECT_EQ(Ultimo(), u"1/1/2000"_s);
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, u"Copia de seguridad"_s);
    EXPECT_EQ(avisos.pedidas[0].mensaje, u"Se han producido errores durante la operación.\r\n\r\n¿Desea ver un "
                                         u"listado detallado de los errores encontrados?"_s);
    ASSERT_EQ(listas.size(), 1);
    // Only the caption is compared: the number after the colon is how many errors were noted,
    // which this test leaves open.
    EXPECT_TRUE(listas[0].startsWith(u"Lista de errores:"_s));
}

// Without a folder of the program's own, the backup is proposed in the
// documents folder the desktop names, or at home when it names none there.
TEST_F(ServicioCopias, SinCarpetaPropiaProponeLaDeDocumentosDelEscritorio)
{
    entorno.carpetaDocumentos.clear();
    for (const CasoDocumentos& c : kCasosDocumentos) {
        SCOPED_TRACE(c.ajustes);
        CasaDocumentosPrueba casa(c);
        ASSERT_TRUE(casa.Hecha());
        pedidas.clear();
        // Cancelling is enough here: the start folder is recorded before the chooser answers, and
        // no backup is written in any pass.
        carpetaElegida.clear();
        cBackup b(entorno, interfaz, &oyente);
        b.HazBackup();
        ASSERT_EQ(pedidas.size(), 1);
        EXPECT_EQ(pedidas[0].section(u'|', 0, 0), QDir::cleanPath(casa.EnDocumentos(u"."_s)));
    }
}

TEST_F(ServicioCopias, CancelarNoCambiaNada)
{
    cBackup b(entorno, interfaz, &oyente);
    b.HazBackup();
    interfaz.pideArchivo = [](auto&&...) { return QString(); };
    cBackup r(entorno, interfaz, &oyente);
    r.RecuperaBackup();
    EXPECT_EQ(Ultimo(), u"1/1/2000"_s);
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(avisos.pedidas.empty());
    // The folder is asked for before the package object is made, so a cancelled backup leaves Pk
    // null.
    EXPECT_EQ(b.Pk, nullptr);
}

TEST_F(ServicioCopias, RestaurarConAvisoYSoloCopias)
{
    const QString copia = HazCopia();
    ASSERT_FALSE(copia.isEmpty());
    // Made after the backup, so the package lacks this table: whether it is still there tells if
    // the restore took place.
    base.bd.Execute(u"create table Nueva (x integer)"_s);

    ASSERT_TRUE(tmp.Escribe(u"basura.pkg"_s, QByteArray(300, 'z')));
    QMap<QString, bool> validas;
    interfaz.pideArchivo = [&](const QString&, const QString& instrucciones, const QString& titulo,
                               const std::function<bool(const QString&)>& valida) {
        EXPECT_EQ(instrucciones, u"Seleccione el archivo de copia de seguridad que desea restaurar."_s);
        EXPECT_EQ(titulo, u"Restaurar copia de seguridad"_s);
        // The chooser runs the validator itself, on a real backup, a file of junk and a path that
        // does not exist, then returns the good one as the user's choice.
        for (const QString& r : {copia, tmp.Ruta(u"basura.pkg"_s), tmp.Ruta(u"falta.pkg"_s)})
            validas[QFileInfo(r).fileName()] = valida(r);
        return copia;
    };
    cBackup r(entorno, interfaz, &oyente);

    // No to the warning: nothing happens.
    avisos.Responde(RespuestaMsg::No);
    r.RecuperaBackup();
    EXPECT_EQ(Ultimo(), u"14/8/2008"_s);
    EXPECT_EQ(validas.value(u"Backup 2008-08-14.pkg"_s), true);
    EXPECT_EQ(validas.value(u"basura.pkg"_s), false);
    EXPECT_EQ(validas.value(u"falta.pkg"_s), false);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    // Yes and No buttons (4), the question icon (32) and the second button as default (256), so
    // that a bare Enter means No.
    EXPECT_EQ(avisos.pedidas[0].estilo, 4 + 32 + 256);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(u"Esta operación borrará todos los datos"_s));

    avisos.Responde(RespuestaMsg::Si);
    r.RecuperaBackup();
    EXPECT_EQ(r.Pk->Errores.ListCount(), 0) << r.Pk->Errores.List(0).toStdString();
    // Said once it is done, and only then.
    ASSERT_EQ(avisos.pedidas.size(), 3u);
    // The three messages are the question answered No, the question answered Yes, and this one.
    // The refused restore added none of its own.
    EXPECT_EQ(avisos.pedidas[2].mensaje, u"La copia de seguridad se restauró correctamente."_s);
    EXPECT_EQ(avisos.pedidas[2].titulo, u"Restaurar copia de seguridad"_s);
    EXPECT_EQ(avisos.pedidas[2].estilo, 64);
    // The backup made that day is still the last one made.
    EXPECT_EQ(Ultimo(), u"14/8/2008"_s);
    // The insert fails because the table went with the replaced data. It runs on the connection
    // opened in SetUp, which must still be usable after the restore.
    EXPECT_THROW(base.bd.Execute(u"insert into Nueva (x) values (1)"_s), ErrorEjecucion);
    EXPECT_TRUE(base.bd.IsOpen());
}

// The question of a restore waits alone: no progress window stands under
// it (showing nothing, since nothing is done while it waits); once it is
// answered the window shows again, saying what it does.
TEST_F(ServicioCopias, LaPreguntaDeRestaurarEsperaSinVentanaDeEstadoDebajo)
{
    const QString copia = HazCopia();
    ASSERT_FALSE(copia.isEmpty());
    interfaz.pideArchivo = [&](auto&&...) { return copia; };
    QStringList alPreguntar;
    avisos.responder = [&](const Peticion& p) {
        // The closing message comes through here too; without this test it would overwrite the
        // events saved at the question with later ones.
        if (p.mensaje.startsWith(u"Esta operación borrará todos los datos"_s))
            alPreguntar = oyente.eventos;
        return QVariant(RespuestaMsg::Si);
    };
    // HazCopia reported to the same listener, so its events are dropped first.
    oyente.eventos.clear();
    cBackup r(entorno, interfaz, &oyente);
    r.RecuperaBackup();
    ASSERT_EQ(r.Pk->Errores.ListCount(), 0) << r.Pk->Errores.List(0).toStdString();
    ASSERT_FALSE(alPreguntar.isEmpty());
    // The window was hidden after it last showed, before the question.
    EXPECT_EQ(alPreguntar.filter(QRegularExpression(u"^(Show|Hide)$"_s)).last(), u"Hide"_s)
        << alPreguntar.join(u", "_s).toStdString();
    // Shown again after it, with what the restore does.
    const QStringList despues = oyente.eventos.mid(alPreguntar.size());
    // Holds only what came after the question: with 5 events saved then, mid(5) starts at the
    // sixth. Two are needed before both are indexed below.
    ASSERT_GE(despues.size(), 2) << oyente.eventos.join(u", "_s).toStdString();
    EXPECT_EQ(despues[0], u"Show"_s);
    EXPECT_EQ(despues[1], u"Set:Importar|Restaurando la copia de seguridad...|0|0"_s);
}

// What the restore leaves the teacher to know (earlier data it could not
// remove, and where) comes with the message that says it is done.
TEST_F(ServicioCopias, LosAvisosDeLaRestauracionVanConElMensaje)
{
    const QString copia = HazCopia();
    ASSERT_FALSE(copia.isEmpty());
    interfaz.pideArchivo = [&](auto&&...) { return copia; };
    // Puts the real handler back even when an ASSERT leaves the test early; the replacement refers
    // to this local object and must not outlive it.
    struct Restaura {
        ControladoresPaquete::Controlador real = Controladores().restaura;
        ~Restaura() { Controladores().restaura = real; }
    } guardado;
    Controladores().restaura = [&](cPackage& p) {
        guardado.real(p);
        // Added straight to the list, not through AnotaAviso, which would append the current step
        // to the text and break the exact comparison below.
        p.Avisos.AddItem(u"Los datos anteriores siguen en /srv/datos.antes-de-restaurar"_s);
    };
    avisos.Responde(RespuestaMsg::Si);
    cBackup r(entorno, interfaz, &oyente);
    r.RecuperaBackup();
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].mensaje, u"La copia de seguridad se restauró correctamente.\r\n\r\nLos datos "
                                         u"anteriores siguen en /srv/datos.antes-de-restaurar"_s);
    EXPECT_EQ(avisos.pedidas[1].estilo, 64);
}

// A backup the restore refuses is reported as errors, never as done, and
// without first asking whether all the data in use may go; the live
// database stays as it was, and so does the date of the last backup (the
// backups are still there). The reasons are the program's own, in Spanish.
TEST_F(ServicioCopias, UnaCopiaRechazadaNoSeDaPorRestaurada)
{
    // Each case damages the exported copy with one SQL statement, and linea is text that the first
    // reported error must contain.
    const struct {
        const char* nombre;
        const char* sql;
        QString linea;
    } casos[] = {
        {"sin la tabla de usuarios", "drop table Usuarios", u"Usuarios"_s},
        {"sin usuarios", "delete from Usuarios", u"ningún usuario que pueda iniciar una sesión"_s},
        {"sin la tabla de versiones", "drop table Versiones",
         u"La base de datos no dice su versión: le falta la tabla Versiones o alguna de sus columnas."_s},
    };
    base.bd.Execute(u"create table MarcaViva (x integer)"_s);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString carpeta = tmp.Ruta(u"rota"_s);
        // cPackage leaves a work folder named by its caller in place when it closes, so the one
        // from the previous pass is cleared here.
        QDir(carpeta).removeRecursively();
        QDir().mkpath(carpeta);
        const QString archivo = destino + u"/rota.pkg"_s;
        QFile::remove(archivo);
        {
            // Built by hand because HazBackup exports and packs in one go, with no chance to
            // damage the database in between.
            cPackage p(entorno, &oyente);
            p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2008-08-14"_s, carpeta);
            p.Exportar();
            sqlite3* db = nullptr;
            // Opened without the create flag, so a missing export fails here and is not replaced
            // by a new, empty database.
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(carpeta + u"/Exportar.mdb"_s).constData(), &db,
                                      SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            RegistraFuncionesAccess(db);
            EXPECT_EQ(sqlite3_exec(db, caso.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(db);
            p.Comprimir(archivo, 0);
            ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
            p.Cerrar();
        }
        // Inserted after the export, so the live table has one row and the package's copy none.
        // Still counting 1 at the end shows that the live data was not replaced.
        base.bd.Execute(u"insert into MarcaViva (x) values (1)"_s);
        interfaz.pideArchivo = [&](auto&&...) { return archivo; };
        avisos.pedidas.clear();
        avisos.Responde(RespuestaMsg::Si);
        cBackup r(entorno, interfaz, &oyente);
        r.RecuperaBackup();

        QStringList mensajes;
        for (const Peticion& p : avisos.pedidas)
            mensajes << p.mensaje;
        // A single message also proves that the confirmation was never asked, since it would have
        // been recorded as well.
        ASSERT_EQ(mensajes.size(), 1) << mensajes.join(u'|').toStdString();
        EXPECT_TRUE(mensajes[0].startsWith(u"Se han producido errores"_s)) << mensajes[0].toStdString();
        ASSERT_GE(r.Pk->Errores.ListCount(), 1);
        EXPECT_TRUE(r.Pk->Errores.List(0).contains(caso.linea)) << r.Pk->Errores.List(0).toStdString();
        // "no such" is how SQLite words a missing table or column; the user must read the
        // program's own reason instead.
        for (int i = 0; i < r.Pk->Errores.ListCount(); ++i)
            EXPECT_FALSE(r.Pk->Errores.List(i).contains(u"no such"_s)) << r.Pk->Errores.List(i).toStdString();
        EXPECT_EQ(Ultimo(), u"1/1/2000"_s);
        auto rs = base.bd.OpenRecordset(u"select * from Usuarios"_s);
        EXPECT_GE(rs->RecordCount(), 1);
        rs->CloseEx();
        rs = base.bd.OpenRecordset(u"select * from MarcaViva"_s);
        EXPECT_EQ(rs->RecordCount(), 1);
        rs->CloseEx();
        // Back to no rows, so that the next pass exports an empty table and counts from zero
        // again.
        base.bd.Execute(u"delete from MarcaViva"_s);
    }
}

} // namespace
