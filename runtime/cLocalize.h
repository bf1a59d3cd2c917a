#pragma once
// The program's user-interface language: which locale is in force, its card
// file, the texts of every form and module that asked for them, and the
// composition of messages from templates with numbered placeholders.
//
// The built-in texts are Spanish; a locale file only overrides them. With no
// locale selected, or when its file cannot be read, the built-in texts rule.
#include "runtime/LocalizacionModulo.h"
#include "runtime/cFichero.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

class cLocalize {
public:
    cLocalize();
    ~cLocalize();
    cLocalize(const cLocalize&) = delete;
    cLocalize& operator=(const cLocalize&) = delete;

    // Begins the name of every locale file ("VelmoraTutor", "VadadidiVelmora",
    // "VurarodovAvaraz"); set once, right after creation.
    QString AppID;
    // The folder that holds "Locals"; the program's folder unless changed.
    QString CarpetaPrograma;

    // Run after every change of locale, once the registered forms and modules
    // have their texts: the shell refills the tables it keeps outside forms.
    std::function<void(const QString& local)> AlCambiarIdioma;
    // Names the component of a control that is none of the standard kinds;
    // ProgIDControl unless the program installs another.
    std::function<QString(QObject*)> ProgIDControl;

    // Selects a locale and gives every registered form and module its texts
    // again. False, with the built-in texts in force, when its file cannot be read.
    bool SelectLocal(const QString& codigo);
    // Back to the built-in texts.
    void SelectDefaultLocal();
    // The choice made at start-up: the code of the "lang" option, else the
    // system's language; "es" or nothing means the built-in texts.
    void SeleccionaAlArrancar(const QString& opcionLang);

    static QString GetSystemLocal();
    QString GetCurrentLocal() const { return actual_; }
    // Path of a locale's card file (the current one for an empty code): when
    // the file of a code with a region is missing, the language's file.
    QString GetLocalsFile(const QString& codigo = {}) const;

    void LocalizeForm(QWidget* form);
    // The controls a localised form has built since, under parte, take the
    // current locale's texts; nothing for a form never localised.
    void LocalizeControls(QWidget* form, QWidget* parte);
    void LocalizeModule(const QString& nombre);
    void RemoveForm(QWidget* form);

    void GetProperty(const QString& modulo, const QString& objeto, const QString& propiedad, QString& valor,
                     bool& encontrado) const;
    // Replaces value and answers true when the text is found.
    bool GetProperty(const QString& modulo, const QString& objeto, const QString& propiedad, QString& valor) const;

    // "%1" to "%6" take that value; "%s" and "%n" take the next one; "%%" is
    // one "%". A value not given is empty text; numbers follow the regional format.
    static QString FormatString(const QString& plantilla, const QVariant& v1 = {}, const QVariant& v2 = {},
                                const QVariant& v3 = {}, const QVariant& v4 = {}, const QVariant& v5 = {},
                                const QVariant& v6 = {});

    // The language-identifier table of the system's language.
    static QString GetLocalFromLangID(int idioma);
    // The language identifier of a locale, for the table above (0 when the
    // language has no place in it).
    static int LangIDDeLocale(const QLocale& locale);

    cFichero& Fichero() { return fc_; }
    const cFichero& Fichero() const { return fc_; }
    int NumeroModulos() const { return static_cast<int>(modulos_.size()); }
    // Registered objects 1 to NumeroModulos(), in the order of registration.
    const cLocalizeModule* Modulo(int i) const;

private:
    int FindLocalizedForm(const QWidget* form) const;
    int FindLocalizedModule(const QString& nombre) const;
    std::shared_ptr<cLocalizeModule> NuevoModulo(std::int16_t tipo, const QString& nombre);
    void RecargaTodo();

    QString actual_;
    cFichero fc_;
    std::vector<std::shared_ptr<cLocalizeModule>> modulos_;
};

// Text of a value as a message shows it: numbers and dates in the regional format.
QString TextoDeValor(const QVariant& v);

// The program's one localiser. The shell creates it at start-up and installs
// it here; forms and modules of every layer reach it through this.
cLocalize* Localizador();
void InstalaLocalizador(cLocalize* loc);
