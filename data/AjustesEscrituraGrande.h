#pragma once
// For work that writes much of the embedded file in a few transactions (an
// upgrade, a package import): a larger page cache, so that a transaction's
// pages are not spilled to the log and written again before it commits, and
// the log folded into the file once at the end instead of after each
// commit that filled it. Every commit still reaches the log, synced; the
// settings are put back when the work ends, however it ends. Nothing on
// the server engine.
#include "data/Motor.h"

#include <QString>
#include <QVariant>

class AjustesEscrituraGrande {
public:
    explicit AjustesEscrituraGrande(cMotor* motor) : m_(motor && motor->EsSQLite() ? motor : nullptr)
    {
        if (!m_)
            return;
        cache_ = m_->Consulta(QStringLiteral("pragma cache_size")).Celda(0, 0);
        m_->Ejecuta(QStringLiteral("pragma wal_autocheckpoint = 0"));
        m_->Ejecuta(QStringLiteral("pragma cache_size = -65536"));
    }
    ~AjustesEscrituraGrande()
    {
        if (!m_)
            return;
        try {
            m_->Ejecuta(QStringLiteral("pragma cache_size = %1").arg(cache_.isNull() ? -2000 : cache_.toLongLong()));
            m_->Ejecuta(QStringLiteral("pragma wal_autocheckpoint = 1000"));
            m_->Ejecuta(QStringLiteral("pragma wal_checkpoint(passive)"));
        } catch (...) {
        }
    }
    AjustesEscrituraGrande(const AjustesEscrituraGrande&) = delete;
    AjustesEscrituraGrande& operator=(const AjustesEscrituraGrande&) = delete;

private:
    cMotor* m_;
    QVariant cache_;
};
