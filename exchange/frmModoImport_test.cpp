/*
 * Checks the import mode dialog by clicking its buttons and then reading the shared mode it edits.
 * That mode outlives a dialog, so the fixture resets it before and after each test, and tests that
 * need a stored choice set it before opening. The student picker is replaced by an answer taken
 * from the fixture, which also counts how often it was asked for.
 */
#include "exchange/frmModoImport.h"

#include "exchange/ModoImportacion.h"
#include "platform/Avisos.h"
#include "students/DialogosAlumnos.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class ModoImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModoImportacionActual() = {};
        avisos.responder = [this](const Peticion& p) -> QVariant {
            // Only the picker request is intercepted; elegido is read on each request, so a test
            // can change the answer between clicks.
            if (p.tipo == TipoPeticion::SelAlumno) {
                ++pickers;
                return elegido;
            }
            return RespuestaPorDefecto(p);
        };
    }
    void TearDown() override { ModoImportacionActual() = {}; }

    std::unique_ptr<frmModoImport> Abre()
    {
        // Only index 5 has a name; any other, such as 9 below, behaves like a student who no
        // longer exists.
        return std::make_unique<frmModoImport>(
            nullptr, [](std::int32_t i) { return i == 5 ? QStringLiteral("Ana Pérez") : QString(); });
    }

    AvisosDePrueba avisos;
    // 0 is what a cancelled picker returns.
    std::int32_t elegido = 0;
    int pickers = 0;
};

TEST_F(ModoImport, LaPrimeraVezMuestraElModoDeProfesores)
{
    auto d = Abre();
    EXPECT_TRUE(d->optProfesores()->isChecked());
    EXPECT_FALSE(d->optAlumnos()->isChecked());
    EXPECT_FALSE(d->cmdSelAlumno()->isEnabled());
    EXPECT_EQ(d->lblAlumno()->text(), QStringLiteral("(Seleccione un alumno)"));
    EXPECT_EQ(d->AlumnoElegido(), 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Modo de importación"));
    EXPECT_EQ(d->cmdSelAlumno()->text(), QString(QChar(0x2026)));
}

TEST_F(ModoImport, AceptarSinAlumnoAbreElSelectorYCancelarloNoCambiaNada)
{
    auto d = Abre();
    d->optAlumnos()->setChecked(true);
    EXPECT_TRUE(d->cmdSelAlumno()->isEnabled());
    // -1 is neither Rejected (0) nor Accepted (1), so it shows that the dialog has not finished.
    int resultado = -1;
    QObject::connect(d.get(), &QDialog::finished, [&](int r) { resultado = r; });
    d->cmdAceptar()->click();
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(resultado, -1); // still open
    EXPECT_FALSE(ModoImportacionActual().ImportarComoAlumnos);
    EXPECT_EQ(ModoImportacionActual().AlumnoImportacion, 0);

    // The second attempt picks a student, so the same click now stores the mode and closes the
    // dialog.
    elegido = 5;
    d->cmdAceptar()->click();
    EXPECT_EQ(pickers, 2);
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_TRUE(ModoImportacionActual().ImportarComoAlumnos);
    EXPECT_EQ(ModoImportacionActual().AlumnoImportacion, 5);
}

TEST_F(ModoImport, VolverAProfesoresConservaElAlumno)
{
    ModoImportacionActual() = {true, 5};
    auto d = Abre();
    EXPECT_TRUE(d->optAlumnos()->isChecked());
    EXPECT_EQ(d->lblAlumno()->text(), QStringLiteral("Ana Pérez"));
    // A student already chosen: no picker on accepting.
    d->optProfesores()->setChecked(true);
    EXPECT_FALSE(d->cmdSelAlumno()->isEnabled());
    d->cmdAceptar()->click();
    EXPECT_EQ(pickers, 0);
    // The mode changes but index 5 survives, and the dialog opened next shows that name again.
    EXPECT_FALSE(ModoImportacionActual().ImportarComoAlumnos);
    EXPECT_EQ(ModoImportacionActual().AlumnoImportacion, 5);
    auto otra = Abre();
    EXPECT_TRUE(otra->optProfesores()->isChecked());
    EXPECT_EQ(otra->lblAlumno()->text(), QStringLiteral("Ana Pérez"));
}

TEST_F(ModoImport, CancelarNoCambiaNadaYUnAlumnoBorradoSeConserva)
{
    ModoImportacionActual() = {true, 9};
    auto d = Abre();
    // Blank rather than the prompt, because the index is 9 and not 0.
    EXPECT_EQ(d->lblAlumno()->text(), QString());
    elegido = 5;
    d->cmdSelAlumno()->click();
    EXPECT_EQ(d->lblAlumno()->text(), QStringLiteral("Ana Pérez"));
    d->cmdCancelar()->click();
    // Student 5 was only on the label, so cancelling leaves the stored 9.
    EXPECT_EQ(ModoImportacionActual().AlumnoImportacion, 9);
    // A picker cancelled keeps the student shown.
    auto otra = Abre();
    elegido = 0;
    otra->cmdSelAlumno()->click();
    EXPECT_EQ(otra->AlumnoElegido(), 9);
    // Index 9 counts as a student even without a name, so accepting goes through and keeps it.
    otra->cmdAceptar()->click();
    EXPECT_TRUE(ModoImportacionActual().ImportarComoAlumnos);
    EXPECT_EQ(ModoImportacionActual().AlumnoImportacion, 9);
}

} // namespace
