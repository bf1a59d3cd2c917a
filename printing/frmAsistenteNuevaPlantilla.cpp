/*
 * Guides the user through six numbered panels and ends with a name, a folder and the serialized
 * text of a new template. The path forks on the first panel: an empty template goes through kind
 * and size (0, 1, 2, 4, 5), a copy goes through the choice of its base (0, 3, 4, 5). Carga must
 * run before the dialog is shown, because it fills the lists and brings up the first panel. The
 * move forward from panels 3 and 4 is checked, and Finalizar builds the text. The static Mostrar
 * wraps the whole sequence and hands the results back to the caller.
 */
#include "printing/frmAsistenteNuevaPlantilla.h"
#include "ui/FuncionesVentanas.h"

#include "data/Consultas.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/Contexto.h"
#include "platform/Avisos.h"
#include "platform/SuperficieDibujo.h"
#include "printing/ComunPlantillas.h"
#include "printing/DestinoPlantilla.h"
#include "printing/cFormEdit.h"
#include "printing/frmNuevoFormulario.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/ListaOrdenada.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace {
// Panels are numbered from 0 in the order in which the constructor adds them, so this is the index
// of the sixth.
constexpr int kUltimoPanel = 5;

QLabel* Texto(const QString& t, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setWordWrap(true);
    return l;
}

// The wizard's picture, ours: a page with a header band.
QPixmap DibujoAsistente()
{
    QPixmap px(140, 260);
    px.fill(QColor(52, 84, 140));
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRect(28, 60, 84, 112);
    p.setBrush(QColor(230, 170, 60));
    p.drawRect(34, 66, 72, 18);
    p.setBrush(QColor(200, 200, 210));
    for (int y = 92; y < 164; y += 10)
        p.drawRect(34, y, 72, 4);
    return px;
}

QString Mm(double mm)
{
    // A decimal comma whatever the system's language.
    return NumeroConComa(std::round(mm * 100) / 100);
}
} // namespace

// Builds the six panels, then the button row, and localizes the form once its widgets exist. The
// lists stay empty here; Carga fills them.
FrmAsistenteNuevaPlantilla::FrmAsistenteNuevaPlantilla(QWidget* padre)
    : QDialog(padre ? padre : ContextoUI::VentanaPrincipal())
{
    setObjectName(QStringLiteral("frmAsistenteNuevaPlantilla"));
    setWindowTitle(QStringLiteral("Nueva plantilla"));
    // The texts are used by position: 2 is the pattern for a copy's name, 3 to 6 go to the
    // new-folder prompt, 7 is the missing choice of a base, 8 to 11 go to the destination check
    // and 12 is the folder for the user's own templates. Inserting a text in the middle would
    // shift the slices taken with mid().
    Consts = {QString(),
              QStringLiteral("Asistente %1 (página %2)"),
              QStringLiteral("Copia de %1"),
              QStringLiteral("Nueva carpeta"),
              QStringLiteral("Introduzca el nombre de la nueva carpeta."),
              QStringLiteral("El nombre de una carpeta de plantillas no puede tener más de 50 caracteres."),
              QStringLiteral("Ya existe una carpeta con ese nombre."),
              QStringLiteral("Debe seleccionar una plantilla."),
              QStringLiteral("Debe introducir el nombre de la nueva plantilla."),
              QStringLiteral("Debe seleccionar la carpeta donde se guardará la nueva plantilla."),
              QStringLiteral("No se pueden guardar plantillas nuevas en la carpeta Corvane."),
              QStringLiteral("Ya existe una plantilla con el nombre indicado en esa carpeta."),
              QStringLiteral("Personalizados")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmAsistenteNuevaPlantilla"), Consts);

    auto* g = new QGridLayout(this);
    auto* dibujo = new QLabel(this);
    dibujo->setPixmap(DibujoAsistente());
    g->addWidget(dibujo, 0, 0);
    picPanels = new QStackedWidget(this);
    picPanels->setMinimumSize(305, 257);
    g->addWidget(picPanels, 0, 1);

    // Appends one page to the stack and returns its layout. The order of the blocks that call it
    // fixes the panel numbers used by Siguiente, Anterior and the focus table in MuestraPanel.
    auto panel = [this]() {
        auto* w = new QWidget(picPanels);
        picPanels->addWidget(w);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        return v;
    };
    {
        auto* v = panel();
        v->addWidget(Texto(QStringLiteral("Este Asistente le guiará en el proceso de creación de una nueva plantilla "
                                          "para encabezados y pies de página y otros elementos impresos."),
                           this));
        v->addWidget(Texto(QStringLiteral("Indique si desea crear una plantilla vacía, o basarse en una plantilla "
                                          "existente."),
                           this));
        optVacia = new QRadioButton(QStringLiteral("Crear una plantilla &vacía"), this);
        optBasada = new QRadioButton(QStringLiteral("Crear una plantilla &basada en otra existente"), this);
        optVacia->setChecked(true);
        v->addWidget(optVacia);
        v->addWidget(optBasada);
        v->addStretch();
    }
    {
        auto* v = panel();
        v->addWidget(Texto(QStringLiteral("Indique el tipo de plantilla que desea crear."), this));
        // Radio buttons exclude one another among the children of one parent, so this pair gets a
        // parent of its own.
        auto* grupo = new QWidget(this);
        auto* gv = new QVBoxLayout(grupo);
        gv->setContentsMargins(0, 0, 0, 0);
        optTipoEncabezadoPie = new QRadioButton(QStringLiteral("&Encabezado o pie de página"), grupo);
        optTipoOtro = new QRadioButton(QStringLiteral("&Otro tipo de plantilla (pregunta de test, por ejemplo)"),
                                       grupo);
        optTipoEncabezadoPie->setChecked(true);
        gv->addWidget(optTipoEncabezadoPie);
        gv->addWidget(optTipoOtro);
        v->addWidget(grupo);
        v->addStretch();
        // These are clicked signals, so checking a button from code does not refill the size
        // lists, while clicking the kind already chosen does, and puts the sizes back at their
        // defaults.
        connect(optTipoEncabezadoPie, &QRadioButton::clicked, this, &FrmAsistenteNuevaPlantilla::TamañosEncabezado);
        connect(optTipoOtro, &QRadioButton::clicked, this, &FrmAsistenteNuevaPlantilla::TamañosOtro);
    }
    {
        auto* v = panel();
        v->addWidget(Texto(QStringLiteral("Indique el tamaño que tendrá la plantilla que desea crear."), this));
        auto* f = new QGridLayout;
        cmbAncho = new QComboBox(this);
        cmbAlto = new QComboBox(this);
        auto* la = new QLabel(QStringLiteral("Anc&hura:"), this);
        la->setBuddy(cmbAncho);
        auto* ll = new QLabel(QStringLiteral("A&ltura:"), this);
        ll->setBuddy(cmbAlto);
        f->addWidget(la, 0, 0);
        f->addWidget(cmbAncho, 0, 1);
        f->addWidget(ll, 1, 0);
        f->addWidget(cmbAlto, 1, 1);
        v->addLayout(f);
        v->addStretch();
    }
    {
        auto* v = panel();
        v->addWidget(Texto(QStringLiteral("Seleccione la plantilla en la que desea basarse para crear la nueva."), this));
        cmbCarpeta = new QComboBox(this);
        lstPlantillas = new ListaOrdenada(this);
        auto* lc = new QLabel(QStringLiteral("Ca&rpeta:"), this);
        lc->setBuddy(cmbCarpeta);
        auto* lp = new QLabel(QStringLiteral("&Plantilla:"), this);
        lp->setBuddy(lstPlantillas);
        v->addWidget(lc);
        v->addWidget(cmbCarpeta);
        v->addWidget(lp);
        v->addWidget(lstPlantillas);
        // The signal comes only when the index really changes, which is why Carga sets the combo
        // to -1 before it selects the folder.
        connect(cmbCarpeta, &QComboBox::currentIndexChanged, this, [this] { CambiaCarpetaBase(); });
    }
    {
        auto* v = panel();
        v->addWidget(Texto(QStringLiteral("Introduzca un nombre para la nueva plantilla y seleccione la carpeta en la "
                                          "que desea guardarla."),
                           this));
        txtNombre = new QLineEdit(this);
        txtNombre->setMaxLength(kLargoNombre);
        lstCarpeta = new ListaOrdenada(this);
        cmdNuevaCarpeta = new QPushButton(QStringLiteral("Nu&eva carpeta..."), this);
        // Push buttons in a dialog are auto-default unless told otherwise; without this the button
        // could take the Enter key from Siguiente.
        cmdNuevaCarpeta->setAutoDefault(false);
        auto* ln = new QLabel(QStringLiteral("N&ombre:"), this);
        ln->setBuddy(txtNombre);
        auto* lc = new QLabel(QStringLiteral("Ca&rpeta:"), this);
        lc->setBuddy(lstCarpeta);
        v->addWidget(ln);
        v->addWidget(txtNombre);
        v->addWidget(lc);
        v->addWidget(lstCarpeta);
        v->addWidget(cmdNuevaCarpeta, 0, Qt::AlignRight);
        // textChanged also fires for setText, so a name proposed by CompruebaPanel3 counts as set,
        // and a later change of base template leaves it alone.
        connect(txtNombre, &QLineEdit::textChanged, this, [this] { nombrePuesto_ = true; });
        connect(cmdNuevaCarpeta, &QPushButton::clicked, this, &FrmAsistenteNuevaPlantilla::NuevaCarpeta);
    }
    {
        auto* v = panel();
        v->addWidget(Texto(QStringLiteral("El Asistente ya dispone de toda la información necesaria para crear la "
                                          "plantilla."),
                           this));
        v->addWidget(Texto(QStringLiteral("Si lo desea, puede emplear los botones Anterior y Siguiente para volver a "
                                          "las páginas anteriores y comprobar las opciones seleccionadas."),
                           this));
        v->addWidget(Texto(QStringLiteral("Presione el botón Finalizar para crear la plantilla."), this));
        v->addStretch();
    }

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    g->addWidget(linea, 1, 0, 1, 2);
    cmdAyuda = new QPushButton(QStringLiteral("Ay&uda..."), this);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdAnterior = new QPushButton(QStringLiteral("< A&nterior"), this);
    cmdSiguiente = new QPushButton(QStringLiteral("&Siguiente >"), this);
    cmdFinalizar = new QPushButton(QStringLiteral("&Finalizar"), this);
    auto* b = new QHBoxLayout;
    for (QPushButton* p : {cmdAyuda, cmdCancelar, cmdAnterior, cmdSiguiente, cmdFinalizar})
        b->addWidget(p);
    g->addLayout(b, 2, 0, 1, 2);
    // The help entry of the program does nothing with the topic.
    connect(cmdAyuda, &QPushButton::clicked, this, [] {});
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAnterior, &QPushButton::clicked, this, &FrmAsistenteNuevaPlantilla::Anterior);
    connect(cmdSiguiente, &QPushButton::clicked, this, &FrmAsistenteNuevaPlantilla::Siguiente);
    connect(cmdFinalizar, &QPushButton::clicked, this, &FrmAsistenteNuevaPlantilla::Finalizar);
    ContextoUI::LocalizaFormulario(this);
    // The panels' frame: the picture, a panel beside it and the button row.
    FijaTamañoDialogo(*this, QSize(int(7095 / TwipsPorPixelX()), int(4815 / TwipsPorPixelY())));
}

// Fills the folder lists and preselects the given template and folder. A folder without templates
// is replaced by the user's own folder if that has some, and otherwise by the manufacturer's.
void FrmAsistenteNuevaPlantilla::Carga(const QString& nombre, const QString& carpeta)
{
    QString propuesta = carpeta;
    try {
        const QStringList carpetas = CarpetasPlantillas();
        int c = -1;
        {
            // Adding to an empty combo makes its first entry current, and that would run
            // CambiaCarpetaBase in the middle of the filling.
            const QSignalBlocker mudo(cmbCarpeta);
            for (const QString& c : carpetas) {
                // Folder names are compared without regard to case, so spellings that differ only
                // in case give one entry.
                if (BuscaEnComboSinCaso(cmbCarpeta, c) < 0)
                    AñadeOrdenadoCombo(cmbCarpeta, c);
                // The manufacturer's folder can serve as a source but is left out of the
                // destinations.
                if (!EsCarpetaFabricante(c) && BuscaEnListaSinCaso(lstCarpeta, c) < 0)
                    AñadeElemento(lstCarpeta, c, 0);
            }
            // The user's own folder is offered as a destination even when no template is stored in
            // it yet.
            if (BuscaEnListaSinCaso(lstCarpeta, Consts.value(12)) < 0)
                AñadeElemento(lstCarpeta, Consts.value(12), 0);
            auto conPlantillas = [](const QString& c) {
                return HayRegistros(QStringLiteral("select * from Formularios where Carpeta = %1;").arg(BD().Cita(c)));
            };
            if (!propuesta.isEmpty() && !conPlantillas(propuesta))
                propuesta.clear();
            if (propuesta.isEmpty())
                propuesta = conPlantillas(Consts.value(12)) ? Consts.value(12) : kCarpetaFabricante;
            c = BuscaEnComboSinCaso(cmbCarpeta, propuesta);
            if (c < 0)
                c = AñadeOrdenadoCombo(cmbCarpeta, propuesta);
            // Done while the signals are still blocked: the setCurrentIndex that follows is then a
            // real change and fills the template list once.
            cmbCarpeta->setCurrentIndex(-1);
        }
        cmbCarpeta->setCurrentIndex(c);
        // Searched after the folder is selected, because that selection is what fills the list. A
        // name that is not found leaves no template chosen, while an empty name keeps the first
        // row set by CambiaCarpetaBase.
        const int p = BuscaEnListaSinCaso(lstPlantillas, nombre);
        if (p >= 0)
            lstPlantillas->setCurrentRow(p);
        else if (!nombre.isEmpty())
            lstPlantillas->setCurrentRow(-1);
        // The manufacturer's folder is not in this list, so proposing it gives -1 here; the choice
        // is then left to SeleccionaUnica.
        const int l = BuscaEnListaSinCaso(lstCarpeta, propuesta);
        lstCarpeta->setCurrentRow(l);
        if (l < 0)
            lstCarpeta->clearSelection();
        if (l < 0)
            SeleccionaUnica(lstCarpeta);
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
    }
    // Runs even when the lists could not be loaded, so the path for an empty template still has
    // its sizes.
    TamañosEncabezado();
    // Marks the name as not yet set, which lets CompruebaPanel3 propose one.
    nombrePuesto_ = false;
    MuestraPanel(0);
}

// Reloads the templates of the folder chosen as source and selects the first one. It runs through
// the combo's signal, so Carga does not call it directly.
void FrmAsistenteNuevaPlantilla::CambiaCarpetaBase()
{
    try {
        if (cmbCarpeta->currentIndex() < 0) {
            LlenaLista(lstPlantillas, QStringLiteral("select * from Formularios where Index = -1;"),
                       QStringLiteral("Nombre"), true, QStringLiteral("Index"));
            return;
        }
        LlenaLista(lstPlantillas,
                   QStringLiteral("select * from Formularios where Carpeta = %1;").arg(BD().Cita(cmbCarpeta->currentText())),
                   QStringLiteral("Nombre"), true, QStringLiteral("Index"));
        // A disabled list is taken as one with nothing to choose, here and in CompruebaPanel3.
        if (lstPlantillas->isEnabled())
            lstPlantillas->setCurrentRow(0);
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
    }
}

// Header and footer presets. The visible text is in millimetres and inches, but the item data
// holds twips, 1440 to the inch, and Finalizar reads that: 7 inches is 10080 and a quarter of an
// inch is 360. The height starts at half an inch.
void FrmAsistenteNuevaPlantilla::TamañosEncabezado()
{
    cmbAncho->clear();
    cmbAlto->clear();
    cmbAncho->addItem(Mm(177.8) + QStringLiteral(" mm. (7 pulg.)"), 10080);
    cmbAncho->setCurrentIndex(0);
    const struct {
        double mm;
        const char* pulgadas;
        int twips;
    } altos[] = {{6.35, "1/4", 360}, {12.7, "1/2", 720}, {19.05, "3/4", 1080}, {25.4, "1", 1440}};
    for (const auto& a : altos)
        cmbAlto->addItem(Mm(a.mm) + QStringLiteral(" mm. (%1 pulg.)").arg(QLatin1String(a.pulgadas)), a.twips);
    cmbAlto->setCurrentIndex(1);
}

// Presets for other printed blocks: widths in whole inches, starting at 6, and heights in steps of
// half an inch, starting at 2.
void FrmAsistenteNuevaPlantilla::TamañosOtro()
{
    cmbAncho->clear();
    cmbAlto->clear();
    for (int n = 1; n <= 8; ++n)
        cmbAncho->addItem(Mm(n * 25.4) + QStringLiteral(" mm. (%1 pulg.)").arg(n), n * 1440);
    cmbAncho->setCurrentIndex(5);
    for (int n = 1; n <= 8; ++n) {
        // n counts half inches. For n = 3 the remainder is 1 and 3 / 2 is 1, so the label reads "1
        // 1/2" and the data is 3 * 720 = 2160 twips; for n = 4 the label is "2".
        const QString pulgadas = n == 1   ? QStringLiteral("1/2")
                                 : n % 2 ? QStringLiteral("%1 1/2").arg(n / 2)
                                         : QString::number(n / 2);
        cmbAlto->addItem(Mm(n * 12.7) + QStringLiteral(" mm. (%1 pulg.)").arg(pulgadas), n * 720);
    }
    cmbAlto->setCurrentIndex(3);
}

// Shows panel n and derives the state of the buttons from it. panel_ starts at -1, so the first
// call counts as a change even for panel 0.
void FrmAsistenteNuevaPlantilla::MuestraPanel(int n)
{
    if (n != panel_) {
        picPanels->setCurrentIndex(n);
        panel_ = n;
    }
    cmdAnterior->setEnabled(panel_ > 0);
    cmdSiguiente->setEnabled(panel_ < kUltimoPanel);
    cmdFinalizar->setEnabled(!cmdSiguiente->isEnabled());
    // The default button follows the enabled one, so Enter moves forward through the wizard and
    // finishes it on the last panel.
    cmdSiguiente->setDefault(cmdSiguiente->isEnabled());
    cmdFinalizar->setDefault(!cmdSiguiente->isEnabled());
    // One widget per panel, indexed by the panel number: a new panel needs its entry at the same
    // position, and n has to stay between 0 and 5.
    QWidget* foco[] = {optVacia, optTipoEncabezadoPie, cmbAncho, cmbCarpeta, txtNombre, cmdFinalizar};
    foco[panel_]->setFocus();
}

// Panels 0 to 2 move on unchecked, since their controls start with a valid choice. Panels 3 and 4
// stay where they are if their check fails, after the user has been told why.
void FrmAsistenteNuevaPlantilla::Siguiente()
{
    switch (panel_) {
    case 0: MuestraPanel(optVacia->isChecked() ? 1 : 3); break;
    case 1: MuestraPanel(2); break;
    case 2: MuestraPanel(4); break;
    case 3:
        if (CompruebaPanel3())
            MuestraPanel(4);
        break;
    case 4:
        if (CompruebaPanel4())
            MuestraPanel(5);
        break;
    default: break;
    }
}

// Walks the same two paths backwards without any check. Panel 4 is where they meet, so the first
// panel's choice decides between the size and the base template.
void FrmAsistenteNuevaPlantilla::Anterior()
{
    switch (panel_) {
    case 1: MuestraPanel(0); break;
    case 2: MuestraPanel(1); break;
    case 3: MuestraPanel(0); break;
    case 4: MuestraPanel(optVacia->isChecked() ? 2 : 3); break;
    case 5: MuestraPanel(4); break;
    default: break;
    }
}

// Requires a base template, then prepares the next panel with a name and a destination folder. The
// destination is set again each time this check passes, so going back and forward replaces a
// folder picked by hand.
bool FrmAsistenteNuevaPlantilla::CompruebaPanel3()
{
    QListWidgetItem* p = lstPlantillas->currentItem();
    // A list can have a current item that is not selected, so both are tested.
    if (!lstPlantillas->isEnabled() || !p || !p->isSelected()) {
        Mensaje(Consts.value(7), 64, windowTitle());
        cmbCarpeta->setFocus();
        return false;
    }
    // With the default text, a base called "Membrete" proposes "Copia de Membrete", cut to the
    // same length that the name box accepts.
    if (!nombrePuesto_)
        txtNombre->setText(QString(Consts.value(2)).replace(QStringLiteral("%1"), p->text()).left(kLargoNombre));
    const QString base = cmbCarpeta->currentText();
    // A copy goes by default to the folder of its base, except that one from the manufacturer's
    // folder goes to the user's own.
    const int l = BuscaEnListaSinCaso(lstCarpeta, EsCarpetaFabricante(base) ? Consts.value(12) : base);
    lstCarpeta->setCurrentRow(l);
    if (l < 0)
        lstCarpeta->clearSelection();
    return true;
}

// The name and folder rules live in AceptaDestino, which gets texts 8 to 11 in the order of the
// list.
bool FrmAsistenteNuevaPlantilla::CompruebaPanel4()
{
    return AceptaDestino(txtNombre, lstCarpeta, Consts.mid(8, 4), windowTitle());
}

// When a folder has been added, the focus goes back to the name. ultimaCarpeta_ is a member, so it
// lasts from one prompt to the next while the wizard is open.
void FrmAsistenteNuevaPlantilla::NuevaCarpeta()
{
    if (PideCarpetaNueva(lstCarpeta, ultimaCarpeta_, Consts.mid(3, 4), this))
        txtNombre->setFocus();
}

// Collects the results and closes. If the template's text cannot be obtained the wizard stays open
// and still counts as cancelled. It is public, hence the check that the last panel is showing.
void FrmAsistenteNuevaPlantilla::Finalizar()
{
    if (panel_ != kUltimoPanel)
        return;
    nombre_ = txtNombre->text();
    carpeta_ = lstCarpeta->currentItem() ? lstCarpeta->currentItem()->text() : QString();
    try {
        // The copy takes the stored text as it is; the sizes from panel 2 play no part in it.
        if (optBasada->isChecked()) {
            auto rs = BD().OpenRecordset(QStringLiteral("select Datos from Formularios where Carpeta = %1 and Nombre = %2;")
                                             .arg(BD().Cita(cmbCarpeta->currentText()),
                                                  BD().Cita(lstPlantillas->currentItem()->text())));
            datos_ = rs->Eof() ? QString() : rs->Fields(0)->Value().toString();
        } else {
            // An empty template is a cleared form with the chosen size in twips, turned into text
            // by the same class that the editor uses to read it.
            cFormEdit f;
            f.Clear(QString());
            f.Width(float(cmbAncho->currentData().toInt()));
            f.Height(float(cmbAlto->currentData().toInt()));
            datos_ = f.SerializeOut();
        }
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
        return;
    }
    // The one place where the flag is cleared, so closing the wizard in any other way reads as
    // cancelled.
    cancelado_ = false;
    accept();
}

// nombre and carpeta work in both directions: on entry they are the template and folder to
// preselect, on return the name and folder of the new one. After a cancel, these and datos keep
// what the caller had.
void FrmAsistenteNuevaPlantilla::Mostrar(QString& nombre, QString& carpeta, QString& datos, bool& cancelado)
{
    FrmAsistenteNuevaPlantilla f;
    f.Carga(nombre, carpeta);
    f.exec();
    cancelado = f.Cancelado();
    if (!cancelado) {
        nombre = f.Nombre();
        carpeta = f.Carpeta();
        datos = f.Datos();
    }
}
