/*
 * Keeps a list of category rows in step with a current path and turns a chosen row back into a
 * path. Refresh writes each row as "level,slot,name" text into ODL, PintaFila decodes that text to
 * draw it, and RutaFila walks back up the rows to rebuild the path they stand for. Mouse and
 * keyboard navigation both end in Path, which checks the new path, stores it in path_, rebuilds
 * the rows and then emits SelectedPath. The row order made by Refresh is therefore a contract:
 * changing it means changing RutaFila too.
 */
#include "questions/cListaCategs.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cRecordset.h"
#include "data/cField.h"
#include "runtime/ErrorEjecucion.h"

#include <QScrollBar>
#include <cmath>

namespace {
// The upper limit is inclusive: 1 for the two icons, 10 for the pseudo-path slots. It has to run
// before the cast to size_t, which would turn a negative slot into a huge index.
void CompruebaRango(int v, int hasta)
{
    if (v < 0 || v > hasta)
        LanzaError(CodigoError::FueraDeIntervalo, {}, QStringLiteral("cListaCategs"));
}
}

cListaCategs::cListaCategs(QObject* padre)
    : QObject(padre), identStep_(float(8 * TwipsPorPixelX())), selBack_(ColorSistema::Resalte),
      selFore_(ColorSistema::TextoResalte)
{
    ODL.Eventos.Click = [this] { Q_EMIT Click(); };
    ODL.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel) {
        PintaFila(o, x0, xf, y0, i, sel);
    };
    ODL.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(m); };
}

void cListaCategs::IconSize(std::int16_t v)
{
    iconSize_ = v;
    Refresh();
}

void cListaCategs::IdentStep(float v)
{
    identStep_ = v;
    Refresh();
}

void cListaCategs::Pics(std::int16_t slot, const QImage& imagen)
{
    // Nothing is repainted here, so a new icon shows the next time the list is painted.
    CompruebaRango(slot, 1);
    pics_[std::size_t(slot)] = imagen;
}

QString cListaCategs::NameSpace(std::int16_t slot) const
{
    CompruebaRango(slot, 10);
    return nameSpace_[std::size_t(slot)];
}

void cListaCategs::NameSpace(std::int16_t slot, const QString& texto)
{
    CompruebaRango(slot, 10);
    nameSpace_[std::size_t(slot)] = texto;
    Refresh();
}

void cListaCategs::Output(SuperficieDibujo* salida)
{
    ODL.Output = salida;
    // A step of 0 asks for a default measured in the output's own font, so it can only be worked
    // out once there is an output. Any other step is kept.
    if (salida && identStep_ == 0)
        identStep_ = float(2 * salida->TextWidth(QStringLiteral(" ")));
    Refresh();
}

void cListaCategs::SelBackColor(std::int32_t c)
{
    selBack_ = c;
    Refresh();
}

void cListaCategs::SelForeColor(std::int32_t c)
{
    selFore_ = c;
    Refresh();
}

// Slot 0 is not searched, which leaves 0 free to mean "not found". The comparison is
// case-sensitive.
std::int16_t cListaCategs::SearchNameSpace(const QString& nombre) const
{
    for (std::int16_t i = 1; i <= 10; ++i)
        if (nameSpace_[std::size_t(i)] == nombre)
            return i;
    return 0;
}

void cListaCategs::Scroll(QScrollBar* barra)
{
    scroll_ = barra;
    if (!barra)
        return;
    barra->setMinimum(0);
    barra->setMaximum(ODL.GetScrollMax());
    barra->setSingleStep(1);
    if (ODL.Output) {
        const long long alto = std::llround(ODL.Output->ScaleHeight());
        const long long fila = std::llround(ODL.ItemHeight());
        // A page is one row less than fits, so one row stays in view after paging: a height of
        // 3000 with rows of 240 gives 12 - 1 = 11. The test on fila avoids dividing by zero.
        if (fila > 0)
            barra->setPageStep(int(std::max<long long>(1, alto / fila - 1)));
    }
    barra->setVisible(false);
}

void cListaCategs::ActualizaBarra(std::int32_t maximo)
{
    if (!scroll_)
        return;
    if (maximo != 0) {
        scroll_->setEnabled(true);
        scroll_->setVisible(true);
        scroll_->setMaximum(maximo);
    } else {
        scroll_->setVisible(false);
        scroll_->setEnabled(false);
    }
}

void cListaCategs::Resize()
{
    if (scroll_)
        scroll_->setMaximum(ODL.GetScrollMax());
}

void cListaCategs::ScrollChange()
{
    if (scroll_)
        ODL.TopIndex(scroll_->value());
}

void cListaCategs::Paint()
{
    ODL.Paint();
}

// Only the first two commas separate fields, so a name may hold commas itself: "2,1,Sumas, restas"
// gives level 2, slot 1 and "Sumas, restas". Text with fewer than two commas becomes a name at
// level 0. Any nonzero slot is turned into 1, so the result can index pics_ directly.
cListaCategs::Fila cListaCategs::DescomponeFilaCategs(std::int32_t i) const
{
    const QString t = ODL.List(i);
    const int c1 = int(t.indexOf(u','));
    const int c2 = c1 < 0 ? -1 : int(t.indexOf(u',', c1 + 1));
    Fila f;
    if (c1 < 0 || c2 < 0) {
        f.nombre = t;
        return f;
    }
    f.nivel = t.left(c1).toInt();
    f.dibujo = t.mid(c1 + 1, c2 - c1 - 1).toInt() != 0 ? 1 : 0;
    f.nombre = t.mid(c2 + 1);
    return f;
}

QStringList cListaCategs::Filas() const
{
    QStringList r;
    for (std::int32_t i = 0; i < ODL.ListCount(); ++i)
        r << ODL.List(i);
    return r;
}

void cListaCategs::SeleccionaFila(std::int32_t fila)
{
    ODL.ListIndex(fila);
    // MakeVisible may change the top row, so the bar is set after it.
    ODL.MakeVisible(fila);
    if (scroll_)
        scroll_->setValue(ODL.TopIndex());
}

void cListaCategs::SeleccionaUltima()
{
    SeleccionaFila(ODL.ListCount() - 1);
}

void cListaCategs::AñadeSubcategorias(std::int32_t madre, int nivel)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select Nombre from Categs2 where Madre = ") + QString::number(madre) +
                                 QStringLiteral(" order by Nombre;"));
    const QString prefijo = QString::number(nivel) + QStringLiteral(",0,");
    while (!rs->Eof()) {
        const QVariant v = rs->Fields(0)->Value();
        ODL.AddItem(prefijo + (v.isNull() ? QString() : v.toString()));
        rs->MoveNext();
    }
}

void cListaCategs::Refresh()
{
    // Rows are added without painting; the list is painted once at the end.
    ODL.Updatable = false;
    // The destructor does the final paint, so Updatable is set back to true on every way out, even
    // when a database read throws.
    struct Pinta {
        cOwnerDrawnList& l;
        ~Pinta()
        {
            l.Updatable = true;
            l.Paint();
        }
    } pinta{ODL};
    ODL.Clear();
    if (path_.startsWith(u'/')) {
        ODL.AddItem(QStringLiteral("0,1,"));
        int k = 0;
        int desde = 1;
        for (;;) {
            // Each name is closed by a slash, so this relies on the trailing one that Path adds.
            // "/Preguntas/Tema 1/" gives rows "1,1,Preguntas" and "2,1,Tema 1" and leaves k at 2;
            // "/" gives none, and its subcategories get level 1.
            const int barra = int(path_.indexOf(u'/', desde));
            if (barra < 0)
                break;
            ++k;
            ODL.AddItem(QString::number(k) + QStringLiteral(",1,") + path_.mid(desde, barra - desde));
            desde = barra + 1;
        }
        // This must come before the subcategories are added, because it selects whatever row is
        // last: here the open category.
        SeleccionaUltima();
        AñadeSubcategorias(IndiceCategoria(path_), k + 1);
        for (int i = 1; i <= 10; ++i)
            if (!nameSpace_[std::size_t(i)].isEmpty())
                ODL.AddItem(QStringLiteral("0,0,") + nameSpace_[std::size_t(i)]);
    } else {
        // For a pseudo-path the root is stored closed, and the root's subcategories are listed
        // below it at level 1.
        ODL.AddItem(QStringLiteral("0,0,"));
        AñadeSubcategorias(IndiceCategoria(QStringLiteral("/")), 1);
        for (int i = 1; i <= 10; ++i) {
            const QString& ns = nameSpace_[std::size_t(i)];
            if (ns.isEmpty())
                continue;
            if (ns.toLower() == path_.toLower()) {
                ODL.AddItem(QStringLiteral("0,1,") + ns);
                SeleccionaUltima();
            } else {
                ODL.AddItem(QStringLiteral("0,0,") + ns);
            }
        }
    }
}

void cListaCategs::Path(const QString& nuevo)
{
    QString p = nuevo;
    if (p.startsWith(u'/') && !p.endsWith(u'/'))
        p += u'/';
    // This comes before the validity check, so an unknown path given while at the root still
    // differs from "/", and the fallback is rebuilt and announced.
    if (p.compare(path_, Qt::CaseInsensitive) == 0)
        return;
    const bool vale = p == QStringLiteral("/") || (p.startsWith(u'/') && IndiceCategoria(p) != 0) ||
                      SearchNameSpace(p) != 0;
    if (!vale)
        p = QStringLiteral("/");
    // The path is stored first because Refresh reads it, and the signal goes last so that
    // listeners find the new rows in place.
    path_ = p;
    // The rows are repainted through the widget's own update; no events are
    // processed here, so no command can arrive between the rebuild and the
    // event.
    Refresh();
    Q_EMIT SelectedPath(path_);
}

void cListaCategs::MouseDown(double X, double Y)
{
    ODL.MouseDown(X, Y);
    if (ODL.ListIndex() != -1)
        Q_EMIT Click();
}

void cListaCategs::DblClick()
{
    const std::int32_t r = ODL.ListIndex();
    if (r < 0)
        return;
    QString ruta = RutaFila(r);
    // RutaFila gives categories without a closing slash while path_ has one; without this the open
    // category would never compare equal.
    if (ruta.startsWith(u'/') && !ruta.endsWith(u'/'))
        ruta += u'/';
    if (ruta.compare(path_, Qt::CaseInsensitive) != 0) {
        Path(ruta);
        return;
    }
    // Opening the open category again reads its subcategories again, so
    // those made meanwhile in another window show up; the path is the same,
    // so nothing is announced.
    Refresh();
}

// With rows root, Preguntas, Tema 1, A, B (0 to 4), row 4 is closed, so k moves up from 3 to the
// open row 2 and the names are put in front in turn: "/Preguntas/Tema 1/B". Row 1 is open itself
// and gives "/Preguntas".
QString cListaCategs::RutaFila(std::int32_t r) const
{
    if (r < 0 || r >= ODL.ListCount())
        return {};
    if (r == 0)
        return QStringLiteral("/");
    const Fila fr = DescomponeFilaCategs(r);
    // Past row 0, level 0 belongs to pseudo-paths, whose name is the whole path.
    if (fr.nivel == 0)
        return fr.nombre;
    QString q = QStringLiteral("/") + fr.nombre;
    std::int32_t k = r - 1;
    if (fr.dibujo == 0) {
        // Up to the nearest open row; in the list of a pseudo-path none is
        // open and the subcategory hangs from the root.
        while (k > 0 && DescomponeFilaCategs(k).dibujo == 0)
            --k;
    }
    // Row 0 is left out: its stored name is empty and would add a second slash.
    for (std::int32_t i = k; i >= 1; --i)
        q = QStringLiteral("/") + DescomponeFilaCategs(i).nombre + q;
    return q;
}

QString cListaCategs::RutaElegida() const
{
    const QString r = RutaFila(ODL.ListIndex());
    return r.isEmpty() ? path_ : r;
}

QString cListaCategs::RutaMadre() const
{
    if (path_.isEmpty() || path_ == QStringLiteral("/"))
        return {};
    if (!path_.startsWith(u'/'))
        return QStringLiteral("/");
    // The search starts at size - 2 to skip the closing slash. In "/Preguntas/Tema 1/" (18
    // characters) it finds the slash at 10, and the 11 characters kept are "/Preguntas/".
    const int barra = int(path_.lastIndexOf(u'/', path_.size() - 2));
    return path_.left(barra + 1);
}

bool cListaCategs::TeclaAbajo(int tecla)
{
    switch (tecla) {
    case 13:
        if (ODL.ListIndex() < 0)
            return false;
        DblClick();
        return true;
    case 8: {
        const QString madre = RutaMadre();
        if (!madre.isEmpty())
            Path(madre);
        // Backspace counts as used even at the root, where there is nowhere to go.
        return true;
    }
    default:
        if (ODL.Navega(tecla)) {
            if (scroll_)
                scroll_->setValue(ODL.TopIndex());
            return true;
        }
        return false;
    }
}

void cListaCategs::PintaFila(SuperficieDibujo& o, float x1, float x2, float y, std::int32_t i, bool sel)
{
    const std::int32_t antes = o.ForeColor();
    const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
    const double alto = ODL.ItemHeight();
    if (sel) {
        o.FilledBox(x1, y, x2, y + alto - py, selBack_);
        o.ForeColor(selFore_);
    } else {
        o.FilledBox(x1, y, x2, y + alto - py, o.BackColor());
    }
    // Row -1 stands for an area without a row: only the background is filled.
    if (i != -1) {
        const Fila f = DescomponeFilaCategs(i);
        // The root row is stored without a name, so the display name set by the host replaces it
        // here and never enters a path.
        const QString nombre = f.nombre.isEmpty() ? root_ : f.nombre;
        const QImage& dibujo = pics_[std::size_t(f.dibujo)];
        const double x = f.nivel * double(identStep_);
        if (!dibujo.isNull())
            o.PaintPicture(dibujo, x, y + (alto - iconSize_ * py) / 2);
        // Text starts after the icon's width even when there is no icon, so names on one level
        // line up. Level 2 with the default 8-pixel step and 16-pixel icon puts the text at 32
        // pixels plus one space.
        const double xt = x + iconSize_ * px + o.TextWidth(QStringLiteral(" "));
        o.CurrentX(xt);
        o.CurrentY(y + (alto - o.TextHeight(QStringLiteral(" "))) / 2);
        o.Print(cOwnerDrawnList::CutText(o, nombre, x2 - xt, true));
    }
    // The surface is shared between rows, so the text colour changed for a selected row is put
    // back.
    o.ForeColor(antes);
}
