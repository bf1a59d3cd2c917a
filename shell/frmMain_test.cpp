#include "shell/frmMain.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "shell/HostPlugins.h"
#include "shell/PruebaShell.h"
#include "shell/frmMenu2.h"
#include "ui/frmStatus.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct DefPrueba {
    const char16_t* nombre;
    const char16_t* titulo;
};

// Every entity window the dispatcher and the Tools menu open.
const DefPrueba kVentanas[] = {
    {u"frmPreguntas", u"Preguntas"},       {u"frmCategorías2", u"Categorías"},
    {u"frmImagenes", u"Imágenes"},         {u"frmTextos", u"Textos"},
    {u"frmVideos", u"Vídeos"},             {u"frmLibros", u"Libros"},
    {u"frmTests2", u"Tests"},              {u"frmCorrectores", u"Correctores"},
    {u"frmCarpetas", u"Carpetas de tests"}, {u"frmGrupos", u"Grupos de alumnos"},
    {u"frmCursos", u"Cursos"},             {u"frmAlumnos2", u"Alumnos"},
    {u"frmExportar", u"Exportar elementos"}, {u"frmUsuarios", u"Usuarios"},
};

class Principal : public ::testing::Test {
protected:
    void SetUp() override { FijaTwipsPorPixel(15, 15); }
    void TearDown() override
    {
        f.reset();
        FijaTwipsPorPixel(0, 0);
    }

    // Registers every entity window (each remembers how often it was built),
    // the import window and the options window.
    void RegistraTodas()
    {
        for (const DefPrueba& d : kVentanas) {
            const QString nombre = QString::fromUtf16(d.nombre), titulo = QString::fromUtf16(d.titulo);
            registro.RegistraVentana(nombre, ModoVentana::HijaMdi, [this, nombre, titulo](frmMain&) {
                ++creadas[nombre];
                return new VentanaDePrueba(nombre, titulo, {QStringLiteral("Añadir"), QStringLiteral("Borrar")});
            });
        }
        registro.RegistraVentana(QStringLiteral("frmImportarPaquete2"), ModoVentana::Propia, [this](frmMain&) {
            ++creadas[QStringLiteral("frmImportarPaquete2")];
            return new ImportarDePrueba;
        });
        registro.RegistraVentana(QStringLiteral("frmOpciones2"), ModoVentana::Propia, [this](frmMain&) {
            ++creadas[QStringLiteral("frmOpciones2")];
            auto* w = new QWidget;
            w->setWindowTitle(QStringLiteral("Opciones"));
            return w;
        });
    }

    void Crea(const DerechosUsuario& d = DerechosUsuario::Todos(), OpcionesPrincipal o = {})
    {
        f = std::make_unique<frmMain>(o, &registro);
        f->PonDerechos(d);
        f->ActualizaMenu();
        f->resize(1000, 700);
        f->show();
        f->AlComando = [this](const QString& c, const QString& p) { comandos << c + QLatin1Char('|') + p; };
    }

    QStringList Abiertas() const
    {
        QStringList l;
        for (QMdiSubWindow* m : f->Area()->subWindowList())
            if (!m->isHidden() && m->widget())
                l << m->widget()->objectName();
        return l;
    }

    template <class T = VentanaDePrueba> T* Abierta(const QString& nombre) const
    {
        return dynamic_cast<T*>(f->Ventana(nombre));
    }

    AvisosDePrueba avisos;
    RegistroVentanas registro;
    std::unique_ptr<frmMain> f;
    std::map<QString, int> creadas;
    QStringList comandos;
};

// --- Dispatcher: rights

struct CasoDerecho {
    const char16_t* comando;
    const char16_t* ventana;
    bool DerechosUsuario::*derecho;
    const char16_t* negativa;
};

const CasoDerecho kDerechos[] = {
    {u"Alumnos", u"frmAlumnos2", &DerechosUsuario::Alumnos, u"No tiene permiso para gestionar alumnos."},
    {u"Carpetas", u"frmCarpetas", &DerechosUsuario::Tests, u"No tiene permiso para acceder a la ventana Carpetas."},
    {u"Correctores", u"frmCorrectores", &DerechosUsuario::Tests,
     u"No tiene permiso para acceder a la ventana Correctores."},
    {u"Cursos", u"frmCursos", &DerechosUsuario::Alumnos, u"No tiene permiso para acceder a la ventana Cursos."},
    {u"Exportar", u"frmExportar", &DerechosUsuario::Exportar, u"No tiene permiso para exportar elementos."},
    {u"Grupos", u"frmGrupos", &DerechosUsuario::Alumnos, u"No tiene permiso para acceder a la ventana Grupos."},
    {u"Imágenes", u"frmImagenes", &DerechosUsuario::Imgs, u"No tiene permiso para acceder a la ventana Imágenes."},
    {u"Preguntas", u"frmPreguntas", &DerechosUsuario::Pregs,
     u"No tiene permiso para acceder a la ventana Preguntas."},
    {u"Tests", u"frmTests2", &DerechosUsuario::Tests, u"No tiene permiso para acceder a la ventana Tests."},
    {u"Textos", u"frmTextos", &DerechosUsuario::Textos, u"No tiene permiso para acceder a la ventana Textos."},
    {u"Usuarios", u"frmUsuarios", &DerechosUsuario::Admin,
     u"No tiene permiso para ver o modificar la lista de usuarios."},
    {u"Vídeos", u"frmVideos", &DerechosUsuario::Vids, u"No tiene permiso para acceder a la ventana Vídeos."},
    {u"Opciones", u"frmOpciones2", &DerechosUsuario::Admin,
     u"No tiene permiso para cambiar la configuración del programa."},
    {u"Importar", u"frmImportarPaquete2", &DerechosUsuario::Importar, u"No tiene permiso para importar paquetes."},
};

TEST_F(Principal, CadaVentanaSeAbreConSuDerechoYSeNiegaSinEl)
{
    RegistraTodas();
    for (const CasoDerecho& c : kDerechos) {
        const QString comando = QString::fromUtf16(c.comando), ventana = QString::fromUtf16(c.ventana);
        SCOPED_TRACE(comando.toStdString());

        // Every right but this one: refused, nothing opened.
        DerechosUsuario sin = DerechosUsuario::Todos();
        sin.*(c.derecho) = false;
        if (comando == QStringLiteral("Categorías"))
            sin.Pregs = sin.Tests = false;
        Crea(sin);
        avisos.pedidas.clear();
        creadas.clear();
        EXPECT_FALSE(f->Comando(comando, QStringLiteral("/tmp/x.pkg")));
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QString::fromUtf16(c.negativa));
        EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acceso denegado"));
        EXPECT_EQ(avisos.pedidas[0].estilo, 64);
        EXPECT_EQ(creadas[ventana], 0);
        EXPECT_EQ(f->Ventana(ventana), nullptr);

        // Only this right: the window opens, once, and again only activates.
        DerechosUsuario con;
        con.*(c.derecho) = true;
        Crea(con);
        avisos.pedidas.clear();
        EXPECT_FALSE(f->Comando(comando, QString()));
        EXPECT_FALSE(f->Comando(comando, QString()));
        EXPECT_TRUE(avisos.pedidas.empty());
        EXPECT_NE(f->Ventana(ventana), nullptr);
        EXPECT_EQ(creadas[ventana], 1);
    }
}

TEST_F(Principal, CategoriasConTestsSinPreguntas)
{
    RegistraTodas();
    DerechosUsuario d;
    d.Tests = true;
    Crea(d);
    f->Comando(QStringLiteral("Categorías"), QString());
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_NE(f->Ventana(QStringLiteral("frmCategorías2")), nullptr);

    Crea(DerechosUsuario::Ninguno());
    f->Comando(QStringLiteral("Categorías"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No tiene permiso para acceder al Explorador de categorías."));
}

TEST_F(Principal, PalabrasDesconocidasYVacias)
{
    Crea();
    for (const char* c : {"", "Nop"})
        EXPECT_FALSE(f->Comando(QString::fromLatin1(c), QStringLiteral("algo")));
    EXPECT_TRUE(avisos.pedidas.empty());

    f->Comando(QStringLiteral("preguntas"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Comando no reconocido: preguntas."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Velmora Tutor"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 64);
}

TEST_F(Principal, VentanaNoConstruidaLoDiceYNoAbreNada)
{
    Crea();
    f->Comando(QStringLiteral("Preguntas"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La ventana Preguntas no está disponible en esta versión del programa."));
    EXPECT_TRUE(Abiertas().isEmpty());

    avisos.pedidas.clear();
    f->EjecutaAccion(QStringLiteral("frmSelForm.MostrarGestiona"));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La función Plantillas no está disponible en esta versión del programa."));
}

TEST_F(Principal, ComandosRegistradosPorOtrosSubsistemas)
{
    registro.RegistraVentana(QStringLiteral("frmLibros"), ModoVentana::HijaMdi,
                             [](frmMain&) { return new VentanaDePrueba(QStringLiteral("frmLibros"), "Libros"); });
    registro.RegistraComando(QStringLiteral("Libros"),
                             {QStringLiteral("frmLibros"), [](const DerechosUsuario& d) { return d.Textos; },
                              QStringLiteral("Sin permiso para libros.")});
    Crea(DerechosUsuario::Ninguno());
    f->Comando(QStringLiteral("Libros"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Sin permiso para libros."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acceso denegado"));
    DerechosUsuario d;
    d.Textos = true;
    f->PonDerechos(d);
    f->Comando(QStringLiteral("Libros"), QString());
    EXPECT_NE(f->Ventana(QStringLiteral("frmLibros")), nullptr);
}

// --- Generic verbs

TEST_F(Principal, VerbosSobreLaVentanaDelante)
{
    RegistraTodas();
    Crea();
    struct Caso {
        const char* verbo;
        const char* titulo;
        bool admitido;
    } casos[] = {{"Añadir", "Añadir elemento", true},
                 {"Borrar", "Borrar elemento", true},
                 {"Buscar", "Buscar elemento", false},
                 {"Propiedades", "Propiedades del elemento", false}};

    // No window in front.
    for (const Caso& c : casos) {
        avisos.pedidas.clear();
        f->Comando(QString::fromUtf8(c.verbo), QString());
        ASSERT_EQ(avisos.pedidas.size(), 1u) << c.verbo;
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
        EXPECT_EQ(avisos.pedidas[0].titulo, QString::fromUtf8(c.titulo));
    }

    f->Comando(QStringLiteral("Usuarios"), QString());
    auto* usuarios = Abierta(QStringLiteral("frmUsuarios"));
    ASSERT_NE(usuarios, nullptr);
    for (const Caso& c : casos) {
        avisos.pedidas.clear();
        EXPECT_FALSE(f->Comando(QString::fromUtf8(c.verbo), QString()));
        EXPECT_EQ(avisos.pedidas.empty(), c.admitido) << c.verbo;
        if (!c.admitido) {
            EXPECT_EQ(avisos.pedidas[0].titulo, QString::fromUtf8(c.titulo));
        }
    }
    EXPECT_EQ(usuarios->llamadas, QStringList({QStringLiteral("Añadir"), QStringLiteral("Borrar")}));
}

TEST_F(Principal, VerbosConElMenuDeBienvenidaDelante)
{
    Crea();
    f->Tick();
    ASSERT_NE(f->MenuBienvenida(), nullptr);
    EXPECT_EQ(f->VentanaActiva(), f->MenuBienvenida());
    for (const char* v : {"Añadir", "Borrar", "Buscar", "Propiedades"}) {
        avisos.pedidas.clear();
        f->Comando(QString::fromUtf8(v), QString());
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
    }
}

TEST_F(Principal, EnModoDepuracionUnaVentanaSinMenuPropioDaElGenerico)
{
    registro.RegistraVentana(QStringLiteral("frmImagenes"), ModoVentana::HijaMdi, [](frmMain&) {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Imágenes"));
        return w;
    });
    OpcionesPrincipal o;
    o.Debug = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Imágenes"), QString());
    EXPECT_NO_THROW(f->Comando(QStringLiteral("Acciones"), QString()));
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccGenerico"));
    f->UltimoMenuAcciones()->hide();
}

TEST_F(Principal, EnModoDepuracionElErrorDelVerboSale)
{
    RegistraTodas();
    OpcionesPrincipal o;
    o.Debug = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Usuarios"), QString());
    try {
        f->Comando(QStringLiteral("Buscar"), QString());
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 438);
    }
    EXPECT_TRUE(avisos.pedidas.empty());
}

// A window that answers by name, through its invokable methods, rather than
// through VentanaEntidad.
class VentanaPorNombre : public QWidget {
    Q_OBJECT
public:
    explicit VentanaPorNombre(QString menu = {}) : menu_(std::move(menu))
    {
        setObjectName(QStringLiteral("frmUsuarios"));
        setWindowTitle(QStringLiteral("Usuarios"));
    }
    Q_INVOKABLE void Añadir() { llamadas << QStringLiteral("Añadir"); }
    Q_INVOKABLE void Borrar() { LanzaError(3021, QStringLiteral("Sin fila"), QStringLiteral("Borrar")); }
    Q_INVOKABLE void Propiedades() { llamadas << QStringLiteral("Propiedades"); }
    Q_INVOKABLE QMenu* ObtieneMenuAcciones()
    {
        llamadas << QStringLiteral("ObtieneMenuAcciones");
        return menu_.isEmpty() ? nullptr : frmMain::Instancia()->Menu(menu_);
    }
    Q_INVOKABLE void Ver(int modo) { llamadas << QStringLiteral("Ver:%1").arg(modo); }
    Q_INVOKABLE void CambiarNombre() { llamadas << QStringLiteral("CambiarNombre"); }
    QStringList llamadas;

private:
    QString menu_;
};

TEST_F(Principal, VentanaQueRespondePorNombre)
{
    VentanaPorNombre* w = nullptr;
    registro.RegistraVentana(QStringLiteral("frmUsuarios"), ModoVentana::HijaMdi, [&](frmMain&) {
        w = new VentanaPorNombre;
        return w;
    });
    Crea();
    f->Comando(QStringLiteral("Usuarios"), QString());
    ASSERT_NE(w, nullptr);
    f->Comando(QStringLiteral("Añadir"), QString());
    f->Comando(QStringLiteral("Propiedades"), QString());
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(w->llamadas, QStringList({"Añadir", "Propiedades"}));

    // A verb it lacks, and one that fails: the verb's message.
    f->Comando(QStringLiteral("Buscar"), QString());
    f->Comando(QStringLiteral("Borrar"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Buscar elemento"));
    EXPECT_EQ(avisos.pedidas[1].titulo, QStringLiteral("Borrar elemento"));

    // Its Actions menu is asked for by name; none of its own: the generic one.
    w->llamadas.clear();
    f->Comando(QStringLiteral("Acciones"), QString());
    EXPECT_EQ(w->llamadas, QStringList({"ObtieneMenuAcciones"}));
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccGenerico"));
    f->UltimoMenuAcciones()->hide();
}

class ImportarPorNombre : public QWidget {
    Q_OBJECT
public:
    ImportarPorNombre() { setWindowTitle(QStringLiteral("Importar paquete")); }
    Q_INVOKABLE void AñadirPaqueteLista(const QString& archivo, const QString& texto)
    {
        lista << archivo + QLatin1Char('|') + texto;
    }
    QStringList lista;
};

TEST_F(Principal, VentanaDeImportarQueRespondePorNombre)
{
    ImportarPorNombre* imp = nullptr;
    registro.RegistraVentana(QStringLiteral("frmImportarPaquete2"), ModoVentana::Propia, [&](frmMain&) {
        imp = new ImportarPorNombre;
        return imp;
    });
    Crea();
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/datos/a.pkg"));
    ASSERT_NE(imp, nullptr);
    f->SueltaArchivos({QStringLiteral("/b.pkg"), QStringLiteral("/c.pkg")});
    EXPECT_EQ(imp->lista, QStringList({"/datos/a.pkg|", "/b.pkg|", "/c.pkg|"}));
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Principal, MenuYOperacionesDeUnaVentanaPorNombre)
{
    VentanaPorNombre* w = nullptr;
    registro.RegistraVentana(QStringLiteral("frmCategorías2"), ModoVentana::HijaMdi, [&](frmMain&) {
        w = new VentanaPorNombre(QStringLiteral("mnuAccCategs"));
        w->setObjectName(QStringLiteral("frmCategorías2"));
        return w;
    });
    Crea();
    f->Comando(QStringLiteral("Categorías"), QString());
    ASSERT_NE(w, nullptr);
    f->Comando(QStringLiteral("Acciones"), QString());
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccCategs"));
    f->UltimoMenuAcciones()->hide();
    w->llamadas.clear();
    f->Accion(QStringLiteral("cmdAccCategsVer3"))->trigger();
    f->Accion(QStringLiteral("cmdAccCategsCambiarNombre"))->trigger();
    EXPECT_EQ(w->llamadas, QStringList({"Ver:3", "CambiarNombre"}));
    // An entry whose operation the window lacks says so.
    f->Accion(QStringLiteral("cmdAccCategsPegar"))->trigger();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(QStringLiteral("438"))) << avisos.pedidas[0].mensaje.toStdString();
}

// --- Toolbar

QStringList Tags(const frmMain& f)
{
    QStringList l;
    for (int i = 1; i <= f.NumBotones(); ++i)
        l << (f.Boton(i)->Imagen < 0 ? QStringLiteral("|") : f.Boton(i)->Tag);
    return l;
}

TEST_F(Principal, BarraSegunDerechos)
{
    Crea(DerechosUsuario::Ninguno());
    EXPECT_EQ(Tags(*f), QStringList({"|", "Añadir", "Borrar", "Buscar", "Propiedades", "Acciones", "|", "Salir"}));
    ImagenBarra* inicio = f->Boton(1);
    ImagenBarra* fin = f->Boton(7);
    const QRect sombra = f->RectanguloSombreado()->geometry();
    EXPECT_TRUE(f->RectanguloSombreado()->isVisible());
    EXPECT_EQ(sombra.left(), inicio->x() + inicio->width());
    EXPECT_EQ(sombra.right() + 1, fin->x() + 1);
    EXPECT_EQ(sombra.height(), f->Barra()->contentsRect().height() + 1);
    EXPECT_EQ(f->Boton(1)->x(), 8);
    EXPECT_EQ(f->Boton(2)->x(), inicio->x() + inicio->width() + 3);
    EXPECT_EQ(f->Barra()->height(), 38);
    EXPECT_EQ(f->IndiceBotonAcciones(), 6);

    f->PonDerechos(DerechosUsuario::Todos());
    f->ActualizaMenu();
    EXPECT_EQ(Tags(*f), QStringList({"Preguntas", "Imágenes", "Textos", "Tests", "Carpetas", "Correctores", "Alumnos",
                                     "Grupos", "Exportar", "Importar", "Categorías", "Usuarios", "|", "Añadir",
                                     "Borrar", "Buscar", "Propiedades", "Acciones", "|", "Opciones", "Salir"}));
    EXPECT_EQ(f->BotonDeComando(QStringLiteral("Grupos"))->toolTip(), QStringLiteral("Grupos de alumnos"));
    EXPECT_EQ(f->BotonDeComando(QStringLiteral("Salir"))->toolTip(), QStringLiteral("Cerrar"));
    EXPECT_EQ(f->BotonDeComando(QStringLiteral("Categorías"))->toolTip(), QStringLiteral("Explorador de categorías"));
}

TEST_F(Principal, CadaBotonLlegaAlDespachador)
{
    RegistraTodas();
    Crea();
    QStringList esperados;
    for (int i = 1; i <= f->NumBotones(); ++i) {
        ImagenBarra* b = f->Boton(i);
        if (b->Imagen < 0) {
            EXPECT_FALSE(b->isEnabled());
            continue;
        }
        esperados << b->Tag + QLatin1Char('|');
        Clic(b);
        Procesa();
        if (QMenu* m = f->UltimoMenuAcciones())
            m->hide();
    }
    EXPECT_EQ(comandos, esperados);
}

TEST_F(Principal, BotonPulsadoFueraYDentro)
{
    RegistraTodas();
    Crea();
    ImagenBarra* b = f->BotonDeComando(QStringLiteral("Preguntas"));
    ASSERT_NE(b, nullptr);
    // Pressed, moved off, released: nothing runs.
    Pulsa(b, {3, 3});
    EXPECT_EQ(b->Estado, 1);
    Mueve(b, {b->width() + 5, 3});
    EXPECT_EQ(b->Estado, 0);
    Suelta(b, {b->width() + 5, 3});
    EXPECT_TRUE(comandos.isEmpty());
    // Back on before the release: it runs.
    Pulsa(b, {3, 3});
    Mueve(b, {-1, 3});
    EXPECT_EQ(b->Estado, 0);
    Mueve(b, {b->width() - 1, b->height() - 1});
    EXPECT_EQ(b->Estado, 1);
    Suelta(b, {b->width() - 1, b->height() - 1});
    EXPECT_EQ(comandos, QStringList({"Preguntas|"}));
    // The right button does nothing and leaves the look.
    Pulsa(b, {3, 3}, Qt::RightButton);
    EXPECT_EQ(b->Estado, 0);
    Suelta(b, {3, 3}, Qt::RightButton);
    EXPECT_EQ(comandos.size(), 1);
    // Moving without a button held changes nothing.
    Mueve(b, {3, 3}, Qt::NoButton);
    EXPECT_EQ(b->Estado, 0);
}

// --- Menus

TEST_F(Principal, EntradasDeMenuQuePasanPorElDespachador)
{
    RegistraTodas();
    Crea();
    f->Comando(QStringLiteral("Usuarios"), QString());
    comandos.clear();
    for (const char* nombre : {"cmdAccGenericoNuevo", "cmdAccGenericoEliminar", "cmdAccGenericoBuscar",
                               "cmdAccGenericoPropiedades", "cmdVentanaCerrar"}) {
        QAction* a = f->Accion(QString::fromLatin1(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }
    EXPECT_EQ(comandos, QStringList({"Añadir|", "Borrar|", "Buscar|", "Propiedades|", "Salir|"}));
    Procesa();
    EXPECT_EQ(f->Ventana(QStringLiteral("frmUsuarios")), nullptr); // "Salir" closed it
    EXPECT_EQ(f->Accion(QStringLiteral("cmdVentanaCerrar"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(f->Accion(QStringLiteral("cmdVentanaListaVentanas"))->shortcut(), QKeySequence(Qt::Key_F11));
}

// A child's frame claims none of the main window's keys: a key claimed twice
// runs nothing, and Ctrl+W would no longer close the window in front.
TEST_F(Principal, ElMarcoDeUnaVentanaNoLeQuitaSusTeclasALaPrincipal)
{
    RegistraTodas();
    Crea();
    f->Comando(QStringLiteral("Usuarios"), QString());
    QWidget* w = f->Ventana(QStringLiteral("frmUsuarios"));
    ASSERT_NE(w, nullptr);
    auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(marco, nullptr);
    ASSERT_NE(marco->systemMenu(), nullptr);
    const QList<QKeySequence> principales{f->Accion(QStringLiteral("cmdVentanaCerrar"))->shortcut(),
                                          f->Accion(QStringLiteral("cmdVentanaCerrarTodo"))->shortcut(),
                                          f->Accion(QStringLiteral("cmdVentanaListaVentanas"))->shortcut()};
    bool cerrarConTecla = false;
    for (QAction* a : marco->systemMenu()->actions())
        for (const QKeySequence& k : a->shortcuts()) {
            EXPECT_FALSE(principales.contains(k)) << a->text().toStdString() << " " << k.toString().toStdString();
            cerrarConTecla = true;
        }
    // The frame keeps the keys nobody else claims (Ctrl+F4 to close it).
    EXPECT_TRUE(cerrarConTecla);
}

TEST_F(Principal, HerramientasAbrenPorDerechos)
{
    RegistraTodas();
    OpcionesPrincipal o;
    o.ActivarCursos = false;
    DerechosUsuario d;
    d.Tests = true;
    Crea(d, o);
    QMenu* herr = f->Menu(QStringLiteral("mnuHerrams"));
    emit herr->aboutToShow();
    const std::map<QString, bool> esperado = {
        {"cmdHerramsPreguntas", false}, {"cmdHerramsTests", true},    {"cmdHerramsCarpetas", true},
        {"cmdHerramsCorrectores", true}, {"cmdHerramsCategs", true},  {"cmdHerramsAlumnos", false},
        {"cmdHerramsUsuarios", false},  {"cmdHerramsLibros", false},  {"cmdHerramsOpciones", false},
    };
    for (const auto& [nombre, habilitada] : esperado)
        EXPECT_EQ(f->Accion(nombre)->isEnabled(), habilitada) << nombre.toStdString();
    EXPECT_FALSE(f->Accion(QStringLiteral("cmdHerramsCursos"))->isVisible());

    f->Accion(QStringLiteral("cmdHerramsCorrectores"))->trigger();
    EXPECT_NE(f->Ventana(QStringLiteral("frmCorrectores")), nullptr);
    // A stale entry opens nothing without the right, and asks nothing.
    f->Accion(QStringLiteral("cmdHerramsPreguntas"))->trigger();
    EXPECT_EQ(f->Ventana(QStringLiteral("frmPreguntas")), nullptr);
    EXPECT_TRUE(avisos.pedidas.empty());
    // The Tools entries do not go through the dispatcher.
    EXPECT_TRUE(comandos.isEmpty());

    // Courses: hidden entry, but the command still opens the window.
    DerechosUsuario a;
    a.Alumnos = true;
    f->PonDerechos(a);
    f->Comando(QStringLiteral("Cursos"), QString());
    EXPECT_NE(f->Ventana(QStringLiteral("frmCursos")), nullptr);
}

TEST_F(Principal, EntradasDeDepuracionSoloEnModoDepuracion)
{
    Crea();
    for (const char* n : {"cmdVentana640480", "cmdArchivoDebug", "cmdArchivoLineaCmds", "cmdArchivoModoImport"})
        EXPECT_FALSE(f->Accion(QString::fromLatin1(n))->isVisible()) << n;
    OpcionesPrincipal o;
    o.Debug = true;
    o.ActivarCursos = true;
    Crea(DerechosUsuario::Todos(), o);
    for (const char* n : {"cmdVentana640480", "cmdArchivoDebug", "cmdArchivoLineaCmds", "cmdArchivoModoImport"})
        EXPECT_TRUE(f->Accion(QString::fromLatin1(n))->isVisible()) << n;
    EXPECT_TRUE(f->Accion(QStringLiteral("cmdHerramsCursos"))->isVisible());
    f->Accion(QStringLiteral("cmdArchivoDebug"))->trigger();
    EXPECT_FALSE(f->ModoDebug());

    // The command line hands its text to the host.
    avisos.Responde(QStringLiteral("Nop"));
    f->Accion(QStringLiteral("cmdArchivoLineaCmds"))->trigger();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Introduzca un comando."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Línea de comandos"));
    EXPECT_EQ(comandos, QStringList({"Nop|"}));
}

TEST_F(Principal, MenuAccionesSigueALaVentanaDelante)
{
    RegistraTodas();
    registro.RegistraVentana(QStringLiteral("frmPreguntas"), ModoVentana::HijaMdi, [](frmMain&) {
        return new VentanaDePrueba(QStringLiteral("frmPreguntas"), QStringLiteral("Preguntas"), {},
                                   QStringLiteral("mnuAccPreguntas"));
    });
    Crea();
    f->MenuAcciones(0, 0);
    EXPECT_EQ(f->UltimoMenuAcciones(), nullptr); // nothing in front: nothing pops up

    f->Tick();
    f->Comando(QStringLiteral("Acciones"), QString());
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuHerrams"));
    f->UltimoMenuAcciones()->hide();

    f->Comando(QStringLiteral("Preguntas"), QString());
    f->Comando(QStringLiteral("Acciones"), QString());
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccPreguntas"));
    f->UltimoMenuAcciones()->hide();

    f->Comando(QStringLiteral("Imágenes"), QString());
    f->Comando(QStringLiteral("Acciones"), QString());
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccGenerico"));
    f->UltimoMenuAcciones()->hide();
    // "&Eliminar..." of the generic menu reaches the images window.
    f->Accion(QStringLiteral("cmdAccGenericoEliminar"))->trigger();
    EXPECT_EQ(Abierta(QStringLiteral("frmImagenes"))->llamadas, QStringList({"Borrar"}));

    // Back to the questions window: its menu again; its entries reach it.
    f->AbreVentana(QStringLiteral("frmPreguntas"));
    f->Comando(QStringLiteral("Acciones"), QString());
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccPreguntas"));
    f->UltimoMenuAcciones()->hide();
    f->Accion(QStringLiteral("cmdAccPreguntasDuplicar"))->trigger();
    EXPECT_EQ(Abierta(QStringLiteral("frmPreguntas"))->llamadas, QStringList({"Duplicar"}));
}

TEST_F(Principal, EntradasDeLosMenusDeAccionesLleganASuVentana)
{
    RegistraTodas();
    Crea();
    struct Caso {
        const char* menu;
        const char16_t* ventana;
    } casos[] = {{"mnuAccTests", u"frmTests2"},       {"mnuAccCarpetas", u"frmCarpetas"},
                 {"mnuAccCorrectores", u"frmCorrectores"}, {"mnuAccCursos", u"frmCursos"},
                 {"mnuAccExportar", u"frmExportar"},   {"mnuAccGrupos", u"frmGrupos"},
                 {"mnuAccLibros", u"frmLibros"},       {"mnuAccCategs", u"frmCategorías2"},
                 {"mnuAccAlumnos2", u"frmAlumnos2"},   {"mnuCarpetasAsignar", u"frmCarpetas"},
                 {"mnuGruposAsignar", u"frmGrupos"},   {"mnuGruposComandos", u"frmGrupos"}};
    for (const Caso& c : casos) {
        const QString ventana = QString::fromUtf16(c.ventana);
        f->AbreVentana(ventana);
        auto* w = Abierta(ventana);
        ASSERT_NE(w, nullptr);
        w->llamadas.clear();
        QMenu* m = f->Menu(QString::fromLatin1(c.menu));
        ASSERT_NE(m, nullptr) << c.menu;
        int n = 0;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) {
                a->trigger();
                ++n;
            }
        EXPECT_EQ(w->llamadas.size(), n) << c.menu;
    }
    EXPECT_TRUE(Abierta(QStringLiteral("frmCategorías2"))->llamadas.contains(QStringLiteral("Ver:2")));
    EXPECT_TRUE(Abierta(QStringLiteral("frmAlumnos2"))->llamadas.contains(QStringLiteral("VelmoraAula")));
    EXPECT_NE(f->Accion(QStringLiteral("cmdAccAlumnos2VelmoraAula")), nullptr);
}

TEST_F(Principal, MenuDeLibrosSigueALosControlesDeLaVentana)
{
    registro.RegistraVentana(QStringLiteral("frmLibros"), ModoVentana::HijaMdi, [](frmMain&) {
        auto* w = new VentanaDePrueba(QStringLiteral("frmLibros"), QStringLiteral("Libros"));
        for (const char* n : {"cmbLibros", "lstCaps", "lstPags"}) {
            auto* c = new QWidget(w);
            c->setObjectName(QString::fromLatin1(n));
        }
        w->findChild<QWidget*>(QStringLiteral("lstPags"))->setEnabled(false);
        return w;
    });
    Crea();
    f->AbreVentana(QStringLiteral("frmLibros"));
    emit f->Menu(QStringLiteral("mnuAccLibros"))->aboutToShow();
    EXPECT_TRUE(f->Accion(QStringLiteral("cmdAccLibrosAñadirCap"))->isEnabled());
    EXPECT_TRUE(f->Accion(QStringLiteral("cmdAccLibrosExportarCapitulo"))->isEnabled());
    EXPECT_FALSE(f->Accion(QStringLiteral("cmdAccLibrosPropsPag"))->isEnabled());
    EXPECT_FALSE(f->Accion(QStringLiteral("cmdAccLibrosQuitarPag"))->isEnabled());
}

TEST_F(Principal, MenuDePlugins)
{
    Crea();
    QMenu* m = f->Menu(QStringLiteral("mnuPlugins"));
    EXPECT_FALSE(m->menuAction()->isVisible());
    QStringList ejecutados;
    f->EjecutaComandoPlugin = [&](const QString& c) { ejecutados << c; };
    f->AddMenuCommand(QStringLiteral("Uno"), QStringLiteral("P.uno"));
    f->AddMenuCommand(QStringLiteral("Dos"), QStringLiteral("P.dos"));
    EXPECT_TRUE(m->menuAction()->isVisible());
    f->DelMenuCommand(QStringLiteral("Uno"));
    ASSERT_EQ(m->actions().size(), 1);
    EXPECT_EQ(m->actions()[0]->objectName(), QStringLiteral("cmdPlugin(0)"));
    m->actions()[0]->trigger();
    EXPECT_EQ(ejecutados, QStringList({"P.dos"}));
    f->DelMenuCommand(QStringLiteral("Dos"));
    EXPECT_FALSE(m->menuAction()->isVisible());
}

// --- Welcome menu, timer, closing

TEST_F(Principal, MenuDeBienvenidaCuandoNoHayVentanas)
{
    RegistraTodas();
    Crea();
    EXPECT_EQ(f->MenuBienvenida(), nullptr);
    f->Tick();
    ASSERT_NE(f->MenuBienvenida(), nullptr);
    EXPECT_EQ(f->MenuBienvenida()->windowTitle(), QStringLiteral("Bienvenido a Velmora Tutor"));
    EXPECT_EQ(f->MenuBienvenida()->property("Tag").toString(), QStringLiteral("Menu"));

    // Another window: the menu goes away.
    f->Comando(QStringLiteral("Tests"), QString());
    Procesa();
    EXPECT_EQ(Abiertas(), QStringList({"frmTests2"}));
    f->Tick();
    EXPECT_EQ(Abiertas(), QStringList({"frmTests2"}));

    // The last window closes: the menu is back at the next tick.
    f->Comando(QStringLiteral("Salir"), QString());
    Procesa();
    f->Tick();
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));
    // "Menu" brings it to the front while other windows are open.
    f->Comando(QStringLiteral("Tests"), QString());
    Procesa();
    f->Comando(QStringLiteral("Menu"), QString());
    EXPECT_EQ(f->VentanaActiva(), f->MenuBienvenida());
    f->Comando(QStringLiteral("Salir"), QString()); // the menu in front: asks to close the program
    EXPECT_TRUE(f->isVisible());
    f->AbreVentana(QStringLiteral("frmTests2"));
    f->Comando(QStringLiteral("Salir"), QString());
    Procesa();
    f->Tick();
    // Only one menu, however many ticks.
    f->Tick();
    f->Tick();
    EXPECT_EQ(Abiertas().size(), 1);
    // The user cannot close it; the program can.
    EXPECT_FALSE(f->MenuBienvenida()->close());
}

TEST_F(Principal, SalirConElMenuDelantePreguntaYCierraElPrograma)
{
    RegistraTodas();
    Crea();
    f->Tick();
    avisos.Responde(RespuestaMsg::No);
    f->Comando(QStringLiteral("Salir"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("¿Realmente desea cerrar Velmora Tutor?"));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Cerrar Velmora Tutor"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 4 + 32 + 256);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));

    avisos.Responde(RespuestaMsg::Si);
    f->Comando(QStringLiteral("Salir"), QString());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Principal, UnaVentanaQueRehusaMantieneElPrograma)
{
    RegistraTodas();
    OpcionesPrincipal o;
    o.FastExit = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Preguntas"), QString());
    Abierta(QStringLiteral("frmPreguntas"))->rehusaCerrar = true;
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(avisos.pedidas.empty()); // "fastexit" asks nothing
    EXPECT_TRUE(f->isVisible());
    Abierta(QStringLiteral("frmPreguntas"))->rehusaCerrar = false;
    EXPECT_TRUE(f->close());
}

// The program's close asks every child first: one that refuses keeps every
// window as it was, even the ones before it.
TEST_F(Principal, UnaVentanaQueRehusaAlPreguntarNoDejaCerrarANinguna)
{
    RegistraTodas();
    OpcionesPrincipal o;
    o.FastExit = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Preguntas"), QString());
    f->Comando(QStringLiteral("Textos"), QString());
    f->Comando(QStringLiteral("Tests"), QString());
    auto* ultima = Abierta(QStringLiteral("frmTests2"));
    ASSERT_NE(ultima, nullptr);
    ultima->rehusaPregunta = true;
    EXPECT_FALSE(f->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* n : {"frmPreguntas", "frmTextos", "frmTests2"}) {
        auto* v = Abierta(QString::fromLatin1(n));
        ASSERT_NE(v, nullptr) << n;
        EXPECT_EQ(v->vecesPreguntaCierre, 1) << n;
        EXPECT_EQ(v->vecesPreguntada, 0) << n; // not one was asked to close
    }
    ultima->rehusaPregunta = false;
    EXPECT_TRUE(f->close());
}

TEST_F(Principal, AlAcabarLaSesionSeCierraSinPreguntar)
{
    Crea();
    int cierres = 0;
    f->AlCerrar = [&] { ++cierres; };
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(f->close());
    EXPECT_EQ(cierres, 0);
    f->FinDeSesion();
    EXPECT_TRUE(f->close());
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(cierres, 1);
}

TEST_F(Principal, CerrarTodoDejaElMenuYNoInsisteConQuienRehusa)
{
    RegistraTodas();
    Crea();
    f->Tick();
    f->Comando(QStringLiteral("Preguntas"), QString());
    f->Comando(QStringLiteral("Tests"), QString());
    f->Comando(QStringLiteral("Alumnos"), QString());
    Procesa();
    Abierta(QStringLiteral("frmTests2"))->rehusaCerrar = true;
    auto* tests = Abierta(QStringLiteral("frmTests2"));
    f->Accion(QStringLiteral("cmdVentanaCerrarTodo"))->trigger();
    Procesa();
    EXPECT_EQ(Abiertas(), QStringList({"frmTests2"}));
    EXPECT_EQ(tests->vecesPreguntada, 1);
    tests->rehusaCerrar = false;
    f->CierraTodo();
    Procesa();
    f->Tick();
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));
    f->CierraTodo();
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));
}

TEST_F(Principal, ActivarDevuelveElEstadoAnterior)
{
    Crea();
    f->showMaximized();
    f->Tick();
    EXPECT_EQ(f->UltimoEstadoVentana(), 2);
    f->showMinimized();
    f->Tick();
    EXPECT_EQ(f->UltimoEstadoVentana(), 2);
    f->ComandoDiferible(QStringLiteral("Activar"), QString());
    EXPECT_TRUE(f->isMaximized());
    EXPECT_FALSE(f->isMinimized());
}

// --- Import, drops, command line

TEST_F(Principal, ImportarAbreUnaVezYAñadeALaLista)
{
    RegistraTodas();
    Crea();
    f->Comando(QStringLiteral("Importar"), QString());
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    EXPECT_TRUE(imp->lista.isEmpty());
    EXPECT_TRUE(imp->isWindow());
    EXPECT_EQ(imp->parentWidget(), f.get());
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/datos/a.pkg"));
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/datos/b.pkg"));
    EXPECT_EQ(imp->lista, QStringList({"/datos/a.pkg", "/datos/b.pkg"}));
    EXPECT_EQ(creadas[QStringLiteral("frmImportarPaquete2")], 1);
}

TEST_F(Principal, ArchivosSoltados)
{
    RegistraTodas();
    DerechosUsuario sin = DerechosUsuario::Todos();
    sin.Importar = false;
    Crea(sin);
    f->SueltaArchivos({QStringLiteral("/a.pkg"), QStringLiteral("/b.txt"), QStringLiteral("/c.pkg")});
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No tiene permiso para importar paquetes."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acceso denegado"));
    EXPECT_EQ(f->Ventana(QStringLiteral("frmImportarPaquete2")), nullptr);

    Crea();
    f->SueltaArchivos({});
    EXPECT_EQ(f->Ventana(QStringLiteral("frmImportarPaquete2")), nullptr);
    f->SueltaArchivos({QStringLiteral("/a.pkg"), QStringLiteral("/b.txt"), QStringLiteral("/c.pkg")});
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->lista, QStringList({"/a.pkg", "/b.txt", "/c.pkg"}));
}

TEST_F(Principal, PaqueteDeLaLineaDeComandosEnElPrimerTick)
{
    RegistraTodas();
    struct Caso {
        const char* archivo;
        bool importa;
    } casos[] = {{"/home/p/alumno.pkg", true}, {"/home/p/BD.MDB", false}, {"", false}, {"/x.y/paquete", true}};
    for (const Caso& c : casos) {
        OpcionesPrincipal o;
        o.ArchivoLineaComandos = QString::fromLatin1(c.archivo);
        Crea(DerechosUsuario::Todos(), o);
        f->Tick();
        f->Tick();
        auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
        EXPECT_EQ(imp != nullptr, c.importa) << c.archivo;
        if (imp) {
            EXPECT_EQ(imp->lista, QStringList({o.ArchivoLineaComandos}));
        }
        EXPECT_NE(f->MenuBienvenida(), nullptr);
    }
}

// --- Re-entry

TEST_F(Principal, ComandosDeFueraEsperanMientrasHayOperacionLarga)
{
    RegistraTodas();
    Crea();
    f->showMinimized();
    {
        frmMain::Ocupado ocupado(*f);
        f->ComandoDiferible(QStringLiteral("Preguntas"), QString());
        f->ComandoDiferible(QStringLiteral("Importar"), QStringLiteral("/p.pkg"));
        EXPECT_EQ(f->ComandosPendientes(), 2);
        EXPECT_EQ(f->Ventana(QStringLiteral("frmPreguntas")), nullptr);
        f->Tick(); // a tick does not run them while busy
        EXPECT_EQ(f->ComandosPendientes(), 2);
        // "Activar" does not wait.
        f->ComandoDiferible(QStringLiteral("Activar"), QString());
        EXPECT_FALSE(f->isMinimized());
    }
    Procesa();
    EXPECT_EQ(f->ComandosPendientes(), 0);
    EXPECT_NE(f->Ventana(QStringLiteral("frmPreguntas")), nullptr);
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->lista, QStringList({"/p.pkg"}));
}

TEST_F(Principal, ComandosDeFueraEsperanMientrasSeVeLaVentanaDeProgreso)
{
    RegistraTodas();
    Crea();
    frmStatus::Global().Mostrar(QStringLiteral("Exportar"), QStringLiteral("Exportando..."), 10, true);
    f->ComandoDiferible(QStringLiteral("Tests"), QString());
    f->Tick();
    EXPECT_EQ(f->ComandosPendientes(), 1);
    EXPECT_EQ(f->Ventana(QStringLiteral("frmTests2")), nullptr);
    frmStatus::Unload();
    f->Tick();
    EXPECT_EQ(f->ComandosPendientes(), 0);
    EXPECT_NE(f->Ventana(QStringLiteral("frmTests2")), nullptr);
}

TEST_F(Principal, ComandosDeFueraEsperanAQueSeCierreUnDialogoModal)
{
    RegistraTodas();
    Crea();
    QDialog dialogo(f.get());
    bool esperaba = false;
    QTimer::singleShot(0, &dialogo, [&] {
        f->ComandoDiferible(QStringLiteral("Tests"), QString());
        esperaba = f->ComandosPendientes() == 1 && f->Ventana(QStringLiteral("frmTests2")) == nullptr;
        dialogo.reject();
    });
    dialogo.exec();
    EXPECT_TRUE(esperaba);
    Procesa();
    f->Tick();
    EXPECT_NE(f->Ventana(QStringLiteral("frmTests2")), nullptr);
}

TEST_F(Principal, ComandoDeFueraDuranteOtroComandoEsperaASuFin)
{
    RegistraTodas();
    QStringList orden;
    registro.RegistraVentana(QStringLiteral("frmTests2"), ModoVentana::HijaMdi, [&](frmMain& p) {
        // While this window builds, something from outside asks for another.
        p.ComandoDiferible(QStringLiteral("Preguntas"), QString());
        orden << QStringLiteral("Tests construida");
        return new VentanaDePrueba(QStringLiteral("frmTests2"), QStringLiteral("Tests"));
    });
    Crea();
    f->AlComando = [&](const QString& c, const QString&) { orden << c; };
    f->Comando(QStringLiteral("Tests"), QString());
    EXPECT_EQ(orden, QStringList({"Tests", "Tests construida"}));
    Procesa();
    EXPECT_EQ(orden, QStringList({"Tests", "Tests construida", "Preguntas"}));
}

TEST_F(Principal, VentanasPorIdentidadNoPorTitulo)
{
    RegistraTodas();
    Crea();
    f->Comando(QStringLiteral("Importar"), QString());
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    imp->setWindowTitle(QStringLiteral("Import package")); // a locale renamed it
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/p.pkg"));
    EXPECT_EQ(creadas[QStringLiteral("frmImportarPaquete2")], 1);
    EXPECT_EQ(imp->lista, QStringList({"/p.pkg"}));
}

// --- Plug-in host

class GestorDePrueba : public GestorPlugins {
public:
    QVariant Execute(const QString& c) override
    {
        ejecutados << c;
        return c.startsWith(QLatin1String("Eco.")) ? QVariant(c.mid(4)) : QVariant();
    }
    std::int32_t LoadPlugin(const QString& clase) override
    {
        if (clase == QLatin1String("Bueno.Plugin")) {
            ++cargas[clase];
            return 0;
        }
        return clase == QLatin1String("Raro.Plugin") ? 7 : 1;
    }
    QStringList ejecutados;
    std::map<QString, int> cargas;
};

TEST_F(Principal, ComandosDelAnfitrion)
{
    RegistraTodas();
    Crea();
    GestorDePrueba gestor;
    InstalaGestorPlugins(&gestor);
    EXPECT_EQ(ComandoPlugin(QStringLiteral("gethostid")).toString(), QStringLiteral("VelmoraPrf"));
    EXPECT_EQ(ComandoPlugin(QStringLiteral("  GETHOSTID ")).toString(), QStringLiteral("VelmoraPrf"));
    EXPECT_EQ(ComandoPlugin(QStringLiteral("loadplugin Bueno.Plugin")).toInt(), 0);
    EXPECT_EQ(ComandoPlugin(QStringLiteral("loadplugin Raro.Plugin")).toInt(), 7);
    EXPECT_EQ(ComandoPlugin(QStringLiteral("LoadPlugin Nada.Plugin")).toInt(), 1);
    // A plug-in command: "." before the first blank, or no blank.
    EXPECT_EQ(ComandoPlugin(QStringLiteral("Eco.hola mundo")).toString(), QStringLiteral("hola mundo"));
    EXPECT_TRUE(ComandoPlugin(QStringLiteral("Nadie.haz")).isNull());
    EXPECT_EQ(gestor.ejecutados, QStringList({"Eco.hola mundo", "Nadie.haz"}));
    EXPECT_TRUE(comandos.isEmpty());
    // A host word whose parameter has a "." after the blank.
    const QVariant r = ComandoPlugin(QStringLiteral("Importar /tmp/alumno.pkg"));
    EXPECT_EQ(r, QVariant(false));
    EXPECT_EQ(comandos, QStringList({"Importar|/tmp/alumno.pkg"}));
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->lista, QStringList({"/tmp/alumno.pkg"}));
    InstalaGestorPlugins(nullptr);
    EXPECT_TRUE(ComandoPlugin(QStringLiteral("Eco.x")).isNull());
    EXPECT_EQ(ComandoPlugin(QStringLiteral("loadplugin Bueno.Plugin")).toInt(), 1);

    EXPECT_EQ(FormularioPorNombre(QStringLiteral("FrmMAIN")), f.get());
    EXPECT_EQ(FormularioPorNombre(QStringLiteral("frmPreguntas")), nullptr);
}

TEST_F(Principal, EntradasDelMenuDePluginsVanAlAnfitrion)
{
    RegistraTodas();
    Crea();
    GestorDePrueba gestor;
    InstalaGestorPlugins(&gestor);
    f->AddMenuCommand(QStringLiteral("Eco"), QStringLiteral("Eco.hola"));
    f->AddMenuCommand(QStringLiteral("Abrir tests"), QStringLiteral("Tests"));
    QMenu* m = f->Menu(QStringLiteral("mnuPlugins"));
    for (QAction* a : m->actions())
        a->trigger();
    InstalaGestorPlugins(nullptr);
    EXPECT_EQ(gestor.ejecutados, QStringList({"Eco.hola"}));
    EXPECT_EQ(comandos, QStringList({"Tests|"}));
    EXPECT_NE(f->Ventana(QStringLiteral("frmTests2")), nullptr);
}

TEST_F(Principal, TeclasDelMenuDeBienvenida)
{
    Crea(DerechosUsuario::Ninguno());
    f->Tick();
    frmMenu2* menu = f->MenuBienvenida();
    ASSERT_NE(menu, nullptr);
    for (int tecla : {'A', 'C', 'I', 'P', 'T', 'X', 'Z'})
        menu->Tecla(tecla);
    Procesa();
    EXPECT_EQ(comandos, QStringList({"Alumnos|", "Carpetas|", "Imágenes|", "Preguntas|", "Tests|", "Textos|"}));
    // Without rights, each was refused by the dispatcher.
    EXPECT_EQ(avisos.pedidas.size(), 6u);
    avisos.pedidas.clear();
    menu->Tecla(27); // Esc without "fastexit"
    Procesa();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(avisos.pedidas.empty());

    OpcionesPrincipal o;
    o.FastExit = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Tick();
    f->MenuBienvenida()->Tecla(27);
    Procesa();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Principal, UnaTeclaLlegaAlMenuDeBienvenidaConElFoco)
{
    Crea(DerechosUsuario::Ninguno());
    f->activateWindow();
    Procesa();
    f->Tick();
    Procesa();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    ASSERT_NE(f->MenuBienvenida(), nullptr);
    EXPECT_TRUE(f->MenuBienvenida()->isAncestorOf(foco));
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(foco, &a);
    Procesa();
    EXPECT_EQ(comandos, QStringList({"Alumnos|"}));
}

TEST_F(Principal, MensajesSeLocalizanPorNumero)
{
    Crea();
    EXPECT_EQ(f->Consts.Cuenta(), 51);
    EXPECT_EQ(f->Consts(44), QStringLiteral("Comando no reconocido:"));
    EXPECT_EQ(f->Consts(48), QStringLiteral("¿Realmente desea cerrar %1?"));
    EXPECT_EQ(f->Consts(24), f->Consts(20));
    EXPECT_EQ(f->Consts(47), f->Consts(35));
}

} // namespace

#include "frmMain_test.moc"

TEST_F(Principal, SeparadoresDeLosMenusDeGruposYCursos)
{
    Crea();
    auto textos = [&](const char* menu) {
        QStringList r;
        for (QAction* a : f->Menu(QString::fromLatin1(menu))->actions())
            r << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return r;
    };
    const QStringList grupos = textos("mnuAccGrupos");
    ASSERT_EQ(grupos.size(), 15);
    EXPECT_EQ(grupos[3], QStringLiteral("-"));
    EXPECT_EQ(grupos[2], QStringLiteral("&Quitar alumnos..."));
    EXPECT_EQ(grupos[7], QStringLiteral("-"));
    EXPECT_EQ(grupos[6], QStringLiteral("&Barajar programa"));
    EXPECT_EQ(grupos[12], QStringLiteral("-"));
    EXPECT_EQ(grupos[11], QStringLiteral("&Finalizar tests de examen del grupo"));
    EXPECT_EQ(textos("mnuAccCursos"), (QStringList{QStringLiteral("&Añadir grupo..."), QStringLiteral("&Quitar grupo"),
                                                   QStringLiteral("-"), QStringLiteral("&Terminar curso escolar...")}));
}
