/*
 * Gathers the criteria for a test search and hands them back as one CriteriosBusquedaTests. Carga
 * has to run before the dialog is shown: it clears the previous result and puts the controls in
 * their starting state. Buscar, behind the default button, checks the input, copies the controls
 * into resultado_ and accepts. After a cancel, resultado_ stays as Carga reset it, so the caller
 * tells both endings apart by its cancelado field.
 */
#include "tests/frmBuscarTests.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "questions/PanelCategorias.h"
#include "shell/InformeErrores.h"
#include "ui/ContextoUI.h"
#include "ui/CajaFecha.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString Mensaje1()
{
    // The empty first entry makes the message number equal its index, and value(1) gives an empty
    // string if the list were ever shorter.
    QStringList t{QString(), QStringLiteral("Debe emplear al menos un criterio de búsqueda aparte de la categoría.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmBuscarTests"), t);
    return t.value(1);
}
}

FrmBuscarTests::FrmBuscarTests(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmBuscarTests"));
    setWindowTitle(QStringLiteral("Buscar tests"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* l1 = new QLabel(QStringLiteral("C&ategoría:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->move(8, 8);
    lstCategs = new PanelCategorias(this);
    lstCategs->setGeometry(8, 26, 260, 160);
    l1->setBuddy(lstCategs);
    auto* l2 = new QLabel(QStringLiteral("&Título:"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->move(8, 196);
    txtTexto = new QLineEdit(this);
    txtTexto->setObjectName(QStringLiteral("txtTexto"));
    txtTexto->setGeometry(8, 214, 260, 21);
    l2->setBuddy(txtTexto);
    chkCreado = new QCheckBox(QStringLiteral("Cr&eado después de:"), this);
    chkCreado->setObjectName(QStringLiteral("chkCreado"));
    chkCreado->setGeometry(8, 246, 140, 22);
    datCreado = new QDateEdit(this);
    datCreado->setObjectName(QStringLiteral("datCreado"));
    datCreado->setCalendarPopup(true);
    PreparaCajaFecha(datCreado);
    datCreado->setGeometry(150, 246, 118, 22);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setGeometry(280, 26, 82, 25);
    cmdBuscar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(280, 58, 82, 25);
    // The height is the bottom of the date row plus a margin: 246 + 22 + 8 = 276.
    setFixedSize(370, 246 + 22 + 8);
    setTabOrder(lstCategs, txtTexto);
    setTabOrder(txtTexto, chkCreado);
    setTabOrder(chkCreado, datCreado);
    setTabOrder(datCreado, cmdBuscar);
    setTabOrder(cmdBuscar, cmdCancelar);
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Buscar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(datCreado, &QDateEdit::dateChanged, this, [this] { CambiaFecha(); });
}

void FrmBuscarTests::Carga(std::int32_t categ)
{
    ContextoUI::LocalizaFormulario(this);
    resultado_ = CriteriosBusquedaTests{};
    {
        // dateChanged is emitted for setDate too, and CambiaFecha would tick the box, so today's
        // date goes in with the signals blocked.
        const QSignalBlocker b(datCreado);
        datCreado->setDate(Reloj::Ahora().date());
    }
    chkCreado->setChecked(false);
    txtTexto->clear();
    // Category 0 starts at /Tests; a category whose path comes back empty starts at the root
    // instead.
    const QString ruta = categ != 0 ? RutaCategoria(categ) : QStringLiteral("/Tests");
    lstCategs->Path(ruta.isEmpty() ? QStringLiteral("/") : ruta);
    txtTexto->setFocus();
}

// Picking a date is taken as wanting to search by it, so the user need not tick the box as well.
void FrmBuscarTests::CambiaFecha()
{
    chkCreado->setChecked(true);
}

void FrmBuscarTests::Buscar()
{
    // The category alone is refused; a title text or a ticked date is required, and the dialog
    // stays open.
    if (txtTexto->text().isEmpty() && !chkCreado->isChecked()) {
        Mensaje(Mensaje1(), 64, windowTitle());
        txtTexto->setFocus();
        return;
    }
    const QString ruta = lstCategs->Path();
    // The root stands for no particular category and becomes 0 without a lookup.
    resultado_.categ = ruta == QStringLiteral("/") ? 0 : IndiceCategoria(ruta);
    resultado_.texto = txtTexto->text();
    resultado_.usaFecha = chkCreado->isChecked();
    // An unticked box leaves a null date, so the date shown never reaches the result by accident.
    resultado_.fecha = resultado_.usaFecha ? datCreado->date() : QDate();
    resultado_.cancelado = false;
    accept();
}
