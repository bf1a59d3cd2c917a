/*
 * Checks the headers dialog with the settings replaced by a map in memory. The fixture points the
 * Entradas() hooks at that map and at a counter of file writes, so the test can preset the pairs,
 * press the actions and see what was stored. The hooks are global and hold the fixture's address,
 * so TearDown clears them.
 */
#include "printing/frmEncabezados.h"

#include "printing/BasePlantillas.h"
#include "printing/ComunPlantillas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <map>

namespace {
class Encabezados : public BasePlantillas {
protected:
    void SetUp() override
    {
        BasePlantillas::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before going on.
        if (IsSkipped())
            return;
        Entradas().LeeEncabezado = [this](const QString& clave, std::int32_t& c, std::int32_t& n) {
            const auto it = pares.find(clave);
            // An unknown key leaves c and n untouched.
            if (it == pares.end())
                return false;
            c = it->second.first;
            n = it->second.second;
            return true;
        };
        Entradas().PonEncabezado = [this](const QString& clave, std::int32_t c, std::int32_t n) {
            pares[clave] = {c, n};
        };
        Entradas().GuardaOpciones = [this](const QString&) { ++guardados; };
    }
    void TearDown() override
    {
        Entradas().LeeEncabezado = {};
        Entradas().PonEncabezado = {};
        Entradas().GuardaOpciones = {};
        BasePlantillas::TearDown();
    }
    std::map<QString, std::pair<std::int32_t, std::int32_t>> pares;
    int guardados = 0;
};
} // namespace

TEST_P(Encabezados, NombresQuitarYGuardarAlCerrar)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Membrete"));
    const std::int32_t cod = CampoLong(QStringLiteral("Formularios"), QStringLiteral("Cod"), i);
    // 77 with cod identifies the row just stored, while 999 is a code that no row has.
    pares = {{"TestEnc1", {77, cod}}, {"TestEnc2", {77, 999}}, {"CorrEnc", {77, cod}}};
    {
        FrmEncabezados f;
        EXPECT_EQ(f.Etiqueta(0)->text(), QStringLiteral(" Membrete"));
        // A template that no longer exists shows none.
        EXPECT_EQ(f.Etiqueta(1)->text(), QStringLiteral(" (ninguno)"));
        EXPECT_EQ(f.Etiqueta(2)->text(), QStringLiteral(" Membrete"));

        avisos->Responde(RespuestaMsg::No);
        // Answering No must leave both the pair and the label's template alone.
        f.Quita(0);
        EXPECT_EQ(pares["TestEnc1"], std::make_pair(77, cod));
        // Yes/No, question icon and No as the default button.
        EXPECT_EQ(avisos->pedidas.back().estilo, 4 + 32 + 256);
        avisos->Responde(RespuestaMsg::Si);
        f.Quita(0);
        EXPECT_EQ(pares["TestEnc1"], std::make_pair(0, 0));
        EXPECT_EQ(f.Etiqueta(0)->text(), QStringLiteral(" (ninguno)"));
        avisos->Responde(RespuestaMsg::Si);
        f.Quita(2);
        EXPECT_EQ(Mensajes().last(), QStringLiteral("¿Desea eliminar el encabezado de los correctores?"));
        EXPECT_EQ(pares["CorrEnc"], std::make_pair(0, 0));

        // Esc closes the window and writes the settings file.
        f.show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&f, &esc);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(guardados, 1);
    }
    // Destroying the dialog after it was closed must not write the file again.
    EXPECT_EQ(guardados, 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, Encabezados, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
