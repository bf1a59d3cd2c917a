#pragma once
// Review tests: the questions a student answered wrongly since his last
// review, in batches of his main group's size, written as tests in
// "/Repaso/" and queued at the end of his waiting tests.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// One student's run, in one transaction; how many tests it wrote.
std::int32_t GeneraTestsRepasoAlumno(std::int32_t alumno);
// Every enrolled member of the group (an active enrolment in it), or every
// enrolled student, each in a transaction of his own, with the progress
// window and its cancel button. How many students were done; with tests,
// how many tests were written.
std::int32_t GeneraTestsRepasoGrupo(std::int32_t grupo, std::int32_t* tests = nullptr);
std::int32_t GeneraTestsRepasoTodos(std::int32_t* tests = nullptr);
// What the teacher is told once n review tests were written.
QString TextoTestsRepasoGenerados(std::int32_t n);
// The students a run takes, in Index order.
std::vector<std::int32_t> AlumnosRepasoGrupo(std::int32_t grupo);
std::vector<std::int32_t> AlumnosRepasoTodos();

// The title of batch k: the name cut so that the whole holds 40 characters.
QString TituloTestRepaso(const QString& nombre, const class QDate& fecha, std::int32_t k);
// A batch size outside 1..999 counts as 40.
std::int32_t TamañoLoteRepaso(std::int32_t nptstrep);
// The batch in a uniformly random order (Fisher–Yates over the random seam).
void BarajaLoteRepaso(std::vector<std::int32_t>& lote);

// The progress of a run over several students; the program's shows the
// progress window and keeps the main window disabled meanwhile.
class ProgresoRepaso {
public:
    virtual ~ProgresoRepaso() = default;
    virtual void Inicia(const QString& titulo, const QString& mensaje, std::int32_t maximo) = 0;
    // False once the user cancelled.
    virtual bool Avanza(std::int32_t valor) = 0;
    virtual void Termina() = 0;
};
// Tests install theirs (nullptr restores the window).
void FijaProgresoRepaso(ProgresoRepaso* progreso);
// Tests: runs at the end of each student's run, before its commit.
void FijaPruebaRepaso(std::function<void(std::int32_t alumno)> prueba);
