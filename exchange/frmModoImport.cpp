/*
 * Builds a dialog that chooses between two ways of importing and, for the student one, the student
 * concerned. It takes its starting state from the shared ModoImportacionActual() and writes back
 * only when accepted, so cancelling needs no undo. Until then the choice lives in the widgets:
 * MuestraAlumno puts the name and the index on the label together, and AlumnoElegido reads the
 * index back. EligeAlumno serves both the picker button and Acepta, which calls it when the
 * student mode has no student yet.
 */
#include "exchange/frmModoImport.h"

#include "data/Consultas.h"
#include "exchange/ModoImportacion.h"
#include "shell/RegistroVentanas.h"
#include "students/DialogosAlumnos.h"
#include "ui/ContextoUI.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Name of the label's property that holds the student's index as text.
constexpr const char* kTag = "tag";
}

frmModoImport::frmModoImport(QWidget* dueño, std::function<QString(std::int32_t)> nombreAlumno)
    : DialogoAviso(dueño, QStringLiteral("frmModoImport")), nombreAlumno_(std::move(nombreAlumno))
{
    if (!nombreAlumno_)
        nombreAlumno_ = [](std::int32_t i) {
            return CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), i);
        };
    // Has to come before MuestraAlumno at the end, which takes the text for "no student" from
    // Consts; an empty list would leave the label blank.
    LocalizeConstants(QStringLiteral("es"));
    setWindowTitle(QStringLiteral("Modo de importación"));

    auto* label1 = new QLabel(
        QStringLiteral("Seleccione el modo de importación. Este modo determinará qué paquetes será capaz de importar "
                       "el módulo de importación, y cómo serán tratados. El comportamiento estándar depende de la "
                       "aplicación que lo llama."),
        this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    label1->setGeometry(Px(120), Px(120), Px(5535), Px(735));
    auto* label3 = new QLabel(QStringLiteral("Si elige el modo de Velmora Alumnos, deberá indicar el alumno al que "
                                             "afectarán los datos importados."),
                              this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setWordWrap(true);
    label3->setGeometry(Px(120), Px(840), Px(5535), Px(495));

    optProfesores_ = new QRadioButton(QStringLiteral("Importar como Velmora &Tutor"), this);
    optProfesores_->setObjectName(QStringLiteral("optProfesores"));
    optProfesores_->setGeometry(Px(360), Px(1440), Px(5295), Px(255));
    optAlumnos_ = new QRadioButton(QStringLiteral("Importar como Velmora Al&umnos"), this);
    optAlumnos_->setObjectName(QStringLiteral("optAlumnos"));
    optAlumnos_->setGeometry(Px(360), Px(1920), Px(5295), Px(255));
    auto* label2 = new QLabel(QStringLiteral("Alu&mno:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(Px(600), Px(2280), Px(855), Px(255));
    lblAlumno_ = new QLabel(this);
    lblAlumno_->setObjectName(QStringLiteral("lblAlumno"));
    lblAlumno_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Keeps a name containing markup characters from being shown as rich text.
    lblAlumno_->setTextFormat(Qt::PlainText);
    lblAlumno_->setGeometry(Px(1320), Px(2280), Px(3975), Px(255));
    cmdSelAlumno_ = new QPushButton(QString(QChar(0x2026)), this);
    cmdSelAlumno_->setObjectName(QStringLiteral("cmdSelAlumno"));
    cmdSelAlumno_->setGeometry(Px(5400), Px(2280), Px(255), Px(255));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter while
    // focused; turning it off here and on cmdCancelar leaves Enter to cmdAceptar.
    cmdSelAlumno_->setAutoDefault(false);
    // The label's access key reaches the picker button.
    label2->setBuddy(cmdSelAlumno_);
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setGeometry(Px(5880), Px(120), Px(1215), Px(375));
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setGeometry(Px(5880), Px(600), Px(1215), Px(375));
    cmdCancelar_->setAutoDefault(false);
    PonBotonCancelar(cmdCancelar_);
    setTabOrder(optProfesores_, optAlumnos_);
    setTabOrder(optAlumnos_, cmdSelAlumno_);
    setTabOrder(cmdSelAlumno_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);

    connect(optAlumnos_, &QRadioButton::toggled, this, [this](bool si) { cmdSelAlumno_->setEnabled(si); });
    connect(cmdSelAlumno_, &QPushButton::clicked, this, [this] { EligeAlumno(); });
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { Acepta(); });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // Outer size 7200 x 2790 twips: the client area a little smaller.
    FijaTamaño(Px(7200 - 90), Px(2790 - 405));
    // Placed after the widgets are built and named, and before the student is shown, so that a
    // translated caption cannot replace the name.
    ContextoUI::LocalizaFormulario(this);

    const ModoImportacion& m = ModoImportacionActual();
    optAlumnos_->setChecked(m.ImportarComoAlumnos);
    optProfesores_->setChecked(!m.ImportarComoAlumnos);
    // Set explicitly because toggled fires only on a change: with the teachers' mode stored,
    // optAlumnos_ is already unchecked, no signal comes, and the button would stay enabled.
    cmdSelAlumno_->setEnabled(m.ImportarComoAlumnos);
    // The stored student is shown in either mode, so switching to the students' mode offers the
    // previous choice again.
    MuestraAlumno(m.AlumnoImportacion);
}

void frmModoImport::LocalizeConstants(const QString&)
{
    // MuestraAlumno reads entry 0, so the position matters. The list is rebuilt from the Spanish
    // text before it is translated, so a repeated call does not start from a translation.
    Consts = {QStringLiteral("(Seleccione un alumno)")};
    ContextoUI::LocalizaConsts(objectName(), Consts);
}

std::int32_t frmModoImport::AlumnoElegido() const
{
    // A label without the property, or with text that is not a number, gives 0, which means no
    // student.
    return lblAlumno_->property(kTag).toString().toInt();
}

void frmModoImport::MuestraAlumno(std::int32_t indice)
{
    // Index 0 shows the prompt. An index whose student has no name shows an empty label, but is
    // still kept as the choice.
    lblAlumno_->setText(indice != 0 ? nombreAlumno_(indice) : Consts.value(0));
    lblAlumno_->setProperty(kTag, QString::number(indice));
}

void frmModoImport::EligeAlumno()
{
    const std::int32_t i = frmSelAlumno::Mostrar();
    // 0 means that nothing was picked, so the student already shown stays.
    if (i != 0)
        MuestraAlumno(i);
}

void frmModoImport::Acepta()
{
    // The student mode is not accepted without a student: the picker opens once, and if the index
    // is still 0 the dialog stays open with the shared mode untouched.
    if (optAlumnos_->isChecked() && AlumnoElegido() == 0) {
        EligeAlumno();
        if (AlumnoElegido() == 0)
            return;
    }
    ModoImportacion& m = ModoImportacionActual();
    m.ImportarComoAlumnos = optAlumnos_->isChecked();
    // The student is written only in the students' mode, so accepting the teachers' mode keeps the
    // earlier one: {true, 5} becomes {false, 5}.
    if (m.ImportarComoAlumnos)
        m.AlumnoImportacion = AlumnoElegido();
    // Comes last, so that whatever reacts to the dialog closing already finds the new mode.
    done(QDialog::Accepted);
}

void RegistraDialogoModoImport()
{
    // The factory builds a new dialog on each call, so the constructor reads the mode in force at
    // that moment.
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmModoImport"), ModoVentana::Modal,
                                               [](frmMain&) -> QWidget* { return new frmModoImport; });
}
