#pragma once
// Embedded objects of a question text: a box of a given size that sits in a
// line like a large character, painted by a drawing script (kind
// "drawscript") or by the renderer's host for any other kind.
#include <QString>
#include <functional>

class SuperficieDibujo;

// The argument of an {O:width,height,kind…} tag.
struct EtiquetaObjeto {
    double anchoPuntos = 0;
    double altoPuntos = 0;
    QString tipo;  // fields 3 to the end, commas kept
};
EtiquetaObjeto LeeEtiquetaObjeto(const QString& argumento);

// The content that follows a tag: the text from desde up to the next "{/o}"
// (any case), unless another "{o:" comes first or there is none.
struct ContenidoObjeto {
    bool encontrado = false;
    QString texto;
    qsizetype fin = -1;  // position just after the "{/o}"
};
ContenidoObjeto BuscaContenidoObjeto(const QString& texto, qsizetype desde);

// True when the kind's first word is "drawscript" (any case).
bool EsGuionDibujo(const QString& tipo);

// The box rises three quarters of its height above the base line.
inline double AscensoObjeto(double alto) { return alto * 3 / 4; }
inline double DescensoObjeto(double alto) { return alto / 4; }

// The renderer's events for kinds that the renderer does not paint itself.
// Handlers may raise ErrorEjecucion; it becomes a message.
struct EventosObjeto {
    std::function<void(QString& tipo, QString& contenido, SuperficieDibujo& destino, double& ancho, double& alto)>
        ObjectSize;
    std::function<void(QString& tipo, QString& contenido, SuperficieDibujo& destino, double& izquierda,
                       double& arriba, double& ancho, double& alto)>
        ObjectPaint;
};

// Layout pass: a drawing script keeps the size of its tag; any other kind
// asks the host. Returns the message for the error list ("Error de objeto:
// …") or an empty text.
QString DimensionaObjeto(const QString& tipo, const QString& contenido, SuperficieDibujo& destino, double& ancho,
                         double& alto, const EventosObjeto& eventos = {});
// Drawing pass: runs the script (or asks the host) with the box's top-left
// corner at (izquierda, arriba) and puts back the surface's line width,
// colours, fill style and font. Returns the message like DimensionaObjeto.
QString DibujaObjeto(const QString& tipo, const QString& contenido, SuperficieDibujo& destino, double izquierda,
                     double arriba, double ancho, double alto, const EventosObjeto& eventos = {});
