/*
 * Feeds template lists to cFormList, as text and as files, and reads Formularios back to see which
 * rows were stored. The fixture writes list entries with the Serialize functions and turns each
 * row into one line of text, so a whole table can be compared in one step. SerializeResult is
 * shared global state that the last reading leaves behind, so it is checked right after the
 * import. Tests that expect exact rows empty the table first.
 */
#include "printing/cFormList.h"

#include "printing/ImpresionPrueba.h"
#include "runtime/Cp1252.h"
#include "runtime/Serialize.h"

#include <sys/stat.h>

namespace {
class Importar : public ImpresionPrueba {
protected:
    static QString Entrada(int creador, int cod, int tipo, const QString& carpeta, const QString& nombre,
                           const QString& desc, const QString& datos)
    {
        // The order is that of the list format. A number ends in "$"; a string is its length, "$"
        // and the text with nothing after it. Entrada(7, 1, 0, "C", "N", "", "d") gives
        // "7$1$0$1$C1$N0$1$d".
        return SerializeLong(creador) + SerializeLong(cod) + SerializeLong(tipo) + SerializeString(carpeta)
               + SerializeString(nombre) + SerializeString(desc) + SerializeString(datos);
    }
    QStringList Filas()
    {
        QStringList r;
        // The order by Creador and Cod fixes the sequence of the rows, which the comparisons of
        // whole lists rely on.
        auto rs = bd().OpenRecordset(QStringLiteral("select * from Formularios order by Creador, Cod;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList c;
            for (const char* n : {"Creador", "Cod", "Tipo", "Carpeta", "Nombre", "Desc", "Datos"})
                c << VarToStr(rs->Fields(QLatin1String(n))->Value());
            r << c.join(u'|');
        }
        return r;
    }
    std::int32_t Indice(int creador, int cod) { return IndicePorCodigo(QStringLiteral("Formularios"), creador, cod); }
};
}

TEST_P(Importar, UnaPlantillaYOtraVezConservaElIndice)
{
    Ej(QStringLiteral("delete from Formularios;"));
    // The template's data is itself full of "$", so only the length written before it, here 25,
    // tells the reader where it ends.
    const QString plantilla = QStringLiteral("9$cFormEdit101$1$2$0$0$0$");
    const QString datos = QStringLiteral("9$cFormList100$1$7$3$0$7$Ejemplo8$Cabecera0$") + SerializeString(plantilla);
    cFormList l;
    l.ImportaTexto(datos);
    EXPECT_EQ(SerializeResult, 0);
    EXPECT_EQ(Filas(), QStringList({"7|3|0|Ejemplo|Cabecera||" + plantilla}));
    const std::int32_t indice = Indice(7, 3);
    ASSERT_NE(indice, 0);
    // Same pair (7, 3), every other column changed. The row must be updated in place: deleting and
    // adding it again could give it another Index.
    l.ImportaTexto(QStringLiteral("9$cFormList100$1$") + Entrada(7, 3, 2, "Otra", "Nueva", "D", "X"));
    EXPECT_EQ(Indice(7, 3), indice);
    EXPECT_EQ(Filas(), QStringList({"7|3|2|Otra|Nueva|D|X"}));
}

TEST_P(Importar, ListasQueNoSeLeen)
{
    struct Caso {
        QString datos;
        int resultado;
        int importadas;
    };
    const QString una = Entrada(7, 1, 0, "C", "N", "", "d");
    QString seis = QStringLiteral("9$cFormList100$6$");
    // The fourth entry has type 40000, above the 32767 of a 16-bit number. The import stops there:
    // 1 to 3 stay, and 5 and 6 are not reached although they are well formed.
    for (int i = 1; i <= 6; ++i)
        seis += Entrada(7, i, i == 4 ? 40000 : 0, "C", "N", "", "d");
    // Result 1 is another class name or no text at all, 2 a version above 100. Once the header is
    // accepted the result stays 0, even when an entry is cut short, has a negative length, a
    // number beyond 32 bits or a folder of 51 characters; then only the count of rows tells how
    // far the import got.
    const Caso casos[] = {
        {QStringLiteral("9$cFormEdit100$1$") + una, 1, 0},
        {QStringLiteral("9$cFormList101$1$") + una, 2, 0},
        {QStringLiteral("9$cFormList100$0$"), 0, 0},
        {seis, 0, 3},
        // Announced two, the data ends inside the second: no phantom row.
        {QStringLiteral("9$cFormList100$2$") + una + QStringLiteral("7$2$0$1$C"), 0, 1},
        {QStringLiteral("9$cFormList100$3$") + una, 0, 1},
        {QStringLiteral("9$cFormList100$1$7$1$0$-4$CCCC"), 0, 0},
        {QStringLiteral("9$cFormList100$1$99999999999$1$0$1$C1$N0$0$"), 0, 0},
        {QStringLiteral("9$cFormList100$1$") + Entrada(7, 1, 0, QString(51, u'x'), "N", "", "d"), 0, 0},
        {QString(), 1, 0},
    };
    for (const auto& c : casos) {
        Ej(QStringLiteral("delete from Formularios;"));
        cFormList l;
        l.ImportaTexto(c.datos);
        EXPECT_EQ(SerializeResult, c.resultado) << c.datos.left(60).toStdString();
        EXPECT_EQ(l.Importadas(), c.importadas) << c.datos.left(60).toStdString();
        EXPECT_EQ(Filas().size(), c.importadas) << c.datos.left(60).toStdString();
        // A row stored from an entry that was not read would show zeros for its numbers. The
        // filter finds the text anywhere in a line; a good row such as "7|1|0|C|N||d" does not
        // contain it.
        EXPECT_EQ(Filas().filter(QStringLiteral("0|0|")).size(), 0);
    }
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(Importar, TextoConDolaresYSaltosIdaYVuelta)
{
    Ej(QStringLiteral("delete from Formularios;"));
    // Holds the separator, both kinds of line end and digits that look like list fields. In code
    // page 1252 ñ and € take one byte each, so the text is 15 characters and also 15 bytes, and
    // its length prefix holds in the file.
    const QString raro = QStringLiteral("a$b\r\nc$$\n1$2$ñ€");
    const QString archivo = dir.filePath(QStringLiteral("Forms.dat"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ACp1252(QStringLiteral("9$cFormList100$1$") + Entrada(1, 1, 0, "Corvane", "Á", raro, raro)));
    // Closing writes out what QFile still buffers; Import opens the file by itself and would
    // otherwise find it short.
    f.close();
    cFormList l;
    l.Import(archivo);
    EXPECT_EQ(Filas(), QStringList({"1|1|0|Corvane|Á|" + raro + "|" + raro}));
}

TEST_P(Importar, ArchivoQueFaltaLanzaElError)
{
    cFormList l;
    EXPECT_THROW(l.Import(dir.filePath(QStringLiteral("no-esta.dat"))), ErrorEjecucion);
}

// A FIFO, a device or a link to one in place of the file: the error comes
// at once, and nothing is imported.
TEST_P(Importar, ArchivoQueNoEsRegularLanzaElError)
{
    // Opening a FIFO to read waits for a writer, and none comes here, so an import that simply
    // opened it would hang.
    const QString fifo = dir.filePath(QStringLiteral("tubo.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Reading /dev/zero never reaches an end. Through the link, the check has to look at what the
    // link points to.
    const QString cero = dir.filePath(QStringLiteral("cero.dat"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QStringList antes = Filas();
    for (const QString& ruta : {fifo, cero, QStringLiteral("/dev/zero"), dir.path()}) {
        cFormList l;
        EXPECT_THROW(l.Import(ruta), ErrorEjecucion) << ruta.toStdString();
    }
    EXPECT_EQ(Filas(), antes);
}

TEST_P(Importar, ElArchivoQueSeDistribuye)
{
    // With VELMORA_BIN unset the path is "/Forms.dat", which normally does not exist, and the test
    // is skipped.
    const QString ruta = qEnvironmentVariable("VELMORA_BIN") + QStringLiteral("/Forms.dat");
    if (!QFile::exists(ruta))
        GTEST_SKIP() << "Forms.dat is not built";
    Ej(QStringLiteral("delete from Formularios;"));
    cFormList l;
    l.Import(ruta);
    EXPECT_EQ(SerializeResult, 0);
    const QStringList f = Filas();
    ASSERT_EQ(f.size(), 3);
    for (int cod = 1; cod <= 3; ++cod) {
        // The codes run from 1 to 3 and Filas sorts by them, so the row of code cod is at position
        // cod - 1.
        EXPECT_TRUE(f[cod - 1].startsWith(QStringLiteral("1|%1|0|Corvane|").arg(cod)));
        cFormEdit p;
        QString datos = CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Datos"), Indice(1, cod));
        p.SerializeIn(datos);
        EXPECT_EQ(SerializeResult, 0) << cod;
        bool campos = false;
        for (int i = 1; i <= p.ItemCount(); ++i)
            campos = campos || p.Item(i).ItemType == TipoElemento::Campo;
        // Templates 1 and 2 must have at least one field item; template 3 must have none.
        EXPECT_EQ(campos, cod != 3) << cod;
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Importar, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
