/*
 * Shows the maintenance window and starts its four operations: repair, check, backup and server
 * setup. Each button calls a method that does its work through functions and dialogs of other
 * modules, then puts the focus back on the button; Backup only opens a menu whose two actions do
 * the copying. Comprobar links the steps: options first, then the check with a status window, then
 * the report, and a repair if damage was found and the user agrees. The button index, 0 to 3, ties
 * together names, texts, descriptions and signal connections. Window messages are read by number
 * through Consts, which LocalizeConstants must have filled before.
 */
#include "maintenance/frmVadadidi.h"

#include "maintenance/ComprobacionBD.h"
#include "maintenance/CopiasMantenimiento.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/Reparacion.h"
#include "maintenance/frmOpcionesReparacion.h"
#include "maintenance/frmServidor.h"
#include "media/visor/frmMostrarTexto.h"
#include "platform/Avisos.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <VersionVelmora.h>

namespace {
const QString kTitulo = QStringLiteral("Vadadidi Velmora");
constexpr int kPreguntaSiNo = 4 + 32; // Yes and No, the question icon
// Entry 0 is a filler so that the numbers passed to Consts start at 1. The methods below use fixed
// numbers, so a new text goes at the end and NumConsts grows with it.
const char* const kTextos[FrmVadadidi::NumConsts + 1] = {
    "", "Comprobar", "Examinando la base de datos...", "Resultado de la comprobación", "Reparar",
    "La reparación se completó con éxito.",
};
}

QString TextoAcercaDe()
{
    return kTitulo + u' ' + QString::fromLatin1(kVersionVelmora);
}

FrmVadadidi::FrmVadadidi(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("frmVadadidi"));
    setWindowTitle(kTitulo);
    // Needed when the window is embedded in a parent: a child widget doesn't paint its own palette
    // background unless this is set.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(141, 129, 253));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    // These arrays and descripciones are parallel: entry i describes row i of the grid, and the
    // connections further down assume the same order.
    static const char* const nombres[4] = {"cmdReparar", "cmdComprobar", "cmdBackup", "cmdServidor"};
    static const char* const textos[4] = {"&Reparar", "&Comprobar", "&Backup", "&Servidor"};
    const QString descripciones[4] = {
        QStringLiteral("Repara una base de datos dañada. Emplee esta herramienta cuando las aplicaciones de la suite "
                       "Velmora no puedan abrir la base de datos, o regularmente para prevenir problemas."),
        QStringLiteral("Comprueba que los datos contenidos en la base de datos sean correctos. Esto puede eliminar "
                       "errores del tipo \"No hay ningún registro activo\", que aparecen cuando falta un registro al que "
                       "se refieren otros datos."),
        QStringLiteral("Realiza una copia de seguridad de la base de datos o restaura los datos a partir de una copia "
                       "de seguridad antigua."),
        QStringLiteral("Configura Vadadidi Velmora para trabajar con un servidor de base de datos, como MySQL o SQL "
                       "Server."),
    };
    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(16, 16, 16, 16);
    rejilla->setHorizontalSpacing(24);
    QFont grande = font();
    grande.setPointSizeF(14.25);
    for (int i = 0; i < 4; ++i) {
        botones_[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        botones_[i]->setObjectName(QString::fromUtf8(nombres[i]));
        botones_[i]->setFont(grande);
        botones_[i]->setMinimumSize(129, 41);
        etiquetas_[i] = new QLabel(descripciones[i], this);
        etiquetas_[i]->setObjectName(QStringLiteral("Labels(%1)").arg(i));
        etiquetas_[i]->setWordWrap(true);
        etiquetas_[i]->setMinimumWidth(313);
        rejilla->addWidget(botones_[i], i, 0, Qt::AlignVCenter);
        rejilla->addWidget(etiquetas_[i], i, 1, Qt::AlignVCenter);
    }
    mnuBackup_ = new QMenu(this);
    mnuBackup_->setObjectName(QStringLiteral("mnuBackup"));
    QAction* hacer = mnuBackup_->addAction(QStringLiteral("&Hacer copia de seguridad"));
    hacer->setObjectName(QStringLiteral("cmdBackupHacer"));
    QAction* restaurar = mnuBackup_->addAction(QStringLiteral("&Restaurar copia de seguridad"));
    restaurar->setObjectName(QStringLiteral("cmdBackupRestaurar"));
    connect(hacer, &QAction::triggered, this, [this] { BackupHacer(); });
    connect(restaurar, &QAction::triggered, this, [this] { BackupRestaurar(); });
    connect(botones_[0], &QPushButton::clicked, this, [this] { Reparar(); });
    connect(botones_[1], &QPushButton::clicked, this, [this] { Comprobar(); });
    connect(botones_[2], &QPushButton::clicked, this, [this] { Backup(); });
    connect(botones_[3], &QPushButton::clicked, this, [this] { Servidor(); });

    // The server row is hidden, not left out, so Boton(3) and Etiqueta(3) stay valid pointers. The
    // setting is read only here; a later change doesn't alter a window already built.
    if (!Configuracion().UseODBC) {
        botones_[3]->hide();
        etiquetas_[3]->hide();
    }
    interfazCopias_ = InterfazCopiaVentanas(this);
    ContextoUI::LocalizaFormulario(this);
    // Depends on the object name set at the top, under which the messages are localized.
    LocalizeConstants();
    FijaTamañoDialogo(*this);
}

FrmVadadidi::~FrmVadadidi()
{
    ContextoUI::OlvidaFormulario(this);
}

const QString& FrmVadadidi::Consts(int n) const
{
    static const QString vacio;
    // Out of range numbers, 0 included, get a static empty string, so the returned reference never
    // dangles. A reference to a real entry sees its text change when LocalizeConstants runs again.
    return n >= 1 && n <= NumConsts ? consts_[n] : vacio;
}

void FrmVadadidi::LocalizeConstants()
{
    // The list is built from kTextos at each call, so a change of language starts from the source
    // texts and not from an earlier translation. Message n sits at place n - 1, and value() gives
    // an empty string if the list comes back shorter.
    QStringList l;
    for (int n = 1; n <= NumConsts; ++n)
        l << QString::fromUtf8(kTextos[n]);
    ContextoUI::LocalizaConsts(objectName(), l);
    for (int n = 1; n <= NumConsts; ++n)
        consts_[n] = l.value(n - 1);
}

void FrmVadadidi::Reparar()
{
    const ConfigMantenimiento& c = Configuracion();
    // Compacting runs only after a successful repair, and the success message needs both. The
    // lines of the repair log go with it as its second text.
    if (RepararBD(c) && CompactarBD(c))
        MsgBoxPlus(Consts(5), RegistroReparacion().join(u'\n'), 64, Consts(4), this);
    botones_[0]->setFocus();
}

void FrmVadadidi::Comprobar()
{
    if (!FrmOpcionesReparación::Mostrar())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A disabled window takes no clicks or keys, so no second operation can be started from it,
    // nor Esc close it, while the check is running.
    setEnabled(false);
    FrmStatus& status = FrmStatus::Global();
    status.Mostrar(Consts(1), Consts(2), 100, true);
    status.PermiteCancelar(true);
    FrmStatus::Cede();
    // The check calls this to learn whether to stop. Cargado is asked first, so Global is not
    // reached once the status window is gone; that counts as not cancelled.
    const QString log = ComprobarBD([] {
        FrmStatus::Cede();
        return FrmStatus::Cargado() && FrmStatus::Global().Cancelado();
    });
    // The pointer, the status window and the enabled state are put back before the report is
    // shown. Override cursors stack, so the one set above needs exactly one restore.
    QGuiApplication::restoreOverrideCursor();
    FrmStatus::Unload();
    setEnabled(true);
    activateWindow();
    frmMostrarTexto::Mostrar(Consts(3), log, VisorTextos::OpcionGuardar, 0);
    botones_[1]->setFocus();
    // The question is asked only if the check found damage. A yes runs the same path as the repair
    // button, compacting and success message included.
    if (DañoEnUltimaComprobacion()
        && MsgBoxPlus(QStringLiteral("La base de datos está dañada."),
                      QStringLiteral("¿Desea repararla ahora? Se recuperarán todos los datos que aún se puedan leer, "
                                     "y la base de datos tal como está se guardará a su lado."),
                      kPreguntaSiNo, Consts(4), this)
               == RespuestaMsg::Si) {
        Reparar();
        // Back on the button the teacher pressed.
        botones_[1]->setFocus();
    }
}

void FrmVadadidi::Backup()
{
    // The menu opens at the button's lower left corner: for a button 41 pixels high that is the
    // point (0, 41) in its own coordinates. popup returns at once, and the chosen action runs
    // later through its triggered signal.
    mnuBackup_->popup(botones_[2]->mapToGlobal(QPoint(0, botones_[2]->height())));
}

void FrmVadadidi::BackupHacer()
{
    // Making and restoring a copy share interfazCopias_, so a chooser replaced through
    // InterfazCopias() serves both.
    EjecutaCopia(OperacionCopia::Hacer, Configuracion(), interfazCopias_, this);
    botones_[2]->setFocus();
}

void FrmVadadidi::BackupRestaurar()
{
    EjecutaCopia(OperacionCopia::Restaurar, Configuracion(), interfazCopias_, this);
    botones_[2]->setFocus();
}

void FrmVadadidi::Servidor()
{
    FrmServidor::Mostrar();
    botones_[3]->setFocus();
}

void FrmVadadidi::AcercaDe()
{
    MsgBoxPlus(TextoAcercaDe(), QStringLiteral("Copyright © %1").arg(EmpresaPrograma()), 64,
               QStringLiteral("Acerca de ") + kTitulo, this);
}

void FrmVadadidi::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        AcercaDe();
        return;
    }
    // The base class ignores keys it has no use for, which lets them travel on to a parent widget.
    QWidget::keyPressEvent(e);
}
