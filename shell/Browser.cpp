/*
 * Turns free text into an address the desktop may open. DireccionSegura does all the checking and
 * opens nothing, answering with an empty QUrl when it refuses; AbreEnNavegador passes on only its
 * result, so a new kind of address has to be admitted there.
 */
#include "shell/Browser.h"

#include <QDesktopServices>
#include <QRegularExpression>

QUrl DireccionSegura(const QString& direccion)
{
    const QString texto = direccion.trimmed();
    if (texto.isEmpty() || texto.size() > 2048)
        return {};
    // The ends are already trimmed, so this catches control characters inside the text, such as a
    // line break after the host.
    for (const QChar c : texto)
        if (c.unicode() < 32 || c.unicode() == 127)
            return {};

    if (texto.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        // An address and nothing else: a query could ask the mail program to
        // attach files or add recipients.
        const QString cuenta = texto.mid(7);
        // The whole group is optional, so a bare "mailto:" passes and opens an empty message.
        static const QRegularExpression correo(QStringLiteral("^([^@\\s?&#/\\\\<>\"']+@[^@\\s?&#/\\\\<>\"']+)?$"));
        if (!correo.match(cuenta).hasMatch())
            return {};
        QUrl url;
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(cuenta);
        return url;
    }

    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    QString completa = texto;
    const auto m = esquema.match(texto);
    if (m.hasMatch()) {
        const QString e = m.captured(1).toLower();
        if (e != QLatin1String("http") && e != QLatin1String("https")) {
            // "host:8080/..." is an address without its scheme.
            static const QRegularExpression puerto(QStringLiteral("^[A-Za-z0-9.-]+:\\d+(/|$)"));
            // "ejemplo.es:8080/x" reaches this point because a scheme may contain dots; digits
            // after the colon mark it as a port. "javascript:alert(1)" has none and is refused.
            if (!puerto.match(texto).hasMatch())
                return {};
            completa = QStringLiteral("http://") + texto;
        }
    } else {
        completa = QStringLiteral("http://") + texto;
    }
    QUrl url(completa, QUrl::StrictMode);
    const QString e = url.scheme().toLower();
    if (!url.isValid() || (e != QLatin1String("http") && e != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

bool AbreEnNavegador(const QString& direccion)
{
    const QUrl url = DireccionSegura(direccion);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}
