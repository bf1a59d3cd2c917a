// Opening the database: every way of choosing it, the template copy and
// each failure's message.
#include "shell/AperturaBD.h"

#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Apertura : public ::testing::Test {
protected:
    void SetUp() override
    {
        prog = tmp.Ruta(QStringLiteral("Velmora"));
        datos = tmp.Ruta(QStringLiteral("datos"));
        QDir().mkpath(prog + QStringLiteral("/Plantillas"));
        QDir().mkpath(datos);
        p.carpetaPrograma = prog;
        p.carpetaDatos = datos;
        p.BDFile = datos + QStringLiteral("/BD.mdb");
        p.EstadoSplash = [this](int e) { splash << e; };
    }
    void Plantilla() { EscribePlantillaSQLite(prog + QStringLiteral("/Plantillas/BD.mdb")); }
    void CreaBD(const QString& ruta) { cDatabase::CreateMDB(ruta); }
    QStringList Mensajes() const
    {
        QStringList m;
        for (const Peticion& x : avisos.pedidas)
            if (x.tipo == TipoPeticion::Mensaje)
                m << x.mensaje;
        return m;
    }
    // Files left in a folder besides the expected ones.
    QStringList Archivos(const QString& carpeta) const
    {
        return QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    }

    CarpetaTemporal tmp;
    QString prog, datos;
    ParametrosAperturaBD p;
    cDatabase db;
    QString abierto;
    QList<int> splash;
    AvisosDePrueba avisos;
};

TEST_F(Apertura, ArchivoDeLaConfiguracion)
{
    CreaBD(p.BDFile);
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(abierto, p.BDFile);
    EXPECT_EQ(db.DatasourceType(), 0);
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Apertura, ArchivoDeLaLineaDeComandos)
{
    CreaBD(prog + QStringLiteral("/Otra.MDB"));
    p.archivo = QStringLiteral("Otra.MDB");   // relative to the program folder, extension in capitals
    p.selbd = true;                            // a named file wins over the prompt
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(abierto, prog + QStringLiteral("/Otra.MDB"));
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Apertura, OtroArchivoEnLaLineaDeComandosNoCuenta)
{
    CreaBD(p.BDFile);
    p.archivo = prog + QStringLiteral("/paquete.pkg");
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(abierto, p.BDFile);
}

TEST_F(Apertura, EleccionDelArchivo)
{
    const QString elegido = datos + QStringLiteral("/Elegida.mdb");
    CreaBD(elegido);
    p.selbd = true;
    avisos.Responde(elegido);
    EXPECT_FALSE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(abierto, elegido);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& x = avisos.pedidas[0];
    EXPECT_EQ(x.tipo, TipoPeticion::Archivo);
    EXPECT_EQ(x.valor, p.BDFile);
    EXPECT_EQ(x.titulo, "Seleccionar base de datos");
    EXPECT_EQ(x.mensaje, "Seleccione la base de datos que quiere abrir.");
    EXPECT_EQ(x.opciones, QStringList{"*.mdb"});
    EXPECT_EQ(splash, (QList<int>{3, 2}));
}

TEST_F(Apertura, EleccionCanceladaTerminaEnSilencio)
{
    p.selbd = true;
    avisos.Responde(QString());
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(Mensajes().isEmpty());
    EXPECT_EQ(splash, QList<int>{3});
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(Apertura, OrigenDeDatosQueNoSeAbre)
{
    p.UseODBC = true;
    p.BDDSN = QStringLiteral("NoExisteEsteOrigen_velmora");
    p.BDDSNType = 2;
    p.selbd = true;
    p.archivo = QStringLiteral("Otra.mdb");
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    ASSERT_EQ(avisos.pedidas.size(), 1u);   // no file prompt
    const Peticion& x = avisos.pedidas[0];
    EXPECT_EQ(x.mensaje, "No se puede abrir el origen de datos.");
    EXPECT_TRUE(x.extendido.startsWith("No se puede abrir el origen de datos de Velmora debido al siguiente error:\r\n"));
    EXPECT_TRUE(x.extendido.contains(QStringLiteral(" (código "))) << x.extendido.toStdString();
    EXPECT_TRUE(x.extendido.endsWith("y es accesible."));
    EXPECT_EQ(x.titulo, QStringLiteral("Inicialización de Velmora"));
    EXPECT_EQ(x.estilo & 0x70, 16);
    EXPECT_EQ(splash, QList<int>{3});
    EXPECT_TRUE(abierto.isEmpty());
}

TEST_F(Apertura, ArchivoQueNoEsUnaBaseDeDatos)
{
    QFile f(p.BDFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
    ASSERT_EQ(Mensajes(), QStringList{"No se puede abrir la base de datos."});
    const QString ext = avisos.pedidas[0].extendido;
    EXPECT_TRUE(ext.startsWith("No se puede abrir la base de datos de Velmora debido al siguiente error:\r\n"));
    EXPECT_TRUE(ext.contains(QStringLiteral(" (código ")));
    EXPECT_TRUE(ext.endsWith("tiene permisos para acceder a ella."));
}

TEST_F(Apertura, ArchivoQueFaltaFueraDeLasCarpetas)
{
    Plantilla();
    const QString compartida = tmp.Ruta(QStringLiteral("servidor/BD.mdb"));
    QDir().mkpath(tmp.Ruta(QStringLiteral("servidor")));
    // A sibling whose name merely extends the program folder's is outside.
    const QString vecina = prog + QStringLiteral("2/BD.mdb");
    QDir().mkpath(prog + QStringLiteral("2"));
    for (const QString& ruta : {compartida, vecina}) {
        avisos.pedidas.clear();
        p.BDFile = ruta;
        EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
        ASSERT_EQ(Mensajes(), QStringList{"No se puede encontrar la base de datos."});
        EXPECT_TRUE(avisos.pedidas[0].extendido.startsWith(QStringLiteral(
            "Velmora Tutor está configurado para acceder a una base de datos compartida en otro ordenador.")));
        EXPECT_TRUE(avisos.pedidas[0].extendido.contains(QStringLiteral("esa base de datos. \r\nCompruebe")));
        EXPECT_FALSE(QFile::exists(ruta));
    }
}

TEST_F(Apertura, ArchivoQueFaltaSeCreaDeLaPlantilla)
{
    Plantilla();
    for (const QString& ruta : {datos + QStringLiteral("/BD.mdb"), prog + QStringLiteral("/BD.mdb")}) {
        cDatabase bd;
        p.BDFile = ruta;
        EXPECT_FALSE(AbreBaseDatos(bd, p, abierto)) << ruta.toStdString();
        EXPECT_EQ(abierto, ruta);
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Usuarios;"));
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Fields(QStringLiteral("Login"))->Value().toString(), "ADMINISTRADOR");
        rs->CloseEx();
        bd.CloseEx();
    }
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(Archivos(datos), QStringList{"BD.mdb"});
}

TEST_F(Apertura, CopiaFallidaNoDejaNada)
{
    // No template; then a target folder that does not exist (not created).
    const QString sinPlantilla = datos + QStringLiteral("/BD.mdb");
    const QString sinCarpeta = datos + QStringLiteral("/nueva/BD.mdb");
    for (const QString& ruta : {sinPlantilla, sinCarpeta}) {
        if (ruta == sinCarpeta)
            Plantilla();
        avisos.pedidas.clear();
        p.BDFile = ruta;
        EXPECT_TRUE(AbreBaseDatos(db, p, abierto));
        ASSERT_EQ(Mensajes(), QStringList{"No se pudo crear la base de datos."});
        EXPECT_EQ(avisos.pedidas[0].extendido,
                  QStringLiteral("La carpeta Plantillas no existe o está dañada, o no tiene permiso para configurar "
                                 "aplicaciones. Reinstale Velmora Tutor.\r\nEn Windows NT/2000/XP, puede necesitar "
                                 "que el administrador configure la aplicación por usted."));
        EXPECT_FALSE(QFile::exists(ruta));
    }
    EXPECT_TRUE(Archivos(datos).isEmpty());
    EXPECT_FALSE(QDir(datos + QStringLiteral("/nueva")).exists());
}

TEST(CopiaPlantilla, NoReemplazaNiDejaTemporales)
{
    CarpetaTemporal tmp;
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("origen"), QByteArray(3 << 20, 'a')));
    const QString destino = tmp.Ruta(QStringLiteral("destino"));
    EXPECT_TRUE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), destino));
    EXPECT_EQ(tmp.Lee(QStringLiteral("destino")), QByteArray(3 << 20, 'a'));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("origen"), "b"));
    EXPECT_FALSE(CopiaPlantillaBD(tmp.Ruta(QStringLiteral("origen")), destino));
    EXPECT_EQ(tmp.Lee(QStringLiteral("destino")).size(), 3 << 20);
    EXPECT_EQ(QDir(tmp.Ruta()).entryList(QDir::Files | QDir::Hidden), (QStringList{"destino", "origen"}));
}

TEST(RutaDentro, ComparaElementosEnteros)
{
    struct Caso {
        const char* ruta;
        const char* carpeta;
        bool dentro;
    } casos[] = {
        {"/opt/velmora/BD.mdb", "/opt/velmora", true},
        {"/opt/velmora/BD.mdb", "/opt/velmora/", true},
        {"/opt/Velmora/datos/BD.mdb", "/opt/velmora", true},
        {"/opt/velmora2/BD.mdb", "/opt/velmora", false},
        {"/opt/velmora/../otra/BD.mdb", "/opt/velmora", false},
        {"/opt/velmora", "/opt/velmora", false},
        {"/srv/BD.mdb", "", false},
        {"", "/opt", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RutaDentroDeCarpeta(QString::fromUtf8(c.ruta), QString::fromUtf8(c.carpeta)), c.dentro)
            << c.ruta << " in " << c.carpeta;
}

TEST(ComprobacionVersion, LlamaAlGanchoInstalado)
{
    cDatabase bd;
    LlamaCompruebaVersionBD(bd, true);   // nothing installed: nothing happens
    int llamadas = 0;
    bool permitido = false;
    FijaCompruebaVersionBD([&](cDatabase& b, bool permitir) {
        EXPECT_EQ(&b, &bd);
        permitido = permitir;
        ++llamadas;
    });
    LlamaCompruebaVersionBD(bd, true);
    FijaCompruebaVersionBD({});
    EXPECT_EQ(llamadas, 1);
    EXPECT_TRUE(permitido);
}

} // namespace
