/*
 * Turns a locale code into a card file, opens it, and has the registered forms and modules take
 * their texts from it. SelectLocal and SelectDefaultLocal both settle the file and the current
 * code first and then run RecargaTodo, which visits the registry in order and calls the change
 * hook last. The registry hands out places counted from 1, with 0 for absent. Separate static
 * functions compose messages from templates and map the system's language to a code.
 */
#include "runtime/cLocalize.h"

#include "runtime/Localizacion.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

// Not owned; null until one is installed and again once the installed one is destroyed.
cLocalize* gLocalizador = nullptr;

// A code names a file inside "Locals" and nothing else: letters, digits, "-", "_".
bool CodigoValido(const QString& codigo)
{
    // Dots and slashes fail here, so "../x" cannot become a path. The bound of 128 refuses
    // accented letters, which isLetterOrNumber accepts. An empty code passes; SelectLocal deals
    // with it earlier.
    for (QChar c : codigo) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// The file of that name in the folder; names from outside may differ in
// capitals from the file on disk.
QString ArchivoEnCarpeta(const QString& carpeta, const QString& nombre, bool* existe)
{
    const QString exacto = QDir(carpeta).filePath(nombre);
    if (QFileInfo(exacto).isFile()) {
        *existe = true;
        return exacto;
    }
    const QStringList archivos = QDir(carpeta).entryList(QDir::Files);
    for (const QString& a : archivos) {
        if (a.compare(nombre, Qt::CaseInsensitive) == 0) {
            *existe = true;
            return QDir(carpeta).filePath(a);
        }
    }
    *existe = false;
    // With no match the caller still gets a path, the one with the name as asked for, and learns
    // from existe that no file is there.
    return exacto;
}

} // namespace

cLocalize* Localizador()
{
    return gLocalizador;
}

void InstalaLocalizador(cLocalize* loc)
{
    gLocalizador = loc;
}

cLocalize::cLocalize() : ProgIDControl(::ProgIDControl) {}

cLocalize::~cLocalize()
{
    // Destroying a second localiser must not uninstall the one in use.
    if (gLocalizador == this)
        gLocalizador = nullptr;
}

QString cLocalize::GetLocalsFile(const QString& codigo) const
{
    const QString usado = codigo.isEmpty() ? actual_ : codigo;
    const QString base = CarpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : CarpetaPrograma;
    const QString carpeta = QDir(base).filePath(QStringLiteral("Locals"));
    auto nombre = [this](const QString& c) {
        return AppID.isEmpty() ? c + QStringLiteral(".fc") : AppID + QLatin1Char('.') + c + QStringLiteral(".fc");
    };
    bool existe = false;
    const QString ruta = ArchivoEnCarpeta(carpeta, nombre(usado), &existe);
    // With AppID "VelmoraTutor", "en-GB" gives "VelmoraTutor.en-GB.fc" and, if that is missing,
    // "VelmoraTutor.en.fc". When both are missing, the path returned is the language's.
    const qsizetype guion = usado.indexOf(QLatin1Char('-'));
    if (guion >= 0 && !existe)
        return ArchivoEnCarpeta(carpeta, nombre(usado.left(guion)), &existe);
    return ruta;
}

bool cLocalize::SelectLocal(const QString& codigo)
{
    if (codigo == actual_)
        return true;
    if (codigo.isEmpty()) {
        // The empty code is the built-in texts, not the current file again.
        SelectDefaultLocal();
        return true;
    }
    if (fc_.IsOpenFile())
        fc_.CloseFile();
    // The code is checked before a path is made from it. After a fallback actual_ still holds the
    // full code, "en-GB", though the file read is that of "en".
    const bool abierto = CodigoValido(codigo) && fc_.OpenFile(GetLocalsFile(codigo));
    if (!abierto)
        fc_.CloseFile();
    actual_ = abierto ? codigo : QString();
    RecargaTodo();
    return abierto;
}

void cLocalize::SelectDefaultLocal()
{
    // Unlike SelectLocal, this reloads even when the built-in texts are already in force, so a
    // start in Spanish runs the hook and fills the tables.
    fc_.CloseFile();
    actual_.clear();
    RecargaTodo();
}

void cLocalize::SeleccionaAlArrancar(const QString& opcionLang)
{
    const QString codigo = opcionLang.isEmpty() ? GetSystemLocal() : opcionLang;
    // Only the bare "es" is caught here: a system in Spain gives "es-ES", which goes through
    // SelectLocal and ends with the built-in texts if no file for it opens.
    if (codigo.isEmpty() || codigo == QLatin1String("es"))
        SelectDefaultLocal();
    else
        SelectLocal(codigo);
}

void cLocalize::RecargaTodo()
{
    // A form may register others, or leave, while it takes its texts.
    const auto copia = modulos_;
    // The copied pointers keep each module alive even if its form is removed during the round; one
    // registered meanwhile is not visited.
    for (const auto& m : copia)
        m->LocalizeModule();
    if (AlCambiarIdioma)
        AlCambiarIdioma(actual_);
}

std::shared_ptr<cLocalizeModule> cLocalize::NuevoModulo(std::int16_t tipo, const QString& nombre)
{
    auto m = std::make_shared<cLocalizeModule>();
    m->ModuleType = tipo;
    m->Name = nombre;
    // The module points into this object, here and in the lambda below, so it must not outlive it.
    // The lambda looks ProgIDControl up at each call, so a replacement installed later also serves
    // modules already registered.
    m->Fc = &fc_;
    m->CurrentLocal = actual_;
    m->ProgID = [this](QObject* c) { return ProgIDControl ? ProgIDControl(c) : QString(); };
    return m;
}

int cLocalize::FindLocalizedForm(const QWidget* form) const
{
    for (size_t i = 0; i < modulos_.size(); ++i) {
        // Frm turns null when its window is destroyed; without the test of form, a null argument
        // would match such an entry.
        if (form && modulos_[i]->ModuleType == cLocalizeModule::kFormulario && modulos_[i]->Frm == form)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int cLocalize::FindLocalizedModule(const QString& nombre) const
{
    // The type is not compared, so a form's name is found as well.
    for (size_t i = 0; i < modulos_.size(); ++i) {
        if (modulos_[i]->Name == nombre)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void cLocalize::LocalizeForm(QWidget* form)
{
    if (!form)
        return;
    int i = FindLocalizedForm(form);
    if (i == 0) {
        // A window made anew after its predecessor was destroyed takes the
        // predecessor's place instead of piling up one object per opening.
        for (size_t k = 0; k < modulos_.size(); ++k) {
            const auto& m = modulos_[k];
            if (m->ModuleType == cLocalizeModule::kFormulario && m->Frm.isNull() && m->Name == form->objectName()) {
                auto nuevo = NuevoModulo(cLocalizeModule::kFormulario, form->objectName());
                nuevo->Frm = form;
                modulos_[k] = nuevo;
                i = static_cast<int>(k) + 1;
                break;
            }
        }
    }
    if (i == 0) {
        auto m = NuevoModulo(cLocalizeModule::kFormulario, form->objectName());
        m->Frm = form;
        modulos_.push_back(m);
        i = static_cast<int>(modulos_.size());
    }
    // A pointer of its own, since the registry may change while the form takes its texts.
    const auto m = modulos_[i - 1];
    m->LocalizeModule();
}

void cLocalize::LocalizeControls(QWidget* form, QWidget* parte)
{
    if (const int i = FindLocalizedForm(form); i > 0)
        modulos_[std::size_t(i - 1)]->LocalizeControls(parte);
}

void cLocalize::LocalizeModule(const QString& nombre)
{
    // A second call does nothing; later changes of locale reach the module through RecargaTodo.
    if (FindLocalizedModule(nombre) > 0)
        return;
    auto m = NuevoModulo(cLocalizeModule::kModulo, nombre);
    m->LocalizeModule();
    modulos_.push_back(m);
}

void cLocalize::RemoveForm(QWidget* form)
{
    const int i = FindLocalizedForm(form);
    if (i > 0)
        modulos_.erase(modulos_.begin() + (i - 1));
}

const cLocalizeModule* cLocalize::Modulo(int i) const
{
    return i >= 1 && i <= NumeroModulos() ? modulos_[i - 1].get() : nullptr;
}

void cLocalize::GetProperty(const QString& modulo, const QString& objeto, const QString& propiedad, QString& valor,
                            bool& encontrado) const
{
    const int i = FindLocalizedModule(modulo);
    if (i == 0) {
        encontrado = false;
        return;
    }
    modulos_[i - 1]->GetProperty(objeto, propiedad, valor, encontrado);
}

bool cLocalize::GetProperty(const QString& modulo, const QString& objeto, const QString& propiedad,
                            QString& valor) const
{
    bool encontrado = false;
    GetProperty(modulo, objeto, propiedad, valor, encontrado);
    return encontrado;
}

QString TextoDeValor(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // The default locale of the program, without thousands separators: in Spanish 1234567.25
    // becomes "1234567,25".
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
        return loc.toString(v.toDouble(), 'g', 15);
    case QMetaType::Float:
        // Seven digits are what a float holds; with fifteen, 0.1f would show as 0.100000001490116.
        return loc.toString(static_cast<double>(v.toFloat()), 'g', 7);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return loc.toString(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return loc.toString(v.toULongLong());
    case QMetaType::QDate:
        return loc.toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return loc.toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return loc.toString(v.toTime(), QLocale::LongFormat);
    default:
        return v.toString();
    }
}

QString cLocalize::FormatString(const QString& plantilla, const QVariant& v1, const QVariant& v2, const QVariant& v3,
                                const QVariant& v4, const QVariant& v5, const QVariant& v6)
{
    const QString valores[6] = {TextoDeValor(v1), TextoDeValor(v2), TextoDeValor(v3),
                                TextoDeValor(v4), TextoDeValor(v5), TextoDeValor(v6)};
    QString r;
    r.reserve(plantilla.size());
    // Number of the last value used. "%2" sets it, so in "%2 y %s" the "%s" takes value 3. Past 6
    // a mark yields nothing but is still consumed.
    int contador = 0;
    const qsizetype n = plantilla.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = plantilla[i];
        if (c != QLatin1Char('%')) {
            r += c;
            ++i;
            continue;
        }
        const QChar s = i + 1 < n ? plantilla[i + 1] : QChar();
        if (s == QLatin1Char('%')) {
            r += QLatin1Char('%');
        } else if (s >= QLatin1Char('1') && s <= QLatin1Char('6')) {
            contador = s.unicode() - '0';
            r += valores[contador - 1];
        } else if (s == QLatin1Char('s') || s == QLatin1Char('n')) {
            ++contador;
            if (contador <= 6)
                r += valores[contador - 1];
        } else {
            // Just the "%" is consumed, and the next round copies the character after it. A "%" at
            // the very end comes here too, with a null QChar as s.
            r += QLatin1Char('%');
            ++i;
            continue;
        }
        i += 2;
    }
    return r;
}

QString cLocalize::GetLocalFromLangID(int idioma)
{
    switch (idioma) {
    case 1033: return QStringLiteral("en-US");
    case 1034:
    case 3082: return QStringLiteral("es-ES");
    case 1046: return QStringLiteral("pt-BR");
    case 2057: return QStringLiteral("en-GB");
    case 2058: return QStringLiteral("es-MX");
    case 2070: return QStringLiteral("pt-PT");
    default: break;
    }
    // The low ten bits are the language without its region: 3081 is 0x0C09, which leaves 9, "en".
    switch (idioma & 0x3FF) {
    case 3: return QStringLiteral("ca");
    case 9: return QStringLiteral("en");
    case 10: return QStringLiteral("es");
    case 22: return QStringLiteral("pt");
    case 45: return QStringLiteral("eu");
    default: return {};
    }
}

int cLocalize::LangIDDeLocale(const QLocale& locale)
{
    const QLocale::Territory t = locale.territory();
    switch (locale.language()) {
    case QLocale::English:
        // A region outside the table gives the bare language number: English in Australia is 9,
        // which GetLocalFromLangID turns into "en".
        return t == QLocale::UnitedStates ? 1033 : t == QLocale::UnitedKingdom ? 2057 : 9;
    case QLocale::Spanish:
        return t == QLocale::Spain ? 3082 : t == QLocale::Mexico ? 2058 : 10;
    case QLocale::Portuguese:
        return t == QLocale::Brazil ? 1046 : t == QLocale::Portugal ? 2070 : 22;
    case QLocale::Catalan:
        return 1027;
    case QLocale::Basque:
        return 1069;
    default:
        return 0;
    }
}

QString cLocalize::GetSystemLocal()
{
    return GetLocalFromLangID(LangIDDeLocale(QLocale::system()));
}
