/*
 * Drives the new-student wizard by clicking its buttons and filling its fields, then checks the
 * page reached, the messages asked for and the rows stored. The fixture puts a fake Rondaxo reader
 * in place, fixes the drawn password and creates two groups, one of them with a folder in its
 * programme. Messages go through avisos, which records each request and gives the answer a test
 * has set, so no test waits for a person. Without the link the pages run 0, 2, 4, 5; with it page
 * 3 comes after page 0, and importing adds page 1 before the data. The suite runs once per
 * database engine.
 */
#include "students/frmAsistenteNuevoAlumno.h"

#include "platform/Fuentes.h"
#include "shell/ArranqueTutor.h"
#include "shell/Opciones.h"
#include "students/AlumnosPrueba.h"
#include "students/DialogosAlumnos.h"
#include "testsupport/Prueba.h"
#include "ui/frmMsgBoxPlus.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Stands in for the Rondaxo database: a test sets either the rows to hand back or a reason to
// fail, and can read how often it was asked.
class LectorFalso : public LectorRondaxo {
public:
    std::vector<FilaRondaxo> Lee(const QString&) override
    {
        // Counted before the throw, so failed reads count as well.
        ++lecturas;
        if (!motivo.isEmpty()) throw ErrorRondaxo(motivo.toStdString());
        return filas;
    }
    std::vector<FilaRondaxo> filas;
    QString motivo;
    int lecturas = 0;
};

// Builds a raw row as the source would hold it: capitals, a postcode without its leading zero,
// dots in the identity number and a small letter. The import test relies on this raw shape to see
// the wizard tidy it, for example 8001 into 08001 and 12.345.678 with z into 12345678Z.
FilaRondaxo FilaR(const QString& nombre, const QString& ap1, const QString& num, int secc,
                 QDateTime alta = QDateTime(QDate(2004, 1, 10), QTime(0, 0)))
{
    FilaRondaxo f;
    f.fechaAlta = alta;
    f.alumno = QStringLiteral("1");
    f.numAlumno = num;
    f.seccion = secc;
    f.nombre = nombre;
    f.apellido1 = ap1;
    f.apellido2 = QStringLiteral("LOPEZ");
    f.domicilio = QStringLiteral("CALLE MAYOR");
    f.numero = QStringLiteral("12");
    f.cp = QStringLiteral("8001");
    f.dni = QStringLiteral("12.345.678");
    f.nifLetra = QStringLiteral("z");
    return f;
}

class Asistente : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // The base class may skip the test. GoogleTest still runs TearDown then, so TearDown must
        // cope with a fixture that stopped here.
        if (IsSkipped()) return;
        // The wizard reaches the reader through this pointer, so TearDown takes it out again
        // before the member is destroyed.
        InstalaLectorRondaxo(&lector);
        // A fixed draw makes the password predictable: 42, which the closing message shows as
        // 0042.
        FijaSorteoClave([] { return std::int16_t(42); });
        ga = Grupo(QStringLiteral("A"));
        gb = Grupo(QStringLiteral("B"));
        // Only B has a folder in its programme, so a row in CarpetaEspera shows that joining B
        // handed its folder out.
        AlPrograma(gb, cb = Carpeta(QStringLiteral("Carpeta B")));
    }
    void TearDown() override
    {
        InstalaLectorRondaxo(nullptr);
        AlumnosPrueba::TearDown();
    }
    // The wizard is created but not shown; the tests click its buttons directly. The two flags
    // switch on the Rondaxo pages and the choice of several groups.
    std::unique_ptr<FrmAsistenteNuevoAlumno> Abre(bool enlazado, bool cursos = false)
    {
        auto f = std::make_unique<FrmAsistenteNuevoAlumno>(nullptr, enlazado ? 1 : 0, cursos ? 1 : 0);
        return f;
    }
    // Selects the groups by name (and nothing else).
    void Grupos(FrmAsistenteNuevoAlumno& f, const QStringList& nombres)
    {
        // Sets the state of every row, so a selection the page opened with is dropped too, and an
        // empty list of names leaves nothing selected.
        for (int i = 0; i < f.lstGrupos()->count(); ++i)
            f.lstGrupos()->item(i)->setSelected(nombres.contains(f.lstGrupos()->item(i)->text()));
    }
    // Pages 0 → 2, the data, → 4, the groups, → 5.
    void HastaElFinal(FrmAsistenteNuevoAlumno& f, const QString& nombre, const QString& nif,
                      const QStringList& grupos = {QStringLiteral("A")})
    {
        // Expects a wizard on page 0 without the Rondaxo link, since with it the first click leads
        // to page 3. A failed ASSERT leaves this helper but not the calling test, which runs on
        // from whatever page was reached.
        f.cmdSiguiente()->click();
        ASSERT_EQ(f.Pagina(), 2);
        f.txtNombre()->setText(nombre);
        f.txtNIF()->setText(nif);
        f.cmdSiguiente()->click();
        ASSERT_EQ(f.Pagina(), 4);
        Grupos(f, grupos);
        f.cmdSiguiente()->click();
        ASSERT_EQ(f.Pagina(), 5);
    }
    // Message texts in the order they were asked for, so last() is the newest. At least one
    // message must have been recorded before last() is called.
    QStringList Textos() const
    {
        QStringList r;
        for (const auto& p : avisos->pedidas) r << p.mensaje;
        return r;
    }

    LectorFalso lector;
    std::int32_t ga = 0, gb = 0, cb = 0;
};

// Walks the whole unlinked path, including one step back, and then checks the stored record.
TEST_P(Asistente, SinEnlacePaginas0245)
{
    auto f = Abre(false);
    EXPECT_EQ(f->Pagina(), 0);
    EXPECT_FALSE(f->cmdAnterior()->isEnabled());
    EXPECT_TRUE(f->cmdSiguiente()->isDefault());
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 2);
    // The data page opens on the name, past the page's heading.
    EXPECT_EQ(f->focusWidget(), f->txtNombre());
    f->cmdAnterior()->click();
    EXPECT_EQ(f->Pagina(), 0);
    // The number is typed without its letter. The check letter comes from the remainder by 23:
    // 12345678 leaves 14, which stands for Z, so 12345678Z is what must be stored.
    HastaElFinal(*f, QStringLiteral("Luis"), QStringLiteral("12345678"));
    EXPECT_TRUE(f->cmdFinalizar()->isEnabled());
    EXPECT_FALSE(f->cmdSiguiente()->isEnabled());
    EXPECT_TRUE(f->cmdFinalizar()->isDefault());
    f->cmdFinalizar()->click();
    EXPECT_FALSE(f->Cancelado());
    EXPECT_EQ(Textos().last(), QStringLiteral("La clave del alumno agregado es 0042. Más adelante podrá consultarla o "
                                              "cambiarla en el diálogo Propiedades del alumno."));
    // Indice() gives the key of the new student once Finalizar has saved it; the checks below read
    // the record back through it.
    const auto a = f->Indice();
    EXPECT_EQ(CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("NIF"), a), QStringLiteral("12345678Z"));
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Clave"), a), 42);
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), a), ga);
    // Without the link the reader must not be touched at all.
    EXPECT_EQ(lector.lecturas, 0);
}

// Two bad postcodes keep the wizard on the data page, each with its own message, before a good one
// lets it go on.
TEST_P(Asistente, CodigoPostalYProvincia)
{
    auto f = Abre(false);
    f->cmdSiguiente()->click();
    f->txtNombre()->setText(QStringLiteral("Luis"));
    f->txtNIF()->setText(QStringLiteral("12345678Z"));
    // Five digits but below 01000, so it is the range that fails here, not the length.
    f->txtCP()->setText(QStringLiteral("00999"));
    avisos->Responde(RespuestaMsg::Aceptar);
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 2);
    EXPECT_EQ(Textos().last(), QStringLiteral("El código postal debe ser un número de cinco cifras entre 01000 y 52999."));
    // Four digits: 8001 is not completed to 08001 when typed by hand, unlike a postcode that is
    // imported.
    f->txtCP()->setText(QStringLiteral("8001"));
    f->cmdSiguiente()->click();
    EXPECT_EQ(Textos().last(), QStringLiteral("El código postal debe tener cinco cifras."));
    f->txtCP()->setText(QStringLiteral("08001"));
    // A typed postcode does not choose the province: 08 leaves the box on its first entry, and 0
    // is stored below.
    EXPECT_EQ(f->cmbProv()->currentIndex(), 0);
    EXPECT_EQ(f->cmbProv()->currentText(), QStringLiteral("(Seleccione una provincia)"));
    // In this list position 8 also carries the value 8, the same number as the first two digits of
    // 08001.
    EXPECT_EQ(f->cmbProv()->itemData(8).toInt(), 8);
    f->cmdSiguiente()->click();
    ASSERT_EQ(f->Pagina(), 4);
    // The group page is left just as it opened, so whatever it selects at the start has to be
    // enough to go on.
    f->cmdSiguiente()->click();
    f->cmdFinalizar()->click();
    const auto a = f->Indice();
    // The postcode is stored as a number, so its leading zero is gone: 08001 becomes 8001.
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("CP"), a), 8001);
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Provincia"), a), 0);
}

// Goes through the refusals of the data page in turn: no name, a NIF already in use, a wrong
// letter and no NIF.
TEST_P(Asistente, NIFVacioRepetidoOIncorrecto)
{
    Alumno(QStringLiteral("Otro"), QStringLiteral("12345678Z"));
    auto f = Abre(false);
    f->cmdSiguiente()->click();
    // Name and NIF are both empty here, and the message about the name comes first.
    f->cmdSiguiente()->click();
    EXPECT_EQ(Textos().last(), QStringLiteral("Debe introducir el nombre del alumno."));
    EXPECT_EQ(f->Pagina(), 2);
    f->txtNombre()->setText(QStringLiteral("Luis"));
    // The letter is added before the search for duplicates. Without that, 12345678 would not match
    // the stored 12345678Z; the box keeps the completed form.
    f->txtNIF()->setText(QStringLiteral("12345678"));
    f->cmdSiguiente()->click();
    EXPECT_EQ(Textos().last(), QStringLiteral("Ya existe en la base de datos un alumno con ese NIF. El NIF debe ser único."));
    EXPECT_EQ(f->txtNIF()->text(), QStringLiteral("12345678Z"));
    // The right letter for this number is Z, so A fails the letter check before uniqueness
    // matters.
    f->txtNIF()->setText(QStringLiteral("12345678A"));
    f->cmdSiguiente()->click();
    EXPECT_EQ(Textos().last(), QStringLiteral("El NIF introducido no es correcto. La letra de validación no es correcta."));
    EXPECT_EQ(f->Pagina(), 2);
    // An empty NIF is a question, not a refusal: No stays on the page and Si goes on.
    f->txtNIF()->clear();
    avisos->Responde(RespuestaMsg::No);
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 2);
    EXPECT_EQ(avisos->pedidas.back().estilo, 292);
    avisos->Responde(RespuestaMsg::Si);
    f->cmdSiguiente()->click();
    ASSERT_EQ(f->Pagina(), 4);
    f->cmdSiguiente()->click();
    f->cmdFinalizar()->click();
    // QString treats null and empty text as equal, so either form of a missing NIF passes.
    EXPECT_EQ(CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("NIF"), f->Indice()), QString());
}

// Every sentence of the wizard's pages ends as a sentence does.
TEST_P(Asistente, CadaTextoAcabaEnPunto)
{
    // Both flags are on so that the labels worded for the link and for courses are the ones
    // examined.
    auto f = Abre(true, true);
    QStringList sinPunto;
    // findChildren also reaches labels on pages not in view. Word wrap picks out the running text,
    // leaving short field captions aside, and a closing bracket or colon is accepted besides the
    // full stop.
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->wordWrap() && !l->text().isEmpty() && !l->text().endsWith(u'.') && !l->text().endsWith(u')')
            && !l->text().endsWith(u':'))
            sinPunto << l->text();
    // The offending texts are joined into the failure message, so one run lists them all.
    EXPECT_TRUE(sinPunto.isEmpty()) << sinPunto.join(u'\n').toStdString();
}

// With courses on, a student can join several groups at once; one of them becomes the main group
// in Alumnos.
TEST_P(Asistente, ConCursosDosGrupos)
{
    auto f = Abre(false, true);
    EXPECT_EQ(f->Label9()->text().left(22), QStringLiteral("Seleccione el o los gr"));
    // The names are given as B, A, but they are only looked up in the list, so their order here
    // has no effect. The result is A as main group and rows for A and then B.
    HastaElFinal(*f, QStringLiteral("Luis"), QStringLiteral("12345678Z"), {QStringLiteral("B"), QStringLiteral("A")});
    f->dtMatricula()->setDate(QDate(2004, 2, 1));
    f->cmdFinalizar()->click();
    const auto a = f->Indice();
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), a), ga);
    EXPECT_EQ(Columna(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1 order by Index;").arg(a)),
              (QList<std::int32_t>{ga, gb}));
    // Both memberships must be active and carry the chosen enrolment date at midnight, hence a
    // count of 2.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno where Alumno = %1 and Matricula = %2 and Activo <> 0;")
                         .arg(a)
                         .arg(bd().Cita(QDateTime(QDate(2004, 2, 1), QTime(0, 0))))),
              2);
    // Exactly one folder is waiting, the one in B's programme; A has none to give.
    EXPECT_EQ(Columna(QStringLiteral("select Carpeta from CarpetaEspera where Alumno = %1;").arg(a)), QList<std::int32_t>{cb});
}

// The entry for students without a group cannot stand beside a real group, so the wizard asks
// whether to drop it.
TEST_P(Asistente, ConCursosElGrupoPropioConOtro)
{
    auto f = Abre(false, true);
    f->cmdSiguiente()->click();
    f->txtNombre()->setText(QStringLiteral("Luis"));
    f->txtNIF()->setText(QStringLiteral("12345678Z"));
    f->cmdSiguiente()->click();
    Grupos(*f, {QStringLiteral("(Alumnos sin grupo)"), QStringLiteral("B")});
    avisos->Responde(RespuestaMsg::No);
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 4);
    // No changes nothing: both rows stay selected and the question can come up again.
    EXPECT_EQ(f->lstGrupos()->selectedItems().size(), 2);
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("El alumno no puede estar en (Alumnos sin grupo) a la vez "
                                                             "que está matriculado en otros grupos. ¿Desea continuar?"));
    EXPECT_EQ(avisos->pedidas.back().extendido, QStringLiteral("Si continua, se quitará la marca de (Alumnos sin grupo)."));
    avisos->Responde(RespuestaMsg::Si);
    f->cmdSiguiente()->click();
    ASSERT_EQ(f->Pagina(), 5);
    f->cmdFinalizar()->click();
    const auto a = f->Indice();
    // After Si only B is left, both as the single membership row and as the main group.
    EXPECT_EQ(Columna(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1;").arg(a)), QList<std::int32_t>{gb});
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), a), gb);
}

// An empty selection is refused; the longer text points to the entry for students without a group.
TEST_P(Asistente, SinGrupoElegido)
{
    auto f = Abre(false, true);
    f->cmdSiguiente()->click();
    f->txtNombre()->setText(QStringLiteral("Luis"));
    f->txtNIF()->setText(QStringLiteral("12345678Z"));
    f->cmdSiguiente()->click();
    Grupos(*f, {});
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 4);
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("Debe seleccionar al menos un grupo de la lista."));
    EXPECT_EQ(avisos->pedidas.back().extendido,
              QStringLiteral("Si no quiere matricular al alumno en ningún curso, seleccione (Alumnos sin grupo)."));
}

// First checks how Mostrar turns an answer into its two output arguments, and then that cancelling
// a real wizard stores nothing.
TEST_P(Asistente, CancelarTrasUnExito)
{
    // The request for the wizard is answered with 31 as if a student with that key had been
    // created, so Mostrar opens no window here.
    avisos->responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::AsistenteNuevoAlumno) return 31;
        return RespuestaPorDefecto(p);
    };
    bool cancelar = true;
    std::int32_t index = 0;
    frmAsistenteNuevoAlumno::Mostrar(cancelar, index);
    EXPECT_FALSE(cancelar);
    EXPECT_EQ(index, 31);
    avisos->responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    // An empty QVariant means cancelled: cancelar turns true, while index keeps the 31 from the
    // earlier call.
    avisos->Responde(QVariant());
    frmAsistenteNuevoAlumno::Mostrar(cancelar, index);
    EXPECT_TRUE(cancelar);
    EXPECT_EQ(index, 31);
    auto f = Abre(false);
    f->cmdSiguiente()->click();
    f->cmdCancelar()->click();
    EXPECT_TRUE(f->Cancelado());
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos;")), 0);
}

// Saving must be all or nothing: an exception during the save may leave no student, membership or
// waiting folder behind.
TEST_P(Asistente, UnFalloAlFinalizarNoDejaAlumno)
{
    // The hook throws from inside the save, and its text has to reach the user unchanged.
    FijaPruebaGuardaAlumno([](std::int32_t) { throw std::runtime_error("sin conexión"); });
    auto f = Abre(false);
    // Group B is chosen because a student in B is also due a folder, so all three tables are at
    // stake.
    HastaElFinal(*f, QStringLiteral("Luis"), QStringLiteral("12345678Z"), {QStringLiteral("B")});
    f->cmdFinalizar()->click();
    EXPECT_TRUE(f->Cancelado());
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos;")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno;")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera;")), 0);
    EXPECT_EQ(Textos().last(), QStringLiteral("sin conexión"));
}

// Follows an import from the list of students to the stored record, with two students of the same
// name and a change of mind halfway.
TEST_P(Asistente, ImportarDeRondaxo)
{
    // Two rows fall in 2004 and one on the last day of 2003. The page opens on 2004, so only the
    // two equal names are listed.
    lector.filas = {FilaR(QStringLiteral("JUAN"), QStringLiteral("GARCIA"), QStringLiteral("7,1*"), 2),
                    FilaR(QStringLiteral("JUAN"), QStringLiteral("GARCIA"), QStringLiteral("8"), 3),
                    FilaR(QStringLiteral("EVA"), QStringLiteral("ALONSO"), QStringLiteral("9"), 1,
                         QDateTime(QDate(2003, 12, 31), QTime(18, 0)))};
    lector.filas[1].dni = QStringLiteral("87654321");
    lector.filas[1].nifLetra = QStringLiteral("x");
    auto f = Abre(true);
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 3);
    EXPECT_TRUE(f->optImportar()->isChecked());
    f->cmdSiguiente()->click();
    ASSERT_EQ(f->Pagina(), 1);
    EXPECT_EQ(f->cmbFecha()->currentText(), QStringLiteral("2004"));
    EXPECT_EQ(f->cmbFecha()->itemText(0), QStringLiteral("1995"));
    ASSERT_EQ(f->lstAlumnos()->count(), 2);
    EXPECT_EQ(f->lstAlumnos()->item(0)->text(), QStringLiteral("GARCIA LOPEZ, JUAN"));
    EXPECT_EQ(f->lstAlumnos()->item(1)->text(), QStringLiteral("GARCIA LOPEZ, JUAN"));
    // No row is selected when the page opens, so going on is refused.
    f->cmdSiguiente()->click();
    EXPECT_EQ(Textos().last(), QStringLiteral("Debe seleccionar un alumno de la lista."));
    // The second equal name leads to its own row.
    const int fila8 = f->lstAlumnos()->item(0)->data(Qt::UserRole).toInt() == 1 ? 0 : 1;
    // Each entry's data is its position in the rows read. Position 1 is the student with number 8,
    // and looking it up this way avoids relying on how two equal names are sorted.
    f->lstAlumnos()->setCurrentRow(fila8);
    f->cmdSiguiente()->click();
    ASSERT_EQ(f->Pagina(), 2);
    // The small x from the source is turned into a capital.
    EXPECT_EQ(f->txtNIF()->text(), QStringLiteral("87654321X"));
    EXPECT_EQ(f->Num(), 8);
    EXPECT_EQ(f->Secc(), 3);
    // Capitals become normal name case, and first name and surnames are joined in one box. The
    // street and its number are joined likewise.
    EXPECT_EQ(f->txtNombre()->text(), QStringLiteral("Juan Garcia Lopez"));
    EXPECT_EQ(f->txtDir()->text(), QStringLiteral("Calle Mayor 12"));
    // The four digits are filled up to five, and the first two, 08, choose province 8.
    EXPECT_EQ(f->txtCP()->text(), QStringLiteral("08001"));
    EXPECT_EQ(f->cmbProv()->currentData().toInt(), 8);
    // An edited name survives back and forth.
    f->txtNombre()->setText(QStringLiteral("Juanito"));
    f->cmdAnterior()->click();
    EXPECT_EQ(f->Pagina(), 1);
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->txtNombre()->text(), QStringLiteral("Juanito"));
    // Another student replaces every field; "," and "*" in his number.
    f->cmdAnterior()->click();
    // With two rows, 1 - fila8 is the other one. Choosing it empties the data page at once, and
    // the next step forward fills it from the new row.
    f->lstAlumnos()->setCurrentRow(1 - fila8);
    EXPECT_EQ(f->txtNombre()->text(), QString());
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->txtNombre()->text(), QStringLiteral("Juan Garcia Lopez"));
    EXPECT_EQ(f->txtNIF()->text(), QStringLiteral("12345678Z"));
    // The number in the source was "7,1*", which is read as 7.
    EXPECT_EQ(f->Num(), 7);
    EXPECT_EQ(f->Secc(), 2);
    f->cmdSiguiente()->click();
    f->cmdSiguiente()->click();
    f->cmdFinalizar()->click();
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Num"), f->Indice()), 7);
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Secc"), f->Indice()), 2);
}

// An empty year still shows one line saying so, with the list disabled, and that line must not
// pass for a student.
TEST_P(Asistente, UnAñoSinAlumnosYElDiciembre)
{
    // 18:00 on 31 December must still count as 2003, so the last day of a year belongs to it up to
    // the evening.
    lector.filas = {FilaR(QStringLiteral("EVA"), QStringLiteral("ALONSO"), QStringLiteral("9"), 1,
                         QDateTime(QDate(2003, 12, 31), QTime(18, 0)))};
    auto f = Abre(true);
    f->cmdSiguiente()->click();
    f->cmdSiguiente()->click();
    ASSERT_EQ(f->Pagina(), 1);
    ASSERT_EQ(f->lstAlumnos()->count(), 1);
    EXPECT_EQ(f->lstAlumnos()->item(0)->text(), QStringLiteral("(No hay alumnos en este año)"));
    EXPECT_FALSE(f->lstAlumnos()->isEnabled());
    f->cmdSiguiente()->click();
    // A different message from the one for a forgotten selection, as here there is nobody to
    // select.
    EXPECT_EQ(Textos().last(), QStringLiteral("Debe seleccionar un año en el que haya alumnos."));
    f->cmbFecha()->setCurrentText(QStringLiteral("2003"));
    ASSERT_TRUE(f->lstAlumnos()->isEnabled());
    EXPECT_EQ(f->lstAlumnos()->item(0)->text(), QStringLiteral("ALONSO LOPEZ, EVA"));
}

// A failed read is reported but does not end the wizard: the user can go back and enroll the
// student by hand.
TEST_P(Asistente, InscribirYErrorDeLectura)
{
    lector.motivo = QStringLiteral("A la tabla ALUMNOS le falta la columna TELEFONO2");
    auto f = Abre(true);
    f->cmdSiguiente()->click();
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 1);
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("No se pudo acceder a la base de datos de Rondaxo."));
    // The reader's own reason goes into the longer text, below the general message.
    EXPECT_EQ(avisos->pedidas.back().extendido, lector.motivo);
    f->cmdAnterior()->click();
    EXPECT_EQ(f->Pagina(), 3);
    f->optInscribir()->click();
    // With enrolling chosen, page 3 leads straight to page 2, and going back from there skips the
    // import page as well.
    f->cmdSiguiente()->click();
    EXPECT_EQ(f->Pagina(), 2);
    f->cmdAnterior()->click();
    EXPECT_EQ(f->Pagina(), 3);
    f->cmdSiguiente()->click();
    f->txtNombre()->setText(QStringLiteral("Nuevo"));
    // A foreigner's number: X counts as 0, so 01234567 is divided by 23, leaving 19, which stands
    // for L.
    f->txtNIF()->setText(QStringLiteral("X1234567L"));
    f->cmdSiguiente()->click();
    f->cmdSiguiente()->click();
    f->cmdFinalizar()->click();
    // A student who was not imported has no Rondaxo number or section, and both are stored as 0.
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Num"), f->Indice()), 0);
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Secc"), f->Indice()), 0);
}

// Ctrl+R fills the data page with sample values, but only while the program's Debug flag is on.
TEST_P(Asistente, ElRellenoDePruebaSoloEnDepuracion)
{
    auto f = Abre(false);
    f->cmdSiguiente()->click();
    QKeyEvent ctrlR(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    // The flag is shared by the whole program, so it is set here explicitly and turned off again
    // right after the second key press.
    Arranque::EstadoPrograma().Debug = false;
    QApplication::sendEvent(f->txtNombre(), &ctrlR);
    EXPECT_EQ(f->txtNombre()->text(), QString());
    Arranque::EstadoPrograma().Debug = true;
    QApplication::sendEvent(f->txtNombre(), &ctrlR);
    Arranque::EstadoPrograma().Debug = false;
    // Two spaces mean a name of three words.
    EXPECT_EQ(f->txtNombre()->text().count(u' '), 2);
    EXPECT_FALSE(f->txtNIF()->text().isEmpty());
    EXPECT_LE(f->txtNIF()->text().size(), 8);
}

// The real reader in its helper process: a file that is not a database is
// message 1 with its reason, and the wizard goes on.
TEST_P(Asistente, ElLectorRealConUnArchivoQueNoEsAccess)
{
    // Reading the file does not involve the program's own database, so one engine is enough.
    if (GetParam() != Motor::Archivo) GTEST_SKIP() << "no depende del motor";
    CarpetaTemporal dir;
    dir.Escribe(QStringLiteral("tablas rondaxo.mdb"), "texto y nada más\n");
    // The option is global. It is put back only after the second click, which is the step that
    // reads the file.
    const QString antes = Opciones().RondaxoBDFile;
    Opciones().RondaxoBDFile = dir.Ruta(QStringLiteral("tablas rondaxo.mdb"));
    // Taking the fake out leaves the real reader in use.
    InstalaLectorRondaxo(nullptr);
    auto f = Abre(true);
    f->cmdSiguiente()->click();
    f->cmdSiguiente()->click();
    Opciones().RondaxoBDFile = antes;
    EXPECT_EQ(f->Pagina(), 1);
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("No se pudo acceder a la base de datos de Rondaxo."));
    EXPECT_FALSE(avisos->pedidas.back().extendido.isEmpty());
    f->cmdAnterior()->click();
    EXPECT_EQ(f->Pagina(), 3);
}

// The data page drawn headless: the picture the documentation shows.
TEST_P(Asistente, CapturaDeLaPaginaDeDatos)
{
    if (GetParam() != Motor::Archivo) GTEST_SKIP() << "una captura basta";
    // The fonts are registered before the window is built, so that its text can be drawn with
    // them.
    RegistraFuentes();
    auto f = Abre(false);
    f->cmdSiguiente()->click();
    f->txtNombre()->setText(QStringLiteral("Ana Martínez López"));
    f->txtDir()->setText(QStringLiteral("Calle Mayor 12, 3º B"));
    f->txtPoblacion()->setText(QStringLiteral("Alcalá de Henares"));
    f->txtCP()->setText(QStringLiteral("28801"));
    f->cmbProv()->setCurrentIndex(28);
    f->txtTlf()->setText(QStringLiteral("918 000 000"));
    f->txtNIF()->setText(QStringLiteral("12345678Z"));
    f->resize(520, 380);
    f->show();
    // Pending layout and paint events are handled before the window is grabbed.
    QCoreApplication::processEvents();
    const QImage img = f->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // The picture is written only when this variable names a folder; otherwise the test just
    // checks that the page can be drawn.
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (!carpeta.isEmpty()) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(img.save(QDir(carpeta).filePath(QStringLiteral("asistente-alumno.png"))));
    }
}

// Runs every test above once with each engine, with NombreMotor supplying the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Motores, Asistente, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
