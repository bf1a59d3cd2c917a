/*
 * Keeps the result of a query in memory as rows with a current position, and writes additions,
 * edits and deletions back to the table the query reads. OpenEx comes first: it settles whether
 * the result can be written and which column identifies a row, runs the query and loads rows whose
 * cells sit in one shared store, celdas_. The fields buffer new values between AddNew or Edit and
 * Update, which turns the changed ones into an insert or update; moving or searching discards
 * them. When opened in slices, SiguienteTramo replaces the rows held, so searches and bookmarks
 * see just the current slice.
 */
#include "data/cRecordset.h"
#include "data/CambioSinFilas.h"
#include "data/ConsultaTraducida.h"
#include "data/Criterios.h"
#include "data/DialectoMySQL.h"
#include "data/DialectoSQLite.h"
#include "data/OrigenDatos.h"
#include "data/ValorColumna.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Alias of the key column that OpenEx adds to the select list; the column is dropped from
// columnas_ after the query, so it never becomes a field.
const QString kClaveOculta = QStringLiteral("velmora_clave_");

qlonglong ComoEntero(const QVariant& v, bool* ok) { return v.toLongLong(ok); }

// Compares as integers when both sides convert, so a bookmark passed as the text "7" finds the key
// 7; otherwise as text. A null matches nothing, not even another null, so a row whose key is
// unknown cannot be found by bookmark.
bool MismaClave(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return false;
    bool okA = false, okB = false;
    const qlonglong x = ComoEntero(a, &okA), y = ComoEntero(b, &okB);
    if (okA && okB) return x == y;
    return a.toString() == b.toString();
}

} // namespace

cRecordset::cRecordset() = default;

cRecordset::~cRecordset()
{
    // Fields are handed out as shared pointers, so a caller may still hold one after this object
    // is gone.
    for (auto& c : campos_) c->Desvincula();
    if (db_) db_->Olvida(this);
}

// Replaces the rows held with the next slice and tells whether it brought any. The first empty
// slice releases the cursor; from then on, as when OpenEx was called without a slice size, the
// result is an empty set and false.
bool cRecordset::SiguienteTramo()
{
    CancelUpdate();
    if (!motor_) Falla(ErrorDatos::NoAbierta, QStringLiteral("El conjunto de registros está cerrado."));
    ResultadoMotor r;
    // The cells held go back to the cursor, which takes their room for the next slice.
    if (cursor_) r = cursor_->Lee(filasTramo_, &celdas_);
    else celdas_ = CeldasCompactas();
    TomaFilas(r);
    if (filas_.empty()) cursor_.reset();
    return !filas_.empty();
}

void cRecordset::TomaFilas(ResultadoMotor& r)
{
    // paso_ must already be set. An engine that filled celdas_ directly leaves exactly rows times
    // columns in it, such as 12 cells for 3 rows of 4; any other count means the values came in
    // r.celdas and are copied here.
    if (celdas_.size() != r.numFilas * paso_) {
        // The engine gave plain values.
        celdas_ = CeldasCompactas();
        for (const QVariant& v : r.celdas) celdas_.Añade(v);
    }
    filas_.clear();
    filas_.reserve(r.numFilas);
    for (size_t i = 0; i < r.numFilas; ++i) {
        Fila f;
        f.inicio = i * paso_;
        // The counter runs on across slices and reopenings, so two loads never share a number.
        // ClaveDe uses it as the row's identity when there is no key column.
        f.serie = siguienteSerie_++;
        filas_.push_back(f);
    }
    // Columns the table declares as boolean but the engine returns as another type: 0 becomes
    // false and anything else, such as -1, true. Nulls stay null.
    for (const size_t i : aBooleano_)
        for (Fila& f : filas_)
            if (const QVariant v = LeeCelda(f, i); !v.isNull()) PonCelda(f, i, v.toLongLong() != 0);
    pos_ = 0;
    borrada_ = false;
}

// The steps depend on each other: the translated text gives the table, the table's columns give
// the key, the key decides which text is run, and the types worked out from the result must be
// ready before TomaFilas converts the cells. A filasTramo of 0 loads everything at once.
void cRecordset::OpenEx(const QString& consulta, cMotor* BD, cDatabase* Database, size_t filasTramo)
{
    cursor_.reset();
    motor_ = BD;
    db_ = Database;
    const cParser& op = Database->Parser();
    parser_.IndexField = op.IndexField;
    parser_.BackslashEscapes = op.BackslashEscapes;
    parser_.RenameDescField = op.RenameDescField;
    parser_.DescField = op.DescField;
    parser_.DateFormat = op.DateFormat;
    parser_.DatasourceType = op.DatasourceType;

    // The text's part, translated once per connection.
    traduccion_ = Database->Traduccion(consulta);
    const ConsultaTraducida& t = *traduccion_;
    sql_ = t.sql;
    const int pFrom = t.posFrom;
    const QString& calificador = t.calificador;
    tabla_ = t.tabla;
    actualizable_ = t.actualizable;
    clave_.clear();
    columnasTabla_.clear();
    tiposColumnasTabla_.clear();
    if (actualizable_) {
        try {
            for (const ColumnaMotor& c : db_->ColumnasTabla(tabla_)) {
                columnasTabla_.push_back(c.nombre);
                tiposColumnasTabla_.push_back(c.tipo);
                // The key is the column named like the connection's IndexField, whatever its case;
                // no primary key is looked up. clave_ keeps the table's own spelling.
                if (c.nombre.compare(parser_.IndexField, Qt::CaseInsensitive) == 0) clave_ = c.nombre;
            }
        } catch (const ErrorEjecucion&) {
            actualizable_ = false;   // a view or a derived table: read-only
        }
        // Without such a column SQLite can still tell rows apart by rowid.
        if (actualizable_ && clave_.isEmpty() && motor_->EsSQLite()) clave_ = QStringLiteral("rowid");
    }
    bool oculta = false;
    const QString* texto = &t.texto;
    // A select of all columns already brings an ordinary key, so nothing is added for it, but it
    // does not bring rowid, which has to be asked for by name.
    if (actualizable_ && !clave_.isEmpty() && !(t.todas && clave_ != QLatin1String("rowid"))) {
        // The key read beside the columns asked for, as the row's identity.
        if (t.columnaClave != clave_ || t.textoConClave.isEmpty()) {
            const QString col = calificador + QLatin1Char('.')
                                + (clave_ == QLatin1String("rowid") ? clave_ : motor_->Nombre(clave_));
            QString conClave = t.texto;
            // Both pieces go in at the same position, so the one inserted last ends up first. With
            // "select a from t", position 9 and key id, the result is "select a , t.id as
            // velmora_clave_ from t", leaving aside any quoting of the name.
            conClave.insert(pFrom, col + QStringLiteral(" as ") + kClaveOculta + QLatin1Char(' '));
            conClave.insert(pFrom, QStringLiteral(", "));
            // t refers to this same object, so the text stored here is the one read through t just
            // below, and a later open with the same translation and key reuses it.
            traduccion_->textoConClave = std::move(conClave);
            traduccion_->columnaClave = clave_;
        }
        texto = &t.textoConClave;
        oculta = true;
    }

    celdas_ = CeldasCompactas();
    ResultadoMotor r;
    if (filasTramo) {
        cursor_ = motor_->Cursor(*texto);
        filasTramo_ = filasTramo;
        r = cursor_->Lee(filasTramo_, &celdas_);
    } else {
        r = motor_->Consulta(*texto, {}, false, &celdas_);
    }
    // Taken before the hidden column is removed, because the cells still include it. With 3
    // columns asked for plus the key, paso_ is 4, columnas_ holds 3 and colClave_ is 3.
    paso_ = r.columnas.size();
    columnas_ = std::move(r.columnas);
    if (oculta) columnas_.pop_back();
    const int n = int(columnas_.size());
    colClave_ = -1;
    if (oculta) {
        colClave_ = int(paso_) - 1;
    } else if (!clave_.isEmpty()) {
        // No hidden column was added, so the key is looked for among the columns returned, by its
        // name in the table rather than its alias. The first match wins.
        for (int i = 0; i < n && colClave_ < 0; ++i) {
            const ColumnaMotor& c = columnas_[size_t(i)];
            if ((c.columnaBase.isEmpty() ? c.nombre : c.columnaBase).compare(clave_, Qt::CaseInsensitive) == 0
                && (c.tabla.isEmpty() || c.tabla.compare(tabla_, Qt::CaseInsensitive) == 0))
                colClave_ = i;
        }
        if (colClave_ < 0) clave_.clear();   // rows are then found by their values
    }
    tiposTabla_.assign(size_t(n), TipoColumna::Variante);
    QStringList nombres;
    campos_.clear();
    for (int i = 0; i < n; ++i) {
        const ColumnaMotor& c = columnas_[size_t(i)];
        nombres << c.nombre;
        tiposTabla_[size_t(i)] = c.tipo;
        const QString base = c.columnaBase.isEmpty() ? c.nombre : c.columnaBase;
        for (size_t j = 0; j < columnasTabla_.size(); ++j)
            if (columnasTabla_[j].compare(base, Qt::CaseInsensitive) == 0
                && (c.tabla.isEmpty() || c.tabla.compare(tabla_, Qt::CaseInsensitive) == 0)) {
                // The type declared by the table takes precedence over the one the result reports;
                // Normaliza and CondicionFila rely on it.
                tiposTabla_[size_t(i)] = tiposColumnasTabla_[j];
                break;
            }
        auto campo = std::make_shared<cField>();
        campo->Init(this, QString::number(i));
        campos_.push_back(std::move(campo));
    }
    // Has to be filled before TomaFilas, which converts these columns in each slice, including the
    // later ones.
    aBooleano_.clear();
    for (int i = 0; i < n; ++i)
        if (tiposTabla_[size_t(i)] == TipoColumna::Booleano && columnas_[size_t(i)].tipo != TipoColumna::Booleano) {
            columnas_[size_t(i)].tipo = TipoColumna::Booleano;
            aBooleano_.push_back(size_t(i));
        }
    TomaFilas(r);
    // The column table follows from the text and the engine's names alone.
    if (ConsultaTraducida& g = *traduccion_; g.nombresMotor == nombres && g.nombres.size() == nombres.size()) {
        parser_.AdoptaColumnas(g.calificadores, g.nombres, campos_);
    } else {
        // First open with this translation, or the engine returned other names: the query is
        // analysed and the outcome kept in the shared translation, so that the next open can adopt
        // it.
        parser_.ProcessQuery(sql_, nombres, campos_);
        g.nombresMotor = nombres;
        g.calificadores = parser_.Calificadores();
        g.nombres = parser_.Nombres();
    }
    // Both caches belong to the previous set of columns: porNombre_ holds its fields, and
    // insertos_ is indexed by column positions.
    porNombre_.Vacia();
    insertos_.clear();
    nombresEscritura_.assign(size_t(n), QString());
    esClave_.assign(size_t(n), false);
    tablaCitada_ = tabla_.isEmpty() ? QString() : motor_->Nombre(tabla_);
    // -1 means not asked yet; EsTablaSQLite fills it in on first use.
    tablaSQLite_ = -1;
    for (int i = 0; i < n; ++i) {
        const ColumnaMotor& c = columnas_[size_t(i)];
        // A column of another table, as in a join, keeps an empty name here, and Update takes that
        // as the sign to refuse writing it.
        if (!c.tabla.isEmpty() && c.tabla.compare(tabla_, Qt::CaseInsensitive) != 0) continue;
        const QString& base = c.columnaBase.isEmpty() ? c.nombre : c.columnaBase;
        nombresEscritura_[size_t(i)] = motor_->Nombre(base);
        esClave_[size_t(i)] = !clave_.isEmpty() && base.compare(clave_, Qt::CaseInsensitive) == 0;
    }
    pos_ = 0;
    borrada_ = false;
    modo_ = 0;
    noMatch_ = false;
}

// A null motor_ is what the other methods read as closed. With no rows left, Eof and Bof are both
// true; the fields stay in place.
void cRecordset::CloseEx()
{
    CancelUpdate();
    cursor_.reset();
    filas_.clear();
    celdas_ = CeldasCompactas();
    motor_ = nullptr;
    if (db_) db_->Olvida(this);
    db_ = nullptr;
}

namespace {
// The lookups return references, so "no such field" needs a null pointer that outlives the call.
const std::shared_ptr<cField> kNingunCampo;
}

const std::shared_ptr<cField>& cRecordset::Fields(const QString& nombre) const
{
    if (const auto* c = porNombre_.Busca(nombre)) return *c;
    return BuscaCampo(nombre);
}

// A name that reads as a number is taken as a position, so "2" gives the third field, and one out
// of range raises an error. An unknown name gives a null pointer instead.
const std::shared_ptr<cField>& cRecordset::BuscaCampo(const QString& nombre) const
{
    if (const auto* c = porNombre_.BuscaIgual(nombre)) return *c;
    bool numero = false;
    const int p = nombre.trimmed().toInt(&numero);
    if (numero) return Fields(p);
    auto c = parser_.FieldByName(nombre);
    if (!c) return kNingunCampo;
    // The parser's result is a local copy, so the matching element of campos_ is found and
    // returned: a reference to the local would dangle.
    for (const auto& campo : campos_)
        if (campo == c) {
            porNombre_.Anota(nombre, campo);
            return campo;
        }
    return kNingunCampo;
}

const std::shared_ptr<cField>& cRecordset::Fields(int posicion) const
{
    if (posicion < 0 || posicion >= int(campos_.size())) LanzaError(CodigoError::FueraDeIntervalo);
    return campos_[size_t(posicion)];
}

// pos_ runs from -1, before the first row, to filas_.size(), after the last. With no rows both
// ends hold at once.
bool cRecordset::Eof() const { return filas_.empty() || pos_ >= (long long)filas_.size(); }
bool cRecordset::Bof() const { return filas_.empty() || pos_ < 0; }

void cRecordset::Falla(int numero, const QString& desc) const
{
    throw ErrorEjecucion(numero, desc, QStringLiteral("cRecordset"));
}

void cRecordset::CompruebaFilaActual() const
{
    if (!motor_) Falla(ErrorDatos::NoAbierta, QStringLiteral("El conjunto de registros está cerrado."));
    if (borrada_ || pos_ < 0 || pos_ >= (long long)filas_.size())
        Falla(CodigoError::SinRegistroActual, QStringLiteral("No hay registro activo."));
}

void cRecordset::MoveFirst() { CancelUpdate(); pos_ = 0; borrada_ = false; }
// On an empty set this gives 0, which Eof reports as the end, and no error is raised.
void cRecordset::MoveLast() { CancelUpdate(); pos_ = std::max<long long>(0, (long long)filas_.size() - 1); borrada_ = false; }

void cRecordset::MoveNext()
{
    CancelUpdate();
    // Delete leaves pos_ on the row that followed the deleted one, so advancing just clears the
    // mark. After deleting row 2, the old row 3 already sits at position 2; adding one would skip
    // it.
    if (borrada_) { borrada_ = false; return; }
    if (Eof()) Falla(CodigoError::SinRegistroActual, QStringLiteral("No hay registro activo."));
    ++pos_;
}

void cRecordset::MovePrevious()
{
    CancelUpdate();
    // Going back does need the step, since the row before the deleted one is still at pos_ - 1.
    if (borrada_) { borrada_ = false; --pos_; return; }
    if (Bof()) Falla(CodigoError::SinRegistroActual, QStringLiteral("No hay registro activo."));
    --pos_;
}

// Start is a bookmark to count from; when null, counting starts at the current position. A
// bookmark not among the rows held raises an error and leaves the position as it was.
void cRecordset::Move(int NumRecords, const QVariant& Start)
{
    CancelUpdate();
    long long base = pos_;
    if (!Start.isNull()) {
        base = -1;
        for (size_t i = 0; i < filas_.size(); ++i)
            if (MismaClave(ClaveDe(filas_[i]), Start)) { base = (long long)i; break; }
        if (base < 0) Falla(3159, QStringLiteral("No es un marcador válido."));
    } else if (borrada_ && NumRecords > 0) {
        // The following row already occupies pos_ after a deletion. With pos_ 2 and a move of 1,
        // the base becomes 1 and the result is 2, in line with MoveNext.
        --base;
    }
    borrada_ = false;
    // Going too far stops one place beyond either end, where Bof or Eof is true, instead of
    // failing.
    pos_ = std::clamp<long long>(base + NumRecords, -1, (long long)filas_.size());
}

// Counts from zero. Values out of range are brought in, so a negative one gives the first row and
// a large one the end.
void cRecordset::AbsolutePosition(int posicion)
{
    CancelUpdate();
    borrada_ = false;
    pos_ = std::clamp<long long>(posicion, 0, (long long)filas_.size());
}

int cRecordset::AbsolutePosition() const { return int(pos_); }

// Nothing reaches the table or filas_ until Update, and the position stays where it was. modo_ is
// 1 while adding, 2 while editing and 0 otherwise.
void cRecordset::AddNew()
{
    CancelUpdate();
    for (auto& c : campos_) c->Edit();
    modo_ = 1;
}

void cRecordset::Edit()
{
    CancelUpdate();
    CompruebaFilaActual();
    for (auto& c : campos_) c->Edit();
    modo_ = 2;
}

// The moves, searches, Delete and CloseEx start with this call, so leaving a row without Update
// discards what was typed into its fields.
void cRecordset::CancelUpdate()
{
    if (modo_ == 0) return;
    for (auto& c : campos_) c->CancelUpdate();
    modo_ = 0;
}

QString cRecordset::Nombre(const QString& id) const { return motor_->Nombre(id); }

// Turns a value into what the column's type expects before it is sent. For a boolean, the texts
// "true", "yes" and non-zero numbers such as "-1" count as true and any other text as false; the
// engine then gives its own form. A text that cannot be read as a date is passed on unchanged.
QVariant ValorParaColumna(const QVariant& v, int tipo, const cMotor& motor)
{
    if (v.isNull()) return v;
    if (tipo == TipoColumna::Booleano) {
        bool verdad;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            verdad = s == QLatin1String("true") || s == QLatin1String("yes") || (s.toDouble() != 0);
        } else {
            verdad = v.toDouble() != 0 || (v.typeId() == QMetaType::Bool && v.toBool());
        }
        return motor.Booleano(verdad);
    }
    if ((tipo == TipoColumna::Fecha || tipo == TipoColumna::MarcaTiempo) && v.typeId() == QMetaType::QString) {
        // As a date field takes a text: by the regional rules, or ISO.
        if (const auto f = FechaDeTexto(v.toString())) return *f;
    }
    return v;
}

QVariant cRecordset::Normaliza(const QVariant& v, int columna) const
{
    return ValorParaColumna(v, tiposTabla_[size_t(columna)], *motor_);
}

// Writes the condition that singles out the row into where and returns the values for its question
// marks, in the same order. Without a key the row must have its cells, since they are what is
// compared.
QVariantList cRecordset::CondicionFila(const Fila& f, QString& where) const
{
    QVariantList valores;
    if (!clave_.isEmpty()) {
        where = (clave_ == QLatin1String("rowid") ? clave_ : Nombre(clave_)) + QStringLiteral(" = ?");
        valores << ClaveDe(f);
        return valores;
    }
    // A table without a key: the row is found by its values.
    QStringList partes;
    for (size_t i = 0; i < columnas_.size(); ++i) {
        const ColumnaMotor& c = columnas_[i];
        if (!c.tabla.isEmpty() && c.tabla.compare(tabla_, Qt::CaseInsensitive) != 0) continue;
        const int tipo = tiposTabla_[i];
        // Long texts, binary data and floating-point numbers are left out, as an equality test on
        // them may fail even for the row they were read from.
        if (tipo == TipoColumna::Memo || tipo == TipoColumna::Binario || tipo == TipoColumna::Single
            || tipo == TipoColumna::Double)
            continue;
        const QString nombre = Nombre(c.columnaBase.isEmpty() ? c.nombre : c.columnaBase);
        const QVariant v = LeeCelda(f, i);
        // In SQL a comparison with null is never true, so nulls need their own test and add no
        // value to the list.
        if (v.isNull()) partes << nombre + QStringLiteral(" is null");
        else if (tipo == TipoColumna::Booleano)
            partes << nombre + (v.toBool() ? QStringLiteral(" <> 0") : QStringLiteral(" = 0"));   // whatever non-zero it holds
        else {
            partes << nombre + QStringLiteral(" = ?");
            valores << v;
        }
    }
    where = partes.join(QStringLiteral(" and "));
    if (where.isEmpty()) where = QStringLiteral("1 = 1");
    // Of several equal rows, the one the recordset stands on alone.
    if (!motor_->EsSQLite() && parser_.DatasourceType == OrigenDatos::MySQL) where += QStringLiteral(" limit 1");
    return valores;
}

void cRecordset::Update()
{
    if (modo_ == 0) {
        for (auto& c : campos_) c->Update();
        // Bookmark raises an error when there is no current row, hence the checks before it.
        if (motor_ && !borrada_ && pos_ >= 0 && pos_ < (long long)filas_.size()) lastModified_ = Bookmark();
        return;
    }
    if (!motor_) Falla(ErrorDatos::NoAbierta, QStringLiteral("El conjunto de registros está cerrado."));
    if (!actualizable_)
        Falla(ErrorDatos::SoloLectura,
              QStringLiteral("No se puede actualizar: la consulta «%1» es de sólo lectura.").arg(sql_));
    QVariantList valores;
    std::vector<int> cambiadas;
    valores.reserve(qsizetype(campos_.size()));
    cambiadas.reserve(campos_.size());
    QVariant claveAsignada;
    quint64 mascara = 0;
    for (int i = 0; i < int(campos_.size()); ++i) {
        const cField& c = *campos_[size_t(i)];
        if (!c.Changed()) continue;
        const ColumnaMotor& col = columnas_[size_t(i)];
        if (nombresEscritura_[size_t(i)].isEmpty())
            Falla(ErrorDatos::SoloLectura,
                  QStringLiteral("No se puede actualizar la columna «%1»: no es de la tabla «%2».").arg(col.nombre, tabla_));
        valores << Normaliza(c.Buffer(), i);
        cambiadas.push_back(i);
        // One bit per column assigned: writing columns 0 and 2 gives 5, the index of the insert
        // statement in insertos_.
        if (i < 64) mascara |= quint64(1) << i;
        if (esClave_[size_t(i)]) claveAsignada = c.Buffer();
    }
    const QString& tabla = tablaCitada_;
    auto valorEnMemoria = [&](int i, const QVariant& v) -> QVariant {
        if (v.isNull()) return v;
        if (tiposTabla_[size_t(i)] == TipoColumna::Booleano) return v.toLongLong() != 0;
        return v;
    };
    if (modo_ == 1) {
        // Rows added one after another assign the same columns: their
        // statement is built once.
        QString sinCache;
        // Beyond 64 columns the mask cannot tell every combination apart, so the statement is
        // built each time. Otherwise sql refers to the cached entry, which is empty the first time
        // and filled in below.
        QString& sql = campos_.size() <= 64 ? insertos_[mascara] : sinCache;
        if (!sql.isEmpty()) {
        } else if (cambiadas.empty()) {
            // With no column assigned, MySQL takes empty lists while the others use "default
            // values".
            sql = db_->DatasourceType() == OrigenDatos::MySQL ? QStringLiteral("insert into %1 () values ()").arg(tabla)
                                             : QStringLiteral("insert into %1 default values").arg(tabla);
        } else {
            QStringList nombres, marcas;
            for (int i : cambiadas) {
                nombres << nombresEscritura_[size_t(i)];
                marcas << QStringLiteral("?");
            }
            sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(tabla, nombres.join(QStringLiteral(", ")),
                                                                         marcas.join(QStringLiteral(", ")));
        }
        // A view's INSTEAD OF trigger counts none for a row it wrote: the
        // changes it made tell.
        const bool vista = motor_->EsSQLite() && !EsTablaSQLite();
        const auto cambiosHechos = [&] {
            return motor_->Consulta(QStringLiteral("select total_changes()")).Celda(0, 0).toLongLong();
        };
        // Read before the insert, so that the comparison afterwards shows whether the view's
        // trigger wrote anything.
        const long long antes = vista ? cambiosHechos() : 0;
        motor_->Ejecuta(sql, valores);
        // A row the engine skipped without an error (a trigger's IGNORE)
        // leaves the key of the insert before it.
        const bool porVista = motor_->FilasAfectadas() == 0 && vista && cambiosHechos() != antes;
        if (motor_->FilasAfectadas() == 0 && !porVista)
            Falla(ErrorDatos::InstruccionRechazada,
                  QStringLiteral("La base de datos ha descartado sin dar ningún error la fila nueva de la tabla «%1»: "
                                 "no se ha añadido.")
                      .arg(tabla_));
        Fila f;
        QVariant clave;
        bool numerica = false;
        if (!clave_.isEmpty()) {
            // The key a view's trigger gave is not known; the last one is another row's.
            clave = !claveAsignada.isNull() ? claveAsignada : porVista ? QVariant() : motor_->UltimaClave();
            if (colClave_ >= 0) f.clave = clave.toLongLong(&numerica);
        }
        if (numerica) {
            // With a numeric key the row stores just that number and takes no cells until Refresca
            // gives it some, which keeps long runs of inserts small. Until then only ClaveDe can
            // read it.
            f.inicio = kSinCeldas;
        } else {
            f.inicio = celdas_.size();
            // A text key, an unknown key or no key at all: the row gets its cells now, holding the
            // values just written.
            celdas_.Amplia(paso_);
            for (size_t k = 0; k < cambiadas.size(); ++k)
                PonCelda(f, size_t(cambiadas[k]), valorEnMemoria(cambiadas[k], valores[int(k)]));
            if (!clave_.isEmpty()) PonCeldasClave(f, clave);
        }
        // Defaults filled in by the table are read when needed.
        f.pendiente = !clave_.isEmpty();
        f.serie = siguienteSerie_++;
        filas_.push_back(std::move(f));
        pos_ = (long long)filas_.size() - 1;
        borrada_ = false;
    } else {
        CompruebaFilaActual();
        Fila& f = filas_[size_t(pos_)];
        if (!cambiadas.empty()) {
            // A row just added may still have no cells, and the writes to memory further down need
            // them. Reading it before the update also gives the keyless condition the stored
            // values.
            if (f.pendiente) Refresca(f);
            QString where;
            // The question marks of the set part come before those of the condition, so the values
            // are joined in that order.
            QVariantList todos = valores;
            todos += CondicionFila(f, where);
            QStringList sets;
            for (int i : cambiadas) sets << nombresEscritura_[size_t(i)] + QStringLiteral(" = ?");
            const QString sql = QStringLiteral("update %1 set %2 where %3").arg(tabla, sets.join(QStringLiteral(", ")), where);
            motor_->Ejecuta(sql, todos);
            if (motor_->FilasAfectadas() == 0) {
                // Nothing matched, or it changed nothing (see CambioSinFilas).
                QString donde;
                const QVariantList v = CondicionFila(f, donde);
                QStringList escritas;
                for (int i : cambiadas) escritas << nombresEscritura_[size_t(i)];
                // Guardado goes on as a normal save. The other two raise an error before the cells
                // in memory are touched.
                switch (ExplicaCambioSinFilas(*motor_, motor_->EsSQLite() && EsTablaSQLite(), tabla, escritas, valores,
                                              donde, v)) {
                case CambioSinFilas::Guardado: break;
                case CambioSinFilas::Borrada:
                    Falla(ErrorDatos::RegistroBorrado,
                          QStringLiteral("No se puede guardar la fila de la tabla «%1»: se ha borrado o cambiado "
                                         "desde que se leyó.").arg(tabla_));
                case CambioSinFilas::Descartado:
                    Falla(ErrorDatos::InstruccionRechazada,
                          QStringLiteral("La base de datos ha descartado sin dar ningún error el cambio de la fila %2 "
                                         "de la tabla «%1»: no se ha guardado")
                              .arg(tabla_, ClaveDe(f).toString()));
                }
            }
            for (size_t k = 0; k < cambiadas.size(); ++k)
                PonCelda(f, size_t(cambiadas[k]), valorEnMemoria(cambiadas[k], valores[int(k)]));
            // The key may be held twice, in a visible column and in the hidden one. The loop above
            // changed the visible one; unless the identity follows, the next Update or Delete
            // would look for the old key.
            if (!claveAsignada.isNull()) PonCelda(f, size_t(colClave_), claveAsignada);
        }
    }
    // Reached once the engine has taken the change. A failure earlier leaves modo_ and the field
    // buffers as they were, so the caller can correct the values and call Update again, or cancel.
    for (auto& c : campos_) c->Update();
    modo_ = 0;
    lastModified_ = Bookmark();
}

// Asks the engine the first time and keeps the answer until the next OpenEx.
bool cRecordset::EsTablaSQLite()
{
    if (tablaSQLite_ < 0) tablaSQLite_ = ::EsTablaSQLite(*motor_, tabla_);
    return tablaSQLite_ > 0;
}

void cRecordset::Delete()
{
    CancelUpdate();
    CompruebaFilaActual();
    if (!actualizable_)
        Falla(ErrorDatos::SoloLectura,
              QStringLiteral("No se puede borrar: la consulta «%1» es de sólo lectura.").arg(sql_));
    Fila& f = filas_[size_t(pos_)];
    if (f.pendiente && clave_.isEmpty()) Refresca(f);
    QString where;
    const QVariantList valores = CondicionFila(f, where);
    motor_->Ejecuta(QStringLiteral("delete from %1 where %2").arg(tablaCitada_, where), valores);
    // The row's cells stay in celdas_, unused: removing them would shift the starting index held
    // by the other rows.
    filas_.erase(filas_.begin() + pos_);
    // pos_ now names the following row. The mark keeps it from being read or edited as if it were
    // current until a move clears it.
    borrada_ = true;
}

// The row's identity, used for bookmarks and conditions: the stored number while the row has no
// cells, the serial number when there is no key column, and the key's cell otherwise. A serial
// number means nothing after the rows are loaded again.
QVariant cRecordset::ClaveDe(const Fila& f) const
{
    if (f.inicio == kSinCeldas) return QVariant(f.clave);
    return clave_.isEmpty() || colClave_ < 0 ? QVariant(f.serie) : LeeCelda(f, size_t(colClave_));
}

// Writes the key to the cell that identifies the row and also to the visible columns that show it,
// so both agree.
void cRecordset::PonCeldasClave(const Fila& f, const QVariant& clave)
{
    if (colClave_ >= 0) PonCelda(f, size_t(colClave_), clave);
    for (size_t i = 0; i < columnas_.size(); ++i) {
        const ColumnaMotor& c = columnas_[i];
        if ((c.columnaBase.isEmpty() ? c.nombre : c.columnaBase).compare(clave_, Qt::CaseInsensitive) == 0)
            PonCelda(f, i, clave);
    }
}

// Cells are laid out row after row: with a start of 8, column 2 is cell 10. The row must have
// cells, which one marked kSinCeldas has not.
QVariant cRecordset::LeeCelda(const Fila& f, size_t columna, bool nuloComoTexto) const
{
    return celdas_.Lee(f.inicio + columna, nuloComoTexto);
}

void cRecordset::PonCelda(const Fila& f, size_t columna, const QVariant& v) { celdas_.Pon(f.inicio + columna, v); }

void cRecordset::Refresca(Fila& f)
{
    // Cleared first, so a row is read back at most once even when the table no longer returns it.
    f.pendiente = false;
    if (f.inicio == kSinCeldas) {
        // The key is put into the new cells at once, because from here on ClaveDe reads it from
        // there and CondicionFila needs it for the query.
        const QVariant clave(f.clave);
        f.inicio = celdas_.size();
        celdas_.Amplia(paso_);
        PonCeldasClave(f, clave);
    }
    if (clave_.isEmpty()) return;
    QString where;
    const QVariantList valores = CondicionFila(f, where);
    ResultadoMotor r = motor_->Consulta(QStringLiteral("select * from %1 where %2").arg(tablaCitada_, where), valores);
    // Not found, for example because the key is null: the cells keep the values written on adding.
    if (r.numFilas == 0) return;
    for (size_t i = 0; i < columnas_.size(); ++i) {
        const ColumnaMotor& c = columnas_[i];
        // Columns of other tables are not in this result and keep what they have.
        if (!c.tabla.isEmpty() && c.tabla.compare(tabla_, Qt::CaseInsensitive) != 0) continue;
        const QString base = c.columnaBase.isEmpty() ? c.nombre : c.columnaBase;
        for (size_t j = 0; j < r.columnas.size(); ++j)
            if (r.columnas[j].nombre.compare(base, Qt::CaseInsensitive) == 0) {
                PonCelda(f, i, r.Celda(0, j));
                break;
            }
    }
}

// A row just added is read from the table the first time one of its values is asked for, which is
// when defaults filled in by the table appear.
QVariant cRecordset::ValorActual(int columna, bool nuloComoTexto)
{
    if (!motor_ || borrada_ || pos_ < 0 || pos_ >= (long long)filas_.size()) [[unlikely]]
        CompruebaFilaActual();
    if (columna < 0 || columna >= int(columnas_.size())) LanzaError(CodigoError::FueraDeIntervalo);
    Fila& f = filas_[size_t(pos_)];
    if (f.pendiente) Refresca(f);
    return LeeCelda(f, size_t(columna), nuloComoTexto);
}

// The current row's cell, read from there on without a value.
const CeldasCompactas& cRecordset::CeldasActuales(int columna, size_t& i)
{
    if (!motor_ || borrada_ || pos_ < 0 || pos_ >= (long long)filas_.size()) [[unlikely]]
        CompruebaFilaActual();
    if (columna < 0 || columna >= int(columnas_.size())) LanzaError(CodigoError::FueraDeIntervalo);
    Fila& f = filas_[size_t(pos_)];
    if (f.pendiente) Refresca(f);
    // Worked out after Refresca, which may have given the row a new start.
    i = f.inicio + size_t(columna);
    return celdas_;
}

bool cRecordset::TextoActual(int columna, const char*& datos, qsizetype& largo)
{
    size_t i;
    // C++17 evaluates the object of a call before its arguments, so i is already set when it is
    // passed on. The two methods below depend on the same order.
    return CeldasActuales(columna, i).LeeTexto(i, datos, largo);
}

bool cRecordset::EnteroActual(int columna, qint64& n)
{
    size_t i;
    return CeldasActuales(columna, i).LeeEntero(i, n);
}

bool cRecordset::FechaActual(int columna, QDate& dia, QTime& hora)
{
    size_t i;
    return CeldasActuales(columna, i).LeeFecha(i, dia, hora);
}

int cRecordset::TipoColumna(int columna) const
{
    if (columna < 0 || columna >= int(columnas_.size())) LanzaError(CodigoError::FueraDeIntervalo);
    // Gives the boolean type for columns that OpenEx marked for conversion, not the one the engine
    // reported.
    return columnas_[size_t(columna)].tipo;
}

// Tests the rows held in memory from the first one, without running the search in the database.
// When nothing matches, a single condition moves to the end, so Eof is true, while several
// conditions leave the position where it was.
void cRecordset::FindFirst(const QString& Criteria)
{
    CancelUpdate();
    const cCriterio criterio(Criteria);
    const bool varias = VariasCondiciones(Criteria);
    for (size_t i = 0; i < filas_.size(); ++i) {
        Fila& f = filas_[i];
        const bool cumple = criterio.Cumple([&](const QString& nombre) -> QVariant {
            auto c = parser_.FieldByName(nombre);
            if (!c)
                Falla(3070, QStringLiteral("No se reconoce «%1» como nombre de columna en la búsqueda «%2».")
                                .arg(nombre, Criteria));
            if (f.pendiente) Refresca(f);
            // The field's TrueName is read as its column position, so "3" takes the fourth cell of
            // the row.
            return LeeCelda(f, size_t(c->TrueName().toInt()));
        });
        if (cumple) {
            pos_ = (long long)i;
            borrada_ = false;
            noMatch_ = false;
            return;
        }
    }
    noMatch_ = true;
    if (!varias) {
        pos_ = (long long)filas_.size();
        borrada_ = false;
    }
}

QVariant cRecordset::Bookmark() const
{
    CompruebaFilaActual();
    const Fila& f = filas_[size_t(pos_)];
    return ClaveDe(f);
}

// Goes to the first row whose identity matches, testing one after another. If none does, the
// position is kept, but any edit under way has already been discarded.
void cRecordset::Bookmark(const QVariant& marca)
{
    CancelUpdate();
    for (size_t i = 0; i < filas_.size(); ++i) {
        const Fila& f = filas_[i];
        if (MismaClave(ClaveDe(f), marca)) {
            pos_ = (long long)i;
            borrada_ = false;
            return;
        }
    }
    Falla(3159, QStringLiteral("No es un marcador válido."));
}
