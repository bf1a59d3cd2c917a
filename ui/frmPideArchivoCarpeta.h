#pragma once
// The file-or-folder prompt: asks for one file (or one folder when no pattern
// is given) with the program's own browser, optionally letting a validator
// decide which files may be accepted.
#include "ui/DialogoAviso.h"

#include <QImage>
#include <QMetaType>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class PictureBox;
class QLabel;
class QPushButton;
class QScrollBar;
class cDirFileBox;
struct UnidadDisco;

// Decides whether a chosen file may be accepted (a backup restore accepts only
// backup packages). The text argument may receive a reason.
struct ValidadorRuta {
    std::function<bool(const QString& ruta, QString& texto)> ValidarRuta;
    explicit operator bool() const { return bool(ValidarRuta); }
};
Q_DECLARE_METATYPE(ValidadorRuta)

// Runs a validator without letting it fail: an error it raises (a file that
// cannot be read) makes the file not acceptable, and its description becomes
// the reason.
bool ValidaRutaSinFallos(const ValidadorRuta& v, const QString& ruta, QString& motivo);

class FrmPideArchivoCarpeta : public DialogoAviso {
    Q_OBJECT
public:
    explicit FrmPideArchivoCarpeta(QWidget* dueño = nullptr);
    ~FrmPideArchivoCarpeta() override;

    // A file, or a folder when the pattern is empty; "" when cancelled. An
    // empty title becomes Consts(1) and is written back to the caller's title.
    static QString Mostrar(const QString& inicio, const QString& instrucciones, QString& titulo,
                           const QString& patron, const ValidadorRuta& validador = {});
    static QString Mostrar(const QString& inicio, const QString& instrucciones, const QString& titulo,
                           const QString& patron, const ValidadorRuta& validador = {});
    // The same, with the start-up state and the owner given by the caller
    // rather than taken from the program (while starting there is no owner).
    static QString Mostrar(const QString& inicio, const QString& instrucciones, QString& titulo,
                           const QString& patron, const ValidadorRuta& validador, bool iniciando, QWidget* dueño);
    // A folder; an empty title becomes Consts(2).
    static QString MostrarDir(const QString& inicio, const QString& instrucciones, const QString& titulo,
                              const ValidadorRuta& validador = {});
    // The picture files are shown with from now on, for every later showing.
    static void SetFileIcon(const QImage& icono);
    // The picture of each kind of browser entry (0 to 8).
    static QImage IconoEntrada(int codigo);
    // The filter a pattern stands for ("mdb" → "*.mdb").
    static QString Filtro(const QString& patron);

    // Lays the window out without showing it.
    void Carga(const QString& inicio, const QString& instrucciones, const QString& titulo, const QString& filtro,
               const ValidadorRuta& validador, bool iniciando);
    // Where the volume view comes from (the system's unless set; for checks).
    void PonUnidades(std::function<std::vector<UnidadDisco>()> unidades) { unidades_ = std::move(unidades); }
    // The path accepted, "" when cancelled.
    QString Resultado() const { return resultado_; }

    Q_INVOKABLE void LocalizeConstants(const QString& idioma);
    QStringList Consts;

    cDirFileBox* DFB() const { return dfb_.get(); }
    PictureBox* Caja() const { return picBox_; }
    QPushButton* Aceptar() const { return cmdAceptar_; }
    QPushButton* Cancelar() const { return cmdCancelar_; }
    QPushButton* Red() const { return cmdRed_; }
    QLabel* Motivo() const { return lblMotivo_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AlCambiarSeleccion();

    QLabel* lblInstrs_;
    PictureBox* picBox_;
    QScrollBar* scroll_;
    std::array<QImage, 10> picImgs_;
    std::unique_ptr<cDirFileBox> dfb_;
    QLabel* lblMotivo_;
    QPushButton* cmdRed_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdAceptar_;
    QString filtro_;
    ValidadorRuta validador_;
    QString resultado_;
    bool iniciando_ = false;
    std::function<std::vector<UnidadDisco>()> unidades_;
};

// Keys of the seam's request for the file-or-folder prompt.
inline constexpr const char* kPeticionValidador = "validador";
inline constexpr const char* kPeticionIniciando = "iniciando";
