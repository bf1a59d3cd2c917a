/*
 * Runs a table of path and folder pairs through RutaEnCarpeta and compares each answer with the
 * expected one, printing the pair on a mismatch.
 */
#include "runtime/RutaEnCarpeta.h"

#include <gtest/gtest.h>

TEST(RutaEnCarpeta, ElementosEnterosYMayusculas)
{
    struct Caso {
        const char* ruta;
        const char* carpeta;
        bool dentro;
    };
    // The rows cover a trailing slash, a sibling sharing the prefix, a case difference, dot steps,
    // backslashes, the root and an empty argument on either side.
    const Caso casos[] = {
        {"/datos/Libros/fisica/p1.htm", "/datos/Libros", true},
        {"/datos/Libros/fisica/p1.htm", "/datos/Libros/", true},
        {"/datos/Libros", "/datos/Libros", true},
        {"/datos/LibrosViejos/p1.htm", "/datos/Libros", false},
        {"/datos/libros/p1.htm", "/datos/Libros", false},
        {"/datos/Libros/../otros/p1.htm", "/datos/Libros", false},
        {"/datos/Libros/./a/../p1.htm", "/datos/Libros", true},
        {"\\datos\\Libros\\p1.htm", "/datos/Libros", true},
        {"/cualquiera", "/", true},
        {"", "/datos/Libros", false},
        {"/datos/Libros/p1.htm", "", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RutaEnCarpeta(QString::fromUtf8(c.ruta), QString::fromUtf8(c.carpeta)), c.dentro)
            << c.ruta << " | " << c.carpeta;
}
