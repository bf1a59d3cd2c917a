#pragma once
// Where an entry of an archive from outside may be written: its name, with
// "\" or "/" between folders, placed inside the target folder; and the file
// that receives it, which replaces the target only once it is whole.
#include <QFile>
#include <QSet>
#include <QString>

// The path for the entry inside the folder, its sub-folders created. A name
// that is empty, absolute, names a drive or holds a ".." element, or one
// that a link already in the folder would carry elsewhere, is error 52.
QString DestinoEntrada(const QString& carpeta, const QString& nombre);
// The folder that a folder entry names inside the folder, created; error 52 as above.
QString CarpetaEntrada(const QString& carpeta, const QString& nombre);

// The same for many entries into one folder: each folder already checked
// is remembered, so a large archive costs a check per folder, not per file.
class ColocadorEntradas {
public:
    explicit ColocadorEntradas(const QString& carpeta);
    QString Destino(const QString& nombre);
    QString Carpeta(const QString& nombre);
    const QString& Base() const { return base_; }

private:
    QString Coloca(const QString& nombre, bool esCarpeta);
    QString base_;
    QSet<QString> comprobadas_;
};

// A new file written under a hidden temporary name beside the target and
// renamed over it by Confirma; dropped, with the target untouched, when the
// object goes without it. Failures raise the file error.
class ArchivoNuevo {
public:
    explicit ArchivoNuevo(const QString& destino);
    ~ArchivoNuevo();
    ArchivoNuevo(const ArchivoNuevo&) = delete;
    ArchivoNuevo& operator=(const ArchivoNuevo&) = delete;

    QIODevice& Dispositivo() { return f_; }
    // Writes it all or raises the file error, with the system's reason.
    void Escribe(const char* datos, qint64 largo);
    void Confirma();

private:
    QString destino_;
    QFile f_;
    bool hecho_ = false;
};
