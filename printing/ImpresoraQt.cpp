#include "printing/ImpresoraQt.h"

#include "platform/Avisos.h"
#include "platform/PaginaImpresora.h"
#include "platform/SuperficiePintada.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/CarpetasSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <algorithm>
#include <sys/stat.h>

// The printer's printable area for measuring: the printer's own metrics,
// no painter, so no job starts.
class MedidaImpresora : public SuperficiePintada {
public:
    explicit MedidaImpresora(QPrinter* p) : p_(p) { ForeColor(0); }
    bool EsImpresora() const override { return true; }
    double TwipsPorPixelDispositivoX() const override
    {
        return std::max(TwipsPorPuntoX(), 1440.0 / PaginaImpresora::PuntosPorPulgadaNominal);
    }
    double TwipsPorPixelDispositivoY() const override
    {
        return std::max(TwipsPorPuntoY(), 1440.0 / PaginaImpresora::PuntosPorPulgadaNominal);
    }
    double Width() const override { return TamañoInteriorTwips().width(); }
    double Height() const override { return TamañoInteriorTwips().height(); }

protected:
    QSizeF TamañoInteriorTwips() const override
    {
        return {p_->width() * TwipsPorPuntoX(), p_->height() * TwipsPorPuntoY()};
    }
    double TwipsPorPuntoX() const override { return p_->logicalDpiX() > 0 ? 1440.0 / p_->logicalDpiX() : 1; }
    double TwipsPorPuntoY() const override { return p_->logicalDpiY() > 0 ? 1440.0 / p_->logicalDpiY() : 1; }
    QPainter* Pintor() override { return nullptr; }
    QPaintDevice* DispositivoMedida() override { return p_; }

private:
    QPrinter* p_;
};

namespace {
// A file has no unprintable edge of its own, but the paper it ends on does:
// a PDF keeps at least 1 cm clear on every side. A real printer's own edge
// is kept by drawing inside its printable area.
void MargenMinimoPDF(QPrinter& p)
{
    if (p.outputFormat() != QPrinter::PdfFormat)
        return;
    constexpr double kMinimoMm = 10;
    const QMarginsF m = p.pageLayout().margins(QPageLayout::Millimeter);
    const QMarginsF nuevo(std::max(m.left(), kMinimoMm), std::max(m.top(), kMinimoMm), std::max(m.right(), kMinimoMm),
                          std::max(m.bottom(), kMinimoMm));
    if (nuevo != m)
        p.setPageMargins(nuevo, QPageLayout::Millimeter);
}
} // namespace

ImpresoraQt::ImpresoraQt() : printer_(QPrinter::HighResolution) {}

ImpresoraQt::~ImpresoraQt()
{
    hoja_.reset();
    pdf_.reset();
    salidaPDF_.reset();
    medida_.reset();
}

std::unique_ptr<ImpresoraQt> ImpresoraQt::Predeterminada()
{
    std::unique_ptr<ImpresoraQt> r(new ImpresoraQt);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        r->printer_.setPrinterName(info.printerName());
    } else if (const QStringList nombres = QPrinterInfo::availablePrinterNames(); !nombres.isEmpty()) {
        r->printer_.setPrinterName(nombres.first());
    } else {
        r->sinImpresora_ = true;
        r->preguntaArchivo_ = true;
        r->printer_.setOutputFormat(QPrinter::PdfFormat);
        r->printer_.setResolution(1440);
        MargenMinimoPDF(r->printer_);
    }
    r->medida_ = std::make_unique<MedidaImpresora>(&r->printer_);
    return r;
}

std::unique_ptr<ImpresoraQt> ImpresoraQt::PDF(const QString& archivo)
{
    std::unique_ptr<ImpresoraQt> r(new ImpresoraQt);
    r->printer_.setOutputFormat(QPrinter::PdfFormat);
    r->printer_.setResolution(1440);
    r->printer_.setPageSize(QPageSize(QPageSize::A4));
    MargenMinimoPDF(r->printer_);
    r->archivo_ = archivo;
    r->archivoFijo_ = true;
    r->medida_ = std::make_unique<MedidaImpresora>(&r->printer_);
    return r;
}

SuperficieDibujo& ImpresoraQt::Medida() { return *medida_; }

bool ImpresoraQt::PreparaTrabajo()
{
    trabajos_ = 0;
    archivos_.clear();
    if (!EsPDF() || archivoFijo_)
        return true;
    if (archivoDelDialogo_) {
        // The printer dialog named this run's file, and asked before replacing it.
        archivoDelDialogo_ = false;
        return true;
    }
    if (!preguntaArchivo_)
        return true;
    QString propuesta = ArchivoPropuesto();
    for (;;) {
        Peticion p;
        p.tipo = TipoPeticion::GuardarArchivo;
        p.titulo = QStringLiteral("Imprimir");
        p.valor = propuesta;
        p.opciones = QStringList{QStringLiteral("Documentos PDF (*.pdf)")};
        p.extra.insert(QStringLiteral("sufijo"), QStringLiteral("pdf"));
        // Asked here, once, whatever dialog answers.
        p.extra.insert(QStringLiteral("sinConfirmarReemplazo"), true);
        const QString r = Pregunta(p).toString();
        if (r.isEmpty())
            return false;
        if (!QFileInfo::exists(r)
            || Mensaje(QStringLiteral("El archivo %1 ya existe. ¿Desea reemplazarlo?").arg(QFileInfo(r).fileName()),
                       4 + 48 + 256, QStringLiteral("Imprimir"))
                   == RespuestaMsg::Si) {
            archivo_ = r;
            return true;
        }
        propuesta = r;
    }
}

namespace {
// A document's name as a file name: no folders, no characters a file system
// refuses, bounded.
QString NombreArchivo(const QString& nombre)
{
    QString r;
    for (QChar c : nombre)
        r += (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar(u'_') : c;
    r = r.simplified().left(100);
    while (r.startsWith(u'.'))
        r.remove(0, 1);
    return r.isEmpty() ? QStringLiteral("Velmora") : r;
}
}

QString ImpresoraQt::ArchivoPropuesto() const
{
    // Before the first run: where the program puts what the user writes, as
    // an exported package.
    const QDir carpeta = archivo_.isEmpty() ? QDir(CarpetaDocumentosUsuario()) : QFileInfo(archivo_).dir();
    return carpeta.filePath(NombreArchivo(nombreTrabajo_) + QStringLiteral(".pdf"));
}

void ImpresoraQt::NombreTrabajo(const QString& nombre)
{
    nombreTrabajo_ = nombre;
    // The printer dialog proposes this name, not the last run's nor its own
    // "print.pdf" in the home folder.
    if (EsPDF() && !archivoFijo_ && !archivoDelDialogo_ && hoja_ == nullptr)
        printer_.setOutputFileName(ArchivoPropuesto());
}

QString ImpresoraQt::ArchivoTrabajo() const
{
    if (trabajos_ <= 1)
        return archivo_;
    const QFileInfo f(archivo_);
    return f.dir().filePath(f.completeBaseName() + u'-' + QString::number(trabajos_) + QStringLiteral(".pdf"));
}

SuperficieDibujo* ImpresoraQt::Hoja()
{
    if (hoja_ && hoja_->Activa())
        return hoja_.get();
    hoja_.reset();
    TerminaPDF(false);
    ++trabajos_;
    if (!EsPDF()) {
        hoja_ = std::make_unique<PaginaImpresora>(&printer_);
    } else {
        if (archivo_.isEmpty())
            return nullptr;
        const QString destino = ArchivoTrabajo();
        printer_.setOutputFileName(destino);
        errorPDF_.clear();
        const mode_t mascara = ::umask(0);
        ::umask(mascara);
        salidaPDF_ = std::make_unique<EscrituraArchivo>(destino, 0666 & ~mascara);
        if (!salidaPDF_->Abre()) {
            errorPDF_ = salidaPDF_->Motivo();
            salidaPDF_.reset();
            Mensaje(QStringLiteral("No se pudo guardar el documento en «%1»: %2.").arg(destino, errorPDF_), 16,
                    QStringLiteral("Imprimir"));
            return nullptr;
        }
        pdf_ = std::make_unique<QPdfWriter>(salidaPDF_.get());
        pdf_->setResolution(printer_.resolution());
        pdf_->setPageLayout(printer_.pageLayout());
        pdf_->setTitle(printer_.docName());
        pdf_->setCreator(printer_.creator());
        archivos_ << destino;
        hoja_ = std::make_unique<PaginaImpresora>(pdf_.get());
    }
    if (!hoja_->Activa()) {
        hoja_.reset();
        TerminaPDF(false);
        return nullptr;
    }
    return hoja_.get();
}

void ImpresoraQt::NuevaHoja()
{
    if (hoja_)
        hoja_->NuevaPagina();
}

void ImpresoraQt::EndDoc()
{
    if (hoja_)
        hoja_->Termina();
    hoja_.reset();
    TerminaPDF(true);
}

void ImpresoraQt::KillDoc()
{
    if (!hoja_)
        return;
    if (EsPDF()) {
        hoja_->Termina();
        hoja_.reset();
        TerminaPDF(false);
        return;
    }
    printer_.abort();
    hoja_.reset();
}

// The PDF engine does not check its writes: the file's own record of them
// tells whether the document reached the disk whole.
void ImpresoraQt::TerminaPDF(bool guardar)
{
    if (!salidaPDF_)
        return;
    pdf_.reset();
    const QString destino = printer_.outputFileName();
    if (guardar && salidaPDF_->Confirma()) {
        salidaPDF_.reset();
        return;
    }
    if (guardar) {
        errorPDF_ = salidaPDF_->Motivo();
        Mensaje(QStringLiteral("No se pudo guardar el documento en «%1»: %2.").arg(destino, errorPDF_), 16,
                QStringLiteral("Imprimir"));
    }
    salidaPDF_.reset();
    archivos_.removeAll(destino);
}

QSizeF ImpresoraQt::Papel()
{
    const QRectF r = printer_.paperRect(QPrinter::Inch);
    return {r.width() * 1440, r.height() * 1440};
}

QPointF ImpresoraQt::OrigenImpreso()
{
    // The painter's origin is the top-left corner of the page rectangle.
    return printer_.pageRect(QPrinter::Inch).topLeft() * 1440;
}

void ImpresoraQt::ImpresoraCambiada()
{
    // The dialog may have chosen a PDF file: this run prints there without
    // asking again; the next runs ask for a name of their own.
    if (EsPDF() && !printer_.outputFileName().isEmpty()) {
        archivo_ = printer_.outputFileName();
        if (!archivoFijo_) {
            archivoDelDialogo_ = true;
            preguntaArchivo_ = true;
        }
    }
    MargenMinimoPDF(printer_);
    medida_ = std::make_unique<MedidaImpresora>(&printer_);
}

namespace {
std::unique_ptr<DestinoImpresion>& Programa()
{
    static std::unique_ptr<DestinoImpresion> d;
    return d;
}
}

DestinoImpresion& ImpresoraPrograma()
{
    if (!Programa())
        Programa() = ImpresoraQt::Predeterminada();
    return *Programa();
}

void FijaImpresoraPrograma(std::unique_ptr<DestinoImpresion> destino) { Programa() = std::move(destino); }
