#include "media/ExportacionLibro.h"

#include "media/frmAsistenteExportarLibro.h"
#include "media/frmLibros.h"
#include "package/EntornoPrograma.h"
#include "package/PaqueteNoGuardado.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "shell/frmMain.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmStatus.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// The package's progress in the program's status window.
class OyenteEstadoLibro : public OyentePaquete {
public:
    ~OyenteEstadoLibro() override
    {
        if (FrmStatus::Cargado())
            FrmStatus::Unload();
    }
    void ShowStatus() override { FrmStatus::Global().Mostrar(QString(), QString(), 1, true); }
    void SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo) override
    {
        FrmStatus& s = FrmStatus::Global();
        s.setWindowTitle(titulo);
        s.PonMensaje(mensaje);
        s.Max(maximo);
        s.Value(valor);
    }
    void HideStatus() override
    {
        if (FrmStatus::Cargado())
            FrmStatus::Unload();
    }
    void Message(QString& texto) override { Mensaje(texto, EstiloMsg::Informacion); }
};

QString Linea(const QStringList& textos, int n)
{
    return textos.value(n);
}

// escrito: the package file, told when the export ended without errors.
void MuestraAvisosExportacion(const cPackage& pk, const QStringList& textos, const QString& escrito)
{
    if (pk.AvisoArchivosFueraCarpeta)
        Mensaje(Linea(textos, 10) + u"\r\n\r\n"_s + Linea(textos, 11), EstiloMsg::Informacion, Linea(textos, 12));
    if (pk.Errores.ListCount() > 0) {
        if (Mensaje(Linea(textos, 13) + u"\r\n\r\n"_s + TextoPaqueteNoGuardado() + u"\r\n\r\n"_s + Linea(textos, 14),
                    EstiloMsg::SiNo + EstiloMsg::Exclamacion, Linea(textos, 15))
            == RespuestaMsg::Si)
            FrmMuestraLista::Mostrar(pk.Errores, Linea(textos, 15));
        return;
    }
    if (!escrito.isEmpty() && QFileInfo(escrito).isFile())
        Mensaje(Linea(textos, 16).replace(u"%1"_s, QDir::toNativeSeparators(escrito)), EstiloMsg::Informacion,
                Linea(textos, 12));
}
} // namespace

EntornoPaquete EntornoPaqueteDelPrograma()
{
    EntornoPaquete e = EntornoDelPrograma();
    if (const FrmMain* m = FrmMain::Instancia()) {
        e.tituloPrograma = m->Opciones().Titulo;
        e.depuracion = m->ModoDebug();
    }
    return e;
}

void ExportaLibroPaquete(std::int32_t indice, int tipo, const QStringList& textos)
{
    const ExportacionLibro elegido = frmAsistenteExportarLibro::Mostrar(indice, tipo);
    if (elegido.cancelado || elegido.paquete.isEmpty())
        return;
    // The wizard's closing settles first, so that the overwrite question
    // that may follow gets the keyboard.
    FrmStatus::Cede();
    OyenteEstadoLibro oyente;
    cPackage pk(EntornoPaqueteDelPrograma(), &oyente);
    QString escrito;
    try {
        pk.Nuevo(TipoPaq::Libro, 1.0, NombreSinExtension(elegido.paquete));
        pk.RutaArchivoComprimido(QFileInfo(elegido.paquete).absolutePath());
        escrito = pk.DestinoPorDefecto();
        if (!pk.PreguntaSobreescribirArchivo(QString())) {
            pk.Cerrar();
            return;
        }
        pk.Añadir(indice, tipo);
        pk.Archivos.Clear();
        for (const QString& archivo : elegido.archivos)
            pk.Archivos.AddItem(archivo, 0);
        pk.Dependencias();
        pk.Exportar();
        // A package the export reported errors for is not written: the
        // teacher is told to solve them and export again.
        if (pk.Errores.ListCount() == 0)
            pk.Comprimir(QString(), 0);
        pk.Cerrar();
    } catch (const ErrorEjecucion& e) {
        // What the package does not trap (a folder it cannot make, a full
        // disk while compressing) ends the run as one more error line.
        pk.AnotaError(e);
        try {
            pk.Cerrar();
        } catch (...) { }
    }
    oyente.HideStatus();
    MuestraAvisosExportacion(pk, textos, escrito);
}

void InstalaExportacionLibros()
{
    FrmLibros::Exportacion() = &ExportaLibroPaquete;
}
