#pragma once
// A transaction around a few writes: begun unless the caller already runs
// one, rolled back when left by an error, committed by Confirma.
#include "data/cDatabase.h"

class TransaccionBD {
public:
    explicit TransaccionBD(cDatabase& bd) : bd_(bd), propia_(!bd.InTransaction())
    {
        if (propia_) bd_.BeginTrans();
    }
    ~TransaccionBD()
    {
        if (propia_ && !hecha_) {
            try { bd_.Rollback(); } catch (...) {}
        }
    }
    TransaccionBD(const TransaccionBD&) = delete;
    TransaccionBD& operator=(const TransaccionBD&) = delete;
    void Confirma()
    {
        if (propia_) bd_.CommitTrans();
        hecha_ = true;
    }

private:
    cDatabase& bd_;
    bool propia_;
    bool hecha_ = false;
};
