// The element list of a package being written, and the resolution of what
// its items need: a group its programme's folders, a folder its tests, a
// test its questions, a question its picture, text and video, a book its
// chapters, a chapter its pages, and content their creators.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "runtime/cLista.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The key fills the high half and the type the low half, so one set can tell key 5 of type 2
// (0x0000000500000002) from key 2 of type 5. Going through quint32 first keeps a negative value
// from spreading its sign over the other half.
quint64 Par(std::int32_t clave, std::int32_t tipo)
{
    return (quint64(quint32(clave)) << 32) | quint32(tipo);
}
} // namespace

// The type code is the position in the table of counters, so the table's order is tied to the
// codes: code 0 counts in NumPreguntas, code 11 in NumTiposTest. A code outside 0 to 11 is listed
// but not counted.
void cPackage::CuentaElemento(std::int32_t tipo)
{
    static std::int32_t ContadoresPaquete::*const contadores[] = {
        &ContadoresPaquete::NumPreguntas, &ContadoresPaquete::NumImagenes,  &ContadoresPaquete::NumTextos,
        &ContadoresPaquete::NumTests,     &ContadoresPaquete::NumCreadores, &ContadoresPaquete::NumCarpetas,
        &ContadoresPaquete::NumCorrectores, &ContadoresPaquete::NumLibros,  &ContadoresPaquete::NumCapitulos,
        &ContadoresPaquete::NumPaginas,   &ContadoresPaquete::NumVideos,    &ContadoresPaquete::NumTiposTest,
    };
    if (tipo >= 0 && tipo < std::int32_t(std::size(contadores)))
        ++(contadores_.*contadores[tipo]);
}

// The way in for whatever a dependency brings. A key of 0 is a reference to nothing and is
// dropped, and so is a pair already listed; callers can therefore pass a field's value straight
// in, and a creator shared by fifty questions is listed and counted once.
void cPackage::Añadir(std::int32_t clave, std::int32_t tipo)
{
    if (clave == 0 || vistos_.contains(Par(clave, tipo)))
        return;
    vistos_.insert(Par(clave, tipo));
    elementos_.push_back({clave, tipo});
    CuentaElemento(tipo);
}

// The list is taken as given, with no test for 0 or for repeats. The pairs still go into vistos_,
// so that a later Añadir of the same item finds it there.
void cPackage::AñadirLista(const cItemList& lista, std::int16_t tipoPredeterminado)
{
    for (std::int32_t i = 0; i < lista.ListCount(); ++i) {
        // An item whose own type is 0 takes the caller's default.
        const std::int32_t tipo = lista.ItemType(i) != 0 ? lista.ItemType(i) : tipoPredeterminado;
        elementos_.push_back({lista.ItemData(i), tipo});
        vistos_.insert(Par(lista.ItemData(i), tipo));
        CuentaElemento(tipo);
    }
}

// Position 0 is skipped: with n = 5 and arrays of four elements, positions 1 to 3 are taken. As in
// AñadirLista, nothing is tested for repeats.
void cPackage::AñadirArray(std::int32_t n, const std::vector<std::int32_t>& claves,
                            const std::vector<std::int16_t>& tipos)
{
    // Positions from 1, as the caller fills them; what the arrays lack is not read.
    for (std::int32_t i = 1; i <= n && std::size_t(i) < claves.size() && std::size_t(i) < tipos.size(); ++i) {
        elementos_.push_back({claves[i], tipos[i]});
        vistos_.insert(Par(claves[i], tipos[i]));
        CuentaElemento(tipos[i]);
    }
}

// Unlike the other two list forms this one goes through Añadir, so a repeated book or a key of 0
// is left out.
void cPackage::AñadirLibros(const cItemList& lista)
{
    for (std::int32_t i = 0; i < lista.ListCount(); ++i)
        Añadir(lista.ItemData(i), TipoElem::Libro);
}

// --- Dependencies ---------------------------------------------------------------

namespace {

// Walks the element list one type at a time while the callbacks make it grow, and keeps the
// progress total in step with that growth.
struct Visita {
    cPackage& p;
    std::int32_t añadidos = 0; // added to the progress total, twice per element

    // Runs an element step: each element of the code listed when it starts.
    void Paso(const QString& nombre, std::int32_t tipo, bool avanza,
              const std::function<void(std::int32_t clave)>& añade)
    {
        p.Operacion = nombre;
        // The length is fixed before the loop: what the callbacks append is left for the step of
        // its own type, which has to run later to see it.
        const std::size_t n = p.Elementos().size();
        for (std::size_t i = 0; i < n; ++i) {
            // A copy, since the callback appends to the same list and may move its storage.
            const ElementoPaquete e = p.Elementos()[i];
            if (e.tipo != tipo)
                continue;
            const std::size_t antes = p.Elementos().size();
            p.Atrapa([&] { añade(e.clave); });
            // Twice, because an element advances the bar once when it is resolved and once when it
            // is exported. A test that brings a new creator and three new questions lists four
            // elements and adds 8.
            añadidos += 2 * std::int32_t(p.Elementos().size() - antes);
            if (avanza)
                p.AvanzaEstado();
        }
    }
};

// Every row of a query on the main database, its column as a key.
void AñadeFilas(cPackage& p, const QString& sql, const QString& columna, std::int32_t tipo)
{
    // A query without rows adds nothing; zeros and repeats among the rows are dropped by Añadir.
    auto rs = BD().OpenRecordset(sql);
    while (!rs->Eof()) {
        p.Añadir(VarToLong(rs->Fields(columna)->Value()), tipo);
        rs->MoveNext();
    }
    rs->CloseEx();
}

QString N(std::int32_t n)
{
    return QString::number(n);
}

} // namespace

// The steps below run from container to content, and that order is what makes one pass enough:
// folder 7 lists test 12, the tests step then lists question 40, and the questions step its
// picture, whose creator comes from the pictures step. A step moved before the one that feeds it
// would miss the elements added afterwards.
void cPackage::Dependencias()
{
    MuestraEstado(TextoPaquete(TextoPaq::Exportar), TextoPaquete(TextoPaq::Resolviendo), NumElementos());
    Visita v{*this};
    // Starts from the total already on show, so what is found from here on is added to the
    // elements chosen by the user.
    v.añadidos = maximoEstado_;
    const std::int32_t o = opciones_;
    const VersionPaquete& ver = version_;
    auto bit = [o](std::int32_t b) { return (o & b) != 0; };
    const QString ap = QStringLiteral("select * from ");

    // The package's own group is not an element of the list, so its folders are read here
    // directly, outside Visita::Paso, and the total is adjusted by hand.
    auto programa = [&] {
        if (!(ver.DesdeDe(13) && grupo_ != 0 && bit(OpcionPaq::Programa)))
            return;
        Operacion = QStringLiteral("DependenciasPrograma");
        const std::size_t antes = elementos_.size();
        Atrapa([&] {
            auto rs = BD().OpenRecordset(ap + QStringLiteral("Programa where Grupo = ") + N(grupo_) + u';');
            while (!rs->Eof()) {
                if (!bit(OpcionPaq::SinDepPrograma))
                    Añadir(VarToLong(rs->Fields(QStringLiteral("Carpeta"))->Value()), TipoElem::Carpeta);
                rs->MoveNext();
            }
        });
        v.añadidos += 2 * std::int32_t(elementos_.size() - antes);
    };
    // Groups that are elements of the list give their folders. It is the one element step that
    // does not advance the bar.
    auto grupos = [&] {
        v.Paso(QStringLiteral("DependenciasGrupos"), TipoElem::Grupo, false, [&](std::int32_t k) {
            AñadeFilas(*this, ap + QStringLiteral("Programa where Grupo = ") + N(k) + u';', QStringLiteral("Carpeta"),
                       TipoElem::Carpeta);
        });
    };
    auto carpetas = [&] {
        v.Paso(QStringLiteral("DependenciasCarpetas"), TipoElem::Carpeta, true, [&](std::int32_t k) {
            // The option is tested inside the callback, not around the step, so that the bar still
            // advances for each folder when its tests are not wanted.
            if (!bit(OpcionPaq::SinDepCarpetas))
                AñadeFilas(*this, ap + QStringLiteral("TestCarpeta where Carpeta = ") + N(k) + u';',
                           QStringLiteral("Test"), TipoElem::Test);
        });
    };
    const bool conAlumno = ver.DesdeDe(11) && alumno_ != 0 && bit(OpcionPaq::Historial);
    // Review tests are those the generator files under "/Repaso/" itself;
    // the old level names of a test are not kept up to date.
    auto testsRepaso = [&] {
        // Must run before tests(), which then finds the creators and questions of the review tests
        // added here.
        if (!conAlumno || bit(OpcionPaq::SinDepTests))
            return;
        Operacion = QStringLiteral("DependenciasTestsRepaso");
        const std::size_t antes = elementos_.size();
        Atrapa([&] {
            // The name goes in as a quoted literal: an apostrophe in it is
            // part of the name.
            const std::int32_t repaso = IndiceCategoria(QStringLiteral("/Repaso/"));
            // An index of 0 means there is no such category, hence no review tests.
            if (repaso == 0)
                return;
            const QString nombre = CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), alumno_);
            // The title has to begin with the name, a space and a bracket, which is why the length
            // is the name's plus 2. For "Ana" the first 5 characters are compared with "Ana (":
            // "Ana (3)" matches, "Anabel (3)" does not.
            const QString sql = ap + QStringLiteral("Tests where Categ = ") + N(repaso) + QStringLiteral(" and left(Titulo,")
                                + N(nombre.size() + 2) + QStringLiteral(") = ") + BD().Cita(nombre + QStringLiteral(" ("))
                                + u';';
            AñadeFilas(*this, sql, QStringLiteral("Index"), TipoElem::Test);
        });
        v.añadidos += 2 * std::int32_t(elementos_.size() - antes);
    };
    auto tests = [&] {
        v.Paso(QStringLiteral("DependenciasTests"), TipoElem::Test, true, [&](std::int32_t k) {
            // The creator is added before the option is looked at: leaving out a test's questions
            // does not leave out who made it.
            Añadir(CampoLong(QStringLiteral("Tests"), QStringLiteral("Creador"), k), TipoElem::Creador);
            if (!bit(OpcionPaq::SinDepTests))
                AñadeFilas(*this, ap + QStringLiteral("PregTest where Test = ") + N(k) + u';', QStringLiteral("Preg"),
                           TipoElem::Pregunta);
        });
    };
    auto preguntas = [&] {
        v.Paso(QStringLiteral("DependenciasPreguntas"), TipoElem::Pregunta, true, [&](std::int32_t k) {
            const QString t = QStringLiteral("Preguntas");
            Añadir(CampoLong(t, QStringLiteral("Creador"), k), TipoElem::Creador);
            // With this option the question keeps its creator but brings no picture, text or
            // video. Without it, pictures and videos can still be refused separately, by their own
            // options.
            if (bit(OpcionPaq::SinDepPreguntas))
                return;
            if (!bit(OpcionPaq::SinImagenes))
                Añadir(CampoLong(t, QStringLiteral("Img"), k), TipoElem::Imagen);
            Añadir(CampoLong(t, QStringLiteral("Tema"), k), TipoElem::Texto);
            if (!bit(OpcionPaq::SinVideos))
                Añadir(CampoLong(t, QStringLiteral("Vid"), k), TipoElem::Video);
        });
    };
    // For types whose sole dependency is their creator: the callback reads that one field from the
    // table given.
    auto creadorDe = [&](const char* paso, std::int32_t tipo, const char* tabla) {
        v.Paso(QString::fromUtf8(paso), tipo, true, [&](std::int32_t k) {
            Añadir(CampoLong(QString::fromUtf8(tabla), QStringLiteral("Creador"), k), TipoElem::Creador);
        });
    };
    // Lists the review tests that have a row for this student in TestAlum. It runs after tests(),
    // so a test first listed here does not go through that step.
    auto historial = [&] {
        if (!conAlumno)
            return;
        Operacion = QStringLiteral("DependenciasHistorial");
        Atrapa([&] {
            const std::int32_t repaso = IndiceCategoria(QStringLiteral("/Repaso/"));
            if (repaso == 0)
                return;
            auto rs = BD().OpenRecordset(QStringLiteral("select * from Tests, TestAlum where Alumno = ") + N(alumno_)
                                         + QStringLiteral(" and Test = Tests.Index and Tests.Categ = ") + N(repaso)
                                         + u';');
            while (!rs->Eof()) {
                const std::size_t antes = elementos_.size();
                Añadir(VarToLong(rs->Fields(QStringLiteral("Tests.Index"))->Value()), TipoElem::Test);
                // Once and not twice, as the tests step is already over for these.
                v.añadidos += std::int32_t(elementos_.size() - antes);
                AvanzaEstado();
                rs->MoveNext();
            }
        });
    };
    // Books list chapters and chapters list pages, so the three steps keep this order. The files
    // come last because they are gathered from the chapters then in the list.
    auto libros = [&] {
        v.Paso(QStringLiteral("DependenciasLibros"), TipoElem::Libro, true, [&](std::int32_t k) {
            Añadir(CampoLong(QStringLiteral("Libros"), QStringLiteral("Creador"), k), TipoElem::Creador);
            if (!bit(OpcionPaq::SinDepLibros))
                AñadeFilas(*this, ap + QStringLiteral("Capitulos where Libro = ") + N(k) + u';', QStringLiteral("Index"),
                           TipoElem::Capitulo);
        });
        v.Paso(QStringLiteral("DependenciasCapitulos"), TipoElem::Capitulo, true, [&](std::int32_t k) {
            Añadir(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Creador"), k), TipoElem::Creador);
            if (!bit(OpcionPaq::SinDepCapitulos))
                AñadeFilas(*this, ap + QStringLiteral("Paginas where Capitulo = ") + N(k) + u';',
                           QStringLiteral("Index"), TipoElem::Pagina);
        });
        creadorDe("DependenciasPaginas", TipoElem::Pagina, "Paginas");
        ReuneArchivosCapitulos();
    };

    switch (tipoPaquete_) {
    case TipoPaq::General:
    case TipoPaq::Alumno:
        programa();
        grupos();
        carpetas();
        // Ahead of tests() for the student package, while the history follows the other steps.
        if (tipoPaquete_ == TipoPaq::Alumno)
            testsRepaso();
        tests();
        preguntas();
        creadorDe("DependenciasImagenes", TipoElem::Imagen, "Imagenes");
        creadorDe("DependenciasTextos", TipoElem::Texto, "Textos");
        if (tipoPaquete_ == TipoPaq::Alumno)
            historial();
        // In these two kinds books travel from version 12 on; the book package takes them whatever
        // its version.
        if (ver.DesdeDe(12))
            libros();
        break;
    case TipoPaq::Libro:
        libros();
        break;
    default:
        // For a kind without dependencies neither the total nor the operation's name is touched.
        return;
    }
    Operacion.clear();
    // Creators were counted twice like the rest, but no step here visits them, so one of the two
    // advances is taken off: with 20 counted and 3 creators the maximum is 17.
    FijaMaximoEstado(v.añadidos - contadores_.NumCreadores);
}

// --- The files of the chapters ---------------------------------------------------

void cPackage::ReuneArchivosCapitulos()
{
    // The passes depend on each other. Folders are gathered for the whole set of chapters first,
    // so that nested ones are merged before the disk is walked; the loose files of pages come
    // after the expansion, when Archivos holds file paths and a file already brought by its folder
    // can be recognised.
    for (std::size_t i = 0; i < elementos_.size(); ++i)
        if (elementos_[i].tipo == TipoElem::Capitulo)
            AnotaCarpetaCapitulo(elementos_[i].clave);
    ExpandeCarpetasArchivos();
    for (std::size_t i = 0; i < elementos_.size(); ++i)
        if (elementos_[i].tipo == TipoElem::Capitulo)
            AnotaArchivosPaginas(elementos_[i].clave);
}

// A page whose file lies away from the folder of its chapter's first page
// would arrive without it and could not be shown on the other computer:
// its own file travels too.
void cPackage::AnotaArchivosPaginas(std::int32_t capitulo)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Paginas where Capitulo = ") + QString::number(capitulo)
                                 + QStringLiteral(" order by Num;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString url = VarToStr(rs->Fields(QStringLiteral("URL"))->Value());
        // A web address or a blank one has no file to bring.
        if (url.contains(QLatin1String("://")) || url.trimmed().isEmpty())
            continue;
        const QString archivo = RutaAbsoluta(RutaNativa(url), entorno_.carpetaLibros);
        // A path that did not become absolute, or that names no existing file, is passed over
        // without an error. Find gives a negative position when the path is not in the list.
        if (archivo.startsWith(u'/') && QFileInfo(archivo).isFile() && Archivos.Find(archivo) < 0)
            Archivos.AddItem(archivo, 0);
    }
    rs->CloseEx();
}

void cPackage::AnotaCarpetaCapitulo(std::int32_t capitulo)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Paginas where Capitulo = ") + QString::number(capitulo)
                                 + QStringLiteral(" order by Num;"));
    // The first page by Num decides for the chapter; a chapter without pages adds nothing.
    if (!rs->Eof()) {
        const QString url = VarToStr(rs->Fields(QStringLiteral("URL"))->Value());
        // A page on the web has no files; one with no folder part brings
        // its own file only, not the whole books folder.
        const QString carpeta = CarpetaPadre(url);
        if (!url.contains(QLatin1String("://")) && !url.trimmed().isEmpty()) {
            if (!carpeta.isEmpty()) {
                AgregaCarpetaArchivos(carpeta);
            } else {
                // A bare name such as "intro.htm" is taken to lie in the books folder.
                const QString archivo = RutaAbsoluta(url, entorno_.carpetaLibros);
                if (Archivos.Find(archivo) < 0)
                    Archivos.AddItem(archivo, 0);
            }
        }
    }
    rs->CloseEx();
}

namespace {
// True for what lies inside the folder, not for the folder itself. The separator is required after
// the prefix: "Uno/a.htm" is inside "Uno", "Unobis/a.htm" is not. The size test comes first
// because it makes the index used for the separator valid.
bool EmpiezaPorCarpeta(const QString& texto, const QString& carpeta)
{
    return texto.size() > carpeta.size() && texto.startsWith(carpeta, Qt::CaseInsensitive)
           && (texto[carpeta.size()] == u'/' || texto[carpeta.size()] == u'\\');
}
} // namespace

// Keeps the listed folders free of nesting. With "A/B/C" and "A/D" listed, adding "A/B" removes
// "A/B/C"; adding "A/B/E" after that changes nothing, as "A/B" already covers it.
void cPackage::AgregaCarpetaArchivos(QString carpeta)
{
    const QString& libros = entorno_.carpetaLibros;
    // Folders under the books folder are held relative to it, so that one folder written in both
    // forms is compared as the same text.
    if (!libros.isEmpty() && carpeta.startsWith(libros, Qt::CaseInsensitive))
        carpeta = RutaRelativa(carpeta, libros);
    if (Archivos.Find(carpeta) >= 0)
        return;
    // A folder inside one already listed comes with it; listed again its
    // files would travel twice.
    for (std::int32_t i = 0; i < Archivos.ListCount(); ++i)
        if (Archivos.ItemData(i) == 1 && EmpiezaPorCarpeta(carpeta, Archivos.List(i)))
            return;
    // The new folder takes over the entries inside it. Going backwards, a removal does not shift
    // the positions still to be looked at.
    for (std::int32_t i = Archivos.ListCount() - 1; i >= 0; --i)
        if (EmpiezaPorCarpeta(Archivos.List(i), carpeta))
            Archivos.RemoveItem(i);
    // The item data tells the kinds of entry apart: 1 is a folder still to be expanded, 0 a file.
    Archivos.AddItem(carpeta, 1);
}

// Replaces the folders by their files without recursion, using the list itself as the queue. A
// folder holding "a.txt" and "sub" puts both in the list and is removed; "sub" is expanded when
// its turn comes, and at the end no folder entries are left.
void cPackage::ExpandeCarpetasArchivos()
{
    std::int32_t i = 0;
    while (i < Archivos.ListCount()) {
        if (Archivos.ItemData(i) != 1) {
            ++i;
            continue;
        }
        const QString texto = RutaNativa(Archivos.List(i));
        const QString carpeta = texto.startsWith(u'/') ? texto : RutaAbsoluta(texto, entorno_.carpetaLibros);
        // A folder that does not exist or cannot be read gives no entries and so just drops out of
        // the list. Sorting by name makes the order of the files repeatable.
        const QFileInfoList entradas =
            QDir(carpeta).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& e : entradas) {
            // A link to a folder could lead back up the tree: only real folders are walked.
            if (e.isDir() && (e.isSymLink() || e.fileName().startsWith(u'.')))
                continue;
            Archivos.AddItem(UneRuta(carpeta, e.fileName()), e.isDir() ? 1 : 0);
        }
        // The index stays where it is, since the next entry has moved into this place. This counts
        // on AddItem having left the folder at position i.
        Archivos.RemoveItem(i);
    }
}

// The map is ordered by key, so the lines come out by type code.
QStringList cPackage::LineasResumen() const
{
    const QStringList nombres = TextoPaquete(TextoPaq::NombresTipos).split(u'|');
    QStringList lineas;
    for (auto i = ResumenImportacion.cbegin(); i != ResumenImportacion.cend(); ++i) {
        const CuentaImportacion& c = i.value();
        // The names are one text split at the bars, with the type code as position; a code beyond
        // them is shown as its number instead of losing the line.
        const QString nombre = i.key() >= 0 && i.key() < nombres.size() ? nombres[i.key()] : QString::number(i.key());
        lineas << TextoPaquete(TextoPaq::Resumen)
                      .arg(nombre)
                      .arg(c.añadidos)
                      .arg(c.reemplazados)
                      .arg(c.conservados)
                      .arg(c.omitidos);
    }
    // ImportarPaquete sets DetenidaEn when the import is stopped, either to the step about to
    // begin or to the one during which the stop was asked for. It stays last, after the counts.
    if (!DetenidaEn.isEmpty())
        lineas << TextoPaquete(TextoPaq::Detenida).arg(NombrePaso(DetenidaEn, false));
    return lineas;
}
