#pragma once
// The part the import and acquisition dialogs share: the quality bar with
// its value and the encoded size, the four size options, the preview, and
// "&Importar" / "&Cancelar". The live preview is computed at most once per
// turn of the event loop, for the latest size and quality.
#include <QDialog>
#include <QImage>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QGroupBox;

class DialogoCalidadImagen : public QDialog {
public:
    explicit DialogoCalidadImagen(QWidget* dueño = nullptr);

    // Computes the preview now for the chosen size and quality.
    void Previsualiza();
    // Asks for a preview on the next turn of the event loop.
    void PidePrevia();
    bool PreviaPendiente() const { return pendiente_; }

    bool Cancelado() const { return cancelado_; }
    QString Destino() const { return destino_; }

    QScrollBar* Calidad() const { return scCalidad_; }
    QLabel* EtiquetaCalidad() const { return lblCalidad_; }
    QLabel* EtiquetaTamaño() const { return lblTamaño_; }
    QRadioButton* Opcion(int i) const { return optTamaño_[std::size_t(i)]; }
    int OpcionElegida() const;
    QPushButton* BotonImportar() const { return cmdImportar_; }
    QPushButton* BotonCancelar() const { return cmdCancelar_; }
    // The last preview, null when none could be made.
    QImage Previa() const { return previa_; }
    QSize TamañoElegido() const;

protected:
    // The picture the options refer to (source or acquired one).
    virtual QImage Fuente() const = 0;
    // Shows the decoded preview.
    virtual void MuestraPrevia(const QImage& imagen) = 0;
    // Writes the options' captions for the picture; selects "Grande" when
    // the picture is wider, else element 0 when elseOriginal.
    void PonTitulos(QSize original, const std::array<QString, 4>& inicios, bool elseOriginal);
    // Saves to the path; shows the message and the reason on failure.
    bool GuardaEn(const QString& ruta, const QString& mensajeFallo);
    void Termina(const QString& ruta);
    QImage PictureAlTamaño() const;

    QGroupBox* frame1_;
    QGroupBox* frame2_;
    QScrollBar* scCalidad_;
    QLabel* lblCalidad_;
    QLabel* lblTamaño_;
    std::array<QRadioButton*, 4> optTamaño_{};
    QPushButton* cmdImportar_;
    QPushButton* cmdCancelar_;
    QImage previa_;
    bool cancelado_ = true;
    QString destino_;
    bool pendiente_ = false;
};
