/*
 * Prints the records of a query as a titled table, from a list of columns that can be added,
 * reordered and left out. Both Imprimir overloads end in ImprimeEn, which settles the SQL, prints
 * the title and hands each record to a cListado, with TextoCampo and TextoValor turning values
 * into text. The printer overload also supplies new sheets and ends or cancels the job. campos_
 * holds the columns in print order; when Tabla is set, the query is built from it and replaces
 * SQL.
 */
#include "tracking/cInforme.h"

#include "data/Contexto.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/SuperficieDibujo.h"
#include "printing/DestinoImpresion.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "shell/Globales.h"
#include "tracking/cListado.h"

#include <cmath>

// Constructor and destructor are defined here because destroying listado_ needs the full cListado
// type, which this file includes.
cInforme::cInforme() = default;
cInforme::~cInforme() = default;

// The match is exact, case included. With duplicate names the first one wins, and -1 means none.
std::int32_t cInforme::BuscarCampo(const QString& nombre) const
{
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i].Nombre == nombre)
            return std::int32_t(i);
    return -1;
}

// The reference points into campos_, and a later NuevoCampo may move the fields, so it should not
// be kept across one.
cInformeCampo& cInforme::Campos(std::int32_t posicion)
{
    if (posicion < 0 || posicion >= CamposCount())
        LanzaError(CodigoError::FueraDeIntervalo);
    return campos_[size_t(posicion)];
}

// Swaps the field at p with the next one, so the last valid p is CamposCount() - 2.
void cInforme::IntercambiarCampos(std::int32_t p)
{
    if (p < 0 || p + 1 >= CamposCount())
        LanzaError(CodigoError::FueraDeIntervalo);
    std::swap(campos_[size_t(p)], campos_[size_t(p + 1)]);
}

void cInforme::MoverCampo(const QString& nombre, std::int32_t p)
{
    std::int32_t actual = BuscarCampo(nombre);
    if (actual < 0 || p < 0 || p >= CamposCount())
        LanzaError(CodigoError::FueraDeIntervalo);
    // Moving by swaps of neighbours keeps the other fields in their order: in A B C D, moving A to
    // 2 gives B A C D and then B C A D. Only one of the two loops runs, and none when the field is
    // already there.
    while (actual > p) {
        IntercambiarCampos(actual - 1);
        --actual;
    }
    while (actual < p) {
        IntercambiarCampos(actual);
        ++actual;
    }
}

void cInforme::NuevoCampo(const QString& nombre, double ancho, std::int16_t alineacion, const QString& nombrePantalla,
                          bool incluir)
{
    cInformeCampo c;
    c.Nombre = nombre;
    c.NombrePantalla = nombrePantalla.isEmpty() ? nombre : nombrePantalla;
    c.Ancho = ancho;
    c.Alineacion = alineacion;
    c.Incluir = incluir;
    campos_.push_back(c);
}

// An order already in the query is replaced: "select * from T order by A, B;" with C becomes
// "select * from T order by C;". Without one, the clause goes in before the first semicolon, which
// is added if the text does not end in one.
QString cInforme::PoneOrdenSQL(const QString& sql, const QString& campo)
{
    QString s = sql;
    if (!s.endsWith(u';'))
        s += u';';
    static const QString kOrden = QStringLiteral("order by ");
    const int p = int(s.indexOf(kOrden, 0, Qt::CaseInsensitive));
    if (p >= 0)
        return s.left(p + kOrden.size()) + campo + u';';
    const int pc = int(s.indexOf(u';'));
    return s.left(pc) + QStringLiteral(" order by ") + campo + u';';
}

QString cInforme::TextoValor(const QString& nombre, const QVariant& valor, int tipo, std::int16_t decimales)
{
    // CP goes by name before the type is looked at: it is written with five digits, and a zero is
    // left blank.
    if (nombre == QLatin1String("CP")) {
        if (valor.isNull())
            return {};
        const QString t = Format(valor, QStringLiteral("00000"));
        return t == QLatin1String("00000") ? QString() : t;
    }
    if (valor.isNull() || !valor.isValid())
        return {};
    const auto id = valor.typeId();
    // The column's declared type and the value's own type both count, so a bool reads Sí or No
    // even when the column is declared otherwise.
    if (tipo == TipoColumna::Booleano || id == QMetaType::Bool)
        return CBool(valor) ? QStringLiteral("Sí") : QStringLiteral("No");
    // Single precision values are passed on as float, since 0.1 widened to double becomes
    // 0.10000000149.
    if (tipo == TipoColumna::Single || tipo == TipoColumna::Double || id == QMetaType::Float
        || id == QMetaType::Double) {
        // As the windows write a number.
        if (tipo == TipoColumna::Single || id == QMetaType::Float) return NumeroLegible(valor.toFloat(), decimales);
        return NumeroLegible(valor.toDouble(), decimales);
    }
    if (tipo == TipoColumna::Moneda)
        return Format(valor, FormatoMoneda());
    if (tipo == TipoColumna::Fecha || tipo == TipoColumna::MarcaTiempo || id == QMetaType::QDateTime
        || id == QMetaType::QDate)
        return Format(CDate(valor), FormatoFecha());
    return CStr(valor);
}

QString cInforme::TextoCampo(cRecordset& rs, const cInformeCampo& campo)
{
    auto valor = [&rs](const QString& n) {
        const auto& f = rs.Fields(n);
        if (!f)
            LanzaError(CodigoError::FueraDeIntervalo, QStringLiteral("No se encuentra el campo %1.").arg(n));
        return f->Value();
    };
    auto texto = [&](const QString& n) {
        const QVariant v = valor(n);
        return v.isNull() ? QString() : CStr(v);
    };
    // ApellidosEx and NombreEx are not columns of the record set but are put together from
    // Apellidos and Nombre, so they must be dealt with before the lookup by name.
    if (campo.Nombre == QLatin1String("ApellidosEx"))
        return texto(QStringLiteral("Apellidos")) + QStringLiteral(", ") + texto(QStringLiteral("Nombre"));
    if (campo.Nombre == QLatin1String("NombreEx"))
        return texto(QStringLiteral("Nombre")) + u' ' + texto(QStringLiteral("Apellidos"));
    const auto& f = rs.Fields(campo.Nombre);
    if (!f)
        LanzaError(CodigoError::FueraDeIntervalo, QStringLiteral("No se encuentra el campo %1.").arg(campo.Nombre));
    return TextoValor(campo.Nombre, f->Value(), f->TypeEx(), campo.Decimales);
}

void cInforme::Imprimir(SuperficieDibujo& out)
{
    try {
        out.Cls();
    } catch (...) {
        // A surface that cannot be cleared is printed on as it is.
    }
    ImprimeEn(out, nullptr);
}

void cInforme::Imprimir(DestinoImpresion& impresora)
{
    SuperficieDibujo* hoja = impresora.Hoja();
    if (!hoja)
        LanzaError(482, QStringLiteral("Error de impresora."));
    // Any failure while printing cancels the job before the error goes on to the caller, and
    // EndDoc is reached only when the whole report has been drawn.
    try {
        hoja->FontName(QStringLiteral("Arial"));
        hoja->FontSize(10);
        ImprimeEn(*hoja, &impresora);
    } catch (...) {
        impresora.KillDoc();
        throw;
    }
    impresora.EndDoc();
}

void cInforme::ImprimeEn(SuperficieDibujo& out, DestinoImpresion* impresora)
{
    listado_ = std::make_unique<cListado>();
    cListado& l = *listado_;
    l.Out(&out);
    // Only a printer can supply more sheets: the callback starts one and returns the surface to go
    // on drawing on. On other surfaces it is left unset.
    if (impresora)
        l.NuevaPagina = [impresora] {
            impresora->NuevaHoja();
            return impresora->Hoja();
        };
    for (const auto& c : campos_)
        if (c.Incluir)
            l.NewField(c.NombrePantalla, c.Ancho, c.Alineacion);

    if (!Tabla.isEmpty()) {
        SQL = QStringLiteral("select * from ") + Tabla;
        if (!CampoOrden.isEmpty()) {
            // The two combined names do not exist in the table, so they are ordered by the real
            // columns, in the order the text shows them.
            QString orden = CampoOrden;
            if (CampoOrden == QLatin1String("ApellidosEx"))
                orden = QStringLiteral("Apellidos, Nombre");
            else if (CampoOrden == QLatin1String("NombreEx"))
                orden = QStringLiteral("Nombre, Apellidos");
            SQL += QStringLiteral(" order by ") + orden;
        }
        SQL += u';';
    } else if (!CampoOrden.isEmpty()) {
        // The result is stored back in SQL. Printing again does not pile up clauses, because
        // PoneOrdenSQL replaces the one from before.
        SQL = PoneOrdenSQL(SQL, CampoOrden);
    }

    // Title.
    const QString nombre = out.FontName();
    // Font and size are kept to be put back after the title, which is printed at twice the size.
    const double tam = out.FontSize();
    if (nombre == QLatin1String("Arial") || nombre == QLatin1String("MS Sans Serif") || nombre == QLatin1String("Tahoma"))
        out.FontName(QStringLiteral("Times New Roman"));
    out.FontSize(tam * 2);
    out.CurrentX(l.Left());
    out.CurrentY(l.Top());
    out.Print(Titulo);
    const double top = l.Top();
    // Leaves one and a half title lines above the table. The height has to be measured before the
    // font is restored, while the title's size is still set.
    l.Top(top + 1.5 * out.TextHeight(QStringLiteral(" ")));
    out.FontName(nombre);
    out.FontSize(tam);

    l.BeginTable();
    // Put back once BeginTable has used the lowered top, so the room for the title is not carried
    // over to what comes later.
    l.Top(top);

    auto rs = BD().OpenRecordset(SQL);
    while (!rs->Eof()) {
        l.BeginLine();
        // The same filter and order as when the columns were defined, so each value falls under
        // its own heading.
        for (const auto& c : campos_)
            if (c.Incluir)
                l.PrintField(TextoCampo(*rs, c));
        l.EndLine();
        rs->MoveNext();
    }
    rs->CloseEx();
    // An empty query also gets here, with no lines between BeginTable and EndTable.
    l.EndTable();
}
