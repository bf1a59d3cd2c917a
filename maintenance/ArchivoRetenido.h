#pragma once
// The bytes of a database file that a connection has open, read through the
// engine's own handle of it. Record locks belong to the process and the
// file: closing any other descriptor of it would drop them all, the
// engine's included, and let another program write the file or start a
// repair of it while this one still reads it.
#include "maintenance/MapaVigilado.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_file;

class ArchivoRetenido {
public:
    // The main file of db.
    explicit ArchivoRetenido(sqlite3* db);
    ~ArchivoRetenido();
    ArchivoRetenido(const ArchivoRetenido&) = delete;
    ArchivoRetenido& operator=(const ArchivoRetenido&) = delete;

    // Its length; -1 when it cannot be told.
    qint64 Tamaño() const;
    // Up to n bytes from desde into a, fewer at its end; -1 when a read
    // fails.
    qint64 Lee(qint64 desde, char* a, qint64 n) const;
    // The whole file: the engine's own mapping of it where it makes one,
    // else read into memory; empty when it cannot be read. Valid until
    // Suelta or the object goes, and only while nothing writes the file.
    // A page of the mapping that a program taking no notice of locks cut
    // off reads as zeros (MapaVigilado counts it).
    QByteArrayView Todo();
    void Suelta();
    // Lets go of the memory the pages of the view read so far take, where
    // it is the engine's mapping: they stay valid, read again from the file
    // when next touched. A copy in memory stays as it is.
    void Alivia();
    // Whether the file at ruta holds the same bytes; not when either cannot
    // be read.
    bool Igual(const QString& ruta) const;

    // Called each time a view maps the file, for a test to change the file
    // under it.
    static std::function<void()>& TrasMapear();

private:
    sqlite3* db_;
    sqlite3_file* f_ = nullptr;
    void* mapa_ = nullptr;
    qint64 mapeados_ = 0;
    long long limite_ = -1; // the engine's mapping limit before this one's
    std::unique_ptr<MapaVigilado> vigia_;
    QByteArray leido_;
};
