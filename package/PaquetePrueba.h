#pragma once
// What the package tests share: a listener that records every event and
// answers the replace question from a script, an environment that keeps
// everything inside a scratch folder, and drivers put back after each test.
#include "package/CarpetaPrivada.h"
#include "package/ControladoresPaquete.h"
#include "package/LectorJet.h"
#include "package/cPackage.h"
#include "data/DialectoSQLite.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

// The files in a folder and its subfolders, relative to it and sorted;
// hidden ones too, but the mark of a work folder.
inline QStringList Contenido(const QString& carpeta)
{
    QStringList l;
    const QDir base(carpeta);
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString r = base.relativeFilePath(it.next());
        if (r != QLatin1String(kMarcaCarpetaPrivada))
            l << r;
    }
    l.sort();
    return l;
}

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

// What a query on the file answers, read apart from the program's connection
// (with the engine functions and text order the program registers).
inline QString ConsultaArchivo(const QString& ruta, const char* sql)
{
    sqlite3* db = nullptr;
    QString r = QStringLiteral("(error)");
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        RegistraFuncionesAccess(db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            r = sqlite3_step(st) == SQLITE_ROW
                    ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                    : QString();
            sqlite3_finalize(st);
        }
    }
    sqlite3_close_v2(db);
    return r;
}
