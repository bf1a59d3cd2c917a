/*
 * Runs a wizard that gathers what is needed to export a book or a chapter: the path of the package
 * and the full list of files to put in it. It does not write the package; Mostrar returns both
 * values to its caller. The constructor fills the list from the stored pages, the user may edit
 * it, and Finalizar expands its folders into files. List entries are kept as text, in the shape
 * given by Forma, and turned back into full paths by Absoluta, both relative to libros_. Going
 * forward checks the name and the destination; going back checks nothing.
 */
#include "media/frmAsistenteExportarLibro.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/FormasLibros.h"
#include "media/UbicacionPagina.h"
#include "media/frmEditaPagina.h"
#include "package/EntornoPrograma.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/FileFunction.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>

using Medios::Px;
using namespace Libros;

namespace {
// A no-break space stands between a folder's path and its "(carpeta)" suffix in the list.
// RutaDeEntrada cuts at the first one to get the path back.
constexpr QChar kSeparador(0xA0);
// Kept in each row's Qt::UserRole; file rows hold 0. The role, not the visible suffix, decides
// whether a row is a folder.
constexpr int kEsCarpeta = 1;

QString N(std::int32_t n)
{
    return QString::number(n);
}

QLabel* Texto(QWidget* padre, const QString& texto, int y, int alto)
{
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    l->setGeometry(Px(120), Px(y), Px(6600), Px(alto));
    return l;
}
}

// A tipo of 8 means that indice is a key in Capitulos; with other values it is a key in Libros. An
// answer that is not a map leaves the result as constructed, so cancelado turns false only when
// the wizard was finished.
ExportacionLibro frmAsistenteExportarLibro::Mostrar(std::int32_t indice, int tipo)
{
    Peticion p;
    p.tipo = TipoPeticion::AsistenteExportarLibro;
    p.titulo = tipo == 8 ? QStringLiteral("Exportar capítulo") : QStringLiteral("Exportar libro");
    p.extra = {{QStringLiteral("indice"), indice}, {QStringLiteral("tipo"), tipo}};
    const QVariant r = Pregunta(p);
    ExportacionLibro e;
    if (r.isNull() || r.typeId() != QMetaType::QVariantMap)
        return e;
    const QVariantMap m = r.toMap();
    e.cancelado = false;
    e.paquete = m.value(QStringLiteral("paquete")).toString();
    e.archivos = m.value(QStringLiteral("archivos")).toStringList();
    return e;
}

FrmAsistenteExportarLibro::FrmAsistenteExportarLibro(std::int32_t indice, int tipo, QWidget* dueño)
    : QDialog(dueño), indice_(indice), tipo_(tipo), libros_(CarpetaLibros())
{
    Fija(this, QStringLiteral("frmAsistenteExportarLibro"), 7200, 5200);
    // Read by position through Const, so the order is fixed and new texts go at the end. Some are
    // used in pairs chosen by a condition: 3 and 4 for removing a folder or a file, 13 and 14 for
    // the window title, 15 and 16 for the word put into text 17.
    consts_ = {QString(),
               QStringLiteral("Asistente %1 (página %2)"),
               QString(),
               QStringLiteral("¿Desea eliminar la carpeta seleccionada de la lista de elementos a exportar?"),
               QStringLiteral("¿Desea eliminar el archivo seleccionado de la lista de elementos a exportar?"),
               QStringLiteral("Introduzca el nombre de la nueva carpeta."),
               QStringLiteral("Nueva carpeta"),
               QStringLiteral("No se pudo crear la carpeta %1. Compruebe que el nombre no contiene caracteres no "
                              "válidos, y que el dispositivo está listo y no está protegido contra escritura."),
               QStringLiteral("Introduzca la ruta de un recurso de red."),
               QStringLiteral("Conectar a recurso"),
               QStringLiteral("No se pudo realizar la conexión al recurso de red %1. Compruebe que tanto el nombre de "
                              "la máquina como el del recurso son correctos, y que la máquina remota está en "
                              "funcionamiento y conectada a la red."),
               QStringLiteral("Debe introducir un nombre para el paquete."),
               QStringLiteral("No se pudo cambiar a la unidad seleccionada. Compruebe que hay un disco insertado, que "
                              "la unidad esté recibiendo corriente, y que los cables estén correctamente conectados."),
               QStringLiteral("Exportar libro"),
               QStringLiteral("Exportar capítulo"),
               QStringLiteral("libro"),
               QStringLiteral("capítulo"),
               QStringLiteral("Este asistente le acompañará en el proceso de exportación del %1 seleccionado."),
               QStringLiteral("(carpeta)"),
               QStringLiteral("La carpeta %1 no existe. Escriba o elija una carpeta de este equipo.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmAsistenteExportarLibro"), consts_);

    // The panels share one rectangle and start hidden; MuestraPanel keeps one of them visible.
    // Their positions are the numbers that Siguiente and Anterior work with.
    for (int i = 0; i <= kUltimo; ++i) {
        paneles_[i] = new QWidget(this);
        paneles_[i]->setObjectName(QStringLiteral("picPanels(%1)").arg(i));
        paneles_[i]->setGeometry(0, Px(120), width(), Px(4300));
        paneles_[i]->hide();
    }
    // 0: the name
    Label1_ = Texto(paneles_[0], QString(), 120, 500);
    Label1_->setObjectName(QStringLiteral("Label1"));
    auto* l0 = Texto(paneles_[0],
                     QStringLiteral("&Proporcione un nombre para el paquete que se creará con los datos "
                                    "exportados."),
                     720, 500);
    txtTitulo_ = Caja(paneles_[0], QStringLiteral("txtTitulo"), 120, 1320, 6600);
    l0->setBuddy(txtTitulo_);
    // 1: the destination
    Texto(paneles_[1], QStringLiteral("Seleccione la carpeta en la que desea crear el paquete de exportación."), 120,
          400);
    txtCarpeta_ = Caja(paneles_[1], QStringLiteral("Dir1"), 120, 620, 6600);
    // Typed or chosen, the box is the folder.
    connect(txtCarpeta_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires for typing but not for setText, so this does not run when PonCarpeta
        // fills the box. Nothing is checked while typing; Siguiente does that on leaving the
        // panel.
        carpeta_ = t.trimmed();
        CalculaPaquete();
    });
    auto* examinar = Boton(paneles_[1], QStringLiteral("cmdExaminar"), QStringLiteral("&Examinar..."), 120, 1080, 1500);
    auto* red = Boton(paneles_[1], QStringLiteral("cmdRed"), QStringLiteral("&Red..."), 1740, 1080, 1500);
    auto* nueva = Boton(paneles_[1], QStringLiteral("cmdNuevaCarpeta"), QStringLiteral("Nue&va carpeta..."), 3360, 1080,
                        1500);
    connect(examinar, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::Examinar);
    connect(red, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::Red);
    connect(nueva, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::NuevaCarpeta);
    // 2: automatic or edited list
    Texto(paneles_[2],
          QStringLiteral("Junto con las páginas es necesario exportar los archivos de contenido (textos e imágenes). "
                         "Velmora Tutor puede, en la mayor parte de los casos, determinar correctamente los archivos "
                         "a exportar. Sin embargo, si está exportando un libro creado por usted mismo y no se ha "
                         "ajustado a la estructura de carpetas descrita en el manual de usuario, puede que sea "
                         "necesario indicarle a Velmora los archivos que se deben incluir en el paquete."),
          120, 1500);
    Texto(paneles_[2], QStringLiteral("¿Qué desea hacer?"), 1700, 300);
    optArchsAuto_ = new QRadioButton(QStringLiteral("&Dejar que Velmora determine la lista de archivos a exportar"),
                                     paneles_[2]);
    optArchsAuto_->setObjectName(QStringLiteral("optArchsAuto"));
    optArchsAuto_->setGeometry(Px(360), Px(2100), Px(6300), Px(300));
    optArchsAuto_->setChecked(true);
    optArchsMan_ = new QRadioButton(QStringLiteral("&Modificar la lista de archivos a exportar"), paneles_[2]);
    optArchsMan_->setObjectName(QStringLiteral("optArchsMan"));
    optArchsMan_->setGeometry(Px(360), Px(2460), Px(6300), Px(300));
    // 3: the list
    Texto(paneles_[3],
          QStringLiteral("Esta es la lista de elementos que se incluirán en el paquete. Revísela y añada o elimine "
                         "los archivos o carpetas necesarios. Si incluye una carpeta, se incluirán automáticamente "
                         "todos los archivos que estén dentro de ella, así como sus subcarpetas."),
          120, 900);
    lstDeps_ = new QListWidget(paneles_[3]);
    lstDeps_->setObjectName(QStringLiteral("lstDeps"));
    lstDeps_->setGeometry(Px(120), Px(1080), Px(5000), Px(3000));
    auto* addFile = Boton(paneles_[3], QStringLiteral("cmdAddFile"), QStringLiteral("Añadir &archivos..."), 5240, 1080,
                          1560);
    auto* addFolder = Boton(paneles_[3], QStringLiteral("cmdAddFolder"), QStringLiteral("Añadir ca&rpeta..."), 5240,
                            1560, 1560);
    cmdDelete_ = Boton(paneles_[3], QStringLiteral("cmdDelete"), QStringLiteral("&Eliminar..."), 5240, 2040, 1560);
    // Nothing is selected yet. From here on the button follows the selection, through the
    // connection below and again after rows are removed.
    cmdDelete_->setEnabled(false);
    connect(addFile, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::AñadirArchivos);
    connect(addFolder, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::AñadirCarpetaPedida);
    connect(cmdDelete_, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::Eliminar);
    connect(lstDeps_, &QListWidget::itemSelectionChanged, this,
            [this] { cmdDelete_->setEnabled(!lstDeps_->selectedItems().isEmpty()); });
    // 4: ready
    Texto(paneles_[4],
          QStringLiteral("El asistente ha terminado de recopilar toda la información necesaria para exportar el "
                         "elemento seleccionado."),
          120, 500);
    Texto(paneles_[4],
          QStringLiteral("Si lo desea, puede emplear los botones Anterior y Siguiente para volver a las páginas "
                         "anteriores y comprobar las opciones seleccionadas."),
          720, 500);
    Texto(paneles_[4], QStringLiteral("Presione el botón Finalizar para realizar la exportación."), 1320, 300);

    const int yb = 4560;
    cmdAyuda_ = Boton(this, QStringLiteral("cmdAyuda"), QStringLiteral("Ay&uda..."), 120, yb);
    cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 1440, yb);
    cmdAnterior_ = Boton(this, QStringLiteral("cmdAnterior"), QStringLiteral("< A&nterior"), 3000, yb);
    cmdSiguiente_ = Boton(this, QStringLiteral("cmdSiguiente"), QStringLiteral("&Siguiente >"), 4320, yb);
    cmdFinalizar_ = Boton(this, QStringLiteral("cmdFinalizar"), QStringLiteral("&Finalizar"), 5760, yb);
    // The form's height counted its frame: the button row must still fit
    // inside, with the margin it has on the left.
    setFixedSize(width(), std::max(height(), cmdAyuda_->geometry().bottom() + 1 + Px(120)));
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAnterior_, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::Anterior);
    connect(cmdSiguiente_, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::Siguiente);
    connect(cmdFinalizar_, &QPushButton::clicked, this, &FrmAsistenteExportarLibro::Finalizar);
    // The help has no topics: the button does nothing.

    ContextoUI::LocalizaFormulario(this);
    MuestraPanel(0);
    // A chapter export still needs the book's title, so the book's key is looked up from the
    // chapter. For chapter number 3 of a book titled Historia, the proposed name is "Historia -
    // Cap. 3"; for the whole book it is just "Historia".
    std::int32_t libro = indice_;
    if (tipo_ == 8)
        libro = CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), indice_);
    const QString titulo = CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro);
    setWindowTitle(Const(tipo_ == 8 ? 14 : 13));
    txtTitulo_->setText(tipo_ == 8 ? titulo + QStringLiteral(" - Cap. ")
                                         + N(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Num"), indice_))
                                   : titulo);
    // Const returns the stored text and the replacement is made on a copy, so consts_ keeps its
    // %1.
    Label1_->setText(QString(Const(17)).replace(QStringLiteral("%1"), Const(tipo_ == 8 ? 16 : 15)));
    // The package goes where the teacher keeps documents, never into the
    // program's own data folder.
    PonCarpeta(CarpetaPaquetesPropuesta());
    if (tipo_ == 8) {
        ReglaCapitulo(indice_);
    } else {
        // The chapter keys are read in full and the recordset is closed before ReglaCapitulo opens
        // one of its own, so the two are not open at once.
        std::vector<std::int32_t> caps;
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Capitulos where Libro = ") + N(indice_)
                                     + QStringLiteral(" order by Num;"));
        for (; !rs->Eof(); rs->MoveNext())
            caps.push_back(VarToLong(rs->Fields(QStringLiteral("Index"))->Value()));
        rs->CloseEx();
        for (std::int32_t c : caps)
            ReglaCapitulo(c);
    }
    // Called by Finalizar with the number of entries seen so far; returning false stops the walk.
    // The progress window is created on the first call and kept inside the lambda for the later
    // ones, and a shared_ptr lets the lambda be copied. A range of 0 to 0 makes a busy bar, since
    // the total is not known beforehand.
    Progreso = [this, dialogo = std::shared_ptr<QProgressDialog>()](int vistos) mutable {
        if (!dialogo) {
            dialogo = std::make_shared<QProgressDialog>(QString(), QStringLiteral("Cancelar"), 0, 0, this);
            dialogo->setWindowTitle(windowTitle());
            dialogo->setMinimumDuration(500);
        }
        dialogo->setLabelText(QStringLiteral("Archivos y carpetas examinados: %1").arg(vistos));
        dialogo->setValue(0);
        // Without this the Cancel button could not react, because the walk runs on the interface
        // thread.
        QApplication::processEvents();
        return !dialogo->wasCanceled();
    };
}

// Uses the chapter's first page, by Num, to find its content folder and adds that folder whole.
// Later pages are not looked at, so content they keep elsewhere has to be added by hand. A chapter
// with no pages, or whose first page is an address with "://", adds nothing.
void FrmAsistenteExportarLibro::ReglaCapitulo(std::int32_t capitulo)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Paginas where Capitulo = ") + N(capitulo)
                                 + QStringLiteral(" order by Num;"));
    QString url;
    const bool hay = !rs->Eof();
    if (hay)
        url = VarToStr(rs->Fields(QStringLiteral("URL"))->Value());
    rs->CloseEx();
    if (!hay || url.contains(QStringLiteral("://")))
        return;
    // A stored location may lead anywhere (a package made elsewhere): only a
    // folder inside the books folder is added by itself.
    const QString carpeta = Absoluta(CarpetaDeUbicacion(url));
    if (ClasificaUbicacion(url) == ClaseUbicacion::Direccion || !RutaDentroDeCarpeta(carpeta, libros_, Qt::CaseSensitive, true))
        return;
    AñadeCarpeta(carpeta);
}

// An empty path stands for the books folder itself. Other relative paths are resolved against
// libros_, and only a result classed as absolute is normalised; anything else is returned as it
// was resolved.
QString FrmAsistenteExportarLibro::Absoluta(const QString& ruta) const
{
    if (ruta.isEmpty())
        return QDir::cleanPath(libros_);
    const QString r = ResuelveUbicacion(RutaNativa(ruta), libros_);
    return ClasificaUbicacion(r) == ClaseUbicacion::Absoluta ? QDir::cleanPath(r) : r;
}

// Gives one spelling per place, so that duplicates can be found by comparing text: relative to
// libros_ for what lies inside it, full for the rest. Paths go through here before they are
// listed.
QString FrmAsistenteExportarLibro::Forma(const QString& ruta) const
{
    const QString a = Absoluta(ruta);
    if (ClasificaUbicacion(a) == ClaseUbicacion::Absoluta && RutaDentroDeCarpeta(a, libros_, Qt::CaseSensitive, true))
        return RutaRelativa(a, libros_);
    return a;
}

// "Arte", the separator and "(carpeta)" give "Arte". Text without a separator, as in a file row,
// comes back whole.
QString FrmAsistenteExportarLibro::RutaDeEntrada(const QString& texto)
{
    const int p = texto.indexOf(kSeparador);
    return p < 0 ? texto : texto.left(p);
}

QStringList FrmAsistenteExportarLibro::Entradas() const
{
    QStringList r;
    for (int i = 0; i < lstDeps_->count(); ++i)
        r << lstDeps_->item(i)->text();
    return r;
}

// Skips a file that is already listed or that lies inside a listed folder, because Finalizar will
// reach it by walking that folder. With the folder Arte in the list, Arte/mapa.jpg is not added.
// The folder test uses full paths, as the entries may be a mix of relative and full ones.
void FrmAsistenteExportarLibro::AñadeArchivo(const QString& ruta)
{
    const QString forma = Forma(ruta);
    const QString absoluta = Absoluta(forma);
    for (int i = 0; i < lstDeps_->count(); ++i) {
        const QListWidgetItem* e = lstDeps_->item(i);
        if (e->text() == forma)
            return;
        if (e->data(Qt::UserRole).toInt() == kEsCarpeta && RutaDentroDeCarpeta(absoluta, Absoluta(RutaDeEntrada(e->text())), Qt::CaseSensitive, true))
            return;
    }
    auto* e = new QListWidgetItem(forma);
    e->setData(Qt::UserRole, 0);
    lstDeps_->addItem(e);
}

// The opposite case of AñadeArchivo: once the folder is in, entries that lie inside it are
// redundant and are dropped. Adding Arte removes an earlier Arte/mapa.jpg. A folder already listed
// with the same text is left alone.
void FrmAsistenteExportarLibro::AñadeCarpeta(const QString& ruta)
{
    const QString forma = Forma(ruta);
    const QString texto = forma + kSeparador + Const(18);
    for (int i = 0; i < lstDeps_->count(); ++i)
        if (lstDeps_->item(i)->text() == texto)
            return;
    auto* nueva = new QListWidgetItem(texto);
    nueva->setData(Qt::UserRole, kEsCarpeta);
    lstDeps_->addItem(nueva);
    const QString absoluta = Absoluta(forma);
    // Goes backwards because takeItem moves the later rows up by one; going forwards, the row
    // after each removed one would be skipped.
    for (int i = lstDeps_->count() - 1; i >= 0; --i) {
        QListWidgetItem* e = lstDeps_->item(i);
        if (e == nueva)
            continue;
        const QString otra = Absoluta(RutaDeEntrada(e->text()));
        // The list gives up ownership of a taken item, so it must be deleted here. An entry for
        // the very same path is kept: only what lies below it goes.
        if (otra != absoluta && RutaDentroDeCarpeta(otra, absoluta, Qt::CaseSensitive, true))
            delete lstDeps_->takeItem(i);
    }
    // The selected row may have been one of those removed.
    cmdDelete_->setEnabled(!lstDeps_->selectedItems().isEmpty());
}

// Calling it with the current panel changes no panel and just sets the buttons again, which
// Finalizar relies on after a cancelled walk. Siguiente and Finalizar are enabled in turn: the
// second only on the last panel, and the Enter key follows whichever is active.
void FrmAsistenteExportarLibro::MuestraPanel(int n)
{
    if (n != panel_) {
        paneles_[n]->show();
        paneles_[n]->setFocus();
        // On the first call there is no earlier panel to hide. panel_ changes last because until
        // then it still names the old one.
        if (panel_ >= 0)
            paneles_[panel_]->hide();
        panel_ = n;
    }
    cmdAnterior_->setEnabled(panel_ > 0);
    cmdSiguiente_->setEnabled(panel_ < kUltimo);
    cmdFinalizar_->setEnabled(!cmdSiguiente_->isEnabled());
    cmdSiguiente_->setDefault(cmdSiguiente_->isEnabled());
    cmdFinalizar_->setDefault(!cmdSiguiente_->isEnabled());
    // The keyboard lands on the panel's own controls, not on the panel: the
    // option chosen, else its first box or button.
    if (panel_ == 0) {
        txtTitulo_->setFocus();
    } else if (panel_ == 3) {
        lstDeps_->setFocus();
    } else if (panel_ == 2) {
        (optArchsMan_->isChecked() ? optArchsMan_ : optArchsAuto_)->setFocus();
    } else {
        // Reached for the destination and the closing panel. isHidden is true only for a control
        // hidden itself, not for one whose window is yet to be shown. The closing panel holds just
        // labels, so the loop finds nothing there.
        for (QWidget* w : paneles_[panel_]->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
                w->setFocus();
                break;
            }
    }
}

// With the folder /docs and the name Historia the package is /docs/Historia.pkg. It depends on two
// values, so it must run again after either one changes: the folder calls it at once, the name
// when Siguiente leaves the first panel.
void FrmAsistenteExportarLibro::CalculaPaquete()
{
    paquete_ = UneRuta(carpeta_, txtTitulo_->text() + QStringLiteral(".pkg"));
}

void FrmAsistenteExportarLibro::PonCarpeta(const QString& carpeta)
{
    // setText does not trigger the textEdited handler, so the folder and the package path have to
    // be updated here.
    carpeta_ = carpeta;
    txtCarpeta_->setText(carpeta);
    CalculaPaquete();
}

void FrmAsistenteExportarLibro::Siguiente()
{
    // The name becomes the package's file name, so an empty one stops here, with the focus back on
    // its box.
    if (panel_ == 0) {
        if (txtTitulo_->text().isEmpty()) {
            Mensaje(Const(11), 64, windowTitle());
            txtTitulo_->setFocus();
            return;
        }
        CalculaPaquete();
    }
    // A relative path is refused before the folder is looked up, since it would otherwise be
    // resolved against the program's working directory. The text is then selected so that typing
    // replaces it.
    if (panel_ == 1 && (!QDir::isAbsolutePath(carpeta_) || !QFileInfo(carpeta_).isDir())) {
        Mensaje(QString(Const(19)).replace(QStringLiteral("%1"), carpeta_), 64, windowTitle());
        txtCarpeta_->setFocus();
        txtCarpeta_->selectAll();
        return;
    }
    // Letting the program decide skips the list panel: 2 goes to 4, while the manual option goes
    // from 2 to 3. The list is already filled in both cases, and Finalizar uses it either way.
    if (panel_ == 2)
        MuestraPanel(optArchsMan_->isChecked() ? 3 : 4);
    else if (panel_ < kUltimo)
        MuestraPanel(panel_ + 1);
}

void FrmAsistenteExportarLibro::Anterior()
{
    // Mirrors the jump in Siguiente: the last panel returns to 3 if the list was edited by hand,
    // else to 2.
    if (panel_ == 4)
        MuestraPanel(optArchsMan_->isChecked() ? 3 : 2);
    else if (panel_ > 0)
        MuestraPanel(panel_ - 1);
}

void FrmAsistenteExportarLibro::Examinar()
{
    Peticion p;
    p.tipo = TipoPeticion::Carpeta;
    p.titulo = windowTitle();
    p.mensaje = QStringLiteral("Seleccione la carpeta en la que desea crear el paquete de exportación.");
    p.valor = carpeta_;
    p.dueño = this;
    // A cancelled request converts to an empty string, and the folder stays as it was.
    const QString r = Pregunta(p).toString();
    if (!r.isEmpty())
        PonCarpeta(r);
}

void FrmAsistenteExportarLibro::Red()
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = Const(8);
    p.titulo = Const(9);
    p.dueño = this;
    const QString r = Pregunta(p).toString();
    if (r.isEmpty())
        return;
    // The path as typed: letter case matters here.
    const QString ruta = RutaNativa(r);
    // The path must be absolute and must already exist as a folder. The message quotes what was
    // typed, not the converted form.
    if (ClasificaUbicacion(ruta) != ClaseUbicacion::Absoluta || !ExisteCarpeta(ruta)) {
        Mensaje(QString(Const(10)).replace(QStringLiteral("%1"), r), 16, windowTitle());
        return;
    }
    PonCarpeta(QDir::cleanPath(ruta));
}

void FrmAsistenteExportarLibro::NuevaCarpeta()
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = Const(5);
    p.titulo = Const(6);
    p.valor = Const(6);
    p.dueño = this;
    const QString nombre = Pregunta(p).toString();
    if (nombre.isEmpty())
        return;
    // One new folder inside the one shown: a name that is a path, or that
    // names the folder itself or its parent, is no folder name.
    const bool valido = LimpiaNombreArchivo(nombre) == nombre;
    // A name is accepted only if cleaning it changes nothing. The test comes first, so a refused
    // name never reaches the disk. mkdir makes a single level and also fails if the folder already
    // exists, which gives the same message.
    if (!valido || !QDir(carpeta_).mkdir(nombre)) {
        Mensaje(QString(Const(7)).replace(QStringLiteral("%1"), nombre), 64, windowTitle());
        return;
    }
    // The new folder becomes the destination, so making another one next would nest it inside this
    // one.
    PonCarpeta(UneRuta(carpeta_, nombre));
}

void FrmAsistenteExportarLibro::AñadirArchivos()
{
    Peticion p;
    p.tipo = TipoPeticion::Archivo;
    p.titulo = QStringLiteral("Seleccionar archivo");
    p.valor = libros_;
    // Takes the second of the pieces separated by bars: from "A|x|B|y" it would take "x".
    p.opciones = QStringList{frmEditaPagina::kFiltro.section(u'|', 1, 1)};
    p.extra = {{QStringLiteral("filtro"), frmEditaPagina::kFiltro}, {QStringLiteral("varios"), true}};
    p.dueño = this;
    const QVariant r = Pregunta(p);
    // The answer may be a list or a single text. A cancel ends up as a list with one empty text,
    // which the loop skips.
    const QStringList archivos =
        r.typeId() == QMetaType::QStringList ? r.toStringList() : QStringList{r.toString()};
    for (const QString& a : archivos)
        if (!a.isEmpty())
            AñadeArchivo(a);
}

void FrmAsistenteExportarLibro::AñadirCarpetaPedida()
{
    Peticion p;
    p.tipo = TipoPeticion::Carpeta;
    p.titulo = QStringLiteral("Añadir carpeta");
    p.mensaje = QStringLiteral("Seleccione la carpeta y pulse Aceptar.");
    p.valor = libros_;
    p.dueño = this;
    const QString r = Pregunta(p).toString();
    if (!r.isEmpty())
        AñadeCarpeta(r);
}

// Removes the entry from the list only; nothing on disk is touched.
void FrmAsistenteExportarLibro::Eliminar()
{
    const auto sel = lstDeps_->selectedItems();
    if (sel.isEmpty())
        return;
    QListWidgetItem* e = sel.first();
    const bool carpeta = e->data(Qt::UserRole).toInt() == kEsCarpeta;
    if (Mensaje(Const(carpeta ? 3 : 4), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, windowTitle()) != RespuestaMsg::Si)
        return;
    // takeItem hands the item over to the caller, hence the delete.
    delete lstDeps_->takeItem(lstDeps_->row(e));
    cmdDelete_->setEnabled(!lstDeps_->selectedItems().isEmpty());
}

void FrmAsistenteExportarLibro::Finalizar()
{
    struct Entrada {
        QString ruta;
        bool carpeta;
    };
    std::vector<Entrada> trabajo;
    for (int i = 0; i < lstDeps_->count(); ++i) {
        const QListWidgetItem* e = lstDeps_->item(i);
        const bool carpeta = e->data(Qt::UserRole).toInt() == kEsCarpeta;
        trabajo.push_back({carpeta ? RutaDeEntrada(e->text()) : e->text(), carpeta});
    }
    // Progreso handles events during the walk, so these buttons are blocked to stop the dialog
    // from being closed, moved back or finished a second time meanwhile.
    cmdFinalizar_->setEnabled(false);
    cmdAnterior_->setEnabled(false);
    cmdCancelar_->setEnabled(false);
    QStringList respuesta;
    int vistos = 0;
    bool seguir = true;
    // The vector grows inside the loop, so it is read by position and its size is checked on each
    // turn. An iterator or reference kept across a push_back could be left dangling.
    for (std::size_t i = 0; i < trabajo.size() && seguir; ++i) {
        const QString ruta = Absoluta(trabajo[i].ruta);
        if (!trabajo[i].carpeta) {
            respuesta << ruta;
            continue;
        }
        // Hidden entries are not listed, and a link to a folder is not
        // followed, so a loop of links cannot make this run for ever.
        const QFileInfoList hijos =
            QDir(ruta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
        for (const QFileInfo& h : hijos) {
            if (h.isDir()) {
                // The test on the dot also leaves out such folders on systems where a leading dot
                // does not make them hidden.
                if (!h.isSymLink() && !h.fileName().startsWith(u'.'))
                    trabajo.push_back({h.absoluteFilePath(), true});
            } else {
                respuesta << UneRuta(ruta, h.fileName());
            }
            // The count runs over all folders together and includes those not followed. With 120
            // entries Progreso is called twice, at 50 and at 100; with fewer than 50 it is not
            // called.
            if (++vistos % 50 == 0 && Progreso && !Progreso(vistos)) {
                seguir = false;
                break;
            }
        }
    }
    cmdCancelar_->setEnabled(true);
    // A stopped walk drops the partial result: archivos_ and cancelado_ stay as they were and the
    // wizard remains on the same panel, with its buttons set again.
    if (!seguir) {
        MuestraPanel(panel_);
        cmdAnterior_->setEnabled(true);
        return;
    }
    cmdFinalizar_->setEnabled(true);
    // Both are set before accept because the registered handler reads them as soon as exec
    // returns.
    archivos_ = respuesta;
    cancelado_ = false;
    accept();
}

void RegistraAsistenteExportarLibro()
{
    RegistraDialogo(TipoPeticion::AsistenteExportarLibro, [](const Peticion& p) -> QVariant {
        std::unique_ptr<FrmAsistenteExportarLibro> f;
        // The constructor already queries the database, so it runs inside Protegido. If that
        // reports failure there is no dialog to show, and the empty answer reaches Mostrar just as
        // a cancel would. The pointer is declared outside because the dialog has to outlive the
        // inner lambda.
        if (!Protegido(p.titulo, [&] {
                f = std::make_unique<FrmAsistenteExportarLibro>(p.extra.value(QStringLiteral("indice")).toInt(),
                                                                p.extra.value(QStringLiteral("tipo")).toInt(),
                                                                DueñoDeAviso(p));
            }))
            return {};
        f->exec();
        if (f->Cancelado())
            return {};
        // Mostrar reads these same two keys, so they must be changed together.
        return QVariantMap{{QStringLiteral("paquete"), f->Paquete()}, {QStringLiteral("archivos"), f->Archivos()}};
    });
}
