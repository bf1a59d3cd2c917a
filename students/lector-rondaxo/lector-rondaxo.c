/* Reads table ALUMNOS of a driving-school database (an Access file) and
 * writes its rows on standard output for the new-student wizard. It runs as
 * a process of its own so that a damaged file can only end this program.
 * The file is opened read-only. */
#include <mdbtools.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char* const columnas[] = {
    "FECHA DE ALTA", "ALUMNO", "N\xc2\xba ALUMNO", "SECCION", "NOMBREALUMNO", "PRIMER APELLIDO",
    "SEGUNDO APELLIDO", "DOMICILIO DEL ALUMNO", "N\xc2\xba", "PISO", "LETRA", "PUEBL0 DEL ALUMNO",
    "MUNICIPIO DEL ALUMNO", "C-P DEL ALUMNO", "TELEFONO", "TELEFONO2", "DNI DEL ALUMNO", "NIF DEL ALUMNO"};
#define NCOLUMNAS ((int)(sizeof(columnas) / sizeof(columnas[0])))
#define TAM_BUFFER 4096

static int falla(const char* motivo, const char* detalle)
{
    printf("ERROR %s%s\n", motivo, detalle ? detalle : "");
    fflush(stdout);
    return 2;
}

/* Test switches: the wizard must survive a helper that crashes, hangs or
 * writes garbage. */
static void prueba(void)
{
    const char* p = getenv("VELMORA_LECTOR_RONDAXO_PRUEBA");
    if (!p) return;
    if (strcmp(p, "aborta") == 0) abort();
    if (strcmp(p, "cuelga") == 0)
        for (;;) pause();
    if (strcmp(p, "basura") == 0) {
        fputs("VELMORA-RONDAXO 1\n7:abc\n", stdout);
        exit(0);
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) return falla("Uso: velmora-lector-rondaxo archivo", NULL);
    prueba();
    MdbHandle* mdb = mdb_open(argv[1], MDB_NOFLAGS);
    if (!mdb) return falla("El archivo no es una base de datos de Access o est\xc3\xa1 da\xc3\xb1""ado.", NULL);
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    mdb_set_boolean_fmt_numbers(mdb);
    mdb_set_bind_size(mdb, TAM_BUFFER);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        return falla("No se pudo leer el cat\xc3\xa1logo de la base de datos.", NULL);
    }
    MdbTableDef* tabla = mdb_read_table_by_name(mdb, (gchar*)"ALUMNOS", MDB_TABLE);
    if (!tabla) {
        mdb_close(mdb);
        return falla("La base de datos no tiene la tabla ALUMNOS.", NULL);
    }
    mdb_read_columns(tabla);
    mdb_rewind_table(tabla);
    static char valores[NCOLUMNAS][TAM_BUFFER + 1];
    static int largos[NCOLUMNAS];
    for (int i = 0; i < NCOLUMNAS; ++i) {
        if (mdb_bind_column_by_name(tabla, (gchar*)columnas[i], valores[i], &largos[i]) == -1) {
            mdb_free_tabledef(tabla);
            mdb_close(mdb);
            return falla("A la tabla ALUMNOS le falta la columna ", columnas[i]);
        }
    }
    fputs("VELMORA-RONDAXO 1\n", stdout);
    while (mdb_fetch_row(tabla)) {
        for (int i = 0; i < NCOLUMNAS; ++i) {
            int n = largos[i];
            if (n < 0) n = 0;
            if (n > TAM_BUFFER) n = TAM_BUFFER;
            printf("%d:", n);
            fwrite(valores[i], 1, (size_t)n, stdout);
            fputc('\n', stdout);
            valores[i][0] = '\0';
            largos[i] = 0;
        }
    }
    fputs("FIN\n", stdout);
    fflush(stdout);
    mdb_free_tabledef(tabla);
    mdb_close(mdb);
    return 0;
}
