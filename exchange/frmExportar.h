#pragma once
// The export window: items of every kind gathered by type, category or
// search into an export list, then written into one package through the
// export wizard. The list itself lives in ListaExportar.
#include "exchange/Exportacion.h"
#include "exchange/ListaExportar.h"
#include "shell/VentanaEntidad.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class FrmMain;
class PanelCategorias;
class QComboBox;
class QLabel;
class QListWidget;
class QTableWidget;
class QWidget;

class FrmExportar : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    explicit FrmExportar(FrmMain* principal, QWidget* padre = nullptr);

    // The export list as the wizard reads it.
    std::int32_t ElemCount() const { return lista_.ElemCount(); }
    std::int32_t Elem(std::int32_t i) const { return lista_.Elem(i); }
    std::int16_t Tipo(std::int32_t i) const { return lista_.Tipo(i); }
    const ListaExportar& Lista() const { return lista_; }
    bool EsVacia() const { return lista_.EsVacia(); }

    // Generic verbs.
    void Añadir() override;
    void Borrar() override { Quitar(); }
    void Buscar() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    void Quitar();
    void QuitarTodo();
    void VistaPrevia();
    void Exportar();
    // Shows the element of the grid's current row.
    void MuestraFila();

    // The type list's code and the change it makes.
    std::int16_t TipoSeleccionado() const;
    void EligeTipo(std::int16_t codigo);
    void AlElegirRuta(const QString& ruta);
    void LlenaElementos(const QString& ruta);

    // How the wizard is asked (the real one unless a test puts another),
    // with the folder it shows first.
    using Asistente = std::function<RespuestasAsistente(FrmExportar&, const QString& carpeta)>;
    void FijaAsistente(Asistente a) { asistente_ = std::move(a); }

    // Command state.
    bool PuedeAñadir() const { return puedeAñadir_; }
    bool PuedeVistaPrevia() const { return puedeVista_; }

    QComboBox* Tipos() const { return cmbTipoElem_; }
    QListWidget* Items() const { return lstItems_; }
    QTableWidget* Rejilla() const { return fgLista_; }
    PanelCategorias* Panel() const { return panel_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Coloca();
    void MuestraLista();
    void ClickItems();
    void CambioTipo();
    // The top category of the chosen type ("/Tests/"), or the root when the
    // bank has none.
    QString RutaPropiaDelTipo() const;
    void Muestra(std::int16_t tipo, std::int32_t clave, bool desdeRejilla);
    void MostrarErroresExportacion(cPackage& pk);
    QString Const(int n) const { return consts_.value(n); }

    FrmMain* principal_;
    ListaExportar lista_;
    QStringList consts_;
    QComboBox* cmbTipoElem_;
    PanelCategorias* panel_;
    QListWidget* lstItems_;
    QWidget* picSplit_;
    QWidget* picLista_;
    QLabel* lblTipo_;
    QLabel* lblLista_;
    QTableWidget* fgLista_;
    bool puedeAñadir_ = false;
    bool puedeVista_ = true;
    bool cargado_ = false;
    bool callado_ = false;
    bool mostrandoResultados_ = false;
    Asistente asistente_;
};

// Registers the window with the main window.
void RegistraVentanaExportar();
