// Every window of Velmora Tutor walked as a teacher would by keyboard and
// mouse: each entry of the menus, of the Actions menus and each toolbar
// button reaches a routine of its own, and no menu, window or dialog shares
// an access key between two entries or shows a bare "&". A dialog with
// daily limits opens on its first field, and Tab walks its limit boxes in
// the order they are laid out, before the buttons. The dialogs it opens
// are of a fixed size.
#include "apps/Composicion.h"
#include "PrincipalPrueba.h"
#include "exchange/LogicaAsistenteExportar.h"
#include "exchange/frmAsistenteExportar.h"
#include "maintenance/frmOpcionesReparacion.h"
#include "maintenance/frmServidor.h"
#include "maintenance/frmVadadidi.h"
#include "media/frmAsistenteExportarLibro.h"
#include "media/frmImagenes.h"
#include "media/frmLibros.h"
#include "media/frmTextos.h"
#include "media/video/frmVideos.h"
#include "options/frmOpciones2.h"
#include "printing/InstalaImpresion.h"
#include "printing/enlace/RegistroPlantillas.h"
#include "printing/frmAsistenteNuevaPlantilla.h"
#include "printing/PropiedadesElementos.h"
#include "printing/frmEditaFormulario.h"
#include "printing/frmNuevoFormulario.h"
#include "printing/frmPropsEtiq.h"
#include "printing/frmSelForm.h"
#include "printing/frmVistaPrevia.h"
#include "questions/frmCategorias2.h"
#include "questions/frmPreguntas.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/VentanaEntidad.h"
#include "shell/VentanasEntrada.h"
#include "shell/frmMain.h"
#include "students/AlumnosPrueba.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosCarpetas.h"
#include "students/DialogosGrupos.h"
#include "students/frmEditaGrupo.h"
#include "students/frmPropiedadesAlumno.h"
#include "tests/DialogosTests.h"
#include "tests/correctores/frmCorrectores.h"
#include "tests/frmAsistenteNuevoTest.h"
#include "tests/frmGenerarTests.h"
#include "tests/frmImprimirTest.h"
#include "tests/frmTests2.h"
#include "tracking/cInforme.h"
#include "tracking/frmAlumnos2.h"
#include "tracking/frmEditaInforme.h"
#include "ui/TeclasAcceso.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// The program's own registrations, once.
void RegistraTodo()
{
    static bool hecho = false;
    if (hecho) return;
    hecho = true;
    ComponeTutor();
}

// The windows of the Tools menu and the Actions menus that act on them.
struct VentanaYMenus {
    const char16_t* ventana;
    std::initializer_list<const char16_t*> menus;
};
const VentanaYMenus kVentanas[] = {
    {u"frmPreguntas", {u"mnuAccPreguntas"}},
    {u"frmImagenes", {}},
    {u"frmVideos", {}},
    {u"frmTextos", {}},
    {u"frmLibros", {u"mnuAccLibros"}},
    {u"frmTests2", {u"mnuAccTests"}},
    {u"frmCarpetas", {u"mnuAccCarpetas", u"mnuCarpetasAsignar"}},
    {u"frmCorrectores", {u"mnuAccCorrectores"}},
    {u"frmCategorías2", {u"mnuAccCategs"}},
    {u"frmAlumnos2", {u"mnuAccAlumnos2"}},
    {u"frmGrupos", {u"mnuAccGrupos", u"mnuGruposAsignar", u"mnuGruposComandos"}},
    {u"frmCursos", {u"mnuAccCursos"}},
};

class Recorrido : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        if (IsSkipped()) return;
        RegistraTodo();
        Opciones().ActivarCursos = true;
        // Something in every list, so that the entries have something to act on.
        g = Grupo(QStringLiteral("Primero A"));
        a = Alumno(QStringLiteral("Ana"));
        Matricula(a, g, QDate(2004, 1, 10));
        // Limits on, as a teacher leaves them: their boxes ticked at the load.
        for (const char* tabla : {"Grupos", "Alumnos"})
            Ej(QStringLiteral("update %1 set MaxTest = 4, MaxTiempo = 75;").arg(QLatin1String(tabla)));
        Carpeta(QStringLiteral("Repaso"));
        Pregunta(Raiz(), 4, 1, 1, QStringLiteral("¿Dos y dos?"));
        Test(QStringLiteral("Sumas"));
        Ej(QStringLiteral("insert into Cursos (Nombre) values ('Curso 2004');"));
        avisos->responder = [this](const Peticion& p) {
            vistas << p.tipo + u'|' + p.titulo + u'|' + p.mensaje;
            return RespuestaPorDefecto(p);
        };
        principal = PrincipalDePrueba();
        // Whatever a routine opens modally is looked at and closed.
        vigia = new QTimer(principal.get());
        vigia->setInterval(20);
        QObject::connect(vigia, &QTimer::timeout, principal.get(), [this] { Vigila(); });
        vigia->start();
    }
    void TearDown() override
    {
        if (vigia) vigia->stop();
        principal.reset();
        Opciones().ActivarCursos = false;
        AlumnosPrueba::TearDown();
    }
    void Vigila()
    {
        if (QWidget* p = QApplication::activePopupWidget()) {
            p->close();
            return;
        }
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        for (const QString& c : FaltasTeclasEnPaneles(m))
            teclas << m->windowTitle() + QStringLiteral(": ") + c;
        if (m->minimumSize() != m->maximumSize()) redimensionables.insert(m->objectName());
        if (m->findChild<QWidget*>(QStringLiteral("chkMaxTest"))) {
            vigia->stop();
            tabulador[m->objectName()] = Tabulador(m);
            vigia->start();
        }
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
    }
    // The Tab stops from the field a dialog opens on, round to it again.
    static QString Tabulador(QWidget* dialogo)
    {
        dialogo->activateWindow();
        if (!QTest::qWaitForWindowActive(dialogo)) return QStringLiteral("(inactivo)");
        QWidget* primero = dialogo->focusWidget();
        QStringList paso{primero ? primero->objectName() : QStringLiteral("-")};
        for (int i = 0; primero && i < 60; ++i) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(dialogo->focusWidget(), &tab);
            paso << dialogo->focusWidget()->objectName();
            if (dialogo->focusWidget() == primero) break;
        }
        return paso.join(u' ');
    }
    // The messages that say a command reached no routine of its window.
    // ("not available in this version" names a window not built yet, and
    // is the program's own answer.)
    QStringList SinRutina() const
    {
        QStringList r;
        for (const QString& v : vistas)
            if (v.contains(QStringLiteral("(código 438)"))) r << v;
        return r;
    }
    QWidget* Abre(const QString& nombre)
    {
        QWidget* w = principal->Ventana(nombre);
        if (!w) w = principal->AbreVentana(nombre);
        else principal->Area()->setActiveSubWindow(principal->MarcoDe(w));
        QApplication::processEvents();
        return w;
    }
    QMenu* MenuAcciones(QWidget* w)
    {
        if (auto* e = dynamic_cast<VentanaEntidad*>(w)) return e->ObtieneMenuAcciones(*principal);
        QMenu* m = nullptr;
        QMetaObject::invokeMethod(w, "ObtieneMenuAcciones", Qt::DirectConnection, Q_RETURN_ARG(QMenu*, m));
        return m;
    }
    void Pulsa(QAction* a, const QString& donde)
    {
        if (a->isSeparator() || a->menu()) return;
        a->setEnabled(true);
        const qsizetype antes = vistas.size();
        try {
            a->trigger();
        } catch (const std::exception& e) {
            vistas << QString::fromLocal8Bit(e.what());
        }
        QApplication::processEvents();
        for (qsizetype i = antes; i < vistas.size(); ++i) vistas[i] = donde + QStringLiteral(" › ") + a->text() + u'|' + vistas[i];
        ++pulsadas;
    }

    std::unique_ptr<FrmMain> principal;
    QTimer* vigia = nullptr;
    QStringList vistas, teclas;
    QSet<QString> redimensionables; // dialogs the window manager could resize
    QMap<QString, QString> tabulador; // by dialog
    std::int32_t g = 0, a = 0;
    int pulsadas = 0;
};

TEST_P(Recorrido, CadaOrdenLlegaASuRutina)
{
    // Every window of the Tools menu opens from it.
    QMenu* herr = principal->Menu(QStringLiteral("mnuHerrams"));
    emit herr->aboutToShow();
    for (const VentanaYMenus& v : kVentanas) {
        const QString nombre = QString::fromUtf16(v.ventana);
        QWidget* w = Abre(nombre);
        ASSERT_NE(w, nullptr) << nombre.toStdString();
        // The toolbar's verbs on it.
        for (const char16_t* verbo : {u"Añadir", u"Borrar", u"Buscar", u"Propiedades", u"Acciones"}) {
            Abre(nombre);
            const qsizetype antes = vistas.size();
            principal->Comando(QString::fromUtf16(verbo), QString());
            QApplication::processEvents();
            for (qsizetype i = antes; i < vistas.size(); ++i)
                vistas[i] = nombre + QStringLiteral(" › ") + QString::fromUtf16(verbo) + u'|' + vistas[i];
        }
        // Its Actions menu, and the menus of its buttons, entry by entry.
        QList<QMenu*> menus;
        if (QMenu* m = MenuAcciones(Abre(nombre))) menus << m;
        for (const char16_t* m : v.menus)
            if (QMenu* menu = principal->Menu(QString::fromUtf16(m)); menu && !menus.contains(menu)) menus << menu;
        for (QMenu* m : menus)
            for (QAction* a : m->actions()) {
                QWidget* w2 = Abre(nombre);
                ASSERT_NE(w2, nullptr) << nombre.toStdString();
                MenuAcciones(w2);
                Pulsa(a, nombre);
            }
    }
    // The toolbar's window buttons.
    for (int i = 1; i <= principal->NumBotones(); ++i) {
        ImagenBarra* b = principal->Boton(i);
        if (!b || b->Tag.isEmpty() || b->Tag == QLatin1String("Salir")) continue;
        const qsizetype antes = vistas.size();
        principal->Comando(b->Tag, QString());
        QApplication::processEvents();
        for (qsizetype k = antes; k < vistas.size(); ++k) vistas[k] = QStringLiteral("barra › ") + b->Tag + u'|' + vistas[k];
    }
    // The main menus, but those that end the session.
    for (QAction* m : principal->menuBar()->actions()) {
        if (!m->menu()) continue;
        emit m->menu()->aboutToShow();
        for (QAction* a : m->menu()->actions()) {
            const QString n = a->objectName();
            if (n == QLatin1String("cmdArchivoSalir") || n == QLatin1String("cmdArchivoChgUsuario")
                || n.startsWith(QLatin1String("cmdVentanaCerrar")) || !a->isVisible())
                continue;
            Pulsa(a, m->text());
        }
    }
    EXPECT_GT(pulsadas, 80);
    EXPECT_TRUE(SinRutina().isEmpty()) << SinRutina().join(u'\n').toStdString();
}

TEST_P(Recorrido, NingunaVentanaNiDialogoRepiteUnaTecla)
{
    QStringList fallos;
    for (const VentanaYMenus& v : kVentanas) {
        QWidget* w = Abre(QString::fromUtf16(v.ventana));
        ASSERT_NE(w, nullptr);
        for (const QString& c : FaltasTeclasEnPaneles(w))
            fallos << w->windowTitle() + QStringLiteral(": ") + c;
    }
    // Every dialog of the prompts seam, shown as the program shows it.
    for (const QString& tipo : DialogosRegistrados()) {
        Peticion p;
        p.tipo = tipo;
        p.titulo = tipo;
        // What the dialogs of a student and of a group open on.
        p.extra = {{QStringLiteral("alumno"), a}, {QStringLiteral("grupo"), g}};
        try {
            (*DialogoRegistrado(tipo))(p);
        } catch (const std::exception&) {
        }
        QApplication::processEvents();
    }
    EXPECT_GT(DialogosRegistrados().size(), 20);
    // Every dialog opened on the way is of a fixed size but the viewers
    // that fill the screen or draw their own frame.
    for (const char* libre : {"frmMostrarImagen", "frmMostrarVideo", "frmMostrarPaginaPantalla"})
        redimensionables.remove(QLatin1String(libre));
    EXPECT_TRUE(redimensionables.isEmpty()) << QStringList(redimensionables.values()).join(u' ').toStdString();
    fallos << teclas;
    EXPECT_TRUE(fallos.isEmpty()) << fallos.join(u'\n').toStdString();

    // Both limits on: each dialog opens on its name, and Tab reaches every
    // limit box in turn before the buttons.
    const QString limites = QStringLiteral(
        " chkMaxTest txtMaxTest chkMaxTiempo txtMaxTiempoHoras txtMaxTiempoMins cmdAceptar cmdCancelar txtNombre");
    for (const char* dialogo : {"frmEditaGrupo", "frmPropiedadesAlumno"}) {
        const QString paso = tabulador.value(QLatin1String(dialogo));
        EXPECT_TRUE(paso.startsWith(QStringLiteral("txtNombre ")) && paso.endsWith(limites))
            << dialogo << ": " << paso.toStdString();
    }
}

// The caption of a button, a label or a group box, without its "&".
QString SinMarca(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    return t.replace(u'\x01', u'&');
}

// What is wrong with the access key of one caption of a window: it must be
// shown, carry a key, lead somewhere and be the only one on it.
QString FaltaTecla(QWidget* ventana, const QString& rotulo)
{
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(ventana)) continue;
        QString texto;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) texto = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) texto = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) texto = g->title();
        if (SinMarca(texto) != rotulo) continue;
        const QChar tecla = TeclaAcceso(texto);
        if (tecla.isNull()) return rotulo + QStringLiteral(": sin tecla");
        auto* l = qobject_cast<QLabel*>(w);
        if (l && !l->buddy()) return rotulo + QStringLiteral(": no lleva a nada");
        // A disabled entry answers once enabled; the shared keys of those are
        // what ConflictosTeclas tells.
        if ((l ? l->buddy() : w)->isEnabled() && DestinosTecla(ventana, tecla) != QList<QWidget*>{w})
            return rotulo + QStringLiteral(": tecla compartida");
        return {};
    }
    return rotulo + QStringLiteral(": no está");
}

// The windows a teacher reaches by keyboard alone, with the captions that
// must answer an access key there.
TEST_P(Recorrido, CadaRotuloTieneSuTecla)
{
    struct Caso {
        const char* que;
        std::function<QWidget*()> abre;
        QStringList rotulos;
    };
    std::vector<std::unique_ptr<QWidget>> propias;
    const auto propia = [&](QWidget* w) {
        propias.emplace_back(w);
        w->show();
        QApplication::processEvents();
        return w;
    };
    const auto enPagina = [&](QWidget* w, int pagina) {
        w->findChild<QStackedWidget*>()->setCurrentIndex(pagina);
        return propia(w);
    };
    cInforme informe;
    const std::vector<Caso> casos{
        {"alumno", [&] { return propia(new FrmPropiedadesAlumno); }, {u"Generar tests de repaso ahora"_s}},
        {"nuevo test, tipo",
         [&] { return enPagina(new FrmAsistenteNuevoTest, 0); },
         {u"Un test vacío, para añadir preguntas manualmente."_s,
          u"Un test generado automáticamente a partir de las preguntas de la base de datos."_s,
          u"Un test generado automáticamente a partir de errores comunes."_s}},
        {"nuevo test, datos", [&] { return enPagina(new FrmAsistenteNuevoTest, 1); }, {u"Categoría:"_s, u"Nueva..."_s}},
        {"nuevo test, reglas",
         [&] { return enPagina(new FrmAsistenteNuevoTest, 2); },
         {u"Categoría:"_s, u"Nivel:"_s, u"Palabras clave:"_s, u"Nº de preguntas:"_s, u"Añadir"_s, u"Eliminar"_s}},
        {"nuevo test, serie",
         [&] { return enPagina(new FrmAsistenteNuevoTest, 3); },
         {u"¿Cuántos tests desea crear?"_s, u"¿Cómo desea nombrar la serie de tests?"_s}},
        {"nuevo test, errores",
         [&] { return enPagina(new FrmAsistenteNuevoTest, 4); },
         {u"Preguntas contenidas en los tests hechos por los alumnos de un grupo."_s, u"Curso:"_s, u"Grupo:"_s,
          u"Preguntas contenidas dentro de una categoría"_s}},
        {"nuevo test, fechas",
         [&] { return enPagina(new FrmAsistenteNuevoTest, 5); },
         {u"Fecha inicial:"_s, u"Fecha final:"_s}},
        {"creador",
         [&] { return enPagina(new FrmAsistenteExportar({}, QString()), PanelExp::Creador); },
         {u"Nombre:"_s, u"Dirección:"_s, u"Población:"_s, u"Código postal:"_s, u"Provincia:"_s, u"Teléfono:"_s,
          u"Fax *:"_s, u"Página web *:"_s, u"Correo electrónico *:"_s}},
        {"grupos",
         [&] { return Abre(QStringLiteral("frmGrupos")); },
         {u"Cerrar"_s, u"Buscar"_s, u"Nuevo"_s, u"Propiedades del grupo..."_s, u"Añadir"_s, u"Modificar"_s, u"Quitar"_s,
          u"Asignar"_s, u"Programa"_s, u"Comandos"_s, u"Alumnos del grupo"_s}},
        {"opciones, general",
         [&] {
             auto* d = new FrmOpciones2;
             d->MuestraHoja(8, false);
             return propia(d);
         },
         {u"Activar gestión de cursos"_s, u"Inicio del curso:"_s}},
        // Every page, each built as the teacher first shows it.
        {"opciones",
         [&] {
             auto* d = new FrmOpciones2;
             propia(d);
             for (QTreeWidgetItemIterator it(d->tvHojas); *it; ++it) {
                 d->MuestraHoja((*it)->data(0, Qt::UserRole).toInt(), false);
                 QApplication::processEvents();
             }
             return static_cast<QWidget*>(d);
         },
         {}},
        {"nueva plantilla",
         [&] {
             auto* d = new FrmAsistenteNuevaPlantilla;
             d->Carga(QString(), QString());
             return propia(d);
         },
         {u"Crear una plantilla vacía"_s, u"Crear una plantilla basada en otra existente"_s}},
        {"grupo", [&] { return propia(new FrmEditaGrupo); }, {u"Limitar a un máximo de "_s, u"Limitar a "_s}},
        // The maintenance program's windows.
        {"vadadidi", [&] { return propia(new FrmVadadidi); }, {}},
        {"opciones de comprobación", [&] { return propia(new FrmOpcionesReparación); }, {}},
        {"servidor", [&] { return propia(new FrmServidor); }, {}},
        {"listado",
         [&] { return propia(new FrmEditaInforme(informe, u"Listado"_s)); },
         {u"Ancho del campo seleccionado:"_s, u"Ordenar registros por:"_s}},
        {"etiqueta", [&] { return propia(new FrmPropsEtiq); }, {u"Negrita"_s, u"Cursiva"_s, u"Subrayado"_s}},
        // Configurar Velmora's options: every page, its own among them.
        {"opciones de Configurar Velmora",
         [&] {
             auto* d = new FrmOpciones2(ProgramaOpciones::Configurar);
             propia(d);
             for (QTreeWidgetItemIterator it(d->tvHojas); *it; ++it) {
                 d->MuestraHoja((*it)->data(0, Qt::UserRole).toInt(), false);
                 QApplication::processEvents();
             }
             return static_cast<QWidget*>(d);
         },
         {}},
        // The template designer and its dialogs, the print and its preview.
        {"diseñador", [&] { return propia(new FrmEditaFormulario); }, {}},
        {"formulario", [&] { return propia(new FrmPropsForm); }, {}},
        {"imagen del formulario", [&] { return propia(new FrmPropsImg); }, {}},
        {"línea", [&] { return propia(new FrmPropsLinea); }, {}},
        {"nuevo formulario", [&] { return propia(new FrmNuevoFormulario); }, {}},
        {"plantillas", [&] { return propia(new FrmSelForm(FrmSelForm::Gestor)); }, {}},
        {"imprimir test", [&] { return propia(new FrmImprimirTest); }, {}},
        {"vista previa", [&] { return propia(new FrmVistaPrevia); }, {}},
        {"servicio", [&] { return propia(new FrmSelServicio(QString(), QString())); }, {}},
        {"entrada", [&] { return propia(new FrmLogin(BD(), false)); }, {}},
        {"bienvenida", [&] { return propia(new FrmBienvenida(BD())); }, {}},
    };
    for (const Caso& c : casos) {
        QWidget* w = c.abre();
        ASSERT_NE(w, nullptr) << c.que;
        QStringList fallos = FaltasTeclasEnPaneles(w);
        for (const QString& r : c.rotulos)
            if (const QString f = FaltaTecla(w, r); !f.isEmpty()) fallos << f;
        EXPECT_TRUE(fallos.isEmpty()) << c.que << ":\n" << fallos.join(u'\n').toStdString();
    }
    // The book export wizard shows its panels one at a time, each in turn.
    auto* libro = static_cast<FrmAsistenteExportarLibro*>(propia(new FrmAsistenteExportarLibro(0, 7)));
    libro->Nombre()->setText(u"Libro"_s);
    // A folder typed by the teacher, one that exists.
    libro->CajaCarpeta()->setText(QDir::tempPath());
    emit libro->CajaCarpeta()->textEdited(QDir::tempPath());
    libro->Manual()->setChecked(true);
    QStringList fallos;
    for (int panel = -1; panel != libro->Panel(); libro->Siguiente()) {
        panel = libro->Panel();
        QApplication::processEvents();
        fallos << ConflictosTeclas(libro) << RotulosSinTecla(libro);
    }
    EXPECT_EQ(libro->Panel(), 4);
    EXPECT_TRUE(fallos.isEmpty()) << "exportar libro:\n" << fallos.join(u'\n').toStdString();
}

// Alt and a button's letter from the groups list presses the button of the
// group shown; on the built-in group, which takes no members, the button is
// off and the key does nothing.
TEST_P(Recorrido, AltYLetraDesdeLaListaDeGrupos)
{
    auto* w = Abre(QStringLiteral("frmGrupos"));
    ASSERT_NE(w, nullptr);
    auto* lista = w->findChild<QListWidget*>(QStringLiteral("lstGrupos"));
    ASSERT_NE(lista, nullptr);
    principal->activateWindow();
    for (const auto& [fila, pide] : {std::pair{1, true}, std::pair{0, false}}) {
        lista->setCurrentRow(fila);
        lista->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), lista);
        vistas.clear();
        QTest::keyClick(lista, Qt::Key_D, Qt::AltModifier);
        QTest::qWait(300); // the press is animated
        QApplication::processEvents();
        EXPECT_EQ(vistas.filter(QStringLiteral("SelAlumnos|")).size(), pide ? 1 : 0)
            << fila << ": " << vistas.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Recorrido, ::testing::Values(Motor::Archivo), NombreMotor);

} // namespace
