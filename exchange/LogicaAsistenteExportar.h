#pragma once
// What the export wizard decides apart from its widgets: which panel comes
// next and which before, the student search, the postal code as stored and
// the books the exported questions use.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The wizard's panels.
namespace PanelExp {
inline constexpr int Titulo = 0, Carpeta = 1, Alumno = 2, Analisis = 3, Libros = 4, Grupo = 5, Tipo = 6,
                     Creador = 7, Fin = 8;
}

// What the navigation looks at.
struct EstadoNavegacion {
    std::int16_t tipo = 0;      // 0 teacher export, 1 student package
    std::int16_t contenido = 0; // 1 student data, 2 history, 4 programme
    bool datosAlumno = true;    // the student-data box is checked
    bool creadorPedido = false; // the installation has no creator yet
};

int PanelSiguiente(int panel, const EstadoNavegacion& e);
// -1 where Anterior is disabled (the title and the analysis).
int PanelAnterior(int panel, const EstadoNavegacion& e);

// The kind and contents the panel of the package kind records.
void ContenidoDeTipo(bool alumno, bool programa, bool datosAlumno, bool historial, std::int16_t& tipo,
                     std::int16_t& contenido);

// The student search: by identity number (without its letter it matches
// any one letter after it) or by a part of the name; the text reaches the
// statement only as a quoted literal.
QString ConsultaBuscarAlumnos(const QString& texto);

// The postal code a box's text stands for: its leading number.
std::int32_t CodigoPostalDeTexto(const QString& texto);

// The books whose pages the questions of the exported items use, each once,
// in the order of the first question that uses it. Items: (type, key).
std::vector<std::int32_t> BuscaLibrosRecomendados(const std::vector<std::pair<std::int16_t, std::int32_t>>& items,
                                                  const std::function<void()>& cede = {});
// How a recommended book is listed: its title, a no-break space and the mark.
QString TextoLibroRecomendado(const QString& titulo);
