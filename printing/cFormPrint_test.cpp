/*
 * Checks what cFormPrint answers to a template: folded names, field values, pictures, and which
 * context answers when two have held the same template. The Campos cases need an open row of Tests
 * and so run on both engines; the others use no database. Outputs start with a marker or are
 * compared by size, so that an answer that never came is told apart from a wrong one.
 */
#include "printing/cFormPrint.h"

#include "printing/ImpresionPrueba.h"
#include "printing/cFormEdit.h"

#include <QDir>

namespace {
class Campos : public ImpresionPrueba {};
}

TEST(cFormPrint, Plegado)
{
    // Capitals fold as well because the text is lowered first. The à stays: of the accented vowels
    // only the acute ones and ü are folded.
    EXPECT_EQ(cFormPrint::FoldAccents(QStringLiteral("TÍTULO Número Ñandú pingüino Çà")),
              QStringLiteral("titulo numero nandu pinguino cà"));
}

TEST_P(Campos, ValoresDeLosCampos)
{
    const std::int32_t t = Test(QStringLiteral("Geografía"));
    auto rs = bd().OpenRecordset(QStringLiteral("select * from Tests where Index = ") + QString::number(t) + u';');
    cFormPrint fp;
    fp.Table = rs.get();
    // The key is stored with a capital, while Evaluate asks for the folded "fecha"; the dictionary
    // must match whatever the case.
    fp.Dict.Entry(QStringLiteral("Fecha"), QStringLiteral("15/3/2024"));
    fp.Dict.Entry(QStringLiteral("Pag"), QStringLiteral("2"));
    struct Caso {
        const char* expresion;
        const char* valor;
    };
    // "Título" folds to "titulo", which is not in the dictionary, so the column answers. The error
    // text shows the expression as it was written, "Número" and not "numero". "3" is refused
    // before the columns are asked, since it would pick one by position.
    const Caso casos[] = {
        {"Título", "Geografía"},       {"titulo", "Geografía"},       {"TITULO", "Geografía"},
        {"Colegio", "[Error: Colegio]"}, {"Número", "[Error: Número]"}, {"Fecha", "15/3/2024"},
        {"PAG", "2"},                  {"3", "[Error: 3]"},           {"", "[Error: ]"},
    };
    for (const auto& c : casos) {
        QString v = QStringLiteral("{x}");
        fp.Evaluate(QString::fromUtf8(c.expresion), v);
        EXPECT_EQ(v, QString::fromUtf8(c.valor)) << c.expresion;
    }
    fp.Table = nullptr;
    QString v;
    fp.Evaluate(QStringLiteral("Titulo"), v);
    EXPECT_EQ(v, QStringLiteral("[Error: Titulo]"));
}

TEST_P(Campos, UnCreadorSinNombreNoImprimeSuNumero)
{
    const std::int32_t t = Test(QStringLiteral("Geografía"));
    // If the empty entry were passed over, this number would be printed from the Creador column.
    Ej(QStringLiteral("update Tests set Creador = 999999999 where Index = %1;").arg(t));
    auto rs = bd().OpenRecordset(QStringLiteral("select * from Tests where Index = ") + QString::number(t) + u';');
    cFormPrint fp;
    fp.Table = rs.get();
    fp.Dict.Entry(QStringLiteral("Creador"), QString());
    QString v = QStringLiteral("{x}");
    fp.Evaluate(QStringLiteral("Creador"), v);
    EXPECT_EQ(v, QString());
    fp.Dict.Entry(QStringLiteral("Creador"), QStringLiteral("Autoescuela Sol"));
    fp.Evaluate(QStringLiteral("creador"), v);
    EXPECT_EQ(v, QStringLiteral("Autoescuela Sol"));
}

TEST(cFormPrint, ImagenesDeLaPlantilla)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("imgs"));
    // Each picture has its own size, so the size alone tells which of the two logo.bmp files was
    // loaded, or that the fallback was used.
    QImage a(10, 10, QImage::Format_RGB32), b(20, 5, QImage::Format_RGB32), error(3, 3, QImage::Format_RGB32);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    error.fill(Qt::black);
    ASSERT_TRUE(a.save(dir.filePath(QStringLiteral("imgs/logo.bmp"))));
    ASSERT_TRUE(b.save(dir.filePath(QStringLiteral("logo.bmp"))));
    cFormPrint fp;
    fp.PicturePath = dir.filePath(QStringLiteral("imgs"));
    fp.ErrPicture = error;
    struct Caso {
        QString etiqueta;
        QSize tamaño;
    };
    // Relative names start at PicturePath, so "..\logo.bmp" leaves imgs and finds the 20 by 5
    // picture; an absolute path ignores that folder. An empty name, a file that is not there and a
    // device all give the 3 by 3 fallback.
    const Caso casos[] = {
        {QStringLiteral("logo.bmp"), {10, 10}},
        {QStringLiteral("..\\logo.bmp"), {20, 5}},
        {dir.filePath(QStringLiteral("logo.bmp")), {20, 5}},
        {QStringLiteral("falta.bmp"), {3, 3}},
        {QString(), {3, 3}},
        {QStringLiteral("/dev/zero"), {3, 3}},
    };
    for (const auto& c : casos) {
        QImage img;
        fp.LoadPicture(c.etiqueta, img);
        EXPECT_EQ(img.size(), c.tamaño) << c.etiqueta.toStdString();
    }
}

TEST(cFormPrint, ContestaALaPlantillaAsignada)
{
    // Declared before the contexts and so destroyed after them: the destructor of cFormPrint still
    // reaches into the template to take back its handlers.
    cFormEdit f;
    f.CreateItem(TipoElemento::Campo, QStringLiteral("Nombre"), 0, 0, 3000, 300);
    cFormPrint fp;
    fp.Dict.Entry(QStringLiteral("nombre"), QStringLiteral("Ana"));
    fp.Form(&f);
    SuperficieDePrueba s;
    f.PrintForm(s, 0, 0);
    EXPECT_TRUE(s.Registro(QStringLiteral("Print")).join(u' ').contains(QStringLiteral("'Ana")));
    cFormPrint otro;
    otro.Form(&f);
    // The handlers on f now belong to otro, so fp must leave them alone. The dictionary of otro is
    // empty: the error text proves that it answers, where fp would have given "Ana".
    fp.Form(nullptr);
    SuperficieDePrueba t;
    f.PrintForm(t, 0, 0);
    EXPECT_TRUE(t.Registro(QStringLiteral("Print")).join(u' ').contains(QStringLiteral("[Error: Nombre]")));
}

INSTANTIATE_TEST_SUITE_P(Motores, Campos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
