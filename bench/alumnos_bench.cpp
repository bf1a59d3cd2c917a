// The students window at a school's scale: opening it on a student with
// 5,000 results (his student list, data, waiting list and tests taken) and
// filling each tab (statistics, failures by category, opening a category,
// doubts, sessions), against the bare SQLite statements that read the same
// rows, paired round by round. Two embedded databases built once: a bank of
// 100,000 questions in 511 categories, 2,000 tests, 5,000 students and
// 1,000,000 answers (the student: 100,000 answers, 4,000 doubts), and the
// same ten times smaller (the tree of categories kept). Goals: every step
// within 3x (failures by category 2x), and the growth from the small
// database to the large one no worse than the baseline's (printed at the
// end). A tab step's baseline also shows its rows in a list drawn by hand
// (only the rows in sight, as the program's owner-drawn lists) under a tab
// strip and paints it, and the small data's opening is held against its
// reads shown in a window of such lists made and painted; a step whose
// baseline takes under a millisecond has 4 ms instead of a ratio. The full
// data's opening is held against its bare reads alone.
#include "BancoGrande.h"
#include "CarpetaBench.h"
#include "Pareado.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "platform/Reloj.h"
#include "runtime/Claves.h"
#include "shell/Opciones.h"
#include "tests/calificacion/Calificacion.h"
#include "tracking/frmAlumnos2.h"
#include "ui/ConsultasListas.h"
#include "ui/EstiloVelmora.h"
#include "ui/OrigenListasBD.h"

#include <QApplication>
#include <QDir>
#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using banco::Exec;
using banco::Lee;
using banco::Ok;

constexpr int kAlumno = 1; // the student measured: first by name

// Kept with VELMORA_BENCH_CONSERVA=1.
QTemporaryDir& Carpeta() { return CarpetaBench("bancos"); }

struct Escala {
    const char* nombre;
    int divisor; // 1 the school, 10 the same ten times smaller
    std::unique_ptr<cDatabase> bd;
    sqlite3* crudo = nullptr; // the bare side's connection
    QString ruta;
};

void Monta(Escala& e)
{
    e.ruta = Carpeta().filePath(QStringLiteral("BD%1.mdb").arg(e.divisor));
    EscribePlantillaSQLite(e.ruta);
    e.bd = std::make_unique<cDatabase>();
    e.bd->OpenMDB(e.ruta);
    ContextoDatos().bd = e.bd.get();
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    const std::vector<std::int32_t> cats = banco::Categorias();

    sqlite3* db = nullptr;
    Ok(sqlite3_open_v2(e.ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "abrir");
    banco::RegistraColacion(db);
    banco::LlenaEscuela(db, cats, e.divisor, kAlumno);
    Exec(db, QStringLiteral("analyze;"));
    // The same page cache as the program's connection.
    Exec(db, QStringLiteral("pragma cache_size = -16384;"));
    e.crudo = db;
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
        it = m.emplace(divisor, Escala{divisor == 1 ? "escuela" : "1/10", divisor, nullptr, nullptr, {}}).first;
        const double t = pareado::Cronometra([&] { Monta(it->second); });
        std::fprintf(stderr, "base de datos (%s) montada en %.1f s\n", it->second.nombre, t);
    }
    ContextoDatos().bd = it->second.bd.get();
    return it->second;
}

// --- The window

// What the teacher waits for: the jobs of the queue done and what they drew
// on the screen.
void Espera(FrmAlumnos2& f)
{
    while (f.TrabajosActivos())
        QApplication::processEvents();
    QApplication::processEvents();
}

std::unique_ptr<FrmAlumnos2> AbreVentana()
{
    auto f = std::make_unique<FrmAlumnos2>(nullptr);
    f->resize(1000, 700);
    f->show();
    QApplication::processEvents();
    pareado::Exige(f->AlumnoActual() == kAlumno, "la ventana no eligió al alumno");
    return f;
}

// The window settled, as the teacher sees it before he clicks: what its
// opening left to do, done.
[[gnu::noinline]] void Asienta()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A click on the tab: the strip chooses it, which changes the panel. Kept
// out of line, as Asienta, to stand apart in a profile.
[[gnu::noinline]] void Pestaña(FrmAlumnos2& f, int i)
{
    f.tbTabs.Selected(i);
    Espera(f);
}

// --- The bare side: prepared statements, every text through fromUtf8.

const char* const kHijas = "with recursive arbol(base, nodo) as (select \"Index\", \"Index\" from Categs2 where Madre = ?1 "
                           "union select arbol.base, c.\"Index\" from Categs2 c, arbol where c.Madre = arbol.nodo) "
                           "select h.Nombre, h.\"Index\", x.n, x.w from Categs2 h left join (select arbol.base as b, "
                           "sum(k.n) as n, sum(k.w) as w from arbol, (select p.Categ as c, count(*) as n, "
                           "sum(r.Resp <> p.Correcta) as w from TestAlum t, Respuestas r, Preguntas p indexed by "
                           "Preguntas_CategCorrecta where t.Alumno = ?2 "
                           "and r.Test = t.\"Index\" and p.\"Index\" = r.Pregunta group by p.Categ) k where k.c = arbol.nodo "
                           "group by arbol.base) x on x.b = h.\"Index\" where h.Madre = ?1 order by h.Nombre";

std::int64_t Raiz(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    Ok(sqlite3_prepare_v2(db, "select \"Index\" from Categs2 where Nombre = 'Preguntas'", -1, &st, nullptr), db, "raiz");
    Ok(sqlite3_step(st), db, "raiz");
    const std::int64_t r = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return r;
}

// The opening's rows: the list, the student, the waiting and finished rows
// with their titles by join. With filas, each statement's lines in turn.
void LeeAbrir(sqlite3* db, std::vector<QStringList>* filas = nullptr)
{
    const auto lee = [&](const char* sql, std::initializer_list<std::int64_t> valores = {}) {
        QStringList* f = nullptr;
        if (filas)
            f = &filas->emplace_back();
        Lee(db, sql, valores, f);
    };
    lee("select \"Index\", Nombre from Alumnos where Alumno order by Nombre");
    lee("select * from Alumnos where \"Index\" = ?", {kAlumno});
    lee("select * from Provincias where \"Index\" = 28");
    lee("select e.*, t.Titulo from TestEspera e left join Tests t on t.\"Index\" = e.Test where e.Alumno = ? "
        "order by e.\"Index\"",
        {kAlumno});
    lee("select e.*, c.Nombre from CarpetaEspera e left join Carpetas c on c.\"Index\" = e.Carpeta where "
        "e.Alumno = ? order by e.\"Index\"",
        {kAlumno});
    lee("select a.\"Index\", a.Test, a.Examen, a.Estado, a.Aprobado, a.Fecha, a.Nota, a.Fallos, a.NumPregs, "
        "t.Titulo from TestAlum a left join Tests t on t.\"Index\" = a.Test where a.Alumno = ? order by "
        "a.\"Index\" desc",
        {kAlumno});
}

double BaseAbrir(sqlite3* db)
{
    return pareado::Cronometra([&] { LeeAbrir(db); });
}

// The totals as the statistics job asks for them, one statement each.
void LeeEstadisticas(sqlite3* db, QStringList* filas)
{
    for (const char* sql :
         {"select count(*) from TestAlum where Alumno = ? and Estado = 2",
          "select count(*) from TestAlum where Alumno = ? and Estado = 2 and Aprobado",
          "select sum(NumPregs) from TestAlum where Alumno = ? and Estado = 2",
          "select sum(Aciertos) from TestAlum where Alumno = ? and Estado = 2",
          "select count(*) from TestAlum, Tests where Test = Tests.\"Index\" and Alumno = ? and Estado = 2 and "
          "Tiempo > 60 * MaxTiempo",
          "select Sum(Tiempo) from TestAlum where Alumno = ? and Estado = 2",
          "select count(*) from TestAlum where Alumno = ? and Estado = 2",
          "select sum(Nota) from TestAlum where Alumno = ? and Estado = 2"})
        Lee(db, sql, {kAlumno}, filas);
}

// The fastest read found of the same rows: the questions' category and right
// answer taken from the program's covering index rather than from their rows.
void LeeFallos(sqlite3* db, std::int64_t madre, QStringList* filas)
{
    Lee(db, kHijas, {madre, kAlumno}, filas);
}

void LeeDudas(sqlite3* db, QStringList* filas)
{
    Lee(db,
        "select p.Preg, r.\"Index\" from Preguntas p, Respuestas r, TestAlum t where r.Duda = -1 and "
        "r.Pregunta = p.\"Index\" and r.Test = t.\"Index\" and t.Alumno = ?",
        {kAlumno}, filas);
}

void LeeSesiones(sqlite3* db, QStringList* filas)
{
    Lee(db, "select * from Sesiones where Fecha >= '2004-02-27 00:00:00' and Alumno = ? order by Fecha desc", {kAlumno},
        filas);
}

double BaseEstadisticas(sqlite3* db) { return pareado::Cronometra([&] { LeeEstadisticas(db, nullptr); }); }
double BaseFallos(sqlite3* db, std::int64_t madre)
{
    return pareado::Cronometra([&] { LeeFallos(db, madre, nullptr); });
}
double BaseSesiones(sqlite3* db) { return pareado::Cronometra([&] { LeeSesiones(db, nullptr); }); }

// The bare side's window: plain Qt widgets, and lists drawn by hand as the
// fastest way to show rows (as the program's owner-drawn lists do): a row
// height from the font, only the rows in sight drawn, a row's cells at fixed
// columns. A tab strip above a stack of lists, one a tab; a tab step's rows
// put in its list, the tab chosen and the window painted.
class ListaPintada : public QWidget {
public:
    explicit ListaPintada(QStringList filas = {}, int columnas = 1) : filas_(std::move(filas)), columnas_(columnas)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(50, 50);
        const QFontMetrics m = fontMetrics();
        alto_ = m.height() + 2;
        ascenso_ = m.ascent() + 1;
    }
    void Pon(QStringList filas)
    {
        filas_ = std::move(filas);
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        const QRect r = e->rect();
        p.fillRect(r, palette().base());
        p.setPen(palette().text().color());
        const int primera = std::max(0, r.top() / alto_);
        const int ultima = std::min(int(filas_.size()), r.bottom() / alto_ + 1);
        const int columna = width() / columnas_;
        for (int i = primera; i < ultima; ++i) {
            const int y = i * alto_ + ascenso_;
            const QString& f = filas_[i];
            if (columnas_ == 1) {
                p.drawText(QPoint(2, y), f);
                continue;
            }
            int x = 2, desde = 0;
            for (int k = 0; k < columnas_ && desde <= f.size(); ++k, x += columna) {
                int hasta = int(f.indexOf(u'\t', desde));
                if (hasta < 0)
                    hasta = int(f.size());
                p.drawText(QPoint(x, y), f.mid(desde, hasta - desde));
                desde = hasta + 1;
            }
        }
    }

private:
    QStringList filas_;
    int columnas_ = 1, alto_ = 16, ascenso_ = 12;
};

class PanelBase {
public:
    PanelBase()
    {
        auto* l = new QVBoxLayout(&ventana_);
        barra_ = new QTabBar;
        pila_ = new QStackedWidget;
        for (const char* t : {"Datos", "Estadísticas", "Fallos por categoría", "Dudas", "Sesiones"}) {
            barra_->addTab(QString::fromUtf8(t));
            // The sessions' five fields in five columns, as the program lays them.
            listas_.push_back(new ListaPintada({}, listas_.size() == 4 ? 5 : 1));
            pila_->addWidget(listas_.back());
        }
        QObject::connect(barra_, &QTabBar::currentChanged, pila_, &QStackedWidget::setCurrentIndex);
        l->addWidget(barra_);
        l->addWidget(pila_);
        ventana_.resize(1000, 700);
        ventana_.show();
        QApplication::processEvents();
    }
    // Before the step: the first tab chosen, the step's list empty, settled.
    void Prepara(int tab)
    {
        barra_->setCurrentIndex(0);
        listas_[size_t(tab)]->Pon({});
        Asienta();
    }
    void Muestra(int tab, QStringList filas)
    {
        listas_[size_t(tab)]->Pon(std::move(filas));
        barra_->setCurrentIndex(tab);
        QApplication::processEvents();
    }

private:
    QWidget ventana_;
    QTabBar* barra_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    std::vector<ListaPintada*> listas_;
};

PanelBase& Panel()
{
    static PanelBase p;
    return p;
}

// A tab step done bare: its rows read, shown in the tab's list and painted.
double PasoBase(int tab, const std::function<void(QStringList*)>& lee)
{
    Panel().Prepara(tab);
    return pareado::Cronometra([&] {
        QStringList filas;
        lee(&filas);
        Panel().Muestra(tab, std::move(filas));
    });
}

// The opening done bare: its rows read and shown in a window of plain
// widgets (the student list, the student's data, the waiting and finished
// lists under a tab strip), made and painted.
double AbreBase(sqlite3* db)
{
    std::unique_ptr<QWidget> w;
    const double t = pareado::Cronometra([&] {
        std::vector<QStringList> filas;
        LeeAbrir(db, &filas);
        QStringList nombres;
        nombres.reserve(filas[0].size());
        for (const QString& f : filas[0])
            nombres.append(f.section(u'\t', 1));
        w = std::make_unique<QWidget>();
        auto* h = new QHBoxLayout(w.get());
        h->addWidget(new ListaPintada(std::move(nombres)), 1);
        auto* v = new QVBoxLayout;
        auto* barra = new QTabBar;
        for (const char* t : {"Datos", "Estadísticas", "Fallos por categoría", "Dudas", "Sesiones"})
            barra->addTab(QString::fromUtf8(t));
        v->addWidget(barra);
        v->addWidget(new ListaPintada(filas[1] + filas[2]));
        v->addWidget(new ListaPintada(filas[3] + filas[4]));
        v->addWidget(new ListaPintada(std::move(filas[5])), 2);
        h->addLayout(v, 3);
        w->resize(1000, 700);
        w->show();
        QApplication::processEvents();
    });
    return t;
}

// --- The rounds

std::string Nombre(const Escala& e, const char* paso) { return std::string(paso) + " (" + e.nombre + ")"; }

// The same window made, filled and painted on a database with no students:
// every widget, the empty lists.
double AbreVacia(Escala& e)
{
    static std::unique_ptr<cDatabase> vacia;
    if (!vacia) {
        const QString ruta = Carpeta().filePath(QStringLiteral("Vacia.mdb"));
        EscribePlantillaSQLite(ruta);
        vacia = std::make_unique<cDatabase>();
        vacia->OpenMDB(ruta);
        ContextoDatos().bd = vacia.get();
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
    }
    ContextoDatos().bd = vacia.get();
    std::unique_ptr<FrmAlumnos2> f;
    const double t = pareado::Cronometra([&] {
        f = std::make_unique<FrmAlumnos2>(nullptr);
        f->resize(1000, 700);
        f->show();
        QApplication::processEvents();
    });
    pareado::Exige(f->AlumnoActual() == 0 && f->odgHechos.ODL.ListCount() == 0, "ventana vacía");
    ContextoDatos().bd = e.bd.get();
    return t;
}

// A tab's panel chosen again once filled: the strip, the panel shown, the
// screen painted; nothing read, nothing written.
double PintaYaLlena(int tab)
{
    auto f = AbreVentana();
    Pestaña(*f, tab);
    Pestaña(*f, 0);
    Asienta();
    return pareado::Cronometra([&] { Pestaña(*f, tab); });
}

double AbreEnElAlumno(int divisor)
{
    std::unique_ptr<FrmAlumnos2> f;
    const double t = pareado::Cronometra([&] { f = AbreVentana(); });
    pareado::Exige(f->odgHechos.ODL.ListCount() == 5000 / divisor, "tests hechos");
    return t;
}

// Against the bare reads alone: the goal on the full data, where the reads
// outweigh the window.
void Abrir(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    pareado::Ronda(
        st, Nombre(e, "abrir en el alumno"), divisor == 1 ? 3.0 : 0, [&] { return AbreEnElAlumno(divisor); },
        [&] { return BaseAbrir(e.crudo); });
}

// Against the bare reads and the same window made and painted empty: the
// goal on the small data, where the window's widgets outweigh the reads.
void AbrirConVentana(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    pareado::Ronda(
        st, Nombre(e, "abrir en el alumno, con ventana"), divisor == 10 ? 3.0 : 0,
        [&] { return AbreEnElAlumno(divisor); }, [&] { return AbreBase(e.crudo); });
}

// The window's fixed part, for comparison: the window opened on no
// students, against the small data's bare reads.
void AbrirSinDatos(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    pareado::Ronda(st, Nombre(e, "abrir sin alumnos"), 0, [&] { return AbreVacia(e); }, [&] { return BaseAbrir(e.crudo); });
}

// A tab filled in a window just opened on the student; the job queue runs
// through the event loop as it does for the user.
double Llena(int tab, const std::function<void(FrmAlumnos2&)>& comprueba)
{
    auto f = AbreVentana();
    Asienta();
    const double t = pareado::Cronometra([&] { Pestaña(*f, tab); });
    comprueba(*f);
    return t;
}

// A tab step against the bare reads of its rows and the same panel shown and
// painted once filled; where those take under a millisecond, 4 ms in all.
void PasoPestaña(benchmark::State& st, Escala& e, const char* paso, int tab,
                 const std::function<void(FrmAlumnos2&)>& comprueba, const std::function<void(QStringList*)>& lee,
                 double objetivo = 3.0)
{
    pareado::Ronda(
        st, Nombre(e, paso), objetivo, [&] { return Llena(tab, comprueba); }, [&] { return PasoBase(tab, lee); });
    pareado::Presupuesto(4.0);
}

void Estadisticas(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    PasoPestaña(
        st, e, "estadísticas", 1, [](FrmAlumnos2& f) { pareado::Exige(f.lstEstads.ListCount() == 7, "estadísticas"); },
        [&](QStringList* f) { LeeEstadisticas(e.crudo, f); });
}

void Fallos(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    const std::int64_t raiz = Raiz(e.crudo);
    PasoPestaña(
        st, e, "fallos por categoría", 2, [](FrmAlumnos2& f) { pareado::Exige(f.lstFallos.ListCount() == 7, "fallos"); },
        [&](QStringList* f) { LeeFallos(e.crudo, raiz, f); }, 2.0);
}

void AbreCategoria(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    std::int64_t madre = 0;
    pareado::Ronda(
        st, Nombre(e, "abrir una categoría"), 3.0,
        [&] {
            auto f = AbreVentana();
            Pestaña(*f, 2);
            f->lstFallos.ListIndex(0);
            madre = f->lstFallos.ItemData(0);
            const double t = pareado::Cronometra([&] { f->ExpandeCategoriaFallos(); });
            pareado::Exige(f->lstFallos.ListCount() == 7 + 8, "categoría abierta");
            return t;
        },
        [&] { return BaseFallos(e.crudo, madre ? madre : Raiz(e.crudo)); });
    pareado::Presupuesto(4.0);
}

void Dudas(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    PasoPestaña(
        st, e, "dudas", 3,
        [divisor](FrmAlumnos2& f) { pareado::Exige(f.lstDudas.ListCount() == 4000 / divisor, "dudas"); },
        [&](QStringList* f) { LeeDudas(e.crudo, f); });
}

void Sesiones(benchmark::State& st, int divisor)
{
    Escala& e = Usa(divisor);
    PasoPestaña(
        st, e, "sesiones", 4, [](FrmAlumnos2& f) { pareado::Exige(f.lstSesiones.ListCount() == 40, "sesiones"); },
        [&](QStringList* f) { LeeSesiones(e.crudo, f); });
}

// The window's own part of a tab step, for comparison: choosing again a tab
// already filled (the strip, the panel shown, the screen painted; nothing
// read, nothing written), against the same baseline as filling it.
void YaLlena(benchmark::State& st, Escala& e, const char* paso, int tab, double (*base)(sqlite3*))
{
    pareado::Ronda(
        st, Nombre(e, paso), 0,
        [&] { return PintaYaLlena(tab); }, [&] { return base(e.crudo); });
}

void EstadisticasYaLlena(benchmark::State& st, int divisor)
{
    YaLlena(st, Usa(divisor), "estadísticas ya llena", 1, BaseEstadisticas);
}

void SesionesYaLlena(benchmark::State& st, int divisor)
{
    YaLlena(st, Usa(divisor), "sesiones ya llena", 4, BaseSesiones);
}

void Registra()
{
    const std::pair<const char*, void (*)(benchmark::State&, int)> pasos[] = {
        {"Abrir", Abrir},   {"AbrirConVentana", AbrirConVentana}, {"Estadisticas", Estadisticas}, {"Fallos", Fallos},
        {"AbreCategoria", AbreCategoria}, {"Dudas", Dudas}, {"Sesiones", Sesiones},
        {"EstadisticasYaLlena", EstadisticasYaLlena}, {"SesionesYaLlena", SesionesYaLlena}};
    auto registra = [](const std::string& nombre, void (*f)(benchmark::State&, int), int divisor) {
        benchmark::RegisterBenchmark((nombre + (divisor == 1 ? "/escuela" : "/decimo")).c_str(),
                                     [f, divisor](benchmark::State& st) { f(st, divisor); })
            ->Iterations(pareado::Rondas())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (int divisor : {10, 1})
        for (const auto& [n, f] : pasos)
            registra(n, f, divisor);
    registra("AbrirSinDatos", AbrirSinDatos, 10);
}

// Growth from the small database to the large one, code against baseline.
int Crecimiento()
{
    std::map<std::string, std::pair<const pareado::Fila*, const pareado::Fila*>> pares;
    for (const pareado::Fila& f : pareado::Filas()) {
        const auto p = f.nombre.rfind(" (");
        if (p == std::string::npos)
            continue;
        auto& par = pares[f.nombre.substr(0, p)];
        (f.nombre.find("(1/10)") != std::string::npos ? par.first : par.second) = &f;
    }
    std::printf("\n%-28s %14s %14s %8s\n", "crecimiento x10 datos", "sujeto", "base", "objetivo");
    int fallos = 0;
    for (const auto& [paso, par] : pares) {
        if (!par.first || !par.second)
            continue;
        const double s = pareado::Mediana(par.second->sujeto) / pareado::Mediana(par.first->sujeto);
        const double b = pareado::Mediana(par.second->base) / pareado::Mediana(par.first->base);
        // A step bounded by fixed costs grows less than its baseline: met.
        const bool bien = s <= b * 1.1 || s <= 1.5;
        fallos += !bien;
        std::printf("%-28s %13.2fx %13.2fx %8s\n", paso.c_str(), s, b, bien ? "si" : "NO");
    }
    std::fflush(stdout);
    return fallos;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the programs start.
    Reloj::FijaZonaDelSistema();
    RegistraFuentes();
    InstalaEstiloVelmora();
    Contexto& c = ContextoDatos();
    c.creadorPropio = 1;
    c.hashContraseña = [](QString& s) { return HashContraseña(s); };
    InstalaCalificacion();
    Reloj::Fija(QDateTime(QDate(2004, 3, 5), QTime(11, 20)));
    Opciones().ActivarCursos = false;
    Opciones().MostrarNota = true;
    OrigenListasBD origen([] { return ContextoDatos().bd; });
    InstalaOrigenListas(&origen);
    AvisosDePrueba avisos;
    avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    Registra();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    Crecimiento();
    InstalaOrigenListas(nullptr);
    for (auto& [d, e] : Escalas()) {
        sqlite3_close(e.crudo);
        e.bd.reset();
    }
    return 0;
}
