/*
 * Holds the helpers that the template windows share: number formatting and reading, prompts, and
 * searches in lists and combos. Lengths go from twips through rounding to NumeroConPunto, which
 * NumeroConComa reuses, while LeeNumeroUsuario goes the other way from typed text. Functions that
 * need the rest of the program go through the object Entradas() returns, and those here test an
 * entry before calling it.
 */
#include "printing/ComunPlantillas.h"

#include "data/Contexto.h"
#include "platform/Avisos.h"
#include "printing/ImagenesPlantilla.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QCollator>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <cmath>

EntradasPlantillas& Entradas()
{
    // One object for the whole process, made at the first call; callers fill it in through the
    // reference.
    static EntradasPlantillas e;
    return e;
}

void NoDisponible(const QString& funcion, const QString& titulo)
{
    // An unset entry and an empty text both fall back to the built-in message.
    QString plantilla = Entradas().MensajeNoDisponible ? Entradas().MensajeNoDisponible() : QString();
    if (plantilla.isEmpty())
        plantilla = QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(plantilla.replace(QStringLiteral("%1"), funcion), 64, titulo);
}

bool EsCarpetaFabricante(const QString& carpeta)
{
    return carpeta.compare(kCarpetaFabricante, Qt::CaseInsensitive) == 0;
}

QString TwipsAMilimetros(float twips)
{
    // 567 twips count as a centimetre, so 100 twips are about 1.764 mm, which the next step rounds
    // to 1.75.
    const float mm = twips * 10.0f / 567.0f;
    const double redondeado = std::floor(double(mm) * 20.0 + 0.5) / 20.0;
    return NumeroConComa(redondeado);
}

QString NumeroConComa(double valor)
{
    return NumeroConPunto(valor).replace(u'.', u',');
}

QString NumeroConPunto(double valor)
{
    QString s = QString::number(valor, 'f', 6);
    // Zeros go only while a point remains: "2.500000" becomes "2.5" and "3.000000" becomes "3",
    // but "100" keeps its zeros.
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    // A tiny negative such as -0.0000001 is cut down to "-0" above.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

std::optional<double> LeeNumeroUsuario(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The program's decimal separator, whatever the system's, or a point: the
    // group separator is not accepted, so "100,5" is never 1005.
    const QChar decimal = Regional().separadorDecimal;
    if (decimal != u'.')
        t.replace(decimal, u'.');
    // Both separators end up as points, so "1.000,5" becomes "1.000.5" and fails to convert.
    t.replace(u',', u'.');
    // Keeps out words such as "inf" and "nan", and blanks inside the text.
    for (QChar c : t)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QImage ImagenDeElemento(const QString& valor)
{
    if (valor.isEmpty())
        return ImagenError();
    return ImagenOError(RutaAbsoluta(valor, ContextoDatos().imagesPath));
}

std::optional<std::int32_t> PideColor(std::int32_t inicial, const QString& titulo, QWidget* dueño)
{
    Peticion p;
    p.tipo = TipoPeticion::Color;
    p.titulo = titulo;
    p.extra.insert(QStringLiteral("color"), int(inicial));
    p.dueño = dueño;
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid())
        return std::nullopt;
    // Only the low 24 bits are kept, so the result is never negative.
    return std::int32_t(r.toInt() & 0xFFFFFF);
}

int BuscaEnListaSinCaso(const QListWidget* lista, const QString& texto)
{
    // A disabled list counts as having no match, even if the text is there; the combo search has
    // no such rule.
    if (!lista->isEnabled())
        return -1;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->text().compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int BuscaEnComboSinCaso(const QComboBox* combo, const QString& texto)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int BuscaDatoEnLista(const QListWidget* lista, std::int32_t dato)
{
    if (!lista->isEnabled())
        return -1;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->data(Qt::UserRole).toInt() == dato)
            return i;
    return -1;
}

int AñadeOrdenadoCombo(QComboBox* combo, const QString& texto)
{
    QCollator c(QLocale(QLocale::Spanish, QLocale::Spain));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    int i = 0;
    // Relies on the entries being in order already. Passing over equal ones puts a duplicate after
    // those present.
    while (i < combo->count() && c.compare(combo->itemText(i), texto) <= 0)
        ++i;
    combo->insertItem(i, texto);
    return i;
}

QStringList EncabezadosQueUsan(std::int32_t creador, std::int32_t codigo)
{
    QStringList r;
    // Creator 0 matches no setting, so a header left at zeros is never reported.
    if (!Entradas().LeeEncabezado || creador == 0)
        return r;
    for (const QString& clave : {QStringLiteral("TestEnc1"), QStringLiteral("TestEnc2"), QStringLiteral("CorrEnc")}) {
        std::int32_t c = 0, n = 0;
        // The reader must succeed and both halves of the pair must agree, as Cod alone does not
        // identify a template.
        if (Entradas().LeeEncabezado(clave, c, n) && c == creador && n == codigo)
            r << clave;
    }
    return r;
}
