#include "package/steps/LotesPaquete.h"

#include "data/CambioSinFilas.h"
#include "data/Contexto.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/GruposPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace {
// Raised by a row's writes inside a batch: the batch is undone and run again
// row by row. Derived from nothing, so that no error trap takes it.
struct LoteDeshecho { };

// Rows per batch: enough that savepoints cost nothing next to the rows, few
// enough that a batch run again after a failure costs little.
constexpr int kFilasLote = 250;
} // namespace

void CuentaFila(cPackage& p, std::int32_t tipo, Destino d)
{
    CuentaImportacion& c = p.ResumenImportacion[tipo];
    switch (d) {
    case Destino::Añadido: ++c.añadidos; break;
    case Destino::Reemplazado: ++c.reemplazados; break;
    case Destino::Conservado: ++c.conservados; break;
    case Destino::Omitido: ++c.omitidos; break;
    }
}

bool FilaLote::ConsultaReemplazo()
{
    if (respondidas_ < e_.respuestas.size())
        return e_.respuestas[respondidas_++];
    const bool r = p_.ConsultaReemplazo();
    e_.respuestas.push_back(r);
    ++respondidas_;
    return r;
}

bool FilaLote::Escribe(const std::function<void()>& escribe)
{
    if (!enLote_)
        return PorElemento(p_, escribe);
    // A row written after the transaction went would stand alone.
    CompruebaTransaccionPaso(nullptr);
    try {
        escribe();
    } catch (...) {
        // The engine let the whole transaction go: the step ends.
        CompruebaTransaccionPaso(std::current_exception());
        if (!sinPunto_)
            throw LoteDeshecho{};
        // The statement was undone whole; the rows before it stand.
        p_.Atrapa([e = std::current_exception()] { std::rethrow_exception(e); });
        return false;
    }
    return true;
}

void FilaLote::AlDeshacer(std::function<void()> deshace)
{
    if (enLote_)
        deshacer_.push_back(std::move(deshace));
}

void FilaLote::Despues(std::function<void()> trabajo)
{
    e_.despues.push_back(std::move(trabajo));
}

// One batch: a savepoint inside the step's transaction, or a transaction of
// its own when the step runs outside one.
class LoteImportacion {
public:
    LoteImportacion(cPackage& p, std::int32_t tipo, TramosPaquete& tramos,
                    const std::function<Destino(FilaLote&)>& fila, EscriturasFila escrituras, GrupoAñadidas* grupo)
        : p_(p), tipo_(tipo), tramos_(tramos), paq_(tramos.Filas()), fila_(fila),
          unaSentencia_(escrituras == EscriturasFila::UnaSentencia), grupo_(grupo)
    { }
    ~LoteImportacion()
    {
        // Left by an error that ends the step (debug mode): the rows before it are whole.
        if (abierto_)
            try {
                Cierra();
            } catch (...) { }
    }

    void Corre()
    {
        try {
            CorreFilas();
        } catch (const DeshazPaso&) {
            // The batch's rows went with the transaction: none is counted
            // (nor are those of the batches before, see the driver).
            abierto_ = false;
            filas_.clear();
            throw;
        }
    }

    // A new row held back in the group (FilaLote::Agrupa).
    QVariantList& ValoresAgrupados(const QStringList& columnas)
    {
        if (!grupo_->Admite(columnas))
            EscribeGrupo();
        return grupo_->Valores(columnas);
    }
    void Agrupa(const GrupoAñadidas::Par& par)
    {
        grupo_->Añade({par, filas_.size() - 1, p_.Errores.ListCount()});
    }

    bool EscribeSiEspera(const GrupoAñadidas::Par& par)
    {
        if (!grupo_->Tiene(par))
            return false;
        EscribeGrupo();
        return true;
    }

private:
    void CorreFilas()
    {
        while (!p_.Detener) {
            if (paq_.Eof()) {
                // A batch is run again from its slice: it ends with it.
                if (abierto_)
                    Cierra();
                if (!tramos_.Siguiente())
                    break;
                continue;
            }
            if (!abierto_)
                Abre();
            filas_.emplace_back();
            FilaLote f(p_, filas_.back(), true, deshacer_, sinPunto_);
            if (agrupa_)
                f.lote_ = this;
            try {
                p_.Atrapa([&] { filas_.back().destino = fila_(f); });
            } catch (const LoteDeshecho&) {
                RehaceLote();
                p_.AvanzaEstado();
                paq_.MoveNext();
                continue;
            }
            // Once the row's end is noted: a refused row's end is set there.
            if (agrupa_ && grupo_->Lleno())
                EscribeGrupo();
            p_.AvanzaEstado();
            paq_.MoveNext();
            if (int(filas_.size()) >= kFilasLote)
                Cierra();
        }
        if (abierto_)
            Cierra();
    }

    void Abre()
    {
        cDatabase& bd = BD();
        propia_ = !bd.InTransaction() || !bd.GetConnection();
        sinPunto_ = unaSentencia_ && !propia_ && bd.GetConnection()->EsSQLite();
        // Rows held back are written after rows read later: only where no
        // savepoint is undone, and not in debug mode, whose error would
        // leave the step at a later row than the one that raised it.
        agrupa_ = grupo_ && sinPunto_ && !p_.Depuracion();
        if (propia_) {
            bd.BeginTrans();
        } else {
            // A savepoint outside the step's transaction would begin one of its own.
            CompruebaTransaccionPaso(nullptr);
            if (!sinPunto_)
                bd.GetConnection()->Ejecuta(QStringLiteral("SAVEPOINT velmora_lote"));
        }
        abierto_ = true;
        inicio_ = paq_.AbsolutePosition();
        errores_ = p_.Errores.ListCount();
        filas_.clear();
        deshacer_.clear();
    }

    void Confirma()
    {
        abierto_ = false;
        if (propia_) {
            BD().CommitTrans();
            return;
        }
        // A trapped failure outside the rows' writes may have taken the transaction.
        CompruebaTransaccionPaso(nullptr);
        if (!sinPunto_)
            BD().GetConnection()->Ejecuta(QStringLiteral("RELEASE SAVEPOINT velmora_lote"));
    }

    void Deshace()
    {
        abierto_ = false;
        cDatabase& bd = BD();
        if (propia_) {
            bd.Rollback();
        } else {
            bd.GetConnection()->Ejecuta(QStringLiteral("ROLLBACK TO SAVEPOINT velmora_lote"));
            bd.GetConnection()->Ejecuta(QStringLiteral("RELEASE SAVEPOINT velmora_lote"));
        }
    }

    // The batch is kept: its rows are counted and their later work done.
    void Cierra()
    {
        if (grupo_ && !grupo_->Vacio())
            EscribeGrupo();
        Confirma();
        deshacer_.clear();
        for (FilaLote::Estado& e : filas_) {
            CuentaFila(p_, tipo_, e.destino);
            for (const auto& t : e.despues)
                t();
        }
        filas_.clear();
    }

    // The last row's writes failed: the batch goes, with what the rows noted
    // and the lines they wrote, and each row runs again as its own item. The
    // categories made in the batch went with it: none is taken from memory.
    void RehaceLote()
    {
        Deshace();
        for (auto i = deshacer_.rbegin(); i != deshacer_.rend(); ++i)
            (*i)();
        deshacer_.clear();
        p_.CacheCategorias.Vacia();
        while (p_.Errores.ListCount() > errores_)
            p_.Errores.RemoveItem(p_.Errores.ListCount() - 1);
        const int fin = paq_.AbsolutePosition();
        for (size_t k = 0; k < filas_.size(); ++k) {
            paq_.AbsolutePosition(inicio_ + int(k));
            FilaLote::Estado& e = filas_[k];
            e.despues.clear();
            FilaLote f(p_, e, false, deshacer_);
            e.destino = Destino::Omitido;
            p_.Atrapa([&] { e.destino = fila_(f); });
            CuentaFila(p_, tipo_, e.destino);
            for (const auto& t : e.despues)
                t();
        }
        filas_.clear();
        paq_.AbsolutePosition(fin);
    }

    // A refused row of the group is lost alone: its end, and its line where
    // the row would have written it, before those of the rows read after it.
    void EscribeGrupo()
    {
        int movidas = 0;
        grupo_->Escribe([&](const GrupoAñadidas::Pendiente* fila, std::exception_ptr error) {
            CompruebaTransaccionPaso(error);
            if (!fila)
                return;
            filas_[fila->fila].destino = Destino::Omitido;
            const int antes = p_.Errores.ListCount();
            p_.Atrapa([&] { std::rethrow_exception(error); });
            movidas += AdelantaLineas(antes, fila->linea + movidas);
        });
    }

    // Moves the lines from desde on to stand from a on; how many they are.
    int AdelantaLineas(int desde, int a)
    {
        cLista& l = p_.Errores;
        const int n = l.ListCount();
        if (a >= desde)
            return n - desde;
        std::vector<std::pair<QString, std::int32_t>> lineas;
        for (int i = a; i < n; ++i)
            lineas.emplace_back(l.List(i), l.ItemData(i));
        while (l.ListCount() > a)
            l.RemoveItem(l.ListCount() - 1);
        std::rotate(lineas.begin(), lineas.begin() + (desde - a), lineas.end());
        for (const auto& [texto, dato] : lineas)
            l.AddItem(texto, dato);
        return n - desde;
    }

    cPackage& p_;
    std::int32_t tipo_;
    TramosPaquete& tramos_;
    cRecordset& paq_;
    const std::function<Destino(FilaLote&)>& fila_;
    bool unaSentencia_;
    GrupoAñadidas* grupo_;
    bool abierto_ = false, propia_ = false, sinPunto_ = false, agrupa_ = false;
    int inicio_ = 0, errores_ = 0;
    std::vector<FilaLote::Estado> filas_;
    std::vector<std::function<void()>> deshacer_;
};

QVariantList* FilaLote::ValoresAgrupados(const QStringList& columnas)
{
    return lote_ ? &lote_->ValoresAgrupados(columnas) : nullptr;
}

void FilaLote::Agrupa(std::int32_t creador, std::int32_t cod)
{
    lote_->Agrupa({creador, cod});
}

bool FilaLote::EscribeSiEspera(std::int32_t creador, std::int32_t cod)
{
    return lote_ && lote_->EscribeSiEspera({creador, cod});
}

void ImportaPorLotes(cPackage& p, std::int32_t tipo, TramosPaquete& paq, const std::function<Destino(FilaLote&)>& fila,
                     EscriturasFila escrituras, GrupoAñadidas* grupo)
{
    LoteImportacion(p, tipo, paq, fila, escrituras, grupo).Corre();
}

// --- Slices of a package table -----------------------------------------------------

TramosPaquete::TramosPaquete(cDatabase& paquete, const QString& tabla, int filasTramo)
    : filas_(paquete.OpenRecordset(QStringLiteral("select * from %1 order by rowid;").arg(tabla),
                                   size_t(std::max(filasTramo, 1))))
{ }

TramosPaquete::~TramosPaquete()
{
    filas_->CloseEx();
}

bool TramosPaquete::Siguiente()
{
    return filas_->SiguienteTramo();
}

// --- Writes by bound statements ---------------------------------------------------

EscrituraTabla::EscrituraTabla(cDatabase& bd, const QString& tabla)
    : motor_(*bd.GetConnection()), nombre_(tabla), tabla_(motor_.Nombre(tabla)), indice_(motor_.Nombre(bd.IndexField()))
{ }

bool EscrituraTabla::InsercionSimple()
{
    if (!motor_.EsSQLite())
        return false;
    // The temporary schema's triggers fire on the file's tables too.
    const ResultadoMotor r = motor_.Consulta(
        QStringLiteral("select count(*) from (select type, name, tbl_name, sql from sqlite_master union all "
                       "select type, name, tbl_name, sql from sqlite_temp_master) where (type = 'trigger' and "
                       "tbl_name = ?1 collate nocase) or (type = 'table' and name = ?1 collate nocase and "
                       "sql like '%conflict%')"),
        {nombre_});
    return r.numFilas > 0 && r.Celda(0, 0).toLongLong() == 0;
}

EscrituraTabla::Forma& EscrituraTabla::FormaDe(const QStringList& columnas)
{
    const auto iguales = [&](const QStringList& otras) {
        if (otras.size() != columnas.size())
            return false;
        for (qsizetype i = 0; i < columnas.size(); ++i)
            if (otras[i].constData() != columnas[i].constData() && otras[i] != columnas[i])
                return false;
        return true;
    };
    for (Forma& f : formas_)
        if (iguales(f.columnas))
            return f;
    Forma f;
    f.columnas = columnas;
    QStringList marcas, sets;
    for (const QString& c : columnas) {
        f.citadas << motor_.Nombre(c);
        marcas << QStringLiteral("?");
        sets << motor_.Nombre(c) + QStringLiteral(" = ?");
    }
    f.marcas = u'(' + marcas.join(QStringLiteral(", ")) + u')';
    f.inserta =
        QStringLiteral("insert into %1 (%2) values %3").arg(tabla_, f.citadas.join(QStringLiteral(", ")), f.marcas);
    f.cambia = QStringLiteral("update %1 set %2 where %3 = ?").arg(tabla_, sets.join(QStringLiteral(", ")), indice_);
    formas_.push_back(std::move(f));
    return formas_.back();
}

void EscrituraTabla::Booleanos(QVariantList& valores, qsizetype desde) const
{
    for (qsizetype i = desde; i < valores.size(); ++i)
        if (valores.at(i).typeId() == QMetaType::Bool)
            valores[i] = motor_.Booleano(valores.at(i).toBool());
}

std::int32_t EscrituraTabla::Añade(const QStringList& columnas, QVariantList valores)
{
    Booleanos(valores);
    motor_.Ejecuta(FormaDe(columnas).inserta, valores);
    if (motor_.FilasAfectadas() == 0)
        LanzaError(ErrorDatos::InstruccionRechazada, TextoPaquete(TextoPaq::FilaDescartada).arg(nombre_));
    const qint64 clave = motor_.UltimaClave().toLongLong();
    if (clave != qint64(std::int32_t(clave)))
        Quita(clave, clave);
    return IndiceDe(clave);
}

qint64 EscrituraTabla::AñadeVarias(const QStringList& columnas, int filas, const QVariantList& valores)
{
    Forma& f = FormaDe(columnas);
    if (f.varias.size() <= size_t(filas))
        f.varias.resize(size_t(filas) + 1);
    QString& texto = f.varias[size_t(filas)];
    if (texto.isEmpty()) {
        texto = f.inserta;
        for (int k = 1; k < filas; ++k)
            texto += u',' + f.marcas;
    }
    motor_.Ejecuta(texto, valores);
    return motor_.UltimaClave().toLongLong();
}

std::int32_t EscrituraTabla::IndiceDe(qint64 clave)
{
    return VarToLong(QVariant(qlonglong(clave)));
}

void EscrituraTabla::Quita(qint64 desde, qint64 hasta)
{
    motor_.Ejecuta(QStringLiteral("delete from %1 where %2 >= ? and %2 <= ?").arg(tabla_, indice_),
                   {qlonglong(desde), qlonglong(hasta)});
}

void EscrituraTabla::Cambia(std::int32_t indice, const QStringList& columnas, QVariantList valores)
{
    Booleanos(valores);
    const Forma& f = FormaDe(columnas);
    motor_.Ejecuta(f.cambia, valores + QVariantList{indice});
    if (motor_.FilasAfectadas() != 0)
        return;
    // A change skipped must not count as a replacement (see CambioSinFilas).
    if (tablaArchivo_ < 0)
        tablaArchivo_ = motor_.EsSQLite() && EsTablaSQLite(motor_, nombre_);
    switch (ExplicaCambioSinFilas(motor_, tablaArchivo_ > 0, tabla_, f.citadas, valores, indice_ + QStringLiteral(" = ?"),
                                  {indice})) {
    case CambioSinFilas::Guardado: break;
    case CambioSinFilas::Borrada:
    case CambioSinFilas::Descartado:
        LanzaError(ErrorDatos::InstruccionRechazada, TextoPaquete(TextoPaq::CambioDescartado).arg(nombre_).arg(indice));
    }
}

bool EscrituraTabla::Existe(std::int32_t indice)
{
    const ResultadoMotor r = motor_.Consulta(
        QStringLiteral("select count(*) from %1 where %2 = ?").arg(tabla_, indice_), {indice});
    return r.numFilas > 0 && r.Celda(0, 0).toLongLong() > 0;
}
