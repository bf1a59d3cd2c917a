#pragma once
// A list whose drags carry a private format: this process, the window that
// started the drag and the dragged entries' item data. Only that window of
// this process reads such a payload back; anything else reads as empty.
#include <QListWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QEvent;
class QMimeData;
class QPushButton;

QMimeData* DatosArrastre(const char* formato, const void* origen, const std::vector<std::int32_t>& datos);
std::vector<std::int32_t> DatosArrastrados(const QMimeData* datos, const char* formato, const void* origen);

class ListaArrastre : public QListWidget {
public:
    ListaArrastre(const char* formato, const void* origen, QWidget* padre = nullptr);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& elementos) const override;

private:
    const char* formato_;
    const void* origen_;
};

// The master list of a window as the target of the window's own drags
// (tests onto a folder, students onto a group): a hover over a row that
// takes the payload makes that row current and shows accion; elsewhere the
// row of the item shown comes back. The list's selection moves unheard.
struct DestinoArrastre {
    QListWidget* lista;
    const char* formato;
    const void* origen;
    Qt::DropAction accion;
    std::function<bool(const QMimeData*, int fila)> acepta;
    // Drops on the row (under the window's error report); true when done.
    std::function<bool(const QMimeData*, int fila)> suelta;
    // Puts back the row of the item shown.
    std::function<void()> restaura;
};
// Handles a drag event of the list's viewport; false for any other event.
bool AtiendeArrastre(QEvent* e, const DestinoArrastre& destino, bool& callado);

// A button of the folders and groups windows: named, with its tooltip, and
// never the default button of the window.
QPushButton* BotonVentana(QWidget* padre, const char* nombre, const QString& texto, const QString& tip = {});
