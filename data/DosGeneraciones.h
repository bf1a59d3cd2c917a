#pragma once
// A bounded table of what a connection keeps by text: up to n recent
// entries and as many older ones. When the recent fill up they become the
// older and the older are dropped; an older entry used again moves back to
// the recent, so what is used often stays without counting uses.
#include <QHash>
#include <QString>
#include <memory>
#include <utility>

template <class V>
class DosGeneraciones {
public:
    explicit DosGeneraciones(int porGeneracion) : n_(porGeneracion) { }

    // The kept value, or null.
    std::shared_ptr<V> Busca(const QString& clave)
    {
        if (auto it = nuevas_.constFind(clave); it != nuevas_.constEnd())
            return it.value();
        auto v = viejas_.find(clave);
        if (v == viejas_.end())
            return nullptr;
        std::shared_ptr<V> s = std::move(v.value());
        viejas_.erase(v);
        Guarda(clave, s);
        return s;
    }
    void Guarda(const QString& clave, std::shared_ptr<V> valor)
    {
        if (nuevas_.size() >= n_)
            viejas_ = std::exchange(nuevas_, {});
        nuevas_.insert(clave, std::move(valor));
    }
    void Vacia()
    {
        nuevas_.clear();
        viejas_.clear();
    }
    qsizetype Guardadas() const { return nuevas_.size() + viejas_.size(); }

private:
    int n_;
    QHash<QString, std::shared_ptr<V>> nuevas_, viejas_;
};
