#include "package/backup/AntesDeRestaurar.h"

#include "package/backup/SalidaRestauracionPrueba.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// The mark of a stopped service and the record of a way back are written
// only where nothing has their name, or over one of ours: a file another
// program saves under the name between the look and the rename stays as it
// is, and the write is refused as over a file of someone else's.
TEST(AntesDeRestaurar, UnArchivoGuardadoEntreLaMiradaYElRenombreSeQueda)
{
    struct Caso {
        const char* nombre;
        QString (*ruta)(const QString&);
        std::function<bool(const QString&)> escribe;
        std::function<bool(const QString&)> leida;
    };
    const Caso casos[] = {
        {"servicio detenido", RutaServicioDetenido,
         [](const QString& d) { return AnotaServicioDetenido(d, u"mariadb"_s); },
         [](const QString& d) { return LeeServicioDetenido(d) == u"mariadb"_s; }},
        {"vuelta atrás", RutaVueltaAtras, [](const QString& d) { return EscribeVueltaAtras(d, "copia\n"); },
         [](const QString& d) { return LeeVueltaAtras(d) == "copia\n"; }},
    };
    for (const Caso& c : casos) {
        for (const bool ajeno : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (ajeno ? ", guardado por otro" : ", libre"));
            CarpetaTemporal t;
            const QString datos = t.Ruta(u"mysql"_s);
            ASSERT_TRUE(QDir().mkdir(datos));
            if (ajeno)
                gAjenoAntesDeRenombrar = QFile::encodeName(c.ruta(datos));
            errno = 0;
            const bool escrita = c.escribe(datos);
            const int error = errno;
            gAjenoAntesDeRenombrar.clear();
            EXPECT_EQ(escrita, !ajeno);
            if (ajeno) {
                EXPECT_EQ(error, EEXIST);
                EXPECT_EQ(t.Lee(QFileInfo(c.ruta(datos)).fileName()), "de otro programa");
                EXPECT_FALSE(c.leida(datos));
            } else {
                EXPECT_TRUE(c.leida(datos));
                // Over a mark or record of ours, it is written again.
                EXPECT_TRUE(c.escribe(datos));
            }
            // No stray copy beside them.
            EXPECT_EQ(QDir(t.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                      (QStringList{u"mysql"_s, QFileInfo(c.ruta(datos)).fileName()}));
        }
    }
}


// Killed between the link that gives a mark or record its name and the
// removal of its hidden name (a file system that cannot rename without
// replacing), the hidden name is a second name of the mark itself: the
// clean-up of half-written ones removes it and keeps the mark, and the
// mark's removal leaves neither. A hidden name of that pattern that is a
// second name of anything else stays.
TEST(AntesDeRestaurar, ElSegundoNombreDeUnaMarcaMuertoEntreEnlaceYBorradoSeQuita)
{
    struct Caso {
        const char* nombre;
        QString (*ruta)(const QString&);
        std::function<bool(const QString&)> escribe;
        std::function<bool(const QString&)> leida;
        std::function<bool(const QString&)> quita;
    };
    const Caso casos[] = {
        {"servicio detenido", RutaServicioDetenido,
         [](const QString& d) { return AnotaServicioDetenido(d, u"mariadb"_s); },
         [](const QString& d) { return LeeServicioDetenido(d) == u"mariadb"_s; }, QuitaServicioDetenido},
        {"vuelta atrás", RutaVueltaAtras, [](const QString& d) { return EscribeVueltaAtras(d, "copia\n"); },
         [](const QString& d) { return LeeVueltaAtras(d) == "copia\n"; }, QuitaVueltaAtras},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal t;
        const QString datos = t.Ruta(u"mysql"_s);
        ASSERT_TRUE(QDir().mkdir(datos));
        ASSERT_TRUE(c.escribe(datos));
        const QString nombre = QFileInfo(c.ruta(datos)).fileName();
        const QString oculto = t.Ruta(u'.' + nombre + u".k9Xb2Q"_s);
        const auto enlaza = [&] {
            return ::link(QFile::encodeName(c.ruta(datos)).constData(), QFile::encodeName(oculto).constData()) == 0;
        };
        const auto quedan = [&] {
            return QDir(t.Ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        ASSERT_TRUE(enlaza());
        if (c.ruta == RutaServicioDetenido) {
            // The start-up clean-up keeps the mark.
            QuitaServicioDetenidoAMedias(datos);
            EXPECT_EQ(quedan(), (QStringList{u"mysql"_s, nombre}));
            EXPECT_TRUE(c.leida(datos));
            ASSERT_TRUE(enlaza());
        }
        EXPECT_TRUE(c.quita(datos));
        EXPECT_EQ(quedan(), QStringList{u"mysql"_s});

        // A second name of a teacher's file under that pattern is kept.
        ASSERT_TRUE(c.escribe(datos));
        ASSERT_TRUE(t.Escribe(u"suyo"_s, "Servicio"));
        ASSERT_EQ(::link(QFile::encodeName(t.Ruta(u"suyo"_s)).constData(), QFile::encodeName(oculto).constData()), 0);
        EXPECT_TRUE(c.quita(datos));
        EXPECT_EQ(quedan(), (QStringList{u'.' + nombre + u".k9Xb2Q"_s, u"mysql"_s, u"suyo"_s}));
    }
}

} // namespace
