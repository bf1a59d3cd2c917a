/*
 * Edits one row of the Grupos table: its texts, the size of its review tests and two daily limits
 * that are switched on separately. Carga fills the boxes from the row, or leaves the defaults for
 * a new group, and Aceptar reads them back, checks them and writes the row in a transaction. A
 * stored limit of 0 means no limit, and in the dialog that is an unticked check box, not a typed
 * 0. grupo_ is 0 for an insert and takes the new index afterwards. The two free functions convert
 * the time limit between stored minutes and the hour and minute boxes.
 */
#include "students/frmEditaGrupo.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "tests/ReglasAsistente.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/FilaAceptar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Positions 3 to 10 are the numbers that Aceptar gives to Avisa, and 1 and 2 are the window
// titles, so entries cannot move without changing those calls.
QStringList Tabla()
{
    QStringList t(11);
    t[1] = QStringLiteral("Propiedades del grupo");
    t[2] = QStringLiteral("Nuevo grupo");
    t[3] = QStringLiteral("Debe introducir el nombre del grupo.");
    t[4] = QStringLiteral("Ya existe un grupo con el nombre especificado. Especifique otro nombre para el grupo.");
    t[5] = QStringLiteral("El número de preguntas de los tests de repaso es incorrecto.");
    t[6] = QStringLiteral("El número de preguntas de los tests de repaso debe estar entre 12 y 999.");
    t[7] = QStringLiteral("El límite de tests debe ser un número entre 1 y 999.");
    t[8] = QStringLiteral("El límite de horas debe ser un número entre 0 y 99.");
    t[9] = QStringLiteral("El límite de minutos debe ser un número entre 0 y 59.");
    t[10] = QStringLiteral("El límite de tiempo debe ser mayor que 0. Especifique un límite de horas o minutos.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaGrupo"), t);
    return t;
}

// The length is a first limit on what can be typed: three characters hold at most 999, two at most
// 99.
QLineEdit* Caja(QWidget* padre, const char* nombre, int largo)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setMaxLength(largo);
    return c;
}

// Spaces around the number are allowed. An empty box, other text or a value too large for an int
// fails and leaves 0 in v, so callers must go by the result and not by v.
bool Numero(const QString& t, int& v)
{
    bool ok = false;
    v = t.trimmed().toInt(&ok);
    return ok;
}
}

// 135 minutes show as 2 and 15. Zero or a negative number, which means no limit, shows as 0 and 0.
void MuestraLimiteTiempo(std::int32_t minutos, QLineEdit* horas, QLineEdit* mins)
{
    horas->setText(QString::number(minutos > 0 ? minutos / 60 : 0));
    mins->setText(QString::number(minutos > 0 ? minutos % 60 : 0));
}

// Hours are checked before minutes and the first failure ends the check, leaving minutos
// untouched. 2 and 15 give 135, and the highest limit is 99 and 59, which gives 5999. Both at 0
// are refused because a stored 0 already means no limit.
int LeeLimiteTiempo(const QString& horas, const QString& mins, std::int32_t& minutos)
{
    int h = 0, m = 0;
    if (!Numero(horas, h) || h < 0 || h > 99) return 1;
    if (!Numero(mins, m)) return 2;
    if (m < 0 || m > 59) return 3;
    if (h == 0 && m == 0) return 4;
    minutos = h * 60 + m;
    return 0;
}

FrmEditaGrupo::FrmEditaGrupo(QWidget* dueño) : QDialog(dueño), consts_(Tabla())
{
    setObjectName(QStringLiteral("frmEditaGrupo"));
    auto* v = new QVBoxLayout(this);
    // Adds label and control as a pair, so the calls below also fix the order on screen; the buddy
    // ties the label's Alt key to the control.
    auto etiqueta = [&](const char* nombre, const QString& texto, QWidget* amigo) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setBuddy(amigo);
        v->addWidget(l);
        v->addWidget(amigo);
    };
    txtNombre = Caja(this, "txtNombre", 50);
    etiqueta("Label1", QStringLiteral("&Nombre del grupo:"), txtNombre);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setTabChangesFocus(true);
    etiqueta("Label2", QStringLiteral("&Descripción:"), txtDesc);
    txtNotas = new QPlainTextEdit(this);
    txtNotas->setObjectName(QStringLiteral("txtNotas"));
    txtNotas->setTabChangesFocus(true);
    etiqueta("Label3", QStringLiteral("N&otas:"), txtNotas);
    txtNPTstRep = Caja(this, "txtNPTstRep", 5);
    // Stands only for a new group, since Carga replaces it for an existing one. The box takes five
    // characters, so a number above 999 can be typed and is left to the range check in Aceptar.
    txtNPTstRep->setText(QStringLiteral("40"));
    etiqueta("Label4", QStringLiteral("Nú&mero de preguntas de los tests de repaso:"), txtNPTstRep);

    auto* marco = new QGroupBox(QStringLiteral("Límites diarios en Velmora Aula"), this);
    marco->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QGridLayout(marco);
    chkMaxTest = new QCheckBox(QStringLiteral("Limitar a un má&ximo de "), marco);
    chkMaxTest->setObjectName(QStringLiteral("chkMaxTest"));
    txtMaxTest = Caja(marco, "txtMaxTest", 3);
    g->addWidget(chkMaxTest, 0, 0);
    g->addWidget(txtMaxTest, 0, 1);
    // Spans three columns because the time row below uses five and this row would fill only three.
    g->addWidget(new QLabel(QStringLiteral("tests diarios"), marco), 0, 2, 1, 3);
    chkMaxTiempo = new QCheckBox(QStringLiteral("L&imitar a "), marco);
    chkMaxTiempo->setObjectName(QStringLiteral("chkMaxTiempo"));
    txtMaxTiempoHoras = Caja(marco, "txtMaxTiempoHoras", 2);
    txtMaxTiempoMins = Caja(marco, "txtMaxTiempoMins", 2);
    g->addWidget(chkMaxTiempo, 1, 0);
    g->addWidget(txtMaxTiempoHoras, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("horas y "), marco), 1, 2);
    g->addWidget(txtMaxTiempoMins, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("minutos cada día"), marco), 1, 4);
    v->addWidget(marco);
    // Matches the unticked check boxes. Their toggled signal comes only with a change, so the
    // starting state has to be set by hand.
    for (QLineEdit* c : {txtMaxTest, txtMaxTiempoHoras, txtMaxTiempoMins}) c->setEnabled(false);

    v->addLayout(FilaAceptarCancelar(this, cmdAceptar, cmdCancelar));

    // Ticking puts the focus in the box, ready for typing. Unticking keeps the text but disables
    // it, and Aceptar then stores 0.
    connect(chkMaxTest, &QCheckBox::toggled, this, [this](bool on) {
        txtMaxTest->setEnabled(on);
        if (on) txtMaxTest->setFocus();
    });
    connect(chkMaxTiempo, &QCheckBox::toggled, this, [this](bool on) {
        txtMaxTiempoHoras->setEnabled(on);
        txtMaxTiempoMins->setEnabled(on);
        if (on) txtMaxTiempoHoras->setFocus();
    });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Aceptar(); }); });
    ContextoUI::LocalizaFormulario(this);
    setWindowTitle(Consts(2));
    FijaTamañoDialogo(*this);
}

bool FrmEditaGrupo::Carga(std::int32_t grupo)
{
    grupo_ = grupo;
    if (grupo == 0) {
        setWindowTitle(Consts(2));
        return true;
    }
    setWindowTitle(Consts(1));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Grupos where Index = ") + QString::number(grupo) + u';');
    if (rs->Eof()) {
        rs->CloseEx();
        Mensaje(QStringLiteral("El grupo ya no existe en la base de datos."), 64, windowTitle());
        return false;
    }
    auto campo = [&](const char* c) { return rs->Fields(QString::fromLatin1(c))->ValueEx(false, {}); };
    txtNombre->setText(VarToStr(campo("Nombre")));
    txtDesc->setPlainText(VarToStr(campo("Desc")));
    txtNotas->setPlainText(VarToStr(campo("Notas")));
    txtNPTstRep->setText(QString::number(VarToLong(campo("NPTstRep"))));
    // Copied into locals because both are needed after the recordset is closed.
    const std::int32_t maxTest = VarToLong(campo("MaxTest")), maxTiempo = VarToLong(campo("MaxTiempo"));
    rs->CloseEx();
    // A change of the tick runs the toggled handlers, which enable the boxes and may pull the
    // focus into them. The setEnabled calls below cover a tick that does not change, and the name
    // box takes the focus back at the end.
    chkMaxTest->setChecked(maxTest > 0);
    txtMaxTest->setText(QString::number(maxTest > 0 ? maxTest : 0));
    txtMaxTest->setEnabled(maxTest > 0);
    chkMaxTiempo->setChecked(maxTiempo > 0);
    MuestraLimiteTiempo(maxTiempo, txtMaxTiempoHoras, txtMaxTiempoMins);
    txtMaxTiempoHoras->setEnabled(maxTiempo > 0);
    txtMaxTiempoMins->setEnabled(maxTiempo > 0);
    txtNombre->setFocus();
    return true;
}

void FrmEditaGrupo::Avisa(int n, QWidget* foco)
{
    Mensaje(Consts(n), 64, windowTitle());
    foco->setFocus();
}

void FrmEditaGrupo::Aceptar()
{
    const QString nombre = txtNombre->text();
    if (nombre.trimmed().isEmpty()) return Avisa(3, txtNombre);
    int npt = 0;
    // Text that is not a number, an empty box included, gets message 5; a number out of range,
    // such as 11 or 1000, gets message 6.
    if (!Numero(txtNPTstRep->text(), npt)) return Avisa(5, txtNPTstRep);
    if (npt < 12 || npt > 999) return Avisa(6, txtNPTstRep);
    int maxTest = 0;
    // While the box is unticked its text is not looked at: maxTest stays 0 and leftover text
    // cannot block saving.
    if (chkMaxTest->isChecked() && !EnteroEnRango(txtMaxTest->text().trimmed(), 1, 999, &maxTest))
        return Avisa(7, txtMaxTest);
    std::int32_t maxTiempo = 0;
    if (chkMaxTiempo->isChecked()) {
        // Each failure leads to the box to correct. The two minute failures share one message, and
        // a limit of 0 hours and 0 minutes sends the focus to the hours.
        switch (LeeLimiteTiempo(txtMaxTiempoHoras->text(), txtMaxTiempoMins->text(), maxTiempo)) {
        case 1: return Avisa(8, txtMaxTiempoHoras);
        case 2:
        case 3: return Avisa(9, txtMaxTiempoMins);
        case 4: return Avisa(10, txtMaxTiempoHoras);
        default: break;
        }
    }
    cDatabase& bd = BD();
    // Begun before the search for the same name, so that the search and the write belong to one
    // transaction.
    TransaccionBD tr(bd);
    // The name is compared by the engine's text collation, which ignores case.
    if (HayRegistros(QStringLiteral("select Index from Grupos where Nombre = ") + bd.Cita(nombre)
                     + QStringLiteral(" and Index <> ") + QString::number(grupo_) + u';'))
        return Avisa(4, txtNombre);
    // For a new group, -1 is meant to match no row and gives an empty recordset for AddNew.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Grupos where Index = ") + QString::number(grupo_ == 0 ? -1 : grupo_)
                               + u';');
    if (grupo_ == 0) {
        rs->AddNew();
    } else {
        // The group can be deleted by someone else while the dialog is open; rejecting leaves
        // cancelado_ true.
        if (rs->Eof()) {
            rs->CloseEx();
            Mensaje(QStringLiteral("El grupo ya no existe en la base de datos."), 64, windowTitle());
            reject();
            return;
        }
        rs->Edit();
    }
    rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
    rs->Fields(QStringLiteral("Desc"))->Value(txtDesc->toPlainText());
    rs->Fields(QStringLiteral("Notas"))->Value(txtNotas->toPlainText());
    rs->Fields(QStringLiteral("NPTstRep"))->Value(npt);
    rs->Fields(QStringLiteral("MaxTest"))->Value(maxTest);
    rs->Fields(QStringLiteral("MaxTiempo"))->Value(maxTiempo);
    rs->Update();
    if (grupo_ == 0) {
        // Goes to the inserted row to read the index that the caller gets from Grupo().
        rs->Bookmark(rs->LastModified());
        grupo_ = VarToLong(rs->Fields(QStringLiteral("Index"))->ValueEx(false, {}));
    }
    rs->CloseEx();
    tr.Confirma();
    cancelado_ = false;
    accept();
}
