#pragma once
// The text viewer: a text shown read-only under a caller's caption, which
// may offer to save it to a file (option 1) and to open it in the texts
// window (option 2). The program that links the texts window hands in that
// action; without it "Editar" is refused as without the right.
#include <QDialog>
#include <cstdint>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace TipoPeticion {
// Answer: nothing. The text travels in valor; the caption in titulo;
// extra "opciones" and "indice".
inline const QString MostrarTexto = QStringLiteral("MostrarTexto");
}

namespace VisorTextos {
inline constexpr int OpcionGuardar = 1, OpcionEditar = 2;
// Whether the user may open the texts window; unset: may not.
std::function<bool()>& PermisoTextos();
// Opens the texts window on the text with that Index; unset: refused.
std::function<void(std::int32_t)>& EditaTexto();
// Writes the text and CR LF to the file in UTF-8, replacing what it held;
// false with the system's reason.
bool GuardaTexto(const QString& archivo, const QString& texto, QString& motivo);
}

namespace frmMostrarTexto {
// Shows the text modally, owned by the main window; indice is the text's
// Index for "Editar", 0 when not offered.
void Mostrar(const QString& titulo, const QString& texto, int opciones, std::int32_t indice);
}

class FrmMostrarTexto : public QDialog {
public:
    explicit FrmMostrarTexto(QWidget* dueño = nullptr);
    void Carga(const QString& titulo, const QString& texto, int opciones, std::int32_t indice);

    void Guardar();
    // Closes and asks for the texts window when the user may open it.
    void Editar();
    // Set after Editar closed the viewer: the text to open.
    std::int32_t AbrirAlCerrar() const { return abrir_; }

    QPlainTextEdit* Texto() const { return txtTexto_; }
    QPushButton* BotonCerrar() const { return cmdCerrar_; }
    QPushButton* BotonGuardar() const { return cmdGuardar_; }
    QPushButton* BotonEditar() const { return cmdEditar_; }

private:
    QPlainTextEdit* txtTexto_;
    QPushButton* cmdCerrar_;
    QPushButton* cmdGuardar_;
    QPushButton* cmdEditar_;
    std::int32_t indice_ = 0;
    std::int32_t abrir_ = 0;
};

// Puts the viewer behind the prompts seam.
void RegistraVisorTextos();
