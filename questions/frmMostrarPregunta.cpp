/*
 * Reads one question from the database into a plain structure and lays it out as a read-only page
 * that scrolls. LeeContenidoVisor does the reading and puts the answers in the order of the
 * requested rotation; Carga keeps that result and builds the widgets from it. Editar and
 * AmpliaImagen work from the question number Carga stored, so Carga has to run before either is of
 * use. The event filter serves the picture's double click and the focus of the scroll area.
 */
#include "questions/frmMostrarPregunta.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "questions/Rotacion.h"
#include "questions/VisoresElementos.h"
#include "questions/frmPreguntas.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "shell/InformeErrores.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Texts are numbered from 1, with an empty entry at 0, and the list is built again at each call so
// that LocalizaConsts can replace its entries. A number outside the list gives an empty string, as
// QStringList::value does.
QString Msg(int n)
{
    QStringList t{QString(), QStringLiteral("No tiene permiso para acceder a la ventana Preguntas."),
                  QStringLiteral("Acceso denegado"), QStringLiteral("Respuestas correctas:")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmMostrarPregunta"), t);
    return t.value(n);
}
// Twips to pixels at 15 to the pixel: 2055 / 15 = 137.
constexpr int kAltoImagen = 2055 / 15;
}

// When no row matches, the structure goes back with its defaults: no answers, conImagen and
// conTexto false.
ContenidoVisor LeeContenidoVisor(std::int32_t pregunta, std::int16_t rotacion)
{
    ContenidoVisor c;
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Preguntas where Index = ") + QString::number(pregunta)
                                 + u';');
    if (rs->Eof()) return c;
    auto V = [&](const QString& campo) { return rs->Fields(campo)->ValueEx(false, {}); };
    c.categoria = RutaCategoriaElemento(QStringLiteral("Preguntas"), pregunta);
    c.nivel = CampoTexto(QStringLiteral("Niveles"), QStringLiteral("Nombre"), VarToLong(V(QStringLiteral("Nivel"))));
    c.pregunta = VarToStr(V(QStringLiteral("Preg")));
    // The loop below builds column names from Resp1 to Resp6 out of this count, so a stored value
    // outside 0 to 6 is brought into range; 0 gives a question without answers.
    const int numResp = std::clamp(VarToLong(V(QStringLiteral("NumResp"))), 0, 6);
    const std::int32_t correcta = VarToLong(V(QStringLiteral("Correcta")));
    c.tituloCorrecta = QStringLiteral("Respuesta correcta:");
    int marcadas = 0;
    for (int i = 1; i <= numResp; ++i) {
        // i is the place on the page and v the stored number of the answer shown there, both from
        // 1. The letter follows i, while the column and the bit follow v: if v is 3 for i = 1,
        // letter A shows Resp3.
        const int v = RespuestaEnPosicion(i, RotacionEfectiva(rotacion, numResp), numResp);
        const QString letra(QChar(u'A' + i - 1));
        c.respuestas.emplace_back(letra, VarToStr(V(QStringLiteral("Resp%1").arg(v))));
        // Bit v - 1 of Correcta marks stored answer v as correct: 5, binary 101, marks answers 1
        // and 3 whatever letters they get.
        if ((correcta >> (v - 1)) & 1) {
            // The counter is tested before it grows, so the first correct answer adds no comma and
            // keeps the singular title; from the second on, the comma and the plural title come
            // in.
            if (marcadas++ > 0) {
                c.correctas += QStringLiteral(", ");
                c.tituloCorrecta = Msg(3);
            }
            c.correctas += letra;
        }
    }
    c.imagen = ArchivoImagen(VarToLong(V(QStringLiteral("Img"))));
    c.conImagen = !c.imagen.isEmpty();
    const std::int32_t tema = VarToLong(V(QStringLiteral("Tema")));
    // A link of 0 means no text. The flag follows the link and not the text read, so the section
    // appears even if that text is empty.
    c.conTexto = tema != 0;
    if (c.conTexto) c.texto = CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), tema);
    return c;
}

FrmMostrarPregunta::FrmMostrarPregunta(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmMostrarPregunta"));
    setWindowTitle(QStringLiteral("Mostrar pregunta"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    marco_ = new QScrollArea(this);
    marco_->setObjectName(QStringLiteral("picFrame"));
    marco_->setWidgetResizable(true);
    marco_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    marco_->installEventFilter(this);
    cmdEditar = new QPushButton(QStringLiteral("&Editar..."), this);
    cmdEditar->setObjectName(QStringLiteral("cmdEditar"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(marco_, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(cmdEditar);
    h->addStretch();
    h->addWidget(cmdCerrar);
    v->addLayout(h);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdEditar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [this] { Editar(); }); });
    ContextoUI::LocalizaFormulario(this);
    // One size whatever the question: a long one scrolls.
    FijaTamañoDialogo(*this, QSize(520, 480));
}

// Each call builds a whole new page and hands it to the scroll area, which owns it and deletes the
// one before.
void FrmMostrarPregunta::Carga(std::int32_t pregunta, std::int16_t rotacion)
{
    pregunta_ = pregunta;
    contenido_ = LeeContenidoVisor(pregunta, rotacion);
    auto* hoja = new QWidget;
    hoja->setObjectName(QStringLiteral("picContents"));
    auto* g = new QGridLayout(hoja);
    QFont negrita = font();
    negrita.setBold(true);
    QFont grande = negrita;
    grande.setPointSizeF(15.75);
    int fila = 0;
    // The labels are children of hoja and die with it. Without a font argument a label keeps the
    // one it inherits.
    auto etiqueta = [&](const QString& texto, const QString& nombre, const QFont* f = nullptr) {
        auto* l = new QLabel(texto, hoja);
        l->setObjectName(nombre);
        // Shown as stored: markup is not interpreted here.
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (f) l->setFont(*f);
        return l;
    };
    // A caption and its value share a row, so fila advances only with the second of the two.
    g->addWidget(etiqueta(QStringLiteral("Categoría:"), QStringLiteral("Label3"), &negrita), fila, 0);
    g->addWidget(etiqueta(contenido_.categoria, QStringLiteral("lblCateg")), fila++, 1);
    g->addWidget(etiqueta(QStringLiteral("Nivel:"), QStringLiteral("Label4"), &negrita), fila, 0);
    g->addWidget(etiqueta(contenido_.nivel, QStringLiteral("lblNivel")), fila++, 1);
    g->addWidget(etiqueta(contenido_.pregunta, QStringLiteral("lblPregunta")), fila++, 0, 1, 2);
    for (size_t i = 0; i < contenido_.respuestas.size(); ++i) {
        g->addWidget(etiqueta(contenido_.respuestas[i].first, QStringLiteral("lblLetra(%1)").arg(i), &grande), fila, 0,
                     Qt::AlignTop);
        g->addWidget(etiqueta(contenido_.respuestas[i].second, QStringLiteral("lblRespuesta(%1)").arg(i)), fila++, 1);
    }
    g->addWidget(etiqueta(contenido_.tituloCorrecta, QStringLiteral("lblCorrectaTitulo"), &negrita), fila, 0);
    g->addWidget(etiqueta(contenido_.correctas, QStringLiteral("lblCorrecta")), fila++, 1);
    // The old label dies with the old page, so the pointer is dropped here; a question without a
    // picture must not leave it pointing at a deleted widget.
    imgImg_ = nullptr;
    if (contenido_.conImagen) {
        g->addWidget(etiqueta(QStringLiteral("Imagen"), QStringLiteral("Label2"), &grande), fila++, 0, 1, 2);
        imgImg_ = new QLabel(hoja);
        imgImg_->setObjectName(QStringLiteral("imgImg"));
        imgImg_->setToolTip(QStringLiteral("Haga doble clic para ampliar la imagen"));
        imgImg_->setFrameShape(QFrame::Box);
        imgImg_->setScaledContents(true);
        imgImg_->installEventFilter(this);
        QImageReader lector(contenido_.imagen);
        // Any rotation recorded in the picture file is applied on reading, so the width and height
        // used below are those of the upright picture.
        lector.setAutoTransform(true);
        const QImage dibujo = lector.read();
        // An unreadable file leaves an empty frame of the designed size.
        const QSize tam = dibujo.isNull() || dibujo.height() == 0
                              ? QSize(2775 / 15, kAltoImagen)
                              : QSize(kAltoImagen * dibujo.width() / dibujo.height(), kAltoImagen);
        if (!dibujo.isNull()) imgImg_->setPixmap(QPixmap::fromImage(dibujo));
        // The label stretches its pixmap to this size, which keeps the proportions at a height of
        // 137: an 800 x 600 picture gets 137 * 800 / 600 = 182 pixels of width.
        imgImg_->setFixedSize(tam);
        g->addWidget(imgImg_, fila++, 0, 1, 2, Qt::AlignHCenter);
    }
    if (contenido_.conTexto) {
        g->addWidget(etiqueta(QStringLiteral("Texto"), QStringLiteral("Label5"), &grande), fila++, 0, 1, 2);
        g->addWidget(etiqueta(contenido_.texto, QStringLiteral("lblTexto")), fila++, 0, 1, 2);
    }
    // fila is now the first unused row; giving it the stretch keeps the contents together at the
    // top of a tall page.
    g->setRowStretch(fila, 1);
    g->setColumnStretch(1, 1);
    marco_->setWidget(hoja);
    marco_->verticalScrollBar()->setSingleStep(10);
    cmdCerrar->setFocus();
}

void FrmMostrarPregunta::Editar()
{
    if (!UsuarioActual().Derechos.Pregs) {
        Mensaje(Msg(1), 64, Msg(2));
        return;
    }
    // The viewer closes before the questions window opens. accept() does not destroy the dialog on
    // the spot, so pregunta_ can still be read.
    accept();
    MuestraPreguntaEnVentana(pregunta_);
}

void FrmMostrarPregunta::AmpliaImagen()
{
    // The picture's number is read again from the question, then its file name from Imagenes,
    // resolved against the images folder.
    const QString archivo =
        RutaAbsoluta(CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Arch"),
                                CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Img"), pregunta_)),
                     Opciones().ImagesPath);
    // The picture viewer is a hook that may be unset; the message takes its place then.
    if (Visores().MostrarImagen)
        Visores().MostrarImagen(archivo);
    else
        Mensaje(QStringLiteral("La función Mostrar imagen no está disponible en esta versión del programa."), 64,
                windowTitle());
}

bool FrmMostrarPregunta::eventFilter(QObject* o, QEvent* e)
{
    if (o == imgImg_ && e->type() == QEvent::MouseButtonDblClick) {
        Protegido(windowTitle(), [this] { AmpliaImagen(); });
        return true;
    }
    // With nothing to scroll, the frame passes the focus on to the close button. When the bar is
    // visible it keeps the focus, so the keyboard can scroll the page.
    if (o == marco_ && e->type() == QEvent::FocusIn && !marco_->verticalScrollBar()->isVisible()) {
        cmdCerrar->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
