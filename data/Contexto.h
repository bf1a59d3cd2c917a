#pragma once
// What the data layer needs of the program that links it: the main database,
// the installation's creator values, folders, the title, and a few services
// the program supplies (password hash, grading, progress, splash, ending the
// process). The program fills it at start-up; tests fill what they use.
#include <QString>
#include <cstdint>
#include <functional>

class cDatabase;

// Progress of a long operation with one or two bars; the shell connects it
// to the progress window.
class ProgresoActualizacion {
public:
    virtual ~ProgresoActualizacion() = default;
    virtual void Mostrar(const QString& titulo, const QString& mensaje, int maximo) = 0;
    virtual void Valor(int valor) = 0;
    // The second bar: its maximum and value, and how many bars are shown.
    virtual void Maximo2(int maximo) = 0;
    virtual void Valor2(int valor) = 0;
    virtual int LeeValor2() const = 0;
    virtual void Barras(int numero) = 0;
    virtual void Cierra() = 0;
};

struct Contexto {
    cDatabase* bd = nullptr;              // the main database
    std::int32_t creadorPropio = 0;       // CreadorPropio
    std::int32_t provinciaCreador = 0;    // ProvinciaCreador
    QString imagesPath;                   // absolute images folder
    QString tituloPrograma = QStringLiteral("Velmora Tutor");

    // The password hash of the shell (the text is padded in place).
    std::function<std::int32_t(QString&)> hashContraseña;
    // Grades one stored result (TestAlum.Index) on the main database.
    std::function<void(std::int32_t)> calificaTestAlumno;
    // Grades every stored result at once, telling how many are done; when
    // missing, each is graded with calificaTestAlumno.
    std::function<void(const std::function<void(int)>& avance)> calificaTodos;
    // Shows (2), hides (3) or unloads (1) the splash window.
    std::function<void(int)> estadoSplash;
    // Ends the process at once; by default the process exits.
    std::function<void()> terminaPrograma;
    // Receives the progress of the schema upgrade; none: nothing shown.
    ProgresoActualizacion* progreso = nullptr;
    // The main database was made from the template a moment ago: before its
    // upgrade there is nothing of a teacher's to copy aside.
    bool baseRecienCreada = false;
};

// The program's one context.
Contexto& ContextoDatos();
// The main database; raises error 91 when none is set.
cDatabase& BD();
