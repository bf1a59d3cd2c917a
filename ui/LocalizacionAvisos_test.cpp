#include "platform/Avisos.h"
#include "runtime/cLocalize.h"
#include "testsupport/Prueba.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmPideArchivoCarpeta.h"
#include "ui/frmPideFecha.h"
#include "ui/frmStatus.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

namespace {
// A locale held in a map "module|property" → text; keeps the forms it saw.
class LocalizacionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ContextoUI::LocalizadorUI l;
        l.LocalizeForm = [this](QWidget* w) {
            cargados << w->objectName();
            // As the localiser does: the form refills its table.
            QMetaObject::invokeMethod(w, "LocalizeConstants", Qt::DirectConnection, Q_ARG(QString, QStringLiteral("en")));
        };
        l.RemoveForm = [this](QWidget* w) { olvidados << w->objectName(); };
        l.GetProperty = [this](const QString& m, const QString& p, QString& v) {
            const auto it = textos.find(m + QLatin1Char('|') + p);
            if (it == textos.end())
                return false;
            v = it->second;
            return true;
        };
        ContextoUI::PonLocalizador(l);
    }
    void TearDown() override
    {
        ContextoUI::PonLocalizador({});
        ContextoUI::PonMsgBoxLocalizado(false);
        LocalizeConstantsConsultas();
    }

    std::map<QString, QString> textos{
        {"frmPideArchivoCarpeta|Consts(1)", "Select file"},
        {"frmPideArchivoCarpeta|Consts(2)", "Select folder"},
        {"frmMuestraLista|Consts(1)", "(Nothing to show)"},
        {"frmMsgBoxPlus|Consts(1)", "&OK"},
        {"Consultas|Consts(1)", "(No items found)"},
    };
    QStringList cargados, olvidados;
};
} // namespace

TEST_F(LocalizacionTest, VentanasYMensajesDelLocale)
{
    {
        FrmMuestraLista f;
        f.Carga({}, QString());
        EXPECT_EQ(f.Lista()->item(0)->text(), QStringLiteral("(Nothing to show)"));
        FrmPideFecha d;
    }
    EXPECT_EQ(cargados, (QStringList{"frmMuestraLista", "frmPideFecha"}));
    EXPECT_TRUE(olvidados.contains(QStringLiteral("frmMuestraLista")));
    EXPECT_TRUE(olvidados.contains(QStringLiteral("frmPideFecha")));

    AvisosDePrueba avisos;
    QString titulo;
    FrmPideArchivoCarpeta::Mostrar(QString(), QString(), titulo, QStringLiteral("pkg"));
    EXPECT_EQ(titulo, QStringLiteral("Select file"));
    FrmPideArchivoCarpeta::MostrarDir(QString(), QString(), QString());
    EXPECT_EQ(avisos.pedidas.back().titulo, QStringLiteral("Select folder"));

    LocalizeConstantsConsultas();
    EXPECT_EQ(ConstsConsultas().value(0), QStringLiteral("(No items found)"));
}

TEST_F(LocalizacionTest, MsgBoxSoloDondeSePide)
{
    FrmMsgBoxPlus f;
    f.Carga(QStringLiteral("m"), QString(), 0, QString());
    EXPECT_EQ(f.Botones()[0]->text(), QStringLiteral("&Aceptar"));
    EXPECT_FALSE(cargados.contains(QStringLiteral("frmMsgBoxPlus")));
    ContextoUI::PonMsgBoxLocalizado(true);
    f.Carga(QStringLiteral("m"), QString(), 1, QString());
    EXPECT_EQ(f.Botones()[0]->text(), QStringLiteral("&OK"));
    EXPECT_EQ(f.Botones()[1]->text(), QStringLiteral("&Cancelar"));
}

TEST(LocalizacionReal, ConElLocalizadorDelPrograma)
{
    CarpetaTemporal dir;
    cLocalize loc;
    loc.AppID = QStringLiteral("VelmoraTutor");
    loc.CarpetaPrograma = dir.Ruta();
    const QByteArray datos = cFichero::Compone(
        QStringLiteral("English"),
        {{QStringLiteral("frmMuestraLista"), QStringLiteral("Caption: Errors\r\ncmdCerrar.Caption: &Close\r\nConsts(1): (Nothing to show)\r\n")},
         {QStringLiteral("frmPideArchivoCarpeta"), QStringLiteral("Consts(2): Select folder\r\ncmdCancelar.Caption: &Cancel\r\n")},
         {QStringLiteral("Consultas"), QStringLiteral("Consts(1): (No items found)\r\n")}});
    ASSERT_TRUE(dir.Escribe(QStringLiteral("Locals/VelmoraTutor.en.fc"), datos));
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("en")));
    InstalaLocalizador(&loc);
    {
        AvisosDePrueba avisos;
        FrmPideArchivoCarpeta::MostrarDir(QString(), QString(), QString());
        EXPECT_EQ(avisos.pedidas.back().titulo, QStringLiteral("Select folder"));
        FrmPideArchivoCarpeta f;
        EXPECT_EQ(f.Cancelar()->text(), QStringLiteral("&Cancel"));
        EXPECT_EQ(f.Consts.value(0), QStringLiteral("Seleccionar archivo"));
        EXPECT_EQ(f.Consts.value(1), QStringLiteral("Select folder"));
    }
    {
        FrmMuestraLista f;
        f.Carga({}, QStringLiteral("Errores"));
        EXPECT_EQ(f.Cerrar()->text(), QStringLiteral("&Close"));
        EXPECT_EQ(f.Lista()->item(0)->text(), QStringLiteral("(Nothing to show)"));
    }
    LocalizeConstantsConsultas();
    EXPECT_EQ(ConstsConsultas().value(0), QStringLiteral("(No items found)"));
    // The windows that went are forgotten; back to the built-in texts.
    loc.SelectDefaultLocal();
    LocalizeConstantsConsultas();
    EXPECT_EQ(ConstsConsultas().value(0), QStringLiteral("(No se encontraron elementos)"));
    InstalaLocalizador(nullptr);
    LocalizeConstantsConsultas();
}
