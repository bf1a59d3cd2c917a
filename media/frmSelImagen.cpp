/*
 * Lets the user pick one stored image, either by browsing a category or by searching descriptions,
 * and answers with the number attached to it. The category panel supplies the path,
 * MuestraImagenesCategoria or Buscar fills the grid lstImgs_, and both finish in PasaALaRejilla,
 * which moves the focus and sets the accept button. The picture boxes and the scroll bar only
 * forward their events to lstImgs_, which has to exist before they are hooked up. A search adds a
 * name of its own to the panel, and AlElegirRuta removes it once a real category is chosen.
 */
#include "media/frmSelImagen.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "media/Cursor.h"
#include "media/Medidas.h"
#include "media/frmBuscarImagenes.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "shell/AvisosSesion.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "ui/AvisosQt.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/cImageSelect.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using Medios::Px;

// An invalid answer becomes 0, so callers get a plain number in every case.
std::int32_t frmSelImagen::Mostrar()
{
    Peticion p;
    p.tipo = TipoPeticion::SeleccionarImagen;
    p.titulo = QStringLiteral("Seleccionar imagen");
    const QVariant r = Pregunta(p);
    return r.isValid() ? r.toInt() : 0;
}

FrmSelImagen::FrmSelImagen(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelImagen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Seleccionar imagen"));
    setFixedSize(Px(7455) - 8, Px(6660) + 10);
    // The empty entry makes the numbering start at 1. Text 1 serves both as the extra name in the
    // panel and as the path that selects it, so Buscar uses the same entry for both.
    consts_ = {QString(), QStringLiteral("Resultados de la búsqueda"),
               QStringLiteral("No se han encontrado imágenes que contengan la palabra o frase \"%1\"."),
               QStringLiteral("Buscar imágenes")};
    ContextoUI::LocalizaConsts(objectName(), consts_);
    auto etiqueta = [this](const QString& t, const char* n, int x, int y, bool negrita) {
        auto* l = new QLabel(t, this);
        l->setObjectName(QString::fromUtf8(n));
        l->move(Px(x), Px(y));
        if (negrita) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    auto* l2 = etiqueta(QStringLiteral("&1)"), "Label2", 120, 120, true);
    // The returned pointer is not needed: the label belongs to the dialog, which deletes it. Only
    // the numbered labels are kept, to be made buddies of a control.
    etiqueta(QStringLiteral("Seleccione una categoría y haga clic en Mostrar."), "Label1", 360, 120, false);
    panel_ = new PanelCategorias(this);
    panel_->setGeometry(Px(360), Px(360), Px(3135), Px(1815));
    l2->setBuddy(panel_);
    auto* l4 = etiqueta(QStringLiteral("&2)"), "Label4", 120, 2280, true);
    etiqueta(QStringLiteral("Seleccione una imagen y haga clic en Aceptar."), "Label3", 360, 2280, false);
    picImgsFrame_ = new PictureBox(this, QStringLiteral("picImgsFrame"));
    picImgsFrame_->setGeometry(Px(360), Px(2520), Px(5535), Px(4005));
    picImgsFrame_->BackColor(ColorSistema::Ventana);
    // Only the grid inside takes the keys; the frame is no stop of Tab.
    picImgsFrame_->setFocusPolicy(Qt::NoFocus);
    picImgs_ = new PictureBox(picImgsFrame_, QStringLiteral("picImgs"));
    picImgs_->setGeometry(Px(120), Px(120), Px(4935), Px(3735));
    picImgs_->setFocusPolicy(Qt::StrongFocus);
    l4->setBuddy(picImgs_);
    scrImgs_ = new QScrollBar(Qt::Vertical, picImgsFrame_);
    scrImgs_->setObjectName(QStringLiteral("scrImgs"));
    scrImgs_->setGeometry(Px(5160), Px(120), Px(255), Px(3735));
    scrImgs_->hide();
    auto boton = [this](const char* t, const char* n, int y) {
        auto* b = new QPushButton(QString::fromUtf8(t), this);
        b->setObjectName(QString::fromUtf8(n));
        b->setGeometry(Px(6120), Px(y), Px(1212), Px(372));
        b->setAutoDefault(false);
        return b;
    };
    cmdMostrar_ = boton("&Mostrar", "cmdMostrar", 360);
    cmdBuscar_ = boton("&Buscar...", "cmdBuscar", 840);
    cmdAceptar_ = boton("&Aceptar", "cmdAceptar", 2520);
    cmdAceptar_->setDefault(true);
    // Stays off until something is selected in the grid; the Click handler and PasaALaRejilla set
    // it from the list index.
    cmdAceptar_->setEnabled(false);
    cmdCancelar_ = boton("&Cancelar", "cmdCancelar", 3000);
    connect(cmdMostrar_, &QPushButton::clicked, this, &FrmSelImagen::MuestraImagenesCategoria);
    connect(cmdBuscar_, &QPushButton::clicked, this, &FrmSelImagen::Buscar);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmSelImagen::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(panel_, &PanelCategorias::SelectedPath, this, &FrmSelImagen::AlElegirRuta);

    lstImgs_ = std::make_unique<cImageSelect>();
    lstImgs_->Eventos.Click = [this] { cmdAceptar_->setEnabled(lstImgs_->ListIndex() >= 0); };
    // A double click follows the same rule as the button, so it does nothing while no image is
    // selected.
    lstImgs_->Eventos.DblClick = [this] {
        if (cmdAceptar_->isEnabled())
            Aceptar();
    };
    picImgs_->AlPintar = [this] { lstImgs_->Paint(); };
    picImgs_->AlPulsar = [this](int b, int s, double x, double y) { lstImgs_->MouseDown(b, s, x, y); };
    picImgs_->AlMover = [this](int b, int s, double x, double y) { lstImgs_->MouseMove(b, s, x, y); };
    picImgs_->AlDobleClic = [this] { lstImgs_->DblClick(); };
    // 13 (Enter) and 27 (Escape) are left untouched for the dialog, where they accept and cancel;
    // the grid gets the other keys.
    picImgs_->AlTeclaAbajo = [this](int& k, int s) {
        if (k == 13 || k == 27)
            return;
        lstImgs_->KeyDown(k, s);
    };
    picImgsFrame_->AlRedimensionar = [this] { lstImgs_->Resize(); };
    connect(scrImgs_, &QScrollBar::valueChanged, this, [this] { lstImgs_->ScrollChange(); });
    ContextoUI::LocalizaFormulario(this);
    panel_->Path(QStringLiteral("/Imágenes"));
    // The grid receives its frame, drawing surface and scroll bar here, after their sizes and
    // callbacks have been set.
    lstImgs_->Init(picImgsFrame_, picImgs_, scrImgs_);
    panel_->setFocus();
}

// Placed where cImageSelect is complete, because the unique_ptr to it needs the full type in order
// to delete it.
FrmSelImagen::~FrmSelImagen() = default;

// Takes the search results out of the panel when a real category is chosen. Category paths begin
// with a slash and the name of the results does not, so selecting the results in Buscar does not
// remove them at once.
void FrmSelImagen::AlElegirRuta(const QString& ruta)
{
    if (!ruta.startsWith(u'/'))
        return;
    cListaCategs& l = panel_->Lista();
    // Without a search name there is nothing to remove, and the panel is spared a refresh.
    if (!l.NameSpace(1).isEmpty()) {
        l.NameSpace(1, QString());
        l.Refresh();
    }
}

void FrmSelImagen::MuestraImagenesCategoria()
{
    // The category highlighted is the one shown, opened or not: the arrows
    // highlight a subcategory without opening it.
    const QString ruta = panel_->RutaElegida();
    // The search results are not a category and have no index to look up, so the grid stays as it
    // is.
    if (!ruta.startsWith(u'/'))
        return;
    Protegido(windowTitle(), [&] {
        // The object is local to the block, so the wait cursor ends with it, even if filling the
        // grid throws.
        Medios::RelojDeArena reloj;
        LlenaImagenesCategoria(*lstImgs_, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
    });
    // Runs after a failure too, and works from whatever the list holds by then.
    PasaALaRejilla();
}

void FrmSelImagen::PasaALaRejilla()
{
    // The keyboard goes on where the pictures are; a lone one is chosen.
    if (lstImgs_->ListCount() == 1)
        lstImgs_->ListIndex(0);
    if (lstImgs_->ListCount() > 0)
        picImgs_->setFocus(Qt::OtherFocusReason);
    // Set from the index directly, so that a refill that leaves nothing selected turns the button
    // off even if no click was reported.
    cmdAceptar_->setEnabled(lstImgs_->ListIndex() >= 0);
}

void FrmSelImagen::Buscar()
{
    QString texto;
    // A true return means the search was cancelled; panel and grid stay as they were.
    if (frmBuscarImagenes::Mostrar(texto))
        return;
    cListaCategs& l = panel_->Lista();
    // The name has to be in the panel before Path can select it.
    l.NameSpace(1, Const(1));
    l.Path(Const(1));
    {
        // The inner block ends the wait cursor before the message below can appear.
        Medios::RelojDeArena reloj;
        try {
            LlenaSelectorImagenes(*lstImgs_, ConsultaBusquedaDescripcion(BD(), QStringLiteral("Imagenes"), texto,
                                                                         QStringLiteral(" order by Desc")));
        } catch (...) {
            // The grid keeps what it showed.
        }
    }
    PasaALaRejilla();
    // Looks at the list as it stands, so after a failed query that left pictures in the grid no
    // message is shown.
    if (lstImgs_->ListCount() == 0)
        Mensaje(QString(Const(2)).replace(QStringLiteral("%1"), texto), EstiloMsg::Informacion, Const(3));
}

// The button and the double click both lead here. The index is checked again, as ItemData needs a
// selected item; the value stored with that item becomes the answer, not its position in the grid.
void FrmSelImagen::Aceptar()
{
    const std::int32_t i = lstImgs_->ListIndex();
    if (i < 0)
        return;
    resultado_ = lstImgs_->ItemData(i);
    accept();
}

// Answers with Resultado however the dialog was closed, so what a cancel gives is the value the
// field had before Aceptar.
void RegistraSelImagen()
{
    RegistraDialogo(TipoPeticion::SeleccionarImagen, [](const Peticion& p) -> QVariant {
        FrmSelImagen f(DueñoDeAviso(p));
        f.exec();
        return f.Resultado();
    });
}
