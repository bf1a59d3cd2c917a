#include "options/CopiasOpciones.h"

#include "options/frmOpciones2.h"
#include "package/EntornoPrograma.h"
#include "package/backup/cBackup.h"
#include "package/cPackage.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmPideArchivoCarpeta.h"
#include "ui/frmStatus.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
// The package's progress in the status window, the window disabled meanwhile.
class EstadoCopiaOpciones : public OyentePaquete {
public:
    explicit EstadoCopiaOpciones(QWidget* ventana) : ventana_(ventana) { }
    void ShowStatus() override
    {
        if (ventana_)
            ventana_->setEnabled(false);
        FrmStatus::Global().Mostrar(QString(), QString(), 1, true);
        FrmStatus::Cede();
    }
    void SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo) override
    {
        FrmStatus& s = FrmStatus::Global();
        s.setWindowTitle(titulo);
        s.PonMensaje(mensaje);
        if (maximo > 0)
            s.Max(maximo);
        s.Value(std::clamp(valor, 0, std::max(s.Max(), 0)));
        FrmStatus::Cede();
    }
    void HideStatus() override
    {
        if (FrmStatus::Cargado())
            FrmStatus::Unload();
        if (ventana_) {
            ventana_->setEnabled(true);
            ventana_->activateWindow();
            ventana_->raise();
        }
    }

private:
    QPointer<QWidget> ventana_;
};

InterfazCopia InterfazVentanas()
{
    InterfazCopia i;
    i.pideCarpeta = [](const QString& inicio, const QString& instrucciones, const QString& titulo) {
        return FrmPideArchivoCarpeta::MostrarDir(inicio, instrucciones, titulo);
    };
    i.pideArchivo = [](const QString& inicio, const QString& instrucciones, const QString& titulo,
                       const std::function<bool(const QString&)>& valida) {
        ValidadorRuta v;
        v.ValidarRuta = [valida](const QString& ruta, QString&) { return valida(ruta); };
        return FrmPideArchivoCarpeta::Mostrar(inicio, instrucciones, titulo, QStringLiteral("pkg"), v);
    };
    i.muestraLista = [](const cLista& l, const QString& titulo) { FrmMuestraLista::Mostrar(l, titulo); };
    return i;
}

void Ejecuta(bool restaurar, QWidget* ventana)
{
    // The configuration program opens the database only now; it told the
    // user when it could not.
    if (const auto& base = EntornoDialogoOpciones().BaseCopias; base && !base())
        return;
    EstadoCopiaOpciones estado(ventana);
    cBackup copia(EntornoDelPrograma(), InterfazVentanas(), &estado);
    if (restaurar)
        copia.RecuperaBackup();
    else
        copia.HazBackup();
    estado.HideStatus();
}
} // namespace

void HazBackupPrograma(QWidget* ventana)
{
    Ejecuta(false, ventana);
}

void RecuperaBackupPrograma(QWidget* ventana)
{
    Ejecuta(true, ventana);
}
