/*
 * Adds a page to a book chapter or changes the number, location and notes of an existing one.
 * Nuevo and Editar send the same request type through Pregunta, and the page index in it picks the
 * mode: 0 adds, another value edits. The handler at the end builds the dialog, whose constructor
 * loads or proposes the values and whose Aceptar checks them and writes the row. The answer
 * differs by mode: the new page's index or 0, against a cancelled flag. Locations are kept in a
 * stored form and shown resolved against the books folder.
 */
#include "media/frmEditaPagina.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/DatosLibros.h"
#include "media/FormasLibros.h"
#include "media/UbicacionPagina.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QPlainTextEdit>

using namespace Libros;

// Alternates a description and its patterns, separated by "|". SeleccionaArchivo picks the
// patterns of the first pair by position, so that pair should stay the broadest.
const QString frmEditaPagina::kFiltro =
    QStringLiteral("Todos los formatos soportados|*.htm*;*.gif;*.jpg;*.png;*.bmp|Imágenes|*.gif;*.jpg;*.png;*.bmp|"
                   "Páginas web|*.htm*|Todos los archivos|*");

namespace {
QString N(std::int32_t n)
{
    return QString::number(n);
}
// Limit for the stored form of the location, not for what the box shows. The texts of messages 9
// and 10 quote the same figure and have to follow a change.
constexpr int kLargoURL = 80;
}

std::int32_t frmEditaPagina::Nuevo(std::int32_t capitulo)
{
    Peticion p;
    p.tipo = TipoPeticion::EditaPagina;
    p.titulo = QStringLiteral("Nueva página");
    // Index 0 asks for a new page, so the chapter must be handed in; Editar leaves it out because
    // the page's row holds it.
    p.extra = {{QStringLiteral("indice"), 0}, {QStringLiteral("capitulo"), capitulo}};
    const QVariant r = Pregunta(p);
    return r.isNull() ? 0 : r.toInt();
}

bool frmEditaPagina::Editar(std::int32_t pagina)
{
    Peticion p;
    p.tipo = TipoPeticion::EditaPagina;
    p.titulo = QStringLiteral("Propiedades de la página");
    p.extra = {{QStringLiteral("indice"), pagina}};
    const QVariant r = Pregunta(p);
    // True means cancelled. The null test matters: a null QVariant converts to false, which would
    // read as an accepted change.
    return r.isNull() ? true : r.toBool();
}

FrmEditaPagina::FrmEditaPagina(std::int32_t pagina, std::int32_t capitulo, QWidget* dueño)
    : QDialog(dueño), modo_(pagina ? 2 : 1), indice_(pagina), capitulo_(capitulo)
{
    Fija(this, QStringLiteral("frmEditaPagina"), 7200, 4400);
    // Avisa and the caption pick these by position, so the order is fixed. 6 and 7 carry %1 for
    // the chapter and %2 for the book; 9 and 10 tell a too long location outside the books folder
    // from one inside.
    consts_ = {QString(),
               QStringLiteral("Propiedades de la página"),
               QStringLiteral("Nueva página"),
               QStringLiteral("Debe introducir el número de la página."),
               QStringLiteral("El número de página introducido no es correcto. Sólo se permiten dígitos, no letras o "
                              "números romanos."),
               QStringLiteral("El número de página debe estar entre 1 y 999."),
               QStringLiteral("Ya existe una página con este número en el capítulo \"%1\" del libro \"%2\". "
                              "Especifique otro número para la página."),
               QStringLiteral("Ya existe otra página con este número en el capítulo \"%1\" del libro \"%2\". "
                              "Especifique otro número para la página."),
               QStringLiteral("Debe indicar el archivo o la URL correspondiente a la página."),
               QStringLiteral("La ruta del archivo o la URL asociada a la página está limitada a un máximo de 80 "
                              "caracteres. Para solucionar el problema, mueva el archivo a una localización cuya ruta "
                              "sea más corta, o sitúe el archivo dentro de la carpeta Libros de Velmora Tutor."),
               QStringLiteral("La ruta del archivo asociado a la página está limitada a un máximo de 80 caracteres. "
                              "Para solucionar el problema, reduzca el número de carpetas anidadas presentes dentro "
                              "de la carpeta Libros de Velmora Tutor.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaPagina"), consts_);
    Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Libro:"), 120, 160);
    lblLibro_ = Etiqueta(this, QStringLiteral("lblLibro"), QStringLiteral("(Libro)"), 1080, 160, 4400);
    Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Capítulo:"), 120, 480);
    lblCap_ = Etiqueta(this, QStringLiteral("lblCap"), QStringLiteral("(Capítulo)"), 1080, 480, 4400);
    auto* l3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("&Número:"), 120, 880);
    txtNum_ = Caja(this, QStringLiteral("txtNum"), 1080, 840, 700, 3);
    auto* l4 = Etiqueta(this, QStringLiteral("Label4"), QStringLiteral("A&rchivo:"), 120, 1280);
    txtURL_ = Caja(this, QStringLiteral("txtURL"), 1080, 1240, 4080);
    cmdSelArch_ = new QPushButton(QStringLiteral("..."), this);
    cmdSelArch_->setObjectName(QStringLiteral("cmdSelArch"));
    cmdSelArch_->setToolTip(QStringLiteral("Seleccionar archivo"));
    cmdSelArch_->setAutoDefault(false);
    cmdSelArch_->setGeometry(txtURL_->geometry().right() + 1, txtURL_->y(), txtURL_->height(), txtURL_->height());
    auto* pista = Etiqueta(this, QStringLiteral("Label6"),
                           QStringLiteral("En lugar de la ruta de un archivo puede escribir la dirección de una página "
                                          "web de Internet o de una intranet, por ejemplo "
                                          "http://servidor/libros/pagina.htm"),
                           1080, 1600, 4400);
    pista->setWordWrap(true);
    pista->resize(Medios::Px(4400), Medios::Px(660));
    auto* l5 = Etiqueta(this, QStringLiteral("Label5"), QStringLiteral("N&otas:"), 120, 2360);
    txtNotas_ = new QPlainTextEdit(this);
    txtNotas_->setObjectName(QStringLiteral("txtNotas"));
    txtNotas_->setTabChangesFocus(true);
    txtNotas_->setGeometry(Medios::Px(1080), Medios::Px(2320), Medios::Px(4400), Medios::Px(1440));
    l3->setBuddy(txtNum_);
    l4->setBuddy(txtURL_);
    l5->setBuddy(txtNotas_);
    cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 5760, 120);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 5760, 600);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // Aceptar reads and writes the database, so it runs inside Protegido with the window's
    // caption, as the construction of the dialog does in the handler.
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Aceptar(); }); });
    connect(cmdSelArch_, &QPushButton::clicked, this, &FrmEditaPagina::SeleccionaArchivo);
    ContextoUI::LocalizaFormulario(this);
    // The numbers cross over: editing takes entry 1 and adding takes entry 2. It comes after
    // LocalizaFormulario so that the caption of the mode stays.
    setWindowTitle(consts_.value(modo_ == 2 ? 1 : 2));
    if (modo_ == 2) {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Paginas where Index = ") + N(indice_) + u';');
        if (!rs->Eof()) {
            txtNum_->setText(N(VarToLong(rs->Fields(QStringLiteral("Num"))->Value())));
            // The counterpart of UbicacionGuardada in Aceptar: the row's location is resolved for
            // display and turned back into its stored form on saving.
            txtURL_->setText(ResuelveUbicacion(VarToStr(rs->Fields(QStringLiteral("URL"))->Value()), CarpetaLibros()));
            txtNotas_->setPlainText(VarToStr(rs->Fields(QStringLiteral("Notas"))->Value()));
            // The request for an edit brings no chapter, so it is taken from the row. The labels
            // below and the duplicate check in Aceptar depend on it.
            capitulo_ = VarToLong(rs->Fields(QStringLiteral("Capitulo"))->Value());
        }
        rs->CloseEx();
    } else {
        // Proposes the number after the chapter's last one, so 7 gives 8. It is only a suggestion:
        // Aceptar checks the box again whatever it holds.
        txtNum_->setText(N(UltimoValorOrdenado(QStringLiteral("select * from Paginas where Capitulo = ") + N(capitulo_)
                                                   + u';',
                                               QStringLiteral("Num"), 0)
                           + 1));
    }
    // Looked up after the branches, since in an edit capitulo_ is known only once the page's row
    // has been read.
    const std::int32_t libro = CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), capitulo_);
    lblLibro_->setText(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro));
    lblCap_->setText(CampoTexto(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), capitulo_));
}

void FrmEditaPagina::Avisa(int n, QWidget* foco)
{
    QString t = consts_.value(n);
    // Only these two messages name the chapter and the book. The titles come from the labels,
    // already filled by the constructor before any notice can appear.
    if (n == 6 || n == 7)
        t = t.replace(QStringLiteral("%1"), lblCap_->text()).replace(QStringLiteral("%2"), lblLibro_->text());
    Mensaje(t, 64, windowTitle());
    foco->setFocus();
}

// Checks number, range, duplicate, location and length in that order and stops at the first
// failure, leaving the dialog open with the focus on the box at fault. Nothing is written until
// all of them have passed.
void FrmEditaPagina::Aceptar()
{
    int num = 0;
    switch (LeeNumero(txtNum_->text(), num)) {
    case Numero::Vacio: return Avisa(3, txtNum_);
    case Numero::NoEsNumero: return Avisa(4, txtNum_);
    case Numero::Valido: break;
    }
    if (num < 1 || num > 999)
        return Avisa(5, txtNum_);
    cDatabase& bd = BD();
    {
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Paginas where Capitulo = ") + N(capitulo_)
                                   + QStringLiteral(" and Num = ") + N(num) + u';');
        const bool hay = !rs->Eof();
        // In an edit the query also finds the page itself. Page 12 keeping number 3 gives hay true
        // but otra false and passes; a different page with number 3 is refused with message 7. For
        // a new page any row found is a clash.
        const bool otra = hay && VarToLong(rs->Fields(QStringLiteral("Index"))->Value()) != indice_;
        // Closed before the tests below, which may leave the method.
        rs->CloseEx();
        if (modo_ == 1 && hay)
            return Avisa(6, txtNum_);
        if (modo_ == 2 && otra)
            return Avisa(7, txtNum_);
    }
    if (txtURL_->text().isEmpty())
        return Avisa(8, txtURL_);
    bool relativa = false;
    const QString url = UbicacionGuardada(txtURL_->text(), CarpetaLibros(), &relativa);
    // Measured after the conversion, as that is the text that goes into the row: 80 characters
    // pass, 81 do not. relativa chooses the advice that fits, 10 for a location under the books
    // folder and 9 for the rest.
    if (url.size() > kLargoURL)
        return Avisa(relativa ? 10 : 9, txtURL_);
    // A new page depends on its chapter's row, an edit on the page's own. If SigueFila answers
    // false the dialog closes as cancelled without writing.
    if (!SigueFila(modo_ == 1 ? FilaLibro::Capitulo : FilaLibro::Pagina, modo_ == 1 ? capitulo_ : indice_,
                   windowTitle()))
        return reject();
    const QString notas = txtNotas_->toPlainText();
    // The fields common to both modes, set in one place. The chapter, creator and code are set for
    // a new page only, so an edit leaves them alone.
    auto rellena = [&](cRecordset& rs) {
        rs.Fields(QStringLiteral("Num"))->Value(num);
        rs.Fields(QStringLiteral("URL"))->Value(url);
        rs.Fields(QStringLiteral("Notas"))->Value(notas);
    };
    if (modo_ == 1) {
        const std::int32_t creador = ContextoDatos().creadorPropio;
        // A condition meant to match no row: the recordset serves just to add one.
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Paginas where Index = -1;"));
        rs->AddNew();
        rellena(*rs);
        rs->Fields(QStringLiteral("Capitulo"))->Value(capitulo_);
        rs->Fields(QStringLiteral("Creador"))->Value(creador);
        // Codes are counted per creator: the next one follows the highest that UltimoCodigo
        // reports for creadorPropio.
        rs->Fields(QStringLiteral("Cod"))->Value(UltimoCodigo(QStringLiteral("Paginas"), creador) + 1);
        rs->Update();
        // Moves to the row just added, so that the Index read next is the new page's. The handler
        // returns that value to Nuevo.
        rs->Bookmark(rs->LastModified());
        indice_ = rs->Fields(QStringLiteral("Index"))->Value().toInt();
        rs->CloseEx();
    } else {
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Paginas where Index = ") + N(indice_) + u';');
        rs->Edit();
        rellena(*rs);
        rs->Update();
        rs->CloseEx();
    }
    // Reached only after the write, so an error on the way there does not count as an accepted
    // dialog.
    cancelado_ = false;
    accept();
}

void FrmEditaPagina::SeleccionaArchivo()
{
    Peticion p;
    p.tipo = TipoPeticion::Archivo;
    p.titulo = QStringLiteral("Seleccionar archivo");
    // The dialog starts from the current location, or from the books folder while the box is
    // empty.
    p.valor = txtURL_->text().isEmpty() ? CarpetaLibros() : txtURL_->text();
    // The prompt takes the patterns of the first entry; the whole filter
    // goes along for a prompt that shows all of its entries.
    p.opciones = QStringList{frmEditaPagina::kFiltro.section(u'|', 1, 1)};
    p.extra = {{QStringLiteral("filtro"), frmEditaPagina::kFiltro}};
    p.dueño = this;
    const QString r = Pregunta(p).toString();
    // An empty answer, as from a cancelled prompt, leaves the typed location in place.
    if (!r.isEmpty())
        txtURL_->setText(r);
    txtURL_->setFocus();
}

void RegistraDialogoPagina()
{
    RegistraDialogo(TipoPeticion::EditaPagina, [](const Peticion& p) -> QVariant {
        const std::int32_t indice = p.extra.value(QStringLiteral("indice")).toInt();
        const std::int32_t capitulo = p.extra.value(QStringLiteral("capitulo")).toInt();
        std::unique_ptr<FrmEditaPagina> f;
        // The constructor queries the database, so it too runs under Protegido; the pointer lets
        // the dialog outlive the lambda that creates it. If that fails, the answer is the one for
        // a cancel: true for an edit, 0 for a new page.
        if (!Protegido(p.titulo, [&] { f = std::make_unique<FrmEditaPagina>(indice, capitulo, DueñoDeAviso(p)); }))
            return indice ? QVariant(true) : QVariant(0);
        f->exec();
        // The type of the answer follows the mode, as Editar reads a bool and Nuevo an integer.
        // Sending true for a cancelled new page would be read by Nuevo as page 1.
        return indice ? QVariant(f->Cancelado()) : QVariant(f->Cancelado() ? 0 : f->Indice());
    });
}
