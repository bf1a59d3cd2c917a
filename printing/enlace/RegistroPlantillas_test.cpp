/*
 * Checks what the registration leaves in the global tables and that header settings survive a trip
 * through the options file. The first tests look at the registry and at the image viewer callback,
 * with and without a viewer set. The later ones remove a header, save, and compare both the file
 * on disk and the options in memory, once with a working file and once with a path that cannot be
 * written. Registry, callbacks and options are shared by the whole process, so a test puts back
 * the viewer, folder or environment variable it changed.
 */
#include "printing/enlace/RegistroPlantillas.h"

#include "platform/Avisos.h"
#include "printing/BasePlantillas.h"
#include "printing/ComunPlantillas.h"
#include "printing/frmEncabezados.h"
#include "questions/VisoresElementos.h"
#include "runtime/Cp1252.h"
#include "runtime/IniFilePlus.h"
#include "shell/Opciones.h"
#include "shell/OpcionesPrueba.h"
#include "shell/RegistroVentanas.h"
#include "testsupport/ArchivoNoEscribible.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

TEST(RegistroPlantillas, VentanasYComando)
{
    RegistraVentanasPlantillas();
    const RegistroVentanas& r = RegistroVentanas::Global();
    EXPECT_NE(r.Accion(QStringLiteral("frmSelForm.MostrarGestiona")), nullptr);
    ASSERT_NE(r.Ventana(QStringLiteral("frmEncabezados")), nullptr);
    EXPECT_EQ(r.Ventana(QStringLiteral("frmEncabezados"))->modo, ModoVentana::Modal);
    const ComandoRegistrado* c = r.Comando(QStringLiteral("Encabezados"));
    ASSERT_NE(c, nullptr);
    DerechosUsuario d;
    d.Imprimir = false;
    EXPECT_FALSE(c->permitido(d));
    d.Imprimir = true;
    EXPECT_TRUE(c->permitido(d));
}

TEST(RegistroPlantillas, VisorSinLaBibliotecaDeImagenes)
{
    RegistraVentanasPlantillas();
    AvisosDePrueba avisos;
    // An empty callback stands for the missing picture library, so the call has to end in a
    // notice; once a viewer is set, the same entry must reach it.
    Visores().MostrarPicture = {};
    Entradas().MostrarPicture(QImage(2, 2, QImage::Format_RGB32));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La función Mostrar imagen no está disponible en esta versión del programa."));
    int vistas = 0;
    Visores().MostrarPicture = [&](const QImage&) { ++vistas; };
    Entradas().MostrarPicture(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_EQ(vistas, 1);
    Visores().MostrarPicture = {};
}

TEST(RegistroPlantillas, QuitarUnEncabezadoSeGuardaComoCero)
{
    RegistraVentanasPlantillas();
    CarpetaTemporal tmp;
    const QString programa = tmp.Ruta(QStringLiteral("programa"));
    QDir().mkpath(programa + QStringLiteral("/Plantillas"));
    ASSERT_TRUE(QFile::copy(CarpetaFuentes() + QStringLiteral("/resources/Plantillas/Velmora.ini"),
                            programa + QStringLiteral("/Plantillas/Velmora.ini")));
    FijaCarpetaPrograma(programa);
    // Kept so that the end of the test can restore the variable, or remove it if it was empty or
    // not set.
    const QByteArray datosAntes = qgetenv("VELMORA_DATOS");
    qputenv("VELMORA_DATOS", tmp.Ruta(QStringLiteral("datos")).toUtf8());
    Opciones() = ValoresOpciones{};
    AbreArchivoOpciones();
    LeeOpciones();
    Entradas().PonEncabezado(QStringLiteral("TestEnc1"), 0, 0);
    Entradas().GuardaOpciones(QString());
    QFile f(RutaOpcionesFijada());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(DeCp1252(f.readAll()).contains(QStringLiteral("TestEnc1=0\r\n")));
    // Wipes the options in memory, so that the values checked next come from reading the file
    // again.
    Opciones() = ValoresOpciones{};
    LeeOpciones();
    // Starts at -1 because 0 is the expected result: a callback that wrote nothing would be
    // noticed.
    std::int32_t c = -1, n = -1;
    ASSERT_TRUE(Entradas().LeeEncabezado(QStringLiteral("TestEnc1"), c, n));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(n, 0);
    IniFilePlus::CloseIniFile();
    FijaCarpetaPrograma({});
    Opciones() = ValoresOpciones{};
    if (datosAntes.isEmpty())
        qunsetenv("VELMORA_DATOS");
    else
        qputenv("VELMORA_DATOS", datosAntes);
}

namespace {
class EncabezadosGuardados : public BasePlantillas { };
} // namespace

// The header choice window closes and the settings cannot be written (a
// folder stands where the file was): the teacher is told why under the
// window's title, the file keeps what it held, and the choice stays for the
// next save.
TEST_P(EncabezadosGuardados, UnGuardadoQueFallaSeAvisa)
{
    RegistraVentanasPlantillas();
    const std::int32_t i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Membrete"));
    const std::int32_t cod = CampoLong(QStringLiteral("Formularios"), QStringLiteral("Cod"), i);
    // The stored form is two numbers with a comma between them, here 77 and the code of the
    // Membrete template; a removed header is stored as a single 0.
    OpcionesPrueba ajustes("[PRINT]\r\nTestEnc1=77," + QByteArray::number(cod) + "\r\n");
    ASSERT_EQ(Opciones().TestEnc1, (ParOpcion{77, cod}));
    const QByteArray antes = ajustes.Disco();
    {
        ArchivoNoEscribible no(ajustes.Ruta(), NoEscribible::CarpetaEnSuLugar);
        ASSERT_TRUE(no.Hecho());
        FrmEncabezados f;
        EXPECT_EQ(f.Etiqueta(0)->text(), QStringLiteral(" Membrete"));
        avisos->Responde(RespuestaMsg::Si);
        f.Quita(0);
        // Drops the confirmation asked by Quita, so that the count below covers just what closing
        // the window reports.
        avisos->pedidas.clear();
        f.reject();
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        ajustes.EsperaAvisoDeFallo(avisos->pedidas[0], QStringLiteral("Encabezados y pies de página"), no.Motivo());
    }
    EXPECT_EQ(ajustes.Disco(), antes);
    EXPECT_EQ(Opciones().TestEnc1, (ParOpcion{0, 0}));
    // The obstacle went away with the inner block, so the choice still held in memory now reaches
    // the file.
    ASSERT_EQ(GuardaOpciones(), 0);
    EXPECT_TRUE(ajustes.Disco().contains("TestEnc1=0\r\n")) << ajustes.Disco().constData();
}

INSTANTIATE_TEST_SUITE_P(Motores, EncabezadosGuardados, ::testing::Values(Motor::Archivo, Motor::Servidor),
                         NombreMotor);
