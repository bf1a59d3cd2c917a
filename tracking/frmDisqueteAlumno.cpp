/*
 * Two modal dialogs for a student's package carried by hand: one picks the folder to write it to,
 * the other waits until a package is found. Each stores its answer in resultado_ just before
 * calling accept(), and RegistraDialogosDisquete ties both to their request kinds, where a
 * cancelled dialog answers with an empty string. Positions are in twips and drawn for one font, so
 * texts that come out larger are fitted while the window is built.
 */
#include "tracking/frmDisqueteAlumno.h"

#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "platform/SuperficieDibujo.h"
#include "runtime/CarpetasSistema.h"
#include "tracking/DisqueteAlumno.h"
#include "ui/AvisosQt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
QFont Tahoma()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}
// The exchange folder in the option's caption, cut in its middle when it is
// longer than the window is wide; the tip gives it whole.
void PonCarpetaIntercambio(QRadioButton* opcion)
{
    // The option must already have its final width, since the overflow is measured against it. The
    // whole path goes in first so that sizeHint() shows the excess: with a hint of 400 in a width
    // of 362, sobra is 38, and a path 250 pixels wide is cut to 212.
    QString ruta = QDir::toNativeSeparators(CarpetaIntercambio());
    opcion->setToolTip(ruta);
    // A lone & would be taken for a shortcut mark, so each one in the path is doubled. This
    // happens after the cut, which therefore can't split a pair.
    const auto texto = [](QString r) {
        return QStringLiteral("En la carpeta de &intercambio (%1)").arg(r.replace(u'&', QStringLiteral("&&")));
    };
    opcion->setText(texto(ruta));
    const int sobra = opcion->sizeHint().width() - opcion->width();
    if (sobra > 0) {
        const QFontMetrics fm(opcion->font());
        opcion->setText(texto(fm.elidedText(ruta, Qt::ElideMiddle, std::max(0, fm.horizontalAdvance(ruta) - sobra))));
    }
}

// A wrapped text that needs more lines than its place holds (a wider font
// than the one the layout was drawn for) gets them: what lies below moves
// down and the window grows.
void DaAltoAlTexto(QLabel* texto)
{
    QWidget* ventana = texto->parentWidget();
    const int falta = texto->heightForWidth(texto->width()) - texto->height();
    if (falta <= 0)
        return;
    // Read before the resize: taken afterwards, the edge would lie lower and controls just below
    // the text could be left in place. If the text needs 60 pixels and has 48, what lies below
    // moves 12.
    const int borde = texto->geometry().bottom();
    texto->resize(texto->width(), texto->height() + falta);
    for (QWidget* w : ventana->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != texto && w->y() > borde)
            w->move(w->x(), w->y() + falta);
    ventana->setFixedSize(ventana->width(), ventana->height() + falta);
}

// The close box ends in reject(), like the Cancel button.
constexpr Qt::WindowFlags kEstilo = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
} // namespace

FrmCrearDisqueteAlumno::FrmCrearDisqueteAlumno(QWidget* dueño) : QDialog(dueño, kEstilo)
{
    setObjectName(QStringLiteral("frmCrearDisqueteAlumno"));
    setWindowTitle(QStringLiteral("Crear disquete de alumno"));
    setFont(Tahoma());
    setFixedSize(int(5910 / TwipsPorPixelX()), int(3615 / TwipsPorPixelY()));

    auto* l1 = new QLabel(QStringLiteral("Indique dónde desea crear el disquete de alumno."), this);
    MueveControl(l1, 120, 120, 5670, 255);
    auto* l2 = new QLabel(QStringLiteral("Puede escribirlo en la carpeta de intercambio, en un disco o memoria USB "
                                         "conectado ahora, o en otra carpeta (por ejemplo, para grabar después un CD "
                                         "de alumno)."),
                          this);
    l2->setWordWrap(true);
    MueveControl(l2, 120, 420, 5670, 720);

    optIntercambio = new QRadioButton(this);
    MueveControl(optIntercambio, 360, 1200, 5430, 255);
    PonCarpetaIntercambio(optIntercambio);
    optMedio = new QRadioButton(QStringLiteral("En un disco o memoria &USB:"), this);
    MueveControl(optMedio, 360, 1560, 2400, 255);
    cmbMedios = new QComboBox(this);
    cmbMedios->addItems(MediosExtraibles());
    MueveControl(cmbMedios, 2760, 1530, 3030, 315);
    // A font wider than the one the layout was drawn for widens the option;
    // the list gives up what it takes.
    if (const int falta = optMedio->sizeHint().width() - optMedio->width(); falta > 0) {
        // At 15 twips per pixel the option is 160 wide and the list starts at 184 with a width of
        // 202. If the option needs 170, the list starts at 194 with 192, so its right edge stays
        // at 386.
        optMedio->resize(optMedio->sizeHint().width(), optMedio->height());
        cmbMedios->setGeometry(cmbMedios->x() + falta, cmbMedios->y(), cmbMedios->width() - falta, cmbMedios->height());
    }
    optMedio->setEnabled(cmbMedios->count() > 0);
    optCarpeta = new QRadioButton(QStringLiteral("En &otra carpeta:"), this);
    MueveControl(optCarpeta, 360, 1920, 3975, 255);
    txtRuta = new QLineEdit(QDir::toNativeSeparators(CarpetaDocumentosUsuario()), this);
    MueveControl(txtRuta, 600, 2280, 4695, 315);
    cmdSelRuta = new QPushButton(QStringLiteral("..."), this);
    MueveControl(cmdSelRuta, 5355, 2280, 435, 315);
    auto* grupo = new QButtonGroup(this);
    for (QRadioButton* o : {optIntercambio, optMedio, optCarpeta})
        grupo->addButton(o);
    // Checked before buttonToggled is connected, so Habilita() doesn't run for it; the call at the
    // end of the constructor sets the first state.
    optIntercambio->setChecked(true);

    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    MueveControl(cmdCancelar, 3240, 3120, 1215, 375);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    MueveControl(cmdAceptar, 4560, 3120, 1215, 375);
    cmdAceptar->setDefault(true);

    // Runs once all controls are placed, as it can move only those that already exist.
    DaAltoAlTexto(l2);

    connect(grupo, &QButtonGroup::buttonToggled, this, [this] { Habilita(); });
    connect(cmdSelRuta, &QPushButton::clicked, this, [this] { SeleccionaRuta(); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    Habilita();
}

// Reads the options themselves and not the signal's arguments, since one change of option fires
// buttonToggled twice, for the one switched off and the one switched on.
void FrmCrearDisqueteAlumno::Habilita()
{
    txtRuta->setEnabled(optCarpeta->isChecked());
    cmdSelRuta->setEnabled(optCarpeta->isChecked());
    cmbMedios->setEnabled(optMedio->isChecked());
}

void FrmCrearDisqueteAlumno::SeleccionaRuta()
{
    Peticion p;
    p.tipo = TipoPeticion::Carpeta;
    p.titulo = windowTitle();
    p.mensaje = QStringLiteral("Seleccione la ruta en donde desea situar los archivos del disquete de alumno.");
    p.valor = txtRuta->text();
    p.dueño = this;
    const QString r = Pregunta(p).toString();
    if (!r.isEmpty())
        txtRuta->setText(QDir::toNativeSeparators(r));
    txtRuta->setFocus();
}

// A failed check returns before resultado_ is set, so the window stays open and the answer stays
// empty until a folder passes.
void FrmCrearDisqueteAlumno::Aceptar()
{
    if (optIntercambio->isChecked()) {
        const QString error = PreparaCarpetaIntercambio();
        if (!error.isEmpty()) {
            Mensaje(error, EstiloMsg::Exclamacion, windowTitle());
            return;
        }
        resultado_ = CarpetaIntercambio();
    } else if (optMedio->isChecked()) {
        resultado_ = cmbMedios->currentText();
    } else {
        // On Windows a typed " D:\Datos " is stored as D:/Datos. The path of a file fails isDir()
        // just as a missing folder does.
        const QString ruta = QDir::fromNativeSeparators(txtRuta->text().trimmed());
        if (ruta.isEmpty() || !QFileInfo(ruta).isDir()) {
            Mensaje(QStringLiteral("La ruta indicada no existe."), EstiloMsg::Informacion, windowTitle());
            txtRuta->setFocus();
            return;
        }
        resultado_ = ruta;
    }
    // An empty choice, such as a list without a current entry, leaves the window open.
    if (!resultado_.isEmpty())
        accept();
}

FrmImportarDisquete::FrmImportarDisquete(QWidget* dueño) : QDialog(dueño, kEstilo)
{
    setObjectName(QStringLiteral("frmImportarDisquete"));
    setWindowTitle(QStringLiteral("Importar disquete de alumno"));
    setFont(Tahoma());
    setFixedSize(int(5895 / TwipsPorPixelX()), int(1215 / TwipsPorPixelY()));
    lblTexto = new QLabel(QStringLiteral("Introduzca el disco o memoria USB del alumno, o copie su paquete en la "
                                         "carpeta de intercambio (%1).")
                              .arg(QDir::toNativeSeparators(CarpetaIntercambio())),
                          this);
    lblTexto->setWordWrap(true);
    MueveControl(lblTexto, 120, 120, 5655, 540);
    cmdOtra = new QPushButton(QStringLiteral("&Otra carpeta..."), this);
    MueveControl(cmdOtra, 3240, 720, 1215, 375);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    MueveControl(cmdCancelar, 4560, 720, 1215, 375);
    Timer1 = new QTimer(this);
    // The first look has to wait for the event loop that exec() starts. If the constructor called
    // Busca() itself, an early accept() would be lost, as exec() would still open the window.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->setInterval(2000);
        Busca();
    });
    connect(cmdOtra, &QPushButton::clicked, this, [this] { OtraCarpeta(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    Timer1->start();
}

void FrmImportarDisquete::Busca()
{
    // The folders are asked for again at each look, so the list isn't fixed when the window opens.
    const QString ruta = BuscaPaqueteAlumno(CarpetasDeBusqueda());
    if (ruta.isEmpty())
        return;
    // Stopped first, so no later tick searches again once the answer is set.
    Timer1->stop();
    resultado_ = ruta;
    accept();
}

void FrmImportarDisquete::OtraCarpeta()
{
    Peticion p;
    p.tipo = TipoPeticion::Carpeta;
    p.titulo = windowTitle();
    p.mensaje = QStringLiteral("Seleccione la carpeta que contiene el paquete del alumno.");
    p.dueño = this;
    const QString carpeta = Pregunta(p).toString();
    if (carpeta.isEmpty())
        return;
    // Only the chosen folder is searched, with the same function the timer uses. The answer is
    // what that search returns, not the folder picked; if it finds nothing, the window stays open
    // and the timer keeps looking.
    const QString ruta = BuscaPaqueteAlumno({carpeta});
    if (ruta.isEmpty()) {
        Mensaje(QStringLiteral("La carpeta elegida no contiene datos de alumno."), EstiloMsg::Informacion,
                windowTitle());
        return;
    }
    Timer1->stop();
    resultado_ = ruta;
    accept();
}

void RegistraDialogosDisquete()
{
    // exec() blocks until the dialog ends, and the answer is copied into the QVariant before f is
    // destroyed.
    RegistraDialogo(TipoPeticionDisquete::Crear, [](const Peticion& p) -> QVariant {
        FrmCrearDisqueteAlumno f(DueñoDeAviso(p));
        return f.exec() == QDialog::Accepted ? f.Resultado() : QString();
    });
    RegistraDialogo(TipoPeticionDisquete::Importar, [](const Peticion& p) -> QVariant {
        FrmImportarDisquete f(DueñoDeAviso(p));
        return f.exec() == QDialog::Accepted ? f.Resultado() : QString();
    });
}
