/*
 * Checks the image search at three levels: the dialog driven directly, the request made by
 * Mostrar, and the query run against a database. The first two use AvisosDePrueba, which records
 * the requests and lets a test supply the answer, so no window waits for a user. The query test is
 * parameterised and runs once for each engine listed at the end.
 */
#include "media/frmBuscarImagenes.h"

#include "data/Consultas.h"
#include "data/cRecordset.h"
#include "data/cField.h"
#include "questions/BancoPrueba.h"

#include <QLineEdit>

// Buscar is called without exec, so the same dialog object can be refused first and accepted
// afterwards. Both rounds expect the notice to carry the dialog's own caption, the default one or
// the one handed in.
TEST(BuscarImagenes, TextoVacioAvisaYSigueAbierto)
{
    AvisosDePrueba avisos;
    for (const QString& titulo : {QString(), QStringLiteral("Buscar vídeos")}) {
        // The recorder outlives the round, so it is emptied to let the count of one hold for the
        // second caption too.
        avisos.pedidas.clear();
        FrmBuscarImagenes f(titulo);
        const QString esperado = titulo.isEmpty() ? QStringLiteral("Buscar imágenes") : titulo;
        EXPECT_EQ(f.windowTitle(), esperado);
        EXPECT_TRUE(f.CajaTexto()->text().isEmpty());
        f.Buscar();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Debe introducir el texto a buscar."));
        EXPECT_EQ(avisos.pedidas[0].titulo, esperado);
        EXPECT_TRUE(f.Cancelado());
        // Blanks count as text and pass as typed.
        f.CajaTexto()->setText(QStringLiteral(" a "));
        f.Buscar();
        EXPECT_FALSE(f.Cancelado());
        EXPECT_EQ(f.Texto(), QStringLiteral(" a "));
    }
}

TEST(BuscarImagenes, MostrarPorElSeam)
{
    AvisosDePrueba avisos;
    // Stands in for the user: a request without a caption is answered with "casa", one with a
    // caption as if cancelled.
    avisos.responder = [](const Peticion& p) -> QVariant {
        return p.titulo.isEmpty() ? QVariant(QStringLiteral("casa")) : QVariant();
    };
    QString t;
    EXPECT_FALSE(frmBuscarImagenes::Mostrar(t));
    EXPECT_EQ(t, QStringLiteral("casa"));
    t.clear();
    EXPECT_TRUE(frmBuscarImagenes::Mostrar(t, QStringLiteral("Buscar vídeos")));
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(avisos.pedidas.back().tipo, TipoPeticion::BuscarImagenes);
}

namespace {
class BusquedaDesc : public BancoPrueba {};
}

TEST_P(BusquedaDesc, ComillasYComodinesSeEncuentranTalCual)
{
    const std::int32_t cat = IndiceCategoria(QStringLiteral("/Imágenes"));
    const QStringList descs{QStringLiteral("l'arbre"), QStringLiteral("precio 5*"), QStringLiteral("larbre"),
                            QStringLiteral("precio 50"), QStringLiteral("[a]#?")};
    int i = 900;
    // The counter is raised before use, so the rows get 901 to 905 as both Index and Cod. Cita
    // quotes the description, which the apostrophe in "l'arbre" makes necessary.
    for (const QString& d : descs)
        Ej(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (%1, 1, %1, %2, %3, 'x.jpg');")
               .arg(++i)
               .arg(cat)
               .arg(bd().Cita(d)));
    struct Caso {
        QString texto;
        QStringList halla;
    };
    // Each text would find other rows if its signs worked as wildcards: "5*" would also hit
    // "precio 50", "[a]" would hit "larbre", and "#?" would hit the "50" of "precio 50". "ARBRE"
    // shows that case is ignored.
    const Caso casos[] = {
        {QStringLiteral("'"), {QStringLiteral("l'arbre")}},
        {QStringLiteral("5*"), {QStringLiteral("precio 5*")}},
        {QStringLiteral("[a]"), {QStringLiteral("[a]#?")}},
        {QStringLiteral("#?"), {QStringLiteral("[a]#?")}},
        {QStringLiteral("ARBRE"), {QStringLiteral("l'arbre"), QStringLiteral("larbre")}},
    };
    for (const Caso& c : casos) {
        auto rs = bd().OpenRecordset(ConsultaBusquedaDescripcion(bd(), QStringLiteral("Imagenes"), c.texto,
                                                                 QStringLiteral(" order by Desc")));
        QStringList hallados;
        for (; !rs->Eof(); rs->MoveNext())
            hallados << rs->Fields(QStringLiteral("Desc"))->ValueEx(false, {}).toString();
        // Comparing whole lists checks the order as well as the hits, so "l'arbre" must sort
        // before "larbre" on both engines.
        EXPECT_EQ(hallados, c.halla) << c.texto.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, BusquedaDesc, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
