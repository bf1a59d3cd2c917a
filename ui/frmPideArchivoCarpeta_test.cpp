/*
 * Checks the file-or-folder prompt at three levels: the request sent through Pregunta, a window
 * loaded with Carga but not shown, and a real window driven while its call is waiting. Each test
 * gets a temporary folder with packages, databases and entries that must stay out of the lists.
 * The loaded windows use a fixed volume list, so their roots view does not depend on the machine.
 * Helpers find browser rows by their text, and the package validator decides by file contents,
 * which lets one folder supply an accepted, a refused and an unreadable file.
 */
#include "ui/frmPideArchivoCarpeta.h"

#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"
#include "platform/PictureBox.h"
#include "ui/cDirFileBox.h"
#include "ui/testdata/DialogosDePrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Holds the temporary folder tree and the row helpers shared by the tests.
class PideArchivoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegistraFuentes(); }
    void SetUp() override
    {
        QDir d(tmp.Ruta());
        d.mkpath(QStringLiteral("Copias/Sub"));
        // Hidden, so the listing test can show that it is left out.
        d.mkpath(QStringLiteral("Copias/.oculta"));
        // The contents matter for the three packages: ValidadorCopias accepts this one, raises an
        // error on roto.pkg and refuses otro.pkg.
        tmp.Escribe(QStringLiteral("Copias/lunes.pkg"), "VPKG5");
        tmp.Escribe(QStringLiteral("Copias/roto.pkg"), "xx");
        tmp.Escribe(QStringLiteral("Copias/otro.pkg"), "VPKG1");
        tmp.Escribe(QStringLiteral("Copias/BD.mdb"), "db");
        // The capital extension checks that "*.bak" matches whatever the case.
        tmp.Escribe(QStringLiteral("Copias/Viejo.BAK"), "db");
        tmp.Escribe(QStringLiteral("Copias/notas.txt"), "t");
        carpeta = tmp.Ruta(QStringLiteral("Copias"));
    }
    // The installed prompts and the start-up flag outlive a test, so both are put back for the
    // next one.
    void TearDown() override
    {
        InstalaAvisos(nullptr);
        ContextoUI::PonIniciando(false);
    }

    // Returns the first row with exactly this text, or -1 if there is none; the tests also use -1
    // to check that an entry is absent.
    static int Fila(const cDirFileBox* n, const QString& texto)
    {
        for (int i = 0; i < n->ODL.ListCount(); ++i)
            if (n->ODL.List(i) == texto)
                return i;
        return -1;
    }
    static QStringList Textos(const cDirFileBox* n)
    {
        QStringList r;
        for (int i = 0; i < n->ODL.ListCount(); ++i)
            r << n->ODL.List(i);
        return r;
    }
    static QString Actual(const cDirFileBox* n) { return n->ODL.List(n->ODL.ListIndex()); }
    // Selects through the list's index, as a change of selection would, so the window updates its
    // button and reason. The text must be in the list, or the index set is -1.
    static void Elige(cDirFileBox* n, const QString& texto) { n->ODL.ListIndex(Fila(n, texto)); }
    // One volume, mounted at "/" and named "Raíz", which the roots view shows as "Raíz (/)".
    static std::vector<UnidadDisco> Unidades() { return {{QStringLiteral("/"), QStringLiteral("Raíz"), 5, true}}; }

    CarpetaTemporal tmp;
    QString carpeta;
};

// Accepts packages whose first bytes say kind 5; an unreadable one raises, as
// a package reader does.
ValidadorRuta ValidadorCopias()
{
    ValidadorRuta v;
    v.ValidarRuta = [](const QString& ruta, QString&) -> bool {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        const QByteArray d = f.readAll();
        if (!d.startsWith("VPKG"))
            LanzaError(CodigoError::FormatoNoValido, QStringLiteral("El archivo no es un paquete."));
        // What follows the four letters must be exactly "5": "VPKG5" leaves "5" and is accepted,
        // "VPKG1" leaves "1" and is refused without a reason. "xx" has already raised the error
        // above.
        return d.mid(4) == "5";
    };
    return v;
}
} // namespace

TEST_F(PideArchivoTest, Filtros)
{
    // The three cases are a bare extension, which gets its star, a finished filter, which is kept,
    // and an empty pattern, which stays empty.
    EXPECT_EQ(FrmPideArchivoCarpeta::Filtro(QStringLiteral("mdb")), QStringLiteral("*.mdb"));
    EXPECT_EQ(FrmPideArchivoCarpeta::Filtro(QStringLiteral("*.mdb;*.bak")), QStringLiteral("*.mdb;*.bak"));
    EXPECT_EQ(FrmPideArchivoCarpeta::Filtro(QString()), QString());
}

TEST_F(PideArchivoTest, PorLaCosturaTitulosYPeticion)
{
    AvisosDePrueba avisos;
    // Only one answer is supplied, so the folder request further down goes unanswered and counts
    // as cancelled.
    avisos.Responde(carpeta + QStringLiteral("/lunes.pkg"));
    QString titulo;
    const ValidadorRuta v = ValidadorCopias();
    EXPECT_EQ(FrmPideArchivoCarpeta::Mostrar(carpeta, QStringLiteral("Elija la copia"), titulo,
                                             QStringLiteral("pkg"), v),
              carpeta + QStringLiteral("/lunes.pkg"));
    // The variable is not const, so the overload that writes the default title back is the one
    // called.
    EXPECT_EQ(titulo, QStringLiteral("Seleccionar archivo"));
    const Peticion& p = avisos.pedidas[0];
    EXPECT_EQ(p.tipo, TipoPeticion::Archivo);
    EXPECT_EQ(p.opciones, QStringList{QStringLiteral("*.pkg")});
    EXPECT_EQ(p.valor, carpeta);
    // The validator travels inside a QVariant; this checks that it comes out still holding its
    // function.
    EXPECT_TRUE(p.extra.value(QString::fromLatin1(kPeticionValidador)).value<ValidadorRuta>());

    // Unanswered: cancelled.
    EXPECT_EQ(FrmPideArchivoCarpeta::MostrarDir(carpeta, QString(), QString()), QString());
    EXPECT_EQ(avisos.pedidas[1].tipo, TipoPeticion::Carpeta);
    EXPECT_EQ(avisos.pedidas[1].titulo, QStringLiteral("Seleccionar carpeta"));

    // While starting, no owner.
    ContextoUI::PonIniciando(true);
    // The title is a temporary here, so the overload with a const title is used.
    FrmPideArchivoCarpeta::Mostrar(QString(), QString(), QStringLiteral("Base de datos"), QStringLiteral("mdb"));
    EXPECT_TRUE(avisos.pedidas[2].extra.value(QString::fromLatin1(kPeticionIniciando)).toBool());
    EXPECT_EQ(avisos.pedidas[2].dueño, nullptr);
}

TEST_F(PideArchivoTest, ListaCarpetasYArchivosDelFiltro)
{
    FrmPideArchivoCarpeta f;
    f.PonUnidades(Unidades);
    // The pattern names mdb twice in different case, yet BD.mdb must be listed once.
    f.Carga(carpeta, QStringLiteral("i"), QStringLiteral("t"), QStringLiteral("*.MDB;*.bak;*.mdb"), {}, false);
    const cDirFileBox* n = f.DFB();
    EXPECT_EQ(n->Path(), carpeta);
    const QStringList t = Textos(n);
    EXPECT_EQ(t.first(), QStringLiteral("Este equipo"));
    // The folder shown is selected, its subfolder and the files of the
    // filter follow (each once, whatever the case of the pattern).
    EXPECT_EQ(Actual(n), QStringLiteral("Copias"));
    // The hidden folder, notas.txt and the packages are missing from this list, and the subfolder
    // comes before the files.
    EXPECT_EQ(t.mid(n->ODL.ListIndex() + 1), (QStringList{"Sub", "BD.mdb", "Viejo.BAK"}));
    EXPECT_EQ(n->Nivel(Fila(n, QStringLiteral("Sub"))), n->Nivel(n->ODL.ListIndex()) + 1);
    // A folder prompt lists no files.
    f.Carga(carpeta, QString(), QString(), QString(), {}, false);
    // The browser is asked for again because the second Carga replaced the one n points to.
    EXPECT_EQ(Textos(f.DFB()).mid(f.DFB()->ODL.ListIndex() + 1), QStringList{QStringLiteral("Sub")});
}

TEST_F(PideArchivoTest, InicioEnUnArchivoAbreSuCarpeta)
{
    FrmPideArchivoCarpeta f;
    f.PonUnidades(Unidades);
    f.Carga(carpeta + QStringLiteral("/BD.mdb"), QString(), QString(), QStringLiteral("*.mdb"), {}, false);
    EXPECT_EQ(f.DFB()->Path(), carpeta);
    EXPECT_EQ(Actual(f.DFB()), QStringLiteral("Copias"));
    // Starting from a file opens its folder but does not select the file, so there is nothing to
    // accept yet.
    EXPECT_FALSE(f.Aceptar()->isEnabled());
    // A path that does not exist: its folder.
    f.Carga(carpeta + QStringLiteral("/falta.mdb"), QString(), QString(), QStringLiteral("*.mdb"), {}, false);
    EXPECT_EQ(f.DFB()->Path(), carpeta);
    // Neither the path nor its folder: the user's folder, as with no path,
    // never the program's.
    const QString casa = QDir::cleanPath(QDir::homePath());
    // Two levels are missing here: neither the file nor its folder "Falta" exists, so the parent
    // is no use either.
    f.Carga(carpeta + QStringLiteral("/Falta/BD.mdb"), QString(), QString(), QStringLiteral("*.mdb"), {}, false);
    EXPECT_EQ(f.DFB()->Path(), casa);
    f.Carga(QString(), QString(), QString(), QStringLiteral("*.mdb"), {}, false);
    EXPECT_EQ(f.DFB()->Path(), casa);
}

TEST_F(PideArchivoTest, AceptarSegunLaSeleccion)
{
    FrmPideArchivoCarpeta f;
    f.PonUnidades(Unidades);
    cDirFileBox* n = nullptr;
    // File prompt: a folder cannot be accepted, a file can.
    f.Carga(carpeta, QString(), QString(), QStringLiteral("*.mdb"), {}, false);
    n = f.DFB();
    Elige(n, QStringLiteral("Sub"));
    EXPECT_FALSE(f.Aceptar()->isEnabled());
    Elige(n, QStringLiteral("BD.mdb"));
    EXPECT_TRUE(f.Aceptar()->isEnabled());
    // Row 0 is "Este equipo", which can be accepted in neither kind of prompt.
    n->ODL.ListIndex(0);
    EXPECT_FALSE(f.Aceptar()->isEnabled());
    // Double-clicking a folder opens it and leaves accepting off.
    Elige(n, QStringLiteral("Sub"));
    n->DblClick();
    EXPECT_EQ(n->Path(), carpeta + QStringLiteral("/Sub"));
    EXPECT_FALSE(f.Aceptar()->isEnabled());

    // Folder prompt: folders and roots yes, "Este equipo" no.
    f.Carga(carpeta, QString(), QString(), QString(), {}, false);
    n = f.DFB();
    // The folder opened is selected from the start, so it can be accepted without touching the
    // list.
    EXPECT_TRUE(f.Aceptar()->isEnabled());
    n->ODL.ListIndex(0);
    EXPECT_FALSE(f.Aceptar()->isEnabled());
    n->DblClick();  // the roots view
    // The roots view belongs to no folder, and its path is empty.
    EXPECT_EQ(n->Path(), QString());
    Elige(n, QStringLiteral("Raíz (/)"));
    EXPECT_TRUE(f.Aceptar()->isEnabled());
    // The window is not shown, but the click still stores the path for Resultado.
    f.Aceptar()->click();
    EXPECT_EQ(f.Resultado(), QStringLiteral("/"));
}

TEST_F(PideArchivoTest, ValidadorQueFallaNoAcabaConElPrograma)
{
    FrmPideArchivoCarpeta f;
    f.PonUnidades(Unidades);
    cDirFileBox* n = nullptr;
    f.Carga(carpeta, QString(), QString(), QStringLiteral("*.pkg"), ValidadorCopias(), false);
    n = f.DFB();
    // Every file of the filter is offered…
    ASSERT_GE(Fila(n, QStringLiteral("roto.pkg")), 0);
    // A negative row means absent: the database does not match "*.pkg".
    ASSERT_LT(Fila(n, QStringLiteral("BD.mdb")), 0);
    Elige(n, QStringLiteral("lunes.pkg"));
    EXPECT_TRUE(f.Aceptar()->isEnabled());
    EXPECT_TRUE(f.Motivo()->text().isEmpty());
    // …but one the validator refuses cannot be accepted…
    Elige(n, QStringLiteral("otro.pkg"));
    EXPECT_FALSE(f.Aceptar()->isEnabled());
    // …and one it cannot read is refused with the reason shown.
    Elige(n, QStringLiteral("roto.pkg"));
    EXPECT_FALSE(f.Aceptar()->isEnabled());
    EXPECT_TRUE(f.Motivo()->text().contains(QStringLiteral("no es un paquete"))) << f.Motivo()->text().toStdString();
    // Not by a double click either.
    n->DblClick();
    // The double click passes through the disabled button, so no path is stored.
    EXPECT_TRUE(f.Resultado().isEmpty());
    Elige(n, QStringLiteral("lunes.pkg"));
    // The reason left by roto.pkg must go when an acceptable file is selected.
    EXPECT_TRUE(f.Motivo()->text().isEmpty());

    QString motivo;
    ValidadorRuta raro;
    // Throws an int, which is no exception class, to reach the last handler; the result must be a
    // refusal with some reason.
    raro.ValidarRuta = [](const QString&, QString&) -> bool { throw 42; };
    EXPECT_FALSE(ValidaRutaSinFallos(raro, QStringLiteral("x"), motivo));
    EXPECT_FALSE(motivo.isEmpty());
}

TEST_F(PideArchivoTest, VentanaRealDobleClicYCancelar)
{
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    // Set before Mostrar, which does not return until the window closes; the steps run while it is
    // open.
    AlAbrirseDialogo([&](QDialog* d) {
        auto* n = static_cast<FrmPideArchivoCarpeta*>(d)->DFB();
        Elige(n, QStringLiteral("roto.pkg"));
        GuardaCaptura(d, QStringLiteral("frmPideArchivoCarpeta"));
        n->DblClick();  // refused: the window stays
        EXPECT_TRUE(d->isVisible());
        Elige(n, QStringLiteral("lunes.pkg"));
        // An accepted file closes the window, which lets the waiting call return its path.
        n->DblClick();
    });
    EXPECT_EQ(FrmPideArchivoCarpeta::Mostrar(carpeta, QStringLiteral("Elija la copia de seguridad que desea restaurar."),
                                             QStringLiteral("Restaurar"), QStringLiteral("pkg"), ValidadorCopias()),
              carpeta + QStringLiteral("/lunes.pkg"));

    // Modes 0 to 2 leave by the cancel button, Esc and the system's close, and mode 3 accepts with
    // Enter.
    for (int modo = 0; modo < 4; ++modo) {
        SCOPED_TRACE(modo);
        AlAbrirseDialogo([&](QDialog* d) {
            auto* n = static_cast<FrmPideArchivoCarpeta*>(d)->DFB();
            // Selects an acceptable folder in every mode, so an empty result proves that
            // cancelling discards the selection.
            Elige(n, QStringLiteral("Sub"));
            if (modo == 0)
                d->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
            else if (modo == 1)
                PulsaTecla(d, Qt::Key_Escape);
            else if (modo == 2)
                CierraPorSistema(d);
            else {
                d->findChild<QPushButton*>(QStringLiteral("cmdRed"))->click();  // does nothing
                EXPECT_TRUE(d->isVisible());
                PulsaTecla(d, Qt::Key_Return);
            }
        });
        const QString r = FrmPideArchivoCarpeta::MostrarDir(carpeta, QString(), QString());
        // Only mode 3 gives the path of Sub; the other three give an empty string.
        EXPECT_EQ(r, modo == 3 ? carpeta + QStringLiteral("/Sub") : QString());
    }
}
