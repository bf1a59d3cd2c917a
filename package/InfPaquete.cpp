/*
 * Parses the text of an INF file into a flat list of lines plus an index of the line each section
 * header sits on, edits that in memory and writes it back whole. Abre reads the bytes and hands
 * them to Carga, which builds both lists; Lee and Escribe look up the section first and the key
 * within it; Cierra turns the lines back into text if something changed. The index must follow the
 * lines, so an insertion has to shift the headers after it.
 */
#include "package/InfPaquete.h"

#include "platform/ConfirmaGuardado.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {
// Blanks only, as the file's own writers trimmed: a tab is part of the text.
QString QuitaBlancos(const QString& s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s[i] == u' ')
        ++i;
    while (j > i && s[j - 1] == u' ')
        --j;
    return s.mid(i, j - i);
}

// An open error is told apart by errno, so callers set it to 0 before opening; if it is still 0,
// the file counts as not found.
int ErrorDeArchivo(const QFileDevice& f)
{
    switch (f.error()) {
    case QFileDevice::OpenError:
        return errno ? NumeroErrorArchivo(errno) : CodigoError::ArchivoNoEncontrado;
    case QFileDevice::PermissionsError:
        return CodigoError::PermisoDenegado;
    case QFileDevice::ResourceError:
        return CodigoError::DiscoLleno;
    default:
        return CodigoError::ErrorEntradaSalida;
    }
}
} // namespace

void InfPaquete::Reinicia()
{
    // Retenido tests only the path, so clearing it is what makes the object hold nothing. motivo_
    // is left alone here; Cierra clears it.
    ruta_.clear();
    lineas_.clear();
    secciones_.clear();
    modificado_ = false;
}

void InfPaquete::Nuevo(const QString& ruta)
{
    Reinicia();
    ruta_ = ruta;
}

QString InfPaquete::ExtraeLinea(QString& texto)
{
    const qsizetype cr = texto.indexOf(u'\r');
    if (cr < 0) {
        QString linea = texto;
        texto.clear();
        return linea;
    }
    QString linea = texto.left(cr);
    // Drops the line, its CR and one more character: "ab\r\nc" has cr = 2, loses 4 characters and
    // leaves "c". When the CR ends the text, remove just stops there.
    texto.remove(0, cr + 2);
    return linea;
}

int InfPaquete::Abre(const QString& ruta)
{
    if (Retenido())
        Cierra();
    Reinicia();
    QFile f(ruta);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        return ErrorDeArchivo(f);
    // Bounded before anything is read: the file may come from anyone.
    if (f.size() > MaxBytes)
        return CodigoError::FueraDeIntervalo;
    // Asks for one byte more than the limit, so that Carga still refuses a file that grew after
    // its size was checked.
    return Carga(f.read(MaxBytes + 1), ruta);
}

int InfPaquete::Carga(const QByteArray& bytes, const QString& ruta)
{
    if (Retenido())
        Cierra();
    Reinicia();
    if (bytes.size() > MaxBytes)
        return CodigoError::FueraDeIntervalo;
    QString resto = DeCp1252(bytes);
    // Filled as locals and moved into the members at the end, so a return on a limit leaves the
    // object empty rather than half loaded.
    QStringList lineas;
    std::vector<Seccion> secciones;
    QString linea;
    do {
        linea = QuitaBlancos(ExtraeLinea(resto));
        // In a do-while, continue goes to the loop's test: a blank line ends the reading only when
        // no text is left after it.
        if (linea.isEmpty())
            continue;
        if (lineas.size() >= MaxLineas)
            return CodigoError::FueraDeIntervalo;
        if (linea.startsWith(u'[')) {
            linea = linea.toUpper();
            if (!linea.endsWith(u']'))
                linea += u']';
            if (static_cast<int>(secciones.size()) >= MaxSecciones)
                return CodigoError::FueraDeIntervalo;
            // The header is not yet in lineas, so its size is the index the header is about to
            // get. "[general" has become "[GENERAL]" by now, and the name stored is GENERAL.
            secciones.push_back({linea.mid(1, linea.size() - 2), static_cast<int>(lineas.size())});
        }
        lineas.append(linea);
    } while (!linea.isEmpty() || !resto.isEmpty());
    lineas_ = std::move(lineas);
    secciones_ = std::move(secciones);
    ruta_ = ruta;
    return 0;
}

int InfPaquete::BuscaSeccion(const QString& seccion) const
{
    const QString s = seccion.toUpper();
    for (size_t i = 0; i < secciones_.size(); ++i)
        if (secciones_[i].nombre == s)
            return static_cast<int>(i);
    return -1;
}

int InfPaquete::FinSeccion(int seccion) const
{
    return seccion + 1 < NumSecciones() ? secciones_[seccion + 1].cabecera : NumLineas();
}

int InfPaquete::BuscaClave(int seccion, const QString& clave) const
{
    const QString c = clave.toUpper();
    // The section index must be valid; callers rule out -1 first. The header line itself is passed
    // over.
    for (int i = secciones_[seccion].cabecera + 1; i < FinSeccion(seccion); ++i) {
        const QString& l = lineas_[i];
        if (l.startsWith(u';'))
            continue;
        const qsizetype igual = l.indexOf(u'=');
        if (igual < 0)
            continue;
        if (l.left(igual).toUpper() == c)
            return i;
    }
    return -1;
}

QString InfPaquete::Lee(const QString& seccion, const QString& clave) const
{
    const int s = BuscaSeccion(seccion);
    if (s < 0)
        return {};
    const int l = BuscaClave(s, clave);
    if (l < 0)
        return {};
    return lineas_[l].mid(lineas_[l].indexOf(u'=') + 1);
}

void InfPaquete::Escribe(const QString& seccion, const QString& clave, const QString& valor)
{
    const int s = BuscaSeccion(seccion);
    if (s < 0) {
        // A new section takes two lines, a new key one. Both checks stop at 999 lines, within what
        // Carga accepts.
        if (NumLineas() >= MaxLineas - 2 || NumSecciones() >= MaxSecciones)
            return;
        const QString nombre = seccion.toUpper();
        secciones_.push_back({nombre, NumLineas()});
        lineas_.append(u'[' + nombre + u']');
        lineas_.append(clave + u'=' + valor);
        modificado_ = true;
        return;
    }
    const int l = BuscaClave(s, clave);
    if (l >= 0) {
        const qsizetype igual = lineas_[l].indexOf(u'=');
        if (lineas_[l].mid(igual + 1) != valor) {
            lineas_[l] = lineas_[l].left(igual + 1) + valor;
            modificado_ = true;
        }
        return;
    }
    if (NumLineas() >= MaxLineas - 1)
        return;
    const int donde = FinSeccion(s);
    lineas_.insert(donde, clave + u'=' + valor);
    // Headers below the new line move down by one: with [A] at 0, k=1 at 1 and [B] at 2, a key
    // added to A goes in at 2 and B's header becomes 3.
    for (size_t i = s + 1; i < secciones_.size(); ++i)
        ++secciones_[i].cabecera;
    modificado_ = true;
}

QString InfPaquete::Texto(bool blancosAntesDeSecciones) const
{
    QString t;
    for (int i = 0; i < NumLineas(); ++i) {
        // Carga drops blank lines, so these separators do not pile up over repeated saves.
        if (blancosAntesDeSecciones && i > 0 && lineas_[i].startsWith(u'['))
            t += QStringLiteral("\r\n");
        t += lineas_[i];
        t += QStringLiteral("\r\n");
    }
    return t;
}

int InfPaquete::Cierra()
{
    motivo_.clear();
    if (modificado_) {
        // Written beside the old file and renamed over it when whole: a
        // failure leaves the old one as it was.
        QSaveFile f(ruta_);
        errno = 0;
        if (!f.open(QIODevice::WriteOnly))
            return ErrorDeArchivo(f);
        const QByteArray datos = ACp1252(Texto(true));
        if (f.write(datos) != datos.size() || !ConfirmaGuardado(f)) {
            // A full disk, or a file at the largest size it may have, is
            // said with the folder and which of the two.
            if (const int sistema = errno; NumeroErrorArchivo(sistema) == CodigoError::DiscoLleno) {
                motivo_ = MotivoEscritura(ruta_, sistema);
                return CodigoError::DiscoLleno;
            }
            return ErrorDeArchivo(f);
        }
    }
    // Reached after a good save or when nothing had changed; the error returns above skip it, so
    // the lines and the changed mark stay for another try.
    Reinicia();
    return 0;
}
