// The keys and menus a hosted window's widgets leave to its frame.
#include "shell/TecladoHijas.h"

#include "shell/PruebaShell.h"
#include "shell/frmMainPrueba.h"
#include "platform/PictureBox.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace {
// A window with a list and a text box, as the entity windows have.
class VentanaConLista : public VentanaDePrueba {
public:
    VentanaConLista()
        : VentanaDePrueba(QStringLiteral("frmCursos"), QStringLiteral("Cursos"), {QStringLiteral("Añadir")},
                          QStringLiteral("mnuAccPreguntas"))
    {
        auto* v = new QVBoxLayout(this);
        lista = new QListWidget(this);
        caja = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("(Todos)"), QStringLiteral("Primero A")});
        v->addWidget(lista);
        v->addWidget(caja);
        v->addWidget(combo);
        // An owner-drawn list that takes its own keys, as a test's questions.
        propia = new PictureBox(this, QStringLiteral("picPropia"));
        propia->setFocusPolicy(Qt::StrongFocus);
        propia->setMinimumSize(100, 60);
        propia->setProperty(kListaPropia, true);
        propia->AlTeclaAbajo = [](int& k, int) {
            if (k == 40) k = 0;
        };
        v->addWidget(propia);
    }
    PictureBox* propia;
    QListWidget* lista;
    QLineEdit* caja;
    QComboBox* combo;
};

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, tecla, m);
    QApplication::sendEvent(w, &e);
}

// Ctrl and a letter as the X server delivers it: with its control character.
void TeclaControl(QWidget* w, int letra)
{
    QKeyEvent e(QEvent::KeyPress, letra, Qt::ControlModifier, QString(QChar(char16_t(letra - Qt::Key_A + 1))));
    QApplication::sendEvent(w, &e);
}

class Teclado : public Principal {
protected:
    VentanaConLista* Abre()
    {
        RegistraTodas();
        registro.RegistraVentana(QStringLiteral("frmCursos"), ModoVentana::HijaMdi,
                                 [](FrmMain&) { return new VentanaConLista; });
        Crea();
        f->AbreVentana(QStringLiteral("frmCursos"));
        return Abierta<VentanaConLista>(QStringLiteral("frmCursos"));
    }
    void Cierra()
    {
        if (QMenu* m = f->UltimoMenuAcciones())
            m->hide();
    }
};
} // namespace

TEST_F(Teclado, MenuDeAccionesDesdeCualquierLista)
{
    VentanaConLista* w = Abre();
    ASSERT_NE(w, nullptr);
    w->lista->addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
    w->lista->setCurrentRow(1);
    w->lista->setFocus();
    // The menu key and Shift+F10, as keys and as the context event they raise.
    for (int i = 0; i < 4; ++i) {
        Cierra();
        if (i == 0)
            Tecla(w->lista, Qt::Key_Menu);
        else if (i == 1)
            Tecla(w->lista, Qt::Key_F10, Qt::ShiftModifier);
        else {
            const bool raton = i == 3;
            const QPoint p = w->lista->viewport()->rect().center();
            QContextMenuEvent c(raton ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard, p,
                                w->lista->viewport()->mapToGlobal(p));
            QApplication::sendEvent(w->lista->viewport(), &c);
        }
        ASSERT_NE(f->UltimoMenuAcciones(), nullptr) << i;
        EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccPreguntas")) << i;
        EXPECT_TRUE(f->UltimoMenuAcciones()->isVisible()) << i;
        // From the keyboard Enter runs the first entry at once; the mouse
        // highlights what it points at.
        QAction* activa = f->UltimoMenuAcciones()->activeAction();
        if (i != 3) {
            ASSERT_NE(activa, nullptr) << i;
            EXPECT_TRUE(activa->isEnabled() && !activa->isSeparator()) << i;
        }
    }
    Cierra();
    // A list of choices is a list too: a window whose other lists are empty
    // and shut keeps its menu within reach.
    for (int tecla : {int(Qt::Key_Menu), int(Qt::Key_F10)}) {
        f->UltimoMenuAcciones()->hide();
        w->combo->setFocus();
        Tecla(w->combo, tecla, tecla == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(f->UltimoMenuAcciones()->isVisible()) << tecla;
    }
    Cierra();
    // Outside a list the menu key opens nothing.
    w->caja->setFocus();
    const auto antes = f->UltimoMenuAcciones();
    antes->hide();
    Tecla(w->caja, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(antes->isVisible());
}

// A list drawn by the window itself, which takes its own keys, leaves the
// menu keys and the right click to the window.
TEST_F(Teclado, MenuDeAccionesDesdeUnaListaDibujada)
{
    VentanaConLista* w = Abre();
    ASSERT_NE(w, nullptr);
    w->propia->setFocus();
    for (int i = 0; i < 3; ++i) {
        Cierra();
        if (i == 0)
            Tecla(w->propia, Qt::Key_Menu);
        else if (i == 1)
            Tecla(w->propia, Qt::Key_F10, Qt::ShiftModifier);
        else {
            const QPoint p = w->propia->rect().center();
            QContextMenuEvent c(QContextMenuEvent::Mouse, p, w->propia->mapToGlobal(p));
            QApplication::sendEvent(w->propia, &c);
        }
        ASSERT_NE(f->UltimoMenuAcciones(), nullptr) << i;
        EXPECT_TRUE(f->UltimoMenuAcciones()->isVisible()) << i;
    }
    Cierra();
    // Its own keys stay its own; F10 alone opens nothing.
    const auto antes = f->UltimoMenuAcciones();
    Tecla(w->propia, Qt::Key_Down);
    Tecla(w->propia, Qt::Key_F10);
    EXPECT_FALSE(antes->isVisible());
}

TEST_F(Teclado, CtrlNAñadeTengaQuienTengaElFoco)
{
    VentanaConLista* w = Abre();
    ASSERT_NE(w, nullptr);
    // An empty list, shut as the fillers leave it: the frame takes the key.
    w->lista->setEnabled(false);
    Tecla(f->MarcoDe(w), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w->llamadas, QStringList{QStringLiteral("Añadir")});
    Tecla(w->caja, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w->llamadas, (QStringList{QStringLiteral("Añadir"), QStringLiteral("Añadir")}));
    // A list of choices searches its entries by the letters typed: Ctrl+N
    // is no letter, and its choice stays.
    w->combo->setCurrentIndex(1);
    w->llamadas.clear();
    for (QWidget* donde : std::initializer_list<QWidget*>{w->combo, w->caja, w->lista}) {
        donde->setFocus();
        TeclaControl(donde, Qt::Key_N);
    }
    EXPECT_EQ(w->llamadas, QStringList(3, QStringLiteral("Añadir")));
    EXPECT_EQ(w->combo->currentIndex(), 1);
}

TEST_F(Teclado, CtrlF4CierraLaVentanaActiva)
{
    Abre();
    QAction* cerrar = f->Accion(QStringLiteral("cmdVentanaCerrar"));
    ASSERT_NE(cerrar, nullptr);
    EXPECT_TRUE(cerrar->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
    EXPECT_TRUE(cerrar->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    cerrar->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Abiertas().contains(QStringLiteral("frmCursos")));
}
