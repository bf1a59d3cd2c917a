// The main window's menus: building them, the Actions menus of each kind of
// window, and the entries added at run time.
#include "shell/frmMain.h"

#include "platform/Avisos.h"
#include "shell/frmAcercaDe.h"
#include "shell/HostPlugins.h"
#include "shell/InformeErrores.h"
#include "shell/Register.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <functional>

// ------------------------------------------------------------------- Menus

QMenu* FrmMain::NuevoMenu(const QString& nombre, const QString& titulo, QMenu* padre)
{
    // The cast gives both branches of the conditional one type, since QMenu* and FrmMain* have no
    // common one by themselves. Without a parent menu the window owns the new one, so Menu() can
    // find it in either case.
    auto* m = new QMenu(titulo, padre ? static_cast<QWidget*>(padre) : this);
    m->setObjectName(nombre);
    // The menu's own action gets a suffix so that the plain name belongs to the menu alone.
    // Accion("mnuArchivo") finds nothing, while Menu("mnuArchivo") finds the menu.
    m->menuAction()->setObjectName(nombre + QStringLiteral("_accion"));
    // A menu opened from the keyboard leaves the pointer where it was, over
    // the welcome menu, where no move will come to end the hover.
    connect(m, &QMenu::aboutToShow, this, [this] {
        if (menu_)
            menu_->AcabaHover();
    });
    return m;
}

// Makes a named entry owned by its menu and runs accion when it is triggered. The name is the key
// by which Accion() finds the entry later, so it has to be unique within the window.
QAction* FrmMain::Entrada(QMenu* menu, const QString& nombre, const QString& texto, std::function<void()> accion)
{
    auto* a = new QAction(texto, menu);
    a->setObjectName(nombre);
    menu->addAction(a);
    connect(a, &QAction::triggered, this, [this, accion = std::move(accion)] {
        // A std::exception is reported here because Qt does not support exceptions that leave a
        // slot and cross its event loop. Actions passed to Entrada can therefore throw to abandon
        // their work, and the user sees the message under the program's title.
        try {
            accion();
        } catch (const std::exception& e) {
            InformaError(e, opciones_.Titulo);
        }
    });
    return a;
}

// Builds on Entrada, so errors thrown by the operation are reported there. The window's name, the
// operation and the arguments are captured by value because the entry runs long after the caller's
// strings are gone.
QAction* FrmMain::EntradaOperacion(QMenu* menu, const QString& nombre, const QString& texto, const QString& ventana,
                                   const QString& operacion, const QVariantList& argumentos)
{
    return Entrada(menu, nombre, texto,
                   [this, ventana, operacion, argumentos] { InvocaOperacion(ventana, operacion, argumentos); });
}

// The name is optional; a named separator can be found afterwards with Accion(), since Qt's
// separators are actions too.
void FrmMain::Separador(QMenu* menu, const QString& nombre)
{
    QAction* s = menu->addSeparator();
    if (!nombre.isEmpty())
        s->setObjectName(nombre);
}

// Searches the whole tree of children, so a menu is found whether it hangs from the bar or is just
// owned by the window. Returns null when no menu has that name.
QMenu* FrmMain::Menu(const QString& nombre) const
{
    return findChild<QMenu*>(nombre);
}

// Also reaches named separators and plug-in entries, which are QActions below the window like the
// rest. Returns null for an unknown name; callers that use the result directly rely on the entry
// having been built.
QAction* FrmMain::Accion(const QString& nombre) const
{
    return findChild<QAction*>(nombre);
}

// Builds the menu bar in the order shown on screen. It has to run before AddMenuCommand,
// DelMenuCommand and the AlAbrir handlers of these menus, which look the menus up by name and use
// the result without a null test.
void FrmMain::ConstruyeMenus()
{
    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("MenuBar"));

    // Archivo
    QMenu* archivo = NuevoMenu(QStringLiteral("mnuArchivo"), QStringLiteral("&Archivo"));
    barra->addMenu(archivo);
    // The right is read when the entry is triggered, not when the menu is built, so a change of
    // user counts at once. AlAbrirArchivo refreshes just the look of the entry.
    Entrada(archivo, QStringLiteral("cmdArchivoOpciones"), QStringLiteral("&Opciones"),
            [this] { AbreConDerecho(QStringLiteral("frmOpciones2"), derechos_.Admin, 0); });
    Separador(archivo);
    Entrada(archivo, QStringLiteral("cmdArchivoChgUsuario"), QStringLiteral("Cambiar &usuario..."),
            [this] { EjecutaAccion(QStringLiteral("CambiarUsuario")); });
    Entrada(archivo, QStringLiteral("cmdArchivoChgPasswd"), QStringLiteral("Cambiar &contraseña..."),
            [this] { AbreVentana(QStringLiteral("frmCambiaPasswd")); });
    Entrada(archivo, QStringLiteral("cmdArchivoVerUsuario"), QStringLiteral("&Ver usuario..."),
            [this] { AbreVentana(QStringLiteral("frmVerUsuario")); });
    QAction* debug = Entrada(archivo, QStringLiteral("cmdArchivoDebug"), QStringLiteral("Modo &Debug"),
                             [this] { ModoDebug(!opciones_.Debug); });
    // Qt flips the check mark by itself before the handler runs. ModoDebug then sets it again from
    // the new value of opciones_.Debug, so the option and the mark agree.
    debug->setCheckable(true);
    Entrada(archivo, QStringLiteral("cmdArchivoModoImport"), QStringLiteral("Modo de &importación..."),
            [this] { AbreVentana(QStringLiteral("frmModoImport")); });
    Entrada(archivo, QStringLiteral("cmdArchivoLineaCmds"), QStringLiteral("&Línea de comandos..."),
            [this] { PideLineaComandos(); });
    Separador(archivo, QStringLiteral("sepArchivoSalir"));
    // Closes the main window, unlike the Ventana menu's close entry, which sends the "Salir"
    // command for the window in front.
    Entrada(archivo, QStringLiteral("cmdArchivoSalir"), QStringLiteral("&Salir"), [this] { close(); });
    // Rights can change while the window lives, so the enabled state is worked out each time the
    // menu is about to open.
    connect(archivo, &QMenu::aboutToShow, this, [this] { AlAbrirArchivo(); });

    // Herramientas: opened directly, enabled by rights.
    QMenu* herr = NuevoMenu(QStringLiteral("mnuHerrams"), QStringLiteral("&Herramientas"));
    barra->addMenu(herr);
    // One row of the Tools menu. permitido is a plain function pointer because it is stored in the
    // action's data as an integer, so the lambdas of the table must not capture anything. The
    // char16_t texts carry accented names such as "cmdHerramsImágenes" without building a QString
    // for each row beforehand.
    struct Herramienta {
        const char16_t* nombre;
        const char16_t* texto;
        const char16_t* ventana;
        bool (*permitido)(const DerechosUsuario&);
    };
    // The order of the rows is the order of the menu. A value of ventana with a dot, as in
    // "frmSelForm.MostrarGestiona", goes to EjecutaAccion; the others are opened with AbreVentana.
    static const Herramienta herramientas[] = {
        {u"cmdHerramsPreguntas", u"&Preguntas", u"frmPreguntas", [](const DerechosUsuario& d) { return d.Pregs; }},
        {u"cmdHerramsImágenes", u"&Imágenes", u"frmImagenes", [](const DerechosUsuario& d) { return d.Imgs; }},
        {u"cmdHerramsVideos", u"&Vídeos", u"frmVideos", [](const DerechosUsuario& d) { return d.Vids; }},
        {u"cmdHerramsTextos", u"Texto&s", u"frmTextos", [](const DerechosUsuario& d) { return d.Textos; }},
        {u"cmdHerramsLibros", u"&Libros", u"frmLibros", [](const DerechosUsuario& d) { return d.Textos; }},
        {u"cmdHerramsTests", u"&Tests", u"frmTests2", [](const DerechosUsuario& d) { return d.Tests; }},
        {u"cmdHerramsCarpetas", u"Carpetas &de tests", u"frmCarpetas",
         [](const DerechosUsuario& d) { return d.Tests; }},
        {u"cmdHerramsCorrectores", u"Co&rrectores", u"frmCorrectores",
         [](const DerechosUsuario& d) { return d.Tests; }},
        {u"cmdHerramsCategs", u"Cat&egorías", u"frmCategorías2",
         [](const DerechosUsuario& d) { return d.Pregs || d.Tests; }},
        {u"cmdHerramsAlumnos", u"&Alumnos", u"frmAlumnos2", [](const DerechosUsuario& d) { return d.Alumnos; }},
        {u"cmdHerramsGrupos", u"&Grupos de alumnos", u"frmGrupos",
         [](const DerechosUsuario& d) { return d.Alumnos; }},
        {u"cmdHerramsCursos", u"&Cursos", u"frmCursos", [](const DerechosUsuario& d) { return d.Alumnos; }},
        {u"cmdHerramsExportar", u"E&xportar", u"frmExportar", [](const DerechosUsuario& d) { return d.Exportar; }},
        {u"cmdHerramsImportar", u"I&mportar", u"frmImportarPaquete2",
         [](const DerechosUsuario& d) { return d.Importar; }},
        {u"cmdHerramsFormularios", u"Pla&ntillas", u"frmSelForm.MostrarGestiona",
         [](const DerechosUsuario& d) { return d.Imprimir; }},
        {u"cmdHerramsEncabezados", u"Enca&bezados y pies de página...", u"frmEncabezados",
         [](const DerechosUsuario& d) { return d.Imprimir; }},
        {u"cmdHerramsTiposTest", u"Tipos de test", u"frmTiposTest", [](const DerechosUsuario& d) { return d.Admin; }},
        {u"cmdHerramsOpciones", u"&Opciones", u"frmOpciones2", [](const DerechosUsuario& d) { return d.Admin; }},
        {u"cmdHerramsUsuarios", u"&Usuarios", u"frmUsuarios", [](const DerechosUsuario& d) { return d.Admin; }},
    };
    for (const Herramienta& h : herramientas) {
        const QString ventana = QString::fromUtf16(h.ventana);
        auto permitido = h.permitido;
        // Separators are tied to the window that starts a group, not to a position. The 19 rows
        // fall into groups of 5, 4, 3, 2, 3 and 2; a row moved to another place takes its
        // separator along, and a renamed window loses it unless the name is changed here too.
        if (ventana == QLatin1String("frmTests2"))
            Separador(herr);
        if (ventana == QLatin1String("frmAlumnos2") || ventana == QLatin1String("frmExportar")
            || ventana == QLatin1String("frmSelForm.MostrarGestiona") || ventana == QLatin1String("frmOpciones2"))
            Separador(herr);
        QAction* a = Entrada(herr, QString::fromUtf16(h.nombre), QString::fromUtf16(h.texto), [this, ventana, permitido] {
            // The entry is enabled by rights when the menu opens; a stale
            // entry still opens nothing without the right.
            if (!permitido(derechos_))
                return;
            if (ventana.contains(QLatin1Char('.')))
                EjecutaAccion(ventana);
            else
                AbreVentana(ventana);
        });
        // Keeps the row's test with the entry so that AlAbrirHerramientas needs no second table.
        // It must be cast back there to exactly the same function type.
        a->setData(QVariant::fromValue(reinterpret_cast<quintptr>(permitido)));
    }
    connect(herr, &QMenu::aboutToShow, this, [this] { AlAbrirHerramientas(); });

    // Plugins: hidden while empty.
    QMenu* plugins = NuevoMenu(QStringLiteral("mnuPlugins"), QStringLiteral("&Plugins"));
    barra->addMenu(plugins);
    // A menu is taken off the bar through its menuAction(); the visibility of the QMenu itself is
    // that of the popup. AddMenuCommand shows it and DelMenuCommand hides it again after the last
    // entry.
    plugins->menuAction()->setVisible(false);

    // Ventana
    QMenu* ventana = NuevoMenu(QStringLiteral("mnuVentana"), QStringLiteral("Ve&ntana"));
    barra->addMenu(ventana);
    // The heights passed are 30 less than those in the labels: 480 gives 450, 600 gives 570 and
    // 768 gives 738. TamañoVentana hands them to resize(), which does not count the window's
    // frame.
    Entrada(ventana, QStringLiteral("cmdVentana640480"), QStringLiteral("&640x480"), [this] { TamañoVentana(640, 450); });
    Entrada(ventana, QStringLiteral("cmdVentana800600"), QStringLiteral("&800x600"), [this] { TamañoVentana(800, 570); });
    Entrada(ventana, QStringLiteral("cmdVentana1024"), QStringLiteral("&1024x768"), [this] { TamañoVentana(1024, 738); });
    // Goes through the dispatcher as "Salir", like the toolbar's button. Ctrl+W comes first in the
    // list, so it is the key that shortcut() returns; Ctrl+F4 works as the second one.
    Entrada(ventana, QStringLiteral("cmdVentanaCerrar"), QStringLiteral("&Cerrar ventana"),
            [this] { ComandoSeguro(QStringLiteral("Salir")); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    Entrada(ventana, QStringLiteral("cmdVentanaCerrarTodo"), QStringLiteral("Cerrar &todo"), [this] { CierraTodo(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    Entrada(ventana, QStringLiteral("cmdVentanaListaVentanas"), QStringLiteral("&Lista de ventanas"),
            [this] { ListaVentanas(); })
        ->setShortcut(QKeySequence(Qt::Key_F11));
    // The entries for open windows are not kept up to date in between; AlAbrirVentana rebuilds
    // them at each opening.
    connect(ventana, &QMenu::aboutToShow, this, [this] { AlAbrirVentana(); });

    // Ayuda
    QMenu* ayuda = NuevoMenu(QStringLiteral("mnuAyuda"), QStringLiteral("Ay&uda"));
    barra->addMenu(ayuda);
    Entrada(ayuda, QStringLiteral("cmdAyudaAcercaDe"), QStringLiteral("&Acerca de..."), [this] {
        // Declared before the dialog, so it is destroyed after it and covers the whole time that
        // exec() runs.
        Ocupado o(*this);
        const QString version =
            opciones_.Version.isEmpty() ? VersionPrograma() : opciones_.Version;
        FrmAcercaDe acerca(this, opciones_.Titulo, version);
        acerca.exec();
    });
}

// Builds the action menus, which are not put on the bar: they are owned by the window and found by
// name when one has to pop up. The generic menu sends commands through the dispatcher to whatever
// is in front, while the others, built by llena, call an operation on one named window.
void FrmMain::ConstruyeMenusAcciones()
{
    QMenu* g = NuevoMenu(QStringLiteral("mnuAccGenerico"), QStringLiteral("Acciones"));
    Entrada(g, QStringLiteral("cmdAccGenericoNuevo"), QStringLiteral("&Nuevo..."),
            [this] { ComandoSeguro(QStringLiteral("Añadir")); });
    Entrada(g, QStringLiteral("cmdAccGenericoEliminar"), QStringLiteral("&Eliminar..."),
            [this] { ComandoSeguro(QStringLiteral("Borrar")); });
    Entrada(g, QStringLiteral("cmdAccGenericoBuscar"), QStringLiteral("&Buscar..."),
            [this] { ComandoSeguro(QStringLiteral("Buscar")); });
    Entrada(g, QStringLiteral("cmdAccGenericoPropiedades"), QStringLiteral("&Propiedades..."),
            [this] { ComandoSeguro(QStringLiteral("Propiedades")); });

    // One entry of an actions menu. A negative argumento means that the operation takes none; 0 is
    // a real argument, used by "Iconos" below.
    struct Op {
        const char16_t* texto;
        const char16_t* operacion;
        int argumento = -1;
    };
    // Fills one menu and names each entry "cmd" + clave + operation + argument: "AccTests" with
    // "Barajar" gives cmdAccTestsBarajar, and "AccCategs" with "Ver" and 2 gives cmdAccCategsVer2.
    // The argument is part of the name because the three "Ver" entries would otherwise share one.
    // Clave keeps apart menus that offer the same operation.
    auto llena = [this](const QString& menu, const QString& clave, const QString& ventana,
                        std::initializer_list<Op> ops) {
        QMenu* m = NuevoMenu(menu, QStringLiteral("Acciones"));
        for (const Op& o : ops) {
            const QString op = QString::fromUtf16(o.operacion);
            QVariantList args;
            QString nombre = QStringLiteral("cmd%1%2").arg(clave, op);
            if (o.argumento >= 0) {
                args << o.argumento;
                nombre += QString::number(o.argumento);
            }
            EntradaOperacion(m, nombre, QString::fromUtf16(o.texto), ventana, op, args);
        }
        return m;
    };
    llena(QStringLiteral("mnuAccPreguntas"), QStringLiteral("AccPreguntas"), QStringLiteral("frmPreguntas"),
          {{u"&Duplicar pregunta...", u"Duplicar"}, {u"&Asignar niveles de dificultad...", u"AsignarNiveles"}});
    // The operation names travel as text to InvocaOperacion, so the compiler cannot check them.
    // Changing one means changing it in the window that answers to it, and in any code that looks
    // the entry up by its name.
    llena(QStringLiteral("mnuAccTests"), QStringLiteral("AccTests"), QStringLiteral("frmTests2"),
          {{u"&Añadir pregunta...", u"AñadirPregunta"},
           {u"&Eliminar pregunta...", u"BorrarPregunta"},
           {u"&Número de preguntas...", u"NumPregs"},
           {u"&Barajar", u"Barajar"},
           {u"Bara&jar desordenando respuestas", u"BarajarEx"},
           {u"Barajar &respuestas", u"BarajarRespuestas"},
           {u"Restablecer &orden de respuestas", u"ReestablecerRespuestas"},
           {u"E&ditar una copia de la pregunta...", u"CopiarYModificarPregunta"},
           {u"D&uplicar el test...", u"DuplicarTest"},
           {u"Ajustar a &corrector...", u"AjustarCorrector"},
           {u"Ajustar a &test...", u"AjustarTest"},
           {u"Ajustar a corrector &sin barajar respuestas...", u"AjustarCorrector2"},
           {u"Ajustar a test sin barajar res&puestas...", u"AjustarTest2"},
           {u"&Imprimir test...", u"ImprimirTest"},
           {u"I&mprimir correctores...", u"ImprimirCorrectores"}});
    llena(QStringLiteral("mnuAccCarpetas"), QStringLiteral("AccCarpetas"), QStringLiteral("frmCarpetas"),
          {{u"Añadir &tests...", u"AñadirTests"},
           {u"&Modificar el test...", u"Modificar"},
           {u"&Quitar tests...", u"Quitar"},
           {u"Asignar carpeta a &alumnos...", u"AsignarAlumnos"},
           {u"Asignar carpeta a un &grupo...", u"AsignarGrupo"}});
    llena(QStringLiteral("mnuAccCorrectores"), QStringLiteral("AccCorrectores"), QStringLiteral("frmCorrectores"),
          {{u"&Crear corrector a partir de un test...", u"Importar"},
           {u"&Añadir respuestas...", u"AñadirRespuestas"},
           {u"&Número de respuestas...", u"NumRespuestas"}});
    llena(QStringLiteral("mnuAccCursos"), QStringLiteral("AccCursos"), QStringLiteral("frmCursos"),
          {{u"&Añadir grupo...", u"AñadirGrupo"},
           {u"&Quitar grupo", u"QuitarGrupo"},
           {u"&Terminar curso escolar...", u"TerminarCursoEscolar"}});
    llena(QStringLiteral("mnuAccExportar"), QStringLiteral("AccExportar"), QStringLiteral("frmExportar"),
          {{u"&Mostrar...", u"VistaPrevia"},
           {u"&Añadir a la lista de exportación...", u"Añadir"},
           {u"&Quitar...", u"Quitar"},
           {u"Quitar &todo...", u"QuitarTodo"},
           {u"&Exportar...", u"Exportar"}});
    llena(QStringLiteral("mnuAccGrupos"), QStringLiteral("AccGrupos"), QStringLiteral("frmGrupos"),
          {{u"&Añadir alumnos...", u"AñadirElems"},
           {u"&Propiedades del alumno...", u"PropiedadesAlumno"},
           {u"&Quitar alumnos...", u"Quitar"},
           {u"Aña&dir carpetas...", u"AñadirCarpetas"},
           {u"Q&uitar carpeta...", u"QuitarCarpeta"},
           {u"&Barajar programa", u"BarajarPrograma"},
           {u"Asignar &tests al grupo...", u"AsignarTest"},
           {u"Asignar test de &examen al grupo...", u"AsignarTestExamen"},
           {u"Asignar &carpetas de tests al grupo...", u"AsignarCarpetas"},
           {u"&Finalizar tests de examen del grupo", u"FinalizarTests"},
           {u"Ver/cambiar &modos de test...", u"ModosTest"},
           {u"&Generar tests de repaso...", u"GenerarTests"}});
    // Separators after "&Quitar alumnos...", "&Barajar programa" and
    // "&Finalizar tests de examen del grupo"; before "&Terminar curso escolar...".
    auto separaAntes = [this](const QString& menu, std::initializer_list<const char16_t*> entradas) {
        // Needs the menu and its entries to exist already, so it is called after llena. An unknown
        // entry is skipped and leaves no separator.
        QMenu* m = Menu(menu);
        for (const char16_t* e : entradas)
            if (QAction* a = Accion(QString::fromUtf16(e)))
                m->insertSeparator(a);
    };
    // Named by the entry that follows the line, so the 12 entries become 15 actions, with
    // separators at indexes 3, 7 and 12.
    separaAntes(QStringLiteral("mnuAccGrupos"),
                {u"cmdAccGruposAñadirCarpetas", u"cmdAccGruposAsignarTest", u"cmdAccGruposModosTest"});
    separaAntes(QStringLiteral("mnuAccCursos"), {u"cmdAccCursosTerminarCursoEscolar"});
    QMenu* libros = llena(QStringLiteral("mnuAccLibros"), QStringLiteral("AccLibros"), QStringLiteral("frmLibros"),
                          {{u"&Nuevo capítulo...", u"AñadirCap"},
                           {u"&Propiedades del capítulo...", u"PropsCap"},
                           {u"&Quitar capítulo...", u"QuitarCap"},
                           {u"N&ueva página...", u"AñadirPag"},
                           {u"P&ropiedades de la página...", u"PropsPag"},
                           {u"Qui&tar página...", u"QuitarPag"},
                           {u"Exportar &capítulo...", u"ExportarCapitulo"},
                           {u"Exportar &libro...", u"ExportarLibro"}});
    // The books window's entries depend on its controls, so their state is read when the menu
    // opens.
    connect(libros, &QMenu::aboutToShow, this, [this] { AlAbrirLibros(); });
    llena(QStringLiteral("mnuAccCategs"), QStringLiteral("AccCategs"), QStringLiteral("frmCategorías2"),
          {{u"Nueva categoría...", u"Añadir"},
           {u"Cambiar nombre de categoría", u"CambiarNombre"},
           {u"Copiar elementos", u"Copiar"},
           {u"Cortar elementos", u"Cortar"},
           {u"Pegar elementos", u"Pegar"},
           {u"Mover elementos a categoría...", u"MoverA"},
           {u"Iconos", u"Ver", 0},
           {u"Lista", u"Ver", 2},
           {u"Detalles", u"Ver", 3}});
    // These are the same three arguments as in the "Ver" entries above, since they form part of
    // the names looked up here. "Lista", argument 2, starts checked.
    for (int v : {0, 2, 3})
        if (QAction* a = Accion(QStringLiteral("cmdAccCategsVer%1").arg(v))) {
            a->setCheckable(true);
            a->setChecked(v == 2);
        }
    QMenu* alumnos =
        llena(QStringLiteral("mnuAccAlumnos2"), QStringLiteral("AccAlumnos2"), QStringLiteral("frmAlumnos2"),
              {{u"Añadir &tests...", u"AñadirTest"},
               {u"Añadir test de e&xamen...", u"AñadirTestExamen"},
               {u"Añadir &marca de fin de carpeta...", u"AñadirMarcaFinCarpeta"},
               {u"Añadir &carpeta de tests...", u"AñadirCarpeta"},
               {u"&Quitar...", u"Quitar"},
               {u"Imprimir &listado de tests...", u"ListadoTests"},
               {u"&Finalizar test", u"FinalizarTest"},
               {u"&Grupos del alumno...", u"GruposAlumno"},
               {u"Matricular en cu&rso...", u"MatricularEnCurso"},
               {u"Mostrar &pregunta...", u"MostrarPregunta"},
               {u"Quitar d&uda...", u"QuitarDuda"},
               {u"Alumnos c&onectados...", u"Sesiones"},
               {u"Crear &disquete de alumno...", u"CrearDisquete"},
               {u"&Importar disquete de alumno...", u"ImportarDisquete"},
               {u"&Abrir Velmora Aula", u"VelmoraAula"}});
    // Separators of the students' menu, which the window shows and hides.
    for (auto [antes, nombre] : {std::pair{u"cmdAccAlumnos2ListadoTests", u"nullAccAlumnos21"},
                                 std::pair{u"cmdAccAlumnos2FinalizarTest", u"nullAccAlumnos22"},
                                 std::pair{u"cmdAccAlumnos2GruposAlumno", u"nullAccAlumnos23"},
                                 std::pair{u"cmdAccAlumnos2MostrarPregunta", u"nullAccAlumnos24"},
                                 std::pair{u"cmdAccAlumnos2Sesiones", u"nullAccAlumnos25"},
                                 std::pair{u"cmdAccAlumnos2CrearDisquete", u"nullAccAlumnos26"}}) {
        // Made by hand and named so that each line can be found and hidden separately.
        // insertAction puts it before the entry; for a null entry Qt would append it at the end,
        // so the names in the list must match those built by llena.
        auto* s = new QAction(alumnos);
        s->setSeparator(true);
        s->setObjectName(QString::fromUtf16(nombre));
        alumnos->insertAction(Accion(QString::fromUtf16(antes)), s);
    }
    // Starts out hidden but remains in the menu, so it can be found by name and shown later.
    if (QAction* a = Accion(QStringLiteral("cmdAccAlumnos2MatricularEnCurso")))
        a->setVisible(false);

    // Menus popped up by the buttons of other windows.
    llena(QStringLiteral("mnuCarpetasAsignar"), QStringLiteral("CarpetasAsignar"), QStringLiteral("frmCarpetas"),
          {{u"A &alumnos...", u"AsignarAlumnos"}, {u"A un &grupo...", u"AsignarGrupo"}});
    // Clave and operation are simply joined, so the first entry is called
    // cmdGruposAsignarAsignarTest. It runs the same operation as cmdAccGruposAsignarTest in the
    // longer menu, and the names stay distinct.
    llena(QStringLiteral("mnuGruposAsignar"), QStringLiteral("GruposAsignar"), QStringLiteral("frmGrupos"),
          {{u"&Tests...", u"AsignarTest"}, {u"&Carpeta de tests...", u"AsignarCarpeta"}});
    llena(QStringLiteral("mnuGruposComandos"), QStringLiteral("GruposComandos"), QStringLiteral("frmGrupos"),
          {{u"&Modos de test...", u"ModosTest"}, {u"&Generar tests de repaso...", u"GenerarTests"}});
}

void FrmMain::AlAbrirArchivo()
{
    // Only "Opciones" depends on rights in this menu. Other entries keep the state they were given
    // elsewhere.
    Accion(QStringLiteral("cmdArchivoOpciones"))->setEnabled(derechos_.Admin);
}

// Applies the current rights to the Tools entries by calling the test stored with each one, so new
// rows of the table need nothing here.
void FrmMain::AlAbrirHerramientas()
{
    for (QAction* a : Menu(QStringLiteral("mnuHerrams"))->actions()) {
        // Separators and entries added without a stored test keep their state; casting missing
        // data would give a null function.
        if (a->isSeparator() || !a->data().isValid())
            continue;
        auto permitido = reinterpret_cast<bool (*)(const DerechosUsuario&)>(a->data().value<quintptr>());
        a->setEnabled(permitido && permitido(derechos_));
    }
}

// Replaces the numbered list of child windows at the end of the menu. The old entries go first: m
// owns them, so without deleteLater they would pile up at each opening, and without removeAction
// they would still show until the event loop deleted them.
void FrmMain::AlAbrirVentana()
{
    QMenu* m = Menu(QStringLiteral("mnuVentana"));
    for (QAction* a : entradasVentanas_) {
        m->removeAction(a);
        a->deleteLater();
    }
    entradasVentanas_.clear();
    // Creation order keeps a window's number the same when another is activated; the numbers shift
    // only when the set of listed windows changes.
    const QList<QMdiSubWindow*> marcos = area_->subWindowList(QMdiArea::CreationOrder);
    // currentSubWindow keeps its answer while the application is inactive, when activeSubWindow
    // would give null and no entry would be checked.
    QMdiSubWindow* actual = area_->currentSubWindow();
    int n = 0;
    for (QMdiSubWindow* marco : marcos) {
        // Skips hidden frames and frames without a widget, which would have no title to show. They
        // take no number, so the list runs 1, 2, 3 without gaps.
        if (marco->isHidden() || !marco->widget())
            continue;
        // The separator is added with the first listed window, so an empty list leaves no loose
        // line at the end of the menu. It goes into entradasVentanas_ to be removed with the rest.
        if (n == 0)
            entradasVentanas_ << m->addSeparator();
        ++n;
        // The second window, titled "Tests", gives "&2 Tests", with the digit as its access key.
        // The title is put in last, so a "%1" inside it is left as it is.
        QAction* a = m->addAction(QStringLiteral("&%1 %2").arg(n).arg(marco->widget()->windowTitle()));
        a->setCheckable(true);
        a->setChecked(marco == actual);
        // The entry lives until the next opening of the menu and the frame may be deleted before
        // that; the QPointer then turns null and the entry does nothing.
        QPointer<QMdiSubWindow> destino(marco);
        connect(a, &QAction::triggered, this, [this, destino] {
            if (destino)
                area_->setActiveSubWindow(destino);
        });
        entradasVentanas_ << a;
    }
}

// Copies the enabled state of three controls of the books window to the entries that work on them.
// With the window closed, all eight entries are disabled.
void FrmMain::AlAbrirLibros()
{
    QWidget* libros = Ventana(QStringLiteral("frmLibros"));
    auto habilitado = [libros](const char* control) {
        if (!libros)
            return false;
        // A control that is not found counts as disabled. isEnabled() also takes disabled parents
        // into account, so disabling a whole panel switches off its entries.
        QWidget* w = libros->findChild<QWidget*>(QString::fromLatin1(control));
        return w && w->isEnabled();
    };
    const bool lib = habilitado("cmbLibros"), cap = habilitado("lstCaps"), pag = habilitado("lstPags");
    // Adding something depends on the list one level up: a new chapter needs the books' combo and
    // a new page needs the chapters' list. With chapters enabled and pages disabled, "N&ueva
    // página..." works while the page's properties and removal do not.
    const std::pair<const char16_t*, bool> estados[] = {
        {u"cmdAccLibrosAñadirCap", lib},         {u"cmdAccLibrosExportarLibro", lib},
        {u"cmdAccLibrosPropsCap", cap},          {u"cmdAccLibrosQuitarCap", cap},
        {u"cmdAccLibrosAñadirPag", cap},         {u"cmdAccLibrosExportarCapitulo", cap},
        {u"cmdAccLibrosPropsPag", pag},          {u"cmdAccLibrosQuitarPag", pag},
    };
    for (const auto& [nombre, estado] : estados)
        if (QAction* a = Accion(QString::fromUtf16(nombre)))
            a->setEnabled(estado);
}

// Adds a plug-in's entry at the end of the Plugins menu and makes the menu visible. Captions may
// repeat, since the command is kept in the action's data and not looked up by caption.
void FrmMain::AddMenuCommand(const QString& caption, const QString& comando)
{
    QMenu* m = Menu(QStringLiteral("mnuPlugins"));
    // The current count is the next free number: with two entries present the new one is
    // cmdPlugin(2). This holds because DelMenuCommand closes the gaps.
    const int n = static_cast<int>(entradasPlugins_.size());
    auto* a = new QAction(caption, m);
    a->setObjectName(QStringLiteral("cmdPlugin(%1)").arg(n));
    a->setData(comando);
    m->addAction(a);
    // The captured action is also the sender, and its connection ends with it, so the pointer is
    // valid whenever this runs.
    connect(a, &QAction::triggered, this, [this, a] {
        const QString texto = a->data().toString();
        // Errors are caught here as in Entrada, which this entry does not go through.
        try {
            // The manager's routing: "Nombre.orden" to that plug-in, any
            // other text to the host's own commands.
            if (EjecutaComandoPlugin)
                EjecutaComandoPlugin(texto);
            else
                ComandoPlugin(texto, OrigenComando::Usuario);
        } catch (const std::exception& e) {
            InformaError(e, opciones_.Titulo);
        }
    });
    entradasPlugins_ << a;
    m->menuAction()->setVisible(true);
}

// Removes the first entry whose text is exactly the caption, with upper and lower case told apart.
// With two entries called "X" the second one stays; an unknown caption removes nothing.
void FrmMain::DelMenuCommand(const QString& caption)
{
    for (int i = 0; i < entradasPlugins_.size(); ++i)
        if (entradasPlugins_[i]->text() == caption) {
            QAction* a = entradasPlugins_.takeAt(i);
            Menu(QStringLiteral("mnuPlugins"))->removeAction(a);
            // A command may remove its own entry while it is running. deleteLater keeps the action
            // alive until control is back in the event loop.
            a->deleteLater();
            // Closes the gap in the names. If B goes from A, B, C, then C changes from
            // cmdPlugin(2) to cmdPlugin(1), and the next entry can take number 2 without a clash.
            for (int j = i; j < entradasPlugins_.size(); ++j)
                entradasPlugins_[j]->setObjectName(QStringLiteral("cmdPlugin(%1)").arg(j));
            // The list has just been shortened and only one entry goes per call, so the search
            // must stop here.
            break;
        }
    if (entradasPlugins_.isEmpty())
        Menu(QStringLiteral("mnuPlugins"))->menuAction()->setVisible(false);
}

// Sets the option and its check mark together. setChecked does not emit triggered, so the menu
// entry's handler is not run again from here.
void FrmMain::ModoDebug(bool d)
{
    opciones_.Debug = d;
    if (QAction* a = Accion(QStringLiteral("cmdArchivoDebug")))
        a->setChecked(d);
}

void FrmMain::TamañoVentana(int ancho, int alto)
{
    // Leaves the maximized, minimized or full-screen state first, so that the size set next
    // applies to a normal window.
    setWindowState(Qt::WindowNoState);
    resize(ancho, alto);
    if (QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        // Centres the window across the usable area, frame included, 40 pixels below its top. With
        // a usable width of 1920 and a frame 660 wide, x is (1920 - 660) / 2 = 630 from the left
        // edge. Adding r.x() and r.y() keeps the window on its own screen when that one does not
        // start at 0,0.
        move(r.x() + (r.width() - frameGeometry().width()) / 2, r.y() + 40);
    }
}

// Asks for one line of text and runs it as a command given by the user. The prompt and title are
// fetched at each call, so they follow the language in use.
void FrmMain::PideLineaComandos()
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = Consts(45);
    p.titulo = Consts(46);
    p.dueño = this;
    const QVariant r = Pregunta(p);
    // A null answer and an empty text both end here without running a command.
    if (!r.isNull() && !r.toString().isEmpty())
        ComandoPlugin(r.toString(), OrigenComando::Usuario);
}
