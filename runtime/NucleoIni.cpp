/*
 * Holds a settings file in memory as a list of lines and edits it there. Carga reads and checks
 * the file, drops blank lines and fills lineas_, while secciones_ records each section's name and
 * the index of its header line. Lookups go through that index, so whatever inserts lines must also
 * move the headers behind them. Changes set cambiado, and Escribe turns the lines back into
 * Windows-1252 bytes. Section and key names are compared in capitals.
 */
#include "runtime/NucleoIni.h"

#include "platform/ConfirmaGuardado.h"
#include "platform/Reloj.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Spaces only: a tab at either end belongs to the line.
QString SinEspacios(QStringView linea)
{
    qsizetype i = 0;
    qsizetype f = linea.size();
    while (i < f && linea[i] == u' ')
        ++i;
    // A line of nothing but spaces leaves f equal to i and gives an empty string, which Carga
    // drops.
    while (f > i && linea[f - 1] == u' ')
        --f;
    return linea.mid(i, f - i).toString();
}

// A line break inside a value would turn the rest into lines (or sections) of
// their own when the file is read again.
QString UnaLinea(QString texto)
{
    // Each character is replaced on its own, so a CR LF becomes two spaces.
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', u' ');
    return texto;
}

// Carga has already removed leading spaces, so an indented comment counts as one too.
bool EsComentario(const QString& linea)
{
    return linea.startsWith(u';');
}

// The mark a wide-character file begins with.
bool EmpiezaComoAncho(const QByteArray& datos)
{
    return datos.startsWith("\xff\xfe") || datos.startsWith("\xfe\xff");
}

// Zeros left by a crash or a wide-character file: no text file holds a NUL.
// Every other byte, control characters included, is read as Windows-1252 text,
// so one stray form feed in a value does not cost the user the whole file.
bool EsTexto(const QByteArray& datos)
{
    if (EmpiezaComoAncho(datos))
        return false; // a wide-character file, even one with no Latin letter
    return !datos.contains('\0');
}

// datos is complete only when error is 0. existe lets Carga tell a file that can be set aside from
// a name with nothing usable under it.
struct Lectura {
    std::int16_t error = 0;
    bool existe = false; // there is a file under the name, whatever went wrong
    QByteArray datos;
};

Lectura LeeArchivo(const QString& ruta)
{
    Lectura r;
    if (ruta.isEmpty()) {
        r.error = 52;
        return r;
    }
    const QByteArray nombre = QFile::encodeName(ruta);
    // Non-blocking, so that a pipe under the name cannot hang the program;
    // anything but a plain file is refused below.
    const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        // A missing file and a missing folder share one system error, so the folder is looked up
        // to tell them apart.
        if (err == ENOENT)
            r.error = QFileInfo(QFileInfo(ruta).absolutePath()).isDir() ? CodigoError::ArchivoNoEncontrado
                                                                         : CodigoError::RutaNoEncontrada;
        else
            r.error = NumeroErrorArchivo(err);
        struct stat st {};
        // A file that is there but cannot be opened, for lack of permission for example, still
        // counts as existing.
        r.existe = ::stat(nombre.constData(), &st) == 0 && S_ISREG(st.st_mode);
        return r;
    }
    struct stat st {};
    // Asks the open descriptor and not the name, so the answer is about the very file being read.
    // existe stays false for a folder or a pipe, and Carga then does not rename it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = CodigoError::ErrorAccesoRuta;
        ::close(fd);
        return r;
    }
    // Set before the size check, so that a file refused as too large can still be set aside.
    r.existe = true;
    // Far above what 1000 lines of settings take; a larger file is not one,
    // and reading it whole would only exhaust memory.
    if (st.st_size > NucleoIni::MaxBytes) {
        r.error = CodigoError::SinMemoria;
        ::close(fd);
        return r;
    }
    char bloque[65536];
    // A read may return less than a full block, so only 0 means the end. An interrupted read falls
    // through the tests and is tried again.
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n > 0) {
            if (r.datos.size() + n > NucleoIni::MaxBytes) { // grew while being read
                r.error = CodigoError::SinMemoria;
                break;
            }
            r.datos.append(bloque, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            r.error = CodigoError::ErrorEntradaSalida;
            break;
        }
    }
    ::close(fd);
    return r;
}

} // namespace

// Works character by character, so the length never changes. A letter keeps its form if its
// capital is missing from Windows-1252: "µ" stays, because its capital is a Greek letter that
// could not be written back.
QString NucleoIni::Mayusculas(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        const QChar u = c.toUpper();
        if (u != c && CodigoAnsi(u) != '?')
            c = u;
    }
    return r;
}

// apartado_ is not touched here; Carga clears it separately.
void NucleoIni::Vacia()
{
    ruta.clear();
    lineas_.clear();
    secciones_.clear();
    cambiado = false;
}

// Returns 0 or an error number. ruta is set only at the very end, so it stays empty after any
// failure.
std::int16_t NucleoIni::Carga(const QString& archivo, bool apartar)
{
    Vacia();
    apartado_.clear();
    const auto aparta = [&] {
        if (apartar)
            Aparta(archivo);
    };
    const Lectura lectura = LeeArchivo(archivo);
    if (lectura.error != 0) {
        // With no regular file under the name there is nothing to set aside.
        if (lectura.existe)
            aparta();
        return lectura.error;
    }
    if (!EsTexto(lectura.datos)) {
        aparta();
        return CodigoError::FormatoNoValido;
    }
    const QString texto = DeCp1252(lectura.datos);
    // A line ends at CR LF, CR or LF, so files edited elsewhere read the same.
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    // The limit includes n, so a last line without a line break is still read. If the text ends in
    // a break, one empty line more is seen and dropped.
    while (inicio <= n) {
        qsizetype fin = inicio;
        while (fin < n && texto[fin] != u'\r' && texto[fin] != u'\n')
            ++fin;
        QString linea = SinEspacios(QStringView(texto).mid(inicio, fin - inicio));
        if (fin < n && texto[fin] == u'\r' && fin + 1 < n && texto[fin + 1] == u'\n')
            ++fin;
        inicio = fin + 1;
        // Blank lines are not kept; Texto puts one before each section again.
        if (linea.isEmpty())
            continue;
        // Checked before adding, so a file of exactly MaxLineas lines that are not blank still
        // loads.
        if (lineas_.size() >= MaxLineas) {
            aparta();
            return CodigoError::FueraDeIntervalo;
        }
        if (linea.startsWith(u'[')) {
            linea = Mayusculas(linea);
            // A header without its closing bracket is completed: "[Red" is kept as "[RED]".
            if (!linea.endsWith(u']'))
                linea += u']';
            if (static_cast<int>(secciones_.size()) >= MaxSecciones) {
                aparta();
                return CodigoError::FueraDeIntervalo;
            }
            // Has to come before the line is appended, while the size of lineas_ is still the
            // index the header will get. For "[RED]" the name is the three characters between the
            // brackets.
            secciones_.push_back({linea.mid(1, linea.size() - 2), static_cast<int>(lineas_.size())});
        }
        lineas_.append(linea);
    }
    ruta = archivo;
    return 0;
}

// Renames the file with the time in its name, so its content is kept for the user.
void NucleoIni::Aparta(const QString& archivo)
{
    const QString base = archivo + QStringLiteral(".dañado-")
        + Reloj::Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = base;
    // A second file in the same second gets "-2", the next "-3". exists() follows links and is
    // false for one whose target is gone, hence the separate test for links.
    for (int i = 2; QFileInfo(destino).exists() || QFileInfo(destino).isSymLink(); ++i)
        destino = base + u'-' + QString::number(i);
    // apartado_ stays empty if the rename fails, so a name in it means that the file was really
    // moved.
    if (QFile::rename(archivo, destino))
        apartado_ = destino;
}

// Returns 0 or an error number, and puts the system's own code in *sistema if the caller passed a
// pointer, 0 when there is none. Being const, it leaves cambiado as it is.
std::int16_t NucleoIni::Escribe(const QString& archivo, bool privado, int* sistema) const
{
    int sinSistema = 0;
    int& err = sistema ? *sistema : sinSistema;
    err = 0;
    if (archivo.isEmpty())
        return 52;
    const QByteArray datos = ACp1252(Texto());
    const QFileInfo info(archivo);
    if (info.isDir()) {
        err = EISDIR;
        return CodigoError::ErrorAccesoRuta;
    }
    const bool nuevo = !info.exists();
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failure
    // along the way leaves the previous settings whole.
    QSaveFile f(archivo);
    // Cleared before each step, so a code left by an earlier call is not reported as the cause. If
    // it is still 0 after a failure, a general error is returned.
    errno = 0;
    if (!f.open(QIODevice::WriteOnly)) {
        err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return CodigoError::RutaNoEncontrada;
        return err ? NumeroErrorArchivo(err) : CodigoError::ErrorAccesoRuta;
    }
    // A settings file made here is this user's alone, whatever the umask;
    // one that exists keeps its permissions unless it is to be private.
    if (nuevo || privado)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                         | QFileDevice::WriteUser);
    errno = 0;
    if (f.write(datos) != datos.size()) {
        err = errno;
        // Drops the half-written temporary file so that it cannot replace the good one.
        f.cancelWriting();
        return err ? NumeroErrorArchivo(err) : CodigoError::ErrorEntradaSalida;
    }
    errno = 0;
    if (!ConfirmaGuardado(f)) {
        err = errno;
        return err ? NumeroErrorArchivo(err) : CodigoError::ErrorAccesoRuta;
    }
    return 0;
}

QString NucleoIni::Texto() const
{
    QString texto;
    // A loose first line read after an empty one may begin with the bytes
    // of a wide-character mark: it stays off the file's start, where it would
    // make the file unreadable.
    if (!lineas_.isEmpty() && EmpiezaComoAncho(ACp1252(lineas_.front().left(2))))
        texto += QStringLiteral("\r\n");
    for (qsizetype i = 0; i < lineas_.size(); ++i) {
        const QString& linea = lineas_[i];
        // "[A]", "x=1" and "[B]" come out with one blank line before "[B]" and none at the start.
        // Carga drops these blanks, so reading the text again gives the same lines.
        if (i > 0 && linea.startsWith(u'['))
            texto += QStringLiteral("\r\n");
        texto += linea;
        texto += QStringLiteral("\r\n");
    }
    return texto;
}

// Returns a position in secciones_, not a line number. When a name is repeated the first section
// wins, and lookups by name do not reach the later ones.
int NucleoIni::BuscaSeccion(const QString& seccion) const
{
    const QString buscada = Mayusculas(seccion);
    for (size_t s = 0; s < secciones_.size(); ++s)
        if (secciones_[s].nombre == buscada)
            return static_cast<int>(s);
    return -1;
}

// One past the section's last line: the next header, or the end of the list for the last section.
int NucleoIni::FinSeccion(int s) const
{
    return s + 1 < static_cast<int>(secciones_.size()) ? secciones_[s + 1].cabecera
                                                         : static_cast<int>(lineas_.size());
}

// Returns an index into lineas_, or -1; s must be a valid section. The name is everything before
// the first "=", so in "Color =1" the space is part of it and "Color" does not match.
int NucleoIni::BuscaClave(int s, const QString& clave) const
{
    const QString buscada = Mayusculas(clave);
    for (int i = secciones_[s].cabecera + 1; i < FinSeccion(s); ++i) {
        const QString& linea = lineas_[i];
        if (EsComentario(linea))
            continue;
        const qsizetype igual = linea.indexOf(u'=');
        if (igual >= 0 && Mayusculas(linea.left(igual)) == buscada)
            return i;
    }
    return -1;
}

// Counts from 1 and skips comments, but includes lines without "=". With ";nota", "a=1" and "b=2"
// in the section, number 2 is "b=2".
int NucleoIni::IndiceLinea(int s, int numero) const
{
    if (numero < 1)
        return -1;
    int cuenta = 0;
    for (int i = secciones_[s].cabecera + 1; i < FinSeccion(s); ++i) {
        if (EsComentario(lineas_[i]))
            continue;
        if (++cuenta == numero)
            return i;
    }
    return -1;
}

QString NucleoIni::Lee(const QString& seccion, const QString& clave) const
{
    const int s = BuscaSeccion(seccion);
    if (s < 0)
        return {};
    const int i = BuscaClave(s, clave);
    if (i < 0)
        return {};
    const QString& linea = lineas_[i];
    // Cuts at the first "=", so a value may contain others. An empty value and a missing key give
    // the same result here; Existe tells them apart.
    return linea.mid(linea.indexOf(u'=') + 1);
}

bool NucleoIni::Existe(const QString& seccion, const QString& clave) const
{
    const int s = BuscaSeccion(seccion);
    return s >= 0 && BuscaClave(s, clave) >= 0;
}

// Lists every key line, repeated keys and repeated sections included, while Valores keeps just
// those that Lee would find.
std::vector<NucleoIni::Clave> NucleoIni::Claves() const
{
    std::vector<Clave> r;
    for (size_t s = 0; s < secciones_.size(); ++s)
        for (int i = secciones_[s].cabecera + 1; i < FinSeccion(static_cast<int>(s)); ++i) {
            const QString& linea = lineas_[i];
            const qsizetype igual = linea.indexOf(u'=');
            if (EsComentario(linea) || igual < 0)
                continue;
            r.push_back({secciones_[s].nombre, linea.left(igual), linea.mid(igual + 1)});
        }
    return r;
}

// Changes the key's line or adds one, and returns false when there is no room left.
bool NucleoIni::Pon(const QString& seccion, const QString& claveDada, const QString& valorDado)
{
    const QString clave = UnaLinea(claveDada);
    const QString valor = UnaLinea(valorDado);
    const int s = BuscaSeccion(UnaLinea(seccion));
    if (s >= 0) {
        const int i = BuscaClave(s, clave);
        if (i >= 0) {
            QString& linea = lineas_[i];
            const qsizetype igual = linea.indexOf(u'=');
            // Writing the value that is already there does not mark the settings as changed.
            if (QStringView(linea).mid(igual + 1) != valor) {
                // Keeps the key as it is spelled in the file, whatever capitals the caller used.
                linea = linea.left(igual + 1) + valor;
                cambiado = true;
            }
            return true;
        }
        // One line is added here and two for a new section below, so the limits differ by one;
        // both leave the total at MaxLineas - 1 at most.
        if (lineas_.size() >= MaxLineas - 1)
            return false;
        const int donde = FinSeccion(s);
        lineas_.insert(donde, clave + u'=' + valor);
        // The new line pushes every later section down by one. Without this their headers would
        // point at the wrong lines.
        for (size_t t = s + 1; t < secciones_.size(); ++t)
            ++secciones_[t].cabecera;
        cambiado = true;
        return true;
    }
    if (lineas_.size() >= MaxLineas - 2 || static_cast<int>(secciones_.size()) >= MaxSecciones)
        return false;
    const QString nombre = Mayusculas(UnaLinea(seccion));
    // Recorded before the header is appended, while the size of the list is still the header's
    // index.
    secciones_.push_back({nombre, static_cast<int>(lineas_.size())});
    lineas_.append(u'[' + nombre + u']');
    lineas_.append(clave + u'=' + valor);
    cambiado = true;
    return true;
}

// Stored names hold no line break, so it separates the two parts without doubt: "A" with "BC"
// cannot be confused with "AB" with "C".
QString NucleoIni::Indice(const QString& seccion, const QString& clave)
{
    return Mayusculas(seccion) + u'\n' + Mayusculas(clave);
}

// Every key line Lee can find (in the first section of a name, the first
// line of a key), with its Indice.
template <typename F>
void NucleoIni::ParaCadaClaveVista(F&& f) const
{
    QHash<QString, bool> vistas;
    for (size_t s = 0; s < secciones_.size(); ++s) {
        if (vistas.contains(secciones_[s].nombre))
            continue;
        vistas.insert(secciones_[s].nombre, true);
        for (int i = secciones_[s].cabecera + 1; i < FinSeccion(static_cast<int>(s)); ++i) {
            const QString& linea = lineas_[i];
            const qsizetype igual = linea.indexOf(u'=');
            // A repeated key within a section is passed on each time; the callers keep the first
            // one they receive.
            if (!EsComentario(linea) && igual >= 0)
                f(static_cast<int>(s), i, secciones_[s].nombre + u'\n' + Mayusculas(linea.left(igual)));
        }
    }
}

QHash<QString, QString> NucleoIni::Valores() const
{
    QHash<QString, QString> valores;
    ParaCadaClaveVista([&](int, int i, const QString& indice) {
        if (!valores.contains(indice))
            valores.insert(indice, lineas_[i].mid(lineas_[i].indexOf(u'=') + 1));
    });
    return valores;
}

// Gives the result of calling Pon for each key in turn, with the same limits, but without moving
// the lines for every insertion. Keys that no longer fit are skipped without notice.
void NucleoIni::PonVarias(const std::vector<Clave>& claves)
{
    // Where each key Pon would find is, and the first section of each name.
    QHash<QString, int> seccion;
    for (size_t s = 0; s < secciones_.size(); ++s)
        if (!seccion.contains(secciones_[s].nombre))
            seccion.insert(secciones_[s].nombre, static_cast<int>(s));
    QHash<QString, int> linea;
    ParaCadaClaveVista([&](int, int i, const QString& indice) {
        if (!linea.contains(indice))
            linea.insert(indice, i);
    });
    // New lines wait at the end of their section, new sections after the
    // last one, until all are known: the file is rebuilt once.
    struct Nueva {
        int seccion; // in secciones_, then in nuevas past its end
        QString texto;
    };
    std::vector<Nueva> nuevas;
    QHash<QString, size_t> nuevaDe;
    std::vector<QString> seccionesNuevas;
    // Counts the lines already planned as well, so the limits hold before anything has been added.
    qsizetype total = lineas_.size();
    for (const Clave& c : claves) {
        const QString clave = UnaLinea(c.clave);
        const QString valor = UnaLinea(c.valor);
        const QString nombre = Mayusculas(UnaLinea(c.seccion));
        const QString indice = nombre + u'\n' + Mayusculas(clave);
        if (const auto i = linea.constFind(indice); i != linea.constEnd()) {
            QString& l = lineas_[*i];
            const qsizetype igual = l.indexOf(u'=');
            if (QStringView(l).mid(igual + 1) != valor) {
                l = l.left(igual + 1) + valor;
                cambiado = true;
            }
            continue;
        }
        // The key came earlier in claves and its line is still waiting, so the later value
        // replaces the earlier one.
        if (const auto n = nuevaDe.constFind(indice); n != nuevaDe.constEnd()) {
            QString& l = nuevas[*n].texto;
            l = l.left(l.indexOf(u'=') + 1) + valor;
            continue;
        }
        auto s = seccion.constFind(nombre);
        if (s == seccion.constEnd()) {
            if (total >= MaxLineas - 2 || qsizetype(secciones_.size() + seccionesNuevas.size()) >= MaxSecciones)
                continue;
            // New sections are numbered on from the old ones: with three in the file, the first
            // new one is 3 and the next 4.
            s = seccion.insert(nombre, static_cast<int>(secciones_.size() + seccionesNuevas.size()));
            seccionesNuevas.push_back(nombre);
            // Counts the header; the key's own line is counted further down.
            ++total;
        } else if (total >= MaxLineas - 1) {
            continue;
        }
        nuevaDe.insert(indice, nuevas.size());
        nuevas.push_back({*s, clave + u'=' + valor});
        ++total;
        cambiado = true;
    }
    // Changes to existing lines have already been made in place, so there is nothing to rebuild.
    if (nuevas.empty())
        return;
    const int viejas = static_cast<int>(secciones_.size());
    // Groups the waiting lines by section in the order they were given. The pointers stay valid
    // because nuevas does not grow any more.
    std::vector<std::vector<const QString*>> en(viejas + seccionesNuevas.size());
    for (const Nueva& n : nuevas)
        en[n.seccion].push_back(&n.texto);
    QStringList lineas;
    lineas.reserve(total);
    // Lines before the first header belong to no section and are copied first; with no sections at
    // all, that means every line.
    const int inicio = viejas > 0 ? secciones_[0].cabecera : static_cast<int>(lineas_.size());
    for (int i = 0; i < inicio; ++i)
        lineas.append(lineas_[i]);
    for (int s = 0; s < viejas; ++s) {
        // Read before this section's header is moved. It depends on the next header, which still
        // has its old index, and on the old lineas_, which is why the new list replaces it only at
        // the end.
        const int fin = FinSeccion(s);
        const int cabecera = secciones_[s].cabecera;
        secciones_[s].cabecera = static_cast<int>(lineas.size());
        for (int i = cabecera; i < fin; ++i)
            lineas.append(lineas_[i]);
        for (const QString* t : en[s])
            lineas.append(*t);
    }
    for (size_t k = 0; k < seccionesNuevas.size(); ++k) {
        secciones_.push_back({seccionesNuevas[k], static_cast<int>(lineas.size())});
        lineas.append(u'[' + seccionesNuevas[k] + u']');
        for (const QString* t : en[viejas + k])
            lineas.append(*t);
    }
    lineas_ = std::move(lineas);
}

QString NucleoIni::Linea(const QString& seccion, int numero) const
{
    const int s = BuscaSeccion(seccion);
    if (s < 0)
        return {};
    const int i = IndiceLinea(s, numero);
    return i < 0 ? QString() : lineas_[i];
}

// An unknown section or a number out of range changes nothing, and the caller is not told.
void NucleoIni::PonLinea(const QString& seccion, int numero, const QString& linea)
{
    const int s = BuscaSeccion(seccion);
    if (s < 0)
        return;
    const int i = IndiceLinea(s, numero);
    if (i < 0)
        return;
    lineas_[i] = UnaLinea(linea);
    cambiado = true;
}

// Gives -1 for a missing section and 0 for one without countable lines. It skips comments just as
// IndiceLinea does, so 1 up to this count are the numbers Linea and PonLinea accept.
std::int16_t NucleoIni::NumLineas(const QString& seccion) const
{
    const int s = BuscaSeccion(seccion);
    if (s < 0)
        return -1;
    std::int16_t cuenta = 0;
    for (int i = secciones_[s].cabecera + 1; i < FinSeccion(s); ++i)
        if (!EsComentario(lineas_[i]))
            ++cuenta;
    return cuenta;
}
