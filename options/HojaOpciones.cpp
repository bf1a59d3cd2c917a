/*
 * Holds what the option pages share: text lookup, the record of what the controls showed once
 * loaded, the refusal of a bad value, and the table of page creators by index. RecuerdaCargados
 * must run after a page has filled its controls, since Cambiado and both TomaSiCambio compare
 * against that record. Muestra decides which controls take part and in what form they are
 * compared.
 */
#include "options/HojaOpciones.h"

#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/cLocalize.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <map>

namespace {
// A static inside the function is built on first use, so a creator can be registered during static
// initialisation too.
std::map<int, CreadorHoja>& Registradas()
{
    static std::map<int, CreadorHoja> r;
    return r;
}
} // namespace

HojaOpciones::HojaOpciones(FrmOpciones2& marco, int indice) : marco_(marco), indice_(indice)
{
    setObjectName(QStringLiteral("picHojas%1").arg(indice));
}

// The text is formatted only when v1 is valid, so a v2 given alone is ignored and a text without
// arguments keeps any percent signs.
QString HojaOpciones::Texto(int n, const QVariant& v1, const QVariant& v2) const
{
    const QString t = marco_.Consts(n);
    return v1.isValid() ? cLocalize::FormatString(t, v1, v2) : t;
}

namespace {
// What a control shows, as far as a setting is made of it.
QVariant Muestra(const QWidget* w)
{
    if (const auto* t = qobject_cast<const QLineEdit*>(w))
        return t->text();
    // Index and text are both kept, for example {2, "marzo"}, so typing in an editable list counts
    // as a change even if the index stays the same.
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return QVariantList{c->currentIndex(), c->currentText()};
    // Plain push buttons are not checkable and fall through to the invalid value, which leaves
    // them out.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
        return b->isChecked();
    return {};
}
} // namespace

// Starts from an empty record, so a second call replaces the first one entirely. The search is
// recursive and reaches controls inside group boxes.
void HojaOpciones::RecuerdaCargados()
{
    cargados_.clear();
    for (const QWidget* w : findChildren<QWidget*>()) {
        QVariant v = Muestra(w);
        if (v.isValid())
            cargados_.emplace(w, std::move(v));
    }
}

// A control that Muestra cannot read, such as a label or a null pointer, never counts as changed.
bool HojaOpciones::Cambiado(const QWidget* control) const
{
    const QVariant ahora = Muestra(control);
    if (!ahora.isValid())
        return false;
    const auto it = cargados_.find(control);
    return it == cargados_.end() || it->second != ahora;
}

void HojaOpciones::TomaSiCambio(bool& valor, const QAbstractButton* casilla) const
{
    if (Cambiado(casilla))
        valor = casilla->isChecked();
}

void HojaOpciones::TomaSiCambio(QString& valor, const QLineEdit* caja) const
{
    if (Cambiado(caja))
        valor = caja->text();
}

// The result is false in every case, so a Valida can return this call directly.
bool HojaOpciones::Rechaza(const QString& mensaje, QWidget* control)
{
    marco_.MuestraHoja(indice_, false);
    // Focused before the message too: when a prompt closes, the focus goes
    // back where it was when the prompt opened.
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    Mensaje(mensaje, EstiloMsg::Informacion, marco_.windowTitle());
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    return false;
}

HojaNoDisponible::HojaNoDisponible(FrmOpciones2& marco, int indice, const QString& nombre) : HojaOpciones(marco, indice)
{
    auto* l = new QVBoxLayout(this);
    auto* aviso = new QLabel(Texto(TextoOpc::HojaNoDisponible, nombre), this);
    aviso->setObjectName(QStringLiteral("lblNoDisponible"));
    aviso->setWordWrap(true);
    l->addWidget(aviso);
    l->addStretch();
}

void RegistraHojaOpciones(int indice, CreadorHoja crea)
{
    // A second registration for the same index replaces the first.
    Registradas()[indice] = std::move(crea);
}

const CreadorHoja* HojaRegistrada(int indice)
{
    const auto it = Registradas().find(indice);
    // An empty creator counts as none, so registering {} takes a page out again.
    return it == Registradas().end() || !it->second ? nullptr : &it->second;
}
