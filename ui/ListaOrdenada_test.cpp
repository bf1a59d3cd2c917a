#include "ui/ListaOrdenada.h"

#include "platform/Avisos.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"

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
