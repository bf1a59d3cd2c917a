// Cells of every kind where the question import expects a number or a text,
// in a package whose question table declares no types (so nothing is turned
// into a number on the way in): each row is stored as the conversion takes
// its values, or is lost alone with its line, on each engine.
#include "data/Consultas.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/steps/BancoPaquetePrueba.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"

#include <QFile>
#include <algorithm>
#include <map>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// One cell of a row given as an SQL literal, and what the bank then holds
// in that column (empty: the row is lost and its line names the column).
struct Caso {
    const char* columna;
    const char* literal;
    // For Preg an empty text is a stored value, not a lost row: its NULL case expects the row,
    // with an empty question.
    const char* guardado;
};

// The place of a case in this table is its identity: case i travels with Cod 100 + i, and the test
// looks its row up by that number. A Cod case is stored under its own number instead, which must
// stay clear of those the other cases use. Some numbers would look right if their high bits were
// dropped: 65537 would become Nivel 1 and 4294967299 Correcta 3, so both must be refused.
const Caso kCasos[] = {
    {"Nivel", "'12'", "12"},
    {"Nivel", "' 12'", "12"},
    {"Nivel", "'12 '", "12"},
    {"Nivel", "'1e3'", ""},
    {"Nivel", "'0x10'", ""},
    {"Nivel", "'12abc'", ""},
    {"Nivel", "''", "0"},
    {"Nivel", "'  '", "0"},
    {"Nivel", "NULL", "0"},
    {"Nivel", "-5", "-5"},
    {"Nivel", "-32768", "-32768"},
    {"Nivel", "32767", "32767"},
    {"Nivel", "32768", ""},
    {"Nivel", "-32769", ""},
    {"Nivel", "65537", ""},
    {"Nivel", "4294967297", ""},
    {"Nivel", "9223372036854775807", ""},
    {"Nivel", "12.0", "12"},
    {"Nivel", "12.5", ""},
    {"Nivel", "1e3", "1000"},
    {"Nivel", "x'3132'", "12"},
    {"NumResp", "'+7'", "7"},
    {"NumResp", "'-0'", "0"},
    {"Cod", "'2147483647'", "2147483647"},
    {"Cod", "2147483648", ""},
    {"Cod", "-2147483648", "-2147483648"},
    {"Cod", "4294967297", ""},
    {"Cod", "' 77'", "77"},
    {"Cod", "77.0", "77"},
    {"Cod", "x'37'", "7"},
    {"Correcta", "'3'", "3"},
    {"Correcta", "4294967299", ""},
    {"Correcta", "-1", "-1"},
    {"Correcta", "3.5", ""},
    {"Correcta", "NULL", "0"},
    {"Preg", "7", "7"},
    {"Preg", "-4294967297", "-4294967297"},
    {"Preg", "12.5", "12,5"},
    {"Preg", "1e300", "1E+300"},
    {"Preg", "NULL", ""},
    {"Preg", "x'C3BA'", "ú"},
};

class CeldasRarasPaquete : public PruebaPaqueteEnBanco {
protected:
    // A 2.4 package under an empty title (texts and numbers travel as they
    // are), its question table made again without types, a row per case.
    QString Paquete()
    {
        const QString carpeta = tmp.Ruta(u"p"_s);
        QDir().mkpath(carpeta);
        {
            cPackage p(entorno);
            p.Nuevo(TipoPaq::General, 2.4, QString(), carpeta);
            p.Exportar();
            EXPECT_EQ(p.Errores.ListCount(), 0);
        }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(carpeta + u"/Exportar.mdb"_s).constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        QStringList columnas;
        {
            // The column names come from the exported table itself, so the remade one has the same
            // columns in the same order. Result column 1 of table_info is the name, quoted because
            // it may be an SQL keyword.
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "pragma table_info(Preguntas)", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                columnas << u"\"%1\""_s.arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
            sqlite3_finalize(st);
        }
        // As an integer primary key the first column is SQLite's rowid, which fills itself in when
        // an insert gives no value for it.
        columnas[0] += u" integer primary key"_s;
        // A column without a type keeps each value in its own kind: '12' stays text, 12.0 a real
        // and x'3132' a blob. An integer column would turn the first two into the same 12 before
        // the import saw them.
        QString sql = u"drop table Preguntas; create table Preguntas (%1); "
                      "create index Preguntas_Identidad on Preguntas (Creador, Cod);"_s.arg(columnas.join(u", "_s));
        for (size_t i = 0; i < std::size(kCasos); ++i) {
            const Caso& c = kCasos[i];
            // The values of an ordinary row, in the order of nombres below; the case replaces one
            // of them, so a lost row can only come from the cell under test.
            QString valores[] = {u"3"_s, QString::number(100 + i), u"1"_s, u"4"_s, u"1"_s, u"'p'"_s};
            const char* nombres[] = {"Creador", "Cod", "Nivel", "NumResp", "Correcta", "Preg"};
            for (size_t k = 0; k < std::size(nombres); ++k)
                if (qstrcmp(nombres[k], c.columna) == 0)
                    valores[k] = QString::fromLatin1(c.literal);
            sql += u"insert into Preguntas (Creador, Cod, Categ, Nivel, NumResp, Correcta, Preg, Resp1) "
                   "values (%1, %2, 0, %3, %4, %5, %6, 'r');"_s
                       .arg(valores[0], valores[1], valores[2], valores[3], valores[4], valores[5]);
        }
        char* error = nullptr;
        // One call runs the drop, the create, the index and the inserts, and stops at the first
        // statement that fails.
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close_v2(db);
        return carpeta;
    }
};

} // namespace

TEST_P(CeldasRarasPaquete, CadaCeldaComoLaConversionLaToma)
{
    const QString carpeta = Paquete();
    cPackage p(entorno, &oyente);
    p.Abrir(carpeta);
    p.PreguntaReemplazo = false;
    // ' 77' and 77.0 both end as Cod 77 of creator 3, so the second may meet the row of the first:
    // the answer is given beforehand.
    p.Reemplazar = true;
    p.Importar();
    const QStringList lineas = LineasDeError(p);
    p.Cerrar();
    cMotor& m = *BD().GetConnection();
    const ResultadoMotor r =
        m.Consulta(u"select Cod, Nivel, NumResp, Correcta, Preg from Preguntas where Creador = 3"_s);
    std::map<QString, QStringList> filas;
    for (size_t f = 0; f < r.numFilas; ++f) {
        QStringList t;
        for (size_t k = 0; k < 5; ++k)
            t << VarToStr(r.Celda(f, k));
        filas[t[0]] = t;
    }
    const char* nombres[] = {"Cod", "Nivel", "NumResp", "Correcta", "Preg"};
    int perdidas = 0;
    for (size_t i = 0; i < std::size(kCasos); ++i) {
        const Caso& c = kCasos[i];
        SCOPED_TRACE(u"%1 = %2"_s.arg(QLatin1String(c.columna), QLatin1String(c.literal)).toStdString());
        const QString guardado = QString::fromUtf8(c.guardado);
        const bool cod = qstrcmp(c.columna, "Cod") == 0;
        // A lost Cod case searches for an empty key, which no row has.
        const auto f = filas.find(cod ? guardado : QString::number(100 + i));
        if (guardado.isEmpty() && !(qstrcmp(c.columna, "Preg") == 0)) {
            ++perdidas;
            // Nivel 32768 is case 12, so no row 112 may exist. A lost Cod has no number to search
            // for: its line is the evidence.
            EXPECT_TRUE(cod || f == filas.end());
            EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [&](const QString& l) {
                return l.contains(u"columna %1"_s.arg(QLatin1String(c.columna)))
                       && l.endsWith(u" durante la importación de las preguntas"_s);
            })) << lineas.join(u'\n').toStdString();
            continue;
        }
        // The test must stop here when the row is missing, since f is dereferenced below.
        ASSERT_NE(f, filas.end());
        for (size_t k = 0; k < std::size(nombres); ++k)
            if (qstrcmp(nombres[k], c.columna) == 0)
                EXPECT_EQ(f->second[qsizetype(k)], guardado);
    }
    // Several lost cases of one column can match the same line above; the total shows that each
    // had its own and that no stored row left one. With this table it is 13.
    EXPECT_EQ(lineas.size(), perdidas) << lineas.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, CeldasRarasPaquete, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
