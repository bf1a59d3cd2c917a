/*
 * Lays out the maintenance and backup page and carries out its three buttons. Each action first
 * passes through RechazaODBC, which stops it with a message while an ODBC source is in use. The
 * work itself is handed to functions held by EntornoDialogoOpciones, which may be empty. Carga, a
 * backup and a restore all end in MuestraUltimo, so the date label is read from the settings again
 * each time. Nothing here waits for OK: the page overrides neither Valida nor Aplica.
 */
#include "options/HojaHerramientas.h"

#include "options/LogicaOrigenDatos.h"
#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "platform/EstiloMsg.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "shell/Opciones.h"
#include "ui/frmMsgBoxPlus.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Only composes the path and does not look for the program; a missing one shows up when
// Mantenimiento tries to launch it.
QString RutaProgramaMantenimiento()
{
    return UneRuta(CarpetaPrograma(), QStringLiteral("vadadidi-velmora"));
}

// The 9 is the page's index, which the base class also puts in the object name, giving
// "picHojas9". Widgets get a parent on creation, so Qt deletes them with the page.
HojaHerramientas::HojaHerramientas(FrmOpciones2& marco) : HojaOpciones(marco, 9)
{
    auto* todo = new QVBoxLayout(this);
    auto* reparacion = new QGroupBox(QStringLiteral("Reparación"), this);
    auto* r = new QVBoxLayout(reparacion);
    cmdVadadidi = new QPushButton(QStringLiteral("&Mantenimiento de la base de datos..."), reparacion);
    cmdVadadidi->setObjectName(QStringLiteral("cmdVadadidi"));
    auto* nota = new QLabel(QStringLiteral("Para reparar o compactar la base de datos, deberá cerrar Velmora Tutor "
                                           "y ejecutar Vadadidi Velmora desde el menú de aplicaciones."),
                            reparacion);
    nota->setWordWrap(true);
    r->addWidget(cmdVadadidi, 0, Qt::AlignLeft);
    r->addWidget(nota);

    auto* copias = new QGroupBox(QStringLiteral("Copia de seguridad"), this);
    auto* c = new QVBoxLayout(copias);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Última copia de seguridad:"), copias));
    lblUltimoBackup = new QLabel(copias);
    lblUltimoBackup->setObjectName(QStringLiteral("lblUltimoBackup"));
    fila->addWidget(lblUltimoBackup, 1);
    c->addLayout(fila);
    cmdHacerBackup = new QPushButton(QStringLiteral("&Hacer copia de seguridad..."), copias);
    cmdHacerBackup->setObjectName(QStringLiteral("cmdHacerBackup"));
    cmdRestaurarBackup = new QPushButton(QStringLiteral("Res&taurar copia de seguridad..."), copias);
    cmdRestaurarBackup->setObjectName(QStringLiteral("cmdRestaurarBackup"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdHacerBackup);
    botones->addWidget(cmdRestaurarBackup);
    botones->addStretch();
    c->addLayout(botones);

    todo->addWidget(reparacion);
    todo->addWidget(copias);
    todo->addStretch();

    connect(cmdVadadidi, &QPushButton::clicked, this, [this] { Mantenimiento(); });
    connect(cmdHacerBackup, &QPushButton::clicked, this, [this] { HazBackup(); });
    connect(cmdRestaurarBackup, &QPushButton::clicked, this, [this] { RecuperaBackup(); });
}

void HojaHerramientas::Carga()
{
    MuestraUltimo();
}

// Reads the setting instead of keeping a copy, because the backup and restore functions run
// elsewhere and report no date back. The text for "never" is passed along for TextoUltimoBackup to
// use.
void HojaHerramientas::MuestraUltimo()
{
    lblUltimoBackup->setText(
        TextoUltimoBackup(IniFilePlus::ReadIniValue(QStringLiteral("GENERAL"), QStringLiteral("UltimoBackup")),
                          Texto(TextoOpc::BackupNunca)));
}

// True means the user has been told and the caller must return at once; false shows nothing and
// lets the action go on.
bool HojaHerramientas::RechazaODBC(int mensaje, int extendido, const QString& titulo)
{
    if (!Opciones().UseODBC)
        return false;
    MsgBoxPlus(Texto(mensaje), Texto(extendido), EstiloMsg::Informacion, titulo, &Marco());
    return true;
}

void HojaHerramientas::Mantenimiento()
{
    const QString titulo = Texto(TextoOpc::TituloMantenimiento);
    if (RechazaODBC(TextoOpc::RepararODBC, TextoOpc::RepararODBCExtendido, titulo))
        return;
    // Repairing a database the tutor holds open could undo the repair.
    MsgBoxPlus(Texto(TextoOpc::CierreAntesDeReparar), Texto(TextoOpc::CierreAntesDeRepararExtendido),
               EstiloMsg::Informacion, titulo, &Marco());
    // An empty launcher and a launch that returns false end in the same "not found" message. The
    // arguments are an empty list.
    const auto& lanza = EntornoDialogoOpciones().LanzaPrograma;
    const QString ruta = RutaProgramaMantenimiento();
    if (!lanza || !lanza(ruta, {}))
        MsgBoxPlus(Texto(TextoOpc::MantenimientoNoEncontrado), Texto(TextoOpc::MantenimientoNoEncontradoExtendido),
                   EstiloMsg::Informacion, titulo, &Marco());
}

void HojaHerramientas::HazBackup()
{
    if (RechazaODBC(TextoOpc::BackupODBC, TextoOpc::BackupODBCExtendido, Marco().windowTitle()))
        return;
    // With no function set the button does nothing visible, and the label is still refreshed
    // below.
    if (const auto& f = EntornoDialogoOpciones().HazBackup)
        f(&Marco());
    MuestraUltimo();
}

void HojaHerramientas::RecuperaBackup()
{
    if (RechazaODBC(TextoOpc::RestaurarODBC, TextoOpc::RestaurarODBCExtendido, Marco().windowTitle()))
        return;
    // Runs without a further question from this page; the dialog is passed along as the only
    // argument.
    if (const auto& f = EntornoDialogoOpciones().RecuperaBackup)
        f(&Marco());
    MuestraUltimo();
}
