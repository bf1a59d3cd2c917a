#pragma once
// The "$" serialisation: numbers as decimal text followed by "$", texts as
// their length (a number) followed by their characters. Readers take values
// off the front of the text in the order they were written. Page templates
// and "Forms.dat" are stored this way.
#include <QString>
#include <QStringView>
#include <cstdint>

// Set by every object reader: 0 read, 1 not an object of the reader's class,
// 2 a version newer than the reader knows.
inline constexpr std::int32_t SerializeCorrecto = 0;
inline constexpr std::int32_t SerializeOtraClase = 1;
inline constexpr std::int32_t SerializeVersionNueva = 2;
extern std::int32_t SerializeResult;
// The class of the reader that gave 1 or 2; a successful read leaves it.
extern QString SerializeFailedClass;

QString SerializeLong(std::int32_t valor);
QString SerializeSingle(float valor);
QString SerializeString(const QString& texto);

// Missing "$": 0 (or "") and the text is left as it was. Never fails: values
// beyond the type's range are clamped, and a text's length is clamped to
// 0..what remains.
std::int32_t DeserializeLong(QString& datos);
float DeserializeSingle(QString& datos);
QString DeserializeString(QString& datos);

// An object's header: its class name and its format version.
QString SerializeHeader(const QString& clase, int version);
// Reads a header for a reader of `clase` that knows versions up to
// `versionMaxima`: sets SerializeResult (and SerializeFailedClass on
// failure) and gives the version read, or -1 when the object is not to be
// read. A version below 0 in the text reads as 0.
int DeserializeHeader(QString& datos, const QString& clase, int versionMaxima);
