/*
 * Lets the teacher pick elements by type and category, gather them in an export list and write
 * that list to a package. The type box, the category pane and the item list are kept in step: a
 * change of type leads to a path in the pane, and a chosen path leads back to the type or fills
 * the items. Añadir copies the selected keys into lista_, which holds the real export list, and
 * MuestraLista redraws the grid from it after each change. Exportar asks the wizard for its
 * answers and hands them with lista_ to ExportaLista. Until cargado_ is set, the handlers for type
 * and path do nothing.
 */
#include "exchange/frmExportar.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "exchange/frmAsistenteExportar.h"
#include "media/Medidas.h"
#include "media/PresentacionMedios.h"
#include "media/frmBuscarImagenes.h"
#include "media/frmBuscarTextos.h"
#include "package/EntornoPrograma.h"
#include "package/PaqueteNoGuardado.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/ventanas/EstadoPaqueteVentana.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "questions/DialogosPreguntas.h"
#include "questions/PanelCategorias.h"
#include "questions/PanelEntidades.h"
#include "questions/VisoresElementos.h"
#include "runtime/CarpetasSistema.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/TeclasEntidad.h"
#include "shell/frmMain.h"
#include "students/DialogosCarpetas.h"
#include "tests/DialogosTests.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmStatus.h"

#include <QScopedValueRollback>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>

using Medios::Etiqueta;
using Medios::Fondo;
using Medios::Px;
using Medios::Separador;

namespace {
constexpr int kMargenExp = 16; // 240 twips

// Gives the table of the types whose elements hang from the category tree. Other codes give an
// empty name, which CategoriaElementoExportar turns into an empty category.
QString TablaDeTipo(std::int16_t tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("Preguntas");
    case 1: return QStringLiteral("Imagenes");
    case 2: return QStringLiteral("Textos");
    case 3: return QStringLiteral("Tests");
    case 10: return QStringLiteral("Videos");
    default: return {};
    }
}

// An element's text as the item list shows it, read again; nothing when its
// row is gone.
std::optional<QString> TextoElementoExportar(std::int16_t tipo, std::int32_t clave)
{
    const TablaTexto t = TablaTextoDeTipo(tipo);
    // A type with no text table gives the same answer as a row that is gone.
    if (t.tabla.isEmpty())
        return std::nullopt;
    auto rs = BD().OpenRecordset(QStringLiteral("select ") + t.campo + QStringLiteral(" from ") + t.tabla
                                 + QStringLiteral(" where Index = ") + QString::number(clave) + u';');
    if (rs->Eof())
        return std::nullopt;
    const QString texto = VarToStr(rs->Fields(0)->Value());
    rs->CloseEx();
    // The raw field goes through the same function as the item list, so a text read again after an
    // import matches the one first added.
    return TextoElementoLista(tipo, texto);
}

// lista_ receives this function in the constructor to find an element's category. Correctors keep
// theirs in a field of their own row, so type 6 is answered before the table lookup.
QString CategoriaElementoExportar(std::int16_t tipo, std::int32_t clave)
{
    if (tipo == 6)
        return CampoTexto(QStringLiteral("Correctores"), QStringLiteral("Categ"), clave);
    const QString tabla = TablaDeTipo(tipo);
    return tabla.isEmpty() ? QString() : RutaCategoriaElemento(tabla, clave);
}
} // namespace

// Builds the widgets, connects them and only then chooses a type and a path. The order matters:
// the type is set while cargado_ is still false, so its signal has no effect, and the single fill
// comes from the path set at the end. A null principal is accepted; Exportar then uses the window
// itself as the owner of the status display.
FrmExportar::FrmExportar(FrmMain* principal, QWidget* padre)
    : QWidget(padre), principal_(principal), lista_(&CategoriaElementoExportar)
{
    setObjectName(QStringLiteral("frmExportar"));
    setWindowTitle(QStringLiteral("Exportar elementos"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(Px(9000), Px(6000));
    Fondo(this);
    // Const(n) reads these texts by position, so the empty entries hold their places: Const(5) is
    // the notice on files outside the folder and Const(22) the title of the search results. New
    // texts go at the end.
    consts_ = QStringList{
        QString(),
        QStringLiteral("¿Realmente desea quitar los elementos seleccionados de la lista de elementos a exportar?"),
        QStringLiteral("Quitar"),
        QStringLiteral("¿Desea borrar la lista de elementos a exportar?"),
        QStringLiteral("Quitar todo"),
        QStringLiteral("Durante la exportación se ha detectado que uno o más archivos de datos estaban situados fuera "
                       "de la carpeta de libros. Estos archivos han sido incorporados al paquete. Sin embargo, cuando "
                       "se importe el paquete serán situados en la carpeta \"Archivos sin carpeta\" de la carpeta de "
                       "libros del otro equipo, en lugar de en su ubicación original; las páginas que los muestran y "
                       "no encuentren allí su ubicación original los mostrarán desde esa carpeta.\r\n\r\nPara no volver a ver este mensaje, sitúe siempre los archivos de "
                       "datos de los libros dentro de la carpeta Libros. De esta forma se asegurará que los paquetes "
                       "creados funcionarán en cualquier instalación de Velmora."),
        QString(),
        QStringLiteral("Se han producido errores durante el proceso de exportación. Seguramente el paquete generado "
                       "no sea correcto. Deberá solucionar los errores y volver a comenzar la operación de "
                       "exportación. La herramienta de reparación de la base de datos (Vadadidi Velmora) puede "
                       "ser de ayuda."),
        QStringLiteral("¿Desea ver un listado detallado de los errores encontrados?"),
        QStringLiteral("Errores durante la exportación"),
        QStringLiteral("Lista de errores"),
        QStringLiteral("Pregunta"),
        QStringLiteral("Imagen"),
        QStringLiteral("Vídeo"),
        QStringLiteral("Texto"),
        QStringLiteral("Test"),
        QStringLiteral("Carpeta"),
        QStringLiteral("(Todas)"),
        QStringLiteral("Corrector"),
        QStringLiteral("Mostrar texto"),
        QString(),
        QString(),
        QStringLiteral("Resultados de la búsqueda"),
        QString(),
        QStringLiteral("Exportar"),
        QStringLiteral("Mostrar texto"),
        QStringLiteral("Grupo")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmExportar"), consts_);

    lblTipo_ = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("&Tipo de elemento:"));
    cmbTipoElem_ = new QComboBox(this);
    cmbTipoElem_->setObjectName(QStringLiteral("cmbTipoElem"));
    // The type's code travels as item data because it is not the row: codes such as 10 and 12 are
    // sparse. The visible text matters too, since it is compared with the first part of a category
    // path.
    for (const EntradaTipoExportar& t : TiposExportar())
        cmbTipoElem_->addItem(t.texto, int(t.codigo));
    lblTipo_->setBuddy(cmbTipoElem_);
    panel_ = new PanelCategorias(this);
    lstItems_ = new QListWidget(this);
    lstItems_->setObjectName(QStringLiteral("lstItems"));
    lstItems_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    picSplit_ = new Separador(this);
    picSplit_->setObjectName(QStringLiteral("picSplit"));
    picLista_ = new QWidget(this);
    picLista_->setObjectName(QStringLiteral("picLista"));
    Fondo(picLista_);
    lblLista_ = Etiqueta(picLista_, QStringLiteral("Label2"), QStringLiteral("&Lista de elementos a exportar:"));
    fgLista_ = new QTableWidget(1, 3, picLista_);
    fgLista_->setObjectName(QStringLiteral("fgLista"));
    fgLista_->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Categoría"), QStringLiteral("Elemento")});
    fgLista_->verticalHeader()->hide();
    fgLista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgLista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Quitar removes one block from its first to its last row, so the grid must not allow separate
    // ranges.
    fgLista_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    fgLista_->setTabKeyNavigation(false);
    lblLista_->setBuddy(fgLista_);
    setTabOrder(cmbTipoElem_, panel_);
    setTabOrder(panel_, lstItems_);
    setTabOrder(lstItems_, fgLista_);

    connect(cmbTipoElem_, &QComboBox::currentIndexChanged, this, [this] { CambioTipo(); });
    connect(panel_, &PanelCategorias::SelectedPath, this, &FrmExportar::AlElegirRuta);
    // A category clicked lists its elements at once, as Enter does; one of
    // another type's tree is opened, which brings its type.
    connect(&panel_->Lista(), &cListaCategs::Click, this, [this] {
        QString ruta = panel_->RutaElegida();
        // Showing search results rebuilds the tree, which moves its row too.
        if (!cargado_ || mostrandoResultados_ || !ruta.startsWith(u'/'))
            return;
        // The closing slash lets the first part be cut out: "/Textos" has no second slash, while
        // "/Textos/" has one at 7, and mid(1, 6) gives "Textos".
        if (!ruta.endsWith(u'/'))
            ruta += u'/';
        // The work of the slots can throw, and an exception must not leave a slot through Qt's
        // event loop, so it runs inside Protegido.
        Protegido(windowTitle(), [&] {
            const int barra = ruta.indexOf(u'/', 1);
            // Without a second slash, or when the first part is no type's name, i stays -1 and the
            // items are filled under the current type.
            const int i = barra >= 1 ? cmbTipoElem_->findText(ruta.mid(1, barra - 1), Qt::MatchExactly) : -1;
            if (i >= 0 && i != cmbTipoElem_->currentIndex())
                panel_->Path(ruta);
            else
                LlenaElementos(ruta);
        });
    });
    connect(lstItems_, &QListWidget::itemSelectionChanged, this, [this] { ClickItems(); });
    connect(lstItems_, &QListWidget::itemDoubleClicked, this, [this] { Protegido(windowTitle(), [&] { Añadir(); }); });
    connect(fgLista_, &QTableWidget::cellDoubleClicked, this, [this] { Protegido(windowTitle(), [&] { MuestraFila(); }); });
    // The grid counts rows from 0 and lista_ from 1. While MuestraLista rebuilds the grid,
    // callado_ keeps the passing changes of row from overwriting the remembered one.
    connect(fgLista_, &QTableWidget::currentCellChanged, this, [this](int fila) {
        if (!callado_)
            lista_.FilaActual(fila + 1);
    });
    // The casts give the braces a single element type; without them the list could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(lstItems_), static_cast<QWidget*>(fgLista_), static_cast<QWidget*>(cmbTipoElem_)})
        w->installEventFilter(this);
    panel_->Caja()->installEventFilter(this);

    // An import or a restore replaced the rows: the pane, the items and the
    // export list are read again; elements gone leave the list.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] {
        Protegido(windowTitle(), [&] {
            // The export list is read again before the grid is drawn from it, and the tree is
            // refreshed before CambioTipo takes a path from the pane to refill the items.
            lista_.Relee(&TextoElementoExportar);
            MuestraLista();
            panel_->Lista().Refresh();
            CambioTipo();
        });
    });

    ContextoUI::LocalizaFormulario(this);
    // This is a row of the type box, not a type code. The signal it sends reaches CambioTipo,
    // which returns at once because cargado_ is still false.
    cmbTipoElem_->setCurrentIndex(4);
    cargado_ = true;
    Coloca();
    MuestraLista();
    // The pane opens on the chosen type's own category, so that it and the
    // item list show what the type list reads.
    Protegido(windowTitle(), [&] { panel_->Path(RutaPropiaDelTipo()); });
}

// Builds the path from the type's visible text, such as "/Textos/", and falls back to the root
// when no category answers to it, which IndiceCategoria reports as 0.
QString FrmExportar::RutaPropiaDelTipo() const
{
    const QString propia = QStringLiteral("/") + cmbTipoElem_->currentText() + u'/';
    return IndiceCategoria(propia) != 0 ? propia : QStringLiteral("/");
}

// Places everything by hand: a left column of fixed width and the export list in what remains. The
// calls to std::max keep a small window from giving negative sizes.
void FrmExportar::Coloca()
{
    const int alto = height();
    lblTipo_->move(kMargenExp, kMargenExp + 3);
    cmbTipoElem_->setGeometry(Px(1680), kMargenExp, Px(1695), cmbTipoElem_->sizeHint().height());
    panel_->setGeometry(kMargenExp, Px(600), Px(3135), Px(1815));
    lstItems_->setGeometry(kMargenExp, Px(2520), Px(3135), std::max(0, alto - Px(2520) - kMargenExp));
    const int izq = Px(3636);
    picSplit_->setGeometry(izq, 0, 2, alto);
    picLista_->setGeometry(izq + 2, 0, std::max(0, width() - izq - 2), alto);
    lblLista_->move(kMargenExp, kMargenExp);
    const int ancho = std::max(0, picLista_->width() - 2 * kMargenExp);
    fgLista_->setGeometry(kMargenExp, Px(480), ancho, std::max(0, alto - Px(480) - kMargenExp));
    // If Px(1695) is 113 pixels, c0 is 56: the type column takes 56, the category 168 and the
    // element the rest less 24, but at least 40.
    const int c0 = Px(1695) / 2;
    fgLista_->setColumnWidth(0, c0);
    fgLista_->setColumnWidth(1, c0 * 3);
    fgLista_->setColumnWidth(2, std::max(40, ancho - 4 * c0 - 24));
}

void FrmExportar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Coloca();
}

void FrmExportar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

// With no row chosen, the empty data converts to 0, which is also the code for questions.
std::int16_t FrmExportar::TipoSeleccionado() const
{
    return std::int16_t(cmbTipoElem_->currentData().toInt());
}

// A code that is not in the box leaves the choice as it was.
void FrmExportar::EligeTipo(std::int16_t codigo)
{
    const int i = cmbTipoElem_->findData(int(codigo));
    if (i >= 0)
        cmbTipoElem_->setCurrentIndex(i);
}

// Refills the items after a change of type. Folders, correctors and groups are listed whole; the
// other types go through the pane's path, so that AlElegirRuta does the filling.
void FrmExportar::CambioTipo()
{
    if (!cargado_)
        return;
    Protegido(windowTitle(), [&] {
        const std::int16_t t = TipoSeleccionado();
        if (t == 5)
            LlenaListaCarpetas(lstItems_);
        else if (t == 6)
            LlenaListaCorrectores(lstItems_);
        else if (t == 12)
            LlenaListaGrupos(lstItems_);
        else {
            // The list may hold search results of the former type: it is
            // refilled from the pane's category so that no key is recorded
            // under the wrong type.
            // Search results, or a path under another type's top category
            // (which would bring that type back), give way to the chosen
            // type's own top category.
            QString ruta = panel_->Path();
            const int barra = ruta.indexOf(u'/', 1);
            // With the pane on "/X/Y/" and X the name of another type, otro is that type's row, so
            // the path is replaced. If X is the type just chosen, the path is kept and the teacher
            // stays in his subcategory.
            const int otro = barra >= 1 ? cmbTipoElem_->findText(ruta.mid(1, barra - 1), Qt::MatchExactly) : -1;
            if (!ruta.startsWith(u'/') || (otro >= 0 && otro != cmbTipoElem_->currentIndex()))
                ruta = RutaPropiaDelTipo();
            QuitaResultados(*panel_);
            // When the pane already stands on the path there is nothing for it to change, so the
            // items are refilled by a direct call.
            if (panel_->Path() != ruta)
                panel_->Path(ruta);
            else
                AlElegirRuta(ruta);
            // The steps below serve the lists filled whole; LlenaElementos already does the same
            // for the types with categories.
            return;
        }
        if (lstItems_->isEnabled() && lstItems_->count() > 0)
            lstItems_->setCurrentRow(0);
        ClickItems();
    });
}

// Takes a path chosen in the pane. If its first part names another type, that type is selected
// first; otherwise the items are filled from the category.
void FrmExportar::AlElegirRuta(const QString& ruta)
{
    if (!cargado_)
        return;
    const int barra = ruta.indexOf(u'/', 1);
    if (barra >= 1) {
        const QString primero = ruta.mid(1, barra - 1);
        const int i = cmbTipoElem_->findText(primero, Qt::MatchExactly);
        if (i >= 0 && i != cmbTipoElem_->currentIndex()) {
            // The change of type runs CambioTipo, which comes back here with the type already
            // matching and fills the items then. Going on after it would fill them twice.
            cmbTipoElem_->setCurrentIndex(i);
            return;
        }
    }
    // A category path starts with a slash. Anything else, such as the title of the search results,
    // leaves the items alone.
    if (!ruta.startsWith(u'/'))
        return;
    LlenaElementos(ruta);
    QuitaResultados(*panel_);
}

// Lists a category's elements, with those of its subcategories if the options say so. Types 5, 6
// and 12 do not depend on a category, so their items stay and only the current row and the flags
// are renewed.
void FrmExportar::LlenaElementos(const QString& ruta)
{
    const std::int16_t t = TipoSeleccionado();
    if (t != 5 && t != 6 && t != 12) {
        LlenaListaElementosCategoria(t, lstItems_, IndiceCategoria(ruta), Opciones().MuestraSubcategs);
        // Only the text is replaced; the key stored with each item stays, and Añadir and
        // VistaPrevia read it from there.
        for (int i = 0; i < lstItems_->count(); ++i)
            lstItems_->item(i)->setText(TextoElementoLista(t, lstItems_->item(i)->text()));
    }
    if (lstItems_->isEnabled() && lstItems_->count() > 0)
        lstItems_->setCurrentRow(0);
    ClickItems();
}

// Keeps the two flags that ObtieneMenuAcciones reads. Refilling the list may not change the
// selection, so the methods that fill it also call this directly.
void FrmExportar::ClickItems()
{
    const bool hay = lstItems_->isEnabled() && lstItems_->currentRow() >= 0;
    puedeAñadir_ = hay;
    puedeVista_ = hay;
}

// Redraws the whole grid from lista_ and puts the current row back. It has to follow every change
// to lista_, since the grid keeps no data of its own.
void FrmExportar::MuestraLista()
{
    callado_ = true;
    const auto& filas = lista_.Filas();
    fgLista_->clearContents();
    fgLista_->setRowCount(int(filas.size()));
    for (int f = 0; f < int(filas.size()); ++f) {
        fgLista_->setItem(f, 0, new QTableWidgetItem(filas[std::size_t(f)].tipo));
        fgLista_->setItem(f, 1, new QTableWidgetItem(filas[std::size_t(f)].categoria));
        fgLista_->setItem(f, 2, new QTableWidgetItem(filas[std::size_t(f)].texto));
    }
    fgLista_->clearSelection();
    if (lista_.EsVacia()) {
        // The blank row holds no element: nothing shows chosen on it.
        fgLista_->setCurrentCell(-1, -1);
    } else {
        // The remembered row may lie beyond the end after a removal: with row 5 remembered and 3
        // left, the clamp gives 3, which is row 2 in the grid.
        const int actual = std::clamp(lista_.FilaActual(), 1, int(filas.size())) - 1;
        fgLista_->setCurrentCell(actual, 0);
        fgLista_->selectRow(actual);
    }
    callado_ = false;
}

void FrmExportar::Añadir()
{
    if (!lstItems_->isEnabled() || lstItems_->currentRow() < 0)
        return;
    const std::int16_t t = TipoSeleccionado();
    // Goes through the items by row, so the elements enter in the order shown and not in the order
    // they were clicked. All of them are recorded under the type chosen now, which is why
    // CambioTipo must not leave items of a former type behind.
    for (int i = 0; i < lstItems_->count(); ++i) {
        QListWidgetItem* e = lstItems_->item(i);
        if (!e->isSelected())
            continue;
        lista_.AgregarElemento(t, ItemData(lstItems_, i), e->text());
    }
    MuestraLista();
}

void FrmExportar::Quitar()
{
    // The second button, No, is the default, so a hurried Enter removes nothing.
    if (Mensaje(Const(1), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(2)) != RespuestaMsg::Si)
        return;
    // Rows are turned to counting from 1. A selection of grid rows 2 to 4 becomes the block 3 to
    // 5; with no selection the current row is taken, and with no current row desde is 0 and
    // nothing is removed.
    int desde = fgLista_->currentRow() + 1, hasta = desde;
    const auto rangos = fgLista_->selectedRanges();
    if (!rangos.isEmpty()) {
        desde = rangos.first().topRow() + 1;
        hasta = rangos.first().bottomRow() + 1;
    }
    if (desde < 1)
        return;
    lista_.QuitaBloque(desde, hasta);
    MuestraLista();
}

// Also called by Exportar after a clean export, so there too the list is emptied only if the
// teacher says yes.
void FrmExportar::QuitarTodo()
{
    if (Mensaje(Const(3), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Const(4)) != RespuestaMsg::Si)
        return;
    lista_.Vacia();
    MuestraLista();
}

// Each case asks for its criteria and leaves a query in sql and the field to show in campo, or
// returns if the search is cancelled, with the items untouched. The results then replace the
// items, and the pane shows them under a title of their own.
void FrmExportar::Buscar()
{
    const std::int16_t t = TipoSeleccionado();
    // The key column is Index unless the query names another, as the one for tests does.
    QString sql, campo, clave = QStringLiteral("Index");
    std::int32_t base = 0;
    switch (t) {
    case 0: {
        bool cancelado = true, enPreg = false, enResp = false;
        QString texto;
        frmBuscarPreguntas::Mostrar(cancelado, texto, enPreg, enResp);
        if (cancelado || (!enPreg && !enResp))
            return;
        sql = SentenciaBuscarPreguntas(texto, enPreg, enResp);
        campo = QStringLiteral("Preg");
        break;
    }
    case 1: {
        QString texto;
        // This dialog returns true when it is cancelled, the opposite of the one for texts below.
        if (frmBuscarImagenes::Mostrar(texto, QString()))
            return;
        sql = ConsultaBusquedaDescripcion(BD(), QStringLiteral("Imagenes"), texto);
        campo = QStringLiteral("Desc");
        break;
    }
    case 2: {
        BusquedaTextos b;
        if (!frmBuscarTextos::Mostrar(b) || (!b.enDescripcion && !b.enTexto))
            return;
        sql = ConsultaBusquedaTextos(BD(), b);
        campo = QStringLiteral("Desc");
        break;
    }
    case 3: {
        const QString ruta = panel_->Path();
        // With search results in the pane the path has no leading slash, and the search starts
        // with category 0.
        const CriteriosBusquedaTests c = frmBuscarTests::Mostrar(ruta.startsWith(u'/') ? IndiceCategoria(ruta) : 0);
        if (c.cancelado)
            return;
        const ConsultaBusquedaTests q = ConsultaTests(c);
        sql = q.sql;
        clave = q.clave;
        campo = QStringLiteral("Titulo");
        base = c.categ;
        break;
    }
    case 5: {
        // Starts as cancelled, so only a dialog that sets it to 0 goes on. This dialog hands over
        // the query and the field itself.
        std::int16_t cancelado = -1;
        frmBuscarCarpetas::Mostrar(cancelado, sql, campo);
        if (cancelado != 0)
            return;
        break;
    }
    // Videos, correctors and groups have no search here.
    default: LanzaNoAdmitido(QStringLiteral("Buscar"));
    }
    // The categories under the base must be listed before the query runs and released afterwards,
    // whether it succeeds or throws. That is why the error is caught, the list released and the
    // error thrown on.
    if (base != 0)
        ListaCategoriasBase(base);
    try {
        LlenaLista(lstItems_, sql, campo, true, clave);
    } catch (...) {
        if (base != 0)
            LiberaCategoriasBase(base);
        throw;
    }
    if (base != 0)
        LiberaCategoriasBase(base);
    for (int i = 0; i < lstItems_->count(); ++i)
        lstItems_->item(i)->setText(TextoElementoLista(t, lstItems_->item(i)->text()));
    if (lstItems_->isEnabled() && lstItems_->count() > 0) {
        lstItems_->setCurrentRow(0);
        lstItems_->setFocus();
    }
    ClickItems();
    // Showing the results moves the tree's row, and its click handler would then replace them with
    // a category's elements. The flag stops that, and the rollback clears it on leaving, even
    // after an error.
    const QScopedValueRollback<bool> resultados(mostrandoResultados_, true);
    MuestraResultados(*panel_, Const(22));
}

void FrmExportar::VistaPrevia()
{
    const int fila = lstItems_->currentRow();
    if (!lstItems_->isEnabled() || fila < 0)
        return;
    Muestra(TipoSeleccionado(), ItemData(lstItems_, fila), false);
}

// An empty list may still show a blank row in the grid, so the number of elements is checked and
// not just the row.
void FrmExportar::MuestraFila()
{
    const int fila = fgLista_->currentRow() + 1;
    if (lista_.ElemCount() == 0 || fila < 1 || fila > lista_.ElemCount())
        return;
    Muestra(lista_.Tipo(fila), lista_.Elem(fila), true);
}

// Opens the viewer for a type. The viewers are functions set elsewhere and may be unset, in which
// case falta raises error 445; it has to throw, because cases 1, 2 and 10 go on to call the viewer
// right after it.
void FrmExportar::Muestra(std::int16_t tipo, std::int32_t clave, bool desdeRejilla)
{
    auto falta = [] { LanzaError(445, QStringLiteral("Esta función no está disponible.")); };
    VisoresElementos& v = Visores();
    switch (tipo) {
    case 0: v.MostrarPregunta ? v.MostrarPregunta(clave, 0) : falta(); break;
    case 1:
        if (!v.MostrarImagen)
            falta();
        // The table may hold a path relative to the images folder, so it is made absolute before
        // the viewer gets it.
        v.MostrarImagen(RutaAbsoluta(CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Arch"), clave),
                                     Opciones().ImagesPath));
        break;
    case 2:
        if (!v.MostrarTexto)
            falta();
        v.MostrarTexto(Const(desdeRejilla ? 19 : 25), CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), clave),
                       2, clave);
        break;
    case 3: v.MostrarTest ? v.MostrarTest(clave) : falta(); break;
    case 5: frmMostrarCarpeta::Mostrar(clave); break;
    case 6: v.MostrarCorrector ? v.MostrarCorrector(clave) : falta(); break;
    // Videos are shown only from the export list. A preview asked for in the item list ends here
    // without a message.
    case 10:
        if (!desdeRejilla)
            return;
        if (!v.MostrarVideo)
            falta();
        v.MostrarVideo(RutaAbsoluta(CampoTexto(QStringLiteral("Videos"), QStringLiteral("Arch"), clave),
                                    Opciones().VidsPath));
        break;
    // Groups, type 12, have no viewer, so nothing opens.
    default: break;
    }
}

// Asks for the answers, writes the package, tells the result and, if there were no errors, offers
// to empty the list. Cancelling the wizard leaves everything as it was.
void FrmExportar::Exportar()
{
    if (lista_.EsVacia())
        return;
    // The folder from the program's environment comes first; the user's documents folder is used
    // only when that one is empty.
    QString carpeta = EntornoDelPrograma().carpetaDocumentos;
    if (carpeta.isEmpty())
        carpeta = CarpetaDocumentosUsuario();
    // When asistente_ is set it gives the answers in place of the wizard, with the same arguments.
    const RespuestasAsistente r =
        asistente_ ? asistente_(*this, carpeta) : frmAsistenteExportar::Mostrar(*this, carpeta);
    if (r.cancelado)
        return;
    // Declared before the package, which keeps a pointer to it, so that it is destroyed after the
    // package.
    EstadoPaqueteVentana estado(principal_ ? static_cast<QWidget*>(principal_) : window());
    cPackage pk(EntornoDelPrograma(), &estado);
    QString archivo;
    const ResultadoExportacion res = ExportaLista(pk, r, lista_, &archivo);
    if (res != ResultadoExportacion::Escrito) {
        estado.HideStatus();
        return;
    }
    // With errors the package is probably not sound: only the errors are told.
    if (!archivo.isEmpty() && pk.Errores.ListCount() == 0)
        Mensaje(
            ConAvisosPaquete(
                QStringLiteral("El paquete se ha guardado en «%1».").arg(QDir::toNativeSeparators(archivo)), pk.Avisos),
            EstiloMsg::Informacion, windowTitle());
    MostrarErroresExportacion(pk);
    // With errors the list is kept, so the teacher can correct them and export again without
    // gathering the elements anew.
    if (pk.Errores.ListCount() == 0)
        QuitarTodo();
}

// Tells of files found outside the books folder, whether or not there were errors, and then offers
// the list of errors if there are any.
void FrmExportar::MostrarErroresExportacion(cPackage& pk)
{
    if (pk.AvisoArchivosFueraCarpeta)
        Mensaje(Const(5), EstiloMsg::Informacion, Const(24));
    if (pk.Errores.ListCount() == 0)
        return;
    // No package is written when there are errors: the teacher must not look
    // for one.
    if (Mensaje(Const(7) + QStringLiteral("\r\n\r\n") + TextoPaqueteNoGuardado() + QStringLiteral("\r\n\r\n")
                    + Const(8),
                EstiloMsg::SiNo + EstiloMsg::Exclamacion, Const(9))
        != RespuestaMsg::Si)
        return;
    FrmMuestraLista::Mostrar(pk.Errores, Const(10));
}

// Sets the state of the window's actions from the flags and from lista_ each time the menu is
// asked for, so nothing has to update them in between. An action that the main window does not
// have is passed over.
QMenu* FrmExportar::ObtieneMenuAcciones(FrmMain& principal)
{
    auto pon = [&](const char16_t* nombre, bool activo) {
        if (QAction* a = principal.Accion(QString::fromUtf16(nombre)))
            a->setEnabled(activo);
    };
    pon(u"cmdAccExportarMostrar", puedeVista_);
    pon(u"cmdAccExportarAñadir", puedeAñadir_);
    pon(u"cmdAccExportarQuitar", lista_.PuedeQuitar());
    pon(u"cmdAccExportarQuitarTodo", lista_.PuedeQuitarTodo());
    pon(u"cmdAccExportarExportar", lista_.PuedeExportar());
    return principal.Menu(QStringLiteral("mnuAccExportar"));
}

// Runs a menu operation by its name; the arguments are not used.
void FrmExportar::Operacion(const QString& nombre, const QVariantList&)
{
    static const QHash<QString, void (FrmExportar::*)()> propias{
        {QStringLiteral("VistaPrevia"), &FrmExportar::VistaPrevia},
        {QStringLiteral("Añadir"), &FrmExportar::Añadir},
        {QStringLiteral("Quitar"), &FrmExportar::Quitar},
        {QStringLiteral("QuitarTodo"), &FrmExportar::QuitarTodo},
        {QStringLiteral("Exportar"), &FrmExportar::Exportar}};
    // A name that is not in the table gives a null member pointer, which tests as false and leads
    // to the refusal below.
    if (auto m = propias.value(nombre)) {
        Protegido(windowTitle(), [&] { (this->*m)(); });
        return;
    }
    LanzaNoAdmitido(nombre);
}

// Handles the keys of the lists, the type box and the category box before the widgets see them.
// Returning true consumes the key, so the widget does not act on it as well.
bool FrmExportar::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Qt marks the Enter of the numeric keypad with its own modifier, which is removed so that
    // both Enter keys count as pressed alone.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    const bool intro = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m == Qt::NoModifier;
    // Enter shows the item, while a double click on it adds it to the export list.
    if (intro && o == lstItems_) {
        Protegido(windowTitle(), [&] { VistaPrevia(); });
        return true;
    }
    if (intro && o == fgLista_) {
        Protegido(windowTitle(), [&] { MuestraFila(); });
        return true;
    }
    // Delete is consumed even when there is nothing to remove, but the question is asked only when
    // there is.
    if (o == fgLista_ && k->key() == Qt::Key_Delete && m == Qt::NoModifier) {
        Protegido(windowTitle(), [&] {
            if (lista_.PuedeQuitar())
                Quitar();
        });
        return true;
    }
    // No check is needed first, because Exportar returns at once on an empty list.
    if (o == fgLista_ && k->key() == Qt::Key_E && m == Qt::ControlModifier) {
        Protegido(windowTitle(), [&] { Exportar(); });
        return true;
    }
    if (AtiendeTeclaVerbo(*this, k))
        return true;
    return QWidget::eventFilter(o, e);
}

// Registers the window under its name as a child of the main window's area. The function builds a
// new one on each call, with no parent, and the caller takes charge of it.
void RegistraVentanaExportar()
{
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmExportar"), ModoVentana::HijaMdi,
                                               [](FrmMain& principal) { return new FrmExportar(&principal); });
}
