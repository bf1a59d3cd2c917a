// Question texts carried as UTF-8 bytes from the package's cells to the
// bank, on an embedded file and, when VELMORA_TEST_DSN names one, on a
// MariaDB server: every text stored is the one the text path stores (the
// cell read as a value, unscrambled and unpacked as a QString), byte for
// byte and as a text, for every kind of cell a package may hold, at every
// version, new and replacing.
#include "data/Consultas.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/steps/BancoPaquetePrueba.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const char* const kColumnas[] = {"Preg", "Resp1", "Resp2", "Resp3", "Resp4", "Resp5", "Resp6"};
constexpr int kCreador = 3;

// A cell of the package's question table as the test writes it.
struct Celda {
    enum Tipo { Texto, Nulo, Entero, Blob } tipo = Texto;
    QByteArray bytes;
};

// Plain texts a teacher may write, which travel scrambled.
const QString kPlanos[] = {
    u"¿Cuál es el Último?"_s, u"Ú"_s, u"ØÙÚÛ y más"_s, u"ヘ"_s, u"😀 y 🇪🇸"_s, QString(), u"ÿ"_s, u"€ y Œ"_s,
    u"línea\r\n\totra"_s, u"Ú"_s.repeated(250), QString(QChar(0x81)) + u"\x7f"_s, u"x"_s,
};

// Cells a package may hold that no export writes: bytes that are not UTF-8,
// a leading byte order mark, numbers, blobs, Nulls, a packing left
// unscrambled; on the embedded file (the server's columns hold less) a text
// too long to be kept among the short ones.
std::vector<Celda> CeldasRaras(bool archivo)
{
    std::vector<Celda> c = {
        {Celda::Texto, "\xC3"},
        {Celda::Texto, "\xEF\xBB\xBF" "a\xC3\xBA"},
        {Celda::Texto, "a\xED\xA0\x80" "b"},
        {Celda::Texto, "\xF4\x90\x80\x80"},
        {Celda::Nulo, {}},
        {Celda::Entero, "7"},
        {Celda::Blob, "\x01\x02 z"},
        {Celda::Texto, Empaqueta7(u"hola"_s, kCreador, 500).toUtf8()},
        {Celda::Texto, "\xC3\xBF"},
        {Celda::Texto, "\xEF\xBF\xBD"},
        {Celda::Texto, ""},
        {Celda::Texto, "\xF0\x9F\x98\x80\xE3\x83\x98"},
    };
    if (archivo)
        c.push_back({Celda::Texto, QStringLiteral("Ú").repeated(40000).toUtf8()});
    return c;
}

class TextosBytesPaquete : public PruebaPaqueteEnBanco {
protected:
    // A package of the version under the title, its question table written
    // bare: the plain texts scrambled as an export scrambles them, a row
    // each, then the odd cells, seven to a row.
    QString Paquete(double version, const QString& titulo, bool cifra)
    {
        const QString carpeta = tmp.Ruta(u"p%1"_s.arg(++paquetes));
        QDir().mkpath(carpeta);
        {
            cPackage p(entorno);
            p.Nuevo(TipoPaq::General, version, titulo, carpeta);
            p.Exportar();
            EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        }
        const int v = int(version * 10 + 0.5);
        std::vector<std::vector<Celda>> filas;
        const int n = int(std::size(kPlanos));
        for (int i = 0; i < n; ++i) {
            std::vector<Celda> fila;
            for (int k = 0; k < 7; ++k) {
                QString t = kPlanos[(i + k) % n];
                if (v != 10) {
                    if (v >= 24 && cifra && !t.isEmpty())
                        t = Empaqueta7(t, kCreador, 100 + i);
                    t = Cifra(t, titulo);
                }
                fila.push_back({Celda::Texto, t.toUtf8()});
            }
            filas.push_back(fila);
        }
        const std::vector<Celda> raras = CeldasRaras(GetParam() == Motor::Archivo);
        for (size_t i = 0; i < raras.size(); ++i) {
            std::vector<Celda> fila;
            for (size_t k = 0; k < 7; ++k)
                fila.push_back(raras[(i + k) % raras.size()]);
            filas.push_back(fila);
        }
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(carpeta + u"/Exportar.mdb"_s).constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        RegistraFuncionesAccess(db);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "insert into Preguntas (Creador, Cod, Categ, Nivel, NumResp, Correcta, Preg, "
                                     "Resp1, Resp2, Resp3, Resp4, Resp5, Resp6) values (?, ?, 0, 1, 6, ?, ?, ?, ?, "
                                     "?, ?, ?, ?)",
                                     -1, &st, nullptr),
                  SQLITE_OK);
        for (size_t f = 0; f < filas.size(); ++f) {
            sqlite3_bind_int(st, 1, kCreador);
            sqlite3_bind_int(st, 2, f < size_t(n) ? 100 + int(f) : 500 + int(f));
            sqlite3_bind_int(st, 3, v == 10 ? 1 : CifraNumero(1, std::int16_t(SumaXor(titulo))));
            for (int k = 0; k < 7; ++k) {
                const Celda& c = filas[f][size_t(k)];
                switch (c.tipo) {
                case Celda::Texto:
                    sqlite3_bind_text(st, 4 + k, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
                    break;
                case Celda::Nulo: sqlite3_bind_null(st, 4 + k); break;
                case Celda::Entero: sqlite3_bind_int(st, 4 + k, c.bytes.toInt()); break;
                case Celda::Blob:
                    sqlite3_bind_blob(st, 4 + k, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
                    break;
                }
            }
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return carpeta;
    }

    // What the text path stores for every question of the package, by Cod:
    // each cell read as the import reads it, unscrambled and unpacked as a
    // QString.
    static std::map<int, QStringList> PorTextos(const QString& carpeta, double version, const QString& titulo)
    {
        const int v = int(version * 10 + 0.5);
        const ClaveTexto clave(titulo);
        std::map<int, QStringList> r;
        cDatabase bd;
        bd.OpenMDB(carpeta + u"/Exportar.mdb"_s);
        {
            auto rs = bd.OpenRecordset(u"select * from Preguntas order by rowid"_s);
            for (; !rs->Eof(); rs->MoveNext()) {
                QStringList textos;
                const int cod = VarToLong(rs->Fields(u"Cod"_s)->Value());
                for (const char* c : kColumnas) {
                    QString t = VarToStr(rs->Fields(QString::fromLatin1(c))->Value());
                    if (v != 10) {
                        Descifra(t, clave);
                        if (v >= 24)
                            Desempaqueta7(t, kCreador, cod, t);
                    }
                    textos << t;
                }
                r[cod] = textos;
            }
        }
        bd.CloseEx();
        return r;
    }

    void Importa(const QString& carpeta)
    {
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        p.PreguntaReemplazo = false;
        p.Reemplazar = true;
        p.Importar();
        EXPECT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        p.Cerrar();
    }

    // Every text of the bank's questions against the text path's: on the
    // embedded file by its stored type and bytes.
    void Compara(const std::map<int, QStringList>& esperado)
    {
        cMotor& m = *BD().GetConnection();
        const bool archivo = GetParam() == Motor::Archivo;
        QString columnas;
        for (const char* c : kColumnas)
            columnas += archivo ? u", typeof(%1), hex(%1)"_s.arg(QLatin1String(c))
                                : u", %1"_s.arg(m.Nombre(QString::fromLatin1(c)));
        const ResultadoMotor r = m.Consulta(u"select Cod%1 from Preguntas where Creador = %2 order by Cod"_s.arg(columnas).arg(kCreador));
        ASSERT_EQ(r.numFilas, esperado.size());
        for (size_t f = 0; f < r.numFilas; ++f) {
            const int cod = r.Celda(f, 0).toInt();
            SCOPED_TRACE(cod);
            const auto e = esperado.find(cod);
            ASSERT_NE(e, esperado.end());
            for (int k = 0; k < 7; ++k) {
                const QString& t = e->second[k];
                if (archivo) {
                    EXPECT_EQ(r.Celda(f, 1 + 2 * size_t(k)).toString(), u"text"_s) << kColumnas[k];
                    EXPECT_EQ(r.Celda(f, 2 + 2 * size_t(k)).toString().toLatin1(), t.toUtf8().toHex().toUpper())
                        << kColumnas[k];
                } else {
                    EXPECT_EQ(VarToStr(r.Celda(f, 1 + size_t(k))), t) << kColumnas[k];
                }
            }
        }
    }

    int paquetes = 0;
};

} // namespace

TEST_P(TextosBytesPaquete, SeGuardaLoQueGuardaElCaminoDeTextos)
{
    const struct {
        double version;
        QString titulo;
        bool cifra;
    } casos[] = {{1.0, u"T"_s, false},          {1.1, u"Título"_s, false}, {2.3, u"Título"_s, true},
                 {2.4, u"Título"_s, true},       {2.4, u"€ÿ Clave Œ"_s, false},
                 // Under an empty title texts travel plain, packed or not.
                 {2.4, QString(), true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(u"%1 «%2» %3"_s.arg(c.version).arg(c.titulo).arg(c.cifra).toStdString());
        BD().Execute(u"delete from Preguntas;"_s);
        const QString carpeta = Paquete(c.version, c.titulo, c.cifra);
        const auto esperado = PorTextos(carpeta, c.version, c.titulo);
        Importa(carpeta);
        Compara(esperado);
        // Replacing rows whose texts differ.
        BD().Execute(u"update Preguntas set Preg = 'x', Resp1 = 'x', Resp6 = 'x';"_s);
        Importa(carpeta);
        Compara(esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, TextosBytesPaquete, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
