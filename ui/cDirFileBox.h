#pragma once
// A browser for volumes, folders and files drawn in its owner's picture box,
// on an owner-drawn list: the folder shown as an indented path under "Este equipo",
// then its subfolders and the files that match a filter; or, with no folder,
// "Este equipo" with the home folder and the mounted volumes.
#include "platform/SuperficieDibujo.h"
#include "ui/cOwnerDrawnList.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QScrollBar;

// One entry of the volume view.
struct UnidadDisco {
    QString raiz;     // its folder
    QString etiqueta; // volume name, may be empty
    int codigo = 5;   // 1 home folder, 4 removable, 5 fixed, 6 network, 7 optical, 8 memory
    bool lista = true; // false when it cannot be read now
};

// The home folder and the mounted volumes worth showing (system mounts left out).
std::vector<UnidadDisco> UnidadesDelSistema();

class cDirFileBox {
public:
    struct EventosDirFileBox {
        std::function<void()> Click;
        std::function<void(const QString& path)> SelectedFile;
        // The folder shown has changed (empty: the volume view).
        std::function<void(const QString& path)> CambioCarpeta;
    };
    EventosDirFileBox Eventos;

    static constexpr int MaxSlots = 10001;
    static constexpr int NumPics = 8;

    cOwnerDrawnList ODL;
    // Where the volume view comes from; tests put their own folders here.
    std::function<std::vector<UnidadDisco>()> Unidades = UnidadesDelSistema;

    cDirFileBox();

    void Output(SuperficieDibujo* caja);
    SuperficieDibujo* Output() const { return ODL.Output; }
    void Scroll(QScrollBar* barra);
    void Pics(int index, const QImage& imagen);
    const QImage& Pics(int index) const { return pics_[std::size_t(index)]; }
    QString Path() const { return path_; }
    void Path(const QString& v);
    QString Filter() const { return filter_; }
    void Filter(const QString& v);

    void Refresh();
    // Reads the folder shown again, keeping the highlighted entry and the
    // first row shown where they still are.
    void Relee();
    void Paint() { ODL.Paint(); }
    void MouseDown(double X, double Y) { ODL.MouseDown(X, Y); }
    void DblClick();
    // The arrows across the tree, as the system's folder trees take them:
    // Right (39) opens the folder or volume highlighted, Left (37) shows the
    // folder above the one shown, with the one left highlighted. Whether the
    // key was one of them.
    bool NavegaCarpetas(int tecla);
    void ScrollChange();
    // Class: 0 none, 1 folder, 2 file, 3 "Este equipo", 4 volume.
    void GetInfo(std::int32_t index, int& clase, QString& ruta) const;
    QString GetPath(std::int32_t index) const;
    bool IsFile(std::int32_t index) const;
    // The highlighted row's class and path; false when no row is highlighted.
    bool InfoResaltada(int& clase, QString& ruta) const;
    // The highlighted file's path; empty when the row is no file or none is.
    QString ArchivoResaltado() const;

    // What the last rebuild could not show (an unreadable folder, entries past
    // the limit); empty when all was shown. It is also shown as a last row.
    QString Aviso() const { return aviso_; }
    // For checks: the level and kind of the entry in a row (kind -1 for the notice row).
    int Nivel(std::int32_t fila) const;
    int Tipo(std::int32_t fila) const;

private:
    void PintaFila(SuperficieDibujo& o, float X0, float XF, float Y0, std::int32_t Index, bool Selected);
    void ActualizaBarra(std::int32_t ScrollMax);
    void Avisa(const QString& texto, int nivel);
    static QString Une(const QString& carpeta, const QString& nombre);

    QString path_;
    QString filter_ = QStringLiteral("*");
    QScrollBar* scroll_ = nullptr;
    std::array<QImage, 9> pics_{};
    std::vector<std::int16_t> niveles_;
    std::vector<std::int16_t> tipos_;
    std::vector<QString> rutas_;
    QString aviso_;
    int nivelAviso_ = 0;
};
