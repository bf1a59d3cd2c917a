#pragma once
// A text carried as its UTF-8 bytes from one database cell to a bound
// parameter, without making a QString of it. The embedded engine binds it as
// a text (never as a blob, which a QByteArray is); anything else that meets
// one reads it as the QString it stands for.
#include <QByteArray>
#include <QMetaType>
#include <QVariant>

struct TextoUtf8 {
    QByteArray bytes;   // well-formed UTF-8
};
Q_DECLARE_METATYPE(TextoUtf8)

// The value to bind; bytes must be UTF-8 that QString::fromUtf8 reads
// without replacing anything.
QVariant VarianteTextoUtf8(const QByteArray& bytes);

// The bytes when v holds such a text.
inline const QByteArray* BytesTextoUtf8(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<TextoUtf8>() ? &static_cast<const TextoUtf8*>(v.constData())->bytes
                                                          : nullptr;
}
