#include "runtime/RutaEnCarpeta.h"

#include <gtest/gtest.h>

TEST(RutaEnCarpeta, ComparaElementosEnterosYMayusculas)
{
    struct Caso {
        const char* ruta;
        const char* carpeta;
        bool dentro;
    } casos[] = {
        {"/m/Vídeos/clip.avi", "/m/Vídeos", true},
        {"/m/Vídeos/clip.avi", "/m/Vídeos/", true},
        {"/m/Vídeos/sub/clip.avi", "/m/Vídeos", true},
        {"/m/VídeosViejos/clip.avi", "/m/Vídeos", false},
        {"/m/vídeos/clip.avi", "/m/Vídeos", false},
        {"/m/Vídeos/../otra/clip.avi", "/m/Vídeos", false},
        {"/m/otra/../Vídeos/clip.avi", "/m/Vídeos", true},
        {"\\m\\Vídeos\\clip.avi", "/m/Vídeos", true},
        {"/m/Vídeos", "/m/Vídeos", false},
        {"", "/m/Vídeos", false},
        {"/m/Vídeos/clip.avi", "", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RutaEnCarpeta(QString::fromUtf8(c.ruta), QString::fromUtf8(c.carpeta)), c.dentro)
            << c.ruta << " en " << c.carpeta;
}
