#pragma once
// The Windows fonts the programs and their documents name, served by free
// fonts of the same widths that have a real bold: Arial, Times New Roman and
// Courier New by Liberation; Tahoma and the old sans serif by DejaVu Sans
// Condensed, Verdana by DejaVu Sans; Symbol, Wingdings, Webdings and Marlett
// by the fonts shipped with wine. Call once at start-up, after the
// QApplication.
#include <QStringList>
#include <QtGlobal>

// Registers the fonts found in the usual folders (and in the extra folders
// given, such as a "Fuentes" folder beside the programs) and the family
// substitutions. Returns the number of font files registered; calling it
// again does nothing and returns the same number.
int RegistraFuentes(const QStringList& carpetasExtra = {});
// The same in two steps, for a program whose first window sets no text in
// the picture fonts: the text faces and the substitutions first, the picture
// fonts (Symbol, Wingdings…) once that window is on screen. Each counts and
// runs once, as RegistraFuentes does.
int RegistraFuentesDeTexto(const QStringList& carpetasExtra = {});
int RegistraFuentesSimbolo();

// Looks the families up once on a thread of their own, so that the first
// window that sets text in them does not wait for the system's list of
// stand-ins (fontconfig sorts every installed font for it). Qt keeps that
// list for the whole program; the faces themselves each thread loads. The
// thread is waited for when the application ends.
void PreparaFamilias(const QStringList& familias);

// Changes whenever the fonts families resolve to may have changed (fonts
// added to or removed from the font database, substitutions set): what was
// measured under another value may be stale.
quint64 GeneracionFuentes();

// The families that the substitutions cover, for checks.
QStringList FamiliasSustituidas();
// The family that stands in for a Windows family, "" for none.
QString SustitutoDe(const QString& familia);
