// The element list and the step tables of the drivers, without a database.
#include "package/ControladoresContenido.h"
#include "package/PaquetePrueba.h"
#include "runtime/cLista.h"

using Elementos = PruebaPaquete;

namespace {
// Flattens the list to (clave, tipo) in list order, so that one comparison checks the content and
// the order together.
std::vector<std::pair<int, int>> Pares(cPackage& p)
{
    std::vector<std::pair<int, int>> v;
    for (const ElementoPaquete& e : p.Elementos())
        v.emplace_back(e.clave, e.tipo);
    return v;
}
} // namespace

TEST_F(Elementos, AñadirSaltaCeroYRepetidos)
{
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("t"));
    p.Añadir(5, TipoElem::Pregunta);
    p.Añadir(5, TipoElem::Pregunta);
    p.Añadir(5, TipoElem::Imagen);
    p.Añadir(0, TipoElem::Test);
    p.Añadir(9, TipoElem::Grupo);
    p.Añadir(9, 40);
    // Six calls leave four pairs. The second 5 as Pregunta is a repeat and key 0 is dropped, but 5
    // as Imagen stays, because a repeat means the same key with the same type.
    EXPECT_EQ(Pares(p), (std::vector<std::pair<int, int>>{{5, 0}, {5, 1}, {9, 12}, {9, 40}}));
    EXPECT_EQ(p.Contadores().NumPreguntas, 1);
    EXPECT_EQ(p.Contadores().NumImagenes, 1);
    EXPECT_EQ(p.Contadores().NumTests, 0);

    // The appending members keep repeats and count them.
    cItemList l;
    l.AddItem(3);
    l.AddItem(3);
    l.AddItem(4, -1, TipoElem::Test);
    // The 11 is the type for items that carry none of their own: both 3s count in NumTiposTest,
    // while 4 keeps its Test.
    p.AñadirLista(l, 11);
    EXPECT_EQ(p.Contadores().NumTiposTest, 2);
    EXPECT_EQ(p.Contadores().NumTests, 1);
    // The arrays are read from index 1, with the 0 in front as filler: a count of 2 takes the two
    // (7, 2) pairs.
    p.AñadirArray(2, {0, 7, 7}, {0, 2, 2});
    EXPECT_EQ(p.Contadores().NumTextos, 2);
    // A pair appended so is still known to Añadir.
    p.Añadir(7, TipoElem::Texto);
    EXPECT_EQ(p.Contadores().NumTextos, 2);

    // Many elements keep their order.
    for (int i = 1; i <= 250; ++i)
        p.Añadir(1000 + i, TipoElem::Video);
    // The new keys start at 1001, clear of the earlier ones, so none is dropped as a repeat. Nine
    // elements stand before them, which puts the first video at index 9.
    ASSERT_EQ(p.NumElementos(), 4 + 3 + 2 + 250);
    EXPECT_EQ(p.Elementos()[9].clave, 1001);
    EXPECT_EQ(p.Elementos().back().clave, 1250);

    // A new package starts empty.
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("t"));
    EXPECT_EQ(p.NumElementos(), 0);
    EXPECT_EQ(p.Contadores().NumVideos, 0);
    // This pair was in the list before Nuevo. That it is taken again shows that the memory of
    // known pairs is emptied along with the list.
    p.Añadir(5, TipoElem::Pregunta);
    EXPECT_EQ(p.NumElementos(), 1);
}

TEST_F(Elementos, PasosDeExportacionPorVersion)
{
    // Versions are given in tenths, so 22 stands for 2.2.
    auto v = [](int d) { return VersionPaquete::DeValor(d / 10.0); };
    const QStringList g10 = PasosExportacion(TipoPaq::General, v(10), false, true);
    // Comparing the whole list fixes the order of the steps too, where contains checks only
    // presence.
    EXPECT_EQ(g10, (QStringList{"ExportarPreguntas", "ExportarImagenes", "ExportarTextos", "ExportarTests",
                                "ExportarCreadores", "EscribeContadores"}));
    const QStringList g22 = PasosExportacion(TipoPaq::General, v(22), false, false);
    EXPECT_TRUE(g22.contains("ExportarTiposTest"));
    EXPECT_FALSE(g22.contains("ExportarVideos"));
    EXPECT_FALSE(g22.contains("ExportarPrograma"));
    const QStringList g23 = PasosExportacion(TipoPaq::General, v(23), true, true);
    EXPECT_TRUE(g23.contains("ExportarVideos"));
    EXPECT_TRUE(g23.contains("ExportarPrograma"));
    EXPECT_FALSE(g23.contains("ExportarHistorial"));
    const QStringList a10 = PasosExportacion(TipoPaq::Alumno, v(10), true, false);
    EXPECT_FALSE(a10.contains("ExportarHistorial"));
    EXPECT_FALSE(a10.contains("ExportarCorrectores"));
    EXPECT_EQ(a10.last(), "EscribeDatosAlumno");
    EXPECT_EQ(PasosExportacion(TipoPaq::Libro, v(10), false, false),
              (QStringList{"ExportarLibros", "ExportarCapitulos", "ExportarPaginas", "ExportarArchivosLibros",
                           "EscribeContadores"}));
}

TEST_F(Elementos, PasosDeImportacionPorTipoVersionYModo)
{
    auto v = [](int d) { return VersionPaquete::DeValor(d / 10.0); };
    EXPECT_EQ(PasosImportacion(TipoPaq::General, v(10), false),
              (QStringList{"ImportarTextos", "ImportarImagenes", "ImportarPreguntas", "ImportarTests",
                           "ImportarCreadores"}));
    // At 1.3 the third argument alone decides the last step: false gives
    // ImportarProgramaProfesores, true ImportarPrograma.
    EXPECT_EQ(PasosImportacion(TipoPaq::General, v(13), false).last(), "ImportarProgramaProfesores");
    EXPECT_EQ(PasosImportacion(TipoPaq::General, v(13), true).last(), "ImportarPrograma");
    const QStringList g22 = PasosImportacion(TipoPaq::General, v(22), false);
    EXPECT_TRUE(g22.contains("ImportarTiposTest"));
    EXPECT_FALSE(g22.contains("ImportarVideos"));
    const QStringList g23 = PasosImportacion(TipoPaq::General, v(23), false);
    EXPECT_LT(g23.indexOf("ImportarVideos"), g23.indexOf("ImportarPreguntas"));
    // The same package gives four steps with false and fifteen with true. Both start with
    // ImportarAlumno.
    EXPECT_EQ(PasosImportacion(TipoPaq::Alumno, v(24), false),
              (QStringList{"ImportarAlumno", "ImportarPreguntas", "ImportarTestsRepaso", "ImportarHistorial"}));
    EXPECT_EQ(PasosImportacion(TipoPaq::Alumno, v(24), true),
              (QStringList{"ImportarAlumno", "ImportarLibros", "ImportarCapitulos", "ImportarPaginas",
                           "ImportarArchivosLibros", "ImportarTextos", "ImportarImagenes", "ImportarVideos",
                           "ImportarPreguntas", "ImportarTests", "ImportarCarpetas", "ImportarCreadores",
                           "ImportarHistorial", "ImportarPrograma", "ImportarTiposTest"}));
    // An empty list answers a version the type does not have: VersionConocida takes only 1.0 for
    // books, and its table for the other types has no 1.5.
    EXPECT_TRUE(PasosImportacion(TipoPaq::Libro, v(11), false).isEmpty());
    EXPECT_TRUE(PasosImportacion(TipoPaq::General, v(15), false).isEmpty());
    EXPECT_EQ(PasosImportacion(TipoPaq::Alumno, VersionPaquete::DeTexto(QStringLiteral("1.5")), true),
              QStringList{"ImportarAlumno"});
}

TEST_F(Elementos, PaqueteDeAlumno10RechazadoEnModoProfesor)
{
    // Written by hand: no database is needed to be refused.
    const QString carpeta = tmp.Ruta(QStringLiteral("alumno10"));
    // Abrir uses an existing folder directly as the work folder, so Importar has nothing to
    // unpack.
    QDir().mkpath(carpeta);
    // Version 1.0 is in VersionConocida's table, so the refusal has to come from the import driver
    // and not from VersionImportable. The file named in DB is never created.
    tmp.Escribe(QStringLiteral("alumno10/Package.inf"),
                "[GENERAL]\r\nTipo=Paquete Velmora Alumnos\r\nVersion=1.0\r\nDB=Exportar.mdb\r\nTitulo=x\r\n");
    // Must come before Importar, which without an import driver would record a different error.
    InstalaControladoresContenido();
    cPackage p(entorno, &oyente);
    p.Abrir(carpeta);
    p.Importar();
    EXPECT_TRUE(p.Cancelar);
    // Exactly one line: the absent database adds none of its own. ASSERT stops here on a mismatch,
    // before List(0) is read.
    ASSERT_EQ(p.Errores.ListCount(), 1);
    EXPECT_EQ(p.Errores.List(0), QStringLiteral("Velmora Tutor no puede importar paquetes de Alumno versión 1.0"));
    // The listener gets the same sentence as the error list, closed by a full stop.
    EXPECT_TRUE(oyente.eventos.contains(
        QStringLiteral("Message:Velmora Tutor no puede importar paquetes de Alumno versión 1.0.")));
}
