#pragma once
// The one error type of the whole code base: a number and a description, as
// the original runtime's errors had, plus the operation that raised it.
#include <QString>
#include <exception>
#include <string>

class ErrorEjecucion : public std::exception {
public:
    ErrorEjecucion(int numero, QString descripcion, QString origen = {});

    int Numero() const noexcept { return numero_; }
    const QString& Descripcion() const noexcept { return descripcion_; }
    const QString& Origen() const noexcept { return origen_; }
    const char* what() const noexcept override { return texto_.c_str(); }

    // "descripción (código n)", the form every window reports.
    QString Texto() const;

private:
    int numero_;
    QString descripcion_;
    QString origen_;
    std::string texto_;
};

// Numbers of the runtime errors the code raises itself.
namespace CodigoError {
inline constexpr int LlamadaNoValida = 5;      // invalid procedure call or argument
inline constexpr int Desbordamiento = 6;       // overflow
inline constexpr int SinMemoria = 7;
inline constexpr int FueraDeIntervalo = 9;     // subscript out of range
inline constexpr int DivisionPorCero = 11;
inline constexpr int TiposNoCoinciden = 13;    // type mismatch
inline constexpr int ArchivoNoEncontrado = 53;
inline constexpr int ArchivoYaAbierto = 55;
inline constexpr int ArchivoYaExiste = 58;
inline constexpr int DiscoLleno = 61;
inline constexpr int ErrorEntradaSalida = 57;
inline constexpr int PermisoDenegado = 70;
inline constexpr int ErrorAccesoRuta = 75;
inline constexpr int RutaNoEncontrada = 76;
inline constexpr int ObjetoNoEstablecido = 91;
inline constexpr int UsoNoValidoDeNull = 94;
inline constexpr int ValorPropiedadNoValido = 380;
inline constexpr int FormatoNoValido = 321;    // invalid file format
inline constexpr int SinRegistroActual = 3021; // BOF or EOF, or the row was deleted
}

// Raises the runtime error with the standard Spanish description of the number
// when no description is given.
[[noreturn]] void LanzaError(int numero, const QString& descripcion = {}, const QString& origen = {});
QString DescripcionError(int numero);
