#pragma once
// The test viewer: the test's header and its numbered questions, read-only,
// with links to the creator and to each question.
#include <QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

class FrmMostrarTest : public QDialog {
public:
    explicit FrmMostrarTest(QWidget* dueño = nullptr);
    void Carga(std::int32_t test);
    void ClicCreador();
    void ClicNumero(int i);
    void Editar();

    QScrollArea* picFrame;
    QWidget* picContents;
    QLabel *lblAutor, *lblCreador, *lblTitulo, *lblCateg, *lblNivel;
    std::vector<QLabel*> lblNumero, lblPregunta;
    QPushButton *cmdEditar, *cmdCerrar;

private:
    std::int32_t test_ = 0;
    std::int32_t creador_ = 0;
};
