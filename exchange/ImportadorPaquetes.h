#pragma once
// The import window's work, apart from its widgets: describing a browser
// entry, importing one package or a queue of them with one replace answer
// for the whole queue, and presenting the results. Prompts go through the
// prompts seam; the progress goes to the status window.
#include "package/EntornoPaquete.h"
#include "package/OyentePaquete.h"
#include "package/TextosPaquete.h"
#include "runtime/cLista.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class cPackage;
class QWidget;

// Where a plug-in package is handed to the plug-in installer: it receives
// the folder that holds the whole extracted package and answers one line per
// problem (none: installed), with what stopped the install when the package
// is not to blame. Until an installer is set, the package is refused with
// one line that says so.
struct InstalacionPlugin {
    QStringList lineas;
    CausaErrores causa = CausaErrores::PaqueteDañado;
};
using InstaladorPlugins = std::function<InstalacionPlugin(const QString& carpeta)>;
InstaladorPlugins& InstaladorDePlugins();

struct InterfazImportar {
    // Whether the user may restore backups and install plug-ins.
    std::function<bool()> esAdmin;
    // The environment of each new package object; empty: the program's, with
    // the import mode in force.
    std::function<EntornoPaquete()> entorno;
    // Enables or disables the window for the length of one import.
    std::function<void(bool)> habilita;
    // The queue or its selection changed.
    std::function<void()> colaCambiada;
    // The window the error list is shown over; none: the main window.
    QWidget* ventana = nullptr;
};

class ImportadorPaquetes : public OyentePaquete {
public:
    explicit ImportadorPaquetes(InterfazImportar interfaz = {});
    ~ImportadorPaquetes() override;

    // The message table: message n is Const(n).
    QStringList Consts;
    QString Const(int n) const { return Consts.value(n - 1); }
    void LocalizeConstants();
    QString Titulo = QStringLiteral("Importar paquete");

    // --- Describing a browser entry (class as the browser gives it: 1
    // folder, 2 file, 3 the computer root, 4 volume). False when nothing was
    // done: no entry, or a description already running.
    struct Descripcion {
        QString texto;
        bool importable = false;
    };
    bool Describe(int clase, const QString& ruta, Descripcion& d);
    bool Ocupado() const { return ocupado_; }
    // The last entry described that held a Package.inf.
    QString RutaPaquete;

    // --- Importing.
    void ImportarUnPaquete(const QString& ruta, bool enLote);
    // The described package, then its result.
    void ImportarDescrito();
    // Every queued package, then the batch's result.
    void ImportarTodo();
    // The error question naming the packages, then the list on Yes; nothing
    // for an empty list.
    void MostrarErroresImportacion(const cLista& lista, const QStringList& paquetes,
                                   CausaErrores causa = CausaErrores::PaqueteDañado);
    // The success message, with what the teacher should know below it.
    static QString ConAvisos(const QString& texto, const cLista& avisos);
    bool Importando() const { return importando_; }

    // --- The queue, in the order queued; -1 for no selection.
    QStringList Cola;
    int Seleccion = -1;
    // Appends the path unchanged and selects it.
    void AñadeACola(const QString& ruta);
    // The same, unless an equal line is queued: that one is selected and
    // message 34 shown. True when appended.
    bool AñadeSiFalta(const QString& ruta);
    void QuitaSeleccion();
    void Selecciona(int fila);

    std::unique_ptr<cPackage> Pk;
    bool PreguntaReemplazoLote = true;
    bool ReemplazarLote = false;

    // The package's events.
    void HideStatus() override;
    void Message(QString& texto) override;
    void Reemplazo(bool& respuesta) override;
    void SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo) override;
    void ShowStatus() override;

private:
    std::unique_ptr<cPackage> NuevoPaquete();
    void InstalaPlugin(const QString& ruta, bool enLote);
    bool AutorizaRestauracion(bool enLote);
    void Rehusa(const QString& texto, bool enLote);
    bool EsAdmin() const;
    void AvisaCola();

    InterfazImportar interfaz_;
    // When the status window was last brought up to date.
    static constexpr qint64 kMsEstado = 25;
    QElapsedTimer relojEstado_;
    bool ocupado_ = false;
    bool importando_ = false;
    bool lote_ = false;
};
