/*
 * Checks the SQLite side of the schema by writing real template files into temporary folders and
 * reading them back through Lector, a connection without the program's collation or functions.
 * What SQLite reports about tables, columns and rows is compared with EsquemaPlantilla or with
 * literal values. The full current schema has no file writer here, so its statements are run
 * against a database in memory. Each test builds its own file or database and shares nothing with
 * the others.
 */
#include "data/EsquemaSQLite.h"

#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace TipoEsquema;

namespace {

// A plain connection, as any SQLite client would open the file.
class Lector {
public:
    explicit Lector(const QString& ruta)
    {
        // Opened without SQLITE_OPEN_CREATE, so a missing file is a failure and not a new empty
        // database. NOCASEU is not registered here, so queries through this class must not compare
        // or sort the schema's text columns.
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~Lector() { sqlite3_close(db_); }

    // Returns the rows with each value typed by how SQLite stored it, not by the declared column
    // type. A statement that does not compile is recorded as a test failure and gives an empty
    // list.
    QList<QVariantList> Filas(const QString& sql)
    {
        QList<QVariantList> filas;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << ": " << sql.toStdString();
            return filas;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList fila;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: fila.append(qlonglong(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: fila.append(sqlite3_column_double(st, i)); break;
                case SQLITE_NULL: fila.append(QVariant()); break;
                // Text lands here, and so would a blob, read as if it were UTF-8.
                default:
                    fila.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                }
            }
            filas.append(fila);
        }
        sqlite3_finalize(st);
        return filas;
    }
    bool Ejecuta(const QString& sql) { return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

QStringList Tablas(Lector& l)
{
    QStringList t;
    // Row order in sqlite_master follows creation, so the result can be compared with the schema's
    // own table order. The name filter drops sqlite_sequence, which SQLite adds by itself for
    // AUTOINCREMENT.
    for (const auto& f : l.Filas("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"))
        t.append(f[0].toString());
    return t;
}

} // namespace

TEST(EsquemaSQLite, TiposDeclaradosSeLeenDeVuelta)
{
    // Text is missing from this list because its size has to survive the round trip; it is checked
    // separately below.
    for (int tipo : {Boolean, Byte, Integer, Long, Currency, Single, Double, Date, Binary, Memo, Float, Time}) {
        // Starts at -1 so that the 0 expected afterwards proves the function wrote it.
        int tamaño = -1;
        EXPECT_EQ(TipoDeSQLite(TipoSQLite({"x", tipo, 0, false, {}}), &tamaño), tipo) << tipo;
        EXPECT_EQ(tamaño, 0);
    }
    int tamaño = 0;
    EXPECT_EQ(TipoDeSQLite(TipoSQLite({"x", Text, 40, false, {}}), &tamaño), Text);
    EXPECT_EQ(tamaño, 40);
    EXPECT_EQ(TipoDeSQLite("varchar( 9 )", &tamaño), Text);
    EXPECT_EQ(tamaño, 9);
    EXPECT_EQ(TipoDeSQLite("NUMERIC"), 0);
    // TipoSQLite has no case for 11, so it falls out of the switch and raises the error.
    EXPECT_THROW(TipoSQLite({"x", 11, 0, false, {}}), ErrorEjecucion);
}

TEST(EsquemaSQLite, PlantillaConSusTablasYColumnas)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta("BD.mdb");
    EscribePlantillaSQLite(ruta);
    Lector l(ruta);
    const EsquemaBD& e = EsquemaPlantilla();
    EXPECT_EQ(Tablas(l), e.NombresTablas());

    for (const TablaEsquema& t : e.tablas) {
        const std::string n = t.nombre.toStdString();
        // Each row of table_info holds position, name, declared type, not-null flag, default and
        // key position, hence the indexes 1, 2 and 5 used below.
        const auto info = l.Filas(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.nombre));
        ASSERT_EQ(info.size(), t.columnas.size()) << n;
        for (int i = 0; i < info.size(); ++i) {
            const ColumnaEsquema& c = t.columnas[i];
            EXPECT_EQ(info[i][1].toString(), c.nombre) << n;
            int tamaño = 0;
            EXPECT_EQ(TipoDeSQLite(info[i][2].toString(), &tamaño), c.tipo) << n << "." << c.nombre.toStdString();
            EXPECT_EQ(tamaño, c.tamaño) << n << "." << c.nombre.toStdString();
            // The last field is the column's place in the primary key, counted from 1, and 0
            // outside it. In a table without a key, Clave() is empty and no column may be marked.
            EXPECT_EQ(info[i][5].toInt() != 0, c.nombre == t.Clave()) << n << "." << c.nombre.toStdString();
        }
        // table_info shows neither AUTOINCREMENT nor collations, so both are looked for in the
        // statement text that SQLite keeps.
        const QString sql = l.Filas(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(t.nombre))[0][0].toString();
        const ColumnaEsquema* clave = t.Columna("Index");
        if (clave) {
            EXPECT_EQ(sql.contains("AUTOINCREMENT"), clave->autoincremento) << n;
        }
        for (const ColumnaEsquema& c : t.columnas) {
            if (c.tipo == Text || c.tipo == Memo) {
                // A text column of size 15 named Categ2 must appear as "Categ2" VARCHAR(15)
                // COLLATE NOCASEU.
                EXPECT_TRUE(sql.contains(QStringLiteral("\"%1\" %2 COLLATE NOCASEU").arg(c.nombre, TipoSQLite(c)))) << n;
            }
        }
    }
}

TEST(EsquemaSQLite, FilasDeLaPlantilla)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta("BD.mdb");
    EscribePlantillaSQLite(ruta);
    Lector l(ruta);
    const auto versiones = l.Filas("SELECT \"Key\", Mayor, Menor, Revision FROM Versiones");
    ASSERT_EQ(versiones.size(), 1);
    EXPECT_EQ(versiones[0], (QVariantList{"BD", 1, 0, 0}));

    const auto usuarios = l.Filas("SELECT \"Index\", Login, Passwd, Admin, Pregs, Cargo FROM Usuarios");
    ASSERT_EQ(usuarios.size(), 1);
    // True is stored as -1, and the empty Cargo must come back as text, not Null. QVariant
    // compares numbers by value, so the int literals match the qlonglong values from Filas.
    EXPECT_EQ(usuarios[0], (QVariantList{1, "ADMINISTRADOR", "MOLDUBE", -1, -1, ""}));

    EXPECT_EQ(l.Filas("SELECT count(*) FROM Provincias")[0][0].toInt(), 52);
    const auto provincia = l.Filas("SELECT Provincia, Siglas FROM Provincias WHERE \"Index\" = 15");
    EXPECT_EQ(provincia[0], (QVariantList{"A Coruña", "C"}));
    EXPECT_EQ(l.Filas("SELECT Nombre FROM Niveles WHERE \"Index\" = 3")[0][0].toString(), "Normal");
    for (const char* vacia : {"Creadores", "Categs", "Preguntas", "Tests", "TestAlum", "Alumnos"})
        EXPECT_EQ(l.Filas(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(vacia))[0][0].toInt(), 0) << vacia;
}

TEST(EsquemaSQLite, ContraseñaInicialElegida)
{
    CarpetaTemporal tmp;
    EscribePlantillaSQLite(tmp.Ruta("BD.mdb"), "otra");
    Lector l(tmp.Ruta("BD.mdb"));
    EXPECT_EQ(l.Filas("SELECT Passwd FROM Usuarios")[0][0].toString(), "otra");
}

TEST(EsquemaSQLite, LasClavesBorradasNoSeReutilizan)
{
    CarpetaTemporal tmp;
    EscribePlantillaSQLite(tmp.Ruta("BD.mdb"));
    Lector l(tmp.Ruta("BD.mdb"));
    ASSERT_TRUE(l.Ejecuta("INSERT INTO Tests (Cod) VALUES (1)"));
    ASSERT_TRUE(l.Ejecuta("INSERT INTO Tests (Cod) VALUES (2)"));
    ASSERT_TRUE(l.Ejecuta("DELETE FROM Tests WHERE Cod = 2"));
    ASSERT_TRUE(l.Ejecuta("INSERT INTO Tests (Cod) VALUES (3)"));
    // The first two rows get 1 and 2. With row 2 deleted, a plain INTEGER PRIMARY KEY would hand
    // out 2 again; AUTOINCREMENT remembers it and gives 3.
    EXPECT_EQ(l.Filas("SELECT \"Index\" FROM Tests WHERE Cod = 3")[0][0].toInt(), 3);
}

TEST(EsquemaSQLite, ReemplazaUnArchivoAnterior)
{
    CarpetaTemporal tmp;
    // The old content is not a database, so the test passes only if the file is replaced and not
    // opened and altered.
    ASSERT_TRUE(tmp.Escribe("BD.mdb", "no es una base de datos"));
    EscribePlantillaSQLite(tmp.Ruta("BD.mdb"));
    Lector l(tmp.Ruta("BD.mdb"));
    EXPECT_EQ(Tablas(l).size(), 15);
    EXPECT_FALSE(QFile::exists(tmp.Ruta("BD.mdb.nuevo")));
}

TEST(EsquemaSQLite, CarpetaInexistenteEsError)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta("no/existe/BD.mdb");
    // The folder is missing, so opening the temporary file already fails inside the Conexion
    // constructor, before any statement runs.
    EXPECT_THROW(EscribePlantillaSQLite(ruta), ErrorEjecucion);
    EXPECT_FALSE(QFile::exists(ruta));
}

// The current schema, indexes included, is valid SQLite: two tables share the
// index name "TestNumPreg".
TEST(EsquemaSQLite, EsquemaActualCompleto)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The schema's text columns name this collation, and SQLite refuses statements that need one
    // the connection lacks, so it is registered before they run. This test does not go through
    // Conexion, which would do it.
    sqlite3_create_collation(db, kColacionTexto, SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                                 // SQLite passes lengths in bytes and does not promise a closing
                                 // zero, so the lengths must be handed to fromUtf8.
                                 return QString::fromUtf8(static_cast<const char*>(a), n1)
                                     .compare(QString::fromUtf8(static_cast<const char*>(b), n2), Qt::CaseInsensitive);
                             });
    for (const QString& s : SentenciasSQLite(EsquemaActual()))
        EXPECT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << ": " << s.toStdString();
    sqlite3_stmt* st = nullptr;
    // Indexes that SQLite makes by itself for a key or constraint have no sql text, so this counts
    // only those from CREATE INDEX.
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The five are BaseCateg in ListaCategs, TestNumPreg in both PregTest and Respuestas, Alumno
    // in TestAlum and Clave in Valores.
    EXPECT_EQ(sqlite3_column_int(st, 0), 5);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
