/*
 * Two option pages that edit settings of section AULA: one for how the classroom program looks,
 * one for daily limits on tests and time. Carga fills the controls from the settings, the user
 * edits them, and Aplica writes back the keys whose controls changed. On the limits page Valida
 * checks the boxes through ValidaLimites. The default picture is held apart from its text box, in
 * imagen_, because the box shows a description and not the stored value. The helpers at the top
 * fix the section name and turn font sizes and booleans into stored text and back.
 */
#include "options/HojasAula.h"

#include "data/CambiosBD.h"

#include "options/LogicaOpciones.h"
#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "runtime/Conversiones.h"
#include "runtime/IniFilePlus.h"
#include "shell/Opciones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kAula = QStringLiteral("AULA");

QString LeeAula(const QString& clave)
{
    return IniFilePlus::ReadIniValue(kAula, clave);
}

void EscribeAula(const QString& clave, const QString& valor)
{
    IniFilePlus::WriteIniValue(kAula, clave, valor);
}

// Leaves the key alone when its stored text already reads as the wanted value, so another accepted
// spelling of the same boolean is not rewritten. A blank or absent key is written even for false,
// which makes the choice explicit from then on.
void EscribeBoolAula(const QString& clave, bool valor)
{
    const QString actual = LeeAula(clave);
    if (!actual.trimmed().isEmpty() && LeeBooleano(actual) == valor)
        return;
    EscribeAula(clave, TextoBooleano(valor));
}

// Entry 0 is the default size with data 0, and sizes 6 to 18 follow at indexes 1 to 13.
// SeleccionaTamaño looks entries up by their data, while TextoTamaño relies on the default being
// at index 0.
QComboBox* ListaTamaños(const HojaOpciones& hoja, QWidget* padre, const char* nombre)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->addItem(hoja.Texto(TextoOpc::TamañoPredeterminado), 0);
    const QString puntos = hoja.Texto(TextoOpc::Puntos);
    for (int t = 6; t <= 18; ++t)
        c->addItem(QString::number(t) + QLatin1Char(' ') + puntos, t);
    return c;
}

// A size outside the list falls back to the default entry. With 12 stored, findData gives index 7;
// with 30 it gives -1, so index 0 is selected.
void SeleccionaTamaño(QComboBox* c, const QString& valor)
{
    const int i = c->findData(EnteroDeCaja(valor));
    c->setCurrentIndex(i < 0 ? 0 : i);
}

// The default is stored as an empty text, not as 0. Having no selection (index -1) gives the same
// result.
QString TextoTamaño(const QComboBox* c)
{
    return c->currentIndex() <= 0 ? QString() : QString::number(c->currentData().toInt());
}

// Names of the options inside the Opciones key, in the order of chkAulaOpciones. The constructor
// copies each into its box's Tag property, so a name and its caption must stay at the same index.
const char16_t* const kOpcionesAula[] = {u"BarraPregs", u"Preg2"};
} // namespace

HojaAula::HojaAula(FrmOpciones2& marco) : HojaOpciones(marco, 5)
{
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Imagen a mostrar en las preguntas que no tienen imagen:"), this));
    auto* fila = new QHBoxLayout;
    txtImagenDefecto = new QLineEdit(this);
    txtImagenDefecto->setObjectName(QStringLiteral("txtImagenDefecto"));
    // The box shows the picture's description, which can't be turned back into a key, so typing is
    // blocked and changes go through the two buttons.
    txtImagenDefecto->setReadOnly(true);
    txtImagenDefecto->setEnabled(false);
    cmdSelImagenDefecto = new QPushButton(QStringLiteral("..."), this);
    cmdSelImagenDefecto->setObjectName(QStringLiteral("cmdSelImagenDefecto"));
    cmdSelImagenDefecto->setToolTip(QStringLiteral("Elegir la imagen"));
    cmdSelImagenDefecto->setFixedWidth(28);
    cmdDelImagenDefecto = new QPushButton(QStringLiteral("X"), this);
    cmdDelImagenDefecto->setObjectName(QStringLiteral("cmdDelImagenDefecto"));
    cmdDelImagenDefecto->setToolTip(QStringLiteral("Quitar la imagen"));
    cmdDelImagenDefecto->setFixedWidth(28);
    fila->addWidget(txtImagenDefecto, 1);
    fila->addWidget(cmdSelImagenDefecto);
    fila->addWidget(cmdDelImagenDefecto);
    l->addLayout(fila);

    auto* fuentes = new QGroupBox(QStringLiteral("Tamaños de fuente"), this);
    auto* g = new QGridLayout(fuentes);
    cmbTamFuentePregs = ListaTamaños(*this, fuentes, "cmbTamFuentePregs");
    cmbTamFuenteResps = ListaTamaños(*this, fuentes, "cmbTamFuenteResps");
    auto* rotuloPregs = new QLabel(QStringLiteral("Texto de la &pregunta"), fuentes);
    rotuloPregs->setBuddy(cmbTamFuentePregs);
    auto* rotuloResps = new QLabel(QStringLiteral("Texto de las r&espuestas"), fuentes);
    rotuloResps->setBuddy(cmbTamFuenteResps);
    g->addWidget(rotuloPregs, 0, 0);
    g->addWidget(cmbTamFuentePregs, 0, 1);
    g->addWidget(rotuloResps, 1, 0);
    g->addWidget(cmbTamFuenteResps, 1, 1);
    g->setColumnStretch(2, 1);
    l->addWidget(fuentes);

    chkNoExpandirTestsEstads = new QCheckBox(
        QStringLiteral(
            "&Impedir que los alumnos accedan al listado de preguntas\ndel test en la pantalla de estadísticas"),
        this);
    chkNoExpandirTestsEstads->setObjectName(QStringLiteral("chkNoExpandirTestsEstads"));
    chkControlSesion = new QCheckBox(
        QStringLiteral("C&ontrol de inicio en sesión (impide inicios de sesión duplicados\ny permite expulsar a los "
                       "alumnos desde Velmora Tutor)"),
        this);
    chkControlSesion->setObjectName(QStringLiteral("chkControlSesion"));
    l->addWidget(chkNoExpandirTestsEstads);
    l->addWidget(chkControlSesion);
    chkAulaOpciones[0] = new QCheckBox(QStringLiteral("Mostrar la &barra de navegación en la pantalla Pregunta"), this);
    chkAulaOpciones[1] = new QCheckBox(QStringLiteral("Mostrar el &nuevo diseño de la pantalla Pregunta"), this);
    for (int i = 0; i < 2; ++i) {
        chkAulaOpciones[i]->setObjectName(QStringLiteral("chkAulaOpciones%1").arg(i));
        // Carga and Aplica find the option's name through this property, so neither needs to know
        // which box is which.
        chkAulaOpciones[i]->setProperty("Tag", QString::fromUtf16(kOpcionesAula[i]));
        l->addWidget(chkAulaOpciones[i]);
    }
    l->addStretch();
    connect(cmdSelImagenDefecto, &QPushButton::clicked, this, [this] { EligeImagen(); });
    connect(cmdDelImagenDefecto, &QPushButton::clicked, this, [this] { QuitaImagen(); });
    // The configuration program has no database to choose a picture from.
    const bool conImagenes = marco.Programa() == ProgramaOpciones::Tutor;
    cmdSelImagenDefecto->setEnabled(conImagenes);
    cmdDelImagenDefecto->setEnabled(conImagenes);
    // A restore from the backup page may take the picture's row or bring
    // another description: the name is read again.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] { MuestraImagen(); });
}

// Works from imagen_ and not from the settings, so a refresh after a database change keeps a
// picture chosen but not yet applied. With "3,15" the comma is at 1, giving creator 3 and code 15.
// A value without a comma, the empty one included, shows the no-picture text. Outside the tutor
// the box is left untouched.
void HojaAula::MuestraImagen()
{
    if (Marco().Programa() != ProgramaOpciones::Tutor)
        return;
    const qsizetype coma = imagen_.indexOf(u',');
    if (coma >= 0) {
        // The environment's functions may be unset, so each is tested before it is called. Without
        // this one the box is left empty.
        const EntornoOpciones& e = EntornoDialogoOpciones();
        txtImagenDefecto->setText(e.DescripcionImagenPorCodigo ? e.DescripcionImagenPorCodigo(
                                      EnteroDeCaja(imagen_.left(coma)), EnteroDeCaja(imagen_.mid(coma + 1)))
                                                               : QString());
    } else {
        txtImagenDefecto->setText(Texto(TextoOpc::SinImagen));
    }
}

void HojaAula::Carga()
{
    // imagen_ must be set before MuestraImagen, which takes the description from it.
    imagen_ = LeeAula(QStringLiteral("ImagenDefecto"));
    MuestraImagen();
    SeleccionaTamaño(cmbTamFuentePregs, LeeAula(QStringLiteral("TamFuentePregs")));
    SeleccionaTamaño(cmbTamFuenteResps, LeeAula(QStringLiteral("TamFuenteResps")));
    chkNoExpandirTestsEstads->setChecked(LeeBooleano(LeeAula(QStringLiteral("NoExpandirTestsEstads"))));
    chkControlSesion->setChecked(LeeBooleano(LeeAula(QStringLiteral("ControlSesion"))));
    // The whole stored list is kept because Aplica passes it to ListaOpcionesAula together with
    // the state of the two boxes.
    opciones_ = LeeAula(QStringLiteral("Opciones"));
    for (QCheckBox* c : chkAulaOpciones)
        c->setChecked(TieneOpcionAula(opciones_, c->property("Tag").toString()));
}

// Changes only the box and imagen_; the settings stay as they are until Aplica. An index of 0
// counts as no choice and keeps the current picture.
void HojaAula::EligeImagen()
{
    const EntornoOpciones& e = EntornoDialogoOpciones();
    if (!e.SeleccionaImagen)
        return;
    const std::int32_t indice = e.SeleccionaImagen();
    if (indice == 0)
        return;
    txtImagenDefecto->setText(e.DescripcionImagen ? e.DescripcionImagen(indice) : QString());
    // The picture is remembered by creator and code, not by the index the selector returned. A
    // pair of 3 and 15 becomes "3,15", the form MuestraImagen splits at the comma.
    const auto [creador, codigo] = e.CodigoDe ? e.CodigoDe(QStringLiteral("Imagenes"), indice)
                                              : std::pair<std::int32_t, std::int32_t>(0, 0);
    imagen_ = QString::number(creador) + u',' + QString::number(codigo);
}

// An empty imagen_ has no comma, so a later MuestraImagen shows this same text. Aplica then stores
// the empty value if the key still held a picture.
void HojaAula::QuitaImagen()
{
    txtImagenDefecto->setText(Texto(TextoOpc::SinImagen));
    imagen_.clear();
}

void HojaAula::Aplica()
{
    // The picture is compared with the stored key itself, since the box holds just a description.
    // Other programs can't choose a picture, so they leave the key alone.
    if (Marco().Programa() == ProgramaOpciones::Tutor && imagen_ != LeeAula(QStringLiteral("ImagenDefecto")))
        EscribeAula(QStringLiteral("ImagenDefecto"), imagen_);
    if (Cambiado(cmbTamFuentePregs))
        EscribeAula(QStringLiteral("TamFuentePregs"), TextoTamaño(cmbTamFuentePregs));
    if (Cambiado(cmbTamFuenteResps))
        EscribeAula(QStringLiteral("TamFuenteResps"), TextoTamaño(cmbTamFuenteResps));
    if (Cambiado(chkNoExpandirTestsEstads))
        EscribeBoolAula(QStringLiteral("NoExpandirTestsEstads"), chkNoExpandirTestsEstads->isChecked());
    if (Cambiado(chkControlSesion))
        EscribeBoolAula(QStringLiteral("ControlSesion"), chkControlSesion->isChecked());
    // Both options share one key, so the state of both boxes is gathered even if a single one
    // changed. The key is written once, after the loop, and not at all when neither box was
    // touched.
    std::vector<std::pair<QString, bool>> marcadas;
    bool opcionCambiada = false;
    for (QCheckBox* c : chkAulaOpciones) {
        marcadas.emplace_back(c->property("Tag").toString(), c->isChecked());
        opcionCambiada |= Cambiado(c);
    }
    if (opcionCambiada)
        EscribeAula(QStringLiteral("Opciones"), ListaOpcionesAula(opciones_, marcadas));
}

HojaLimites::HojaLimites(FrmOpciones2& marco) : HojaOpciones(marco, 6)
{
    auto* l = new QVBoxLayout(this);
    auto* marcoLimites = new QGroupBox(QStringLiteral("Límites diarios"), this);
    auto* g = new QGridLayout(marcoLimites);
    // Makes a narrow box that limits the number of characters but not their kind. Letters can
    // still be typed, so the content has to be checked in Valida.
    const auto caja = [&](const char* nombre, int maximo) {
        auto* t = new QLineEdit(marcoLimites);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setMaxLength(maximo);
        t->setFixedWidth(40);
        return t;
    };
    chkMaxTest = new QCheckBox(QStringLiteral("Limitar a un má&ximo de"), marcoLimites);
    chkMaxTest->setObjectName(QStringLiteral("chkMaxTest"));
    txtMaxTest = caja("txtMaxTest", 3);
    chkMaxTiempo = new QCheckBox(QStringLiteral("L&imitar a "), marcoLimites);
    chkMaxTiempo->setObjectName(QStringLiteral("chkMaxTiempo"));
    txtMaxTiempoHoras = caja("txtMaxTiempoHoras", 2);
    txtMaxTiempoMins = caja("txtMaxTiempoMins", 2);
    g->addWidget(chkMaxTest, 0, 0);
    g->addWidget(txtMaxTest, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("tests diarios"), marcoLimites), 0, 2, 1, 3);
    g->addWidget(chkMaxTiempo, 1, 0);
    g->addWidget(txtMaxTiempoHoras, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("horas y "), marcoLimites), 1, 2);
    g->addWidget(txtMaxTiempoMins, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("minutos cada día"), marcoLimites), 1, 4);
    g->setColumnStretch(5, 1);
    auto* nota = new QLabel(QStringLiteral("Estos límites afectarán únicamente a aquellos alumnos que no pertenezcan a "
                                           "un grupo con límites específicos."),
                            marcoLimites);
    nota->setWordWrap(true);
    // The row above uses columns 0 to 4 and column 5 takes the spare width, so the note spans all
    // six.
    g->addWidget(nota, 2, 0, 1, 6);
    l->addWidget(marcoLimites);
    l->addStretch();
    // The clicked signal comes from the user and not from setChecked. Loading the page therefore
    // doesn't move the focus, and Carga has to enable or disable the boxes itself.
    connect(chkMaxTest, &QCheckBox::clicked, this, [this](bool on) {
        txtMaxTest->setEnabled(on);
        if (on)
            txtMaxTest->setFocus();
    });
    connect(chkMaxTiempo, &QCheckBox::clicked, this, [this](bool on) {
        txtMaxTiempoHoras->setEnabled(on);
        txtMaxTiempoMins->setEnabled(on);
        if (on)
            txtMaxTiempoHoras->setFocus();
    });
}

// A value of zero or less means no limit: the check box is cleared and its boxes show 0 and are
// disabled. A positive test limit is shown exactly as stored.
void HojaLimites::Carga()
{
    const QString tests = LeeAula(QStringLiteral("MaxTest"));
    const bool conTests = Val(tests) > 0;
    chkMaxTest->setChecked(conTests);
    txtMaxTest->setText(conTests ? tests : QStringLiteral("0"));
    txtMaxTest->setEnabled(conTests);
    const QString tiempo = LeeAula(QStringLiteral("MaxTiempo"));
    const bool conTiempo = Val(tiempo) > 0;
    chkMaxTiempo->setChecked(conTiempo);
    // The time limit is a single key shown in two boxes. HorasYMinutos splits it here and
    // MinutosDeLimite joins it again in Aplica, so the two must agree on the format.
    const auto [h, m] = conTiempo ? HorasYMinutos(tiempo) : std::pair<int, int>(0, 0);
    txtMaxTiempoHoras->setText(QString::number(h));
    txtMaxTiempoMins->setText(QString::number(m));
    txtMaxTiempoHoras->setEnabled(conTiempo);
    txtMaxTiempoMins->setEnabled(conTiempo);
}

bool HojaLimites::Valida()
{
    const FalloHoja f = ValidaLimites(chkMaxTest->isChecked(), txtMaxTest->text(), chkMaxTiempo->isChecked(),
                                      txtMaxTiempoHoras->text(), txtMaxTiempoMins->text());
    if (!f)
        return true;
    // The fault carries the index of the control to blame, so this order must match the numbering
    // ValidaLimites uses: tests, hours, minutes.
    QWidget* controles[] = {txtMaxTest, txtMaxTiempoHoras, txtMaxTiempoMins};
    return Rechaza(Texto(f.texto), controles[f.control]);
}

void HojaLimites::Aplica()
{
    // Either the check box or the number can change the limit, so both are tested. A cleared check
    // box stores 0, whatever its box still holds, and Carga reads that back as no limit.
    if (Cambiado(chkMaxTest) || Cambiado(txtMaxTest))
        EscribeAula(QStringLiteral("MaxTest"), chkMaxTest->isChecked() ? txtMaxTest->text() : QStringLiteral("0"));
    // Hours and minutes make up one stored value, so a change in any of the three controls
    // rewrites it whole.
    if (Cambiado(chkMaxTiempo) || Cambiado(txtMaxTiempoHoras) || Cambiado(txtMaxTiempoMins))
        EscribeAula(QStringLiteral("MaxTiempo"),
                    chkMaxTiempo->isChecked() ? MinutosDeLimite(txtMaxTiempoHoras->text(), txtMaxTiempoMins->text())
                                              : QStringLiteral("0"));
}
