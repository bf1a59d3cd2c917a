#include "data/BasePrueba.h"

#include "data/Motor.h"
#include "runtime/ArchivoSeguro.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <sys/stat.h>

namespace {

QString Huella(const QString& texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

// The test program by where it lies and by which build it is: a rebuilt
// program never finds what an older build prepared, and a program of another
// tree never takes this one's.
struct EstePrograma {
    QString nombre, lugar, version;
    EstePrograma()
    {
        const QString ruta = QCoreApplication::applicationFilePath();
        struct stat st {};
        ::stat(QFile::encodeName(ruta).constData(), &st);
        nombre = QFileInfo(ruta).fileName();
        lugar = Huella(ruta);
        version = Huella(QStringLiteral("%1:%2:%3.%4")
                             .arg(st.st_ino)
                             .arg(st.st_size)
                             .arg(st.st_mtim.tv_sec)
                             .arg(st.st_mtim.tv_nsec));
    }
};

void CompruebaReceta(const QString& receta)
{
    static const QRegularExpression valida(QStringLiteral("^[a-z0-9]{1,20}$"));
    if (!valida.match(receta).hasMatch())
        throw ErrorEjecucion(5, QStringLiteral("Receta de base de prueba no válida: «%1»").arg(receta), QString());
}

} // namespace

bool BasePrueba::AbrePreparada(QString* motivo, const QString& receta, const std::function<void()>& prepara)
{
    CompruebaReceta(receta);
    if (servidor_) {
        const QString dsn = qEnvironmentVariable("VELMORA_TEST_DSN");
        if (dsn.isEmpty()) {
            *motivo = QStringLiteral("VELMORA_TEST_DSN no está definido: se omiten las pruebas contra el servidor");
            return false;
        }
        PreparaServidor(dsn, receta, prepara);
    } else {
        PreparaArchivo(receta, prepara);
    }
    PonContexto();
    prepara();
    return true;
}

// The prepared file, closed (its log folded in), copied whole; made under a
// temporary name and renamed, so a program running beside this one finds it
// whole or not at all.
void BasePrueba::PreparaArchivo(const QString& receta, const std::function<void()>& prepara)
{
    const EstePrograma p;
    const QString carpeta = QDir::tempPath() + QStringLiteral("/velmora-bases-preparadas-%1").arg(::getuid());
    if (!CreaCarpetasPrivadas(carpeta))
        throw ErrorEjecucion(75, QStringLiteral("No se pudo crear la carpeta «%1»").arg(carpeta), QString());
    const QString prefijo = p.nombre + u'-' + p.lugar + u'-';
    const QString sufijo = u'-' + receta + QStringLiteral(".mdb");
    const QString preparada = carpeta + u'/' + prefijo + p.version + sufijo;
    if (!QFileInfo::exists(preparada)) {
        const QString temporal = preparada + QStringLiteral(".%1").arg(::getpid());
        {
            BasePrueba modelo(false);
            QString motivo;
            modelo.Abre(&motivo);
            prepara();
            modelo.bd.CloseEx();
            if (QFileInfo::exists(modelo.ruta + QStringLiteral("-wal")))
                throw ErrorEjecucion(75, QStringLiteral("La base preparada quedó con su registro abierto"), QString());
            QFile::remove(temporal);
            if (!QFile::copy(modelo.ruta, temporal) || std::rename(QFile::encodeName(temporal).constData(),
                                                                   QFile::encodeName(preparada).constData()) != 0) {
                QFile::remove(temporal);
                throw ErrorEjecucion(75, QStringLiteral("No se pudo guardar la base preparada «%1»").arg(preparada),
                                     QString());
            }
        }
        // Those of older builds of this program go.
        for (const QString& vieja : QDir(carpeta).entryList({prefijo + u'*' + sufijo}, QDir::Files))
            if (carpeta + u'/' + vieja != preparada) QFile::remove(carpeta + u'/' + vieja);
    }
    ruta = dir_.filePath(QStringLiteral("BD.mdb"));
    if (!QFile::copy(preparada, ruta))
        throw ErrorEjecucion(75, QStringLiteral("No se pudo copiar la base preparada «%1»").arg(preparada), QString());
    bd.DatasourceType(OrigenDatos::Access);
    bd.OpenMDB(ruta);
}

// The prepared database stays on the server, with a second, empty one that
// says it is whole; the first test to need it makes it while holding a lock
// the others wait on. A test's copy is each table as the server describes
// it (collations, keys and the next autonumber included) and its rows.
void BasePrueba::PreparaServidor(const QString& dsn, const QString& receta, const std::function<void()>& prepara)
{
    const EstePrograma p;
    const QString raiz = p.lugar + u'_' + p.version + u'_' + receta;
    const QString modelo = QStringLiteral("velmora_mod_") + raiz;
    const QString hecho = QStringLiteral("velmora_hec_") + raiz;
    bd.DatasourceType(OrigenDatos::MySQL);
    bd.OpenDSN(dsn, QString());
    cMotor* m = bd.GetConnection();
    const auto existe = [&](const QString& base) {
        return m->Consulta(QStringLiteral("select 1 from information_schema.schemata where schema_name = ?"), {base})
                   .numFilas
               > 0;
    };
    if (m->Consulta(QStringLiteral("select get_lock(?, 3600)"), {modelo}).Celda(0, 0).toInt() != 1)
        throw ErrorEjecucion(75, QStringLiteral("No se obtuvo el cerrojo de la base preparada «%1»").arg(modelo),
                             QString());
    try {
        if (!existe(hecho)) {
            // What older builds of this program left.
            const QString patron = QStringLiteral("velmora\\_%\\_") + p.lugar + QStringLiteral("\\_%\\_") + receta;
            const ResultadoMotor viejas = m->Consulta(
                QStringLiteral("select schema_name from information_schema.schemata where schema_name like ?"), {patron});
            for (size_t f = 0; f < viejas.numFilas; ++f)
                m->Ejecuta(QStringLiteral("drop database `%1`").arg(viejas.Celda(f, 0).toString()));
            {
                BasePrueba hecha(true);
                hecha.conserva_ = true;
                hecha.AbreServidor(dsn, modelo);
                CreaPlantillaBD(hecha.bd, QStringLiteral("MOLDUBE"));
                hecha.PonContexto();
                prepara();
            }
            m->Ejecuta(QStringLiteral("create database ") + hecho);
        }
    } catch (...) {
        try { m->Consulta(QStringLiteral("select release_lock(?)"), {modelo}); } catch (...) {}
        throw;
    }
    m->Consulta(QStringLiteral("select release_lock(?)"), {modelo});

    const ResultadoMotor otras = m->Consulta(
        QStringLiteral("select (select count(*) from information_schema.tables where table_schema = ? and "
                       "table_type <> 'BASE TABLE') + (select count(*) from information_schema.routines where "
                       "routine_schema = ?) + (select count(*) from information_schema.triggers where "
                       "trigger_schema = ?)"),
        {modelo, modelo, modelo});
    if (otras.Celda(0, 0).toInt() != 0)
        throw ErrorEjecucion(5, QStringLiteral("La base preparada «%1» tiene más que tablas").arg(modelo), QString());
    const ResultadoMotor tablas = m->Consulta(
        QStringLiteral("select table_name from information_schema.tables where table_schema = ? order by table_name"),
        {modelo});

    AbreServidor(dsn, NombreNuevo());
    m = bd.GetConnection();
    // A zero in an autonumber column is a value to copy, not a new number.
    m->Ejecuta(QStringLiteral("set @velmora_modo = @@session.sql_mode"));
    m->Ejecuta(QStringLiteral("set session sql_mode = concat(@@session.sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"));
    for (size_t f = 0; f < tablas.numFilas; ++f) {
        const QString tabla = tablas.Celda(f, 0).toString();
        const QString origen = QStringLiteral("`%1`.`%2`").arg(modelo, tabla);
        m->Ejecuta(m->Consulta(QStringLiteral("show create table ") + origen).Celda(0, 1).toString());
        m->Ejecuta(QStringLiteral("insert into `%1` select * from %2").arg(tabla, origen));
    }
    m->Ejecuta(QStringLiteral("set session sql_mode = @velmora_modo"));
}
