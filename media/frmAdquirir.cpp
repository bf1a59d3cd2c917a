/*
 * Shows a dialog that takes an image from a scanner or camera and saves it under a free name in
 * the images folder. Mostrar sends a request through Pregunta, and the handler set up by
 * RegistraAdquirir runs the dialog and answers with the path. Inside it, Adquirir picks a device,
 * fetches the image into adquirida_ and unlocks the quality controls, which stay disabled until
 * then. Importar then asks for a name, saves and closes. The base class supplies the size and
 * quality handling and reaches the picture through Fuente and MuestraPrevia.
 */
#include "media/frmAdquirir.h"

#include "media/FuentesImagen.h"
#include "media/ImportacionImagen.h"
#include "media/Medidas.h"
#include "media/frmMostrarImagen.h"
#include "platform/Avisos.h"
#include "shell/AvisosSesion.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"
#include "ui/frmStatus.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QThread>
#include <atomic>
#include <thread>

using Medios::Px;

namespace {
const QString kNinguno = QStringLiteral(
    "No se encontró ningún escáner ni cámara. Compruebe que el dispositivo está conectado y encendido.");
}

// An empty path counts as a cancel, just like a null answer, and in both cases dest keeps the
// value it had.
bool frmAdquirir::Mostrar(QString& dest)
{
    Peticion p;
    p.tipo = TipoPeticion::AdquirirImagen;
    p.titulo = QStringLiteral("Adquirir");
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid() || r.toString().isEmpty())
        return true;
    dest = r.toString();
    return false;
}

FrmAdquirir::FrmAdquirir(QWidget* dueño) : DialogoCalidadImagen(dueño)
{
    setObjectName(QStringLiteral("frmAdquirir"));
    setWindowTitle(QStringLiteral("Adquirir"));
    // Const(n) reads these texts by position, so a new one goes at the end: 1 to 4 label the
    // sizes, 5 to 8 and 10 serve the name prompt, 11 the save error. Positions 0 and 9 are empty
    // but must stay, or the later numbers shift.
    consts_ = {QString(),
               QStringLiteral("Original ("),
               QStringLiteral("Pequeño ("),
               QStringLiteral("Mediano ("),
               QStringLiteral("Grande ("),
               QStringLiteral("Indique un nombre para el archivo en el que se almacenará la imagen adquirida."),
               QStringLiteral("Adquirir imagen"),
               QStringLiteral("Sin título"),
               QStringLiteral("El archivo %1 ya existe en la carpeta de imágenes. Debe dar un nuevo nombre a la "
                              "imagen para importarla."),
               QString(),
               QStringLiteral("Importar imagen"),
               QStringLiteral("No se pudo guardar la imagen adquirida. Compruebe que el disco no esté lleno.")};
    // The object name is passed as the key for the texts, so it has to be set before this call.
    ContextoUI::LocalizaConsts(objectName(), consts_);
    picture1_ = new QWidget(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setGeometry(Px(120), Px(120), Px(6900), Px(3400));
    picture1_->setStyleSheet(QStringLiteral("background-color: #808080;"));
    image1_ = new QLabel(picture1_);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->installEventFilter(this);
    cmdSeleccionar_ = new QPushButton(QStringLiteral("&Seleccionar..."), this);
    cmdSeleccionar_->setObjectName(QStringLiteral("cmdSeleccionar"));
    cmdSeleccionar_->setAutoDefault(false);
    cmdSeleccionar_->setGeometry(Px(7200), Px(120), Px(1500), Px(375));
    cmdAdquirir_ = new QPushButton(QStringLiteral("&Adquirir..."), this);
    cmdAdquirir_->setObjectName(QStringLiteral("cmdAdquirir"));
    cmdAdquirir_->setAutoDefault(false);
    cmdAdquirir_->setGeometry(Px(7200), Px(600), Px(1500), Px(375));
    cmdImportar_->setGeometry(Px(7200), Px(3700), Px(1500), Px(375));
    cmdCancelar_->setGeometry(Px(7200), Px(4200), Px(1500), Px(375));
    frame1_->move(Px(120), Px(3700));
    frame2_->move(Px(4400), Px(3700));
    setFixedSize(Px(8900), Px(5150));
    connect(cmdSeleccionar_, &QPushButton::clicked, this, &FrmAdquirir::Seleccionar);
    connect(cmdAdquirir_, &QPushButton::clicked, this, &FrmAdquirir::Adquirir);
    connect(cmdImportar_, &QPushButton::clicked, this, &FrmAdquirir::Importar);
    ContextoUI::LocalizaFormulario(this);
    PonActivos(false);
}

void FrmAdquirir::PonActivos(bool activos)
{
    scCalidad_->setEnabled(activos);
    cmdImportar_->setEnabled(activos);
    for (QRadioButton* o : optTamaño_)
        o->setEnabled(activos);
}

// The choice travels as a position in the list, not as an id. With three devices and the second
// one remembered, the request carries "1"; an answer of 2 stores the id of the third.
void FrmAdquirir::Seleccionar()
{
    const auto lista = FuenteImagenesActual().Dispositivos();
    if (lista.empty()) {
        Mensaje(kNinguno, EstiloMsg::Informacion, windowTitle());
        return;
    }
    Peticion p;
    p.tipo = TipoPeticion::Lista;
    p.titulo = QStringLiteral("Seleccionar origen");
    p.mensaje = QStringLiteral("Elija el escáner o la cámara de los que adquirir las imágenes.");
    int actual = 0;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        p.opciones << lista[i].nombre;
        if (lista[i].id == dispositivo_)
            actual = int(i);
    }
    p.valor = QString::number(actual);
    p.dueño = this;
    const QVariant r = Pregunta(p);
    // An invalid answer becomes -1, which fails the range test below and leaves the earlier device
    // in place.
    const int n = r.isValid() ? r.toInt() : -1;
    if (n >= 0 && n < int(lista.size()))
        dispositivo_ = lista[std::size_t(n)].id;
}

// A remembered device counts only while it is still in the list. A lone device is returned without
// being stored in dispositivo_, so plugging in a second one later brings up the question.
QString FrmAdquirir::Elige()
{
    const auto lista = FuenteImagenesActual().Dispositivos();
    if (lista.empty()) {
        Mensaje(kNinguno, EstiloMsg::Informacion, windowTitle());
        return {};
    }
    for (const auto& d : lista)
        if (d.id == dispositivo_)
            return d.id;
    if (lista.size() == 1)
        return lista.front().id;
    // Cleared first so that a cancelled Seleccionar gives back an empty id, not that of a device
    // that is gone.
    dispositivo_.clear();
    Seleccionar();
    return dispositivo_;
}

QImage FrmAdquirir::Toma(const QString& id, QString& motivo)
{
    FuenteImagenes& fuente = FuenteImagenesActual();
    // Shared by both threads, hence atomic. Setting it only asks the source to stop: the loop
    // below still waits until Adquiere returns.
    std::atomic<bool> cancelar{false};
    if (!fuente.EnSegundoPlano(id))
        return fuente.Adquiere(id, cancelar, motivo);
    // A scan takes time: read it on a worker while the progress window
    // keeps the program alive and offers a cancel.
    QImage resultado;
    QString razon;
    std::atomic<bool> hecho{false};
    // The worker writes resultado and razon, and this thread reads them only after the join. All
    // the captured locals outlive the worker for the same reason.
    std::thread hilo([&] {
        resultado = fuente.Adquiere(id, cancelar, razon);
        hecho = true;
    });
    FrmStatus& estado = FrmStatus::Global();
    estado.Mostrar(windowTitle(), QStringLiteral("Adquiriendo la imagen..."), 0, true);
    estado.PermiteCancelar(true);
    while (!hecho) {
        FrmStatus::Cede();
        if (estado.Cancelado())
            cancelar = true;
        QThread::msleep(20);
    }
    hilo.join();
    FrmStatus::Unload();
    motivo = razon;
    return resultado;
}

void FrmAdquirir::Adquirir()
{
    const QString id = Elige();
    if (id.isEmpty())
        return;
    // Toma can keep handling events during a scan, so the dialog is disabled to stop a second
    // click from starting another one.
    setEnabled(false);
    QString motivo;
    const QImage imagen = Toma(id, motivo);
    setEnabled(true);
    raise();
    activateWindow();
    if (imagen.isNull()) {
        // A cancel on the device leaves everything as it was.
        if (!motivo.isEmpty())
            MensajeDoble(QStringLiteral("No se pudo adquirir la imagen."), motivo, EstiloMsg::Informacion,
                         windowTitle(), this);
        return;
    }
    adquirida_ = imagen;
    // The old preview belongs to the previous picture; left in place, a double click could open it
    // instead of the new one.
    previa_ = QImage();
    MuestraImagenAjustada(image1_, picture1_, QPixmap::fromImage(adquirida_));
    PonActivos(true);
    PonTitulos(adquirida_.size(), {Const(1), Const(2), Const(3), Const(4)}, false);
    Previsualiza();
}

void FrmAdquirir::MuestraPrevia(const QImage& imagen)
{
    MuestraImagenAjustada(image1_, picture1_, QPixmap::fromImage(imagen));
}

bool FrmAdquirir::eventFilter(QObject* o, QEvent* e)
{
    // Opens the preview if there is one, else the picture as acquired. The double click is
    // consumed even when there is nothing to show.
    if (o == image1_ && e->type() == QEvent::MouseButtonDblClick) {
        const QImage i = previa_.isNull() ? adquirida_ : previa_;
        if (!i.isNull())
            frmMostrarImagen::MostrarPicture(i);
        return true;
    }
    return DialogoCalidadImagen::eventFilter(o, e);
}

// The dialog closes only after GuardaEn succeeds. Giving up on the name or failing to save leaves
// it open with the picture still held, so the user can try again.
void FrmAdquirir::Importar()
{
    if (adquirida_.isNull())
        return;
    const auto ruta = Importacion::PideRutaLibre(Opciones().ImagesPath, {}, Importacion::TextosNombre{Const(5), Const(6)},
                                                 Const(7), {Const(8), Const(10)});
    if (!ruta)
        return;
    if (GuardaEn(*ruta, Const(11)))
        Termina(*ruta);
}

void RegistraAdquirir()
{
    // An empty QVariant stands for a cancel, which Mostrar turns into true.
    RegistraDialogo(TipoPeticion::AdquirirImagen, [](const Peticion& p) -> QVariant {
        FrmAdquirir f(DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado())
            return {};
        return f.Destino();
    });
}
