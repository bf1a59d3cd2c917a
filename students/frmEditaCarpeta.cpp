/*
 * Builds, fills, checks and saves the dialog for one row of the Carpetas table. Carga fixes
 * whether the dialog works on a new folder or an existing one, and Aceptar checks the boxes,
 * writes the row inside a transaction and closes the dialog. carpeta_ carries that choice between
 * them: 0 means insert, another number means update, and after an insert it holds the index of the
 * new row. cancelado_ turns false only once the transaction is confirmed, so a caller can tell a
 * saved dialog from an abandoned one.
 */
#include "students/frmEditaCarpeta.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/FilaAceptar.h"
#include "ui/FuncionesVentanas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Slot 0 stays empty so that the number given to Consts is the position in this table.
QStringList Tabla()
{
    QStringList t(5);
    t[1] = QStringLiteral("Propiedades de la carpeta");
    t[2] = QStringLiteral("Nueva carpeta");
    t[3] = QStringLiteral("Debe introducir el nombre de la carpeta.");
    t[4] = QStringLiteral("Ya existe una carpeta con el nombre especificado. Especifique otro nombre para la carpeta.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaCarpeta"), t);
    return t;
}
}

namespace {
// Read inside the transaction: an embedded file is already locked for
// writing, a server locks the creator's rows so that a second program waits.
std::int32_t SiguienteCodigo(cDatabase& bd, std::int32_t creador)
{
    // A row lock lasts only as long as its transaction, and SQLite has no "for update" clause, so
    // in both cases the last code is read the plain way.
    if (bd.GetConnection()->EsSQLite() || !bd.InTransaction()) return UltimoCodigo(QStringLiteral("Carpetas"), creador) + 1;
    auto rs = bd.OpenRecordset(QStringLiteral("select max(Cod) from Carpetas where Creador = ") + QString::number(creador)
                               + QStringLiteral(" for update;"));
    // A highest code of 7 gives 8; when the query returns no row the numbering starts at 1.
    return (rs->Eof() ? 0 : VarToLong(rs->Fields(0)->ValueEx(false, {}))) + 1;
}
}

void AvisaCarpetaBorrada(const QString& titulo)
{
    Mensaje(QStringLiteral("La carpeta ya no existe en la base de datos."), 64, titulo);
}

FrmEditaCarpeta::FrmEditaCarpeta(QWidget* dueño) : QDialog(dueño), consts_(Tabla())
{
    setObjectName(QStringLiteral("frmEditaCarpeta"));
    auto* v = new QVBoxLayout(this);
    // Adds a label and its control together, so the order of the calls below is the order on
    // screen. The buddy makes the label's Alt key move the focus to the control.
    auto etiqueta = [&](const char* nombre, const QString& texto, QWidget* amigo) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setBuddy(amigo);
        v->addWidget(l);
        v->addWidget(amigo);
    };
    txtNombre = new QLineEdit(this);
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNombre->setMaxLength(50);
    etiqueta("Label1", QStringLiteral("&Nombre de la carpeta:"), txtNombre);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    // Otherwise Tab would write a tab character into the text instead of moving to the next
    // control.
    txtDesc->setTabChangesFocus(true);
    etiqueta("Label2", QStringLiteral("&Descripción:"), txtDesc);
    txtNotas = new QPlainTextEdit(this);
    txtNotas->setObjectName(QStringLiteral("txtNotas"));
    txtNotas->setTabChangesFocus(true);
    etiqueta("Label3", QStringLiteral("N&otas:"), txtNotas);
    cmbModoTst = new QComboBox(this);
    cmbModoTst->setObjectName(QStringLiteral("cmbModoTst"));
    // The position of an entry is the number stored in ModoTst, so reordering the entries would
    // change the meaning of folders already saved.
    cmbModoTst->addItems({QStringLiteral("Modo predeterminado del alumno"), QStringLiteral("Acceso libre a la ayuda"),
                          QStringLiteral("Corrección interactiva"),
                          QStringLiteral("Modo examen (sin ayuda, corrección al final)")});
    etiqueta("Label4", QStringLiteral("&Modo de tests:"), cmbModoTst);
    txtNQPP = new QLineEdit(this);
    txtNQPP->setObjectName(QStringLiteral("txtNQPP"));
    txtNQPP->setMaxLength(20);
    etiqueta("Label5", QStringLiteral("&Preguntas por página:"), txtNQPP);
    // Sets both button pointers, so it has to run before cmdAceptar is connected.
    v->addLayout(FilaAceptarCancelar(this, cmdAceptar, cmdCancelar));
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Aceptar(); }); });
    ContextoUI::LocalizaFormulario(this);
    setWindowTitle(Consts(2));
    FijaTamañoDialogo(*this);
}

// For 0 the boxes stay as the constructor left them and only the title is set. carpeta_ is stored
// before the row is read, so it keeps the number even when the folder is gone: callers go by the
// result.
bool FrmEditaCarpeta::Carga(std::int32_t carpeta)
{
    carpeta_ = carpeta;
    txtNombre->setFocus();
    if (carpeta == 0) {
        setWindowTitle(Consts(2));
        return true;
    }
    setWindowTitle(Consts(1));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Carpetas where Index = ") + QString::number(carpeta) + u';');
    if (rs->Eof()) {
        rs->CloseEx();
        AvisaCarpetaBorrada(windowTitle());
        return false;
    }
    auto campo = [&](const char* c) { return rs->Fields(QString::fromLatin1(c))->ValueEx(false, {}); };
    txtNombre->setText(VarToStr(campo("Nombre")));
    txtDesc->setPlainText(VarToStr(campo("Desc")));
    txtNotas->setPlainText(VarToStr(campo("Notas")));
    txtNQPP->setText(VarToStr(campo("NQPP")));
    const int modo = VarToLong(campo("ModoTst"));
    rs->CloseEx();
    // A mode outside the list, such as 7 with four entries, falls back to the first entry instead
    // of leaving the box without a selection.
    cmbModoTst->setCurrentIndex(modo >= 0 && modo < cmbModoTst->count() ? modo : 0);
    return true;
}

// An empty text shows no message and only moves the focus.
void FrmEditaCarpeta::Avisa(const QString& texto, QWidget* foco)
{
    if (!texto.isEmpty()) Mensaje(texto, 64, windowTitle());
    foco->setFocus();
}

void FrmEditaCarpeta::Aceptar()
{
    const QString nombre = txtNombre->text();
    // Trimming serves this test only; the name is compared and stored as typed.
    if (nombre.trimmed().isEmpty()) return Avisa(Consts(3), txtNombre);
    const QString nqpp = txtNQPP->text();
    cDatabase& bd = BD();
    {
        // The name is compared by the engine's text collation, which ignores
        // case: a folder keeps its own name with other capitals.
        if (HayRegistros(QStringLiteral("select Index from Carpetas where Nombre = ") + bd.Cita(nombre)
                         + QStringLiteral(" and Index <> ") + QString::number(carpeta_) + u';'))
            return Avisa(Consts(4), txtNombre);
    }
    QString mensaje;
    // An empty box is accepted and stored as empty text; other input has to pass the validator,
    // which supplies the message.
    if (!nqpp.isEmpty() && !ValidaPreguntasPorPagina(nqpp, mensaje)) return Avisa(mensaje, txtNQPP);
    // Begun before the code is chosen, because SiguienteCodigo takes its lock only when it finds a
    // transaction in progress.
    TransaccionBD tr(bd);
    // For a new folder, -1 is meant to match no row: the empty recordset still has the columns
    // that AddNew needs.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Carpetas where Index = ")
                               + QString::number(carpeta_ == 0 ? -1 : carpeta_) + u';');
    if (carpeta_ == 0) {
        const std::int32_t creador = ContextoDatos().creadorPropio;
        rs->AddNew();
        rs->Fields(QStringLiteral("Creador"))->Value(creador);
        rs->Fields(QStringLiteral("Cod"))->Value(SiguienteCodigo(bd, creador));
    } else {
        // The folder can disappear while the dialog is open. Closing with reject leaves cancelado_
        // true.
        if (rs->Eof()) {
            rs->CloseEx();
            AvisaCarpetaBorrada(windowTitle());
            reject();
            return;
        }
        rs->Edit();
    }
    rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
    rs->Fields(QStringLiteral("Desc"))->Value(txtDesc->toPlainText());
    rs->Fields(QStringLiteral("Notas"))->Value(txtNotas->toPlainText());
    rs->Fields(QStringLiteral("ModoTst"))->Value(cmbModoTst->currentIndex());
    rs->Fields(QStringLiteral("NQPP"))->Value(nqpp);
    rs->Update();
    if (carpeta_ == 0) {
        // Moves to the row just inserted, so that the index it was given can be read for the
        // caller.
        rs->Bookmark(rs->LastModified());
        carpeta_ = VarToLong(rs->Fields(QStringLiteral("Index"))->ValueEx(false, {}));
    }
    rs->CloseEx();
    tr.Confirma();
    cancelado_ = false;
    accept();
}
