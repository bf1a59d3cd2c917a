/*
 * Implements three small dialogs: one creates a key, one asks how many random answers to add and
 * with how many letters, and one edits a key's title and notes. They share a pattern: the
 * constructor builds the controls, Carga must run before showing to reset the state and fill the
 * fields, and Aceptar checks the input, keeping the dialog open with a message and the focus on
 * the offending field when it fails. The caller then reads the outcome from the getters, whose
 * starting values mean that nothing was accepted.
 */
#include "tests/correctores/frmNuevoCorrector.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "tests/correctores/PiezasDialogos.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace PiezasDialogos;

namespace {
// The category limit is tested in Aceptar, because a typed category has its own message; the title
// limit is enforced by the text fields themselves. The message for the category repeats the 50 in
// words, so both must change together.
constexpr int kLargoCateg = 50;
constexpr int kLargoTitulo = 40;

QPlainTextEdit* Notas(QWidget* padre)
{
    auto* t = new QPlainTextEdit(padre);
    t->setObjectName(QStringLiteral("txtNotas"));
    // Tab leaves the notes for the next control instead of typing a tab character.
    t->setTabChangesFocus(true);
    return t;
}

// The properties dialog uses this one query both to load the row and to find it again when saving.
QString Fila(std::int32_t corrector)
{
    return QStringLiteral("select * from Correctores where Index = ") + QString::number(corrector) + u';';
}
}

QString MensajeCorrectorBorrado()
{
    QStringList t = Consts(QStringLiteral("Corrector"),
                           {QStringLiteral("El corrector ya no existe. Puede que haya sido eliminado desde otra ventana.")});
    // The texts Consts returns are read from position 1, so value(1) is the first of the list
    // passed in.
    return t.value(1);
}

// --- New key

FrmNuevoCorrector::FrmNuevoCorrector(QWidget* dueño) : QDialog(dueño)
{
    Prepara(this, QStringLiteral("frmNuevoCorrector"), QStringLiteral("Nuevo corrector"), 420, 230);
    // The order matters: the code picks these by number, 1 to 5. A text inserted in the middle
    // would shift the ones after it.
    consts_ = Consts(objectName(),
                     {QStringLiteral("Debe seleccionar una categoría de la lista o teclear el nombre de una nueva categoría."),
                      QStringLiteral("El nombre de la categoría debe tener un máximo de 50 caracteres incluyendo espacios y "
                                     "signos de puntuación."),
                      QStringLiteral("La categoría %1 no existe. ¿Desea crearla?"),
                      QStringLiteral("Debe introducir un título para el corrector. Si no sabe qué título darle, puede "
                                     "escribir \"Corrector nº 7\"."),
                      QStringLiteral("(Todas)")});
    cmbCateg = new QComboBox(this);
    cmbCateg->setObjectName(QStringLiteral("cmbCateg"));
    cmbCateg->setEditable(true);
    // Stops Enter from adding typed text as a new row, which would then pass for a category picked
    // from the list.
    cmbCateg->setInsertPolicy(QComboBox::NoInsert);
    cmbCateg->setGeometry(80, 10, 230, 22);
    Etiqueta(this, QStringLiteral("Cat&egoría:"), 8, 14, cmbCateg);
    txtTitulo = new QLineEdit(this);
    txtTitulo->setObjectName(QStringLiteral("txtTitulo"));
    txtTitulo->setMaxLength(kLargoTitulo);
    txtTitulo->setGeometry(80, 40, 230, 22);
    Etiqueta(this, QStringLiteral("&Título:"), 8, 44, txtTitulo);
    txtNotas = Notas(this);
    txtNotas->setGeometry(80, 70, 230, 150);
    Etiqueta(this, QStringLiteral("&Notas:"), 8, 74, txtNotas);
    cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 320, 10);
    cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 320, 40);
    cmdAceptar->setDefault(true);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmNuevoCorrector::Carga()
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = 0;
    datos_ = {};
    // Keys without a category are left out of the query, since the entry inserted at row 0 below
    // stands for them.
    LlenaComboTextos(cmbCateg, QStringLiteral("select distinct Categ from Correctores where Categ <>'' order by Categ;"),
                     QStringLiteral("Categ"), true);
    // The filling call can leave the combo disabled. It is then emptied and enabled again in any
    // case, because the user must be able to type a first category.
    if (!cmbCateg->isEnabled())
        cmbCateg->clear();
    cmbCateg->setEnabled(true);
    cmbCateg->insertItem(0, consts_.value(5));
    // No row and no text to begin with, so accepting straight away asks for a category instead of
    // taking the first one.
    cmbCateg->setCurrentIndex(-1);
    cmbCateg->setEditText(QString());
    txtTitulo->clear();
    txtNotas->clear();
    cmbCateg->setFocus();
}

void FrmNuevoCorrector::Aceptar()
{
    const QString texto = cmbCateg->currentText();
    const int i = cmbCateg->currentIndex();
    // The index alone isn't enough: after picking a row the user can edit its text while the index
    // still points at that row. Only an unchanged text counts as picked, and it skips the checks
    // below.
    const bool elegida = i >= 0 && cmbCateg->itemText(i) == texto;
    if (!elegida) {
        QString motivo;
        if (texto.isEmpty())
            motivo = consts_.value(1);
        else if (texto.size() > kLargoCateg)
            motivo = consts_.value(2);
        if (!motivo.isEmpty()) {
            Mensaje(motivo, 64, windowTitle());
            cmbCateg->setFocus();
            return;
        }
        // Index 0 means that no key has this category yet. An existing name typed by hand goes
        // through without a question; for a new one, any reply but yes returns to the field with
        // nothing written.
        if (IndicePorNombre(QStringLiteral("Correctores"), QStringLiteral("Categ"), texto) == 0
            && Mensaje(QString(consts_.value(3)).replace(QStringLiteral("%1"), texto), EstiloMsg::SiNo + EstiloMsg::Pregunta, windowTitle())
                   != RespuestaMsg::Si) {
            cmbCateg->setFocus();
            return;
        }
    }
    if (txtTitulo->text().isEmpty()) {
        Mensaje(consts_.value(4), 64, windowTitle());
        txtTitulo->setFocus();
        return;
    }
    // The "(Todas)" entry is a label and not a category, so it is stored as an empty one.
    datos_ = {texto == consts_.value(5) ? QString() : texto, txtTitulo->text(), txtNotas->toPlainText()};
    // With soloDatos_ the dialog still closes as accepted but resultado_ stays 0, so that caller
    // must rely on Datos() and not on Resultado().
    if (!soloDatos_)
        resultado_ = CreaCorrector(datos_, QString());
    accept();
}

// --- Random answers

FrmAñadirRespuestas::FrmAñadirRespuestas(QWidget* dueño) : QDialog(dueño)
{
    Prepara(this, QStringLiteral("frmAñadirRespuestas"), QStringLiteral("Añadir respuestas"), 330, 80);
    // Text 3 is a template for the combo rows and text 2 takes the upper limit, so translations
    // have to keep their %1 and %2 marks.
    consts_ = Consts(objectName(), {QStringLiteral("Debe introducir el número de respuestas a añadir al corrector."),
                                    QStringLiteral("El número de respuestas a añadir debe estar entre 1 y %1."),
                                    QStringLiteral("%1 (de A a %2)")});
    txtNumResps = new QLineEdit(this);
    txtNumResps->setObjectName(QStringLiteral("txtNumResps"));
    txtNumResps->setGeometry(140, 10, 80, 22);
    Etiqueta(this, QStringLiteral("Número de &respuestas:"), 8, 14, txtNumResps);
    cmbNumVals = new QComboBox(this);
    cmbNumVals->setObjectName(QStringLiteral("cmbNumVals"));
    cmbNumVals->setGeometry(140, 44, 80, 22);
    Etiqueta(this, QStringLiteral("Número de &valores:"), 8, 48, cmbNumVals);
    cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 232, 10);
    cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 232, 42);
    cmdAceptar->setDefault(true);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmAñadirRespuestas::Carga(std::int16_t letras)
{
    ContextoUI::LocalizaFormulario(this);
    // Stays 0 unless Aceptar succeeds, and an accepted count is at least 1, so 0 tells the caller
    // that there is nothing to add.
    cuenta_ = 0;
    letras_ = letras;
    cmbNumVals->clear();
    // Row 0 stands for 2 values and row 4 for 6. For n = 3 the last letter is 'A' + 2, which gives
    // "3 (de A a C)". Aceptar undoes this offset, so the two must agree.
    for (int n = 2; n <= 6; ++n)
        cmbNumVals->addItem(QString(consts_.value(3))
                                .replace(QStringLiteral("%1"), QString::number(n))
                                .replace(QStringLiteral("%2"), QString(QChar(u'A' + n - 1))));
    // Row 1 is the choice of three values, A to C.
    cmbNumVals->setCurrentIndex(1);
    txtNumResps->clear();
    txtNumResps->setFocus();
}

void FrmAñadirRespuestas::Aceptar()
{
    const QString texto = txtNumResps->text();
    // Comes before CDbl so that text which isn't a number gets its own message instead of reaching
    // the conversion.
    if (!IsNumeric(texto)) {
        Mensaje(consts_.value(1), 64, windowTitle());
        txtNumResps->setFocus();
        return;
    }
    const double v = CDbl(texto);
    // The range is tested on the double, before narrowing to 16 bits: 70000 is refused here rather
    // than overflowing in CInt, and so are 0.5 and 999.5.
    if (v < 1 || v > 999) {
        Mensaje(QString(consts_.value(2)).replace(QStringLiteral("%1"), QStringLiteral("999")), 64, windowTitle());
        txtNumResps->setFocus();
        return;
    }
    cuenta_ = CInt(v);
    // Row index plus 2, the reverse of the loop in Carga: row 1 gives 3.
    letras_ = std::int16_t(cmbNumVals->currentIndex() + 2);
    accept();
}

// --- Properties

FrmPropiedadesCorrector::FrmPropiedadesCorrector(QWidget* dueño) : QDialog(dueño)
{
    Prepara(this, QStringLiteral("frmPropiedadesCorrector"), QStringLiteral("Propiedades del corrector"), 420, 200);
    consts_ = Consts(objectName(), {QStringLiteral("Debe introducir un título para el corrector.")});
    txtTitulo = new QLineEdit(this);
    txtTitulo->setObjectName(QStringLiteral("txtTitulo"));
    txtTitulo->setMaxLength(kLargoTitulo);
    txtTitulo->setGeometry(80, 10, 230, 22);
    Etiqueta(this, QStringLiteral("&Título:"), 8, 14, txtTitulo);
    txtNotas = Notas(this);
    txtNotas->setGeometry(80, 40, 230, 150);
    Etiqueta(this, QStringLiteral("&Notas:"), 8, 44, txtNotas);
    cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 320, 10);
    cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 320, 40);
    cmdAceptar->setDefault(true);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

bool FrmPropiedadesCorrector::Carga(std::int32_t corrector)
{
    ContextoUI::LocalizaFormulario(this);
    corrector_ = corrector;
    // Counts as cancelled until Aceptar has written the row, whichever way the dialog closes.
    cancelado_ = -1;
    auto rs = BD().OpenRecordset(Fila(corrector));
    if (rs->Eof()) {
        Mensaje(MensajeCorrectorBorrado(), 64, windowTitle());
        return false;
    }
    txtTitulo->setText(VarToStr(rs->Fields(QStringLiteral("Titulo"))->Value()));
    txtNotas->setPlainText(VarToStr(rs->Fields(QStringLiteral("Notas"))->Value()));
    // The recordset isn't kept open while the user types, which is why Aceptar looks the row up
    // again by corrector_.
    rs->CloseEx();
    txtTitulo->setFocus();
    return true;
}

void FrmPropiedadesCorrector::Aceptar()
{
    if (txtTitulo->text().isEmpty()) {
        Mensaje(consts_.value(1), 64, windowTitle());
        txtTitulo->setFocus();
        return;
    }
    auto rs = BD().OpenRecordset(Fila(corrector_));
    // The key may have been deleted from another window since Carga. There is nothing left to
    // save, so the dialog closes as cancelled instead of returning to the fields.
    if (rs->Eof()) {
        Mensaje(MensajeCorrectorBorrado(), 64, windowTitle());
        reject();
        return;
    }
    // The assignments belong between Edit and Update. Just the title and notes are set; the
    // category and the answers are left alone.
    rs->Edit();
    rs->Fields(QStringLiteral("Titulo"))->Value(txtTitulo->text());
    rs->Fields(QStringLiteral("Notas"))->Value(txtNotas->toPlainText());
    rs->Update();
    rs->CloseEx();
    // Set after Update, so an exception while saving leaves the dialog marked as cancelled.
    cancelado_ = 0;
    accept();
}
