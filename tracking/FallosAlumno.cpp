#include "tracking/FallosAlumno.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Conversiones.h"
#include "shell/Globales.h"

#include <cmath>

namespace {
// Point as decimal separator, no zero before it, 15 significant digits.
QString Invariante(double v) { return Str(v).trimmed(); }
} // namespace

QString CifrasFallos(std::int32_t n, std::int32_t w, const QString& separador)
{
    const double f = std::floor(double(w) * 1000.0 / double(n) + 0.5) / 10.0;
    return Invariante(f) + QStringLiteral("% (") + QString::number(w) + separador + QString::number(n) + u')';
}

QString PartesFallos(std::int32_t n, std::int32_t w)
{
    const double mal = double(w) / double(n) * 100.0;
    return Invariante(100.0 - mal) + u',' + Invariante(mal);
}

QString FilaFallos(int blancos, const QString& nombre, std::int32_t n, std::int32_t w, const QString& separador)
{
    return QString(qMax(0, blancos), u' ') + nombre + u'\t' + CifrasFallos(n, w, separador) + u'\t'
           + PartesFallos(n, w);
}

std::optional<FilaCategoriaFallos> FilaCategoria(std::int32_t alumno, std::int32_t categoria, const QString& nombre,
                                                 int blancos, const QString& separador)
{
    std::int32_t n = 0, w = 0;
    CuentaRespuestasAlumno(alumno, categoria, n, w);
    if (n <= 0) return std::nullopt;
    return FilaCategoriaFallos{FilaFallos(blancos, nombre, n, w, separador), categoria};
}

std::vector<FilaCategoriaFallos> FilasSubcategorias(std::int32_t alumno, std::int32_t madre, int blancos,
                                                    const QString& separador)
{
    std::vector<std::pair<std::int32_t, QString>> hijas;
    {
        auto rs = BD().OpenRecordset(QStringLiteral("select * from Categs2 where Madre = ") + QString::number(madre)
                                     + QStringLiteral(" order by Nombre;"));
        while (!rs->Eof()) {
            hijas.emplace_back(rs->Fields(QStringLiteral("Index"))->ValueEx(false, {}).toInt(),
                               CStr(rs->Fields(QStringLiteral("Nombre"))->ValueEx(false, {})));
            rs->MoveNext();
        }
        rs->CloseEx();
    }
    std::vector<FilaCategoriaFallos> filas;
    for (const auto& [indice, nombre] : hijas)
        if (auto f = FilaCategoria(alumno, indice, nombre, blancos, separador)) filas.push_back(*f);
    return filas;
}

int FilasQueCierra(const QStringList& filas, int fila)
{
    if (fila < 0 || fila >= filas.size()) return 0;
    const std::int32_t nivel = EspaciosIniciales(filas[fila]);
    int n = 0;
    while (fila + 1 + n < filas.size() && EspaciosIniciales(filas[fila + 1 + n]) > nivel) ++n;
    return n;
}

double InicioBarraFallos(int anchoVentanaPixeles, double ancho, double margen, double anchoCifras)
{
    if (anchoVentanaPixeles > 800) return ancho - margen - (ancho - margen - anchoCifras) / 2;
    return ancho - margen - 1800;
}
