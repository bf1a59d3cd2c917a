/*
 * Shows the templates of the Formularios table by folder, previews the selected one and lets the
 * user choose, create, edit, rename, copy or delete it. A change of folder refills the list in
 * CambiaCarpeta, which ends in CambiaSeleccion; there the template's Datos is read, form_ draws it
 * on the hidden picRender_ and the buttons are set. The actions take their target from
 * Seleccionada, where 0 means none, and write to the database before they touch the list. One
 * dialog serves two modes: a selector that returns an index and a manager that has no accept
 * button.
 */
#include "printing/frmSelForm.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "printing/ComunPlantillas.h"
#include "printing/cFormEdit.h"
#include "printing/frmAsistenteNuevaPlantilla.h"
#include "printing/frmEditaFormulario.h"
#include "printing/frmNuevoFormulario.h"
#include "runtime/Serialize.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/ListaOrdenada.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// Used to refill the list when no folder is chosen and after its last template is deleted, so that
// LlenaLista also handles the empty case.
const QString kVacia = QStringLiteral("select * from Formularios where Index = -1;");

QString SQLCarpeta(const QString& carpeta)
{
    return QStringLiteral("select * from Formularios where Carpeta = %1;").arg(BD().Cita(carpeta));
}
} // namespace

// form_ exists before the body runs, because the body connects it to the picture it draws on.
FrmSelForm::FrmSelForm(Modo modo, QWidget* padre)
    : QDialog(padre ? padre : ContextoUI::VentanaPrincipal()), modo_(modo), form_(std::make_unique<cFormEdit>())
{
    setObjectName(QStringLiteral("frmSelForm"));
    setWindowTitle(QStringLiteral("Seleccionar plantilla"));
    // The texts are read by position with Consts.value(n), so entries can be added at the end but
    // not moved. Position 0 is an empty filler.
    Consts = {QString(),
              QStringLiteral("Debe seleccionar una plantilla."),
              QStringLiteral("No se pueden borrar las plantillas de la carpeta Corvane."),
              QStringLiteral("¿Realmente desea borrar la plantilla seleccionada?"),
              QStringLiteral("No se pueden editar las plantillas de la carpeta Corvane."),
              QStringLiteral("No se pueden renombrar las plantillas de la carpeta Corvane."),
              QStringLiteral("Introduzca el nuevo nombre del formulario."),
              QStringLiteral("El nombre de una plantilla no puede tener más de 50 caracteres."),
              QStringLiteral("Ya existe una plantilla con ese nombre en esta carpeta."),
              QStringLiteral("Borrar plantilla"),
              QStringLiteral("Copia de "),
              QStringLiteral("Duplicar plantilla"),
              QStringLiteral("Editar plantilla"),
              QStringLiteral("Renombrar plantilla"),
              QStringLiteral("Plantillas"),
              QStringLiteral("&Cerrar"),
              QStringLiteral("La plantilla seleccionada se imprime como %1. Si la borra, dejará de imprimirse. "
                             "¿Desea borrarla de todos modos?"),
              QStringLiteral("No se puede mostrar la plantilla.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmSelForm"), Consts);

    auto* g = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Seleccione una plantilla de la lista y presione Aceptar."), this);
    g->addWidget(Label1, 0, 0, 1, 2);
    cmbCarpeta = new QComboBox(this);
    lstForms = new ListaOrdenada(this);
    auto* izq = new QVBoxLayout;
    izq->addWidget(cmbCarpeta);
    izq->addWidget(lstForms);
    g->addLayout(izq, 1, 0);
    imgVista = new QLabel(this);
    imgVista->setObjectName(QStringLiteral("picVista"));
    imgVista->setFixedSize(260, 220);
    imgVista->setAlignment(Qt::AlignCenter);
    imgVista->setFrameShape(QFrame::StyledPanel);
    imgVista->setWordWrap(true);
    // A label takes no focus by default; without this the space bar would not reach eventFilter.
    imgVista->setFocusPolicy(Qt::StrongFocus);
    imgVista->setToolTip(QStringLiteral("Doble clic o barra espaciadora: ver la plantilla ampliada"));
    imgVista->installEventFilter(this);
    g->addWidget(imgVista, 1, 1);
    // form_ draws the template on this hidden picture, and CambiaSeleccion takes the image from it
    // to build the preview.
    picRender_ = new PictureBox(this, QStringLiteral("picRender"));
    picRender_->BackColor(RGB(255, 255, 255));
    picRender_->hide();

    cmdNuevo = new QPushButton(QStringLiteral("&Nueva..."), this);
    cmdEditar = new QPushButton(QStringLiteral("&Editar..."), this);
    cmdRenombrar = new QPushButton(QStringLiteral("&Renombrar..."), this);
    cmdBorrar = new QPushButton(QStringLiteral("&Borrar..."), this);
    cmdDuplicar = new QPushButton(QStringLiteral("&Duplicar..."), this);
    cmdDuplicar->hide();
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* b = new QHBoxLayout;
    // With auto-default off, Enter on one of these buttons does not replace the dialog's default,
    // which is set below according to the mode.
    for (QPushButton* p : {cmdNuevo, cmdEditar, cmdRenombrar, cmdBorrar, cmdDuplicar}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    b->addStretch();
    b->addWidget(cmdAceptar);
    b->addWidget(cmdCancelar);
    cmdCancelar->setAutoDefault(false);
    g->addLayout(b, 2, 0, 1, 2);

    // The manager returns no choice, so it hides the accept button, turns cancel into close and
    // makes editing the default action.
    if (modo_ == Gestor) {
        setWindowTitle(Consts.value(14));
        Label1->hide();
        cmdAceptar->hide();
        cmdCancelar->setText(Consts.value(15));
        cmdEditar->setDefault(true);
    } else {
        cmdAceptar->setDefault(true);
    }

    form_->SetGrid(0);
    // form_ calls this to turn an element's stored value into an image. It is set before Carga,
    // since the first preview may already need it.
    form_->LoadPicture = [](const QString& valor, QImage& imagen) { imagen = ImagenDeElemento(valor); };
    form_->PictureBox(picRender_);

    // Carga and SeleccionaNueva rely on these two connections: setting the folder or the row in
    // code refreshes the list or the preview just as a click does.
    connect(cmbCarpeta, &QComboBox::currentIndexChanged, this, [this] { CambiaCarpeta(); });
    connect(lstForms, &QListWidget::currentRowChanged, this, [this] { CambiaSeleccion(); });
    // A double click does what the default button of each mode does: edit in the manager, accept
    // in the selector.
    connect(lstForms, &QListWidget::itemDoubleClicked, this, [this] {
        if (modo_ == Gestor)
            Editar();
        else if (Aceptar())
            accept();
    });
    connect(cmdNuevo, &QPushButton::clicked, this, &FrmSelForm::Nueva);
    connect(cmdEditar, &QPushButton::clicked, this, &FrmSelForm::Editar);
    connect(cmdRenombrar, &QPushButton::clicked, this, &FrmSelForm::Renombrar);
    connect(cmdBorrar, &QPushButton::clicked, this, &FrmSelForm::Borrar);
    connect(cmdDuplicar, &QPushButton::clicked, this, &FrmSelForm::Duplicar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        if (Aceptar())
            accept();
    });
    ContextoUI::LocalizaFormulario(this);
    FijaTamañoDialogo(*this);
}

FrmSelForm::~FrmSelForm()
{
    // The drawing object lets go of picRender_ while both still exist. form_ is destroyed after
    // this body, and the child widgets later still, with the base class.
    form_->PictureBox(nullptr);
    ContextoUI::OlvidaFormulario(this);
}

void FrmSelForm::Carga(std::int32_t indice)
{
    try {
        QStringList carpetas = CarpetasPlantillas();
        {
            // The first entry added to an empty combo becomes current and would trigger a query.
            // Signals stay blocked until the folders are in and the index is back at -1, so the
            // real choice below counts as a change.
            const QSignalBlocker mudo(cmbCarpeta);
            // The search ignores case, so two folders that differ only in case share one entry.
            for (const QString& c : carpetas)
                if (BuscaEnComboSinCaso(cmbCarpeta, c) < 0)
                    AñadeOrdenadoCombo(cmbCarpeta, c);
            // These two folders are offered even when no template lies in them; a new template can
            // then go to the personal one from the start.
            for (const QString& c : {kCarpetaFabricante, kCarpetaPersonal})
                if (BuscaEnComboSinCaso(cmbCarpeta, c) < 0)
                    AñadeOrdenadoCombo(cmbCarpeta, c);
            cmbCarpeta->setCurrentIndex(-1);
        }
        if (indice != 0) {
            const QString carpeta = CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Carpeta"), indice);
            // A template without a folder, or an index that is not found, leaves the combo at -1.
            // No signal fires in that case, which is why CambiaCarpeta is called directly on the
            // next line.
            cmbCarpeta->setCurrentIndex(carpeta.isEmpty() ? -1 : BuscaEnComboSinCaso(cmbCarpeta, carpeta));
            CambiaCarpeta();
            const int fila = BuscaDatoEnLista(lstForms, indice);
            if (fila >= 0)
                lstForms->setCurrentRow(fila);
        } else {
            // The index goes from -1 to the personal folder, and that change runs CambiaCarpeta
            // through its signal.
            cmbCarpeta->setCurrentIndex(BuscaEnComboSinCaso(cmbCarpeta, kCarpetaPersonal));
        }
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
    }
    // Runs also after an error or an empty list, so the buttons match what is really selected.
    CambiaSeleccion();
}

void FrmSelForm::CambiaCarpeta()
{
    try {
        if (cmbCarpeta->currentIndex() < 0) {
            LlenaLista(lstForms, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
        } else {
            LlenaLista(lstForms, SQLCarpeta(cmbCarpeta->currentText()), QStringLiteral("Nombre"), true,
                       QStringLiteral("Index"));
            // A disabled list holds no templates, so there is no first row to select.
            if (lstForms->isEnabled())
                lstForms->setCurrentRow(0);
        }
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
    }
    // Filling an empty folder need not fire a row change; this call clears the old preview and
    // disables the buttons.
    CambiaSeleccion();
}

std::int32_t FrmSelForm::Seleccionada() const
{
    // Three conditions guard the result: the list is enabled, it has a current row, and that row
    // is selected. Otherwise the result is 0, which callers take as no template.
    if (!lstForms->isEnabled() || !lstForms->currentItem() || !lstForms->currentItem()->isSelected())
        return 0;
    // The row's user data holds the template's Index in the table.
    return lstForms->currentItem()->data(Qt::UserRole).toInt();
}

QString FrmSelForm::CarpetaElegida() const
{
    return cmbCarpeta->currentIndex() < 0 ? QString() : cmbCarpeta->currentText();
}

bool FrmSelForm::VistaVisible() const
{
    return !vista_.isNull();
}

void FrmSelForm::CambiaSeleccion()
{
    const std::int32_t i = Seleccionada();
    ilegible_ = false;
    // The old picture goes first, so a failed read leaves an empty preview and not that of the
    // template selected before.
    vista_ = QImage();
    imgVista->clear();
    if (i != 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            QString datos = CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Datos"), i);
            form_->SerializeIn(datos);
            // SerializeResult is shared state set by reading, so it is checked right after
            // SerializeIn, before another read can change it.
            if (SerializeResult == SerializeCorrecto) {
                vista_ = picRender_->Imagen();
                // vista_ keeps the full size for AmpliaVista and only the copy is shrunk. In a box
                // of 258 by 218, an image of 516 by 300 is halved to 258 by 150; one that already
                // fits is not enlarged.
                QImage ajustada = vista_;
                const QSize caja = imgVista->contentsRect().size();
                if (ajustada.width() > caja.width() || ajustada.height() > caja.height())
                    ajustada = ajustada.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                imgVista->setPixmap(QPixmap::fromImage(ajustada));
            } else {
                // A stored text that does not read: the template can still
                // be chosen, but not shown.
                ilegible_ = true;
                imgVista->setText(Consts.value(17));
            }
        } catch (const std::exception& e) {
            // The wait cursor is lifted while the message is open and then set again, so that the
            // restore after the try block has one to remove. Override cursors are stacked, and an
            // unmatched call would upset the count.
            QApplication::restoreOverrideCursor();
            InformaError(e, windowTitle());
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QApplication::restoreOverrideCursor();
    }
    const bool hay = i != 0;
    // A template whose text could not be read still enables these buttons, since they depend on
    // the selection alone.
    for (QPushButton* b : {cmdAceptar, cmdDuplicar, cmdEditar, cmdRenombrar, cmdBorrar})
        b->setEnabled(hay);
    cmdNuevo->setEnabled(true);
}

bool FrmSelForm::Aceptar()
{
    const std::int32_t i = Seleccionada();
    if (i == 0) {
        Mensaje(Consts.value(1), 64, windowTitle());
        // A disabled list cannot take the focus, so it goes to the folder combo, where the user
        // can pick a folder that has templates.
        if (lstForms->isEnabled())
            lstForms->setFocus();
        else
            cmbCarpeta->setFocus();
        return false;
    }
    // The dialog's answer is recorded here, after the check, so cancelling does not turn the
    // highlighted template into a choice.
    resultado_ = i;
    return true;
}

bool FrmSelForm::Protegida(int mensaje, const QString& titulo)
{
    // Editar, Renombrar and Borrar call this before they change anything. True means the user has
    // already been told and the caller must stop; mensaje is a position in Consts.
    if (!EsCarpetaFabricante(CarpetaElegida()))
        return false;
    Mensaje(Consts.value(mensaje), 64, titulo);
    return true;
}

std::int32_t FrmSelForm::AñadeFila(const QString& carpeta, const QString& nombre, const QString& datos, int tipo)
{
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // Codes are counted per creator: if UltimoCodigo gives 7, the new row gets 8.
    const std::int32_t cod = UltimoCodigo(QStringLiteral("Formularios"), creador) + 1;
    // The three texts go in through a single arg call, which fills %4, %5 and %6 in one pass. With
    // chained calls, a "%5" inside a folder name or the template's data would be taken for a
    // placeholder.
    BD().Execute(QStringLiteral("insert into Formularios (Creador, Cod, Tipo, Carpeta, Nombre, Datos) values "
                                "(%1, %2, %3, %4, %5, %6);")
                     .arg(creador)
                     .arg(cod)
                     .arg(tipo)
                     .arg(BD().Cita(carpeta), BD().Cita(nombre), BD().Cita(datos)));
    // The insert does not give back the row's Index, so it is looked up by creator and code.
    return IndicePorCodigo(QStringLiteral("Formularios"), creador, cod);
}

void FrmSelForm::SeleccionaNueva(const QString& carpeta, const QString& nombre, std::int32_t indice)
{
    int c = BuscaEnComboSinCaso(cmbCarpeta, carpeta);
    if (c < 0)
        c = AñadeOrdenadoCombo(cmbCarpeta, carpeta);
    // Setting the combo to the index it already has fires no signal, so the list is refilled
    // directly; otherwise the change of index does it.
    if (cmbCarpeta->currentIndex() == c)
        CambiaCarpeta();
    else
        cmbCarpeta->setCurrentIndex(c);
    // A disabled list is emptied before the template goes in. It must also be enabled, or
    // Seleccionada would return 0 and the new row could not be edited.
    if (!lstForms->isEnabled()) {
        lstForms->clear();
        lstForms->setEnabled(true);
    }
    // The refill usually brings the new row in already, and adding it again would show it twice.
    // It is added by hand only when its name is not found.
    const int f = BuscaEnListaSinCaso(lstForms, nombre);
    if (f < 0)
        lstForms->setCurrentItem(AñadeElemento(lstForms, nombre, indice));
    else
        lstForms->setCurrentRow(f);
}

void FrmSelForm::Nueva()
{
    QString carpeta = CarpetaElegida();
    // The selected template's name is passed to the assistant as a starting value; without a
    // folder or a selection it starts empty.
    QString nombre = carpeta.isEmpty() || !lstForms->currentItem() || Seleccionada() == 0
                         ? QString()
                         : lstForms->currentItem()->text();
    QString datos;
    bool cancelado = true;
    (AsistenteNueva ? AsistenteNueva : FrmAsistenteNuevaPlantilla::Mostrar)(nombre, carpeta, datos, cancelado);
    if (cancelado)
        return;
    try {
        const std::int32_t i = AñadeFila(carpeta, nombre, datos, 0);
        SeleccionaNueva(carpeta, nombre, i);
    } catch (const std::exception& e) {
        // Returning here matters: going on to Editar after a failed insert would open the template
        // that was selected before.
        InformaError(e, windowTitle());
        return;
    }
    // A new template is there to be drawn: the designer opens on it.
    Editar();
}

void FrmSelForm::Duplicar()
{
    const std::int32_t origen = Seleccionada();
    if (origen == 0)
        return;
    // The proposal is cut to the length limit. With the 9-character prefix "Copia de ", a name of
    // 45 characters makes 54, so its last 4 are dropped.
    QString nombre = (Consts.value(10) + lstForms->currentItem()->text()).left(kLargoNombre);
    QString carpeta = CarpetaElegida();
    bool cancelado = true;
    // The dialog changes nombre and carpeta in place, so the copy may end up in a folder that is
    // not in the combo yet; SeleccionaNueva adds it.
    FrmNuevoFormulario::Mostrar(nombre, carpeta, cancelado, Consts.value(11));
    if (cancelado)
        return;
    try {
        // Datos and Tipo are read from the source row at this point, and the copy gets its own
        // code in AñadeFila.
        const std::int32_t i =
            AñadeFila(carpeta, nombre, CampoTexto(QStringLiteral("Formularios"), QStringLiteral("Datos"), origen),
                      CampoLong(QStringLiteral("Formularios"), QStringLiteral("Tipo"), origen));
        SeleccionaNueva(carpeta, nombre, i);
    } catch (const std::exception& e) {
        InformaError(e, windowTitle());
    }
}

void FrmSelForm::Editar()
{
    const std::int32_t i = Seleccionada();
    if (i == 0 || Protegida(4, Consts.value(12)))
        return;
    // Diseñador, when set, replaces the standard designer. A false result reloads the preview from
    // the stored data; a true one leaves it as it is.
    if (!(Diseñador ? Diseñador : FrmEditaFormulario::Mostrar)(i))
        CambiaSeleccion();
}

void FrmSelForm::Renombrar()
{
    const std::int32_t i = Seleccionada();
    const QString titulo = Consts.value(13);
    if (i == 0 || Protegida(5, titulo))
        return;
    QListWidgetItem* entrada = lstForms->currentItem();
    const QString actual = entrada->text();
    // Holds the last text typed, so after a refusal the user corrects it instead of starting
    // again.
    QString propuesta = actual;
    for (;;) {
        Peticion p;
        p.tipo = TipoPeticion::Entrada;
        p.titulo = titulo;
        p.mensaje = Consts.value(6);
        p.valor = propuesta;
        p.dueño = this;
        const QString r = Pregunta(p).toString();
        // An empty answer, a cancelled request included, ends the loop. So does the same name in
        // other case: changing "tests" to "Tests" writes nothing.
        if (r.isEmpty() || r.compare(actual, Qt::CaseInsensitive) == 0)
            return;
        propuesta = r;
        // A name of 50 characters passes and one of 51 is asked for again.
        if (r.size() > kLargoNombre) {
            Mensaje(Consts.value(7), 64, titulo);
            continue;
        }
        try {
            if (NombreOcupado(CarpetaElegida(), r)) {
                Mensaje(Consts.value(8), 64, titulo);
                continue;
            }
            BD().Execute(QStringLiteral("update Formularios set Nombre = %1 where Index = %2;").arg(BD().Cita(r)).arg(i));
        } catch (const std::exception& e) {
            InformaError(e, titulo);
            return;
        }
        // The list entry changes after the update has gone through, so on a database error it
        // still shows the stored name.
        entrada->setText(r);
        return;
    }
}

void FrmSelForm::Borrar()
{
    const std::int32_t i = Seleccionada();
    const QString titulo = Consts.value(9);
    if (i == 0 || Protegida(2, titulo))
        return;
    if (Mensaje(Consts.value(3), EstiloMsg::SiNo + EstiloMsg::Boton2, titulo) != RespuestaMsg::Si)
        return;
    try {
        // Settings that print this template as a header lose it: say so.
        const QStringList usos =
            EncabezadosQueUsan(CampoLong(QStringLiteral("Formularios"), QStringLiteral("Creador"), i),
                               CampoLong(QStringLiteral("Formularios"), QStringLiteral("Cod"), i));
        if (!usos.isEmpty()) {
            QStringList nombres;
            // Each setting name becomes a phrase for the message; one that is neither TestEnc1 nor
            // TestEnc2 is described as the header of the answer keys. Two uses are joined with " y
            // ".
            for (const QString& u : usos)
                nombres << (u == QLatin1String("TestEnc1")   ? QStringLiteral("encabezado de la primera página de los tests")
                            : u == QLatin1String("TestEnc2") ? QStringLiteral("encabezado de las siguientes páginas de los tests")
                                                             : QStringLiteral("encabezado de los correctores"));
            if (Mensaje(QString(Consts.value(16)).replace(QStringLiteral("%1"), nombres.join(QStringLiteral(" y "))),
                        EstiloMsg::SiNo + EstiloMsg::Exclamacion + EstiloMsg::Boton2, titulo)
                != RespuestaMsg::Si)
                return;
        }
        BD().Execute(QStringLiteral("delete from Formularios where Index = %1;").arg(i));
        // takeItem hands the entry over to the caller, so it must be deleted here. The row is
        // removed after the database delete, and stays in the list if that throws.
        delete lstForms->takeItem(lstForms->currentRow());
        // Refilling with the empty query puts the list in the same state as a folder without
        // templates.
        if (lstForms->count() == 0)
            LlenaLista(lstForms, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    } catch (const std::exception& e) {
        InformaError(e, titulo);
    }
    // Refreshes preview and buttons for the row that is now current, or clears them if none is
    // left.
    CambiaSeleccion();
}

void FrmSelForm::AmpliaVista()
{
    // vista_ is null when nothing is selected or the template could not be read; then there is
    // nothing to enlarge.
    if (vista_.isNull())
        return;
    if (!Entradas().MostrarPicture)
        return NoDisponible(QStringLiteral("Mostrar imagen"), windowTitle());
    Entradas().MostrarPicture(vista_);
}

bool FrmSelForm::eventFilter(QObject* o, QEvent* e)
{
    // A label has no signals for double clicks or keys, so both are caught here. Returning true
    // ends their handling.
    if (o == imgVista
        && (e->type() == QEvent::MouseButtonDblClick
            || (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space))) {
        AmpliaVista();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

std::int32_t FrmSelForm::Mostrar(std::int32_t indice)
{
    FrmSelForm f(Selector);
    // The index passed in is preselected; 0 opens on the personal folder.
    f.Carga(indice);
    f.exec();
    return f.Resultado();
}

void FrmSelForm::MostrarGestiona()
{
    FrmSelForm f(Gestor);
    // The manager starts on the personal folder and gives no result, since its changes are already
    // in the database.
    f.Carga(0);
    f.exec();
}
