/*
 * Lets the user turn a picture into a JPEG in a given folder, with source and preview side by
 * side. Mostrar packs the two paths into a request; the handler set by RegistraImportarImagen runs
 * the dialog modally and answers with the written path, or a null value on cancel. The constructor
 * reads the source once into fuente_, which Fuente offers to the base dialog, while MuestraPrevia
 * shows the image it is given. Importar asks for a free name, saves and closes; a failure at
 * either step leaves the dialog open.
 */
#include "media/frmImportarImagen.h"

#include "media/ImportacionImagen.h"
#include "media/Medidas.h"
#include "media/frmMostrarImagen.h"
#include "platform/Avisos.h"
#include "runtime/FileFunction.h"
#include "shell/AvisosSesion.h"
#include "shell/Globales.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

using Medios::Px;

bool frmImportarImagen::Mostrar(const QString& srce, const QString& destPath, QString& dest)
{
    Peticion p;
    p.tipo = TipoPeticion::ImportarImagen;
    p.titulo = QStringLiteral("Importar imagen");
    p.valor = srce;
    p.extra.insert(QStringLiteral("destino"), destPath);
    const QVariant r = Pregunta(p);
    // dest is written only on success, so after a true result it still holds the caller's old
    // value.
    if (r.isNull() || !r.isValid() || r.toString().isEmpty())
        return true;
    dest = r.toString();
    return false;
}

QString FrmImportarImagen::Const(int n) const
{
    return consts_.value(n);
}

FrmImportarImagen::FrmImportarImagen(const QString& srce, const QString& destPath, QWidget* dueño)
    : DialogoCalidadImagen(dueño), srce_(srce), destPath_(destPath)
{
    setObjectName(QStringLiteral("frmImportarImagen"));
    setWindowTitle(QStringLiteral("Importar imagen"));
    // Slot 0 is a filler so that numbering starts at 1: 1 to 3 serve Importar, 4 to 7 are the size
    // captions. Const answers an index past the end with an empty string, so a slip in the
    // numbering shows as missing text.
    consts_ = {QString(),
               QStringLiteral("El archivo %1 ya existe en la carpeta de imágenes. Debe dar un nuevo nombre a la "
                              "imagen para importarla."),
               QStringLiteral("Importar imagen"),
               QStringLiteral("No se pudo guardar la imagen importada. Compruebe que el disco no esté lleno."),
               QStringLiteral("Original"), QStringLiteral("Pequeño"), QStringLiteral("Mediano"),
               QStringLiteral("Grande")};
    ContextoUI::LocalizaConsts(objectName(), consts_);
    auto* l1 = new QLabel(QStringLiteral("Imagen original:"), this);
    l1->move(Px(120), Px(120));
    auto* l2 = new QLabel(QStringLiteral("Vista previa:"), this);
    l2->move(Px(4500), Px(120));
    picture1_ = new QWidget(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(Px(120), Px(400), Px(4200), Px(3150));
    picture1_->setStyleSheet(QStringLiteral("background-color: #808080;"));
    image1_ = new QLabel(picture1_);
    image1_->setObjectName(QStringLiteral("Image1"));
    picture2_ = new QWidget(this);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setGeometry(Px(4500), Px(400), Px(4200), Px(3150));
    picture2_->setStyleSheet(QStringLiteral("background-color: #808080;"));
    image2_ = new QLabel(picture2_);
    image2_->setObjectName(QStringLiteral("Image2"));
    // A plain QLabel has no click signal, so double clicks are caught in eventFilter.
    image1_->installEventFilter(this);
    image2_->installEventFilter(this);
    frame1_->move(Px(120), Px(3700));
    frame2_->move(Px(4500), Px(3700));
    cmdImportar_->setGeometry(Px(7300), Px(3800), Px(1400), Px(375));
    cmdCancelar_->setGeometry(Px(7300), Px(4300), Px(1400), Px(375));
    setFixedSize(Px(8900), Px(5200));
    connect(cmdImportar_, &QPushButton::clicked, this, &FrmImportarImagen::Importar);
    ContextoUI::LocalizaFormulario(this);

    // A null fuente_ is the mark of a failed read; Importar, FuenteLeida and eventFilter test it.
    fuente_ = Importacion::LeeImagen(srce_);
    if (fuente_.isNull()) {
        // Not a picture we can read: say so; only Cancel is left.
        cmdImportar_->setEnabled(false);
        for (QRadioButton* o : optTamaño_)
            o->setEnabled(false);
        scCalidad_->setEnabled(false);
        Mensaje(QStringLiteral("No se pudo cargar la imagen seleccionada. Compruebe que el disco no ha sido "
                                   "retirado de la unidad, y que tiene permisos para acceder a la imagen. Compruebe "
                                   "también que el archivo no está dañado."),
                EstiloMsg::Error, windowTitle());
        return;
    }
    // Must come before Previsualiza, since MuestraPrevia copies the geometry of image1_.
    MuestraImagenAjustada(image1_, picture1_, QPixmap::fromImage(fuente_));
    PonTitulos(fuente_.size(), {Const(4) + QStringLiteral(" ("), Const(5) + QStringLiteral(" ("),
                                Const(6) + QStringLiteral(" ("), Const(7) + QStringLiteral(" (")},
               true);
    Previsualiza();
}

void FrmImportarImagen::MuestraPrevia(const QImage& imagen)
{
    // The preview lies where the source lies, at the same scale.
    image2_->setScaledContents(true);
    // With scaled contents a smaller result is stretched over the source's rectangle: a 400 x 300
    // preview and its 1600 x 1200 source cover the same area, so lost detail shows.
    image2_->setGeometry(image1_->geometry());
    image2_->setPixmap(QPixmap::fromImage(imagen));
}

bool FrmImportarImagen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (o == image1_ && !fuente_.isNull())
            frmMostrarImagen::MostrarPicture(fuente_);
        else if (o == image2_ && !previa_.isNull())
            frmMostrarImagen::MostrarPicture(previa_);
        // The double click is consumed even when there is no image to open.
        return true;
    }
    return DialogoCalidadImagen::eventFilter(o, e);
}

void FrmImportarImagen::Importar()
{
    // Importar is public, so the disabled button alone does not keep it from running without a
    // source.
    if (fuente_.isNull())
        return;
    // The proposed name keeps the source's base name with the new extension: foto.png gives
    // foto.jpg. An empty result ends the import with the dialog still open.
    const auto ruta = Importacion::PideRutaLibre(destPath_, NombreSinExtension(NombreArchivo(srce_)) + QStringLiteral(".jpg"),
                                                 std::nullopt, {}, {Const(1), Const(2)});
    if (!ruta)
        return;
    if (GuardaEn(*ruta, Const(3)))
        Termina(*ruta);
}

void RegistraImportarImagen()
{
    RegistraDialogo(TipoPeticion::ImportarImagen, [](const Peticion& p) -> QVariant {
        FrmImportarImagen f(p.valor, p.extra.value(QStringLiteral("destino")).toString(), DueñoDeAviso(p));
        f.exec();
        // The empty QVariant is what Mostrar reads as cancelled.
        if (f.Cancelado())
            return {};
        return f.Destino();
    });
}
