#pragma once
// While it is set, every file this process writes stops at that many bytes,
// with EFBIG rather than the signal. Child processes started meanwhile
// inherit the limit.
#include <QString>
#include <csignal>
#include <sys/resource.h>

// How a write stopped by the limit is said, after "No se puede escribir en
// la carpeta X: ".
inline QString MotivoLimiteTamaño()
{
    return QStringLiteral("el archivo ha llegado al tamaño máximo que se le permite a este programa");
}

class LimiteTamañoArchivos {
public:
    explicit LimiteTamañoArchivos(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteTamañoArchivos()
    {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    LimiteTamañoArchivos(const LimiteTamañoArchivos&) = delete;
    LimiteTamañoArchivos& operator=(const LimiteTamañoArchivos&) = delete;

private:
    rlimit antes_{};
    void (*senal_)(int) = nullptr;
};
