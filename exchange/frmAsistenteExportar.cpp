/*
 * Runs the export wizard, a modal dialog whose pages are all built at the start and kept in a
 * stacked widget, indexed by the PanelExp numbers. Siguiente checks the current page through
 * CompruebaPanel, which stores its answers in r_, and then asks PanelSiguiente for the next page,
 * given the state that Estado() gathers; Anterior goes back without checking. MostrarPanel does
 * the work of arriving at a page: the analysis page scans the exported items for books and moves
 * on by itself, and the group page proposes the student's own group. Mostrar copies the items to
 * export, runs the dialog and hands r_ back, with cancelado cleared only when Finalizar was
 * reached.
 */
#include "exchange/frmAsistenteExportar.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "exchange/frmExportar.h"
#include "exchange/frmExportarAvanzado.h"
#include "media/Medidas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "questions/VisoresElementos.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/FileFunction.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/Provincias.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/frmInputBoxPlus.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QLabel* Texto(const QString& t, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setWordWrap(true);
    return l;
}

// The buddy is what turns the ampersand in the label into a shortcut that focuses the control, so
// the control has to exist before its label.
QLabel* Rotulo(const QString& t, QWidget* buddy, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    l->setBuddy(buddy);
    return l;
}

// Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then take
// over Enter. With that off, Enter goes to the button that MostrarPanel makes the default.
QPushButton* BotonAsis(const QString& t, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(t, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The order of the steps matters: the texts come first because the creator page uses them, the
// pages before anything that fills them, and PreparaCreador before MostrarPanel, because the
// navigation state includes creadorPedido_.
FrmAsistenteExportar::FrmAsistenteExportar(std::vector<std::pair<std::int16_t, std::int32_t>> items,
                                           const QString& carpeta, QWidget* dueño)
    : QDialog(dueño), items_(std::move(items))
{
    setObjectName(QStringLiteral("frmAsistenteExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    // Texts are fetched by fixed number through Const(n) and Aviso(n), so none may change its
    // slot. The size 29 covers indexes 0 to 28; numbers that get no text here, such as 10 to 12,
    // start out empty.
    consts_.resize(29);
    consts_[4] = QStringLiteral("El libro seleccionado es empleado por algunas de las preguntas que contendrá el "
                                "paquete. Si lo elimina, puede que esas preguntas queden sin ayuda. ¿Desea continuar?");
    consts_[5] = QStringLiteral("Eliminar libro");
    consts_[6] = QStringLiteral("¿Desea eliminar el libro seleccionado de la lista de libros a exportar?");
    consts_[7] = QStringLiteral("Introduzca el nombre de la nueva carpeta.");
    consts_[8] = QStringLiteral("Nueva carpeta");
    consts_[9] = QStringLiteral("No se pudo crear la carpeta %1. Compruebe que el nombre no contiene caracteres no "
                                "válidos, y que el dispositivo está listo y no está protegido contra escritura.");
    consts_[13] = QStringLiteral("Debe introducir un nombre para el paquete.");
    consts_[14] = QStringLiteral("Debe seleccionar un alumno de la lista.");
    consts_[15] = QStringLiteral("Debe realizar una búsqueda y seleccionar un alumno de la lista.");
    consts_[16] = QStringLiteral("Debe seleccionar un grupo.");
    // Slots 18, 19 and 20 must stay together and in the order name, address, town:
    // CompruebaCreador works out the message number as 18 plus the index of the field.
    consts_[18] = QStringLiteral("Debe introducir el nombre del creador. Habitualmente será el mismo que el del Centro.");
    consts_[19] = QStringLiteral("Debe introducir la dirección del creador. Habitualmente será la misma que la del Centro.");
    consts_[20] = QStringLiteral("Debe introducir la población del creador. Habitualmente será la misma que la del Centro.");
    consts_[21] = QStringLiteral("Debe introducir el código postal del creador. Habitualmente será el mismo que el del "
                                 "Centro.");
    consts_[22] = QStringLiteral("Debe seleccionar una provincia para el creador.");
    consts_[23] = QStringLiteral("Debe introducir el teléfono del creador. Habitualmente será el mismo que el del Centro.");
    consts_[25] = QStringLiteral("El archivo Provincias.ini está dañado o no existe. Puede que el diálogo no funcione "
                                 "correctamente. Por favor, reinstale Velmora Tutor para solucionar el problema.");
    consts_[26] = QStringLiteral("Archivo dañado");
    consts_[27] = QStringLiteral("(Seleccione una provincia)");
    consts_[28] = QStringLiteral("(recomendado)");
    ContextoUI::LocalizaConsts(QStringLiteral("frmAsistenteExportar"), consts_);

    auto* raiz = new QVBoxLayout(this);
    pila_ = new QStackedWidget(this);
    raiz->addWidget(pila_);
    CreaPaneles();
    auto* botones = new QHBoxLayout;
    auto* cmdAyuda = BotonAsis(QStringLiteral("Ay&uda..."), QStringLiteral("cmdAyuda"), this);
    cmdCancelar_ = BotonAsis(QStringLiteral("&Cancelar"), QStringLiteral("cmdCancelar"), this);
    cmdAnterior_ = BotonAsis(QStringLiteral("< A&nterior"), QStringLiteral("cmdAnterior"), this);
    cmdSiguiente_ = BotonAsis(QStringLiteral("&Siguiente >"), QStringLiteral("cmdSiguiente"), this);
    cmdFinalizar_ = BotonAsis(QStringLiteral("&Finalizar"), QStringLiteral("cmdFinalizar"), this);
    botones->addWidget(cmdAyuda);
    botones->addStretch();
    for (QPushButton* b : {cmdCancelar_, cmdAnterior_, cmdSiguiente_, cmdFinalizar_})
        botones->addWidget(b);
    raiz->addLayout(botones);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAnterior_, &QPushButton::clicked, this, &FrmAsistenteExportar::Anterior);
    connect(cmdSiguiente_, &QPushButton::clicked, this, &FrmAsistenteExportar::Siguiente);
    connect(cmdFinalizar_, &QPushButton::clicked, this, &FrmAsistenteExportar::Finalizar);

    // Called once the pages and the buttons exist, so that the form it receives is complete.
    ContextoUI::LocalizaFormulario(this);
    r_.carpeta = carpeta;
    // If the folder is empty or does not exist, AbreCarpeta leaves the still empty box as it is.
    // The test below takes that as the sign to fall back to the user's documents folder.
    AbreCarpeta(carpeta);
    if (txtCarpeta_->text().isEmpty())
        AbreCarpeta(CarpetaDocumentosUsuario());
    // Sends the list through LlenaLista before any search, with the same columns as BuscarAlumno,
    // because CompruebaPanel reads the list's enabled state to decide which message to show.
    LlenaLista(lstBuscados_, QStringLiteral("select * from Alumnos where Index = -1;"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    PreparaCreador();
    FijaTamañoDialogo(*this, QSize(Medios::Px(7095), Medios::Px(4815)));
    MostrarPanel(PanelExp::Titulo);
}

// The number must lie between 0 and PanelExp::Fin, since the vector access does not check it.
QWidget* FrmAsistenteExportar::Panel(int n)
{
    return paneles_[std::size_t(n)];
}

// Builds the empty pages first and then fills each one. They are added in rising order, so a
// page's place in the stack equals its PanelExp number, which MostrarPanel relies on when it calls
// setCurrentIndex.
void FrmAsistenteExportar::CreaPaneles()
{
    for (int i = 0; i <= PanelExp::Fin; ++i) {
        auto* p = new QWidget(pila_);
        p->setObjectName(QStringLiteral("picPanels_%1").arg(i));
        paneles_.push_back(p);
        pila_->addWidget(p);
    }
    { // 0 title
        auto* l = new QVBoxLayout(Panel(PanelExp::Titulo));
        txtTitulo_ = new QLineEdit(Panel(PanelExp::Titulo));
        txtTitulo_->setObjectName(QStringLiteral("txtTitulo"));
        txtTitulo_->setMaxLength(40);
        l->addWidget(Texto(QStringLiteral("Este asistente le guiará en la creación de un paquete con los elementos "
                                          "de la lista de exportación. Escriba un nombre para el paquete."),
                           Panel(0)));
        l->addWidget(Rotulo(QStringLiteral("&Título del paquete:"), txtTitulo_, Panel(0)));
        l->addWidget(txtTitulo_);
        l->addStretch();
    }
    { // 1 target folder
        QWidget* p = Panel(PanelExp::Carpeta);
        auto* l = new QGridLayout(p);
        cmbLugares_ = new QComboBox(p);
        cmbLugares_->setObjectName(QStringLiteral("cmbLugares"));
        const QString docs = CarpetaDocumentosUsuario();
        const QString casa = QDir::cleanPath(QDir::homePath());
        const QString escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Without a documents folder of its own the desktop keeps them at home.
        if (docs != casa)
            cmbLugares_->addItem(QStringLiteral("Documentos"), docs);
        cmbLugares_->addItem(QStringLiteral("Carpeta personal"), casa);
        // The desktop location may be empty or be the home folder itself; in both cases the entry
        // would add nothing to the list.
        if (!escritorio.isEmpty() && escritorio != casa)
            cmbLugares_->addItem(QStringLiteral("Escritorio"), escritorio);
        for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
            // The package has to be written to the chosen place, so volumes that are not ready or
            // are read-only are not offered.
            if (!v.isValid() || !v.isReady() || v.isReadOnly())
                continue;
            // Only the root and the usual mount points for disks and sticks are listed; a system
            // mount such as /boot is left out. A volume named USB at /media/usb appears as "USB
            // (/media/usb)", while the item data holds just the path that AbreCarpeta needs.
            const QString raiz = v.rootPath();
            if (raiz == QLatin1String("/") || raiz.startsWith(QLatin1String("/media/"))
                || raiz.startsWith(QLatin1String("/mnt/")) || raiz.startsWith(QLatin1String("/run/media/")))
                cmbLugares_->addItem(v.displayName().isEmpty() ? raiz : v.displayName() + QStringLiteral(" (") + raiz + u')',
                                     raiz);
        }
        txtCarpeta_ = new QLineEdit(p);
        txtCarpeta_->setObjectName(QStringLiteral("txtCarpeta"));
        lstSubcarpetas_ = new QListWidget(p);
        lstSubcarpetas_->setObjectName(QStringLiteral("Dir1"));
        auto* cmdNueva = BotonAsis(QStringLiteral("Crear c&arpeta"), QStringLiteral("cmdNuevaCarpeta"), p);
        l->addWidget(Texto(QStringLiteral("Seleccione la carpeta en la que desea guardar el paquete."), p), 0, 0, 1, 2);
        l->addWidget(Rotulo(QStringLiteral("&Lugar:"), cmbLugares_, p), 1, 0);
        l->addWidget(cmbLugares_, 1, 1);
        l->addWidget(Rotulo(QStringLiteral("Car&peta:"), txtCarpeta_, p), 2, 0);
        l->addWidget(txtCarpeta_, 2, 1);
        l->addWidget(lstSubcarpetas_, 3, 0, 1, 2);
        l->addWidget(cmdNueva, 4, 1, Qt::AlignRight);
        // The activated signal comes only from the user's choice, and also when the same entry is
        // picked again, so choosing a place returns to its folder after browsing elsewhere.
        connect(cmbLugares_, &QComboBox::activated, this,
                [this](int i) { AbreCarpeta(cmbLugares_->itemData(i).toString()); });
        connect(txtCarpeta_, &QLineEdit::editingFinished, this, [this] { AbreCarpeta(txtCarpeta_->text()); });
        connect(lstSubcarpetas_, &QListWidget::itemActivated, this, [this](QListWidgetItem* e) {
            // The path is copied out of the item before the call, because AbreCarpeta refills the
            // list and that deletes the item.
            AbreCarpeta(e->data(Qt::UserRole).toString());
        });
        connect(cmdNueva, &QPushButton::clicked, this, &FrmAsistenteExportar::NuevaCarpeta);
    }
    { // 2 student
        QWidget* p = Panel(PanelExp::Alumno);
        auto* l = new QGridLayout(p);
        txtNombre_ = new QLineEdit(p);
        txtNombre_->setObjectName(QStringLiteral("txtNombre"));
        auto* cmdBuscar = BotonAsis(QStringLiteral("&Buscar"), QStringLiteral("cmdBuscar"), p);
        lstBuscados_ = new QListWidget(p);
        lstBuscados_->setObjectName(QStringLiteral("lstBuscados"));
        lstBuscados_->setSortingEnabled(true);
        l->addWidget(Texto(QStringLiteral("Escriba el nombre, el NIF o el DNI del alumno cuyos datos contendrá el "
                                          "paquete, pulse Buscar y elíjalo en la lista."),
                           p),
                     0, 0, 1, 3);
        l->addWidget(Rotulo(QStringLiteral("Nombre o N&IF:"), txtNombre_, p), 1, 0);
        l->addWidget(txtNombre_, 1, 1);
        l->addWidget(cmdBuscar, 1, 2);
        l->addWidget(Rotulo(QStringLiteral("Alu&mnos:"), lstBuscados_, p), 2, 0);
        l->addWidget(lstBuscados_, 3, 0, 1, 3);
        connect(cmdBuscar, &QPushButton::clicked, this, &FrmAsistenteExportar::BuscarAlumno);
        connect(txtNombre_, &QLineEdit::returnPressed, this, &FrmAsistenteExportar::BuscarAlumno);
        // Another student may belong to another group, so the old choice is dropped and
        // MostrarPanel can propose the new one. The group list is created further down; the lambda
        // reads the member only when the signal fires, after the pages are complete.
        connect(lstBuscados_, &QListWidget::itemSelectionChanged, this, [this] { lstGrupos_->clearSelection(); });
    }
    { // 3 analysis
        auto* l = new QVBoxLayout(Panel(PanelExp::Analisis));
        l->addWidget(Texto(QStringLiteral("Espere mientras se analizan las dependencias de los elementos que se van "
                                          "a exportar..."),
                           Panel(PanelExp::Analisis)));
        l->addStretch();
    }
    { // 4 books
        QWidget* p = Panel(PanelExp::Libros);
        auto* l = new QGridLayout(p);
        lstLibros_ = new QListWidget(p);
        lstLibros_->setObjectName(QStringLiteral("lstLibros"));
        // With sorting on, a new item lands at its alphabetical place and not at the end, so code
        // that adds a book must not assume its row.
        lstLibros_->setSortingEnabled(true);
        auto* cmdAñadir = BotonAsis(QStringLiteral("Aña&dir..."), QStringLiteral("cmdAñadir"), p);
        cmdEliminarLibro_ = BotonAsis(QStringLiteral("&Eliminar..."), QStringLiteral("cmdEliminar"), p);
        cmdEliminarLibro_->setEnabled(false);
        l->addWidget(Texto(QStringLiteral("Libros de consulta que viajarán con el paquete. Se recomiendan los que "
                                          "usan las preguntas que se van a exportar."),
                           p),
                     0, 0, 1, 2);
        l->addWidget(Rotulo(QStringLiteral("Libr&os:"), lstLibros_, p), 1, 0);
        l->addWidget(lstLibros_, 2, 0, 3, 1);
        l->addWidget(cmdAñadir, 2, 1);
        l->addWidget(cmdEliminarLibro_, 3, 1);
        connect(cmdAñadir, &QPushButton::clicked, this, &FrmAsistenteExportar::AñadirLibro);
        connect(cmdEliminarLibro_, &QPushButton::clicked, this, &FrmAsistenteExportar::EliminarLibro);
        connect(lstLibros_, &QListWidget::itemSelectionChanged, this,
                [this] { cmdEliminarLibro_->setEnabled(!lstLibros_->selectedItems().isEmpty()); });
    }
    { // 5 group
        QWidget* p = Panel(PanelExp::Grupo);
        auto* l = new QVBoxLayout(p);
        lstGrupos_ = new QListWidget(p);
        lstGrupos_->setObjectName(QStringLiteral("lstGrupos"));
        l->addWidget(Texto(QStringLiteral("Seleccione el grupo cuyo programa se incluirá en el paquete."), p));
        l->addWidget(Rotulo(QStringLiteral("&Grupo:"), lstGrupos_, p));
        l->addWidget(lstGrupos_);
    }
    { // 6 kind and contents
        QWidget* p = Panel(PanelExp::Tipo);
        auto* l = new QVBoxLayout(p);
        optProfesor_ = new QRadioButton(QStringLiteral("E&xportación Velmora"), p);
        optProfesor_->setObjectName(QStringLiteral("optTipo_0"));
        chkPrograma2_ = new QCheckBox(QStringLiteral("Incluir un p&rograma"), p);
        chkPrograma2_->setObjectName(QStringLiteral("chkPrograma2"));
        optAlumno_ = new QRadioButton(QStringLiteral("Pa&quete Velmora Alumnos"), p);
        optAlumno_->setObjectName(QStringLiteral("optTipo_1"));
        chkDatosAlumno_ = new QCheckBox(QStringLiteral("Incluir &datos de un alumno"), p);
        chkDatosAlumno_->setObjectName(QStringLiteral("chkDatosAlumno"));
        chkHistorial_ = new QCheckBox(QStringLiteral("Incluir &historial de tests del alumno"), p);
        chkHistorial_->setObjectName(QStringLiteral("chkHistorial"));
        auto* cmdAvanzado = BotonAsis(QStringLiteral("A&vanzado..."), QStringLiteral("cmdAvanzado"), p);
        // These values are set before the signals are connected, so the estado lambda does not run
        // for them. That is why the two student boxes are disabled by hand to match the teacher
        // type.
        optProfesor_->setChecked(true);
        chkDatosAlumno_->setChecked(true);
        chkHistorial_->setChecked(true);
        chkDatosAlumno_->setEnabled(false);
        chkHistorial_->setEnabled(false);
        l->addWidget(Texto(QStringLiteral("Elija el tipo de paquete y su contenido."), p));
        l->addWidget(optProfesor_);
        l->addWidget(chkPrograma2_);
        l->addWidget(optAlumno_);
        l->addWidget(chkDatosAlumno_);
        l->addWidget(chkHistorial_);
        l->addStretch();
        l->addWidget(cmdAvanzado, 0, Qt::AlignRight);
        // Keeps the boxes in step with the chosen type. The history depends on two things: with
        // the student type chosen but the student data unticked, the data box is enabled and the
        // history box is not.
        auto estado = [this] {
            const bool alumno = optAlumno_->isChecked();
            chkPrograma2_->setEnabled(!alumno);
            chkDatosAlumno_->setEnabled(alumno);
            chkHistorial_->setEnabled(alumno && chkDatosAlumno_->isChecked());
        };
        // Watching one of the two radio buttons is enough: they share a parent and exclude each
        // other, so a change of type always toggles this one.
        connect(optProfesor_, &QRadioButton::toggled, this, estado);
        connect(chkDatosAlumno_, &QCheckBox::toggled, this, estado);
        connect(cmdAvanzado, &QPushButton::clicked, this, &FrmAsistenteExportar::Avanzado);
    }
    { // 7 creator
        QWidget* p = Panel(PanelExp::Creador);
        auto* l = new QFormLayout(p);
        // The order of this table fixes the indexes of txtCre_: 0 name, 1 address, 2 town, 3
        // postal code, 4 telephone, 5 fax, 6 web, 7 e-mail. PreparaCreador and CompruebaCreador
        // use those numbers directly, so a new or moved field means changing them too.
        const struct {
            const char* rotulo;
            const char* nombre;
            int largo;
        } campos[] = {{"N&ombre:", "txtCreNombre", 40}, {"&Dirección:", "txtCreDir", 40}, {"&Población:", "txtCrePob", 20},
                      {"Código posta&l:", "txtCreCP", 5}, {"&Teléfono:", "txtCreTlf", 20}, {"F&ax *:", "txtCreFax", 20},
                      {"Página &web *:", "txtCreWeb", 40}, {"Corr&eo electrónico *:", "txtCreEmail", 60}};
        l->addRow(Texto(QStringLiteral("Escriba los datos del creador de los elementos (habitualmente, los del "
                                       "Centro)."),
                        p));
        for (int i = 0; i < 8; ++i) {
            auto* c = new QLineEdit(p);
            c->setObjectName(QString::fromLatin1(campos[i].nombre));
            c->setMaxLength(campos[i].largo);
            txtCre_.push_back(c);
            // The labels hold accented letters and are read as UTF-8; the object names are plain
            // ASCII, so Latin-1 is enough for them.
            l->addRow(Rotulo(QString::fromUtf8(campos[i].rotulo), c, p), c);
            if (i == 3) {
                // Made here so that the keyboard reaches it after the postal code.
                cmbCreProv_ = new QComboBox(p);
                cmbCreProv_->setObjectName(QStringLiteral("cmbCreProv"));
                l->addRow(Rotulo(QStringLiteral("P&rovincia:"), cmbCreProv_, p), cmbCreProv_);
            }
        }
        l->addRow(Texto(QStringLiteral("Los campos marcados con un * son opcionales."), p));
    }
    { // 8 end
        auto* l = new QVBoxLayout(Panel(PanelExp::Fin));
        l->addWidget(Texto(QStringLiteral("El asistente ya tiene todos los datos que necesita. Pulse Finalizar para "
                                          "crear el paquete."),
                           Panel(PanelExp::Fin)));
        l->addStretch();
    }
}

// Decides whether the creator page is needed: only when the installation's own creator has no name
// in the database. If it has one, the page's fields and province list stay unfilled. Otherwise
// they start from the saved options.
void FrmAsistenteExportar::PreparaCreador()
{
    const QString nombre = CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"), ContextoDatos().creadorPropio);
    creadorPedido_ = nombre.isEmpty();
    if (!creadorPedido_)
        return;
    std::vector<Provincia> provincias;
    const bool leidas = LeeProvincias(UneRuta(CarpetaPrograma(), QStringLiteral("Provincias.ini")), provincias);
    // The prompt entry with number 0 is added even when the file could not be read. Its place
    // after sorting is not fixed, so it is looked up later by its number and not by row.
    provincias.push_back({Const(27), 0});
    OrdenaProvincias(provincias);
    for (const Provincia& p : provincias)
        cmbCreProv_->addItem(p.nombre, p.numero);
    // This runs from the constructor, so the warning comes up before the wizard is visible; it
    // does not stop the wizard from opening.
    if (!leidas)
        Mensaje(Const(25), EstiloMsg::Exclamacion, Const(26));
    const ValoresOpciones& o = Opciones();
    txtCre_[0]->setText(o.Nombre);
    txtCre_[1]->setText(o.Dir);
    txtCre_[2]->setText(o.Pob);
    // No postcode yet is an empty box, not a code 0.
    txtCre_[3]->setText(o.CP == 0 ? QString() : QString::number(o.CP));
    txtCre_[4]->setText(o.Tlf);
    txtCre_[5]->setText(o.Fax);
    txtCre_[6]->setText(o.Web);
    txtCre_[7]->setText(o.Email);
    // Both "no province saved" (0) and a saved number missing from the list end as -1 here, and
    // the next line then selects the prompt entry, which CompruebaCreador does not accept as an
    // answer.
    const int i = o.Prov == 0 ? -1 : cmbCreProv_->findData(o.Prov);
    cmbCreProv_->setCurrentIndex(i >= 0 ? i : cmbCreProv_->findData(0));
}

// Mixes two kinds of data: type and contents come from r_, which changes only when the type page
// is accepted, while the student data box is read live. Siguiente must therefore run
// CompruebaPanel before asking for this state. The box can be ticked under the teacher type as
// well, so it has to be read together with tipo.
EstadoNavegacion FrmAsistenteExportar::Estado() const
{
    EstadoNavegacion e;
    e.tipo = r_.tipo;
    e.contenido = r_.contenido;
    e.datosAlumno = chkDatosAlumno_->isChecked();
    e.creadorPedido = creadorPedido_;
    return e;
}

// Switches to page n and refreshes the buttons; called with the page already shown, it only
// refreshes. For the analysis page it does the work and goes on through Siguiente, which calls
// this method again for the page that follows.
void FrmAsistenteExportar::MostrarPanel(int n)
{
    if (n != actual_) {
        pila_->setCurrentIndex(n);
        actual_ = n;
        // The panel's first control that takes the keyboard.
        for (QWidget* w = Panel(n)->nextInFocusChain(); w && Panel(n)->isAncestorOf(w); w = w->nextInFocusChain())
            if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                // Disabled controls are passed over, and the walk ends at the first widget outside
                // the page, so the buttons at the foot of the dialog are never chosen here.
                w->setFocus();
                break;
            }
    }
    // A negative result from PanelAnterior means that there is no page to go back to.
    cmdAnterior_->setEnabled(PanelAnterior(actual_, Estado()) >= 0);
    cmdSiguiente_->setEnabled(actual_ < PanelExp::Fin);
    // Exactly one of Siguiente and Finalizar is enabled, and the two lines below make that one the
    // default button, so Enter never points to a disabled one.
    cmdFinalizar_->setEnabled(!cmdSiguiente_->isEnabled());
    (cmdSiguiente_->isEnabled() ? cmdSiguiente_ : cmdFinalizar_)->setDefault(true);
    (cmdSiguiente_->isEnabled() ? cmdFinalizar_ : cmdSiguiente_)->setDefault(false);
    if (actual_ == PanelExp::Analisis) {
        cmdCancelar_->setEnabled(false);
        cmdAnterior_->setEnabled(false);
        cmdSiguiente_->setEnabled(false);
        // Lets the waiting text and the disabled buttons be painted before the scan occupies the
        // thread.
        QApplication::processEvents();
        // Once per run: a teacher who came back keeps the list as he left
        // it, less the recommendations when books are now excluded.
        if (r_.exclusiones & 4)
            QuitaRecomendados();
        else if (!analizados_)
            AnalizaLibros();
        // Enabled by hand, because the nested call to MostrarPanel sets the other three buttons
        // but not this one.
        cmdCancelar_->setEnabled(true);
        Siguiente();
        // By now actual_ already holds the following page and the nested call has prepared it;
        // going on from here would repeat the group step for it.
        return;
    }
    if (actual_ == PanelExp::Grupo) {
        // The groups are read on the first visit only, so a choice made earlier survives going
        // back and forth.
        if (lstGrupos_->count() == 0)
            LlenaLista(lstGrupos_, QStringLiteral("select * from Grupos where Index <> 0;"), QStringLiteral("Nombre"),
                       true, QStringLiteral("Index"));
        if (lstGrupos_->selectedItems().isEmpty() && lstBuscados_->isEnabled() && lstBuscados_->currentItem()
            && lstBuscados_->currentItem()->isSelected() && lstGrupos_->isEnabled()) {
            // With no group chosen yet, the student's own one is proposed: if the student's Grupo
            // is 3, the row whose data is 3 is selected. If no row matches, nothing is selected
            // and CompruebaPanel asks for a group.
            const std::int32_t g = CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"),
                                             lstBuscados_->currentItem()->data(Qt::UserRole).toInt());
            for (int i = 0; i < lstGrupos_->count(); ++i)
                if (ItemData(lstGrupos_, i) == g)
                    lstGrupos_->setCurrentRow(i);
        }
    }
}

// Asks BuscaLibrosRecomendados which books the exported items use and adds those not yet listed.
// The callback handles pending events so that the window keeps repainting, which also lets Escape
// and the close button through while it runs.
void FrmAsistenteExportar::AnalizaLibros()
{
    // While this is set, closeEvent and reject refuse to close the dialog, which would otherwise
    // end in the middle of the scan.
    analizando_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::int32_t> libros;
    try {
        libros = BuscaLibrosRecomendados(items_, [] { QApplication::processEvents(); });
    } catch (...) {
        // Override cursors are stacked for the whole application, so each one set must be restored
        // on this path too. A flag left set would keep the dialog from ever being closed.
        QApplication::restoreOverrideCursor();
        analizando_ = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    analizando_ = false;
    // Set only after a scan that finished, so one that threw is tried again on the next visit.
    analizados_ = true;
    // Books the teacher added before stay as they are.
    for (std::int32_t l : libros) {
        // If the teacher added book 7 and the scan returns 7 and 9, only 9 is added. Book 7 keeps
        // its plain title, so QuitaRecomendados will not remove it.
        bool esta = false;
        for (int i = 0; i < lstLibros_->count() && !esta; ++i)
            esta = ItemData(lstLibros_, i) == l;
        if (esta)
            continue;
        // The text must carry the no-break space U+00A0: QuitaRecomendados and EliminarLibro
        // recognise a recommended book by that character alone.
        auto* e = new QListWidgetItem(TextoLibroRecomendado(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), l)));
        e->setData(Qt::UserRole, l);
        lstLibros_->addItem(e);
    }
}

void FrmAsistenteExportar::QuitaRecomendados()
{
    // Goes from the last row to the first, because taking a row out shifts the ones after it.
    // takeItem gives up ownership of the item, so it has to be deleted here.
    for (int i = lstLibros_->count() - 1; i >= 0; --i)
        if (lstLibros_->item(i)->text().contains(QChar(0xA0)))
            delete lstLibros_->takeItem(i);
    // If books are later allowed again, the analysis page will run a new scan and bring the
    // recommendations back.
    analizados_ = false;
    cmdEliminarLibro_->setEnabled(!lstLibros_->selectedItems().isEmpty());
}

// Shows message n under the window title and then moves the focus to the control at fault; foco
// may be null. As it is also the timer's context object, the delayed call is dropped if the
// control is destroyed first.
void FrmAsistenteExportar::Aviso(int n, QWidget* foco)
{
    Mensaje(Const(n), EstiloMsg::Informacion, windowTitle());
    // After the prompt has handed the focus back.
    if (foco)
        QTimer::singleShot(0, foco, [foco] { foco->setFocus(); });
}

// Checks the current page and copies its answers to r_. On a missing answer it warns, points to
// the control and returns false, which keeps Siguiente on the page.
bool FrmAsistenteExportar::CompruebaPanel()
{
    switch (actual_) {
    case PanelExp::Titulo:
        if (txtTitulo_->text().isEmpty()) {
            Aviso(13, txtTitulo_);
            return false;
        }
        r_.titulo = txtTitulo_->text();
        return true;
    case PanelExp::Tipo:
        ContenidoDeTipo(optAlumno_->isChecked(), chkPrograma2_->isChecked(), chkDatosAlumno_->isChecked(),
                        chkHistorial_->isChecked(), r_.tipo, r_.contenido);
        // The history goes only with the student's data. Clearing its tick here means that ticking
        // the data box again later does not bring the history back unasked.
        if (optAlumno_->isChecked() && !chkDatosAlumno_->isChecked())
            chkHistorial_->setChecked(false);
        return true;
    case PanelExp::Creador: return CompruebaCreador();
    case PanelExp::Libros:
        // The page can be accepted more than once by going back and forth, so the list is rebuilt
        // from nothing each time and no book is stored twice.
        r_.libros.Clear();
        for (int i = 0; i < lstLibros_->count(); ++i)
            r_.libros.AddItem(ItemData(lstLibros_, i), -1, 0);
        return true;
    case PanelExp::Alumno: {
        // A list keeps its current item after the selection is cleared, so being current is not
        // enough: the item must be selected as well.
        QListWidgetItem* e = lstBuscados_->currentItem();
        if (lstBuscados_->isEnabled() && e && e->isSelected()) {
            r_.alumno = e->data(Qt::UserRole).toInt();
            return true;
        }
        // The message follows the state of the list: if it is enabled, the teacher is sent to pick
        // a student in it; if not, back to the search box to search first.
        if (lstBuscados_->isEnabled())
            Aviso(14, lstBuscados_);
        else
            Aviso(15, txtNombre_);
        return false;
    }
    case PanelExp::Grupo: {
        QListWidgetItem* e = lstGrupos_->currentItem();
        if (!lstGrupos_->isEnabled() || !e || !e->isSelected()) {
            Aviso(16, lstGrupos_);
            return false;
        }
        r_.grupo = e->data(Qt::UserRole).toInt();
        return true;
    }
    // The folder page has nothing to copy, because AbreCarpeta keeps r_.carpeta up to date as the
    // teacher moves around. The analysis and end pages ask no questions.
    default: return true;
    }
}

// Tests the required fields in the order they have on the page and stops at the first one missing,
// so a single message appears at a time. Fax, web and e-mail, fields 5 to 7, are optional and are
// not tested.
bool FrmAsistenteExportar::CompruebaCreador()
{
    for (int i = 0; i < 3; ++i)
        if (txtCre_[std::size_t(i)]->text().isEmpty()) {
            // An empty town has i = 2 and so gives message 20.
            Aviso(18 + i, txtCre_[std::size_t(i)]);
            return false;
        }
    // A typed 0 counts as missing, because the options use 0 to mean that there is no postal code,
    // as PreparaCreador shows.
    if (txtCre_[3]->text().isEmpty() || txtCre_[3]->text() == QLatin1String("0")) {
        Aviso(21, txtCre_[3]);
        return false;
    }
    // Number 0 belongs to the prompt entry. A list with nothing selected gives 0 as well, so both
    // cases are caught here.
    if (cmbCreProv_->currentData().toInt() == 0) {
        Aviso(22, cmbCreProv_);
        return false;
    }
    if (txtCre_[4]->text().isEmpty()) {
        Aviso(23, txtCre_[4]);
        return false;
    }
    // This is a reference to the program's shared options, so the assignments take effect at once.
    // They come after all the tests, so an incomplete page leaves the options as they were.
    ValoresOpciones& o = Opciones();
    o.Nombre = txtCre_[0]->text();
    o.Dir = txtCre_[1]->text();
    o.Pob = txtCre_[2]->text();
    o.CP = CodigoPostalDeTexto(txtCre_[3]->text());
    o.Prov = cmbCreProv_->currentData().toInt();
    o.Tlf = txtCre_[4]->text();
    o.Fax = txtCre_[5]->text();
    o.Web = txtCre_[6]->text();
    o.Email = txtCre_[7]->text();
    ActualizaCreador(BD(), ContextoDatos().creadorPropio);
    // The package carries the creator's row: the export goes on, and the
    // settings are saved again at the next save.
    GuardaOpcionesOAvisa(windowTitle());
    return true;
}

// The check has to come first: it stores the type and contents that Estado() passes on to
// PanelSiguiente. A negative result leaves the wizard where it is.
void FrmAsistenteExportar::Siguiente()
{
    if (!CompruebaPanel())
        return;
    const int n = PanelSiguiente(actual_, Estado());
    if (n >= 0)
        MostrarPanel(n);
}

// Nothing is checked or copied to r_ on the way back. What was typed stays in the page's controls,
// which live as long as the dialog, and is read when the page is accepted.
void FrmAsistenteExportar::Anterior()
{
    const int n = PanelAnterior(actual_, Estado());
    if (n >= 0)
        MostrarPanel(n);
}

void FrmAsistenteExportar::Finalizar()
{
    if (actual_ != PanelExp::Fin)
        return;
    // No other exit clears this mark, so the caller can tell a finished wizard from a closed one
    // by looking at it.
    r_.cancelado = false;
    accept();
}

void FrmAsistenteExportar::Avanzado()
{
    // The advanced dialog works on the fields of r_ directly. The exclusions chosen there are
    // looked at when the analysis page is reached, where they decide between scanning for books
    // and removing the recommended ones.
    FrmExportarAvanzado::Mostrar(this, r_.version, r_.dependencias, r_.exclusiones, r_.tiposTest);
    const QString aviso = AvisoVersionAntigua(r_.version);
    // The notice about the chosen version is only information; the choice stays as it is.
    if (!aviso.isEmpty())
        Mensaje(aviso, EstiloMsg::Exclamacion, windowTitle());
}

void FrmAsistenteExportar::BuscarAlumno()
{
    LlenaLista(lstBuscados_, ConsultaBuscarAlumnos(txtNombre_->text()), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    // When the search was started from the text box and the list can be used, the focus moves on
    // to the results. Otherwise it stays where it was, so the teacher can correct the text.
    if (txtNombre_->hasFocus() && lstBuscados_->isEnabled())
        lstBuscados_->setFocus();
}

void FrmAsistenteExportar::AñadirLibro()
{
    // The book selector is a replaceable hook; while none is set, the button does nothing.
    if (!Selectores().SeleccionaLibro)
        return;
    const std::int32_t libro = Selectores().SeleccionaLibro();
    if (libro == 0)
        return;
    for (int i = 0; i < lstLibros_->count(); ++i)
        if (ItemData(lstLibros_, i) == libro) {
            // A book already in the list is selected instead of being added again, so each number
            // appears once.
            lstLibros_->setCurrentRow(i);
            return;
        }
    // The plain title carries no recommendation mark, so a book added by hand survives
    // QuitaRecomendados and gets the milder question when it is deleted.
    auto* e = new QListWidgetItem(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro));
    e->setData(Qt::UserRole, libro);
    lstLibros_->addItem(e);
    // Selected through the item itself, since sorting has decided its row.
    lstLibros_->setCurrentItem(e);
}

void FrmAsistenteExportar::EliminarLibro()
{
    QListWidgetItem* e = lstLibros_->currentItem();
    if (!e || !e->isSelected())
        return;
    const bool recomendado = e->text().contains(QChar(0xA0));
    // Question 4 warns that some exported questions use the book and is kept for recommended ones;
    // the others get the plain question 6.
    if (Mensaje(Const(recomendado ? 4 : 6), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(5))
        != RespuestaMsg::Si)
        return;
    // A recommended book removed here stays out while analizados_ remains set, because the scan is
    // not repeated.
    delete lstLibros_->takeItem(lstLibros_->row(e));
    cmdEliminarLibro_->setEnabled(!lstLibros_->selectedItems().isEmpty());
}

// The single way to change the target folder: the places list, the text box, the subfolder list
// and NuevaCarpeta all end here. The path, the box and the subfolder list thus change together,
// and only for a folder that exists.
void FrmAsistenteExportar::AbreCarpeta(const QString& ruta)
{
    QDir d(ruta);
    if (ruta.isEmpty() || !d.exists()) {
        // A wrong path is replaced by the last good one. A box that is already empty is left so,
        // which the constructor needs to notice that its starting folder failed.
        if (!txtCarpeta_->text().isEmpty())
            txtCarpeta_->setText(r_.carpeta);
        return;
    }
    // The path as typed, so that its case is kept.
    r_.carpeta = QDir::cleanPath(d.absolutePath());
    txtCarpeta_->setText(r_.carpeta);
    LlenaSubcarpetas();
}

void FrmAsistenteExportar::LlenaSubcarpetas()
{
    lstSubcarpetas_->clear();
    QDir d(r_.carpeta);
    // At the root there is no folder above, so no ".." entry is offered there.
    if (d.cdUp() && QDir(r_.carpeta) != d) {
        auto* e = new QListWidgetItem(QStringLiteral(".."));
        e->setData(Qt::UserRole, d.absolutePath());
        lstSubcarpetas_->addItem(e);
    }
    // The dot entries are left out because ".." was added above with its real path as data. Hidden
    // folders do not appear, since QDir lists them only on request.
    const QStringList hijas = QDir(r_.carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& h : hijas) {
        auto* e = new QListWidgetItem(h);
        e->setData(Qt::UserRole, UneRuta(r_.carpeta, h));
        lstSubcarpetas_->addItem(e);
    }
}

void FrmAsistenteExportar::NuevaCarpeta()
{
    const QString nombre = InputBoxPlus(Const(7), QString(), Const(8), Const(8), false);
    if (nombre.isEmpty())
        return;
    // "a/b" is refused even though mkpath could create both levels. The name of a folder that
    // already exists is accepted, because mkpath succeeds on it, and that folder is simply opened.
    const QString ruta = UneRuta(r_.carpeta, nombre);
    // A name is one folder inside the current one.
    if (nombre.contains(u'/') || nombre == QLatin1String(".") || nombre == QLatin1String("..")
        || !QDir().mkpath(ruta)) {
        Mensaje(Const(9).arg(nombre), EstiloMsg::Informacion, windowTitle());
        return;
    }
    AbreCarpeta(ruta);
}

void FrmAsistenteExportar::closeEvent(QCloseEvent* e)
{
    // The scan handles events as it goes, so a click on the window's close button can arrive in
    // the middle of it.
    if (analizando_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape reaches the dialog through here even while the Cancelar button is disabled, so the scan
// needs this guard as well as the one in closeEvent.
void FrmAsistenteExportar::reject()
{
    if (analizando_)
        return;
    QDialog::reject();
}

// Returns the answers by value, because the dialog is destroyed on leaving. They come back after a
// cancel too, possibly half filled, so the caller must look at cancelado before using them.
RespuestasAsistente frmAsistenteExportar::Mostrar(FrmExportar& ventana, const QString& carpeta)
{
    std::vector<std::pair<std::int16_t, std::int32_t>> items;
    // The export window numbers its elements from 1, so the loop runs up to and including
    // ElemCount().
    for (std::int32_t i = 1; i <= ventana.ElemCount(); ++i)
        items.emplace_back(ventana.Tipo(i), ventana.Elem(i));
    FrmAsistenteExportar f(std::move(items), carpeta, ventana.window());
    f.exec();
    return f.Respuestas();
}
