/*
 * Drives the backup menu of a real FrmVadadidi against a SQLite database in a temporary folder,
 * with the choosers, the message answers and the clock replaced. Each test triggers a menu entry
 * and then looks at the outcome from outside: rows read through sqlite3 directly, settings read
 * from disk, and the messages recorded in avisos. The table MarcaCopia tells the states of the
 * database apart, one row meaning the data as backed up and a second row a later change.
 */
#include "maintenance/CopiasMantenimiento.h"

#include "data/EsquemaSQLite.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/frmVadadidi.h"
#include "package/ControladoresPaquete.h"
#include "package/EntornoPrograma.h"
#include "package/backup/CopiaSeguridad.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/IniFilePlus.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using namespace Qt::StringLiterals;

// Gives the row count as text, or "(error)" when the file can't be opened or lacks the table, so a
// failed read never passes for a count. Opening read-only also keeps a missing database from being
// created by the check itself.
QString Cuenta(const QString& ruta)
{
    sqlite3* db = nullptr;
    QString r = u"(error)"_s;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select count(*) from MarcaCopia", -1, &st, nullptr) == SQLITE_OK) {
            if (sqlite3_step(st) == SQLITE_ROW)
                r = QString::number(sqlite3_column_int(st, 0));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close_v2(db);
    return r;
}

// Without the create flag a missing file fails the assertion instead of yielding an empty
// database. That assertion leaves only this helper; the calling test goes on.
void Ejecuta(const QString& ruta, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(db);
}

// The settings file on disk, read apart from the program's copy.
QString EnDisco(const QString& ini, const QString& seccion, const QString& clave)
{
    CIniFilePlus f;
    if (f.OpenINI(ini) != 0)
        return u"(error)"_s;
    const QString v = f.GetINIData(seccion, clave);
    // Nothing was changed here, so the file is let go with CancelINI rather than CloseINI, the
    // call that stores changes elsewhere in these tests.
    f.CancelINI();
    return v;
}

class MenuCopias : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The controllers are shared by the whole process, so they are saved before the backup
        // ones are installed and put back in TearDown.
        guardados_ = Controladores();
        InstalaControladoresCopia();
        ini = dir.filePath(u"Velmora.ini"_s);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old date differs from the fixed clock's, so a test can tell whether the operation
        // wrote a new one.
        f.write("[GENERAL]\r\nUltimoBackup=1/1/2000\r\n[BD]\r\nUseODBC=0\r\nBDFile=BD.mdb\r\n");
        f.close();
        ASSERT_EQ(IniFilePlus::LoadIniFile(ini), 0);
        LeeOpcionesMantenimiento(ini, Configuracion());
        EscribePlantillaSQLite(Configuracion().BDFile);
        Ejecuta(Configuracion().BDFile, "create table MarcaCopia (x integer); insert into MarcaCopia values (1);");
        // Names and dates expected below derive from this moment: "Backup 2008-08-14.pkg", the
        // setting 14/8/2008 and the suffix 20080814-103000.
        Reloj::Fija(QDateTime(QDate(2008, 8, 14), QTime(10, 30)));
        destino = dir.filePath(u"copias"_s);
        QDir().mkpath(destino);
        avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
        w = std::make_unique<FrmVadadidi>();
        // Stands in for the folder window: it records the title, which shows that the question was
        // asked, and answers with destino at once.
        w->InterfazCopias().pideCarpeta = [this](const QString&, const QString&, const QString& titulo) {
            pedidas << titulo;
            return destino;
        };
        w->InterfazCopias().pideArchivo = [this](const QString&, const QString&, const QString& titulo,
                                                 const std::function<bool(const QString&)>& valida) {
            pedidas << titulo;
            // Offers the live database to the check as well, so a test can confirm that it is
            // refused as a file to restore from.
            rechazaOtro = !valida(Configuracion().BDFile);
            // As with the real choice, a path gets through only if the check accepts it; otherwise
            // the answer is an empty path.
            return valida(elegido) ? elegido : QString();
        };
    }
    void TearDown() override
    {
        // The window goes first, while the settings and controllers it was built with are still in
        // place.
        w.reset();
        Reloj::Fija(QDateTime());
        IniFilePlus::CloseIniFile();
        Controladores() = guardados_;
        Configuracion() = ConfigMantenimiento{};
    }
    // Entry 0 makes a backup and entry 1 restores one; the tests depend on that order in the menu.
    void Menu(int i) { w->mnuBackup()->actions().at(i)->trigger(); }

    QTemporaryDir dir;
    QString ini, destino, elegido;
    QStringList pedidas;
    bool rechazaOtro = false;
    AvisosDePrueba avisos;
    std::unique_ptr<FrmVadadidi> w;

private:
    ControladoresPaquete guardados_;
};

TEST_F(MenuCopias, HacerCopiaEscribeElPaqueteYLaFechaEnElArchivo)
{
    // Another program changes the settings file meanwhile: its key stays.
    {
        // The program loaded its settings in SetUp, so its copy lacks this key. Writing that whole
        // copy back would lose it, which the check on ImagesPath would catch.
        CIniFilePlus f;
        ASSERT_EQ(f.OpenINI(ini), 0);
        f.PutINIData(u"DIRS"_s, u"ImagesPath"_s, u"Otra"_s);
        ASSERT_EQ(f.CloseINI(), 0);
    }
    Menu(0);
    EXPECT_EQ(pedidas, QStringList{u"Copia de seguridad"_s});
    EXPECT_TRUE(QFile::exists(destino + u"/Backup 2008-08-14.pkg"_s));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, u"Se ha guardado la copia de seguridad en %1/Backup 2008-08-14.pkg."_s.arg(destino));
    EXPECT_EQ(EnDisco(ini, u"GENERAL"_s, u"UltimoBackup"_s), u"14/8/2008"_s);
    EXPECT_EQ(EnDisco(ini, u"DIRS"_s, u"ImagesPath"_s), u"Otra"_s);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(Cuenta(Configuracion().BDFile), u"1"_s);
}

TEST_F(MenuCopias, RestaurarDevuelveLaBaseTrasElAviso)
{
    Menu(0);
    elegido = destino + u"/Backup 2008-08-14.pkg"_s;
    ASSERT_TRUE(QFile::exists(elegido));
    // The live data now has two rows and the package one, so the count shows which of them is in
    // place.
    Ejecuta(Configuracion().BDFile, "insert into MarcaCopia values (2);");
    pedidas.clear();

    // No at the warning: nothing changes.
    avisos.Responde(RespuestaMsg::No);
    Menu(1);
    EXPECT_EQ(Cuenta(Configuracion().BDFile), u"2"_s);
    EXPECT_EQ(EnDisco(ini, u"GENERAL"_s, u"UltimoBackup"_s), u"14/8/2008"_s);

    // Clears the messages of the refused attempt, so that the two counted below are the warning
    // and the result of this one.
    avisos.pedidas.clear();
    avisos.Responde(RespuestaMsg::Si);
    Menu(1);
    EXPECT_TRUE(rechazaOtro);
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[0].titulo, u"Restaurar copia de seguridad"_s);
    EXPECT_EQ(avisos.pedidas[1].mensaje, u"La copia de seguridad se restauró correctamente."_s);
    EXPECT_EQ(avisos.pedidas[1].titulo, u"Restaurar copia de seguridad"_s);
    EXPECT_EQ(Cuenta(Configuracion().BDFile), u"1"_s);
    // The date of the last backup made stays.
    EXPECT_EQ(EnDisco(ini, u"GENERAL"_s, u"UltimoBackup"_s), u"14/8/2008"_s);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(QFile::exists(RutaAntesDeRestaurar(Configuracion().BDFile)));
}

// What a restore killed after its swap leaves: the restored data (1) live,
// the earlier ones (1,2) beside them. The restore entry of the menu, and the
// program's start, offer the two ways out, each confirmed; after either,
// one database is live, the other is kept as a dated copy beside it, and a
// restore runs again.
TEST_F(MenuCopias, UnaRestauracionSinTerminarSeResuelveDesdeLaVentana)
{
    const QString bd = Configuracion().BDFile;
    const QString antes = RutaAntesDeRestaurar(bd);
    // The dated copy takes its name from the fixed clock, 10:30:00 on 14 August 2008, so it is the
    // same in each case.
    const QString fechada = bd + u".copia-20080814-103000"_s;
    Menu(0);
    elegido = destino + u"/Backup 2008-08-14.pkg"_s;
    // viva and guardada are the rows expected in the live database and in the dated copy, as
    // marcas lists them; dicho is the closing message.
    struct Caso {
        const char* nombre;
        bool alArrancar;
        int eleccion;
        QString viva, guardada, dicho;
    };
    const Caso casos[] = {
        {"conserva desde el menú", false, RespuestaMsg::Si, u"1"_s, u"1,2"_s,
         u"Se ha quedado con los datos restaurados; los anteriores están ahora en «"_s + fechada + u"»."_s},
        {"vuelve desde el menú", false, RespuestaMsg::No, u"1,2"_s, u"1"_s,
         u"Ha vuelto a los datos anteriores; los restaurados están ahora en «"_s + fechada + u"»."_s},
        {"vuelve al arrancar", true, RespuestaMsg::No, u"1,2"_s, u"1"_s,
         u"Ha vuelto a los datos anteriores; los restaurados están ahora en «"_s + fechada + u"»."_s},
    };
    // Lists the values instead of counting them, as "1,2" for both rows. A file that can't be read
    // gives an empty string, which matches no expected state.
    const auto marcas = [](const QString& ruta) {
        sqlite3* db = nullptr;
        QString r;
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "select group_concat(x) from MarcaCopia", -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW)
                r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
        return r;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Builds the interrupted state in order: with the second row added, the copy at antes
        // holds 1,2; deleting it afterwards leaves the live database with 1.
        Ejecuta(bd, "insert into MarcaCopia values (2);");
        ASSERT_TRUE(QFile::copy(bd, antes));
        Ejecuta(bd, "delete from MarcaCopia where x = 2;");
        avisos.pedidas.clear();
        // Answers are queued in the order of the questions: first which data to keep, then the
        // confirmation.
        avisos.Responde(c.eleccion);
        avisos.Responde(RespuestaMsg::Si);
        pedidas.clear();
        // The start-up path is called directly, with the same package settings the menu uses, and
        // must end in the same state.
        if (c.alArrancar)
            BorraRestosAlArrancar(EntornoCopiasMantenimiento(Configuracion()), u"Vadadidi Velmora"_s, true);
        else
            Menu(1);
        ASSERT_EQ(avisos.pedidas.size(), 3u);
        EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(u"Una restauración anterior no terminó y dejó en «"_s + antes))
            << avisos.pedidas[0].mensaje.toStdString();
        EXPECT_EQ(avisos.pedidas[0].estilo, 3 + 32 + 512);
        EXPECT_TRUE(avisos.pedidas[1].mensaje.endsWith(u"¿Desea continuar?"_s));
        EXPECT_EQ(avisos.pedidas[2].mensaje, c.dicho);
        // No file was asked for: the way out is all the entry did.
        EXPECT_TRUE(pedidas.isEmpty());
        EXPECT_EQ(marcas(bd), c.viva);
        EXPECT_EQ(marcas(fechada), c.guardada);
        EXPECT_FALSE(QFile::exists(antes));
        EXPECT_TRUE(w->isEnabled());

        // A restore runs again.
        avisos.pedidas.clear();
        avisos.Responde(RespuestaMsg::Si);
        Menu(1);
        ASSERT_EQ(avisos.pedidas.size(), 2u);
        EXPECT_EQ(avisos.pedidas[1].mensaje, u"La copia de seguridad se restauró correctamente."_s);
        // The package holds one row, so this restore also brings each case back to the starting
        // state, even after one that left 1,2 live.
        EXPECT_EQ(marcas(bd), u"1"_s);
        // The clock doesn't move, so the next case would produce this same name; the copy must be
        // gone before then.
        ASSERT_TRUE(QFile::remove(fechada));
        // What reading it here left beside it.
        QFile::remove(fechada + u"-wal"_s);
        QFile::remove(fechada + u"-shm"_s);
    }
}

// With the database gone, EjecutaCopia stops at the opening: one message is shown, no folder is
// asked for and the old date stays.
TEST_F(MenuCopias, SinBaseNoSePideNadaNiSeCambiaLaFecha)
{
    QFile::remove(Configuracion().BDFile);
    Menu(0);
    EXPECT_TRUE(pedidas.isEmpty());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(EnDisco(ini, u"GENERAL"_s, u"UltimoBackup"_s), u"1/1/2000"_s);
    // Nothing was made in its place.
    EXPECT_FALSE(QFile::exists(Configuracion().BDFile));
    EXPECT_TRUE(QDir(destino).isEmpty());
}

// The settings are filled in by hand and no server is needed, since the function just copies
// fields from one structure to the other.
TEST_F(MenuCopias, ElEntornoLlevaLosDatosDelServidor)
{
    ConfigMantenimiento c;
    c.UseODBC = true;
    c.BDDSN = u"Velmora"_s;
    c.BDDSNType = 2;
    c.BDParams = u"database=v"_s;
    c.BDService = u"mariadb"_s;
    c.BDDataPath = u"/var/lib/mysql/v"_s;
    const EntornoPaquete e = EntornoCopiasMantenimiento(c);
    EXPECT_TRUE(e.usaODBC);
    EXPECT_EQ(e.bdDSN, c.BDDSN);
    EXPECT_EQ(e.bdDSNType, 2);
    EXPECT_EQ(e.bdParams, c.BDParams);
    EXPECT_EQ(e.bdServicio, c.BDService);
    EXPECT_EQ(e.bdCarpetaDatos, c.BDDataPath);
    EXPECT_EQ(e.tituloPrograma, u"Vadadidi Velmora"_s);
}

} // namespace
