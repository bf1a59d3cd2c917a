/*
 * Creates and edits books and chapters through request-driven dialogs. Nuevo and Editar pack their
 * arguments into a Peticion; the handlers set up by RegistraDialogosLibros build the form, run it
 * and turn Cancelado and Indice into the answer. In both forms modo_ is 1 for a new row and 2 for
 * an existing one, the constructor loads texts and values, and Aceptar checks the input step by
 * step, stopping at the first failure through Avisa. Just before writing to an existing row, or
 * under a book, it asks SigueFila whether that row is still there. cancelado_ turns false after
 * the row is stored, so every other way out counts as cancelled.
 */
#include "media/DialogosLibros.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "media/DatosLibros.h"
#include "media/FormasLibros.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

using namespace Libros;

namespace {
QString N(std::int32_t n)
{
    return QString::number(n);
}

QVariant Pide(const QString& tipo, const QString& titulo, const QVariantMap& extra)
{
    Peticion p;
    p.tipo = tipo;
    p.titulo = titulo;
    p.extra = extra;
    return Pregunta(p);
}

// Gives the caller both buttons through the references. Cancelar goes straight to reject, while
// the click on Aceptar is left to the form, which has to validate first.
void Botones(QDialog* d, QPushButton*& aceptar, QPushButton*& cancelar, int x, int y)
{
    aceptar = Boton(d, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), x, y);
    aceptar->setDefault(true);
    cancelar = Boton(d, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), x, y + 480);
    QObject::connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
}

// Stores a new row of one of the books tables with this installation's
// identity; gives its Index.
template <class F>
std::int32_t NuevaFila(const QString& tabla, F&& rellena)
{
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // The condition is meant to match no row: AddNew needs the table's columns, not its contents.
    auto rs = BD().OpenRecordset(QStringLiteral("select * from ") + tabla + QStringLiteral(" where Index = -1;"));
    rs->AddNew();
    // The caller's fields go in first, so Creador and Cod, set afterwards, hold whatever rellena
    // wrote.
    rellena(*rs);
    rs->Fields(QStringLiteral("Creador"))->Value(creador);
    // Codes count up per table and creator: if the last one is 41, this row gets 42.
    rs->Fields(QStringLiteral("Cod"))->Value(UltimoCodigo(tabla, creador) + 1);
    rs->Update();
    // The key is known once the row is stored, so the recordset moves to the row just written
    // before Index is read.
    rs->Bookmark(rs->LastModified());
    const std::int32_t indice = rs->Fields(QStringLiteral("Index"))->Value().toInt();
    rs->CloseEx();
    return indice;
}
}

std::int32_t frmEditaLibro::Nuevo()
{
    const QVariant r = Pide(TipoPeticion::EditaLibro, QStringLiteral("Nuevo libro"), {{QStringLiteral("indice"), 0}});
    // No answer counts as cancelled, and 0 says so because it stands for no row.
    return r.isNull() ? 0 : r.toInt();
}

bool frmEditaLibro::Editar(std::int32_t libro)
{
    const QVariant r =
        Pide(TipoPeticion::EditaLibro, QStringLiteral("Propiedades del libro"), {{QStringLiteral("indice"), libro}});
    // True means cancelled, so a request without an answer tells the caller that nothing changed.
    return r.isNull() ? true : r.toBool();
}

std::int32_t frmEditaCapitulo::Nuevo(std::int32_t libro)
{
    const QVariant r = Pide(TipoPeticion::EditaCapitulo, QStringLiteral("Nuevo capítulo"),
                            {{QStringLiteral("indice"), 0}, {QStringLiteral("libro"), libro}});
    return r.isNull() ? 0 : r.toInt();
}

bool frmEditaCapitulo::Editar(std::int32_t capitulo)
{
    // No "libro" is sent: the handler reads it as 0 and the form takes the book from the chapter's
    // row.
    const QVariant r = Pide(TipoPeticion::EditaCapitulo, QStringLiteral("Propiedades del capítulo"),
                            {{QStringLiteral("indice"), capitulo}});
    return r.isNull() ? true : r.toBool();
}

// --- book

FrmEditaLibro::FrmEditaLibro(std::int32_t libro, QWidget* dueño)
    : QDialog(dueño), modo_(libro ? 2 : 1), indice_(libro)
{
    Fija(this, QStringLiteral("frmEditaLibro"), 6000, 1900);
    // The position is the message number given to Avisa: 1 and 2 are window titles, 3 and 4
    // warnings. Entry 0 is a filler that lets the numbers start at 1, so the order must stay.
    consts_ = {QString(),
               QStringLiteral("Propiedades del libro"),
               QStringLiteral("Nuevo libro"),
               QStringLiteral("Debe introducir el título del libro."),
               QStringLiteral("Ya existe un libro con el título especificado. Especifique otro título para el libro.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaLibro"), consts_);
    auto* l1 = Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("&Título:"), 120, 160);
    auto* l2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("A&utor:"), 120, 560);
    auto* l3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("&Editorial:"), 120, 960);
    txtTitulo_ = Caja(this, QStringLiteral("txtTitulo"), 1080, 120, 3300, 50);
    txtAutor_ = Caja(this, QStringLiteral("txtAutor"), 1080, 520, 3300, 50);
    txtEditorial_ = Caja(this, QStringLiteral("txtEditorial"), 1080, 920, 3300, 50);
    l1->setBuddy(txtTitulo_);
    l2->setBuddy(txtAutor_);
    l3->setBuddy(txtEditorial_);
    Botones(this, cmdAceptar_, cmdCancelar_, 4560, 120);
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Aceptar(); }); });
    ContextoUI::LocalizaFormulario(this);
    // Set after LocalizaFormulario, so the title that fits the mode is the one that stays.
    setWindowTitle(consts_.value(modo_ == 2 ? 1 : 2));
    if (modo_ == 2) {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Libros where Index = ") + N(indice_) + u';');
        // If the row is already gone the boxes stay empty, and SigueFila in Aceptar stops any
        // later save.
        if (!rs->Eof()) {
            tituloCargado_ = VarToStr(rs->Fields(QStringLiteral("Titulo"))->Value());
            txtTitulo_->setText(tituloCargado_);
            txtAutor_->setText(VarToStr(rs->Fields(QStringLiteral("Autor"))->Value()));
            txtEditorial_->setText(VarToStr(rs->Fields(QStringLiteral("Editorial"))->Value()));
        }
        rs->CloseEx();
    }
}

void FrmEditaLibro::Avisa(int n, QWidget* foco)
{
    Mensaje(consts_.value(n), 64, windowTitle());
    foco->setFocus();
}

void FrmEditaLibro::Aceptar()
{
    const QString titulo = txtTitulo_->text();
    // Trimming serves the test alone; the title is stored as typed, leading blanks included.
    if (titulo.trimmed().isEmpty())
        return Avisa(3, txtTitulo_);
    // An unchanged title would find its own row and be refused, so the lookup runs when more than
    // letter case differs: "Física" to "FÍSICA" skips it. For a new book tituloCargado_ is empty,
    // so a typed title is looked up.
    if (titulo.compare(tituloCargado_, Qt::CaseInsensitive) != 0
        && IndicePorNombre(QStringLiteral("Libros"), QStringLiteral("Titulo"), titulo) != 0)
        return Avisa(4, txtTitulo_);
    auto rellena = [this, &titulo](cRecordset& rs) {
        rs.Fields(QStringLiteral("Titulo"))->Value(titulo);
        rs.Fields(QStringLiteral("Autor"))->Value(txtAutor_->text());
        rs.Fields(QStringLiteral("Editorial"))->Value(txtEditorial_->text());
    };
    if (modo_ == 1) {
        indice_ = NuevaFila(QStringLiteral("Libros"), rellena);
    } else {
        // Checked before Edit, which needs a current record. Rejecting leaves cancelado_ true, so
        // the caller sees a cancelled edit.
        if (!SigueFila(FilaLibro::Libro, indice_, windowTitle()))
            return reject();
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Libros where Index = ") + N(indice_) + u';');
        rs->Edit();
        rellena(*rs);
        rs->Update();
        rs->CloseEx();
    }
    cancelado_ = false;
    accept();
}

// --- chapter

FrmEditaCapitulo::FrmEditaCapitulo(std::int32_t capitulo, std::int32_t libro, QWidget* dueño)
    : QDialog(dueño), modo_(capitulo ? 2 : 1), indice_(capitulo), libro_(libro)
{
    Fija(this, QStringLiteral("frmEditaCapitulo"), 6000, 1900);
    consts_ = {QString(),
               QStringLiteral("Propiedades del capítulo"),
               QStringLiteral("Nuevo capítulo"),
               QStringLiteral("Debe introducir el número del capítulo."),
               QStringLiteral("El número de capítulo introducido no es correcto. Sólo se permiten dígitos, no letras "
                              "o números romanos."),
               QStringLiteral("El número de capítulo debe estar entre 1 y 99."),
               QStringLiteral("Ya existe un capítulo con este número en el libro \"%1\". Especifique otro número "
                              "para el capítulo."),
               QStringLiteral("Debe introducir el título del capítulo."),
               QStringLiteral("Ya existe un capítulo con este título en el libro \"%1\". Especifique otro título "
                              "para el capítulo.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaCapitulo"), consts_);
    Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Libro:"), 120, 160);
    lblLibro_ = Etiqueta(this, QStringLiteral("lblLibro"), QString(), 1080, 160, 3300);
    auto* l2 = Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("&Número:"), 120, 560);
    auto* l3 = Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("&Título:"), 120, 960);
    txtNum_ = Caja(this, QStringLiteral("txtNum"), 1080, 520, 600, 2);
    txtTitulo_ = Caja(this, QStringLiteral("txtTitulo"), 1080, 920, 3300, 50);
    l2->setBuddy(txtNum_);
    l3->setBuddy(txtTitulo_);
    Botones(this, cmdAceptar_, cmdCancelar_, 4560, 120);
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Aceptar(); }); });
    ContextoUI::LocalizaFormulario(this);
    setWindowTitle(consts_.value(modo_ == 2 ? 1 : 2));
    if (modo_ == 2) {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Capitulos where Index = ") + N(indice_) + u';');
        if (!rs->Eof()) {
            tituloCargado_ = VarToStr(rs->Fields(QStringLiteral("Titulo"))->Value());
            txtTitulo_->setText(tituloCargado_);
            txtNum_->setText(N(VarToLong(rs->Fields(QStringLiteral("Num"))->Value())));
            // Replaces the constructor's argument, which is 0 when an existing chapter is opened.
            libro_ = VarToLong(rs->Fields(QStringLiteral("Libro"))->Value());
        }
        rs->CloseEx();
    } else {
        // The proposal may hold three digits (after 99): the box takes it.
        const std::int32_t ultimo = UltimoValorOrdenado(
            QStringLiteral("select * from Capitulos where Libro = ") + N(libro_) + u';', QStringLiteral("Num"), 0);
        // The limit has to grow before the text is set: after chapter 99 the proposal is 100, and
        // a limit of 2 would cut it to "10". A book without chapters starts from 0 and proposes 1.
        txtNum_->setMaxLength(std::max(2, static_cast<int>(N(ultimo + 1).size())));
        txtNum_->setText(N(ultimo + 1));
    }
    // Read after both branches, when libro_ is settled for either mode.
    lblLibro_->setText(CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro_));
}

void FrmEditaCapitulo::Avisa(int n, QWidget* foco, const QString& arg)
{
    QString t = consts_.value(n);
    // A null arg marks a text without a placeholder.
    if (!arg.isNull())
        t.replace(QStringLiteral("%1"), arg);
    Mensaje(t, 64, windowTitle());
    foco->setFocus();
}

void FrmEditaCapitulo::Aceptar()
{
    int num = 0;
    // Format comes before range: "IV" gives message 4, while "0" is a valid number and falls to
    // message 5 below.
    switch (LeeNumero(txtNum_->text(), num)) {
    case Numero::Vacio: return Avisa(3, txtNum_);
    case Numero::NoEsNumero: return Avisa(4, txtNum_);
    case Numero::Valido: break;
    }
    if (num < 1 || num > 99)
        return Avisa(5, txtNum_);
    cDatabase& bd = BD();
    {
        // Numbers are unique within one book. An existing chapter may find itself, so its own
        // Index does not count as another.
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Capitulos where Libro = ") + N(libro_)
                                   + QStringLiteral(" and Num = ") + N(num) + u';');
        const bool otro = !rs->Eof() && (modo_ == 1 || VarToLong(rs->Fields(QStringLiteral("Index"))->Value()) != indice_);
        rs->CloseEx();
        if (otro)
            return Avisa(6, txtNum_, lblLibro_->text());
    }
    const QString titulo = txtTitulo_->text();
    if (titulo.trimmed().isEmpty())
        return Avisa(7, txtTitulo_);
    // Titles too are compared within the book. Cita quotes the text, so an apostrophe as in
    // "Ondas's" does not end the SQL literal.
    if (titulo.compare(tituloCargado_, Qt::CaseInsensitive) != 0
        && HayRegistros(QStringLiteral("select * from Capitulos where Libro = ") + N(libro_)
                        + QStringLiteral(" and Titulo = ") + bd.Cita(titulo) + u';'))
        return Avisa(8, txtTitulo_, lblLibro_->text());
    // A new chapter depends on its book still being there, an edit on the chapter's own row.
    if (!SigueFila(modo_ == 1 ? FilaLibro::Libro : FilaLibro::Capitulo, modo_ == 1 ? libro_ : indice_, windowTitle()))
        return reject();
    if (modo_ == 1) {
        indice_ = NuevaFila(QStringLiteral("Capitulos"), [&](cRecordset& rs) {
            rs.Fields(QStringLiteral("Titulo"))->Value(titulo);
            rs.Fields(QStringLiteral("Num"))->Value(num);
            rs.Fields(QStringLiteral("Libro"))->Value(libro_);
        });
    } else {
        // The edit leaves Libro alone: a chapter stays in its book.
        auto rs = bd.OpenRecordset(QStringLiteral("select * from Capitulos where Index = ") + N(indice_) + u';');
        rs->Edit();
        rs->Fields(QStringLiteral("Titulo"))->Value(titulo);
        rs->Fields(QStringLiteral("Num"))->Value(num);
        rs->Update();
        rs->CloseEx();
    }
    cancelado_ = false;
    accept();
}

void RegistraDialogosLibros()
{
    RegistraDialogo(TipoPeticion::EditaLibro, [](const Peticion& p) -> QVariant {
        const std::int32_t indice = p.extra.value(QStringLiteral("indice")).toInt();
        std::unique_ptr<FrmEditaLibro> f;
        // The constructor reads the database and may fail. The answer is then the cancelled one of
        // the mode: true for an edit, 0 for a new book.
        if (!Protegido(p.titulo, [&] { f = std::make_unique<FrmEditaLibro>(indice, DueñoDeAviso(p)); }))
            return indice ? QVariant(true) : QVariant(0);
        f->exec();
        // The type of the answer follows the mode: a bool for an existing row, the Index for a new
        // one.
        return indice ? QVariant(f->Cancelado()) : QVariant(f->Cancelado() ? 0 : f->Indice());
    });
    RegistraDialogo(TipoPeticion::EditaCapitulo, [](const Peticion& p) -> QVariant {
        const std::int32_t indice = p.extra.value(QStringLiteral("indice")).toInt();
        // Absent for an existing chapter, which makes it 0.
        const std::int32_t libro = p.extra.value(QStringLiteral("libro")).toInt();
        std::unique_ptr<FrmEditaCapitulo> f;
        if (!Protegido(p.titulo, [&] { f = std::make_unique<FrmEditaCapitulo>(indice, libro, DueñoDeAviso(p)); }))
            return indice ? QVariant(true) : QVariant(0);
        f->exec();
        return indice ? QVariant(f->Cancelado()) : QVariant(f->Cancelado() ? 0 : f->Indice());
    });
}
