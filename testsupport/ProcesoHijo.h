#pragma once
// A test's work in a child process of its own.
#include <functional>
#include <string>
#include <vector>

// Runs the work in a child process, as another run of a program would, and
// waits for it: the status waitpid gives (read it with WIFSIGNALED…). A child
// that returns from the work exits with 0; it leaves no core file. With
// matarCuando, the child is killed (as a user ends a program that hangs) once
// that answers true; it is asked every few milliseconds while the child runs.
int EnProcesoHijo(const std::function<void()>& trabajo, const std::function<bool()>& matarCuando = {});

// Another program stopped (kill -STOP) once it has done the work: whatever
// it holds (a lock) it keeps, but it runs no further. The child is killed
// when this goes, or by Mata.
class ProcesoDetenido {
public:
    explicit ProcesoDetenido(const std::function<void()>& trabajo);
    ~ProcesoDetenido();
    ProcesoDetenido(const ProcesoDetenido&) = delete;
    ProcesoDetenido& operator=(const ProcesoDetenido&) = delete;
    // Stopped as meant: false when the child ended or failed to start.
    bool Detenido() const { return detenido_; }
    int Pid() const { return pid_; }
    void Mata();

private:
    int pid_ = -1;
    bool detenido_ = false;
};

// Starts the work in a child process that the system gave the number
// numero, as it gives the number of a process that ended to a later one; the
// child ends when the work returns, and the caller collects it. -1 when the
// number cannot be had (the system does not let it be chosen, or another
// process took it first): the test then skips.
int ProcesoConNumero(int numero, const std::function<void()>& trabajo);

// Starts this test program again in a child process that runs only the
// tests filtro names ("--gtest_filter=…"), with the variables entorno
// ("NOMBRE=valor") added to its environment and its output dropped: another
// program doing its part of a test. The caller waits for it. -1 when it
// cannot be started.
int LanzaEstaPrueba(const std::string& filtro, const std::vector<std::string>& entorno);

class QString;

// The work in a child process that sees the folder as read-only media (a
// CD, a write-protected card): a private mount namespace of its own user
// namespace, where the folder is mounted again read-only. Even root cannot
// write there. Gives what the work returned; -1 when the system makes no
// such namespace (the test then skips).
int EnSoporteSoloLectura(const QString& carpeta, const std::function<int()>& trabajo);

// The work in a child process in which the folder (which must exist) is an
// empty file system of its own of that many bytes, which fills as a disk
// does (tmpfs in a private mount namespace: nothing outside the child sees
// it, and it goes with the child). What the work leaves for the test goes
// outside the folder. With archivos, it holds at most that many files and
// folders, and each hard link made there counts as one more (a disk out of
// files fails a link with ENOSPC). Gives what the work returned; -1 when the
// system makes no such namespace (the test then skips).
int EnDiscoDe(const QString& carpeta, long long bytes, const std::function<int()>& trabajo, long long archivos = 0);

// The work in a child process that sees destino as a file system that is
// itself read-only (a CD): the files of origen, copied onto a file system of
// its own there, which is then made read-only. As EnSoporteSoloLectura
// otherwise.
int EnSistemaSoloLectura(const QString& origen, const QString& destino, const std::function<int()>& trabajo);

// The work in a child process that sees the folder through a read-only
// layer over it (an overlay with no writable layer): the file system is
// read-only, yet what another program writes into the folder shows through.
// As EnSoporteSoloLectura otherwise.
int EnCapaSoloLectura(const QString& carpeta, const std::function<int()>& trabajo);

// The work in a child process in which the system gives no boot id (its
// file under /proc reads empty, as in a sandbox without it): a private mount
// namespace of its own user namespace. As EnSoporteSoloLectura otherwise.
int SinArranqueDelSistema(const std::function<int()>& trabajo);
