/*
 * Holds the texts of the new-test wizard and turns its selection rules from typed values into
 * stored entries, readable lines and request arrays. EntradaRegla encodes a rule as name=value
 * pieces and LeeReglas decodes them again, so the two must agree on the separator and the names.
 * LineaRegla builds the line for display out of message fragments and is not read back. The number
 * functions at the end check or convert what was typed.
 */
#include "tests/ReglasAsistente.h"

#include "runtime/Conversiones.h"
#include "ui/ContextoUI.h"

#include <cmath>

namespace {
// A no-break space, so that ordinary spaces inside a category path or a keyword do not split an
// entry.
const QChar kSeparador(0x00A0);

QStringList TablaAsistente()
{
    // Numbers 0 to 46; those not filled below stay empty. The table is built at each call, so a
    // change of locale shows in the next message asked for.
    QStringList t(47);
    t[9] = QStringLiteral("Ya ha introducido el número máximo de criterios de búsqueda. Para añadir un nuevo criterio, "
                          "deberá antes eliminar otro.");
    t[10] = QStringLiteral("Debe seleccionar al menos una categoría para definir el criterio de selección.");
    t[11] = QStringLiteral("El número de preguntas introducido no es correcto.");
    t[12] = QStringLiteral("El número de preguntas debe estar entre 1 y %1.");
    t[18] = QStringLiteral("Asistente %1 (página %2)");
    t[20] = QStringLiteral("¿Desea eliminar el criterio seleccionado?");
    t[21] = QStringLiteral("Debe introducir el nombre del autor del test.");
    t[22] = QStringLiteral("Debe introducir un título para el test. El título puede ser algo como \"Test %1\".");
    t[23] = QStringLiteral("Seleccione un nivel de dificultad para el test.");
    t[24] = QStringLiteral("Debe especificar el tipo de test que desea crear. El tipo de test definirá las reglas "
                           "seguidas para corregir el test.");
    t[25] = QStringLiteral("Debe indicar el número de preguntas del test.");
    t[26] = QStringLiteral("El número de preguntas del test debe ser un número entre 0 y %1.");
    t[28] = QStringLiteral("Debe seleccionar una categoría.");
    t[29] = QStringLiteral("Debe indicar el tiempo máximo de realización del test. Si todavía no lo tiene decidido, "
                           "ponga 0 minutos (tiempo ilimitado), y cámbielo más tarde usando el botón \"Propiedades "
                           "del test...\".");
    t[30] = QStringLiteral("El tiempo máximo de realización del test debe ser un número de minutos entre 0 y 500.");
    t[31] = QStringLiteral("Debe añadir al menos una regla de selección de preguntas para el test. Para introducirlo, "
                           "seleccione una categoría y (opcionalmente) un nivel de dificultad o una palabra clave, y "
                           "pulse el botón Añadir.");
    t[32] = QStringLiteral("Debe introducir el número de tests a generar.");
    t[33] = QStringLiteral("El número de tests introducido no es correcto.");
    t[34] = QStringLiteral("El número de tests debe estar entre 1 y 999.");
    t[35] = QStringLiteral("<Seleccione un tipo>");
    t[36] = QStringLiteral("(Cualquier nivel)");
    t[37] = QStringLiteral(" - Mostrar regla");
    t[38] = QStringLiteral(" (Clave %1");
    // Entries 38, 40 and 42 open the parenthesis and 39 and 41 go on after a comma. None closes
    // it; LineaRegla does that, so a translation must not add the closing one.
    t[39] = QStringLiteral(", nivel %1");
    t[40] = QStringLiteral(" (Nivel %1");
    t[41] = QStringLiteral(", %1 preguntas");
    t[42] = QStringLiteral(" (%1 preguntas");
    t[43] = QStringLiteral("(Seleccione un grupo)");
    t[44] = QStringLiteral("Debe seleccionar al menos uno de los dos criterios.");
    t[45] = QStringLiteral("Debe seleccionar un grupo.");
    t[46] = QStringLiteral("(Todos)");
    ContextoUI::LocalizaConsts(QStringLiteral("frmAsistenteNuevoTest"), t);
    return t;
}
}

QString MensajeAsistente(int n)
{
    // value(n) gives an empty string for a number outside the table, where t[n] would be out of
    // bounds.
    const QStringList t = TablaAsistente();
    return t.value(n);
}

// Only the category is written in every case. A piece left out means its default when LeeReglas
// reads it back: no keyword, any level, or the test's own question count. Category "/Preguntas/"
// with level 2 gives "categ=/Preguntas/" and "nivel=2".
QString EntradaRegla(const ReglaAsistente& r)
{
    QStringList p;
    p << QStringLiteral("categ=") + r.categ;
    if (!r.clave.isEmpty())
        p << QStringLiteral("clave=") + r.clave;
    if (r.nivel > 0)
        p << QStringLiteral("nivel=") + QString::number(r.nivel);
    if (!r.numPregs.isEmpty())
        p << QStringLiteral("numpregs=") + r.numPregs;
    return p.join(kSeparador);
}

QString LineaRegla(const ReglaAsistente& r)
{
    // Drops the first and last character, the slashes: "/Preguntas/Álgebra/" becomes
    // "Preguntas/Álgebra". A path under two characters gives an empty text.
    QString linea = r.categ.size() >= 2 ? r.categ.mid(1, r.categ.size() - 2) : QString();
    // Whether the parenthesis is already open; it picks the opening or the comma form of the later
    // fragments. A level alone gives " (Nivel normal)", and after a keyword it gives ", nivel
    // normal)".
    bool antes = false;
    if (!r.clave.isEmpty()) {
        linea += MensajeAsistente(38).replace(QLatin1String("%1"), r.clave);
        antes = true;
    }
    if (r.nivel > 0) {
        linea += MensajeAsistente(antes ? 39 : 40).replace(QLatin1String("%1"), r.nombreNivel.toLower());
        antes = true;
    }
    if (!r.numPregs.isEmpty()) {
        linea += MensajeAsistente(antes ? 41 : 42).replace(QLatin1String("%1"), r.numPregs);
        antes = true;
    }
    if (antes)
        linea += u')';
    return linea;
}

void LeeReglas(const QStringList& entradas, DatosNuevoTest& d)
{
    // The count must be set before AjustaReglas, since the arrays are indexed right after it.
    // Rules count from 1 in the request and from 0 in the list, hence entradas[i - 1].
    d.NumReglas = std::int32_t(entradas.size());
    d.AjustaReglas();
    for (int i = 1; i <= entradas.size(); ++i) {
        // Defaults first, so that a piece missing from the entry does not leave a value from an
        // earlier reading.
        d.ReglaCateg[std::size_t(i)].clear();
        d.ReglaClave[std::size_t(i)].clear();
        d.ReglaNivel[std::size_t(i)] = 0;
        d.ReglaNumPregs[std::size_t(i)] = d.PregsPorTest;
        for (const QString& pieza : entradas[i - 1].split(kSeparador)) {
            // Cuts at the first "=", so "clave=a=b" keeps "a=b" as its value. Pieces without one,
            // and names not listed below, are passed over.
            const int igual = pieza.indexOf(u'=');
            if (igual < 0)
                continue;
            const QString clave = pieza.left(igual), valor = pieza.mid(igual + 1);
            if (clave == QLatin1String("categ"))
                d.ReglaCateg[std::size_t(i)] = valor;
            else if (clave == QLatin1String("clave"))
                d.ReglaClave[std::size_t(i)] = valor;
            else if (clave == QLatin1String("nivel"))
                d.ReglaNivel[std::size_t(i)] = std::int16_t(ValorRedondeado(valor));
            else if (clave == QLatin1String("numpregs"))
                d.ReglaNumPregs[std::size_t(i)] = ValorRedondeado(valor);
        }
    }
}

bool EnteroEnRango(const QString& texto, int minimo, int maximo, int* valor)
{
    const auto n = NumeroDeTexto(texto.trimmed());
    // The order matters: the value is read only once it is known to exist, and the range is
    // checked before the conversion to int below. With a range of 1 to 999, "2,5" or "2.5" read as
    // a fraction fails on the floor test.
    if (!n || *n != std::floor(*n) || *n < minimo || *n > maximo)
        return false;
    // The caller may pass null just to check; on failure the target is left untouched.
    if (valor)
        *valor = int(*n);
    return true;
}

bool NumeroEnRango(const QString& texto, double minimo, double maximo)
{
    // Checked first, so that CDbl only gets text that counts as a number.
    if (!IsNumeric(texto))
        return false;
    const double n = CDbl(texto);
    return n >= minimo && n <= maximo;
}

std::int32_t ValorRedondeado(const QString& texto)
{
    const double v = Val(texto);
    // Written as a negated "less than" so that a value that is not a number also gives 0. The
    // limit keeps the rounded result within 32 bits.
    if (!(std::abs(v) < 2147483647.0))
        return 0;
    return CLng(v);
}
