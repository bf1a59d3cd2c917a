// A 100-question test (about 300 characters each with two styles, a formula
// in every other question, a picture in every fifth) on an embedded
// database: every page laid out through cDocumento, then printed through
// cImpresora to a PDF; against the same pages made with plain Qt
// (PaginasLlanas.h): the answers and pictures read with one bare statement,
// each picture file loaded once, the question texts given as their runs of
// one style and the formula as a tree, measured with QFontMetricsF, laid out
// in lines and on pages by the same rules, and drawn with QPainter (a
// drawText a stretch of one style, the formula's rules and the frames as
// lines), the PDF written as the program writes it (temporary name, fsync,
// rename, fsync of the folder). Both must end on the same number of pages;
// with VELMORA_BENCH_CONSERVA=1 both PDFs are kept to compare. Goal: within
// 4x. Layout and drawing are shown apart as notes.
#include "PaginasLlanas.h"
#include "CarpetaBench.h"
#include "Pareado.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "platform/Fuentes.h"
#include "printing/ImpresoraQt.h"
#include "printing/cDocumento.h"
#include "printing/cImpresora.h"
#include "runtime/Claves.h"
#include "shell/Opciones.h"
#include "tests/calificacion/Calificacion.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {
constexpr int kPreguntas = 100;
constexpr int kTest = 500;

// Kept with VELMORA_BENCH_CONSERVA=1.
QTemporaryDir& Carpeta() { return CarpetaBench("PDF"); }

QString Texto(int i)
{
    QString t = QStringLiteral("{N}Pregunta %1.{N} Lee con atención el enunciado sobre el movimiento de los cuerpos y "
                               "elige la respuesta correcta entre las cuatro opciones. {C}Solo una de ellas es "
                               "válida{C}; las demás contienen algún error de cálculo o de unidades que conviene "
                               "buscar con calma antes de contestar.")
                    .arg(i + 1);
    if (i % 2 == 0)
        t += QStringLiteral(" Calcula {F:Times New Roman}{FO:@frc[-b @sym[177] @sqr[b@exp[2] - 4ac],2a]}{F}.");
    return t;
}

cDatabase& Base()
{
    static cDatabase bd;
    static bool hecho = false;
    if (hecho)
        return bd;
    hecho = true;
    const QString ruta = Carpeta().filePath(QStringLiteral("BD.mdb"));
    EscribePlantillaSQLite(ruta);
    bd.OpenMDB(ruta);
    Contexto& c = ContextoDatos();
    c.bd = &bd;
    c.creadorPropio = 1;
    c.hashContraseña = [](QString& s) { return HashContraseña(s); };
    InstalaCalificacion();
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    img.save(Carpeta().filePath(QStringLiteral("dibujo.png")));
    Opciones().ImagesPath = Carpeta().path();
    Opciones().LeftMargin = Opciones().RightMargin = Opciones().TopMargin = Opciones().BottomMargin = 400;
    Opciones().TestEnc1 = Opciones().TestEnc2 = ParOpcion{0, 0};
    bd.Execute(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (1, 1, 1, 0, 'd', "
                              "'dibujo.png');"));
    bd.Execute(QStringLiteral("insert into Tests (Index, Creador, Cod, Titulo, Categ, Nivel) values (%1, 1, %1, "
                              "'Física', 0, 1);")
                   .arg(kTest));
    for (int i = 0; i < kPreguntas; ++i) {
        bd.Execute(QStringLiteral("insert into Preguntas (Index, Creador, Cod, Preg, Resp1, Resp2, Resp3, Resp4, "
                                  "NumResp, Correcta, Nivel, Categ, Img) values (%1, 1, %1, %2, 'Diez metros por "
                                  "segundo', 'Veinte metros', 'Cinco segundos', 'Ninguna de las anteriores', 4, 1, 1, "
                                  "0, %3);")
                       .arg(i + 1)
                       .arg(bd.Cita(Texto(i)))
                       .arg(i % 5 == 0 ? 1 : 0));
        bd.Execute(QStringLiteral("insert into PregTest (Test, NumPreg, Preg, Resp) values (%1, %2, %2, 0);")
                       .arg(kTest)
                       .arg(i + 1));
    }
    return bd;
}

double g_maquetar = 0, g_imprimir = 0;
int g_paginasSujeto = 0, g_paginasBase = 0;

double Sujeto()
{
    Base();
    const QString pdf = Carpeta().filePath(QStringLiteral("test.pdf"));
    auto impresora = ImpresoraQt::PDF(pdf);
    cDocumento doc;
    doc.Configura(QStringLiteral("Test"), kTest);
    cImpresora imp(impresora.get());
    imp.SetDoc(&doc);
    std::int16_t paginas = 0;
    const double a = pareado::Cronometra([&] { paginas = doc.GetNumPags(); });
    pareado::Exige(paginas > 1, "el test no tiene páginas");
    g_paginasSujeto = paginas;
    const double b = pareado::Cronometra([&] { imp.Imprimir(true); });
    pareado::Exige(QFile(pdf).size() > 0, "no se escribió el PDF");
    g_maquetar += a;
    g_imprimir += b;
    return a + b;
}

// --- The floor: the same pages with plain Qt (PaginasLlanas.h). Its input:
// each question's text as the runs its markup makes (the question's own
// text in bold, its first words not, a stretch in bold italic) and its
// formula as a tree; the answers and pictures read bare from the database.

llano::Fila& FormulaLlana()
{
    using N = llano::Nodo;
    const auto letras = [](const char16_t* t, bool cursiva = false) {
        N n;
        n.texto = QString::fromUtf16(t);
        n.cursiva = cursiva;
        return n;
    };
    static llano::Fila f = [&] {
        N elevado;
        elevado.tipo = N::Elevado;
        elevado.arriba = {letras(u"2")};
        N raiz;
        raiz.tipo = N::Raiz;
        raiz.arriba = {letras(u"b", true), elevado, letras(u" - 4"), letras(u"ac", true)};
        N fraccion;
        fraccion.tipo = N::Fraccion;
        fraccion.arriba = {letras(u"-"), letras(u"b", true), letras(u" \u00B1 "), raiz};
        fraccion.abajo = {letras(u"2"), letras(u"a", true)};
        return llano::Fila{fraccion};
    }();
    return f;
}

std::vector<llano::Tramo> TextoLlano(int i)
{
    using llano::Tramo;
    std::vector<Tramo> r = {
        {llano::Texto, QStringLiteral("Pregunta %1.").arg(i + 1), nullptr},
        {llano::TextoNegrita,
         QStringLiteral(" Lee con atención el enunciado sobre el movimiento de los cuerpos y elige la respuesta "
                        "correcta entre las cuatro opciones. "),
         nullptr},
        {llano::TextoNegritaCursiva, QStringLiteral("Solo una de ellas es válida"), nullptr},
        {llano::TextoNegrita,
         QStringLiteral("; las demás contienen algún error de cálculo o de unidades que conviene buscar con calma "
                        "antes de contestar."),
         nullptr}};
    if (i % 2 == 0) {
        r.back().texto += QStringLiteral(" Calcula ");
        r.push_back({llano::Formula, {}, &FormulaLlana()});
        r.push_back({llano::TextoNegrita, QStringLiteral("."), nullptr});
    }
    return r;
}

// The PDF written as the program writes it: under a temporary name beside
// the target, flushed to disk, renamed, the folder flushed.
void EscribeSeguro(const QString& ruta, const QByteArray& datos)
{
    const QByteArray destino = QFile::encodeName(ruta), temporal = destino + ".~base";
    const int fd = ::open(temporal.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pareado::Exige(fd >= 0, "crear el PDF");
    pareado::Exige(::write(fd, datos.constData(), size_t(datos.size())) == datos.size(), "escribir el PDF");
    pareado::Exige(::fsync(fd) == 0 && ::close(fd) == 0, "guardar el PDF");
    pareado::Exige(::rename(temporal.constData(), destino.constData()) == 0, "renombrar el PDF");
    const int carpeta = ::open(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    pareado::Exige(carpeta >= 0 && ::fsync(carpeta) == 0 && ::close(carpeta) == 0, "guardar la carpeta");
}

double Base_()
{
    Base();
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        pareado::Exige(sqlite3_open_v2(QFile::encodeName(Carpeta().filePath(QStringLiteral("BD.mdb"))).constData(), &d,
                                       SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
                       "abrir la base");
        return d;
    }();
    static const std::vector<std::vector<llano::Tramo>> textos = [] {
        std::vector<std::vector<llano::Tramo>> r;
        for (int i = 0; i < kPreguntas; ++i)
            r.push_back(TextoLlano(i));
        return r;
    }();
    return pareado::Cronometra([&] {
        // The test's questions in order, their answers and pictures.
        std::vector<llano::Pregunta> preguntas;
        preguntas.reserve(kPreguntas);
        std::vector<QImage> imagenes;
        QHash<QString, int> porArchivo;
        sqlite3_stmt* st = nullptr;
        pareado::Exige(sqlite3_prepare_v2(db,
                                          "select p.Resp1, p.Resp2, p.Resp3, p.Resp4, p.Resp5, p.Resp6, p.NumResp, "
                                          "i.Arch from PregTest t join Preguntas p on p.\"Index\" = t.Preg left join "
                                          "Imagenes i on i.\"Index\" = p.Img where t.Test = ? order by t.NumPreg",
                                          -1, &st, nullptr) == SQLITE_OK,
                       "preparar la lectura");
        sqlite3_bind_int(st, 1, kTest);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            llano::Pregunta& p = preguntas.emplace_back();
            p.texto = textos[preguntas.size() - 1];
            p.numRespuestas = std::clamp(sqlite3_column_int(st, 6), 0, 6);
            for (int k = 0; k < p.numRespuestas; ++k)
                p.respuestas[size_t(k)] = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, k)), sqlite3_column_bytes(st, k));
            if (sqlite3_column_type(st, 7) == SQLITE_TEXT) {
                const QString arch = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 7)),
                                                       sqlite3_column_bytes(st, 7));
                auto it = porArchivo.constFind(arch);
                if (it == porArchivo.constEnd()) {
                    imagenes.emplace_back(QDir(Opciones().ImagesPath).filePath(arch));
                    it = porArchivo.insert(arch, int(imagenes.size()) - 1);
                }
                p.imagen = *it;
            }
        }
        pareado::Exige(rc == SQLITE_DONE && sqlite3_finalize(st) == SQLITE_OK, "leer las preguntas");
        pareado::Exige(int(preguntas.size()) == kPreguntas, "las preguntas del test");
        // The questions a page: the test's folder's, else the options'. (The
        // column's collation is the program's: the bare side compares here.)
        QString cuotas;
        pareado::Exige(sqlite3_prepare_v2(db,
                                          "select c.NQPP from TestCarpeta t join Carpetas c on c.\"Index\" = "
                                          "t.Carpeta where t.Test = ?",
                                          -1, &st, nullptr) == SQLITE_OK,
                       "preparar la lectura de la carpeta");
        sqlite3_bind_int(st, 1, kTest);
        while (cuotas.isEmpty() && (rc = sqlite3_step(st)) == SQLITE_ROW)
            cuotas = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        pareado::Exige(sqlite3_finalize(st) == SQLITE_OK, "leer la carpeta");
        if (cuotas.isEmpty())
            cuotas = Opciones().QuestionsPerPage;

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&buffer);
            pdf.setResolution(1440);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
            llano::Hoja hoja;
            hoja.margenIzquierdo = Opciones().LeftMargin;
            hoja.margenDerecho = Opciones().RightMargin;
            hoja.margenSuperior = Opciones().TopMargin;
            hoja.margenInferior = Opciones().BottomMargin;
            for (const QString& c : cuotas.split(u','))
                hoja.cuotas.push_back(std::max(0, c.trimmed().toInt()));
            llano::Paginas paginas(pdf, hoja, imagenes);
            g_paginasBase = paginas.Dibuja(preguntas);
        }
        EscribeSeguro(Carpeta().filePath(QStringLiteral("base.pdf")), buffer.data());
    });
}

void Impresion(benchmark::State& st)
{
    g_maquetar = g_imprimir = 0;
    pareado::Ronda(st, "test/100 preguntas", 4.0, Sujeto, Base_);
    pareado::Exige(g_paginasSujeto == g_paginasBase, "el test y la base no ocupan las mismas páginas");
    const double n = double(st.iterations());
    pareado::Nota("maquetar " + std::to_string(int(g_maquetar / n * 1e3)) + " ms, imprimir "
                  + std::to_string(int(g_imprimir / n * 1e3)) + " ms por ronda (media)");
}
}

BENCHMARK(Impresion)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistraFuentes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
