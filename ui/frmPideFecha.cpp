/*
 * Lays out a date prompt with an instruction text and two buttons, and offers a static call to ask
 * for a date. Carga fills the dialog and marks it cancelled; only the accept handler clears that
 * mark and stores the chosen date. Mostrar does not touch a dialog itself: it sends a request
 * through Pregunta and reads the date out of the answer.
 */
#include "ui/frmPideFecha.h"

#include "platform/Avisos.h"
#include "runtime/Conversiones.h"
#include "ui/ContextoUI.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

FrmPideFecha::FrmPideFecha(QWidget* dueño) : DialogoAviso(dueño, QStringLiteral("frmPideFecha"))
{
    lblInstrs_ = new QLabel(this);
    lblInstrs_->setObjectName(QStringLiteral("lblInstrs"));
    lblInstrs_->setWordWrap(true);
    lblInstrs_->setTextFormat(Qt::PlainText);
    lblInstrs_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    dtFecha_ = new QDateEdit(this);
    dtFecha_->setObjectName(QStringLiteral("dtFecha"));
    dtFecha_->setCalendarPopup(true);
    // The program's short date ("dd/mm/yyyy"): in its patterns "m" is the month.
    QString formato = Regional().fechaCorta;
    // Qt reads "mm" as minutes, so "dd/mm/yyyy" has to become "dd/MM/yyyy" to show the month.
    formato.replace(QLatin1Char('m'), QLatin1Char('M'));
    dtFecha_->setDisplayFormat(formato);
    // QDateEdit's own minimum lies in 1752, and earlier dates would be clamped to it.
    dtFecha_->setMinimumDate(QDate(100, 1, 1));
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setGeometry(Px(4200), Px(120), Px(1215), Px(375));
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setGeometry(Px(4200), Px(600), Px(1215), Px(375));
    // An auto-default button takes over Enter when it gets the focus; without it Enter stays with
    // Aceptar.
    cmdCancelar_->setAutoDefault(false);
    PonBotonCancelar(cmdCancelar_);
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] {
        // Stored before done(), so whoever is told that the dialog finished finds the result in
        // place.
        fecha_ = dtFecha_->date();
        cancelado_ = false;
        done(QDialog::Accepted);
    });
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    ContextoUI::LocalizaFormulario(this);
}

void FrmPideFecha::Carga(const QDate& fecha, const QString& titulo, const QString& instrucciones)
{
    cancelado_ = true;
    fecha_ = fecha;
    setWindowTitle(titulo);
    const int ancho = Px(3975);
    lblInstrs_->setText(instrucciones);
    lblInstrs_->setGeometry(Px(120), Px(120), ancho, std::max(lblInstrs_->heightForWidth(ancho), 1));
    // An invalid date shows today, but fecha_ stays invalid unless the user accepts.
    dtFecha_->setDate(fecha.isValid() ? fecha : QDate::currentDate());
    dtFecha_->setGeometry(Px(1440), lblInstrs_->geometry().bottom() + 1 + Px(120), Px(1335) + 10, Px(315) + 2);
    const int alto = std::max(dtFecha_->geometry().bottom() + 1, cmdCancelar_->geometry().bottom() + 1) + Px(120);
    FijaTamaño(Px(5535), alto);
}

void FrmPideFecha::showEvent(QShowEvent* e)
{
    DialogoAviso::showEvent(e);
    CentraSobre(parentWidget());
    dtFecha_->setFocus();
}

void FrmPideFecha::Mostrar(bool& cancelado, QDateTime& fecha, const QString& titulo, const QString& instrucciones)
{
    Peticion p;
    p.tipo = TipoPeticion::Fecha;
    p.titulo = titulo;
    p.mensaje = instrucciones;
    p.valor = fecha.date().toString(Qt::ISODate);
    p.extra.insert(QString::fromLatin1(kPeticionFecha), fecha.date());
    p.dueño = ContextoUI::VentanaPrincipal();
    const QVariant r = Pregunta(p);
    QDate elegida;
    // An invalid answer leaves elegida invalid, which counts as cancelled.
    if (r.isValid()) {
        if (r.metaType().id() == QMetaType::QDateTime)
            elegida = r.toDateTime().date();
        else
            elegida = r.toDate();
    }
    cancelado = !elegida.isValid();
    // A time of 14:30 is carried over to the new day; an invalid fecha gives 00:00.
    if (!cancelado)
        fecha = QDateTime(elegida, fecha.isValid() ? fecha.time() : QTime(0, 0));
}
