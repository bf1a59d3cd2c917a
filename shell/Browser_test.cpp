/*
 * Checks which addresses reach the desktop, and the two windows that open links or programs. The
 * fixture registers itself as the handler of several URL schemes, so an opened address ends in a
 * list instead of a browser. The creator window is fed first from a replaced data source and then
 * from a test database, and the about window runs with a changed PATH and launcher. These hooks
 * are shared by the whole process, so each one is put back after use.
 */
#include "shell/Browser.h"

#include "data/BasePrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "shell/PruebaShell.h"
#include "shell/frmAcercaDe.h"
#include "testsupport/Prueba.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

// Receives the addresses the desktop is asked to open.
class ReceptorUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    // QDesktopServices calls this by the name given in SetUp, so it must stay a slot called Abre
    // that takes one QUrl.
    void Abre(const QUrl& u) { abiertas << u; }
};

namespace {

class Enlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The schemes that must be refused are registered too: if one got through, it would be
        // recorded and make the test fail instead of opening something.
        for (const char* e : {"http", "https", "mailto", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(e), &receptor, "Abre");
    }
    void TearDown() override
    {
        // The receiver is a member of the fixture, so the handlers are removed before it is
        // destroyed.
        for (const char* e : {"http", "https", "mailto", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(e));
        // A data source set by one test would otherwise answer in the next one, which expects to
        // read the database.
        FrmInfoCreador::FuenteCreadores() = nullptr;
    }
    ReceptorUrls receptor;
    AvisosDePrueba avisos;
};

TEST_F(Enlaces, SoloWebYCorreo)
{
    struct Caso {
        const char* entrada;
        const char* abre; // "" when refused
    } casos[] = {
        {"http://www.ejemplo.es/a?b=1", "http://www.ejemplo.es/a?b=1"},
        {"HTTPS://ejemplo.es", "https://ejemplo.es"},
        {"www.ejemplo.es", "http://www.ejemplo.es"},
        {"  www.ejemplo.es/pagina  ", "http://www.ejemplo.es/pagina"},
        {"ejemplo.es:8080/x", "http://ejemplo.es:8080/x"},
        {"mailto:ana@ejemplo.es", "mailto:ana@ejemplo.es"},
        {"mailto:", "mailto:"},
        {"mailto:ana@ejemplo.es?attach=/etc/passwd", ""},
        {"mailto:ana@ejemplo.es&cc=x@y.z", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://ejemplo.es", ""},
        {"/usr/bin/xterm", ""},
        {"", ""},
        {"http://", ""},
        {"www.ejemplo.es\n-e cosa", ""},
    };
    // Each case checks the returned value and also what arrived, so a refused address that was
    // opened anyway would show.
    for (const Caso& c : casos) {
        receptor.abiertas.clear();
        const bool abierta = AbreEnNavegador(QString::fromUtf8(c.entrada));
        const QString esperada = QString::fromUtf8(c.abre);
        EXPECT_EQ(abierta, !esperada.isEmpty()) << c.entrada;
        if (esperada.isEmpty()) {
            EXPECT_TRUE(receptor.abiertas.isEmpty()) << c.entrada;
        } else {
            ASSERT_EQ(receptor.abiertas.size(), 1) << c.entrada;
            EXPECT_EQ(receptor.abiertas[0].toString(), esperada) << c.entrada;
        }
    }
}

TEST_F(Enlaces, VentanaDelCreador)
{
    // Stands in for the database and knows only creator 7; any other number gives the unknown
    // creator.
    FrmInfoCreador::FuenteCreadores() = [](int n) -> std::optional<DatosCreador> {
        if (n != 7)
            return std::nullopt;
        DatosCreador d;
        // Markup in the name, to check that the label shows it as written and does not render it.
        d.Nombre = QStringLiteral("<b>Colegio</b>");
        d.Provincia = QStringLiteral("Huesca");
        d.Web = QStringLiteral("javascript:alert(1)");
        d.Email = QStringLiteral("secretaria@colegio.es");
        return d;
    };
    FrmInfoCreador desconocido(nullptr, 3);
    EXPECT_EQ(desconocido.lblNombre->text(), QStringLiteral("(creador desconocido)"));
    EXPECT_TRUE(desconocido.lblEmail->text().isEmpty());
    EXPECT_EQ(desconocido.windowTitle(), QStringLiteral("Información del creador"));
    desconocido.ClicEmail(); // the bare "mailto:"
    ASSERT_EQ(receptor.abiertas.size(), 1);
    EXPECT_EQ(receptor.abiertas[0].toString(), QStringLiteral("mailto:"));

    receptor.abiertas.clear();
    FrmInfoCreador v(nullptr, 7);
    EXPECT_EQ(v.lblNombre->text(), QStringLiteral("<b>Colegio</b>"));
    EXPECT_EQ(v.lblNombre->textFormat(), Qt::PlainText);
    EXPECT_EQ(v.lblProvincia->text(), QStringLiteral("Huesca"));
    EXPECT_TRUE(v.lblDir->text().isEmpty());
    // The web address is a script, so the click must open nothing, while the e-mail below still
    // works.
    v.ClicWeb();
    EXPECT_TRUE(receptor.abiertas.isEmpty());
    v.ClicEmail();
    ASSERT_EQ(receptor.abiertas.size(), 1);
    EXPECT_EQ(receptor.abiertas[0].toString(), QStringLiteral("mailto:secretaria@colegio.es"));
}

TEST_F(Enlaces, VentanaDelCreadorLeeLaBaseDeDatos)
{
    BasePrueba base(false);
    QString motivo;
    ASSERT_TRUE(base.Abre(&motivo)) << motivo.toStdString();
    auto rs = base.bd.OpenRecordset(QStringLiteral("Creadores"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Index"))->Value(4242);
    rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("Colegio Ártico"));
    rs->Fields(QStringLiteral("Poblacion"))->Value(QStringLiteral("Jaca"));
    // The province is stored as a number, and the window is expected to show its name, Huesca for
    // 22.
    rs->Fields(QStringLiteral("Provincia"))->Value(22);
    rs->Fields(QStringLiteral("Email"))->Value(QStringLiteral("info@artico.es"));
    rs->Update();
    rs->CloseEx();

    // No data source is set in this test, so the window reads the record just written.
    FrmInfoCreador v(nullptr, 4242);
    EXPECT_EQ(v.lblNombre->text(), QStringLiteral("Colegio Ártico"));
    EXPECT_EQ(v.lblPoblacion->text(), QStringLiteral("Jaca"));
    EXPECT_EQ(v.lblProvincia->text(), QStringLiteral("Huesca"));
    EXPECT_EQ(v.lblEmail->text(), QStringLiteral("info@artico.es"));
    EXPECT_TRUE(v.lblDir->text().isEmpty());
    EXPECT_TRUE(v.lblWeb->text().isEmpty());

    // One past the stored number: there is no such record, so the window must show the unknown
    // creator with empty fields.
    FrmInfoCreador otro(nullptr, 4243);
    EXPECT_EQ(otro.lblNombre->text(), QStringLiteral("(creador desconocido)"));
    EXPECT_TRUE(otro.lblPoblacion->text().isEmpty());
}

TEST_F(Enlaces, AcercaDe)
{
    FrmAcercaDe a(nullptr, QStringLiteral("Velmora Tutor"), TextoVersion(2, 1, 37));
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Acerca de Velmora Tutor"));
    EXPECT_EQ(a.lblTitle->text(), QStringLiteral("Velmora Tutor, versión 2.1.37"));
    EXPECT_EQ(a.lblDescription->text(), QStringLiteral("Creación y edición de tests educativos."));

    // The button shows only with a system information program installed.
    const QByteArray path = qgetenv("PATH");
    CarpetaTemporal bin;
    // PATH points at an empty folder, so programs installed on the machine running the test cannot
    // make the button appear.
    qputenv("PATH", bin.Ruta().toLocal8Bit());
    {
        FrmAcercaDe sin(nullptr, QStringLiteral("Velmora Tutor"), TextoVersion(2, 1, 37));
        EXPECT_TRUE(sin.cmdSysInfo->isHidden());
    }
    // The second name of the list is used, so the search has to go on after missing the first one.
    // The file also needs the execute permission set below.
    QFile programa(bin.Ruta(FrmAcercaDe::ProgramasInfoSistema().value(1)));
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    programa.write("#!/bin/sh\n");
    programa.close();
    programa.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FrmAcercaDe con(nullptr, QStringLiteral("Velmora Tutor"), TextoVersion(2, 1, 37));
    EXPECT_FALSE(con.cmdSysInfo->isHidden());

    QStringList lanzados;
    // Kept so that the real launcher can be put back; the replacement notes the program and
    // answers false, as if it had not started.
    auto anterior = FrmAcercaDe::Lanzador();
    FrmAcercaDe::Lanzador() = [&](const QString& p) {
        lanzados << p;
        return false;
    };
    con.cmdSysInfo->click();
    // The replacement refers to a local list, so it must not stay installed after this test.
    FrmAcercaDe::Lanzador() = anterior;
    qputenv("PATH", path);
    // The launcher receives the full path of the program found, not its bare name.
    EXPECT_EQ(lanzados, QStringList{programa.fileName()});
    // A program that does not start: said so.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La información del sistema no está disponible en este momento."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Velmora Tutor"));
}

} // namespace

#include "Browser_test.moc"
