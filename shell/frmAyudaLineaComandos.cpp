/*
 * Lays out the command-line help as a modal dialog and shows it as the last thing the process
 * does. The constructor fills a two-column grid, options in bold on the left and their explanation
 * on the right, then translates the window and composes its title. LocalizeConstants composes that
 * title again from the text table, and the destructor takes the form off the localizer.
 * MuestraAyudaLineaComandos runs the dialog and never returns to its caller.
 */
#include "shell/frmAyudaLineaComandos.h"

#include "runtime/cLocalize.h"
#include "shell/Globales.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace {
// Twips to pixels of the screen in use.
int Pixeles(int twips)
{
    // There are 1440 twips to an inch, so at 96 dpi 120 twips make 8 pixels and 8415 make 561.
    // Adding 0.5 before the cut rounds to nearest, which holds for sizes of zero or more. With no
    // screen, 96 dpi is assumed.
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const double ppp = pantalla ? pantalla->logicalDotsPerInch() : 96.0;
    return int(twips * ppp / 1440.0 + 0.5);
}
}

FrmAyudaLineaComandos::FrmAyudaLineaComandos(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmAyudaLineaComandos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont fuente(QStringLiteral("Tahoma"));
    fuente.setPointSizeF(8.25);
    setFont(fuente);
    QFont negrita = fuente;
    negrita.setBold(true);

    auto* principal = new QVBoxLayout(this);
    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(Pixeles(120));
    rejilla->setVerticalSpacing(Pixeles(60));
    principal->addLayout(rejilla);
    int n = 0;
    int fila = 0;
    // Labels are numbered in order of creation, from lblAyuda(0) for "Uso:". A line inserted in
    // the middle renames every label after it.
    auto etiqueta = [&](const QString& texto, bool resaltada) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QStringLiteral("lblAyuda(%1)").arg(n++));
        if (resaltada)
            l->setFont(negrita);
        return l;
    };
    // One option takes one grid row: its name at the top of column 0, its lines stacked without
    // spacing in column 1 so that they read as a paragraph.
    auto entrada = [&](const QString& opcion, const QStringList& lineas) {
        rejilla->addWidget(etiqueta(opcion, true), fila, 0, Qt::AlignTop);
        auto* caja = new QVBoxLayout;
        caja->setSpacing(0);
        for (const QString& l : lineas)
            caja->addWidget(etiqueta(l, false));
        rejilla->addLayout(caja, fila, 1);
        ++fila;
    };
    rejilla->addWidget(etiqueta(QStringLiteral("Uso:"), false), fila, 0, Qt::AlignTop);
    {
        auto* caja = new QVBoxLayout;
        caja->setSpacing(0);
        caja->addWidget(etiqueta(QStringLiteral("velmora-tutor"), true));
        caja->addWidget(etiqueta(QStringLiteral("[/uname:<usuario> /passwd:<contraseña>] [/oldlogin]"), false));
        caja->addWidget(etiqueta(QStringLiteral("[/fdd:<ruta>] [/selbd] [/?] [<Paquete.pkg> | <BaseDatos.mdb>]"), false));
        // The row advances only here, so "Uso:" and the three usage lines share row 0.
        rejilla->addLayout(caja, fila++, 1);
    }
    entrada(QStringLiteral("/uname y /passwd"),
            {QStringLiteral("permiten especificar una pareja de nombre de usuario y contraseña desde la línea "),
             QStringLiteral("de comandos. Si son correctos, evitan la aparición del diálogo Bienvenida.")});
    entrada(QStringLiteral("/oldlogin "),
            {QStringLiteral("fuerza el uso del diálogo Entrada en sesión en lugar del diálogo Bienvenida para aumentar la "),
             QStringLiteral("seguridad de la aplicación.")});
    entrada(QStringLiteral("/fdd:<ruta>"),
            {QStringLiteral("especifica la unidad o el punto de montaje correspondiente a la unidad de disco empleada "),
             QStringLiteral("para importar y exportar datos. Por defecto se usa la carpeta de intercambio. Si la ruta contiene espacios, deberá "),
             QStringLiteral("escribirse entre comillas, por ejemplo: /fdd:\"//servidor/Datos de clase\".")});
    entrada(QStringLiteral("/selbd"), {QStringLiteral("permite elegir durante el arranque de Velmora qué base de datos se abrirá.")});
    entrada(QStringLiteral("/?"), {QStringLiteral("muestra esta ayuda.")});
    entrada(QStringLiteral("<Paquete.pkg>"),
            {QStringLiteral("muestra el diálogo Importar al arrancar preparado para importar el paquete indicado.")});
    entrada(QStringLiteral("<BaseDatos.mdb>"),
            {QStringLiteral("abre la base de datos indicada en lugar de la configurada en el diálogo Opciones o "),
             QStringLiteral("en Configurar Velmora.")});
    // Takes up the spare height, which keeps the rows together and the button at the bottom.
    principal->addStretch();
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);
    principal->addWidget(cmdCerrar, 0, Qt::AlignRight);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::accept);

    resize(Pixeles(8415), Pixeles(5415));
    // Needs the final size, so it comes after resize: the window's own centre is laid on the
    // centre of the area free of panels. Without a screen the position is left to Qt.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
    setWindowTitle(QStringLiteral("Línea de comandos de ") + TituloAplicacion());
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    // Called whether or not there is a localizer, since it is what fills Consts and sets the final
    // title.
    LocalizeConstants({});
}

FrmAyudaLineaComandos::~FrmAyudaLineaComandos()
{
    // Pairs with LocalizeForm in the constructor.
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(this);
}

void FrmAyudaLineaComandos::LocalizeConstants(const QString&)
{
    // Consts counts from 1. The text keeps its trailing space because the application's title is
    // appended directly to it.
    Consts.Define({QStringLiteral("Línea de comandos de ")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
    setWindowTitle(Consts(1) + TituloAplicacion());
}

void MuestraAyudaLineaComandos()
{
    {
        // The inner block destroys the dialog before the process ends, as _Exit runs no
        // destructors.
        FrmAyudaLineaComandos ayuda;
        ayuda.exec();
    }
    // _Exit need not write out buffered output, so it is flushed first.
    std::fflush(nullptr);
    std::_Exit(0);
}
