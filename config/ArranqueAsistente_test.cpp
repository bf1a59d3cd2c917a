/*
 * Checks the closing step of the wizard on a real database and settings file in a test folder. The
 * fixture lets the wizard's own logic prepare the database and then seeds ten placeholder rows,
 * one in each of nine tables and one in Creadores. The tests change the options in memory, run
 * FinAsistente, and then count rows through fresh connections, read the settings file from disk
 * and look at the messages collected in avisos. The last test checks the text lookups alone.
 */
#include "config/ArranqueAsistente.h"
#include "config/AsistentePrueba.h"
#include "config/LogicaAsistente.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Cp1252.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "testsupport/ArchivoNoEscribible.h"

#include <QFileInfo>

namespace {

// A list of its own rather than the program's, so a table dropped from that one shows up here as a
// placeholder left behind.
const QStringList kTablas = {
    QStringLiteral("Capitulos"), QStringLiteral("Carpetas"), QStringLiteral("Formularios"),
    QStringLiteral("Imagenes"),  QStringLiteral("Libros"),   QStringLiteral("Paginas"),
    QStringLiteral("Preguntas"), QStringLiteral("Tests"),    QStringLiteral("Textos"),
};

class FinAsistente : public AsistentePrueba {
protected:
    void SetUp() override
    {
        AsistentePrueba::SetUp();
        CargaOpciones();
        // The database as the wizard leaves it, with one item of the
        // placeholder creator in each table and the placeholder's row.
        {
            // In a block of its own so that the logic object is gone before the file is opened
            // again below.
            LogicaAsistente l(Opciones());
            l.PreparaBaseDatosAsistente();
            ASSERT_NE(l.BaseDatos(), nullptr);
        }
        cDatabase bd;
        Abre(bd);
        for (const QString& t : kTablas)
            bd.Execute(QStringLiteral("insert into %1 (Creador) values (999999999);").arg(t));
        // A creator that is not the placeholder: its row must come through the replacement
        // unchanged.
        bd.Execute(QStringLiteral("insert into %1 (Creador) values (5);").arg(kTablas[0]));
        bd.Execute(QStringLiteral("insert into Creadores ([Index], Nombre) values (999999999, 'Provisional');"));
        bd.CloseEx();
    }

    void Abre(cDatabase& bd, const QString& archivo = {})
    {
        bd.DatasourceType(0);
        bd.OpenMDB(archivo.isEmpty() ? Opciones().BDFile : archivo);
    }

    int Cuenta(const QString& sql, const QString& archivo = {})
    {
        // Opens a connection for each count, so it sees what was written to the file and not a
        // state held by the code under test.
        cDatabase bd;
        Abre(bd, archivo);
        auto rs = bd.OpenRecordset(sql);
        const int n = VarToLong(rs->Fields(0)->Value());
        rs->CloseEx();
        bd.CloseEx();
        return n;
    }

    int Provisionales(const QString& archivo = {})
    {
        // A freshly seeded database gives 9 + 1 = 10.
        int n = 0;
        for (const QString& t : kTablas)
            n += Cuenta(QStringLiteral("select count(*) from %1 where Creador = 999999999;").arg(t), archivo);
        return n + Cuenta(QStringLiteral("select count(*) from Creadores where [Index] = 999999999;"), archivo);
    }

    QString ArchivoOpciones() const
    {
        QFile f(datos + QStringLiteral("/Velmora.ini"));
        f.open(QIODevice::ReadOnly);
        return DeCp1252(f.readAll());
    }
};

TEST_F(FinAsistente, ConCreadorConocidoSusElementosDejanDeSerProvisionales)
{
    Opciones().Cod = 4321;
    ASSERT_TRUE(Asistente::DebeReemplazarCreador());
    Asistente::FinAsistente();
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(Provisionales(), 0);
    for (const QString& t : kTablas)
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from %1 where Creador = 4321;").arg(t)), 1) << t.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Capitulos where Creador = 5;")), 1);
}

TEST_F(FinAsistente, SinCreadorNadaCambiaPeroLasOpcionesSeEscriben)
{
    Opciones().Cod = 0;
    Opciones().RondaxoBDFile = QStringLiteral("/mnt/marca/tablas rondaxo.mdb");
    Asistente::FinAsistente();
    EXPECT_EQ(Provisionales(), 10);
    EXPECT_TRUE(ArchivoOpciones().contains(QStringLiteral("RondaxoBDFile=/mnt/marca/tablas rondaxo.mdb")));
}

TEST_F(FinAsistente, OtraBaseQueLaDeLaCarpetaDeOpcionesNoSeToca)
{
    Opciones().Cod = 4321;
    const QString original = Opciones().BDFile;
    // Each name breaks one condition: the first lies in a subfolder, the second is in the right
    // folder but spelt in lower case.
    for (const char* nombre : {"servidor/BD.mdb", "bd.mdb"}) {
        SCOPED_TRACE(nombre);
        const QString otra = datos + u'/' + QString::fromUtf8(nombre);
        QDir().mkpath(QFileInfo(otra).path());
        // QFile::copy does not overwrite, so any file of that name must go first.
        QFile::remove(otra);
        ASSERT_TRUE(QFile::copy(original, otra));
        Opciones().BDFile = otra;
        EXPECT_FALSE(Asistente::DebeReemplazarCreador());
        Asistente::FinAsistente();
        EXPECT_EQ(Provisionales(otra), 10);
        CargaOpciones();
        EXPECT_EQ(Opciones().BDFile, otra);
        // CargaOpciones has just reread the options, so the creator number is set again for the
        // next name.
        Opciones().Cod = 4321;
    }
    EXPECT_EQ(Provisionales(original), 10);
}

// A settings file that cannot be written when the wizard ends is said so,
// with the reason; once it can be, nothing the wizard set is lost.
TEST_F(FinAsistente, UnArchivoDeOpcionesQueNoSePuedeEscribirSeDice)
{
    for (const NoEscribible modo :
         {NoEscribible::CarpetaEnSuLugar, NoEscribible::CarpetaSoloLectura, NoEscribible::TamañoLimitado}) {
        SCOPED_TRACE(NombreNoEscribible(modo));
        CargaOpciones();
        const QString ruta = RutaOpcionesFijada();
        Opciones().Cod = 0;
        // Differs by mode, so a value saved in an earlier lap cannot make this one pass.
        const QString rondaxo = QStringLiteral("/mnt/%1/tablas rondaxo.mdb").arg(int(modo));
        Opciones().RondaxoBDFile = rondaxo;
        avisos.pedidas.clear();
        {
            ArchivoNoEscribible no(ruta, modo);
            // A kind of obstacle that cannot be set up here is passed over.
            if (!no.Hecho())
                continue;
            Asistente::FinAsistente();
            ASSERT_EQ(avisos.pedidas.size(), 1u);
            EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(
                QStringLiteral("No se pudieron guardar las opciones en «%1»: %2").arg(ruta, no.Motivo())))
                << avisos.pedidas[0].mensaje.toStdString();
        }
        // The obstacle is gone once its block ends, and the pending settings can now be written
        // without being set again.
        EXPECT_EQ(IniFilePlus::CloseIniFile(), 0);
        EXPECT_TRUE(ArchivoOpciones().contains(QStringLiteral("RondaxoBDFile=") + rondaxo));
    }
}

TEST_F(FinAsistente, UnFalloSeDiceYDejaLaBaseComoEstabaYLasOpcionesSeEscriben)
{
    {
        cDatabase bd;
        Abre(bd);
        // Textos is last in the program's list, so eight updates have succeeded by the time the
        // ninth fails. Finding Capitulos unchanged below shows that they were undone.
        bd.Execute(QStringLiteral("drop table Textos;"));
        bd.CloseEx();
    }
    Opciones().Cod = 4321;
    Opciones().RondaxoBDFile = QStringLiteral("/mnt/marca/tablas rondaxo.mdb");
    Asistente::FinAsistente();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("No se pudo asignar el número de creador")));
    EXPECT_EQ(avisos.pedidas[0].titulo, Asistente::Titulo());
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Capitulos where Creador = 999999999;")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Creadores where [Index] = 999999999;")), 1);
    EXPECT_TRUE(ArchivoOpciones().contains(QStringLiteral("RondaxoBDFile=/mnt/marca/tablas rondaxo.mdb")));
}

TEST(TablasAsistente, FueraDeLaTablaNoHayTexto)
{
    EXPECT_EQ(Asistente::ConstGlobales(0), QString());
    EXPECT_EQ(Asistente::ConstGlobales(4), QString());
    EXPECT_EQ(Asistente::ConstConsultas(1), QStringLiteral("(No se encontraron elementos)"));
}

} // namespace
