/*
 * Starts the wizard and winds it up around its window. At the start the command line is parsed
 * first because it may name the language, then the localiser is set up, and then the main program
 * is looked for, so that a failure can be told in the user's language. Its folder replaces the
 * program folder before the settings are opened. The message texts sit in two shared tables,
 * filled at a language change or on the first lookup. At the end the placeholder creator is
 * replaced in the database and the settings are written.
 */
#include "config/ArranqueAsistente.h"

#include "config/BuscaApp.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "runtime/cLocalize.h"
#include "shell/Opciones.h"
#include "shell/cmdLine.h"
#include "ui/ContextoUI.h"

#include <array>
#include <memory>

namespace {
// Entry 0 is a filler so that positions match the keys Consts(1) to Consts(3). Literals without a
// comma between them form one entry.
constexpr std::array<const char16_t*, 4> kGlobales = {
    u"",
    u"No se ha podido encontrar Velmora Tutor en esta máquina. Si acaba de instalar la aplicación, abrirla y "
    u"cerrarla puede ayudar a solucionar el problema.",
    u"No se pudo copiar %1 a la carpeta de Velmora Tutor (error %2). Compruebe que tiene permiso de escritura en "
    u"esa carpeta.",
    u"No se pudo lanzar %1 desde la carpeta de Velmora Tutor (error %2). Compruebe que tiene permiso de escritura "
    u"en esa carpeta.",
};
constexpr std::array<const char16_t*, 4> kConsultas = {
    u"",
    u"(No se encontraron elementos)",
    u"El nombre de una categoría no puede exceder los 50 caracteres, incluyendo espacios. Modifíquelo y vuelva a "
    u"pulsar %1.",
    u"La categoría seleccionada no existe en la base de datos. ¿Desea añadirla?",
};

struct Tablas {
    std::array<QString, 4> globales;
    std::array<QString, 4> consultas;
    bool llenas = false;
};

Tablas& T()
{
    static Tablas t;
    return t;
}

// Fills a table with the Spanish texts and, when a localiser is installed, offers each one to it
// under its key; without one the Spanish stays.
template <std::size_t N>
void Llena(std::array<QString, N>& tabla, const std::array<const char16_t*, N>& textos, const QString& modulo)
{
    cLocalize* loc = Localizador();
    if (loc)
        loc->LocalizeModule(modulo);
    for (std::size_t n = 0; n < N; ++n) {
        QString valor = QString::fromUtf16(textos[n]);
        if (loc && n > 0)
            loc->GetProperty(modulo, {}, QStringLiteral("Consts(%1)").arg(n), valor);
        tabla[n] = valor;
    }
}

void LlenaSiFalta()
{
    // Covers a lookup made before any language has been chosen, as in a test.
    if (!T().llenas)
        Asistente::AlCambiarIdiomaAsistente();
}

// Tables whose Creador column may hold the placeholder. One left out would keep items pointing at
// a creator row that is deleted.
const QStringList kTablasCreador = {
    QStringLiteral("Capitulos"), QStringLiteral("Carpetas"), QStringLiteral("Formularios"),
    QStringLiteral("Imagenes"),  QStringLiteral("Libros"),   QStringLiteral("Paginas"),
    QStringLiteral("Preguntas"), QStringLiteral("Tests"),    QStringLiteral("Textos"),
};
} // namespace

QString Asistente::Titulo()
{
    return QStringLiteral("Asistente Velmora");
}

cLocalize& Asistente::InicializaIdiomaAsistente(const QString& opcionLang)
{
    // The static owns the localiser until the program ends, as InstalaLocalizador gets just a bare
    // pointer. Later calls reuse it and choose the language again.
    static std::unique_ptr<cLocalize> loc;
    if (!loc) {
        loc = std::make_unique<cLocalize>();
        loc->AppID = QStringLiteral("VurarodovAvaraz");
        loc->ProgIDControl = [](QObject*) { return QStringLiteral("(unknown)"); };
        // Set before a language is chosen below, so the tables follow the choice.
        loc->AlCambiarIdioma = [](const QString&) { AlCambiarIdiomaAsistente(); };
        InstalaLocalizador(loc.get());
    }
    // The wizard's own locale files, beside it.
    loc->CarpetaPrograma = CarpetaAsistente();
    loc->SeleccionaAlArrancar(opcionLang);
    return *loc;
}

void Asistente::LocalizeConstantsGlobalesAsistente()
{
    Llena(T().globales, kGlobales, QStringLiteral("Globales"));
}

void Asistente::LocalizeConstantsConsultas()
{
    Llena(T().consultas, kConsultas, QStringLiteral("Consultas"));
}

void Asistente::AlCambiarIdiomaAsistente()
{
    LocalizeConstantsConsultas();
    LocalizeConstantsGlobalesAsistente();
    T().llenas = true;
}

QString Asistente::ConstGlobales(int n)
{
    LlenaSiFalta();
    // Out of range, including the filler 0, gives an empty text.
    return n >= 1 && n <= 3 ? T().globales[std::size_t(n)] : QString();
}

QString Asistente::ConstConsultas(int n)
{
    LlenaSiFalta();
    return n >= 1 && n <= 3 ? T().consultas[std::size_t(n)] : QString();
}

bool Asistente::MainAsistente(const QStringList& argumentos)
{
    AnalizaLineaComandos(LineaDeArgumentos(argumentos));
    InicializaIdiomaAsistente(ValorOpcion(QStringLiteral("lang")));
    ContextoUI::PonMsgBoxLocalizado(true);
    ContextoUI::PonIniciando(false);
    const QString carpeta = BuscaAplicacion(QStringLiteral("VelmoraPrf"), QStringLiteral("Velmora Tutor"));
    if (carpeta.isEmpty()) {
        Mensaje(ConstGlobales(1), EstiloMsg::Informacion, Titulo());
        return false;
    }
    // The main program's templates and settings, never the wizard's.
    FijaCarpetaPrograma(carpeta);
    AbreArchivoOpciones();
    LeeOpciones();
    return true;
}

void Asistente::ReemplazaCreadorProvisional(const QString& archivoBD, std::int32_t creador)
{
    cDatabase bd;
    bd.DatasourceType(0);
    bd.OpenMDB(archivoBD);
    const QString n = QString::number(creador);
    const QString provisional = QString::number(kCreadorProvisional);
    bd.BeginTrans();
    try {
        for (const QString& tabla : kTablasCreador)
            bd.Execute(QStringLiteral("update %1 set Creador = %2 where Creador = %3;").arg(tabla, n, provisional));
        bd.Execute(QStringLiteral("delete * from Creadores where Index = %1;").arg(provisional));
        bd.CommitTrans();
    } catch (...) {
        // A failed statement can leave the transaction open, so it is undone here, and the
        // database is closed before the error goes on to the caller.
        if (bd.InTransaction())
            bd.Rollback();
        bd.CloseEx();
        throw;
    }
    bd.CloseEx();
}

bool Asistente::DebeReemplazarCreador()
{
    const ValoresOpciones& o = Opciones();
    // The comparison heeds case: bd.mdb in the settings folder does not count, and neither does
    // BD.mdb in a folder below it.
    return o.Cod != 0 && RutaRelativa(o.BDFile, CarpetaOpciones()) == QStringLiteral("BD.mdb")
           && ExisteArchivo(o.BDFile);
}

void Asistente::FinAsistente()
{
    if (DebeReemplazarCreador()) {
        try {
            ReemplazaCreadorProvisional(Opciones().BDFile, Opciones().Cod);
        } catch (const ErrorEjecucion& e) {
            Mensaje(QStringLiteral("No se pudo asignar el número de creador a los elementos de la base de datos: ")
                        + e.Texto(),
                    EstiloMsg::Error, Titulo());
        }
    }
    // A settings file that cannot be written is said so, with the reason:
    // the teacher's choices would be lost without a word otherwise.
    if (GuardaOpciones() != 0 || IniFilePlus::CloseIniFile() != 0)
        Mensaje(IniFilePlus::TextoFalloGuardado(), EstiloMsg::Error, Titulo());
}
