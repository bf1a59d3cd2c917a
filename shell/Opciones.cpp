/*
 * Loads, hands out and saves the program's settings, kept in an INI file that other programs may
 * also write. AbreArchivoOpciones picks and loads the file, LeeOpciones fills Opciones() from it,
 * and GuardaOpciones writes back what changed here. Three more copies make this possible: the
 * values last read or saved, the start-only values meant for the next start, and Opciones() as
 * last synchronised. Saves and refreshes leave the start-only values in use alone;
 * OpcionesAlReiniciar gives the coming ones. The copies must move together, or a save mistakes
 * another program's change for one made here.
 */
#include "shell/Opciones.h"

#include "runtime/ArchivoSeguro.h"

#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/Conversiones.h"
#include "runtime/Cp1252.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "runtime/CarpetasSistema.h"
#include "shell/Globales.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kBD = QStringLiteral("BD");
const QString kDirs = QStringLiteral("DIRS");
const QString kView = QStringLiteral("VIEW");
const QString kPrint = QStringLiteral("PRINT");
const QString kCreador = QStringLiteral("CREADOR");
const QString kCursos = QStringLiteral("CURSOS");

// Empty until FijaCarpetaPrograma sets it; while empty, the executable's own folder is used.
QString& CarpetaProgramaFijada()
{
    static QString c;
    return c;
}

// The settings path chosen by AbreArchivoOpciones. Once set, it keeps later calls on the same file
// even if a Velmora.ini turns up in the program folder afterwards. While it is empty, those calls
// work the path out anew.
QString& RutaFijada()
{
    static QString r;
    return r;
}

QString SinBarraFinal(QString r)
{
    // Stops at one character so that the root "/" survives; "/opt/datos//" becomes "/opt/datos".
    while (r.size() > 1 && r.endsWith(u'/'))
        r.chop(1);
    return r;
}

QString Lee(const QString& seccion, const QString& clave)
{
    return IniFilePlus::ReadIniValue(seccion, clave);
}

// The installation's template of the settings, and a value of it. The
// administrator's first password lives there only: a copy in each user's
// settings would be one more place to read it from.
QString PlantillaOpciones()
{
    return UneRuta(CarpetaPrograma(), QStringLiteral("Plantillas/Velmora.ini"));
}

const QString kClaveAdministrador = QStringLiteral("AdminDefaultPasswd");

bool EsLineaDeClave(const QString& linea, const QString& clave)
{
    // The key is what stands before the first '=', compared without regard to case or outer
    // blanks: "bdfile = x" matches BDFile. A line with no '=', or with nothing before it, matches
    // no key.
    const qsizetype igual = linea.indexOf(u'=');
    return igual > 0 && linea.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0;
}

QString LeeDePlantilla(const QString& seccion, const QString& clave)
{
    // Reads the template directly, because Lee looks in the user's settings. It keeps track of the
    // section it is in and returns the first matching key; an unreadable template or a missing key
    // gives an empty text.
    QFile f(PlantillaOpciones());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString actual;
    // Reads at most 1 << 20 bytes, one mebibyte; a key beyond that is not found. Trimming each
    // line also drops the carriage return of Windows line ends, which would otherwise hide the
    // closing bracket of a section.
    for (const QString& l : DeCp1252(f.read(1 << 20)).split(u'\n')) {
        const QString linea = l.trimmed();
        if (linea.startsWith(u'[') && linea.endsWith(u']'))
            actual = linea.mid(1, linea.size() - 2).trimmed();
        else if (actual.compare(seccion, Qt::CaseInsensitive) == 0 && EsLineaDeClave(linea, clave))
            return linea.mid(linea.indexOf(u'=') + 1).trimmed();
    }
    return {};
}

void Escribe(const QString& seccion, const QString& clave, const QString& valor)
{
    // Changes the values held by IniFilePlus; GuardaOpciones saves them together with one
    // SaveIniFile after the last write.
    IniFilePlus::WriteIniValue(seccion, clave, valor.trimmed());
}

// The leading number of the text, when it fits the field; nothing otherwise.
template <typename T>
bool EnteroDeTexto(const QString& texto, T& resultado)
{
    // Val reads an empty text as 0, which would hide that the value is missing, so it is refused
    // here.
    if (texto.trimmed().isEmpty())
        return false;
    // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2 and "3.5" gives
    // 4. The range is tested while the value is still a double, so "40000" is refused for a 16-bit
    // field and resultado keeps what it had.
    const double v = std::nearbyint(Val(texto));
    if (!std::isfinite(v) || v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        return false;
    resultado = static_cast<T>(v);
    return true;
}

template <typename T>
T LeeEntero(const QString& seccion, const QString& clave, T defecto)
{
    T v = defecto;
    // Takes a leading number, so "12 x" reads as 12; the default serves for an empty text or a
    // value that does not fit.
    return EnteroDeTexto(Lee(seccion, clave), v) ? v : defecto;
}

bool LeeBool(const QString& seccion, const QString& clave)
{
    return LeeBooleano(Lee(seccion, clave));
}

// A stored text that already means the value is left as it stands, so a save
// rewrites only what changed ("1" stays a ticked switch, "1.50" a margin).
void EscribeBool(const QString& seccion, const QString& clave, bool valor)
{
    const QString actual = Lee(seccion, clave);
    // An empty text also reads as false but is not kept: a missing switch saved as false gets an
    // explicit "0".
    if (!actual.trimmed().isEmpty() && LeeBooleano(actual) == valor)
        return;
    Escribe(seccion, clave, TextoBooleano(valor));
}

void EscribeNumero(const QString& seccion, const QString& clave, qint64 valor)
{
    qint64 actual = 0;
    // The IsNumeric test keeps a text such as "12 x" from passing as 12; it is replaced by a plain
    // "12".
    if (EnteroDeTexto(Lee(seccion, clave), actual) && IsNumeric(QVariant(Lee(seccion, clave))) && actual == valor)
        return;
    Escribe(seccion, clave, QString::number(valor));
}

QString TextoMedida(float v)
{
    // Whole values below 1e9 are written without point or exponent, so 15 gives "15"; the limit
    // also keeps the cast to qint64 in range. Others get up to seven significant digits, about
    // what a float holds: 1.5 gives "1.5".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e9f)
        return QString::number(static_cast<qint64>(v));
    return QString::number(double(v), 'g', 7);
}

float LeeMedida(const QString& seccion, const QString& clave)
{
    const double v = Val(Lee(seccion, clave));
    // Tested as a double, before narrowing: a value beyond the float range has no defined
    // conversion, so it reads as 0, as infinity does.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return 0;
    return static_cast<float>(v);
}

void EscribeMedida(const QString& seccion, const QString& clave, float valor)
{
    // Both sides are floats, so a stored "0.1" equals 0.1f. Compared as a double it would differ,
    // and the text would be rewritten on a save that changed nothing.
    if (!Lee(seccion, clave).trimmed().isEmpty() && LeeMedida(seccion, clave) == valor)
        return;
    Escribe(seccion, clave, TextoMedida(valor));
}

// 16-bit minutes or counts that take their default when the text is not a number.
std::int16_t LeeNumeroODefecto(const QString& seccion, const QString& clave, std::int16_t defecto)
{
    const QString t = Lee(seccion, clave);
    // Stricter than LeeEntero: "30 min" begins with a number but is not one as a whole, so it
    // takes the default instead of 30.
    if (!IsNumeric(QVariant(t)))
        return defecto;
    std::int16_t v = defecto;
    return EnteroDeTexto(t, v) ? v : defecto;
}

void EscribeRuta(const QString& seccion, const QString& clave, const QString& ruta, const QString& carpeta)
{
    const QString actual = Lee(seccion, clave);
    // Compared in absolute form, so a stored path that leads to the same place is kept as it was
    // typed, relative or not.
    if (!actual.trimmed().isEmpty() && RutaLeida(actual, carpeta) == ruta)
        return;
    Escribe(seccion, clave, RutaEscrita(ruta, carpeta));
}

// A folder that is really ours: not a link, owned by this user.
bool CarpetaPropia(const QString& ruta)
{
    struct stat st {};
    // lstat describes the link itself where stat would follow it, so a link fails the S_ISDIR test
    // below even when it points to a folder.
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool CreaCarpetaPrivada(const QString& ruta)
{
    // exists() follows links and is false for one whose target is gone, hence the second test:
    // nothing is created where a link stands. The result of mkdir is not needed, because
    // CarpetaPropia judges what is there afterwards, also when another process made the folder in
    // between.
    if (!QFileInfo::exists(ruta) && !QFileInfo(ruta).isSymLink()) {
        CreaCarpetasPrivadas(CarpetaPadre(ruta));
        ::mkdir(QFile::encodeName(ruta).constData(), 0700);
    }
    return CarpetaPropia(ruta);
}
}

// The values in use, one set for the whole program; LeeOpciones fills them, and callers may change
// them through the reference.
ValoresOpciones& Opciones()
{
    static ValoresOpciones o;
    return o;
}

QString CarpetaPrograma()
{
    if (!CarpetaProgramaFijada().isEmpty())
        return CarpetaProgramaFijada();
    // Qt knows this folder only once a QCoreApplication exists, so an earlier caller has to set
    // the folder with FijaCarpetaPrograma.
    return SinBarraFinal(QCoreApplication::applicationDirPath());
}

void FijaCarpetaPrograma(const QString& carpeta)
{
    CarpetaProgramaFijada() = SinBarraFinal(carpeta);
}

QString CarpetaDatos()
{
    // This variable moves the data folder and also makes RutaArchivoOpciones pass over a settings
    // file beside the program.
    const QString forzada = qEnvironmentVariable("VELMORA_DATOS");
    if (!forzada.isEmpty())
        return SinBarraFinal(RutaNativa(forzada));
    return CarpetaDatosAplicacion(QStringLiteral("Velmora Tutor"));
}

QString CarpetaDatosAplicacion(const QString& aplicacion)
{
    const QString programa = CarpetaPrograma();
    // A BD.mdb beside the program means that the data lives there too. Otherwise the folder common
    // to all users is tried, then the user's own, and the program's folder serves when neither is
    // known.
    if (ExisteArchivo(UneRuta(programa, QStringLiteral("BD.mdb"))))
        return programa;
    QString base = GetSpecialFolderPath(CarpetaEspecial::DatosAplicacionComunes);
    if (base.isEmpty())
        base = GetSpecialFolderPath(CarpetaEspecial::DatosAplicacion);
    if (base.isEmpty())
        return programa;
    return UneRuta(base, QStringLiteral("Corvane/") + aplicacion);
}

QString RutaArchivoOpciones()
{
    const QString nombre = QStringLiteral("Velmora.ini");
    // A settings file in the program folder comes before the one in the data folder, but only if
    // it exists; a new file therefore goes to the data folder.
    if (qEnvironmentVariableIsEmpty("VELMORA_DATOS")) {
        const QString enPrograma = UneRuta(CarpetaPrograma(), nombre);
        if (ExisteArchivo(enPrograma))
            return enPrograma;
    }
    return UneRuta(CarpetaDatos(), nombre);
}

QString RutaOpcionesFijada()
{
    return RutaFijada();
}

QString CarpetaRondaxoPredeterminada()
{
    return QStringLiteral("/opt/Rondaxo");
}

QString BDRondaxoPredeterminada()
{
    return UneRuta(CarpetaRondaxoPredeterminada(), QStringLiteral("tablas rondaxo.mdb"));
}

QString CarpetaOpciones()
{
    // This folder is the base for the relative paths stored in the settings, so it has to belong
    // to the file that was really opened.
    const QString ruta = RutaFijada().isEmpty() ? RutaArchivoOpciones() : RutaFijada();
    return CarpetaPadre(ruta);
}

namespace {
bool CopiaSinClaveAdministrador(const QString& plantilla, const QString& ruta)
{
    QFile origen(plantilla);
    if (!origen.open(QIODevice::ReadOnly))
        return false;
    QByteArray copia;
    // The lines are copied as raw bytes and decoded only for the comparison, so the copy keeps the
    // template's encoding and line ends.
    for (const QByteArray& linea : origen.readAll().split('\n'))
        if (!EsLineaDeClave(DeCp1252(linea).trimmed(), kClaveAdministrador))
            copia += linea + '\n';
    // Each part got a newline back, one more than the template had: "a\nb\n" splits into "a", "b"
    // and an empty part, which gives "a\nb\n\n" until this removes the last one.
    copia.chop(1);
    // Whole or not at all: a copy cut short by a full disk would be read as
    // the teacher's settings. The teacher's alone, to rewrite. Never over a
    // file that has the name: another program starting for the first time
    // may have made it (and saved in it) since this one looked.
    return CreaArchivoEntero(ruta, copia, 0600);
}
}

void CreaArchivoOpciones()
{
    const QString ruta = RutaFijada().isEmpty() ? RutaArchivoOpciones() : RutaFijada();
    CreaCarpetasPrivadas(CarpetaPadre(ruta));
    const QString plantilla = UneRuta(CarpetaPrograma(), QStringLiteral("Plantillas/Velmora.ini"));
    // With no template no file is made, and LeeValoresOpciones supplies defaults for what is
    // missing.
    if (!ExisteArchivo(plantilla))
        return;
    CopiaSinClaveAdministrador(plantilla, ruta);
}

void AbreArchivoOpciones()
{
    // Set before anything else, since CreaArchivoOpciones and CarpetaOpciones go by this path from
    // now on.
    RutaFijada() = RutaArchivoOpciones();
    const QString ruta = RutaFijada();
    if (!ExisteArchivo(ruta))
        CreaArchivoOpciones();
    const QString carpeta = CarpetaPadre(ruta);
    // Reached with the file still missing only if creating it did not work. A folder that can be
    // written, as when there is merely no template, gets no warning and goes on to the normal
    // load.
    if (!ExisteArchivo(ruta) && !CarpetaEscribible(carpeta)) {
        // Nothing was damaged: there is nowhere to keep the settings.
        Mensaje(QStringLiteral("No se puede crear el archivo de preferencias «%1» porque no se puede escribir en la "
                               "carpeta «%2». %3 usará las preferencias predeterminadas y no podrá guardar sus "
                               "cambios.")
                    .arg(ruta, carpeta, TituloAplicacion()),
                48, Globales::Consts(46));
        IniFilePlus::LoadIniFile(ruta);
        return;
    }
    // Zero means that the file was loaded; any other result is treated as an unreadable file and
    // leads to a new one.
    if (IniFilePlus::LoadIniFile(ruta) == 0)
        return;
    // The engine has put the unreadable file aside; say where, so nothing is lost.
    QString mensaje = Globales::Consts(45);
    const QString apartado = IniFilePlus::ArchivoApartado();
    if (!apartado.isEmpty())
        mensaje += QStringLiteral("\r\n\r\n") + FormateaMensaje(Globales::Consts(95), apartado);
    Mensaje(mensaje, 64, Globales::Consts(46));
    // Comes after the load that put the bad file aside: the copy is not made over an existing
    // file, so the name has to be free. The second load then brings in the fresh copy.
    CreaArchivoOpciones();
    IniFilePlus::LoadIniFile(ruta);
}

bool LeeBooleano(const QString& texto)
{
    // Any number but 0 is true, so "-1", "1" and "2" all are. An empty text or a word such as
    // "true" has no leading number and reads as false.
    const double v = Val(texto);
    return std::isfinite(v) && v != 0;
}

QString TextoBooleano(bool valor)
{
    // -1 is the numeric form of True in Visual Basic; LeeBooleano reads it back as true.
    return valor ? QStringLiteral("-1") : QStringLiteral("0");
}

QString RutaEscrita(const QString& ruta, const QString& carpetaOpciones)
{
    // An empty path stays empty, so a setting that was cleared is stored as cleared and not as
    // some path relative to the folder.
    if (ruta.isEmpty())
        return {};
    return RutaRelativa(ruta, carpetaOpciones);
}

QString RutaLeida(const QString& valor, const QString& carpetaOpciones)
{
    return RutaAbsoluta(valor, carpetaOpciones);
}

QString CarpetaTrabajo(const QString& carpetaOpciones)
{
    const QString temp = qEnvironmentVariable("TEMP");
    const QString propia = UneRuta(carpetaOpciones, QStringLiteral("Temporal"));
    // TEMP is often shared between users, so its Velmora folder is used only when
    // CreaCarpetaPrivada finds it to be this user's own. Otherwise the work folder is Temporal,
    // beside the settings file.
    if (!temp.isEmpty()) {
        const QString enTemp = UneRuta(SinBarraFinal(RutaNativa(temp)), QStringLiteral("Velmora"));
        if (CreaCarpetaPrivada(enTemp))
            return enTemp;
    }
    CreaCarpetaPrivada(propia);
    return propia;
}

void EscribeParOpcion(const QString& seccion, const QString& clave, std::int32_t a, std::int32_t b)
{
    // A stored pair that already reads as the same two numbers is kept, so "1, 2" is not rewritten
    // as "1,2". An empty text is always written, as reading it would give the caller's defaults.
    if (!Lee(seccion, clave).trimmed().isEmpty()) {
        std::int32_t x = 0, y = 0;
        LeeParOpcion(seccion, clave, x, y, 0, 0);
        if (x == a && y == b)
            return;
    }
    // A second number of 0 is left out: 3 and 0 give "3", which LeeParOpcion reads back as 3 and
    // 0, while 3 and 2 give "3,2".
    Escribe(seccion, clave, b != 0 ? QString::number(a) + u',' + QString::number(b) : QString::number(a));
}

void LeeParOpcion(const QString& seccion, const QString& clave, std::int32_t& a, std::int32_t& b,
                  std::int32_t defectoA, std::int32_t defectoB)
{
    const QString v = Lee(seccion, clave);
    if (v.trimmed().isEmpty()) {
        a = defectoA;
        b = defectoB;
        return;
    }
    // The defaults are for an empty text only. From here on a part that is missing or not a number
    // counts as 0: "4" gives 4 and 0, ",2" gives 0 and 2.
    a = 0;
    b = 0;
    const qsizetype coma = v.indexOf(u',');
    if (coma >= 0) {
        EnteroDeTexto(v.left(coma), a);
        EnteroDeTexto(v.mid(coma + 1), b);
    } else {
        EnteroDeTexto(v, a);
    }
}

namespace {
// The option values as last read or saved: what tells the changes made here
// from the values other programs saved meanwhile.
ValoresOpciones& ValoresLeidos()
{
    static ValoresOpciones valores;
    return valores;
}

// Changed here since the last read, and not what the file holds already.
template <typename T>
bool Cambiada(const T& actual, const T& leida, const T& enArchivo)
{
    // With 40 last read and 50 set here, a file still at 40 is to be written, and one already at
    // 50 is not. With 40 both read and in use, a 60 in the file is another program's and stays.
    return actual != leida && actual != enArchivo;
}

// The values the program takes at its start only: its database is open on
// them, and its backups and restores work on that database.
constexpr auto kCamposAlReiniciar = std::make_tuple(
    &ValoresOpciones::UseODBC,
    &ValoresOpciones::BDFile,
    &ValoresOpciones::BDDSN,
    &ValoresOpciones::BDDSNType,
    &ValoresOpciones::BDParams,
    &ValoresOpciones::BDService,
    &ValoresOpciones::BDDataPath,
    &ValoresOpciones::ImagesPath,
    &ValoresOpciones::TemplatesPath,
    &ValoresOpciones::BooksPath,
    &ValoresOpciones::VidsPath);

// The values the program takes anew whenever it reads them.
constexpr auto kCamposEnUso = std::make_tuple(
    &ValoresOpciones::ShowQuickBar,
    &ValoresOpciones::TestsMaxTiempoDef,
    &ValoresOpciones::TestsNumFallosDef,
    &ValoresOpciones::ShowConfigWizard,
    &ValoresOpciones::MuestraSubcategs,
    &ValoresOpciones::WindowsLogin,
    &ValoresOpciones::DudasEnRepaso,
    &ValoresOpciones::AdminDefaultPasswd,
    &ValoresOpciones::ImageEditorPath,
    &ValoresOpciones::ImageEditorAddQuotes,
    &ValoresOpciones::TempPath,
    &ValoresOpciones::RondaxoBDFile,
    &ValoresOpciones::StretchPictures,
    &ValoresOpciones::numImgsConfir,
    &ValoresOpciones::ImageResample,
    &ValoresOpciones::MostrarNota,
    &ValoresOpciones::LeftMargin,
    &ValoresOpciones::RightMargin,
    &ValoresOpciones::TopMargin,
    &ValoresOpciones::BottomMargin,
    &ValoresOpciones::DotMatrix,
    &ValoresOpciones::PerPage,
    &ValoresOpciones::ManualFeed,
    &ValoresOpciones::QuestionsPerPage,
    &ValoresOpciones::TestEnc1,
    &ValoresOpciones::TestEnc2,
    &ValoresOpciones::CorrEnc,
    &ValoresOpciones::Nombre,
    &ValoresOpciones::Dir,
    &ValoresOpciones::Pob,
    &ValoresOpciones::CP,
    &ValoresOpciones::Prov,
    &ValoresOpciones::Pais,
    &ValoresOpciones::Tlf,
    &ValoresOpciones::Fax,
    &ValoresOpciones::Web,
    &ValoresOpciones::Email,
    &ValoresOpciones::Cod,
    &ValoresOpciones::ActivarCursos,
    &ValoresOpciones::CursoInicioMes,
    &ValoresOpciones::CursoInicioDia);

// Every option value, for what is done to each alike.
constexpr auto kCampos = std::tuple_cat(kCamposAlReiniciar, kCamposEnUso);

// The values a merged save brought in from the file (what other programs
// saved meanwhile) replace this program's.
void TomaLosAjenos(ValoresOpciones& o, const ValoresOpciones& antes, const ValoresOpciones& despues)
{
    // The fold visits the fields one by one through their member pointers; both branches are made
    // void so that the conditional has a single type. A field at 40 before the save and 60 after
    // it puts 60 into o, and one that did not move is left alone.
    std::apply([&](auto... campo) { ((despues.*campo != antes.*campo ? void(o.*campo = despues.*campo) : void()), ...); },
               kCampos);
}

// Calls f once for each start-only field, passing a pointer to the member. The pointers have
// different types, so f has to be generic, such as a lambda with an auto parameter.
template <typename F>
void ParaLosDeReinicio(F&& f)
{
    std::apply([&](auto... campo) { (f(campo), ...); }, kCamposAlReiniciar);
}

// The start-only values as the next start will find them. Only the fields of kCamposAlReiniciar
// are kept up to date here; the others stay as LeeOpciones left them, so read those from
// Opciones().
ValoresOpciones& AlReiniciar()
{
    static ValoresOpciones valores;
    return valores;
}

// Opciones() as last read or saved, to tell what the program set there itself.
ValoresOpciones& EnUsoLeidos()
{
    static ValoresOpciones valores;
    return valores;
}

// A start-only value the program set in Opciones() itself is its setting too.
void SincronizaAlReiniciar()
{
    const ValoresOpciones& enUso = Opciones();
    ParaLosDeReinicio([&](auto campo) {
        // Compared with the last synchronised copy and not with AlReiniciar(), which rightly
        // differs once another database has been chosen for the next start. With A in use and B
        // chosen, nothing has moved in Opciones() and B stays; only a new assignment there
        // replaces it.
        if (enUso.*campo != EnUsoLeidos().*campo) {
            AlReiniciar().*campo = enUso.*campo;
            // Marks the assignment as seen, so that the next call does not apply it again over a
            // choice made later through OpcionesAlReiniciar.
            EnUsoLeidos().*campo = enUso.*campo;
        }
    });
}

// The option values the in-memory file holds, without touching the folders.
ValoresOpciones LeeValoresOpciones()
{
    // Builds a complete set, defaults included, and leaves Opciones() alone. Callers take one
    // before and one after a step and compare them field by field, so equal file contents must
    // give equal values.
    ValoresOpciones valores;
    ValoresOpciones& o = valores;
    const QString F = CarpetaOpciones();

    o.ShowQuickBar = LeeBool(kGeneral, QStringLiteral("ShowQuickBar"));
    o.TestsMaxTiempoDef = LeeNumeroODefecto(kGeneral, QStringLiteral("TestsMaxTiempoDef"), 40);
    o.TestsNumFallosDef = LeeNumeroODefecto(kGeneral, QStringLiteral("TestsNumFallosDef"), 4);
    o.ShowConfigWizard = LeeBool(kGeneral, QStringLiteral("ShowConfigWizard"));
    o.MuestraSubcategs = LeeBool(kGeneral, QStringLiteral("MuestraSubcategs"));
    o.WindowsLogin = LeeBool(kGeneral, QStringLiteral("WindowsLogin"));
    o.DudasEnRepaso = LeeBool(kGeneral, QStringLiteral("DudasEnRepaso"));
    // A value set in this settings file (older ones had a copy), else the
    // installation's.
    o.AdminDefaultPasswd = Lee(kGeneral, kClaveAdministrador);
    if (o.AdminDefaultPasswd.isEmpty())
        o.AdminDefaultPasswd = LeeDePlantilla(kGeneral, kClaveAdministrador);
    // When neither file has a value, the constant built into the program serves.
    if (o.AdminDefaultPasswd.isEmpty())
        o.AdminDefaultPasswd = QString::fromUtf16(kContraseñaAdministradorPredeterminada);

    o.UseODBC = LeeBool(kBD, QStringLiteral("UseODBC"));
    QString bd = Lee(kBD, QStringLiteral("BDFile"));
    // The BD section comes first and DIRS is the fallback; GuardaOpciones writes a changed path to
    // both so that they agree.
    if (bd.isEmpty())
        bd = Lee(kDirs, QStringLiteral("BDFile"));
    // An emptied settings file would otherwise name the settings folder
    // itself: the database is the one every new settings file names.
    if (bd.trimmed().isEmpty())
        bd = QStringLiteral("BD.mdb");
    o.BDFile = RutaLeida(bd, F);
    o.BDDSN = Lee(kBD, QStringLiteral("BDDSN"));
    if (o.BDDSN.isEmpty())
        o.BDDSN = QStringLiteral("Velmora");
    o.BDDSNType = LeeEntero<std::int32_t>(kBD, QStringLiteral("BDDSNType"), 1);
    o.BDParams = Lee(kBD, QStringLiteral("BDParams"));
    o.BDService = Lee(kBD, QStringLiteral("BDService"));
    o.BDDataPath = Lee(kBD, QStringLiteral("BDDataPath"));

    o.ImagesPath = RutaLeida(Lee(kDirs, QStringLiteral("ImagesPath")), F);
    o.TemplatesPath = RutaLeida(Lee(kDirs, QStringLiteral("TemplatesPath")), F);
    o.ImageEditorPath = Lee(kDirs, QStringLiteral("ImageEditorPath"));
    o.ImageEditorAddQuotes = LeeBool(kDirs, QStringLiteral("ImageEditorAddQuotes"));
    // Worked out on each reading and not taken from the file; CarpetaTrabajo may create the folder
    // on the way.
    o.TempPath = CarpetaTrabajo(F);
    // The form an empty setting takes once made absolute. A books or videos path equal to it was
    // never set, and a folder beside the database is used instead, which is why BDFile has to be
    // known by now.
    const QString vacia = UneRuta(F, QString());
    const QString carpetaBD = CarpetaPadre(o.BDFile);
    o.BooksPath = RutaLeida(Lee(kDirs, QStringLiteral("BooksPath")), F);
    if (o.BooksPath == vacia)
        o.BooksPath = UneRuta(carpetaBD, QStringLiteral("Libros"));
    o.VidsPath = RutaLeida(Lee(kDirs, QStringLiteral("VidsPath")), F);
    if (o.VidsPath == vacia)
        o.VidsPath = UneRuta(carpetaBD, QStringLiteral("Vídeos"));
    // Taken as it stands, without resolving it against the settings folder; GuardaOpciones
    // likewise writes it with Escribe and not EscribeRuta.
    o.RondaxoBDFile = Lee(kDirs, QStringLiteral("RondaxoBDFile"));
    if (o.RondaxoBDFile.isEmpty())
        o.RondaxoBDFile = BDRondaxoPredeterminada();

    o.StretchPictures = LeeBool(kView, QStringLiteral("StretchPictures"));
    o.numImgsConfir = LeeEntero<std::int32_t>(kView, QStringLiteral("numImgsConfir"), 0);
    o.ImageResample = LeeBool(kView, QStringLiteral("ImageResample"));
    o.MostrarNota = LeeBool(kView, QStringLiteral("MostrarNota"));

    o.LeftMargin = LeeMedida(kPrint, QStringLiteral("LeftMargin"));
    o.RightMargin = LeeMedida(kPrint, QStringLiteral("RightMargin"));
    o.TopMargin = LeeMedida(kPrint, QStringLiteral("TopMargin"));
    o.BottomMargin = LeeMedida(kPrint, QStringLiteral("BottomMargin"));
    o.DotMatrix = LeeBool(kPrint, QStringLiteral("DotMatrix"));
    o.PerPage = LeeBool(kPrint, QStringLiteral("PerPage"));
    o.ManualFeed = LeeBool(kPrint, QStringLiteral("ManualFeed"));
    o.QuestionsPerPage = Lee(kPrint, QStringLiteral("QuestionsPerPage"));
    if (o.QuestionsPerPage.isEmpty())
        o.QuestionsPerPage = QStringLiteral("6,6,7,7,7,7");
    // The last two arguments serve only when the key is missing or empty; a lone "2" is read as 2
    // and 0, not completed from them.
    LeeParOpcion(kPrint, QStringLiteral("TestEnc1"), o.TestEnc1.a, o.TestEnc1.b, 1, 1);
    LeeParOpcion(kPrint, QStringLiteral("TestEnc2"), o.TestEnc2.a, o.TestEnc2.b, 1, 2);
    LeeParOpcion(kPrint, QStringLiteral("CorrEnc"), o.CorrEnc.a, o.CorrEnc.b, 1, 3);

    o.Nombre = Lee(kCreador, QStringLiteral("Nombre"));
    o.Dir = Lee(kCreador, QStringLiteral("Dir"));
    o.Pob = Lee(kCreador, QStringLiteral("Pob"));
    o.CP = LeeEntero<std::int32_t>(kCreador, QStringLiteral("CP"), 0);
    o.Prov = LeeEntero<std::int32_t>(kCreador, QStringLiteral("Prov"), 0);
    o.Pais = Lee(kCreador, QStringLiteral("Pais"));
    o.Tlf = Lee(kCreador, QStringLiteral("Tlf"));
    o.Fax = Lee(kCreador, QStringLiteral("Fax"));
    o.Web = Lee(kCreador, QStringLiteral("Web"));
    o.Email = Lee(kCreador, QStringLiteral("Email"));
    o.Cod = LeeEntero<std::int32_t>(kCreador, QStringLiteral("Cod"), 0);

    o.ActivarCursos = LeeBool(kCursos, QStringLiteral("ActivarCursos"));
    // Read with 0 as the default, so a missing, an unusable and a stored 0 all end as month 10,
    // and likewise as day 1 below.
    o.CursoInicioMes = LeeEntero<std::int16_t>(kCursos, QStringLiteral("CursoInicioMes"), 0);
    if (o.CursoInicioMes == 0)
        o.CursoInicioMes = 10;
    o.CursoInicioDia = LeeEntero<std::int16_t>(kCursos, QStringLiteral("CursoInicioDia"), 0);
    if (o.CursoInicioDia == 0)
        o.CursoInicioDia = 1;
    return valores;
}
} // namespace

// Needs the file loaded by AbreArchivoOpciones. The four copies start out equal, so no field
// counts as changed until the program sets one. Calling it again drops unsaved changes and puts
// new start-only values in use.
void LeeOpciones()
{
    ValoresOpciones& o = Opciones();
    o = LeeValoresOpciones();
    ValoresLeidos() = o;
    AlReiniciar() = o;
    EnUsoLeidos() = o;
    // A teacher's pictures, books and videos: this user's alone.
    CreaCarpetasPrivadas(o.ImagesPath);
    CreaCarpetasPrivadas(o.BooksPath);
    CreaCarpetasPrivadas(o.VidsPath);
}

bool ActualizaOpcionesDesdeDisco()
{
    // Has to come first: EnUsoLeidos() is overwritten at the end, and a start-only value the
    // program had set in Opciones() would then go unnoticed.
    SincronizaAlReiniciar();
    // Taken before the reload, so that its difference from the reading after it is just what the
    // file brought in. If the reload fails, no option value changes.
    const ValoresOpciones antes = LeeValoresOpciones();
    if (IniFilePlus::ActualizaDesdeDisco() != 0)
        return false;
    const ValoresOpciones despues = LeeValoresOpciones();
    // A value this program changed and has not saved yet stays its own, as
    // its next save will write it.
    const auto toma = [&](auto campo, ValoresOpciones& destino) {
        // With 40 before and 60 after, a field still at 40 takes the 60. One set here to 50 is
        // skipped and its last-read value stays 40, so the next save still sees a change.
        if (despues.*campo == antes.*campo || destino.*campo != ValoresLeidos().*campo)
            return;
        destino.*campo = despues.*campo;
        // The last-read value moves along with the field; left at 40, it would make the 60 just
        // taken look like a change made here.
        ValoresLeidos().*campo = despues.*campo;
    };
    std::apply([&](auto... campo) { (toma(campo, Opciones()), ...); }, kCamposEnUso);
    // New start-only values go to the set for the next start, and Opciones() keeps those the
    // program is running on.
    ParaLosDeReinicio([&](auto campo) { toma(campo, AlReiniciar()); });
    EnUsoLeidos() = Opciones();
    return true;
}

// Takes in what was set directly in Opciones() before handing out the set. A caller may change the
// start-only fields through the reference, and GuardaOpciones saves them.
ValoresOpciones& OpcionesAlReiniciar()
{
    SincronizaAlReiniciar();
    return AlReiniciar();
}

std::int16_t GuardaOpciones()
{
    // What is saved: the values in use, but the settings for the next start
    // where they differ.
    ValoresOpciones& enUso = Opciones();
    // A working copy, so that Opciones() stays as it is when the save fails.
    ValoresOpciones o = enUso;
    const ValoresOpciones& alReiniciar = OpcionesAlReiniciar();
    ParaLosDeReinicio([&](auto campo) { o.*campo = alReiniciar.*campo; });
    const QString F = CarpetaOpciones();
    // Only what this program changed since it last read or saved the values,
    // and the file does not hold already, is written: the rest stays as it
    // stands, and other programs' changes with it.
    const ValoresOpciones& b = ValoresLeidos();
    // Taken once, before the writes. BDFile is tested twice, for BD and for DIRS; a new reading
    // after the first write would find the value already there and skip the second.
    const ValoresOpciones l = LeeValoresOpciones();

    // The fields below follow one pattern, and each writer has to suit its reader in
    // LeeValoresOpciones, as EscribeBool suits LeeBool. A new option needs a reading there, a
    // place in one of the two field lists and a test here.
    if (Cambiada(o.ShowQuickBar, b.ShowQuickBar, l.ShowQuickBar))
        EscribeBool(kGeneral, QStringLiteral("ShowQuickBar"), o.ShowQuickBar);
    if (Cambiada(o.TestsMaxTiempoDef, b.TestsMaxTiempoDef, l.TestsMaxTiempoDef))
        EscribeNumero(kGeneral, QStringLiteral("TestsMaxTiempoDef"), o.TestsMaxTiempoDef);
    if (Cambiada(o.TestsNumFallosDef, b.TestsNumFallosDef, l.TestsNumFallosDef))
        EscribeNumero(kGeneral, QStringLiteral("TestsNumFallosDef"), o.TestsNumFallosDef);
    if (Cambiada(o.ShowConfigWizard, b.ShowConfigWizard, l.ShowConfigWizard))
        EscribeBool(kGeneral, QStringLiteral("ShowConfigWizard"), o.ShowConfigWizard);
    if (Cambiada(o.MuestraSubcategs, b.MuestraSubcategs, l.MuestraSubcategs))
        EscribeBool(kGeneral, QStringLiteral("MuestraSubcategs"), o.MuestraSubcategs);
    if (Cambiada(o.WindowsLogin, b.WindowsLogin, l.WindowsLogin))
        EscribeBool(kGeneral, QStringLiteral("WindowsLogin"), o.WindowsLogin);
    if (Cambiada(o.DudasEnRepaso, b.DudasEnRepaso, l.DudasEnRepaso))
        EscribeBool(kGeneral, QStringLiteral("DudasEnRepaso"), o.DudasEnRepaso);

    if (Cambiada(o.UseODBC, b.UseODBC, l.UseODBC))
        EscribeBool(kBD, QStringLiteral("UseODBC"), o.UseODBC);
    // Stored relative to the settings folder where RutaRelativa can do so; reading it resolves it
    // against the same folder.
    if (Cambiada(o.BDFile, b.BDFile, l.BDFile))
        EscribeRuta(kBD, QStringLiteral("BDFile"), o.BDFile, F);
    if (Cambiada(o.BDDSN, b.BDDSN, l.BDDSN))
        Escribe(kBD, QStringLiteral("BDDSN"), o.BDDSN);
    if (Cambiada(o.BDDSNType, b.BDDSNType, l.BDDSNType))
        EscribeNumero(kBD, QStringLiteral("BDDSNType"), o.BDDSNType);
    if (Cambiada(o.BDParams, b.BDParams, l.BDParams))
        Escribe(kBD, QStringLiteral("BDParams"), o.BDParams);
    if (Cambiada(o.BDService, b.BDService, l.BDService))
        Escribe(kBD, QStringLiteral("BDService"), o.BDService);
    if (Cambiada(o.BDDataPath, b.BDDataPath, l.BDDataPath))
        Escribe(kBD, QStringLiteral("BDDataPath"), o.BDDataPath);

    // The same test as for the BD section, so both entries are written or neither is.
    if (Cambiada(o.BDFile, b.BDFile, l.BDFile))
        EscribeRuta(kDirs, QStringLiteral("BDFile"), o.BDFile, F);
    if (Cambiada(o.ImagesPath, b.ImagesPath, l.ImagesPath))
        EscribeRuta(kDirs, QStringLiteral("ImagesPath"), o.ImagesPath, F);
    if (Cambiada(o.TemplatesPath, b.TemplatesPath, l.TemplatesPath))
        EscribeRuta(kDirs, QStringLiteral("TemplatesPath"), o.TemplatesPath, F);
    if (Cambiada(o.ImageEditorPath, b.ImageEditorPath, l.ImageEditorPath))
        Escribe(kDirs, QStringLiteral("ImageEditorPath"), o.ImageEditorPath);
    if (Cambiada(o.ImageEditorAddQuotes, b.ImageEditorAddQuotes, l.ImageEditorAddQuotes))
        EscribeBool(kDirs, QStringLiteral("ImageEditorAddQuotes"), o.ImageEditorAddQuotes);
    if (Cambiada(o.TempPath, b.TempPath, l.TempPath))
        EscribeRuta(kDirs, QStringLiteral("TempPath"), o.TempPath, F);
    if (Cambiada(o.BooksPath, b.BooksPath, l.BooksPath))
        EscribeRuta(kDirs, QStringLiteral("BooksPath"), o.BooksPath, F);
    if (Cambiada(o.VidsPath, b.VidsPath, l.VidsPath))
        EscribeRuta(kDirs, QStringLiteral("VidsPath"), o.VidsPath, F);
    if (Cambiada(o.RondaxoBDFile, b.RondaxoBDFile, l.RondaxoBDFile))
        Escribe(kDirs, QStringLiteral("RondaxoBDFile"), o.RondaxoBDFile);

    if (Cambiada(o.StretchPictures, b.StretchPictures, l.StretchPictures))
        EscribeBool(kView, QStringLiteral("StretchPictures"), o.StretchPictures);
    if (Cambiada(o.numImgsConfir, b.numImgsConfir, l.numImgsConfir))
        EscribeNumero(kView, QStringLiteral("numImgsConfir"), o.numImgsConfir);
    if (Cambiada(o.ImageResample, b.ImageResample, l.ImageResample))
        EscribeBool(kView, QStringLiteral("ImageResample"), o.ImageResample);
    if (Cambiada(o.MostrarNota, b.MostrarNota, l.MostrarNota))
        EscribeBool(kView, QStringLiteral("MostrarNota"), o.MostrarNota);

    if (Cambiada(o.LeftMargin, b.LeftMargin, l.LeftMargin))
        EscribeMedida(kPrint, QStringLiteral("LeftMargin"), o.LeftMargin);
    if (Cambiada(o.RightMargin, b.RightMargin, l.RightMargin))
        EscribeMedida(kPrint, QStringLiteral("RightMargin"), o.RightMargin);
    if (Cambiada(o.TopMargin, b.TopMargin, l.TopMargin))
        EscribeMedida(kPrint, QStringLiteral("TopMargin"), o.TopMargin);
    if (Cambiada(o.BottomMargin, b.BottomMargin, l.BottomMargin))
        EscribeMedida(kPrint, QStringLiteral("BottomMargin"), o.BottomMargin);
    if (Cambiada(o.DotMatrix, b.DotMatrix, l.DotMatrix))
        EscribeBool(kPrint, QStringLiteral("DotMatrix"), o.DotMatrix);
    if (Cambiada(o.PerPage, b.PerPage, l.PerPage))
        EscribeBool(kPrint, QStringLiteral("PerPage"), o.PerPage);
    if (Cambiada(o.ManualFeed, b.ManualFeed, l.ManualFeed))
        EscribeBool(kPrint, QStringLiteral("ManualFeed"), o.ManualFeed);
    if (Cambiada(o.QuestionsPerPage, b.QuestionsPerPage, l.QuestionsPerPage))
        Escribe(kPrint, QStringLiteral("QuestionsPerPage"), o.QuestionsPerPage);
    // Both numbers form one value: a change in either rewrites the whole text.
    if (Cambiada(o.TestEnc1, b.TestEnc1, l.TestEnc1))
        EscribeParOpcion(kPrint, QStringLiteral("TestEnc1"), o.TestEnc1.a, o.TestEnc1.b);
    if (Cambiada(o.TestEnc2, b.TestEnc2, l.TestEnc2))
        EscribeParOpcion(kPrint, QStringLiteral("TestEnc2"), o.TestEnc2.a, o.TestEnc2.b);
    if (Cambiada(o.CorrEnc, b.CorrEnc, l.CorrEnc))
        EscribeParOpcion(kPrint, QStringLiteral("CorrEnc"), o.CorrEnc.a, o.CorrEnc.b);

    if (Cambiada(o.Nombre, b.Nombre, l.Nombre))
        Escribe(kCreador, QStringLiteral("Nombre"), o.Nombre);
    if (Cambiada(o.Dir, b.Dir, l.Dir))
        Escribe(kCreador, QStringLiteral("Dir"), o.Dir);
    if (Cambiada(o.Pob, b.Pob, l.Pob))
        Escribe(kCreador, QStringLiteral("Pob"), o.Pob);
    if (Cambiada(o.CP, b.CP, l.CP))
        EscribeNumero(kCreador, QStringLiteral("CP"), o.CP);
    if (Cambiada(o.Prov, b.Prov, l.Prov))
        EscribeNumero(kCreador, QStringLiteral("Prov"), o.Prov);
    if (Cambiada(o.Pais, b.Pais, l.Pais))
        Escribe(kCreador, QStringLiteral("Pais"), o.Pais);
    if (Cambiada(o.Tlf, b.Tlf, l.Tlf))
        Escribe(kCreador, QStringLiteral("Tlf"), o.Tlf);
    if (Cambiada(o.Fax, b.Fax, l.Fax))
        Escribe(kCreador, QStringLiteral("Fax"), o.Fax);
    if (Cambiada(o.Web, b.Web, l.Web))
        Escribe(kCreador, QStringLiteral("Web"), o.Web);
    if (Cambiada(o.Email, b.Email, l.Email))
        Escribe(kCreador, QStringLiteral("Email"), o.Email);
    if (Cambiada(o.Cod, b.Cod, l.Cod))
        EscribeNumero(kCreador, QStringLiteral("Cod"), o.Cod);

    if (Cambiada(o.ActivarCursos, b.ActivarCursos, l.ActivarCursos))
        EscribeBool(kCursos, QStringLiteral("ActivarCursos"), o.ActivarCursos);
    if (Cambiada(o.CursoInicioMes, b.CursoInicioMes, l.CursoInicioMes))
        EscribeNumero(kCursos, QStringLiteral("CursoInicioMes"), o.CursoInicioMes);
    if (Cambiada(o.CursoInicioDia, b.CursoInicioDia, l.CursoInicioDia))
        EscribeNumero(kCursos, QStringLiteral("CursoInicioDia"), o.CursoInicioDia);

    // What memory holds with this program's changes in and the save still to come. Whatever
    // differs from it afterwards was merged in by SaveIniFile.
    const ValoresOpciones escritas = LeeValoresOpciones();
    const std::int16_t r = IniFilePlus::SaveIniFile();
    // The save took in what other programs wrote meanwhile: the values follow
    // it, so that a later save does not take it for a change made here.
    // The start-only ones go to the settings for the next start: the program
    // stays on the database and folders it started with.
    if (r == 0) {
        TomaLosAjenos(o, escritas, LeeValoresOpciones());
        ValoresLeidos() = o;
        // The assignment below overwrites the start-only fields too; this copy is what the loop
        // restores them from.
        ValoresOpciones siguen = enUso;
        enUso = o;
        ParaLosDeReinicio([&](auto campo) {
            AlReiniciar().*campo = o.*campo;
            enUso.*campo = siguen.*campo;
        });
        // Copied after the loop, so it equals Opciones() in every field. Taken before it, it would
        // hold the next start's values, and the next synchronisation would take the ones in use
        // for a new assignment and undo the setting just saved.
        EnUsoLeidos() = enUso;
    }
    return r;
}

// Saves and, on failure, tells the user why under the given title. The false comes after the
// message, with the values still in Opciones().
bool GuardaOpcionesOAvisa(const QString& titulo)
{
    if (GuardaOpciones() == 0)
        return true;
    Mensaje(Globales::Consts(49) + QStringLiteral("\n\n") + IniFilePlus::TextoFalloGuardado(), EstiloMsg::Exclamacion,
            titulo);
    return false;
}
