/*
 * Tests the update list at three levels: parsing single lines, adding and removing modules on
 * disk, and the dialog page that does both for the user. The fixture builds real containers in a
 * "fuera" folder and lets the functions under test copy them into the update folder. Results are
 * read back from the files themselves through Lista and Hay, so the checks do not depend on what
 * the functions report.
 */
#include "options/DialogoOpcionesPrueba.h"
#include "options/HojaActualizaciones.h"
#include "package/archivo/cVPK.h"
#include "shell/Globales.h"
#include "platform/EstiloMsg.h"
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

namespace {

TEST(ListaActualizaciones, Lineas)
{
    struct Caso {
        const char* linea;
        bool valida;
        const char *id, *version, *archivo;
    };
    const Caso casos[] = {
        {"VelmoraPrf=2.1,tutor.vpk", true, "VelmoraPrf", "2.1", "tutor.vpk"},
        {"VelmoraPrf=", false, "", "", ""},
        {"VelmoraPrf=2.1", false, "", "", ""},
        // The version ends at the first comma; the file name may hold more.
        {"X=1,a,b.vpk", true, "X", "1", "a,b.vpk"},
        {"X=,m.vpk", true, "X", "", "m.vpk"},
        {"sin igual", false, "", "", ""},
        // A comma before the "=" belongs to the id.
        {"a,b=3,c.vpk", true, "a,b", "3", "c.vpk"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea);
        ModuloActualizacion m;
        ASSERT_EQ(ModuloDeLinea(QString::fromUtf8(c.linea), m), c.valida);
        // For a refused line only the return value is checked, since the fields of m carry no
        // result.
        if (!c.valida)
            continue;
        EXPECT_EQ(m.id, QString::fromUtf8(c.id));
        EXPECT_EQ(m.version, QString::fromUtf8(c.version));
        EXPECT_EQ(m.archivo, QString::fromUtf8(c.archivo));
    }
    // An id without a known name is shown in parentheses.
    EXPECT_EQ(NombreAplicacion(QStringLiteral("VelmoraPrf")), QStringLiteral("Velmora Tutor"));
    EXPECT_EQ(NombreAplicacion(QStringLiteral("VelmoraAlumnos")), QStringLiteral("Velmora Alumnos"));
    EXPECT_EQ(NombreAplicacion(QStringLiteral("Otra")), QStringLiteral("(Otra)"));
}

class Actualizaciones : public DialogoOpcionesPrueba {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the update folder's path is asked for only afterwards.
        // That folder is not created here, so the first AgregaModulo of a test has to make it.
        DialogoOpcionesPrueba::SetUp();
        carpeta = CarpetaActualizaciones();
        QDir().mkpath(tmp_.Ruta(QStringLiteral("fuera")));
    }
    // A module file outside the folder; an empty description makes a
    // container without "update.ini".
    QString Modulo(const QString& nombre, const QByteArray& descripcion, const QString& entrada = "UPDATE.INI")
    {
        // The description goes in after another entry and under an upper-case name by default, so
        // finding it takes both the search through all entries and the comparison without case.
        const QString ruta = tmp_.Ruta(QStringLiteral("fuera/") + nombre);
        const QString ini = tmp_.Ruta(QStringLiteral("fuera/desc.ini"));
        const QString otro = tmp_.Ruta(QStringLiteral("fuera/leeme.txt"));
        EXPECT_TRUE(tmp_.Escribe(QStringLiteral("fuera/desc.ini"), descripcion));
        EXPECT_TRUE(tmp_.Escribe(QStringLiteral("fuera/leeme.txt"), "hola"));
        cVPK v;
        v.NewFile(ruta);
        v.AddFromFile(QStringLiteral("leeme.txt"), 0, otro);
        if (!descripcion.isEmpty())
            v.AddFromFile(entrada, 1, ini);
        v.CloseFile();
        return ruta;
    }
    static QByteArray Desc(const char* id, const char* nombre, const char* version)
    {
        return QByteArray("[GENERAL]\r\nAppID=") + id + "\r\nAppName=" + nombre + "\r\nAppVersion=" + version + "\r\n";
    }
    QString Lista() const
    {
        // The file is read without text mode, so tests can look for the "\r\n" line ends. The
        // marker "<ninguna>" tells a missing list from an empty one.
        QFile f(RutaListaActualizaciones(carpeta));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<ninguna>");
    }
    bool Hay(const QString& archivo) const { return QFile::exists(carpeta + u'/' + archivo); }
    QString carpeta;
};

TEST_F(Actualizaciones, AgregarSustituyeElModuloAnterior)
{
    const QString tutor = Modulo(QStringLiteral("tutor.vpk"), Desc("VelmoraPrf", "Velmora Tutor 2", "2.0"));
    ResultadoModulo r = AgregaModulo(tutor, carpeta);
    ASSERT_EQ(r.fallo, FalloModulo::Ninguno);
    // The result carries the module's own AppName. The list stores no name, so reading it back
    // later gives the one derived from the id.
    EXPECT_EQ(r.modulo.nombre, QStringLiteral("Velmora Tutor 2"));
    EXPECT_TRUE(Hay(QStringLiteral("tutor.vpk")));
    EXPECT_TRUE(Lista().contains(QStringLiteral("VelmoraPrf=2.0,tutor.vpk")));

    const QString t2 = Modulo(QStringLiteral("t2.vpk"), Desc("VelmoraPrf", "Velmora Tutor", "2.1"));
    r = AgregaModulo(t2, carpeta);
    ASSERT_EQ(r.fallo, FalloModulo::Ninguno);
    EXPECT_TRUE(Hay(QStringLiteral("t2.vpk")));
    // The list named "tutor.vpk" for the same id, so that file is deleted once the line names
    // "t2.vpk".
    EXPECT_FALSE(Hay(QStringLiteral("tutor.vpk")));
    EXPECT_TRUE(Lista().contains(QStringLiteral("VelmoraPrf=2.1,t2.vpk")));
    EXPECT_FALSE(Lista().contains(QStringLiteral("tutor.vpk")));
    const auto mods = LeeListaActualizaciones(carpeta);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(mods[0].nombre, QStringLiteral("Velmora Tutor"));

    // The same file again is overwritten and kept.
    r = AgregaModulo(t2, carpeta);
    // The previous file and the new one now have the same name, which must keep the clean-up from
    // deleting the fresh copy.
    EXPECT_EQ(r.fallo, FalloModulo::Ninguno);
    EXPECT_TRUE(Hay(QStringLiteral("t2.vpk")));
}

// The module's end cannot be copied (the limit on file size, as a full disk
// stops it): not added, no file cut short left in the folder, the list as
// it was.
TEST_F(Actualizaciones, UnModuloQueNoCabeEnteroNoSeAgrega)
{
    const QString tutor = Modulo(QStringLiteral("tutor.vpk"), Desc("VelmoraPrf", "Velmora Tutor 2", "2.0"));
    const QString lista = Lista();
    ResultadoModulo r;
    {
        // Ten bytes less than the module's size lets the copy start and fail near its end. The
        // limit is confined to this block, so the checks below run without it.
        LimiteTamañoArchivos limite(QFileInfo(tutor).size() - 10);
        r = AgregaModulo(tutor, carpeta);
    }
    EXPECT_EQ(r.fallo, FalloModulo::NoSeCopia);
    EXPECT_FALSE(Hay(QStringLiteral("tutor.vpk")));
    EXPECT_EQ(Lista(), lista);
}

TEST_F(Actualizaciones, LoQueNoEsModuloNoDejaCopia)
{
    struct Caso {
        const char* nombre;
        QByteArray desc;
        QString entrada;
    };
    // In order: no description at all, one inside a subfolder, an empty id, three ids with a
    // character that would break the list's line, a version with a comma, and a description above
    // 65536 bytes. Apart from the fault it stands for, each row is valid.
    const Caso casos[] = {
        {"sin.vpk", {}, QStringLiteral("update.ini")},
        {"dentro.vpk", Desc("X", "X", "1"), QStringLiteral("sub\\update.ini")},
        {"vacio.vpk", Desc("", "X", "1"), QStringLiteral("update.ini")},
        {"igual.vpk", Desc("A=B", "X", "1"), QStringLiteral("update.ini")},
        {"corchete.vpk", Desc("[A]", "X", "1"), QStringLiteral("update.ini")},
        {"puntoycoma.vpk", Desc(";A", "X", "1"), QStringLiteral("update.ini")},
        {"coma.vpk", Desc("A", "X", "1,2"), QStringLiteral("update.ini")},
        {"grande.vpk", Desc("A", "X", "1") + QByteArray(70000, ';'), QStringLiteral("update.ini")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString m = Modulo(QString::fromUtf8(c.nombre), c.desc, c.entrada);
        EXPECT_EQ(AgregaModulo(m, carpeta).fallo, FalloModulo::NoEsModulo);
        EXPECT_FALSE(Hay(QString::fromUtf8(c.nombre)));
    }
    // Not a container at all.
    ASSERT_TRUE(tmp_.Escribe(QStringLiteral("fuera/texto.vpk"), "no soy un contenedor"));
    EXPECT_EQ(AgregaModulo(tmp_.Ruta(QStringLiteral("fuera/texto.vpk")), carpeta).fallo, FalloModulo::NoEsModulo);
    EXPECT_FALSE(Hay(QStringLiteral("texto.vpk")));
    // None of the refused modules got as far as writing a line, so the list was never created.
    EXPECT_EQ(Lista(), QStringLiteral("<ninguna>"));
}

TEST_F(Actualizaciones, ElArchivoDeOtraAplicacionSeRechaza)
{
    const QString a = Modulo(QStringLiteral("m.vpk"), Desc("VelmoraAula", "Aula", "3"));
    ASSERT_EQ(AgregaModulo(a, carpeta).fallo, FalloModulo::Ninguno);
    // The bytes are kept to show that the refusal came before the copy: a check that the file
    // exists would also pass if it had been overwritten.
    const QByteArray antes = tmp_.Lee(QStringLiteral("datos/Update/m.vpk"));
    // "M.vpk" and "m.vpk" count as the same file, even where the file system would keep them
    // apart.
    const QString b = Modulo(QStringLiteral("M.vpk"), Desc("VelmoraPrf", "Tutor", "4"));
    EXPECT_EQ(AgregaModulo(b, carpeta).fallo, FalloModulo::ArchivoAjeno);
    EXPECT_EQ(tmp_.Lee(QStringLiteral("datos/Update/m.vpk")), antes);
    EXPECT_FALSE(Lista().contains(QStringLiteral("VelmoraPrf")));
}

TEST_F(Actualizaciones, LaListaNoSacaArchivosDeSuCarpeta)
{
    QDir().mkpath(carpeta);
    ASSERT_TRUE(tmp_.Escribe(QStringLiteral("datos/fuera.txt"), "x"));
    // Seen from the update folder, this entry points at "datos/fuera.txt". Replacing the module
    // makes it the previous file to delete, and the name check has to stop that.
    ASSERT_TRUE(tmp_.Escribe(QStringLiteral("datos/Update/Updates.ini"), "[UPDATES]\r\nVelmoraPrf=1,../fuera.txt\r\n"));
    const QString t = Modulo(QStringLiteral("t.vpk"), Desc("VelmoraPrf", "Tutor", "2"));
    ASSERT_EQ(AgregaModulo(t, carpeta).fallo, FalloModulo::Ninguno);
    EXPECT_TRUE(QFile::exists(tmp_.Ruta(QStringLiteral("datos/fuera.txt"))));
    // Removal still succeeds: the line is emptied and only the deletion of the file is left out.
    EXPECT_TRUE(EliminaModulo({QStringLiteral("VelmoraPrf"), {}, {}, QStringLiteral("../fuera.txt")}, carpeta));
    EXPECT_TRUE(QFile::exists(tmp_.Ruta(QStringLiteral("datos/fuera.txt"))));
}

TEST_F(Actualizaciones, PaginaAgregaYElimina)
{
    Carga(QString());
    QDir().mkpath(carpeta);
    // The second line is what a removal leaves, and must not show as a row.
    ASSERT_TRUE(tmp_.Escribe(QStringLiteral("datos/Update/Updates.ini"),
                             "[UPDATES]\r\nVelmoraAula=1.5,aula.vpk\r\nVelmoraAlumnos=\r\n"));
    ASSERT_TRUE(tmp_.Escribe(QStringLiteral("datos/Update/aula.vpk"), "x"));
    FrmOpciones2 d;
    d.MuestraHoja(12);
    // The cast is unchecked, so the number must be that of the updates page.
    auto* h = static_cast<HojaActualizaciones*>(d.Hoja(12));
    ASSERT_EQ(h->odgActs->topLevelItemCount(), 1);
    EXPECT_EQ(h->odgActs->topLevelItem(0)->text(0), QStringLiteral("Velmora Aula"));
    // No row is current when the page opens, so there is nothing to delete yet.
    EXPECT_FALSE(h->cmdActsEliminar->isEnabled());

    h->Agrega(Modulo(QStringLiteral("t.vpk"), Desc("VelmoraPrf", "Tutor nuevo", "2.1")));
    ASSERT_EQ(h->odgActs->topLevelItemCount(), 2);
    // A row just added shows the module's AppName, while the row read from the list shows the name
    // derived from its id.
    EXPECT_EQ(h->odgActs->topLevelItem(1)->text(0), QStringLiteral("Tutor nuevo"));
    EXPECT_EQ(h->odgActs->currentItem(), h->odgActs->topLevelItem(1));
    EXPECT_TRUE(h->cmdActsEliminar->isEnabled());

    // Declined: nothing changes.
    avisos.Responde(RespuestaMsg::No);
    h->Eliminar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("¿Realmente desea eliminar el módulo de actualización a la versión 2.1 de Tutor nuevo?"));
    EXPECT_EQ(avisos.pedidas[0].estilo, EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2);
    EXPECT_EQ(h->odgActs->topLevelItemCount(), 2);

    avisos.Responde(RespuestaMsg::Si);
    h->Eliminar();
    EXPECT_EQ(h->odgActs->topLevelItemCount(), 1);
    EXPECT_FALSE(Hay(QStringLiteral("t.vpk")));
    // The key stays in the list with an empty value.
    EXPECT_TRUE(Lista().contains(QStringLiteral("VelmoraPrf=\r\n")));
    EXPECT_FALSE(h->cmdActsEliminar->isEnabled());

    // A file that is no module: the message, and the grid as it was.
    ASSERT_TRUE(tmp_.Escribe(QStringLiteral("fuera/mal.vpk"), "nada"));
    h->Agrega(tmp_.Ruta(QStringLiteral("fuera/mal.vpk")));
    // The earlier questions are still recorded, so the newest message is the last one.
    EXPECT_TRUE(avisos.pedidas.back().mensaje.startsWith(QStringLiteral("Ocurrió un error al abrir")));
    EXPECT_EQ(h->odgActs->topLevelItemCount(), 1);

    // The removal above left the button disabled, so a row is made current before deleting again.
    h->odgActs->setCurrentItem(h->odgActs->topLevelItem(0));
    avisos.Responde(RespuestaMsg::Si);
    h->Eliminar();
    EXPECT_EQ(h->odgActs->topLevelItemCount(), 0);
    // The page deletes this file by the name in the list, although the test wrote it by hand and
    // it is no real container.
    EXPECT_FALSE(Hay(QStringLiteral("aula.vpk")));
    EXPECT_FALSE(h->cmdActsEliminar->isEnabled());
}

} // namespace
