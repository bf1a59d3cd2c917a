#include "data/TextoUtf8.h"

#include <QString>

QVariant VarianteTextoUtf8(const QByteArray& bytes)
{
    // Registered before the first such value is made: a caller that only
    // knows QString values (the server's engine, a conversion) gets the text.
    static const bool registrado = QMetaType::registerConverter<TextoUtf8, QString>(
        [](const TextoUtf8& t) { return QString::fromUtf8(t.bytes); });
    (void)registrado;
    return QVariant::fromValue(TextoUtf8{bytes});
}
