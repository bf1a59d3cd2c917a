#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "runtime/cLista.h"
#include "ui/AvisosQt.h"
#include "ui/frmInputBoxPlus.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmPideArchivoCarpeta.h"
#include "ui/frmPideFecha.h"
#include "ui/testdata/DialogosDePrueba.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
class ListaFechaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegistraFuentes(); }
    void TearDown() override { InstalaAvisos(nullptr); }
};

QStringList Lineas(const QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// Every visible control lies wholly inside the window's client area.
void CompruebaDentro(QWidget* w)
{
    const QRect cliente(QPoint(0, 0), w->size());
    for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!c->isVisibleTo(w) || c->isWindow())
            continue;
        EXPECT_TRUE(cliente.contains(c->geometry())) << w->objectName().toStdString() << ": "
                                                     << c->objectName().toStdString();
    }
}
} // namespace

TEST_F(ListaFechaTest, ListaVaciaMuestraUnaLineaGris)
{
    FrmMuestraLista f;
    f.Carga({}, QStringLiteral("Errores"));
    EXPECT_EQ(Lineas(f.Lista()), QStringList{QStringLiteral("(No hay elementos que mostrar)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    f.Carga({QStringLiteral("uno"), QStringLiteral("dos")}, QStringLiteral("Errores"));
    EXPECT_EQ(Lineas(f.Lista()), (QStringList{"uno", "dos"}));
    EXPECT_TRUE(f.Lista()->isEnabled());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Errores"));
}

TEST_F(ListaFechaTest, DobleClicMuestraLaLineaEntera)
{
    AvisosDePrueba avisos;
    FrmMuestraLista f;
    const QString larga = QString(QStringLiteral("x")).repeated(300);
    f.Carga({QStringLiteral("uno"), larga}, QStringLiteral("Errores"));
    // Nothing selected: nothing shown.
    emit f.Lista()->itemDoubleClicked(f.Lista()->item(1));
    EXPECT_TRUE(avisos.pedidas.empty());
    f.Lista()->setCurrentRow(1);
    emit f.Lista()->itemDoubleClicked(f.Lista()->item(1));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, larga);
    EXPECT_EQ(avisos.pedidas[0].estilo, 0);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Errores"));
}

// A long line, with words or one long path, wraps within the list: nothing
// of it lies beyond the list's right edge, and its row is as tall as its lines.
TEST_F(ListaFechaTest, CadaLineaSeVeEntera)
{
    FrmMuestraLista f;
    const QString ruta = QStringLiteral("/home/profesora/Documentos/paquetes-recibidos-del-centro/") +
                         QString(QStringLiteral("subcarpeta/")).repeated(8) + QStringLiteral("Geografía.pkg");
    const QStringList lineas = {
        QStringLiteral("Error 3049 (El paquete «") + ruta
            + QStringLiteral("» está dañado: su base de datos no se puede leer.) durante Importar"),
        ruta,
        QStringLiteral("uno"),
    };
    f.Carga(lineas, QStringLiteral("Lista de errores"));
    f.show();
    QCoreApplication::processEvents();
    QListWidget* l = f.Lista();
    l->doItemsLayout();
    EXPECT_EQ(l->horizontalScrollBar()->maximum(), 0);
    const int alto = l->visualItemRect(l->item(2)).height();
    for (int i = 0; i < l->count(); ++i) {
        SCOPED_TRACE(i);
        const QRect r = l->visualItemRect(l->item(i));
        EXPECT_LE(r.right(), l->viewport()->width());
        // As many text lines as the text needs at that width.
        const int necesita = QFontMetrics(l->font())
                                 .boundingRect(QRect(0, 0, r.width() - 8, 100000),
                                               Qt::TextWordWrap | Qt::TextWrapAnywhere, l->item(i)->text())
                                 .height();
        EXPECT_GE(r.height(), necesita);
        if (i < 2)
            EXPECT_GT(r.height(), 2 * alto);
    }
}

TEST_F(ListaFechaTest, ListaPorLaCosturaYVentanaReal)
{
    cLista l;
    l.AddItem(QStringLiteral("No se pudo copiar «foto1.jpg»."));
    l.AddItem(QStringLiteral("La pregunta 12 no tiene respuesta correcta."));
    {
        AvisosDePrueba avisos;
        FrmMuestraLista::Mostrar(l, QStringLiteral("Errores de la exportación"));
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::MuestraLista);
        EXPECT_EQ(avisos.pedidas[0].opciones.size(), 2);
    }
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    QStringList vistas;
    AlAbrirseDialogo([&](QDialog* d) {
        vistas = Lineas(d->findChild<QListWidget*>(QStringLiteral("lstLista")));
        GuardaCaptura(d, QStringLiteral("frmMuestraLista"));
        PulsaTecla(d, Qt::Key_Escape);
    });
    FrmMuestraLista::Mostrar(l, QStringLiteral("Errores de la exportación"));
    EXPECT_EQ(vistas.size(), 2);
}

TEST_F(ListaFechaTest, FechaCancelarDejaLaFecha)
{
    const QDateTime original(QDate(2026, 3, 9), QTime(10, 30));
    {
        AvisosDePrueba avisos;
        bool cancelado = false;
        QDateTime f = original;
        FrmPideFecha::Mostrar(cancelado, f, QStringLiteral("Fecha de alta"), QStringLiteral("Nueva fecha:"));
        EXPECT_TRUE(cancelado);
        EXPECT_EQ(f, original);
        EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::Fecha);
        EXPECT_EQ(avisos.pedidas[0].extra.value(QString::fromLatin1(kPeticionFecha)).toDate(), original.date());

        avisos.Responde(QDate(2026, 4, 1));
        FrmPideFecha::Mostrar(cancelado, f, QString(), QString());
        EXPECT_FALSE(cancelado);
        EXPECT_EQ(f, QDateTime(QDate(2026, 4, 1), QTime(10, 30)));
    }
    AvisosVentanas ventanas;
    InstalaAvisos(&ventanas);
    for (int modo = 0; modo < 4; ++modo) {
        SCOPED_TRACE(modo);
        AlAbrirseDialogo([&](QDialog* d) {
            auto* dt = d->findChild<QDateEdit*>(QStringLiteral("dtFecha"));
            EXPECT_EQ(dt->date(), original.date());
            dt->setDate(QDate(2025, 12, 24));
            if (modo == 0) {
                GuardaCaptura(d, QStringLiteral("frmPideFecha"));
                PulsaTecla(d, Qt::Key_Return);
            } else if (modo == 1) {
                PulsaTecla(d, Qt::Key_Escape);
            } else if (modo == 2) {
                CierraPorSistema(d);
            } else {
                d->findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
            }
        });
        bool cancelado = false;
        QDateTime f = original;
        FrmPideFecha::Mostrar(cancelado, f, QStringLiteral("Alta en el grupo"),
                              QStringLiteral("Escriba la fecha en que el alumno entró en el grupo."));
        EXPECT_EQ(cancelado, modo != 0);
        EXPECT_EQ(f.date(), modo == 0 ? QDate(2025, 12, 24) : original.date());
    }
}

TEST_F(ListaFechaTest, InstruccionesLargasAlarganLaVentana)
{
    FrmPideFecha f;
    f.Carga(QDate(2026, 1, 1), QStringLiteral("t"), QStringLiteral("Corta."));
    const int bajo = f.height();
    EXPECT_EQ(bajo, f.Cancelar()->geometry().bottom() + 1 + 8);
    f.Carga(QDate(2026, 1, 1), QStringLiteral("t"), QString(QStringLiteral("Una instrucción larga. ")).repeated(12));
    EXPECT_GT(f.height(), bajo);
    EXPECT_EQ(f.Selector()->y(), f.Instrucciones()->geometry().bottom() + 1 + 8);
    EXPECT_EQ(f.height(), f.Selector()->geometry().bottom() + 1 + 8);
}

TEST_F(ListaFechaTest, LosControlesCabenEnCadaVentana)
{
    FrmMsgBoxPlus m;
    m.Carga(QStringLiteral("Mensaje"), QStringLiteral("a\r\nb"), 3 + 32, QString());
    CompruebaDentro(&m);
    FrmInputBoxPlus i;
    i.Carga(QStringLiteral("p"), QStringLiteral("d"), QString(), QString(), false);
    CompruebaDentro(&i);
    FrmPideArchivoCarpeta a;
    a.Carga(QString(), QString(), QString(), QString(), {}, false);
    CompruebaDentro(&a);
    FrmMuestraLista l;
    l.Carga({}, QString());
    CompruebaDentro(&l);
    FrmPideFecha f;
    f.Carga(QDate(2026, 1, 1), QString(), QStringLiteral("x"));
    CompruebaDentro(&f);
}
