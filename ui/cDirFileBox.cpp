/*
 * Shows a folder as an indented list: a top row, the volume, the folders down to the current one,
 * then its subfolders and the files that pass the filter. Refresh() rebuilds it from path_ and
 * gives entries a slot in niveles_, tipos_ and rutas_; the row in ODL keeps the slot number as its
 * item data, so sorting rows leaves the arrays untouched. DblClick() and NavegaCarpetas() move
 * through Path(), which refreshes and then tells the owner if the folder changed. ODL calls back
 * for painting, clicks and the scroll bar.
 */
#include "ui/cDirFileBox.h"

#include "platform/PictureBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>

namespace {
const QString kEsteEquipo = QStringLiteral("Este equipo");

// Gives the type code of a volume, which also picks its picture: 7 for discs, 8 for memory, 6 for
// network shares, 4 for removable media, 5 for the rest. The file system is tested before the
// mount point, so a "udf" disc under /media/ gives 7, not 4.
int CodigoVolumen(const QStorageInfo& v)
{
    const QByteArray tipo = v.fileSystemType().toLower();
    const QString raiz = v.rootPath();
    if (tipo == "iso9660" || tipo == "udf")
        return 7;
    if (tipo == "tmpfs" || tipo == "ramfs")
        return 8;
    if (tipo.startsWith("nfs") || tipo == "cifs" || tipo.startsWith("smb") || tipo == "fuse.sshfs" ||
        tipo == "9p")
        return 6;
    if (raiz.startsWith(QLatin1String("/media/")) || raiz.startsWith(QLatin1String("/run/media/")))
        return 4;
    return 5;
}

// Tells which mounts to leave out of the list. "/run/media/usb" falls under "/run" but is kept, as
// removable media mount there. Past the folder list, a volume with no device under /dev/ is left
// out unless it is a network share: a tmpfs at "/mnt/ram" goes, an nfs at "/mnt/datos" stays.
bool VolumenDeSistema(const QStorageInfo& v)
{
    const QString raiz = v.rootPath();
    if (raiz == QLatin1String("/"))
        return false;
    for (const char* p : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib", "/etc", "/tmp"})
        if (raiz == QLatin1String(p) || raiz.startsWith(QLatin1String(p) + QLatin1Char('/')))
            return !raiz.startsWith(QLatin1String("/run/media/"));
    return !v.device().startsWith("/dev/") && CodigoVolumen(v) != 6;
}

QString Subtitulo(const QString& etiqueta, const QString& raiz)
{
    return etiqueta + QStringLiteral(" (") + raiz + QLatin1Char(')');
}

QString ElementoFinal(const QString& s)
{
    const int i = s.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? s : s.mid(i + 1);
}

// Goes up one level: "/srv/datos", "/srv", "/". The parent of "/" is "/" again, so a loop over
// this needs its own stop there.
QString Padre(const QString& s)
{
    const int i = s.lastIndexOf(QLatin1Char('/'));
    if (i < 0)
        return {};
    return i == 0 ? QStringLiteral("/") : s.left(i);
}

void OrdenaMinusculas(std::vector<std::pair<QString, int>>& v)
{
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& a, const auto& b) { return a.first.toLower() < b.first.toLower(); });
}
}

std::vector<UnidadDisco> UnidadesDelSistema()
{
    std::vector<UnidadDisco> r;
    const QString casa = QDir::homePath();
    // The home folder comes first, outside the sort, with code 1 like the folders of the open
    // path.
    r.push_back({casa, QStringLiteral("Carpeta personal"), 1, QFileInfo(casa).isDir()});
    std::vector<UnidadDisco> vol;
    bool raiz = false;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || VolumenDeSistema(v))
            continue;
        raiz = raiz || v.rootPath() == QLatin1String("/");
        vol.push_back({v.rootPath(), v.name(), CodigoVolumen(v), v.isReady()});
    }
    if (!raiz)
        vol.push_back({QStringLiteral("/"), QString(), 5, true});
    // unique() drops neighbours only, so the sort by root must come first.
    std::sort(vol.begin(), vol.end(), [](const auto& a, const auto& b) { return a.raiz < b.raiz; });
    vol.erase(std::unique(vol.begin(), vol.end(), [](const auto& a, const auto& b) { return a.raiz == b.raiz; }),
              vol.end());
    r.insert(r.end(), vol.begin(), vol.end());
    return r;
}

cDirFileBox::cDirFileBox()
    : niveles_(MaxSlots, 0), tipos_(MaxSlots, 0), rutas_(MaxSlots)
{
    path_ = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    ODL.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool s) {
        PintaFila(o, x0, xf, y0, i, s);
    };
    ODL.Eventos.UpdateScrollBar = [this](std::int32_t m) { ActualizaBarra(m); };
    ODL.Eventos.Click = [this] {
        // Let pending paints and timers run first, as the owners expect.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (Eventos.Click)
            Eventos.Click();
    };
}

// Avoids a double slash at the root: "/" and "tmp" give "/tmp". With an empty name it yields the
// folder with a closing slash, which Refresh() uses as a prefix.
QString cDirFileBox::Une(const QString& carpeta, const QString& nombre)
{
    if (carpeta.endsWith(QLatin1Char('/')))
        return carpeta + nombre;
    return carpeta + QLatin1Char('/') + nombre;
}

void cDirFileBox::Output(SuperficieDibujo* caja)
{
    ODL.Output = caja;
    Refresh();
}

void cDirFileBox::Scroll(QScrollBar* barra)
{
    scroll_ = barra;
    if (!scroll_)
        return;
    scroll_->setMinimum(0);
    scroll_->setSingleStep(1);
    if (SuperficieDibujo* o = ODL.Output) {
        // One row less than a page, so that a row stays in sight when paging; at least 1.
        scroll_->setPageStep(std::max(1, ODL.GetVisibleItems() - 1));
        const double ancho = scroll_->width() * TwipsPorPixelX();
        MueveControl(scroll_, o->ScaleWidth() - ancho, 0, ancho, o->ScaleHeight());
    }
    scroll_->hide();
}

void cDirFileBox::Pics(int index, const QImage& imagen)
{
    if (index >= 0 && index <= NumPics)
        pics_[std::size_t(index)] = imagen;
}

void cDirFileBox::Filter(const QString& v)
{
    filter_ = v;
    Refresh();
}

void cDirFileBox::Path(const QString& v)
{
    const QString antes = path_;
    // Its destructor runs at each return below, after any Refresh(), so the owner hears of a new
    // folder once and finds the list already rebuilt. antes is declared first because it must
    // outlive this object.
    struct Avisa {
        cDirFileBox& d;
        const QString& antes;
        ~Avisa()
        {
            if (d.path_ != antes && d.Eventos.CambioCarpeta)
                d.Eventos.CambioCarpeta(d.path_);
        }
    } avisa{*this, antes};
    if (v.isEmpty()) {
        path_.clear();
        Refresh();
        return;
    }
    const QFileInfo fi(v);
    if (fi.isDir()) {
        path_ = QDir::cleanPath(fi.absoluteFilePath());
        Refresh();
        return;
    }
    if (!fi.exists())
        return;
    path_ = QDir::cleanPath(fi.absolutePath());
    Refresh();
    const QString nombre = fi.fileName().toLower();
    for (std::int32_t fila = 0; fila < ODL.ListCount(); ++fila) {
        if (ODL.List(fila).toLower() == nombre) {
            ODL.ListIndex(fila);
            const std::int32_t v = ODL.GetVisibleItems();
            // Scrolls just enough to make the row the last in view: row 14 with 10 visible gives
            // top row 5.
            if (fila > ODL.TopIndex() + v - 1)
                ODL.TopIndex(fila - v + 1);
            break;
        }
    }
}

// Reads the folder again, keeping highlight and scroll. Rows may shift when files come or go, so
// the entry is found by its path; if it is gone, the highlight stays where Refresh() puts it. The
// old top row is limited to the new last row.
void cDirFileBox::Relee()
{
    int clase = 0;
    QString elegida;
    const bool habia = InfoResaltada(clase, elegida);
    const std::int32_t arriba = ODL.TopIndex();
    Refresh();
    if (!habia)
        return;
    for (std::int32_t fila = 0; fila < ODL.ListCount(); ++fila) {
        if (GetPath(fila) == elegida) {
            ODL.ListIndex(fila);
            break;
        }
    }
    ODL.TopIndex(std::min(arriba, std::max<std::int32_t>(0, ODL.ListCount() - 1)));
}

void cDirFileBox::Avisa(const QString& texto, int nivel)
{
    if (aviso_.isEmpty())
        aviso_ = texto;
    else
        aviso_ += QLatin1Char(' ') + texto;
    nivelAviso_ = nivel;
}

void cDirFileBox::Refresh()
{
    ODL.Updatable = false;
    ODL.Clear();
    aviso_.clear();
    int p = 0;
    // Slot 0 is the top row, of type 3 and with an empty path, which is what makes Path() show the
    // volumes.
    ODL.AddItem(kEsteEquipo, -1, 0);
    niveles_[0] = 0;
    tipos_[0] = 3;
    rutas_[0].clear();
    p = 1;

    const std::vector<UnidadDisco> unidades = Unidades ? Unidades() : std::vector<UnidadDisco>{};
    if (path_.isEmpty()) {
        for (const UnidadDisco& u : unidades) {
            if (p >= MaxSlots)
                break;
            // A volume that cannot be read now is left out, but a removable
            // one is shown without asking it anything.
            if (u.lista || u.codigo == 4)
                ODL.AddItem(Subtitulo(u.codigo == 4 ? QString() : u.etiqueta, u.raiz), -1, p);
            // The slot is used up even when no row was added, so rows and slots need not agree;
            // lookups go through ItemData().
            niveles_[std::size_t(p)] = 1;
            tipos_[std::size_t(p)] = std::int16_t(u.codigo);
            rutas_[std::size_t(p)] = u.raiz;
            ++p;
        }
        ODL.ListIndex(0);
        ODL.Updatable = true;
        ODL.Paint();
        return;
    }

    // The volume the folder lies on: the longest root that contains it.
    const UnidadDisco* unidad = nullptr;
    for (const UnidadDisco& u : unidades) {
        // The added slash keeps "/media/usb2" out of "/media/usb". For "/media/usb/fotos",
        // "/media/usb" wins over "/" by length.
        const bool contiene = u.raiz == QLatin1String("/") ||
                              path_ == u.raiz || path_.startsWith(Une(u.raiz, QString()));
        if (contiene && (!unidad || u.raiz.size() > unidad->raiz.size()))
            unidad = &u;
    }
    const UnidadDisco raizFija{QStringLiteral("/"), QString(), 5, true};
    if (!unidad)
        unidad = &raizFija;

    QString s = path_;
    // Climbs from the folder to the volume, inserting at row 1 so that the upper ones end above.
    // Slots run the other way: for "/srv/datos" on "/", 1 is "/srv/datos", 2 is "/srv" and 3 is
    // "/".
    while (!s.isEmpty() && s != unidad->raiz && s != QLatin1String("/") && p < MaxSlots) {
        ODL.AddItem(ElementoFinal(s), 1, p);
        tipos_[std::size_t(p)] = 1;
        rutas_[std::size_t(p)] = s;
        ++p;
        s = Padre(s);
    }
    if (p < MaxSlots) {
        ODL.AddItem(Subtitulo(unidad->codigo == 4 ? QString() : unidad->etiqueta, unidad->raiz), 1, p);
        tipos_[std::size_t(p)] = std::int16_t(unidad->codigo);
        rutas_[std::size_t(p)] = unidad->raiz;
        ++p;
    }
    // The level is p - i because slots count from the bottom: with p = 4 the folder gets 3, its
    // parent 2 and the volume 1. The contents go one deeper, at 4.
    for (int i = 1; i < p; ++i)
        niveles_[std::size_t(i)] = std::int16_t(p - i);
    ODL.ListIndex(ODL.ListCount() - 1);
    const int nivel = p;

    const QDir dir(path_);
    const QFileInfo info(path_);
    // Besides read permission, a folder needs execute permission for its entries to be examined.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable() || !dir.exists()) {
        Avisa(QStringLiteral("No se puede leer el contenido de esta carpeta."), nivel);
    } else {
        // Subfolders; names beginning with a point are hidden. Pipes, devices
        // and links to nothing are neither folders nor files to open.
        std::vector<std::pair<QString, int>> carpetas;
        bool lleno = false;
        for (const QFileInfo& e : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
            if (e.fileName().startsWith(QLatin1Char('.')) || !e.isDir())
                continue;
            if (p >= MaxSlots) {
                lleno = true;
                break;
            }
            niveles_[std::size_t(p)] = std::int16_t(nivel);
            tipos_[std::size_t(p)] = 0;
            rutas_[std::size_t(p)] = Une(path_, e.fileName());
            carpetas.emplace_back(e.fileName(), p);
            ++p;
        }
        OrdenaMinusculas(carpetas);
        for (const auto& [nombre, slot] : carpetas)
            ODL.AddItem(nombre, -1, slot);

        std::vector<std::pair<QString, int>> archivos;
        // An empty filter lists no files. A closing ";" is dropped, so "*.txt;" is one pattern,
        // while an empty pattern left after that means "*": ";" alone acts as "*".
        if (!filter_.isEmpty() && !lleno) {
            QStringList patrones = filter_.split(QLatin1Char(';'));
            if (filter_.endsWith(QLatin1Char(';')))
                patrones.removeLast();
            QSet<QString> vistos;
            for (QString patron : patrones) {
                if (lleno)
                    break;
                if (patron.isEmpty())
                    patron = QStringLiteral("*");
                const QStringList nombres = dir.entryList(QStringList{patron}, QDir::Files, QDir::Name);
                for (const QString& nombre : nombres) {
                    if (nombre.startsWith(QLatin1Char('.')))
                        continue;
                    if (p >= MaxSlots) {
                        lleno = true;
                        break;
                    }
                    niveles_[std::size_t(p)] = std::int16_t(nivel);
                    tipos_[std::size_t(p)] = 2;
                    rutas_[std::size_t(p)] = Une(path_, nombre);
                    // A file that matches two patterns, as "nota.txt" does with "*.txt;n*", gets
                    // one row.
                    if (!vistos.contains(nombre)) {
                        vistos.insert(nombre);
                        archivos.emplace_back(nombre, p);
                    }
                    ++p;
                }
            }
        }
        OrdenaMinusculas(archivos);
        for (const auto& [nombre, slot] : archivos)
            ODL.AddItem(nombre, -1, slot);
        if (lleno)
            Avisa(QStringLiteral("Esta carpeta tiene demasiados elementos: solo se muestran los primeros %1.")
                      .arg(MaxSlots - 1),
                  nivel);
    }
    // Slot -1 marks the notice: it has no path or type, and takes its level from nivelAviso_.
    if (!aviso_.isEmpty())
        ODL.AddItem(aviso_, -1, -1);
    ODL.Updatable = true;
    ODL.Paint();
}

void cDirFileBox::DblClick()
{
    const std::int32_t fila = ODL.ListIndex();
    if (fila < 0)
        return;
    const std::int32_t slot = ODL.ItemData(fila);
    if (slot < 0 || slot >= MaxSlots)
        return;
    const int tipo = tipos_[std::size_t(slot)];
    // Refers into rutas_, which Path() rewrites through Refresh(). That works because Path() has
    // finished with its argument before refreshing.
    const QString& ruta = rutas_[std::size_t(slot)];
    if (tipo == 2) {
        if (Eventos.SelectedFile)
            Eventos.SelectedFile(ruta);
    } else if (tipo == 3) {
        Path(QString());
    } else if (ruta.toLower() != path_.toLower()) {
        Path(ruta);
    }
}

// Takes 39 as going into the highlighted folder and 37 as going up; another key returns false.
// Both codes return true even when there is nowhere to go.
bool cDirFileBox::NavegaCarpetas(int tecla)
{
    if (tecla != 37 && tecla != 39)
        return false;
    int clase = 0;
    QString ruta;
    if (tecla == 39) {
        GetInfo(ODL.ListIndex(), clase, ruta);
        if (clase == 1 || clase == 3 || clase == 4)
            DblClick();
        return true;
    }
    // The row of the folder shown is the last of the path above its contents.
    const QString actual = QDir::cleanPath(path_);
    for (std::int32_t i = 1; i < ODL.ListCount(); ++i) {
        GetInfo(i, clase, ruta);
        if (clase == 2 || QDir::cleanPath(ruta).compare(actual, Qt::CaseInsensitive) != 0)
            continue;
        // The row above is the parent, or the top row for a volume, so opening it goes up.
        // DblClick() changes path_, hence the copy in actual.
        ODL.ListIndex(i - 1);
        DblClick();
        // Highlights the folder just left, now a row among the parent's contents or in the list of
        // volumes.
        for (std::int32_t j = 0; j < ODL.ListCount(); ++j) {
            GetInfo(j, clase, ruta);
            if (clase != 2 && clase != 3 && QDir::cleanPath(ruta).compare(actual, Qt::CaseInsensitive) == 0) {
                ODL.ListIndex(j);
                ODL.MakeVisible(j);
                break;
            }
        }
        break;
    }
    return true;
}

void cDirFileBox::ScrollChange()
{
    if (scroll_)
        ODL.TopIndex(scroll_->value());
}

void cDirFileBox::ActualizaBarra(std::int32_t ScrollMax)
{
    if (!scroll_)
        return;
    if (ScrollMax != 0) {
        scroll_->setEnabled(true);
        scroll_->show();
        // The range goes first, because a scroll bar limits its value to the range it has.
        scroll_->setMaximum(ScrollMax);
        scroll_->setValue(ODL.TopIndex());
    } else {
        scroll_->hide();
        scroll_->setEnabled(false);
    }
}

// Reduces the type codes to classes: 1 folder, 2 file, 3 top row, 4 volume. Class 0 with an empty
// path means no such row, or the notice. The home folder in the list of volumes has type 1 and so
// counts as a folder.
void cDirFileBox::GetInfo(std::int32_t index, int& clase, QString& ruta) const
{
    clase = 0;
    ruta.clear();
    if (index < 0 || index >= ODL.ListCount())
        return;
    const std::int32_t slot = ODL.ItemData(index);
    if (slot < 0 || slot >= MaxSlots)
        return;
    const int tipo = tipos_[std::size_t(slot)];
    ruta = rutas_[std::size_t(slot)];
    switch (tipo) {
    case 0: case 1: clase = 1; break;
    case 2: clase = 2; break;
    case 3: clase = 3; break;
    default: clase = 4; break;
    }
}

QString cDirFileBox::GetPath(std::int32_t index) const
{
    if (index < 0 || index >= ODL.ListCount())
        return {};
    const std::int32_t slot = ODL.ItemData(index);
    return slot >= 0 && slot < MaxSlots ? rutas_[std::size_t(slot)] : QString();
}

bool cDirFileBox::IsFile(std::int32_t index) const
{
    if (index < 0 || index >= ODL.ListCount())
        return false;
    const std::int32_t slot = ODL.ItemData(index);
    return slot >= 0 && slot < MaxSlots && tipos_[std::size_t(slot)] == 2;
}

bool cDirFileBox::InfoResaltada(int& clase, QString& ruta) const
{
    const std::int32_t fila = ODL.ListIndex();
    GetInfo(fila, clase, ruta);
    return fila >= 0;
}

QString cDirFileBox::ArchivoResaltado() const
{
    const std::int32_t fila = ODL.ListIndex();
    return IsFile(fila) ? GetPath(fila) : QString();
}

int cDirFileBox::Nivel(std::int32_t fila) const
{
    const std::int32_t slot = ODL.ItemData(fila);
    return slot >= 0 && slot < MaxSlots ? niveles_[std::size_t(slot)] : nivelAviso_;
}

int cDirFileBox::Tipo(std::int32_t fila) const
{
    const std::int32_t slot = ODL.ItemData(fila);
    return slot >= 0 && slot < MaxSlots ? tipos_[std::size_t(slot)] : -1;
}

void cDirFileBox::PintaFila(SuperficieDibujo& o, float X0, float XF, float Y0, std::int32_t Index, bool Selected)
{
    const double hpx = TwipsPorPixelX(), vpx = TwipsPorPixelY();
    const float h = ODL.ItemHeight();
    // Kept so that the surface gets its text colour back at both exits.
    const std::int32_t antes = o.ForeColor();
    if (Selected) {
        o.FilledBox(X0, Y0, XF, Y0 + h - vpx, ColorSistema::Resalte);
        o.ForeColor(ColorSistema::TextoResalte);
    } else {
        o.FilledBox(X0, Y0, XF, Y0 + h - vpx, o.BackColor());
    }
    if (Index < 0) {
        o.ForeColor(antes);
        return;
    }
    const std::int32_t slot = ODL.ItemData(Index);
    const bool aviso = slot < 0 || slot >= MaxSlots;
    const int nivel = aviso ? nivelAviso_ : niveles_[std::size_t(slot)];
    // Eight pixels per level: level 3 starts 24 px in. The text goes 16 px further, whether or not
    // there is a picture, so names of one level line up.
    const double x = X0 + nivel * 8 * hpx;
    if (!aviso) {
        const int tipo = tipos_[std::size_t(slot)];
        if (tipo >= 0 && tipo <= NumPics && !pics_[std::size_t(tipo)].isNull())
            o.PaintPicture(pics_[std::size_t(tipo)], x, Y0 + (h - 16 * vpx) / 2);
    } else if (!Selected) {
        // The notice is grey unless highlighted, when the highlight's text colour stays.
        o.ForeColor(ColorSistema::TextoGris);
    }
    o.CurrentX(x + 16 * hpx);
    o.CurrentY(Y0 + (h - o.TextHeight(QStringLiteral(" "))) / 2);
    o.Print(QStringLiteral(" ") + ODL.List(Index));
    o.ForeColor(antes);
}
