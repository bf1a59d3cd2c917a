/*
 * Shows a setup wizard as a stack of panels and leaves the decisions to logica_, which holds the
 * values, the current panel and which buttons may be used. Each move copies the controls into
 * logica_.c, lets the logic act and then shows its panel or puts the focus on the field to
 * correct. The constructor builds the panels in the order the logic numbers them and loads the
 * values before showing the first. Accepting, cancelling and closing all come together in done,
 * which announces the end once.
 */
#include "config/frmVurarodovAvaraz2.h"

#include "ui/ContextoUI.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The parent must already have a layout, as the panels from NuevoPanel do. Word wrap lets a long
// text grow downwards within the fixed width of the stack.
QLabel* Parrafo(QWidget* padre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    padre->layout()->addWidget(l);
    return l;
}

// The picture along the left edge.
QPixmap Lateral(QSize tam)
{
    // A new QPixmap has undefined contents, so the gradient is painted over the whole rectangle
    // before the text.
    QPixmap p(tam);
    QPainter pintor(&p);
    QLinearGradient g(0, 0, 0, tam.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x7f, 0xb2, 0xe5));
    pintor.fillRect(p.rect(), g);
    QFont f = pintor.font();
    // The size is relative to the default font: 10 points would become 22.
    f.setPointSizeF(f.pointSizeF() * 2.2);
    f.setBold(true);
    pintor.setFont(f);
    pintor.setPen(Qt::white);
    // The margins leave room at the top: a picture of 140 by 260 gives the text an area of 124 by
    // 236.
    pintor.drawText(p.rect().adjusted(8, 16, -8, -8), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Velmora"));
    return p;
}

// Returns the text field and hands the button back through the reference, so the caller can keep
// both as members.
QLineEdit* Carpeta(QWidget* panel, QToolButton*& boton, const QString& nombre, const QString& nombreBoton)
{
    auto* fila = new QHBoxLayout;
    auto* texto = new QLineEdit(panel);
    texto->setObjectName(nombre);
    boton = new QToolButton(panel);
    boton->setObjectName(nombreBoton);
    boton->setIcon(panel->style()->standardIcon(QStyle::SP_DirOpenIcon));
    boton->setToolTip(QStringLiteral("Buscar base de datos"));
    boton->setAccessibleName(QStringLiteral("Buscar base de datos"));
    fila->addWidget(texto);
    fila->addWidget(boton);
    // addLayout belongs to the box layouts and not to QLayout. The cast relies on NuevoPanel,
    // which gives every panel a QVBoxLayout.
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(fila);
    return texto;
}

// Where the keyboard starts on a panel: the chosen option of a group, else the
// first control that takes the focus; the panel itself when it has none.
QWidget* PrimerControl(QWidget* panel)
{
    const QList<QWidget*> hijos = panel->findChildren<QWidget*>();
    for (QWidget* w : hijos)
        if (auto* r = qobject_cast<QRadioButton*>(w); r && r->isChecked() && r->isEnabled())
            return r;
    // The bit test accepts any policy that includes tabbing, such as a line edit's. Labels take no
    // focus and are passed over, so the password panel starts in txtNueva and not on its title.
    for (QWidget* w : hijos)
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            return w;
    return panel;
}

// The label is made the field's buddy, so the letter marked with & in it moves the focus to the
// field. The length limit comes from the logic, which keeps the form and its rules on the same
// figure.
QLineEdit* Clave(QWidget* panel, const QString& etiqueta, const QString& nombre)
{
    auto* l = new QLabel(etiqueta, panel);
    auto* t = new QLineEdit(panel);
    t->setObjectName(nombre);
    t->setEchoMode(QLineEdit::Password);
    t->setMaxLength(LogicaAsistente::kLongitudContraseña);
    l->setBuddy(t);
    panel->layout()->addWidget(l);
    panel->layout()->addWidget(t);
    return t;
}
} // namespace

FrmVurarodovAvaraz2::FrmVurarodovAvaraz2(ValoresOpciones& opciones, QWidget* dueño) : QDialog(dueño), logica_(opciones)
{
    setObjectName(QStringLiteral("frmVurarodovAvaraz2"));
    setWindowTitle(LogicaAsistente::Caption());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSizeF(8.25);
    setFont(fuente);

    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    auto* lateral = new QLabel(this);
    lateral->setObjectName(QStringLiteral("imgLateral"));
    lateral->setPixmap(Lateral(QSize(140, 260)));
    lateral->setAlignment(Qt::AlignTop);
    arriba->addWidget(lateral);
    // The order in which panels are added below is part of the contract: MuestraPanelConfig uses
    // the logic's panel value as an index, from 0 for the welcome to 6 for the last. A panel moved
    // here has to move in the logic as well.
    picPanels = new QStackedWidget(this);
    picPanels->setFixedWidth(420);
    picPanels->setMinimumHeight(260);
    arriba->addWidget(picPanels, 1);
    raiz->addLayout(arriba);

    // welcome
    QWidget* p = NuevoPanel(QStringLiteral("Gracias por adquirir Velmora Tutor"));
    Parrafo(p, QStringLiteral("Este asistente le ayudará a personalizar esta instalación de Velmora Tutor: el papel de "
                              "este equipo en la red, la base de datos que usará, la base de datos de Rondaxo y la "
                              "contraseña del administrador."));
    Parrafo(p, QStringLiteral("Puede moverse por el Asistente usando los botones Anterior y Siguiente."));
    Parrafo(p, QStringLiteral("Si necesita ayuda, diríjase al servicio de atención al usuario de Corvane."));

    // network role
    p = NuevoPanel(QStringLiteral("Configuración de red"));
    Parrafo(p, QStringLiteral("Velmora Tutor necesita conocer el papel que va a desempeñar en la red a la que está "
                              "conectado. Tenga en cuenta que en la red tiene que haber al menos un servidor "
                              "Velmora, y que en ningún caso puede haber dos o más."));
    // Each question has its own group, so choosing a role never clears the answer about Rondaxo.
    auto* rol = new QButtonGroup(this);
    const auto opcion = [&](QWidget* panel, QButtonGroup* grupo, const QString& nombre, const QString& texto) {
        auto* o = new QRadioButton(texto, panel);
        o->setObjectName(nombre);
        grupo->addButton(o);
        panel->layout()->addWidget(o);
        return o;
    };
    optRedSingle = opcion(p, rol, QStringLiteral("optRedSingle"),
                          QStringLiteral("Velmora Tutor no está conectado a ninguna &red"));
    optRedServer = opcion(p, rol, QStringLiteral("optRedServer"),
                          QStringLiteral("Velmora Tutor va a actuar como ser&vidor Velmora en la red"));
    optRedClient = opcion(p, rol, QStringLiteral("optRedClient"),
                          QStringLiteral("Ya hay otro servidor Velmora en la red, y este\nordenador va a trabajar "
                                         "como c&liente."));
    // Only a starting state; PonControles replaces it with the loaded role at the end of the
    // constructor.
    optRedSingle->setChecked(true);

    // server folder
    p = NuevoPanel(QStringLiteral("Configuración de red"));
    Parrafo(p, QStringLiteral("Por favor, introduzca o seleccione la ruta de la carpeta compartida de red en la que "
                              "está instalado el servidor Velmora."));
    txtVelmoraSrvPath = Carpeta(p, cmdSelVelmoraSrvPath, QStringLiteral("txtVelmoraSrvPath"),
                                QStringLiteral("cmdSelVelmoraSrvPath"));

    // driving school installed
    p = NuevoPanel(QStringLiteral("Configuración de red"));
    Parrafo(p, QStringLiteral("¿Está instalado Rondaxo en algún puesto de la red a la que pertenece este equipo?"));
    auto* rondaxo = new QButtonGroup(this);
    optRondaxoSiAqui = opcion(p, rondaxo, QStringLiteral("optRondaxoSiAqui"),
                              QStringLiteral("Sí, está instalado en &este equipo"));
    optRondaxoSi = opcion(p, rondaxo, QStringLiteral("optRondaxoSi"),
                          QStringLiteral("Sí, está instalado en &otro equipo de la red"));
    optRondaxoNo = opcion(p, rondaxo, QStringLiteral("optRondaxoNo"), QStringLiteral("No, no está &instalado"));

    // driving school folder
    p = NuevoPanel(QStringLiteral("Configuración de red"));
    Parrafo(p, QStringLiteral("Escriba o seleccione la carpeta de red compartida en la que está instalado el "
                              "servidor Rondaxo. Si Rondaxo está en este equipo, puede aceptar la carpeta que se "
                              "muestra."));
    txtRondaxoSrvPath = Carpeta(p, cmdSelRondaxoSrvPath, QStringLiteral("txtRondaxoSrvPath"),
                                QStringLiteral("cmdSelRondaxoSrvPath"));

    // administrator password
    p = NuevoPanel(QStringLiteral("Contraseña del administrador"));
    Parrafo(p, QStringLiteral("Para poder administrar Velmora Tutor y gestionar su configuración, se ha creado una "
                              "cuenta de Administración. Una cuenta de usuario permite acceder al programa con unos "
                              "permisos determinados."));
    Parrafo(p, QStringLiteral("Para proteger la seguridad del programa, la cuenta de Administrador debe tener una "
                              "contraseña que bloquee el acceso a aquellos usuarios que no la conozcan. Debe "
                              "introducirla dos veces para evitar equivocaciones."));
    txtNueva = Clave(p, QStringLiteral("Nue&va contraseña:"), QStringLiteral("txtNueva"));
    txtNueva2 = Clave(p, QStringLiteral("&Repita la contraseña:"), QStringLiteral("txtNueva2"));

    // finished
    p = NuevoPanel(QStringLiteral("Configuración terminada"));
    Parrafo(p, QStringLiteral("Ha llegado al final del Asistente Velmora. Para aceptar la "
                              "información introducida, presione Finalizar; Velmora Tutor la usará la próxima vez que "
                              "se abra."));
    Parrafo(p, QStringLiteral("Más adelante puede revisar y modificar la configuración de Velmora Tutor empleando el "
                              "diálogo Opciones y la ventana Usuarios desde la cuenta de Administrador."));
    Parrafo(p, QStringLiteral("Gracias por usar Velmora."));
    Parrafo(p, QStringLiteral("El equipo de desarrollo y control de calidad de Velmora."));

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    raiz->addWidget(linea);
    auto* botones = new QHBoxLayout;
    const auto boton = [&](const QString& nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. With this off, MuestraPanelConfig alone decides which
        // button Enter presses.
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    cmdAyuda = boton(QStringLiteral("cmdAyuda"), QStringLiteral("Ay&uda..."));
    cmdCancelar = boton(QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
    botones->addStretch();
    cmdAnterior = boton(QStringLiteral("cmdAnterior"), QStringLiteral("< A&nterior"));
    cmdSiguiente = boton(QStringLiteral("cmdSiguiente"), QStringLiteral("&Siguiente >"));
    cmdFinalizar = boton(QStringLiteral("cmdFinalizar"), QStringLiteral("&Finalizar"));
    raiz->addLayout(botones);

    // Cancel takes the dialog's own reject, which passes through done like every other way out.
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAnterior, &QPushButton::clicked, this, [this] { Anterior(); });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { Siguiente(); });
    connect(cmdFinalizar, &QPushButton::clicked, this, [this] { Finalizar(); });
    connect(cmdSelVelmoraSrvPath, &QToolButton::clicked, this, [this] { EligeCarpeta(true); });
    connect(cmdSelRondaxoSrvPath, &QToolButton::clicked, this, [this] { EligeCarpeta(false); });
    // Set before Carga below, so that loading can already show the wait cursor. Override cursors
    // are stacked, so each call with true needs one with false.
    logica_.Ocupado = [](bool ocupado) {
        if (ocupado)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // The stretch must be the last item of each panel, to push its contents to the top, so it is
    // added once all panels are complete.
    for (int i = 0; i < picPanels->count(); ++i)
        static_cast<QVBoxLayout*>(picPanels->widget(i)->layout())->addStretch(1);
    // Keeps the dialog at the size its layout asks for, so the user cannot resize it and it adapts
    // if translated texts need more room.
    raiz->setSizeConstraint(QLayout::SetFixedSize);

    // The order matters: texts are localised first, then the logic loads its values, PonControles
    // copies them to the controls, and only then is a panel shown and given the focus.
    ContextoUI::LocalizaFormulario(this);
    logica_.LocalizeConstants();
    logica_.Carga();
    PonControles();
    MuestraPanelConfig();
}

FrmVurarodovAvaraz2::~FrmVurarodovAvaraz2()
{
    // Pairs with LocalizaFormulario in the constructor, while the form still exists.
    ContextoUI::OlvidaFormulario(this);
}

// Creates a panel with a bold title and appends it to the stack. The name is taken from the count
// before adding, so it matches the panel's index: the third is picPanels(2).
QWidget* FrmVurarodovAvaraz2::NuevoPanel(const QString& titulo)
{
    auto* panel = new QWidget(picPanels);
    panel->setObjectName(QStringLiteral("picPanels(%1)").arg(picPanels->count()));
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto* t = new QLabel(titulo, panel);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    l->addWidget(t);
    l->addSpacing(6);
    picPanels->addWidget(panel);
    return panel;
}

// Copies the controls into the logic's values and must run before each step of the logic. If no
// button of a group were checked, the role would be Solo and Rondaxo would count as on another
// computer.
void FrmVurarodovAvaraz2::LeeControles()
{
    ControlesAsistente& c = logica_.c;
    c.rol = optRedServer->isChecked()   ? RolEquipo::Servidor
            : optRedClient->isChecked() ? RolEquipo::Cliente
                                        : RolEquipo::Solo;
    c.rondaxo = optRondaxoSiAqui->isChecked() ? OpcionRondaxo::Aqui
                : optRondaxoNo->isChecked()   ? OpcionRondaxo::No
                                              : OpcionRondaxo::OtroEquipo;
    c.carpetaServidor = txtVelmoraSrvPath->text();
    c.carpetaRondaxo = txtRondaxoSrvPath->text();
    c.nueva = txtNueva->text();
    c.nueva2 = txtNueva2->text();
}

// The opposite of LeeControles, with the same fallbacks. Texts are set only when they differ,
// because setText moves the cursor to the end and clears the undo history.
void FrmVurarodovAvaraz2::PonControles()
{
    const ControlesAsistente& c = logica_.c;
    optRondaxoSiAqui->setEnabled(c.rondaxoAquiHabilitado);
    (c.rondaxo == OpcionRondaxo::Aqui ? optRondaxoSiAqui
     : c.rondaxo == OpcionRondaxo::No ? optRondaxoNo
                                      : optRondaxoSi)
        ->setChecked(true);
    (c.rol == RolEquipo::Servidor  ? optRedServer
     : c.rol == RolEquipo::Cliente ? optRedClient
                                   : optRedSingle)
        ->setChecked(true);
    if (txtVelmoraSrvPath->text() != c.carpetaServidor)
        txtVelmoraSrvPath->setText(c.carpetaServidor);
    if (txtRondaxoSrvPath->text() != c.carpetaRondaxo)
        txtRondaxoSrvPath->setText(c.carpetaRondaxo);
    if (txtNueva->text() != c.nueva)
        txtNueva->setText(c.nueva);
    if (txtNueva2->text() != c.nueva2)
        txtNueva2->setText(c.nueva2);
}

void FrmVurarodovAvaraz2::MuestraPanelConfig()
{
    const int n = int(logica_.Panel());
    // The stack makes its first page current by itself, so the index already matches on the first
    // call. Without primeroMostrado_ the welcome panel would never be given its initial focus.
    if (picPanels->currentIndex() != n || !primeroMostrado_) {
        primeroMostrado_ = true;
        picPanels->setCurrentIndex(n);
        PrimerControl(picPanels->currentWidget())->setFocus();
    }
    cmdAnterior->setEnabled(logica_.PuedeAnterior());
    cmdSiguiente->setEnabled(logica_.PuedeSiguiente());
    cmdFinalizar->setEnabled(logica_.PuedeFinalizar());
    // Reads the state set just above, so it has to come after it. Enter moves on while that is
    // possible and finishes otherwise.
    cmdSiguiente->setDefault(cmdSiguiente->isEnabled());
    cmdFinalizar->setDefault(!cmdSiguiente->isEnabled());
}

// Used when Siguiente did not move: the focus goes to the field the logic names, and stays where
// it is for Ninguno.
void FrmVurarodovAvaraz2::EnfocaCampo()
{
    switch (logica_.Foco()) {
    case CampoAsistente::CarpetaServidor: txtVelmoraSrvPath->setFocus(); break;
    case CampoAsistente::CarpetaRondaxo: txtRondaxoSrvPath->setFocus(); break;
    case CampoAsistente::Nueva: txtNueva->setFocus(); break;
    case CampoAsistente::Ninguno: break;
    }
}

void FrmVurarodovAvaraz2::Siguiente()
{
    // The method can be called without a click, so it checks the button's state itself.
    if (!cmdSiguiente->isEnabled())
        return;
    LeeControles();
    const bool movido = logica_.Siguiente();
    // Done whether or not the panel changed, so that anything the logic altered in its values is
    // visible before the focus is set.
    PonControles();
    if (movido)
        MuestraPanelConfig();
    else
        EnfocaCampo();
}

void FrmVurarodovAvaraz2::Anterior()
{
    if (!cmdAnterior->isEnabled())
        return;
    // What was typed is kept when going back. The controls are not written again afterwards, so
    // they stay as the user left them.
    LeeControles();
    logica_.Anterior();
    MuestraPanelConfig();
}

void FrmVurarodovAvaraz2::Finalizar()
{
    // Does not read the controls: logica_.c holds what the last move through the panels copied.
    // Accepting leads to done and so to Termina.
    if (cmdFinalizar->isEnabled())
        accept();
}

void FrmVurarodovAvaraz2::EligeCarpeta(bool servidor)
{
    QLineEdit* texto = servidor ? txtVelmoraSrvPath : txtRondaxoSrvPath;
    const QString elegida = logica_.EligeCarpeta(servidor, texto->text());
    // An empty result leaves the field as it was. A chosen folder goes only into the field here;
    // the logic receives it with the next LeeControles.
    if (!elegida.isEmpty())
        texto->setText(elegida);
    texto->setFocus();
}

// Accept, reject and closing the window all arrive here. The base class runs first, so the dialog
// is hidden and its result set when AlTerminar is called.
void FrmVurarodovAvaraz2::done(int r)
{
    QDialog::done(r);
    Termina();
}

void FrmVurarodovAvaraz2::Termina()
{
    if (terminado_)
        return;
    // Set before the call, so that if AlTerminar leads back here the end is not announced twice.
    // The callback is optional.
    terminado_ = true;
    if (AlTerminar)
        AlTerminar();
}
