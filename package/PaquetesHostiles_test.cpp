// Package files from outside: written by other programs, made to fill the
// disk, or read where there is no room; and the modes of the packages this
// program writes.
#include "package/PaquetePrueba.h"

#include "package/archivo/PruebaArchivo.h"
#include "package/archivo/cVPK.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

namespace pruebas_hostiles {

// The files of a folder in a ZIP archive made by the system's zip command.
void ZipDelSistema(const QString& carpeta, const QStringList& archivos, const QString& destino)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    ASSERT_FALSE(zip.isEmpty()) << "the zip command is needed";
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(zip, QStringList{QStringLiteral("-q"), QStringLiteral("-X"), destino} + archivos);
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

mode_t Modo(const QString& ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class Hostiles : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        libre_ = EspacioLibre();
    }
    void TearDown() override
    {
        EspacioLibre() = libre_;
        PruebaPaquete::TearDown();
    }

    // Package.inf as this program writes it, for a general package.
    QByteArray InfGeneral(const QString& titulo)
    {
        Controladores().exportaGeneral = [](cPackage&) {};
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, titulo);
        p.Exportar();
        const QByteArray inf = LeeArchivo(p.CarpetaTrabajo() + QStringLiteral("/Package.inf"));
        p.Cerrar();
        return inf;
    }

private:
    std::function<qint64(const QString&)> libre_;
};

TEST_F(Hostiles, EntradasEnOtrasLetrasSeLeenPorSuNombre)
{
    const QByteArray inf = InfGeneral(QStringLiteral("Título ajeno"));
    ASSERT_FALSE(inf.isEmpty());
    tmp.Escribe(QStringLiteral("ajeno/PACKAGE.INF"), inf);
    tmp.Escribe(QStringLiteral("ajeno/EXPORTAR.MDB"), "base");
    ZipDelSistema(tmp.Ruta(QStringLiteral("ajeno")), {QStringLiteral("PACKAGE.INF"), QStringLiteral("EXPORTAR.MDB")},
                  tmp.Ruta(QStringLiteral("zip.pkg")));
    {
        cVPK c;
        c.NewFile(tmp.Ruta(QStringLiteral("contenedor.pkg")));
        c.AddFromFile(QStringLiteral("PACKAGE.INF"), 1, tmp.Ruta(QStringLiteral("ajeno/PACKAGE.INF")));
        c.AddFromFile(QStringLiteral("EXPORTAR.MDB"), 1, tmp.Ruta(QStringLiteral("ajeno/EXPORTAR.MDB")));
        c.CloseFile();
    }
    for (const char* nombre : {"zip.pkg", "contenedor.pkg"}) {
        SCOPED_TRACE(nombre);
        cPackage p(entorno);
        p.Abrir(tmp.Ruta(QString::fromLatin1(nombre)));
        EXPECT_EQ(Contenido(p.CarpetaTrabajo()), QStringList{QStringLiteral("Package.inf")});
        EXPECT_EQ(p.ObtieneTipo(), TipoPaq::General);
        EXPECT_EQ(p.ObtieneTitulo(), QStringLiteral("Título ajeno"));
        EXPECT_TRUE(p.ObtieneInfo().contains(QStringLiteral("Título ajeno")));
        EXPECT_TRUE(p.PuedeImportar);
        // A whole extraction (an import, a plug-in) and the database alone
        // (a backup's check) give the names the reader opens.
        p.DescomprimirEx({}, {});
        EXPECT_EQ(p.Errores.ListCount(), 0);
        EXPECT_EQ(Contenido(p.CarpetaTrabajo()), QStringList({QStringLiteral("Exportar.mdb"), QStringLiteral("Package.inf")}));
        EXPECT_EQ(LeeArchivo(p.CarpetaTrabajo() + QStringLiteral("/Package.inf")), inf);
        const QString solo = tmp.Ruta(QStringLiteral("solo-") + QString::fromLatin1(nombre));
        p.ExtraeArchivos(QStringLiteral("Exportar.mdb"), solo);
        EXPECT_EQ(Contenido(solo), QStringList{QStringLiteral("Exportar.mdb")});
        EXPECT_EQ(LeeArchivo(solo + QStringLiteral("/Exportar.mdb")), QByteArray("base"));
        p.Cerrar();
    }
}

TEST_F(Hostiles, UnaBombaDeContenedorNoEscribeNada)
{
    // A package as this program writes it, then its directory made to list
    // the database's data again and again: a small file that would expand
    // without end.
    Controladores().exportaGeneral = [](cPackage& p) {
        QFile f(p.CarpetaTrabajo() + QStringLiteral("/Exportar.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4 << 20, '\0'));
    };
    cPackage p(entorno);
    p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Bomba"));
    p.Exportar();
    p.Comprimir(tmp.Ruta(QStringLiteral("sano.pkg")), 0);
    p.Cerrar();
    ASSERT_EQ(p.Errores.ListCount(), 0);
    const QByteArray sano = tmp.Lee(QStringLiteral("sano.pkg"));
    const std::int32_t D = prueba::LeeI32(sano, 8);
    QByteArray directorio = "VDir";
    QByteArray mdb;
    for (qsizetype pos = D + 4; prueba::LeeI32(sano, pos) != 0;) {
        const std::int32_t largo =
            28 + (static_cast<unsigned char>(sano[pos + 4]) | static_cast<unsigned char>(sano[pos + 5]) << 8);
        const QByteArray cab = sano.mid(pos, largo);
        directorio += cab;
        if (cab.mid(6, largo - 28) == "Exportar.mdb")
            mdb = cab;
        pos += largo;
    }
    ASSERT_FALSE(mdb.isEmpty());
    // 2 GB declared in all: under the cap, so the shared data is what is refused.
    for (int i = 0; i < 500; ++i)
        directorio += prueba::Cabecera(prueba::LeeI32(mdb, 0), "c" + QByteArray::number(i), 1, 4 << 20,
                                       prueba::LeeI32(mdb, mdb.size() - 8));
    tmp.Escribe(QStringLiteral("bomba.pkg"), sano.left(D) + directorio + prueba::I32(0) + "VPkg" + prueba::I32(65536) + prueba::I32(D));
    ASSERT_LT(QFileInfo(tmp.Ruta(QStringLiteral("bomba.pkg"))).size(), 1 << 20);

    // Refused when described, before anything lands in the work folder.
    cPackage q(entorno);
    EXPECT_THROW(q.Abrir(tmp.Ruta(QStringLiteral("bomba.pkg"))), ErrorEjecucion);
    EXPECT_EQ(Contenido(q.CarpetaTrabajo()), QStringList());
    // And within an operation, an error line.
    cPackage r(entorno);
    r.Nuevo(TipoPaq::General, 2.4, QStringLiteral("R"));
    r.DescomprimirEx(tmp.Ruta(QStringLiteral("bomba.pkg")), tmp.Ruta(QStringLiteral("destino")));
    EXPECT_EQ(r.Errores.ListCount(), 1);
    EXPECT_EQ(Contenido(tmp.Ruta(QStringLiteral("destino"))), QStringList());
}

// A ZIP archive whose directory and local headers declare other sizes for
// the entries named: what a small file that would expand to gigabytes says
// of itself before a byte of it is read.
void DeclaraTamaños(const QString& zip, const QHash<QByteArray, quint32>& tamaños)
{
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    const auto u16 = [&](qsizetype pos) { return quint16(quint8(b[pos]) | quint8(b[pos + 1]) << 8); };
    const auto pon = [&](qsizetype pos, quint32 v) {
        for (int k = 0; k < 4; ++k)
            b[pos + k] = char(v >> (8 * k));
    };
    int cambiadas = 0;
    for (qsizetype pos = 0; pos + 46 <= b.size(); ++pos) {
        if (b.mid(pos, 4) == QByteArray("PK\x03\x04", 4) && tamaños.contains(b.mid(pos + 30, u16(pos + 26)))) {
            pon(pos + 22, tamaños.value(b.mid(pos + 30, u16(pos + 26))));
            ++cambiadas;
        } else if (b.mid(pos, 4) == QByteArray("PK\x01\x02", 4) && tamaños.contains(b.mid(pos + 46, u16(pos + 28)))) {
            pon(pos + 24, tamaños.value(b.mid(pos + 46, u16(pos + 28))));
            ++cambiadas;
        }
    }
    ASSERT_EQ(cambiadas, 2 * tamaños.size());
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(b), b.size());
}

// A ZIP package whose entries would expand to gigabytes, one of them past
// what a container's entry can hold or all past what one extraction may
// write, is refused whole from what it declares: before anything lands in
// the work folder or the destination, with a message that says so.
TEST_F(Hostiles, UnaBombaZipNoEscribeNada)
{
    constexpr quint32 kGiB = 1u << 30;
    const struct {
        const char* nombre;
        QHash<QByteArray, quint32> tamaños; // besides Package.inf
        const char* mensaje;
    } casos[] = {
        {"una entrada de 3 GiB", {{"grande.bin", 3 * kGiB}}, "su entrada «grande.bin» ocuparía 3072 MB"},
        // The largest size an entry may not have, and one past a whole MB.
        {"una entrada de 2 GiB justos",
         {{"justa.bin", 2 * kGiB}},
         "su entrada «justa.bin» ocuparía 2048 MB, y una entrada ha de ocupar menos de 2048 MB."},
        {"una entrada de 2 GiB y un byte",
         {{"pasada.bin", 2 * kGiB + 1}},
         "su entrada «pasada.bin» ocuparía más de 2048 MB, y una entrada ha de ocupar menos de 2048 MB."},
        {"tres de 1,5 GiB",
         {{"a.bin", 3 * kGiB / 2}, {"b.bin", 3 * kGiB / 2}, {"c.bin", 3 * kGiB / 2}},
         "sus entradas ocuparían más de 4096 MB"},
    };
    const QByteArray inf = InfGeneral(QStringLiteral("Bomba"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString origen = tmp.Ruta(QStringLiteral("origen-") + QString::fromUtf8(c.nombre));
        tmp.Escribe(QStringLiteral("origen-%1/Package.inf").arg(QString::fromUtf8(c.nombre)), inf);
        QStringList archivos{QStringLiteral("Package.inf")};
        for (auto e = c.tamaños.cbegin(); e != c.tamaños.cend(); ++e) {
            tmp.Escribe(QStringLiteral("origen-%1/%2").arg(QString::fromUtf8(c.nombre), QString::fromUtf8(e.key())),
                        QByteArray(64 << 10, '\0'));
            archivos << QString::fromUtf8(e.key());
        }
        const QString pkg = tmp.Ruta(QStringLiteral("bomba-%1.pkg").arg(QString::fromUtf8(c.nombre)));
        ZipDelSistema(origen, archivos, pkg);
        DeclaraTamaños(pkg, c.tamaños);
        ASSERT_LT(QFileInfo(pkg).size(), 1 << 20);

        // Refused when described, before anything lands in the work folder.
        cPackage q(entorno);
        try {
            q.Abrir(pkg);
            ADD_FAILURE() << "abierto";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.Descripcion().startsWith(QStringLiteral("El archivo ZIP no se puede extraer: ")))
                << e.Descripcion().toStdString();
            EXPECT_TRUE(e.Descripcion().contains(QString::fromUtf8(c.mensaje))) << e.Descripcion().toStdString();
        }
        EXPECT_EQ(Contenido(q.CarpetaTrabajo()), QStringList());
        // And within an operation, one error line.
        const QString destino = tmp.Ruta(QStringLiteral("destino-") + QString::fromUtf8(c.nombre));
        cPackage r(entorno);
        r.Nuevo(TipoPaq::General, 2.4, QStringLiteral("R"));
        r.DescomprimirEx(pkg, destino);
        ASSERT_EQ(r.Errores.ListCount(), 1);
        EXPECT_TRUE(r.Errores.List(0).contains(QString::fromUtf8(c.mensaje))) << r.Errores.List(0).toStdString();
        EXPECT_EQ(Contenido(destino), QStringList());
    }
}

// A ZIP package whose entry expands to more than its directory declares (a
// bomb that passes the caps by declaring little): the entry is cut where
// it passes its declared size and the archive refused, nothing written
// into the work folder or the destination.
TEST_F(Hostiles, UnaEntradaZipQueCreceMasDeLoQueDeclaraSeRechaza)
{
    const QString origen = tmp.Ruta(QStringLiteral("origen-miente"));
    tmp.Escribe(QStringLiteral("origen-miente/Package.inf"), InfGeneral(QStringLiteral("Miente")));
    tmp.Escribe(QStringLiteral("origen-miente/grande.bin"), QByteArray(8 << 20, '\0'));
    const QString pkg = tmp.Ruta(QStringLiteral("miente.pkg"));
    ZipDelSistema(origen, {QStringLiteral("Package.inf"), QStringLiteral("grande.bin")}, pkg);
    DeclaraTamaños(pkg, {{"grande.bin", 1024}});

    const QString destino = tmp.Ruta(QStringLiteral("destino-miente"));
    cPackage r(entorno);
    r.Nuevo(TipoPaq::General, 2.4, QStringLiteral("R"));
    r.DescomprimirEx(pkg, destino);
    ASSERT_EQ(r.Errores.ListCount(), 1);
    EXPECT_TRUE(r.Errores.List(0).contains(QStringLiteral("«grande.bin»"))) << r.Errores.List(0).toStdString();
    EXPECT_FALSE(Contenido(destino).contains(QStringLiteral("grande.bin")))
        << Contenido(destino).join(u' ').toStdString();

    cPackage q(entorno);
    q.Abrir(pkg);
    q.Importar();
    ASSERT_EQ(q.Errores.ListCount(), 1);
    EXPECT_TRUE(q.Errores.List(0).contains(QStringLiteral("«grande.bin»"))) << q.Errores.List(0).toStdString();
    EXPECT_FALSE(Contenido(q.CarpetaTrabajo()).contains(QStringLiteral("grande.bin")));
}

TEST_F(Hostiles, SinEspacioNoSeExtraeNada)
{
    Controladores().exportaGeneral = [](cPackage& p) {
        QFile f(p.CarpetaTrabajo() + QStringLiteral("/Exportar.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300000, 'b'));
    };
    for (const std::int16_t metodo : {2, 3}) {
        SCOPED_TRACE(metodo);
        const QString pkg = tmp.Ruta(QStringLiteral("p%1.pkg").arg(metodo));
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Grande"));
        p.Exportar();
        p.Comprimir(pkg, metodo);
        p.Cerrar();
        ASSERT_EQ(p.Errores.ListCount(), 0);

        QStringList vistas;
        EspacioLibre() = [&](const QString& carpeta) {
            vistas << carpeta;
            return qint64(200000);
        };
        const QString destino = tmp.Ruta(QStringLiteral("destino%1").arg(metodo));
        QDir().mkpath(destino);
        cPackage q(entorno);
        q.Nuevo(TipoPaq::General, 2.4, QStringLiteral("Q"));
        q.DescomprimirEx(pkg, destino);
        ASSERT_EQ(q.Errores.ListCount(), 1);
        EXPECT_TRUE(q.Errores.List(0).contains(
            QStringLiteral("No hay espacio suficiente en %1 para extraer el paquete: hacen falta 294 KB y quedan "
                           "196 KB libres. No se ha extraído nada.")
                .arg(destino)))
            << q.Errores.List(0).toStdString();
        EXPECT_EQ(vistas, QStringList{destino});
        EXPECT_EQ(Contenido(destino), QStringList());

        // With room enough it all arrives.
        EspacioLibre() = [](const QString&) { return qint64(400000); };
        cPackage r(entorno);
        r.Nuevo(TipoPaq::General, 2.4, QStringLiteral("R"));
        r.DescomprimirEx(pkg, destino);
        EXPECT_EQ(r.Errores.ListCount(), 0);
        EXPECT_EQ(Contenido(destino), QStringList({QStringLiteral("Exportar.mdb"), QStringLiteral("Package.inf")}));
    }
}

TEST_F(Hostiles, ModosDeLosPaquetesSeaCualSeaLaUmask)
{
    const mode_t antes = ::umask(0);
    struct Repone {
        mode_t m;
        ~Repone() { ::umask(m); }
    } repone{antes};
    Controladores().exportaGeneral = [](cPackage&) {};
    Controladores().exportaAlumno = [](cPackage&) {};
    Controladores().exportaCopia = [](cPackage&) {};
    const struct {
        std::int16_t tipo;
        mode_t nuevo;    // a new file
        mode_t previo;   // the mode of the file it replaces
        mode_t sobre;    // and what that one becomes
        mode_t mascara = 0;
    } casos[] = {
        {TipoPaq::General, 0644, 0666, 0644},
        {TipoPaq::General, 0644, 0600, 0600},
        {TipoPaq::Alumno, 0600, 0644, 0600},
        {TipoPaq::Copia, 0600, 0666, 0600},
        // A stricter umask holds for a new file; a replaced one keeps its mode.
        {TipoPaq::General, 0600, 0644, 0644, 077},
        {TipoPaq::General, 0640, 0640, 0640, 027},
        {TipoPaq::General, 0644, 0644, 0644, 022},
    };
    for (const auto& c : casos)
        for (const std::int16_t metodo : {2, 3}) {
            ::umask(c.mascara);
            SCOPED_TRACE(QStringLiteral("tipo %1 método %2 previo %3 umask %4")
                             .arg(c.tipo)
                             .arg(metodo)
                             .arg(c.previo, 0, 8)
                             .arg(c.mascara, 0, 8)
                             .toStdString());
            const QString nuevo = tmp.Ruta(QStringLiteral("nuevo.pkg"));
            const QString sobre = tmp.Ruta(QStringLiteral("sobre.pkg"));
            QFile::remove(nuevo);
            tmp.Escribe(QStringLiteral("sobre.pkg"), "anterior");
            ASSERT_EQ(::chmod(QFile::encodeName(sobre).constData(), c.previo), 0);
            cPackage p(entorno);
            p.Nuevo(c.tipo, c.tipo == TipoPaq::Copia ? 2.0 : 2.4, QStringLiteral("M"));
            p.Exportar();
            p.Comprimir(nuevo, metodo);
            p.Comprimir(sobre, metodo);
            p.Cerrar();
            ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
            EXPECT_EQ(cPackage::TipoCompresion(sobre), metodo);
            EXPECT_EQ(Modo(nuevo), c.nuevo);
            EXPECT_EQ(Modo(sobre), c.sobre);
        }
}

} // namespace pruebas_hostiles
