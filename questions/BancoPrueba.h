/*
 * SetUp opens the database for the engine given as test parameter, then fixes the clock and the
 * random state and diverts the prompts, so that a test runs the same way each time. The insert
 * helpers go through Ej; Pregunta and Test return the new index, which is then passed to Fila or,
 * for questions, TestCon. Filas, CampoTest and Mensajes read back what the code under test left
 * behind.
 */
#pragma once
// A small question bank for the tests of the question and test engines: a
// database at the current version on either engine, and short ways to add
// questions, tests and their rows and to read a test back.
#include "data/BasePrueba.h"
#include "tests/calificacion/BaseCalificadaPrueba.h"
#include "data/Consultas.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Aleatorio.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/Generales.h"
#include "runtime/Claves.h"
#include "shell/FechasSQL.h"
#include "tests/calificacion/Calificacion.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The defaulted comparison lets a test compare the whole vector from Filas with an expected list.
struct FilaPregTest {
    int numPreg = 0, preg = 0, resp = 0;
    bool operator==(const FilaPregTest&) const = default;
};

class BancoPrueba : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        // The skip returns from SetUp, so the steps below do not run and avisos stays null.
        // TearDown still runs, and resetting a null pointer there does nothing.
        if (!AbreBaseCalificada(*base, &motivo, true)) GTEST_SKIP() << motivo.toStdString();
        // Takes the open database, so it cannot come before the step above.
        SondeaFormatoFecha(bd());
        Reloj::Fija(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        Aleatorio::FijaEstado(0x50000);
        avisos = std::make_unique<AvisosDePrueba>();
        avisos->responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    }
    void TearDown() override
    {
        avisos.reset();
        // An invalid QDateTime takes the place of the fixed moment, so the next test does not
        // inherit it.
        Reloj::Fija(QDateTime());
        base.reset();
    }
    cDatabase& bd() { return base->bd; }
    void Ej(const QString& s) { bd().Execute(s); }
    std::int32_t Raiz() { return IndiceCategoria(QStringLiteral("/Preguntas")); }

    // A question with numResp answers; correcta is the answer mask.
    std::int32_t Pregunta(std::int32_t categ, int numResp = 4, int correcta = 1, int nivel = 1,
                          const QString& texto = {}, bool multi = false)
    {
        // The same number serves as Index and Cod, and in the default text: the first question is
        // "Pregunta 1001".
        const std::int32_t i = ++siguiente_;
        // The six answer texts are written whatever numResp is; that column alone says how many
        // the question has.
        QString s = QStringLiteral("insert into Preguntas (Index, Creador, Cod, Preg, Resp1, Resp2, Resp3, Resp4, "
                                   "Resp5, Resp6, NumResp, Correcta, Nivel, Categ, MultiResp) values (%1, 77, %1, %2, "
                                   "'a', 'b', 'c', 'd', 'e', 'f', %3, %4, %5, %6, %7);")
                        .arg(i)
                        .arg(bd().Cita(texto.isEmpty() ? QStringLiteral("Pregunta %1").arg(i) : texto))
                        .arg(numResp)
                        .arg(correcta)
                        .arg(nivel)
                        .arg(categ)
                        .arg(bd().Cita(multi));
        Ej(s);
        return i;
    }
    std::int32_t Test(const QString& titulo = QStringLiteral("T"), std::int32_t creador = 77)
    {
        // Drawn from the same counter as the questions, so a question and a test made here do not
        // share a number.
        const std::int32_t i = ++siguiente_;
        Ej(QStringLiteral("insert into Tests (Index, Creador, Cod, Titulo, Categ, Nivel, MultiResp, Cuenta) values "
                          "(%1, %2, %1, %3, %4, 1, %5, 0);")
               .arg(i)
               .arg(creador)
               .arg(bd().Cita(titulo))
               .arg(IndiceCategoria(QStringLiteral("/Tests")))
               .arg(bd().Cita(false)));
        return i;
    }
    // Takes numPreg as given, without checking for repeats, so a test can build gaps or duplicates
    // on purpose.
    void Fila(std::int32_t test, int numPreg, std::int32_t preg, int resp = 0)
    {
        Ej(QStringLiteral("insert into PregTest (Test, NumPreg, Preg, Resp) values (%1, %2, %3, %4);")
               .arg(test)
               .arg(numPreg)
               .arg(preg)
               .arg(resp));
    }
    // The test of these questions, numbered in order, rotation 0.
    std::int32_t TestCon(const std::vector<std::int32_t>& preguntas, const QString& titulo = QStringLiteral("T"))
    {
        const std::int32_t t = Test(titulo);
        int n = 0;
        // Numbering starts at 1: the questions {1001, 1002} become rows 1 and 2.
        for (auto p : preguntas) Fila(t, ++n, p);
        return t;
    }
    std::vector<FilaPregTest> Filas(std::int32_t test)
    {
        std::vector<FilaPregTest> r;
        // Index breaks ties, so rows with the same NumPreg still come back in a fixed order.
        auto rs = bd().OpenRecordset(QStringLiteral("select NumPreg, Preg, Resp from PregTest where Test = %1 "
                                                    "order by NumPreg, Index;")
                                         .arg(test));
        for (; !rs->Eof(); rs->MoveNext())
            r.push_back({VarToLong(rs->Fields(QStringLiteral("NumPreg"))->ValueEx(false, {})),
                         VarToLong(rs->Fields(QStringLiteral("Preg"))->ValueEx(false, {})),
                         VarToLong(rs->Fields(QStringLiteral("Resp"))->ValueEx(false, {}))});
        return r;
    }
    // campo is placed in the select as it stands, so it must be valid SQL, such as a column name.
    // A test that does not exist gives an invalid QVariant.
    QVariant CampoTest(std::int32_t test, const QString& campo)
    {
        auto rs = bd().OpenRecordset(QStringLiteral("select ") + campo + QStringLiteral(" from Tests where Index = ")
                                     + QString::number(test) + u';');
        return rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
    }
    // Messages asked through the prompts seam, as "title|message|detail".
    QStringList Mensajes() const
    {
        QStringList r;
        // Prompts of every kind are listed, input boxes included, since nothing filters by tipo.
        for (const auto& p : avisos->pedidas) r << p.titulo + u'|' + p.mensaje + u'|' + p.extendido;
        return r;
    }

    std::unique_ptr<BasePrueba> base;
    std::unique_ptr<AvisosDePrueba> avisos;

private:
    // Incremented before use, so the first number given out is 1001.
    std::int32_t siguiente_ = 1000;
};
