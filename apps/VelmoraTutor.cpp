// Velmora Tutor
#include "apps/Arranque.h"
#include "platform/Avisos.h"
#include "shell/ArranqueTutor.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// The program's prompts: plain message, input and file boxes.
class AvisosPrograma : public Avisos {
public:
    QVariant Pregunta(const Peticion& p) override
    {
        if (p.tipo == TipoPeticion::Mensaje)
            return Mensaje(p);
        if (p.tipo == TipoPeticion::Entrada) {
            bool ok = false;
            const bool oculto = p.extra.value(QStringLiteral("contraseña")).toBool();
            const QString t = QInputDialog::getText(p.dueño, p.titulo, p.mensaje,
                                                    oculto ? QLineEdit::Password : QLineEdit::Normal, p.valor, &ok);
            return ok ? QVariant(t) : QVariant();
        }
        if (p.tipo == TipoPeticion::Archivo)
            return QFileDialog::getOpenFileName(p.dueño, p.titulo, p.valor, p.opciones.join(QStringLiteral(";;")));
        if (p.tipo == TipoPeticion::GuardarArchivo)
            return QFileDialog::getSaveFileName(p.dueño, p.titulo, p.valor, p.opciones.join(QStringLiteral(";;")));
        if (p.tipo == TipoPeticion::Carpeta)
            return QFileDialog::getExistingDirectory(p.dueño, p.titulo, p.valor);
        return RespuestaPorDefecto(p);
    }

private:
    static int Mensaje(const Peticion& p)
    {
        QMessageBox caja(p.dueño);
        caja.setWindowTitle(p.titulo.isEmpty() ? QApplication::applicationName() : p.titulo);
        caja.setText(p.mensaje);
        if (!p.extendido.isEmpty())
            caja.setInformativeText(p.extendido);
        switch (p.estilo & 0x70) {
        case 16: caja.setIcon(QMessageBox::Critical); break;
        case 32: caja.setIcon(QMessageBox::Question); break;
        case 48: caja.setIcon(QMessageBox::Warning); break;
        case 64: caja.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct Boton {
            QMessageBox::StandardButton qt;
            int respuesta;
        };
        std::vector<Boton> botones;
        switch (p.estilo & 0xF) {
        case 1: botones = {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}}; break;
        case 2: botones = {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}}; break;
        case 3: botones = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}}; break;
        case 4: botones = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}}; break;
        case 5: botones = {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}}; break;
        default: botones = {{QMessageBox::Ok, 1}}; break;
        }
        QMessageBox::StandardButtons todos;
        for (const Boton& b : botones)
            todos |= b.qt;
        caja.setStandardButtons(todos);
        const size_t defecto = size_t((p.estilo >> 8) & 3);
        caja.setDefaultButton(botones[defecto < botones.size() ? defecto : 0].qt);
        const int r = caja.exec();
        for (const Boton& b : botones)
            if (b.qt == r)
                return b.respuesta;
        return BotonCancelar(p.estilo);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Velmora Tutor"));
    AvisosPrograma avisos;
    InstalaAvisos(&avisos);
    const int codigo = Arranque::Ejecuta(app.arguments().mid(1));
    if (codigo != Arranque::Continuar) {
        InstalaAvisos(nullptr);
        return codigo;
    }
    const int r = EjecutaBucle(app, Arranque::VentanaPrincipal());
    Arranque::Termina();
    InstalaAvisos(nullptr);
    return r;
}
