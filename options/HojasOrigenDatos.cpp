/*
 * Builds two option pages that edit a database source, a file or an ODBC name, and stores what
 * they hold. Both create the shared controls with ConstruyeControles and read them back through
 * PaginaDe into an OrigenPagina, which the test and the saving work from. Carga fills the controls
 * with cargando_ raised so that the edit handlers stay quiet, and leaves the source marked as
 * tested. Later edits clear that mark, Prueba sets it from the result, and Valida asks before it
 * accepts an untested ODBC source. Aplica then writes to ValoresOpciones on the first page and
 * straight to the ini sections on the second.
 */
#include "options/HojasOrigenDatos.h"

#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Sections of the settings file for the classroom page: the first holds the source, the second the
// three folders. Carga reads and Aplica writes under these same names.
const QString kAulaBD = QStringLiteral("AULABD");
const QString kAulaDirs = QStringLiteral("AULADIRS");

// The help text, when given, also becomes the accessible name, because a caption of mere dots
// tells a screen reader nothing; such a button is narrowed to 28 pixels. Without it the button
// keeps the width its caption needs, as the test button does.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda = {})
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    if (!ayuda.isEmpty()) {
        b->setToolTip(ayuda);
        b->setAccessibleName(ayuda);
        b->setFixedWidth(28);
    }
    return b;
}

// The parent owns the box, so the pages keep plain pointers and delete nothing.
QLineEdit* Caja(QWidget* padre, const QString& nombre)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(nombre);
    return t;
}

// The shared block laid from row fila of g; sufijo names the controls of
// the classroom page ("Aula").
int ConstruyeControles(ControlesOrigen& c, QWidget* hoja, QGridLayout* g, int fila, const QString& sufijo)
{
    // Fills the %1 of a control name with the suffix: "opt%1BDMDB" gives optBDMDB on the main page
    // and optAulaBDMDB on the classroom page.
    const auto n = [&](const char* base) { return QString::fromLatin1(base).arg(sufijo); };
    c.optMDB = new QRadioButton(QStringLiteral("&Base de datos en un archivo (SQLite)"), hoja);
    c.optMDB->setObjectName(n("opt%1BDMDB"));
    // The names of the file box and its button do not fit the %1 pattern, since the main page's
    // end in 2, so each page's name is spelled out.
    c.txtFile = Caja(hoja, sufijo.isEmpty() ? QStringLiteral("txtBDFile2") : QStringLiteral("txtAulaBDFile"));
    c.cmdSelFile = Boton(hoja, sufijo.isEmpty() ? "cmdSelBDFile2" : "cmdAulaSelBDFile", QStringLiteral("..."),
                         QStringLiteral("Seleccionar base de datos"));
    c.optODBC = new QRadioButton(QStringLiteral("Origen de datos &ODBC (MariaDB, MySQL, SQL Server...)"), hoja);
    c.optODBC->setObjectName(n("opt%1BDODBC"));
    c.txtDSN = Caja(hoja, n("txt%1BDDSN"));
    c.cmdSelDSN = Boton(hoja, sufijo.isEmpty() ? "cmdSelBDDSN" : "cmdAulaSelBDDSN", QStringLiteral("…"),
                        QStringLiteral("Elegir origen de datos"));
    c.cmbDSNType = new QComboBox(hoja);
    c.cmbDSNType->setObjectName(n("cmb%1BDDSNType"));
    // Kinds are stored as numbers, not as list positions. The order of these entries has to agree
    // with PosicionDeTipo and TipoDePosicion, which convert between the two.
    c.cmbDSNType->addItems(EntradasTipoOrigen());
    c.txtParams = Caja(hoja, n("txt%1BDParams"));
    // Created here but left out of the grid: each caller places it after its own rows, and the
    // classroom page puts three folder rows before it.
    c.cmdProbar = Boton(hoja, sufijo.isEmpty() ? "cmdBDProbar" : "cmdAulaBDProbar",
                        QStringLiteral("&Probar origen de datos"));

    // fila moves on only with the last widget of each row. Starting at 1, the options and boxes
    // take rows 1 to 6 and the function returns 7, the first free row for the caller.
    g->addWidget(c.optMDB, fila++, 0, 1, 3);
    g->addWidget(c.txtFile, fila, 0, 1, 2);
    g->addWidget(c.cmdSelFile, fila++, 2);
    g->addWidget(c.optODBC, fila++, 0, 1, 3);
    auto* etDSN = new QLabel(QStringLiteral("&Nombre:"), hoja);
    etDSN->setBuddy(c.txtDSN);
    g->addWidget(etDSN, fila, 0);
    g->addWidget(c.txtDSN, fila, 1);
    g->addWidget(c.cmdSelDSN, fila++, 2);
    auto* etTipo = new QLabel(QStringLiteral("&Tipo de origen de datos:"), hoja);
    etTipo->setBuddy(c.cmbDSNType);
    g->addWidget(etTipo, fila, 0);
    g->addWidget(c.cmbDSNType, fila++, 1, 1, 2);
    auto* etParams = new QLabel(QStringLiteral("Parámetro&s:"), hoja);
    etParams->setBuddy(c.txtParams);
    g->addWidget(etParams, fila, 0);
    g->addWidget(c.txtParams, fila++, 1, 1, 2);
    return fila;
}

// The file dialog of both pages: the box's text as start, the box focused after.
void EligeArchivoBD(QLineEdit* caja, const QString& titulo, QWidget* dueño)
{
    QString t = titulo;
    const QString elegido = FrmPideArchivoCarpeta::Mostrar(caja->text(), QString(), t, QStringLiteral("*.mdb;*"), {},
                                                           false, dueño);
    // An empty answer leaves the box as it was. A new path set here fires textChanged, so choosing
    // a file counts as an edit and clears the tested mark.
    if (!elegido.isEmpty())
        caja->setText(elegido);
    caja->setFocus();
}

// Only the chosen option is a Tab stop, so that entering the page lands on
// it; the arrows move between the two.
void ParadaDeOpcion(ControlesOrigen& c)
{
    // StrongFocus takes both Tab and click, ClickFocus leaves Tab out. The policies depend on the
    // current choice, so this has to run again after each switch; Habilita does that for both
    // pages.
    const bool odbc = c.optODBC->isChecked();
    c.optMDB->setFocusPolicy(odbc ? Qt::ClickFocus : Qt::StrongFocus);
    c.optODBC->setFocusPolicy(odbc ? Qt::StrongFocus : Qt::ClickFocus);
}

// Tests the source and tells the user; true when it opened.
bool ProbarYAvisar(const OrigenPagina& o, const QString& titulo, const TextosPrueba& t, bool blancoArchivo,
                   QWidget* dueño)
{
    // A name that would change the connection text is not tried at all.
    if (o.odbc && !NombreDSNValido(o.dsn)) {
        MsgBoxPlus(t.dsnNoValido, QString(), EstiloMsg::Error, titulo, dueño);
        return false;
    }
    // The program folder goes along as the base for a relative file name: "bd.mdb" is looked for
    // there, not in the working directory.
    const ResultadoPrueba r = PruebaOrigen(o, CarpetaPrograma());
    if (r.ok()) {
        MsgBoxPlus(t.exito, QString(), EstiloMsg::Informacion, titulo, dueño);
        return true;
    }
    // blancoArchivo puts a blank between the word for error and its number, "Error 5" instead of
    // "Error5". It counts only for a file source; an ODBC failure is written without the blank on
    // either page.
    MsgBoxPlus(MensajeFalloPrueba(t, o.odbc), ExtendidoFalloPrueba(t, o.odbc, r, blancoArchivo && !o.odbc),
               EstiloMsg::Error, titulo, dueño);
    return false;
}

// Brings the page to the front first, because OK may be pressed while another page is showing and
// the question would then refer to controls out of sight. Any answer but Si counts as a refusal,
// and the caller's Valida then fails.
bool PreguntaNoProbado(HojaOpciones& h, int pregunta)
{
    h.Marco().MuestraHoja(h.Indice(), false);
    return Mensaje(h.Texto(pregunta), EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2,
                   h.Marco().windowTitle())
           == RespuestaMsg::Si;
}

// What either page's controls say now; a kind the list does not show keeps
// the one stored.
OrigenPagina PaginaDe(const ControlesOrigen& c, int tipoGuardado)
{
    OrigenPagina p;
    p.odbc = c.optODBC->isChecked();
    p.archivo = c.txtFile->text();
    p.dsn = c.txtDSN->text();
    p.params = c.txtParams->text();
    // One list entry can stand for several stored kinds: 3 and 4 both show as "Otro". Passing the
    // stored number lets an untouched 4 come back as 4.
    p.tipo = TipoDePosicion(c.cmbDSNType->currentIndex(), tipoGuardado);
    return p;
}
} // namespace

// The host program's own picker, if set, replaces all that follows. Otherwise the system's sources
// go out as a list request whose answer is an index, turned back into a name here. With no sources
// in the system it returns "" and shows nothing.
QString EligeDSN(QWidget* dueño, const QString& actual)
{
    // A program that keeps data sources to the main program puts its own here.
    if (const auto& propio = EntornoDialogoOpciones().EligeDSN)
        return propio(dueño);
    const QStringList origenes = OrigenesDatosSistema();
    if (origenes.isEmpty())
        return {};
    // The dialog's texts, or the built-in ones without it.
    const auto* marco = qobject_cast<const FrmOpciones2*>(dueño);
    // Text numbers start at 1 and the built-in list at 0, hence n - 1: text 1 is element 0.
    // value() yields an empty string for a number beyond the list.
    const auto texto = [marco](int n) { return marco ? marco->Consts(n) : TextosOpcionesOriginales().value(n - 1); };
    Peticion p;
    p.tipo = TipoPeticion::Lista;
    p.titulo = texto(TextoOpc::TituloElegirDSN);
    p.mensaje = texto(TextoOpc::OrigenesDelSistema);
    p.opciones = origenes;
    p.valor = actual;
    p.dueño = dueño;
    const QVariant r = Pregunta(p);
    // A null answer becomes -1, and the range check below turns it into "". With three sources, 2
    // gives the third name, while -1 or 3 gives "".
    const int i = r.isNull() ? -1 : r.toInt();
    return i >= 0 && i < origenes.size() ? origenes[i] : QString();
}

// ---- the data source Velmora Tutor opens ----

HojaOrigenDatos::HojaOrigenDatos(FrmOpciones2& marco) : HojaOpciones(marco, 11)
{
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Tipo de origen de datos empleado:"), this), 0, 0, 1, 3);
    // Row 0 holds the heading, so the shared block starts at 1 and returns 7. The test button goes
    // to 7, the restart notice to 8, and the empty row 9 takes the spare height.
    int fila = ConstruyeControles(c, this, g, 1, QString());
    g->addWidget(c.cmdProbar, fila++, 0, 1, 3, Qt::AlignLeft);
    auto* aviso = new QLabel(
        QStringLiteral("Para que los cambios de esta página surtan efecto deberá reiniciar Velmora Tutor."), this);
    aviso->setObjectName(QStringLiteral("lblAvisoReinicio"));
    aviso->setWordWrap(true);
    g->addWidget(aviso, fila++, 0, 1, 3);
    g->setRowStretch(fila, 1);
    // The middle column takes the spare width, so the text boxes grow while labels and browse
    // buttons keep their size.
    g->setColumnStretch(1, 1);

    // Any edit makes the last test worthless. The guard is needed because setText in Carga fires
    // textChanged just as typing does, and loading would otherwise count as an edit.
    const auto cambia = [this] {
        if (!cargando_)
            probado_ = false;
    };
    // A switch fires toggled on both buttons, once for the one going off and once for the one
    // coming on. Acting only on the latter does the work once, when the new choice is already in
    // place.
    connect(c.optMDB, &QRadioButton::toggled, this, [this, cambia](bool si) {
        if (si) {
            Habilita();
            cambia();
        }
    });
    connect(c.optODBC, &QRadioButton::toggled, this, [this, cambia](bool si) {
        if (si) {
            Habilita();
            cambia();
        }
    });
    for (QLineEdit* t : {c.txtFile, c.txtDSN, c.txtParams})
        connect(t, &QLineEdit::textChanged, this, cambia);
    // activated fires when the user picks an entry, not when setCurrentIndex is called, so code
    // that changes the position does not clear the mark by itself.
    connect(c.cmbDSNType, &QComboBox::activated, this, cambia);
    connect(c.cmdSelFile, &QPushButton::clicked, this, [this] { EligeArchivo(); });
    connect(c.cmdSelDSN, &QPushButton::clicked, this, [this] {
        // The dialog is passed as owner so that EligeDSN can recognise it and take its texts
        // instead of the built-in ones.
        const QString dsn = EligeDSN(&Marco(), c.txtDSN->text());
        if (!dsn.isEmpty())
            c.txtDSN->setText(dsn);
        c.txtDSN->setFocus();
    });
    connect(c.cmdProbar, &QPushButton::clicked, this, [this] { Prueba(); });
    // Gives the pair a choice before any settings are loaded. cargando_ is still false, so the
    // handler leaves probado_ false here; Carga sets it to true once the stored source is in the
    // controls.
    c.optMDB->setChecked(true);
    Habilita();
}

// Only enables or disables: the other kind's boxes keep their text, so switching there and back
// loses nothing.
void HojaOrigenDatos::Habilita()
{
    ParadaDeOpcion(c);
    const bool odbc = c.optODBC->isChecked();
    c.txtFile->setEnabled(!odbc);
    c.cmdSelFile->setEnabled(!odbc);
    for (QWidget* w : std::initializer_list<QWidget*>{c.txtDSN, c.cmdSelDSN, c.cmbDSNType, c.txtParams})
        w->setEnabled(odbc);
}

void HojaOrigenDatos::Carga()
{
    // The settings, which may name a source other than the one in use.
    const ValoresOpciones& o = OpcionesAlReiniciar();
    // Must be raised before the first setter and dropped after the last; otherwise a stored source
    // would look edited.
    cargando_ = true;
    (o.UseODBC ? c.optODBC : c.optMDB)->setChecked(true);
    // Called outright because setChecked emits nothing when the option is already on, as when a
    // file source is loaded over the constructor's choice.
    Habilita();
    c.txtFile->setText(o.BDFile);
    c.txtDSN->setText(o.BDDSN);
    // With a file in use the stored ODBC kind may be replaced by a proposal: a stored 1 shows as
    // 2, MariaDB/MySQL. With ODBC in use a stored 1 stays 1. The result is kept for Pagina to fall
    // back on.
    tipoGuardado_ = TipoPropuesto(o.UseODBC, o.BDDSNType);
    c.cmbDSNType->setCurrentIndex(PosicionDeTipo(tipoGuardado_));
    c.txtParams->setText(o.BDParams);
    cargando_ = false;
    // The stored source counts as tested, so OK on an untouched page asks nothing.
    probado_ = true;
}

OrigenPagina HojaOrigenDatos::Pagina() const
{
    return PaginaDe(c, tipoGuardado_);
}

void HojaOrigenDatos::EligeArchivo()
{
    EligeArchivoBD(c.txtFile, Texto(TextoOpc::TituloSeleccionarBD), &Marco());
}

void HojaOrigenDatos::Prueba()
{
    // Filled by position, so the order matters: success, file failure and its hint, ODBC failure
    // and its hint, the word for error, the refused name.
    const TextosPrueba t{Texto(TextoOpc::PruebaCorrecta), Texto(TextoOpc::FalloArchivo), Texto(TextoOpc::PistaArchivo),
                         Texto(TextoOpc::FalloODBC),      Texto(TextoOpc::PistaODBC),    Texto(TextoOpc::PalabraError),
                         Texto(TextoOpc::DSNNoValido)};
    // Assigned rather than only set, so a failed test also wipes out an earlier good one.
    probado_ = ProbarYAvisar(Pagina(), Texto(TextoOpc::TituloProbar), t, false, &Marco());
}

// An ODBC name that is not valid is refused outright, before any question; an untested one passes
// only if the user agrees. A file source goes through untested without a question.
bool HojaOrigenDatos::Valida()
{
    const OrigenPagina p = Pagina();
    if (p.odbc && !NombreDSNValido(p.dsn)) {
        Rechaza(Texto(TextoOpc::DSNNoValido), c.txtDSN);
        return false;
    }
    if (p.odbc && !probado_ && !PreguntaNoProbado(*this, TextoOpc::NoProbado))
        return false;
    // No restart notice in the configuration program, since Aplica hands it a changed source at
    // once.
    if (Marco().Programa() == ProgramaOpciones::Configurar)
        return true;
    const ValoresOpciones& o = Opciones();
    const ValoresOpciones& g = OpcionesAlReiniciar();
    const OrigenPagina enUso{o.UseODBC, o.BDFile, o.BDDSN, o.BDParams, o.BDDSNType};
    const OrigenPagina guardado{g.UseODBC, g.BDFile, g.BDDSN, g.BDParams, g.BDDSNType};
    // The notice needs a difference from both the stored source and the one in use. With A open
    // and B stored by an earlier change, going back to A needs no restart, and keeping B would
    // only repeat the notice.
    if (OrigenCambiado(guardado, p) && OrigenCambiado(enUso, p)) {
        Marco().MuestraHoja(Indice(), false);
        const QString titulo = TituloAplicacion();
        MsgBoxPlus(Texto(TextoOpc::Reiniciar, titulo), Texto(TextoOpc::ReiniciarExtendido, titulo),
                   EstiloMsg::Informacion, Marco().windowTitle(), &Marco());
    }
    return true;
}

void HojaOrigenDatos::Aplica()
{
    // The tutor goes on with the database it has open; the configuration
    // program opens one only for a backup, and takes the new one at once.
    const OrigenPagina p = Pagina();
    ValoresOpciones& g = OpcionesAlReiniciar();
    const OrigenPagina guardado{g.UseODBC, g.BDFile, g.BDDSN, g.BDParams, g.BDDSNType};
    // Has to be worked out before the writes below, which may go to the very values it compares
    // with.
    const bool cambiado = OrigenCambiado(guardado, p);
    // Chooses the target once: the values in use when the configuration program changes the
    // source, the ones for the next start in all other cases. In the tutor the source in use is
    // thus left alone here.
    ValoresOpciones& o = Marco().Programa() == ProgramaOpciones::Configurar && cambiado ? Opciones() : g;
    o.UseODBC = p.odbc;
    // Only the chosen kind's fields are written. Changing from a file to ODBC keeps the stored
    // file name for a later return, and a kind merely proposed beside a file source is not saved.
    if (p.odbc) {
        o.BDDSN = p.dsn;
        o.BDDSNType = p.tipo;
        o.BDParams = p.params;
    } else {
        o.BDFile = p.archivo;
    }
}

// ---- the classroom program's source and folders ----

namespace {
// One folder row of the classroom page: its label, the object names of box and button, its ini key
// and the numbers of its dialog texts.
struct FilaAula {
    const char16_t* etiqueta;
    const char* caja;
    const char* boton;
    const char16_t* clave;
    int titulo; // entries of the message table; 0 for the videos' fixed texts
    int instrucciones;
};
// The position here is also the index into txtRuta and cmdSelRuta, and the loops run to a fixed 3.
// A further row means enlarging both arrays and the loops too.
const FilaAula kFilasAula[] = {
    {u"&Imágenes:", "txtAulaImagesPath", "cmdSelAulaImagesPath", u"ImagesPath", TextoOpc::AulaTituloCarpetaImagenes,
     TextoOpc::AulaElijaCarpetaImagenes},
    {u"&Libros:", "txtAulaBooksPath", "cmdSelAulaBooksPath", u"BooksPath", TextoOpc::AulaTituloCarpetaLibros,
     TextoOpc::AulaElijaCarpetaLibros},
    {u"&Vídeos:", "txtAulaVidsPath", "cmdSelAulaVidsPath", u"VidsPath", 0, 0},
};

// Entries of the message table count from 1, which leaves 0 free to mean "no entry". The result
// serves as the button's help text and as the title of the folder dialog.
QString TituloAula(const HojaOpciones& h, int fila)
{
    const int n = kFilasAula[fila].titulo;
    return n == 0 ? QStringLiteral("Carpeta de vídeos") : h.Texto(n);
}

QString InstruccionesAula(const HojaOpciones& h, int fila)
{
    const int n = kFilasAula[fila].instrucciones;
    return n == 0 ? QStringLiteral("Seleccione la carpeta de vídeos.") : h.Texto(n);
}
} // namespace

HojaOrigenAula::HojaOrigenAula(FrmOpciones2& marco) : HojaOpciones(marco, 13)
{
    auto* g = new QGridLayout(this);
    chkRemoteConfig = new QCheckBox(QStringLiteral("&Emplear el siguiente origen de datos en Velmora Aula:"), this);
    chkRemoteConfig->setObjectName(QStringLiteral("chkRemoteConfig"));
    g->addWidget(chkRemoteConfig, 0, 0, 1, 3);
    // The check box has row 0 and the shared block rows 1 to 6. The folders follow in 7 to 9, the
    // test button in 10, and the stretch row is 11.
    int fila = ConstruyeControles(c, this, g, 1, QStringLiteral("Aula"));
    for (int i = 0; i < 3; ++i) {
        const FilaAula& f = kFilasAula[i];
        auto* et = new QLabel(QString::fromUtf16(f.etiqueta), this);
        txtRuta[i] = Caja(this, QString::fromLatin1(f.caja));
        et->setBuddy(txtRuta[i]);
        cmdSelRuta[i] = Boton(this, f.boton, QStringLiteral("..."), TituloAula(*this, i));
        g->addWidget(et, fila, 0);
        g->addWidget(txtRuta[i], fila, 1);
        g->addWidget(cmdSelRuta[i], fila++, 2);
        // i is captured by value because the click comes long after the loop has ended. A new
        // folder does not call cambia: the folders are no part of the source being tested.
        connect(cmdSelRuta[i], &QPushButton::clicked, this, [this, i] {
            const QString elegida = FrmPideArchivoCarpeta::MostrarDir(txtRuta[i]->text(), InstruccionesAula(*this, i),
                                                                      TituloAula(*this, i));
            if (!elegida.isEmpty())
                txtRuta[i]->setText(elegida);
            txtRuta[i]->setFocus();
        });
    }
    g->addWidget(c.cmdProbar, fila++, 0, 1, 3, Qt::AlignLeft);
    g->setRowStretch(fila, 1);
    g->setColumnStretch(1, 1);

    const auto cambia = [this] {
        if (!cargando_)
            probado_ = false;
    };
    // The box also clears the mark. Ticking it over a stored ODBC source nobody touched therefore
    // makes Valida ask, as that source has not been tried in this session.
    connect(chkRemoteConfig, &QCheckBox::toggled, this, [this, cambia] {
        Habilita();
        cambia();
    });
    connect(c.optMDB, &QRadioButton::toggled, this, [this, cambia](bool si) {
        if (si) {
            Habilita();
            cambia();
        }
    });
    connect(c.optODBC, &QRadioButton::toggled, this, [this, cambia](bool si) {
        if (si) {
            Habilita();
            cambia();
        }
    });
    for (QLineEdit* t : {c.txtFile, c.txtDSN, c.txtParams})
        connect(t, &QLineEdit::textChanged, this, cambia);
    connect(c.cmbDSNType, &QComboBox::activated, this, cambia);
    connect(c.cmdSelFile, &QPushButton::clicked, this,
            [this] { EligeArchivoBD(c.txtFile, Texto(TextoOpc::AulaTituloSeleccionarBD), &Marco()); });
    connect(c.cmdSelDSN, &QPushButton::clicked, this, [this] {
        const QString dsn = EligeDSN(&Marco(), c.txtDSN->text());
        if (!dsn.isEmpty())
            c.txtDSN->setText(dsn);
        c.txtDSN->setFocus();
    });
    connect(c.cmdProbar, &QPushButton::clicked, this, [this] { Prueba(); });
    c.optMDB->setChecked(true);
    Habilita();
}

// The check box governs the options, their boxes and the test button, but not the folder rows,
// which stay editable. A disabled option keeps its checked state, so an unticked page still knows
// which kind is stored.
void HojaOrigenAula::Habilita()
{
    ParadaDeOpcion(c);
    const bool activo = chkRemoteConfig->isChecked();
    const bool odbc = c.optODBC->isChecked();
    c.optMDB->setEnabled(activo);
    c.optODBC->setEnabled(activo);
    c.txtFile->setEnabled(activo && !odbc);
    c.cmdSelFile->setEnabled(activo && !odbc);
    for (QWidget* w : std::initializer_list<QWidget*>{c.txtDSN, c.cmdSelDSN, c.cmbDSNType, c.txtParams})
        w->setEnabled(activo && odbc);
    c.cmdProbar->setEnabled(activo);
}

void HojaOrigenAula::Carga()
{
    cargando_ = true;
    // Only "-1", once trimmed, ticks the box; an empty value or "1" leaves it clear.
    chkRemoteConfig->setChecked(IniFilePlus::ReadIniValue(kAulaBD, QStringLiteral("RemoteConfig")).trimmed()
                                == QLatin1String("-1"));
    // Here the rule runs the other way: empty or "0" means a file, and anything else, "1"
    // included, means ODBC.
    const QString usa = IniFilePlus::ReadIniValue(kAulaBD, QStringLiteral("UseODBC")).trimmed();
    (usa.isEmpty() || usa == QLatin1String("0") ? c.optMDB : c.optODBC)->setChecked(true);
    c.txtFile->setText(IniFilePlus::ReadIniValue(kAulaBD, QStringLiteral("BDFile")));
    c.txtDSN->setText(IniFilePlus::ReadIniValue(kAulaBD, QStringLiteral("BDDSN")));
    // Reads the option button, so it has to come after the line that sets it. Text that is no
    // number, or none at all, gives kind 0.
    tipoGuardado_ = TipoPropuesto(c.optODBC->isChecked(),
                                  IniFilePlus::ReadIniValue(kAulaBD, QStringLiteral("BDDSNType")).trimmed().toInt());
    c.cmbDSNType->setCurrentIndex(PosicionDeTipo(tipoGuardado_));
    c.txtParams->setText(IniFilePlus::ReadIniValue(kAulaBD, QStringLiteral("BDParams")));
    const QString base = CarpetaOpciones();
    for (int i = 0; i < 3; ++i) {
        const QString v = IniFilePlus::ReadIniValue(kAulaDirs, QString::fromUtf16(kFilasAula[i].clave));
        // A relative folder is shown in full, "img" as the options folder plus "/img". An empty
        // value stays empty instead of turning into the options folder itself.
        txtRuta[i]->setText(v.isEmpty() ? QString() : RutaAbsoluta(v, base));
    }
    // Neither setter above emits toggled if its control already had that state, so the enabling is
    // done once more by hand.
    Habilita();
    cargando_ = false;
    probado_ = true;
}

OrigenPagina HojaOrigenAula::Pagina() const
{
    return PaginaDe(c, tipoGuardado_);
}

void HojaOrigenAula::Prueba()
{
    const TextosPrueba t{Texto(TextoOpc::AulaPruebaCorrecta), Texto(TextoOpc::AulaFalloArchivo),
                         Texto(TextoOpc::AulaPistaArchivo),   Texto(TextoOpc::AulaFalloODBC),
                         Texto(TextoOpc::AulaPistaODBC),      Texto(TextoOpc::PalabraError),
                         Texto(TextoOpc::AulaDSNNoValido)};
    // The true asks for the blank before the error number in a file failure; the main page passes
    // false.
    probado_ = ProbarYAvisar(Pagina(), Texto(TextoOpc::AulaTituloProbar), t, true, &Marco());
}

// With the box unticked or a file chosen nothing is checked or asked. Otherwise the name is
// checked first, and the question comes only if the source is untested.
bool HojaOrigenAula::Valida()
{
    if (!chkRemoteConfig->isChecked() || !c.optODBC->isChecked())
        return true;
    if (!NombreDSNValido(c.txtDSN->text())) {
        Rechaza(Texto(TextoOpc::AulaDSNNoValido), c.txtDSN);
        return false;
    }
    return probado_ || PreguntaNoProbado(*this, TextoOpc::AulaNoProbado);
}

void HojaOrigenAula::Aplica()
{
    bool cambiada = false;
    // Looks through all descendants, since one changed control is enough to write the page. With
    // none changed the ini is left as it is, relative folder paths included.
    for (const QWidget* w : findChildren<QWidget*>())
        cambiada |= Cambiado(w);
    if (!cambiada)
        return;
    const auto escribe = [](const QString& s, const char16_t* k, const QString& v) {
        IniFilePlus::WriteIniValue(s, QString::fromUtf16(k), v);
    };
    const OrigenPagina p = Pagina();
    // Written as "-1" and "0", the forms Carga reads back. The source below is saved even with the
    // box unticked, so it is there when the box is ticked again.
    escribe(kAulaBD, u"RemoteConfig", chkRemoteConfig->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    escribe(kAulaBD, u"UseODBC", p.odbc ? QStringLiteral("-1") : QStringLiteral("0"));
    // The keys of the kind not chosen keep their old values in the ini.
    if (p.odbc) {
        escribe(kAulaBD, u"BDDSN", p.dsn);
        escribe(kAulaBD, u"BDDSNType", QString::number(p.tipo));
        escribe(kAulaBD, u"BDParams", p.params);
    } else {
        escribe(kAulaBD, u"BDFile", p.archivo);
    }
    // Saved as the boxes show them, so a folder loaded as "img" goes back as an absolute path.
    for (int i = 0; i < 3; ++i)
        escribe(kAulaDirs, kFilasAula[i].clave, txtRuta[i]->text());
}
