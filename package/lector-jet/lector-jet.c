/* Writes every user table of a package database made by the Windows
 * programs (an Access file) on standard output, so that the import can copy
 * it into a database of its own. It runs as a process of its own so that a
 * damaged file can only end this program, and it opens the file read-only. */
#include <mdbtools.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Most columns a table of these files can have, and the bytes read of one
 * value: a longer memo is cut there. */
#define MAX_COLUMNAS 255
#define TAM_BUFFER (128 * 1024)

static int falla(const char* motivo, const char* detalle)
{
    printf("ERROR %s%s\n", motivo, detalle ? detalle : "");
    fflush(stdout);
    return 2;
}

/* Test switches: the import must survive a reader that crashes, hangs or
 * writes garbage. */
static void prueba(void)
{
    const char* p = getenv("VELMORA_LECTOR_JET_PRUEBA");
    if (!p) return;
    if (strcmp(p, "aborta") == 0) abort();
    if (strcmp(p, "cuelga") == 0)
        for (;;) pause();
    if (strcmp(p, "basura") == 0) {
        fputs("VELMORA-JET 1\nT7:abc\n", stdout);
        exit(0);
    }
}

static void escribe(const char* datos, size_t n)
{
    printf("%zu:", n);
    fwrite(datos, 1, n, stdout);
    fputc('\n', stdout);
}

static int vuelca(MdbCatalogEntry* entrada)
{
    MdbTableDef* tabla = mdb_read_table(entrada);
    if (!tabla) return 0;
    mdb_read_columns(tabla);
    const unsigned n = tabla->num_cols;
    if (n == 0 || n > MAX_COLUMNAS) {
        mdb_free_tabledef(tabla);
        return 0;
    }
    char** valores = calloc(n, sizeof(char*));
    int* largos = calloc(n, sizeof(int));
    if (!valores || !largos) {
        free(valores);
        free(largos);
        mdb_free_tabledef(tabla);
        return 1;
    }
    fputc('T', stdout);
    escribe(entrada->object_name, strlen(entrada->object_name));
    printf("%u\n", n);
    for (unsigned i = 0; i < n; ++i) {
        MdbColumn* c = g_ptr_array_index(tabla->columns, i);
        printf("%d %d ", c->col_type, c->col_size);
        escribe(c->name, strlen(c->name));
        valores[i] = malloc(TAM_BUFFER + 1);
        if (!valores[i]) return 1;
        /* An OLE value is a picture or a document kept in the file: not
         * read, it travels as Null. */
        if (c->col_type != MDB_OLE && c->col_type != MDB_COMPLEX)
            mdb_bind_column(tabla, (int)i + 1, valores[i], &largos[i]);
    }
    mdb_rewind_table(tabla);
    while (mdb_fetch_row(tabla)) {
        fputs("R\n", stdout);
        for (unsigned i = 0; i < n; ++i) {
            MdbColumn* c = g_ptr_array_index(tabla->columns, i);
            int l = largos[i];
            if (c->col_type == MDB_OLE || c->col_type == MDB_COMPLEX || l <= 0) {
                fputs("N\n", stdout);
            } else {
                if (l > TAM_BUFFER) l = TAM_BUFFER;
                escribe(valores[i], (size_t)l);
            }
            largos[i] = 0;
        }
    }
    fputs("E\n", stdout);
    for (unsigned i = 0; i < n; ++i) free(valores[i]);
    free(valores);
    free(largos);
    mdb_free_tabledef(tabla);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) return falla("Uso: velmora-lector-jet archivo", NULL);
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
    fputs("VELMORA-JET 1\n", stdout);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        MdbCatalogEntry* e = g_ptr_array_index(mdb->catalog, i);
        if (e->object_type != MDB_TABLE || mdb_is_system_table(e)) continue;
        if (vuelca(e)) {
            mdb_close(mdb);
            return falla("No hay memoria para leer la tabla ", e->object_name);
        }
    }
    fputs("FIN\n", stdout);
    fflush(stdout);
    mdb_close(mdb);
    return 0;
}
