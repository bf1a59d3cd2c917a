/*
 * Keeps the accounts of the Usuarios table: a grid window lists them and starts adding, editing
 * and deleting, and three dialogs edit one user, change the current user's own password and show
 * his data. The grid window pairs its rows with a list of Index values, so every operation goes
 * from row to Index and reads the record afresh before touching it. The editor hands back only an
 * Index or whether it was cancelled, and the grid then rereads that one row. Each window builds
 * its widgets first, has the localizer go over them and removes itself from it when destroyed. An
 * empty password is kept as 0 in Passwd and any other as a hash.
 */
#include "shell/VentanasUsuarios.h"

#include "data/CambiosBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLocalize.h"
#include "shell/AvisosSesion.h"
#include "shell/TextosSesion.h"
#include "shell/Usuarios.h"
#include "shell/VentanasEntrada.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Login, name and position come first and then one column per right. Rights are numbered from 1,
// so right n is in column n + 2.
constexpr int kColumnas = 3 + Permiso::Cuenta;

// The font shared by the three dialogs; the size is not a whole number, hence setPointSizeF.
QFont Tahoma()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

// When the recordset has no such field the result is an invalid QVariant, which callers then read
// as an empty string, as 0 or as not granted.
QVariant Campo(cRecordset& rs, const QString& nombre)
{
    const auto& f = rs.Fields(nombre);
    return f ? f->Value() : QVariant();
}

QLabel* Etiqueta(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    return l;
}

// largo limits both what is typed and what the code puts in with setText; oculta shows the text as
// password marks.
QLineEdit* Caja(const QString& nombre, int largo, QWidget* padre, bool oculta = false)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    t->setMaxLength(largo);
    if (oculta)
        t->setEchoMode(QLineEdit::Password);
    return t;
}

QPushButton* Boton(const QString& texto, const QString& nombre, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Inside a dialog Qt makes push buttons auto-default, so Enter could press whichever has the
    // focus. With that off, Enter goes to the one button marked with setDefault.
    b->setAutoDefault(false);
    return b;
}

// Reports a database error in a window's own terms, without ending anything.
void InformaError(const ErrorEjecucion& e, const QString& titulo)
{
    Mensaje(e.Texto(), EstiloMsg::Error, titulo);
}

// Without a localizer the window simply keeps the Spanish texts it was built with.
void Localiza(QWidget* w)
{
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(w);
}

// Called from the destructors, so that the localizer is not left holding a window that no longer
// exists.
void Olvida(QWidget* w)
{
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(w);
}
} // namespace

// ---------------------------------------------------------------------------
// The users window

FrmUsuarios::FrmUsuarios(cDatabase& bd, QWidget* padre) : QWidget(padre), bd_(bd)
{
    // The object name is also the key under which LocalizeConstants looks up the translated
    // messages, so it has to be set before that call.
    setObjectName(QStringLiteral("frmUsuarios"));
    setWindowTitle(QStringLiteral("Gestión de usuarios"));
    // The grid is born with one blank row, which stands for "no users"; EsVacia and
    // QuitaFilaVaciaUsuarios depend on it.
    fgUsuarios = new QTableWidget(1, kColumnas, this);
    fgUsuarios->setObjectName(QStringLiteral("fgUsuarios"));
    QStringList cabeceras{QStringLiteral("Login"), QStringLiteral("Nombre"), QStringLiteral("Cargo")};
    // The headings follow the number of each right, the same order in which ConstruyeLinea writes
    // the cells.
    for (int n = 1; n <= Permiso::Cuenta; ++n)
        cabeceras << CabeceraPermiso(n);
    fgUsuarios->setHorizontalHeaderLabels(cabeceras);
    fgUsuarios->verticalHeader()->hide();
    fgUsuarios->verticalHeader()->setDefaultSectionSize(fgUsuarios->fontMetrics().height() + 6);
    fgUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    fgUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    fgUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A rights column is never narrower than its heading.
    for (int c = 3; c < kColumnas; ++c)
        fgUsuarios->setColumnWidth(c, std::max(56, fgUsuarios->horizontalHeader()->sectionSizeHint(c)));

    cmdNuevo = Boton(QStringLiteral("Nuevo"), QStringLiteral("cmdNuevo"), this);
    cmdNuevo->setToolTip(QStringLiteral("Nuevo usuario"));
    cmdEditar = Boton(QStringLiteral("Editar"), QStringLiteral("cmdEditar"), this);
    cmdEditar->setToolTip(QStringLiteral("Editar usuario"));
    cmdBorrar = Boton(QStringLiteral("Borrar"), QStringLiteral("cmdBorrar"), this);
    cmdBorrar->setToolTip(QStringLiteral("Eliminar usuario"));
    cmdSalir = Boton(QStringLiteral("Cerrar"), QStringLiteral("cmdSalir"), this);
    cmdSalir->setToolTip(QStringLiteral("Volver al menú"));
    // The buttons are not shown, but they are still in use: their enabled state is what
    // Propiedades, Borrar and the double click consult before acting.
    for (QPushButton* b : {cmdNuevo, cmdEditar, cmdBorrar, cmdSalir})
        b->hide();
    connect(cmdNuevo, &QPushButton::clicked, this, &FrmUsuarios::Añadir);
    connect(cmdEditar, &QPushButton::clicked, this, &FrmUsuarios::Propiedades);
    connect(cmdBorrar, &QPushButton::clicked, this, &FrmUsuarios::Borrar);
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(fgUsuarios, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdEditar->isEnabled())
            Propiedades();
    });
    connect(fgUsuarios, &QTableWidget::currentCellChanged, this, [this] { ActualizaBotonesUsuarios(); });
    // The grid takes the keys while it has the focus, so the window watches them through a filter;
    // see eventFilter.
    fgUsuarios->installEventFilter(this);

    LocalizeConstants(QString());
    Localiza(this);

    Llena();
    // An import or a restore replaced the users: read again, on the same user
    // while there is one.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this] {
        // Taken before the reload, because Llena empties the list of indices and the same user may
        // come back on another row.
        const std::int32_t antes = IndiceDeFila(FilaActual());
        try {
            Llena();
        } catch (const ErrorEjecucion& e) {
            // The error is dealt with here, as an exception must not leave a slot and cross Qt's
            // signal code.
            InformaError(e, windowTitle());
            return;
        }
        const auto i = std::find(indices_.begin(), indices_.end(), antes);
        // The position in the list counts from 0 and SeleccionaFila from 1: a user found at
        // position 2 is row 3. One who is gone leaves the selection where Llena put it.
        if (antes != 0 && i != indices_.end())
            SeleccionaFila(int(i - indices_.begin()) + 1);
    });
}

// Reads the whole table again, adding one row and one index per user in the same pass so that both
// stay in step. With users A and B the grid goes from blank to blank, A, B and then to A, B, while
// the indices are A, B from the start.
void FrmUsuarios::Llena()
{
    // Emptied before the grid: shrinking the grid may signal a change of current cell, and the
    // handler then finds no index and disables the buttons instead of using an old one.
    indices_.clear();
    indices_.reserve(100);
    fgUsuarios->clearContents();
    fgUsuarios->setRowCount(1);
    auto rs = bd_.OpenRecordset(QStringLiteral("select * from Usuarios order by Login;"));
    while (!rs->Eof()) {
        const int fila = fgUsuarios->rowCount();
        fgUsuarios->insertRow(fila);
        PonFila(fila, ConstruyeLinea(*rs));
        AñadeIndiceUsuario(Campo(*rs, QStringLiteral("Index")).toInt());
        rs->MoveNext();
    }
    rs->CloseEx();
    // Only now do row and index agree, since during the loop the blank row pushed every user down
    // by one. With no users the blank row stays.
    QuitaFilaVaciaUsuarios();
    if (fgUsuarios->rowCount() > 0)
        fgUsuarios->selectRow(std::max(0, fgUsuarios->currentRow()));
    // The calls made from inside the loop saw rows that were still shifted, so the buttons are
    // settled again at the end.
    ActualizaBotonesUsuarios();
}

FrmUsuarios::~FrmUsuarios()
{
    Olvida(this);
}

// Consts(n) counts from 1 in the order written here, so a text moved or inserted in the middle
// changes what the messages say. The translation is applied over these Spanish texts and must come
// after Define.
void FrmUsuarios::LocalizeConstants(const QString&)
{
    Consts.Define({QStringLiteral("No se puede borrar la cuenta del administrador."),
                   QStringLiteral("No se puede borrar el usuario que está en sesión. Para borrar este usuario, debe "
                                  "entrar en sesión como otro usuario diferente."),
                   QStringLiteral("¿Realmente desea eliminar el usuario seleccionado?"),
                   QStringLiteral("El usuario ya no existe en la base de datos.")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

// Makes the text of one row with its cells separated by tabs, in the order of the headings. It
// reads the record the recordset stands on and does not move it.
QString FrmUsuarios::ConstruyeLinea(cRecordset& rs)
{
    QStringList celdas{Campo(rs, QStringLiteral("Login")).toString(), Campo(rs, QStringLiteral("Nombre")).toString(),
                       Campo(rs, QStringLiteral("Cargo")).toString()};
    for (int n = 1; n <= Permiso::Cuenta; ++n)
        celdas << TextosSesion::SiNo(EsVerdadero(Campo(rs, CampoPermiso(n))));
    return celdas.join(QLatin1Char('\t'));
}

// Takes the 0-based row of the table, unlike IndiceDeFila and SeleccionaFila. A line with too few
// cells leaves the rest blank, because value gives an empty string past the end. setItem owns the
// new item and deletes the one it replaces.
void FrmUsuarios::PonFila(int filaTabla, const QString& linea)
{
    const QStringList celdas = linea.split(QLatin1Char('\t'));
    for (int c = 0; c < kColumnas; ++c)
        fgUsuarios->setItem(filaTabla, c, new QTableWidgetItem(celdas.value(c)));
}

// True when the only row is the blank one. It is not a plain query: with a single row in the grid
// it also selects it, whether blank or not.
bool FrmUsuarios::EsVacia()
{
    const auto* primera = fgUsuarios->item(0, 0);
    const bool vacia = fgUsuarios->rowCount() == 1 && (!primera || primera->text().isEmpty());
    if (fgUsuarios->rowCount() == 1)
        fgUsuarios->selectRow(0);
    return vacia;
}

// Rows count from 1 here, so row 3 is indices_[2]. Row 0 (nothing current) or one past the end
// gives 0, which callers take as "no user".
std::int32_t FrmUsuarios::IndiceDeFila(int fila) const
{
    return fila >= 1 && fila <= int(indices_.size()) ? indices_[size_t(fila - 1)] : 0;
}

void FrmUsuarios::SeleccionaFila(int fila)
{
    fgUsuarios->setCurrentCell(fila - 1, 0);
    fgUsuarios->selectRow(fila - 1);
}

// currentRow is -1 when no cell is current, which becomes 0, the "no row" of IndiceDeFila.
int FrmUsuarios::FilaActual() const
{
    return fgUsuarios->currentRow() + 1;
}

// Indices must be added in the order of the rows, as the position is the only link between the
// two. Room grows a hundred at a time.
void FrmUsuarios::AñadeIndiceUsuario(std::int32_t index)
{
    if (indices_.size() == indices_.capacity())
        indices_.reserve(indices_.capacity() + 100);
    indices_.push_back(index);
    ActualizaBotonesUsuarios();
}

void FrmUsuarios::QuitaFilaVaciaUsuarios()
{
    // The grid starts with one blank row; it goes once a user is shown.
    const auto* primera = fgUsuarios->item(0, 0);
    // The count has to be above one, or an empty table would lose its placeholder. Removing row 0
    // moves the users up, so the first of them ends in table row 0.
    if (fgUsuarios->rowCount() > 1 && (!primera || primera->text().isEmpty()))
        fgUsuarios->removeRow(0);
}

// Editing and deleting need a current row, a grid that is not just the blank row and a known
// index. Each operation calls this before it trusts the buttons.
void FrmUsuarios::ActualizaBotonesUsuarios()
{
    const bool hay = FilaActual() > 0 && !EsVacia() && IndiceDeFila(FilaActual()) != 0;
    cmdEditar->setEnabled(hay);
    cmdBorrar->setEnabled(hay);
}

void FrmUsuarios::Añadir()
{
    const std::int32_t index = FrmEditaUsuario::Nuevo(bd_, window());
    // The editor gives 0 when it was cancelled, so there is nothing to show.
    if (index == 0)
        return;
    try {
        auto rs = AbreUsuarioPorIndice(bd_, index);
        // The user may have been removed between the saving and this read; the grid is then left
        // as it was.
        if (rs->Eof())
            return;
        int fila;
        if (EsVacia()) {
            fila = 0;   // the blank row becomes the first user's
        } else {
            // The new user goes to the end and not to his place by login; the next Llena sorts
            // him.
            fila = fgUsuarios->rowCount();
            fgUsuarios->insertRow(fila);
        }
        PonFila(fila, ConstruyeLinea(*rs));
        rs->CloseEx();
        // The index goes in before the row is selected, so that the buttons find it. With three
        // users listed, the new row is table row 3, the list grows to four and row 4 is selected.
        AñadeIndiceUsuario(index);
        SeleccionaFila(fila + 1);
    } catch (const ErrorEjecucion& e) {
        InformaError(e, windowTitle());
    }
}

// Reached from the hidden button, a double click or a key, so the state of the buttons is worked
// out again instead of trusted.
void FrmUsuarios::Propiedades()
{
    ActualizaBotonesUsuarios();
    if (!cmdEditar->isEnabled())
        return;
    const int fila = FilaActual();
    const std::int32_t index = IndiceDeFila(fila);
    try {
        // If the user has gone, the grid has just been read again and fila no longer means the
        // same row, so nothing below may run.
        if (UsuarioIdo(index))
            return;
    } catch (const ErrorEjecucion& e) {
        InformaError(e, windowTitle());
        return;
    }
    // Editar returns true when the dialog was cancelled, so this leaves the row untouched.
    if (FrmEditaUsuario::Editar(bd_, index, window()))
        return;
    try {
        auto rs = AbreUsuarioPorIndice(bd_, index);
        if (rs->Eof())
            return;
        SeleccionaFila(fila);
        // Only this row is rewritten. fila counts from 1 and the table from 0; a changed login
        // keeps its place until the next full read.
        PonFila(fila - 1, ConstruyeLinea(*rs));
        rs->CloseEx();
    } catch (const ErrorEjecucion& e) {
        InformaError(e, windowTitle());
    }
}

// Deletes in the database first and touches the grid only once that has worked, so an error leaves
// the list as it was.
void FrmUsuarios::Borrar()
{
    ActualizaBotonesUsuarios();
    if (!cmdBorrar->isEnabled())
        return;
    const int fila = FilaActual();
    const std::int32_t index = IndiceDeFila(fila);
    try {
        if (UsuarioIdo(index))
            return;
        // This recordset stays open through the question, as it is the one whose current record is
        // deleted below.
        auto rs = AbreUsuarioPorIndice(bd_, index);
        const QString login = Campo(*rs, QStringLiteral("Login")).toString();
        if (login == LoginAdministrador()) {
            Mensaje(Consts(1), EstiloMsg::Informacion, windowTitle());
            return;
        }
        // The account in use is recognised by either login or index; one match is enough to
        // refuse.
        if (login == UsuarioActual().Login || index == UsuarioActual().Index) {
            Mensaje(Consts(2), EstiloMsg::Informacion, windowTitle());
            return;
        }
        // Any answer other than yes keeps the user.
        if (Mensaje(Consts(3), EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2, windowTitle()) !=
            RespuestaMsg::Si)
            return;
        rs->Delete();
        rs->CloseEx();
    } catch (const ErrorEjecucion& e) {
        InformaError(e, windowTitle());
        return;
    }
    // Index and row go together, or every later row would answer for its neighbour. Deleting row 2
    // from indices 5, 7, 9 leaves 5, 9, and row 2 now gives 9.
    indices_.erase(indices_.begin() + (fila - 1));
    if (fgUsuarios->rowCount() == 1) {
        // The grid keeps one row: the last user's becomes the blank one.
        for (int c = 0; c < kColumnas; ++c)
            fgUsuarios->setItem(0, c, new QTableWidgetItem());
    } else {
        fgUsuarios->removeRow(fila - 1);
    }
    // Selects the row that became current after the removal; the blank row is selected too, but
    // the call below disables the buttons for it.
    if (fgUsuarios->currentRow() >= 0)
        fgUsuarios->selectRow(fgUsuarios->currentRow());
    ActualizaBotonesUsuarios();
}

// Tells whether a listed user has disappeared from the database. When it returns true it has
// already shown the message and reloaded the grid, so the row and index the caller holds are out
// of date and it must stop.
bool FrmUsuarios::UsuarioIdo(std::int32_t index)
{
    auto rs = AbreUsuarioPorIndice(bd_, index);
    const bool ido = rs->Eof();
    rs->CloseEx();
    if (!ido)
        return false;
    // Removed by other means while listed: said, and the grid read again.
    Mensaje(Consts(4), EstiloMsg::Informacion, windowTitle());
    Llena();
    return true;
}

bool FrmUsuarios::eventFilter(QObject* o, QEvent* e)
{
    if (o == fgUsuarios && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Key and modifiers are turned into the name of an operation, so the choice of keys lives
        // outside this window.
        const QString verbo = VerboDeTecla(k->key(), k->modifiers());
        if (verbo == u"Añadir")
            Añadir();
        else if (verbo == QLatin1String("Borrar"))
            Borrar();
        else if (verbo == QLatin1String("Propiedades"))
            Propiedades();
        else
            return QWidget::eventFilter(o, e);
        // The key is used up, so the grid does not act on it as well. Other keys have gone on to
        // the base class and reach the grid as usual.
        return true;
    }
    return QWidget::eventFilter(o, e);
}

QSize FrmUsuarios::sizeHint() const
{
    return {720, 360};
}

void FrmUsuarios::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

void FrmUsuarios::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int margen = 16;
    // The margin is the total for both sides, 8 pixels on each; the lower bound of 10 keeps the
    // size positive in a tiny window.
    fgUsuarios->setGeometry(margen / 2, margen / 2, std::max(10, width() - margen), std::max(10, height() - margen));
    // What is left after the rights columns, less 24 pixels set aside, is shared 1:2:2 among
    // login, name and position. At 720 wide the grid has 704 and 680 remain; if the rights take
    // 336, the 344 left give 68, 137 and 137.
    int resto = fgUsuarios->width() - 24;
    for (int c = 3; c < kColumnas; ++c)
        resto -= fgUsuarios->columnWidth(c);
    // With no room left the text columns keep their widths and the grid scrolls sideways.
    if (resto > 0) {
        fgUsuarios->setColumnWidth(0, resto / 5);
        fgUsuarios->setColumnWidth(1, 2 * resto / 5);
        fgUsuarios->setColumnWidth(2, 2 * resto / 5);
    }
}

// ---------------------------------------------------------------------------
// The user window

FrmEditaUsuario::FrmEditaUsuario(cDatabase& bd, Modo modo, std::int32_t index, QWidget* dueño)
    : QDialog(dueño), bd_(bd), modo_(modo), index_(index)
{
    // Builds the window for both modes in a fixed order: widgets, messages and translation, one
    // check box per right and, only for an existing user, the data of his record.
    setObjectName(QStringLiteral("frmEditaUsuario"));
    setFont(Tahoma());
    // These flags replace the default ones, so the title bar has just the title and the close
    // button and the size is fixed.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblLogin = Etiqueta(QStringLiteral("&Nombre de usuario:"), QStringLiteral("lblLogin"), this);
    txtLogin = Caja(QStringLiteral("txtLogin"), 15, this);
    lblPasswd = Etiqueta(QStringLiteral("C&ontraseña:"), QStringLiteral("lblPasswd"), this);
    txtPasswd = Caja(QStringLiteral("txtPasswd"), 15, this, true);
    cmdBorrar = Boton(QStringLiteral("&Borrar"), QStringLiteral("cmdBorrar"), this);
    lblNombre = Etiqueta(QStringLiteral("No&mbre completo:"), QStringLiteral("lblNombre"), this);
    txtNombre = Caja(QStringLiteral("txtNombre"), 40, this);
    lblCargo = Etiqueta(QStringLiteral("Ca&rgo:"), QStringLiteral("lblCargo"), this);
    txtCargo = Caja(QStringLiteral("txtCargo"), 40, this);
    lblPermisos = Etiqueta(QStringLiteral("&Permisos:"), QStringLiteral("lblPermisos"), this);
    // The buddies make the & letter of each label move the focus to its field.
    lblLogin->setBuddy(txtLogin);
    lblPasswd->setBuddy(txtPasswd);
    lblNombre->setBuddy(txtNombre);
    lblCargo->setBuddy(txtCargo);
    picFrame = new QScrollArea(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    picFrame->setWidgetResizable(true);
    picFrame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picFrame->verticalScrollBar()->setObjectName(QStringLiteral("VScroll"));
    // Made without a parent on purpose: setWidget hands it to the scroll area, which owns it from
    // then on.
    picLista = new QWidget;
    picLista->setObjectName(QStringLiteral("picLista"));
    auto* casillas = new QVBoxLayout(picLista);
    casillas->setSpacing(4);
    picFrame->setWidget(picLista);
    picFrame->setMinimumSize(200, 129);
    lblPermisos->setBuddy(picFrame);
    cmdAceptar = Boton(QStringLiteral("&Aceptar"), QStringLiteral("cmdAceptar"), this);
    cmdAceptar->setDefault(true);
    cmdCancelar = Boton(QStringLiteral("&Cancelar"), QStringLiteral("cmdCancelar"), this);
    cmdTodos = Boton(QStringLiteral("&Todos"), QStringLiteral("cmdTodos"), this);
    cmdNinguno = Boton(QStringLiteral("&Ninguno"), QStringLiteral("cmdNinguno"), this);

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(lblLogin, 0, 0);
    rejilla->addWidget(txtLogin, 0, 1);
    rejilla->addWidget(lblPasswd, 1, 0);
    auto* filaPasswd = new QHBoxLayout;
    filaPasswd->addWidget(txtPasswd);
    filaPasswd->addWidget(cmdBorrar);
    filaPasswd->addStretch();
    rejilla->addLayout(filaPasswd, 1, 1);
    rejilla->addWidget(lblNombre, 2, 0);
    rejilla->addWidget(txtNombre, 2, 1);
    rejilla->addWidget(lblCargo, 3, 0);
    rejilla->addWidget(txtCargo, 3, 1);
    rejilla->addWidget(lblPermisos, 4, 0, Qt::AlignTop);
    rejilla->addWidget(picFrame, 4, 1);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    botones->addSpacing(20);
    botones->addWidget(cmdTodos);
    botones->addWidget(cmdNinguno);
    botones->addStretch();
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(rejilla, 1);
    todo->addLayout(botones);

    connect(cmdAceptar, &QPushButton::clicked, this, &FrmEditaUsuario::Aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdTodos, &QPushButton::clicked, this, [this] { Todos(true); });
    connect(cmdNinguno, &QPushButton::clicked, this, [this] { Todos(false); });
    connect(cmdBorrar, &QPushButton::clicked, this, &FrmEditaUsuario::BorraContraseña);

    // The messages must be ready before the window titles below, which are Consts(1) and
    // Consts(2).
    LocalizeConstants(QString());
    Localiza(this);

    if (modo_ == ModoNuevo) {
        cmdBorrar->hide();
    } else {
        // An existing user's password is changed by himself only; here it can
        // just be removed.
        txtPasswd->setReadOnly(true);
    }
    // The two strings carry the position from one call to the next: they start empty, each call
    // replaces them with the following right, and an empty field name ends the list. They must not
    // be changed inside the loop.
    QString etiqueta, campo;
    for (;;) {
        SiguientePermiso(etiqueta, campo);
        if (campo.isEmpty())
            break;
        AñadeCasillaPermiso(etiqueta, campo);
    }
    casillas->addStretch();
    // The frame itself takes no stop: from the position the keyboard goes
    // through every right, each scrolled into view, and then to the buttons.
    picFrame->setFocusPolicy(Qt::NoFocus);
    // Chains the Tab order from the position through each check box to the Aceptar button. The
    // label's shortcut now leads to the first box, since the frame itself no longer takes the
    // focus.
    if (!chkPermisos.empty()) {
        lblPermisos->setBuddy(chkPermisos.front());
        QWidget* antes = txtCargo;
        for (QCheckBox* c : chkPermisos) {
            setTabOrder(antes, c);
            antes = c;
        }
        setTabOrder(antes, cmdAceptar);
    }

    // A new user has no record to read, so the fields stay empty and loginGuardado_ too.
    if (modo_ == ModoNuevo) {
        setWindowTitle(Consts(1));
        return;
    }
    setWindowTitle(Consts(2));
    auto rs = AbreUsuarioPorIndice(bd_, index_);
    // If the user vanished before the window opened, it shows empty fields; Guarda looks for the
    // record again and raises the error.
    if (rs->Eof())
        return;
    // The login as stored, not as typed: EsAdministrador and the check for a changed name both
    // compare against it.
    loginGuardado_ = Campo(*rs, QStringLiteral("Login")).toString();
    txtLogin->setText(loginGuardado_);
    // 0 means that there is no password, so there is nothing to remove.
    if (Campo(*rs, QStringLiteral("Passwd")).toInt() == 0) {
        cmdBorrar->setEnabled(false);
    } else {
        // Eight asterisks stand for a password that cannot be shown, since only its hash is
        // stored. They are never saved: Guarda only looks at whether the box is empty.
        txtPasswd->setText(QStringLiteral("********"));
    }
    txtNombre->setText(Campo(*rs, QStringLiteral("Nombre")).toString());
    txtCargo->setText(Campo(*rs, QStringLiteral("Cargo")).toString());
    for (QCheckBox* c : chkPermisos)
        c->setChecked(EsVerdadero(Campo(*rs, c->property("Tag").toString())));
    rs->CloseEx();
}

FrmEditaUsuario::~FrmEditaUsuario()
{
    Olvida(this);
}

// The numbers used in Aviso and Consts are positions in this list, counted from 1, so a new text
// belongs at the end.
void FrmEditaUsuario::LocalizeConstants(const QString&)
{
    Consts.Define({
        QStringLiteral("Nuevo usuario"),
        QStringLiteral("Propiedades del usuario"),
        QStringLiteral("Debe introducir un nombre de usuario."),
        QStringLiteral("El nombre de usuario no puede contener espacios."),
        QStringLiteral("El nombre de usuario no puede contener comillas dobles (\")."),
        QStringLiteral("El nombre de usuario del Administrador no puede cambiar."),
        QStringLiteral("Ya hay otro usuario con el nombre %1. Por favor, elija uno diferente."),
        QStringLiteral("Debe introducir el nombre completo."),
        QStringLiteral("El Administrador no puede perder el permiso para administrar usuarios."),
        QStringLiteral("Debe conceder algún permiso al usuario."),
        QStringLiteral("No se recomienda que el Administrador tenga más privilegios que el administrar usuarios. "
                       "Esto podría dar pie a usar habitualmente esta cuenta para trabajar, lo que podría "
                       "comprometer la seguridad de la aplicación."),
        QStringLiteral("Si necesita acceder a las demás características del programa, es más recomendable crear "
                       "otro usuario únicamente con los privilegios requeridos, sin permiso de administración."),
        QStringLiteral("¿Desea continuar de todas formas y asignarle los privilegios adicionales?"),
        QStringLiteral("La contraseña no puede contener espacios."),
        QStringLiteral("La contraseña no puede contener comillas dobles (\")."),
        QStringLiteral("La contraseña debe tener al menos 4 caracteres."),
        QStringLiteral("Introduzca de nuevo la contraseña."),
        QStringLiteral("Las dos contraseñas no coinciden; una de las dos está mal escrita."),
        QStringLiteral("Vuelva a escribir la contraseña y presione Aceptar."),
        QStringLiteral("Esa contraseña no protege la cuenta: se aceptaría sin escribir ninguna. Por favor, elija "
                       "una diferente."),
        QStringLiteral("El usuario ya no existe en la base de datos."),
    });
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

// The Tag property keeps the database field of the right, and both reading and saving go through
// it. That lets the boxes follow any order. The cast holds because the constructor gave picLista a
// QVBoxLayout.
void FrmEditaUsuario::AñadeCasillaPermiso(const QString& etiqueta, const QString& campo)
{
    auto* c = new QCheckBox(etiqueta, picLista);
    c->setObjectName(QStringLiteral("chkPermisos(%1)").arg(chkPermisos.size()));
    c->setProperty("Tag", campo);
    static_cast<QVBoxLayout*>(picLista->layout())->addWidget(c);
    chkPermisos.push_back(c);
}

// Asks about the stored login, so retyping the name in the window does not change the answer. A
// user being created has none stored and is not the administrator.
bool FrmEditaUsuario::EsAdministrador() const
{
    return loginGuardado_.compare(LoginAdministrador(), Qt::CaseInsensitive) == 0;
}

// A null valor means a message without a gap to fill. The focus moves after the message is closed,
// so the user lands on the field to correct; foco may be null to leave it where it is.
void FrmEditaUsuario::Aviso(int n, QWidget* foco, const QString& valor)
{
    const QString texto = valor.isNull() ? Consts(n) : cLocalize::FormatString(Consts(n), valor);
    Mensaje(texto, EstiloMsg::Informacion, windowTitle());
    if (foco)
        foco->setFocus();
}

// The last check box is left as it is by both buttons: with five boxes only 0 to 3 change. Writing
// i + 1 < size also copes with an empty list, where size - 1 would wrap round.
void FrmEditaUsuario::Todos(bool marcar)
{
    for (size_t i = 0; i + 1 < chkPermisos.size(); ++i)
        chkPermisos[i]->setChecked(marcar);
}

// Only the box changes here. The password is removed from the database when Aceptar saves with the
// box empty, so cancelling keeps it.
void FrmEditaUsuario::BorraContraseña()
{
    txtPasswd->clear();
    cmdBorrar->setEnabled(false);
}

// Checks the fields in order and stops at the first that fails, with a message and the window
// still open. Nothing is written until all have passed.
void FrmEditaUsuario::Aceptar()
{
    // Spaces around the name are dropped without a word; only one inside it is refused.
    const QString login = txtLogin->text().trimmed();
    if (login.isEmpty())
        return Aviso(3, txtLogin);
    if (login.contains(QLatin1Char(' ')))
        return Aviso(4, txtLogin);
    if (txtLogin->text().contains(QLatin1Char('"')))
        return Aviso(5, txtLogin);
    try {
        // An unchanged name skips the search, which would find the user himself and report him as
        // a duplicate. For a new user the stored name is empty, so the search runs.
        if (login != loginGuardado_) {
            // The administrator's name may change in its capitals only.
            if (EsAdministrador() && login.compare(QLatin1String("administrador"), Qt::CaseInsensitive) != 0)
                return Aviso(6, txtLogin);
            auto rs = AbreUsuarioPorLogin(bd_, login);
            const bool existe = !rs->Eof();
            rs->CloseEx();
            if (existe)
                return Aviso(7, txtLogin, login);
        }
    } catch (const ErrorEjecucion& e) {
        InformaError(e, windowTitle());
        return;
    }
    if (txtNombre->text().trimmed().isEmpty())
        return Aviso(8, txtNombre);
    int marcadas = 0;
    for (QCheckBox* c : chkPermisos) {
        // The administrator's own right is put back and the user told, but the loop goes on, so
        // the box counts as checked just below.
        if (EsAdministrador() && c->property("Tag").toString() == CampoPermiso(Permiso::Admin) && !c->isChecked()) {
            c->setChecked(true);
            Aviso(9, nullptr);
        }
        if (c->isChecked())
            ++marcadas;
    }
    if (marcadas == 0)
        return Aviso(10, chkPermisos.front());
    // After the loop above his administration right is among those counted, so more than one means
    // additional rights, which need an explicit yes.
    if (EsAdministrador() && marcadas > 1) {
        const QString pregunta = Consts(11) + QStringLiteral("\r\n\r\n") + Consts(12) + QStringLiteral("\r\n\r\n") +
                                 Consts(13);
        if (Mensaje(pregunta, EstiloMsg::SiNo | EstiloMsg::Error | EstiloMsg::Boton2, windowTitle()) !=
            RespuestaMsg::Si) {
            chkPermisos.front()->setFocus();
            return;
        }
    }
    // A new user may be left without a password. In the other mode the box is read-only and cannot
    // hold a new one.
    if (modo_ == ModoNuevo && !txtPasswd->text().isEmpty()) {
        const QString tecleada = txtPasswd->text();
        // The trimmed text is what Guarda hashes, so the space check looks at it and catches inner
        // spaces only.
        const QString contraseña = tecleada.trimmed();
        if (contraseña.contains(QLatin1Char(' ')))
            return Aviso(14, txtPasswd);
        if (tecleada.contains(QLatin1Char('"')))
            return Aviso(15, txtPasswd);
        if (tecleada.size() < 4)
            return Aviso(16, txtPasswd);
        // Refuses a text that would be accepted with nothing typed, as if the account had no
        // password.
        if (ContraseñaSinEfecto(contraseña))
            return Aviso(20, txtPasswd);
        const auto repetida = PideTexto(Consts(17), QString(), windowTitle(), true, this);
        // Cancelling or leaving the repetition empty goes back to the window without a message and
        // keeps what was typed.
        if (!repetida || repetida->isEmpty())
            return;
        // The repetition is trimmed as well, so that outer spaces in either text do not count as a
        // difference.
        if (repetida->trimmed() != contraseña) {
            MensajeDoble(Consts(18), Consts(19), EstiloMsg::Informacion, windowTitle(), this);
            txtPasswd->clear();
            txtPasswd->setFocus();
            return;
        }
    }
    try {
        Guarda();
    } catch (const ErrorEjecucion& e) {
        // A failed save leaves the window open with the data typed, so the user can try again.
        InformaError(e, windowTitle());
        return;
    }
    // Set only after saving. Closing the window in any other way therefore counts as cancelled for
    // Nuevo and Editar.
    cancelado_ = false;
    accept();
}

// Writes the record and throws ErrorEjecucion if it cannot; Aceptar catches it. It trusts the
// fields, since the checks are made there.
void FrmEditaUsuario::Guarda()
{
    const QString login = txtLogin->text().trimmed();
    std::unique_ptr<cRecordset> rs;
    if (modo_ == ModoNuevo) {
        rs = bd_.OpenRecordset(QStringLiteral("Usuarios"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Passwd"))->Value(HashDe(txtPasswd->text().trimmed()));
    } else {
        rs = AbreUsuarioPorIndice(bd_, index_);
        // The record may have been deleted while the window was open; without this, Edit would
        // have no current record to work on.
        if (rs->Eof())
            LanzaError(CodigoError::SinRegistroActual, Consts(21), objectName());
        rs->Edit();
        // For an existing user there are two outcomes: an empty box stores 0, and otherwise Passwd
        // is not touched and the old password remains.
        if (txtPasswd->text().isEmpty())
            rs->Fields(QStringLiteral("Passwd"))->Value(0);
    }
    rs->Fields(QStringLiteral("Login"))->Value(login);
    rs->Fields(QStringLiteral("Nombre"))->Value(txtNombre->text());
    rs->Fields(QStringLiteral("Cargo"))->Value(txtCargo->text());
    for (QCheckBox* c : chkPermisos)
        rs->Fields(c->property("Tag").toString())->Value(c->isChecked());
    rs->Update();
    if (modo_ == ModoNuevo) {
        // The database gives the Index when it adds the row, so the recordset moves to the row
        // just written to read it. Nuevo returns that number.
        rs->Bookmark(rs->LastModified());
        index_ = Campo(*rs, QStringLiteral("Index")).toInt();
    }
    rs->CloseEx();
}

// Returns the Index of the user created, or 0 if the window was cancelled.
std::int32_t FrmEditaUsuario::Nuevo(cDatabase& bd, QWidget* dueño)
{
    FrmEditaUsuario f(bd, ModoNuevo, 0, dueño);
    EjecutaDialogo(f);
    return f.Cancelado() ? 0 : f.Indice();
}

// Mind the sense of the result: true means cancelled, false that the changes were saved.
bool FrmEditaUsuario::Editar(cDatabase& bd, std::int32_t index, QWidget* dueño)
{
    FrmEditaUsuario f(bd, ModoEditar, index, dueño);
    EjecutaDialogo(f);
    return f.Cancelado();
}

// ---------------------------------------------------------------------------
// Change of password

FrmCambiaPasswd::FrmCambiaPasswd(cDatabase& bd, QWidget* dueño) : QDialog(dueño), bd_(bd)
{
    // As in the other windows, the name is set first because the messages are looked up by it.
    setObjectName(QStringLiteral("frmCambiaPasswd"));
    setWindowTitle(QStringLiteral("Cambiar contraseña"));
    setFont(Tahoma());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblUsuario = Etiqueta(UsuarioActual().Login, QStringLiteral("lblUsuario"), this);
    QFont negrita = font();
    negrita.setBold(true);
    lblUsuario->setFont(negrita);
    // Plain text keeps a login containing something like <b> from being drawn as rich text.
    lblUsuario->setTextFormat(Qt::PlainText);
    txtActual = Caja(QStringLiteral("txtActual"), 15, this, true);
    txtNueva = Caja(QStringLiteral("txtNueva"), 15, this, true);
    txtNueva2 = Caja(QStringLiteral("txtNueva2"), 15, this, true);
    cmdAceptar = Boton(QStringLiteral("&Aceptar"), QStringLiteral("cmdAceptar"), this);
    cmdAceptar->setDefault(true);
    cmdCancelar = Boton(QStringLiteral("&Cancelar"), QStringLiteral("cmdCancelar"), this);

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(Etiqueta(QStringLiteral("Usuario actual:"), QStringLiteral("lblEtiquetas(0)"), this), 0, 0);
    rejilla->addWidget(lblUsuario, 0, 1);
    auto* l1 = Etiqueta(QStringLiteral("C&ontraseña actual:"), QStringLiteral("lblEtiquetas(1)"), this);
    auto* l2 = Etiqueta(QStringLiteral("&Nueva contraseña:"), QStringLiteral("lblEtiquetas(2)"), this);
    auto* l3 = Etiqueta(QStringLiteral("&Repita la contraseña:"), QStringLiteral("lblEtiquetas(3)"), this);
    l1->setBuddy(txtActual);
    l2->setBuddy(txtNueva);
    l3->setBuddy(txtNueva2);
    rejilla->addWidget(l1, 1, 0);
    rejilla->addWidget(txtActual, 1, 1);
    rejilla->addWidget(l2, 2, 0);
    rejilla->addWidget(txtNueva, 2, 1);
    rejilla->addWidget(l3, 3, 0);
    rejilla->addWidget(txtNueva2, 3, 1);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    botones->addStretch();
    auto* todo = new QHBoxLayout(this);
    todo->addLayout(rejilla, 1);
    todo->addLayout(botones);
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmCambiaPasswd::Aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    LocalizeConstants(QString());
    Localiza(this);
}

FrmCambiaPasswd::~FrmCambiaPasswd()
{
    Olvida(this);
}

// Aviso takes its numbers from the order of this list, starting at 1.
void FrmCambiaPasswd::LocalizeConstants(const QString&)
{
    Consts.Define({
        QStringLiteral("La contraseña actual introducida no es correcta."),
        QStringLiteral("Ha introducido mal la contraseña nueva. Por favor, vuelva a introducirla."),
        QStringLiteral("La contraseña no puede contener espacios."),
        QStringLiteral("La contraseña no puede contener comillas dobles (\")."),
        QStringLiteral("La contraseña debe tener al menos 4 caracteres."),
        QStringLiteral("Esa contraseña no protege la cuenta: se aceptaría sin escribir ninguna. Por favor, elija "
                       "una diferente."),
    });
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

// Here foco is used without a test, so it has to be a real field.
void FrmCambiaPasswd::Aviso(int n, QLineEdit* foco)
{
    Mensaje(Consts(n), EstiloMsg::Informacion, windowTitle());
    foco->setFocus();
}

// Works on the record of the logged-in user, read again now, so the current password is checked
// against the database and not against the session.
void FrmCambiaPasswd::Aceptar()
{
    try {
        auto rs = AbreUsuarioPorIndice(bd_, UsuarioActual().Index);
        // Thrown inside the try, so a user deleted meanwhile is reported by the catch below and
        // the window stays open.
        if (rs->Eof())
            LanzaError(CodigoError::SinRegistroActual, {}, objectName());
        // Only hashes can be compared, as the stored password is not known. A wrong one empties
        // its box and leaves the new password typed.
        if (HashDe(txtActual->text()) != Campo(*rs, QStringLiteral("Passwd")).toInt()) {
            txtActual->clear();
            return Aviso(1, txtActual);
        }
        const QString nueva = txtNueva->text();
        if (nueva != txtNueva2->text()) {
            // Both boxes are emptied because there is no telling which of the two was mistyped;
            // the refusals further down keep the text.
            txtNueva->clear();
            txtNueva2->clear();
            return Aviso(2, txtNueva);
        }
        // A space anywhere is refused, at the ends too, so the text is hashed as typed with no
        // trimming.
        if (nueva.contains(QLatin1Char(' ')))
            return Aviso(3, txtNueva);
        if (nueva.contains(QLatin1Char('"')))
            return Aviso(4, txtNueva);
        if (nueva.size() < 4)
            return Aviso(5, txtNueva);
        if (ContraseñaSinEfecto(nueva))
            return Aviso(6, txtNueva);
        // The recordset opened at the start is still on the user's record. The early returns above
        // leave it to be released as it goes out of scope.
        rs->Edit();
        rs->Fields(QStringLiteral("Passwd"))->Value(HashDe(nueva));
        rs->Update();
        rs->CloseEx();
    } catch (const ErrorEjecucion& e) {
        InformaError(e, windowTitle());
        return;
    }
    // Reached only when the new hash has been stored.
    accept();
}

void FrmCambiaPasswd::Mostrar(cDatabase& bd, QWidget* dueño)
{
    FrmCambiaPasswd f(bd, dueño);
    EjecutaDialogo(f);
}

// ---------------------------------------------------------------------------
// View of the logged-in user

FrmVerUsuario::FrmVerUsuario(cDatabase& bd, QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmVerUsuario"));
    setWindowTitle(QStringLiteral("Ver usuario actual"));
    setFont(Tahoma());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblValLogin = Etiqueta(QString(), QStringLiteral("lblValLogin"), this);
    lblValNombre = Etiqueta(QString(), QStringLiteral("lblValNombre"), this);
    lblValCargo = Etiqueta(QString(), QStringLiteral("lblValCargo"), this);
    // These labels show what users typed, which must not be taken for markup.
    for (QLabel* l : {lblValLogin, lblValNombre, lblValCargo})
        l->setTextFormat(Qt::PlainText);
    lstPermisos = new QListWidget(this);
    lstPermisos->setObjectName(QStringLiteral("lstPermisos"));
    // The rights run down the list and wrap into a new column when the height is used up, and are
    // laid out again if the size changes.
    lstPermisos->setFlow(QListView::TopToBottom);
    lstPermisos->setWrapping(true);
    lstPermisos->setResizeMode(QListView::Adjust);
    lstPermisos->setMinimumSize(385, 108);
    cmdCerrar = Boton(QStringLiteral("&Cerrar"), QStringLiteral("cmdCerrar"), this);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(Etiqueta(QStringLiteral("Nombre de usuario:"), QStringLiteral("lblEtiquetas(0)"), this), 0, 0);
    rejilla->addWidget(lblValLogin, 0, 1);
    rejilla->addWidget(Etiqueta(QStringLiteral("Nombre completo:"), QStringLiteral("lblEtiquetas(1)"), this), 1, 0);
    rejilla->addWidget(lblValNombre, 1, 1);
    rejilla->addWidget(Etiqueta(QStringLiteral("Cargo:"), QStringLiteral("lblEtiquetas(2)"), this), 2, 0);
    rejilla->addWidget(lblValCargo, 2, 1);
    rejilla->addWidget(Etiqueta(QStringLiteral("Permisos concedidos:"), QStringLiteral("lblEtiquetas(3)"), this), 3,
                       0, 1, 2);
    rejilla->addWidget(lstPermisos, 4, 0, 1, 2);
    rejilla->addWidget(cmdCerrar, 5, 1, Qt::AlignRight);

    // Run while the three value labels are still empty, so it goes over the fixed texts and not
    // over the user's own data.
    Localiza(this);
    // An error is reported and the window still opens, with whatever had been filled in; if the
    // user has no record the values stay blank.
    try {
        auto rs = AbreUsuarioPorIndice(bd, UsuarioActual().Index);
        if (!rs->Eof()) {
            lblValLogin->setText(Campo(*rs, QStringLiteral("Login")).toString());
            lblValNombre->setText(Campo(*rs, QStringLiteral("Nombre")).toString());
            lblValCargo->setText(Campo(*rs, QStringLiteral("Cargo")).toString());
            // Lists only the rights granted, in the order of their numbers, under their label and
            // not the shorter column heading.
            for (int n = 1; n <= Permiso::Cuenta; ++n)
                if (EsVerdadero(Campo(*rs, CampoPermiso(n))))
                    lstPermisos->addItem(EtiquetaPermiso(n));
        }
        rs->CloseEx();
    } catch (const ErrorEjecucion& e) {
        InformaError(e, windowTitle());
    }
}

FrmVerUsuario::~FrmVerUsuario()
{
    Olvida(this);
}

// The window reads all it needs while it is built and keeps no reference to the database; the
// result of the dialog is of no use and is dropped.
void FrmVerUsuario::Mostrar(cDatabase& bd, QWidget* dueño)
{
    FrmVerUsuario f(bd, dueño);
    EjecutaDialogo(f);
}
