// The programs' schema the repair knows is the one the template and the
// upgrade steps make: a new database brought up a step at a time, each
// version's list of tables and indexes read and set against it. A change to
// a step that this misses would let a repair rebuild a table the programs no
// longer make; the lines to put in its place are printed.
#include "maintenance/EsquemaPrograma.h"

#include "data/BaseDanadaPrueba.h"
#include "data/ControlVersiones.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QSet<QString> Leidos(const QString& ruta)
{
    QSet<QString> r;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select type, name, tbl_name, sql from sqlite_master where name not like 'sqlite%';", -1,
                       &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        QStringList l;
        for (int i = 0; i < 4; ++i)
            l << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        r.insert(l.join(u'|'));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

QSet<QString> Sabidos(int version)
{
    QSet<QString> r;
    for (const EsquemaPrograma::Objeto& o : EsquemaPrograma::DeLaVersion(version))
        r.insert(QStringList{QString::fromUtf8(o.tipo), QString::fromUtf8(o.nombre), QString::fromUtf8(o.tabla),
                             QString::fromUtf8(o.sql)}
                     .join(u'|'));
    return r;
}

TEST(EsquemaPrograma, EsElQueHacenLaPlantillaYLosPasosDeActualizacion)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("BD.mdb"));
    EscribePlantillaSQLite(ruta);
    cDatabase bd;
    bd.DatasourceType(OrigenDatos::Access);
    bd.OpenMDB(ruta);
    const Contexto guardado = ContextoDatos();
    Contexto& c = ContextoDatos();
    c = Contexto{};
    c.bd = &bd;
    c.hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7fffffff); };
    c.terminaPrograma = [] { throw ProgramaTerminado{}; };
    c.baseRecienCreada = true;
    LeeVersionBD();
    auto compara = [&](int v) {
        SCOPED_TRACE(EsquemaPrograma::kVersiones[v]);
        const QSet<QString> leidos = Leidos(ruta), sabidos = Sabidos(v);
        EXPECT_EQ(QStringList((leidos - sabidos).values()).join(u'\n').toStdString(), "");
        EXPECT_EQ(QStringList((sabidos - leidos).values()).join(u'\n').toStdString(), "");
    };
    compara(0);
    for (int v = 1; v + 1 < EsquemaPrograma::kNumVersiones; ++v) {
        const QStringList partes = QString::fromUtf8(EsquemaPrograma::kVersiones[v]).split(u'.');
        ActualizaBDHasta(VersionBD{std::uint8_t(partes[0].toInt()), std::uint8_t(partes[1].toInt()), 0});
        ASSERT_EQ(VersionActualBD().menor, partes[1].toInt());
        compara(v);
    }
    // Opened by a program at the version it expects: its own indexes added.
    bool actualizar = false;
    CompruebaVersionBD(actualizar);
    compara(EsquemaPrograma::kNumVersiones - 1);
    ContextoDatos() = guardado;
    bd.CloseEx();
}

// The version a file is at is told by the descriptions it holds, and a
// damaged one finds the programs' own.
TEST(EsquemaPrograma, LaVersionSeConocePorLasDescripciones)
{
    const int ultima = EsquemaPrograma::kNumVersiones - 1;
    EXPECT_EQ(EsquemaPrograma::VersionDe({}), ultima);
    for (int v = 0; v <= ultima; ++v) {
        QList<QPair<QString, QString>> leidos;
        for (const EsquemaPrograma::Objeto& o : EsquemaPrograma::DeLaVersion(v))
            leidos.append({QString::fromUtf8(o.nombre), QString::fromUtf8(o.sql)});
        // Of versions that hold them all (a step that changed no table,
        // 2.10 and what a program adds to it), the last.
        const int v2 = EsquemaPrograma::VersionDe(leidos);
        EXPECT_GE(v2, v);
        EXPECT_TRUE((Sabidos(v) - Sabidos(v2)).isEmpty()) << v << " " << v2;
    }
    EXPECT_TRUE(EsquemaPrograma::Propio(QStringLiteral("pregtest")));
    EXPECT_FALSE(EsquemaPrograma::Propio(QStringLiteral("MisNotas")));
    EXPECT_TRUE(EsquemaPrograma::Descripcion(QStringLiteral("Videos"), ultima).startsWith(u"CREATE TABLE Videos ("));
    EXPECT_TRUE(EsquemaPrograma::Descripcion(QStringLiteral("MisNotas"), ultima).isEmpty());
}
} // namespace
