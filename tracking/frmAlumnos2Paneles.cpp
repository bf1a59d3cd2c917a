/*
 * Opens and closes categories in the failures tree, draws the rows of the failures, doubts and
 * sessions lists, and turns key presses on their panels into selection moves or actions. The tree
 * is a flat list whose depth lives only in the leading blanks of its rows. The painters fill the
 * background first and draw text only for an index inside the list; failures rows are split at
 * tabs and sessions rows at commas.
 */
#include "tracking/frmAlumnos2.h"
#include "tracking/FallosAlumno.h"

#include "platform/PictureBox.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

namespace {
constexpr std::int32_t kSeleccion = RGB(165, 162, 240);

struct CursorOcupado {
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
};

QStringList Textos(const cOwnerDrawnList& l)
{
    QStringList t;
    for (std::int32_t i = 0; i < l.ListCount(); ++i) t << l.List(i);
    return t;
}
} // namespace

// --- The failures tree

void FrmAlumnos2::ExpandeCategoriaFallos()
{
    const std::int32_t i = lstFallos.ListIndex();
    if (i < 0 || i >= lstFallos.ListCount()) return;
    // A count above zero means the row is open, so this call closes it; otherwise the call tries
    // to open it.
    const int cierra = FilasQueCierra(Textos(lstFallos), int(i));
    if (cierra > 0) {
        lstFallos.Updatable = false;
        // Each removal brings the next deeper row up to i + 1, so the index stays the same
        // throughout.
        for (int k = 0; k < cierra; ++k) lstFallos.RemoveItem(i + 1);
        lstFallos.Updatable = true;
        lstFallos.Paint();
        return;
    }
    CursorOcupado ocupado;
    // Children sit four blanks deeper than their parent: under a row with 1 blank they get 5, and
    // under those 9.
    const int blancos = int(EspaciosIniciales(lstFallos.List(i))) + 4;
    std::vector<std::pair<QString, std::int32_t>> filas;
    for (const FilaCategoriaFallos& f :
         FilasSubcategorias(alumnoActual_, lstFallos.ItemData(i), blancos, QStringLiteral(" de ")))
        filas.emplace_back(f.texto, f.categoria);
    lstFallos.AddItems(filas, i + 1);
}

// --- Painting

void FrmAlumnos2::FondoFila(const cOwnerDrawnList& l, SuperficieDibujo& o, float x0, float xf, float y0, bool sel)
{
    o.FilledBox(x0, y0, xf, y0 + l.ItemHeight() - TwipsPorPixelY(), sel ? kSeleccion : o.BackColor());
}

void FrmAlumnos2::DibujaFilaFallos(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel)
{
    FondoFila(lstFallos, o, x0, xf, y0, sel);
    if (i < 0 || i >= lstFallos.ListCount()) return;
    const QString t = lstFallos.List(i);
    const int tab = t.indexOf(u'\t');
    if (tab < 0) return;
    const double h = lstFallos.ItemHeight();
    o.FontBold(false);
    const double m = scrFallos->width() * TwipsPorPixelX() + 120;
    // Measured with bold off, as the figures are printed, and from the whole list rather than this
    // row, so the figures and bars line up in columns.
    const double fw =
        o.TextWidth(PlantillaCifrasFallos(lstFallos.ListCount(), [this](std::int32_t k) { return lstFallos.List(k); }));
    const double W = o.ScaleWidth();
    // The bar starts at c, the figures begin fw before it, and the name must end one blank before
    // the figures.
    const double c = InicioBarraFallos(width(), W, m, fw);
    const double blanco = o.TextWidth(QStringLiteral(" "));
    const double y = y0 + (h - o.TextHeight(QStringLiteral(" "))) / 2;
    o.CurrentX(x0);
    o.CurrentY(y);
    o.FontBold(true);
    o.Print(cOwnerDrawnList::CutText(o, t.left(tab), c - fw - blanco, true));
    o.CurrentX(x0 + c - fw);
    o.CurrentY(y);
    o.FontBold(false);
    const QString resto = t.mid(tab + 1);
    const int tab2 = resto.indexOf(u'\t');
    // Without a second tab the row has figures but no bar.
    if (tab2 < 0) {
        o.Print(resto);
        return;
    }
    o.Print(resto.left(tab2));
    DibujaBarraProporcion(resto.mid(tab2 + 1), o, x0 + c, W - m, y0, h);
}

void FrmAlumnos2::DibujaFilaDuda(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel)
{
    FondoFila(lstDudas, o, x0, xf, y0, sel);
    if (i < 0 || i >= lstDudas.ListCount()) return;
    o.CurrentX(x0);
    o.CurrentY(y0 + (lstDudas.ItemHeight() - o.TextHeight(QStringLiteral(" "))) / 2);
    const double ancho = xf - x0 - scrDudas->width() * TwipsPorPixelX() - 120;
    o.Print(cOwnerDrawnList::CutText(o, u' ' + lstDudas.List(i), ancho, true));
}

void FrmAlumnos2::DibujaFilaSesion(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel)
{
    FondoFila(lstSesiones, o, x0, xf, y0, sel);
    if (i < 0 || i >= lstSesiones.ListCount()) return;
    const double y = y0 + (lstSesiones.ItemHeight() - o.TextHeight(QStringLiteral(" "))) / 2;
    const double W = o.ScaleWidth();
    const QStringList campos = lstSesiones.List(i).split(u',');
    // A row with fewer than five fields draws those it has; fields past the fifth are not drawn.
    for (int k = 0; k < 5 && k < campos.size(); ++k) {
        o.CurrentX(x0 + k * W / 5);
        o.CurrentY(y);
        o.Print(campos[k]);
    }
}

// --- Keys: the arrows move the selection, and Enter does what a double
// click does.

bool FrmAlumnos2::TeclaPanel(QObject* o, QKeyEvent* k)
{
    cOwnerDrawnList* l = o == picPaneles[2] ? &lstFallos : o == picPaneles[3] ? &lstDudas
                                                         : o == picSesiones   ? &lstSesiones
                                                                              : nullptr;
    if (!l) return false;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        if (l == &lstFallos) Protegido(windowTitle(), [&] { ExpandeCategoriaFallos(); });
        else if (l == &lstDudas && lstDudas.ListIndex() >= 0) Protegido(windowTitle(), [&] { MostrarPregunta(); });
        // Enter counts as handled on the failures and doubts lists even with no row selected; on
        // the sessions list it is left unhandled.
        return l != &lstSesiones;
    }
    return l->Navega(CodigoTecla(k->key()));
}
