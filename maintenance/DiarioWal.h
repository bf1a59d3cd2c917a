#pragma once
// What a write-ahead log beside a database would fold into it, read without
// the engine: the frames of its header's salt whose checksums run on, up to
// the last commit among them, as the engine itself reads the log back.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace DiarioWal {

struct Diario {
    bool legible = false; // a header the engine would read
    int pagina = 0; // the page size the log is written with
    std::vector<std::uint32_t> paginas; // the page each committed frame writes, in order
    std::uint32_t tamaño = 0; // the database's pages at the last commit (0: none)
};

// The log at ruta; one frame in memory at a time.
Diario Lee(const QString& ruta);

// Each frame's page in the log at ruta, whatever its salt or checksum: the
// older copies of pages a later frame, or a later round of the log, left
// behind; page is the page's number. One frame in memory at a time, read
// from the file (never mapped: a program that takes no notice of locks may
// cut it short meanwhile, and the frames then just end).
void Marcos(const QString& ruta, const std::function<void(std::uint32_t pagina, QByteArrayView imagen)>& marco);

// The most pages the database beside can have reached through the log: the
// file's own (tamaño bytes; for a file cut short, as many as the first 100
// bytes of its first page, cabecera, say it had), one page more for each
// frame, and the page the engine leaves out.
std::uint64_t Alcance(qint64 tamaño, QByteArrayView cabecera, const Diario& d);
// Changes the first page in each committed frame that holds it, in a log of
// one's own (a private copy: no engine has it open), with the checksums of
// that frame and those after it made again as far as they ran on before;
// cambia says whether it changed a page. False when the log could not be
// read or written.
bool CambiaPrimeraPagina(const QString& ruta, const std::function<bool(unsigned char* pagina)>& cambia);
} // namespace DiarioWal
