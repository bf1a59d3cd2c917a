#pragma once
// The categories window: the whole category tree on the left; on the right
// what the selected category holds (its subcategories and its questions,
// images, texts, tests and videos). From here a teacher makes, renames,
// deletes and moves categories, and moves, copies and deletes items.
#include "questions/OperacionesCategorias.h"
#include "runtime/cLista.h"
#include "shell/VentanaEntidad.h"

#include <QWidget>
#include <vector>

class FrmMain;
class QLabel;
class QListView;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

class FrmCategorias2 : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    explicit FrmCategorias2(FrmMain& principal, QWidget* padre = nullptr);

    // Generic verbs and the Actions menu.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    void CambiarNombre();
    // Renames the subcategory of the list's current row, asking its name.
    void CambiarNombreFila();
    void Copiar();
    void Cortar();
    void Pegar();
    void MoverA();
    void Subir();
    // 0 large icons, 2 list, 3 details.
    void Ver(int estilo);
    int Vista() const { return vista_; }

    void RellenaLista(const QString& ruta);
    void RellenaNodo(QTreeWidgetItem* nodo);
    void MuestraCategoria(const QString& ruta);
    bool HaySeleccion() const;
    // Opens the current row as a double-click does.
    void AbreFila();

    // Pastes a list of pairs into the category at the path (drops use it).
    void PegarElementos(cItemList& lista, int modo, const QString& destino);
    // Ends a rename with the text typed; false when refused (the node keeps
    // its old name).
    bool TerminaEdicion(const QString& nuevo);

    // What a drop does with the keys held: 1 move, 2 copy, 0 nothing.
    static int ModoSoltar(Qt::KeyboardModifiers teclas);
    // Collects the selected rows into a list as a drag or Move-to does.
    void CopiarSeleccion(cItemList& lista, int& modo);
    void CortarSeleccion(cItemList& lista, int& modo);

    // For the window's checks.
    QTreeWidget* Arbol() const { return tvCategs_; }
    QStandardItemModel* Modelo() const { return modelo_; }
    QListView* VistaLista() const { return lista_; }
    QTreeView* VistaDetalles() const { return detalles_; }
    QWidget* ListaActiva() const;
    QLabel* EtiquetaCategoria() const { return lblCateg_; }
    QLabel* EtiquetaContenidos() const { return lblContenidos_; }
    QTreeWidgetItem* NodoActual() const { return nodoActual_; }
    QTreeWidgetItem* Nodo(const QString& clave) const;
    bool Fantasma(int fila) const;
    const cItemList& Portapapeles() const { return portapapeles_; }
    int ModoPortapapeles() const { return modoPortapapeles_; }
    bool EditandoNombre() const { return editandoNombre_; }
    // The keys of the selected rows, or selects the rows with these keys.
    QStringList ClavesSeleccionadas() const;
    void SeleccionaClaves(const QStringList& claves);
    // Which control counts as active for Delete: the list or the tree.
    enum class Control { Ninguno, Arbol, Lista };
    Control ControlActivo() const;
    void ForzarControlActivo(Control c) { forzado_ = c; }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Carga();
    void Relee();
    void SeleccionaNodo(QTreeWidgetItem* nodo);
    QTreeWidgetItem* AñadeNodo(QTreeWidgetItem* madre, const QString& nombre);
    void QuitaNodo(const QString& clave);
    void ReclavaSubarbol(QTreeWidgetItem* nodo, const QString& clave);
    QStandardItem* AñadeFila(const QString& clave, const QString& texto, const QString& tipo, int icono);
    void MarcaFantasma(int fila, bool fantasma);
    std::vector<Categorias::Par> ParesSeleccionados() const;
    void MenuEmergente(bool arbol, const QPoint& donde);
    void InformaError(const std::exception& e);
    bool Soltar(QObject* donde, QEvent* e);

    FrmMain& principal_;
    QTreeWidget* tvCategs_;
    QLabel* lblCateg_;
    QLabel* lblContenidos_;
    QStandardItemModel* modelo_;
    QStackedWidget* pila_;
    QListView* lista_;
    QTreeView* detalles_;
    QTreeWidgetItem* nodoActual_ = nullptr;
    QTreeWidgetItem* nodoAlPulsar_ = nullptr;
    QTreeWidgetItem* resaltadoArbol_ = nullptr;
    int resaltadoLista_ = -1;
    QString nombreAnterior_;
    bool editandoNombre_ = false;
    bool editandoAlPulsar_ = false;
    cItemList portapapeles_;
    int modoPortapapeles_ = 0;
    cItemList listaArrastre_;
    int modoArrastre_ = 0;
    int vista_ = 2;
    Control forzado_ = Control::Ninguno;
};

// Registers the window with the main window and the category dialogs with
// the prompts seam.
void RegistraVentanasCategorias();
