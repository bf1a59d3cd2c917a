#include "ui/ListaOrdenada.h"

#include "platform/Avisos.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"
#include "data/DialectoSQLite.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

TEST(ListaOrdenada, OrdenEspañolSinMayusculas)
{
    ListaOrdenada l;
    for (const char* t : {"biología", "Anatomía", "Zoología", "Álgebra", "árbol", "Ñu", "Nube", "Oso"})
        AñadeElemento(&l, QString::fromUtf8(t), 1);
    QStringList orden;
    for (int i = 0; i < l.count(); ++i)
        orden << l.item(i)->text();
    EXPECT_EQ(orden, (QStringList{QStringLiteral("Álgebra"), QStringLiteral("Anatomía"), QStringLiteral("árbol"),
                                  QStringLiteral("biología"), QStringLiteral("Nube"), QStringLiteral("Ñu"),
                                  QStringLiteral("Oso"), QStringLiteral("Zoología")}));
    EXPECT_EQ(ItemData(&l, 0), 1);
}

// The order by sort keys is the engine's text order for every pair, also
// after an entry's text changes.
TEST(ListaOrdenada, ElOrdenPorClavesEsElDelMotor)
{
    const char* textos[] = {"biología", "Biología", "BIOLOGÍA", "Anatomía", "anatomia", "Álgebra", "algebra",
                            "árbol", "Ñu", "nu", "Nube", "Oso", "oso ", "10", "9", "", " a", "a-b", "ab", "Zoología"};
    std::vector<std::unique_ptr<ElementoOrdenado>> e;
    for (const char* t : textos)
        e.push_back(std::make_unique<ElementoOrdenado>(QString::fromUtf8(t)));
    auto compara = [&] {
        for (const auto& a : e)
            for (const auto& b : e)
                EXPECT_EQ(*a < *b, ComparaTextos(a->text(), b->text()) < 0)
                    << a->text().toStdString() << " / " << b->text().toStdString();
    };
    compara();
    e[0]->setText(QStringLiteral("Zzz"));
    e[5]->setData(Qt::DisplayRole, QStringLiteral("aaa"));
    compara();
}

TEST(ListaOrdenada, UnaListaSinOrdenGuardaElDeLlegada)
{
    QListWidget l;
    AñadeElemento(&l, QStringLiteral("b"), 2);
    AñadeElemento(&l, QStringLiteral("a"), 1);
    EXPECT_EQ(l.item(0)->text(), QStringLiteral("b"));
    EXPECT_EQ(ItemData(&l, 1), 1);
}

TEST(DialogosRegistrados, ElProgramaMuestraElDialogoDeSuTipo)
{
    AvisosVentanas ventanas;
    Peticion p;
    p.tipo = QStringLiteral("PruebaDialogo");
    p.valor = QStringLiteral("dato");
    RegistraDialogo(p.tipo, [](const Peticion& q) -> QVariant { return q.valor + QStringLiteral("!"); });
    EXPECT_EQ(ventanas.Pregunta(p).toString(), QStringLiteral("dato!"));
    RegistraDialogo(p.tipo, {});
    EXPECT_EQ(DialogoRegistrado(p.tipo), nullptr);
}
