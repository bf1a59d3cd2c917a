/*
 * Lists the rows of Sesiones that are still active in an owner-drawn grid and, after a
 * confirmation, clears the active flag of the selected one. The constructor builds the controls,
 * ties the picture boxes' callbacks to the grid and loads the rows. Opening, refreshing and
 * disconnecting all reload through CargaSesionesActivas, which empties the grid and refills it
 * from the database. Each grid row carries its session's Index as item data, the only link from a
 * visible row back to its record. RegistraDialogoSesiones has to run before Sesiones, whose
 * request finds the window by its registered type.
 */
#include "tracking/frmSesiones.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/IniFilePlus.h"
#include "shell/AvisosSesion.h"
#include "ui/AvisosQt.h"

#include <QPushButton>
#include <QScrollBar>

namespace {
const QString kTitulo = QStringLiteral("Desconectar alumno");
}

FrmSesiones::FrmSesiones(QWidget* dueño) : QDialog(dueño, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Alumnos conectados"));
    setObjectName(QStringLiteral("frmSesiones"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    // Sizes here are in twips: at 15 twips per pixel, 6855 by 4815 gives a window of 457 by 321
    // pixels.
    setFixedSize(int(6855 / TwipsPorPixelX()), int(4815 / TwipsPorPixelY()));

    picSesionesFrame = new PictureBox(this, QStringLiteral("picSesionesFrame"));
    MueveControl(picSesionesFrame, 120, 120, 6615, 4095);
    picSesionesFrame->BackColor(ColorSistema::CaraBoton);
    picSesionesFlexBar = new PictureBox(picSesionesFrame, QStringLiteral("picSesionesFlexBar"));
    MueveControl(picSesionesFlexBar, 120, 120, 6375, 255);
    // Only the list takes the keyboard: Tab goes list, then the buttons.
    picSesionesFrame->setFocusPolicy(Qt::NoFocus);
    picSesionesFlexBar->setFocusPolicy(Qt::NoFocus);
    picSesionesLista = new PictureBox(picSesionesFrame, QStringLiteral("picSesionesLista"));
    MueveControl(picSesionesLista, 120, 480, 6015, 3495);
    picSesionesLista->BackColor(ColorSistema::Ventana);
    picSesionesLista->setFocusPolicy(Qt::StrongFocus);
    scrSesiones = new QScrollBar(Qt::Vertical, picSesionesFrame);
    MueveControl(scrSesiones, 6240, 480, 255, 3495);

    cmdActualizar = new QPushButton(QStringLiteral("&Actualizar"), this);
    MueveControl(cmdActualizar, 120, 4320, 1215, 375);
    cmdDesconectar = new QPushButton(QStringLiteral("&Desconectar alumno..."), this);
    MueveControl(cmdDesconectar, 1440, 4320, 1935, 375);
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    MueveControl(cmdCerrar, 5520, 4320, 1215, 375);

    const QString control = IniFilePlus::ReadIniValue(QStringLiteral("AULA"), QStringLiteral("ControlSesion"));
    // IsNumeric goes first so that CDbl is never given text that is not a number. A missing
    // setting or "0" hides the button, while "1" and "-1" both show it.
    cmdDesconectar->setVisible(IsNumeric(control) && CDbl(control) != 0);

    odgSesiones.Init(picSesionesFrame, picSesionesFlexBar, picSesionesLista, scrSesiones);
    // The columns follow the order of the tab-separated fields that CargaSesionesActivas puts in
    // each row; changing one means changing the other.
    odgSesiones.AddColum(QStringLiteral("Equipo"), 0, 2880, 1, true);
    odgSesiones.AddColum(QStringLiteral("Alumno"), 0, 2880, 1, true);
    odgSesiones.AddColum(QStringLiteral("Inicio"), 0, 1440, 1, true);
    odgSesiones.AddColum(QStringLiteral("Tests"), 0, 1440, 1, true);
    odgSesiones.AddLastColum();

    picSesionesFlexBar->AlPintar = [this] { odgSesiones.PaintFlexBar(); };
    picSesionesLista->AlPintar = [this] { odgSesiones.PaintList(); };
    picSesionesFrame->AlRedimensionar = [this] { odgSesiones.ResizeFrame(); };
    picSesionesLista->AlPulsar = [this](int, int, double x, double y) { odgSesiones.MouseDownList(x, y); };
    // Up (38) and Down (40) move the selection by one. With nothing selected the index is -1, so
    // Down gives 0. At either end, or in an empty list, the key falls to the last else and is left
    // unchanged; the code is zeroed only for keys used here.
    picSesionesLista->AlTeclaAbajo = [this](int& tecla, int) {
        const int n = odgSesiones.ODL.ListCount();
        int i = odgSesiones.ODL.ListIndex();
        if (tecla == 38 && i > 0)
            --i;
        else if (tecla == 40 && i < n - 1)
            ++i;
        else if (tecla == 27) {
            // Esc closes the window from the list too.
            tecla = 0;
            reject();
            return;
        } else
            return;
        tecla = 0;
        odgSesiones.ODL.ListIndex(i);
        odgSesiones.ODL.MakeVisible(i);
        picSesionesLista->Refresh();
    };
    connect(scrSesiones, &QScrollBar::valueChanged, this, [this] { odgSesiones.ScrollChange(); });
    connect(cmdActualizar, &QPushButton::clicked, this, [this] { CargaSesionesActivas(); });
    connect(cmdDesconectar, &QPushButton::clicked, this, [this] { Desconectar(); });
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);

    // The first load comes after the columns and callbacks are in place, since it adds rows and
    // repaints the list.
    CargaSesionesActivas();
    picSesionesLista->setFocus();
}

void FrmSesiones::CargaSesionesActivas()
{
    // The selected session stays selected while it is still active.
    const int antes = odgSesiones.ODL.ListIndex();
    // Taken before Clear drops the rows. The session's Index is kept instead of the row number,
    // because a session starting or ending elsewhere can shift the rows; -1 means nothing was
    // selected.
    const std::int32_t sesion = antes >= 0 ? odgSesiones.ODL.ItemData(antes) : -1;
    odgSesiones.Clear();
    // The join leaves out a session whose student has no row in Alumnos. The order by Equipo alone
    // decides the order on screen.
    auto rs = BD().OpenRecordset(QStringLiteral(
        "select Sesiones.Index, Equipo, Nombre, Fecha, Tests from Sesiones, Alumnos "
        "where Activa <> 0 and Sesiones.Alumno = Alumnos.Index order by Equipo;"));
    int nueva = -1;
    while (!rs->Eof()) {
        // A null field becomes empty text, so CStr is not called on a null.
        const auto texto = [&](const QString& n) {
            const QVariant v = rs->Fields(n)->Value();
            return v.isNull() ? QString() : CStr(v);
        };
        const QVariant fecha = rs->Fields(QStringLiteral("Fecha"))->Value();
        // Only the time is shown, with the hour unpadded and the minutes in two digits: five past
        // nine reads 9:05.
        const QString inicio = fecha.isNull() ? QString() : Format(CDate(fecha), QStringLiteral("h:nn"));
        const std::int32_t indice = CLng(rs->Fields(QStringLiteral("Index"))->Value());
        odgSesiones.AddRow(texto(QStringLiteral("Equipo")) + u'\t' + texto(QStringLiteral("Nombre")) + u'\t' + inicio
                               + u'\t' + texto(QStringLiteral("Tests")),
                           -1, indice);
        // The row just added is the last one, so its position is the count less one.
        if (indice == sesion)
            nueva = odgSesiones.ODL.ListCount() - 1;
        rs->MoveNext();
    }
    rs->CloseEx();
    // If the session is no longer active, nueva is still -1 and no row is selected again.
    if (nueva >= 0)
        odgSesiones.ODL.ListIndex(nueva);
    picSesionesLista->Refresh();
}

void FrmSesiones::Desconectar()
{
    const int fila = odgSesiones.ODL.ListIndex();
    if (fila < 0) {
        MensajeDoble(QStringLiteral("Debe seleccionar el alumno que desea desconectar."), QString(),
                     EstiloMsg::Informacion, kTitulo, this);
        return;
    }
    // The second button, No, is the default. Any answer other than Si leaves the session as it is.
    if (MensajeDoble(QStringLiteral("¿Desea desconectar el alumno seleccionado?"),
                     QStringLiteral("Si el alumno está en sesión, será expulsado de Velmora Aula y deberá volver a "
                                    "iniciar sesión."),
                     EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2, kTitulo, this)
        != RespuestaMsg::Si)
        return;
    // The record stays in the table with Activa at 0, which is enough for the next load to leave
    // it out.
    BD().Execute(QStringLiteral("update Sesiones set Activa = 0 where Index = ")
                 + QString::number(odgSesiones.ODL.ItemData(fila)) + u';');
    odgSesiones.ODL.RemoveItem(fila);
    // Reading the table again also brings in sessions that started or ended elsewhere since the
    // last load.
    CargaSesionesActivas();
}

// Goes through Pregunta instead of creating the window, so whatever answers prompts decides how it
// opens. The registered handler takes only the owner from the request.
void Sesiones()
{
    Peticion p;
    p.tipo = TipoPeticionListado::Sesiones;
    p.titulo = QStringLiteral("Alumnos conectados");
    Pregunta(p);
}

void RegistraDialogoSesiones()
{
    // An ErrorEjecucion raised while the constructor reads the rows is shown as a message here, so
    // it does not reach the caller of Pregunta.
    RegistraDialogo(TipoPeticionListado::Sesiones, [](const Peticion& p) -> QVariant {
        try {
            FrmSesiones f(DueñoDeAviso(p));
            f.exec();
        } catch (const ErrorEjecucion& e) {
            Mensaje(QStringLiteral("%1 (código %2)").arg(e.Descripcion()).arg(e.Numero()), EstiloMsg::Error);
        }
        return {};
    });
}
