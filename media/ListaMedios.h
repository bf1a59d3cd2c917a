#pragma once
// The list of a media window (images, texts, videos) after one of its items
// is deleted.
#include <QString>

class QListWidget;

// Takes row fila (-1: not listed) out of the list and makes the row that
// takes its place current, which the window hears as a click; a list left
// empty gets the placeholder row vacia and is disabled. The window must not
// hear the list while callado is set. True when the list is left empty.
bool QuitaFilaLista(QListWidget* lista, int fila, bool& callado, const QString& vacia);
