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

// Checked reading, for texts that may be damaged (files, the clipboard, rows
// that arrive in packages): each read answers false, and consumes nothing,
// when the data ends before the "$", when a number does not fit its type, or
// when a text's length is negative or runs past the end. Reads go forward
// over the text without copying it; Posicion() is how much was consumed.
class LectorSerie {
public:
    explicit LectorSerie(QStringView datos) : datos_(datos) {}

    bool Long(std::int32_t& valor);
    bool Single(float& valor);
    // A number written as a single but holding a whole number, taken to the
    // nearest one (a half to even) and checked against the type.
    bool EnteroLargo(std::int32_t& valor);
    bool Entero(std::int16_t& valor);
    bool Texto(QString& texto);
    // An object's header, as DeserializeHeader: sets SerializeResult (1 also
    // when the header itself is damaged) and gives the version, or -1.
    int Cabecera(const QString& clase, int versionMaxima);

    qsizetype Posicion() const { return pos_; }
    qsizetype Quedan() const { return datos_.size() - pos_; }

private:
    bool Numero(double& valor);
    QStringView datos_;
    qsizetype pos_ = 0;
};

// Marks the last object read as damaged: SerializeResult 1 and the class.
void SerializeDañado(const QString& clase);
