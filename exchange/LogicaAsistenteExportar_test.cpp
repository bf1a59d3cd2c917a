/*
 * Checks the export wizard's decisions without its widgets, the reading of the province list, and
 * the option word, version, notices and file name of an export. The panel test turns each choice
 * of package kind into navigation state through ContenidoDeTipo, then walks the wizard forwards
 * and backwards and compares whole routes. The tests that need files build their own temporary
 * folder, so no test depends on another having run.
 */
#include "exchange/Exportacion.h"
#include "exchange/LogicaAsistenteExportar.h"
#include "package/cPackage.h"
#include "shell/Provincias.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Feeds each answer of PanelSiguiente back in until Fin. The cap of 20 panels turns a route that
// loops into a failed comparison instead of a hang.
std::vector<int> Recorrido(const EstadoNavegacion& e)
{
    std::vector<int> v{PanelExp::Titulo};
    for (int p = PanelExp::Titulo; p != PanelExp::Fin && v.size() < 20;) {
        p = PanelSiguiente(p, e);
        v.push_back(p);
    }
    return v;
}
// The negative answer that ends the walk is not recorded, so a route finishes with the last panel
// reached. The same cap stops a loop.
std::vector<int> Vuelta(const EstadoNavegacion& e)
{
    std::vector<int> v{PanelExp::Fin};
    for (int p = PanelExp::Fin; v.size() < 20;) {
        p = PanelAnterior(p, e);
        if (p < 0)
            break;
        v.push_back(p);
    }
    return v;
}
}

TEST(AsistenteExportar, OrdenDePaneles)
{
    struct Caso {
        const char* nombre;
        bool alumno, programa, datos, historial, creador;
        std::vector<int> ida, vuelta;
        std::int16_t tipo, contenido;
    };
    // The student package with data and history gives 1 + 2 + 4 = 7. Without the data box the
    // history box counts for nothing and 4 remains; a teacher export ignores both boxes. No way
    // back holds panel 3, the analysis, though every way forward does.
    const Caso casos[] = {
        {"profesor", false, false, true, true, false, {0, 6, 3, 4, 1, 8}, {8, 1, 4, 6, 0}, 0, 0},
        {"con programa", false, true, true, true, false, {0, 6, 3, 4, 5, 1, 8}, {8, 1, 5, 4, 6, 0}, 0, 4},
        {"alumno con datos", true, false, true, true, false, {0, 6, 3, 4, 2, 5, 1, 8}, {8, 1, 5, 2, 4, 6, 0}, 1, 7},
        {"alumno sin datos", true, false, false, true, false, {0, 6, 3, 4, 5, 1, 8}, {8, 1, 5, 4, 6, 0}, 1, 4},
        {"creador desconocido", false, false, true, true, true, {0, 6, 7, 3, 4, 1, 8}, {8, 1, 4, 7, 6, 0}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EstadoNavegacion e;
        ContenidoDeTipo(c.alumno, c.programa, c.datos, c.historial, e.tipo, e.contenido);
        EXPECT_EQ(e.tipo, c.tipo);
        EXPECT_EQ(e.contenido, c.contenido);
        // ContenidoDeTipo fills only the kind and contents, so the two remaining inputs of the
        // navigation are set here.
        e.datosAlumno = c.datos;
        e.creadorPedido = c.creador;
        EXPECT_EQ(Recorrido(e), c.ida);
        EXPECT_EQ(Vuelta(e), c.vuelta);
    }
    // Anterior is off on the title and the analysis; from the books it
    // passes the analysis back.
    for (int p : {PanelExp::Titulo, PanelExp::Analisis})
        EXPECT_EQ(PanelAnterior(p, EstadoNavegacion{}), -1) << p;
    EXPECT_EQ(PanelAnterior(PanelExp::Libros, EstadoNavegacion{}), PanelExp::Tipo);
    EXPECT_EQ(PanelAnterior(PanelExp::Creador, EstadoNavegacion{}), PanelExp::Tipo);
    EXPECT_EQ(PanelAnterior(PanelExp::Tipo, EstadoNavegacion{}), PanelExp::Titulo);
}

TEST(AsistenteExportar, CodigoPostal)
{
    // The code is kept as a number, so the leading zero is lost: "01000" becomes 1000.
    EXPECT_EQ(CodigoPostalDeTexto(QStringLiteral("01000")), 1000);
    EXPECT_EQ(CodigoPostalDeTexto(QStringLiteral("28001")), 28001);
    EXPECT_EQ(CodigoPostalDeTexto(QStringLiteral("abc")), 0);
    EXPECT_EQ(CodigoPostalDeTexto(QStringLiteral("-5")), 0);
}

TEST(AsistenteExportar, LibroRecomendadoLlevaEspacioDuro)
{
    EXPECT_EQ(TextoLibroRecomendado(QStringLiteral("B")), QStringLiteral("B") + QChar(0xA0) + QStringLiteral("(recomendado)"));
}

TEST(Provincias, LineasYCodificaciones)
{
    CarpetaTemporal tmp;
    struct Caso {
        const char* nombre;
        QByteArray datos;
        bool ok;
        std::vector<std::pair<QString, int>> esperadas;
    };
    // A lone 0xC1 byte is not valid UTF-8, so that row must be read as cp1252. Fields past the
    // third are ignored. A broken or empty line ends the reading with false, but the provinces
    // before it stay in the list and Alicante, after it, is not read.
    const Caso casos[] = {
        {"utf8", QByteArray("1,VI,\xc3\x81lava\r\n28,M,Madrid,extra\r\n"), true,
         {{QStringLiteral("Álava"), 1}, {QStringLiteral("Madrid"), 28}}},
        {"cp1252", QByteArray("1,VI,\xc1lava\n"), true, {{QStringLiteral("Álava"), 1}}},
        {"dañado", QByteArray("1,VI,Alava\nroto\n3,A,Alicante\n"), false, {{QStringLiteral("Alava"), 1}}},
        {"línea vacía", QByteArray("1,VI,Alava\n\n3,A,Alicante\n"), false, {{QStringLiteral("Alava"), 1}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = tmp.Ruta(QStringLiteral("Provincias.ini"));
        // Every case writes to the same path, so the file is truncated on opening and closed
        // before LeeProvincias reads it.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.datos);
        f.close();
        std::vector<Provincia> p;
        EXPECT_EQ(LeeProvincias(ruta, p), c.ok);
        std::vector<std::pair<QString, int>> leidas;
        for (const Provincia& x : p)
            leidas.emplace_back(x.nombre, x.numero);
        EXPECT_EQ(leidas, c.esperadas);
    }
    std::vector<Provincia> p;
    EXPECT_FALSE(LeeProvincias(tmp.Ruta(QStringLiteral("no-existe.ini")), p));
}

TEST(Exportacion, PalabraDeOpcionesYVersion)
{
    // The contents take the low bits, the third argument starts at bit 16 and the fourth at bit
    // 24: 4 + 3 * 65536 + 1 * 16777216 = 16973828.
    EXPECT_EQ(OpcionesExportacion(0, 4, 3, 1), 16973828);
    // The exclusions do not reach a student package.
    EXPECT_EQ(OpcionesExportacion(1, 4, 3, 1), 196612);
    EXPECT_EQ(OpcionesExportacion(0, 0, 63, 7), 63 * 65536 + 7 * 16777216);
    EXPECT_FLOAT_EQ(VersionExportacion(0), 2.4f);
    EXPECT_FLOAT_EQ(VersionExportacion(1.3f), 1.3f);
}

TEST(Exportacion, AvisoDeVersionAntigua)
{
    EXPECT_TRUE(AvisoVersionAntigua(0).isEmpty());
    EXPECT_TRUE(AvisoVersionAntigua(2.4f).isEmpty());
    // The notice grows with the age of the version: 2.3 lacks one feature, while 1.0 must name all
    // those in the loop below.
    const QString v23 = AvisoVersionAntigua(2.3f);
    EXPECT_TRUE(v23.contains(QStringLiteral("varias respuestas correctas")));
    EXPECT_FALSE(v23.contains(QStringLiteral("vídeos")));
    const QString v10 = AvisoVersionAntigua(1.0f);
    for (const char* s : {"vídeos", "tipos de test", "carpetas", "libros", "correctores"})
        EXPECT_TRUE(v10.contains(QString::fromUtf8(s))) << s;
}

TEST(Exportacion, NombreDelArchivoDesdeElTitulo)
{
    CarpetaTemporal tmp;
    EntornoPaquete entorno;
    entorno.carpetaTrabajo = tmp.Ruta(QStringLiteral("trabajo"));
    cPackage p(entorno);
    // The slash and the colon of the title each become an underscore, so the title cannot add a
    // folder to the path.
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("a/b:c"));
    p.RutaArchivoComprimido(tmp.Ruta(QStringLiteral("destino")));
    EXPECT_TRUE(p.ArchivoPaquete().endsWith(QStringLiteral("/destino/a_b_c.pkg")))
        << p.ArchivoPaquete().toStdString();
    p.Cerrar();
}
