/*
 * Two option pages that edit the program's shared ValoresOpciones: one for folders and files, one
 * for the creator's contact details. Carga copies the values into the controls and Aplica puts the
 * changed ones back into the object that Opciones() returns. The paths page is driven by a table
 * whose row number also picks the text box, the button and the option field. The creator page ties
 * the country to the chosen province, and its Valida runs the fields through ValidaCreador.
 */
#include "options/HojasCarpetas.h"

#include "options/LogicaOpciones.h"
#include "options/TextosOpciones.h"
#include "options/frmOpciones2.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/FileFunction.h"
#include "shell/Opciones.h"
#include "ui/FuncionesVentanas.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One row of the paths page: its label, the object names of its box and button, and what the
// selection dialog is given.
struct FilaCarpeta {
    const char16_t* etiqueta;
    const char* caja;
    const char* boton;
    int titulo; // entries of the message table; 0 for the videos' fixed texts
    int instrucciones; // 0 for a file
    const char16_t* filtro; // file patterns; "" for a folder
};

// The row order is shared with Valor, kFilaVideos, kFilaEditor and the rows 0 to 2 that Carga
// treats as media folders. Moving or adding a row means changing all of these, and the loops that
// count to five.
const FilaCarpeta kFilas[] = {
    {u"Carpeta de &imágenes:", "txtImagesPath", "cmdSelImagesPath", TextoOpc::TituloCarpetaImagenes,
     TextoOpc::ElijaCarpetaImagenes, u""},
    {u"Carpeta de &libros:", "txtBooksPath", "cmdSelBooksPath", TextoOpc::TituloCarpetaLibros,
     TextoOpc::ElijaCarpetaLibros, u""},
    {u"Carpeta de &vídeos:", "txtVidsPath", "cmdSelVidsPath", 0, 0, u""},
    {u"Ruta de la &base de datos de Rondaxo (opcional):", "txtRondaxoBDFile", "cmdSelRondaxoBDFile",
     TextoOpc::TituloRondaxo, 0, u"*.mdb;*"},
    {u"Aplicación de &edición de imágenes:", "txtImageEditorPath", "cmdSelImageEditorPath",
     TextoOpc::TituloEditorImagenes, 0, u"*"},
};
constexpr int kFilaVideos = 2;
constexpr int kFilaEditor = 4;

// Gives a pointer into the object passed, valid only as long as that object lives. The row isn't
// checked, so it must be 0 to 4.
QString* Valor(ValoresOpciones& o, int fila)
{
    QString* valores[] = {&o.ImagesPath, &o.BooksPath, &o.VidsPath, &o.RondaxoBDFile, &o.ImageEditorPath};
    return valores[fila];
}

QLineEdit* Caja(QWidget* padre, const char* nombre, int maximo)
{
    auto* t = new QLineEdit(padre);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setMaxLength(maximo);
    return t;
}
} // namespace

HojaCarpetas::HojaCarpetas(FrmOpciones2& marco) : HojaOpciones(marco, 0)
{
    auto* g = new QGridLayout(this);
    for (int i = 0; i < 5; ++i) {
        const FilaCarpeta& f = kFilas[i];
        auto* etiqueta = new QLabel(QString::fromUtf16(f.etiqueta), this);
        txtRuta[i] = new QLineEdit(this);
        txtRuta[i]->setObjectName(QString::fromLatin1(f.caja));
        etiqueta->setBuddy(txtRuta[i]);
        cmdSel[i] = new QPushButton(QStringLiteral("..."), this);
        cmdSel[i]->setObjectName(QString::fromLatin1(f.boton));
        cmdSel[i]->setToolTip(Titulo(i));
        cmdSel[i]->setFixedWidth(28);
        // Each entry takes two grid rows, the label above its box and button. The last one, i = 4,
        // uses rows 8 and 9, which is why the notice goes in row 10 and the stretch in row 11.
        g->addWidget(etiqueta, i * 2, 0, 1, 2);
        g->addWidget(txtRuta[i], i * 2 + 1, 0);
        g->addWidget(cmdSel[i], i * 2 + 1, 1);
        connect(cmdSel[i], &QPushButton::clicked, this, [this, i] { Elige(i); });
    }
    // The media folders are taken at the tutor's next start only.
    auto* aviso = new QLabel(QStringLiteral("Para que los cambios de las carpetas de imágenes, libros y vídeos surtan "
                                            "efecto deberá reiniciar Velmora Tutor."),
                             this);
    aviso->setObjectName(QStringLiteral("lblAvisoReinicioCarpetas"));
    aviso->setWordWrap(true);
    g->addWidget(aviso, 10, 0, 1, 2);
    g->setRowStretch(11, 1);
}

void HojaCarpetas::Carga()
{
    // The media folders as the settings have them, which another program may
    // have changed since this one started.
    ValoresOpciones o = Opciones();
    // Here o is a copy, so putting the restart values of images, books and videos into it changes
    // what is shown but not the options in use.
    for (int i : {0, 1, 2})
        *Valor(o, i) = *Valor(OpcionesAlReiniciar(), i);
    for (int i = 0; i < 5; ++i)
        txtRuta[i]->setText(*Valor(o, i));
}

// The videos row has no entry in the message table, so its title is fixed here; looking up its 0
// would not give one. The constructor uses this for the tooltips too.
QString HojaCarpetas::Titulo(int fila) const
{
    if (fila == kFilaVideos)
        return QStringLiteral("Carpeta de vídeos");
    return Texto(kFilas[fila].titulo);
}

// Rows that choose a file have no instructions and give an empty text.
QString HojaCarpetas::Instrucciones(int fila) const
{
    if (fila == kFilaVideos)
        return QStringLiteral("Seleccione la carpeta de vídeos.");
    return kFilas[fila].instrucciones == 0 ? QString() : Texto(kFilas[fila].instrucciones);
}

// Puts the chosen path in the box and nothing else; it reaches the options in Aplica. An empty
// answer keeps the path already there, and the focus returns to the box in either case.
void HojaCarpetas::Elige(int fila)
{
    QString titulo = Titulo(fila);
    const QString elegida = FrmPideArchivoCarpeta::Mostrar(txtRuta[fila]->text(), Instrucciones(fila), titulo,
                                                           QString::fromUtf16(kFilas[fila].filtro), {}, false,
                                                           &Marco());
    if (!elegida.isEmpty())
        txtRuta[fila]->setText(elegida);
    txtRuta[fila]->setFocus();
}

void HojaCarpetas::Aplica()
{
    ValoresOpciones& o = Opciones();
    // A relative folder or file is taken against the settings folder, as the
    // program reads it at start, and held in full; the editor may be a bare
    // program name found on the search path, so it stays as typed. What was
    // not touched is not written.
    for (int i = 0; i < 5; ++i) {
        if (!Cambiado(txtRuta[i]))
            continue;
        QString t = txtRuta[i]->text();
        // A blank path is left out of the conversion, as otherwise clearing the box could turn
        // into a folder name instead of removing the value.
        if (i != kFilaEditor && !t.trimmed().isEmpty()) {
            t = RutaAbsoluta(t, CarpetaOpciones());
            // The box is updated too, so it shows the same full path that is stored.
            txtRuta[i]->setText(t);
        }
        *Valor(o, i) = t;
    }
}

HojaCreador::HojaCreador(FrmOpciones2& marco) : HojaOpciones(marco, 4)
{
    auto* g = new QGridLayout(this);
    txtCreNombre = Caja(this, "txtCreNombre", 40);
    txtCreDir = Caja(this, "txtCreDir", 40);
    txtCrePob = Caja(this, "txtCrePob", 20);
    txtCreCP = Caja(this, "txtCreCP", 5);
    cmbCreProv = new QComboBox(this);
    cmbCreProv->setObjectName(QStringLiteral("cmbCreProv"));
    txtCrePais = Caja(this, "txtCrePais", 20);
    txtCreTlf = Caja(this, "txtCreTlf", 20);
    txtCreFax = Caja(this, "txtCreFax", 20);
    txtCreWeb = Caja(this, "txtCreWeb", 40);
    txtCreEmail = Caja(this, "txtCreEmail", 60);
    // Pairs each label with its control in screen order. The controls are created above in this
    // same order, which Qt also uses as the default tab order.
    const std::pair<const char16_t*, QWidget*> filas[] = {{u"&Nombre:", txtCreNombre},  {u"&Dirección:", txtCreDir},
                                                          {u"&Población:", txtCrePob},  {u"Cód. p&ostal:", txtCreCP},
                                                          {u"Pro&vincia:", cmbCreProv}, {u"Paí&s:", txtCrePais},
                                                          {u"&Teléfono:", txtCreTlf},   {u"&Fax*:", txtCreFax},
                                                          {u"Sitio &web*:", txtCreWeb}, {u"&E-mail*:", txtCreEmail}};
    int fila = 0;
    for (const auto& [texto, control] : filas) {
        auto* etiqueta = new QLabel(QString::fromUtf16(texto), this);
        etiqueta->setBuddy(control);
        g->addWidget(etiqueta, fila, 0);
        g->addWidget(control, fila, 1);
        ++fila;
    }
    g->addWidget(new QLabel(QStringLiteral("Los campos marcados con un (*) son opcionales."), this), fila, 0, 1, 2);
    g->setRowStretch(fila + 1, 1);
    // This signal also fires while Carga fills and selects the combo, so CambiaProvincia must cope
    // with any index, -1 included.
    connect(cmbCreProv, &QComboBox::currentIndexChanged, this, [this] { CambiaProvincia(); });
}

// Decides by position, not by province number. With no selection or one of the first two entries
// the country can be edited; from index 2 on it is set to España and locked. The order
// OrdenaProvincias gives the list therefore matters.
void HojaCreador::CambiaProvincia()
{
    const int i = cmbCreProv->currentIndex();
    const bool extranjero = i < 2;
    txtCrePais->setEnabled(extranjero);
    if (!extranjero)
        txtCrePais->setText(QStringLiteral("España"));
}

void HojaCreador::Carga()
{
    const ValoresOpciones& o = Opciones();
    txtCreNombre->setText(o.Nombre);
    txtCreDir->setText(o.Dir);
    txtCrePob->setText(o.Pob);
    // A postcode is five digits, its leading zero kept; none is shown empty.
    txtCreCP->setText(o.CP <= 0 ? QString() : QStringLiteral("%1").arg(o.CP, 5, 10, QLatin1Char('0')));
    std::vector<Provincia> provincias;
    const bool leidas = LeeProvincias(UneRuta(CarpetaPrograma(), QStringLiteral("Provincias.ini")), provincias);
    // Sorting has to come before the combo is filled, because CambiaProvincia depends on the
    // positions.
    OrdenaProvincias(provincias);
    cmbCreProv->clear();
    for (const Provincia& p : provincias)
        cmbCreProv->addItem(p.nombre, p.numero);
    if (!leidas)
        Mensaje(Texto(TextoOpc::ProvinciasDañado), EstiloMsg::Informacion, Texto(TextoOpc::TituloArchivoDañado));
    // Adding to an empty combo selects its first entry, so the selection is cleared before the
    // stored province is looked up.
    cmbCreProv->setCurrentIndex(-1);
    // The stored country goes in before the province is selected, so that a province from index 2
    // on can still replace it with España.
    txtCrePais->setText(o.Pais);
    SeleccionaItemDataCombo(cmbCreProv, o.Prov);
    // Called directly because the combo sends no signal when its index stays the same, and the
    // country box must match the selection even then.
    CambiaProvincia();
    txtCreTlf->setText(o.Tlf);
    txtCreFax->setText(o.Fax);
    txtCreWeb->setText(o.Web);
    txtCreEmail->setText(o.Email);
}

bool HojaCreador::Valida()
{
    CamposCreador d{txtCreNombre->text(), txtCreDir->text(), txtCrePob->text(),         txtCreCP->text(),
                    txtCrePais->text(),   txtCreTlf->text(), cmbCreProv->currentIndex()};
    const FalloHoja f = ValidaCreador(d);
    // The country in d is put back into the box whether or not the check passed, so the page shows
    // the value that was judged.
    txtCrePais->setText(d.pais);
    if (!f)
        return true;
    // Indexed by the fault's control number. The order differs from the screen, with province and
    // country ahead of the postcode, and must follow the numbering of ValidaCreador.
    QWidget* controles[] = {txtCreNombre, txtCreDir, txtCrePob, cmbCreProv, txtCrePais, txtCreCP, txtCreTlf};
    return Rechaza(Texto(f.texto), controles[f.control]);
}

void HojaCreador::Aplica()
{
    ValoresOpciones& o = Opciones();
    TomaSiCambio(o.Nombre, txtCreNombre);
    TomaSiCambio(o.Dir, txtCreDir);
    TomaSiCambio(o.Pob, txtCrePob);
    // The postcode is held as a number, so 08001 becomes 8001 and Carga pads it back to five
    // digits.
    if (Cambiado(txtCreCP))
        o.CP = EnteroDeCaja(txtCreCP->text());
    TomaSiCambio(o.Pais, txtCrePais);
    TomaSiCambio(o.Tlf, txtCreTlf);
    TomaSiCambio(o.Fax, txtCreFax);
    TomaSiCambio(o.Web, txtCreWeb);
    TomaSiCambio(o.Email, txtCreEmail);
    // Without a selection currentData is invalid and would convert to 0, so the stored province is
    // kept instead.
    if (cmbCreProv->currentIndex() >= 0 && Cambiado(cmbCreProv))
        o.Prov = cmbCreProv->currentData().toInt();
}
