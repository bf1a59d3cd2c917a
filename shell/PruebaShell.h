/*
 * Gives tests fake windows that log the calls they receive, and functions that feed mouse input to
 * a widget. A test sets the refusal flags, drives the shell, then reads the logs and counters. The
 * mouse functions all go through EnviaRaton, which delivers at once, while Procesa runs the events
 * that are still queued.
 */
#pragma once
// Helpers for the shell's checks (included by the tests only): a stand-in
// entity window that records what it is asked, and mouse events sent straight
// to a widget.
#include "shell/VentanaEntidad.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWidget>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// QString, the global one.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

class VentanaDePrueba : public QWidget, public VentanaEntidad {
public:
    // verbos: the generic verbs it answers ("Añadir", "Borrar"…); menu: the
    // name of its Actions menu, empty for none.
    VentanaDePrueba(const QString& nombre, const QString& titulo, QStringList verbos = {}, QString menu = {})
        : verbos_(std::move(verbos)), menu_(std::move(menu))
    {
        setObjectName(nombre);
        setWindowTitle(titulo);
        resize(200, 120);
    }
    void Añadir() override { Verbo(QStringLiteral("Añadir")); }
    void Borrar() override { Verbo(QStringLiteral("Borrar")); }
    void Buscar() override { Verbo(QStringLiteral("Buscar")); }
    void Propiedades() override { Verbo(QStringLiteral("Propiedades")); }
    // With no menu name the answer is null; otherwise the menu comes from the main window passed
    // in, not from this one.
    QMenu* ObtieneMenuAcciones(FrmMain& p) override { return menu_.isEmpty() ? nullptr : p.Menu(menu_); }
    void Operacion(const QString& nombre, const QVariantList& args) override
    {
        // The call is flattened into one string to compare: the name "Mover" with arguments 1 and
        // 2 is logged as "Mover:1:2".
        QString t = nombre;
        for (const QVariant& a : args)
            t += QLatin1Char(':') + a.toString();
        llamadas << t;
    }

    bool PreguntaCierre() override
    {
        // Counted before answering, so refusals count too. This flag is separate from
        // rehusaCerrar, which governs the close event itself.
        ++vecesPreguntaCierre;
        return !rehusaPregunta;
    }

    QStringList llamadas;
    bool rehusaPregunta = false;
    int vecesPreguntaCierre = 0;
    bool rehusaCerrar = false;
    int vecesPreguntada = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Ignoring the event makes QWidget::close() return false and leaves the window open; the
        // attempt has been counted either way.
        ++vecesPreguntada;
        if (rehusaCerrar)
            e->ignore();
        else
            e->accept();
    }

private:
    void Verbo(const QString& v)
    {
        // The match is exact, capitals and accents included, against the list given to the
        // constructor.
        if (!verbos_.contains(v))
            LanzaNoAdmitido(v);
        llamadas << v;
    }
    QStringList verbos_;
    QString menu_;
};

class ImportarDePrueba : public QWidget, public VentanaImportar {
public:
    ImportarDePrueba()
    {
        setObjectName(QStringLiteral("frmImportarPaquete2"));
        setWindowTitle(QStringLiteral("Importar paquete"));
    }
    // Only the first argument is kept; the second is dropped.
    void AñadirPaqueteLista(const QString& archivo, const QString&) override { lista << archivo; }
    QStringList lista;
};

// botones is the state after the event, as Qt expects: a press includes its own button, a release
// leaves it out. sendEvent returns once the widget has handled the event, so it can live on the
// stack.
inline void EnviaRaton(QWidget* w, QEvent::Type tipo, QPoint p, Qt::MouseButton boton, Qt::MouseButtons botones)
{
    QMouseEvent e(tipo, QPointF(p), QPointF(w->mapToGlobal(p)), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Pulsa(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    EnviaRaton(w, QEvent::MouseButtonPress, p, b, b);
}
inline void Mueve(QWidget* w, QPoint p, Qt::MouseButtons b = Qt::LeftButton)
{
    // A move has no button that caused it, hence NoButton; those held down go in the last
    // argument.
    EnviaRaton(w, QEvent::MouseMove, p, Qt::NoButton, b);
}
inline void Suelta(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    EnviaRaton(w, QEvent::MouseButtonRelease, p, b, Qt::NoButton);
}
inline void Clic(QWidget* w, QPoint p = {2, 2})
{
    Pulsa(w, p);
    Suelta(w, p);
}
inline void Procesa()
{
    // Handling an event may post others, so several passes let short chains settle.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}
