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
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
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

// The only or root page of a table of the package database spoilt; a
// table of that name is made first when the package has none.
inline void DañaTablaPaquete(const QString& bdp, const char* tabla)
{
    int raiz = 0;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(bdp).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const QByteArray crea = "create table if not exists " + QByteArray(tabla) + " (x text); insert into "
        + QByteArray(tabla) + " (x) select 'a' where not exists (select 1 from " + QByteArray(tabla) + ");";
    sqlite3_exec(db, crea.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select rootpage from sqlite_master where name = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, tabla, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW)
        raiz = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_GT(raiz, 1);
    QFile f(bdp);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray cabecera = f.read(100);
    const int pagina = (quint8(cabecera[16]) << 8 | quint8(cabecera[17])) == 1
        ? 65536
        : quint8(cabecera[16]) << 8 | quint8(cabecera[17]);
    ASSERT_TRUE(f.seek(qint64(raiz - 1) * pagina));
    ASSERT_EQ(f.write("\x01", 1), 1);
}

// The lines of one of the package's lists, in order.
inline QStringList LineasDe(const cLista& lista)
{
    QStringList l;
    for (int i = 0; i < lista.ListCount(); ++i)
        l << lista.List(i);
    return l;
}
inline QStringList LineasDeError(const cPackage& p) { return LineasDe(p.Errores); }
inline QStringList LineasDeAviso(const cPackage& p) { return LineasDe(p.Avisos); }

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

// Takes every byte the disk has left, but libres, in a file of that name.
inline void LlenaDisco(const QString& relleno, qint64 libres = 0)
{
    {
        QFile f(relleno);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray bloque(1 << 12, 'x');
        while (f.write(bloque) == bloque.size()) { }
    }
    if (libres > 0)
        QFile::resize(relleno, std::max<qint64>(0, QFileInfo(relleno).size() - libres));
}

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
