/*
 * Keeps an image library on screen: a category panel, the list of its images, and a pane with the
 * chosen image and its description. A path chosen in the panel refills the list, a selected row
 * goes through ClickLista to MuestraImagenSeleccionada, and that sets actual_ and archivo_, which
 * deleting, editing and resizing then use. A typed description waits in the text box, with its
 * row's Index in pendiente_, until a countdown or a change of image hands it to GuardaDescImagen,
 * so the text must be stored before the box or the list is refilled. Two flags keep changes made
 * by code from passing for the user's: callado_ for the list and cargando_ for the text box.
 */
#include "media/frmImagenes.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/MediosPreguntas.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/PresentacionMedios.h"
#include "media/Cursor.h"
#include "media/LibreriaJPEG.h"
#include "media/Medidas.h"
#include "media/frmAdquirir.h"
#include "media/frmBuscarImagenes.h"
#include "media/frmImportarImagen.h"
#include "media/frmMostrarImagen.h"
#include "media/frmNuevaImg.h"
#include "media/frmSelImagen.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "questions/PanelEntidades.h"
#include "questions/VisoresElementos.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "shell/ArranqueTutor.h"
#include "shell/AvisosSesion.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/TeclasEntidad.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaEntidades.h"
#include "ui/ListaOrdenada.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTimer>

using Medios::Px;
using Medios::Etiqueta;
using Medios::Fondo;
using Medios::kEtiqueta;
using Medios::kFondo;
using Medios::Separador;

namespace {
constexpr int kMargen = 16; // 240 twips

}

// The order counts: the widgets are built, then connected, then laid out, and Carga comes last
// because opening the first path already runs the handlers that fill the list and the preview.
FrmImagenes::FrmImagenes(FrmMain& principal, QWidget* padre) : QWidget(padre), principal_(principal)
{
    setObjectName(QStringLiteral("frmImagenes"));
    setWindowTitle(QStringLiteral("Imágenes"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(Px(6165) + 300, Px(6555));
    Fondo(this);
    // Texts are looked up by position through Const(n). Entry 0 is an empty filler so that
    // numbering starts at 1: 1 to 4 serve Borrar, 5 the search results, 6 a picture that fails to
    // load, 7 and 8 the editor. A new text goes at the end, or these numbers shift. LocalizaConsts
    // receives the object name, so that is set first.
    consts_ = QStringList{QString(),
                          QStringLiteral("Debe seleccionar una imagen antes de eliminarla."),
                          QStringLiteral("Eliminar imagen"),
                          QStringLiteral("Una vez que la imagen sea eliminada no podrá ser recuperada. ¿Desea continuar?"),
                          QStringLiteral("Eliminar imagen"),
                          QStringLiteral("Resultados de la búsqueda"),
                          QStringLiteral("No se pudo cargar la imagen %1."),
                          QStringLiteral("No se pudo lanzar el programa de edición de imágenes."),
                          QStringLiteral("Editar imagen")};
    ContextoUI::LocalizaConsts(objectName(), consts_);

    panel_ = new PanelCategorias(this);
    lstImgs_ = new ListaOrdenada(this);
    lstImgs_->setObjectName(QStringLiteral("lstImgs"));
    picSplit_ = new Separador(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picImg_ = new QWidget(this);
    picImg_->setObjectName(QStringLiteral("picImg"));
    Fondo(picImg_);
    picFrame_ = new QWidget(picImg_);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setStyleSheet(QStringLiteral("#picFrame { border: 1px solid #808080; }"));
    Fondo(picFrame_);
    imgImg_ = new QLabel(picFrame_);
    imgImg_->setObjectName(QStringLiteral("imgImg"));
    // Disabled means that no image is shown; Coloca reads this state before it fits the picture
    // again.
    imgImg_->setEnabled(false);
    imgImg_->installEventFilter(this);
    lblInstrs_ = Etiqueta(picImg_, QStringLiteral("lblInstrs"), QStringLiteral("Haga doble clic para editar la imagen."));
    lblInstrs_->setAlignment(Qt::AlignHCenter);
    lblDesc_ = Etiqueta(picImg_, QStringLiteral("lblDesc"), QStringLiteral("&Descripción:"));
    txtDesc_ = new QPlainTextEdit(picImg_);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    // Tab moves on to the next control instead of being typed into the description.
    txtDesc_->setTabChangesFocus(true);
    txtDesc_->setEnabled(false);
    lblDesc_->setBuddy(txtDesc_);
    timer1_ = new QTimer(this);
    // One tick each 100 ms; the 20 ticks that AlCambiarDesc sets make the two seconds of waiting.
    timer1_->setInterval(100);
    setTabOrder(panel_, lstImgs_);
    setTabOrder(lstImgs_, txtDesc_);

    connect(panel_, &PanelCategorias::SelectedPath, this, &FrmImagenes::AlElegirRuta);
    // An import or a restore changed the rows: the pane and the list are read again.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] {
        Protegido(windowTitle(), [&] { panel_->Lista().Refresh(); });
        AlElegirRuta(panel_->Path());
    });
    // The list helpers receive callado_; while it is set, a selection changed by code does not
    // count as a click.
    connect(lstImgs_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!callado_)
            ClickLista();
    });
    connect(txtDesc_, &QPlainTextEdit::textChanged, this, &FrmImagenes::AlCambiarDesc);
    connect(timer1_, &QTimer::timeout, this, &FrmImagenes::Tick);
    // The list and the panel's box send their keys through eventFilter, so the same shortcuts work
    // with the focus on either.
    lstImgs_->installEventFilter(this);
    panel_->Caja()->installEventFilter(this);
    // Laid out before loading, because a picture is fitted to the size picFrame_ has at that
    // moment.
    Coloca();
    Carga();
}

QString FrmImagenes::Const(int n) const
{
    // value() returns an empty text for a number outside the list, where operator[] would require
    // a valid one.
    return consts_.value(n);
}

bool FrmImagenes::TemporizadorActivo() const
{
    return timer1_->isActive();
}

void FrmImagenes::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    lblInstrs_->setVisible(!Opciones().ImageEditorPath.isEmpty());
    Protegido(windowTitle(), [&] { panel_->Path(QStringLiteral("/Imágenes")); });
    // An empty list is left disabled. It has no row whose selection would set the pane, so the
    // pane is emptied here.
    if (!lstImgs_->isEnabled())
        MuestraImagenSeleccionada(0);
}

// Places everything by hand: a left column of fixed width, the split line, and the rest for the
// image pane. The std::max calls stop a small window from producing negative sizes.
void FrmImagenes::Coloca()
{
    const int alto = height();
    panel_->setGeometry(kMargen, kMargen, Px(3135), Px(1815));
    lstImgs_->setGeometry(kMargen, Px(2160), Px(3135), std::max(0, alto - Px(2160) - kMargen));
    const int izq = Px(3636);
    picSplit_->setGeometry(izq, 0, 2, alto);
    picImg_->setGeometry(izq + 2, 0, std::max(0, width() - izq - 2), alto);
    const int ancho = picImg_->width();
    const int fw = std::max(0, ancho - 2 * kMargen);
    // The frame is 4:3 while the height allows it: a width of 400 gives 300, but if only 200
    // remain after setting Px(1440) aside for the hint and the description, it is 200 high.
    const int fh = std::max(0, std::min(fw * 3 / 4, picImg_->height() - Px(1440)));
    // Must be read before setGeometry changes it; the comparison at the end avoids fitting the
    // picture again when the frame kept its size.
    const QSize antes = picFrame_->size();
    picFrame_->setGeometry(kMargen, kMargen, fw, fh);
    // QRect::bottom() is top + height - 1, so the + 1 gives the first row below the frame.
    lblInstrs_->setGeometry(kMargen, picFrame_->geometry().bottom() + 1, fw, lblInstrs_->sizeHint().height());
    lblDesc_->move(kMargen, lblInstrs_->geometry().bottom() + 1 + Px(120));
    const int tx = lblDesc_->geometry().right() + 1 + Px(120);
    txtDesc_->setGeometry(tx, lblDesc_->y(), std::max(0, ancho - kMargen - tx),
                          std::max(0, alto - kMargen - lblDesc_->y()));
    // A new frame size fits the picture again.
    if (antes != picFrame_->size() && imgImg_->isEnabled() && !archivo_.isEmpty())
        CargaImagenAjustada(imgImg_, picFrame_, archivo_);
}

void FrmImagenes::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Coloca();
}

void FrmImagenes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The option is read at each show, so an editor set or removed since the window was built
    // changes the hint.
    lblInstrs_->setVisible(!Opciones().ImageEditorPath.isEmpty());
    MaximizaAlActivar(this);
}

void FrmImagenes::closeEvent(QCloseEvent* e)
{
    PreguntaCierre();
    QWidget::closeEvent(e);
}

// Stores a description still waiting for its countdown. The answer is true in both cases, so
// closeEvent has no need to look at it.
bool FrmImagenes::PreguntaCierre()
{
    if (timer1_->isActive())
        GuardaDescImagen();
    return true;
}

bool FrmImagenes::eventFilter(QObject* o, QEvent* e)
{
    if (o == imgImg_ && e->type() == QEvent::MouseButtonDblClick) {
        EditaImagen();
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The shortcut keys are tried before Enter; a key handled here goes no further.
    if (AtiendeTeclaVerbo(*this, k))
        return true;
    // Enter on the list opens the image in the editor.
    if (o == lstImgs_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        EditaImagen();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FrmImagenes::LlenaDesdeConsulta(const QString& sql)
{
    LlenaListaCallada(lstImgs_, callado_, sql);
}

void FrmImagenes::AlElegirRuta(const QString& ruta)
{
    // While search results are open, the panel's path is their title, which has no leading slash.
    // It names no category, so the list stays as it is.
    if (!ruta.startsWith(u'/'))
        return;
    // Before the refill, because storing a description also renames its row in the list.
    if (timer1_->isActive())
        GuardaDescImagen();
    Protegido(windowTitle(), [&] {
        LlenaCategoriaCallada(lstImgs_, callado_, 1, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
    });
    // Selecting a first row shows its image through the selection signal. With no row to select
    // there is no signal, so the pane is emptied directly.
    if (!EligePrimeraFila(lstImgs_))
        MuestraImagenSeleccionada(0);
    QuitaResultados(*panel_);
}

std::int32_t FrmImagenes::Seleccionado() const
{
    return DatoSeleccionado(lstImgs_);
}

void FrmImagenes::ClickLista()
{
    // The box still holds the previous image's text here; showing the next image would overwrite
    // it.
    if (timer1_->isActive())
        GuardaDescImagen();
    MuestraImagenSeleccionada(Seleccionado());
}

// Reads the row and sets the box, the preview and archivo_ from it. An Index of 0 and a row that
// is not found end the same way: empty text, no picture, both controls disabled.
void FrmImagenes::MuestraImagenSeleccionada(std::int32_t indice)
{
    QString desc, arch;
    bool hay = false;
    if (indice != 0) {
        Protegido(windowTitle(), [&] {
            auto rs = BD().OpenRecordset(QStringLiteral("select * from Imagenes where Index = ") +
                                         QString::number(indice) + u';');
            if (!rs->Eof()) {
                desc = VarToStr(rs->Fields(QStringLiteral("Desc"))->Value());
                arch = VarToStr(rs->Fields(QStringLiteral("Arch"))->Value());
                hay = true;
            }
            rs->CloseEx();
        });
    }
    {
        // setPlainText emits textChanged, and without this flag loading a description would start
        // its own countdown. The rollback restores the flag when the block ends.
        const QScopedValueRollback<bool> mudo(cargando_, true);
        txtDesc_->setPlainText(desc);
    }
    // A row deleted elsewhere shows nothing.
    txtDesc_->setEnabled(hay);
    imgImg_->clear();
    imgImg_->setEnabled(hay);
    archivo_.clear();
    if (hay) {
        archivo_ = RutaAbsoluta(arch, Opciones().ImagesPath);
        // An empty result for a non-empty Arch means that no path could be made of it, and this is
        // reported. A path that resolves but whose file is missing goes to the other branch and
        // gives no message.
        if (archivo_.isEmpty() && !arch.isEmpty()) {
            imgImg_->setEnabled(false);
            Mensaje(QString(Const(6)).replace(QStringLiteral("%1"), arch), EstiloMsg::Error, windowTitle());
        } else {
            CargaImagenAjustada(imgImg_, picFrame_, archivo_);
        }
    }
    // Set even when the row was not found, so actual_ is the Index last asked for and not proof
    // that the row exists.
    actual_ = indice;
}

void FrmImagenes::AlCambiarDesc()
{
    if (cargando_ || actual_ == 0)
        return;
    // The pending text belongs to the image shown now, whatever the list
    // does meanwhile.
    pendiente_ = actual_;
    // Each change starts the wait again: with keystrokes at 0 s and 1.5 s, the text is stored at
    // about 3.5 s.
    cuenta_ = 20;
    if (txtDesc_->toPlainText().isEmpty())
        timer1_->stop(); // nothing to store until something is typed
    else
        timer1_->start();
}

void FrmImagenes::Tick()
{
    if (--cuenta_ <= 0)
        GuardaDescImagen();
}

// Writes the box's text to the row in pendiente_ and not to the selected one, since after a click
// the list already has the new row selected. An empty text is not stored, so the old description
// stays in the database.
void FrmImagenes::GuardaDescImagen()
{
    const QString texto = txtDesc_->toPlainText();
    if (texto.isEmpty() || pendiente_ == 0) {
        timer1_->stop();
        return;
    }
    const std::int32_t n = pendiente_;
    // Stopped and cleared before the database is touched, so that a tick arriving while a message
    // is open finds nothing pending.
    timer1_->stop();
    pendiente_ = 0;
    Protegido(windowTitle(), [&] {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Imagenes where Index = ") + QString::number(n) + u';');
        if (rs->Eof()) {
            // Deleted elsewhere (another program, a restore): nothing is stored.
            Mensaje(QStringLiteral("La imagen ya no existe en la base de datos: no se ha guardado su descripción."),
                    EstiloMsg::Informacion, windowTitle());
            return;
        }
        rs->MoveFirst();
        rs->Edit();
        rs->Fields(QStringLiteral("Desc"))->Value(texto);
        rs->Update();
        rs->CloseEx();
        // The list shows the descriptions, so the row takes the new text too.
        RenombraDato(lstImgs_, n, texto, callado_);
    });
}

void FrmImagenes::Añadir()
{
    if (timer1_->isActive())
        GuardaDescImagen();
    std::int32_t categ = 0;
    Protegido(windowTitle(), [&] { categ = IndiceCategoria(panel_->Path()); });
    QString archivo, desc;
    // Mostrar returns true when the dialog was cancelled. Otherwise categ, archivo and desc hold
    // the answers, and categ may differ from the open category.
    if (frmNuevaImg::Mostrar(categ, archivo, desc))
        return;
    const QString carpeta = Opciones().ImagesPath;
    // With the folder /d/Imagenes, /d/Imagenes/Sub/f.jpg is stored as Sub/f.jpg, while
    // /d/IMAGENES/m.jpg keeps its full path because the comparison respects case.
    const QString arch =
        RutaDentroDeCarpeta(archivo, carpeta, Qt::CaseSensitive) ? RutaRelativa(archivo, carpeta) : archivo;
    std::int32_t nuevo = 0;
    const bool hecho = Protegido(windowTitle(), [&] {
        const std::int32_t creador = ContextoDatos().creadorPropio;
        // The recordset serves only to add a row, so the query asks for an Index that no image
        // should have.
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Imagenes where Index = -1;"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Creador"))->Value(creador);
        // Codes run separately for each creator: after 41 comes 42.
        rs->Fields(QStringLiteral("Cod"))->Value(UltimoCodigo(QStringLiteral("Imagenes"), creador) + 1);
        rs->Fields(QStringLiteral("Categ"))->Value(categ);
        rs->Fields(QStringLiteral("Desc"))->Value(desc);
        rs->Fields(QStringLiteral("Arch"))->Value(arch);
        rs->Update();
        // Update does not leave the recordset on the new row; the LastModified bookmark goes
        // there, so that the Index given by the database can be read.
        rs->Bookmark(rs->LastModified());
        nuevo = rs->Fields(QStringLiteral("Index"))->Value().toInt();
        rs->CloseEx();
    });
    if (!hecho)
        return;
    Protegido(windowTitle(), [&] {
        // The panel moves if the dialog chose another category; if that category is already open,
        // the list is read again instead.
        const QString ruta = RutaCategoria(categ);
        if (panel_->Path().compare(ruta, Qt::CaseInsensitive) != 0)
            panel_->Path(ruta);
        else
            ActualizaListaImagenes();
    });
    // After the refill, because filling the list selects its first row.
    SeleccionaImagenEnLista(nuevo);
}

// Reads again whatever the list holds: the open category or, with search results open, the query
// kept in consulta_.
void FrmImagenes::ActualizaListaImagenes()
{
    if (!EnResultados(*panel_)) {
        AlElegirRuta(panel_->Path());
        return;
    }
    LlenaDesdeConsulta(consulta_);
    if (EligePrimeraFila(lstImgs_))
        lstImgs_->setFocus();
}

void FrmImagenes::SeleccionaImagenEnLista(std::int32_t indice)
{
    SeleccionaDato(lstImgs_, indice, callado_, [this] { ClickLista(); });
}

void FrmImagenes::Borrar()
{
    // What is shown: the list selects its row, or none when it is not
    // listed (Mostrar of an item added since the list was filled).
    const std::int32_t n = Seleccionado() != 0 ? Seleccionado() : actual_;
    if (n == 0) {
        Mensaje(Const(1), EstiloMsg::Informacion, Const(2));
        return;
    }
    // Boton2 makes No the default, so a stray Enter keeps the image.
    if (Mensaje(Const(3), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(4)) != RespuestaMsg::Si)
        return;
    // A description typed for another image is stored first; one typed for
    // this image goes with it.
    if (pendiente_ == n) {
        timer1_->stop();
        pendiente_ = 0;
    } else if (timer1_->isActive()) {
        GuardaDescImagen();
    }
    // Questions that used the image get 0 in Img; the picture file stays on disk.
    const bool hecho = Protegido(windowTitle(), [&] { BorraMedio(MedioPregunta::Imagen, n); });
    if (!hecho)
        return;
    if (QuitaFilaLista(lstImgs_, FilaDeDato(lstImgs_, n), callado_, TextoSinElementos()))
        MuestraImagenSeleccionada(0);
}

void FrmImagenes::Buscar()
{
    QString texto;
    if (frmBuscarImagenes::Mostrar(texto))
        return;
    if (timer1_->isActive())
        GuardaDescImagen();
    Protegido(windowTitle(), [&] {
        const QString sql = ConsultaBusquedaDescripcion(BD(), QStringLiteral("Imagenes"), texto);
        {
            Medios::RelojDeArena reloj;
            LlenaDesdeConsulta(sql);
        }
        MuestraResultados(*panel_, Const(5));
        consulta_ = sql;
    });
    // The focus goes to the list if something was found, and otherwise to the panel, because an
    // empty list is disabled.
    if (EligePrimeraFila(lstImgs_)) {
        lstImgs_->setFocus();
    } else {
        MuestraImagenSeleccionada(0);
        panel_->setFocus();
    }
}

void FrmImagenes::Mostrar(int indice)
{
    TraeAlFrente(this);
    Protegido(windowTitle(), [&] { VaACategoriaDe(*panel_, QStringLiteral("Imagenes"), indice); });
    SeleccionaImagenEnLista(indice);
    // An image added after the list was filled has no row to select; it is shown all the same,
    // with nothing selected.
    if (actual_ != indice)
        MuestraImagenSeleccionada(indice);
}

void FrmImagenes::EditaImagen()
{
    const QString editor = Opciones().ImageEditorPath;
    if (editor.isEmpty() || archivo_.isEmpty())
        return;
    // The program is the setting and the file one argument: no shell reads
    // the line, so no quoting is needed.
    QProcess p;
    p.setProgram(editor);
    p.setArguments({archivo_});
    // The editor runs on after p is destroyed; false means that it could not be started, and
    // errorString() tells why.
    if (!p.startDetached())
        Mensaje(Const(7) + QStringLiteral("\n\n") + p.errorString(), EstiloMsg::Error, Const(8));
}

void RegistraVentanasImagenes(RegistroVentanas& registro)
{
    RegistraBuscarImagenes();
    RegistraMostrarImagen();
    RegistraImportarImagen();
    RegistraAdquirir();
    RegistraNuevaImg();
    RegistraSelImagen();
    registro.RegistraVentana(QStringLiteral("frmImagenes"), ModoVentana::HijaMdi,
                             [](FrmMain& principal) { return new FrmImagenes(principal); });
    Arranque::Gancho().CompruebaLibreriaJPEG = &CompruebaLibreriaJPEG;
    VisoresElementos& v = Visores();
    v.MostrarImagen = &frmMostrarImagen::Mostrar;
    v.MostrarPicture = &frmMostrarImagen::MostrarPicture;
    SelectoresMedios& s = Selectores();
    s.SeleccionaImagen = &frmSelImagen::Mostrar;
    // Mostrar answers true for cancelled and this entry point answers true for accepted, hence the
    // negation.
    s.NuevaImagen = [](std::int32_t& categ, QString& archivo, QString& desc) {
        return !frmNuevaImg::Mostrar(categ, archivo, desc);
    };
}

void RegistraVentanasImagenes()
{
    RegistraVentanasImagenes(RegistroVentanas::Global());
}
