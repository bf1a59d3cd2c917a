#pragma once
// The student test viewer: one result as the student answered it, read-only.
// The questions in the test's order with a doubt mark and a right-or-wrong
// mark each; the selected one with its answers marked against the correct
// ones, its picture and the buttons to its book page and its reading text.
#include "ui/cOwnerDrawnList.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>

class PictureBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace TipoPeticion {
// extra "testAlum"; no answer.
inline const QString MostrarTestAlumno = QStringLiteral("MostrarTestAlumno");
}

namespace frmMostrarTestAlumno {
// Shows the viewer on that TestAlum row, modally. A result that is gone is
// said so and nothing opens: false.
bool Mostrar(std::int32_t testAlum);
}

class FrmMostrarTestAlumno : public QDialog {
public:
    explicit FrmMostrarTestAlumno(QWidget* dueño = nullptr);
    // False when the result is gone.
    bool Carga(std::int32_t testAlum);
    // Shows the question of that answer (Respuestas.Index) in the pane.
    void MuestraPreguntaRespondida(std::int32_t respuesta);
    void MostrarLibro();
    void MostrarTexto();
    QString Consts(int i) const { return consts_.value(i); }
    std::int32_t Pagina() const { return pag_; }
    std::int32_t Tema() const { return tema_; }

    QLabel *lblAlumno, *lblTitulo;
    PictureBox* picLstPregs;
    QScrollBar* ScrollPregs;
    QLabel* imgBarra;
    QScrollArea* picFrame;
    QWidget* picPreg;
    QScrollBar* ScrollPreg;
    QLabel* lblPreg;
    // Element 0 is the designed row; 1 to 6 are the answers.
    std::array<QLabel*, 7> imgResp{}, lblResp{};
    // The picture shown beside each answer, -1 for none.
    std::array<int, 7> iconoResp{};
    QLabel* imgImg;
    QPushButton *cmdMostrarLibro, *cmdMostrarTexto, *cmdCerrar;
    cOwnerDrawnList lstPregs;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ClickLista();
    void DibujaFila(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel);
    void ActualizaBarra(std::int32_t max);

    QStringList consts_;
    std::int32_t testAlum_ = 0;
    std::int32_t pag_ = 0, tema_ = 0;
};

// Puts the viewer behind the prompts seam.
void RegistraVisorTestAlumno();
