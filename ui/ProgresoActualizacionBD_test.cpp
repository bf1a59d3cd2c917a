// The schema upgrade drives the real progress window.
#include "ui/ProgresoActualizacionBD.h"

#include "data/BasePrueba.h"
#include "data/ControlVersiones.h"
#include "platform/Fuentes.h"
#include "ui/frmStatus.h"

#include <QProgressBar>
#include <gtest/gtest.h>

TEST(ProgresoActualizacionBD, LaActualizacionMuestraUnaYDosBarrasYCierraLaVentana)
{
    RegistraFuentes();
    BasePrueba base(false);
    QString motivo;
    ASSERT_TRUE(base.Abre(&motivo));
    InstalaProgresoActualizacion();
    ContextoDatos().hashContraseña = [](QString&) { return 0; };
    base.bd.Execute(QStringLiteral("insert into Tests (Index, Titulo) values (1, 'T');"));
    base.bd.Execute(QStringLiteral("insert into TestAlum (Index, Test) values (1, 1);"));
    base.bd.Execute(QStringLiteral("insert into TestAlum (Index, Test) values (2, 1);"));

    struct Visto {
        bool visible = false, sinDueño = false;
        QString titulo;
        int valor = -1, barras = 0, maximo2 = 0, maximo = 0;
        bool segundaVisible = false;
    };
    QList<Visto> vistos;
    ContextoDatos().calificaTestAlumno = [&](std::int32_t) {
        FrmStatus& s = FrmStatus::Global();
        vistos.append({s.isVisible(), s.parentWidget() == nullptr, s.windowTitle(), s.Value(), s.NumBars(),
                       s.max2(), s.Max(), s.Bar2()->isVisible()});
    };
    bool actualizar = true;
    CompruebaVersionBD(actualizar);

    ASSERT_EQ(vistos.size(), 2);
    const Visto& v = vistos.first();
    EXPECT_TRUE(v.visible);
    EXPECT_TRUE(v.sinDueño);
    EXPECT_EQ(v.titulo, QStringLiteral("Actualizando base de datos"));
    EXPECT_EQ(v.maximo, 25);
    EXPECT_EQ(v.valor, 17);   // steps 1 to 17 done while the 18th grades
    EXPECT_EQ(v.barras, 2);
    EXPECT_TRUE(v.segundaVisible);
    EXPECT_EQ(v.maximo2, 2);
    EXPECT_FALSE(FrmStatus::Cargado());
    EXPECT_EQ(VersionActualBD().menor, 10);
}
