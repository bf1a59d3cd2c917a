// The questions window at a school's scale: opened on a connection just made
// (the page cache cold, as after the program starts), and a category of a
// tenth of the bank chosen in it, against the bare SQLite statements that
// read the same rows, paired round by round. Two embedded databases built
// once: 100,000 questions in 511 categories, a tenth of them in one
// category, and the same ten times smaller (the tree kept). Goals: the
// category of 10,000 questions within 2x (the small bank's, where the
// window's fixed part outweighs the reads, is shown beside it); the opening grows no more than its baseline for ten
// times the data (printed at the end) and stays near its earlier figure of
// 126 ms on the full bank (printed beside it).
#include "BancoGrande.h"
#include "Pareado.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "platform/Reloj.h"
#include "questions/PanelCategorias.h"
#include "questions/frmPreguntas.h"
#include "runtime/Claves.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/ConsultasListas.h"
#include "ui/EstiloVelmora.h"
#include "ui/OrigenListasBD.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using banco::Exec;
using banco::Lee;
using banco::Ok;

QTemporaryDir& Carpeta()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-bench-XXXXXX"));
    return dir;
}

struct Escala {
    const char* nombre;
    int divisor; // 1 the school, 10 the same ten times smaller
    QString ruta;
    std::int64_t raiz = 0, grande = 0; // /Preguntas and the category of a tenth
    std::int64_t filasGrande = 0;
};

void Monta(Escala& e)
{
    e.ruta = Carpeta().filePath(QStringLiteral("BD%1.mdb").arg(e.divisor));
    EscribePlantillaSQLite(e.ruta);
    cDatabase bd;
    bd.OpenMDB(e.ruta);
    ContextoDatos().bd = &bd;
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    const std::vector<std::int32_t> cats = banco::Categorias();
    e.raiz = IndiceCategoria(QStringLiteral("/Preguntas"));
    e.grande = cats[1];
    ContextoDatos().bd = nullptr;
    bd.CloseEx();

    const int preguntas = 100000 / e.divisor;
    sqlite3* db = nullptr;
    Ok(sqlite3_open_v2(e.ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "abrir");
    banco::RegistraColacion(db);
    Exec(db, QStringLiteral("begin;"));
    Exec(db, QStringLiteral("create temp table cats (k integer primary key, id integer);"));
    for (size_t k = 0; k < cats.size(); ++k)
        Exec(db, QStringLiteral("insert into cats values (%1, %2);").arg(k).arg(cats[k]));
    // Every tenth question in the large category, the rest spread over the
    // tree.
    Exec(db, QStringLiteral("with recursive s(i) as (select 1 union all select i + 1 from s where i < %1) "
                            "insert into Preguntas (\"Index\", Creador, Cod, Preg, Resp1, Resp2, Resp3, Resp4, "
                            "NumResp, Correcta, Nivel, Img, Tema, Pag, Categ, Vid, MultiResp, Aud) select i, 1, i, "
                            "'Pregunta ' || i || ': ¿cuál de las respuestas siguientes es la correcta sobre el "
                            "temario de {B}Historia{/B}?', 'Primera', 'Segunda', 'Tercera', 'Cuarta', 4, 1, 1 + i %% 5, "
                            "0, 0, 0, case when i %% 10 = 0 then %2 else (select id from cats where k = i %% %3) end, 0, "
                            "0, 0 from s;")
                 .arg(preguntas)
                 .arg(e.grande)
                 .arg(int(cats.size()))
                 .replace(QStringLiteral("%%"), QStringLiteral("%")));
    Exec(db, QStringLiteral("commit;"));
    Exec(db, QStringLiteral("analyze;"));
    e.filasGrande = Lee(db, "select * from Preguntas where Categ = ?", {e.grande});
    sqlite3_close(db);
}

std::map<int, Escala>& Escalas()
{
    static std::map<int, Escala> m;
    return m;
}

Escala& Usa(int divisor)
{
    auto& m = Escalas();
    auto it = m.find(divisor);
    if (it == m.end()) {
        it = m.emplace(divisor, Escala{divisor == 1 ? "escuela" : "1/10", divisor, {}}).first;
        const double t = pareado::Cronometra([&] { Monta(it->second); });
        std::fprintf(stderr, "base de datos (%s) montada en %.1f s\n", it->second.nombre, t);
    }
    return it->second;
}

// The program's connection, opened afresh as at a start: nothing of the bank
// in its page cache. Opening it is not timed.
struct Conexion {
    explicit Conexion(const Escala& e)
    {
        bd.OpenMDB(e.ruta);
        ContextoDatos().bd = &bd;
    }
    ~Conexion()
    {
        ContextoDatos().bd = nullptr;
        bd.CloseEx();
    }
    cDatabase bd;
};

// The bare side's connection, likewise fresh, with the engine's defaults.
struct Crudo {
    explicit Crudo(const Escala& e)
    {
        Ok(sqlite3_open_v2(e.ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "abrir");
        banco::RegistraColacion(db);
    }
    ~Crudo() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

RegistroVentanas g_registro;
// Made and dropped in main, while the application lives.
std::unique_ptr<FrmMain> g_principal;

FrmMain& Principal() { return *g_principal; }

std::unique_ptr<FrmPreguntas> AbreVentana()
{
    auto f = std::make_unique<FrmPreguntas>(Principal());
    f->resize(1000, 700);
    f->show();
    QApplication::processEvents();
    return f;
}

// What the window reads to open: the first level of the tree, the levels, the
// questions filed at the root.
double BaseAbrir(const Escala& e)
{
    Crudo c(e);
    return pareado::Cronometra([&] {
        Lee(c.db, "select \"Index\" from Categs2 where Madre = 0 and Nombre = '/'");
        Lee(c.db, "select \"Index\" from Categs2 where Madre = 1 and Nombre = 'Preguntas'");
        Lee(c.db, "select Nombre from Categs2 where Madre = ? order by Nombre", {e.raiz});
        Lee(c.db, "select * from Niveles order by \"Index\"");
        Lee(c.db, "select * from Preguntas where Categ = ?", {e.raiz});
    });
}

double BaseCategoria(sqlite3* db, std::int64_t categ)
{
    return pareado::Cronometra([&] { Lee(db, "select * from Preguntas where Categ = ?", {categ}); });
}

std::string Nombre(const Escala& e, const char* paso) { return std::string(paso) + " (" + e.nombre + ")"; }

void Abrir(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    pareado::Ronda(
        st, Nombre(e, "abrir la ventana"), 0,
        [&] {
            Conexion c(e);
            std::unique_ptr<FrmPreguntas> f;
            const double t = pareado::Cronometra([&] { f = AbreVentana(); });
            pareado::Exige(!f->Lista()->isEnabled(), "la raíz no tiene preguntas");
            return t;
        },
        [&] { return BaseAbrir(e); });
}

void Categoria(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    const QString ruta = QStringLiteral("/Preguntas/Área 1/Tema 1/");
    pareado::Ronda(
        st, Nombre(e, "categoría de un décimo"), divisor == 1 ? 2.0 : 0,
        [&] {
            Conexion c(e);
            auto f = AbreVentana();
            const double t = pareado::Cronometra([&] {
                f->AlElegirCategoria(ruta);
                QApplication::processEvents();
            });
            pareado::Exige(f->Lista()->count() == e.filasGrande, "preguntas de la categoría");
            return t;
        },
        [&] {
            // Its first reading, as the window's is.
            Crudo c(e);
            return BaseCategoria(c.db, e.grande);
        });
}

void Registra()
{
    const std::pair<const char*, void (*)(benchmark::State&, int)> pasos[] = {{"Abrir", Abrir},
                                                                               {"Categoria", Categoria}};
    for (int divisor : {10, 1})
        for (const auto& [n, f] : pasos) {
            const std::string nombre = std::string(n) + (divisor == 1 ? "/escuela" : "/decimo");
            benchmark::RegisterBenchmark(nombre.c_str(), [f = f, divisor](benchmark::State& st) { f(st, divisor); })
                ->Iterations(pareado::Rondas())
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
}

// Growth from the small database to the large one, code against baseline,
// and the opening on the full bank against its earlier figure.
void Crecimiento()
{
    const pareado::Fila* filas[2][2] = {};
    for (const pareado::Fila& f : pareado::Filas()) {
        const int grande = f.nombre.find("(escuela)") != std::string::npos;
        filas[f.nombre.rfind("abrir", 0) == 0 ? 0 : 1][grande] = &f;
    }
    std::printf("\n%-28s %14s %14s %8s\n", "crecimiento x10 datos", "sujeto", "base", "objetivo");
    const char* pasos[] = {"abrir la ventana", "categoría de un décimo"};
    for (int p = 0; p < 2; ++p) {
        if (!filas[p][0] || !filas[p][1])
            continue;
        const double s = pareado::Mediana(filas[p][1]->sujeto) / pareado::Mediana(filas[p][0]->sujeto);
        const double b = pareado::Mediana(filas[p][1]->base) / pareado::Mediana(filas[p][0]->base);
        const bool bien = s <= b * 1.1 || s <= 1.5;
        std::printf("%-28s %13.2fx %13.2fx %8s\n", pasos[p], s, b, bien ? "si" : "NO");
    }
    if (filas[0][1]) {
        const double ms = pareado::Mediana(filas[0][1]->sujeto) * 1e3;
        std::printf("abrir la ventana (escuela): %.0f ms; antes 126 ms, objetivo <= %.0f ms: %s\n", ms, 126 * 1.2,
                    ms <= 126 * 1.2 ? "si" : "NO");
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistraFuentes();
    InstalaEstiloVelmora();
    Reloj::FijaZonaDelSistema();
    ContextoDatos().creadorPropio = 1;
    ContextoDatos().hashContraseña = [](QString& s) { return HashContraseña(s); };
    Opciones().MuestraSubcategs = false;
    OrigenListasBD origen([] { return ContextoDatos().bd; }, ::ListaCategoriasBase, ::LiberaCategoriasBase);
    InstalaOrigenListas(&origen);
    AvisosDePrueba avisos;
    avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    g_principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &g_registro);
    Registra();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    Crecimiento();
    g_principal.reset();
    InstalaOrigenListas(nullptr);
    return 0;
}
