// The student himself in a student package: the [ALUMNO] section of
// Package.inf, and the student it names found by identity number (by name
// among those without one, when he has none), added or brought up to date.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/PatronLike.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "platform/Reloj.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QDate>
#include <limits>
#include <optional>
#include <vector>

namespace {
const QString kSeccion = QStringLiteral("ALUMNO");

QString Col(const char* s)
{
    return QString::fromLatin1(s);
}

// The leading whole number of a text ("-" allowed), as Val reads it; none
// when the text starts with no digit or the number leaves 64 bits.
std::optional<qint64> NumeroInicial(const QString& texto)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype inicio = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    if (i == inicio)
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.left(i).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The key of the package's student. Its value never reaches an error line.
std::optional<std::int16_t> LeeClave(const QString& texto, const VersionPaquete& v)
{
    const std::optional<qint64> n = NumeroInicial(texto);
    if (!n)
        return std::int16_t(0);
    if (v.Es(10)) {
        if (*n < std::numeric_limits<std::int16_t>::min() || *n > std::numeric_limits<std::int16_t>::max())
            return std::nullopt;
        return std::int16_t(*n);
    }
    if (*n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    const std::int32_t cifrada = std::int32_t(*n);
    const std::int16_t clave = DescifraNumero(cifrada, kNumeroClaveAlumno);
    // The upper half is a check of the lower one: a number we never wrote.
    if (CifraNumero(clave, kNumeroClaveAlumno) != cifrada)
        return std::nullopt;
    return clave;
}

// The students of exactly that name who have no identity number, by Index.
// The database's collation may equate other spellings: the names are
// compared here, but for blanks at either end, which the package's lines
// do not keep. A name with a letter the package's code page could not hold
// came as "?": it tells nobody apart.
std::vector<std::int32_t> AlumnosSinNIFLlamados(const QString& nombre)
{
    std::vector<std::int32_t> r;
    const QString buscado = nombre.trimmed();
    if (buscado.isEmpty() || buscado.contains(u'?'))
        return r;
    // The name as it stands: its "[", "\\", "%"... are no wildcards.
    auto rs = BD().OpenRecordset(QStringLiteral("select Index, Nombre, NIF from Alumnos where Nombre like ")
                                 + CitaPatronSubcadena(BD(), buscado) + QStringLiteral(" order by Index;"));
    for (; !rs->Eof(); rs->MoveNext())
        if (VarToStr(Valor(*rs, Col("Nombre"))).trimmed() == buscado
            && VarToStr(Valor(*rs, Col("NIF"))).trimmed().isEmpty())
            r.push_back(VarToLong(Valor(*rs, Col("Index"))));
    rs->CloseEx();
    return r;
}

void PonSiExiste(cRecordset& rs, const char* columna, const QVariant& valor)
{
    if (rs.Fields(Col(columna)))
        rs.Fields(Col(columna))->Value(valor);
}
} // namespace

const std::int16_t kNumeroClaveAlumno = 0x3A6D;

QString ClaveAlumnoParaPaquete(std::int16_t clave, const VersionPaquete& v)
{
    // A 1.0 reader takes the number for the key itself.
    if (v.Es(10))
        return QString::number(clave);
    return QString::number(CifraNumero(clave, kNumeroClaveAlumno));
}

void EscribeDatosAlumno(cPackage& p)
{
    p.Operacion.clear();
    const std::int32_t a = p.Alumno();
    if (a == 0)
        return;
    p.Atrapa([&] {
        const VersionPaquete v = p.ObtieneVersion();
        const QString alumnos = QStringLiteral("Alumnos");
        p.EscribeDatoInf(kSeccion, QStringLiteral("Nombre"), CampoTexto(alumnos, QStringLiteral("Nombre"), a));
        p.EscribeDatoInf(kSeccion, QStringLiteral("NIF"), CampoTexto(alumnos, QStringLiteral("NIF"), a));
        const std::int16_t clave = std::int16_t(CampoLong(alumnos, QStringLiteral("Clave"), a));
        p.EscribeDatoInf(kSeccion, QStringLiteral("Clave"), ClaveAlumnoParaPaquete(clave, v));
        if (v.DesdeDe(11))
            p.EscribeDatoInf(kSeccion, QStringLiteral("ModoTst"),
                             QString::number(CampoLong(alumnos, QStringLiteral("ModoTst"), a)));
        if (v.DesdeDe(21)) {
            const std::int32_t grupo = CampoLong(alumnos, QStringLiteral("Grupo"), a);
            p.EscribeDatoInf(kSeccion, QStringLiteral("NPTstRep"),
                             QString::number(CampoLong(QStringLiteral("Grupos"), QStringLiteral("NPTstRep"), grupo)));
        }
    });
}

void ImportarAlumno(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarAlumno");
    const VersionPaquete v = p.ObtieneVersion();
    const bool comoAlumnos = p.Entorno().importarComoAlumnos;
    const QString nombre = p.LeeDatoInf(kSeccion, QStringLiteral("Nombre"));
    const QString nif = p.LeeDatoInf(kSeccion, QStringLiteral("NIF"));

    if (nombre.isEmpty()) {
        if (comoAlumnos)
            return;
        const QString texto = p.Entorno().tituloPrograma
                              + QStringLiteral(
                                  " sólo puede importar paquetes de Alumno que contienen un historial de alumno");
        p.Avisa(texto + u'.');
        // The refusal is the line itself, not a failure of the step.
        p.Errores.AddItem(texto, 0);
        p.Cancelar = true;
        return;
    }

    const std::optional<std::int16_t> clave = LeeClave(p.LeeDatoInf(kSeccion, QStringLiteral("Clave")), v);
    if (!clave)
        p.AnotaError(QStringLiteral("La clave del alumno del paquete no es válida; se conserva la anterior"));
    std::int16_t modo = 2;
    if (v.DesdeDe(11)) {
        const std::optional<qint64> m = NumeroInicial(p.LeeDatoInf(kSeccion, QStringLiteral("ModoTst")));
        modo = m && *m >= 0 && *m <= 255 ? std::int16_t(*m) : std::int16_t(2);
    }

    p.Atrapa([&] {
        std::unique_ptr<cRecordset> rs;
        int tocayos = 0;
        if (nif.trimmed().isEmpty()) {
            // Without an identity number only the name tells who he is, and
            // only among those without one; two of that name cannot be told
            // apart.
            const std::vector<std::int32_t> sinNIF = AlumnosSinNIFLlamados(nombre);
            tocayos = int(sinNIF.size());
            rs = BD().OpenRecordset(tocayos == 1 ? QStringLiteral("select * from Alumnos where Index = ")
                                                       + QString::number(sinNIF.front()) + u';'
                                                 : QStringLiteral("select * from Alumnos where 1 = 0;"));
        } else {
            rs = BD().OpenRecordset(QStringLiteral("select * from Alumnos where NIF = ") + BD().Cita(nif)
                                    + QStringLiteral(" order by Index;"));
        }
        const bool nuevo = rs->Eof();
        if (nuevo && comoAlumnos && p.SoloActualizar) {
            QString texto = tocayos > 1
                                ? QStringLiteral("Hay %1 alumnos llamados «%2» sin NIF, y no se puede saber a cuál "
                                                 "corresponden los datos del paquete.")
                                      .arg(tocayos)
                                      .arg(nombre)
                                : QStringLiteral(
                                      "El alumno al que corresponden los datos del paquete no existe en la base de datos.");
            p.Avisa(texto);
            texto.chop(1);
            p.AnotaError(texto);
            p.Cancelar = true;
            return;
        }
        PorElemento(p, [&] {
            if (nuevo) {
                rs->AddNew();
                for (const char* c : {"Num", "Secc", "CP", "Provincia", "Grupo", "MaxTiempo", "MaxTest"})
                    Pon(*rs, Col(c), 0);
                Pon(*rs, Col("Alumno"), true);
                for (const char* c : {"Dir", "Poblacion", "Tlf", "Tlf2", "Email", "Foto"})
                    Pon(*rs, Col(c), QString());
                Pon(*rs, Col("FTstRep"), QDateTime(Reloj::Ahora().date(), QTime(0, 0)));
                Pon(*rs, Col("Caduca"), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
                // Kept only where the database has the column.
                if (comoAlumnos)
                    PonSiExiste(*rs, "CntTRep", 10);
            } else {
                rs->Edit();
            }
            Pon(*rs, Col("Nombre"), nombre);
            Pon(*rs, Col("NIF"), nif);
            if (clave)
                Pon(*rs, Col("Clave"), *clave);
            else if (nuevo)
                Pon(*rs, Col("Clave"), 0);
            Pon(*rs, Col("ModoTst"), modo);
            rs->Update();
            rs->Bookmark(rs->LastModified());
            p.Alumno(VarToLong(Valor(*rs, Col("Index"))));
            if (nuevo)
                p.Avisos.AddItem(
                    tocayos > 1
                        ? QStringLiteral("Se ha añadido el alumno «%1» como alumno nuevo: hay %2 alumnos con ese "
                                         "nombre y sin NIF, y no se puede saber cuál de ellos es.")
                              .arg(nombre)
                              .arg(tocayos)
                        : QStringLiteral("Se ha añadido el alumno «%1», que no estaba en la base de datos.").arg(nombre));
            else if (tocayos == 1)
                // Only the name told who he is: the teacher is told.
                p.Avisos.AddItem(QStringLiteral("Los datos del paquete se han asociado al alumno «%1», el único con "
                                                "ese nombre y sin NIF.")
                                     .arg(nombre));
        });
        rs->CloseEx();
    });
}
