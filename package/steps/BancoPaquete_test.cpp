// Tests, pictures, videos and reading texts in general packages, exported
// from one database and imported into another, on an embedded file and,
// when VELMORA_TEST_DSN names one, on a MariaDB server.
#include "data/BasePrueba.h"
#include "data/Consultas.h"
#include "data/MotoresPrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/ControladoresContenido.h"
#include "package/PaquetePrueba.h"
#include "package/PlantillaPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
using Lista = std::vector<std::tuple<std::int32_t, int, int>>; // Preg, NumPreg, Resp

// Fixture with two banks on one engine, A as the source and B as the target, each with its own
// picture and video folders. Which bank is current is global state: Exporta switches to A and
// Importa to B, and neither switches back. So CampoTexto, IndicePorCodigo, ListaDe and the like
// read the imported data after Importa, but would read the source after Exporta unless EnB is
// called first.
class BancoPaquete : public PruebaPaquete, public ::testing::WithParamInterface<Motor> {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because tmp and entorno are used further down, and the
        // content handlers are installed before a bank is opened or a package is made.
        PruebaPaquete::SetUp();
        InstalaControladoresContenido();
        a = AbreBanco();
        // Only the first opening decides on a skip. GTEST_SKIP leaves SetUp at once, so the test
        // body does not run but TearDown still does, with both banks possibly null; resetting a
        // null unique_ptr does nothing.
        if (!a)
            GTEST_SKIP() << motivo.toStdString();
        b = AbreBanco();
        entorno.carpetaPlantillas = tmp.Ruta(u"plantillas"_s);
        QDir().mkpath(entorno.carpetaPlantillas);
        // The SQL of the template is found from the path of this source file, so the source tree
        // must still be in place when the tests run, not just when they are built.
        const QString sql = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../plantilla/Exportar.sql"_s;
        EscribePlantillaPaqueteDesde(sql, entorno.carpetaPlantillas + u"/Exportar.mdb"_s);
        // Separate folders for each side: a file in imgB or vidB is there because the test planted
        // it or because the import brought it, never because the export source is shared.
        for (const char* c : {"imgA", "vidA", "imgB", "vidB"})
            QDir().mkpath(tmp.Ruta(QString::fromLatin1(c)));
    }
    // The banks go in the reverse order of their opening, and before the base fixture takes down
    // its own part.
    void TearDown() override
    {
        b.reset();
        a.reset();
        PruebaPaquete::TearDown();
    }

    // Opens one more bank on the engine under test. On failure it returns null and leaves the
    // reason in motivo, which SetUp shows as the skip message. The preparation passed along sets a
    // stand-alone password hash and brings the database to the current version.
    std::unique_ptr<BasePrueba> AbreBanco()
    {
        auto base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        const auto prepara = [] {
            // The mask clears the top bit of the 32-bit value, so the result fits a signed 32-bit
            // integer without ever turning negative.
            ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7FFFFFFF); };
            bool actualizar = true;
            CompruebaVersionBD(actualizar);
        };
        if (!base->AbrePreparada(&motivo, QStringLiteral("qhash"), prepara))
            return nullptr;
        return base;
    }
    // The database and both media folders must change together. With only one of them switched,
    // rows would be read from one bank while their files were looked for in the other's folders.
    void EnA()
    {
        ContextoDatos().bd = &a->bd;
        entorno.carpetaImagenes = tmp.Ruta(u"imgA"_s);
        entorno.carpetaVideos = tmp.Ruta(u"vidA"_s);
    }
    void EnB()
    {
        ContextoDatos().bd = &b->bd;
        entorno.carpetaImagenes = tmp.Ruta(u"imgB"_s);
        entorno.carpetaVideos = tmp.Ruta(u"vidB"_s);
    }
    // Takes the bank explicitly, so a test can plant or delete rows in either one no matter which
    // is current.
    static void Ej(BasePrueba& base, const QString& s) { base.bd.Execute(s); }

    // Exports the elements from A into a folder of its own, which it
    // returns; the package file beside it when comprimir.
    QString Exporta(double version, const std::vector<ElementoPaquete>& elementos, std::int32_t opciones = 0,
                    bool comprimir = false)
    {
        EnA();
        // The counter gives each export of a test its own folder (e1, e2 and so on), so a loop
        // over versions never writes into the package of the round before.
        const QString carpeta = tmp.Ruta(u"e%1"_s.arg(++paquetes));
        QDir().mkpath(carpeta);
        cPackage p(entorno);
        p.Nuevo(TipoPaq::General, version, titulo, carpeta);
        p.Opciones(opciones);
        for (const ElementoPaquete& e : elementos)
            p.Añadir(e.clave, e.tipo);
        p.Exportar();
        // The package object dies with this call, so what the tests check is copied to the fixture
        // here, replacing the results of the previous call. It is taken before Comprimir, so
        // lineas tells of the export alone.
        lineas = LineasDeError(p);
        contadores = p.Contadores();
        preguntasTests = p.LeeDatoInf(u"GENERAL"_s, u"PreguntasTests"_s);
        if (!comprimir)
            return carpeta;
        // The compressed file takes the folder's name plus ".pkg", and the folder stays: a test
        // that wants both can cut the last four characters, as in "e1.pkg" to "e1".
        const QString destino = carpeta + u".pkg"_s;
        p.Comprimir(destino, 0);
        return destino;
    }

    // Imports into B; without answers every replacement is accepted unasked.
    void Importa(const QString& origen, std::deque<bool> respuestas = {}, bool preguntar = false)
    {
        // B stays current after the return, which the checks that follow rely on.
        EnB();
        cPackage p(entorno, &oyente);
        oyente.respuestas = std::move(respuestas);
        p.Abrir(origen);
        // These two are set once the package is open and before Importar runs. With preguntar true
        // they are left as they were and the listener answers from respuestas instead.
        if (!preguntar) {
            p.PreguntaReemplazo = false;
            p.Reemplazar = true;
        }
        p.Importar();
        // Read before Cerrar, while the package is still open. This overwrites the lines left by
        // Exporta, so a test has to check those first.
        lineas = LineasDeError(p);
        resumen = p.ResumenImportacion;
        p.Cerrar();
    }

    // The package database of an exported folder.
    static std::unique_ptr<cDatabase> BasePaquete(const QString& carpeta)
    {
        // Opens the package database directly, without the import, to look at or alter what is
        // really stored. The tests keep the returned pointer in an inner block so that the file is
        // closed again before Importa opens it.
        auto bd = std::make_unique<cDatabase>();
        bd->OpenMDB(carpeta + u"/Exportar.mdb"_s);
        return bd;
    }
    // Takes the first field of each row only, as text, in the order the query gives; a test that
    // cares about order must ask for it in the SQL.
    static QStringList Columna(cDatabase& bd, const QString& sql)
    {
        QStringList l;
        for (auto rs = bd.OpenRecordset(sql); !rs->Eof(); rs->MoveNext())
            l << VarToStr(rs->Fields(0)->Value());
        return l;
    }
    static QVariant Dato(const QString& sql)
    {
        auto rs = BD().OpenRecordset(sql);
        EXPECT_FALSE(rs->Eof()) << sql.toStdString();
        return rs->Eof() ? QVariant() : rs->Fields(0)->Value();
    }
    static Lista ListaDe(std::int32_t test)
    {
        // Sorted by NumPreg, so the expected lists are written in question order however the rows
        // were inserted. Preg is the local Index in the current bank, which is why the same test
        // gives different numbers in A and B.
        Lista l;
        for (auto rs = BD().OpenRecordset(u"select Preg, NumPreg, Resp from PregTest where Test = %1 order by NumPreg;"_s
                                              .arg(test));
             !rs->Eof(); rs->MoveNext())
            l.emplace_back(VarToLong(rs->Fields(0)->Value()), VarToLong(rs->Fields(1)->Value()),
                           VarToLong(rs->Fields(2)->Value()));
        return l;
    }
    QString EnCarpeta(const char* carpeta, const char* nombre) const
    {
        return tmp.Ruta(QString::fromLatin1(carpeta) + u'/' + QString::fromUtf8(nombre));
    }
    QByteArray Contenido(const char* carpeta, const char* nombre) const
    {
        return LeeArchivo(EnCarpeta(carpeta, nombre));
    }

    // Test 11 of creator 7 holds question 22 (several correct answers) and
    // question 21, listed out of Index order.
    void LlenaTests()
    {
        BasePrueba& d = *a;
        Ej(d, u"insert into Preguntas (Index, Creador, Cod, Categ, NumResp, Correcta, MultiResp, Preg) "
              u"values (21, 7, 100, 0, 3, 1, 0, 'una');"_s);
        Ej(d, u"insert into Preguntas (Index, Creador, Cod, Categ, NumResp, Correcta, MultiResp, Preg) "
              u"values (22, 7, 101, 0, 3, 3, -1, 'varias');"_s);
        // The category is looked up or created in the current bank, so A must be current first; Ej
        // alone would not need it.
        ContextoDatos().bd = &d.bd;
        const std::int32_t categ = BuscaOCreaCategoria(u"/Tests/Temas/"_s);
        // The date literal is month first: #5/6/2024# has to come back as 6 May 2024. Most values
        // are unlike what an empty field would give, so a field lost on the way shows up in the
        // checks.
        Ej(d, u"insert into Tests (Index, Creador, Cod, Categ, Titulo, Autor, Fecha, Nivel, MaxFallos, MaxTiempo, "
              u"FormNota, FormCorr, Bloques, Blancas, Supuesto, Cuenta, MultiResp) values (11, 7, 11, %1, "
              u"'Examen de O''Brien', 'Ana', #5/6/2024#, 2, 3, 20, 'NumCorr', 'NumCorr > 1', '1-2', -1, -1, 5, "
              u"-1);"_s.arg(categ));
        Ej(d, u"insert into PregTest (Test, Preg, NumPreg, Resp) values (11, 22, 2, 4);"_s);
        Ej(d, u"insert into PregTest (Test, Preg, NumPreg, Resp) values (11, 21, 1, 3);"_s);
    }

    std::unique_ptr<BasePrueba> a, b;
    QString motivo;
    // Also the key for the texts in a package: the tests read stored values with Descifra(text,
    // titulo) and plant rows with Cifra(text, titulo). A test that wants another title must set it
    // before Exporta and leave it alone until the package has been read.
    QString titulo = u"Título"_s;
    int paquetes = 0;
    QStringList lineas;
    ContadoresPaquete contadores;
    QString preguntasTests;
    QMap<std::int32_t, CuentaImportacion> resumen;
};

// The mark expected when a package is too old to carry its own formula. Each comparison, counted
// as 1 or 0, picks one of the two terms. With MaxFallos 3 and 20 questions, no wrong answers give
// 10, three give 10 - 5 * (3 / 3) = 5, and four with 16 right give 5 * 16 / 17, about 4.7.
const QString kFormNota = u"(NumIncorr <= MaxFallos) * (10 - 5 * (NumIncorr / MaxFallos)) + "
                          u"(NumIncorr > MaxFallos) * (5 * NumCorr / (NumPregs - MaxFallos))"_s;
const QString kFormCorr = u"NumIncorr <= MaxFallos Y Tiempo <= MaxTiempo"_s;
} // namespace

TEST_P(BancoPaquete, TestsIdaYVueltaPorVersion)
{
    LlenaTests();
    for (const double version : {1.0, 1.3, 2.0, 2.1, 2.2, 2.4}) {
        SCOPED_TRACE(version);
        // B is emptied of tests, lists and questions each round, so every import has to add rather
        // than replace, and no value from a newer or older version lingers to satisfy a check.
        for (const char* t : {"Tests", "PregTest", "Preguntas"})
            Ej(*b, u"delete from %1;"_s.arg(QString::fromLatin1(t)));
        const QString carpeta =
            Exporta(version, {{21, TipoElem::Pregunta}, {22, TipoElem::Pregunta}, {11, TipoElem::Test}});
        EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
        EXPECT_EQ(contadores.NumPreguntasTests, 2);
        EXPECT_EQ(preguntasTests, u"2"_s);
        {
            auto bd = BasePaquete(carpeta);
            const QStringList titulos = Columna(*bd, u"select Titulo from Tests;"_s);
            ASSERT_EQ(titulos.size(), 1);
            // Comparing two booleans checks both directions at once: at 1.0 the stored title must
            // be readable, and from 1.1 it must not be. The next line does the same for the
            // deciphered text.
            EXPECT_EQ(titulos[0] == u"Examen de O'Brien"_s, version < 1.1);
            EXPECT_EQ(Descifra(titulos[0], titulo) == u"Examen de O'Brien"_s, version >= 1.1);
            // The formulas travel readable.
            EXPECT_EQ(Columna(*bd, u"select FormNota from Tests;"_s)[0], version >= 2.1 ? u"NumCorr"_s : QString());
            // The package's list names questions by creator and code, not by Index, since an Index
            // means something only inside one database. The import turns each pair back into B's
            // own Index.
            EXPECT_EQ(Columna(*bd, u"select PregCod from PregTest order by NumPreg;"_s),
                      (QStringList{u"100"_s, u"101"_s}));
        }
        Importa(carpeta);
        EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
        const std::int32_t t = IndicePorCodigo(u"Tests"_s, 7, 11);
        ASSERT_NE(t, 0);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, t), u"Examen de O'Brien"_s);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"Autor"_s, t), u"Ana"_s);
        EXPECT_EQ(CampoFecha(u"Tests"_s, u"Fecha"_s, t).date(), QDate(2024, 5, 6));
        EXPECT_EQ(CampoLong(u"Tests"_s, u"Nivel"_s, t), 2);
        EXPECT_EQ(CampoLong(u"Tests"_s, u"MaxFallos"_s, t), 3);
        const bool v21 = version >= 2.1;
        EXPECT_EQ(CampoLong(u"Tests"_s, u"MaxTiempo"_s, t), v21 ? 20 : 35);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"FormNota"_s, t), v21 ? u"NumCorr"_s : kFormNota);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"FormCorr"_s, t), v21 ? u"NumCorr > 1"_s : kFormCorr);
        EXPECT_EQ(CampoTexto(u"Tests"_s, u"Bloques"_s, t), v21 ? u"1-2"_s : QString());
        EXPECT_EQ(CampoLong(u"Tests"_s, u"Blancas"_s, t) != 0, v21);
        EXPECT_EQ(CampoLong(u"Tests"_s, u"Supuesto"_s, t) != 0, version >= 2.2);
        // A holds 5 here. The count belongs to the bank where the test was used and must not
        // arrive with it.
        EXPECT_EQ(CampoLong(u"Tests"_s, u"Cuenta"_s, t), 0);
        // Only from 2.4 does question 22 keep its several correct answers.
        EXPECT_EQ(CampoLong(u"Tests"_s, u"MultiResp"_s, t) != 0, version >= 2.4);
        EXPECT_EQ(RutaCategoria(CampoLong(u"Tests"_s, u"Categ"_s, t)), u"/Tests/Temas/"_s);
        // At 2.1 and later the answers 3 and 4 arrive with their questions; before that the list
        // and its order are kept but each answer is 0.
        EXPECT_EQ(ListaDe(t), (Lista{{IndicePorCodigo(u"Preguntas"_s, 7, 100), 1, v21 ? 3 : 0},
                                     {IndicePorCodigo(u"Preguntas"_s, 7, 101), 2, v21 ? 4 : 0}}));
        EXPECT_EQ(resumen[TipoElem::Test].añadidos, 1);
    }
}

TEST_P(BancoPaquete, TestsReemplazoYConservacion)
{
    LlenaTests();
    // B knows question 100 only, and test 11 with a list of its own.
    Ej(*b, u"insert into Preguntas (Index, Creador, Cod, Categ, MultiResp, Preg) values (5, 7, 100, 0, 0, 'b');"_s);
    // This question is in the local list of test 40 but not in the package, so it shows whether a
    // replacement really drops the old list instead of adding to it.
    Ej(*b, u"insert into Preguntas (Index, Creador, Cod, Categ, MultiResp, Preg) values (6, 9, 1, 0, -1, 'local');"_s);
    Ej(*b, u"insert into Tests (Index, Creador, Cod, Categ, Titulo, MultiResp, Cuenta) "
           u"values (40, 7, 11, 0, 'local', -1, 3);"_s);
    Ej(*b, u"insert into PregTest (Test, Preg, NumPreg, Resp) values (40, 6, 1, 0);"_s);
    const QString carpeta = Exporta(2.4, {{11, TipoElem::Test}});
    ASSERT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();

    // With a "no", nothing of the local test may change: title, list, MultiResp and count are all
    // checked, not just the title.
    Importa(carpeta, {false}, true);
    EXPECT_TRUE(oyente.eventos.contains(u"Reemplazo"_s));
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, 40), u"local"_s);
    EXPECT_EQ(ListaDe(40), (Lista{{6, 1, 0}}));
    EXPECT_EQ(CampoLong(u"Tests"_s, u"MultiResp"_s, 40) != 0, true);
    EXPECT_EQ(CampoLong(u"Tests"_s, u"Cuenta"_s, 40), 3);
    EXPECT_EQ(resumen[TipoElem::Test].conservados, 1);

    Importa(carpeta, {true}, true);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    // Replacing keeps the local Index 40, so whatever points to the test by Index still finds it.
    EXPECT_EQ(IndicePorCodigo(u"Tests"_s, 7, 11), 40);
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, 40), u"Examen de O'Brien"_s);
    // Exactly the package's list; a question B lacks is 0.
    EXPECT_EQ(ListaDe(40), (Lista{{5, 1, 3}, {0, 2, 4}}));
    // A's test has MultiResp set, yet 0 is expected here: of the two questions in the list, B
    // knows only question 5, which has a single correct answer. The value follows the questions
    // present in B.
    EXPECT_EQ(CampoLong(u"Tests"_s, u"MultiResp"_s, 40), 0);
    EXPECT_EQ(CampoLong(u"Tests"_s, u"Cuenta"_s, 40), 0);
    EXPECT_EQ(resumen[TipoElem::Test].reemplazados, 1);
    EXPECT_EQ(CuentaRegistros(u"select * from Tests;"_s), 1);
}

// A package database written by hand: text where numbers go, a date that is
// none, a list row that names no number; quotes and "%" in a title.
TEST_P(BancoPaquete, TestsDeUnaBaseHostil)
{
    titulo = u"T"_s;
    // Exporting no elements gives a valid package with empty tables, ready for rows that an export
    // would never write. The title is set just before because the rows below are ciphered with it.
    const QString carpeta = Exporta(2.4, {});
    {
        auto bd = BasePaquete(carpeta);
        // Creador and fecha go into the SQL as they are, so that a caller can put text or a bad
        // date there, while the title is ciphered and quoted. The last two values share one arg
        // call, which replaces both in a single pass; chained calls could take a "%4" inside the
        // ciphered title for a marker.
        auto fila = [&](const QString& creador, int cod, const QString& tit, const QString& fecha) {
            bd->Execute(u"insert into Tests (Creador, Cod, Categ, Titulo, Fecha, Nivel, MaxFallos) "
                        u"values (%1, %2, 0, %3, %4, 1, 2);"_s.arg(creador)
                            .arg(cod)
                            .arg(bd->Cita(Cifra(tit, titulo)), fecha));
        };
        fila(u"'x'"_s, 1, u"a"_s, u"null"_s);
        fila(u"3"_s, 2, u"Nombre', 'x' \"50 %\""_s, u"#1/2/2020#"_s);
        fila(u"3"_s, 3, u"fecha mala"_s, u"'no es una fecha'"_s);
        fila(u"3"_s, 4, u"lista mala"_s, u"null"_s);
        bd->Execute(u"insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod) values (3, 2, 1, 0, 0);"_s);
        // Test 4 gets a good list row before the bad one, so the failure comes when part of the
        // list has already been read. That is what makes the later check for a half-written test
        // worth having.
        bd->Execute(u"insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod) values (3, 4, 1, 0, 0);"_s);
        bd->Execute(u"insert into PregTest (TestCreador, TestCod, NumPreg, PregCreador, PregCod) "
                    u"values (3, 4, 2, 'y', 1);"_s);
        bd->CloseEx();
    }
    Importa(carpeta);
    // Tests 1, 3 and 4 cost one line each, in the order of their rows; test 2, with its quotes and
    // its pair 0, 0, passes and its question becomes 0.
    ASSERT_EQ(lineas.size(), 3) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].contains(u"Creador"_s) && lineas[0].endsWith(u" durante la importación de los tests"_s));
    EXPECT_TRUE(lineas[1].contains(u"Fecha"_s));
    EXPECT_TRUE(lineas[2].contains(u"PregCreador"_s));
    const std::int32_t t = IndicePorCodigo(u"Tests"_s, 3, 2);
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, t), u"Nombre', 'x' \"50 %\""_s);
    EXPECT_EQ(ListaDe(t), (Lista{{0, 1, 0}}));
    // A test that failed is not half written: neither its row nor its list.
    EXPECT_EQ(IndicePorCodigo(u"Tests"_s, 3, 3), 0);
    EXPECT_EQ(IndicePorCodigo(u"Tests"_s, 3, 4), 0);
    // The one row left is the list of test 2; the good row of test 4 must have gone with its test.
    EXPECT_EQ(CuentaRegistros(u"select * from PregTest;"_s), 1);
    EXPECT_EQ(resumen[TipoElem::Test].añadidos, 1);
    EXPECT_EQ(resumen[TipoElem::Test].omitidos, 3);
}

TEST_P(BancoPaquete, ElementosQueFaltanSonUnaLinea)
{
    Exporta(2.4, {{91, TipoElem::Test}, {92, TipoElem::Imagen}, {93, TipoElem::Texto}, {94, TipoElem::Video}});
    // Sorted so that the check does not depend on the order in which the kinds of element are
    // exported.
    std::sort(lineas.begin(), lineas.end());
    EXPECT_EQ(lineas, (QStringList{u"No se encuentra: imagen 92 durante la exportación de las imágenes"_s,
                                   u"No se encuentra: test 91 durante la exportación de los tests"_s,
                                   u"No se encuentra: texto 93 durante la exportación de los textos"_s,
                                   u"No se encuentra: vídeo 94 durante la exportación de los vídeos"_s}));
}

TEST_P(BancoPaquete, ImagenesYVideosIdaYVuelta)
{
    // Two files called a.jpg in different folders, with different contents, force a new name in
    // the package, where the files lie in one flat folder.
    ASSERT_TRUE(tmp.Escribe(u"imgA/a.jpg"_s, "uno"));
    ASSERT_TRUE(tmp.Escribe(u"imgA/sub/a.jpg"_s, "dos"));
    ASSERT_TRUE(tmp.Escribe(u"vidA/v.avi"_s, "video"));
    // B already holds the first a.jpg byte for byte, and another a~1.jpg.
    ASSERT_TRUE(tmp.Escribe(u"imgB/a.jpg"_s, "uno"));
    ASSERT_TRUE(tmp.Escribe(u"imgB/a~1.jpg"_s, "otro"));
    BasePrueba& d = *a;
    ContextoDatos().bd = &d.bd;
    const std::int32_t mapas = BuscaOCreaCategoria(u"/Imágenes/Mapas/"_s);
    Ej(d, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (31, 7, 31, %1, 'Mapa de O''Brien', "
          u"'a.jpg');"_s.arg(mapas));
    Ej(d, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (32, 7, 32, 0, 'otra', 'sub\\a.jpg');"_s);
    // Shares its file with picture 31, so the package must hold that file once, with both rows
    // naming it.
    Ej(d, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (33, 7, 33, 0, 'misma', 'a.jpg');"_s);
    Ej(d, u"insert into Videos (Index, Creador, Cod, Categ, Desc, Arch) values (51, 7, 51, 0, '50 %', 'v.avi');"_s);
    const std::vector<ElementoPaquete> todo{
        {31, TipoElem::Imagen}, {32, TipoElem::Imagen}, {33, TipoElem::Imagen}, {51, TipoElem::Video}};

    const QString paquete = Exporta(2.4, todo, 0, true);
    ASSERT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    const QString carpeta = paquete.chopped(4);
    // Picture 32 came from sub\a.jpg and meets a taken name, so it becomes a~1.jpg. Picture 33
    // finds its own file already packed under a.jpg, hence no a~2.jpg.
    EXPECT_EQ(LeeArchivo(carpeta + u"/a.jpg"_s), "uno");
    EXPECT_EQ(LeeArchivo(carpeta + u"/a~1.jpg"_s), "dos");
    EXPECT_EQ(LeeArchivo(carpeta + u"/v.avi"_s), "video");
    EXPECT_FALSE(QFileInfo::exists(carpeta + u"/a~2.jpg"_s));
    {
        auto bd = BasePaquete(carpeta);
        QStringList nombres;
        for (const QString& s : Columna(*bd, u"select Arch from Imagenes order by Cod;"_s)) {
            // At 2.4 the names in the rows are ciphered too, so the readable name must not appear
            // before Descifra is applied.
            EXPECT_NE(s, u"a.jpg"_s);
            nombres << Descifra(s, titulo);
        }
        EXPECT_EQ(nombres, (QStringList{u"a.jpg"_s, u"a~1.jpg"_s, u"a.jpg"_s}));
    }

    Importa(paquete);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    auto arch = [](const QString& tabla, int cod) {
        return CampoTexto(tabla, u"Arch"_s, IndicePorCodigo(tabla, 7, cod));
    };
    // On arrival the bytes decide. The package's a.jpg equals the one in B ("uno"), so that file
    // is used as it is. Its a~1.jpg ("dos") differs from B's ("otro"), so it is written under the
    // next free name, a~2.jpg, and the row in B says so.
    EXPECT_EQ(arch(u"Imagenes"_s, 31), u"a.jpg"_s);
    EXPECT_EQ(arch(u"Imagenes"_s, 32), u"a~2.jpg"_s);
    EXPECT_EQ(arch(u"Imagenes"_s, 33), u"a.jpg"_s);
    EXPECT_EQ(arch(u"Videos"_s, 51), u"v.avi"_s);
    EXPECT_EQ(Contenido("imgB", "a.jpg"), "uno");
    EXPECT_EQ(Contenido("imgB", "a~1.jpg"), "otro");
    EXPECT_EQ(Contenido("imgB", "a~2.jpg"), "dos");
    EXPECT_EQ(Contenido("vidB", "v.avi"), "video");
    // The two files planted in B plus a~2.jpg: the shared file did not arrive twice.
    EXPECT_EQ(QDir(tmp.Ruta(u"imgB"_s)).entryList(QDir::Files).size(), 3);
    const std::int32_t i31 = IndicePorCodigo(u"Imagenes"_s, 7, 31);
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Desc"_s, i31), u"Mapa de O'Brien"_s);
    EXPECT_EQ(RutaCategoria(CampoLong(u"Imagenes"_s, u"Categ"_s, i31)), u"/Imágenes/Mapas/"_s);
    EXPECT_EQ(CampoTexto(u"Videos"_s, u"Desc"_s, IndicePorCodigo(u"Videos"_s, 7, 51)), u"50 %"_s);
    EXPECT_EQ(resumen[TipoElem::Imagen].añadidos, 3);
    EXPECT_EQ(resumen[TipoElem::Video].añadidos, 1);

    // Readable at 1.0; no videos before 2.3.
    for (const double version : {1.0, 2.2, 2.3}) {
        SCOPED_TRACE(version);
        // The same elements are asked for at each version, videos included. Before 2.3 the video's
        // row and file are left out without an error line, since lineas must be empty in all three
        // rounds.
        const QString c = Exporta(version, todo);
        EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
        auto bd = BasePaquete(c);
        EXPECT_EQ(Columna(*bd, u"select Desc from Imagenes where Cod = 31;"_s)[0] == u"Mapa de O'Brien"_s,
                  version < 1.1);
        EXPECT_EQ(Columna(*bd, u"select Arch from Videos;"_s).size(), version >= 2.3 ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(c + u"/v.avi"_s), version >= 2.3);
    }
}

TEST_P(BancoPaquete, ImagenReemplazadaOConservada)
{
    ASSERT_TRUE(tmp.Escribe(u"imgA/a.jpg"_s, "nueva"));
    Ej(*a, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (31, 7, 31, 0, 'nueva', 'a.jpg');"_s);
    // The same creator and code as the package's picture, under another Index and with another
    // file, so replacement can be told from addition.
    Ej(*b, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (80, 7, 31, 0, 'vieja', 'v.jpg');"_s);
    ASSERT_TRUE(tmp.Escribe(u"imgB/v.jpg"_s, "vieja"));
    const QString paquete = Exporta(2.4, {{31, TipoElem::Imagen}}, 0, true);
    Importa(paquete, {false}, true);
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Desc"_s, 80), u"vieja"_s);
    // A "no" holds back the file as well as the row; otherwise kept pictures would leave unused
    // files behind in the folder.
    EXPECT_FALSE(QFileInfo::exists(EnCarpeta("imgB", "a.jpg")));
    EXPECT_EQ(resumen[TipoElem::Imagen].conservados, 1);
    Importa(paquete, {true}, true);
    EXPECT_EQ(IndicePorCodigo(u"Imagenes"_s, 7, 31), 80);
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Desc"_s, 80), u"nueva"_s);
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Arch"_s, 80), u"a.jpg"_s);
    EXPECT_EQ(Contenido("imgB", "a.jpg"), "nueva");
    // The replaced row now names a.jpg, but its former file stays on disk: the import does not
    // delete local media.
    EXPECT_EQ(Contenido("imgB", "v.jpg"), "vieja");
    EXPECT_EQ(resumen[TipoElem::Imagen].reemplazados, 1);
}

// A package written elsewhere may hold its files in other letters than its
// database names them.
TEST_P(BancoPaquete, ArchivosEnOtrasLetras)
{
    titulo = u"T"_s;
    const QString carpeta = Exporta(2.4, {});
    // Escribe takes paths relative to the scratch folder, so only the last part of the export
    // folder's path is passed.
    ASSERT_TRUE(tmp.Escribe(QFileInfo(carpeta).fileName() + u"/MAPA.JPG"_s, "mapa"));
    {
        auto bd = BasePaquete(carpeta);
        bd->Execute(u"insert into Imagenes (Creador, Cod, Categ, Desc, Arch) values (3, 1, 0, %1, %2);"_s.arg(
            bd->Cita(Cifra(u"Mapa"_s, titulo)), bd->Cita(Cifra(u"Mapa.jpg"_s, titulo))));
        bd->CloseEx();
    }
    Importa(carpeta);
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    // The row and the copied file take the spelling of the package's database, not that of the
    // file found.
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Arch"_s, IndicePorCodigo(u"Imagenes"_s, 3, 1)), u"Mapa.jpg"_s);
    EXPECT_EQ(Contenido("imgB", "Mapa.jpg"), "mapa");
}

// File names from a package never leave the media folder; a file that is
// too big, a link or missing costs a line and leaves the row without it.
TEST_P(BancoPaquete, ArchivosHostilesDelPaquete)
{
    titulo = u"T"_s;
    const QString carpeta = Exporta(2.4, {});
    ASSERT_TRUE(tmp.Escribe(QFileInfo(carpeta).fileName() + u"/x.jpg"_s, "equis"));
    ASSERT_TRUE(tmp.Escribe(QFileInfo(carpeta).fileName() + u"/ok.jpg"_s, "ok"));
    ASSERT_TRUE(tmp.Escribe(QFileInfo(carpeta).fileName() + u"/grande.jpg"_s, QByteArray(100, 'g')));
    ASSERT_TRUE(tmp.Escribe(u"secreto"_s, "secreto"));
    ASSERT_TRUE(QFile::link(tmp.Ruta(u"secreto"_s), carpeta + u"/enlace.jpg"_s));
    // A link left where the copy is first written leads nowhere.
    ASSERT_TRUE(tmp.Escribe(u"otro"_s, "otro"));
    ASSERT_TRUE(QFile::link(tmp.Ruta(u"otro"_s), tmp.Ruta(u"imgB/x.jpg.velmora-parcial"_s)));
    // Ten bytes lets "equis" and "ok" through and stops the file of 100.
    entorno.limiteArchivoMedio = 10;
    // The position gives the code, from 1 to 8. Of each name only the last part counts, after
    // either kind of slash: 1 ends as x.jpg and 7 as ok.jpg, both present in the package, while 8
    // ends as secreto, which the package folder does not hold. Names 2 and 3 leave nothing usable.
    const char* const nombres[] = {"..\\..\\x.jpg", "..", "", "grande.jpg", "enlace.jpg", "falta.jpg", "sub\\ok.jpg",
                                   "../../secreto"};
    {
        auto bd = BasePaquete(carpeta);
        int cod = 0;
        for (const char* n : nombres)
            bd->Execute(u"insert into Imagenes (Creador, Cod, Categ, Desc, Arch) values (3, %1, 0, %2, %3);"_s.arg(++cod)
                            .arg(bd->Cita(Cifra(u"O'Brien %"_s, titulo)), bd->Cita(Cifra(QString::fromLatin1(n), titulo))));
        bd->CloseEx();
    }
    Importa(carpeta);
    // "..", "" refused; the big file, the link and the two missing files each a line.
    EXPECT_EQ(lineas.size(), 6) << lineas.join(u'\n').toStdString();
    for (const QString& l : lineas)
        EXPECT_TRUE(l.endsWith(u" durante la importación de las imágenes"_s)) << l.toStdString();
    auto arch = [](int cod) {
        const std::int32_t i = IndicePorCodigo(u"Imagenes"_s, 3, cod);
        return i ? CampoTexto(u"Imagenes"_s, u"Arch"_s, i) : u"(ninguna)"_s;
    };
    // Two outcomes must be told apart. A name with no usable last part (2 and 3) loses the whole
    // row. A file that cannot be copied (4, 5, 6 and 8) keeps its row and its name. So six rows
    // are added, two are left out, and 2 + 4 gives the six error lines.
    EXPECT_EQ(arch(1), u"x.jpg"_s);
    EXPECT_EQ(arch(2), u"(ninguna)"_s);
    EXPECT_EQ(arch(3), u"(ninguna)"_s);
    EXPECT_EQ(arch(4), u"grande.jpg"_s);
    EXPECT_EQ(arch(5), u"enlace.jpg"_s);
    EXPECT_EQ(arch(6), u"falta.jpg"_s);
    EXPECT_EQ(arch(7), u"ok.jpg"_s);
    EXPECT_EQ(arch(8), u"secreto"_s);
    EXPECT_EQ(Contenido("imgB", "x.jpg"), "equis");
    EXPECT_EQ(Contenido("imgB", "ok.jpg"), "ok");
    // The System filter also lists dangling links, so neither a link from the package nor the one
    // planted at the temporary name can remain unnoticed.
    EXPECT_EQ(QDir(tmp.Ruta(u"imgB"_s)).entryList(QDir::Files | QDir::System), (QStringList{u"ok.jpg"_s, u"x.jpg"_s}));
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(u"x.jpg"_s)));
    // The copy of x.jpg did not write through the planted link into this file.
    EXPECT_EQ(tmp.Lee(u"otro"_s), "otro");
    EXPECT_EQ(CampoTexto(u"Imagenes"_s, u"Desc"_s, IndicePorCodigo(u"Imagenes"_s, 3, 1)), u"O'Brien %"_s);
    EXPECT_EQ(resumen[TipoElem::Imagen].añadidos, 6);
    EXPECT_EQ(resumen[TipoElem::Imagen].omitidos, 2);
}

// On export a stored name is read only inside the media folder, and a file
// over the limit stays out; the rows travel all the same, after a line each.
TEST_P(BancoPaquete, ArchivosQueNoSalenAlExportar)
{
    // This file does exist one level above imgA, so a "../secreto" that was followed would succeed
    // and pack it. The error line below therefore proves a refusal, not a file not found by
    // chance.
    ASSERT_TRUE(tmp.Escribe(u"secreto"_s, "secreto"));
    ASSERT_TRUE(tmp.Escribe(u"imgA/grande.jpg"_s, QByteArray(100, 'g')));
    ASSERT_TRUE(tmp.Escribe(u"imgA/bien.jpg"_s, "bien"));
    Ej(*a, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (1, 7, 1, 0, 'a', '../secreto');"_s);
    Ej(*a, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (2, 7, 2, 0, 'b', 'grande.jpg');"_s);
    Ej(*a, u"insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (3, 7, 3, 0, 'c', 'bien.jpg');"_s);
    entorno.limiteArchivoMedio = 10;
    const QString carpeta =
        Exporta(2.4, {{1, TipoElem::Imagen}, {2, TipoElem::Imagen}, {3, TipoElem::Imagen}});
    ASSERT_EQ(lineas.size(), 2) << lineas.join(u'\n').toStdString();
    EXPECT_TRUE(lineas[0].endsWith(u" durante la exportación de las imágenes en '../secreto'"_s))
        << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].endsWith(u" en 'grande.jpg'"_s)) << lineas[1].toStdString();
    QStringList archivos = QDir(carpeta).entryList(QDir::Files);
    archivos.sort();
    // The plain sort puts capitals before small letters, which gives this order. Neither secreto
    // nor grande.jpg may be among the files.
    EXPECT_EQ(archivos, (QStringList{u"Exportar.mdb"_s, u"Package.inf"_s, u"bien.jpg"_s}));
    auto bd = BasePaquete(carpeta);
    QStringList nombres;
    for (const QString& s : Columna(*bd, u"select Arch from Imagenes order by Cod;"_s))
        nombres << Descifra(s, titulo);
    // The rows keep a name even when their file stayed behind, but cut to its last part, so the
    // package does not reveal or carry a path.
    EXPECT_EQ(nombres, (QStringList{u"secreto"_s, u"grande.jpg"_s, u"bien.jpg"_s}));
}

// Elements are read in batches, yet the package keeps the list's order, and
// a row that is gone in the middle of a batch costs its line alone.
TEST_P(BancoPaquete, MuchosElementosEnElOrdenDeLaLista)
{
    // One transaction for all 450 rows, which spares a commit for each insert.
    a->bd.BeginTrans();
    for (int i = 1; i <= 450; ++i)
        Ej(*a, u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (%1, 7, %1, 0, 'd', 't');"_s.arg(i));
    a->bd.CommitTrans();
    Ej(*a, u"delete from Textos where Index = 300;"_s);
    std::vector<ElementoPaquete> elementos;
    QStringList esperados;
    // The list runs from 450 down to 1, against the order of Index, so rows written in the order
    // the database returns them would fail. The expected codes are 450 to 301 and then 299 to 1.
    for (int i = 450; i >= 1; --i) {
        elementos.push_back({i, TipoElem::Texto});
        if (i != 300)
            esperados << QString::number(i);
    }
    const QString carpeta = Exporta(1.0, elementos);
    EXPECT_EQ(lineas, QStringList{u"No se encuentra: texto 300 durante la exportación de los textos"_s});
    auto bd = BasePaquete(carpeta);
    // Index in the package follows the order of writing, so sorting by it shows the order in which
    // the elements were exported.
    EXPECT_EQ(Columna(*bd, u"select Cod from Textos order by Index;"_s), esperados);
}

// Two local rows of one identity pair: the first is the one replaced.
TEST_P(BancoPaquete, ParRepetidoReemplazaElPrimero)
{
    Ej(*a, u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (41, 7, 41, 0, 'nuevo', 'n');"_s);
    // Index 9 is inserted before Index 5, so "first" here means the lowest Index and not the
    // oldest row.
    Ej(*b, u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (9, 7, 41, 0, 'segundo', 's');"_s);
    Ej(*b, u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (5, 7, 41, 0, 'primero', 'p');"_s);
    Importa(Exporta(2.4, {{41, TipoElem::Texto}}));
    EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
    EXPECT_EQ(resumen[TipoElem::Texto].reemplazados, 1);
    EXPECT_EQ(CampoTexto(u"Textos"_s, u"Desc"_s, 5), u"nuevo"_s);
    EXPECT_EQ(CampoTexto(u"Textos"_s, u"Desc"_s, 9), u"segundo"_s);
    EXPECT_EQ(CuentaRegistros(u"select * from Textos;"_s), 2);
}

TEST_P(BancoPaquete, TextosPorVersionYOcultos)
{
    const QString plano = u"Érase \"una\" vez, O'Brien: 50 %"_s;
    Ej(*a, u"insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (41, 7, 41, 0, 'Lectura', %1);"_s.arg(
               a->bd.Cita(plano)));
    // Asking for hidden texts is not enough: the same options at 2.3 leave the text unhidden, and
    // at 2.4 without options it is too. Only the last case expects the extra layer.
    const struct {
        double version;
        std::int32_t opciones;
        bool oculto;
    } casos[] = {{1.0, OpcionPaq::CifraTextos, false},
                 {2.3, OpcionPaq::CifraPreguntas | OpcionPaq::CifraTextos, false},
                 {2.4, 0, false},
                 {2.4, OpcionPaq::CifraPreguntas | OpcionPaq::CifraTextos, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.opciones);
        Ej(*b, u"delete from Textos;"_s);
        const QString carpeta = Exporta(c.version, {{41, TipoElem::Texto}}, c.opciones);
        ASSERT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
        {
            auto bd = BasePaquete(carpeta);
            const QString crudo = Columna(*bd, u"select Texto from Textos;"_s).value(0);
            const QString desc = Columna(*bd, u"select Desc from Textos;"_s).value(0);
            if (c.version < 1.1) {
                EXPECT_EQ(crudo, plano);
                EXPECT_EQ(desc, u"Lectura"_s);
            } else {
                // There can be two layers. Descifra with the title takes off the outer one,
                // present from 1.1; what is left is the text itself or, when hidden, the text
                // packed with its creator 7 and code 41. The description never has the inner
                // layer.
                EXPECT_EQ(Descifra(crudo, titulo), c.oculto ? Empaqueta7(plano, 7, 41) : plano);
                EXPECT_EQ(Descifra(desc, titulo), u"Lectura"_s);
            }
        }
        Importa(carpeta);
        EXPECT_TRUE(lineas.isEmpty()) << lineas.join(u'\n').toStdString();
        const std::int32_t t = IndicePorCodigo(u"Textos"_s, 7, 41);
        EXPECT_EQ(CampoTexto(u"Textos"_s, u"Texto"_s, t), plano);
        EXPECT_EQ(CampoTexto(u"Textos"_s, u"Desc"_s, t), u"Lectura"_s);
    }
    // Twice with yes: one row, the package's; with no: the local one stays.
    const QString carpeta = Exporta(2.4, {{41, TipoElem::Texto}});
    Ej(*b, u"update Textos set Texto = 'local';"_s);
    // Exporta left A current, so without this the Index would be looked up in the wrong bank.
    EnB();
    const std::int32_t antes = IndicePorCodigo(u"Textos"_s, 7, 41);
    Importa(carpeta, {false}, true);
    EXPECT_EQ(CampoTexto(u"Textos"_s, u"Texto"_s, antes), u"local"_s);
    EXPECT_EQ(resumen[TipoElem::Texto].conservados, 1);
    // The same package folder is imported again: an import leaves it usable.
    Importa(carpeta, {true}, true);
    EXPECT_EQ(CampoTexto(u"Textos"_s, u"Texto"_s, antes), plano);
    EXPECT_EQ(CuentaRegistros(u"select * from Textos;"_s), 1);
}

// Runs each test above once per engine. The server runs end as skipped when no bank can be opened,
// and without this line the parameterised tests would have no instances at all.
INSTANTIATE_TEST_SUITE_P(Motores, BancoPaquete, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
