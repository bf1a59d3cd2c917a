#include "ui/CajaFecha.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <gtest/gtest.h>

// Whatever the system's language, the box reads day/month/year and its
// calendar names the months in Spanish.
TEST(CajaFecha, DiaMesAñoYCalendarioEnEspañol)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QDateEdit f;
    f.setCalendarPopup(true);
    PreparaCajaFecha(&f);
    f.setDate(QDate(2026, 12, 15));
    EXPECT_EQ(f.text(), QStringLiteral("15/12/2026"));
    ASSERT_NE(f.calendarWidget(), nullptr);
    EXPECT_EQ(f.calendarWidget()->locale().language(), QLocale::Spanish);
    EXPECT_EQ(f.calendarWidget()->locale().monthName(12), QStringLiteral("diciembre"));
    QLocale::setDefault(antes);
}
