#pragma once
// Chooses the stored templates printed as the headers of a test's first and
// following pages and of the answer-key sheets (settings TestEnc1, TestEnc2
// and CorrEnc of section PRINT). The settings file is written when the
// window closes.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class FrmEncabezados : public QDialog {
    Q_OBJECT
public:
    explicit FrmEncabezados(QWidget* padre = nullptr);
    ~FrmEncabezados() override;

    // The keys of the rows with an action, in their order.
    static const QStringList& Claves();
    void Elige(int fila);
    void Quita(int fila);
    QLabel* Etiqueta(int fila) const { return etiquetas_[fila]; }

    QStringList Consts;
    QPushButton* cmdCerrar;

protected:
    void done(int r) override;

private:
    void MuestraNombrePlantilla(QLabel* etiqueta, std::int32_t creador, std::int32_t codigo);
    void Muestra(int fila);
    QLabel* etiquetas_[3];
    bool guardado_ = false;
};
