// Tests in packages: the test row, its title scrambled from 1.1 on, and its
// question list as identity pairs in the order of NumPreg. On import a test
// that is written brings exactly the package's list.
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/TextosPaquete.h"
#include "package/cPackage.h"
#include "package/steps/IdentidadesPaquete.h"
#include "package/steps/FilasPaquete.h"
#include "package/steps/LotesPaquete.h"
#include "package/steps/PasosPaquete.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"
#include "runtime/Seguridad.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

#include <optional>

namespace {
// Column names of a test row, made texts once.
const QString kCod = QStringLiteral("Cod");
const QString kCreador = QStringLiteral("Creador");
const QString kMultiResp = QStringLiteral("MultiResp");
const QString kCateg = QStringLiteral("Categ");
const QString kNivel = QStringLiteral("Nivel");
const QString kTitulo = QStringLiteral("Titulo");
const QString kFecha = QStringLiteral("Fecha");
const QString kAutor = QStringLiteral("Autor");
const QString kMaxFallos = QStringLiteral("MaxFallos");
const QString kMaxTiempo = QStringLiteral("MaxTiempo");
const QString kFormNota = QStringLiteral("FormNota");
const QString kFormCorr = QStringLiteral("FormCorr");
const QString kBloques = QStringLiteral("Bloques");
const QString kBlancas = QStringLiteral("Blancas");
const QString kSupuesto = QStringLiteral("Supuesto");
const QString kCuenta = QStringLiteral("Cuenta");

// The lists of the tests an export takes, read for many tests at once in
// the order the export visits them: a statement per test costs more than
// its rows. Only the tests of one read are held.
class ListasExportadas {
public:
    struct Fila {
        std::int32_t numPreg, preg, resp;
    };

    explicit ListasExportadas(cPackage& p) : motor_(*BD().GetConnection())
    {
        for (const ElementoPaquete& e : p.Elementos())
            if (e.tipo == TipoElem::Test) {
                posiciones_.insert(e.clave, claves_.size());
                claves_.push_back(e.clave);
            }
        const QString test = motor_.Nombre(QStringLiteral("Test")), numPreg = motor_.Nombre(QStringLiteral("NumPreg"));
        lista_ = QStringLiteral("select %1, %2, %3, %4 from %5 where %1 in (%6) order by %1, %2")
                     .arg(test, numPreg, motor_.Nombre(QStringLiteral("Preg")), motor_.Nombre(QStringLiteral("Resp")),
                          motor_.Nombre(QStringLiteral("PregTest")));
    }

    const std::vector<Fila>& De(std::int32_t test)
    {
        if (const auto i = leidas_.constFind(test); i != leidas_.cend())
            return *i;
        // Nothing of a read that failed stays.
        leidas_.clear();
        constexpr size_t kPorLectura = 200;
        QHash<std::int32_t, std::vector<Fila>> leidas;
        QStringList lista{QString::number(test)};
        leidas[test];
        const size_t desde = posiciones_.value(test, claves_.size());
        for (size_t k = desde + 1; k < claves_.size() && k < desde + kPorLectura; ++k)
            if (!leidas.contains(claves_[k])) {
                lista << QString::number(claves_[k]);
                leidas[claves_[k]];
            }
        const ResultadoMotor r = motor_.Consulta(lista_.arg(lista.join(QStringLiteral(", "))));
        for (size_t f = 0; f < r.numFilas; ++f)
            leidas[VarToLong(r.Celda(f, 0))].push_back(
                {VarToLong(r.Celda(f, 1)), VarToLong(r.Celda(f, 2)), VarToLong(r.Celda(f, 3))});
        leidas_ = std::move(leidas);
        return leidas_[test];
    }

private:
    cMotor& motor_;
    std::vector<std::int32_t> claves_;
    QHash<std::int32_t, size_t> posiciones_;   // place of each test in the list
    QString lista_;
    QHash<std::int32_t, std::vector<Fila>> leidas_;
};

void ExportaLista(cPackage& p, cRecordset& test, std::int32_t indice, FilasPaquete& lista, const ParesTabla& preguntas,
                  ListasExportadas& listas)
{
    const VersionPaquete v = p.ObtieneVersion();
    const std::int32_t creador = VarToLong(Valor(test, QStringLiteral("Creador")));
    const std::int32_t cod = VarToLong(Valor(test, QStringLiteral("Cod")));
    for (const ListasExportadas::Fila& f : listas.De(indice)) {
        lista.Añade([&] {
            Pon(lista, QStringLiteral("TestCreador"), creador);
            Pon(lista, QStringLiteral("TestCod"), cod);
            Pon(lista, QStringLiteral("NumPreg"), f.numPreg);
            std::int32_t pc = 0, pn = 0;
            preguntas.Par(f.preg, pc, pn);
            Pon(lista, QStringLiteral("PregCreador"), pc);
            Pon(lista, QStringLiteral("PregCod"), pn);
            if (v.DesdeDe(21))
                Pon(lista, QStringLiteral("Resp"), f.resp);
        });
        ++p.Contadores().NumPreguntasTests;
    }
}

// The statements that put a package's list in place of a test's whole list
// and set the test's MultiResp, prepared once per step.
class ListasTestPaquete {
public:
    // A package test's list, read and resolved before anything is written.
    struct Lista {
        QVariantList filas; // NumPreg, Preg, Resp of each row
        bool multi = false;
    };

    explicit ListasTestPaquete(cPackage& p) : paquete_(*BDP(p).GetConnection()), motor_(*BD().GetConnection())
    {
        const QString preg = motor_.Nombre(QStringLiteral("PregTest")), test = motor_.Nombre(QStringLiteral("Test"));
        const QString multi = motor_.Nombre(QStringLiteral("MultiResp")), indice = motor_.Nombre(BD().IndexField());
        borra_ = QStringLiteral("delete from %1 where %2 = ?").arg(preg, test);
        inserta_ = QStringLiteral("insert into %1 (%2, %3, %4, %5) values ")
                       .arg(preg, test, motor_.Nombre(QStringLiteral("NumPreg")), motor_.Nombre(QStringLiteral("Preg")),
                            motor_.Nombre(QStringLiteral("Resp")));
        // Written only when it changes.
        for (const bool si : {false, true})
            poneMulti_[si] = QStringLiteral("update %1 set %2 = ? where %3 = ? and (%2 is null or %2 %4 0)")
                                 .arg(motor_.Nombre(QStringLiteral("Tests")), multi, indice,
                                      si ? QStringLiteral("=") : QStringLiteral("<>"));
        lista_ = QStringLiteral("select * from %1 where %2 = ? and %3 = ? order by %4")
                     .arg(paquete_.Nombre(QStringLiteral("PregTest")), paquete_.Nombre(QStringLiteral("TestCreador")),
                          paquete_.Nombre(QStringLiteral("TestCod")), paquete_.Nombre(QStringLiteral("NumPreg")));
    }

    // Whether the package holds any list row: without one, no list names a
    // question and the bank's questions need not be read. A package whose
    // list table cannot be read is taken as having lists, as before.
    bool HayListas()
    {
        const QString sql = QStringLiteral("select 1 from %1 limit 1").arg(paquete_.Nombre(QStringLiteral("PregTest")));
        try {
            return paquete_.Consulta(sql).numFilas > 0;
        } catch (const ErrorEjecucion&) {
            return true;
        }
    }

    // Which of the bank's questions have several correct answers, read
    // once: this step writes no question.
    void LeeMultiples()
    {
        const ResultadoMotor r = motor_.Consulta(QStringLiteral("select %1 from %2 where %3 <> 0")
                                                     .arg(motor_.Nombre(BD().IndexField()),
                                                          motor_.Nombre(QStringLiteral("Preguntas")),
                                                          motor_.Nombre(QStringLiteral("MultiResp"))));
        for (size_t f = 0; f < r.numFilas; ++f)
            multiples_.insert(VarToLong(r.Celda(f, 0)));
    }

    // preguntas is read before the step when the package has lists.
    Lista Lee(cPackage& p, std::int32_t creador, std::int32_t cod, const std::optional<IdentidadesTabla>& preguntas)
    {
        const VersionPaquete v = p.ObtieneVersion();
        const ResultadoMotor r = paquete_.Consulta(lista_, {creador, cod});
        const size_t numPreg = Columna(r, "NumPreg"), pregCreador = Columna(r, "PregCreador"),
                     pregCod = Columna(r, "PregCod");
        const size_t resp = v.DesdeDe(21) ? Columna(r, "Resp") : 0;
        Lista l;
        for (size_t f = 0; f < r.numFilas; ++f) {
            const std::int16_t n = Entero16(r.Celda(f, numPreg), QStringLiteral("NumPreg"));
            const std::int32_t pc = Entero32(r.Celda(f, pregCreador), QStringLiteral("PregCreador"));
            const std::int32_t pn = Entero32(r.Celda(f, pregCod), QStringLiteral("PregCod"));
            const std::int32_t q = (pc == 0 && pn == 0) || !preguntas ? 0 : preguntas->Indice(pc, pn);
            const std::int16_t rr = v.DesdeDe(21) ? Entero16(r.Celda(f, resp), QStringLiteral("Resp")) : std::int16_t(0);
            l.filas << n << q << rr;
            // A test has several correct answers when one of its questions has.
            l.multi = l.multi || (q != 0 && multiples_.contains(q));
        }
        return l;
    }

    // Puts the list in place of the test's whole list; MultiResp too when
    // the test row did not get it.
    void Pone(std::int32_t test, const Lista& l, bool poneMulti)
    {
        motor_.Ejecuta(borra_, {test});
        // Several rows per statement: the whole list is one item anyway.
        constexpr qsizetype kPorSentencia = 100;
        const qsizetype filas = l.filas.size() / 3;
        for (qsizetype i = 0; i < filas; i += kPorSentencia) {
            const qsizetype n = std::min(kPorSentencia, filas - i);
            QString& sql = insertos_[n];
            if (sql.isEmpty()) {
                sql = inserta_;
                for (qsizetype k = 0; k < n; ++k)
                    sql += k ? QStringLiteral(", (?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?)");
            }
            QVariantList valores;
            valores.reserve(n * 4);
            for (qsizetype k = i; k < i + n; ++k)
                valores << test << l.filas[k * 3] << l.filas[k * 3 + 1] << l.filas[k * 3 + 2];
            motor_.Ejecuta(sql, valores);
            // A row the bank skipped without an error (a trigger's IGNORE)
            // would leave the test short of a question.
            if (motor_.FilasAfectadas() >= 0 && motor_.FilasAfectadas() != n)
                LanzaError(ErrorDatos::InstruccionRechazada,
                           TextoPaquete(TextoPaq::FilaDescartada).arg(QStringLiteral("PregTest")));
        }
        if (poneMulti)
            motor_.Ejecuta(poneMulti_[l.multi], {motor_.Booleano(l.multi), test});
    }

private:
    // A column of the package's list; one the table lacks raises error 3265.
    static size_t Columna(const ResultadoMotor& r, const char* nombre)
    {
        for (size_t i = 0; i < r.columnas.size(); ++i)
            if (r.columnas[i].nombre.compare(QLatin1StringView(nombre), Qt::CaseInsensitive) == 0)
                return i;
        LanzaError(3265, QStringLiteral("No se encuentra la columna %1.").arg(QLatin1StringView(nombre)));
    }

    cMotor& paquete_;
    cMotor& motor_;
    QString borra_, inserta_, poneMulti_[2], lista_;
    QHash<qsizetype, QString> insertos_;
    QSet<std::int32_t> multiples_;
};
} // namespace

void ExportarTests(cPackage& p)
{
    p.Operacion = QStringLiteral("ExportarTests");
    std::optional<FilasPaquete> paq, lista;
    std::optional<ParesTabla> preguntas;
    std::optional<ListasExportadas> listas;
    p.Atrapa([&] {
        paq.emplace(BDP(p), QStringLiteral("Tests"));
        lista.emplace(BDP(p), QStringLiteral("PregTest"));
        preguntas.emplace(QStringLiteral("Preguntas"));
        listas.emplace(p);
    });
    if (!paq || !lista || !preguntas || !listas)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    RecorreElementos(p, TipoElem::Test, QStringLiteral("Tests"), [&](std::int32_t clave, cRecordset* fila) {
        if (!fila) {
            p.AnotaError(TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Test)).arg(clave));
            return;
        }
        paq->Añade([&] {
            Pon(*paq, QStringLiteral("Cod"), VarToLong(Valor(*fila, QStringLiteral("Cod"))));
            Pon(*paq, QStringLiteral("Creador"), VarToLong(Valor(*fila, QStringLiteral("Creador"))));
            ExportaCategoria(p, *fila, *paq, QStringLiteral("Tests"));
            Pon(*paq, QStringLiteral("Nivel"), VarToLong(Valor(*fila, QStringLiteral("Nivel"))));
            const QString titulo = VarToStr(Valor(*fila, QStringLiteral("Titulo")));
            Pon(*paq, QStringLiteral("Titulo"), v.Es(10) ? titulo : Cifra(titulo, p.TextoClave));
            Pon(*paq, QStringLiteral("Fecha"), Valor(*fila, QStringLiteral("Fecha")));
            Pon(*paq, QStringLiteral("Autor"), VarToStr(Valor(*fila, QStringLiteral("Autor"))));
            Pon(*paq, QStringLiteral("MaxFallos"), VarToLong(Valor(*fila, QStringLiteral("MaxFallos"))));
            if (v.DesdeDe(21)) {
                Pon(*paq, QStringLiteral("MaxTiempo"), VarToLong(Valor(*fila, QStringLiteral("MaxTiempo"))));
                Pon(*paq, QStringLiteral("FormNota"), VarToStr(Valor(*fila, QStringLiteral("FormNota"))));
                Pon(*paq, QStringLiteral("FormCorr"), VarToStr(Valor(*fila, QStringLiteral("FormCorr"))));
                Pon(*paq, QStringLiteral("Bloques"), VarToStr(Valor(*fila, QStringLiteral("Bloques"))));
                Pon(*paq, QStringLiteral("Blancas"), VarToLong(Valor(*fila, QStringLiteral("Blancas"))) != 0);
            }
            if (v.DesdeDe(22))
                Pon(*paq, QStringLiteral("Supuesto"), VarToLong(Valor(*fila, QStringLiteral("Supuesto"))) != 0);
        });
        ExportaLista(p, *fila, clave, *lista, *preguntas, *listas);
    });
}

void ImportarTests(cPackage& p)
{
    p.Operacion = QStringLiteral("ImportarTests");
    std::optional<TramosPaquete> tramos;
    std::optional<IdentidadesTabla> tests, preguntas;
    std::optional<EscrituraTabla> escritura;
    std::optional<ListasTestPaquete> listas;
    bool preparada = false;
    p.Atrapa([&] {
        tramos.emplace(BDP(p), QStringLiteral("Tests"));
        tests.emplace(QStringLiteral("Tests"));
        escritura.emplace(BD(), QStringLiteral("Tests"));
        listas.emplace(p);
        // A large bank is read whole only for a package whose tests have lists.
        if (listas->HayListas()) {
            preguntas.emplace(QStringLiteral("Preguntas"));
            listas->LeeMultiples();
        }
        preparada = true;
    });
    if (!preparada)
        return;
    const VersionPaquete v = p.ObtieneVersion();
    cRecordset* paq = &tramos->Filas();
    ImportaPorLotes(p, TipoElem::Test, *tramos, [&](FilaLote& fila) {
        const std::int32_t creador = Entero32(Valor(*paq, kCreador), kCreador);
        const std::int32_t cod = Entero32(Valor(*paq, kCod), kCod);
        std::int32_t t = tests->Indice(creador, cod);
        // A row deleted meanwhile is added again.
        const bool nuevo = t == 0 || !escritura->Existe(t);
        if (!nuevo && !fila.ConsultaReemplazo())
            return Destino::Conservado;
        std::optional<std::int32_t> categoria;
        p.Atrapa([&] { categoria = ImportaCategoria(p, *paq, QStringLiteral("Tests")); });
        // The row and its list are one item: a failure leaves neither half-written.
        const bool hecho = fila.Escribe([&] {
            QStringList columnas;
            QVariantList valores;
            columnas.reserve(24);
            valores.reserve(24);
            const auto pon = [&](const QString& c, QVariant valor) {
                columnas << c;
                valores << std::move(valor);
            };
            // A column of the package row as it is written.
            const auto texto = [&](const QString& c) { pon(c, VarToStr(Valor(*paq, c))); };
            const auto entero16 = [&](const QString& c) { pon(c, Entero16(Valor(*paq, c), c)); };
            const auto siNo = [&](const QString& c) { return Entero32(Valor(*paq, c), c) != 0; };
            const ListasTestPaquete::Lista lista = listas->Lee(p, creador, cod, preguntas);
            if (nuevo) {
                pon(kCod, cod);
                pon(kCreador, creador);
                pon(kMultiResp, lista.multi);
            }
            if (categoria)
                pon(kCateg, *categoria);
            entero16(kNivel);
            const QString titulo = VarToStr(Valor(*paq, kTitulo));
            pon(kTitulo, v.Es(10) ? titulo : Descifra(titulo, p.TextoClave));
            pon(kFecha, FechaPaquete(Valor(*paq, kFecha)));
            texto(kAutor);
            entero16(kMaxFallos);
            if (v.DesdeDe(21)) {
                entero16(kMaxTiempo);
                texto(kFormNota);
                texto(kFormCorr);
                texto(kBloques);
                pon(kBlancas, siNo(kBlancas));
            } else {
                pon(kMaxTiempo, 35);
                pon(kFormNota, QString::fromUtf16(kFormulaNotaPredeterminada));
                pon(kFormCorr, QString::fromUtf16(kFormulaCorreccionPredeterminada));
                pon(kBloques, QString());
                pon(kBlancas, false);
            }
            pon(kSupuesto, v.DesdeDe(22) && siNo(kSupuesto));
            pon(kCuenta, 0);
            if (nuevo)
                t = escritura->Añade(columnas, std::move(valores));
            else
                escritura->Cambia(t, columnas, std::move(valores));
            // A test that cannot be found again gets no list: test 0 is nobody's.
            if (t == 0)
                LanzaError(CodigoError::SinRegistroActual,
                           TextoPaquete(TextoPaq::NoSeEncuentra).arg(TextoPaquete(TextoPaq::Test)).arg(cod));
            listas->Pone(t, lista, !nuevo);
        });
        if (!hecho)
            return Destino::Omitido;
        if (nuevo && tests->Anota(creador, cod, t))
            fila.AlDeshacer([&, creador, cod] { tests->Olvida(creador, cod); });
        return nuevo ? Destino::Añadido : Destino::Reemplazado;
    });
}
