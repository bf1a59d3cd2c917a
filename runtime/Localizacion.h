#pragma once
// What forms and modules need to take their texts from the locale files.
//
// Every form and control carries its original name as objectName ("frmPreguntas",
// "lblMsg"); an element of a control array carries its name and index
// ("picImgs(3)"). Locale files reach them by those names only.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QObject;
class QWidget;
class cLocalize;

// A form or module whose message table is refilled on every change of locale.
// The form's texts are applied first; then LocalizeConstants puts the built-in
// Spanish texts into its table and offers each entry to the localiser.
class Localizable {
public:
    virtual ~Localizable() = default;
    virtual void LocalizeConstants(const QString& localActual) = 0;
};

// A message table: entries numbered from 1, as the messages are addressed
// ("Consts(3)" in a locale file).
class TablaConsts {
public:
    TablaConsts() = default;
    TablaConsts(std::initializer_list<QString> textos) : textos_(textos) {}

    // Puts the built-in texts into entries 1 to n, dropping what was there.
    void Define(const QStringList& textos) { textos_ = textos; }
    // The entry's text; empty outside 1..Cuenta().
    QString operator()(int n) const { return n >= 1 && n <= textos_.size() ? textos_[n - 1] : QString(); }
    void Pon(int n, const QString& texto);
    int Cuenta() const { return static_cast<int>(textos_.size()); }
    // Offers every entry to the localiser under the module's name; a text
    // found in the locale file replaces the built-in one.
    void Localiza(const cLocalize& loc, const QString& modulo);

private:
    QStringList textos_;
};

// The component a control stands for, by its interface: "MSComctlLib.ListView",
// "MSComctlLib.StatusBar", "MSComctlLib.TreeView", "MSComctlLib.Slider",
// "MSComDlg.CommonDialog", "MSFlexGridLib.MSFlexGrid"; "ignore" for controls
// that must be left alone (date pickers, the folder browser, the video
// player); empty for any other. A widget of ours that stands for a component
// says so with the dynamic property "ProgID".
QString ProgIDControl(QObject* control);

// The kind of a control, as the locale files know it: "CheckBox", "ComboBox",
// "CommandButton", "Frame", "HScrollBar", "VScrollBar", "Image", "Label",
// "Line", "ListBox", "Menu", "OptionButton", "TextBox", "Timer", "TabPage"
// (a page of a QTabWidget or QToolBox: its tab's text), else what the
// component function answers.
QString GetControlTypeName(QObject* control, const std::function<QString(QObject*)>& progId = ProgIDControl);

// The form's controls in the order the locale code visits them: named
// descendants, pre-order, without the insides of compound widgets and without
// other windows (menus and common dialogs excepted).
QList<QObject*> ControlesDeFormulario(QWidget* form);

// The properties a kind takes from a locale file, in the order applied.
QStringList PropiedadesDeTipo(const QString& tipo);
