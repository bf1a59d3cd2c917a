#pragma once
// A page of the options dialog. Every page follows the same three steps:
// Carga once, when first shown (from the option values, or straight from the
// settings for keys that have none); Valida when OK is pressed; Aplica after
// every loaded page has passed.
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>

class FrmOpciones2;
class QAbstractButton;
class QLineEdit;

class HojaOpciones : public QWidget {
    Q_OBJECT
public:
    HojaOpciones(FrmOpciones2& marco, int indice);

    virtual void Carga() { }
    virtual bool Valida() { return true; }
    virtual void Aplica() { }

    // What each control shows once loaded, taken by the dialog right after
    // Carga: a page writes a setting only when its control changed since, so
    // a value shown in another form (an empty box for a stored "0") is left
    // as it is stored.
    void RecuerdaCargados();
    // Whether the control (an edit box, a list or a check box) shows something
    // else than when loaded; true for one that was not there then.
    bool Cambiado(const QWidget* control) const;

    int Indice() const { return indice_; }
    FrmOpciones2& Marco() const { return marco_; }
    // Entry n of the dialog's message table (TextoOpc), with "%1"… filled in.
    QString Texto(int n, const QVariant& v1 = {}, const QVariant& v2 = {}) const;

protected:
    // The control's value into the option, when it changed since loaded.
    void TomaSiCambio(bool& valor, const QAbstractButton* casilla) const;
    void TomaSiCambio(QString& valor, const QLineEdit* caja) const;
    // A broken rule: the page is shown, the message given with the
    // information icon under the dialog's caption, the control focused.
    bool Rechaza(const QString& mensaje, QWidget* control);

private:
    FrmOpciones2& marco_;
    int indice_;
    std::map<const QWidget*, QVariant> cargados_;
};

// The page of a node whose work is still to come: it says so.
class HojaNoDisponible : public HojaOpciones {
    Q_OBJECT
public:
    HojaNoDisponible(FrmOpciones2& marco, int indice, const QString& nombre);
};

// A page the dialog shows by its index: a later piece of work adds the pages
// still to come through here. Until one is registered, its node shows a
// page that says it is not available yet.
using CreadorHoja = std::function<HojaOpciones*(FrmOpciones2& marco)>;
void RegistraHojaOpciones(int indice, CreadorHoja crea);
const CreadorHoja* HojaRegistrada(int indice);
