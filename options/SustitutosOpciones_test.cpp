#include "options/CopiasOpciones.h"
#include "options/HojasOrigenDatos.h"
#include "options/ModulosActualizacion.h"
#include "options/frmOpciones2.h"
#include "platform/Avisos.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

// What a program puts in the options' environment (the configuration
// program does) replaces the pages' own data-source picker, the display
// name of an update module's application and the database of a backup.
TEST(SustitutosOpciones, ElEntornoDelProgramaManda)
{
    EntornoOpciones& e = EntornoDialogoOpciones();
    const EntornoOpciones antes = e;
    const auto vuelve = qScopeGuard([&] { e = antes; });

    e.EligeDSN = [](QWidget*) { return QStringLiteral("Propio"); };
    EXPECT_EQ(EligeDSN(nullptr, QStringLiteral("Otro")), QStringLiteral("Propio"));

    e.NombreAplicacion = [](const QString& id) { return QStringLiteral("<") + id + QStringLiteral(">"); };
    ModuloActualizacion m;
    ASSERT_TRUE(ModuloDeLinea(QStringLiteral("VelmoraLector=1.0,lector.vpk"), m));
    EXPECT_EQ(m.nombre, QStringLiteral("<VelmoraLector>"));

    // No database to copy: nothing is asked and no backup is tried.
    int veces = 0;
    e.BaseCopias = [&]() -> cDatabase* {
        ++veces;
        return nullptr;
    };
    AvisosDePrueba avisos;
    HazBackupPrograma(nullptr);
    RecuperaBackupPrograma(nullptr);
    EXPECT_EQ(veces, 2);
    EXPECT_TRUE(avisos.pedidas.empty());
}
