/*
 * Shows one student's group enrolments as an owner-drawn list and lets the user tick, date, delete
 * and add them. Carga must run first, since it sets the student that reloading, deleting and
 * enrolling work on. A row's text cells hold what is shown, and its item data holds the
 * enrolment's Index, the key passed to the enrolment functions. Mouse, keyboard and buttons lead
 * to the same few methods. These ask the enrolment functions for the change and touch the list
 * only afterwards, guided by the ResultadoMatricula that comes back: patch the row, leave it
 * alone, or read the whole list again.
 */
#include "students/frmGruposAlumno.h"

#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "platform/Reloj.h"
#include "shell/InformeErrores.h"
#include "students/DialogosGrupos.h"
#include "students/Matriculas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/RecursosImagenes.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmPideFecha.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Draws the check box into a 16 by 16 image; the tick is two strokes that meet at (7, 11), a short
// one down and a longer one up to the right.
QImage Casilla(bool marcada)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it has to be cleared before painting or the
    // margin around the box would show garbage.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
    if (marcada) {
        QPen pen(Qt::black);
        pen.setWidth(2);
        p.setPen(pen);
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    }
    return img;
}

// Message table addressed by position: the numbers passed to Consts and Avisa are these indexes,
// so entries can't be reordered or removed without changing the callers. Index 0 stays unset,
// which lets Avisa use 0 for "no text". The texts are filled in first and then handed to
// LocalizaConsts.
QStringList Tabla()
{
    QStringList t(14);
    t[1] = QStringLiteral("Eliminar matrícula");
    t[2] = QStringLiteral("No hay ningún grupo seleccionado en la lista.");
    t[3] = QStringLiteral("Seleccione un grupo de la lista y vuelva a intentarlo.");
    t[4] = QStringLiteral("¿Desea eliminar la matrícula del alumno en el grupo seleccionado?");
    t[5] = QStringLiteral("Esta acción no puede deshacerse fácilmente.");
    t[6] = QStringLiteral("Cambiar fecha de matrícula");
    t[7] = QStringLiteral("Debe seleccionar la matrícula de la que quiere cambiar la fecha.");
    t[8] = QStringLiteral("Introduzca o seleccione la fecha de la matrícula y pulse Aceptar.");
    t[9] = QStringLiteral("Matricular en curso");
    t[10] = QStringLiteral("El alumno está actualmente matriculado en el grupo seleccionado.");
    t[11] = QStringLiteral("Un alumno sólo puede tener una matrícula activa en un grupo determinado. Si desea matricular "
                           "de nuevo al alumno en el grupo, deberá primero desactivar la matrícula anterior. Para ello, "
                           "elimine la marca de verificación de la fila correspondiente de la lista de grupos.");
    t[12] = QStringLiteral("Grupo");
    t[13] = QStringLiteral("Matrícula");
    ContextoUI::LocalizaConsts(QStringLiteral("frmGruposAlumno"), t);
    return t;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter pressed in the
    // list would then click one of them.
    b->setAutoDefault(false);
    return b;
}

const QString kTituloGrupo = QStringLiteral("Matricular en grupo");
}

// Puts the two box images in the shared icon store only where they are missing, so opening the
// dialog again neither redraws nor replaces them.
void PonImagenesCasillas()
{
    AlmacenImagenes& a = AlmacenImagenes::Iconos();
    if (!a.Tiene(kImagenCasillaVacia)) a.Pon(kImagenCasillaVacia, Casilla(false));
    if (!a.Tiene(kImagenCasillaMarcada)) a.Pon(kImagenCasillaMarcada, Casilla(true));
}

// consts_ is filled in the initialiser list because the body already reads the column headings
// from it.
FrmGruposAlumno::FrmGruposAlumno(QWidget* dueño) : QDialog(dueño), consts_(Tabla())
{
    PonImagenesCasillas();
    setObjectName(QStringLiteral("frmGruposAlumno"));
    setWindowTitle(QStringLiteral("Grupos del alumno"));
    auto* h = new QHBoxLayout(this);
    auto* izq = new QVBoxLayout;
    picGruposFrame = new PictureBox(this, QStringLiteral("picGruposFrame"));
    picGruposFrame->setMinimumSize(360, 220);
    picGruposFrame->BorderStyle(1);
    picGruposFlexBar = new PictureBox(picGruposFrame, QStringLiteral("picGruposFlexBar"));
    picGruposList = new PictureBox(picGruposFrame, QStringLiteral("picGruposList"));
    picGruposList->BackColor(ColorSistema::Ventana);
    picGruposList->ForeColor(ColorSistema::TextoVentana);
    picGruposList->setFocusPolicy(Qt::StrongFocus);
    scrGrupos = new QScrollBar(Qt::Vertical, picGruposFrame);
    scrGrupos->setFixedWidth(17);
    scrGrupos->setPageStep(10);
    izq->addWidget(picGruposFrame, 1);
    auto* l1 = new QLabel(QStringLiteral("Las marcas de verificación indican los grupos en los que el alumno tiene "
                                         "matrículas activas."),
                          this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setWordWrap(true);
    izq->addWidget(l1);
    h->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    cmdCerrar = Boton(this, "cmdCerrar", QStringLiteral("&Cerrar"));
    cmdFecha = Boton(this, "cmdFecha", QStringLiteral("&Fecha de matrícula..."));
    cmdMatricularGrupo = Boton(this, "cmdMatricularGrupo", QStringLiteral("Matricular en &grupo..."));
    cmdMatricularCurso = Boton(this, "cmdMatricularCurso", QStringLiteral("Matricular en c&urso..."));
    cmdEliminarGrupo = Boton(this, "cmdEliminarGrupo", QStringLiteral("&Eliminar matrícula..."));
    for (QPushButton* b : {cmdCerrar, cmdFecha, cmdMatricularGrupo, cmdMatricularCurso, cmdEliminarGrupo}) der->addWidget(b);
    der->addStretch();
    h->addLayout(der);

    // The grid is bound to its picture boxes and scroll bar before columns are added. Column order
    // fixes the numbers used with Cell later: 1 is the tick, 2 the group name, 3 the enrolment
    // date.
    odgGrupos.Init(picGruposFrame, picGruposFlexBar, picGruposList, scrGrupos);
    // Font metrics come in pixels while the column widths are given in twips, hence the factor. At
    // 15 twips per pixel, the 16-pixel fallback for the tick column becomes 240.
    const float px = float(TwipsPorPixelX());
    odgGrupos.AddColum(QString(), 2, float(picGruposFlexBar->Height()) > 0 ? float(picGruposFlexBar->Height()) : 16 * px, 2,
                       false);
    odgGrupos.AddColum(Consts(12), 0, 1, 1, true);
    const QFontMetrics fm(picGruposList->font());
    // The date column takes the wider of a sample date and its own heading, each with some
    // trailing blanks, so a longer localised heading still fits.
    const float fecha = float(qMax(fm.horizontalAdvance(QStringLiteral("00/00/00    ")),
                                   fm.horizontalAdvance(Consts(13) + QStringLiteral("  "))))
                        * px;
    odgGrupos.AddColum(Consts(13), 1, fecha, 1, false);
    odgGrupos.AddLastColum();
    // Turns the cell text into a picture: "2" is a ticked box and "1" an empty one. For other text
    // img is left as it came.
    odgGrupos.Eventos.GetImage = [](std::int32_t, std::int32_t, const QString& item, QImage& img) {
        if (item == QLatin1String("2")) img = AlmacenImagenes::Iconos().Imagen(kImagenCasillaMarcada);
        else if (item == QLatin1String("1")) img = AlmacenImagenes::Iconos().Imagen(kImagenCasillaVacia);
    };
    // Only a click in the tick column toggles the enrolment; clicks in other columns change no
    // data.
    odgGrupos.Eventos.CellClic = [this](std::int32_t c, std::int32_t r) {
        if (c == 1) Protegido(windowTitle(), [&] { Marca(r); });
    };
    connect(scrGrupos, &QScrollBar::valueChanged, this, [this] { odgGrupos.ScrollChange(); });
    picGruposFrame->AlRedimensionar = [this] { odgGrupos.ResizeFrame(); };
    picGruposFlexBar->AlPintar = [this] { odgGrupos.PaintFlexBar(); };
    picGruposList->AlPintar = [this] { odgGrupos.PaintList(); };
    picGruposList->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1) odgGrupos.MouseDownList(x, y);
    };
    picGruposList->AlMover = [this](int b, int, double x, double y) {
        if (b == 1) odgGrupos.MouseDownList(x, y);
    };
    // A double click outside the rows may leave nothing selected; the test keeps that from raising
    // the "select an enrolment" message that the button gives.
    picGruposList->AlDobleClic = [this] {
        if (Seleccionada() >= 0) Protegido(windowTitle(), [&] { CambiarFecha(); });
    };
    // Key presses in the list reach eventFilter of this dialog through this call.
    picGruposList->installEventFilter(this);

    const QString t = windowTitle();
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdFecha, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { CambiarFecha(); }); });
    connect(cmdMatricularGrupo, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MatricularGrupo(); }); });
    connect(cmdMatricularCurso, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MatricularCurso(); }); });
    connect(cmdEliminarGrupo, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { EliminarGrupo(); }); });
    // Done once all the widgets exist, and the size is fixed last so that it is worked out after
    // the localisation step.
    ContextoUI::LocalizaFormulario(this);
    FijaTamañoDialogo(*this);
}

// Keyboard counterpart of the mouse: Space toggles the selected row, Delete starts the deletion,
// and other keys are offered to the list for navigation. Returning true stops the key there; what
// the list doesn't take goes on to QDialog. Delete is taken even with no row selected, and
// EliminarGrupo then shows its own message.
bool FrmGruposAlumno::eventFilter(QObject* o, QEvent* e)
{
    if (o == picGruposList && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space && Seleccionada() >= 0) {
            Protegido(windowTitle(), [&] { Marca(Seleccionada()); });
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            Protegido(windowTitle(), [&] { EliminarGrupo(); });
            return true;
        }
        int tecla = k->key();
        if (odgGrupos.ODL.Navega(tecla)) return true;
    }
    return QDialog::eventFilter(o, e);
}

int FrmGruposAlumno::Filas() const { return int(odgGrupos.ODL.ListCount()); }
QString FrmGruposAlumno::Fila(int i) const { return odgGrupos.ODL.List(i); }
std::int32_t FrmGruposAlumno::DatoFila(int i) const { return odgGrupos.ODL.ItemData(i); }
int FrmGruposAlumno::Seleccionada() const { return int(odgGrupos.ODL.ListIndex()); }
void FrmGruposAlumno::Selecciona(int fila) { odgGrupos.ODL.ListIndex(fila); }

// The student is stored before loading because CargaGrupos reads alumno_. The list starts with no
// selection, so the date and delete commands ask for a row until the user picks one.
void FrmGruposAlumno::Carga(std::int32_t alumno)
{
    alumno_ = alumno;
    CargaGrupos();
    Selecciona(-1);
}

// Builds the row text through FilaMatricula, as CargaGrupos does, so added and loaded rows have
// the same cells. Callers select Filas() - 1 right afterwards and so rely on the row being
// appended.
void FrmGruposAlumno::AñadeFila(bool activo, const QString& grupo, const QDate& fecha, std::int32_t indice)
{
    FilaMatricula f;
    f.activo = activo;
    f.grupo = grupo;
    f.fecha = fecha;
    odgGrupos.AddRow(f.Texto(), -1, indice);
}

void FrmGruposAlumno::CargaGrupos()
{
    odgGrupos.Clear();
    for (const FilaMatricula& f : MatriculasAlumno(alumno_)) odgGrupos.AddRow(f.Texto(), -1, f.indice);
}

// Shows table texts by index. An extendido of 0 leaves out the second text, and a titulo of 0 uses
// the group enrolment title: Avisa(10, 11, 0) shows texts 10 and 11 under that title.
void FrmGruposAlumno::Avisa(int mensaje, int extendido, int titulo)
{
    MsgBoxPlus(Consts(mensaje), extendido ? Consts(extendido) : QString(), 64,
               titulo > 0 ? Consts(titulo) : kTituloGrupo);
}

// Flips the active state of a row. A cell holding "1" gives activar = true and becomes "2" on
// success; "2" goes back to "1". The cell is written only after Hecho, so on YaActiva the box
// keeps its old state, and an enrolment that is gone causes a full reload.
void FrmGruposAlumno::Marca(int fila)
{
    if (fila < 0 || fila >= Filas()) return;
    const bool activar = odgGrupos.Cell(1, fila) != QLatin1String("2");
    switch (CambiaActivoMatricula(DatoFila(fila), activar)) {
    case ResultadoMatricula::YaActiva: Avisa(10, 11, 0); return;
    case ResultadoMatricula::NoExiste:
        Mensaje(QStringLiteral("La matrícula ya no existe en la base de datos."), 64, windowTitle());
        CargaGrupos();
        return;
    case ResultadoMatricula::Hecho: break;
    }
    odgGrupos.Cell(1, fila, activar ? QStringLiteral("2") : QStringLiteral("1"));
    odgGrupos.PaintList();
}

void FrmGruposAlumno::CambiarFecha()
{
    const int fila = Seleccionada();
    if (fila < 0) {
        Avisa(7, 0, 6);
        return;
    }
    const std::int32_t m = DatoFila(fila);
    // Starts as true so that a date dialog which leaves it untouched counts as cancelled.
    bool cancelado = true;
    // The starting date is read from the stored record by the enrolment's Index, since the cell
    // holds only formatted text.
    QDateTime fecha = CampoFecha(QStringLiteral("GruposAlumno"), QStringLiteral("Matricula"), m);
    FrmPideFecha::Mostrar(cancelado, fecha, Consts(6), Consts(8));
    if (cancelado) return;
    if (CambiaFechaMatricula(m, fecha.date()) != ResultadoMatricula::Hecho) {
        Mensaje(QStringLiteral("La matrícula ya no existe en la base de datos."), 64, windowTitle());
        CargaGrupos();
        return;
    }
    odgGrupos.Cell(3, fila, FechaMatricula(fecha.date()));
    odgGrupos.PaintList();
}

// Deletes the selected enrolment after confirmation. EliminaMatricula may create another enrolment
// in its place and return its Index in nueva; 0 means there is none and the row just disappears.
void FrmGruposAlumno::EliminarGrupo()
{
    const int fila = Seleccionada();
    if (fila < 0) {
        Avisa(2, 3, 1);
        return;
    }
    if (MsgBoxPlus(Consts(4), Consts(5), 292, Consts(1)) != RespuestaMsg::Si) return;
    std::int32_t nueva = 0;
    if (EliminaMatricula(alumno_, DatoFila(fila), nueva) != ResultadoMatricula::Hecho) {
        Mensaje(QStringLiteral("La matrícula ya no existe en la base de datos."), 64, windowTitle());
        CargaGrupos();
        return;
    }
    odgGrupos.ODL.RemoveItem(fila);
    if (nueva != 0) {
        // The replacement is shown as active, in group 0 and dated today. With three rows,
        // deleting one leaves two, the new one is appended as row 2, and that row is selected.
        AñadeFila(true, CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre"), 0), Reloj::Ahora().date(), nueva);
        Selecciona(Filas() - 1);
    }
}

// Enrols the student in one chosen group. Enrolling can make other enrolments vanish, so each
// listed Index is looked up again and rows without a record are dropped. The loop runs backwards
// because removing row 1 moves row 2 into its place; going forwards would skip it.
void FrmGruposAlumno::MatricularGrupo()
{
    bool cancelado = true;
    std::int32_t curso = 0, grupo = 0;
    QDate fecha;
    frmMatricularEnGrupo::Mostrar(cancelado, curso, grupo, fecha);
    if (cancelado) return;
    std::int32_t nueva = 0;
    switch (MatriculaEnGrupo(alumno_, grupo, fecha, nueva)) {
    case ResultadoMatricula::YaActiva: Avisa(10, 11, 0); return;
    case ResultadoMatricula::NoExiste:
        Mensaje(QStringLiteral("El alumno o el grupo ya no existen en la base de datos."), 64, windowTitle());
        CargaGrupos();
        return;
    case ResultadoMatricula::Hecho: break;
    }
    // The place-holder rows that went.
    for (int i = Filas() - 1; i >= 0; --i)
        if (!HayRegistros(QStringLiteral("select Index from GruposAlumno where Index = ") + QString::number(DatoFila(i)) + u';'))
            odgGrupos.ODL.RemoveItem(i);
    // Appended after the stale rows are gone, so the last position is the new enrolment.
    AñadeFila(true, CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre"), grupo), fecha, nueva);
    Selecciona(Filas() - 1);
}

// Enrols the student through a course. The early message needs both conditions: no groups listed
// and the course still present. A course that has been deleted passes on to MatriculaEnCurso,
// whose result then gives the "no longer exists" message.
void FrmGruposAlumno::MatricularCurso()
{
    bool cancelado = true;
    std::int32_t curso = 0;
    QDate fecha;
    frmMatricularEnCurso::Mostrar(cancelado, curso, fecha);
    if (cancelado) return;
    // A course without groups would enrol in nothing, silently.
    if (!HayRegistros(QStringLiteral("select Grupo from GruposCurso where Curso = ") + QString::number(curso) + u';')
        && HayRegistros(QStringLiteral("select Index from Cursos where Index = ") + QString::number(curso) + u';')) {
        Mensaje(QStringLiteral("El curso seleccionado no tiene grupos. Añádalos en la ventana Cursos con "
                               "Acciones > Añadir grupo."),
                64, Consts(9));
        return;
    }
    if (MatriculaEnCurso(alumno_, curso, fecha) != ResultadoMatricula::Hecho)
        Mensaje(QStringLiteral("El alumno o el curso ya no existen en la base de datos."), 64, Consts(9));
    // The list is read again whatever the result, because this call returns no new Index from
    // which a single row could be added.
    CargaGrupos();
}
