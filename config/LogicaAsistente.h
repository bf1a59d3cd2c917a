#pragma once
// What the wizard's window does, apart from its widgets: which panel is
// shown, what Next checks and records on each one, where Next and Back lead
// for each role of this computer, and the database work on the way (the
// database prepared or attached, the administrator's password written). The
// window copies its controls into Controles before each step and back after.
#include <QString>
#include <functional>
#include <memory>

class cDatabase;
struct ValoresOpciones;

enum class PanelAsistente { Bienvenida, Red, CarpetaServidor, RondaxoInstalado, CarpetaRondaxo, Contraseña, Terminado };
enum class RolEquipo { Solo, Servidor, Cliente };
enum class OpcionRondaxo { Aqui, OtroEquipo, No };
// The control that takes the focus after a refused step.
enum class CampoAsistente { Ninguno, CarpetaServidor, CarpetaRondaxo, Nueva };

struct ControlesAsistente {
    RolEquipo rol = RolEquipo::Solo;
    OpcionRondaxo rondaxo = OpcionRondaxo::OtroEquipo;
    bool rondaxoAquiHabilitado = false;
    QString carpetaServidor;
    QString carpetaRondaxo;
    QString nueva;
    QString nueva2;
};

class LogicaAsistente {
public:
    // The settings in memory that the panels change.
    explicit LogicaAsistente(ValoresOpciones& opciones);
    ~LogicaAsistente();

    static QString Caption() { return QStringLiteral("Asistente Velmora"); }
    static constexpr int kUltimoPanel = int(PanelAsistente::Terminado);
    static constexpr int kLongitudContraseña = 15;

    // The window's messages, localised under its name.
    void LocalizeConstants();
    QString Const(int n) const;

    // At load: the first panel, and the driving-school choice by what this
    // computer holds.
    void Carga();

    PanelAsistente Panel() const { return panel_; }
    bool PuedeAnterior() const { return panel_ != PanelAsistente::Bienvenida; }
    bool PuedeSiguiente() const { return int(panel_) < kUltimoPanel; }
    bool PuedeFinalizar() const { return !PuedeSiguiente(); }

    // Checks and records the panel shown, then moves on; false when the
    // panel stays (Foco() names the control to focus).
    bool Siguiente();
    // Moves back by the options as they stand; applies nothing.
    void Anterior();

    CampoAsistente Foco() const { return foco_; }
    // The database the wizard prepared or attached, open; null when none.
    cDatabase* BaseDatos() const { return bd_.get(); }

    ControlesAsistente c;
    // Whether a folder lies on a network file system, where the embedded
    // database is not safe for several computers at once.
    std::function<bool(const QString&)> EnRed;
    // Runs around the slow steps (the hourglass in the window).
    std::function<void(bool ocupado)> Ocupado;
    // The folder picker of the server folder (7) or of the driving school's
    // (6): the chosen folder, "" when cancelled.
    QString EligeCarpeta(bool servidor, const QString& inicial);

    // The database named by the settings, made from the main program's
    // template (with its pictures folder) when missing, and opened.
    void PreparaBaseDatosAsistente();

private:
    void Muestra(PanelAsistente p) { panel_ = p; }
    bool SiguienteRed();
    bool SiguienteCarpetaServidor();
    void SiguienteRondaxoInstalado();
    bool SiguienteCarpetaRondaxo();
    bool SiguienteContraseña();
    // Opens the file and brings an older schema up to date, as the main
    // program would at its start, so what the wizard writes is read the same
    // way afterwards. False, with the reason kept, when it cannot be used.
    bool AbreBaseDatos(const QString& archivo, bool recienCreada);
    int Aviso(int n, int estilo);
    // The busy cursor for the life of the object, whatever ends the step.
    struct Espera {
        explicit Espera(LogicaAsistente& l) : l_(l)
        {
            if (l_.Ocupado)
                l_.Ocupado(true);
        }
        ~Espera()
        {
            if (l_.Ocupado)
                l_.Ocupado(false);
        }
        Espera(const Espera&) = delete;
        Espera& operator=(const Espera&) = delete;
        LogicaAsistente& l_;
    };

    ValoresOpciones& o_;
    PanelAsistente panel_ = PanelAsistente::Bienvenida;
    CampoAsistente foco_ = CampoAsistente::Ninguno;
    std::unique_ptr<cDatabase> bd_;
    QString motivoBD_; // why the last database could not be opened
    QString consts_[25];
};

// A file system that other computers write through (cifs, smb, nfs…),
// asked of the system for the folder or the nearest existing one above it.
bool EnSistemaDeRed(const QString& carpeta);
// Copies the main program's template database onto the file, with the
// installation's starting password for the administrator, and creates the
// pictures folder; the copy is written under a temporary name and renamed
// when whole. False when the database could not be copied.
bool CreaBaseDesdePlantilla(const QString& archivoBD, const QString& carpetaImagenes);
