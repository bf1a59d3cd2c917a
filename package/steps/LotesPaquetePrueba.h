#pragma once
// Package tests of one step's rows: empty packages filled by hand with
// questions, imported into the bank of each engine.
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/steps/BancoPaquetePrueba.h"
#include "runtime/Generales.h"

#include <functional>
#include <utility>
#include <vector>

class PruebaLotesPaquete : public PruebaPaqueteEnBanco {
protected:
    // A package row of a question of creator 3.
    struct FilaOrden {
        int cod;
        QString texto;
    };
    // Codes 1..filas with texts p<cod>, and a code again (text p<cod>b)
    // after the row of each (code, after) pair.
    static std::vector<FilaOrden> OrdenConDobles(int filas, const std::vector<std::pair<int, int>>& dobles)
    {
        std::vector<FilaOrden> orden;
        for (int cod = 1; cod <= filas; ++cod) {
            orden.push_back({cod, QStringLiteral("p%1").arg(cod)});
            for (const auto& [doble, tras] : dobles)
                if (tras == cod)
                    orden.push_back({doble, QStringLiteral("p%1b").arg(doble)});
        }
        return orden;
    }

    // An empty 2.4 package under an empty title (texts travel plain), whose
    // database the caller fills by hand.
    QString PaqueteVacio()
    {
        const QString carpeta = tmp.Ruta(QStringLiteral("p%1").arg(++paquetes));
        QDir().mkpath(carpeta);
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, 2.4, QString(), carpeta);
        p.Exportar();
        EXPECT_EQ(p.Errores.ListCount(), 0);
        return carpeta;
    }
    static void Llena(const QString& carpeta, const std::function<void(cDatabase&)>& llena)
    {
        cDatabase bd;
        bd.OpenMDB(carpeta + QStringLiteral("/Exportar.mdb"));
        bd.BeginTrans();
        llena(bd);
        bd.CommitTrans();
        bd.CloseEx();
    }
    static void Pregunta(cDatabase& bd, int cod, const QString& texto, int nivel = 1, int categ = 0)
    {
        bd.Execute(
            QStringLiteral("insert into Preguntas (Creador, Cod, Categ, Nivel, Preg, Correcta) values (3, %1, %2, %3, '%4', 0);")
                .arg(cod)
                .arg(categ)
                .arg(nivel)
                .arg(texto));
    }

    void Importa(const QString& carpeta, cPackage& p)
    {
        p.Abrir(carpeta);
        p.Importar();
        lineas = LineasDeError(p);
    }
    static QString Texto(const QString& sql)
    {
        auto rs = BD().OpenRecordset(sql);
        return rs->Eof() ? QStringLiteral("(ninguna)") : VarToStr(rs->Fields(0)->Value());
    }

    QStringList lineas;
    int paquetes = 0;
};
