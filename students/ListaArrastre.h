#pragma once
// A list whose drags carry a private format: this process, the window that
// started the drag and the dragged entries' item data. Only that window of
// this process reads such a payload back; anything else reads as empty.
#include <QListWidget>
#include <cstdint>
#include <vector>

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

// A button of the folders and groups windows: named, with its tooltip, and
// never the default button of the window.
QPushButton* BotonVentana(QWidget* padre, const char* nombre, const QString& texto, const QString& tip = {});
