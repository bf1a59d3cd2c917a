#pragma once
// The values of a template's fields and the pictures of its image items
// while it prints: named values first, then the columns of an open row;
// pictures from a folder, with a fallback picture.
#include "runtime/cDictionary.h"

#include <QImage>
#include <QString>
#include <memory>

class cFormEdit;
class cRecordset;

class cFormPrint {
public:
    cFormPrint();
    ~cFormPrint();

    // The template being printed; this object answers its events from now
    // on, and no longer those of the previous one.
    cFormEdit* Form() const { return form_; }
    void Form(cFormEdit* form);

    cDictionary Dict;
    // The row whose columns answer what the dictionary lacks; not owned.
    cRecordset* Table = nullptr;
    QString PicturePath;
    QImage ErrPicture;

    void Evaluate(const QString& expresion, QString& valor);
    void LoadPicture(const QString& etiqueta, QImage& imagen);

    // Lower case, and the Spanish accents, ñ and ç folded.
    static QString FoldAccents(const QString& texto);

private:
    std::unique_ptr<cFormEdit> propio_;
    cFormEdit* form_ = nullptr;
};
