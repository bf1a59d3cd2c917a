#pragma once
// The About box and the creator window.
#include "runtime/Localizacion.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// "2.1.37": major, minor and revision joined by ".".
QString TextoVersion(int mayor, int menor, int revision);

class FrmAcercaDe : public QDialog, public Localizable {
public:
    FrmAcercaDe(QWidget* dueño, const QString& titulo, const QString& version);
    void LocalizeConstants(const QString&) override;
    // Starts the desktop's system information program, or says it cannot.
    void StartSysInfo();

    // Starts a program; checks replace it. The default starts it detached.
    static std::function<bool(const QString& programa)>& Lanzador();
    // The system information programs looked for, in order.
    static QStringList ProgramasInfoSistema();
    // The first of them installed, "" when none.
    static QString ProgramaInfoSistema();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    TablaConsts Consts;

private:
    QString titulo_, version_;
};

// One row of the creators' table, as the window shows it (the province by name).
struct DatosCreador {
    QString Nombre, Dir, Poblacion, CP, Provincia, Tlf, Fax, Web, Email;
};

class cDatabase;

// The creator's row of a database (the province read by name from its
// table); empty when there is no such row.
std::optional<DatosCreador> LeeDatosCreador(cDatabase& bd, std::int32_t creador);

class FrmInfoCreador : public QDialog, public Localizable {
public:
    FrmInfoCreador(QWidget* dueño, int creador);
    void LocalizeConstants(const QString&) override;

    // Shows the window modally, owned by the main window.
    static void Mostrar(int creador);

    // Where the creators' rows come from; empty answer when there is no row.
    // Unset, the rows are read from the main database.
    static std::function<std::optional<DatosCreador>(int creador)>& FuenteCreadores();

    int Creador() const { return creador_; }
    void ClicWeb();
    void ClicEmail();

    QLabel *lblNombre, *lblDir, *lblPoblacion, *lblCP, *lblProvincia, *lblTlf, *lblFax, *lblWeb, *lblEmail;
    QPushButton* cmdCerrar;
    TablaConsts Consts;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Carga();
    int creador_;
};
