#pragma once
// A player for the windows' checks: files "play" without decoding. A file
// opens when it exists and is not listed as unreadable; every file has the
// same length and frame size unless told otherwise. The checks raise the
// player's events themselves.
#include "media/video/ReproductorVideo.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

class ReproductorFalso : public ReproductorVideo {
public:
    explicit ReproductorFalso(QWidget* padre = nullptr) : ReproductorVideo(padre)
    {
        setObjectName(QStringLiteral("VideoCap"));
    }

    // What every fake player made from now on knows (shared by the checks).
    struct Config {
        QSet<QString> ilegibles; // file names (without folder) that do not open
        std::int32_t duracion = 2000;
        QSize tamaño{160, 120};
        QStringList abiertos; // every OpenFile, in order
        ReproductorFalso* ultimo = nullptr;
    };
    static Config& Comun()
    {
        static Config c;
        return c;
    }
    static void Instala()
    {
        Comun() = Config{};
        FabricaReproductor() = [](QWidget* padre) -> ReproductorVideo* {
            auto* r = new ReproductorFalso(padre);
            Comun().ultimo = r;
            return r;
        };
    }
    static void Quita() { FabricaReproductor() = nullptr; }

    void OpenFile(const QString& ruta) override
    {
        Comun().abiertos << ruta;
        archivo_ = ruta;
        reproduciendo_ = false;
        posicion_ = 0;
        const bool ok = QFileInfo(ruta).isFile() && !Comun().ilegibles.contains(QFileInfo(ruta).fileName());
        duracion_ = ok ? Comun().duracion : -1;
        error_ = ok ? QString() : QStringLiteral("Could not determine type of stream.");
    }
    void CloseFile() override
    {
        archivo_.clear();
        duracion_ = -1;
        reproduciendo_ = false;
        posicion_ = 0;
    }
    void Play() override { reproduciendo_ = duracion_ >= 0; }
    void Pause() override { reproduciendo_ = false; }
    std::int32_t Length() const override { return duracion_; }
    std::int32_t Position() const override { return posicion_; }
    void SeekTo(std::int32_t p) override
    {
        if (duracion_ >= 0)
            posicion_ = std::clamp(p, 0, duracion_);
    }
    void GetVideoSize(std::int32_t& w, std::int32_t& h) override
    {
        w = duracion_ >= 0 ? Comun().tamaño.width() : 0;
        h = duracion_ >= 0 ? Comun().tamaño.height() : 0;
    }
    void SetDisplaySize(std::int32_t w, std::int32_t h) override { visto_ = QSize(w, h); }
    QString Error() const override { return error_; }

    // For the checks.
    bool Reproduciendo() const { return reproduciendo_; }
    QString Archivo() const { return archivo_; }
    QSize Mostrado() const { return visto_; }
    void Avanza(std::int32_t p) { posicion_ = p; }
    void Termina()
    {
        posicion_ = duracion_;
        reproduciendo_ = false;
        Q_EMIT PlaybackEnded();
    }
    void DobleClic() { Q_EMIT DblClick(); }
    void Mueve(float x, float y, int boton = 0) { Q_EMIT MouseMove(boton, 0, x, y); }

private:
    QString archivo_, error_;
    std::int32_t duracion_ = -1, posicion_ = 0;
    bool reproduciendo_ = false;
    QSize visto_;
};
