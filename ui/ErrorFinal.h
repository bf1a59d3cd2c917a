#pragma once
// The last line of every program: an error that no window handled ends the
// program with its message instead of an abort. Qt lets no exception pass
// through its event loop, so the application object stops each one at the
// event that raised it; main() catches what is raised outside the loop.
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// "descripción (código n)": an ErrorEjecucion as it stands, any other error as
// the Spanish message of the number that stands for it (7 for lack of memory,
// 51 for the rest).
QString TextoErrorFinal(std::exception_ptr error);

// Shows the error in an error box titled with the program's name, through
// the prompts seam; with none installed, through the real boxes.
void MuestraErrorFinal(std::exception_ptr error, const QString& programa);

// Runs one step of the event loop; an error it raises is shown and the
// program ends with code 1 (finPorError, replaced by tests).
bool ProtegeEvento(const std::function<bool()>& paso);
std::function<void(int codigo)>& FinPorError();

// The handler of main(): shows the error in flight and returns the exit code.
int ErrorAlFinal(const QString& programa);

class AplicacionVelmora : public QApplication {
public:
    AplicacionVelmora(int& argc, char** argv) : QApplication(argc, argv) {}
    ~AplicacionVelmora() override;
    bool notify(QObject* receptor, QEvent* evento) override;
    // Work for the program's end, run (last asked first) while the
    // application is still whole, however main() is left: what would
    // otherwise be destroyed only once it is gone.
    static void AlTerminar(std::function<void()> tarea);
};
