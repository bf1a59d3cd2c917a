/*
 * Gives each test an opened database whose Formularios table is empty, on the engine named by the
 * test parameter. SetUp opens and upgrades the base, then installs the prompt recorder; tests add
 * rows with Fila, read them back with Campo and look at the messages shown through Mensajes.
 * TearDown releases the two in reverse order.
 */
#pragma once
// A database with an empty table of templates, on either engine, for the
// tests of the template windows; prompts answered by script.
#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "printing/cFormEdit.h"

#include <gtest/gtest.h>
#include <memory>

class BasePlantillas : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        // The upgrade hashes the built-in users' passwords; any hash serves here.
        const auto prepara = [] {
            // The mask keeps the hash within 31 bits, so it is never negative as an int32.
            ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        // A base that cannot be opened skips the test with its reason. SetUp ends here, so avisos
        // stays null, which TearDown tolerates.
        if (!base->AbrePreparada(&motivo, QStringLiteral("qhash"), prepara))
            GTEST_SKIP() << motivo.toStdString();
        // Runs after the preparation, so rows that the upgrade may have added go too.
        bd().Execute(QStringLiteral("delete from Formularios;"));
        avisos = std::make_unique<AvisosDePrueba>();
        // A test that needs another answer can replace this responder.
        avisos->responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    }
    void TearDown() override
    {
        avisos.reset();
        base.reset();
    }
    cDatabase& bd() { return base->bd; }

    // A row of Formularios; its Index.
    std::int32_t Fila(const QString& carpeta, const QString& nombre, const QString& datos = Vacia(),
                      std::int32_t creador = 77)
    {
        // The counter gives each row of a test its own Cod, so the pair with Creador finds exactly
        // that row below.
        const std::int32_t cod = ++codigo_;
        bd().Execute(QStringLiteral("insert into Formularios (Creador, Cod, Tipo, Carpeta, Nombre, Datos) values "
                                    "(%1, %2, 0, %3, %4, %5);")
                         .arg(creador)
                         .arg(cod)
                         .arg(bd().Cita(carpeta), bd().Cita(nombre), bd().Cita(datos)));
        return IndicePorCodigo(QStringLiteral("Formularios"), creador, cod);
    }
    static QString Vacia()
    {
        cFormEdit f;
        return f.SerializeOut();
    }
    QString Campo(std::int32_t indice, const QString& campo)
    {
        return CampoTexto(QStringLiteral("Formularios"), campo, indice);
    }
    QStringList Mensajes() const
    {
        // Other kinds of prompt, such as the colour one, are left out; the order of asking is
        // kept.
        QStringList r;
        for (const Peticion& p : avisos->pedidas)
            if (p.tipo == TipoPeticion::Mensaje)
                r << p.mensaje;
        return r;
    }

    std::unique_ptr<BasePrueba> base;
    std::unique_ptr<AvisosDePrueba> avisos;

private:
    std::int32_t codigo_ = 0;
};
