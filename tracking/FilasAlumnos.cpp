/*
 * Builds the display strings and the SQL for a window that lists students: its message table,
 * school-year labels and bounds, the student list statement, and the rows of the sessions, waiting
 * and finished lists. Rows are plain strings whose fields are split by commas (sessions) or tabs
 * (the two grids), so field order is part of the contract. The sessions and finished rows can take
 * an optional cache object that the caller keeps for the whole list; it fills as rows are written
 * and holds texts built with the regional settings of that moment.
 */
#include "tracking/FilasAlumnos.h"

#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "shell/FechasSQL.h"
#include "shell/Globales.h"
#include "ui/ContextoUI.h"

#include <cmath>
#include <optional>

namespace {
// Takes 64 bits so that the int and int32 arguments used below widen without loss.
QString N(std::int64_t n) { return QString::number(n); }

// Splits the date into the day, month, year order that FechaSQL takes. With the SQL format
// yyyy/m/d, 1 October 2007 becomes #2007/10/1#.
QString FechaLiteral(QDate d) { return FechaSQL(std::int16_t(d.day()), std::int16_t(d.month()), std::int16_t(d.year())); }
}

QStringList ConstsAlumnos2()
{
    // All 74 entries start empty; those that nothing below fills stay so, which keeps the other
    // indexes fixed.
    QStringList t(74);
    // Position decides the index: the first text is entry 7 and the last is entry 68. Adding or
    // removing one shifts every later text, and an extra one would also run into entry 69.
    // Adjacent literals without a comma between them form one entry.
    const char16_t* textos[] = {
        u"La carpeta seleccionada ya ha sido añadida a la lista de espera del alumno.",
        u"Añadir carpeta a lista de espera",
        u"Abrir alumno en Velmora Aula",
        u"Velmora Aula no se encuentra instalado en este equipo.",
        u"Debe seleccionar un alumno antes de eliminarlo.",
        u"Eliminar alumno",
        u"Una vez que el alumno sea eliminado no podrá ser recuperado. ¿Desea continuar?",
        u"Eliminar alumno",
        u"Se ha producido uno o más errores durante la creación del disquete. ¿Desea ver la lista?",
        u"Crear disquete de alumno",
        u"Finalizar test",
        u"Esta acción no puede deshacerse. ¿Desea continuar?",
        u"Si el alumno no ha completado el test, finalizarlo le impedirá completarlo en la próxima sesión. Esto "
        u"hará que queden preguntas sin responder. Según las fórmulas de corrección, esto puede hacer que el "
        u"test quede suspenso.",
        u"¿Realmente desea quitar la carpeta seleccionada de la lista de espera?",
        u"Quitar carpeta",
        u"¿Realmente desea quitar el test seleccionado de la lista de espera?",
        u"Quitar test",
        u"¿Realmente desea quitar la marca de fin de carpeta de la lista de espera?",
        u"Quitar test",
        u"¿Desea quitar la duda seleccionada?",
        u"Quitar duda",
        u"No se puede corregir un test que no está terminado.",
        u"Corregir test",
        u"Seleccione el test que desea corregir.",
        u"Corregir test",
        u"Datos",
        u"Estadísticas",
        u"Fallos",
        u"Dudas",
        u"Sesiones",
        u"Elemento",
        u"Título",
        u"Fecha",
        u"Nota",
        u"Fallos",
        u"(Todos)",
        u"(Todos los años)",
        u"Curso ",
        u"Nº de tests realizados",
        u"Tests aprobados",
        u"Nº de preguntas respondidas",
        u"Ocurrió el siguiente error al intentar arrancar Velmora Aula:",
        u"Error %1: %2.",
        u"Si el error persiste, reinstalar Velmora Aula puede solucionarlo.",
        u"Preguntas acertadas,",
        u"% de tests fuera de tiempo,",
        u"Tiempo promedio de test,",
        u" mins.",
        u"Calificación global,",
        u" de ",
        u"(Resultados de la búsqueda)",
        u"Seleccionar grupo",
        (u"El alumno %1 está matriculado en más de un grupo. Seleccione el grupo cuyo programa desea incluir en el "
         u"paquete."),
        u"Errores",
        u"Nombre,",
        u"Dirección,",
        u"Población,",
        u"C. postal,",
        u"Provincia,",
        u"Teléfono(s),",
        u"E-mail,",
        u"(Todos)",
    };
    int n = 7;
    for (const char16_t* s : textos) t[n++] = QString::fromUtf16(s);
    // Entry 69 does not exist.
    t[70] = QStringLiteral("Última semana");
    t[71] = QStringLiteral("Último mes");
    t[72] = QStringLiteral("Todo");
    t[73] = QStringLiteral("[Fin de carpeta]");
    // Called once the table is complete, so the localisation gets the entries set by hand as well
    // as those from the loop.
    ContextoUI::LocalizaConsts(QStringLiteral("frmAlumnos2"), t);
    return t;
}

// Compares month first and day only within the starting month. With a start of 1 October, 30
// September 2008 still belongs to 2007, while 1 October 2008 gives 2008.
int CursoEscolarActual(QDate hoy, int mes, int dia)
{
    // These defaults must match those of InicioCursoEscolar, or the current year and its first day
    // would disagree when the settings are 0.
    if (mes <= 0) mes = 10;
    if (dia <= 0) dia = 1;
    const bool empezado = hoy.month() > mes || (hoy.month() == mes && hoy.day() >= dia);
    return empezado ? hoy.year() : hoy.year() - 1;
}

QDate InicioCursoEscolar(int año, int mes, int dia)
{
    if (mes <= 0) mes = 10;
    if (dia <= 0) dia = 1;
    return CalculaFecha(std::int16_t(dia), std::int16_t(mes), std::int16_t(año));
}

QString TextoCursoEscolar(const QString& prefijo, int año)
{
    // The second half is the following year in two figures, año + 1 - 2000: 2007 gives 8, padded
    // to "08", and 1999 gives "00".
    return prefijo + N(año) + u'-' + QStringLiteral("%1").arg(año - 1999, 2, 10, QLatin1Char('0'));
}

// Chooses among four outcomes by the filter values: no statement, all students, the students of a
// course, or the students of a group. The order of the tests matters, because the group statement
// at the end takes whatever the earlier ones let through. Only that last statement applies the
// year condition Y; with a course and no group, y has no effect.
ConsultaAlumnos SQLListaAlumnos(std::int32_t c, std::int32_t g, int y, bool m, int mes, int dia)
{
    // The range is half open, from the first day of year y up to but not including the first day
    // of y + 1, so a Matricula on the boundary falls in one school year. For 2007 starting on 1
    // October: >= 2007/10/1 and < 2008/10/1.
    const QString Y = y != 0 ? QStringLiteral(" and Matricula >= ") + FechaLiteral(InicioCursoEscolar(y, mes, dia))
                                   + QStringLiteral(" and Matricula < ")
                                   + FechaLiteral(InicioCursoEscolar(y + 1, mes, dia))
                             : QString();
    const QString idx = QStringLiteral("Index");
    // An empty sql tells the caller to leave the list as it is.
    if (c == -2 || (c == -1 && g == -2)) return {};
    if (c == -1 && g == -1)
        return {m ? QStringLiteral("select Index, Nombre from Alumnos where Alumno;")
                  : QStringLiteral("select Index, Nombre from Alumnos;"),
                idx};
    // The join gives one record per group, so a student in two groups of the course would appear
    // twice without distinct.
    if (c != -1 && g == -1)
        return {QStringLiteral("select distinct Alumnos.Index, Nombre from Alumnos, GruposAlumno, GruposCurso "
                               "where Alumnos.Index = GruposAlumno.Alumno and GruposAlumno.Grupo = GruposCurso.Grupo "
                               "and Curso = ")
                    + N(c) + (m ? QStringLiteral(" and Alumnos.Alumno and Activo") : QString())
                    + QStringLiteral(";"),
                QStringLiteral("Alumnos.Index")};
    return {QStringLiteral("select Alumnos.Index, Nombre from Alumnos, GruposAlumno where GruposAlumno.Grupo = ") + N(g)
                + (m ? QStringLiteral(" and Alumnos.Index = GruposAlumno.Alumno and Alumnos.Alumno")
                     : QStringLiteral(" and Alumnos.Index = GruposAlumno.Alumno"))
                + Y + (m ? QStringLiteral(" and Activo") : QString()) + QStringLiteral(";"),
            idx};
}

QString TextoCodigoPostal(const QVariant& cp)
{
    // Null is settled before the conversion and then follows the same path as 0: an empty text,
    // not "00000". A code of 1000 is padded to "01000".
    const std::int32_t n = EsNulo(cp) ? 0 : VarToLong(cp);
    return n <= 0 ? QString() : QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString DuracionSesion(std::int32_t minutos)
{
    // The limit is strict, so 60 stays "60 min." while 61 becomes "1 h. 1 min.". The minutes are
    // not padded, and an exact 120 keeps its "0 min.".
    if (minutos > 60) return N(minutos / 60) + QStringLiteral(" h. ") + N(minutos % 60) + QStringLiteral(" min.");
    return N(minutos) + QStringLiteral(" min.");
}

namespace {
// The moment to the nearest second, as dates are written.
QDateTime AlSegundoMasCercano(const QDateTime& f)
{
    constexpr qint64 kDia = 86400000;
    // A stored date has whole seconds: made again, it would be the same.
    if (f.time().msec() == 0 && f.timeSpec() == Qt::LocalTime)
        return f;
    // Adding half a second before the integer division rounds to nearest: 9:05:59.500 is 32759500
    // ms and becomes 32760000, which is 9:06:00.
    qint64 ms = (qint64(f.time().msecsSinceStartOfDay()) + 500) / 1000 * 1000;
    QDate d = f.date();
    // Rounding can reach the end of the day: 23:59:59.600 becomes exactly 86400000, which is no
    // valid QTime. It is carried over as midnight of the next day.
    if (ms >= kDia) {
        ms -= kDia;
        d = d.addDays(1);
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
} // namespace

TextosFilasSesiones::TextosFilasSesiones() : TextosFilasSesiones(FormatoFecha()) {}

// The parameter has been moved from by the time the body runs, so the body reads the member
// formato instead.
TextosFilasSesiones::TextosFilasSesiones(QString formatoFecha) : formato(std::move(formatoFecha))
{
    // A format that shows any part of the time writes midnight and the last
    // second of a day apart. Asked once per format and regional patterns.
    struct Visto {
        // The key of the remembered answer. The regional patterns belong to it because a named
        // format such as "ddddd" takes its content from them, so the same format string can change
        // its answer.
        QString formato, corta, larga, hora;
        bool porDia = false;
    };
    // One answer per thread, with no locking; a different format or pattern replaces it.
    thread_local std::optional<Visto> visto;
    const ConfiguracionRegional& reg = Regional();
    if (visto && visto->formato == formato && visto->corta == reg.fechaCorta && visto->larga == reg.fechaLarga
        && visto->hora == reg.horaLarga) {
        porDia = visto->porDia;
        return;
    }
    const QDate d(2001, 12, 31);
    // Midnight, the last second and a midday moment of the same date must all give one text before
    // dates may be kept by day.
    porDia = Format(QDateTime(d, QTime(0, 0)), formato) == Format(QDateTime(d, QTime(23, 59, 59)), formato)
             && Format(QDateTime(d, QTime(12, 30, 30)), formato) == Format(QDateTime(d, QTime(0, 0)), formato);
    visto = Visto{formato, reg.fechaCorta, reg.fechaLarga, reg.horaLarga, porDia};
}

QString FilaSesion(const QString& equipo, const QDateTime& fecha, std::int32_t tests, std::int32_t duracion,
                   TextosFilasSesiones* textos)
{
    // A row without its date (written by hand or by an older program) shows the rest.
    QString dia;
    // Stays invalid when there is no date, which leaves the time field empty further down; the
    // commas are still written, so the later fields keep their places.
    QTime t;
    if (fecha.isValid()) {
        // Date and time both come from the rounded moment. Rounding them separately could pair the
        // old day with the new hour: 23:59:59.600 must show the next day and 0:00.
        const QDateTime m = AlSegundoMasCercano(fecha);
        if (!textos) {
            dia = Format(m, FormatoFecha());
        } else if (!textos->porDia) {
            // The text depends on the time, so keeping it by day would give later rows of that day
            // the first row's hour.
            dia = Format(m, textos->formato);
        } else {
            const qint64 clave = m.date().toJulianDay();
            auto it = textos->fechas.constFind(clave);
            // The iterator is replaced by the one insert returns, since inserting can rehash the
            // table and the end iterator would not point at the new text.
            if (it == textos->fechas.constEnd()) it = textos->fechas.insert(clave, Format(m, textos->formato));
            dia = *it;
        }
        t = m.time();
    }
    // Written in one buffer, the time as "h:nn" directly.
    const QString duracionTexto = DuracionSesion(duracion);
    QString s;
    // The 24 spare characters cover the leading space, four commas, up to five for the time and up
    // to eleven for the number of tests.
    s.reserve(equipo.size() + dia.size() + duracionTexto.size() + 24);
    s.append(u' ').append(equipo).append(u',').append(dia).append(u',');
    if (t.isValid())
        s.append(N(t.hour()))
            .append(Regional().separadorHora)
            .append(QChar(u'0' + t.minute() / 10))
            .append(QChar(u'0' + t.minute() % 10));
    s.append(u',').append(N(tests)).append(u',').append(duracionTexto);
    return s;
}

QString FilaEspera(ClaseEspera clase, const QString& titulo, bool cursos)
{
    const QChar tab = u'\t';
    // Examen and Test share icon 3. They differ only in the extra first column, 6 against 0, which
    // is written when cursos is set.
    const QString icono = clase == ClaseEspera::FinCarpeta ? QStringLiteral("4")
                          : clase == ClaseEspera::Carpeta  ? QStringLiteral("5")
                                                           : QStringLiteral("3");
    if (!cursos) return icono + tab + titulo;
    return (clase == ClaseEspera::Examen ? QStringLiteral("6") : QStringLiteral("0")) + tab + icono + tab + titulo;
}

QString CeldaNota(bool mostrarNota, float nota, std::int32_t fallos, std::int32_t numPregs)
{
    if (mostrarNota) {
        // A grade kept in hundredths, as grades are, is written digit by
        // digit: its text is the one every number a teacher reads gets,
        // which each of a school's grades would otherwise work out again.
        const double x = double(nota);
        // Negatives, NaN and values from a million up fail this test and go to NumeroLegible; the
        // digit arithmetic below needs a non-negative number.
        if (x >= 0 && x < 1e6) {
            const double centesimas = std::round(x * 100);
            // A float rarely holds hundredths exactly: 7.1 times 100 comes to about 709.99999,
            // within the tolerance of 710. A value such as 2.675 gives about 267.5, far from a
            // whole number, and is left to the general rounding.
            if (std::abs(x * 100 - centesimas) <= 1e-4) {
                const auto c = std::int64_t(centesimas);
                const int resto = int(c % 100);
                // For 7.5, c is 750: 7 before the separator, then the digits 5 and 0.
                return N(c / 100) + Regional().separadorDecimal + QChar(u'0' + resto / 10) + QChar(u'0' + resto % 10);
            }
        }
        return NumeroLegible(nota, 2, true);
    }
    return N(fallos) + u'/' + N(numPregs);
}

// Row layout: an exam mark if cursos is set, then the result icon, title, day and grade, separated
// by tabs. A missing day or grade leaves its cell empty but keeps the tab.
QString FilaHecho(const ResultadoFila& r, bool cursos, bool mostrarNota, TextosFilasHechos* hechos)
{
    const QChar tab = u'\t';
    const bool empezado = r.estado == 1;
    QString fecha;
    if (r.fecha.isValid() || r.dia.isValid()) {
        // The column shows the day alone: one text per day, whatever the time.
        auto texto = [&r] {
            // A day read as its parts at a whole second is that day: its
            // numbers are written directly, with the regional separator, as
            // the format writes them, without making a local time for it.
            if (!r.fecha.isValid() && r.dia.isValid() && r.dia.year() >= 0 && r.hora.isValid()
                && r.hora.msec() == 0) {
                const QChar barra = Regional().separadorFecha;
                // Two figures by hand: 2004 gives 4, written as 0 and 4. The test for a
                // non-negative year above keeps this remainder from being negative.
                const int aa = r.dia.year() % 100;
                return N(r.dia.day()) + barra + N(r.dia.month()) + barra + QChar(u'0' + aa / 10)
                       + QChar(u'0' + aa % 10);
            }
            return Format(r.fecha.isValid() ? r.fecha : QDateTime(r.dia, r.hora), QStringLiteral("d/m/yy"));
        };
        // A valid fecha wins over dia. Both forms lead to the same day number, so rows of either
        // kind can share one entry.
        const qint64 clave = (r.fecha.isValid() ? r.fecha.date() : r.dia).toJulianDay();
        if (!hechos)
            fecha = texto();
        else if (auto it = hechos->fechas.constFind(clave); it != hechos->fechas.constEnd()) fecha = *it;
        else
            fecha = hechos->fechas.insert(clave, texto()).value();
    }
    QString nota; // none while the test is not finished
    // A cell with failures over questions is made afresh even when there is a cache, because notas
    // is keyed by grade and two rows with equal grades can differ in failures.
    if (!empezado && (!hechos || !mostrarNota)) {
        nota = CeldaNota(mostrarNota, r.nota, r.fallos, r.numPregs);
    } else if (!empezado) {
        auto it = hechos->notas.constFind(r.nota);
        // The zeros are placeholders: with true as first argument CeldaNota does not look at
        // fallos or numPregs, so the grade alone determines the text.
        if (it == hechos->notas.constEnd()) it = hechos->notas.insert(r.nota, CeldaNota(true, r.nota, 0, 0));
        nota = *it;
    }
    // Written in one buffer: a school's thousands of rows are made here.
    QString s;
    s.reserve(7 + r.titulo.size() + fecha.size() + nota.size());
    if (cursos) s.append(r.examen ? u'6' : u'0').append(tab);
    // A started test shows 0 whatever aprobado says; only a finished one is split into 1 for
    // passed and 2 for not passed.
    s.append(empezado ? u'0' : r.aprobado ? u'1' : u'2').append(tab);
    s.append(r.titulo).append(tab).append(fecha).append(tab).append(nota);
    return s;
}

int IconoCelda(const QString& celda)
{
    bool ok = false;
    // Text that is no number, or too large for an int, leaves ok false and gives 0, the same
    // result as a zero or a negative.
    const int n = celda.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}
