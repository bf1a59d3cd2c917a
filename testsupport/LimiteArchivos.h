#pragma once
// While it is set, every file this process writes stops at that many bytes,
// with the error a full disk gives (EFBIG) rather than the signal. Child
// processes started meanwhile inherit the limit.
#include <csignal>
#include <sys/resource.h>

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
