#pragma once
// The texts of a window that do not fit the room they are given: a label,
// check box or radio button narrower than its text, a wrapped label shorter
// than its lines, a push button narrower than its caption, or a widget that
// stands out of its parent. Widgets hidden from the window are left out. One
// line per fault, naming the widget and its text; none when all fits.
#include <QStringList>

class QWidget;

QStringList TextosCortados(const QWidget* ventana);
