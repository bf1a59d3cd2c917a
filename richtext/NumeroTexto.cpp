#include "richtext/NumeroTexto.h"

#include <QRegularExpression>

std::optional<double> NumeroCompleto(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!re.match(texto).hasMatch())
        return std::nullopt;
    // Read with a point whatever the locale; an overflow gives an infinity.
    return texto.trimmed().toDouble();
}
