/*
 * Builds two fixed dialogs: an about box that can start a system information program, and a window
 * with the contact data of one creator. Both create their widgets first, then take their texts
 * from the localizer or, without one, from their own defaults, and set their final size last. The
 * creator's data come from a replaceable source or else from the open database, and clicks on the
 * web and e-mail labels go to the browser.
 */
#include "shell/frmAcercaDe.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/cLocalize.h"
#include "shell/Browser.h"
#include "shell/ImagenesShell.h"
#include "shell/frmMain.h"
#include "ui/DialogoFijo.h"
#include "ui/IconoVelmora.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

// Numbers are written without padding: 1, 2 and 3 give "1.2.3".
QString TextoVersion(int mayor, int menor, int revision)
{
    return QStringLiteral("%1.%2.%3").arg(mayor).arg(menor).arg(revision);
}

namespace {
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto = {})
{
    // The parent owns the label and deletes it, so callers keep only a plain pointer.
    auto* l = new QLabel(texto, padre);
    if (!nombre.isEmpty())
        l->setObjectName(nombre);
    return l;
}

const Qt::WindowFlags kDialogoFijo =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// ---------------------------------------------------------------- About box

FrmAcercaDe::FrmAcercaDe(QWidget* dueño, const QString& titulo, const QString& version)
    : QDialog(dueño, kDialogoFijo), titulo_(titulo), version_(version)
{
    // Has to be set before the texts are localized, because LocalizeConstants looks up its
    // constants under objectName().
    setObjectName(QStringLiteral("frmAcercaDe"));
    picIcon = Etiqueta(this, QStringLiteral("picIcon"));
    picIcon->setPixmap(QPixmap::fromImage(IconoVelmora(32)));
    lblTitle = Etiqueta(this, QStringLiteral("lblTitle"));
    QFont grande = lblTitle->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    grande.setBold(true);
    lblTitle->setFont(grande);
    lblDescription = Etiqueta(this, QStringLiteral("lblDescription"),
                              QStringLiteral("Creación y edición de tests educativos."));
    lblDescription->setWordWrap(true);
    auto* linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&Info. del sistema..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    rejilla->addWidget(lblTitle, 0, 1);
    rejilla->addWidget(lblDescription, 1, 1);
    // Row 2 holds no widget and takes the spare height, which keeps the line and the buttons at
    // the bottom.
    rejilla->setRowStretch(2, 1);
    // Spare width goes to the text, which stays beside the icon.
    rejilla->setColumnStretch(1, 1);
    rejilla->addWidget(linea, 3, 0, 1, 2);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdOK);
    botones->addWidget(cmdSysInfo);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addLayout(botones);
    rejilla->addLayout(fila, 4, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
    // Without any system information program the button could only fail.
    cmdSysInfo->setVisible(!ProgramaInfoSistema().isEmpty());

    // Without a localizer LocalizeConstants must be called directly, since the window title and
    // lblTitle get their text only there. Either way lblTitle has to exist by now.
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    else
        LocalizeConstants({});
    // The design's width (6045 twips); its height held rows this box does
    // not show, and kept it left an empty band under the text: as tall as
    // the contents.
    FijaTamañoDialogo(*this, QSize(403, 0));
}

void FrmAcercaDe::LocalizeConstants(const QString&)
{
    // The order matters, because the texts are fetched by position counted from 1: the window
    // title, the line with the version, and the message StartSysInfo shows on failure. Defining
    // them first leaves these defaults in place when there is no localizer.
    Consts.Define({QStringLiteral("Acerca de %1"), QStringLiteral("%1, versión %2"),
                   QStringLiteral("La información del sistema no está disponible en este momento.")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
    setWindowTitle(cLocalize::FormatString(Consts(1), titulo_));
    lblTitle->setText(cLocalize::FormatString(Consts(2), titulo_, version_));
}

// Returns a reference to the one shared function, so assigning to it changes how every about box
// starts programs. The default starts the program detached, so it outlives this process, and
// returns whether it could be started.
std::function<bool(const QString&)>& FrmAcercaDe::Lanzador()
{
    static std::function<bool(const QString&)> f = [](const QString& programa) {
        return QProcess::startDetached(programa, {});
    };
    return f;
}

// The order is the preference: both ProgramaInfoSistema and StartSysInfo try the names from the
// front.
QStringList FrmAcercaDe::ProgramasInfoSistema()
{
    return {QStringLiteral("hardinfo"), QStringLiteral("gnome-system-monitor"),
            QStringLiteral("plasma-systemmonitor"), QStringLiteral("ksysguard"),
            QStringLiteral("xfce4-taskmanager")};
}

// Gives the full path of the first program found, or empty text when none is installed, which is
// what makes the constructor hide the button.
QString FrmAcercaDe::ProgramaInfoSistema()
{
    for (const QString& nombre : ProgramasInfoSistema()) {
        const QString ruta = QStandardPaths::findExecutable(nombre);
        if (!ruta.isEmpty())
            return ruta;
    }
    return {};
}

// Walks the list itself instead of asking ProgramaInfoSistema, so that a program that is found but
// does not start is followed by the next one. If hardinfo fails, for example, gnome-system-monitor
// is tried.
void FrmAcercaDe::StartSysInfo()
{
    try {
        for (const QString& nombre : ProgramasInfoSistema()) {
            const QString ruta = QStandardPaths::findExecutable(nombre);
            // The launcher is tested before the call because calling an empty std::function
            // throws.
            if (!ruta.isEmpty() && Lanzador() && Lanzador()(ruta))
                return;
        }
    } catch (...) {
    }
    // Reached when no program could be started, and also after an exception, which ends the search
    // at once.
    Mensaje(Consts(3), 0, titulo_);
}

// ---------------------------------------------------------- Creator window

std::optional<DatosCreador> LeeDatosCreador(cDatabase& bd, std::int32_t creador)
{
    // Only an integer is put into the query text, so it needs no quoting.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Creadores where Index = %1;").arg(creador));
    // No row gives nullopt, which callers can tell apart from a creator whose fields are all
    // empty.
    if (rs->Eof()) {
        rs->CloseEx();
        return std::nullopt;
    }
    // Turns a null column into empty text. It reads the current row of rs, so it must be used
    // before CloseEx.
    auto campo = [&rs](const char* nombre) {
        const QVariant v = rs->Fields(QString::fromLatin1(nombre))->Value();
        return v.isNull() ? QString() : v.toString();
    };
    DatosCreador d;
    d.Nombre = campo("Nombre");
    d.Dir = campo("Dir");
    d.Poblacion = campo("Poblacion");
    d.CP = campo("CP");
    d.Tlf = campo("Tlf");
    d.Fax = campo("Fax");
    d.Web = campo("Web");
    d.Email = campo("Email");
    // This column holds the number of a row in Provincias, not the name itself. It is copied out
    // before the recordset is closed, and the name is looked up afterwards.
    const QVariant provincia = rs->Fields(QStringLiteral("Provincia"))->Value();
    rs->CloseEx();
    if (!provincia.isNull()) {
        bool ok = false;
        const qlonglong n = provincia.toLongLong(&ok);
        // When the value is not a number, or no province has it, d.Provincia stays empty and the
        // other fields are still returned.
        if (ok) {
            auto p = bd.OpenRecordset(QStringLiteral("select Provincia from Provincias where Index = %1;").arg(n));
            if (!p->Eof()) {
                const QVariant v = p->Fields(QStringLiteral("Provincia"))->Value();
                d.Provincia = v.isNull() ? QString() : v.toString();
            }
            p->CloseEx();
        }
    }
    return d;
}

// Starts out empty. Once a function is assigned, Carga uses it instead of the database.
std::function<std::optional<DatosCreador>(int)>& FrmInfoCreador::FuenteCreadores()
{
    static std::function<std::optional<DatosCreador>(int)> f;
    return f;
}

FrmInfoCreador::FrmInfoCreador(QWidget* dueño, int creador) : QDialog(dueño, kDialogoFijo), creador_(creador)
{
    setObjectName(QStringLiteral("frmInfoCreador"));
    setWindowTitle(QStringLiteral("Información del creador"));
    auto* rejilla = new QGridLayout(this);
    // Each entry ties a caption to an object name and to the address of the member that will point
    // to the value label, so the loop below fills in the members. Carga uses all of them, so none
    // may be left out here.
    const struct {
        const char16_t* titulo;
        const char* nombre;
        QLabel** destino;
    } filas[] = {
        {u"Nombre:", "lblNombre", &lblNombre},       {u"Dirección:", "lblDir", &lblDir},
        {u"Población:", "lblPoblacion", &lblPoblacion}, {u"Cód. postal:", "lblCP", &lblCP},
        {u"Provincia:", "lblProvincia", &lblProvincia}, {u"Teléfono:", "lblTlf", &lblTlf},
        {u"Fax:", "lblFax", &lblFax},                 {u"Página web:", "lblWeb", &lblWeb},
        {u"E-Mail:", "lblEmail", &lblEmail},
    };
    int fila = 0;
    for (const auto& f : filas) {
        // The captions are named by row, from "lblTitulo(0)" to "lblTitulo(8)"; after the loop
        // fila is 9, the row of the close button.
        auto* titulo = Etiqueta(this, QStringLiteral("lblTitulo(%1)").arg(fila), QString::fromUtf16(f.titulo));
        *f.destino = Etiqueta(this, QString::fromLatin1(f.nombre));
        (*f.destino)->setTextInteractionFlags(Qt::NoTextInteraction);
        rejilla->addWidget(titulo, fila, 0, Qt::AlignRight);
        rejilla->addWidget(*f.destino, fila, 1);
        ++fila;
    }
    for (QLabel* enlace : {lblWeb, lblEmail}) {
        QPalette p = enlace->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        enlace->setPalette(p);
        QFont f = enlace->font();
        f.setUnderline(true);
        enlace->setFont(f);
        enlace->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so the dialog watches the events of these two labels in
        // eventFilter.
        enlace->installEventFilter(this);
        // Fixed width keeps the label as wide as its text; otherwise the empty rest of the column
        // would react to clicks too.
        enlace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);
    rejilla->addWidget(cmdCerrar, fila, 1, Qt::AlignRight);
    rejilla->setColumnStretch(1, 1);
    resize(425, 225); // 6375 x 3375 twips
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::accept);

    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    else
        LocalizeConstants({});
    // Runs after the localization because an unknown creator is shown with Consts(1), and before
    // the final sizing so that the texts are already in place.
    Carga();
    FijaTamañoDialogo(*this);
}

void FrmInfoCreador::LocalizeConstants(const QString&)
{
    Consts.Define({QStringLiteral("(creador desconocido)")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

void FrmInfoCreador::Carga()
{
    // Stays empty when there is no source and no database, when the creator is not found, or when
    // reading throws a std::exception. The window shows the same text for all of these.
    std::optional<DatosCreador> d;
    try {
        if (FuenteCreadores())
            d = FuenteCreadores()(creador_);
        else if (cDatabase* bd = ContextoDatos().bd)
            d = LeeDatosCreador(*bd, creador_);
    } catch (const std::exception&) {
        d.reset();
    }
    // Clearing first leaves the other eight labels blank when only the "unknown" text is set.
    for (QLabel* l : {lblNombre, lblDir, lblPoblacion, lblCP, lblProvincia, lblTlf, lblFax, lblWeb, lblEmail})
        l->clear();
    if (!d) {
        lblNombre->setText(Consts(1));
        return;
    }
    // Plain text: a row from a package must not bring markup into the window.
    const std::pair<QLabel*, QString> valores[] = {
        {lblNombre, d->Nombre}, {lblDir, d->Dir}, {lblPoblacion, d->Poblacion},
        {lblCP, d->CP},         {lblProvincia, d->Provincia}, {lblTlf, d->Tlf},
        {lblFax, d->Fax},       {lblWeb, d->Web}, {lblEmail, d->Email},
    };
    for (const auto& [etiqueta, texto] : valores) {
        etiqueta->setTextFormat(Qt::PlainText);
        etiqueta->setText(texto);
    }
    lblWeb->adjustSize();
    lblEmail->adjustSize();
}

void FrmInfoCreador::ClicWeb() { AbreEnNavegador(lblWeb->text()); }
void FrmInfoCreador::ClicEmail() { AbreEnNavegador(QStringLiteral("mailto:") + lblEmail->text()); }

// Checking the event type first is what makes the cast to QMouseEvent valid. The event is then
// handed to the base class rather than swallowed, so the label still receives it.
bool FrmInfoCreador::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == lblWeb)
            ClicWeb();
        else if (o == lblEmail)
            ClicEmail();
    }
    return QDialog::eventFilter(o, e);
}

void FrmInfoCreador::Mostrar(int creador)
{
    // Lives on the stack: exec() blocks until the window is closed, and it is destroyed on return.
    FrmInfoCreador ventana(FrmMain::Instancia(), creador);
    ventana.exec();
}
