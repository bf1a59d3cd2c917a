#pragma once
// How the open windows learn that an operation outside them (a package
// import, a restore) changed what the database holds: each window that
// shows rows connects to Cambiada and reads its rows again; the operation
// calls AvisaCambiosBD when it has ended.
#include <QObject>

class CambiosBD : public QObject {
    Q_OBJECT

public:
    static CambiosBD& Global();

Q_SIGNALS:
    void Cambiada();
};

void AvisaCambiosBD();
