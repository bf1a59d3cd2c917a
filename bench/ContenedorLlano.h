#pragma once
// The container's work done with bare zlib, for the benchmarks' floors: a
// folder's files deflated at level 9 in 1 MiB blocks into one output file
// (the blocks of a large file on as many threads as the container uses), and
// the way back, one file per entry. The output is the floor's own, read only
// by DesempaquetaBase.
#include "Pareado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace contenedor_llano {

// The files of a folder, its own before its sub-folders', sorted: the order
// the container takes them in.
inline void Archivos(const QString& carpeta, QStringList& r)
{
    QFileInfoList l = QDir(carpeta).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(l.begin(), l.end(), [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    QStringList sub;
    for (const QFileInfo& fi : l)
        (fi.isDir() ? sub : r) << fi.absoluteFilePath();
    for (const QString& s : sub)
        Archivos(s, r);
}

// Where a baseline writes one extracted file. With renombra it writes as the
// library must (a hidden temporary name beside the target, renamed over it
// when whole), so that the ratio counts the library's own work; without it,
// straight to the name, which shows what that safety costs.
class Salida {
public:
    Salida(const QString& ruta, bool renombra) : ruta_(ruta), renombra_(renombra)
    {
        f_.setFileName(renombra ? QFileInfo(ruta).absolutePath() + QStringLiteral("/.~") + QFileInfo(ruta).fileName() +
                                      QStringLiteral(".base")
                                : ruta);
        pareado::Exige(f_.open(QIODevice::WriteOnly), "crear un archivo");
    }
    QFile& f() { return f_; }
    void Cierra(qint64 mtime = -1)
    {
        f_.close();
        if (renombra_)
            pareado::Exige(::rename(QFile::encodeName(f_.fileName()).constData(),
                                    QFile::encodeName(ruta_).constData()) == 0,
                           "renombrar");
        if (renombra_ && mtime >= 0) {
            const struct timespec t[2] = {{mtime, 0}, {mtime, 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(ruta_).constData(), t, 0);
        }
    }

private:
    QString ruta_;
    bool renombra_;
    QFile f_;
};

// Bare zlib, same blocks and level as the container, one output file. The
// blocks of a large file are deflated side by side on up to hilos threads (as
// many as the container uses: one per block of a batch, up to eight and no
// more than the cores), each batch written in its order.
inline void EmpaquetaBase(const QString& carpeta, const QString& salida, int hilos)
{
    QStringList lista;
    Archivos(carpeta, lista);
    QFile out(salida);
    pareado::Exige(out.open(QIODevice::WriteOnly), "abrir la salida");
    struct Bloque {
        std::vector<Bytef> in, z;
        uLongf c = 0;
        qint64 u = 0;
        int rc = Z_OK;
    };
    const int maximo = std::max(1, std::min(hilos, QThread::idealThreadCount()));
    std::vector<Bloque> bloques(static_cast<size_t>(maximo));
    for (Bloque& b : bloques) {
        b.in.resize(1 << 20);
        b.z.resize(compressBound(1 << 20));
    }
    const auto comprime = [](Bloque& b) {
        b.c = uLongf(b.z.size());
        b.rc = compress2(b.z.data(), &b.c, b.in.data(), uLong(b.u), 9);
    };
    const QDir base(carpeta);
    for (const QString& ruta : lista) {
        QFile f(ruta);
        pareado::Exige(f.open(QIODevice::ReadOnly), "abrir un archivo");
        const QByteArray nombre = base.relativeFilePath(ruta).toUtf8();
        const qint32 ln = qint32(nombre.size()), largo = qint32(f.size());
        out.write(reinterpret_cast<const char*>(&ln), 4);
        out.write(nombre);
        out.write(reinterpret_cast<const char*>(&largo), 4);
        for (qint64 hecho = 0; hecho < largo;) {
            size_t k = 0;
            for (qint64 leido = hecho; k < bloques.size() && leido < largo; ++k) {
                Bloque& b = bloques[k];
                b.u = f.read(reinterpret_cast<char*>(b.in.data()), 1 << 20);
                pareado::Exige(b.u > 0, "leer un archivo");
                leido += b.u;
            }
            std::vector<std::future<void>> otros;
            for (size_t i = 1; i < k; ++i)
                otros.push_back(std::async(std::launch::async, comprime, std::ref(bloques[i])));
            comprime(bloques[0]);
            for (auto& o : otros)
                o.get();
            for (size_t i = 0; i < k; ++i) {
                const Bloque& b = bloques[i];
                pareado::Exige(b.rc == Z_OK, "compress2");
                const qint32 cc = qint32(b.c), uu = qint32(b.u), cero = 0;
                out.write(reinterpret_cast<const char*>(&cc), 4);
                out.write(reinterpret_cast<const char*>(&uu), 4);
                out.write(reinterpret_cast<const char*>(b.z.data()), qint64(b.c));
                out.write(reinterpret_cast<const char*>(&cero), 4);
                hecho += b.u;
            }
        }
    }
}

inline void DesempaquetaBase(const QString& entrada, const QString& destino, bool renombra)
{
    QFile in(entrada);
    pareado::Exige(in.open(QIODevice::ReadOnly), "abrir la entrada");
    std::vector<Bytef> z, u(1 << 20);
    auto lee32 = [&] {
        qint32 v = 0;
        pareado::Exige(in.read(reinterpret_cast<char*>(&v), 4) == 4, "leer");
        return v;
    };
    const QDir d(destino);
    QString hecha; // the files of a folder come together: each folder made once
    while (!in.atEnd()) {
        const QString nombre = QString::fromUtf8(in.read(lee32()));
        const qint32 largo = lee32();
        const QString ruta = d.filePath(nombre);
        if (const QString carpeta = QFileInfo(ruta).path(); carpeta != hecha) {
            d.mkpath(carpeta);
            hecha = carpeta;
        }
        Salida s(ruta, renombra);
        QFile& f = s.f();
        for (qint64 hecho = 0; hecho < largo;) {
            const qint32 c = lee32(), uu = lee32();
            z.resize(size_t(c));
            in.read(reinterpret_cast<char*>(z.data()), c);
            lee32();
            uLongf n = uLongf(uu);
            pareado::Exige(uncompress(u.data(), &n, z.data(), uLong(c)) == Z_OK, "uncompress");
            f.write(reinterpret_cast<const char*>(u.data()), qint64(n));
            hecho += uu;
        }
        s.Cierra();
    }
}


} // namespace contenedor_llano
