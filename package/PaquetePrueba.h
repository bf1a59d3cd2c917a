#pragma once
// What the package tests share: a listener that records every event and
// answers the replace question from a script, an environment that keeps
// everything inside a scratch folder, and drivers put back after each test.
#include "package/ControladoresPaquete.h"
#include "package/LectorJet.h"
#include "package/cPackage.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class OyenteGuion : public OyentePaquete {
public:
    QStringList eventos;
    std::deque<bool> respuestas; // answers to the replace question, in turn
    std::function<void()> alMostrar; // run inside SetStatus (a handler that yields)

    void HideStatus() override { eventos << QStringLiteral("Hide"); }
    void Message(QString& texto) override { eventos << QStringLiteral("Message:") + texto; }
    void Reemplazo(bool& respuesta) override
    {
        eventos << QStringLiteral("Reemplazo");
        if (!respuestas.empty()) {
            respuesta = respuestas.front();
            respuestas.pop_front();
        }
    }
    void SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo) override
    {
        eventos << QStringLiteral("Set:%1|%2|%3|%4").arg(titulo, mensaje).arg(valor).arg(maximo);
        if (alMostrar)
            alMostrar();
    }
    void ShowStatus() override { eventos << QStringLiteral("Show"); }
};

class PruebaPaquete : public ::testing::Test {
protected:
    void SetUp() override
    {
        guardados_ = Controladores();
        Controladores() = {};
        entorno.carpetaTrabajo = tmp.Ruta(QStringLiteral("trabajo"));
        entorno.carpetaDocumentos = tmp.Ruta(QStringLiteral("docs"));
        QDir().mkpath(entorno.carpetaDocumentos);
        entorno.carpetaBase = tmp.Ruta();
    }
    void TearDown() override
    {
        Controladores() = guardados_;
        InstalaLectorJet(nullptr);
    }

    static QByteArray LeeArchivo(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    CarpetaTemporal tmp;
    EntornoPaquete entorno;
    OyenteGuion oyente;

private:
    ControladoresPaquete guardados_;
};
