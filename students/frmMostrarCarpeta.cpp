/*
 * Shows one folder with its tests as a column of numbered links. The constructor builds an empty
 * scrollable page, and Carga then fills in the name and description and appends one row per test.
 * The position of a link is also the index into tests_, which is how AbreEnlace finds the test to
 * open. Editar checks the user's rights, closes this view and opens the folder for editing.
 */
#include "students/frmMostrarCarpeta.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "runtime/Generales.h"
#include "runtime/Textos.h"
#include "shell/InformeErrores.h"
#include "shell/Usuarios.h"
#include "students/DialogosCarpetas.h"
#include "students/frmEditaCarpeta.h"
#include "tests/DialogosTests.h"
#include "ui/ContextoUI.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Slot 0 is unused, so the message numbers start at 1. The Spanish texts are in place before the
// table is handed over for localisation.
QStringList Tabla()
{
    QStringList t(3);
    t[1] = QStringLiteral("No tiene permiso para acceder a la ventana Carpetas de tests.");
    t[2] = QStringLiteral("Acceso denegado");
    ContextoUI::LocalizaConsts(QStringLiteral("frmMostrarCarpeta"), t);
    return t;
}

QLabel* Negrita(const QString& texto, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return l;
}
}

FrmMostrarCarpeta::FrmMostrarCarpeta(QWidget* dueño) : QDialog(dueño), consts_(Tabla())
{
    setObjectName(QStringLiteral("frmMostrarCarpeta"));
    setWindowTitle(QStringLiteral("Mostrar carpeta"));
    resize(560, 420);
    auto* v = new QVBoxLayout(this);
    picFrame = new QScrollArea(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    picFrame->setWidgetResizable(true);
    picFrame->setFocusPolicy(Qt::NoFocus);
    auto* contenido = new QWidget(picFrame);
    contenido->setObjectName(QStringLiteral("picContents"));
    auto* g = new QGridLayout(contenido);
    g->addWidget(Negrita(QStringLiteral("Nombre:"), contenido), 0, 0);
    lblNombre = new QLabel(contenido);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    // Folder names are user text: in the label's default mode, one containing tags could be
    // rendered as rich text instead of being shown as typed.
    lblNombre->setTextFormat(Qt::PlainText);
    g->addWidget(lblNombre, 0, 1);
    g->addWidget(Negrita(QStringLiteral("Descripción:"), contenido), 1, 0);
    lblDesc = new QLabel(contenido);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setTextFormat(Qt::PlainText);
    lblDesc->setWordWrap(true);
    g->addWidget(lblDesc, 1, 1);
    g->setColumnStretch(1, 1);
    g->addItem(new QSpacerItem(1, 12), 2, 0);
    auto* caja = new QWidget(contenido);
    enlaces_ = new QVBoxLayout(caja);
    enlaces_->setContentsMargins(0, 0, 0, 0);
    g->addWidget(caja, 3, 0, 1, 2);
    // The empty row below the links takes up the spare height, so a short folder stays at the top
    // of the page.
    g->setRowStretch(4, 1);
    picFrame->setWidget(contenido);
    v->addWidget(picFrame, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdEditar = new QPushButton(QStringLiteral("&Editar..."), this);
    cmdEditar->setObjectName(QStringLiteral("cmdEditar"));
    cmdEditar->setAutoDefault(false);
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);
    b->addWidget(cmdEditar);
    b->addWidget(cmdCerrar);
    v->addLayout(b);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEditar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Editar(); }); });
    ContextoUI::LocalizaFormulario(this);
    cmdCerrar->setFocus();
}

// Call it once per dialog, before showing it: rows are appended to enlaces_, tests_ and the label
// vectors, and nothing clears earlier ones.
bool FrmMostrarCarpeta::Carga(std::int32_t carpeta)
{
    carpeta_ = carpeta;
    cDatabase& bd = BD();
    auto rs = bd.OpenRecordset(QStringLiteral("select Nombre, Desc from Carpetas where Index = ") + QString::number(carpeta)
                               + u';');
    if (rs->Eof()) {
        rs->CloseEx();
        AvisaCarpetaBorrada(windowTitle());
        return false;
    }
    lblNombre->setText(VarToStr(rs->Fields(QStringLiteral("Nombre"))->ValueEx(false, {})));
    lblDesc->setText(VarToStr(rs->Fields(QStringLiteral("Desc"))->ValueEx(false, {})));
    rs->CloseEx();
    // In the folder's own order.
    auto t = bd.OpenRecordset(QStringLiteral("select TestCarpeta.Test, Tests.Titulo from TestCarpeta, Tests where "
                                             "TestCarpeta.Test = Tests.Index and TestCarpeta.Carpeta = ")
                              + QString::number(carpeta) + QStringLiteral(" order by TestCarpeta.Index;"));
    for (; !t->Eof(); t->MoveNext()) {
        // Taken before the push, so it is the position of the new test. The first row has i = 0
        // and shows "1)".
        const int i = static_cast<int>(tests_.size());
        tests_.push_back(VarToLong(t->Fields(0)->ValueEx(false, {})));
        auto* fila = new QHBoxLayout;
        // The "#" target is a placeholder; a click or key press on the link emits linkActivated,
        // whose handler carries i by value.
        auto* num = new QLabel(QStringLiteral("<a href=\"#\">%1)</a>").arg(i + 1));
        num->setObjectName(QStringLiteral("lblNumero"));
        num->setTextFormat(Qt::RichText);
        num->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        num->setAlignment(Qt::AlignRight | Qt::AlignTop);
        QFont f = num->font();
        f.setBold(true);
        num->setFont(f);
        connect(num, &QLabel::linkActivated, this, [this, i] { Protegido(windowTitle(), [&] { AbreEnlace(i); }); });
        auto* tit = new QLabel(AbreviaTexto(VarToStr(t->Fields(1)->ValueEx(false, {})), 200));
        tit->setObjectName(QStringLiteral("lblTest"));
        tit->setTextFormat(Qt::PlainText);
        tit->setWordWrap(true);
        fila->addWidget(num);
        fila->addWidget(tit, 1);
        // Adding the row to a layout that is already installed on a widget gives the two
        // parentless labels their parent, and with it their owner.
        enlaces_->addLayout(fila);
        lblNumero.push_back(num);
        lblTest.push_back(tit);
    }
    t->CloseEx();
    cmdCerrar->setFocus();
    return true;
}

void FrmMostrarCarpeta::AbreEnlace(int i)
{
    // Guards the vector access, since the method is public and may receive an index that no link
    // has.
    if (i < 0 || i >= static_cast<int>(tests_.size())) return;
    const std::int32_t test = tests_[static_cast<std::size_t>(i)];
    // The test may have been deleted since Carga read the list, so it is looked up again before
    // the viewer opens.
    if (!HayRegistros(QStringLiteral("select Index from Tests where Index = ") + QString::number(test) + u';')) {
        Mensaje(QStringLiteral("El test ya no existe en la base de datos."), 64, windowTitle());
        return;
    }
    frmMostrarTest::Mostrar(test);
}

// Without the tests right the user gets a message and this view stays open.
void FrmMostrarCarpeta::Editar()
{
    if (!UsuarioActual().Derechos.Tests) {
        Mensaje(Consts(1), 64, Consts(2));
        return;
    }
    // Closes this view before the folders window opens.
    accept();
    MuestraCarpetaEnVentana(carpeta_);
}
