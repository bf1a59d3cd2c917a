#pragma once
// The database-server dialog (the service's name and the data folder, saved
// in the settings) and its service picker.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace TipoPeticion {
// Answer: nothing (the dialog saves what it accepts).
inline const QString Servidor = QStringLiteral("Servidor");
// valor: the current name; extra "filtro". Answer: the chosen service's
// name, "" when cancelled.
inline const QString SelServicio = QStringLiteral("SelServicio");
}

class FrmServidor : public QDialog {
public:
    explicit FrmServidor(QWidget* dueño = nullptr);
    ~FrmServidor() override;
    static void Mostrar();
    static void Registra();

    void ActualizaNombreVisible();
    void SelServicio();
    void SelCarpeta();
    // Saves and closes, or tells why the folder is refused and stays.
    void Aceptar();

    QLineEdit* txtServicio() const { return txtServicio_; }
    QLineEdit* txtCarpeta() const { return txtCarpeta_; }
    QLabel* lblServicio() const { return lblServicio_; }

private:
    QLineEdit* txtServicio_ = nullptr;
    QLineEdit* txtCarpeta_ = nullptr;
    QLabel* lblServicio_ = nullptr;
};

class FrmSelServicio : public QDialog {
public:
    FrmSelServicio(const QString& porDefecto, const QString& filtro, QWidget* dueño = nullptr);
    // The chosen service's name; "" for none.
    QString Elegido() const;
    QListWidget* Lista() const { return lista_; }
    static QString Mostrar(const QString& porDefecto, const QString& filtro);

private:
    QListWidget* lista_ = nullptr;
    QPlainTextEdit* txtDesc_ = nullptr;
};
