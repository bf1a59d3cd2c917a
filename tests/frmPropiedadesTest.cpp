/*
 * Builds the properties dialog in code, loads one row of Tests into its controls and writes the
 * edited values back. Carga has to run before the other methods, because it fills the message
 * table, the test number and the creator number they use. CambiarTipo and the two formula editors
 * change only the controls, so the database row stays as it was until Aceptar has passed its
 * checks. Aceptar opens the row again by its number, since the recordset used for loading is
 * closed by then.
 */
#include "tests/frmPropiedadesTest.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Usuarios.h"
#include "tests/DialogosTests.h"
#include "tests/ReglasAsistente.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/CajaFecha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Holds the dialog's texts by message number. Slot 0 stays empty so that numbers start at 1, and
// the built-in Spanish texts pass through LocalizaConsts before they are returned.
QStringList TablaPropiedades()
{
    // Twelve empty strings up front, because assigning by index needs the slot to exist. A new
    // message 12 would need a size of 13.
    QStringList t(12);
    // Avisa puts today's date, formatted as d/m, in place of %1 as a sample title.
    t[1] = QStringLiteral("Debe introducir un título para el test. El título puede ser algo como \"Test %1\".");
    t[2] = QStringLiteral("Seleccione un nivel de dificultad para el test.");
    t[3] = QStringLiteral("Debe indicar el número de fallos permitidos en el test. Si está creando un test nuevo y "
                          "todavía no lo tiene decidido, ponga 0 fallos, y cámbielo más tarde usando el botón "
                          "\"Propiedades del test...\".");
    // Here %1 becomes the upper bound, which Aceptar passes as 999; keep that text equal to the
    // bound given to EnteroEnRango.
    t[4] = QStringLiteral("El número de fallos permitidos debe ser un número entre 0 y %1.");
    t[5] = QStringLiteral("Debe indicar el tiempo máximo permitido del test. Si está creando un test nuevo y todavía no "
                          "lo tiene decidido, ponga 0 (sin límite de tiempo), y cámbielo más tarde usando el botón "
                          "\"Propiedades del test...\".");
    t[6] = QStringLiteral("El tiempo máximo permitido debe ser un número de minutos entre 0 y 500.");
    t[7] = QStringLiteral("Cambiar tipo de test");
    t[8] = QStringLiteral("Fórmula de corrección");
    t[9] = QStringLiteral("Fórmula de nota");
    // The last two texts are not warnings: Carga shows one of them in lblMultiResp.
    t[10] = QStringLiteral("El test admite varias respuestas por pregunta.");
    t[11] = QStringLiteral("El test admite una sola respuesta por pregunta.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmPropiedadesTest"), t);
    return t;
}

// Adds a square "..." button at the right end of a box and shortens the box to make room. The box
// must already have its geometry, so the constructor calls this after the row has been laid out.
QPushButton* Puntos(QWidget* padre, const char* nombre, QLineEdit* caja, const QString& ayuda)
{
    auto* b = new QPushButton(QStringLiteral("..."), padre);
    b->setObjectName(QString::fromLatin1(nombre));
    const QRect r = caja->geometry();
    // QRect::right() is the last pixel inside, hence the +1. For a box at x 130, 200 wide and 21
    // high, the button starts at 329 + 1 - 21 = 309 and the box shrinks to 177, which leaves a gap
    // of 2 pixels.
    b->setGeometry(r.right() + 1 - r.height(), r.y(), r.height(), r.height());
    caja->resize(r.width() - r.height() - 2, r.height());
    b->setToolTip(ayuda);
    // Push buttons in a QDialog are auto-default, so a focused one would take Enter away from
    // Aceptar.
    b->setAutoDefault(false);
    return b;
}
}

// Lays the controls out from top to bottom with one running y, so the order of the statements is
// the order on screen. Moving a row shifts those below it and the final height.
FrmPropiedadesTest::FrmPropiedadesTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmPropiedadesTest"));
    setWindowTitle(QStringLiteral("Propiedades del test"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const int xe = 8, xc = 130, ancho = 200;
    int y = 8;
    // Places a label and its control on the current row, then moves y down 26. The buddy link
    // makes the label's & letter jump to the control.
    auto fila = [&](const QString& texto, QWidget* control, int anchoControl) {
        auto* l = new QLabel(texto, this);
        l->adjustSize();
        l->move(xe, y + 3);
        l->setBuddy(control);
        control->setGeometry(xc, y, anchoControl, 21);
        y += 26;
    };
    auto caja = [&](const char* nombre, int limite, bool soloLectura) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nombre));
        // A limit of 0 leaves the default maximum length of QLineEdit in place.
        if (limite > 0)
            t->setMaxLength(limite);
        if (soloLectura) {
            t->setReadOnly(true);
            t->setBackgroundRole(QPalette::Button);
        }
        return t;
    };
    txtInfo[0] = caja("txtInfo0", 0, true);
    fila(QStringLiteral("C&reador:"), txtInfo[0], ancho);
    txtInfo[1] = caja("txtInfo1", 0, true);
    fila(QStringLiteral("Autor:"), txtInfo[1], ancho);
    // Index 2 is skipped, so txtInfo[2] stays null and a loop over the array has to allow for
    // that.
    txtInfo[3] = caja("txtInfo3", 0, true);
    fila(QStringLiteral("Categoría:"), txtInfo[3], ancho);
    dtFecha = new QDateEdit(this);
    dtFecha->setObjectName(QStringLiteral("dtFecha"));
    dtFecha->setCalendarPopup(true);
    PreparaCajaFecha(dtFecha);
    fila(QStringLiteral("Fecha de edición:"), dtFecha, 110);
    txtTitulo = caja("txtTitulo", 40, false);
    fila(QStringLiteral("&Título:"), txtTitulo, ancho);
    cmbNivel = new QComboBox(this);
    cmbNivel->setObjectName(QStringLiteral("cmbNivel"));
    fila(QStringLiteral("&Nivel de dificultad:"), cmbNivel, 140);
    // Remembered before the row advances y, so that cmdCambiarTipo, created further down, lines up
    // with the allowed mistakes.
    const int yFallos = y;
    // Three characters: the check's bound is 999, and a typed fraction must
    // reach it to be refused.
    txtFallos = caja("txtFallos", 3, false);
    fila(QStringLiteral("&Fallos permitidos:"), txtFallos, 40);
    txtTiempo = caja("txtTiempo", 3, false);
    auto* minutos = new QLabel(QStringLiteral("minutos"), this);
    minutos->adjustSize();
    // Placed before fila moves y on, so it shares the row of the time box: 40 pixels of box plus a
    // gap of 6.
    minutos->move(xc + 46, y + 3);
    fila(QStringLiteral("Tie&mpo máximo:"), txtTiempo, 40);
    txtFormNota = caja("txtFormNota", 0, false);
    txtFormNota->setBackgroundRole(QPalette::Button);
    fila(QStringLiteral("F&órmula de nota:"), txtFormNota, ancho);
    txtFormCorr = caja("txtFormCorr", 0, false);
    txtFormCorr->setBackgroundRole(QPalette::Button);
    fila(QStringLiteral("Fórmu&la corrección:"), txtFormCorr, ancho);
    chkSupuesto = new QCheckBox(QStringLiteral("&Supuesto práctico"), this);
    chkSupuesto->setObjectName(QStringLiteral("chkSupuesto"));
    chkSupuesto->setGeometry(xe, y, 300, 21);
    y += 24;
    chkBlancas = new QCheckBox(QStringLiteral("&Permitir dejar preguntas en blanco"), this);
    chkBlancas->setObjectName(QStringLiteral("chkBlancas"));
    chkBlancas->setGeometry(xe, y, 300, 21);
    y += 24;
    lblMultiResp = new QLabel(this);
    lblMultiResp->setObjectName(QStringLiteral("lblMultiResp"));
    lblMultiResp->setGeometry(xe, y, 330, 18);
    y += 26;
    // These three calls read and shrink geometries that fila set, so they cannot move above the
    // rows.
    cmdDatosCreador = Puntos(this, "cmdDatosCreador", txtInfo[0], QStringLiteral("Mostrar información sobre el creador"));
    cmdFormNota = Puntos(this, "cmdFormNota", txtFormNota, QStringLiteral("Editar la fórmula de nota"));
    cmdFormCorr = Puntos(this, "cmdFormCorr", txtFormCorr, QStringLiteral("Editar la fórmula de corrección"));
    auto boton = [this](const char* n, const QString& t, int yb) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(n));
        b->setGeometry(350, yb, 90, 25);
        return b;
    };
    cmdAceptar = boton("cmdAceptar", QStringLiteral("&Aceptar"), 8);
    cmdCancelar = boton("cmdCancelar", QStringLiteral("&Cancelar"), 40);
    cmdCambiarTipo = boton("cmdCambiarTipo", QStringLiteral("Cam&biar tipo..."), yFallos);
    cmdAceptar->setDefault(true);
    cmdCancelar->setAutoDefault(false);
    cmdCambiarTipo->setAutoDefault(false);
    // By now y has gone from 8 through ten rows of 26, two of 24 and one of 26, so the height is
    // 342.
    setFixedSize(450, y);
    // Turns a member function into a slot that runs inside Protegido under the window's title. The
    // pointer is captured by value because p has returned long before the click.
    auto p = [this](void (FrmPropiedadesTest::*f)()) {
        return [this, f] { Protegido(windowTitle(), [&] { (this->*f)(); }); };
    };
    connect(cmdAceptar, &QPushButton::clicked, this, p(&FrmPropiedadesTest::Aceptar));
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCambiarTipo, &QPushButton::clicked, this, p(&FrmPropiedadesTest::CambiarTipo));
    connect(cmdFormNota, &QPushButton::clicked, this, p(&FrmPropiedadesTest::FormNota));
    connect(cmdFormCorr, &QPushButton::clicked, this, p(&FrmPropiedadesTest::FormCorr));
    connect(cmdDatosCreador, &QPushButton::clicked, this, p(&FrmPropiedadesTest::DatosCreador));
}

// Reads everything into the controls and closes the recordset before returning. When the row is
// missing, creador_ and the fields keep what they held, so the dialog is not ready for use.
bool FrmPropiedadesTest::Carga(std::int32_t test)
{
    ContextoUI::LocalizaFormulario(this);
    // Needed before the first Consts call; with an empty table, value() gives an empty string and
    // the messages would be blank.
    consts_ = TablaPropiedades();
    test_ = test;
    // The order matters: a level is handled as its position in this list plus one, both when
    // loading and when saving.
    LlenaCombo(cmbNivel, QStringLiteral("select * from Niveles order by Index"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Tests where Index = ") + QString::number(test) + u';');
    if (rs->Eof()) {
        rs->CloseEx();
        NoExiste();
        return false;
    }
    // Reads from the open recordset, so each use has to come before CloseEx.
    auto campo = [&](const char* n) { return rs->Fields(QString::fromLatin1(n))->Value(); };
    creador_ = VarToLong(campo("Creador"));
    // Creator 7 named Ana would show as "7 - Ana"; the bare number is kept in creador_ for
    // DatosCreador.
    txtInfo[0]->setText(QString::number(creador_) + QStringLiteral(" - ") +
                        CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"), creador_));
    txtInfo[1]->setText(VarToStr(campo("Autor")));
    txtInfo[3]->setText(RutaCategoriaElemento(QStringLiteral("Tests"), test));
    const QVariant fecha = campo("Fecha");
    // A test without a date shows today's.
    const QDate dia = fecha.toDateTime().date();
    // If the user then accepts, the date shown is saved, even when it came from the clock.
    dtFecha->setDate(dia.isValid() ? dia : Reloj::Ahora().date());
    txtTitulo->setText(VarToStr(campo("Titulo")));
    // A stored 3 selects position 2, as the combo counts from 0. With nothing selected, Aceptar
    // asks for a level before saving.
    const std::int32_t nivel = VarToLong(campo("Nivel"));
    // A level beyond the list selects none.
    cmbNivel->setCurrentIndex(nivel >= 1 && nivel <= cmbNivel->count() && cmbNivel->isEnabled() ? nivel - 1 : -1);
    txtFallos->setText(QString::number(VarToLong(campo("MaxFallos"))));
    txtTiempo->setText(QString::number(VarToLong(campo("MaxTiempo"))));
    txtFormNota->setText(VarToStr(campo("FormNota")));
    txtFormCorr->setText(VarToStr(campo("FormCorr")));
    chkSupuesto->setChecked(EsVerdadero(campo("Supuesto")));
    chkBlancas->setChecked(EsVerdadero(campo("Blancas")));
    // Shown for information only; neither Aceptar nor CambiarTipo changes this setting.
    lblMultiResp->setText(Consts(EsVerdadero(campo("MultiResp")) ? 10 : 11));
    rs->CloseEx();
    txtTitulo->setFocus();
    return true;
}

// Shows message n and then moves the focus to the control to correct. Message 4 with "999" reads
// "entre 0 y 999".
void FrmPropiedadesTest::Avisa(int n, QWidget* foco, const QString& valor)
{
    QString t = Consts(n);
    // The default argument is a null string, which leaves the text as it is; an empty but non-null
    // value would still replace %1.
    if (!valor.isNull())
        t.replace(QLatin1String("%1"), valor);
    Mensaje(t, 64, windowTitle());
    if (foco)
        foco->setFocus();
}

void FrmPropiedadesTest::NoExiste()
{
    Mensaje(MensajeTestBorrado(), 64, windowTitle());
}

// Checks the fields one at a time and stops at the first that fails, with the focus on it. The row
// is opened only after all checks pass, so a refused value never leaves an edit half done.
void FrmPropiedadesTest::Aceptar()
{
    if (txtTitulo->text().isEmpty())
        return Avisa(1, txtTitulo, Format(Reloj::Ahora().date(), QStringLiteral("d/m")));
    if (cmbNivel->currentIndex() < 0)
        return Avisa(2, cmbNivel);
    int fallos = 0, tiempo = 0;
    // An empty box is tested apart from a bad number because its message tells the user to enter 0
    // for now.
    if (txtFallos->text().isEmpty())
        return Avisa(3, txtFallos);
    // On success the parsed number comes back in fallos, which is what gets saved.
    if (!EnteroEnRango(txtFallos->text(), 0, 999, &fallos))
        return Avisa(4, txtFallos, QStringLiteral("999"));
    if (txtTiempo->text().isEmpty())
        return Avisa(5, txtTiempo);
    // The box has room for 999 but the bound is 500, so 501 is refused here. Zero is accepted and
    // means no time limit.
    if (!EnteroEnRango(txtTiempo->text(), 0, 500, &tiempo))
        return Avisa(6, txtTiempo);
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Tests where Index = ") + QString::number(test_) + u';');
    // The test may have been deleted while the dialog was open. The user is told and the dialog
    // ends as cancelled, so the edits are dropped.
    if (rs->Eof()) {
        rs->CloseEx();
        NoExiste();
        reject();
        return;
    }
    // The field values are set between Edit and Update, and Update writes them together.
    rs->Edit();
    // Stored at midnight, as the dialog edits only the day.
    rs->Fields(QStringLiteral("Fecha"))->Value(QDateTime(dtFecha->date(), QTime(0, 0)));
    rs->Fields(QStringLiteral("Titulo"))->Value(txtTitulo->text());
    // Reverses the step in Carga: position 2 is saved as level 3. The earlier check rules out -1,
    // and the ranges above keep the other two numbers well within 16 bits.
    rs->Fields(QStringLiteral("Nivel"))->Value(std::int16_t(cmbNivel->currentIndex() + 1));
    rs->Fields(QStringLiteral("MaxFallos"))->Value(std::int16_t(fallos));
    rs->Fields(QStringLiteral("MaxTiempo"))->Value(std::int16_t(tiempo));
    rs->Fields(QStringLiteral("FormNota"))->Value(txtFormNota->text());
    rs->Fields(QStringLiteral("FormCorr"))->Value(txtFormCorr->text());
    rs->Fields(QStringLiteral("Supuesto"))->Value(chkSupuesto->isChecked());
    rs->Fields(QStringLiteral("Blancas"))->Value(chkBlancas->isChecked());
    rs->Update();
    rs->CloseEx();
    // Reached only if the writing did not throw; otherwise the dialog stays open with the values
    // typed.
    accept();
}

// Copies the grading settings of the chosen type over whatever the controls hold. Title, level,
// date and the chkSupuesto flag are left alone, and Aceptar still has to save the result.
void FrmPropiedadesTest::CambiarTipo()
{
    const std::int32_t tipo = frmSelTipoTest::Mostrar(Consts(7));
    // Zero stands for no type chosen, so the controls keep their values.
    if (tipo == 0)
        return;
    const QString t = QStringLiteral("TiposTest");
    txtFallos->setText(QString::number(CampoLong(t, QStringLiteral("MaxFallos"), tipo)));
    txtTiempo->setText(QString::number(CampoLong(t, QStringLiteral("MaxTiempo"), tipo)));
    txtFormNota->setText(CampoTexto(t, QStringLiteral("FormNota"), tipo));
    txtFormCorr->setText(CampoTexto(t, QStringLiteral("FormCorr"), tipo));
    // The flag is read as a number, so 1 and -1 both tick the box.
    chkBlancas->setChecked(CampoLong(t, QStringLiteral("Blancas"), tipo) != 0);
}

// The editor starts from the text in the box, not from the stored row. An empty answer counts as
// no change, so this route cannot clear a formula.
void FrmPropiedadesTest::FormNota()
{
    const QString f = EditaFormula(txtFormNota->text(), Consts(9));
    if (!f.isEmpty())
        txtFormNota->setText(f);
}

// Follows the same rule as FormNota: an empty answer keeps the present formula.
void FrmPropiedadesTest::FormCorr()
{
    const QString f = EditaFormula(txtFormCorr->text(), Consts(8));
    if (!f.isEmpty())
        txtFormCorr->setText(f);
}

void FrmPropiedadesTest::DatosCreador()
{
    MuestraInfoCreador(creador_);
}
