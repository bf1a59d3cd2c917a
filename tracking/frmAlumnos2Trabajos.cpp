#include "tracking/frmAlumnos2.h"
#include "tracking/EstadisticasAlumno.h"
#include "richtext/LecturaLlana.h"
#include "tracking/FallosAlumno.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "shell/InformeErrores.h"
#include "runtime/Conversiones.h"

#include "platform/PictureBox.h"
#include "platform/SuperficieDibujo.h"

#include <QTimer>

#include <chrono>

namespace {
using RelojTrabajos = std::chrono::steady_clock;
// Long enough for a small tab to fill in one tick, short enough for the
// window to answer at once between ticks.
std::chrono::milliseconds g_tramo{25};
} // namespace

int FrmAlumnos2::FijaTramoTrabajos(int milisegundos)
{
    const int antes = int(g_tramo.count());
    g_tramo = std::chrono::milliseconds(milisegundos);
    return antes;
}

// --- Jobs

void FrmAlumnos2::EncolaTrabajo(int trabajo)
{
    cola_.push_back(trabajo);
    if (!tmrTimer->isActive()) {
        tmrTimer->start();
        setCursor(Qt::BusyCursor);
    }
}

void FrmAlumnos2::Paso()
{
    if (trabajoActual_ == 0) {
        if (cola_.empty()) {
            tmrTimer->stop();
            unsetCursor();
            return;
        }
        trabajoActual_ = cola_.front();
        cola_.pop_front();
        pasoTrabajo_ = 0;
    }
    bool fin = true;
    switch (trabajoActual_) {
    case 2: fin = PasoEstadisticas(); break;
    case 3: fin = PasoDudas(); break;
    case 4: fin = PasoFallos(); break;
    default: break;
    }
    if (fin) trabajoActual_ = 0;
}

void FrmAlumnos2::Tic()
{
    if (!Protegido(windowTitle(), [&] { Paso(); })) {
        cola_.clear();
        trabajoActual_ = 0;
    }
}

// The paint is a posted event of low priority: a call posted now comes
// first. Only a job known to be short may go before it; a long first
// statement would hold back the tab the user just chose.
void FrmAlumnos2::TicAntesDePintar()
{
    if (trabajoActual_ != 0 || cola_.size() != 1) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (tmrTimer->isActive()) Tic();
        },
        Qt::QueuedConnection);
}

bool FrmAlumnos2::TrabajosActivos() const { return tmrTimer->isActive(); }

// The seven statistics steps, as many as fit in the tick's slice, their rows
// added together and painted once.
bool FrmAlumnos2::PasoEstadisticas()
{
    const bool primero = pasoTrabajo_ == 0;
    if (primero) totales_ = {};
    const auto tope = RelojTrabajos::now() + g_tramo;
    std::vector<std::pair<QString, std::int32_t>> filas;
    auto muestra = [&] {
        if (primero) {
            lstEstads.Updatable = false;
            lstEstads.Clear();
            lstEstads.Updatable = true;
        }
        AñadeFilasTrabajo(lstEstads, 1, filas);
    };
    try {
        do {
            if (auto fila = ::PasoEstadisticas(int(pasoTrabajo_), alumnoActual_, totales_, consts_))
                filas.emplace_back(*fila, 0);
            ++pasoTrabajo_;
        } while (pasoTrabajo_ <= 6 && RelojTrabajos::now() < tope);
    } catch (...) {
        // The rows already made stay.
        muestra();
        throw;
    }
    muestra();
    return pasoTrabajo_ > 6;
}

// The doubts in the order the database gives them, as many per tick as fit
// in the slice, each batch painted once.
bool FrmAlumnos2::PasoDudas()
{
    const auto tope = RelojTrabajos::now() + g_tramo;
    if (pasoTrabajo_ == 0) {
        rsTrabajo_ = BD().OpenRecordset(
            QStringLiteral("select Preguntas.Preg, Respuestas.Index from Preguntas, Respuestas, TestAlum where Duda = ")
            + BD().Cita(true)
            + QStringLiteral(" and Pregunta = Preguntas.Index and Respuestas.Test = TestAlum.Index and Alumno = ")
            + QString::number(alumnoActual_) + u';');
        pasoTrabajo_ = 1;
    }
    std::vector<std::pair<QString, std::int32_t>> filas;
    while (rsTrabajo_ && !rsTrabajo_->Eof() && (filas.size() % 64 != 0 || RelojTrabajos::now() < tope || filas.empty())) {
        filas.emplace_back(LecturaLlana(CStr(rsTrabajo_->Fields(0)->ValueEx(true, QString()))),
                           rsTrabajo_->Fields(1)->ValueEx(false, {}).toInt());
        rsTrabajo_->MoveNext();
    }
    AñadeFilasTrabajo(lstDudas, 3, filas);
    // The last rows end the job in their own tick.
    if (rsTrabajo_ && !rsTrabajo_->Eof()) return false;
    CierraTrabajo();
    return true;
}

// The counts of every child of the question root come from one grouped
// statement at the first step; then its rows, as many per tick as fit in the
// slice.
bool FrmAlumnos2::PasoFallos()
{
    const auto tope = RelojTrabajos::now() + g_tramo;
    if (pasoTrabajo_ == 0) {
        hijasFallos_ = CuentasSubcategorias(alumnoActual_, IndiceCategoria(QStringLiteral("/Preguntas")));
        pasoTrabajo_ = 1;
    }
    std::vector<std::pair<QString, std::int32_t>> filas;
    std::size_t i = std::size_t(pasoTrabajo_ - 1);
    do {
        if (i >= hijasFallos_.size()) break;
        const CuentaCategoriaFallos& c = hijasFallos_[i];
        if (c.n > 0) filas.emplace_back(FilaFallos(1, c.nombre, c.n, c.w, Consts(56)), c.categoria);
        ++i;
    } while (RelojTrabajos::now() < tope);
    pasoTrabajo_ = std::int32_t(i + 1);
    AñadeFilasTrabajo(lstFallos, 2, filas);
    if (i < hijasFallos_.size()) return false;
    hijasFallos_.clear();
    return true;
}

// A job's rows at the end of its list with one repaint; a panel hidden
// meanwhile is repainted when shown again.
void FrmAlumnos2::AñadeFilasTrabajo(cOwnerDrawnList& l, int panel, const std::vector<std::pair<QString, std::int32_t>>& filas)
{
    if (filas.empty()) return;
    l.Updatable = false;
    l.AddItems(filas);
    l.Updatable = true;
    PictureBox* p = picPaneles[std::size_t(panel)];
    if (p->isVisible()) p->Pinta();
    else p->Invalida();
}

void FrmAlumnos2::CierraTrabajo()
{
    if (rsTrabajo_) rsTrabajo_->CloseEx();
    rsTrabajo_.reset();
    hijasFallos_.clear();
}

// A dropped job lets its rows go at once: an open read on the shared file
// could hold back the classroom program's writes.
void FrmAlumnos2::TerminaTrabajo()
{
    trabajoActual_ = 0;
    CierraTrabajo();
}

void FrmAlumnos2::DibujaFilaEstadistica(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i)
{
    const double h = lstEstads.ItemHeight();
    o.FilledBox(x0, y0, xf, y0 + h - TwipsPorPixelY(), o.BackColor());
    if (i < 0 || i >= lstEstads.ListCount()) return;
    const QString t = lstEstads.List(i);
    const int coma = t.indexOf(u',');
    if (coma < 0) return;
    o.CurrentX(x0);
    o.CurrentY(y0 + (h - o.TextHeight(QStringLiteral(" "))) / 2);
    o.FontBold(true);
    o.Print(t.left(coma));
    const double y = y0 + (h - o.TextHeight(QStringLiteral(" "))) / 2;
    o.CurrentX(x0 + (xf - x0) * 3 / 8);
    o.CurrentY(y);
    o.FontBold(false);
    const auto [valor, barra] = PartesFilaEstadistica(t.mid(coma + 1));
    o.Print(valor);
    if (!barra.isNull()) DibujaBarraProporcion(barra, o, (x0 + xf) / 2, xf, y0, h);
}
