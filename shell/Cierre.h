#pragma once
// The orderly end of the main program: the close question, the children's
// chance to refuse, the release of the database and the settings, and the
// restart a plug-in uninstall may ask for.
#include <QString>
#include <QStringList>
#include <functional>

class cDatabase;
class QMdiArea;
class QWidget;

// Asks the windows of the area to close, in order, leaving out the one given;
// the first that refuses keeps itself and every window after it open, and
// nothing more is asked. True when all of them closed.
bool CierraVentanasHijas(QMdiArea* area, const QWidget* excepto = nullptr);

// A restart after a plug-in uninstall, for the user logged in now.
void SolicitaReinicio();
bool ReinicioSolicitado();
void AnulaReinicio();

struct ParametrosFin {
    bool debug = false;
    cDatabase* bd = nullptr;
    // Starts the program again with these arguments; the real one starts the
    // running executable detached.
    std::function<bool(const QString& programa, const QStringList& argumentos)> lanza;
    // Run right before the new instance starts (the single-instance link is
    // let go here, so that the new one becomes the first).
    std::function<void()> antesDeReiniciar;
};

// Unloads the splash, checks the closure lists in debug mode, closes the
// database, writes the settings back when they changed (and says so when that
// fails) and, when asked, starts the program again. Every step is tried even
// when the one before failed. The caller then ends the process.
void FinPrograma(const ParametrosFin& p);
// Debug mode: leftover rows of the category closure lists are reported and
// emptied.
void CompruebaCierre(cDatabase& bd);

// The one-use ticket a restart hands the new instance instead of a password:
// a random value in a file of the user's own (0600, in a 0700 folder), named
// on the new command line by "-reinicio:". The folder lies in the settings
// folder unless given.
QString CarpetaFichasReinicio();
void FijaCarpetaFichasReinicio(const QString& carpeta);
// Creates the ticket for the login; its value, or "" when it could not be made.
QString CreaFichaReinicio(const QString& login);
// Reads and removes the ticket of that value. True, with the login, when it
// is the user's own, recent and not tampered with.
bool ConsumeFichaReinicio(const QString& ficha, QString& login);
// Seconds a ticket stays good.
inline constexpr int kSegundosFichaReinicio = 120;
