#pragma once
// A folder-and-file browser in one list: "Mi PC", the path from the root down
// to the folder shown, its subfolders and the files that match the filter.
// "Mi PC" shows the roots the user can start from (the file system's root and
// the home folder), which stand where drives stood.
#include <QIcon>
#include <QListWidget>

class NavegadorArchivos : public QListWidget {
    Q_OBJECT
public:
    // Kinds of entry, as GetInfo reports them.
    enum Clase { Ninguna = 0, Carpeta = 1, Archivo = 2, MiPC = 3, Unidad = 4 };

    explicit NavegadorArchivos(QWidget* padre = nullptr);

    // The folder shown ("" is the roots view). A file shows its folder with
    // the file selected; a path that exists neither way changes nothing.
    void SetPath(const QString& ruta);
    QString Path() const { return ruta_; }
    // Patterns separated by ";" ("*.pkg;*.bak"); an empty pattern between two
    // ";" lists every file; an empty filter lists folders only.
    void SetFilter(const QString& filtro);
    QString Filter() const { return filtro_; }
    void SetFileIcon(const QIcon& icono);
    void Refresh();

    // Class and full path of a row; for -1, Ninguna and "".
    void GetInfo(int indice, int& clase, QString& ruta) const;
    QString GetPath(int indice) const;
    bool IsFile(int indice) const;
    int Nivel(int indice) const;

    // Acts on the selected entry as a double click does.
    void AbreSeleccion();

    static constexpr int kLimiteArchivos = 10000;

signals:
    void Click();
    void SelectedFile(const QString& ruta);

private:
    void Añade(const QString& texto, int clase, const QString& ruta, int nivel, int fila = -1);

    QString ruta_;
    QString filtro_ = QStringLiteral("*");
    QIcon iconoArchivo_;
};
