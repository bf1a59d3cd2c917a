// The import of a whole-bank package timed from outside, one process per
// import: the program's own path (the import window's ImportadorPaquetes on
// the data folder's database, opened as the program opens it) against the
// bare work (the container unpacked, the rows moved by ATTACH and INSERT ...
// SELECT with the identities joined). bench/importa-fuera.sh times rounds of
// both; see bench/README.md.
//
//   importa_fuera prepara CARPETA [divisor]   the bank, its package and an empty database
//   importa_fuera programa DATOS PAQUETE      the program's import into DATOS/BD.mdb
//   importa_fuera suelo DATOS PAQUETE         the bare import into DATOS/BD.mdb
#include "BancoGrande.h"
#include "CifradoPaquete.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/DialectoSQLite.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "exchange/ImportadorPaquetes.h"
#include "package/ControladoresContenido.h"
#include "package/PlantillaPaquete.h"
#include "package/archivo/cVPK.h"
#include "package/cPackage.h"
#include "runtime/Claves.h"
#include "runtime/Seguridad.h"
#include "tests/calificacion/Calificacion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Used both as the package's title on export and as the text from which the bare import builds its
// key, so the two uses must stay the same string.
const QString kTitulo = QStringLiteral("Banco del centro");

// Replaces the whole global context and stores only a pointer to bd. Callers reset the context
// before their cDatabase goes out of scope, so the pointer doesn't outlive it.
void Conecta(cDatabase& bd)
{
    Contexto& c = ContextoDatos();
    c = Contexto{};
    c.bd = &bd;
    c.hashContraseña = [](QString& s) { return HashContraseña(s); };
}

// Shared by the export in Prepara and the import in Programa, so both look for the folders and
// BD.mdb in the same places under datos.
EntornoPaquete Entorno(const QString& datos)
{
    EntornoPaquete e;
    e.carpetaImagenes = datos + QStringLiteral("/Imagenes");
    e.carpetaVideos = datos + QStringLiteral("/Videos");
    e.carpetaPlantillas = datos + QStringLiteral("/Plantillas");
    e.carpetaDocumentos = datos;
    e.carpetaBase = datos;
    e.archivoBD = datos + QStringLiteral("/BD.mdb");
    e.creadorPropio = 2;
    e.nombreCreadorPropio = QStringLiteral("Yo");
    return e;
}

// Takes the new file through the version check once here, outside any timed import. The context is
// emptied at the end because b is local.
void NuevaBD(const QString& ruta)
{
    EscribePlantillaSQLite(ruta);
    cDatabase b;
    b.OpenMDB(ruta);
    Conecta(b);
    InstalaCalificacion();
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    ContextoDatos() = Contexto{};
}

// Leaves the filled bank as BD.mdb, the empty database as vacia.mdb and the package as banco.pkg.
// Both import modes write to DATOS/BD.mdb, so DATOS should be another folder holding a copy of the
// empty one.
int Prepara(const QString& carpeta, int divisor)
{
    QDir().mkpath(carpeta + QStringLiteral("/Plantillas"));
    QDir().mkpath(carpeta + QStringLiteral("/Imagenes"));
    QDir().mkpath(carpeta + QStringLiteral("/Videos"));
    // Written where Entorno points carpetaPlantillas, before the package is created.
    EscribePlantillaPaqueteDesde(QStringLiteral(VELMORA_SQL_PAQUETE), carpeta + QStringLiteral("/Plantillas/Exportar.mdb"));
    const QString vacia = carpeta + QStringLiteral("/vacia.mdb"), origen = carpeta + QStringLiteral("/BD.mdb");
    QFile::remove(vacia);
    QFile::remove(origen);
    NuevaBD(vacia);
    NuevaBD(origen);
    int preguntas = 0, tests = 0;
    {
        cDatabase b;
        b.OpenMDB(origen);
        Conecta(b);
        const std::vector<std::int32_t> cats = banco::Categorias();
        sqlite3* db = nullptr;
        // The rows go in through a separate bare connection, closed before the export starts
        // reading.
        banco::Ok(sqlite3_open_v2(QFile::encodeName(origen).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db,
                  "abrir");
        banco::LlenaEscuela(db, cats, divisor, 1);
        sqlite3_close(db);
        // Integer division: a divisor of 10 gives 10000 questions and 200 tests, and one above
        // 2000 gives no tests. The loops below add elements numbered from 1 to these counts, so
        // they must agree with what LlenaEscuela inserts.
        preguntas = 100000 / divisor;
        tests = 2000 / divisor;
        const QString trabajo = carpeta + QStringLiteral("/exportando");
        // Emptied first so that files from an interrupted run don't mix with this export.
        QDir(trabajo).removeRecursively();
        QDir().mkpath(trabajo);
        const QString paquete = carpeta + QStringLiteral("/banco.pkg");
        QFile::remove(paquete);
        cPackage p(Entorno(carpeta));
        p.Nuevo(TipoPaq::General, 2.4, kTitulo, trabajo);
        for (int i = 1; i <= preguntas; ++i)
            p.Añadir(i, TipoElem::Pregunta);
        for (int i = 1; i <= tests; ++i)
            p.Añadir(i, TipoElem::Test);
        p.Exportar();
        p.Comprimir(paquete, 0);
        // Read before Cerrar but acted on only after the folder is removed and the context reset,
        // so a failed export leaves neither behind.
        const int errores = p.Errores.ListCount();
        p.Cerrar();
        QDir(trabajo).removeRecursively();
        ContextoDatos() = Contexto{};
        if (errores) {
            std::fprintf(stderr, "la exportación dejó %d errores\n", errores);
            return 1;
        }
    }
    std::printf("%d preguntas, %d tests\n", preguntas, tests);
    return 0;
}

// The program's path: the data folder's database opened as the program opens
// it, the import window's importer with its prompts answered by their
// default buttons (an empty database asks nothing), the success message shown
// to nobody.
int Programa(const QString& datos, const QString& paquete)
{
    cDatabase bd;
    bd.OpenMDB(datos + QStringLiteral("/BD.mdb"));
    Conecta(bd);
    InstalaCalificacion();
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    int errores = 0;
    {
        // Only the administrator check and the environment are supplied. The block ends the
        // importer's life before the rows are counted.
        InterfazImportar i;
        i.esAdmin = [] { return true; };
        i.entorno = [datos] { return Entorno(datos); };
        ImportadorPaquetes imp(i);
        imp.LocalizeConstants();
        imp.RutaPaquete = paquete;
        imp.ImportarDescrito();
    }
    auto rs = bd.OpenRecordset(QStringLiteral("select count(*) from Preguntas;"));
    const int listas = rs->Fields(0)->Value().toInt();
    // The recordset is released before the context is emptied and bd is destroyed.
    rs.reset();
    ContextoDatos() = Contexto{};
    std::printf("%d preguntas\n", listas);
    return errores || listas == 0;
}

// A failing statement prints its message and ends the process with status 2, so callers check
// nothing. Inside Suelo's transaction nothing has been committed by then, and SQLite discards the
// changes.
void Ejecuta(sqlite3* db, const char* sql)
{
    char* e = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &e) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", e ? e : "", sql);
        std::exit(2);
    }
}

// The key is static, so it is built once and outlives the connection it is registered on.
void RegistraCifrado(sqlite3* db)
{
    static const cifrado::Clave clave(kTitulo);
    cifrado::Registra(db, clave);
}

// The bare work: the container unpacked into a private folder, the package
// database checked (a file from outside) beside the copy, the rows moved in
// sets, the folder removed.
int Suelo(const QString& datos, const QString& paquete)
{
    // Created inside the data folder under a unique name, and deleted with its contents when the
    // function returns.
    QTemporaryDir trabajo(datos + QStringLiteral("/suelo-XXXXXX"));
    {
        cVPK c;
        c.OpenFile(paquete);
        for (int i = 0; i < c.GetFileCount(); ++i)
            c.ExtractToFolder(i, trabajo.path());
        c.CloseFile();
    }
    const QByteArray bdp = QFile::encodeName(trabajo.path() + QStringLiteral("/Exportar.mdb"));
    bool sano = false;
    // Reads the package database on its own connection while the rows are being copied. It uses
    // bdp and sano by reference, so both must live until the join; sano is read outside the thread
    // only after that, and so needs no lock.
    std::thread comprueba([&] {
        sqlite3* p = nullptr;
        sqlite3_open_v2(bdp.constData(), &p, SQLITE_OPEN_READONLY, nullptr);
        // SQLite keeps registered functions per connection, so db's registration further down does
        // not serve this one.
        RegistraFuncionesAccess(p);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(p, "pragma quick_check(1)", -1, &st, nullptr);
        sano = sqlite3_step(st) == SQLITE_ROW && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        if (!sano)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(p));
        sqlite3_finalize(st);
        sqlite3_close(p);
    });
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(datos + QStringLiteral("/BD.mdb")).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK)
        return 2;
    // Both registrations come before the inserts, which call descifra, descifra7 and descifranum
    // by name.
    RegistraFuncionesAccess(db);
    RegistraCifrado(db);
    Ejecuta(db, ("attach database '" + bdp + "' as p").constData());
    // One transaction covers every insert, so there is a single commit and a failed check can drop
    // all the rows together.
    Ejecuta(db, "begin;");
    // The category tree, a level at a time: each node under its parent's new
    // row, found by the parent and the name.
    Ejecuta(db, "create temp table mc (viejo integer primary key, nuevo integer)");
    // Pairs the two roots, the starting point for the loop. Without this row no category would be
    // mapped, and everything would fall to category 0.
    Ejecuta(db, "insert into mc select c.\"Index\", n.\"Index\" from p.Categs c join Categs2 n on n.Nombre = '/' "
                "and n.Madre = 0 where c.Nombre = '/' and c.Madre = 0");
    // Each pass creates the missing children of categories already mapped, then maps them; a local
    // category with the same parent and name is reused. With / > A > B, the first pass maps A, the
    // second B, and the third maps nothing and ends the loop. At most 64 levels below the root are
    // followed.
    for (int nivel = 0; nivel < 64; ++nivel) {
        Ejecuta(db, "insert into Categs2 (Madre, Nombre, Descrip) select mc.nuevo, c.Nombre, '' from p.Categs c join mc "
                    "on mc.viejo = c.Madre where c.\"Index\" not in (select viejo from mc) and not exists (select 1 "
                    "from Categs2 n where n.Madre = mc.nuevo and n.Nombre = c.Nombre) order by c.\"Index\"");
        Ejecuta(db, "insert into mc select c.\"Index\", n.\"Index\" from p.Categs c join mc m on m.viejo = c.Madre "
                    "join Categs2 n on n.Madre = m.nuevo and n.Nombre = c.Nombre where c.\"Index\" not in (select "
                    "viejo from mc)");
        // Counts the rows of the insert into mc just above, so no statement may come between. The
        // insert into Categs2 can't serve, as it adds nothing when the categories already exist.
        if (sqlite3_changes(db) == 0)
            break;
    }
    // The inner select names the decoded answer mask m so that the outer one can use it twice.
    // MultiResp is 1 when more than one bit is set: 5 & 4 is 4, so true; 4 & 3 is 0, so false.
    // Categories without a mapping become 0, and the picture, theme, video and page links are set
    // to 0. Nothing looks for existing questions, so the receiving bank is expected to be empty.
    Ejecuta(db, "insert into Preguntas (Cod, Creador, Categ, Nivel, NumResp, Correcta, MultiResp, Preg, Resp1, "
                "Resp2, Resp3, Resp4, Resp5, Resp6, Img, Tema, Vid, Pag) select Cod, Creador, Categ, Nivel, "
                "NumResp, m, (m & (m - 1)) <> 0, Preg, Resp1, Resp2, Resp3, Resp4, Resp5, Resp6, 0, 0, 0, 0 "
                "from (select q.Cod, q.Creador, coalesce(mc.nuevo, 0) as Categ, q.Nivel, q.NumResp, "
                "descifranum(q.Correcta) as m, descifra7(q.Preg, q.Creador, q.Cod) as Preg, "
                "descifra7(q.Resp1, q.Creador, q.Cod) as Resp1, descifra7(q.Resp2, q.Creador, q.Cod) as Resp2, "
                "descifra7(q.Resp3, q.Creador, q.Cod) as Resp3, descifra7(q.Resp4, q.Creador, q.Cod) as Resp4, "
                "descifra7(q.Resp5, q.Creador, q.Cod) as Resp5, descifra7(q.Resp6, q.Creador, q.Cod) as Resp6 "
                "from p.Preguntas q left join mc on mc.viejo = q.Categ)");
    // Only the title is decoded, without the creator and code that the question texts need; the
    // usage count starts at 0.
    Ejecuta(db, "insert into Tests (Cod, Creador, Nivel, Titulo, Fecha, Autor, MaxFallos, MaxTiempo, FormNota, "
                "FormCorr, Bloques, Blancas, Supuesto, Cuenta, Categ) select t.Cod, t.Creador, t.Nivel, "
                "descifra(t.Titulo), t.Fecha, t.Autor, t.MaxFallos, t.MaxTiempo, t.FormNota, t.FormCorr, t.Bloques, "
                "t.Blancas, t.Supuesto, 0, coalesce(mc.nuevo, 0) from p.Tests t left join mc on mc.viejo = t.Categ");
    // Runs after the two inserts above because it finds the new row numbers by creator and code. A
    // link whose test is absent is dropped, while one whose question is absent keeps its position
    // with question 0.
    Ejecuta(db, "insert into PregTest (Test, NumPreg, Preg, Resp) select t.\"Index\", l.NumPreg, "
                "coalesce(q.\"Index\", 0), l.Resp from p.PregTest l join Tests t on t.Creador = l.TestCreador "
                "and t.Cod = l.TestCod left join Preguntas q on q.Creador = l.PregCreador and q.Cod = l.PregCod "
                "order by l.TestCreador, l.TestCod, l.NumPreg");
    // The verdict is awaited before the commit, so returning here leaves the copied rows
    // uncommitted.
    comprueba.join();
    if (!sano) {
        std::fprintf(stderr, "el paquete no pasa su comprobación\n");
        return 2;
    }
    Ejecuta(db, "commit;");
    // Placed after the commit because SQLite won't detach a database that an open transaction is
    // still using.
    Ejecuta(db, "detach database p");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from Preguntas", -1, &st, nullptr);
    sqlite3_step(st);
    const int listas = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Same wording as in Programa, so the results of both modes can be compared. An import that
    // leaves no questions returns 1.
    std::printf("%d preguntas\n", listas);
    return listas == 0;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Done before the mode is chosen, so it covers both the export and the imports.
    InstalaControladoresContenido();
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (modo == QLatin1String("prepara") && argc >= 3)
        return Prepara(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(), argc > 3 ? std::atoi(argv[3]) : 1);
    if (argc == 4) {
        const QString datos = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        // QDir serves only to make the path absolute against the current folder; the package
        // itself is a file.
        const QString paquete = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
        if (modo == QLatin1String("programa"))
            return Programa(datos, paquete);
        if (modo == QLatin1String("suelo"))
            return Suelo(datos, paquete);
    }
    std::fprintf(stderr, "uso: importa_fuera prepara CARPETA [divisor] | programa DATOS PAQUETE | suelo DATOS PAQUETE\n");
    return 2;
}
