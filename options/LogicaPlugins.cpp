#include "options/LogicaPlugins.h"

#include "exchange/cPluginManager.h"
#include "options/TextosOpciones.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/IniFilePlus.h"
#include "runtime/cLista.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmMuestraLista.h"

namespace {

// A state change reaches the file at once: another program of the suite that
// starts now, or a crash, finds it there. It goes to the entry of the class
// as the file numbers it.
void GuardaAhora(const QString& clase, bool activo, const QString& titulo)
{
    if (GuardaActivoPlugins({clase}, activo) != 0)
        Mensaje(IniFilePlus::TextoFalloGuardado(), EstiloMsg::Exclamacion, titulo);
}

// The file's entries go by class (one load serves them all): a class listed
// twice changes in every entry, here as there.
void PonActivoClase(const QString& clase, bool activo)
{
    for (EntradaPlugin& e : ListaPlugins())
        if (e.Class.compare(clase, Qt::CaseInsensitive) == 0)
            e.Active = activo;
}

} // namespace

LogicaPlugins::LogicaPlugins(ProgramaOpciones programa, const TablaConsts& textos, std::function<QString()> titulo,
                             QWidget* dueño)
    : programa_(programa), textos_(textos), titulo_(std::move(titulo)), dueño_(dueño)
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
             textos_(lista[i].Active ? TextoOpc::PlugActivo : TextoOpc::PlugDesactivado)});
    return filas;
}

QString LogicaPlugins::AvisoReinicio() const
{
    cPluginManager* g = Gestor();
    if (programa_ != ProgramaOpciones::Tutor || !g)
        return {};
    QStringList nombres;
    for (const EntradaPlugin& e : ListaPlugins())
        if (e.Active != (g->GetPlugin(e.Class) != nullptr))
            nombres << u'«' + e.Name + u'»';
    if (nombres.isEmpty())
        return {};
    if (nombres.size() == 1)
        return QStringLiteral("Para que el cambio del plugin %1 surta efecto deberá reiniciar %2.")
            .arg(nombres.front(), TituloAplicacion());
    const QString ultimo = nombres.takeLast();
    return QStringLiteral("Para que los cambios de los plugins %1 y %2 surtan efecto deberá reiniciar %3.")
        .arg(nombres.join(QStringLiteral(", ")), ultimo, TituloAplicacion());
}

BotonesPlugins LogicaPlugins::Botones(int numero) const
{
    BotonesPlugins b;
    const EntradaPlugin* e = Entrada(numero);
    b.textoActivar = textos_(e && e->Active ? TextoOpc::PlugDesactivar : TextoOpc::PlugActivar);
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
    QString texto = textos_(TextoOpc::PlugErrorActivar);
    switch (error) {
    case 1: texto += u' ' + textos_(TextoOpc::PlugNoSeCreo); break;
    case 2:
        texto += u' ' + textos_(TextoOpc::PlugNoCompatible) + u' ' + TituloAplicacion() + u'.';
        break;
    case 3:
        texto += u' ' + textos_(TextoOpc::PlugRequiereVersion) + u' ' + TituloAplicacion() + u'.';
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
        Mensaje(textos_(TextoOpc::PlugSinConfiguracion), EstiloMsg::Informacion, titulo_());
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
        PonActivoClase(clase, false);
        GuardaAhora(clase, false, titulo_());
        return false;
    }
    const int error = Carga(clase);
    if (error != 0) {
        Mensaje(MotivoFallo(error), EstiloMsg::Informacion, titulo_());
        return false;
    }
    GuardaAhora(clase, true, titulo_());
    PonActivoClase(clase, true);
    return Entrada(numero) && Entrada(numero)->Active;
}

bool LogicaPlugins::Desinstala(int numero)
{
    const EntradaPlugin* e = Entrada(numero);
    if (!e)
        return false;
    const QString titulo = textos_(TextoOpc::PlugTituloDesinstalar);
    const QString pregunta = cLocalize::FormatString(textos_(TextoOpc::PlugConfirmaDesinstalar), e->Name);
    if (MsgBoxPlus(pregunta, textos_(TextoOpc::PlugNoPuedeDeshacerse),
                   EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2, titulo, dueño_)
        != RespuestaMsg::Si)
        return false;
    // It saves the list itself; a failed save is a line of its error list.
    DesinstalaPlugin(e->Class);
    return true;
}

bool LogicaPlugins::InformaDesinstalacion()
{
    const QString titulo = textos_(TextoOpc::PlugTituloDesinstalar);
    if (ErroresPlugins().ListCount() == 0) {
        Mensaje(textos_(TextoOpc::PlugDesinstalado), EstiloMsg::Informacion, titulo);
    } else if (Mensaje(textos_(TextoOpc::PlugErroresDesinstalar), EstiloMsg::SiNo | EstiloMsg::Pregunta,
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
    return Mensaje(cLocalize::FormatString(textos_(TextoOpc::PlugReiniciar), TituloAplicacion()),
                   EstiloMsg::SiNo | EstiloMsg::Pregunta, titulo)
           == RespuestaMsg::Si;
}
