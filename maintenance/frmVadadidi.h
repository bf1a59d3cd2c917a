#pragma once
// The maintenance program's one window: repair and compact, check, backup
// and the database server, each beside its description. Esc closes it and F1
// tells the program's version.
#include "package/backup/cBackup.h"

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;

class FrmVadadidi : public QWidget {
public:
    explicit FrmVadadidi(QWidget* padre = nullptr);
    ~FrmVadadidi() override;

    static constexpr int NumConsts = 5;
    // Entry n of the window's messages in the current locale.
    const QString& Consts(int n) const;
    void LocalizeConstants();

    void Reparar();
    void Comprobar();
    void Backup();
    void BackupHacer();
    void BackupRestaurar();
    void Servidor();
    void AcercaDe();

    QPushButton* Boton(int i) const { return botones_[i]; } // Reparar, Comprobar, Backup, Servidor
    QLabel* Etiqueta(int i) const { return etiquetas_[i]; }
    QMenu* mnuBackup() const { return mnuBackup_; }
    // The choosers and list window the backup menu uses (tests answer them).
    InterfazCopia& InterfazCopias() { return interfazCopias_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPushButton* botones_[4] = {};
    QLabel* etiquetas_[4] = {};
    QMenu* mnuBackup_ = nullptr;
    QString consts_[NumConsts + 1];
    InterfazCopia interfazCopias_;
};

// The "About" text: the program title, a blank and the version of the build.
QString TextoAcercaDe();
