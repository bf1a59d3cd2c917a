/*
 * Reads a test result from the database and turns it into what a viewer draws: text rows, icon
 * numbers and the icons. LeeFilas joins answers with their questions and packs each into a row
 * with Fila, which LeeFila takes apart again. Each row comes with the answer's index, which
 * LeePregunta needs to load the question in full; IconoRespuesta then compares what was marked
 * with what is right. Both are bit masks with one bit per answer. The only state kept is the set
 * of icons cached in Icono.
 */
#include "tracking/VistaTestAlumno.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"

#include <QPainter>
#include <QPainterPath>

namespace VistaTestAlumno {

namespace {
QString N(std::int64_t n) { return QString::number(n); }

// Shared by icons 0 and 3, which differ only in the thickness of the stroke. The points are meant
// for a 16 × 16 image.
void Tick(QPainter& p, double grosor)
{
    p.setPen(QPen(QColor(0, 150, 0), grosor, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}
} // namespace

QImage Icono(int n)
{
    // Each picture is drawn the first time it is asked for and kept here; a null image marks one
    // not drawn yet.
    static std::array<QImage, 4> iconos;
    if (n < 0 || n > 3) return {};
    QImage& img = iconos[std::size_t(n)];
    if (!img.isNull()) return img;
    img = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (n) {
    case 0: Tick(p, 2.6); break;
    case 1:
        p.setPen(QPen(QColor(210, 20, 20), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case 2: {
        QPainterPath globo;
        globo.addRoundedRect(QRectF(1.5, 1.5, 13, 10), 3, 3);
        QPainterPath pico;
        pico.moveTo(4, 11);
        pico.lineTo(4, 14.5);
        pico.lineTo(8, 11);
        pico.closeSubpath();
        p.setPen(QPen(QColor(20, 60, 170), 1));
        p.setBrush(QColor(120, 170, 245));
        // Balloon and tail are united into one path so that no outline is drawn where they meet.
        p.drawPath(globo.united(pico));
        QFont f(QStringLiteral("Tahoma"));
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 13, 10), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case 3: Tick(p, 1.2); break;
    }
    return img;
}

// The whole mask has to match. With answers 1 and 3 right (correcta 5), marcada 5 gives 1 and
// marcada 1 gives 2. Nothing marked is 0, whatever is right.
int Resultado(std::int32_t marcada, std::int32_t correcta)
{
    if (marcada == 0) return 0;
    return marcada == correcta ? 1 : 2;
}

// The question goes last and unescaped, which is why LeeFila splits only at the first two commas.
QString Fila(bool duda, std::int32_t marcada, std::int32_t correcta, const QString& pregunta)
{
    return (duda ? QStringLiteral("1,") : QStringLiteral("0,")) + N(Resultado(marcada, correcta)) + u',' + pregunta;
}

// "0,2,¿A, B o C?" gives no doubt, result 2 and the text "¿A, B o C?". A row without commas gives
// the default values, and one with a single comma has an empty text. A first field other than 0
// counts as a doubt.
CamposFila LeeFila(const QString& fila)
{
    CamposFila c;
    const qsizetype a = fila.indexOf(u',');
    const qsizetype b = a < 0 ? -1 : fila.indexOf(u',', a + 1);
    c.duda = a > 0 && fila.left(a).trimmed() != QLatin1String("0");
    c.resultado = a < 0 ? 0 : fila.mid(a + 1, b < 0 ? -1 : b - a - 1).trimmed().toInt();
    c.texto = b < 0 ? QString() : fila.mid(b + 1);
    return c;
}

// Answer i is bit i - 1. With marcada 3 and correcta 5, answer 1 gives 0 (marked and right),
// answer 2 gives 1 (marked and wrong), answer 3 gives 3 (right but not marked) and answer 4 gives
// -1.
int IconoRespuesta(int i, std::int32_t marcada, std::int32_t correcta)
{
    if (i < 1 || i > 6) return -1;
    const std::int32_t bit = 1 << (i - 1);
    if ((marcada & bit) == (correcta & bit)) return (marcada & bit) ? 0 : -1;
    return (correcta & bit) ? 3 : 1;
}

std::optional<Cabecera> LeeCabecera(std::int32_t testAlum)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select Alumno, Test from TestAlum where Index = ") + N(testAlum) + u';');
    if (rs->Eof()) return std::nullopt;
    const std::int32_t alumno = VarToLong(rs->Fields(QStringLiteral("Alumno"))->ValueEx(false, {}));
    const std::int32_t test = VarToLong(rs->Fields(QStringLiteral("Test"))->ValueEx(false, {}));
    rs->CloseEx();
    return Cabecera{CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), alumno),
                    CampoTexto(QStringLiteral("Tests"), QStringLiteral("Titulo"), test)};
}

std::vector<FilaPregunta> LeeFilas(std::int32_t testAlum)
{
    std::vector<FilaPregunta> filas;
    // The join leaves out answers whose question has been deleted. Respuestas.Index settles the
    // order of answers that share a NumPreg.
    auto rs = BD().OpenRecordset(
        QStringLiteral("select Respuestas.Index, Respuestas.Duda, Respuestas.Resp, Preguntas.Correcta, Preguntas.Preg "
                       "from Respuestas, Preguntas where Respuestas.Test = ")
        + N(testAlum)
        + QStringLiteral(" and Respuestas.Pregunta = Preguntas.Index order by Respuestas.NumPreg, Respuestas.Index;"));
    for (; !rs->Eof(); rs->MoveNext()) {
        // Columns are read by position, so these numbers must follow the select list: 0 Index, 1
        // Duda, 2 Resp, 3 Correcta, 4 Preg.
        auto v = [&](int i) { return rs->Fields(i)->ValueEx(false, {}); };
        // A doubt never recorded is no doubt.
        const bool duda = !v(1).isNull() && CBool(v(1));
        filas.push_back({Fila(duda, VarToLong(v(2)), VarToLong(v(3)), VarToStr(v(4))), VarToLong(v(0))});
    }
    rs->CloseEx();
    return filas;
}

std::optional<PreguntaRespondida> LeePregunta(std::int32_t respuesta)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select Respuestas.Resp, Preguntas.* from Respuestas, Preguntas "
                                                "where Respuestas.Index = ")
                                 + N(respuesta) + QStringLiteral(" and Preguntas.Index = Respuestas.Pregunta;"));
    if (rs->Eof()) return std::nullopt;
    auto v = [&](const QString& c) { return rs->Fields(c)->ValueEx(false, {}); };
    PreguntaRespondida p;
    p.texto = VarToStr(v(QStringLiteral("Preg")));
    // Held to the six places of respuestas, so a loop up to numResp stays inside the array
    // whatever the table says.
    p.numResp = std::clamp(VarToLong(v(QStringLiteral("NumResp"))), 0, 6);
    for (int i = 0; i < 6; ++i) p.respuestas[std::size_t(i)] = VarToStr(v(QStringLiteral("Resp%1").arg(i + 1)));
    p.marcada = VarToLong(v(QStringLiteral("Resp")));
    p.correcta = VarToLong(v(QStringLiteral("Correcta")));
    const std::int32_t img = VarToLong(v(QStringLiteral("Img")));
    p.pagina = VarToLong(v(QStringLiteral("Pag")));
    p.tema = VarToLong(v(QStringLiteral("Tema")));
    rs->CloseEx();
    // Image number 0 means the question has no picture, so no file is looked up.
    p.imagen = img != 0 ? ArchivoImagen(img) : QString();
    return p;
}

} // namespace VistaTestAlumno
