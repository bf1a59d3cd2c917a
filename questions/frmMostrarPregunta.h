#pragma once
// The question viewer: one question, read-only, on a scrollable page, with
// its answers in the order one rotation gives them; "Editar..." opens it in
// the questions window.
#include <QDialog>
#include <cstdint>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

// What the viewer shows of a question.
struct ContenidoVisor {
    QString categoria, nivel, pregunta;
    std::vector<std::pair<QString, QString>> respuestas; // letter, text, in shown order
    QString tituloCorrecta;                              // "Respuesta correcta:" or the plural
    QString correctas;                                   // "A, C"
    bool conImagen = false;
    QString imagen; // its file
    bool conTexto = false;
    QString texto;
};
// Empty when there is no such question.
ContenidoVisor LeeContenidoVisor(std::int32_t pregunta, std::int16_t rotacion);

class FrmMostrarPregunta : public QDialog {
public:
    explicit FrmMostrarPregunta(QWidget* dueño = nullptr);
    void Carga(std::int32_t pregunta, std::int16_t rotacion);

    void Editar();
    void AmpliaImagen();

    const ContenidoVisor& Contenido() const { return contenido_; }
    QScrollArea* Marco() const { return marco_; }
    QLabel* Imagen() const { return imgImg_; }
    QPushButton* cmdEditar;
    QPushButton* cmdCerrar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QScrollArea* marco_;
    QLabel* imgImg_ = nullptr;
    ContenidoVisor contenido_;
    std::int32_t pregunta_ = 0;
};
