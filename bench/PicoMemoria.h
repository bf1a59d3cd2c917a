#pragma once
// The peak memory of one side of a benchmark, each side run once in a
// process of its own (the benchmark program started again), so that
// neither inherits the other's heap, page cache or the rounds before: the
// peak resident set of the whole process, and its row in the summary.
#include "Pareado.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace pico {

inline long ProcesoKB()
{
    std::ifstream s("/proc/self/status");
    for (std::string l; std::getline(s, l);)
        if (l.rfind("VmHWM:", 0) == 0)
            return std::atol(l.c_str() + 6);
    return -1;
}

// The peak of one side, in MB: this program started again with argumentos,
// printing its own peak in kB as it ends.
inline double EnProceso(const QStringList& argumentos)
{
    QProcess hijo;
    hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    hijo.start(QCoreApplication::applicationFilePath(), argumentos);
    const bool bien = hijo.waitForFinished(-1) && hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0;
    const long kb = hijo.readAllStandardOutput().trimmed().toLong();
    pareado::Exige(bien && kb > 0, "la medida de memoria");
    return kb / 1024.0;
}

// The summary's row of the two peaks, in MB: the goal is 2x of the floor
// plus 50 MB, given as the ratio it allows.
inline void Fila(const std::string& nombre, double sujetoMB, double baseMB)
{
    pareado::Fila f;
    f.nombre = "memoria " + nombre;
    f.objetivo = (2 * baseMB + 50) / baseMB;
    f.sujeto = {sujetoMB};
    f.base = {baseMB};
    f.razones = {sujetoMB / baseMB};
    f.unidad = "MB";
    char nota[160];
    std::snprintf(nota, sizeof nota, "pico del proceso en MB; objetivo 2 x %.0f + 50 = %.0f MB", baseMB,
                  2 * baseMB + 50);
    f.nota = nota;
    pareado::Filas().push_back(std::move(f));
}
} // namespace pico
