#pragma once
// The advanced export options: the format version, the dependency steps to
// switch off, the kinds of dependent item to leave out and the test types
// that travel. Cancel leaves the four values as they came in.
#include <QDialog>
#include <cstdint>
#include <vector>

class cItemList;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// The entry of the version list that shows a version; 0 ("Versión por
// defecto") for one it does not show.
int IndiceVersionExportar(float version);
// The version an entry stands for (0 for the default entry).
float VersionDeEntrada(int indice);
QStringList EntradasVersionExportar();

class FrmExportarAvanzado : public QDialog {
    Q_OBJECT
public:
    FrmExportarAvanzado(float version, std::int32_t dependencias, std::int32_t exclusiones, const cItemList& tipos,
                        QWidget* dueño = nullptr);

    // Shows the dialog modally; on Aceptar writes the values back and refills
    // tipos in place.
    static void Mostrar(QWidget* dueño, float& version, std::int32_t& dependencias, std::int32_t& exclusiones,
                        cItemList& tipos);

    // What Aceptar would hand back.
    float Version() const;
    std::int32_t Dependencias() const;
    std::int32_t Exclusiones() const;
    std::vector<std::int32_t> TiposTest() const;

    void AñadirTipo();
    void EliminarTipo();
    void ClickLista();

    QComboBox* Versiones() const { return cmbVersion_; }
    QCheckBox* CasillaDependencia(int i) const { return chkDesDeps_[std::size_t(i)]; }
    QCheckBox* CasillaExclusion(int i) const { return chkDesItems_[std::size_t(i)]; }
    QListWidget* Lista() const { return lstTiposTest_; }
    QPushButton* BotonEliminar() const { return cmdEliminar_; }

private:
    void AgregaTipo(std::int32_t indice);
    QComboBox* cmbVersion_;
    std::vector<QCheckBox*> chkDesDeps_;
    std::vector<QCheckBox*> chkDesItems_;
    QListWidget* lstTiposTest_;
    QPushButton* cmdAñadir_;
    QPushButton* cmdEliminar_;
};
