/*
 * Runs the real SANE source and the acquisition dialog against a temporary configuration, first
 * with no backend and then with SANE's own test backend. The configuration can change halfway
 * because each SANE call starts a new session, which reads it again. The second half needs that
 * backend installed and is skipped otherwise.
 */
#include "media/PruebaImagenes.h"
#include "media/frmAdquirir.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {
// A private SANE configuration: only the backends listed in dll.conf.
class ConfigSANE {
public:
    // SANE reads this variable when it starts, so it has to be set before the first session.
    ConfigSANE() { qputenv("SANE_CONFIG_DIR", dir_.path().toUtf8()); }
    ~ConfigSANE() { qunsetenv("SANE_CONFIG_DIR"); }
    // Replaces the previous list; an empty one leaves SANE without backends.
    void Lista(const QByteArray& backends)
    {
        QFile f(dir_.filePath(QStringLiteral("dll.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(backends);
    }

private:
    QTemporaryDir dir_;
};

class EscanerPrueba : public PruebaImagenes {
protected:
    void SetUp() override
    {
        PruebaImagenes::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here.
        if (IsSkipped())
            return;
        sane = CreaFuenteSANE();
    }
    ConfigSANE config;
    std::unique_ptr<FuenteImagenes> sane;
};
}

TEST_P(EscanerPrueba, SinBackendNoHayDispositivosYConElDePruebaSeEscanea)
{
    config.Lista("");
    EXPECT_TRUE(sane->Dispositivos().empty());
    {
        // The dialog gets its source from the global pointer; the fixture still owns it.
        InstalaFuenteImagenes(sane.get());
        FrmAdquirir d;
        d.Adquirir();
        ASSERT_EQ(Mensajes().size(), 1u);
        EXPECT_TRUE(Mensajes()[0].mensaje.startsWith(QStringLiteral("No se encontró ningún escáner ni cámara.")));
        EXPECT_FALSE(d.BotonImportar()->isEnabled());
    }

    config.Lista("test\n");
    const auto lista = sane->Dispositivos();
    QStringList ids;
    for (const auto& d : lista)
        ids << d.id;
    if (ids.isEmpty())
        GTEST_SKIP() << "SANE's test backend is not installed";
    EXPECT_TRUE(ids.contains(QStringLiteral("sane:test:0")));
    EXPECT_TRUE(ids.contains(QStringLiteral("sane:test:1")));

    // Scripted answers for the dialog: the first device of the list, then a name without
    // extension, which is why the file expected below ends in ".jpg".
    Contesta({{TipoPeticion::Lista, [](const Peticion&) { return 0; }},
              {TipoPeticion::Entrada, [](const Peticion&) { return QStringLiteral("escaneo"); }}});
    FrmAdquirir d;
    d.Adquirir();
    ASSERT_FALSE(d.Adquirida().isNull()) << (Mensajes().empty() ? "" : Mensajes()[0].extendido.toStdString());
    const QSize s = d.Adquirida().size();
    EXPECT_EQ(d.Opcion(0)->text(), QStringLiteral("&Original (%1,%2)").arg(s.width()).arg(s.height()));
    EXPECT_TRUE(d.BotonImportar()->isEnabled());
    d.Importar();
    EXPECT_FALSE(d.Cancelado());
    EXPECT_EQ(d.Destino(), QDir(Carpeta()).filePath(QStringLiteral("escaneo.jpg")));
    EXPECT_TRUE(QFile::exists(d.Destino()));
}

INSTANTIATE_TEST_SUITE_P(Motores, EscanerPrueba, ::testing::Values(Motor::Archivo), NombreMotor);
