/*
 * Runs the import window against a temporary folder tree and checks it through its own widgets. A
 * test writes its files, opens the window on a folder, picks or queues packages, and reads back
 * the description, the button states and the queue. Questions and messages go to the fixture,
 * which supplies the answers and records the requests so that they can be counted afterwards.
 * Importing happens inside the button's click, so the results can be checked on the next line;
 * only folder changes need the event loop.
 */
#include "exchange/frmImportarPaquete2.h"

#include "exchange/PruebaImportar_test.h"
#include "ui/cDirFileBox.h"

#include <QListWidget>
#include <QTest>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class VentanaImportacion : public Importador {
protected:
    std::unique_ptr<FrmImportarPaquete2> Abre(const QString& inicio)
    {
        // The function handed to the window holds its own copy of this path, because the local is
        // gone once Abre returns and the window may ask for the volumes later.
        const QString raiz = tmp.Ruta();
        return std::make_unique<FrmImportarPaquete2>(Interfaz(), nullptr, inicio, [raiz] {
            return std::vector<UnidadDisco>{{raiz, QString(), 1, true}};
        });
    }
    // Selects the browser's row for the path, as a click does.
    static bool Elige(FrmImportarPaquete2& w, const QString& ruta)
    {
        cDirFileBox& b = *w.DFB();
        for (std::int32_t fila = 0; fila < b.ODL.ListCount(); ++fila) {
            int clase = 0;
            QString r;
            b.GetInfo(fila, clase, r);
            // QFileInfo compares the files rather than the text of the paths, so a different
            // spelling of the same location still matches. The result is only defined for files
            // that exist, so write the file before looking for it.
            if (QFileInfo(r) == QFileInfo(ruta)) {
                // Moving the index is followed by an explicit MostrarInfoPaquete, so the
                // description and buttons are current when this returns.
                b.ODL.ListIndex(fila);
                w.MostrarInfoPaquete();
                return true;
            }
        }
        // A path that is not listed gives false; callers assert on it, so a test stops instead of
        // checking another entry's description.
        return false;
    }
    // The queue's texts in row order, so that one comparison covers order, duplicates and length.
    static QStringList Lineas(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
};

TEST_F(VentanaImportacion, AbreSinPaqueteConLaPartePlegada)
{
    tmp.Escribe(QStringLiteral("vacia/nota.txt"), "x");
    auto w = Abre(tmp.Ruta(QStringLiteral("vacia")));
    EXPECT_EQ(w->txtInfo()->toPlainText(), QStringLiteral("Seleccione un paquete para ver su información."));
    EXPECT_FALSE(w->cmdImportar()->isEnabled());
    EXPECT_FALSE(w->Desplegado());
    EXPECT_EQ(w->cmdMasMenos()->text(), QStringLiteral("&Más"));
    // Folded, the height is 4695 twips; unfolded it is 4680 + 1575 + 120 = 6375, as a later test
    // checks.
    EXPECT_EQ(w->height(), DialogoAviso::Px(480 + 4095 + 120));
    EXPECT_FALSE(w->cmdQuitar()->isEnabled());
    EXPECT_FALSE(w->cmdImportarTodo()->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importar paquete"));
}

// A package that arrives in the folder shown is listed without opening the
// window again; the entry highlighted stays highlighted.
TEST_F(VentanaImportacion, UnPaqueteQueLlegaSeLista)
{
    tmp.Escribe(QStringLiteral("llegadas/a.pkg"), "x");
    auto w = Abre(tmp.Ruta(QStringLiteral("llegadas")));
    ASSERT_TRUE(Elige(*w, tmp.Ruta(QStringLiteral("llegadas/a.pkg"))));
    // Reads the rows afresh on each call, because the list changes while the test waits.
    const auto filas = [&] {
        QStringList r;
        for (std::int32_t f = 0; f < w->DFB()->ODL.ListCount(); ++f) r << w->DFB()->ODL.List(f);
        return r;
    };
    // Checked before the file is written, so that its later appearance can only come from the
    // arrival.
    EXPECT_FALSE(filas().contains(QStringLiteral("b.pkg")));
    tmp.Escribe(QStringLiteral("llegadas/b.pkg"), "y");
    // The wait keeps the event loop turning, without which the folder's change signal would not be
    // delivered. It ends as soon as the row appears, or fails after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return filas().contains(QStringLiteral("b.pkg")); }, 5000))
        << filas().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(w->DFB()->ArchivoResaltado()) == QFileInfo(tmp.Ruta(QStringLiteral("llegadas/a.pkg"))))
        << w->DFB()->ArchivoResaltado().toStdString();
    // After going to another folder, only that one is followed.
    tmp.Escribe(QStringLiteral("otra/c.pkg"), "z");
    w->DFB()->Path(tmp.Ruta(QStringLiteral("otra")));
    // Written after the browser has moved, so its row depends on the new folder being followed;
    // c.pkg came earlier, so that the folder existed to move to.
    tmp.Escribe(QStringLiteral("otra/d.pkg"), "z");
    EXPECT_TRUE(QTest::qWaitFor([&] { return filas().contains(QStringLiteral("d.pkg")); }, 5000))
        << filas().join(u'|').toStdString();
}

TEST_F(VentanaImportacion, LaDescripcionGobiernaElBotonVisible)
{
    const QString pkg = HazPkg(QStringLiteral("bueno"));
    tmp.Escribe(QStringLiteral("roto.pkg"), "no es un paquete");
    auto w = Abre(tmp.Ruta());
    ASSERT_TRUE(Elige(*w, pkg));
    EXPECT_TRUE(w->txtInfo()->toPlainText().contains(QStringLiteral("Descripción: bueno")));
    EXPECT_TRUE(w->cmdImportar()->isEnabled());
    // Unfolding hands the selection's enabled state from cmdImportar to cmdAñadir and makes
    // cmdImportarTodo the default button.
    w->Desplegado(true);
    EXPECT_EQ(w->height(), DialogoAviso::Px(4680 + 1575 + 120));
    EXPECT_EQ(w->cmdMasMenos()->text(), QStringLiteral("&Menos"));
    EXPECT_TRUE(w->cmdAñadir()->isEnabled());
    EXPECT_FALSE(w->cmdImportar()->isEnabled());
    EXPECT_TRUE(w->cmdImportarTodo()->isDefault());
    // A damaged package disables only the visible button.
    ASSERT_TRUE(Elige(*w, tmp.Ruta(QStringLiteral("roto.pkg"))));
    EXPECT_EQ(w->txtInfo()->toPlainText(),
              QStringLiteral("El paquete seleccionado requiere una versión más reciente de Velmora o está dañado."));
    EXPECT_FALSE(w->cmdAñadir()->isEnabled());
    // The good package is selected again before folding, so the state that passes back to
    // cmdImportar is an enabled one.
    ASSERT_TRUE(Elige(*w, pkg));
    w->cmdMasMenos()->click();
    EXPECT_FALSE(w->Desplegado());
    EXPECT_TRUE(w->cmdImportar()->isEnabled());
    EXPECT_TRUE(w->cmdImportar()->isDefault());
    EXPECT_FALSE(w->cmdAñadir()->isEnabled());
    EXPECT_FALSE(w->Importador().Ocupado());
    // Three descriptions, one of them of a damaged file, must leave no files in the work folder.
    EXPECT_EQ(Archivos(entorno.carpetaTrabajo), 0);
}

TEST_F(VentanaImportacion, ElProgramaEncolaLoQueRecibeTalCual)
{
    const QString pkg = HazPkg(QStringLiteral("dos veces"));
    tmp.Escribe(QStringLiteral("otra/notas.txt"), "x");
    auto w = Abre(tmp.Ruta());
    w->AñadirPaqueteLista(pkg, QString());
    // The same path a second time: this entry point does not filter duplicates, unlike cmdAñadir
    // below, and the row added last becomes current.
    w->AñadirPaqueteLista(pkg, QString());
    EXPECT_TRUE(w->Desplegado());
    EXPECT_EQ(w->cmdMasMenos()->text(), QStringLiteral("&Menos"));
    EXPECT_EQ(Lineas(w->lstMultiple()), (QStringList{pkg, pkg}));
    EXPECT_EQ(w->lstMultiple()->currentRow(), 1);
    EXPECT_TRUE(w->cmdQuitar()->isEnabled());
    EXPECT_TRUE(w->cmdImportarTodo()->isEnabled());
    // The browser went to the file and described it.
    EXPECT_TRUE(w->txtInfo()->toPlainText().contains(QStringLiteral("Descripción: dos veces")));
    EXPECT_TRUE(w->cmdAñadir()->isEnabled());

    // From the browser, the queued path is selected with a notice.
    w->lstMultiple()->setCurrentRow(-1);
    // Nothing is added. With no row current beforehand, landing on row 0 shows that the first of
    // the two equal rows was looked up and selected.
    w->cmdAñadir()->click();
    EXPECT_EQ(w->lstMultiple()->count(), 2);
    EXPECT_EQ(w->lstMultiple()->currentRow(), 0);
    EXPECT_EQ(Pedidas(TipoPeticion::Mensaje, QStringLiteral("El paquete seleccionado ya está")).size(), 1u);

    // A dropped file that is no package is queued; its folder is shown.
    const QString notas = tmp.Ruta(QStringLiteral("otra/notas.txt"));
    w->AñadirPaqueteLista(notas, QString());
    EXPECT_EQ(w->lstMultiple()->count(), 3);
    EXPECT_EQ(QFileInfo(w->DFB()->Path()), QFileInfo(tmp.Ruta(QStringLiteral("otra"))));
    EXPECT_EQ(w->txtInfo()->toPlainText(), QStringLiteral("Seleccione un paquete para ver su información."));

    // Both queued copies are imported, the note fails on its own.
    respuestaSiNo = RespuestaMsg::Si;
    w->cmdImportarTodo()->click();
    // A path queued twice is imported twice, and the failing third entry does not undo the other
    // two.
    EXPECT_EQ(importados, (QStringList{QStringLiteral("dos veces"), QStringLiteral("dos veces")}));
    const auto lista = Pedidas(TipoPeticion::MuestraLista);
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(lista.size(), 1u);
    ASSERT_FALSE(lista[0].opciones.isEmpty());
    // The failed path carries the "*** " mark and heads the list, although it was queued last.
    EXPECT_EQ(lista[0].opciones[0], QStringLiteral("*** ") + notas);
    EXPECT_TRUE(w->isEnabled());

    // The batch leaves the queue as it was, so row 2 is still the note.
    w->lstMultiple()->setCurrentRow(2);
    w->cmdQuitar()->click();
    EXPECT_EQ(Lineas(w->lstMultiple()), (QStringList{pkg, pkg}));
    // Two rows remain, but none is selected after the removal, so there is nothing for the button
    // to act on.
    EXPECT_FALSE(w->cmdQuitar()->isEnabled());
}

TEST_F(VentanaImportacion, UnaRutaQueLlegaDuranteUnaImportacionSeDescribeAlAcabar)
{
    const QString a = HazPkg(QStringLiteral("primero")), b = HazPkg(QStringLiteral("segundo"));
    auto w = Abre(tmp.Ruta());
    ASSERT_TRUE(Elige(*w, a));
    QString durante;
    bool habilitadaDurante = true;
    bool hecho = false;
    // Called from inside the import that the click below starts; it captures the locals by
    // reference and records how the window looks at that moment.
    alImportar = [&] {
        // Lets the body run once: the exchange returns false the first time and true from then on,
        // so a further call cannot queue the path again.
        if (std::exchange(hecho, true))
            return;
        w->AñadirPaqueteLista(b, QString());
        durante = w->txtInfo()->toPlainText();
        habilitadaDurante = w->isEnabled();
    };
    w->cmdImportar()->click();
    EXPECT_EQ(importados, QStringList{QStringLiteral("primero")});
    // The flag starts as true and the text as empty, so these two checks also fail if the callback
    // never ran.
    EXPECT_FALSE(habilitadaDurante);
    EXPECT_TRUE(durante.contains(QStringLiteral("Descripción: primero")));
    // The path that arrived is queued but not imported; only its description waits for the import
    // to end.
    EXPECT_EQ(Lineas(w->lstMultiple()), QStringList{b});
    EXPECT_TRUE(w->txtInfo()->toPlainText().contains(QStringLiteral("Descripción: segundo")));
    EXPECT_TRUE(w->isEnabled());
    const auto ok = Pedidas(TipoPeticion::Mensaje, QStringLiteral("La importación se realizó correctamente."));
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0].titulo, QStringLiteral("Importar"));
}

TEST_F(VentanaImportacion, LaRutaEscritaSeComprueba)
{
    tmp.Escribe(QStringLiteral("Compartida/Paquetes/x.txt"), "x");
    tmp.Escribe(QStringLiteral("inicio/x.txt"), "x");
    auto w = Abre(tmp.Ruta(QStringLiteral("inicio")));
    const QString antes = w->DFB()->Path();
    // The capitals matter: where the file system distinguishes case, a path changed to lower case
    // would not be found.
    const QString mixta = tmp.Ruta(QStringLiteral("Compartida/Paquetes"));
    // Answers the typed-path question with whatever respuestaRed holds at that moment, so the test
    // changes the variable between clicks; other requests keep their default answers.
    avisos.responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Entrada)
            return respuestaRed;
        return RespuestaPorDefecto(p);
    };
    // An empty answer leaves the browser where it was.
    respuestaRed = QString();
    w->cmdRed()->click();
    EXPECT_EQ(w->DFB()->Path(), antes);
    respuestaRed = tmp.Ruta(QStringLiteral("no/existe"));
    w->cmdRed()->click();
    EXPECT_EQ(w->DFB()->Path(), antes);
    const auto error = Pedidas(TipoPeticion::Mensaje,
                               QStringLiteral("No se pudo realizar la conexión al recurso de red ")
                                   + respuestaRed.toString() + QLatin1Char('.'));
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error[0].estilo, EstiloMsg::Error);
    // The letters keep their case.
    respuestaRed = mixta;
    w->cmdRed()->click();
    EXPECT_EQ(QFileInfo(w->DFB()->Path()), QFileInfo(mixta));
}

} // namespace
