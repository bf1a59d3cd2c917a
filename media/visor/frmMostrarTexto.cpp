/*
 * Shows a read-only text in a dialog that can save it to a file or ask for it to be opened for
 * editing. Mostrar packs the text into a request; the handler set up by RegistraVisorTextos builds
 * the form, fills it with Carga, runs it and answers with the index to edit, or with a null value.
 * Mostrar calls the edit action itself once that answer is back, when the form no longer exists.
 * Guardar asks for a file name through the same Pregunta call and leaves the writing to
 * GuardaTexto.
 */
#include "media/visor/frmMostrarTexto.h"

#include "platform/Avisos.h"
#include "platform/ConfirmaGuardado.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/CarpetasSistema.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace {
// The form's places are in twips; the screen has 15 to the pixel.
int Px(int twips)
{
    // Adding 7 before dividing rounds to the nearest pixel for places that are not negative: 120
    // gives 127 / 15 = 8, and 5892 gives 5899 / 15 = 393.
    return (twips + 7) / 15;
}

// Callers pick these by position: 1 is the refusal, 2 its caption, 3 the failed save, whose %1
// takes the file name. Keep the order, and the empty place 0, when adding one.
QStringList Consts()
{
    QStringList t{QString(), QStringLiteral("No tiene permiso para acceder a la ventana Textos."),
                  QStringLiteral("Acceso denegado"),
                  // Ours: a save that failed is told.
                  QStringLiteral("No se pudo guardar el archivo %1.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmMostrarTexto"), t);
    return t;
}

// The answer of Pregunta is dropped, so this serves for notices, not for questions.
void Informa(QWidget* dueño, const QString& titulo, const QString& mensaje, const QString& extendido, int estilo)
{
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.titulo = titulo;
    p.mensaje = mensaje;
    p.extendido = extendido;
    p.estilo = estilo;
    p.dueño = dueño;
    Pregunta(p);
}
}

namespace VisorTextos {
// The static lives inside the function, so it is built at the first call and can be assigned from
// another file's start-up code. There is one slot for the whole process.
std::function<bool()>& PermisoTextos()
{
    static std::function<bool()> f;
    return f;
}

// May be empty, and calling an empty std::function throws, so Editar and Mostrar both test it
// first.
std::function<void(std::int32_t)>& EditaTexto()
{
    static std::function<void(std::int32_t)> f;
    return f;
}

// Sets motivo only when it returns false; on success the caller's string is left untouched.
bool GuardaTexto(const QString& archivo, const QString& texto, QString& motivo)
{
    // Written whole beside the chosen file and put in its place: a failure
    // half way never leaves the teacher's file cut.
    QSaveFile f(archivo);
    // Cleared so that a value other than 0 after a failed open belongs to this attempt and not to
    // an earlier call.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        // Copied before the QFileInfo checks, whose own system calls may change errno.
        const int error = errno;
        // Refused by the name itself before anything is made: it is the
        // cause, not its folder.
        if (const QFileInfo i(archivo); i.isDir())
            motivo = MotivoEscritura(archivo, EISDIR);
        else if (i.exists() && !i.isWritable())
            motivo = QStringLiteral("No se puede escribir en el archivo %1: no hay permiso para cambiarlo.")
                         .arg(QDir::toNativeSeparators(i.absoluteFilePath()));
        else
            motivo = error ? MotivoEscritura(archivo, error) : f.errorString();
        return false;
    }
    // Only the end gets CR LF; line breaks inside the text stay as they are. An empty text gives a
    // file of 2 bytes.
    const QByteArray datos = (texto + QStringLiteral("\r\n")).toUtf8();
    // A short text may sit in the buffer and fail only when confirmed, so both results count.
    // After a short write the confirmation is not tried.
    if (f.write(datos) != datos.size() || !ConfirmaGuardado(f)) {
        const int error = errno;
        // A long text is written at once: where it was refused tells this
        // program's limit from the disk's.
        const off_t donde = error == EFBIG && f.handle() >= 0 ? ::lseek(f.handle(), 0, SEEK_CUR) : -1;
        // Comes after lseek, which needs the handle still open. The partial copy is discarded and
        // the chosen file keeps its contents.
        f.cancelWriting();
        motivo = error ? MotivoEscritura(archivo, ErrorDeEscritura(error, donde)) : f.errorString();
        return false;
    }
    return true;
}
}

// The widgets are children of the form, which deletes them. Guardar and Editar get their places
// only in Carga, so call that before showing the form.
FrmMostrarTexto::FrmMostrarTexto(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmMostrarTexto"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(Px(7335) - 8, Px(3735) - 30);
    txtTexto_ = new QPlainTextEdit(this);
    txtTexto_->setObjectName(QStringLiteral("txtTexto"));
    txtTexto_->setReadOnly(true);
    // Must follow setReadOnly, which sets these flags too and would overwrite them.
    txtTexto_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtTexto_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTexto_->viewport()->setCursor(Qt::ArrowCursor);
    txtTexto_->setGeometry(Px(120), Px(120), Px(5892), Px(3492));
    cmdCerrar_ = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar_->setObjectName(QStringLiteral("cmdCerrar"));
    // Enter closes the viewer. The other two buttons give up autoDefault so that having the focus
    // does not make them take Enter over.
    cmdCerrar_->setDefault(true);
    cmdCerrar_->setGeometry(Px(6240), Px(120), Px(975), Px(375));
    cmdGuardar_ = new QPushButton(QStringLiteral("&Guardar..."), this);
    cmdGuardar_->setObjectName(QStringLiteral("cmdGuardar"));
    cmdGuardar_->setAutoDefault(false);
    cmdEditar_ = new QPushButton(QStringLiteral("&Editar..."), this);
    cmdEditar_->setObjectName(QStringLiteral("cmdEditar"));
    cmdEditar_->setAutoDefault(false);
    setTabOrder(txtTexto_, cmdCerrar_);
    setTabOrder(cmdCerrar_, cmdGuardar_);
    setTabOrder(cmdGuardar_, cmdEditar_);
    connect(cmdCerrar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdGuardar_, &QPushButton::clicked, this, &FrmMostrarTexto::Guardar);
    connect(cmdEditar_, &QPushButton::clicked, this, &FrmMostrarTexto::Editar);
}

// Can be called again on the same form: it resets abrir_, so an earlier Editar does not carry over
// to the new text.
void FrmMostrarTexto::Carga(const QString& titulo, const QString& texto, int opciones, std::int32_t indice)
{
    // Done before the caption is set, so the caller's title has the last word.
    ContextoUI::LocalizaFormulario(this);
    indice_ = indice;
    abrir_ = 0;
    setWindowTitle(titulo);
    const bool guardar = opciones & VisorTextos::OpcionGuardar;
    const bool editar = opciones & VisorTextos::OpcionEditar;
    cmdGuardar_->setGeometry(Px(6240), Px(600), Px(975), Px(375));
    // Alone, Editar takes Guardar's place at 600 twips, pixel 40. With both, 600 + 375 + 120 =
    // 1095 puts it at pixel 73, 8 below Guardar's lower edge at 65.
    cmdEditar_->setGeometry(Px(6240), guardar && editar ? Px(600 + 375 + 120) : Px(600), Px(975), Px(375));
    cmdGuardar_->setVisible(guardar);
    cmdEditar_->setVisible(editar);
    txtTexto_->setPlainText(texto);
    txtTexto_->setFocus();
}

// The viewer stays open whether the save succeeds, fails or is cancelled; an empty answer counts
// as cancelled.
void FrmMostrarTexto::Guardar()
{
    Peticion p;
    p.tipo = TipoPeticion::GuardarArchivo;
    p.titulo = QStringLiteral("Guardar como");
    p.valor = ArchivoPropuestoAlGuardar(QStringLiteral("Registro.log"));
    p.opciones = QStringList{QStringLiteral("Archivos de registro (*.log)"), QStringLiteral("Archivos de texto (*.txt)"),
                             QStringLiteral("Todos los archivos (*)")};
    p.extra.insert(QStringLiteral("sufijo"), QStringLiteral("log"));
    p.dueño = this;
    QString archivo = Pregunta(p).toString();
    if (archivo.isEmpty())
        return;
    // "notas" becomes "notas.log" and "b.txt" is kept. "notas." has an empty suffix too, but its
    // final dot leaves the name as typed.
    if (QFileInfo(archivo).suffix().isEmpty() && !archivo.endsWith(u'.'))
        archivo += QStringLiteral(".log");
    QString motivo;
    if (!VisorTextos::GuardaTexto(archivo, txtTexto_->toPlainText(), motivo)) {
        const QStringList c = Consts();
        Informa(this, windowTitle(), c.value(3).arg(QFileInfo(archivo).fileName()), motivo, 16);
        return;
    }
    // Reached only after a successful save, so a folder that failed is not remembered.
    RecuerdaCarpetaGuardada(archivo);
}

// The right is asked at the click, not when the form is filled. An unset permission, a denied one
// and a missing edit action all give the same notice and leave the viewer open.
void FrmMostrarTexto::Editar()
{
    const auto& permiso = VisorTextos::PermisoTextos();
    if (!permiso || !permiso() || !VisorTextos::EditaTexto()) {
        const QStringList c = Consts();
        Informa(this, c.value(2), c.value(1), QString(), 64);
        return;
    }
    // Only notes the index; the registered handler reads it once exec has returned.
    abrir_ = indice_;
    accept();
}

void frmMostrarTexto::Mostrar(const QString& titulo, const QString& texto, int opciones, std::int32_t indice)
{
    Peticion p;
    p.tipo = TipoPeticion::MostrarTexto;
    p.titulo = titulo;
    p.valor = texto;
    p.extra.insert(QStringLiteral("opciones"), opciones);
    p.extra.insert(QStringLiteral("indice"), indice);
    // Null means closed without Editar. An index of 0 opens nothing either.
    const QVariant r = Pregunta(p);
    // The viewer has closed: the texts window comes up on the text.
    if (!r.isNull() && r.toInt() != 0 && VisorTextos::EditaTexto())
        VisorTextos::EditaTexto()(r.toInt());
}

void RegistraVisorTextos()
{
    RegistraDialogo(TipoPeticion::MostrarTexto, [](const Peticion& p) -> QVariant {
        // Lives on the handler's stack, so the form is gone before Mostrar receives the answer.
        FrmMostrarTexto f(DueñoDeAviso(p));
        f.Carga(p.titulo, p.valor, p.extra.value(QStringLiteral("opciones")).toInt(),
                p.extra.value(QStringLiteral("indice")).toInt());
        f.exec();
        return f.AbrirAlCerrar() ? QVariant(f.AbrirAlCerrar()) : QVariant();
    });
}
