/*
 * Shows the general options as check boxes, a course start date and default test limits, and
 * carries them to and from the shared options record. Carga fills the controls from that record,
 * Valida checks the test limits, and Aplica stores the controls that were changed. The day list
 * depends on the chosen month, so CambiaMes resizes it whenever the month's index changes. Aplica
 * changes the record in memory, except for the classroom program's copy of one switch, which it
 * writes through the settings file functions.
 */
#include "options/HojaGeneral.h"

#include "options/LogicaOpciones.h"
#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "platform/EstiloMsg.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "runtime/IniFilePlus.h"
#include "shell/FechasSQL.h"
#include "shell/Opciones.h"
#include "ui/frmMsgBoxPlus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The parent owns the box, and the object name lets it be found by name in the widget tree.
QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

// Three characters at most, so a number typed here cannot exceed 999 and fits the 16-bit fields
// that Aplica fills.
QLineEdit* Caja(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* t = new QLineEdit(texto, padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setMaxLength(3);
    t->setFixedWidth(48);
    return t;
}
} // namespace

HojaGeneral::HojaGeneral(FrmOpciones2& marco) : HojaOpciones(marco, 8)
{
    auto* l = new QVBoxLayout(this);
    chkStretchPictures = Casilla(this, "chkStretchPictures",
                                 QStringLiteral("&Estirar imágenes para cubrir la ventana entera"));
    chkImageResample = Casilla(this, "chkImageResample", QStringLiteral("&Suavizar al ampliar o reducir imágenes"));
    chkImageEditorAddQuotes = Casilla(this, "chkImageEditorAddQuotes",
                                      QStringLiteral("A&gregar comillas al nombre de archivo al editar imágenes"));
    // The editor gets the file as one argument, so quoting changes nothing here.
    auto* nota = new QLabel(QStringLiteral("(sin efecto en Linux: el editor recibe siempre el nombre entero)"), this);
    nota->setObjectName(QStringLiteral("lblNotaComillas"));
    // The same 22 pixels are used before the course date below, setting both under the check box
    // they belong to.
    nota->setIndent(22);
    chkMuestraSubcategs = Casilla(this, "chkMuestraSubcategs",
                                  QStringLiteral("&Mostrar los elementos contenidos en las subcategorías"));
    // The login of the desktop session stands where Windows' did.
    chkWindowsLogin = Casilla(this, "chkWindowsLogin",
                              QStringLiteral("Inicio de sesión integrado con el &usuario del sistema"));
    chkMostrarNota = Casilla(this, "chkMostrarNota", QStringLiteral("M&ostrar la nota de los tests terminados"));
    chkDudasEnRepaso = Casilla(this, "chkDudasEnRepaso",
                               QStringLiteral("&Incluir las preguntas dudosas en los tests de repaso"));
    chkActivarCursos = Casilla(this, "chkActivarCursos", QStringLiteral("Acti&var gestión de cursos"));
    for (QWidget* w : {static_cast<QWidget*>(chkStretchPictures), static_cast<QWidget*>(chkImageResample),
                       static_cast<QWidget*>(chkImageEditorAddQuotes), static_cast<QWidget*>(nota),
                       static_cast<QWidget*>(chkMuestraSubcategs), static_cast<QWidget*>(chkWindowsLogin),
                       static_cast<QWidget*>(chkMostrarNota), static_cast<QWidget*>(chkDudasEnRepaso),
                       static_cast<QWidget*>(chkActivarCursos)})
        l->addWidget(w);

    auto* curso = new QHBoxLayout;
    cmbCursoInicioDia = new QComboBox(this);
    cmbCursoInicioDia->setObjectName(QStringLiteral("cmbCursoInicioDia"));
    cmbCursoInicioMes = new QComboBox(this);
    cmbCursoInicioMes->setObjectName(QStringLiteral("cmbCursoInicioMes"));
    // Calendar order matters: Carga and Aplica convert between index and month number by taking
    // away or adding 1.
    for (const char16_t* mes : {u"Enero", u"Febrero", u"Marzo", u"Abril", u"Mayo", u"Junio", u"Julio", u"Agosto",
                                u"Septiembre", u"Octubre", u"Noviembre", u"Diciembre"})
        cmbCursoInicioMes->addItem(QString::fromUtf16(mes));
    // Matches the course box, which starts unchecked. Its toggled signal comes only on a change,
    // so without these lines the lists would stay enabled when courses are off.
    cmbCursoInicioDia->setEnabled(false);
    cmbCursoInicioMes->setEnabled(false);
    curso->addSpacing(22);
    auto* inicioCurso = new QLabel(QStringLiteral("Inicio &del curso:"), this);
    inicioCurso->setBuddy(cmbCursoInicioDia);
    curso->addWidget(inicioCurso);
    curso->addWidget(cmbCursoInicioDia);
    curso->addWidget(new QLabel(QStringLiteral("de"), this));
    curso->addWidget(cmbCursoInicioMes);
    curso->addStretch();
    l->addLayout(curso);

    auto* numeros = new QGridLayout;
    txtTestsMaxTiempoDef = Caja(this, "txtTestsMaxTiempoDef", QStringLiteral("40"));
    txtTestsNumFallosDef = Caja(this, "txtTestsNumFallosDef", QStringLiteral("4"));
    auto* lblTiempo = new QLabel(QStringLiteral("&Tiempo máximo de test por defecto:"), this);
    lblTiempo->setBuddy(txtTestsMaxTiempoDef);
    auto* lblFallos = new QLabel(QStringLiteral("&Fallos permitidos por defecto:"), this);
    lblFallos->setBuddy(txtTestsNumFallosDef);
    numeros->addWidget(lblTiempo, 0, 0);
    numeros->addWidget(txtTestsMaxTiempoDef, 0, 1);
    numeros->addWidget(new QLabel(QStringLiteral("minutos"), this), 0, 2);
    numeros->addWidget(lblFallos, 1, 0);
    numeros->addWidget(txtTestsNumFallosDef, 1, 1);
    numeros->setColumnStretch(3, 1);
    l->addLayout(numeros);
    l->addStretch();

    connect(chkActivarCursos, &QCheckBox::toggled, this, [this](bool on) {
        cmbCursoInicioDia->setEnabled(on);
        cmbCursoInicioMes->setEnabled(on);
    });
    // Connected after the months are added, because adding the first one already moves the index
    // to 0. The day list therefore stays empty until Carga runs.
    connect(cmbCursoInicioMes, &QComboBox::currentIndexChanged, this, [this] { CambiaMes(); });
}

// Resizes the day list to the chosen month by adding or removing entries at its end, so the
// remaining days keep their index. AjustaDias works out the new length and selection from the old
// ones.
void HojaGeneral::CambiaMes()
{
    std::int16_t año = -1;
    const int dias = DiasDelMes(static_cast<std::int16_t>(cmbCursoInicioMes->currentIndex() + 1), año);
    // Recorded before the list is edited, since adding to an empty list or removing the current
    // entry makes the combo box move its own selection.
    const ListaDias antes{cmbCursoInicioDia->count(), cmbCursoInicioDia->currentIndex()};
    const ListaDias despues = AjustaDias(antes, dias);
    // Each new entry is labelled with the count plus one, so index 0 is day 1. Growing from 28 to
    // 30 entries adds 29 and 30.
    while (cmbCursoInicioDia->count() < despues.entradas)
        cmbCursoInicioDia->addItem(QString::number(cmbCursoInicioDia->count() + 1));
    while (cmbCursoInicioDia->count() > despues.entradas)
        cmbCursoInicioDia->removeItem(cmbCursoInicioDia->count() - 1);
    // Set after both loops, when the list has its final length and the index can refer to an
    // existing entry.
    cmbCursoInicioDia->setCurrentIndex(despues.seleccion);
}

// Also fires the signals connected in the constructor: checking the course box enables the date
// lists, and a new month index fills the days. The month must therefore be set before the day.
void HojaGeneral::Carga()
{
    const ValoresOpciones& o = Opciones();
    chkStretchPictures->setChecked(o.StretchPictures);
    chkImageResample->setChecked(o.ImageResample);
    chkImageEditorAddQuotes->setChecked(o.ImageEditorAddQuotes);
    chkMuestraSubcategs->setChecked(o.MuestraSubcategs);
    chkWindowsLogin->setChecked(o.WindowsLogin);
    chkMostrarNota->setChecked(o.MostrarNota);
    chkDudasEnRepaso->setChecked(o.DudasEnRepaso);
    chkActivarCursos->setChecked(o.ActivarCursos);
    // A stored month outside 1 to 12 is shown as October, index 9.
    const int mes = o.CursoInicioMes >= 1 && o.CursoInicioMes <= 12 ? o.CursoInicioMes : 10;
    cmbCursoInicioMes->setCurrentIndex(mes - 1);
    // January is already the current index on a new page, so selecting it emits no signal and the
    // days would stay empty without this call.
    if (cmbCursoInicioDia->count() == 0)
        CambiaMes();
    // A day the month lacks this year falls back to its last day.
    const int dia = std::max(1, int(o.CursoInicioDia));
    // A stored day of 0 or less becomes 1 and gives index 0. A stored 31 in a month of 30 entries
    // gives min(31, 30) - 1 = 29, the entry for day 30.
    cmbCursoInicioDia->setCurrentIndex(std::min(dia, cmbCursoInicioDia->count()) - 1);
    txtTestsMaxTiempoDef->setText(QString::number(o.TestsMaxTiempoDef));
    txtTestsNumFallosDef->setText(QString::number(o.TestsNumFallosDef));
}

// Only the two number boxes can hold unusable input, as the other controls offer fixed choices.
// The failure names its control: 0 is the time box and any other value the failures box, which is
// handed to Rechaza along with the message.
bool HojaGeneral::Valida()
{
    const FalloHoja f = ValidaDefectosTests(txtTestsMaxTiempoDef->text(), txtTestsNumFallosDef->text());
    if (f)
        return Rechaza(Texto(f.texto), f.control == 0 ? txtTestsMaxTiempoDef : txtTestsNumFallosDef);
    return true;
}

// Stores the changed controls one by one, so options the user left alone keep the value in the
// record. The order matters where a step compares against the record.
void HojaGeneral::Aplica()
{
    ValoresOpciones& o = Opciones();
    TomaSiCambio(o.StretchPictures, chkStretchPictures);
    TomaSiCambio(o.ImageResample, chkImageResample);
    TomaSiCambio(o.ImageEditorAddQuotes, chkImageEditorAddQuotes);
    TomaSiCambio(o.MuestraSubcategs, chkMuestraSubcategs);
    TomaSiCambio(o.WindowsLogin, chkWindowsLogin);
    TomaSiCambio(o.MostrarNota, chkMostrarNota);
    TomaSiCambio(o.DudasEnRepaso, chkDudasEnRepaso);
    // Must run before ActivarCursos is stored below, or the old and new values would already be
    // equal. Switching the box and then switching it back shows no message, and neither does the
    // configuration program.
    if (Cambiado(chkActivarCursos) && o.ActivarCursos != chkActivarCursos->isChecked()
        && Marco().Programa() != ProgramaOpciones::Configurar) {
        // The menus are built at start, so the courses window comes or goes
        // with the next one.
        const QString titulo = TituloAplicacion();
        MsgBoxPlus(Texto(TextoOpc::Reiniciar, titulo),
                   cLocalize::FormatString(QStringLiteral("Ha cambiado la gestión de cursos. La entrada \"Cursos\" "
                                                          "del menú Herramientas aparecerá o desaparecerá la próxima "
                                                          "vez que abra %1."),
                                           titulo),
                   EstiloMsg::Informacion, Marco().windowTitle(), &Marco());
    }
    TomaSiCambio(o.ActivarCursos, chkActivarCursos);
    // The classroom program reads the same switch from its own section.
    const QString aula = IniFilePlus::ReadIniValue(QStringLiteral("AULA"), QStringLiteral("MostrarNota"));
    // Compares with o.MostrarNota after it took the new value above. If the box was just checked
    // and the classroom key reads as false, the key is written; if it already reads as true, it is
    // left alone. A blank key is written without being parsed.
    if (Cambiado(chkMostrarNota) && (aula.trimmed().isEmpty() || LeeBooleano(aula) != o.MostrarNota))
        IniFilePlus::WriteIniValue(QStringLiteral("AULA"), QStringLiteral("MostrarNota"), TextoBooleano(o.MostrarNota));
    // Month and day are stored together, because changing the month can also move the day. A
    // fallback date shown by Carga reaches the record only when one of the two lists counts as
    // changed.
    if (Cambiado(cmbCursoInicioMes) || Cambiado(cmbCursoInicioDia)) {
        o.CursoInicioMes = static_cast<std::int16_t>(cmbCursoInicioMes->currentIndex() + 1);
        o.CursoInicioDia = static_cast<std::int16_t>(cmbCursoInicioDia->currentIndex() + 1);
    }
    // The narrowing relies on the three-character limit of the boxes: 999 is well below the 16-bit
    // maximum of 32767.
    if (Cambiado(txtTestsMaxTiempoDef))
        o.TestsMaxTiempoDef = static_cast<std::int16_t>(EnteroDeCaja(txtTestsMaxTiempoDef->text()));
    if (Cambiado(txtTestsNumFallosDef))
        o.TestsNumFallosDef = static_cast<std::int16_t>(EnteroDeCaja(txtTestsNumFallosDef->text()));
}
