#include "tracking/frmAlumnos2.h"
#include "tracking/EstadisticasAlumno.h"
#include "richtext/LecturaLlana.h"
#include "tracking/FallosAlumno.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Conversiones.h"

#include "platform/PictureBox.h"
#include "platform/SuperficieDibujo.h"

#include <QTimer>


// --- Jobs

void frmAlumnos2::EncolaTrabajo(int trabajo)
{
    cola_.push_back(trabajo);
    if (!tmrTimer->isActive()) {
        tmrTimer->start();
        setCursor(Qt::BusyCursor);
    }
}

void frmAlumnos2::Paso()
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

bool frmAlumnos2::TrabajosActivos() const { return tmrTimer->isActive(); }

bool frmAlumnos2::PasoEstadisticas()
{
    if (pasoTrabajo_ == 0) {
        lstEstads.Clear();
        lstEstads.Updatable = true;
        totales_ = {};
    }
    if (auto fila = ::PasoEstadisticas(int(pasoTrabajo_), alumnoActual_, totales_, consts_)) lstEstads.AddItem(*fila);
    ++pasoTrabajo_;
    if (picPaneles[1]->isVisible()) picPaneles[1]->Pinta();
    return pasoTrabajo_ > 6;
}

// One doubt per tick, in the order the database gives them.
bool frmAlumnos2::PasoDudas()
{
    if (pasoTrabajo_ == 0) {
        rsTrabajo_ = BD().OpenRecordset(
            QStringLiteral("select * from Preguntas, Respuestas, TestAlum where Duda = ") + BD().Cita(true)
            + QStringLiteral(" and Pregunta = Preguntas.Index and Respuestas.Test = TestAlum.Index and Alumno = ")
            + QString::number(alumnoActual_) + u';');
        pasoTrabajo_ = 1;
    }
    if (!rsTrabajo_ || rsTrabajo_->Eof()) {
        CierraTrabajo();
        return true;
    }
    lstDudas.AddItem(LecturaLlana(CStr(rsTrabajo_->Fields(QStringLiteral("Preg"))->ValueEx(true, QString()))), -1,
                     rsTrabajo_->Fields(QStringLiteral("Respuestas.Index"))->ValueEx(false, {}).toInt());
    rsTrabajo_->MoveNext();
    return false;
}

// One child of the question root per tick, each with the counts of its
// whole subtree.
bool frmAlumnos2::PasoFallos()
{
    if (pasoTrabajo_ == 0) {
        rsTrabajo_ = BD().OpenRecordset(QStringLiteral("select * from Categs2 where Madre = ")
                                        + QString::number(IndiceCategoria(QStringLiteral("/Preguntas")))
                                        + QStringLiteral(" order by Nombre;"));
        pasoTrabajo_ = 1;
    }
    if (!rsTrabajo_ || rsTrabajo_->Eof()) {
        CierraTrabajo();
        return true;
    }
    const std::int32_t categoria = rsTrabajo_->Fields(QStringLiteral("Index"))->ValueEx(false, {}).toInt();
    const QString nombre = CStr(rsTrabajo_->Fields(QStringLiteral("Nombre"))->ValueEx(true, QString()));
    rsTrabajo_->MoveNext();
    if (auto fila = FilaCategoria(alumnoActual_, categoria, nombre, 1, Consts(56)))
        lstFallos.AddItem(fila->texto, -1, fila->categoria);
    return false;
}

void frmAlumnos2::CierraTrabajo()
{
    if (rsTrabajo_) rsTrabajo_->CloseEx();
    rsTrabajo_.reset();
}

// A dropped job lets its rows go at once: an open read on the shared file
// could hold back the classroom program's writes.
void frmAlumnos2::TerminaTrabajo()
{
    trabajoActual_ = 0;
    CierraTrabajo();
}

void frmAlumnos2::DibujaFilaEstadistica(SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i)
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
    const QString resto = t.mid(coma + 1);
    const int c2 = resto.indexOf(u',');
    if (c2 < 0) {
        o.Print(resto);
        return;
    }
    o.Print(resto.left(c2));
    DibujaBarraProporcion(resto.mid(c2 + 1), o, (x0 + xf) / 2, xf, y0, h);
}
