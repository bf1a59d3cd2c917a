#pragma once
// The printer as the print driver and the layout see it: a surface that
// measures as the printer does without starting a job, the sheet of the job
// in progress, a new sheet, the end of a job and its discarding.
#include <QPointF>
#include <QSizeF>
#include <QString>

class SuperficieDibujo;
class QPrinter;

class DestinoImpresion {
public:
    virtual ~DestinoImpresion() = default;
    // The printer's printable area, on which the layout measures; drawing on
    // it leaves no trace.
    virtual SuperficieDibujo& Medida() = 0;
    // Called before a print run: false when the run cannot start (the user
    // would not name the PDF file).
    virtual bool PreparaTrabajo() { return true; }
    // The name of the document about to print (a test's title): a printer
    // that writes files proposes it as the file's name.
    virtual void NombreTrabajo(const QString& nombre) { (void)nombre; }
    // The sheet being printed; the first call after EndDoc starts a job.
    // Null when no job can be opened.
    virtual SuperficieDibujo* Hoja() = 0;
    virtual void NuevaHoja() = 0;
    virtual void EndDoc() = 0;
    virtual void KillDoc() = 0;
    // The whole paper, in twips.
    virtual QSizeF Papel() = 0;
    // Where on the paper the printable area (the Medida's and the sheet's
    // point 0, 0) begins, in twips: the printer's margins.
    virtual QPointF OrigenImpreso() { return {}; }
    // The Qt printer behind it, for the printer dialog; null for a test's.
    virtual QPrinter* ImpresoraReal() { return nullptr; }
    // The measures of the printer changed (the dialog chose another one).
    virtual void ImpresoraCambiada() {}
};
