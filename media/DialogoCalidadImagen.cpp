/*
 * Lets the user pick a quality and one of four sizes for a picture, shows the encoded result and
 * saves it with the same settings. A move of the bar or a click on a size goes to PidePrevia,
 * which queues one Previsualiza; this scales Fuente() through PictureAlTamaño, encodes it at the
 * bar's value and hands the decoded image to MuestraPrevia. GuardaEn takes the same scaled picture
 * and value. The sizes are kept in the captions of the options, so PonTitulos has to write these
 * before a chosen size is read.
 */
#include "media/DialogoCalidadImagen.h"

#include "media/ImportacionImagen.h"
#include "media/Medidas.h"
#include "media/Cursor.h"
#include "shell/AvisosSesion.h"
#include "shell/Opciones.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

using Medios::Px;

DialogoCalidadImagen::DialogoCalidadImagen(QWidget* dueño) : QDialog(dueño)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    frame1_ = new QGroupBox(QStringLiteral("Calidad"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* menor = new QLabel(QStringLiteral("Más pequeño"), frame1_);
    auto* mayor = new QLabel(QStringLiteral("Mayor calidad"), frame1_);
    scCalidad_ = new QScrollBar(Qt::Horizontal, frame1_);
    scCalidad_->setObjectName(QStringLiteral("scCalidad"));
    scCalidad_->setRange(10, 90);
    scCalidad_->setPageStep(5);
    scCalidad_->setValue(60);
    auto* indice = new QLabel(QStringLiteral("Índice:"), frame1_);
    lblCalidad_ = new QLabel(QStringLiteral("60"), frame1_);
    lblCalidad_->setObjectName(QStringLiteral("lblCalidad"));
    auto* tam = new QLabel(QStringLiteral("Tamaño:"), frame1_);
    lblTamaño_ = new QLabel(QStringLiteral("0 Kb"), frame1_);
    lblTamaño_->setObjectName(QStringLiteral("lblTamaño"));
    frame1_->setFixedSize(Px(4200), Px(1300));
    menor->move(Px(120), Px(280));
    mayor->move(Px(2900), Px(280));
    scCalidad_->setGeometry(Px(120), Px(520), Px(3960), Px(255));
    indice->move(Px(120), Px(900));
    lblCalidad_->setGeometry(Px(720), Px(900), Px(600), Px(255));
    tam->move(Px(1800), Px(900));
    lblTamaño_->setGeometry(Px(2500), Px(900), Px(1500), Px(255));

    frame2_ = new QGroupBox(QStringLiteral("Tamaño"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setFixedSize(Px(2600), Px(1300));
    // Each size answers the key of its first letter.
    const char* nombres[] = {"&Original", "&Pequeño", "&Mediano", "&Grande"};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(nombres[i]), frame2_);
        o->setObjectName(QStringLiteral("optTamaño(%1)").arg(i));
        o->setGeometry(Px(120), Px(240 + 250 * i), Px(2400), Px(250));
        optTamaño_[std::size_t(i)] = o;
        // clicked comes from a click and not from setChecked, so the selections made in PonTitulos
        // ask for no preview.
        connect(o, &QRadioButton::clicked, this, [this] { PidePrevia(); });
    }
    optTamaño_[0]->setChecked(true);

    cmdImportar_ = new QPushButton(QStringLiteral("&Importar"), this);
    cmdImportar_->setObjectName(QStringLiteral("cmdImportar"));
    cmdImportar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setAutoDefault(false);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the value 60 is set, so building the dialog queues no preview.
    connect(scCalidad_, &QScrollBar::valueChanged, this, [this](int v) {
        lblCalidad_->setText(QString::number(v));
        PidePrevia();
    });
}

int DialogoCalidadImagen::OpcionElegida() const
{
    for (int i = 0; i < 4; ++i)
        if (optTamaño_[std::size_t(i)]->isChecked())
            return i;
    return 0;
}

QSize DialogoCalidadImagen::TamañoElegido() const
{
    // The mnemonic mark is taken out first, as the size is read from the caption's text.
    return Importacion::TamañoDeTitulo(optTamaño_[std::size_t(OpcionElegida())]->text().remove(u'&'));
}

void DialogoCalidadImagen::PidePrevia()
{
    // Several changes in one turn share one call: a bar moving over 61, 62 and 63 gives one
    // preview at 63, because the value is read when the call runs.
    if (pendiente_)
        return;
    pendiente_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct call to Previsualiza in between has cleared the flag and made this one
        // needless.
        if (pendiente_)
            Previsualiza();
    });
}

QImage DialogoCalidadImagen::PictureAlTamaño() const
{
    return Importacion::AlTamaño(Fuente(), TamañoElegido(), Opciones().ImageResample);
}

void DialogoCalidadImagen::Previsualiza()
{
    // Cleared before the early returns; left set, it would make PidePrevia ignore later requests.
    pendiente_ = false;
    const QImage fuente = Fuente();
    if (fuente.isNull())
        return;
    Medios::RelojDeArena reloj;
    const auto v = Importacion::Previsualiza(PictureAlTamaño(), scCalidad_->value());
    // Too small a buffer or a failed decoding keeps what was shown.
    if (!v)
        return;
    previa_ = v->imagen;
    MuestraPrevia(previa_);
    lblTamaño_->setText(Importacion::TextoKb(v->bytes));
}

void DialogoCalidadImagen::PonTitulos(QSize original, const std::array<QString, 4>& inicios, bool elseOriginal)
{
    const auto t = Importacion::Tamaños(original);
    for (int i = 0; i < 4; ++i)
        optTamaño_[std::size_t(i)]->setText(u'&'
                                            + Importacion::TituloOpcion(inicios[std::size_t(i)], t[std::size_t(i)]));
    // A picture exactly as wide as the fourth size is not wider; without elseOriginal the current
    // selection then stays.
    if (original.width() > t[3].width())
        optTamaño_[3]->setChecked(true);
    else if (elseOriginal)
        optTamaño_[0]->setChecked(true);
}

bool DialogoCalidadImagen::GuardaEn(const QString& ruta, const QString& mensajeFallo)
{
    QString motivo;
    bool bien;
    {
        // The inner block destroys reloj before the message opens.
        Medios::RelojDeArena reloj;
        bien = Importacion::Guarda(PictureAlTamaño(), scCalidad_->value(), ruta, &motivo);
    }
    if (!bien)
        MensajeDoble(mensajeFallo, motivo, EstiloMsg::Informacion, windowTitle(), this);
    return bien;
}

void DialogoCalidadImagen::Termina(const QString& ruta)
{
    // Both values are set before accept() closes the dialog, so whoever reacts to the closing
    // reads the final ones.
    cancelado_ = false;
    destino_ = ruta;
    accept();
}
