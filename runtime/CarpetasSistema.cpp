/*
 * Turns folder numbers into paths through QStandardPaths and proposes where to save a file. The
 * last folder saved to is one process-wide string, which RecuerdaCarpetaGuardada sets and
 * ArchivoPropuestoAlGuardar reads.
 */
#include "runtime/CarpetasSistema.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetSpecialFolderPath(int numero)
{
    using QSP = QStandardPaths;
    QSP::StandardLocation donde;
    switch (numero) {
    case CarpetaEspecial::Escritorio:
    case CarpetaEspecial::CarpetaEscritorio: donde = QSP::DesktopLocation; break;
    case CarpetaEspecial::Documentos: donde = QSP::DocumentsLocation; break;
    case CarpetaEspecial::Musica: donde = QSP::MusicLocation; break;
    case CarpetaEspecial::Videos: donde = QSP::MoviesLocation; break;
    case CarpetaEspecial::DatosAplicacion:
    case CarpetaEspecial::DatosAplicacionLocal: donde = QSP::GenericDataLocation; break;
    case CarpetaEspecial::Cache: donde = QSP::GenericCacheLocation; break;
    case CarpetaEspecial::Imagenes: donde = QSP::PicturesLocation; break;
    case CarpetaEspecial::Perfil: donde = QSP::HomeLocation; break;
    default: return {};
    }
    QString ruta = QSP::writableLocation(donde);
    // The size test keeps a lone "/" whole, while "/srv/x//" becomes "/srv/x".
    while (ruta.size() > 1 && ruta.endsWith(u'/'))
        ruta.chop(1);
    return ruta;
}

QString CarpetaDocumentosUsuario()
{
    // Qt names ~/Documents when the settings name nothing, whether or not
    // it exists.
    const QString docs = GetSpecialFolderPath(CarpetaEspecial::Documentos);
    if (!docs.isEmpty() && QFileInfo(docs).isDir())
        return docs;
    return QDir::cleanPath(QDir::homePath());
}

namespace {
QString& CarpetaGuardada()
{
    // Built on the first call and handed out by reference, so that RecuerdaCarpetaGuardada can
    // assign to it.
    static QString carpeta;
    return carpeta;
}
}

QString ArchivoPropuestoAlGuardar(const QString& nombre)
{
    const QString ultima = CarpetaGuardada();
    const QDir carpeta(!ultima.isEmpty() && QFileInfo(ultima).isDir() ? ultima : CarpetaDocumentosUsuario());
    // Any folder in nombre is dropped: "/tmp/a.txt" proposed in "/srv/x" gives "/srv/x/a.txt".
    return carpeta.filePath(QFileInfo(nombre).fileName());
}

void RecuerdaCarpetaGuardada(const QString& archivo)
{
    // Made absolute now, so a later change of the current folder does not alter what a relative
    // name meant.
    CarpetaGuardada() = archivo.isEmpty() ? QString() : QFileInfo(archivo).absolutePath();
}
