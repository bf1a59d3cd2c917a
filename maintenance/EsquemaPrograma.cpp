/*
 * Keeps the exact SQL text of the tables and indexes that the program's database has had across
 * its schema versions, and answers questions by searching that one table. A row holds a name, its
 * SQL and the first and last version in which that text is valid, so one name may have several
 * rows. Given the names and SQL read from a real file, the functions recognise which version made
 * it or whether anything in it belongs to the program. Others look the other way, from a name or
 * version number to the expected description. Nothing here opens a database: callers pass in what
 * they have read.
 */
#include "maintenance/EsquemaPrograma.h"

#include "maintenance/NombresMotor.h"

#include <QHash>
#include <algorithm>

namespace EsquemaPrograma {
namespace {
// What the template and the upgrade steps make, as the engine keeps it.
const Objeto kObjetos[] = {
    {"table", "Versiones", "Versiones", 0, 26,
     "CREATE TABLE \"Versiones\" (\"Key\" VARCHAR(50) COLLATE NOCASEU, \"Mayor\" TINYINT, \"Menor\" TINYINT, "
     "\"Revision\" SMALLINT)"},
    {"table", "Creadores", "Creadores", 0, 16,
     "CREATE TABLE \"Creadores\" (\"Index\" INTEGER PRIMARY KEY, \"Nombre\" VARCHAR(50) COLLATE NOCASEU, \"Dir\" "
     "VARCHAR(50) COLLATE NOCASEU, \"Poblacion\" VARCHAR(50) COLLATE NOCASEU, \"CP\" INTEGER, \"Provincia\" "
     "INTEGER, \"Tlf\" VARCHAR(20) COLLATE NOCASEU, \"Fax\" VARCHAR(20) COLLATE NOCASEU, \"Web\" VARCHAR(100) "
     "COLLATE NOCASEU, \"Email\" VARCHAR(100) COLLATE NOCASEU)"},
    {"table", "Provincias", "Provincias", 0, 26,
     "CREATE TABLE \"Provincias\" (\"Index\" INTEGER PRIMARY KEY, \"Provincia\" VARCHAR(50) COLLATE NOCASEU, "
     "\"Siglas\" VARCHAR(10) COLLATE NOCASEU)"},
    {"table", "Niveles", "Niveles", 0, 26,
     "CREATE TABLE \"Niveles\" (\"Index\" INTEGER PRIMARY KEY, \"Nombre\" VARCHAR(50) COLLATE NOCASEU)"},
    {"table", "Categs", "Categs", 0, 4,
     "CREATE TABLE \"Categs\" (\"Categ1\" VARCHAR(15) COLLATE NOCASEU, \"Categ2\" VARCHAR(15) COLLATE NOCASEU, "
     "\"Categ3\" VARCHAR(15) COLLATE NOCASEU)"},
    {"table", "Preguntas", "Preguntas", 0, 4,
     "CREATE TABLE \"Preguntas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Preg\" LONGTEXT COLLATE NOCASEU, \"Resp1\" VARCHAR(255) COLLATE NOCASEU, \"Resp2\" VARCHAR(255) "
     "COLLATE NOCASEU, \"Resp3\" VARCHAR(255) COLLATE NOCASEU, \"Resp4\" VARCHAR(255) COLLATE NOCASEU, \"Resp5\" "
     "VARCHAR(255) COLLATE NOCASEU, \"Resp6\" VARCHAR(255) COLLATE NOCASEU, \"NumResp\" TINYINT, \"Correcta\" "
     "SMALLINT, \"Nivel\" SMALLINT, \"Img\" INTEGER, \"Tema\" INTEGER, \"Categ1\" VARCHAR(15) COLLATE NOCASEU, "
     "\"Categ2\" VARCHAR(15) COLLATE NOCASEU, \"Categ3\" VARCHAR(15) COLLATE NOCASEU)"},
    {"table", "Imagenes", "Imagenes", 0, 4,
     "CREATE TABLE \"Imagenes\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Arch\" VARCHAR(255) COLLATE NOCASEU, \"Desc\" VARCHAR(255) COLLATE NOCASEU, \"Categ1\" VARCHAR(15) "
     "COLLATE NOCASEU, \"Categ2\" VARCHAR(15) COLLATE NOCASEU, \"Categ3\" VARCHAR(15) COLLATE NOCASEU)"},
    {"table", "Textos", "Textos", 0, 4,
     "CREATE TABLE \"Textos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Texto\" LONGTEXT COLLATE NOCASEU, \"Desc\" VARCHAR(255) COLLATE NOCASEU, \"Categ1\" VARCHAR(15) COLLATE "
     "NOCASEU, \"Categ2\" VARCHAR(15) COLLATE NOCASEU, \"Categ3\" VARCHAR(15) COLLATE NOCASEU)"},
    {"table", "Tests", "Tests", 0, 0,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" VARCHAR(15) COLLATE NOCASEU, \"Categ2\" VARCHAR(15) COLLATE "
     "NOCASEU, \"Categ3\" VARCHAR(15) COLLATE NOCASEU)"},
    {"table", "PregTest", "PregTest", 0, 1,
     "CREATE TABLE \"PregTest\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Test\" INTEGER, \"Preg\" INTEGER, "
     "\"NumPreg\" SMALLINT, \"Resp\" SMALLINT)"},
    {"table", "Usuarios", "Usuarios", 0, 6,
     "CREATE TABLE \"Usuarios\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Login\" VARCHAR(15) COLLATE "
     "NOCASEU, \"Nombre\" VARCHAR(40) COLLATE NOCASEU, \"Cargo\" VARCHAR(40) COLLATE NOCASEU, \"Passwd\" VARCHAR(50) "
     "COLLATE NOCASEU, \"Pregs\" BOOLEAN, \"Imgs\" BOOLEAN, \"Textos\" BOOLEAN, \"Tests\" BOOLEAN, \"Exportar\" "
     "BOOLEAN, \"Importar\" BOOLEAN, \"Imprimir\" BOOLEAN, \"Admin\" BOOLEAN)"},
    {"table", "Alumnos", "Alumnos", 0, 0,
     "CREATE TABLE \"Alumnos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" VARCHAR(100) COLLATE "
     "NOCASEU)"},
    {"table", "TestEspera", "TestEspera", 0, 5,
     "CREATE TABLE \"TestEspera\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER)"},
    {"table", "TestAlum", "TestAlum", 0, 5,
     "CREATE TABLE \"TestAlum\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER, \"Fecha\" DATETIME, \"Estado\" TINYINT, \"Tiempo\" INTEGER, \"Aprobado\" BOOLEAN, \"NumPreg\" "
     "SMALLINT)"},
    {"table", "Respuestas", "Respuestas", 0, 0,
     "CREATE TABLE \"Respuestas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Test\" INTEGER, \"Pregunta\" "
     "INTEGER, \"Resp\" SMALLINT, \"Tiempo\" INTEGER)"},
    {"table", "Tests", "Tests", 1, 4,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" VARCHAR(15) COLLATE NOCASEU, \"Categ2\" VARCHAR(15) COLLATE "
     "NOCASEU, \"Categ3\" VARCHAR(15) COLLATE NOCASEU, [MaxTiempo] SMALLINT)"},
    {"table", "Alumnos", "Alumnos", 1, 4,
     "CREATE TABLE \"Alumnos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" VARCHAR(100) COLLATE "
     "NOCASEU, [Num] INTEGER, [Secc] TINYINT, [Alumno] BOOLEAN, [Dir] VARCHAR(50) COLLATE NOCASEU, [Poblacion] "
     "VARCHAR(30) COLLATE NOCASEU, [CP] INTEGER, [Provincia] INTEGER, [Tlf] VARCHAR(20) COLLATE NOCASEU, [Tlf2] "
     "VARCHAR(20) COLLATE NOCASEU, [Email] VARCHAR(60) COLLATE NOCASEU, [NIF] VARCHAR(9) COLLATE NOCASEU, "
     "[Clave] SMALLINT, [Grupo] INTEGER)"},
    {"table", "Respuestas", "Respuestas", 1, 6,
     "CREATE TABLE \"Respuestas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Test\" INTEGER, \"Pregunta\" "
     "INTEGER, \"Resp\" SMALLINT, \"Tiempo\" INTEGER, [NumPreg] SMALLINT)"},
    {"table", "Grupos", "Grupos", 1, 5,
     "CREATE TABLE Grupos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU)"},
    {"table", "Carpetas", "Carpetas", 1, 5,
     "CREATE TABLE Carpetas ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU)"},
    {"table", "TestCarpeta", "TestCarpeta", 1, 26,
     "CREATE TABLE TestCarpeta ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Carpeta] INTEGER, [Test] INTEGER)"},
    {"table", "CarpetaEspera", "CarpetaEspera", 1, 26,
     "CREATE TABLE CarpetaEspera ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Alumno] INTEGER, [Carpeta] INTEGER)"},
    {"table", "PregTest", "PregTest", 2, 26,
     "CREATE TABLE \"PregTest\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Test\" INTEGER, \"Preg\" INTEGER, "
     "\"NumPreg\" SMALLINT, \"Resp\" SMALLINT, [Num] SMALLINT)"},
    {"table", "Programa", "Programa", 2, 26,
     "CREATE TABLE Programa ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Grupo] INTEGER, [Carpeta] INTEGER)"},
    {"table", "Correctores", "Correctores", 3, 3,
     "CREATE TABLE Correctores ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Categ] VARCHAR(15) COLLATE NOCASEU, "
     "[Titulo] VARCHAR(40) COLLATE NOCASEU, [Datos] VARCHAR(99) COLLATE NOCASEU, [Notas] LONGTEXT COLLATE "
     "NOCASEU)"},
    {"table", "Correctores", "Correctores", 4, 4,
     "CREATE TABLE Correctores ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Categ] VARCHAR(15) COLLATE NOCASEU, "
     "[Titulo] VARCHAR(40) COLLATE NOCASEU, \"Datos\" longtext collate NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU)"},
    {"table", "Categs", "Categs", 5, 26,
     "CREATE TABLE \"Categs\" ( \"Categ1\" varchar(50) collate NOCASEU, \"Categ2\" varchar(50) collate NOCASEU, "
     "\"Categ3\" varchar(50) collate NOCASEU)"},
    {"table", "Preguntas", "Preguntas", 5, 8,
     "CREATE TABLE \"Preguntas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Preg\" LONGTEXT COLLATE NOCASEU, \"Resp1\" VARCHAR(255) COLLATE NOCASEU, \"Resp2\" VARCHAR(255) "
     "COLLATE NOCASEU, \"Resp3\" VARCHAR(255) COLLATE NOCASEU, \"Resp4\" VARCHAR(255) COLLATE NOCASEU, \"Resp5\" "
     "VARCHAR(255) COLLATE NOCASEU, \"Resp6\" VARCHAR(255) COLLATE NOCASEU, \"NumResp\" TINYINT, \"Correcta\" "
     "SMALLINT, \"Nivel\" SMALLINT, \"Img\" INTEGER, \"Tema\" INTEGER, \"Categ1\" varchar(50) collate NOCASEU, "
     "\"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU)"},
    {"table", "Imagenes", "Imagenes", 5, 14,
     "CREATE TABLE \"Imagenes\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Arch\" VARCHAR(255) COLLATE NOCASEU, \"Desc\" VARCHAR(255) COLLATE NOCASEU, \"Categ1\" varchar(50) "
     "collate NOCASEU, \"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU)"},
    {"table", "Textos", "Textos", 5, 14,
     "CREATE TABLE \"Textos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Texto\" LONGTEXT COLLATE NOCASEU, \"Desc\" VARCHAR(255) COLLATE NOCASEU, \"Categ1\" varchar(50) collate "
     "NOCASEU, \"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU)"},
    {"table", "Tests", "Tests", 5, 14,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" varchar(50) collate NOCASEU, \"Categ2\" varchar(50) collate "
     "NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [MaxTiempo] SMALLINT)"},
    {"table", "Alumnos", "Alumnos", 5, 5,
     "CREATE TABLE \"Alumnos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" VARCHAR(100) COLLATE "
     "NOCASEU, [Num] INTEGER, [Secc] TINYINT, [Alumno] BOOLEAN, [Dir] VARCHAR(50) COLLATE NOCASEU, [Poblacion] "
     "VARCHAR(30) COLLATE NOCASEU, [CP] INTEGER, [Provincia] INTEGER, [Tlf] VARCHAR(20) COLLATE NOCASEU, [Tlf2] "
     "VARCHAR(20) COLLATE NOCASEU, [Email] VARCHAR(60) COLLATE NOCASEU, [NIF] VARCHAR(9) COLLATE NOCASEU, "
     "[Clave] SMALLINT, [Grupo] INTEGER, [ModoTst] TINYINT)"},
    {"table", "Correctores", "Correctores", 5, 26,
     "CREATE TABLE Correctores ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, \"Categ\" varchar(50) collate NOCASEU, "
     "[Titulo] VARCHAR(40) COLLATE NOCASEU, \"Datos\" longtext collate NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU)"},
    {"table", "Alumnos", "Alumnos", 6, 6,
     "CREATE TABLE \"Alumnos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" VARCHAR(100) COLLATE "
     "NOCASEU, [Num] INTEGER, [Secc] TINYINT, [Alumno] BOOLEAN, [Dir] VARCHAR(50) COLLATE NOCASEU, [Poblacion] "
     "VARCHAR(30) COLLATE NOCASEU, [CP] INTEGER, [Provincia] INTEGER, [Tlf] VARCHAR(20) COLLATE NOCASEU, [Tlf2] "
     "VARCHAR(20) COLLATE NOCASEU, [Email] VARCHAR(60) COLLATE NOCASEU, [NIF] VARCHAR(9) COLLATE NOCASEU, "
     "[Clave] SMALLINT, [Grupo] INTEGER, [ModoTst] TINYINT, [FTstRep] DATETIME)"},
    {"table", "TestEspera", "TestEspera", 6, 21,
     "CREATE TABLE \"TestEspera\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER, [ModoTst] TINYINT)"},
    {"table", "TestAlum", "TestAlum", 6, 7,
     "CREATE TABLE \"TestAlum\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER, \"Fecha\" DATETIME, \"Estado\" TINYINT, \"Tiempo\" INTEGER, \"Aprobado\" BOOLEAN, \"NumPreg\" "
     "SMALLINT, [ModoTst] TINYINT)"},
    {"table", "Grupos", "Grupos", 6, 15,
     "CREATE TABLE Grupos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU, [NPTstRep] SMALLINT)"},
    {"table", "Carpetas", "Carpetas", 6, 6,
     "CREATE TABLE Carpetas ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU, [ModoTst] TINYINT)"},
    {"table", "Usuarios", "Usuarios", 7, 16,
     "CREATE TABLE \"Usuarios\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Login\" VARCHAR(15) COLLATE "
     "NOCASEU, \"Nombre\" VARCHAR(40) COLLATE NOCASEU, \"Cargo\" VARCHAR(40) COLLATE NOCASEU, \"Passwd\" VARCHAR(50) "
     "COLLATE NOCASEU, \"Pregs\" BOOLEAN, \"Imgs\" BOOLEAN, \"Textos\" BOOLEAN, \"Tests\" BOOLEAN, \"Exportar\" "
     "BOOLEAN, \"Importar\" BOOLEAN, \"Imprimir\" BOOLEAN, \"Admin\" BOOLEAN, [Alumnos] BOOLEAN, [Foto] VARCHAR(80) "
     "COLLATE NOCASEU)"},
    {"table", "Alumnos", "Alumnos", 7, 12,
     "CREATE TABLE \"Alumnos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" VARCHAR(100) COLLATE "
     "NOCASEU, [Num] INTEGER, [Secc] TINYINT, [Alumno] BOOLEAN, [Dir] VARCHAR(50) COLLATE NOCASEU, [Poblacion] "
     "VARCHAR(30) COLLATE NOCASEU, [CP] INTEGER, [Provincia] INTEGER, [Tlf] VARCHAR(20) COLLATE NOCASEU, [Tlf2] "
     "VARCHAR(20) COLLATE NOCASEU, [Email] VARCHAR(60) COLLATE NOCASEU, [NIF] VARCHAR(9) COLLATE NOCASEU, "
     "[Clave] SMALLINT, [Grupo] INTEGER, [ModoTst] TINYINT, [FTstRep] DATETIME, [Foto] VARCHAR(80) COLLATE "
     "NOCASEU)"},
    {"table", "Respuestas", "Respuestas", 7, 26,
     "CREATE TABLE \"Respuestas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Test\" INTEGER, \"Pregunta\" "
     "INTEGER, \"Resp\" SMALLINT, \"Tiempo\" INTEGER, [NumPreg] SMALLINT, [Duda] BOOLEAN)"},
    {"table", "Carpetas", "Carpetas", 7, 10,
     "CREATE TABLE Carpetas ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU, [ModoTst] TINYINT, [NQPP] VARCHAR(20) "
     "COLLATE NOCASEU)"},
    {"table", "TestAlum", "TestAlum", 8, 17,
     "CREATE TABLE \"TestAlum\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER, \"Fecha\" DATETIME, \"Estado\" TINYINT, \"Tiempo\" INTEGER, \"Aprobado\" BOOLEAN, \"NumPreg\" "
     "SMALLINT, [ModoTst] TINYINT, [Serial] INTEGER)"},
    {"table", "Preguntas", "Preguntas", 9, 14,
     "CREATE TABLE \"Preguntas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Preg\" LONGTEXT COLLATE NOCASEU, \"Resp1\" VARCHAR(255) COLLATE NOCASEU, \"Resp2\" VARCHAR(255) "
     "COLLATE NOCASEU, \"Resp3\" VARCHAR(255) COLLATE NOCASEU, \"Resp4\" VARCHAR(255) COLLATE NOCASEU, \"Resp5\" "
     "VARCHAR(255) COLLATE NOCASEU, \"Resp6\" VARCHAR(255) COLLATE NOCASEU, \"NumResp\" TINYINT, \"Correcta\" "
     "SMALLINT, \"Nivel\" SMALLINT, \"Img\" INTEGER, \"Tema\" INTEGER, \"Categ1\" varchar(50) collate NOCASEU, "
     "\"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [Pag] INTEGER)"},
    {"table", "Libros", "Libros", 9, 26,
     "CREATE TABLE Libros ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] INTEGER, [Titulo] "
     "VARCHAR(50) COLLATE NOCASEU, [Autor] VARCHAR(50) COLLATE NOCASEU, [Editorial] VARCHAR(50) COLLATE NOCASEU)"},
    {"table", "Capitulos", "Capitulos", 9, 26,
     "CREATE TABLE Capitulos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] INTEGER, "
     "[Libro] INTEGER, [Num] SMALLINT, [Titulo] VARCHAR(50) COLLATE NOCASEU)"},
    {"table", "Paginas", "Paginas", 9, 9,
     "CREATE TABLE Paginas ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] INTEGER, [Capitulo] "
     "INTEGER, [Num] SMALLINT, [URL] VARCHAR(80) COLLATE NOCASEU)"},
    {"table", "Paginas", "Paginas", 10, 26,
     "CREATE TABLE Paginas ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] INTEGER, [Capitulo] "
     "INTEGER, [Num] SMALLINT, [URL] VARCHAR(80) COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU)"},
    {"table", "Carpetas", "Carpetas", 11, 26,
     "CREATE TABLE Carpetas ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU, [ModoTst] TINYINT, [NQPP] VARCHAR(20) "
     "COLLATE NOCASEU, [Cod] INTEGER, [Creador] INTEGER)"},
    {"table", "Formularios", "Formularios", 12, 26,
     "CREATE TABLE Formularios ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] INTEGER, "
     "[Tipo] SMALLINT, [Carpeta] VARCHAR(50) COLLATE NOCASEU, [Nombre] VARCHAR(50) COLLATE NOCASEU, [Desc] "
     "LONGTEXT COLLATE NOCASEU, [Datos] LONGTEXT COLLATE NOCASEU)"},
    {"table", "Alumnos", "Alumnos", 13, 13,
     "CREATE TABLE \"Alumnos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" VARCHAR(100) COLLATE "
     "NOCASEU, [Num] INTEGER, [Secc] TINYINT, [Alumno] BOOLEAN, [Dir] VARCHAR(50) COLLATE NOCASEU, [Poblacion] "
     "VARCHAR(30) COLLATE NOCASEU, [CP] INTEGER, [Provincia] INTEGER, [Tlf] VARCHAR(20) COLLATE NOCASEU, [Tlf2] "
     "VARCHAR(20) COLLATE NOCASEU, [Email] VARCHAR(60) COLLATE NOCASEU, [NIF] VARCHAR(9) COLLATE NOCASEU, "
     "[Clave] SMALLINT, [Grupo] INTEGER, [ModoTst] TINYINT, [FTstRep] DATETIME, [Foto] VARCHAR(80) COLLATE "
     "NOCASEU, [Caduca] DATETIME)"},
    {"table", "Alumnos", "Alumnos", 14, 26,
     "CREATE TABLE \"Alumnos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Nombre\" VARCHAR(100) COLLATE "
     "NOCASEU, [Num] INTEGER, [Secc] TINYINT, [Alumno] BOOLEAN, [Dir] VARCHAR(50) COLLATE NOCASEU, [Poblacion] "
     "VARCHAR(30) COLLATE NOCASEU, [CP] INTEGER, [Provincia] INTEGER, [Tlf] VARCHAR(20) COLLATE NOCASEU, [Tlf2] "
     "VARCHAR(20) COLLATE NOCASEU, [Email] VARCHAR(60) COLLATE NOCASEU, [NIF] VARCHAR(9) COLLATE NOCASEU, "
     "[Clave] SMALLINT, [Grupo] INTEGER, [ModoTst] TINYINT, [FTstRep] DATETIME, [Foto] VARCHAR(80) COLLATE "
     "NOCASEU, [Caduca] DATETIME, [MaxTiempo] SMALLINT, [MaxTest] SMALLINT)"},
    {"table", "Sesiones", "Sesiones", 14, 26,
     "CREATE TABLE Sesiones ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Alumno] INTEGER, [Fecha] DATETIME, "
     "[Equipo] VARCHAR(50) COLLATE NOCASEU, [Tests] SMALLINT, [Duracion] SMALLINT, [Activa] BOOLEAN)"},
    {"table", "Preguntas", "Preguntas", 15, 19,
     "CREATE TABLE \"Preguntas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Preg\" LONGTEXT COLLATE NOCASEU, \"Resp1\" VARCHAR(255) COLLATE NOCASEU, \"Resp2\" VARCHAR(255) "
     "COLLATE NOCASEU, \"Resp3\" VARCHAR(255) COLLATE NOCASEU, \"Resp4\" VARCHAR(255) COLLATE NOCASEU, \"Resp5\" "
     "VARCHAR(255) COLLATE NOCASEU, \"Resp6\" VARCHAR(255) COLLATE NOCASEU, \"NumResp\" TINYINT, \"Correcta\" "
     "SMALLINT, \"Nivel\" SMALLINT, \"Img\" INTEGER, \"Tema\" INTEGER, \"Categ1\" varchar(50) collate NOCASEU, "
     "\"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [Pag] INTEGER, [Categ] "
     "INTEGER)"},
    {"table", "Imagenes", "Imagenes", 15, 26,
     "CREATE TABLE \"Imagenes\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Arch\" VARCHAR(255) COLLATE NOCASEU, \"Desc\" VARCHAR(255) COLLATE NOCASEU, \"Categ1\" varchar(50) "
     "collate NOCASEU, \"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [Categ] "
     "INTEGER)"},
    {"table", "Textos", "Textos", 15, 26,
     "CREATE TABLE \"Textos\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Texto\" LONGTEXT COLLATE NOCASEU, \"Desc\" VARCHAR(255) COLLATE NOCASEU, \"Categ1\" varchar(50) collate "
     "NOCASEU, \"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [Categ] INTEGER)"},
    {"table", "Tests", "Tests", 15, 17,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" varchar(50) collate NOCASEU, \"Categ2\" varchar(50) collate "
     "NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [MaxTiempo] SMALLINT, [Categ] INTEGER)"},
    {"table", "Categs2", "Categs2", 15, 26,
     "CREATE TABLE Categs2 ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Madre] INTEGER, [Nombre] VARCHAR(50) "
     "COLLATE NOCASEU, [Descrip] VARCHAR(100) COLLATE NOCASEU)"},
    {"table", "ListaCategs", "ListaCategs", 15, 26,
     "CREATE TABLE ListaCategs ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Base] INTEGER, [Categ] INTEGER)"},
    {"index", "ListaCategs_BaseCateg", "ListaCategs", 15, 26,
     "CREATE INDEX [ListaCategs_BaseCateg] on ListaCategs (Base, Categ)"},
    {"table", "ListaListasCategs", "ListaListasCategs", 15, 26,
     "CREATE TABLE ListaListasCategs ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Categ] INTEGER, [Cuenta] "
     "INTEGER)"},
    {"table", "Grupos", "Grupos", 16, 26,
     "CREATE TABLE Grupos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU, [NPTstRep] SMALLINT, [MaxTiempo] "
     "SMALLINT, [MaxTest] SMALLINT)"},
    {"table", "Creadores", "Creadores", 17, 26,
     "CREATE TABLE \"Creadores\" (\"Index\" INTEGER PRIMARY KEY, \"Nombre\" VARCHAR(50) COLLATE NOCASEU, \"Dir\" "
     "VARCHAR(50) COLLATE NOCASEU, \"Poblacion\" VARCHAR(50) COLLATE NOCASEU, \"CP\" INTEGER, \"Provincia\" "
     "INTEGER, \"Tlf\" VARCHAR(20) COLLATE NOCASEU, \"Fax\" VARCHAR(20) COLLATE NOCASEU, \"Web\" VARCHAR(100) "
     "COLLATE NOCASEU, \"Email\" VARCHAR(100) COLLATE NOCASEU, [Pais] VARCHAR(50) COLLATE NOCASEU)"},
    {"table", "Usuarios", "Usuarios", 17, 19,
     "CREATE TABLE \"Usuarios\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Login\" VARCHAR(15) COLLATE "
     "NOCASEU, \"Nombre\" VARCHAR(40) COLLATE NOCASEU, \"Cargo\" VARCHAR(40) COLLATE NOCASEU, \"Pregs\" BOOLEAN, "
     "\"Imgs\" BOOLEAN, \"Textos\" BOOLEAN, \"Tests\" BOOLEAN, \"Exportar\" BOOLEAN, \"Importar\" BOOLEAN, "
     "\"Imprimir\" BOOLEAN, \"Admin\" BOOLEAN, [Alumnos] BOOLEAN, [Foto] VARCHAR(80) COLLATE NOCASEU, [Passwd] "
     "INTEGER)"},
    {"table", "Tests", "Tests", 18, 18,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" varchar(50) collate NOCASEU, \"Categ2\" varchar(50) collate "
     "NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [MaxTiempo] SMALLINT, [Categ] INTEGER, [FormNota] LONGTEXT "
     "COLLATE NOCASEU, [FormCorr] LONGTEXT COLLATE NOCASEU, [Bloques] VARCHAR(50) COLLATE NOCASEU, [Blancas] "
     "BOOLEAN)"},
    {"table", "TestAlum", "TestAlum", 18, 21,
     "CREATE TABLE \"TestAlum\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER, \"Fecha\" DATETIME, \"Estado\" TINYINT, \"Tiempo\" INTEGER, \"Aprobado\" BOOLEAN, \"NumPreg\" "
     "SMALLINT, [ModoTst] TINYINT, [Serial] INTEGER, [Nota] FLOAT, [NumPregs] SMALLINT, [Aciertos] SMALLINT, "
     "[Fallos] SMALLINT)"},
    {"table", "TiposTest", "TiposTest", 18, 18,
     "CREATE TABLE TiposTest ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[NumPregs] SMALLINT, [MaxFallos] SMALLINT, [MaxTiempo] SMALLINT, [FormNota] LONGTEXT COLLATE NOCASEU, "
     "[FormCorr] LONGTEXT COLLATE NOCASEU, [Bloques] VARCHAR(50) COLLATE NOCASEU, [Blancas] BOOLEAN)"},
    {"index", "PregTest_TestNumPreg", "PregTest", 18, 26,
     "CREATE INDEX [PregTest_TestNumPreg] on PregTest (Test, NumPreg)"},
    {"index", "Respuestas_TestNumPreg", "Respuestas", 18, 26,
     "CREATE INDEX [Respuestas_TestNumPreg] on Respuestas (Test, NumPreg)"},
    {"index", "TestAlum_Alumno", "TestAlum", 18, 26,
     "CREATE INDEX [TestAlum_Alumno] on TestAlum (Alumno)"},
    {"table", "Tests", "Tests", 19, 20,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" varchar(50) collate NOCASEU, \"Categ2\" varchar(50) collate "
     "NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [MaxTiempo] SMALLINT, [Categ] INTEGER, [FormNota] LONGTEXT "
     "COLLATE NOCASEU, [FormCorr] LONGTEXT COLLATE NOCASEU, [Bloques] VARCHAR(50) COLLATE NOCASEU, [Blancas] "
     "BOOLEAN, [Supuesto] BOOLEAN)"},
    {"table", "TiposTest", "TiposTest", 19, 26,
     "CREATE TABLE TiposTest ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[NumPregs] SMALLINT, [MaxFallos] SMALLINT, [MaxTiempo] SMALLINT, [FormNota] LONGTEXT COLLATE NOCASEU, "
     "[FormCorr] LONGTEXT COLLATE NOCASEU, [Bloques] VARCHAR(50) COLLATE NOCASEU, [Blancas] BOOLEAN, [Supuesto] "
     "BOOLEAN)"},
    {"table", "Preguntas", "Preguntas", 20, 20,
     "CREATE TABLE \"Preguntas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Preg\" LONGTEXT COLLATE NOCASEU, \"Resp1\" VARCHAR(255) COLLATE NOCASEU, \"Resp2\" VARCHAR(255) "
     "COLLATE NOCASEU, \"Resp3\" VARCHAR(255) COLLATE NOCASEU, \"Resp4\" VARCHAR(255) COLLATE NOCASEU, \"Resp5\" "
     "VARCHAR(255) COLLATE NOCASEU, \"Resp6\" VARCHAR(255) COLLATE NOCASEU, \"NumResp\" TINYINT, \"Correcta\" "
     "SMALLINT, \"Nivel\" SMALLINT, \"Img\" INTEGER, \"Tema\" INTEGER, \"Categ1\" varchar(50) collate NOCASEU, "
     "\"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [Pag] INTEGER, [Categ] "
     "INTEGER, [Vid] INTEGER)"},
    {"table", "Usuarios", "Usuarios", 20, 26,
     "CREATE TABLE \"Usuarios\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Login\" VARCHAR(15) COLLATE "
     "NOCASEU, \"Nombre\" VARCHAR(40) COLLATE NOCASEU, \"Cargo\" VARCHAR(40) COLLATE NOCASEU, \"Pregs\" BOOLEAN, "
     "\"Imgs\" BOOLEAN, \"Textos\" BOOLEAN, \"Tests\" BOOLEAN, \"Exportar\" BOOLEAN, \"Importar\" BOOLEAN, "
     "\"Imprimir\" BOOLEAN, \"Admin\" BOOLEAN, [Alumnos] BOOLEAN, [Foto] VARCHAR(80) COLLATE NOCASEU, [Passwd] "
     "INTEGER, [Vids] BOOLEAN)"},
    {"table", "Videos", "Videos", 20, 26,
     "CREATE TABLE Videos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] INTEGER, [Categ] "
     "INTEGER, [Desc] LONGTEXT COLLATE NOCASEU, [Arch] VARCHAR(50) COLLATE NOCASEU)"},
    {"table", "Preguntas", "Preguntas", 21, 24,
     "CREATE TABLE \"Preguntas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Preg\" LONGTEXT COLLATE NOCASEU, \"Resp1\" VARCHAR(255) COLLATE NOCASEU, \"Resp2\" VARCHAR(255) "
     "COLLATE NOCASEU, \"Resp3\" VARCHAR(255) COLLATE NOCASEU, \"Resp4\" VARCHAR(255) COLLATE NOCASEU, \"Resp5\" "
     "VARCHAR(255) COLLATE NOCASEU, \"Resp6\" VARCHAR(255) COLLATE NOCASEU, \"NumResp\" TINYINT, \"Correcta\" "
     "SMALLINT, \"Nivel\" SMALLINT, \"Img\" INTEGER, \"Tema\" INTEGER, \"Categ1\" varchar(50) collate NOCASEU, "
     "\"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [Pag] INTEGER, [Categ] "
     "INTEGER, [Vid] INTEGER, [MultiResp] BOOLEAN)"},
    {"table", "Tests", "Tests", 21, 23,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" varchar(50) collate NOCASEU, \"Categ2\" varchar(50) collate "
     "NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [MaxTiempo] SMALLINT, [Categ] INTEGER, [FormNota] LONGTEXT "
     "COLLATE NOCASEU, [FormCorr] LONGTEXT COLLATE NOCASEU, [Bloques] VARCHAR(50) COLLATE NOCASEU, [Blancas] "
     "BOOLEAN, [Supuesto] BOOLEAN, [MultiResp] BOOLEAN)"},
    {"table", "TestEspera", "TestEspera", 22, 26,
     "CREATE TABLE \"TestEspera\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER, [ModoTst] TINYINT, [Examen] BOOLEAN, [Grupo] INTEGER, [Curso] INTEGER)"},
    {"table", "TestAlum", "TestAlum", 22, 26,
     "CREATE TABLE \"TestAlum\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alumno\" INTEGER, \"Test\" "
     "INTEGER, \"Fecha\" DATETIME, \"Estado\" TINYINT, \"Tiempo\" INTEGER, \"Aprobado\" BOOLEAN, \"NumPreg\" "
     "SMALLINT, [ModoTst] TINYINT, [Serial] INTEGER, [Nota] FLOAT, [NumPregs] SMALLINT, [Aciertos] SMALLINT, "
     "[Fallos] SMALLINT, [Examen] BOOLEAN, [Grupo] INTEGER, [Curso] INTEGER)"},
    {"table", "Cursos", "Cursos", 22, 26,
     "CREATE TABLE Cursos ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Nombre] VARCHAR(50) COLLATE NOCASEU, "
     "[Desc] LONGTEXT COLLATE NOCASEU, [Notas] LONGTEXT COLLATE NOCASEU)"},
    {"table", "GruposAlumno", "GruposAlumno", 22, 22,
     "CREATE TABLE GruposAlumno ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Alumno] INTEGER, [Grupo] INTEGER, "
     "[Matricula] DATETIME)"},
    {"table", "GruposCurso", "GruposCurso", 22, 26,
     "CREATE TABLE GruposCurso ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Curso] INTEGER, [Grupo] INTEGER)"},
    {"table", "GruposAlumno", "GruposAlumno", 23, 26,
     "CREATE TABLE GruposAlumno ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Alumno] INTEGER, [Grupo] INTEGER, "
     "[Matricula] DATETIME, [Activo] BOOLEAN)"},
    {"table", "Tests", "Tests", 24, 26,
     "CREATE TABLE \"Tests\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" INTEGER, "
     "\"Titulo\" VARCHAR(50) COLLATE NOCASEU, \"Autor\" VARCHAR(50) COLLATE NOCASEU, \"Fecha\" DATETIME, \"Nivel\" "
     "SMALLINT, \"MaxFallos\" SMALLINT, \"Categ1\" varchar(50) collate NOCASEU, \"Categ2\" varchar(50) collate "
     "NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [MaxTiempo] SMALLINT, [Categ] INTEGER, [FormNota] LONGTEXT "
     "COLLATE NOCASEU, [FormCorr] LONGTEXT COLLATE NOCASEU, [Bloques] VARCHAR(50) COLLATE NOCASEU, [Blancas] "
     "BOOLEAN, [Supuesto] BOOLEAN, [MultiResp] BOOLEAN, [Cuenta] INTEGER)"},
    {"table", "Preguntas", "Preguntas", 25, 26,
     "CREATE TABLE \"Preguntas\" (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Cod\" INTEGER, \"Creador\" "
     "INTEGER, \"Preg\" LONGTEXT COLLATE NOCASEU, \"Resp1\" VARCHAR(255) COLLATE NOCASEU, \"Resp2\" VARCHAR(255) "
     "COLLATE NOCASEU, \"Resp3\" VARCHAR(255) COLLATE NOCASEU, \"Resp4\" VARCHAR(255) COLLATE NOCASEU, \"Resp5\" "
     "VARCHAR(255) COLLATE NOCASEU, \"Resp6\" VARCHAR(255) COLLATE NOCASEU, \"NumResp\" TINYINT, \"Correcta\" "
     "SMALLINT, \"Nivel\" SMALLINT, \"Img\" INTEGER, \"Tema\" INTEGER, \"Categ1\" varchar(50) collate NOCASEU, "
     "\"Categ2\" varchar(50) collate NOCASEU, \"Categ3\" varchar(50) collate NOCASEU, [Pag] INTEGER, [Categ] "
     "INTEGER, [Vid] INTEGER, [MultiResp] BOOLEAN, [Aud] INTEGER)"},
    {"table", "Audios", "Audios", 25, 26,
     "CREATE TABLE Audios ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Cod] INTEGER, [Creador] INTEGER, [Categ] "
     "INTEGER, [Desc] LONGTEXT COLLATE NOCASEU, [Arch] VARCHAR(50) COLLATE NOCASEU)"},
    {"table", "Valores", "Valores", 25, 26,
     "CREATE TABLE Valores ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, [Clave] VARCHAR(50) COLLATE NOCASEU, "
     "[ValorInt] INTEGER, [ValorStr] VARCHAR(50) COLLATE NOCASEU, [ValorDate] DATETIME)"},
    {"index", "Valores_Clave", "Valores", 25, 26,
     "CREATE INDEX [Valores_Clave] on Valores (Clave)"},
    {"index", "Preguntas_Categ", "Preguntas", 26, 26,
     "CREATE INDEX [Preguntas_Categ] on Preguntas (Categ)"},
    {"index", "Categs2_Madre", "Categs2", 26, 26,
     "CREATE INDEX [Categs2_Madre] on Categs2 (Madre)"},
    {"index", "Preguntas_CategCorrecta", "Preguntas", 26, 26,
     "CREATE INDEX [Preguntas_CategCorrecta] on Preguntas ([Index], Categ, Correcta)"},
};
} // namespace

// The one list behind the other lookups here. Versions are indexes from 0, and the ranges of a
// name follow one another without gap or overlap: Tests runs 0, 1 to 4, 5 to 14, 15 to 17, 18, 19
// to 20, 21 to 23 and 24 to 26. Keep that when adding a version: end the old row at the version
// before, begin the new one at the next, and extend the rows that stay valid. An overlap would
// give one version two texts for a name.
const QList<Objeto>& Objetos()
{
    // Built on the first call and once only, even if threads race to it, as the language promises
    // for a local static. The size comes from the array itself, so a row added to kObjetos needs
    // no count changed here.
    static const QList<Objeto> todos(std::begin(kObjetos), std::end(kObjetos));
    // The list lives until the program ends and is const, so callers may keep pointers into it, as
    // Descripcion does within its loop, and looping over it does not make a copy.
    return todos;
}

// The complete schema of one version, gathered by range and not by accumulating the changes of
// earlier versions. Version 0 gives its fifteen tables and no index; version 25 gives 41 objects
// and version 26 gives 44, the difference being three indexes. A version outside the known ranges
// gives an empty list, not an error.
QList<Objeto> DeLaVersion(int version)
{
    // Rows are added in the order of kObjetos, which goes by first version. That is not the order
    // in which a table and its index must be created in general, though here a table's first row
    // does stand before its indexes.
    QList<Objeto> r;
    // Both ends of the range count. For version 22 the Tests row 21 to 23 is taken while 19 to 20
    // and 24 to 26 are passed over, so a name comes out once at most as long as its ranges do not
    // overlap.
    for (const Objeto& o : Objetos())
        if (o.desde <= version && version <= o.hasta)
            r << o;
    // The caller gets a list of its own, which it may change without touching the shared one.
    return r;
}

// Guesses which version from desde to hasta, both included, made a file, given the name and SQL
// pairs read from it. Each candidate is scored by how many of the pairs match its own text
// exactly, so a table the user has altered, or one the program does not know, simply scores
// nothing and does not rule the version out. The list should name an object once: a repeated pair
// would be counted again and would make the missing count too small.
int VersionDe(const QList<QPair<QString, QString>>& leidos, int desde, int hasta)
{
    // Of two that hold as many, the one with fewer objects not read (2.10
    // without the indexes a program adds), then the later.
    int mejor = hasta, aciertos = 0, faltan = 0;
    // Going from the latest down is what settles full ties: a later candidate is already in mejor
    // when an equal earlier one comes, and only a strictly better one replaces it. With desde
    // above hasta the loop does not run and hasta is returned.
    for (int v = hasta; v >= desde; --v) {
        // Made afresh for each candidate, since the same name can stand for another text in the
        // next one: Preguntas has one description at 25 and another at 24, which lacks the Aud
        // column.
        QHash<QString, QString> suyos;
        // The key goes through Mayusculas here and the name read goes through it again at the
        // lookup below. Both must use the same folding, or names written in another case would
        // miss. The SQL is kept as it stands, since it is compared letter by letter.
        for (const Objeto& o : DeLaVersion(v))
            suyos.insert(NombresMotor::Mayusculas(QString::fromUtf8(o.nombre)), QString::fromUtf8(o.sql));
        // Pairs read from the file that this candidate explains, by name and text together.
        int n = 0;
        // A name this candidate lacks gives a null string from value(), and Qt holds a null string
        // equal to an empty one. Without the isEmpty test an unknown object read with no SQL, as
        // SQLite lists the indexes it makes by itself, would count as a match.
        for (const auto& [nombre, sql] : leidos)
            n += suyos.value(NombresMotor::Mayusculas(nombre)) == sql && !sql.isEmpty();
        // Objects of the candidate that were not found in the file as described, whether absent or
        // altered. For a file holding exactly the 41 objects of version 25, candidate 26 gets n =
        // 41 and f = 44 - 41 = 3, while candidate 25 gets n = 41 and f = 0, so 25 wins although
        // the match count is the same.
        const int f = int(suyos.size()) - n;
        // The first round sets the counts to beat. Afterwards more matches win outright, whatever
        // is missing, and f decides only between equal counts. Reading nothing but the Videos
        // table matches 26 down to 20 alike; f shrinks as far as 21, and 20 has as many objects as
        // 21, so it is no improvement and 21 stays.
        if (v == hasta || n > aciertos || (n == aciertos && f < faltan)) {
            // The three values move together, because the next candidate must be measured against
            // both counts of the same version. Updating mejor alone would compare later rounds
            // with the score of a version already dropped.
            aciertos = n;
            // Because of this count, a file with little left in it leans towards the smaller
            // schema. If only the Tests table with Supuesto as its last column is read, 20 and 19
            // both match once, but 20 also expects Videos, so 19 is chosen.
            faltan = f;
            // Holds the index of the version, the same number that DeLaVersion and Descripcion
            // take, not the number shown to users.
            mejor = v;
        }
    }
    // With no match at all the rounds were decided by f alone, which only favours the version with
    // the fewest objects: an empty list over 0 to 26 would leave mejor at 0. That says nothing
    // about the file, so the latest allowed version is given instead. The caller cannot tell this
    // answer from a real recognition of hasta; AlgunoPropio can tell whether anything matches in
    // some version.
    return aciertos > 0 ? mejor : hasta;
}

// True when at least one object read is word for word one that the program has made in some
// version, whichever it is. Name and text must both match, so a stranger's table that happens to
// be called Tests does not count, unlike in Propio, which looks at the name alone. A table the
// program made and somebody altered later does not count either.
bool AlgunoPropio(const QList<QPair<QString, QString>>& leidos)
{
    // Looks through the rows of all versions, not just one, and stops at the first match. The text
    // is compared before the name because equality of strings is a simple test that fails for
    // nearly every row. It is exact: varchar(50) collate and VARCHAR(50) COLLATE are different
    // texts here, and the rows keep whichever spelling their version has.
    for (const auto& [nombre, sql] : leidos)
        for (const Objeto& o : Objetos())
            if (!sql.isEmpty() && sql == QString::fromUtf8(o.sql)
                && NombresMotor::Mismo(nombre, QString::fromUtf8(o.nombre)))
                return true;
    // Also the answer for an empty list, or for one whose entries all come without SQL.
    return false;
}

// Turns a version number, such as the Mayor and Menor a file states, into the range of schema
// versions it may stand for, in the form VersionDe takes. The range is a single version except for
// the last number compared, which covers two. When the number is unknown the result is false and
// desde and hasta keep what the caller had in them, so they must not be read without checking it.
bool VersionesDeNumero(int mayor, int menor, int& desde, int& hasta)
{
    // The parts are joined as plain whole numbers with no padding, so 2 and 10 give 2.10, which
    // differs from 2.1. Comparing them as a decimal fraction would confuse the two. The texts in
    // kVersiones have to be written in this same form to be found.
    const QString numero = QStringLiteral("%1.%2").arg(mayor).arg(menor);
    // The last entry is left out on purpose of the comparison: that version is reached only as the
    // upper end of the one before it. Should a number appear twice, the first entry found is the
    // one used.
    for (int v = 0; v + 1 < kNumVersiones; ++v)
        if (numero == QLatin1String(kVersiones[v])) {
            // The position in kVersiones serves as the version index, so that array and the desde
            // and hasta of the rows in kObjetos must keep the same order. An entry inserted in the
            // middle would shift the meaning of all the rows after it.
            desde = v;
            // The number before the last entry stands for both final schemas, since a file stating
            // it may or may not have the indexes added at the end. With 27 versions, a match at 25
            // satisfies 25 + 2 == 27 and gives 25 to 26, while a match at 24 gives 24 to 24.
            // VersionDe can then choose between the two by the objects present.
            hasta = v + 2 == kNumVersiones ? v + 1 : v;
            // Both outputs are set by now, and this is the only way out that sets them.
            return true;
        }
    // Reached for numbers the program does not list, newer ones included; they are not rounded to
    // the nearest known version.
    return false;
}

// Tells whether a name is one the program has used for a table or an index in any version,
// whatever the object's SQL. It serves for names whose description is damaged or changed, where
// AlgunoPropio would say no.
bool Propio(const QString& nombre)
{
    // A name with several rows is tested several times when it does not match, which is harmless:
    // the list is short and the first match ends the search. Names are compared through
    // NombresMotor, as in the other name searches that go through Mismo.
    for (const Objeto& o : Objetos())
        if (NombresMotor::Mismo(nombre, QString::fromUtf8(o.nombre)))
            return true;
    // A name the program never gave to any object in the list, for instance a table added by the
    // user.
    return false;
}

// The fewest columns that a table of this name has had in any version, or 0 when the program has
// no such table. It is a lower limit that holds without knowing the file's version: TestEspera has
// had 3, 4 and 7 columns, so the answer is 3.
int MenosColumnas(const QString& nombre)
{
    // Zero can safely mean that no row has been found yet, because a description with no comma at
    // all still counts as one column.
    int menos = 0;
    // All the rows are visited, with no early end, since the result must not depend on the first
    // row of a name being its narrowest one.
    for (const Objeto& o : Objetos()) {
        // Only table rows are counted. In an index description the commas separate the indexed
        // columns, so Preguntas_CategCorrecta would give 3, which is no table's width; asking for
        // an index name therefore gives 0.
        if (qstrcmp(o.tipo, "table") != 0 || nombre.compare(QString::fromUtf8(o.nombre), Qt::CaseInsensitive) != 0)
            continue;
        // Their descriptions list columns alone, commas only between them
        // (none inside a type's parentheses).
        const QByteArray sql(o.sql);
        // One more column than there are commas: the first Alumnos row has only Index and Nombre,
        // so one comma gives 2. This rests on the descriptions as written in kObjetos. A type such
        // as DECIMAL(10,2), a default value with a comma, or a table constraint such as a
        // two-column primary key would each make the count too high, so such a row would need
        // another way of counting.
        const int n = int(sql.count(',')) + 1;
        // The first row found is taken as it is, since the minimum with the starting 0 would stay
        // 0 for ever. Later rows can only lower it: for TestEspera it goes 3, then min(3, 4) and
        // min(3, 7), and stays 3.
        menos = menos == 0 ? n : std::min(menos, n);
    }
    // Callers should treat 0 as not known rather than as a table without columns.
    return menos;
}

// The SQL the program gives this name in the version asked for, or, when the object did not exist
// then, in the version nearest to it. The result may thus describe something that version never
// had. Valores asked for at version 10 gives its row of 25 to 26. For an index name the text is
// its CREATE INDEX.
QString Descripcion(const QString& nombre, int version)
{
    // Points into the static list of Objetos, so it stays good after the loop that sets it has
    // ended.
    const Objeto* cerca = nullptr;
    // Starts above any distance between two valid versions: with indexes from 0 to kNumVersiones -
    // 1 the greatest is kNumVersiones - 1, so a known name always finds a row. For a version far
    // outside that span the distance may reach this limit, and then even a known name gives
    // nothing.
    int distancia = kNumVersiones;
    // The search goes on after a row with distance 0, but no other can replace it, as a distance
    // is never negative and the test below is strict.
    for (const Objeto& o : Objetos()) {
        // Rows of other names must be dropped before measuring, or a row nearer in version but of
        // another object would win.
        if (!NombresMotor::Mismo(nombre, QString::fromUtf8(o.nombre)))
            continue;
        // Distance from the version to the row's range: versions to wait when the row starts
        // later, versions passed when it ended earlier, 0 when inside. Correctores at version 1
        // gives 3 - 1 = 2, 4 - 1 = 3 and 5 - 1 = 4 for its three rows, so the row of version 3 is
        // chosen; at version 10 the row 5 to 26 gives 0.
        const int d = version < o.desde ? o.desde - version : version > o.hasta ? version - o.hasta : 0;
        // Strict, so an equal distance would keep the earlier row. As the ranges of a name adjoin
        // one another, that does not arise now: a version lies inside one of them, or before the
        // first, or after the last.
        if (d < distancia) {
            // Kept beside cerca so that the next row is compared with the distance of the row held
            // and not with the starting limit.
            distancia = d;
            // Taking the address is right only because o is a reference to the list's own element;
            // with a copy as the loop variable the pointer would dangle once that round ended.
            cerca = &o;
        }
    }
    // A null string tells the caller that the name is unknown, or that the version was too far
    // off; none of the rows has an empty description, so the two results cannot be confused.
    return cerca ? QString::fromUtf8(cerca->sql) : QString();
}
} // namespace EsquemaPrograma
