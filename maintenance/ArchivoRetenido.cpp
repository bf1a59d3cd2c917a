#include "maintenance/ArchivoRetenido.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <new>
#include <sqlite3.h>
#include <sys/mman.h>

namespace {
// Whether the engine maps the file for its own reads: it then unmaps it
// when it sees fit, under a view of it handed out here.
bool MapeaPorSuCuenta(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool mapea = true;
    if (sqlite3_prepare_v2(db, "pragma main.mmap_size;", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        mapea = sqlite3_column_int64(st, 0) != 0;
    sqlite3_finalize(st);
    return mapea;
}
} // namespace

ArchivoRetenido::ArchivoRetenido(sqlite3* db) : db_(db)
{
    sqlite3_file* f = nullptr;
    if (db && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods)
        f_ = f;
}

ArchivoRetenido::~ArchivoRetenido()
{
    Suelta();
}

qint64 ArchivoRetenido::Tamaño() const
{
    sqlite3_int64 n = 0;
    return f_ && f_->pMethods->xFileSize(f_, &n) == SQLITE_OK ? qint64(n) : -1;
}

qint64 ArchivoRetenido::Lee(qint64 desde, char* a, qint64 n) const
{
    const qint64 tamaño = Tamaño();
    if (tamaño < 0 || desde < 0)
        return -1;
    n = std::clamp<qint64>(tamaño - desde, 0, std::min<qint64>(n, INT_MAX));
    if (n > 0 && f_->pMethods->xRead(f_, a, int(n), desde) != SQLITE_OK)
        return -1;
    return n;
}

QByteArrayView ArchivoRetenido::Todo()
{
    if (mapa_)
        return {static_cast<const char*>(mapa_), mapeados_};
    if (!leido_.isEmpty())
        return leido_;
    const qint64 n = Tamaño();
    if (n <= 0)
        return {};
    // The engine maps the file through its own descriptor once allowed to
    // map that far; the limit is put back, and the mapping with it, once
    // this view goes.
    if (f_->pMethods->iVersion >= 3 && n <= INT_MAX && !MapeaPorSuCuenta(db_)) {
        sqlite3_int64 limite = n;
        if (f_->pMethods->xFileControl(f_, SQLITE_FCNTL_MMAP_SIZE, &limite) == SQLITE_OK) {
            limite_ = limite;
            void* p = nullptr;
            if (f_->pMethods->xFetch(f_, 0, int(n), &p) == SQLITE_OK && p) {
                mapa_ = p;
                mapeados_ = n;
                vigia_ = std::make_unique<MapaVigilado>(p, size_t(n));
                if (vigia_->Vigilado()) {
                    if (TrasMapear())
                        TrasMapear()();
                    return {static_cast<const char*>(mapa_), n};
                }
            }
            Suelta();
        }
    }
    try {
        leido_.resize(n);
    } catch (const std::bad_alloc&) {
        leido_.clear();
        return {};
    }
    if (Lee(0, leido_.data(), n) != n) {
        leido_.clear();
        return {};
    }
    return leido_;
}

void ArchivoRetenido::Suelta()
{
    // Unwatched before the engine unmaps it: a mapping made there next is
    // another's, and its faults are not to be taken for cuts.
    vigia_.reset();
    if (mapa_)
        f_->pMethods->xUnfetch(f_, 0, mapa_);
    mapa_ = nullptr;
    if (limite_ >= 0) {
        sqlite3_int64 antes = limite_;
        f_->pMethods->xFileControl(f_, SQLITE_FCNTL_MMAP_SIZE, &antes);
        limite_ = -1;
    }
    leido_ = QByteArray();
}

void ArchivoRetenido::Alivia()
{
    if (mapa_)
        ::madvise(mapa_, size_t(mapeados_), MADV_DONTNEED);
}

std::function<void()>& ArchivoRetenido::TrasMapear()
{
    static std::function<void()> f;
    return f;
}

bool ArchivoRetenido::Igual(const QString& ruta) const
{
    QFile otro(ruta);
    const qint64 tamaño = Tamaño();
    if (tamaño < 0 || !otro.open(QIODevice::ReadOnly) || otro.size() != tamaño)
        return false;
    QByteArray suyo(1 << 20, Qt::Uninitialized);
    for (qint64 hecho = 0; hecho < tamaño;) {
        const qint64 n = Lee(hecho, suyo.data(), suyo.size());
        if (n <= 0 || otro.read(n) != QByteArrayView(suyo.constData(), n))
            return false;
        hecho += n;
    }
    return true;
}
