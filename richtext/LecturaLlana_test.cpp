// The plain reading lists show of a question text.
#include "richtext/LecturaLlana.h"

#include <gtest/gtest.h>

namespace {

// Markup and the line expected from it, both in UTF-8 because they hold accents, guillemets and
// symbols.
struct Caso {
    const char* marcado;
    const char* lectura;
};

class LecturaLlanaTabla : public ::testing::TestWithParam<Caso> {};

// Runs once per Caso, so a failure points to a single markup.
TEST_P(LecturaLlanaTabla, LeeComoUnProfesor)
{
    EXPECT_EQ(LecturaLlana(QString::fromUtf8(GetParam().marcado)), QString::fromUtf8(GetParam().lectura));
}

// Besides the tags, the cases fix the fallbacks: an unclosed brace and a formula that does not
// parse come out as written. In the table case "{!}" gives " | " and the closing tag a blank,
// which simplified() then trims, leaving "a | b". The object case shows that the script between
// its tags is skipped.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaLlanaTabla,
    ::testing::Values(Caso{"Calcula {FO:@frc[1,2]} + {FO:@frc[1,4]}", "Calcula 1/2 + 1/4"},
                      Caso{"{FO:@frc[a+b,2]}", "(a+b)/2"},
                      Caso{"{FO:x@exp[2]} y {FO:@sqr[x+1]}", "x^2 y √(x+1)"},
                      Caso{"{FO:@par[(,),a]}", "(a)"},
                      Caso{"{FO:@mat[2,2,1,0,0,1]}", "[1 0; 0 1]"},
                      Caso{"{N}Negrita{N} y {C:1}cursiva{C:0}", "Negrita y cursiva"},
                      Caso{"{Q:255}{T:14}{F:Arial}{J:2}{MI:0}Hola", "Hola"},
                      Caso{"H{ID:2}O y m{IU:2}", "H_2O y m^2"},
                      Caso{"{SY:p} radianes", "π radianes"},
                      Caso{"Ver {L:destino,la tabla} o {P:nota,texto largo}", "Ver la tabla o nota"},
                      Caso{"{*comentario*}Texto{G:foto.bmp}", "Texto"},
                      Caso{"«Hipertexto» normal", "Hipertexto normal"},
                      Caso{"Línea uno\r\nlínea   dos", "Línea uno línea dos"},
                      Caso{"{TB:2,1}a{!}b{\\}", "a | b"},
                      Caso{"{O:10,10,drawscript}linea 0 0 1 1{/O}Fin", "Fin"},
                      Caso{"Llave {sin cerrar", "Llave {sin cerrar"},
                      Caso{"{FO:@frc[1}", "@frc[1"},
                      Caso{"", ""}));

} // namespace
