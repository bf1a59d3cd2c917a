#include "printing/ImpresoraQt.h"

#include "platform/Avisos.h"
#include "platform/PaginaImpresora.h"
#include "platform/SuperficiePintada.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <algorithm>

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
    r->medida_ = std::make_unique<MedidaImpresora>(&r->printer_);
    return r;
}

SuperficieDibujo& ImpresoraQt::Medida() { return *medida_; }

bool ImpresoraQt::PreparaTrabajo()
{
    trabajos_ = 0;
    archivos_.clear();
    if (!EsPDF() || !preguntaArchivo_)
        return true;
    Peticion p;
    p.tipo = TipoPeticion::GuardarArchivo;
    p.titulo = QStringLiteral("Imprimir");
    p.valor = archivo_.isEmpty() ? QDir::home().filePath(QStringLiteral("Velmora.pdf")) : archivo_;
    p.opciones = QStringList{QStringLiteral("Documentos PDF (*.pdf)")};
    const QString r = Pregunta(p).toString();
    if (r.isEmpty())
        return false;
    archivo_ = r;
    return true;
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
    ++trabajos_;
    if (EsPDF()) {
        if (archivo_.isEmpty())
            return nullptr;
        printer_.setOutputFileName(ArchivoTrabajo());
        archivos_ << printer_.outputFileName();
    }
    hoja_ = std::make_unique<PaginaImpresora>(&printer_);
    if (!hoja_->Activa()) {
        hoja_.reset();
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
}

void ImpresoraQt::KillDoc()
{
    if (!hoja_)
        return;
    if (EsPDF()) {
        const QString archivo = printer_.outputFileName();
        hoja_->Termina();
        hoja_.reset();
        QFile::remove(archivo);
        archivos_.removeAll(archivo);
        return;
    }
    printer_.abort();
    hoja_.reset();
}

QSizeF ImpresoraQt::Papel()
{
    const QRectF r = printer_.paperRect(QPrinter::Inch);
    return {r.width() * 1440, r.height() * 1440};
}

void ImpresoraQt::ImpresoraCambiada()
{
    // The dialog may have chosen a PDF file: print there without asking.
    if (EsPDF() && !printer_.outputFileName().isEmpty()) {
        archivo_ = printer_.outputFileName();
        preguntaArchivo_ = false;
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
