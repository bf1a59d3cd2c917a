#pragma once
// Reader of picture containers ".vrf": typed, numbered resources (pictures and
// texts) of one locale, indexed when the file is opened and read on demand.
// Errors are recorded, never raised: callers test IsOpen and the last error.
#include <QFile>
#include <QHash>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class cResMgr {
public:
    // Data handed out whole is never longer than this.
    static constexpr qint64 kMaxDatosEnMemoria = 64 * 1024 * 1024;
    // Pictures with more pixels than this are not decoded.
    static constexpr qint64 kMaxPixeles = 8192LL * 8192LL;

    cResMgr() = default;
    ~cResMgr();
    cResMgr(const cResMgr&) = delete;
    cResMgr& operator=(const cResMgr&) = delete;

    void OpenFile(const QString& ruta);
    bool IsOpen() const { return archivo_.isOpen(); }
    void CloseFile();
    // The highest id of that type; 0 when the type is absent.
    std::int32_t GetNumResources(const QString& tipo);
    bool ResourceExists(const QString& tipo, std::int32_t id);
    // The ids the file holds for that type, ascending. Ids may be sparse and
    // as high as the file likes: walk these, never every number up to the top.
    std::vector<std::int32_t> Ids(const QString& tipo);
    // The data as Windows-1252 text, at most 65535 bytes of it.
    QString GetResourceString(const QString& tipo, std::int32_t id);
    // Writes the data to a file; nothing is created for a missing resource.
    void SaveResource(const QString& tipo, std::int32_t id, const QString& ruta);
    void ClearError();

    std::int16_t LastError() const { return error_; }
    const QString& LastErrorText() const { return textoError_; }
    std::int32_t Version() const { return version_; }
    qint64 Inicio() const { return inicio_; }

    // The data in memory, up to the limit given (an error is recorded and
    // nothing returned when it is longer).
    QByteArray GetResourceData(const QString& tipo, std::int32_t id, qint64 maximo = kMaxDatosEnMemoria);
    // The picture decoded from memory; a null image (and an error) when the
    // data is no picture or too large a one.
    QImage GetResourcePicture(const QString& tipo, std::int32_t id);

private:
    struct Recurso {
        std::int32_t id = 0;
        std::int32_t extra = 0;
        qint64 posicion = 0;
        qint64 longitud = 0;
    };
    struct Tipo {
        QString etiqueta;
        std::int32_t maxId = 0;
        // Ids may be sparse: a large id costs no more than a small one.
        QHash<std::int32_t, Recurso> recursos;
    };

    void AddResourceIndexEntry(const QString& tipo, std::int32_t id, std::int32_t extra, qint64 posicion,
                               qint64 longitud);
    int FindResourceType(const QString& tipo);
    void SetResourceError(int numero, const QString& texto = {});
    std::int32_t ReadResourceLong();
    QString ReadResourceTag();
    const Recurso* Busca(const QString& tipo, std::int32_t id);

    QString ruta_;
    QFile archivo_;
    qint64 inicio_ = 0;
    std::int32_t version_ = 0;
    std::int16_t error_ = 0;
    QString textoError_;
    std::vector<Tipo> tipos_;
    QString ultimoIndexado_;
    int indiceIndexado_ = 0;
    QString ultimoBuscado_;
    int indiceBuscado_ = 0;
    bool buscadoValido_ = false;
};

// The pictures a locale's container gives the shell: each "PNG" picture as the
// general picture 1000 + its id, then each "PNG2" picture that a line
// "resource:picture" of the text "Map#" 1 names, in place of a picture the
// store already has. Pictures that cannot be read are skipped.
void LeeImagenesRecursos(cResMgr& recursos, const std::function<void(int numero, const QImage&)>& pon,
                         const std::function<bool(int numero)>& tiene);
