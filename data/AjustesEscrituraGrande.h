#pragma once
// For work that writes much of the embedded file in a few transactions (an
// upgrade, a package import): a larger page cache, so that a transaction's
// pages are not spilled to the log and written again before it commits; the
// savepoints' copies of the pages they change kept in memory, not written to
// a scratch file (a batch of rows changes a page of each index per row);
// and the log folded into the file once at the end instead of after each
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
        // Put back as found: the same work may run inside another (an
        // upgrade inside an import), which folds the log only at its end.
        pliegue_ = m_->Consulta(QStringLiteral("pragma wal_autocheckpoint")).Celda(0, 0);
        m_->Ejecuta(QStringLiteral("pragma wal_autocheckpoint = 0"));
        m_->Ejecuta(QStringLiteral("pragma cache_size = -65536"));
        // Refused while the connection holds temporary tables in a
        // transaction: the scratch file then stays.
        try {
            temporal_ = m_->Consulta(QStringLiteral("pragma temp_store")).Celda(0, 0);
            m_->Ejecuta(QStringLiteral("pragma temp_store = memory"));
        } catch (...) {
            temporal_ = QVariant();
        }
    }
    ~AjustesEscrituraGrande()
    {
        if (!m_)
            return;
        try {
            m_->Ejecuta(QStringLiteral("pragma cache_size = %1").arg(cache_.isNull() ? -2000 : cache_.toLongLong()));
            m_->Ejecuta(QStringLiteral("pragma wal_autocheckpoint = %1")
                            .arg(pliegue_.isNull() ? 1000 : pliegue_.toLongLong()));
            if (!temporal_.isNull())
                m_->Ejecuta(QStringLiteral("pragma temp_store = %1").arg(temporal_.toInt()));
        } catch (...) {
        }
        // Folded only when the log folds again after each commit: not in
        // the middle of an outer work that holds it back.
        try {
            if (pliegue_.isNull() || pliegue_.toLongLong() > 0)
                m_->Ejecuta(QStringLiteral("pragma wal_checkpoint(passive)"));
        } catch (...) {
        }
    }
    AjustesEscrituraGrande(const AjustesEscrituraGrande&) = delete;
    AjustesEscrituraGrande& operator=(const AjustesEscrituraGrande&) = delete;

private:
    cMotor* m_;
    QVariant cache_, temporal_, pliegue_;
};
