/*
 * Shows how the active members of a group are spread over three test modes and can move them all
 * to one. Carga reads the counts into cuentas_, fills the labels and preselects the most used
 * mode; ClicModo then uses those counts to decide whether applying would change anything. Aplicar
 * writes the mode in a transaction and loads the counts again. From outside, Mostrar opens the
 * dialog as a request carrying the group number.
 */
#include "tests/frmModosTest.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "shell/InformeErrores.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Mode m is counted in element m - 1. A student with any other ModoTst value appears in none of
// the counts, nor in the total shown.
std::array<std::int32_t, 3> CuentaModosTest(std::int32_t grupo)
{
    std::array<std::int32_t, 3> r{};
    // The "in" subquery only tests membership, so a student with several active rows in the group
    // is still counted once.
    for (int m = 1; m <= 3; ++m)
        r[m - 1] = CuentaRegistros(QStringLiteral("select * from Alumnos where ModoTst = ") + QString::number(m)
                                   + QStringLiteral(" and Index in (select Alumno from GruposAlumno where Grupo = ")
                                   + QString::number(grupo) + QStringLiteral(" and Activo <> 0);"));
    return r;
}

// Ties go to the lower mode: {4, 1, 4} gives 1, {0, 3, 3} gives 2, and an empty group gives 1.
int ModoMayoritario(const std::array<std::int32_t, 3>& c)
{
    if (c[0] >= c[1] && c[0] >= c[2]) return 1;
    // Mode 1 need not be compared again: the line above failed, so the larger of the other two
    // already exceeds it.
    if (c[1] >= c[2]) return 2;
    return 3;
}

// Writes modo as given, so callers must pass 1 to 3. It uses the same membership condition as
// CuentaModosTest; keep both alike, or the counts will not match what was changed.
void AplicaModoTest(std::int32_t grupo, int modo)
{
    cDatabase& bd = BD();
    TransaccionBD tr(bd);
    bd.Execute(QStringLiteral("update Alumnos set ModoTst = ") + QString::number(modo)
               + QStringLiteral(" where Index in (select Alumno from GruposAlumno where Grupo = ") + QString::number(grupo)
               + QStringLiteral(" and Activo <> 0);"));
    // Reached only if the update did not throw.
    tr.Confirma();
}

FrmModosTest::FrmModosTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmModosTest"));
    setWindowTitle(QStringLiteral("Modos de test"));
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("La distribución de alumnos en el grupo actual respecto al modo de realización "
                                         "de tests es la siguiente:"),
                          this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setWordWrap(true);
    v->addWidget(l1);
    auto* g = new QGridLayout;
    // Adds one row of caption and count, and returns the count label so that Carga can fill it
    // later.
    auto fila = [&](int f, const char* nombre, const QString& texto, const char* cuenta) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nombre));
        auto* c = new QLabel(QStringLiteral("0"), this);
        c->setObjectName(QString::fromLatin1(cuenta));
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, f, 0);
        g->addWidget(c, f, 1);
        return c;
    };
    lblAyuda = fila(0, "Label2", QStringLiteral("Alumnos en modo Libre:"), "lblAyuda");
    lblNormal = fila(1, "Label3", QStringLiteral("Alumnos en modo Corrección interactiva:"), "lblNormal");
    lblExamen = fila(2, "Label5", QStringLiteral("Alumnos en modo Examen:"), "lblExamen");
    auto* linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    // The line takes row 3 across both columns, which is why the total goes in row 4.
    g->addWidget(linea, 3, 0, 1, 2);
    lblTotal = fila(4, "Label7", QStringLiteral("Total de alumnos:"), "lblTotal");
    v->addLayout(g);
    auto* marco = new QGroupBox(QStringLiteral("Hacer que todos los alumnos usen..."), this);
    auto* mv = new QVBoxLayout(marco);
    // The empty entry 0 lets the mode number index both arrays; optModoTst[0] stays null and must
    // not be used.
    const QString textos[] = {{}, QStringLiteral("Modo &Libre"), QStringLiteral("Modo &Interactivo"), QStringLiteral("Modo &Examen")};
    for (int m = 1; m <= 3; ++m) {
        optModoTst[m] = new QRadioButton(textos[m], marco);
        optModoTst[m]->setObjectName(QStringLiteral("optModoTst(%1)").arg(m));
        mv->addWidget(optModoTst[m]);
        // setChecked does not emit clicked, so code that selects a mode itself has to call
        // ClicModo afterwards.
        connect(optModoTst[m], &QRadioButton::clicked, this, [this, m] { ClicModo(m); });
    }
    v->addWidget(marco);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    cmdAplicar->setObjectName(QStringLiteral("cmdAplicar"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    b->addWidget(cmdAplicar);
    b->addWidget(cmdCerrar);
    v->addLayout(b);
    connect(cmdAplicar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Aplicar(); }); });
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
    FijaTamañoDialogo(*this);
}

// Also remembers the group, which Aplicar needs, so it must run before the dialog is used.
void FrmModosTest::Carga(std::int32_t grupo)
{
    grupo_ = grupo;
    cuentas_ = CuentaModosTest(grupo);
    lblAyuda->setText(QString::number(cuentas_[0]));
    lblNormal->setText(QString::number(cuentas_[1]));
    lblExamen->setText(QString::number(cuentas_[2]));
    lblTotal->setText(QString::number(cuentas_[0] + cuentas_[1] + cuentas_[2]));
    const int m = ModoMayoritario(cuentas_);
    optModoTst[m]->setChecked(true);
    ClicModo(m);
}

// Applying makes sense only if somebody is not yet in the mode. With counts 1, 2, 0 the total of 3
// differs from the 2 in mode 2, so the button is enabled; with 0, 0, 3 mode 3 disables it. In an
// empty group 0 equals 0 for every mode. modo must be 1 to 3.
void FrmModosTest::ClicModo(int modo)
{
    const std::int32_t total = cuentas_[0] + cuentas_[1] + cuentas_[2];
    cmdAplicar->setEnabled(total != cuentas_[modo - 1]);
}

int FrmModosTest::Seleccionado() const
{
    for (int m = 1; m <= 3; ++m)
        if (optModoTst[m]->isChecked()) return m;
    return 1;
}

// The choice is read before Carga, which selects the majority mode again, and is then restored.
// The button ends up disabled once all counted members are in that mode.
void FrmModosTest::Aplicar()
{
    const int m = Seleccionado();
    AplicaModoTest(grupo_, m);
    Carga(grupo_);
    optModoTst[m]->setChecked(true);
    ClicModo(m);
}

void frmModosTest::Mostrar(std::int32_t grupo)
{
    Peticion p;
    p.tipo = TipoPeticion::ModosTest;
    p.titulo = QStringLiteral("Modos de test");
    // The handler below reads the group back under this same key.
    p.extra.insert(QStringLiteral("grupo"), grupo);
    Pregunta(p);
}

void RegistraDialogoModosTest()
{
    // The changes are made inside the dialog, so there is nothing to return.
    RegistraDialogo(TipoPeticion::ModosTest, [](const Peticion& p) -> QVariant {
        FrmModosTest f(DueñoDeAviso(p));
        f.Carga(p.extra.value(QStringLiteral("grupo")).toInt());
        f.exec();
        return {};
    });
}
