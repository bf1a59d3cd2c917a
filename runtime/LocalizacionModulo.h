#pragma once
// The localised texts of one form or one module, read from its card in the
// locale file, and their application to the form's caption and controls.
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class cFichero;

class cLocalizeModule {
public:
    static constexpr std::int16_t kFormulario = 1;
    static constexpr std::int16_t kModulo = 2;

    std::int16_t ModuleType = kModulo;
    QString Name;
    QPointer<QWidget> Frm;
    cFichero* Fc = nullptr;
    QString CurrentLocal;
    // Names the component of a control that is none of the standard kinds.
    std::function<QString(QObject*)> ProgID;

    // Loads the lines of the card and, for a form, applies them and asks the
    // form to refill its message table.
    void LocalizeModule();
    // Gives the controls of a widget built after the form was localised (a page
    // made on first show) the card's texts, as LocalizeModule gave the rest.
    void LocalizeControls(QWidget* parte);
    // The first line with exactly these names sets value; otherwise found is
    // false and value is left as it was.
    void GetProperty(const QString& objeto, const QString& propiedad, QString& valor, bool& encontrado) const;
    bool GetProperty(const QString& objeto, const QString& propiedad, QString& valor) const;

    int NumeroLineas() const { return static_cast<int>(lineas_.size()); }

    // Card text parsing, one "object.property: value" per line.
    struct Linea {
        QString objeto;
        QString propiedad;
        QString valor;
    };
    static std::vector<Linea> LeeLineas(const QString& texto);

private:
    struct Original {
        QPointer<QObject> control;
        QString tipo;
        QString propiedad;
        QVariant valor;
    };

    void LoadModuleEntries();
    int FindPropertyEntry(const QString& objeto, const QString& propiedad) const;
    void LocalizeControl(QObject* control, const QString& nombre, const QString& tipo);
    void LocalizeListItems(QObject* control, const QString& nombre, const QString& tipo);
    void Aplica(QObject* control, const QString& tipo, const QString& propiedad, const QVariant& valor);
    void RestauraOriginales();
    void LlamaLocalizeConstants();

    std::vector<Linea> lineas_;
    // First line of each key: a card may hold many lines and a list many items.
    QHash<QPair<QString, QString>, int> primeras_;
    // What the form showed before the locale changed it, so that another
    // locale, or the built-in texts, start again from the design.
    std::vector<Original> originales_;
};
