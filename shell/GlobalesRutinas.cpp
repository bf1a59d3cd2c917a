// The small routines of the module Globales.
#include "shell/Globales.h"

#include "platform/Aleatorio.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "shell/Opciones.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Holds the main window behind a guarded pointer that turns null by itself when the widget is
// destroyed, so callers test it instead of risking a dangling address.
QPointer<QWidget>& Principal()
{
    static QPointer<QWidget> w;
    return w;
}

// Starts out empty. Until FijaDespachador gives it a function, EjecutaComando does nothing.
DespachadorComandos& Despachador()
{
    static DespachadorComandos d;
    return d;
}

// Folds case on both sides and returns the first match, or -1. A later item that differs only in
// case can't be reached by its text.
template <typename Lista>
int BuscaTexto(const Lista* lista, int cuenta, const QString& texto)
{
    const QString buscado = texto.toLower();
    for (int i = 0; i < cuenta; ++i)
        if (lista->itemText(i).toLower() == buscado)
            return i;
    return -1;
}
}

// ---------------------------------------------------------------------------
// Lists and windows.

std::int16_t BuscaEnLista(const QListWidget* lista, const QString& texto)
{
    if (!lista)
        return -1;
    const QString buscado = texto.toLower();
    // The result is 16 bits wide. With the count capped at 32767 the last index tried is 32766, so
    // the cast can't overflow; items further down are reported as not found.
    const int n = std::min(lista->count(), 32767);
    for (int i = 0; i < n; ++i)
        if (lista->item(i)->text().toLower() == buscado)
            return static_cast<std::int16_t>(i);
    return -1;
}

int BuscaEnCombo(const QComboBox* combo, const QString& texto)
{
    if (!combo)
        return -1;
    return BuscaTexto(combo, combo->count(), texto);
}

std::int16_t BuscaItemDataLista(const QListWidget* lista, std::int32_t valor)
{
    if (!lista)
        return -1;
    const int n = std::min(lista->count(), 32767);
    for (int i = 0; i < n; ++i) {
        const QVariant d = lista->item(i)->data(Qt::UserRole);
        // An item without data gives an invalid variant, which would convert to 0. Without the
        // validity test, a search for 0 would stop at the first item that has no number. The
        // comparison is made in 64 bits, so a larger stored number isn't cut down to a false
        // match.
        if (d.isValid() && d.toLongLong() == valor)
            return static_cast<std::int16_t>(i);
    }
    return -1;
}

int BuscaItemDataCombo(const QComboBox* combo, std::int32_t valor)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        if (d.isValid() && d.toLongLong() == valor)
            return i;
    }
    return -1;
}

// Looks for an exact title, case included, first among the top-level windows and then inside their
// MDI areas. Hidden windows are found too, so VentanaAbierta means that the window exists, not
// that it can be seen.
QWidget* BuscaVentana(const QString& titulo)
{
    const QWidgetList ventanas = QApplication::topLevelWidgets();
    for (QWidget* w : ventanas)
        if (w->windowTitle() == titulo)
            return w;
    for (QWidget* w : ventanas) {
        for (QMdiArea* area : w->findChildren<QMdiArea*>()) {
            for (QMdiSubWindow* sub : area->subWindowList()) {
                // The caller gets the widget inside the frame even when the title that matched was
                // the frame's. The frame itself is returned just when it is empty.
                QWidget* contenido = sub->widget() ? sub->widget() : sub;
                if (contenido->windowTitle() == titulo || sub->windowTitle() == titulo)
                    return contenido;
            }
        }
    }
    return nullptr;
}

bool VentanaAbierta(const QString& titulo)
{
    return BuscaVentana(titulo) != nullptr;
}

void FijaVentanaPrincipal(QWidget* ventana)
{
    Principal() = ventana;
}

QWidget* VentanaPrincipal()
{
    return Principal();
}

void FijaDespachador(DespachadorComandos despachador)
{
    Despachador() = std::move(despachador);
}

// Disabling isn't counted: one call with true undoes several with false. Without a living main
// window, neither does anything.
void HabilitaVentanaPrincipal(bool habilitar)
{
    QWidget* p = Principal();
    if (!p)
        return;
    // Disabling it hands the focus on to whatever other window takes it;
    // once enabled again, the window and the control the work started from
    // have it back.
    static QPointer<QWidget> foco;
    if (!habilitar) {
        // The control is noted before the window is disabled, while it still has the focus. A
        // second disable in a row finds the window already disabled and leaves the first note
        // alone. Focus in another window is noted as none.
        if (p->isEnabled()) {
            QWidget* f = QApplication::focusWidget();
            foco = f && f->window() == p ? f : nullptr;
        }
        p->setEnabled(false);
        return;
    }
    p->setEnabled(true);
    QPointer<QWidget> antes = foco;
    // The note is used once, so enabling the window again later can't pull the focus away from
    // where the user has gone.
    foco = nullptr;
    // The work may have destroyed, hidden or disabled the control meanwhile; then the focus stays
    // where it is.
    if (!antes || !antes->isVisible() || !antes->isEnabled())
        return;
    // Climbs to the nearest MDI frame around the control and activates it first. Activating a
    // frame may move the focus within it, so setFocus has to come last.
    for (QWidget* w = antes->parentWidget(); w; w = w->parentWidget())
        if (auto* marco = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = marco->mdiArea(); area && area->activeSubWindow() != marco)
                area->setActiveSubWindow(marco);
            break;
        }
    antes->setFocus(Qt::OtherFocusReason);
}

void EjecutaComando(const QString& comando)
{
    if (Despachador())
        Despachador()(comando, QString());
}

// ---------------------------------------------------------------------------
// Texts and numbers.

QString Capitaliza(const QString& texto)
{
    if (texto.isEmpty())
        return texto;
    return texto.left(1).toUpper() + texto.mid(1).toLower();
}

// Cuts the text into words that carry their trailing blanks, so the spacing survives. "JUAN de la
// x" becomes the pieces "JUAN ", "de ", "la " and "x", and gives "Juan de la X".
QString CapitalizaNombre(const QString& texto)
{
    static const QStringList particulas = {QStringLiteral("de "),  QStringLiteral("del "), QStringLiteral("el "),
                                           QStringLiteral("la "),  QStringLiteral("los "), QStringLiteral("las ")};
    QString resultado;
    qsizetype i = 0;
    bool primera = true;
    const qsizetype n = texto.size();
    while (i < n) {
        qsizetype fin = i;
        while (fin < n && texto[fin] != u' ')
            ++fin;
        qsizetype finBlancos = fin;
        while (finBlancos < n && texto[finBlancos] == u' ')
            ++finBlancos;
        const QString trozo = texto.mid(i, finBlancos - i);
        // No blanks after the word means that the text ends here, so a final "del" is treated as a
        // name and capitalised.
        const bool ultima = finBlancos == fin;
        // The particles are stored with one blank, and a piece has to match exactly. "de" followed
        // by two blanks is therefore capitalised like an ordinary word.
        if (!primera && !ultima && finBlancos - fin == 1 && particulas.contains(trozo.toLower()))
            resultado += trozo.toLower();
        else
            resultado += Capitaliza(trozo);
        primera = false;
        i = finBlancos;
    }
    return resultado;
}

// Right-aligns in a fixed width. Text goes in as it is; other values are read as numbers and
// rounded down, so -2.5 becomes -3.
QString FormateaAncho(const QVariant& valor, std::int16_t ancho, const QString& relleno)
{
    if (ancho <= 0)
        return {};
    QString texto;
    if (valor.typeId() == QMetaType::QString) {
        texto = valor.toString();
    } else {
        const double d = std::floor(valor.toDouble());
        texto = QString::number(d, 'f', 0);
    }
    const QChar c = relleno.isEmpty() ? QChar(u' ') : relleno[0];
    // Putting a full width of filler in front ensures that there are enough characters to take
    // from the right. Longer values lose their beginning: "12345" in width 3 gives "345".
    const QString todo = QString(ancho, c) + texto;
    return todo.right(ancho);
}

std::int32_t EspaciosIniciales(const QString& texto)
{
    std::int32_t n = 0;
    while (n < texto.size() && texto[n] == u' ')
        ++n;
    return n;
}

// Draws a whole number from a to b, both included. Bounds in the wrong order raise an error.
std::int32_t Globales::Aleatorio(std::int32_t a, std::int32_t b)
{
    if (a > b)
        LanzaError(CodigoError::LlamadaNoValida, {}, QStringLiteral("Aleatorio"));
    // The subtraction is done in double because b - a can exceed 32 bits. The conversion to float
    // may round up: a range of 16777219 becomes 16777220.
    const float rango = static_cast<float>(static_cast<double>(b) - a + 1);
    for (;;) {
        const double r = double(a) + std::floor(double(::Aleatorio::Rnd() * rango));
        // A draw pushed past b by that rounding is thrown away and repeated, not clamped, which
        // would favour b.
        if (r >= a && r <= b)
            return static_cast<std::int32_t>(r);
    }
}

// Gives the position, counted from 1, of the highest bit set in values from 1 to 63: 5 and 7 both
// give 3. Anything outside that range gives 0.
std::int16_t NumeroDeBit(std::int16_t m)
{
    if (m == 1)
        return 1;
    if (m >= 2 && m <= 3)
        return 2;
    if (m >= 4 && m <= 7)
        return 3;
    if (m >= 8 && m <= 15)
        return 4;
    if (m >= 16 && m <= 31)
        return 5;
    if (m >= 32 && m <= 63)
        return 6;
    return 0;
}

std::int16_t MascaraDeRespuesta(std::int16_t respuesta)
{
    if (respuesta < 1)
        return 0;
    // Answer 15 gives 16384, the largest single bit that a positive 16-bit number holds; 16 would
    // need 32768.
    if (respuesta > 15)
        LanzaError(CodigoError::Desbordamiento, {}, QStringLiteral("MascaraDeRespuesta"));
    return static_cast<std::int16_t>(1 << (respuesta - 1));
}

// No answer, or one of the first six bits alone, isn't multiple. Other values are, which includes
// 64 and negative numbers.
bool EsRespuestaMultiple(std::int16_t m)
{
    switch (m) {
    case 0: case 1: case 2: case 4: case 8: case 16: case 32:
        return false;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Pictures and video.

QRectF AjusteImagen(const QSizeF& imagen, const QSizeF& caja, bool ampliar)
{
    const double W = caja.width(), H = caja.height();
    double w = imagen.width(), h = imagen.height();
    if (w <= 0 || h <= 0)
        return QRectF(W / 2, H / 2, 0, 0);
    if (ampliar || h > H) {
        const double nh = H;
        // The width is worked out before h is overwritten, since the ratio needs the old height.
        // Enlarging 20 x 10 in a box of 100 x 100 gives 200 x 100 here, and the width step below
        // brings it back to 100 x 50.
        w = nh * w / h;
        h = nh;
    }
    if (w > W) {
        h = W / w * h;
        w = W;
    }
    return QRectF((W - w) / 2, (H - h) / 2, w, h);
}

void MuestraImagenAjustada(QLabel* imagen, QWidget* caja, const QPixmap& dibujo)
{
    if (!imagen || !caja)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared before the geometry changes, so the previous picture isn't stretched to the new
    // shape.
    imagen->clear();
    const QRect interior = caja->contentsRect();
    const QRectF r = AjusteImagen(QSizeF(dibujo.size()), QSizeF(interior.size()), Opciones().StretchPictures);
    imagen->setScaledContents(true);
    // AjusteImagen counts from 0,0, so the result is moved to the inner corner of the box. These
    // are coordinates inside the box, which suits a label that is its child.
    imagen->setGeometry(QRectF(r.translated(interior.topLeft())).toRect());
    imagen->setPixmap(dibujo);
    QApplication::restoreOverrideCursor();
}

void CargaImagenAjustada(QLabel* imagen, QWidget* caja, const QString& archivo)
{
    if (!imagen || !caja)
        return;
    // Pictures come from outside: bound what one may cost.
    constexpr int ladoMaximo = 20000;
    QImageReader lector(archivo);
    // The limit is in megabytes and, being a static setting of Qt, holds for the other readers in
    // the process too.
    lector.setAllocationLimit(512);
    lector.setAutoTransform(true);
    const QSize tamaño = lector.size();
    // The size is asked for before the pixels are decoded, so an oversized picture costs no
    // memory. If the format can't tell its size, the sides come as -1 and read() decides.
    const QImage leida = tamaño.width() > ladoMaximo || tamaño.height() > ladoMaximo ? QImage() : lector.read();
    if (leida.isNull()) {
        imagen->clear();
        return;
    }
    MuestraImagenAjustada(imagen, caja, QPixmap::fromImage(leida));
}

QRectF AjusteVideo(const QSizeF& nativo, const QSizeF& caja, float zoom, double tppx, double tppy)
{
    const double W = caja.width(), H = caja.height();
    const double w = nativo.width(), h = nativo.height();
    if (w <= 0 || h <= 0)
        return QRectF(W / 2, H / 2, 0, 0);
    double vw = W;
    // A positive zoom is an upper limit, not a fixed scale. With 320 pixels, zoom 1 and 15 units
    // per pixel the width is at most 4800, even in a box of 6000.
    if (zoom > 0 && double(zoom) * w * tppx < vw)
        vw = double(zoom) * w * tppx;
    double vh = vw * h / w;
    if (vh > H) {
        vh = H;
        // The limit is checked again on the height. It can matter here when tppy is smaller than
        // tppx, because with equal factors the width limit already covers it.
        if (zoom > 0 && double(zoom) * h * tppy < vh)
            vh = double(zoom) * h * tppy;
        vw = vh * w / h;
    }
    return QRectF((W - vw) / 2, (H - vh) / 2, vw, vh);
}

// ---------------------------------------------------------------------------
// Files and drag and drop.

void BorraCarpeta(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return;
    const QDir d(carpeta);
    const QFileInfoList entradas =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Files and links first (a link is removed, never followed); one that
    // resists is left and the others still go.
    for (const QFileInfo& e : entradas) {
        // A link to a folder also answers true to isDir, so the link test is what sends it to
        // unlink.
        if (e.isDir() && !e.isSymLink())
            continue;
        ::unlink(QFile::encodeName(e.absoluteFilePath()).constData());
    }
    QStringList subcarpetas;
    for (const QFileInfo& e : entradas) {
        if (!e.isDir() || e.isSymLink() || e.fileName().startsWith(u'.'))
            continue;
        subcarpetas.append(e.absoluteFilePath());
    }
    for (const QString& s : subcarpetas) {
        BorraCarpeta(s);
        // rmdir needs an empty folder, hence the recursion first. Unlike a file that resists, a
        // failure here raises an error and stops the remaining subfolders.
        if (::rmdir(QFile::encodeName(s).constData()) != 0)
            LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("BorraCarpeta"));
    }
}

void LimpiaTemporal()
{
    // Only the work folder itself: an empty path would mean the current
    // folder, and a link or someone else's folder is not ours to empty.
    const QString& carpeta = Opciones().TempPath;
    if (carpeta.isEmpty())
        return;
    struct stat st {};
    // lstat describes the link itself, where stat would describe its target and let a link to a
    // folder pass.
    if (::lstat(QFile::encodeName(carpeta).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
        return;
    BorraCarpeta(carpeta);
}

bool ExisteBDEnlazada()
{
    const QString& r = Opciones().RondaxoBDFile;
    return !r.isEmpty() && ExisteArchivo(r);
}

bool ValidaArrastrePreguntas(const QString& texto)
{
    const QString prefijo = QStringLiteral("VelmoraTutor.Preg:");
    const qsizetype dosPuntos = texto.indexOf(u':');
    // The prefix runs up to the first colon and ignores case. A second colon would fall in the
    // list and fail the digit test.
    if (dosPuntos < 0 || QString::compare(texto.left(dosPuntos + 1), prefijo, Qt::CaseInsensitive) != 0)
        return false;
    const QString resto = texto.mid(dosPuntos + 1);
    if (resto.isEmpty())
        return true;
    // "1,2," splits into "1", "2" and an empty piece, which is dropped. A lone "," leaves one
    // empty piece even so and is refused.
    QStringList elementos = resto.split(u',');
    // A list may end in one comma.
    if (elementos.size() > 1 && elementos.last().isEmpty())
        elementos.removeLast();
    for (const QString& e : elementos) {
        if (e.isEmpty())
            return false;
        // Plain comparison admits just 0 to 9, while QChar's own digit test would accept digits of
        // other scripts. The size of the number isn't checked.
        for (const QChar c : e)
            if (c < u'0' || c > u'9')
                return false;
    }
    return true;
}

void MuestraTexto(std::int32_t indice)
{
    // The texts window is registered by the library that owns it; the
    // window answers "Mostrar" by name, as it answers the generic verbs.
    FrmMain* principal = FrmMain::Instancia();
    if (!principal)
        return;
    // The call runs at once and finds the method by name and argument type, hence the explicit
    // int. Its result isn't looked at.
    if (QWidget* w = principal->AbreVentana(QStringLiteral("frmTextos")))
        QMetaObject::invokeMethod(w, "Mostrar", Qt::DirectConnection, Q_ARG(int, int(indice)));
}
