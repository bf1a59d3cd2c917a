#include "maintenance/ArchivoRetenido.h"
#include "maintenance/MapaVigilado.h"

#include "data/BaseDanadaPrueba.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The real database with a few hundred questions, in dir.
QString Banco(const QTemporaryDir& dir)
{
    const QString ruta = dir.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseActual(ruta);
    AñadePreguntas(ruta, 300);
    return ruta;
}

// The bytes read through the engine are the file's, whether the engine maps
// it or maps it for its own reads (then they are read into memory, out of
// reach of its unmapping), at every length, the end included, and after the
// memory they take is let go.
TEST(ArchivoRetenido, LeeLosBytesDelArchivoPorElMotor)
{
    QTemporaryDir dir;
    const QString ruta = Banco(dir);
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

// The file cut short by another program (one that takes no notice of locks)
// while its mapping is read: the pages it no longer reaches read as zeros,
// counted, rather than end the process; those it still reaches are read
// as they are, and the engine reads on once the view is let go.
TEST(ArchivoRetenido, UnArchivoAcortadoPorOtroProgramaSeLeeSinCaer)
{
    QTemporaryDir dir;
    const QString ruta = Banco(dir);
    const QByteArray bytes = BytesDe(ruta);
    const long pagina = ::sysconf(_SC_PAGESIZE);
    for (const qint64 corte : {qint64(0), qint64(bytes.size() / 2 / pagina * pagina), qint64(bytes.size() / 2 + 100)}) {
        SCOPED_TRACE(corte);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "pragma mmap_size=0; select count(*) from sqlite_master;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        {
            ArchivoRetenido a(db);
            const QByteArrayView vista = a.Todo();
            ASSERT_EQ(vista, QByteArrayView(bytes));
            a.Alivia();
            const unsigned long antes = MapaVigilado::Cortes();
            // By path, in a process of its own: no descriptor of the file is
            // opened or closed here.
            const pid_t hijo = ::fork();
            ASSERT_GE(hijo, 0);
            if (hijo == 0)
                std::_Exit(::truncate(QFile::encodeName(ruta).constData(), corte) == 0 ? 0 : 1);
            int estado = 0;
            ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
            ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
            const QByteArray leido = vista.toByteArray();
            EXPECT_EQ(leido.left(corte), bytes.left(corte));
            EXPECT_EQ(leido.mid(corte), QByteArray(bytes.size() - corte, '\0'));
            // Each system page wholly past the cut, once.
            EXPECT_EQ(qint64(MapaVigilado::Cortes() - antes),
                      (bytes.size() + pagina - 1) / pagina - (corte + pagina - 1) / pagina);
            a.Suelta();
        }
        // Whatever it finds there, without a fault.
        sqlite3_exec(db, "select count(*) from Preguntas;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
} // namespace
