#pragma once
// A date box as the program shows dates: day/month/year, and its calendar
// in Spanish whatever the system's language.
class QDateEdit;

void PreparaCajaFecha(QDateEdit* fecha);
