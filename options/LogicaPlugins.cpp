#include "options/LogicaPlugins.h"

#include "exchange/cPluginManager.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/IniFilePlus.h"
#include "runtime/cLista.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmMuestraLista.h"

namespace {

struct TextoPagina {
    TextoHojaPlugins clave;
    const char16_t* texto;
};

const TextoPagina kTextos[] = {
    {TextoHojaPlugins::NoNecesitaConfiguracion, u"El plugin seleccionado no necesita configuración."},
    {TextoHojaPlugins::ErrorAlActivar, u"Ocurrió un error al activar el plugin."},
    {TextoHojaPlugins::NoSeCreo,
     u"No se pudo crear el objeto plugin. Probablemente la DLL haya sido borrada o no esté registrada."},
    {TextoHojaPlugins::NoCompatible, u"El plugin no es compatible con"},
    {TextoHojaPlugins::VersionMasReciente, u"El plugin requiere una versión más reciente de"},
    {TextoHojaPlugins::TituloDesinstalar, u"Desinstalar plugin"},
    {TextoHojaPlugins::ConfirmaDesinstalar, u"¿Desea desinstalar el plugin «%1»?"},
    {TextoHojaPlugins::NoPuedeDeshacerse, u"Esta acción no puede deshacerse."},
    {TextoHojaPlugins::Desinstalado, u"El plugin se desinstaló correctamente."},
    {TextoHojaPlugins::ErroresDesinstalar, u"Se produjeron errores durante la desinstalación. ¿Desea mostrarlos?"},
    {TextoHojaPlugins::DebeReiniciar, u"Debe reiniciar %1 para completar la desinstalación. ¿Desea hacerlo ahora?"},
    {TextoHojaPlugins::Activo, u"Activo"},
    {TextoHojaPlugins::Desactivado, u"Desactivado"},
    {TextoHojaPlugins::Desactivar, u"Desac&tivar..."},
    {TextoHojaPlugins::Activar, u"Ac&tivar..."},
    {TextoHojaPlugins::ColumnaPlugin, u"Plugin"},
    {TextoHojaPlugins::ColumnaEstado, u"Estado"},
    {TextoHojaPlugins::Configurar, u"C&onfigurar..."},
    {TextoHojaPlugins::Desinstalar, u"Desin&stalar..."},
    {TextoHojaPlugins::Instalados, u"&Plugins instalados:"},
};

QString Clave(int n)
{
    return QString::number(n) + QStringLiteral(".Active");
}

} // namespace

QString TextoPaginaPlugins(TextoHojaPlugins t)
{
    for (const TextoPagina& p : kTextos)
        if (p.clave == t)
            return QString::fromUtf16(p.texto);
    return {};
}

LogicaPlugins::LogicaPlugins(ProgramaOpciones programa, std::function<QString()> titulo, QWidget* dueño)
    : programa_(programa), titulo_(std::move(titulo)), dueño_(dueño)
{ }

cPluginManager* LogicaPlugins::Gestor() const
{
    return GestorPluginsPrograma();
}

const EntradaPlugin* LogicaPlugins::Entrada(int numero) const
{
    const auto& lista = ListaPlugins();
    return numero >= 1 && numero <= static_cast<int>(lista.size()) ? &lista[size_t(numero - 1)] : nullptr;
}

std::vector<FilaPlugin> LogicaPlugins::Filas() const
{
    std::vector<FilaPlugin> filas;
    const auto& lista = ListaPlugins();
    for (size_t i = 0; i < lista.size(); ++i)
        filas.push_back(
            {static_cast<int>(i + 1), lista[i].Name,
             TextoPaginaPlugins(lista[i].Active ? TextoHojaPlugins::Activo : TextoHojaPlugins::Desactivado)});
    return filas;
}

BotonesPlugins LogicaPlugins::Botones(int numero) const
{
    BotonesPlugins b;
    const EntradaPlugin* e = Entrada(numero);
    b.textoActivar = TextoPaginaPlugins(e && e->Active ? TextoHojaPlugins::Desactivar : TextoHojaPlugins::Activar);
    if (!e)
        return b;
    b.configurar = e->Active;
    b.activar = true;
    b.desinstalar = true;
    return b;
}

int LogicaPlugins::Carga(const QString& clase)
{
    cPluginManager* g = Gestor();
    if (!g)
        return 1;
    try {
        return g->LoadPlugin(clase);
    } catch (...) {
        // What the plug-in raised still leaves its answer in LastError.
        return g->LastError() != 0 ? g->LastError() : 1;
    }
}

QString LogicaPlugins::MotivoFallo(int error) const
{
    QString texto = TextoPaginaPlugins(TextoHojaPlugins::ErrorAlActivar);
    switch (error) {
    case 1: texto += u' ' + TextoPaginaPlugins(TextoHojaPlugins::NoSeCreo); break;
    case 2:
        texto += u' ' + TextoPaginaPlugins(TextoHojaPlugins::NoCompatible) + u' ' + TituloAplicacion() + u'.';
        break;
    case 3:
        texto += u' ' + TextoPaginaPlugins(TextoHojaPlugins::VersionMasReciente) + u' ' + TituloAplicacion() + u'.';
        break;
    default: break;
    }
    return texto;
}

void LogicaPlugins::Configura(int numero)
{
    const EntradaPlugin* e = Entrada(numero);
    if (!e)
        return;
    const QString clase = e->Class;
    cPluginManager* g = Gestor();
    // The configuration program loads no plug-in at its start: an active one
    // is loaded when the user asks for its configuration, so that it can be
    // configured there too.
    if (programa_ == ProgramaOpciones::Configurar && e->Active && g && !g->GetPlugin(clase)) {
        const int error = Carga(clase);
        if (error != 0) {
            Mensaje(MotivoFallo(error), EstiloMsg::Informacion, titulo_());
            return;
        }
    }
    bool configurado = false;
    try {
        configurado = g && g->Configura(clase);
    } catch (...) { }
    if (!configurado)
        Mensaje(TextoPaginaPlugins(TextoHojaPlugins::NoNecesitaConfiguracion), EstiloMsg::Informacion, titulo_());
}

bool LogicaPlugins::CambiaActivo(int numero)
{
    if (!Entrada(numero))
        return false;
    // The entry is looked up again after each call into a plug-in, whose code
    // may have changed the list.
    const QString clase = Entrada(numero)->Class;
    if (Entrada(numero)->Active) {
        if (cPluginManager* g = Gestor()) {
            try {
                g->UnloadPlugin(clase);
            } catch (...) { }
        }
        IniFilePlus::WriteIniValue(QStringLiteral("PLUGINS"), Clave(numero), TextoBooleano(false));
        if (Entrada(numero))
            ListaPlugins()[size_t(numero - 1)].Active = false;
        return false;
    }
    const int error = Carga(clase);
    if (error != 0) {
        Mensaje(MotivoFallo(error), EstiloMsg::Informacion, titulo_());
        return false;
    }
    IniFilePlus::WriteIniValue(QStringLiteral("PLUGINS"), Clave(numero), TextoBooleano(true));
    if (!Entrada(numero))
        return false;
    ListaPlugins()[size_t(numero - 1)].Active = true;
    return true;
}

bool LogicaPlugins::Desinstala(int numero)
{
    const EntradaPlugin* e = Entrada(numero);
    if (!e)
        return false;
    const QString titulo = TextoPaginaPlugins(TextoHojaPlugins::TituloDesinstalar);
    const QString pregunta = TextoPaginaPlugins(TextoHojaPlugins::ConfirmaDesinstalar).arg(e->Name);
    if (MsgBoxPlus(pregunta, TextoPaginaPlugins(TextoHojaPlugins::NoPuedeDeshacerse),
                   EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2, titulo, dueño_)
        != RespuestaMsg::Si)
        return false;
    DesinstalaPlugin(e->Class);
    return true;
}

bool LogicaPlugins::InformaDesinstalacion()
{
    const QString titulo = TextoPaginaPlugins(TextoHojaPlugins::TituloDesinstalar);
    if (ErroresPlugins().ListCount() == 0) {
        Mensaje(TextoPaginaPlugins(TextoHojaPlugins::Desinstalado), EstiloMsg::Informacion, titulo);
    } else if (Mensaje(TextoPaginaPlugins(TextoHojaPlugins::ErroresDesinstalar), EstiloMsg::SiNo | EstiloMsg::Pregunta,
                       titulo)
               == RespuestaMsg::Si) {
        FrmMuestraLista::Mostrar(ErroresPlugins(), titulo);
    }
    if (!DebeReiniciar())
        return false;
    DebeReiniciar() = false;
    // Files queued here go at the next start of Velmora Tutor.
    if (programa_ == ProgramaOpciones::Configurar)
        return false;
    return Mensaje(TextoPaginaPlugins(TextoHojaPlugins::DebeReiniciar).arg(TituloAplicacion()),
                   EstiloMsg::SiNo | EstiloMsg::Pregunta, titulo)
           == RespuestaMsg::Si;
}
