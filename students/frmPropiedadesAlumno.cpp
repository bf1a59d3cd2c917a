/*
 * Edits a student's record: personal data, NIF and access code, group, enrolment and daily limits.
 * Carga reads the Alumnos row into the widgets and must succeed before the dialog is used, because
 * the other methods rely on the alumno_ it stores. Nothing from the boxes is written until
 * Aceptar, which validates them one by one and then saves within a transaction. CursosActivos()
 * switches the group handling: without courses the dialog edits a single group and saves it, with
 * courses it shows the active groups and leaves changes to another window. Closing by any result
 * passes through done, which re-enables the main window.
 */
#include "students/frmPropiedadesAlumno.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "questions/VisoresElementos.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/frmMain.h"
#include "students/Alumnos.h"
#include "students/ChkNIF.h"
#include "students/DialogosGrupos.h"
#include "students/Grupos.h"
#include "students/Programas.h"
#include "students/frmEditaGrupo.h"
#include "tests/GenerarTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Holds an optional override of the debug mode. The function-local static is created on first use,
// and the returned reference lets FijaDepuracion write to it.
std::optional<bool>& Depuracion()
{
    static std::optional<bool> d;
    return d;
}

// The override wins when it has a value, even if that value is false. Otherwise the main window
// decides, and without a main window the mode is off.
bool ModoDepuracion()
{
    if (Depuracion()) return *Depuracion();
    return FrmMain::Instancia() && FrmMain::Instancia()->ModoDebug();
}

QStringList Tabla()
{
    QStringList t(21);
    t[1] = QStringLiteral("Debe introducir el nombre del alumno.");
    t[2] = QStringLiteral("El código postal debe ser un número de cinco cifras entre 01000 y 52999.");
    t[3] = QStringLiteral("El código postal debe tener cinco cifras.");
    t[4] = QStringLiteral("Debe introducir el NIF del alumno.");
    t[5] = QStringLiteral("El NIF introducido no es correcto. ");
    t[6] = QStringLiteral("El NIF introducido pertenece a otro alumno de la base de datos.");
    t[7] = QStringLiteral("Debe introducir la clave del alumno.");
    t[8] = QStringLiteral("La clave del alumno debe ser un número entre 0000 y 9999.");
    t[9] = QStringLiteral("La clave del alumno debe tener cuatro dígitos.");
    t[10] = QStringLiteral("El límite de tests debe ser un número entre 1 y 999.");
    t[11] = QStringLiteral("El límite de horas debe ser un número entre 0 y 99.");
    t[12] = QStringLiteral("El límite de minutos debe ser un número entre 0 y 59.");
    t[13] = QStringLiteral("El límite de tiempo debe ser mayor que 0. Especifique un límite de horas o minutos.");
    t[14] = QStringLiteral("Identificación para Velmora Aula");
    t[15] = QStringLiteral("La clave introducida no es correcta.");
    t[16] = QStringLiteral("La identificación para Velmora Aula ha sido copiada al portapapeles.");
    t[17] = QStringLiteral("Generar tests de repaso");
    t[18] = QStringLiteral("Un momento, por favor...");
    t[19] = QStringLiteral("&Grupos:");
    // Copied before localisation, so both numbers start with the same text about minutes. Aceptar
    // uses them for two different results of LeeLimiteTiempo.
    t[20] = t[12];
    ContextoUI::LocalizaConsts(QStringLiteral("frmPropiedadesAlumno"), t);
    return t;
}

// The length limit stops extra typing but does not enforce a minimum, which is why Aceptar still
// checks the size of the postcode and of the access code.
QLineEdit* Caja(QWidget* padre, const char* nombre, int largo)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setMaxLength(largo);
    return c;
}

const QString kSinAlumno = QStringLiteral("El alumno ya no existe en la base de datos.");
// Stored in Caduca to mean that the enrolment does not expire. Carga treats this date and earlier
// ones as no expiry.
const QDateTime kSinFecha(QDate(1980, 1, 1), QTime(0, 0));
}

// Passing an empty optional returns the decision to the main window. Call it before building the
// dialog, since the constructor reads the mode once to show or hide the copy button.
void FrmPropiedadesAlumno::FijaDepuracion(std::optional<bool> d) { Depuracion() = d; }

FrmPropiedadesAlumno::FrmPropiedadesAlumno(QWidget* dueño) : QDialog(dueño), consts_(Tabla())
{
    setObjectName(QStringLiteral("frmPropiedadesAlumno"));
    setWindowTitle(QStringLiteral("Propiedades del alumno"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int fila = 0;
    // Adds one labelled row to the grid and returns its label. The row counter is captured by
    // reference and advanced on each call, so the order of the calls is the order on screen. An
    // extra widget shares the cell to the right of the field.
    auto par = [&](const QString& texto, QWidget* campo, QWidget* extra = nullptr) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(campo);
        g->addWidget(l, fila, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(campo, 1);
            h->addWidget(extra);
            g->addLayout(h, fila, 1);
        } else {
            g->addWidget(campo, fila, 1);
        }
        ++fila;
        return l;
    };
    txtNombre = Caja(this, "txtNombre", 40);
    par(QStringLiteral("&Nombre:"), txtNombre);
    txtNum = Caja(this, "txtNum", 10);
    txtNum->setReadOnly(true);
    txtSecc = Caja(this, "txtSecc", 10);
    txtSecc->setReadOnly(true);
    auto* secc = new QWidget(this);
    auto* hs = new QHBoxLayout(secc);
    hs->setContentsMargins(0, 0, 0, 0);
    hs->addWidget(new QLabel(QStringLiteral("Sección:"), secc));
    hs->addWidget(txtSecc);
    par(QStringLiteral("Código en Rondaxo:"), txtNum, secc);
    txtDir = Caja(this, "txtDir", 50);
    par(QStringLiteral("&Dirección:"), txtDir);
    txtPoblacion = Caja(this, "txtPoblacion", 30);
    txtCP = Caja(this, "txtCP", 5);
    auto* cp = new QWidget(this);
    auto* hc = new QHBoxLayout(cp);
    hc->setContentsMargins(0, 0, 0, 0);
    auto* lcp = new QLabel(QStringLiteral("C&P:"), cp);
    lcp->setBuddy(txtCP);
    hc->addWidget(lcp);
    hc->addWidget(txtCP);
    par(QStringLiteral("Po&blación:"), txtPoblacion, cp);
    cmbProvincia = new QComboBox(this);
    cmbProvincia->setObjectName(QStringLiteral("cmbProvincia"));
    par(QStringLiteral("P&rovincia:"), cmbProvincia);
    txtTlf = Caja(this, "txtTlf", 20);
    txtTlf2 = Caja(this, "txtTlf2", 20);
    par(QStringLiteral("&Teléfonos:"), txtTlf, txtTlf2);
    txtEmail = Caja(this, "txtEmail", 60);
    par(QStringLiteral("Correo &electrónico:"), txtEmail);
    txtNIF = Caja(this, "txtNIF", 9);
    txtClave = Caja(this, "txtClave", 4);
    auto* clave = new QWidget(this);
    auto* hk = new QHBoxLayout(clave);
    hk->setContentsMargins(0, 0, 0, 0);
    auto* lk = new QLabel(QStringLiteral("Cla&ve:"), clave);
    lk->setBuddy(txtClave);
    hk->addWidget(lk);
    hk->addWidget(txtClave);
    cmdNuevaClave = new QPushButton(QStringLiteral("N&ueva clave"), clave);
    cmdNuevaClave->setObjectName(QStringLiteral("cmdNuevaClave"));
    cmdNuevaClave->setAutoDefault(false);
    hk->addWidget(cmdNuevaClave);
    par(QStringLiteral("NI&F:"), txtNIF, clave);
    txtGrupo = Caja(this, "txtGrupo", 60);
    txtGrupo->setReadOnly(true);
    // A fixed width gives TextoGruposAlumno a known space to fit the names into, even before the
    // dialog has been laid out.
    txtGrupo->setFixedWidth(300);
    cmdSelGrupo = new QPushButton(QStringLiteral("…"), this);
    cmdSelGrupo->setObjectName(QStringLiteral("cmdSelGrupo"));
    cmdSelGrupo->setAutoDefault(false);
    // Uses the height of the text box as the width, which keeps the button narrow beside it.
    cmdSelGrupo->setFixedWidth(txtGrupo->sizeHint().height());
    Label13 = par(QStringLiteral("&Grupo:"), txtGrupo, cmdSelGrupo);
    Label13->setObjectName(QStringLiteral("Label13"));
    // The text box is read-only, so the label's shortcut is sent to the button that changes the
    // group.
    Label13->setBuddy(cmdSelGrupo);
    cmbModoTst = new QComboBox(this);
    cmbModoTst->setObjectName(QStringLiteral("cmbModoTst"));
    // The order matters: ModoTst holds the position plus one, so moving an entry would change the
    // meaning of stored values.
    cmbModoTst->addItems({QStringLiteral("Acceso libre a la ayuda"), QStringLiteral("Corrección interactiva"),
                          QStringLiteral("Modo examen (sin ayuda, corrección al final)")});
    par(QStringLiteral("&Modo de tests:"), cmbModoTst);
    v->addLayout(g);

    auto* repaso = new QGroupBox(QStringLiteral("Fecha del último test de repaso"), this);
    auto* hr = new QHBoxLayout(repaso);
    lblFTstRep = new QLabel(repaso);
    lblFTstRep->setObjectName(QStringLiteral("lblFTstRep"));
    cmdGenerar = new QPushButton(QStringLiteral("Generar tests de repa&so ahora"), repaso);
    cmdGenerar->setObjectName(QStringLiteral("cmdGenerar"));
    cmdGenerar->setAutoDefault(false);
    hr->addWidget(lblFTstRep, 1);
    hr->addWidget(cmdGenerar);
    v->addWidget(repaso);

    auto* matricula = new QGroupBox(QStringLiteral("Matrícula"), this);
    auto* hm = new QHBoxLayout(matricula);
    chkAlumno = new QCheckBox(QStringLiteral("Está matriculad&o actualmente"), matricula);
    chkAlumno->setObjectName(QStringLiteral("chkAlumno"));
    chkCaduca = new QCheckBox(QStringLiteral("Su matrícu&la caduca el "), matricula);
    chkCaduca->setObjectName(QStringLiteral("chkCaduca"));
    dtCaduca = new QDateEdit(matricula);
    dtCaduca->setObjectName(QStringLiteral("dtCaduca"));
    dtCaduca->setCalendarPopup(true);
    dtCaduca->setDisplayFormat(QStringLiteral("d/M/yyyy"));
    hm->addWidget(chkAlumno);
    hm->addWidget(chkCaduca);
    hm->addWidget(dtCaduca);
    v->addWidget(matricula);

    auto* limites = new QGroupBox(QStringLiteral("Límites diarios en Velmora Aula"), this);
    auto* gl = new QGridLayout(limites);
    chkMaxTest = new QCheckBox(QStringLiteral("Limitar a un má&ximo de"), limites);
    chkMaxTest->setObjectName(QStringLiteral("chkMaxTest"));
    txtMaxTest = Caja(limites, "txtMaxTest", 3);
    gl->addWidget(chkMaxTest, 0, 0);
    gl->addWidget(txtMaxTest, 0, 1);
    gl->addWidget(new QLabel(QStringLiteral("tests diarios"), limites), 0, 2, 1, 3);
    chkMaxTiempo = new QCheckBox(QStringLiteral("L&imitar a "), limites);
    chkMaxTiempo->setObjectName(QStringLiteral("chkMaxTiempo"));
    txtMaxTiempoHoras = Caja(limites, "txtMaxTiempoHoras", 2);
    txtMaxTiempoMins = Caja(limites, "txtMaxTiempoMins", 2);
    gl->addWidget(chkMaxTiempo, 1, 0);
    gl->addWidget(txtMaxTiempoHoras, 1, 1);
    gl->addWidget(new QLabel(QStringLiteral("horas y "), limites), 1, 2);
    gl->addWidget(txtMaxTiempoMins, 1, 3);
    gl->addWidget(new QLabel(QStringLiteral("minutos cada día"), limites), 1, 4);
    v->addWidget(limites);

    auto* b = new QHBoxLayout;
    cmdCopiarID = new QPushButton(QStringLiteral("Copiar ID"), this);
    cmdCopiarID->setObjectName(QStringLiteral("cmdCopiarID"));
    cmdCopiarID->setAutoDefault(false);
    b->addWidget(cmdCopiarID);
    b->addStretch();
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    b->addWidget(cmdAceptar);
    b->addWidget(cmdCancelar);
    v->addLayout(b);
    // Hiding the button is not the sole check; CopiarID tests the mode again.
    cmdCopiarID->setVisible(ModoDepuracion());

    const QString t = windowTitle();
    // Builds a slot from a member function. The returned lambda holds copies of the title and the
    // method pointer, so it does not depend on the constructor's local variables after this
    // function ends.
    auto protegido = [this, t](void (FrmPropiedadesAlumno::*m)()) {
        return [this, t, m] { Protegido(t, [&] { (this->*m)(); }); };
    };
    connect(cmdAceptar, &QPushButton::clicked, this, protegido(&FrmPropiedadesAlumno::Aceptar));
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNuevaClave, &QPushButton::clicked, this, protegido(&FrmPropiedadesAlumno::NuevaClave));
    connect(cmdSelGrupo, &QPushButton::clicked, this, protegido(&FrmPropiedadesAlumno::SelGrupo));
    connect(cmdGenerar, &QPushButton::clicked, this, protegido(&FrmPropiedadesAlumno::Generar));
    connect(cmdCopiarID, &QPushButton::clicked, this, protegido(&FrmPropiedadesAlumno::CopiarID));
    // Tidies up the NIF when editing ends; it shows no message, so leaving a half-typed number
    // does not interrupt the teacher.
    connect(txtNIF, &QLineEdit::editingFinished, this, [this] { NIFPierdeFoco(); });
    connect(chkCaduca, &QCheckBox::toggled, dtCaduca, &QWidget::setEnabled);
    connect(chkMaxTest, &QCheckBox::toggled, txtMaxTest, &QWidget::setEnabled);
    // One tick governs two boxes, so this connection needs a lambda instead of the direct link
    // used for the other limits.
    connect(chkMaxTiempo, &QCheckBox::toggled, this, [this](bool on) {
        txtMaxTiempoHoras->setEnabled(on);
        txtMaxTiempoMins->setEnabled(on);
    });
    // Only the teacher's tick takes the focus into the box: ticked by the
    // load, the dialog would open there instead of on the name. Typing then
    // replaces the number shown.
    const auto entra = [](QLineEdit* caja) {
        return [caja](bool on) {
            if (!on) return;
            caja->setFocus();
            caja->selectAll();
        };
    };
    connect(chkMaxTest, &QCheckBox::clicked, this, entra(txtMaxTest));
    connect(chkMaxTiempo, &QCheckBox::clicked, this, entra(txtMaxTiempoHoras));
    ContextoUI::LocalizaFormulario(this);
    // Comes after the form has been localised, so the plural label is the one that remains.
    if (CursosActivos()) Label13->setText(Consts(19));
    FijaTamañoDialogo(*this);
}

// Returns false, after a message, if the student no longer exists; the dialog should not be shown
// then. The provinces are loaded before the row is read because the student's province is selected
// by looking it up in that combo.
bool FrmPropiedadesAlumno::Carga(std::int32_t alumno)
{
    alumno_ = alumno;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on both return paths, so the override does not outlive
    // the call.
    struct Puntero {
        ~Puntero() { QApplication::restoreOverrideCursor(); }
    } puntero;
    LlenaCombo(cmbProvincia, QStringLiteral("select * from Provincias;"), QStringLiteral("Provincia"), true,
               QStringLiteral("Index"));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Alumnos where Index = ") + QString::number(alumno) + u';');
    if (rs->Eof()) {
        rs->CloseEx();
        Mensaje(kSinAlumno, 64, windowTitle());
        return false;
    }
    // Reads a column of the current row, so it works only until the recordset is closed. The
    // values needed later, such as the limits, are copied out first.
    auto c = [&](const char* n) { return rs->Fields(QString::fromLatin1(n))->ValueEx(false, {}); };
    txtNombre->setText(VarToStr(c("Nombre")));
    txtDir->setText(VarToStr(c("Dir")));
    txtPoblacion->setText(VarToStr(c("Poblacion")));
    txtTlf->setText(VarToStr(c("Tlf")));
    txtTlf2->setText(VarToStr(c("Tlf2")));
    txtEmail->setText(VarToStr(c("Email")));
    txtNum->setText(QString::number(VarToLong(c("Num"))));
    txtSecc->setText(QString::number(VarToLong(c("Secc"))));
    txtNIF->setText(VarToStr(c("NIF")));
    // The code is stored as a number, which loses its leading zeros: 42 is shown as "0042".
    txtClave->setText(CerosIzquierda(VarToLong(c("Clave")), 4));
    const std::int32_t cp = VarToLong(c("CP"));
    // 0 means no postcode and leaves the box blank. Other values are padded back to five digits,
    // so 1000 becomes "01000".
    txtCP->setText(cp == 0 ? QString() : CerosIzquierda(cp, 5));
    cmbProvincia->setCurrentIndex(BuscaItemDataCombo(cmbProvincia, VarToLong(c("Provincia"))));
    // Turns the stored 1 to 3 into combo positions 0 to 2. A stored 0 gives -1, no selection, and
    // a value above 3 is held at the last entry.
    cmbModoTst->setCurrentIndex(qBound(-1, int(VarToLong(c("ModoTst"))) - 1, 2));
    lblFTstRep->setText(c("FTstRep").toDateTime().date().toString(QStringLiteral("d/M/yyyy")));
    chkAlumno->setChecked(VarToLong(c("Alumno")) != 0);
    const QDateTime caduca = c("Caduca").toDateTime();
    // An invalid or null date counts as no expiry too. The date box then offers today, ready for
    // when the teacher ticks the option.
    const bool caducaSi = caduca.isValid() && caduca.date() > kSinFecha.date();
    chkCaduca->setChecked(caducaSi);
    dtCaduca->setDate(caducaSi ? caduca.date() : Reloj::Ahora().date());
    dtCaduca->setEnabled(caducaSi);
    const std::int32_t maxTest = VarToLong(c("MaxTest")), maxTiempo = VarToLong(c("MaxTiempo"));
    rs->CloseEx();
    chkMaxTest->setChecked(maxTest > 0);
    txtMaxTest->setText(QString::number(maxTest > 0 ? maxTest : 0));
    // Set explicitly because toggled is emitted only on a change: clearing a box that is already
    // clear would leave its field enabled.
    txtMaxTest->setEnabled(maxTest > 0);
    chkMaxTiempo->setChecked(maxTiempo > 0);
    MuestraLimiteTiempo(maxTiempo, txtMaxTiempoHoras, txtMaxTiempoMins);
    txtMaxTiempoHoras->setEnabled(maxTiempo > 0);
    txtMaxTiempoMins->setEnabled(maxTiempo > 0);
    if (!CursosActivos()) {
        // Both start equal; Aceptar compares them later to see whether the teacher chose a
        // different group.
        grupo_ = grupoInicial_ = GrupoAlumno(alumno);
        txtGrupo->setText(TextoGruposAlumno(grupo_));
    } else {
        txtGrupo->setText(TextoGruposAlumno(-1));
    }
    return true;
}

// Gives the group text shortened to the width of the box. With -1 it joins the names of the
// student's active groups with commas, in the order of their GruposAlumno rows; otherwise it looks
// up the name of the one group.
QString FrmPropiedadesAlumno::TextoGruposAlumno(std::int32_t grupo)
{
    QString texto;
    if (grupo == -1) {
        QStringList nombres;
        auto rs = BD().OpenRecordset(QStringLiteral("select Grupos.Nombre from Grupos, GruposAlumno where GruposAlumno.Alumno = ")
                                     + QString::number(alumno_)
                                     + QStringLiteral(" and Grupos.Index = GruposAlumno.Grupo and GruposAlumno.Activo <> 0 "
                                                      "order by GruposAlumno.Index;"));
        for (; !rs->Eof(); rs->MoveNext()) nombres << VarToStr(rs->Fields(0)->ValueEx(false, {}));
        rs->CloseEx();
        texto = nombres.join(QStringLiteral(", "));
    } else {
        texto = CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre"), grupo);
    }
    const QFontMetrics fm(txtGrupo->font());
    // Leaves room for the frame and inner margins. If a space is 4 pixels wide, a 300 pixel box
    // offers 300 - 8 - 8 = 284.
    const int disponible = txtGrupo->width() - 2 * fm.horizontalAdvance(u' ') - 8;
    if (fm.horizontalAdvance(texto) <= disponible) return texto;
    // Binary search for the longest prefix that fits together with the dots. alto starts at the
    // full length, already known not to fit. With 10 characters of which 6 fit, the tries are 5,
    // 8, 7 and 6: bajo ends at 6, alto at 7, and the loop stops.
    int bajo = 0, alto = int(texto.size());
    const int puntos = fm.horizontalAdvance(QStringLiteral("..."));
    while (alto - bajo > 1) {
        // While the gap is above 1 this lies strictly between the two bounds, so each round
        // narrows the range and the loop ends.
        const int medio = (bajo + alto + 1) / 2;
        if (fm.horizontalAdvance(texto.left(medio)) + puntos <= disponible) bajo = medio;
        else alto = medio;
    }
    return texto.left(bajo) + QStringLiteral("...");
}

// With courses, the groups are managed in their own window and the text is read again from the
// database afterwards. Without courses, the choice is held in grupo_ until Aceptar saves it.
void FrmPropiedadesAlumno::SelGrupo()
{
    if (CursosActivos()) {
        frmGruposAlumno::Mostrar(alumno_);
        txtGrupo->setText(TextoGruposAlumno(-1));
        return;
    }
    const std::int32_t g = frmSelGrupo::Mostrar();
    // 0 means no group was chosen, so the current one stays.
    if (g == 0) return;
    grupo_ = g;
    txtGrupo->setText(TextoGruposAlumno(g));
}

// Puts a new code in the box, different from the one shown if that is a number. It is not saved
// until Aceptar.
void FrmPropiedadesAlumno::NuevaClave()
{
    bool ok = false;
    const int actual = txtClave->text().trimmed().toInt(&ok);
    int k = SorteaClaveAlumno();
    // A blank or non-numeric box leaves ok false, so there is nothing to compare and the first
    // draw is kept. The limit of 1000 redraws guarantees that the loop ends.
    for (int i = 0; ok && k == actual && i < 1000; ++i) k = SorteaClaveAlumno();
    // If the draws kept repeating the old code, the next number is taken instead; 9999 wraps round
    // to 0, shown as "0000".
    if (ok && k == actual) k = (k + 1) % 10000;
    txtClave->setText(CerosIzquierda(k, 4));
}

// Rewrites a valid NIF in its normal form. Blank or wrong text is left as typed, and Aceptar
// reports it.
void FrmPropiedadesAlumno::NIFPierdeFoco()
{
    const QString t = txtNIF->text().trimmed();
    if (!t.isEmpty() && ValidaNIF(t)) txtNIF->setText(NormalizaNIF(t));
}

// Generates the student's review tests straight away, with the dialog disabled while the status
// window is up so that it cannot be used or confirmed meanwhile.
void FrmPropiedadesAlumno::Generar()
{
    setEnabled(false);
    std::int32_t n = 0;
    {
        // The destructor runs at the end of this inner block, and also if the generator throws.
        // The status window is therefore gone and the dialog enabled again before the result
        // message appears.
        struct Fin {
            FrmPropiedadesAlumno* f;
            ~Fin()
            {
                FrmStatus::Unload();
                f->setEnabled(true);
                f->activateWindow();
            }
        } fin{this};
        FrmStatus::Global().Mostrar(Consts(17), Consts(18), 1, true);
        n = GeneraTestsRepasoAlumno(alumno_);
    }
    // Read back from the database instead of assuming today, so the label shows the date actually
    // stored.
    lblFTstRep->setText(CampoFecha(QStringLiteral("Alumnos"), QStringLiteral("FTstRep"), alumno_).date().toString(
        QStringLiteral("d/M/yyyy")));
    // The callback is optional and is called only when one has been set.
    if (Seguimiento().RefrescarListaPorHacer) Seguimiento().RefrescarListaPorHacer();
    Mensaje(TextoTestsRepasoGenerados(n), 64, Consts(17));
}

// Copies the NIF and the code currently in the boxes, saved or not, as arguments of the form
// /uname:NIF /passwd:code. It works only in debug mode.
void FrmPropiedadesAlumno::CopiarID()
{
    if (!ModoDepuracion()) return;
    QString n = txtNIF->text().trimmed();
    QString motivo;
    if (!ValidaNIF(n, &motivo)) {
        MsgBoxPlus(Consts(5), motivo, 64, Consts(14));
        txtNIF->setFocus();
        return;
    }
    const QString k = txtClave->text().trimmed();
    // Requires exactly four characters, so "42" is refused and "0042" is accepted.
    if (k.size() != 4 || !EsNumericoNIF(k)) {
        MsgBoxPlus(Consts(15), {}, 64, Consts(14));
        txtClave->setFocus();
        return;
    }
    // Drops a final letter if the shorter number still passes ValidaNIF; otherwise the NIF is
    // copied whole.
    if (!n.isEmpty() && !n.back().isDigit()) {
        const QString corto = n.left(n.size() - 1);
        if (ValidaNIF(corto)) n = corto;
    }
    QApplication::clipboard()->setText(QStringLiteral("/uname:") + n + QStringLiteral(" /passwd:") + k);
    MsgBoxPlus(Consts(16), {}, 64, Consts(14));
}

// Shows message n and then moves the focus to the field to correct. It returns void so that
// Aceptar can leave with a single return statement.
void FrmPropiedadesAlumno::Avisa(int n, QWidget* foco, const QString& añadido)
{
    Mensaje(Consts(n) + añadido, 64, windowTitle());
    foco->setFocus();
}

// Validates the fields, stopping at the first problem, and converts them into local values before
// the database is touched. The dialog closes with accept() only after the transaction has been
// confirmed.
void FrmPropiedadesAlumno::Aceptar()
{
    if (txtNombre->text().isEmpty()) return Avisa(1, txtNombre);
    std::int32_t cp = 0;
    const QString tcp = txtCP->text().trimmed();
    if (!tcp.isEmpty()) {
        // The range is tested on the number and the length afterwards, so the messages differ:
        // "00999" is 999 and out of range, while "1000" is in range but has four digits.
        if (!EsNumericoNIF(tcp) || tcp.toInt() < 1000 || tcp.toInt() > 52999) return Avisa(2, txtCP);
        if (tcp.size() != 5) return Avisa(3, txtCP);
        cp = tcp.toInt();
    }
    const QString tnif = txtNIF->text().trimmed();
    if (tnif.isEmpty()) return Avisa(4, txtNIF);
    QString motivo;
    if (!ValidaNIF(tnif, &motivo)) return Avisa(5, txtNIF, motivo);
    const QString nif = NormalizaNIF(tnif);
    // The student's own Index is passed along so that keeping the same NIF is not taken for a
    // duplicate.
    if (AlumnoConNIF(nif, alumno_) != 0) return Avisa(6, txtNIF);
    txtNIF->setText(nif);
    const QString tclave = txtClave->text().trimmed();
    if (tclave.isEmpty()) return Avisa(7, txtClave);
    if (!EsNumericoNIF(tclave) || tclave.toInt() > 9999) return Avisa(8, txtClave);
    // Short codes are refused instead of padded: "42" has to be typed as "0042".
    if (tclave.size() < 4) return Avisa(9, txtClave);
    // 0 is saved when the limit is off, and Carga shows a value above 0 as a ticked limit.
    int maxTest = 0;
    if (chkMaxTest->isChecked()) {
        bool ok = false;
        maxTest = txtMaxTest->text().trimmed().toInt(&ok);
        if (!ok || maxTest < 1 || maxTest > 999) return Avisa(10, txtMaxTest);
    }
    std::int32_t maxTiempo = 0;
    if (chkMaxTiempo->isChecked()) {
        // The result tells which box to blame, and the time itself comes back through maxTiempo.
        // Results other than 1 to 4 let the save go on.
        switch (LeeLimiteTiempo(txtMaxTiempoHoras->text(), txtMaxTiempoMins->text(), maxTiempo)) {
        case 1: return Avisa(11, txtMaxTiempoHoras);
        case 2: return Avisa(20, txtMaxTiempoMins);
        case 3: return Avisa(12, txtMaxTiempoMins);
        case 4: return Avisa(13, txtMaxTiempoHoras);
        default: break;
        }
    }

    cDatabase& bd = BD();
    // Covers the student row and the group changes, so that they are confirmed together. The early
    // returns below leave without reaching Confirma.
    TransaccionBD tr(bd);
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Alumnos where Index = ") + QString::number(alumno_) + u';');
    // The student may have been deleted while the dialog was open, in which case there is nothing
    // left to edit and the dialog closes as cancelled.
    if (rs->Eof()) {
        rs->CloseEx();
        Mensaje(kSinAlumno, 64, windowTitle());
        reject();
        return;
    }
    // Checked again inside the transaction that writes.
    if (AlumnoConNIF(nif, alumno_) != 0) {
        rs->CloseEx();
        return Avisa(6, txtNIF);
    }
    const bool cursos = CursosActivos();
    rs->Edit();
    auto pon = [&](const char* n, const QVariant& v) { rs->Fields(QString::fromLatin1(n))->Value(v); };
    pon("Nombre", txtNombre->text());
    pon("Dir", txtDir->text());
    pon("Poblacion", txtPoblacion->text());
    pon("CP", cp);
    // A combo without a selection has no item data to read, so the province is saved as 0.
    pon("Provincia", cmbProvincia->currentIndex() >= 0 ? ItemData(cmbProvincia, cmbProvincia->currentIndex()) : 0);
    pon("Tlf", txtTlf->text());
    pon("Tlf2", txtTlf2->text());
    pon("Email", txtEmail->text());
    // The reverse of the conversion in Carga: positions 0 to 2 become 1 to 3, and no selection
    // becomes 0.
    pon("ModoTst", cmbModoTst->currentIndex() + 1);
    pon("NIF", nif);
    pon("Clave", tclave.toInt());
    // With courses active the Grupo column is left alone, because grupo_ is not loaded in that
    // case.
    if (!cursos) pon("Grupo", grupo_);
    pon("Alumno", chkAlumno->isChecked());
    pon("Caduca", chkCaduca->isChecked() ? QDateTime(dtCaduca->date(), QTime(0, 0)) : kSinFecha);
    pon("MaxTest", maxTest);
    pon("MaxTiempo", maxTiempo);
    rs->Update();
    rs->CloseEx();
    // Brings GruposAlumno into line with the single group. A student without rows there gets a
    // first one, a changed group is moved, and an unchanged group needs no work.
    if (!cursos) {
        const QString s = QString::number(alumno_);
        // Looks for rows of any state, active or not, so a student with old inactive rows is not
        // given a first row here.
        if (!HayRegistros(QStringLiteral("select Index from GruposAlumno where Alumno = ") + s + u';')) {
            // The query is there to obtain a recordset on the table to add to, not to read
            // existing rows.
            auto ga = bd.OpenRecordset(QStringLiteral("select * from GruposAlumno where Index = -1;"));
            ga->AddNew();
            ga->Fields(QStringLiteral("Alumno"))->Value(alumno_);
            ga->Fields(QStringLiteral("Grupo"))->Value(grupo_);
            ga->Fields(QStringLiteral("Matricula"))->Value(QDateTime(Reloj::Ahora().date(), QTime(0, 0)));
            ga->Fields(QStringLiteral("Activo"))->Value(true);
            ga->Update();
            ga->CloseEx();
            // Runs after the new row has been stored, as does the main group update that follows,
            // so both can work from the student's current groups.
            ActualizaCarpetasEspera(alumno_, grupo_);
            ActualizaGrupoPrincipal(alumno_);
        } else if (grupo_ != grupoInicial_) {
            PasaAGrupoSinCursos(alumno_, grupo_);
            ActualizaCarpetasEspera(alumno_, grupo_);
            ActualizaGrupoPrincipal(alumno_);
        }
    }
    tr.Confirma();
    accept();
}

// accept() and reject() both end up here, so the main window is enabled again whichever way the
// dialog closes.
void FrmPropiedadesAlumno::done(int r)
{
    QDialog::done(r);
    HabilitaVentanaPrincipal(true);
    if (avisado_) return;
    // Set before the callback is called, so closing again from inside it cannot announce the end
    // twice.
    avisado_ = true;
    if (Seguimiento().PropiedadesFinalizado) Seguimiento().PropiedadesFinalizado();
}
