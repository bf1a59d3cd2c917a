// The last line of the programs: every error that reaches the top is shown by
// its Spanish message and ends the program with code 1.
#include "ui/ErrorFinal.h"

#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

// Wraps any value as an exception_ptr without a throw in the test, even an int, which has no
// what() to read.
template <typename E>
std::exception_ptr Error(E e)
{
    return std::make_exception_ptr(std::move(e));
}

TEST(ErrorFinal, TextoSegunElError)
{
    struct Caso {
        std::exception_ptr error;
        const char* texto;
    } casos[] = {
        {Error(ErrorEjecucion(3049, QStringLiteral("La base de datos «BD.mdb» está dañada"))),
         "La base de datos «BD.mdb» está dañada (código 3049)"},
        {Error(ErrorEjecucion(CodigoError::DivisionPorCero, {})), "División por cero (código 11)"},
        {Error(std::bad_alloc()), "Memoria insuficiente (código 7)"},
        {Error(std::runtime_error("vector::at")), "Error interno: vector::at (código 51)"},
        {Error(42), "Error interno (código 51)"},
    };
    // The cases cover each branch: a runtime error with its own text, one with only a number,
    // bad_alloc, another standard exception and a thrown int.
    for (const Caso& c : casos)
        EXPECT_EQ(TextoErrorFinal(c.error), QString::fromUtf8(c.texto));
}

TEST(ErrorFinal, UnErrorEnUnEventoSeMuestraYTerminaElPrograma)
{
    AvisosDePrueba avisos;
    int codigo = -1;
    // The ending function is shared by the whole program and by default would kill the test
    // process, so it is swapped for one that notes the code and put back afterwards.
    const auto fin = FinPorError();
    FinPorError() = [&codigo](int c) { codigo = c; };
    // A step that succeeds passes its result on, shows nothing and leaves codigo at -1.
    EXPECT_TRUE(ProtegeEvento([] { return true; }));
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_EQ(codigo, -1);

    EXPECT_FALSE(ProtegeEvento([]() -> bool { LanzaError(CodigoError::ObjetoNoEstablecido); }));
    FinPorError() = fin;
    EXPECT_EQ(codigo, 1);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& p = avisos.pedidas[0];
    EXPECT_EQ(p.titulo, QCoreApplication::applicationName());
    EXPECT_TRUE(p.mensaje.startsWith(QStringLiteral("Se ha producido un error inesperado")));
    EXPECT_TRUE(p.extendido.endsWith(QStringLiteral("(código 91)"))) << p.extendido.toStdString();
    // The mask keeps only bits 4 to 6 of the style, where the error box's 16 lies.
    EXPECT_EQ(p.estilo & 0x70, 16);
}

} // namespace
