// A general package of a bank of 10,000 questions, 1,000 tests of ten
// questions, 500 pictures with their files and 50 categories, and of a bank
// ten times that: exported (package database, files, container) and imported
// into an empty database, against the bare work in the same run: the same
// rows moved between the two SQLite files in sets (ATTACH and INSERT ...
// SELECT), the texts scrambled and unscrambled by the package's own functions
// registered with the engine, the picture files copied by the kernel, and the
// container library packing and unpacking the same folder; the import's floor
// also checks the package database beside the copy and removes what it
// unpacked, as the program must. Goals: each within 2x; the peak memory of
// each side, measured in a child process of its own, within 2x of the
// floor's plus 50 MB; the growth from the small bank to the large one no
// worse than the floor's.
#include "CifradoPaquete.h"
#include "Pareado.h"
#include "PicoMemoria.h"
#include "data/ControlVersiones.h"
#include "data/Contexto.h"
#include "data/DialectoSQLite.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/ControladoresContenido.h"
#include "package/PlantillaPaquete.h"
#include "package/archivo/cVPK.h"
#include "package/cPackage.h"
#include "runtime/Claves.h"
#include "runtime/Seguridad.h"
#include "tests/calificacion/Calificacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace {

// The bank's size, as a multiple of the small one.
struct Tamaño {
    // Two sizes are measured: 1 gives 10,000 questions and the name "10k preguntas", 10 gives
    // 100,000 and "100k preguntas". The four counts grow together, so the share of pictures and
    // tests per question stays the same at both sizes.
    int veces;
    int preguntas() const { return 10000 * veces; }
    int tests() const { return 1000 * veces; }
    int imagenes() const { return 500 * veces; }
    int categorias() const { return 50 * veces; }
    std::string Nombre() const { return std::to_string(10 * veces) + "k preguntas"; }
};
constexpr int kPregsPorTest = 10;
constexpr int kCreador = 7;
// Used twice: as the title the program's package is created with, and as the text the floor's
// scrambling key is made from.
const QString kTitulo = QStringLiteral("Banco de preguntas");

// The expected code is a parameter because SQLite's success differs by call: SQLITE_OK for
// prepare, reset and exec, SQLITE_DONE for a finished step. The engine's message is printed first,
// since Exige is handed just the fixed text.
void Ok(sqlite3* db, int rc, int esperado, const char* que)
{
    if (rc != esperado)
        std::fprintf(stderr, "%s: %s\n", que, db ? sqlite3_errmsg(db) : "");
    pareado::Exige(rc == esperado, que);
}

// Owns one prepared statement and finalizes it when it goes out of scope, so a Sentencia must end
// before its connection is closed. Columns are read from 0, parameters are bound from 1.
struct Sentencia {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    Sentencia(sqlite3* db, const char* sql) : db(db) { Ok(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK, sql); }
    ~Sentencia() { sqlite3_finalize(st); }
    // False ends a reading loop, and also tells a caller that expects one row that there was none.
    bool Fila() { return sqlite3_step(st) == SQLITE_ROW; }
    // For statements that return no rows. The reset lets the same statement run again; bound
    // values survive it, which is why the filling loops bind each parameter anew for each row.
    void Paso()
    {
        Ok(db, sqlite3_step(st), SQLITE_DONE, "paso");
        Ok(db, sqlite3_reset(st), SQLITE_OK, "reset");
    }
    // A NULL column comes back as a null pointer with zero bytes, which makes an empty QString.
    QString Texto(int c) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
    int Entero(int c) const { return sqlite3_column_int(st, c); }
    void Pon(int i, const QString& t)
    {
        const QByteArray b = t.toUtf8();
        // SQLITE_TRANSIENT makes the engine take its own copy: the UTF-8 bytes die when this
        // method returns, before the statement is stepped.
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void Pon(int i, int n) { sqlite3_bind_int(st, i, n); }
};

void Ejecuta(sqlite3* db, const char* sql)
{
    Ok(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK, sql);
}

sqlite3* Abre(const QString& ruta)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database that
    // would fail later for want of its tables.
    Ok(db, sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK,
       "open");
    // Functions registered with SQLite belong to one connection, so each connection opened here
    // gets them again.
    RegistraFuncionesAccess(db);
    return db;
}

void Adjunta(sqlite3* db, const QString& ruta, const char* como)
{
    // The path is pasted between single quotes, so it must not contain one. The name in como is
    // the prefix the queries then use: m for the bank, p for the package.
    const QByteArray sql = "attach database '" + QFile::encodeName(ruta) + "' as " + como;
    Ejecuta(db, sql.constData());
}

void CopiaArchivo(const QString& de, const QString& a)
{
    // QFile::copy refuses to overwrite, so the file of an earlier round is removed first; there
    // being none to remove is normal.
    QFile::remove(a);
    pareado::Exige(QFile::copy(de, a), "copiar un archivo");
}

// A bank is a folder with its source database, an empty database, the package template and the
// pictures. The process that builds it owns the folder through temporal; a child that opens it by
// path leaves temporal null, so its end does not delete what the parent still uses.
struct Banco {
    std::unique_ptr<QTemporaryDir> temporal;
    QString raiz, bd, vacia, plantillas, imagenes;
    Tamaño t;

    QString Ruta(const QString& nombre) const { return raiz + u'/' + nombre; }

    // With existente, the bank an earlier process built there (the child
    // that measures memory); else a new one in a folder of its own.
    explicit Banco(Tamaño tamaño, const QString& existente = {}) : t(tamaño)
    {
        // The counts come from the size passed in, not from what the folder holds, so a child must
        // be given the same multiple the bank was built with.
        if (existente.isEmpty()) {
            temporal = std::make_unique<QTemporaryDir>();
            raiz = temporal->path();
            // Kept, for profiling one side alone: paquete_bench --pico lado veces carpeta.
            if (std::getenv("VELMORA_BENCH_CONSERVA")) {
                temporal->setAutoRemove(false);
                std::fprintf(stderr, "banco de %d0k preguntas en %s\n", t.veces, qPrintable(raiz));
            }
        } else {
            raiz = existente;
        }
        bd = Ruta(QStringLiteral("A.mdb"));
        vacia = Ruta(QStringLiteral("Vacia.mdb"));
        plantillas = Ruta(QStringLiteral("Plantillas"));
        imagenes = Ruta(QStringLiteral("ImagenesA"));
        if (existente.isEmpty())
            Construye();
    }

    void Construye()
    {
        // The empty database is finished first and then copied as the source bank, so both have
        // the same schema and version before the rows go in. The row numbers are fixed, with no
        // random data, so each build of a size holds the same content.
        const int categorias = t.categorias(), numImagenes = t.imagenes(), preguntas = t.preguntas(),
                  tests = t.tests();
        QDir().mkpath(plantillas);
        QDir().mkpath(imagenes);
        // The build's own path: a relative __FILE__ named it only from the build folder.
        const QString sql = QStringLiteral(VELMORA_SQL_PAQUETE);
        EscribePlantillaPaqueteDesde(sql, plantillas + QStringLiteral("/Exportar.mdb"));
        EscribePlantillaSQLite(vacia);
        {
            // The block closes this database before CopiaArchivo copies its file further down.
            cDatabase b;
            b.OpenMDB(vacia);
            Contexto& c = ContextoDatos();
            c = Contexto{};
            c.bd = &b;
            c.hashContraseña = [](QString& s) { return HashContraseña(s); };
            InstalaCalificacion();
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
            // The global context holds a raw pointer to b, so it is cleared before b goes out of
            // scope.
            c = Contexto{};
        }
        CopiaArchivo(vacia, bd);
        sqlite3* db = Abre(bd);
        // One transaction for the whole filling; otherwise SQLite would commit each of the many
        // inserts by itself.
        Ejecuta(db, "begin;");
        // The number of the root category, which hides the member raiz, the folder's path, for the
        // rest of this method.
        int raiz = 0;
        {
            Sentencia s(db, "select \"Index\" from Categs2 where Nombre = 'Preguntas'");
            pareado::Exige(s.Fila(), "la categoría de las preguntas");
            raiz = s.Entero(0);
        }
        {
            // The categories are numbered from 100: 100 to 149 in the small bank, 100 to 599 in
            // the large one. ExportaBase picks them out by that lower limit, so the two must
            // change together.
            Sentencia s(db, "insert into Categs2 (\"Index\", Madre, Nombre, Descrip) values (?, ?, ?, '')");
            for (int i = 0; i < categorias; ++i) {
                s.Pon(1, 100 + i);
                s.Pon(2, raiz);
                s.Pon(3, QStringLiteral("Tema %1").arg(i));
                s.Paso();
            }
        }
        {
            Sentencia s(db, "insert into Imagenes (\"Index\", Creador, Cod, Categ, Arch, \"Desc\") values (?, ?, ?, 0, ?, ?)");
            QByteArray bytes(2048, Qt::Uninitialized);
            for (int i = 1; i <= numImagenes; ++i) {
                const QString nombre = QStringLiteral("img%1.png").arg(i);
                // A fixed pattern in place of a real picture: in picture 1, byte 0 is 31, byte 1
                // is 38, byte 32 is 255, and byte 33 wraps round to 6. It fills all 2048 bytes,
                // which were left uninitialized above.
                for (int k = 0; k < bytes.size(); ++k)
                    bytes[k] = char((i * 31 + k * 7) & 0xFF);
                QFile f(QDir(imagenes).filePath(nombre));
                pareado::Exige(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), "escribir una imagen");
                s.Pon(1, i);
                s.Pon(2, kCreador);
                s.Pon(3, i);
                s.Pon(4, nombre);
                s.Pon(5, QStringLiteral("Imagen número %1").arg(i));
                s.Paso();
            }
        }
        {
            Sentencia s(db, "insert into Preguntas (\"Index\", Creador, Cod, Categ, Nivel, NumResp, Correcta, Preg, "
                            "Resp1, Resp2, Resp3, Img, Tema, Vid, Pag, MultiResp) "
                            "values (?, ?, ?, ?, 1, 3, 2, ?, ?, ?, ?, ?, 0, 0, 0, 0)");
            for (int i = 1; i <= preguntas; ++i) {
                s.Pon(1, i);
                s.Pon(2, kCreador);
                s.Pon(3, i);
                // Spreads the questions evenly: question 50 goes to category 100 and question 51
                // to 101 in the small bank. Both sizes end with 200 questions in each category.
                s.Pon(4, 100 + i % categorias);
                s.Pon(5, QStringLiteral("¿Cuál es la respuesta correcta a la pregunta número %1 del banco?").arg(i));
                s.Pon(6, QStringLiteral("La primera respuesta de %1").arg(i));
                s.Pon(7, QStringLiteral("La segunda respuesta de %1").arg(i));
                s.Pon(8, QStringLiteral("La tercera respuesta de %1").arg(i));
                // Each picture is used by exactly one question: question 20 shows picture 1,
                // question 10,000 shows picture 500. The rest get 0, which matches no picture
                // because those are numbered from 1.
                s.Pon(9, i % 20 == 0 ? i / 20 : 0);
                s.Paso();
            }
        }
        {
            Sentencia t(db, "insert into Tests (\"Index\", Creador, Cod, Categ, Titulo, Autor, Nivel, MaxFallos, "
                            "MaxTiempo, FormNota, FormCorr, Bloques, Blancas, Supuesto) "
                            "values (?, ?, ?, 0, ?, 'Ana', 1, 3, 30, 'NumCorr', 'NumCorr > 5', '', 0, 0)");
            Sentencia p(db, "insert into PregTest (Test, Preg, NumPreg, Resp) values (?, ?, ?, 0)");
            for (int i = 1; i <= tests; ++i) {
                t.Pon(1, i);
                t.Pon(2, kCreador);
                t.Pon(3, i);
                t.Pon(4, QStringLiteral("Test %1").arg(i));
                t.Paso();
                for (int n = 1; n <= kPregsPorTest; ++n) {
                    p.Pon(1, i);
                    // Stays within 1 and the number of questions: test 1 starts with 1 + (37 +
                    // 101) = 139 and goes on with 240. The ten steps of 101 span 909, less than
                    // the bank, so no question repeats inside a test.
                    p.Pon(2, 1 + (i * 37 + n * 101) % preguntas);
                    p.Pon(3, n);
                    p.Paso();
                }
            }
        }
        Ejecuta(db, "commit;");
        sqlite3_close(db);
    }

    EntornoPaquete Entorno(const QString& imagenesDestino, const QString& trabajo) const
    {
        // An export passes the bank's own pictures as the image folder, an import an empty one to
        // be filled. Videos share that folder, as the bank has none. The own creator is 1 while
        // the content belongs to creator 7, so the package carries someone else's items.
        EntornoPaquete e;
        e.carpetaPlantillas = plantillas;
        e.carpetaImagenes = imagenesDestino;
        e.carpetaVideos = imagenesDestino;
        e.carpetaTrabajo = trabajo;
        e.carpetaDocumentos = raiz;
        e.carpetaBase = raiz;
        e.creadorPropio = 1;
        e.nombreCreadorPropio = QStringLiteral("Yo");
        return e;
    }
};

// The bank in use: each size is built once, when first measured.
Banco* gBanco = nullptr;

Banco& ElBanco()
{
    // Valid only after UsaBanco, or MidePico in the child, has set the pointer.
    return *gBanco;
}

void UsaBanco(int veces)
{
    // The banks live until the process ends, so the packages written by one benchmark are still
    // there for the next one of the same size; the temporary folders go when the map is destroyed.
    static std::map<int, std::unique_ptr<Banco>> bancos;
    auto& b = bancos[veces];
    if (!b)
        b = std::make_unique<Banco>(Tamaño{veces});
    gBanco = b.get();
}

// A fresh, empty folder inside the bench's own.
QString Limpia(const QString& nombre)
{
    const QString r = ElBanco().Ruta(nombre);
    // A plain file of the same name is removed too, since it would stop mkpath from creating the
    // folder. The callers clean before they start the clock, so this does not count in the time.
    QDir(r).removeRecursively();
    QFile::remove(r);
    QDir().mkpath(r);
    return r;
}

// --- The package object ---------------------------------------------------------

void Conecta(cDatabase& bd)
{
    // The context keeps the address of bd, not a copy, so the caller must reset the context before
    // bd is destroyed; both sides of the program do it just after their checks or their timing.
    Contexto& c = ContextoDatos();
    c = Contexto{};
    c.bd = &bd;
    c.hashContraseña = [](QString& s) { return HashContraseña(s); };
}

double ExportaSujeto(const QString& paquete)
{
    Banco& b = ElBanco();
    const QString trabajo = Limpia(QStringLiteral("trabajoS"));
    QFile::remove(paquete);
    cDatabase bd;
    bd.OpenMDB(b.bd);
    Conecta(bd);
    // The clock covers the package object's whole life, its destruction included, but not the
    // opening of the source database. The result is in seconds.
    const double s = pareado::Cronometra([&] {
        cPackage p(b.Entorno(b.imagenes, trabajo));
        p.Nuevo(TipoPaq::General, 2.4, kTitulo, trabajo);
        // Items are added by their index in the bank, which Construye numbered from 1 without gaps
        // in all three tables.
        for (int i = 1; i <= b.t.preguntas(); ++i)
            p.Añadir(i, TipoElem::Pregunta);
        for (int i = 1; i <= b.t.tests(); ++i)
            p.Añadir(i, TipoElem::Test);
        for (int i = 1; i <= b.t.imagenes(); ++i)
            p.Añadir(i, TipoElem::Imagen);
        p.Exportar();
        p.Comprimir(paquete, 0);
        pareado::Exige(p.Errores.ListCount() == 0, "la exportación");
        p.Cerrar();
    });
    ContextoDatos() = Contexto{};
    pareado::Exige(QFileInfo(paquete).size() > 0, "el paquete escrito");
    return s;
}

double ImportaSujeto(const QString& paquete)
{
    Banco& b = ElBanco();
    const QString destino = ElBanco().Ruta(QStringLiteral("BS.mdb"));
    // Each round starts from a new copy of the empty database, so an import never meets the rows
    // of the one before.
    CopiaArchivo(b.vacia, destino);
    const QString imagenes = Limpia(QStringLiteral("imagenesS"));
    const QString trabajo = Limpia(QStringLiteral("leidoS"));
    cDatabase bd;
    bd.OpenMDB(destino);
    Conecta(bd);
    const double s = pareado::Cronometra([&] {
        cPackage p(b.Entorno(imagenes, trabajo));
        p.Abrir(paquete);
        p.PreguntaReemplazo = false;
        p.Reemplazar = true;
        p.Importar();
        if (p.Errores.ListCount())
            std::fprintf(stderr, "%s\n", qPrintable(p.Errores.List(0)));
        pareado::Exige(p.Errores.ListCount() == 0, "la importación");
        p.Cerrar();
    });
    auto rs = bd.OpenRecordset(QStringLiteral("select count(*) from PregTest;"));
    // Counts the test lines outside the timed part: 10,000 for the small bank and 100,000 for the
    // large one. ImportaBase must reach the same number, which shows that both sides moved the
    // same lists.
    pareado::Exige(rs->Fields(0)->Value().toInt() == b.t.tests() * kPregsPorTest, "las listas importadas");
    rs.reset();
    ContextoDatos() = Contexto{};
    return s;
}

// --- The bare work: the rows moved in sets ------------------------------------
//
// The floor: ATTACH and INSERT ... SELECT, the scrambling done by functions
// registered with the engine, the files copied by the kernel, and the same
// container packing.

void RegistraCifrado(sqlite3* db)
{
    // Built once for the process and kept, so it outlives each connection that uses the functions
    // registered with it.
    static const cifrado::Clave clave(kTitulo);
    cifrado::Registra(db, clave);
}

// A file copied by the kernel into a new file.
void CopiaRapida(const QString& de, const QString& a)
{
    const int o = ::open(QFile::encodeName(de).constData(), O_RDONLY | O_CLOEXEC);
    const int d = ::open(QFile::encodeName(a).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pareado::Exige(o >= 0 && d >= 0, "abrir para copiar");
    // With null offsets the kernel advances both files' own positions, so each call goes on where
    // the last one stopped. One call may copy less than asked, up to 1 GiB, hence the loop; at the
    // end of the file it returns 0.
    for (ssize_t n; (n = ::copy_file_range(o, nullptr, d, nullptr, 1 << 30, 0)) > 0;) {
    }
    ::close(o);
    pareado::Exige(::close(d) == 0, "copiar un archivo");
}

// The files a column of the attached database names, copied between folders.
void CopiaArchivos(sqlite3* db, const char* sql, const QString& de, const QString& a)
{
    // The query gives the file name in its first column and may compute it: the export reads it as
    // it is, the import unscrambles it on the way.
    Sentencia r(db, sql);
    while (r.Fila()) {
        const QString arch = r.Texto(0);
        CopiaRapida(de + u'/' + arch, a + u'/' + arch);
    }
}

double ExportaBase(const QString& paquete)
{
    Banco& b = ElBanco();
    const QString trabajo = Limpia(QStringLiteral("trabajoB"));
    QFile::remove(paquete);
    return pareado::Cronometra([&] {
        const QString bdp = trabajo + QStringLiteral("/Exportar.mdb");
        CopiaRapida(b.plantillas + QStringLiteral("/Exportar.mdb"), bdp);
        sqlite3* db = Abre(bdp);
        RegistraCifrado(db);
        Adjunta(db, b.bd, "m");
        Ejecuta(db, "begin;");
        // Categories get their old index plus 1000 below the package's category 1: 100 becomes
        // 1100. The next insert adds the same 1000 to each question's category, so the two offsets
        // must agree.
        Ejecuta(db, "insert into Categs (\"Index\", Madre, Nombre, Descrip) select c.\"Index\" + 1000, 1, c.Nombre, '' "
                    "from m.Categs2 c where c.\"Index\" >= 100");
        // Indexes differ between databases, so the package names a picture by its creator and
        // code. The left join keeps the questions without a picture, whose two picture columns
        // stay null.
        Ejecuta(db, "insert into Preguntas (Cod, Creador, Categ, Nivel, NumResp, Correcta, Preg, Resp1, Resp2, Resp3, "
                    "Resp4, Resp5, Resp6, ImgCreador, ImgCod) select p.Cod, p.Creador, p.Categ + 1000, p.Nivel, "
                    "p.NumResp, cifranum(p.Correcta), cifra(p.Preg), cifra(p.Resp1), cifra(p.Resp2), cifra(p.Resp3), "
                    "cifra(p.Resp4), cifra(p.Resp5), cifra(p.Resp6), i.Creador, i.Cod from m.Preguntas p "
                    "left join m.Imagenes i on i.\"Index\" = p.Img order by p.\"Index\"");
        Ejecuta(db, "insert into Tests (Cod, Creador, Nivel, Titulo, Fecha, Autor, MaxFallos, MaxTiempo, FormNota, "
                    "FormCorr, Bloques, Blancas, Supuesto) select Cod, Creador, Nivel, cifra(Titulo), Fecha, Autor, "
                    "MaxFallos, MaxTiempo, FormNota, FormCorr, Bloques, Blancas, Supuesto from m.Tests "
                    "order by \"Index\"");
        // A list line is also carried over by the creator and code of its test and its question.
        // The order keeps the lines of a test together.
        Ejecuta(db, "insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod, Resp) "
                    "select t.Creador, t.Cod, l.NumPreg, p.Creador, p.Cod, l.Resp from m.PregTest l "
                    "join m.Tests t on t.\"Index\" = l.Test left join m.Preguntas p on p.\"Index\" = l.Preg "
                    "order by l.Test, l.NumPreg");
        Ejecuta(db, "insert into Imagenes (Cod, Creador, Categ, \"Desc\", Arch) select Cod, Creador, 1, cifra(\"Desc\"), "
                    "cifra(Arch) from m.Imagenes order by \"Index\"");
        CopiaArchivos(db, "select Arch from m.Imagenes", b.imagenes, trabajo);
        Ejecuta(db, "commit;");
        // Committed and closed before the packing, so that the container takes in a complete
        // database file.
        sqlite3_close(db);
        QFile inf(trabajo + QStringLiteral("/Package.inf"));
        pareado::Exige(inf.open(QIODevice::WriteOnly) && inf.write("[GENERAL]\r\n") > 0, "Package.inf");
        inf.close();
        // By now the folder holds the package database, the pictures and Package.inf; these are
        // what goes into the container.
        cVPK c;
        c.NewFile(paquete);
        c.AddDirectory(trabajo, 1, true, {});
        c.CloseFile();
    });
}

double ImportaBase(const QString& paquete)
{
    Banco& b = ElBanco();
    const QString destino = ElBanco().Ruta(QStringLiteral("BB.mdb"));
    CopiaArchivo(b.vacia, destino);
    const QString imagenes = Limpia(QStringLiteral("imagenesB"));
    const QString trabajo = Limpia(QStringLiteral("leidoB"));
    int listas = 0;
    const double s = pareado::Cronometra([&] {
        {
            cVPK c;
            c.OpenFile(paquete);
            for (int i = 0; i < c.GetFileCount(); ++i)
                c.ExtractToFolder(i, trabajo);
            c.CloseFile();
        }
        // The package database is a file from outside: checked, as the
        // program checks it, beside the copy.
        const QString bdp = trabajo + QStringLiteral("/Exportar.mdb");
        // Written by the checking thread and read after join, which orders the two accesses, so it
        // needs no atomic.
        bool sano = false;
        std::thread comprueba([&] {
            // A connection of its own lets the check run while the other one copies from the same
            // file; neither writes to it.
            sqlite3* p = Abre(bdp);
            Sentencia s(p, "pragma quick_check(1)");
            sano = s.Fila() && s.Texto(0) == QLatin1String("ok");
            // sqlite3_close refuses while a statement is still open, and s would finalize its own
            // only after the close. Leaving a null in its place makes that later finalize do
            // nothing.
            sqlite3_finalize(std::exchange(s.st, nullptr));
            sqlite3_close(p);
        });
        sqlite3* db = Abre(destino);
        RegistraCifrado(db);
        Adjunta(db, bdp, "p");
        Ejecuta(db, "begin;");
        // Holds the index of the category that all imported ones hang from. Temporary tables
        // belong to the connection and vanish when it closes.
        Ejecuta(db, "create temp table raiz as select \"Index\" as r from Categs2 where Nombre = 'Preguntas'");
        // The package's category 1 is its root and is left out, as the local root takes its place.
        // The engine gives the others new indexes, which the table mc then records.
        Ejecuta(db, "insert into Categs2 (Madre, Nombre, Descrip) select (select r from raiz), Nombre, '' from p.Categs "
                    "where \"Index\" > 1 order by \"Index\"");
        Ejecuta(db, "create temp table mc (viejo integer primary key, nuevo integer)");
        // Pairs old and new indexes by name under the root: 1100 goes with whatever index "Tema 0"
        // received. This relies on names that are unique in the package; two alike would repeat
        // viejo, its primary key, and the insert would fail.
        Ejecuta(db, "insert into mc select c.\"Index\", n.\"Index\" from p.Categs c join Categs2 n on n.Madre = "
                    "(select r from raiz) and n.Nombre = c.Nombre where c.\"Index\" > 1");
        // The pictures go in before the questions, because the insert of the questions looks up
        // each picture's new index by creator and code.
        Ejecuta(db, "insert into Imagenes (Cod, Creador, Categ, \"Desc\", Arch) select Cod, Creador, (select r from raiz), "
                    "descifra(\"Desc\"), descifra(Arch) from p.Imagenes");
        CopiaArchivos(db, "select descifra(Arch) from p.Imagenes", trabajo, imagenes);
        // On disk before the import ends, as the program puts them.
        {
            // The descriptor serves to point at the file system; syncfs then flushes all of it in
            // one call, instead of one fsync for each of the hundreds of pictures.
            const int fd = ::open(QFile::encodeName(imagenes).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            pareado::Exige(fd >= 0 && ::syncfs(fd) == 0, "syncfs");
            ::close(fd);
        }
        // The inner query names the unscrambled answer mask m so that the outer one can test it: m
        // & (m - 1) is zero with a single bit set. The bank's 2 gives 2 & 1 = 0, one answer; 6
        // would give 6 & 5 = 4, several. A category or picture that is not found becomes 0.
        Ejecuta(db, "insert into Preguntas (Cod, Creador, Categ, Nivel, NumResp, Correcta, MultiResp, Preg, Resp1, "
                    "Resp2, Resp3, Resp4, Resp5, Resp6, Img, Tema, Vid, Pag) select Cod, Creador, Categ, Nivel, "
                    "NumResp, m, (m & (m - 1)) <> 0, Preg, Resp1, Resp2, Resp3, Resp4, Resp5, Resp6, Img, 0, 0, 0 "
                    "from (select q.Cod, q.Creador, coalesce(mc.nuevo, 0) as Categ, q.Nivel, q.NumResp, "
                    "descifranum(q.Correcta) as m, descifra7(q.Preg, q.Creador, q.Cod) as Preg, "
                    "descifra7(q.Resp1, q.Creador, q.Cod) as Resp1, descifra7(q.Resp2, q.Creador, q.Cod) as Resp2, "
                    "descifra7(q.Resp3, q.Creador, q.Cod) as Resp3, descifra7(q.Resp4, q.Creador, q.Cod) as Resp4, "
                    "descifra7(q.Resp5, q.Creador, q.Cod) as Resp5, descifra7(q.Resp6, q.Creador, q.Cod) as Resp6, "
                    "coalesce(i.\"Index\", 0) as Img from p.Preguntas q left join mc on mc.viejo = q.Categ "
                    "left join Imagenes i on i.Creador = q.ImgCreador and i.Cod = q.ImgCod)");
        Ejecuta(db, "insert into Tests (Cod, Creador, Nivel, Titulo, Fecha, Autor, MaxFallos, MaxTiempo, FormNota, "
                    "FormCorr, Bloques, Blancas, Supuesto, Cuenta, Categ) select Cod, Creador, Nivel, descifra(Titulo), "
                    "Fecha, Autor, MaxFallos, MaxTiempo, FormNota, FormCorr, Bloques, Blancas, Supuesto, 0, "
                    "(select r from raiz) from p.Tests");
        // Must follow the inserts of tests and questions, whose new indexes it looks up. A line
        // without its test is dropped, one without its question is kept with 0.
        Ejecuta(db, "insert into PregTest (Test, NumPreg, Preg, Resp) select t.\"Index\", l.NumPreg, "
                    "coalesce(q.\"Index\", 0), l.Resp from p.PregTest l join Tests t on t.Creador = l.TestCreador "
                    "and t.Cod = l.TestCod left join Preguntas q on q.Creador = l.PregCreador and q.Cod = l.PregCod "
                    "order by l.TestCreador, l.TestCod, l.NumPreg");
        // The commit waits for the check, so the copy and the check overlap in time but the rows
        // are not made permanent before the answer is known.
        comprueba.join();
        pareado::Exige(sano, "el paquete comprobado");
        Ejecuta(db, "commit;");
        {
            Sentencia s(db, "select count(*) from PregTest");
            s.Fila();
            listas = s.Entero(0);
        }
        sqlite3_close(db);
        // What was unpacked goes, as the program's work folder does.
        QDir(trabajo).removeRecursively();
    });
    pareado::Exige(listas == b.t.tests() * kPregsPorTest, "las listas de la base");
    return s;
}

// --- Peak memory -----------------------------------------------------------------
//
// Each side runs once in a process of its own (this program, started again
// on the bank already built), so that neither inherits the other's heap, page
// cache or the rounds before: the peak resident set of the whole process.

const char* const kPico = "--pico";

// The arguments are the ones MidePico reads, in its order. A side name it does not know makes the
// child end with code 2 and print no figure.
double PicoEnProceso(const QString& lado)
{
    return pico::EnProceso(
        {QString::fromLatin1(kPico), lado, QString::number(ElBanco().t.veces), ElBanco().raiz});
}

struct Pico {
    double picoMB = 0;
};

// Medians per size, for the growth rows.
std::map<std::string, std::map<int, std::pair<double, double>>> gMedianas;

void AnotaMedianas(const std::string& que, int veces)
{
    // Takes the last row of the table, so it must be called right after the Ronda it belongs to,
    // before another row is added.
    const pareado::Fila& f = pareado::Filas().back();
    gMedianas[que][veces] = {pareado::Mediana(f.sujeto), pareado::Mediana(f.base)};
}

// Growth from the small bank to the large one: time at 10x over time at 1x,
// of each side; the goal is the code's growth no worse than the floor's.
void FilaCrecimiento(const std::string& que)
{
    const auto& m = gMedianas[que];
    // Without both sizes, as when a filter ran just some of the benchmarks, there is nothing to
    // compare and no row is added.
    if (!m.count(1) || !m.count(10))
        return;
    pareado::Fila f;
    f.nombre = "crecimiento " + que + " (10x / 1x)";
    f.objetivo = 1.0;
    // If the program goes from 1 s to 12 s and the floor from 0.5 s to 5 s, they grow 12 and 10
    // times and the ratio is 1.2, above the goal of 1.
    const double s = m.at(10).first / m.at(1).first, b = m.at(10).second / m.at(1).second;
    f.sujeto = {s};
    f.base = {b};
    f.razones = {s / b};
    f.unidad = "x";
    f.nota = "razon: crecimiento del codigo / crecimiento de la base";
    pareado::Filas().push_back(std::move(f));
}

// Rounds at the large size: each of its rounds takes tens of seconds.
int RondasGrandes()
{
    // Half the rounds, rounded up and at least one: 5 gives 3, 1 gives 1.
    return std::max(1, (pareado::Rondas() + 1) / 2);
}

QString Paquete(const char* lado)
{
    // The path lies in the current bank's folder, so UsaBanco comes first. S is the program's
    // package and B the floor's.
    return ElBanco().Ruta(QString::fromLatin1(lado) + QStringLiteral(".pkg"));
}

void BM_Exportar(benchmark::State& st, int veces)
{
    UsaBanco(veces);
    InstalaControladoresContenido();
    const QString s = Paquete("S"), b = Paquete("B");
    pareado::Ronda(st, "exportar " + ElBanco().t.Nombre(), 2.0, [&] { return ExportaSujeto(s); },
                   [&] { return ExportaBase(b); });
    AnotaMedianas("exportar", veces);
}

void BM_Importar(benchmark::State& st, int veces)
{
    UsaBanco(veces);
    InstalaControladoresContenido();
    const QString s = Paquete("S"), b = Paquete("B");
    // The export benchmark normally leaves the packages behind; they are made here, untimed, when
    // it was filtered out. Each side imports the package its own export wrote.
    if (!QFileInfo::exists(s))
        ExportaSujeto(s);
    if (!QFileInfo::exists(b))
        ExportaBase(b);
    pareado::Ronda(st, "importar " + ElBanco().t.Nombre(), 2.0, [&] { return ImportaSujeto(s); },
                   [&] { return ImportaBase(b); });
    AnotaMedianas("importar", veces);
}

void BM_Memoria(benchmark::State& st, int veces)
{
    UsaBanco(veces);
    InstalaControladoresContenido();
    const QString s = Paquete("S"), b = Paquete("B");
    for (auto _ : st) {
        if (!QFileInfo::exists(s))
            ExportaSujeto(s);
        if (!QFileInfo::exists(b))
            ExportaBase(b);
        // The export children write to the same package paths, so the import children on the next
        // line read what these have just written.
        const Pico es{PicoEnProceso(QStringLiteral("exportar-sujeto"))}, eb{PicoEnProceso(QStringLiteral("exportar-base"))};
        const Pico is{PicoEnProceso(QStringLiteral("importar-sujeto"))}, ib{PicoEnProceso(QStringLiteral("importar-base"))};
        pico::Fila("exportar " + ElBanco().t.Nombre(), es.picoMB, eb.picoMB);
        pico::Fila("importar " + ElBanco().t.Nombre(), is.picoMB, ib.picoMB);
        // A token time, as the benchmark runs on manual time; the real results are the two rows
        // added above.
        st.SetIterationTime(1);
    }
}

void BM_Crecimiento(benchmark::State& st)
{
    for (auto _ : st)
        st.SetIterationTime(1);
    FilaCrecimiento("exportar");
    FilaCrecimiento("importar");
}

// The benchmarks run in the order they are registered, and the growth one must stay last because
// it needs the medians of both sizes. The round counts are read while static objects are
// initialized, before main sees its arguments.
BENCHMARK_CAPTURE(BM_Exportar, pequeño, 1)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Importar, pequeño, 1)->UseManualTime()->Iterations(pareado::Rondas())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memoria, pequeño, 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exportar, grande, 10)->UseManualTime()->Iterations(RondasGrandes())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Importar, grande, 10)->UseManualTime()->Iterations(RondasGrandes())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memoria, grande, 10)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crecimiento)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The child that measures one side's memory: --pico lado veces carpeta.
int MidePico(char** argv)
{
    const QString lado = QString::fromLatin1(argv[2]);
    // Opens the bank the parent built, without building or deleting anything of it on the way in
    // or out.
    Banco banco(Tamaño{std::atoi(argv[3])}, QString::fromLocal8Bit(argv[4]));
    gBanco = &banco;
    InstalaControladoresContenido();
    const QString s = Paquete("S"), b = Paquete("B");
    if (lado == QLatin1String("exportar-sujeto"))
        std::fprintf(stderr, "t %.0f ms\n", ExportaSujeto(s) * 1000);
    else if (lado == QLatin1String("exportar-base"))
        std::fprintf(stderr, "t %.0f ms\n", ExportaBase(b) * 1000);
    else if (lado == QLatin1String("importar-sujeto"))
        ImportaSujeto(s);
    else if (lado == QLatin1String("importar-base"))
        ImportaBase(b);
    else
        return 2;
    // The figure alone goes to standard output; the times above go to standard error, so they do
    // not mix with what the parent reads.
    std::printf("%ld\n", pico::ProcesoKB());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Decided before the benchmark library sees the arguments, so a child runs one side and none
    // of the benchmarks. The five are the program, the flag, the side, the multiple and the
    // folder.
    if (argc == 5 && std::strcmp(argv[1], kPico) == 0)
        return MidePico(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The rows gather during the run, so the table is printed once all the benchmarks have ended.
    pareado::Imprime();
    return 0;
}
