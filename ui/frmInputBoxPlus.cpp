/*
 * Builds a dialog that asks for one line of text, and offers two functions that put the same
 * question through the prompts seam. In the form, Carga lays out the texts and clears the last
 * answer, exec runs the dialog, and the button handlers leave the result in respuesta_. The
 * functions do not open the form themselves: they fill a Peticion, pass it to Pregunta and read
 * the reply. Both ways keep a cancel apart from an accepted empty text, until InputBoxPlus merges
 * the two.
 */
#include "ui/frmInputBoxPlus.h"

#include "platform/Avisos.h"
#include "ui/ContextoUI.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

FrmInputBoxPlus::FrmInputBoxPlus(QWidget* dueño) : DialogoAviso(dueño, QStringLiteral("frmInputBoxPlus"), false)
{
    lblPrompt_ = new QLabel(this);
    lblPrompt_->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt_->setFont(FuenteResaltada());
    lblPrompt_->setWordWrap(true);
    lblPrompt_->setTextFormat(Qt::PlainText);
    lblPrompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblDetail_ = new QLabel(this);
    lblDetail_->setObjectName(QStringLiteral("lblDetail"));
    lblDetail_->setWordWrap(true);
    lblDetail_->setTextFormat(Qt::PlainText);
    lblDetail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    txtRes_ = new QLineEdit(this);
    txtRes_->setObjectName(QStringLiteral("txtRes"));
    txtRes_->setGeometry(Px(120), Px(1320), Px(5055), Px(285) + 2);
    // Every masked character shows as a bullet.
    txtRes_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));

    // Not localised: the two captions stay as they are.
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setGeometry(Px(3960), Px(120), Px(1215), Px(375));
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setGeometry(Px(3960), Px(600), Px(1215), Px(375));
    // Without this the button would take over the default role from cmdAceptar when it gets the
    // focus.
    cmdCancelar_->setAutoDefault(false);
    PonBotonCancelar(cmdCancelar_);

    connect(cmdAceptar_, &QPushButton::clicked, this, [this] {
        // A null string is replaced by an empty one, so that an accepted answer is never null.
        respuesta_ = txtRes_->text().isNull() ? QStringLiteral("") : txtRes_->text();
        done(QDialog::Accepted);
    });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] {
        respuesta_.reset();
        done(QDialog::Rejected);
    });
    // Whenever the text box gets the focus its whole text is selected.
    txtRes_->installEventFilter(this);
    setTabOrder(txtRes_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    FijaTamaño(Px(5295), Px(1695) + 12);
}

void FrmInputBoxPlus::Carga(const QString& prompt, const QString& detalle, const QString& titulo,
                            const QString& porDefecto, bool contraseña)
{
    // The form can be loaded again, and an old answer must not pass for a new one. It also means
    // that a close which sets no answer counts as a cancel.
    respuesta_.reset();
    const int ancho = Px(3735);
    lblPrompt_->setText(prompt);
    // The text is set first because the height depends on how it wraps at this width. The lower
    // limit of 1 keeps the label's rectangle from being empty, as bottom() is used below.
    lblPrompt_->setGeometry(Px(120), Px(120), ancho, std::max(lblPrompt_->heightForWidth(ancho), 1));
    lblDetail_->setText(detalle);
    const int y = lblPrompt_->geometry().bottom() + 1 + Px(120);
    lblDetail_->setGeometry(Px(120), y, ancho, std::max(lblDetail_->heightForWidth(ancho), 1));
    // A long prompt pushes the text box down and the box grows with it, so
    // no line of the prompt is hidden behind the text box.
    const int bajoTextos = (detalle.isEmpty() ? lblPrompt_->geometry().bottom() : lblDetail_->geometry().bottom()) + 1;
    const int yTexto = std::max(Px(1320), bajoTextos + Px(120));
    txtRes_->move(Px(120), yTexto);
    // The box grows by as much as the text box moved down. At 15 twips per pixel the usual place
    // is 88 and the usual height 125; a text box at 150 gives 150 + 113 + 12 - 88 = 187, which is
    // 62 more in both.
    FijaTamaño(Px(5295), yTexto + Px(1695) + 12 - Px(1320));
    setWindowTitle(titulo.isEmpty() ? ContextoUI::TituloAplicacion() : titulo);
    txtRes_->setEchoMode(contraseña ? QLineEdit::Password : QLineEdit::Normal);
    txtRes_->setText(porDefecto);
    // setText drops any selection, so the default is selected after it; typing then replaces the
    // whole text.
    txtRes_->selectAll();
    txtRes_->setFocus();
}

std::optional<QString> FrmInputBoxPlus::Mostrar(const QString& prompt, const QString& detalle, const QString& titulo,
                                                const QString& porDefecto, bool contraseña)
{
    Carga(prompt, detalle, titulo, porDefecto, contraseña);
    exec();
    return respuesta_;
}

bool FrmInputBoxPlus::eventFilter(QObject* o, QEvent* e)
{
    // The selection waits for the event loop, because a mouse press that brings the focus is
    // handled after FocusIn and would clear it. With txtRes_ as the context, the call is dropped
    // if the text box is destroyed first.
    if (o == txtRes_ && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtRes_, [t = txtRes_] { t->selectAll(); });
    return DialogoAviso::eventFilter(o, e);
}

void FrmInputBoxPlus::showEvent(QShowEvent* e)
{
    DialogoAviso::showEvent(e);
    CentraSobre(ContextoUI::VentanaPrincipal());
    txtRes_->setFocus();
    txtRes_->selectAll();
}

std::optional<QString> InputBoxPlusOpcional(const QString& prompt, const QString& detalle, const QString& titulo,
                                            const QString& porDefecto, bool contraseña, QWidget* dueño)
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = prompt;
    p.extendido = detalle;
    p.titulo = titulo;
    p.valor = porDefecto;
    // The key holds a non-ASCII letter, so it is decoded as UTF-8 explicitly; a reader must build
    // it the same way to find the entry.
    p.extra.insert(QString::fromUtf8(kPeticionContraseña), contraseña);
    p.dueño = dueño ? dueño : ContextoUI::VentanaPrincipal();
    const QVariant r = Pregunta(p);
    // An invalid reply is a cancel. An empty string is still a valid one and goes back as an
    // accepted text.
    if (!r.isValid())
        return std::nullopt;
    return r.toString();
}

QString InputBoxPlus(const QString& prompt, const QString& detalle, const QString& titulo,
                     const QString& porDefecto, bool contraseña)
{
    return InputBoxPlusOpcional(prompt, detalle, titulo, porDefecto, contraseña).value_or(QString());
}
