#pragma once
// The program's printer: a QPrinter on the default CUPS printer, or PDF
// output when no printer is installed (and in tests). A job starts with the
// first sheet drawn and ends with EndDoc.
#include "printing/DestinoImpresion.h"

#include <QPrinter>
#include <memory>

class EscrituraArchivo;
class QPdfWriter;

class PaginaImpresora;
class MedidaImpresora;

class ImpresoraQt : public DestinoImpresion {
public:
    // The default printer; PDF output asked for at every run when none is
    // installed.
    static std::unique_ptr<ImpresoraQt> Predeterminada();
    // PDF output to that file, never asked. With several jobs in one run (one job a page),
    // the second and later ones go to "name-2.pdf" and so on.
    static std::unique_ptr<ImpresoraQt> PDF(const QString& archivo);
    ~ImpresoraQt() override;

    // No printer was installed when it was made.
    bool SinImpresora() const { return sinImpresora_; }
    bool EsPDF() const { return printer_.outputFormat() == QPrinter::PdfFormat; }
    // The files written by the last run, in order.
    const QStringList& Archivos() const { return archivos_; }
    // Why the last PDF job could not be written ("" when it was).
    const QString& ErrorPDF() const { return errorPDF_; }

    SuperficieDibujo& Medida() override;
    bool PreparaTrabajo() override;
    SuperficieDibujo* Hoja() override;
    void NuevaHoja() override;
    void EndDoc() override;
    void KillDoc() override;
    QSizeF Papel() override;
    QPointF OrigenImpreso() override;
    QPrinter* ImpresoraReal() override { return &printer_; }
    void ImpresoraCambiada() override;
    void NombreTrabajo(const QString& nombre) override;
    // The file a run to a file proposes: the document's name in the folder
    // last printed to (the user's documents folder before that).
    QString ArchivoPropuesto() const;

private:
    ImpresoraQt();
    QString ArchivoTrabajo() const;

    void TerminaPDF(bool guardar);

    QPrinter printer_;
    // A PDF job is written to a temporary file beside its target and renamed
    // when whole, so that a full disk or a killed program never leaves a
    // broken file where an earlier good one was.
    std::unique_ptr<EscrituraArchivo> salidaPDF_;
    std::unique_ptr<QPdfWriter> pdf_;
    QString errorPDF_;
    std::unique_ptr<MedidaImpresora> medida_;
    std::unique_ptr<PaginaImpresora> hoja_;
    bool sinImpresora_ = false;
    bool preguntaArchivo_ = false;
    bool archivoFijo_ = false;       // PDF(): always that file
    bool archivoDelDialogo_ = false; // the printer dialog named the next run's file
    QString nombreTrabajo_;
    QString archivo_;
    int trabajos_ = 0;
    QStringList archivos_;
};

// The printer every print command uses, made at first use. Tests put a PDF
// or a recording target in its place (nullptr goes back to the default).
DestinoImpresion& ImpresoraPrograma();
void FijaImpresoraPrograma(std::unique_ptr<DestinoImpresion> destino);
