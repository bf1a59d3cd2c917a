/*
 * Shows a test read-only: its details on top and its questions below in a scrolling area, with
 * links to the creator and to each question. Carga reads everything from the database and builds
 * one pair of labels per question, kept at the same index in lblNumero and lblPregunta. A click on
 * a number uses that index to find the question's id on its text label. Editar closes the dialog
 * and passes the test to the Tests window through a callback.
 */
#include "tests/frmMostrarTest.h"

#include "data/Consultas.h"
#include "richtext/LecturaLlana.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/Contexto.h"
#include "platform/Avisos.h"
#include "questions/VisoresElementos.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "runtime/Textos.h"
#include "shell/InformeErrores.h"
#include "shell/Usuarios.h"
#include "tests/DialogosTests.h"
#include "ui/ContextoUI.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kAncho = 460, kAltoMarco = 300;
// Left of the question texts, and its shift when numbers have three digits.
constexpr int kXTexto = 36, kDesplaza = 8;

// Entry 0 is a filler, so the texts are read by their numbers 1 and 2.
QStringList Mensajes()
{
    QStringList t{QString(), QStringLiteral("No tiene permiso para acceder a la ventana Tests."),
                  QStringLiteral("Acceso denegado")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmMostrarTest"), t);
    return t;
}

// Gives a label the look of a link only; reacting to the user is up to Vinculo.
void Enlace(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    f.setUnderline(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setCursor(Qt::PointingHandCursor);
}

// A label that answers a click or Enter/Space when focused.
class Vinculo : public QLabel {
public:
    Vinculo(QWidget* padre, std::function<void()> accion) : QLabel(padre), accion_(std::move(accion))
    {
        // A plain label takes no focus; StrongFocus lets both Tab and a click give it, and without
        // focus no key would arrive.
        setFocusPolicy(Qt::StrongFocus);
        Enlace(this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        accion_();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter is used up here and so does not press the default button Cerrar. Other keys go on
        // to QLabel, which lets Esc reach the dialog.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
            accion_();
        else
            QLabel::keyPressEvent(e);
    }

private:
    std::function<void()> accion_;
};
}

FrmMostrarTest::FrmMostrarTest(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmMostrarTest"));
    setWindowTitle(QStringLiteral("Mostrar test"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    picFrame = new QScrollArea(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    picFrame->setGeometry(8, 8, kAncho - 16, kAltoMarco);
    picFrame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picFrame->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Carga sets the height of the contents itself, so the scroll area must not resize them.
    picFrame->setWidgetResizable(false);
    // Created without a parent because setWidget takes ownership of it.
    picContents = new QWidget;
    picContents->setObjectName(QStringLiteral("picContents"));
    // The vertical bar is always shown and there is no horizontal one, so its width is taken off
    // beforehand.
    const int anchoContenido = picFrame->width() - picFrame->verticalScrollBar()->sizeHint().width() - 4;
    picContents->resize(anchoContenido, 100);
    picFrame->setWidget(picContents);
    const QString titulos[] = {QStringLiteral("Autor:"), QStringLiteral("Creador:"), QStringLiteral("Título:"),
                               QStringLiteral("Categoría:"), QStringLiteral("Nivel:")};
    // Addresses of the members, in the same order as titulos, so that the loop can assign each
    // label to its field.
    QLabel** valores[] = {&lblAutor, &lblCreador, &lblTitulo, &lblCateg, &lblNivel};
    for (int i = 0; i < 5; ++i) {
        auto* t = new QLabel(titulos[i], picContents);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setGeometry(4, 8 + 16 * i, 70, 16);
        // Row 1, the creator, is the only value that can be clicked.
        QLabel* v = i == 1 ? new Vinculo(picContents, [this] { Protegido(windowTitle(), [this] { ClicCreador(); }); })
                           : new QLabel(picContents);
        // Plain text shows names and titles literally, even if they contain something like markup.
        v->setTextFormat(Qt::PlainText);
        v->setGeometry(80, 8 + 16 * i, anchoContenido - 84, 16);
        *valores[i] = v;
    }
    cmdEditar = new QPushButton(QStringLiteral("&Editar..."), this);
    cmdEditar->setObjectName(QStringLiteral("cmdEditar"));
    cmdEditar->setGeometry(8, kAltoMarco + 16, 82, 25);
    cmdEditar->setAutoDefault(false);
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setGeometry(kAncho - 90, kAltoMarco + 16, 82, 25);
    cmdCerrar->setDefault(true);
    setFixedSize(kAncho, kAltoMarco + 50);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEditar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Editar(); }); });
}

// May be called again for another test: the question labels of the previous load are removed and
// the layout is worked out afresh.
void FrmMostrarTest::Carga(std::int32_t test)
{
    ContextoUI::LocalizaFormulario(this);
    test_ = test;
    const QString n = QString::number(test);
    const bool tresCifras =
        CompruebaNumRegistros(QStringLiteral("select * from PregTest where Test = ") + n + u';', 99) > 0;
    // The texts start at 36, or at 44 when the numbers need room for a third digit.
    const int xTexto = kXTexto + (tresCifras ? kDesplaza : 0);
    const int anchoTexto = picContents->width() - xTexto - 8;
    {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Tests where Index = ") + n + u';');
        if (!rs->Eof()) {
            lblAutor->setText(VarToStr(rs->Fields(QStringLiteral("Autor"))->Value()));
            creador_ = VarToLong(rs->Fields(QStringLiteral("Creador"))->Value());
            lblCreador->setText(CampoTexto(QStringLiteral("Creadores"), QStringLiteral("Nombre"), creador_));
            lblTitulo->setText(VarToStr(rs->Fields(QStringLiteral("Titulo"))->Value()));
            lblCateg->setText(RutaCategoriaElemento(QStringLiteral("Tests"), test));
            const std::int32_t nivel = VarToLong(rs->Fields(QStringLiteral("Nivel"))->Value());
            lblNivel->setText(CampoTexto(QStringLiteral("Niveles"), QStringLiteral("Nombre"), nivel));
        } else {
            lblTitulo->setText(QStringLiteral("(El test no existe)"));
        }
        lblCreador->setProperty("creador", creador_);
        // Shrinks the label to its text, so the empty rest of the row does not react to clicks.
        lblCreador->adjustSize();
    }
    // Deleting a label also takes it out of picContents; the vectors must then be cleared, as they
    // still hold the old pointers.
    for (QLabel* l : lblNumero)
        delete l;
    for (QLabel* l : lblPregunta)
        delete l;
    lblNumero.clear();
    lblPregunta.clear();
    // Below the five detail rows: 8 + 80 + 8 = 96.
    int y = 8 + 16 * 5 + 8;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor even if a query throws. Override cursors are stacked,
        // so each one set needs its own restore.
        struct Restaura {
            ~Restaura() { QApplication::restoreOverrideCursor(); }
        } restaura;
        auto rs = BD().OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + n +
                                     QStringLiteral(" order by NumPreg;"));
        for (; !rs->Eof(); rs->MoveNext()) {
            // The position both labels are about to get in their vectors. It is captured by value
            // and is independent of the NumPreg shown, which need not be consecutive.
            const int k = int(lblNumero.size());
            auto* num = new Vinculo(picContents, [this, k] { Protegido(windowTitle(), [&] { ClicNumero(k); }); });
            num->setText(QString::number(VarToLong(rs->Fields(QStringLiteral("NumPreg"))->Value())) + u')');
            num->adjustSize();
            num->move(4, y);
            const std::int32_t preg = VarToLong(rs->Fields(QStringLiteral("Preg"))->Value());
            auto* texto = new QLabel(picContents);
            texto->setTextFormat(Qt::PlainText);
            texto->setWordWrap(true);
            // The limit of 200 is applied after LecturaLlana, so it works on the converted text,
            // not on the stored form.
            texto->setText(AbreviaTexto(LecturaLlana(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), preg)), 200));
            // ClicNumero reads the question's id back from this property.
            texto->setProperty("pregunta", preg);
            // The height follows from the wrapped text at this width; the minimum of 16 keeps a
            // row for an empty question.
            texto->setGeometry(xTexto, y, anchoTexto, std::max(16, texto->heightForWidth(anchoTexto)));
            // Child widgets added to a parent that is already visible stay hidden until shown.
            num->show();
            texto->show();
            lblNumero.push_back(num);
            lblPregunta.push_back(texto);
            y += texto->height() + 8;
        }
    }
    picContents->resize(picContents->width(), y);
    // Compares with the height inside the frame: with a border of 1 pixel that is 298. The bar
    // stays visible when everything fits, but disabled.
    const bool desborda = y > picFrame->height() - 2 * picFrame->frameWidth();
    picFrame->verticalScrollBar()->setEnabled(desborda);
    picFrame->verticalScrollBar()->setSingleStep(10);
    cmdCerrar->setFocus();
}

void FrmMostrarTest::ClicCreador()
{
    MuestraInfoCreador(creador_);
}

// Takes the position in the list, not the question number; anything out of range is ignored.
void FrmMostrarTest::ClicNumero(int i)
{
    if (i < 0 || i >= int(lblPregunta.size()))
        return;
    const std::int32_t preg = lblPregunta[std::size_t(i)]->property("pregunta").toInt();
    // The viewer is a callback that may not be set, in which case a message takes its place.
    const VisoresElementos& v = Visores();
    if (v.MostrarPregunta)
        v.MostrarPregunta(preg, 0);
    else
        Mensaje(QStringLiteral("La función Mostrar pregunta no está disponible en esta versión del programa."), 64,
                windowTitle());
}

// Both checks come before accept, so a user without permission, or without a Tests window to open,
// keeps this dialog.
void FrmMostrarTest::Editar()
{
    if (!TienePermiso(Permiso::Tests)) {
        const QStringList m = Mensajes();
        Mensaje(m.value(1), 64, m.value(2));
        return;
    }
    if (!AbreVentanaTests()) {
        Mensaje(QStringLiteral("La ventana Tests no está disponible en esta versión del programa."), 64, windowTitle());
        return;
    }
    // This dialog is closed first, so the Tests window does not open beneath it.
    accept();
    AbreVentanaTests()(test_);
}
