// Deleting an image, a text or a video unlinks the questions that showed it,
// on an embedded file and, when VELMORA_TEST_DSN names one, on a MariaDB
// server.
#include "data/MediosPreguntas.h"

#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "data/MotoresPrueba.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The table and column expected for each kind, written out apart from the code under test. The
// tests loop over these rows, so a new kind needs one here to be covered.
const struct CasoMedio {
    MedioPregunta medio;
    const char* tabla;
    const char* campo;
} kMedios[] = {
    {MedioPregunta::Imagen, "Imagenes", "Img"},
    {MedioPregunta::Texto, "Textos", "Tema"},
    {MedioPregunta::Video, "Videos", "Vid"},
};

class MediosPreguntas : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        const auto prepara = [] {
            // The mask keeps the low 31 bits, so the cast cannot give a negative number.
            ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        // A database that cannot be opened skips the test, with the reason, instead of failing it.
        if (!base->AbrePreparada(&motivo, QStringLiteral("qhash"), prepara)) GTEST_SKIP() << motivo.toStdString();
    }
    void TearDown() override { base.reset(); }
    // Items 501 and 502 of every kind, alone in their tables; question 1
    // shows 501 of every kind, question 2 shows 502, question 3 shows 501
    // only as a text.
    void Llena()
    {
        // Emptied on every call because the tests fill the tables again for each kind; rows left
        // from the round before would clash or hide a wrong deletion.
        for (const CasoMedio& c : kMedios)
            Ej(u"delete from %1;"_s.arg(QLatin1String(c.tabla)));
        Ej(u"delete from Preguntas;"_s);
        for (const int i : {501, 502}) {
            Ej(u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (%1, 5, %1, 0, 'i', 'i.jpg');"_s.arg(i));
            Ej(u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (%1, 5, %1, 0, 't', 't');"_s.arg(i));
            Ej(u"insert into Videos (Index, Creador, Cod, Categ, Desc, Arch) values (%1, 5, %1, 0, 'v', 'v.avi');"_s.arg(i));
        }
        Pregunta(1, 501, 501, 501);
        Pregunta(2, 502, 502, 502);
        Pregunta(3, 0, 501, 0);
    }
    void Ej(const QString& s) { base->bd.Execute(s); }
    void Pregunta(int n, int img, int tema, int vid)
    {
        Ej(u"insert into Preguntas (Index, Creador, Cod, Categ, Img, Tema, Vid) values (%1, 5, %1, 0, %2, %3, %4);"_s.arg(n)
               .arg(img)
               .arg(tema)
               .arg(vid));
    }
    static bool Existe(const char* tabla, int indice)
    {
        // Asks through the same open database, so it also sees writes not yet committed.
        return HayRegistros(u"select * from %1 where Index = %2;"_s.arg(QLatin1String(tabla)).arg(indice));
    }
    static std::int32_t Muestra(int pregunta, const char* campo)
    {
        return CampoLong(u"Preguntas"_s, QLatin1String(campo), pregunta);
    }

    std::unique_ptr<BasePrueba> base;
};

TEST_P(MediosPreguntas, BorraElElementoYSoloLoDesvinculaDeSusPreguntas)
{
    for (const CasoMedio& c : kMedios) {
        SCOPED_TRACE(c.tabla);
        Llena();
        BorraMedio(c.medio, 501);
        for (const CasoMedio& o : kMedios) {
            // All kinds share the Index 501, so a deletion sent to the wrong table or column shows
            // up in the other rows.
            const bool mismo = o.medio == c.medio;
            EXPECT_EQ(Existe(o.tabla, 501), !mismo) << o.tabla;
            EXPECT_TRUE(Existe(o.tabla, 502)) << o.tabla;
            EXPECT_EQ(Muestra(1, o.campo), mismo ? 0 : 501) << o.campo;
            EXPECT_EQ(Muestra(2, o.campo), 502) << o.campo;
        }
        // Question 3 shows 501 only as a text, so deleting the image or the video must leave its
        // Tema alone.
        EXPECT_EQ(Muestra(3, "Tema"), c.medio == MedioPregunta::Texto ? 0 : 501);
    }
}

TEST_P(MediosPreguntas, UnElementoQueYaNoEstaNoTocaNada)
{
    for (const CasoMedio& c : kMedios) {
        SCOPED_TRACE(c.tabla);
        Llena();
        // No item has the Index 999, so neither statement finds a row; the call must pass without
        // an error and leave 501 linked.
        BorraMedio(c.medio, 999);
        EXPECT_TRUE(Existe(c.tabla, 501));
        EXPECT_EQ(Muestra(1, c.campo), 501);
    }
}

TEST_P(MediosPreguntas, DentroDeUnaTransaccionAjenaSeDeshaceConElla)
{
    for (const CasoMedio& c : kMedios) {
        SCOPED_TRACE(c.tabla);
        Llena();
        base->bd.BeginTrans();
        BorraMedio(c.medio, 501);
        // BorraMedio confirms its own work, yet the caller's transaction must stay open; otherwise
        // the Rollback below could not bring back the item and its links.
        EXPECT_TRUE(base->bd.InTransaction());
        base->bd.Rollback();
        EXPECT_TRUE(Existe(c.tabla, 501));
        EXPECT_EQ(Muestra(1, c.campo), 501);
        EXPECT_EQ(Muestra(3, "Tema"), 501);
    }
}

// Runs every test once per engine; GetParam tells SetUp which one to open.
INSTANTIATE_TEST_SUITE_P(Motores, MediosPreguntas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
