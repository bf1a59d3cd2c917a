#include "ui/CajaFecha.h"

#include <QDateEdit>
#include <QLocale>

void PreparaCajaFecha(QDateEdit* fecha)
{
    // The calendar that drops from the box takes the box's language.
    fecha->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    fecha->setDisplayFormat(QStringLiteral("d/M/yyyy"));
}
