// The wizards of Velmora Tutor, its question viewer and the dialogs of the
// maintenance program (its main window too) are fixed dialogs: no resize handle, no minimise or
// maximise, one size on every panel, in which every panel fits, and at
// least the size of their design. (The walk through every window checks
// the other dialogs of Velmora Tutor.) The options dialog too, which builds
// each page the first time it shows it.
#include "apps/Composicion.h"
#include "exchange/frmAsistenteExportar.h"
#include "maintenance/frmOpcionesReparacion.h"
#include "maintenance/frmServidor.h"
#include "maintenance/frmVadadidi.h"
#include "media/Medidas.h"
#include "options/frmOpciones2.h"
#include "platform/SuperficieDibujo.h"
#include "printing/frmAsistenteNuevaPlantilla.h"
#include "questions/frmAsistenteNuevaPregunta.h"
#include "questions/frmMostrarPregunta.h"
#include "students/AlumnosPrueba.h"
#include "students/frmAsistenteNuevoAlumno.h"
#include "tests/frmAsistenteNuevoTest.h"

#include <QApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <memory>

namespace {

class DialogosFijos : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        if (IsSkipped()) return;
        static bool registrado = false;
        if (!registrado) ComponeTutor();
        registrado = true;
        pregunta = Pregunta(Raiz(), 4, 1, 1, QStringLiteral("¿Dos y dos?"));
    }
    std::int32_t pregunta = 0;
};

struct Caso {
    const char* nombre;
    std::function<std::unique_ptr<QWidget>(std::int32_t pregunta)> abre;
    QSize minimo; // the design's size; empty where it gives none
};

// The stack of panels a wizard shows one at a time; nullptr for a window
// of one page.
QStackedWidget* Paneles(QWidget& d)
{
    for (QStackedWidget* s : d.findChildren<QStackedWidget*>())
        if (s->parentWidget() == &d) return s;
    return nullptr;
}

} // namespace

TEST_P(DialogosFijos, TamanoFijoEnElQueCabeCadaPanel)
{
    const QSize asistente(Medios::Px(7095), Medios::Px(4815));
    const Caso casos[] = {
        {"Nueva pregunta",
         [](std::int32_t) {
             auto d = std::make_unique<FrmAsistenteNuevaPregunta>();
             // Six answer rows: the most the answers page holds.
             for (int i = 0; i < 3; ++i)
                 d->AñadeCajaRespuesta();
             return std::unique_ptr<QWidget>(std::move(d));
         },
         {}},
        {"Mostrar pregunta",
         [](std::int32_t p) {
             auto d = std::make_unique<FrmMostrarPregunta>();
             d->Carga(p, 0);
             return std::unique_ptr<QWidget>(std::move(d));
         },
         {}},
        {"Nuevo alumno",
         [](std::int32_t) { return std::unique_ptr<QWidget>(std::make_unique<FrmAsistenteNuevoAlumno>()); },
         {}},
        {"Nuevo test",
         [](std::int32_t) { return std::unique_ptr<QWidget>(std::make_unique<FrmAsistenteNuevoTest>()); },
         {}},
        {"Nueva plantilla",
         [](std::int32_t) {
             auto d = std::make_unique<FrmAsistenteNuevaPlantilla>();
             d->Carga(QString(), QString());
             return std::unique_ptr<QWidget>(std::move(d));
         },
         QSize(int(7095 / TwipsPorPixelX()), int(4815 / TwipsPorPixelY()))},
        {"Exportar",
         [](std::int32_t) {
             return std::unique_ptr<QWidget>(std::make_unique<FrmAsistenteExportar>(
                 std::vector<std::pair<std::int16_t, std::int32_t>>{}, QDir::tempPath()));
         },
         asistente},
        {"Opciones de comprobación",
         [](std::int32_t) { return std::unique_ptr<QWidget>(std::make_unique<FrmOpcionesReparación>()); },
         {}},
        {"Configuración del servidor",
         [](std::int32_t) { return std::unique_ptr<QWidget>(std::make_unique<FrmServidor>()); },
         {}},
        // The options dialog with every page built, as the teacher first
        // shows each (the configuration program shows the same dialog).
        {"Opciones",
         [](std::int32_t) {
             auto d = std::make_unique<FrmOpciones2>();
             d->show();
             for (QTreeWidgetItemIterator it(d->tvHojas); *it; ++it)
                 d->MuestraHoja((*it)->data(0, Qt::UserRole).toInt(), false);
             return std::unique_ptr<QWidget>(std::move(d));
         },
         {}},
        // The maintenance program's main window.
        {"Vadadidi Velmora",
         [](std::int32_t) { return std::unique_ptr<QWidget>(std::make_unique<FrmVadadidi>()); },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::unique_ptr<QWidget> d = c.abre(pregunta);
        d->show();
        QApplication::processEvents();
        const Qt::WindowFlags f = d->windowFlags();
        EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
        const QSize tam = d->size();
        // Minimum and maximum alike: the window manager offers no handle.
        EXPECT_EQ(d->minimumSize(), tam);
        EXPECT_EQ(d->maximumSize(), tam);
        EXPECT_GE(tam.width(), c.minimo.width());
        EXPECT_GE(tam.height(), c.minimo.height());
        EXPECT_GE(tam.width(), d->minimumSizeHint().width());
        EXPECT_GE(tam.height(), d->minimumSizeHint().height());
        QStackedWidget* paneles = Paneles(*d);
        for (int n = 0; paneles && n < paneles->count(); ++n) {
            SCOPED_TRACE(n);
            paneles->setCurrentIndex(n);
            QApplication::processEvents();
            EXPECT_EQ(d->size(), tam);
            const QWidget* panel = paneles->widget(n);
            EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
            EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, DialogosFijos, ::testing::Values(Motor::Archivo), NombreMotor);
