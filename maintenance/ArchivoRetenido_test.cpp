#include "maintenance/ArchivoRetenido.h"

#include "data/BaseDanadaPrueba.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The bytes read through the engine are the file's, whether the engine maps
// it or maps it for its own reads (then they are read into memory, out of
// reach of its unmapping), at every length, the end included, and after the
// memory they take is let go.
TEST(ArchivoRetenido, LeeLosBytesDelArchivoPorElMotor)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseActual(ruta);
    AñadePreguntas(ruta, 300);
    const QByteArray bytes = BytesDe(ruta);
    ASSERT_GT(bytes.size(), 100000);
    for (const char* mapa : {"pragma mmap_size=0;", "pragma mmap_size=268435456;"}) {
        SCOPED_TRACE(mapa);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, mapa, nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "select count(*) from sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            ArchivoRetenido a(db);
            EXPECT_EQ(a.Tamaño(), bytes.size());
            EXPECT_EQ(a.Todo(), QByteArrayView(bytes));
            // Its memory let go, the view reads the same.
            const QByteArrayView vista = a.Todo();
            a.Alivia();
            EXPECT_EQ(vista, QByteArrayView(bytes));
            EXPECT_TRUE(a.Igual(ruta));
            QByteArray trozo(5000, '\0');
            EXPECT_EQ(a.Lee(bytes.size() - 100, trozo.data(), trozo.size()), 100);
            EXPECT_EQ(trozo.left(100), bytes.right(100));
            EXPECT_EQ(a.Lee(bytes.size(), trozo.data(), trozo.size()), 0);
            a.Suelta();
            // The engine goes on reading as before.
            EXPECT_EQ(sqlite3_exec(db, "select count(*) from Preguntas;", nullptr, nullptr, nullptr), SQLITE_OK);
            EXPECT_EQ(a.Todo(), QByteArrayView(bytes));
        }
        sqlite3_close(db);
    }
    // Another file, or one of another length, is not the same.
    QByteArray otro = bytes;
    otro[otro.size() / 2] = char(otro[otro.size() / 2] ^ 1);
    const QString distinto = dir.filePath(QStringLiteral("otro.mdb"));
    QFile f(distinto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(otro);
    f.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
    {
        const ArchivoRetenido a(db);
        EXPECT_FALSE(a.Igual(distinto));
        ASSERT_TRUE(f.resize(bytes.size() - 1));
        EXPECT_FALSE(a.Igual(distinto));
        EXPECT_FALSE(a.Igual(dir.filePath(QStringLiteral("no-existe.mdb"))));
    }
    sqlite3_close(db);
}
} // namespace
