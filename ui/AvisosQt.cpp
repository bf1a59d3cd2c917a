/*
 * Answers the program's prompt requests with real windows. Pregunta looks first for a dialog
 * registered for the request's type, then tries the built-in types one by one, and falls back to
 * the default answer. Each window is local and modal: it is loaded from the request, run, and its
 * result read before it is destroyed. The kind of value returned, and what stands for a cancel,
 * depends on the type, so callers must read the answer by the type they asked for.
 */
#include "ui/AvisosQt.h"

#include "platform/Fuentes.h"
#include "ui/ContextoUI.h"
#include "ui/frmInputBoxPlus.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmPideArchivoCarpeta.h"
#include "ui/frmPideFecha.h"
#include "ui/TraduccionesQt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

// The first match wins: the request's own owner, then the active modal window, then the main
// window.
QWidget* DueñoDeAviso(const Peticion& p)
{
    if (p.dueño)
        return p.dueño;
    // A window that stays on top (the login at start-up) would hide a prompt
    // owned by the main window behind itself.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return ContextoUI::VentanaPrincipal();
}

namespace {
QWidget* Dueño(const Peticion& p)
{
    return DueñoDeAviso(p);
}
}

QVariant AvisosVentanas::Pregunta(const Peticion& p)
{
    // A prompt of the start may come while the font list is still read on
    // its thread: its text would load fontconfig a second time beside it.
    RegistraFuentesDeTexto();
    // Checked before the built-in types, so a dialog registered under one of their names takes its
    // place.
    if (const DialogoRegistrable* dialogo = DialogoRegistrado(p.tipo))
        return (*dialogo)(p);
    if (p.tipo == TipoPeticion::Mensaje) {
        FrmMsgBoxPlus f(Dueño(p));
        // An extra that was not given reads as false.
        f.Carga(p.mensaje, p.extendido, p.estilo, p.titulo, p.extra.value(QString::fromLatin1(kPeticionMsgBoxPlus)).toBool());
        f.exec();
        return f.Resultado();
    }
    if (p.tipo == TipoPeticion::Entrada) {
        FrmInputBoxPlus f(Dueño(p));
        f.Carga(p.mensaje, p.extendido, p.titulo, p.valor, p.extra.value(QString::fromUtf8(kPeticionContraseña)).toBool());
        // Zero or less means the request sets no limit.
        if (p.longitudMaxima > 0)
            f.Texto()->setMaxLength(p.longitudMaxima);
        f.exec();
        const auto r = f.Respuesta();
        // No answer gives an empty QVariant, which callers can tell from an accepted empty text.
        return r ? QVariant(*r) : QVariant();
    }
    if (p.tipo == TipoPeticion::Archivo || p.tipo == TipoPeticion::Carpeta) {
        const bool iniciando = p.extra.value(QString::fromLatin1(kPeticionIniciando)).toBool();
        // A request made during start-up gets no owner at all, not even the active modal window.
        FrmPideArchivoCarpeta f(iniciando ? nullptr : Dueño(p));
        // Folders take no filter; for files, value(0) gives an empty string when the request has
        // no options.
        const QString filtro = p.tipo == TipoPeticion::Carpeta ? QString() : p.opciones.value(0);
        f.Carga(p.valor, p.mensaje, p.titulo, filtro,
                p.extra.value(QString::fromLatin1(kPeticionValidador)).value<ValidadorRuta>(), iniciando);
        f.exec();
        return f.Resultado();
    }
    if (p.tipo == TipoPeticion::GuardarArchivo) {
        // extra "sufijo": the extension a name typed without one gets. The
        // dialog asks before it replaces a file.
        QFileDialog f(Dueño(p), p.titulo);
        FechasEnEspañol(f);
        f.setAcceptMode(QFileDialog::AcceptSave);
        f.setFileMode(QFileDialog::AnyFile);
        f.setNameFilters(p.opciones);
        f.setDefaultSuffix(p.extra.value(QStringLiteral("sufijo")).toString());
        // extra "sinConfirmarReemplazo": the caller asks before replacing.
        f.setOption(QFileDialog::DontConfirmOverwrite, p.extra.value(QStringLiteral("sinConfirmarReemplazo")).toBool());
        if (!p.valor.isEmpty())
            f.selectFile(p.valor);
        return f.exec() == QDialog::Accepted && !f.selectedFiles().isEmpty() ? f.selectedFiles().constFirst()
                                                                            : QString();
    }
    if (p.tipo == TipoPeticion::Lista) {
        bool ok = false;
        // indexOf gives -1 for a value not among the options, and this raises it to 0 so that the
        // first one starts selected.
        const int actual = std::max<int>(0, int(p.opciones.indexOf(p.valor)));
        const QString elegido =
            QInputDialog::getItem(Dueño(p), p.titulo, p.mensaje, p.opciones, actual, false, &ok);
        // Returns a position, not the text, with -1 for a cancel. The position is looked up by
        // text, so of two equal options the first is always reported.
        return ok ? int(p.opciones.indexOf(elegido)) : -1;
    }
    if (p.tipo == TipoPeticion::MuestraLista) {
        FrmMuestraLista f(Dueño(p));
        f.Carga(p.opciones, p.titulo);
        f.exec();
        return {};
    }
    if (p.tipo == TipoPeticion::Fecha) {
        FrmPideFecha f(Dueño(p));
        f.Carga(p.extra.value(QString::fromLatin1(kPeticionFecha)).toDate(), p.titulo, p.mensaje);
        f.exec();
        // A cancel gives an empty QVariant, not an invalid date.
        return f.Cancelado() ? QVariant() : QVariant(f.Fecha());
    }
    if (p.tipo == TipoPeticion::Color) {
        const int c = p.extra.value(QStringLiteral("color")).toInt();
        // The number keeps red in the low byte, then green, then blue: 255 is pure red and
        // 16711680 pure blue.
        const QColor elegido = QColorDialog::getColor(QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255), Dueño(p),
                                                      p.titulo);
        // A cancelled dialog returns an invalid colour. The empty answer keeps it apart from
        // black, which is 0.
        if (!elegido.isValid())
            return {};
        // Packed in the same order as it was read: red 1, green 2 and blue 3 give 1 + 512 + 196608
        // = 197121.
        return int(elegido.red() | elegido.green() << 8 | elegido.blue() << 16);
    }
    // Reached only by a type that is neither registered nor handled above.
    return RespuestaPorDefecto(p);
}
