/*
 * Builds a fixed-size dialog and fills it from the database for one question. The constructor
 * creates the widgets, lays them out and wires the buttons; Carga then supplies the data, so it
 * has to run before the window has anything to show. Carga keeps the creator's number for
 * DatosCreador, while the list rows carry the test numbers for MostrarTest. Whether a test can be
 * opened hangs on the list selection, which ActualizaMostrar turns into the state of the Mostrar
 * button.
 */
#include "questions/frmPropiedadesPregunta.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "questions/VisoresElementos.h"
#include "runtime/cLocalize.h"
#include "shell/InformeErrores.h"
#include "shell/Usuarios.h"
#include "shell/frmAcercaDe.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/ListaOrdenada.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Texts are picked by position: 1 is the message and 2 its title, and the empty entry at 0 keeps
// those numbers. An index outside the list gives an empty string.
QString Msg(int n)
{
    QStringList t{QString(), QStringLiteral("No tiene permiso para acceder a la ventana Tests."),
                  QStringLiteral("Acceso denegado")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmPropiedadesPregunta"), t);
    return t.value(n);
}

// The box takes the palette's button colour as its background so that it reads as plain
// information, not as a field to type in. The parent owns it.
QLineEdit* CajaInfo(QWidget* padre, const QString& nombre)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setReadOnly(true);
    QPalette p = c->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    c->setPalette(p);
    return c;
}
}

FrmPropiedadesPregunta::FrmPropiedadesPregunta(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmPropiedadesPregunta"));
    setWindowTitle(QStringLiteral("Propiedades de la pregunta"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* lCreador = new QLabel(QStringLiteral("C&reador:"), this);
    txtCreador = CajaInfo(this, QStringLiteral("txtInfo(0)"));
    lCreador->setBuddy(txtCreador);
    cmdDatosCreador = new QPushButton(QString(QChar(0x2026)), this);
    cmdDatosCreador->setObjectName(QStringLiteral("cmdDatosCreador"));
    cmdDatosCreador->setToolTip(QStringLiteral("Mostrar información sobre el creador"));
    auto* lCateg = new QLabel(QStringLiteral("Categoría:"), this);
    txtCategoria = CajaInfo(this, QStringLiteral("txtInfo(3)"));
    auto* lTests = new QLabel(QStringLiteral("&Tests a los que pertenece:"), this);
    lstTests = new ListaOrdenada(this);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    lTests->setBuddy(lstTests);
    cmdMostrar = new QPushButton(QStringLiteral("&Mostrar"), this);
    cmdMostrar->setObjectName(QStringLiteral("cmdMostrar"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);

    auto* g = new QGridLayout(this);
    auto* filaCreador = new QHBoxLayout;
    filaCreador->setSpacing(2);
    filaCreador->addWidget(txtCreador);
    filaCreador->addWidget(cmdDatosCreador);
    g->addWidget(lCreador, 0, 0);
    g->addLayout(filaCreador, 0, 1);
    g->addWidget(lCateg, 1, 0);
    g->addWidget(txtCategoria, 1, 1);
    g->addWidget(lTests, 2, 0, 1, 2);
    g->addWidget(lstTests, 3, 0, 1, 2);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdMostrar);
    botones->addStretch();
    botones->addWidget(cmdCerrar);
    g->addLayout(botones, 3, 2);
    resize(6735 / 15, 3180 / 15);

    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdDatosCreador, &QPushButton::clicked, this,
            [this] { Protegido(windowTitle(), [this] { DatosCreador(); }); });
    connect(cmdMostrar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { MostrarTest(); }); });
    connect(lstTests, &QListWidget::itemSelectionChanged, this, &FrmPropiedadesPregunta::ActualizaMostrar);
    // A double click does not pass through the Mostrar button, so its enabled state is checked
    // here to keep both routes under one condition.
    connect(lstTests, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdMostrar->isEnabled()) Protegido(windowTitle(), [this] { MostrarTest(); });
    });
    ContextoUI::LocalizaFormulario(this);
    FijaTamañoDialogo(*this);
}

void FrmPropiedadesPregunta::Carga(std::int32_t pregunta)
{
    pregunta_ = pregunta;
    // The creator's number is read first because the name lookup needs it. Creator 7 with the name
    // Docente shows as "7 - Docente".
    creador_ = CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Creador"), pregunta);
    txtCreador->setText(QString::number(creador_) + QStringLiteral(" - ")
                        + CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"), creador_));
    txtCategoria->setText(RutaCategoriaElemento(QStringLiteral("Preguntas"), pregunta));
    // The join yields one row for each test that holds the question. Titulo is the field shown,
    // and Tests.Index is the number that MostrarTest later reads from the row.
    LlenaLista(lstTests,
               QStringLiteral("select * from PregTest, Tests where Preg = ") + QString::number(pregunta)
                   + QStringLiteral(" and Test = Tests.Index;"),
               QStringLiteral("Titulo"), true, QStringLiteral("Tests.Index"));
    // Called by hand so the button matches the new list even if filling it emitted no selection
    // signal.
    ActualizaMostrar();
}

void FrmPropiedadesPregunta::ActualizaMostrar()
{
    cmdMostrar->setEnabled(lstTests->isEnabled() && !lstTests->selectedItems().isEmpty());
}

void FrmPropiedadesPregunta::DatosCreador() { FrmInfoCreador::Mostrar(creador_); }

void FrmPropiedadesPregunta::MostrarTest()
{
    // The right is tested before the selection, so a user without it gets the message and the
    // dialog stays open.
    if (!UsuarioActual().Derechos.Tests) {
        Mensaje(Msg(1), 64, Msg(2));
        return;
    }
    const auto sel = lstTests->selectedItems();
    if (sel.isEmpty()) return;
    // The number is copied out before accept closes the dialog, so what follows no longer depends
    // on the list.
    const std::int32_t test = sel.first()->data(Qt::UserRole).toInt();
    accept();
    // AbreTest wins when both hooks are set; MostrarTest is the fallback, and with neither one the
    // user is told that the window is unavailable.
    if (Visores().AbreTest) {
        Visores().AbreTest(test);
        return;
    }
    if (Visores().MostrarTest) {
        Visores().MostrarTest(test);
        return;
    }
    const QString plantilla = FrmMain::Instancia() ? FrmMain::Instancia()->Consts(50)
                                                   : QStringLiteral("La ventana %1 no está disponible en esta versión del programa.");
    Mensaje(cLocalize::FormatString(plantilla, QStringLiteral("Tests")), 64, windowTitle());
}
