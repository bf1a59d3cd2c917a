#pragma once
// Opens web addresses and e-mail links in the desktop's programs. Only
// "http", "https" and "mailto" addresses are opened; a bare host name such as
// "www.example.com" is taken as an http address.
#include <QString>
#include <QUrl>

// The address that would be opened, or an invalid QUrl when it is refused.
QUrl DireccionSegura(const QString& direccion);

// True when the desktop accepted the address.
bool AbreEnNavegador(const QString& direccion);
