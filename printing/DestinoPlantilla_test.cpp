// The name and folder a new template goes to, on either engine.
#include "printing/DestinoPlantilla.h"

#include "printing/BasePlantillas.h"
#include "ui/ListaOrdenada.h"

#include <QLineEdit>
#include <QListWidget>

namespace {
using Destino = BasePlantillas;

// Checks the template destination rules on both database engines, from the bare decision up to the
// dialogs' behaviour. The first test calls CompruebaDestino directly, the second drives
// AceptaDestino through real widgets, and the third feeds scripted answers to PideCarpetaNueva.
// The last two read the notices recorded in avisos, which are cleared before each case so that one
// case's messages do not count in the next. This list follows the order in which AceptaDestino
// picks its messages.
const QStringList kMensajes{"sin nombre", "sin carpeta", "del fabricante", "ocupado"};

TEST_P(Destino, LoQueImpideGuardarUnaPlantillaNueva)
{
    Fila(QStringLiteral("Personalizados"), QStringLiteral("Ocupado"));
    // A name with both kinds of quote must still be found as taken, so it has to reach the
    // database query unaltered.
    Fila(QStringLiteral("Personalizados"), QStringLiteral("O'Brien \"dijo\""));
    Fila(QStringLiteral("Corvane"), QStringLiteral("Cabecera"));
    // An empty optional means that no folder is chosen. The QString() in the table is different:
    // it is a chosen folder without a name, and it passes the folder check.
    const std::optional<QString> ninguna;
    // The cases fix the order of the checks as well as their results: an empty name without a
    // folder gives Nombre, not Carpeta. The maker's folder is recognised in capitals too, and a
    // name is taken only within its own folder, so "Ocupado" is free in "Mías".
    const struct {
        const char* nombre;
        std::optional<QString> carpeta;
        FaltaDestino falta;
    } casos[] = {
        {"", QStringLiteral("Personalizados"), FaltaDestino::Nombre},
        {"", ninguna, FaltaDestino::Nombre},
        {"Nueva", ninguna, FaltaDestino::Carpeta},
        {"Nueva", QStringLiteral("Corvane"), FaltaDestino::CarpetaFabricante},
        {"Nueva", QStringLiteral("CORVANE"), FaltaDestino::CarpetaFabricante},
        {"Ocupado", QStringLiteral("Personalizados"), FaltaDestino::NombreOcupado},
        {"O'Brien \"dijo\"", QStringLiteral("Personalizados"), FaltaDestino::NombreOcupado},
        {"Ocupado", QStringLiteral("Mías"), FaltaDestino::Nada},
        {"Ocupado", QString(), FaltaDestino::Nada},
        {"Cabecera", QStringLiteral("Personalizados"), FaltaDestino::Nada},
        {"Nueva", QStringLiteral("Personalizados"), FaltaDestino::Nada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " en " + (c.carpeta ? c.carpeta->toStdString() : "(ninguna)"));
        EXPECT_EQ(CompruebaDestino(QString::fromUtf8(c.nombre), c.carpeta), c.falta);
    }
}

TEST_P(Destino, CadaFaltaSeDiceConSuMensaje)
{
    Fila(QStringLiteral("Personalizados"), QStringLiteral("Ocupado"));
    QLineEdit nombre;
    QListWidget carpetas;
    // The fila values below refer to these folders: 0 is the maker's, 1 has no templates and 2
    // holds "Ocupado".
    for (const char* c : {"Corvane", "Mías", "Personalizados"})
        AñadeElemento(&carpetas, QString::fromUtf8(c), 0);
    const struct {
        const char* nombre;
        int fila; // -1: none selected
        const char* mensaje; // nullptr: accepted
    } casos[] = {
        {"", 2, "sin nombre"},        {"Nueva", -1, "sin carpeta"}, {"Nueva", 0, "del fabricante"},
        {"Ocupado", 2, "ocupado"},    {"Ocupado", 1, nullptr},      {"Nueva", 2, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " en la fila " + std::to_string(c.fila));
        avisos->pedidas.clear();
        nombre.setText(QString::fromUtf8(c.nombre));
        carpetas.setCurrentRow(c.fila);
        if (c.fila < 0)
            carpetas.clearSelection();
        EXPECT_EQ(AceptaDestino(&nombre, &carpetas, kMensajes, QStringLiteral("Título")), c.mensaje == nullptr);
        // An accepted destination must show no message at all, and a refused one exactly one.
        EXPECT_EQ(Mensajes(), c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
        for (const Peticion& p : avisos->pedidas)
            EXPECT_EQ(p.titulo, QStringLiteral("Título"));
    }
    // A row that is current but not selected is no folder chosen.
    avisos->pedidas.clear();
    nombre.setText(QStringLiteral("Nueva"));
    carpetas.setCurrentRow(2);
    // The row stays current after this, so the test fails if AceptaDestino looks at currentItem
    // alone.
    carpetas.currentItem()->setSelected(false);
    EXPECT_FALSE(AceptaDestino(&nombre, &carpetas, kMensajes, QStringLiteral("Título")));
    EXPECT_EQ(Mensajes(), QStringList{"sin carpeta"});
}

TEST_P(Destino, LaCarpetaNuevaSePideHastaQueSirva)
{
    const QStringList mensajes{"Nueva carpeta", "¿Nombre?", "larga", "ya existe"};
    // One character over the accepted length; the case with left(50) shows that 50 still fits.
    const QString larga(51, u'x');
    // Refusals differ in what they leave selected. "corvane" is not in the list, so the selection
    // is cleared, while "PERSONALIZADOS" selects the existing row with its own spelling. A name
    // that is too long leaves the selection alone.
    const struct {
        QStringList respuestas; // the prompt's answers; then it is cancelled
        bool añadida;
        QStringList avisos;
        QString seleccionada; // "": none
    } casos[] = {
        {{}, false, {}, QStringLiteral("Mías")},
        {{larga}, false, {"larga"}, QStringLiteral("Mías")},
        {{larga.left(50)}, true, {}, larga.left(50)},
        {{QStringLiteral("corvane")}, false, {"ya existe"}, QString()},
        {{QStringLiteral("PERSONALIZADOS")}, false, {"ya existe"}, QStringLiteral("Personalizados")},
        {{QStringLiteral("Corvane"), larga, QStringLiteral("Año «ñ»")}, true, {"ya existe", "larga"},
         QStringLiteral("Año «ñ»")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respuestas.join(u'|').toStdString());
        QListWidget carpetas;
        for (const char* n : {"Mías", "Personalizados"})
            AñadeElemento(&carpetas, QString::fromUtf8(n), 0);
        // Starts with "Mías" selected, which is what the cancelled cases expect to find
        // afterwards.
        carpetas.setCurrentRow(0);
        avisos->pedidas.clear();
        QStringList cola = c.respuestas;
        avisos->responder = [&cola](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticion::Entrada)
                return cola.isEmpty() ? QString() : cola.takeFirst();
            return RespuestaPorDefecto(p);
        };
        QString ultima = QStringLiteral("antes");
        EXPECT_EQ(PideCarpetaNueva(&carpetas, ultima, mensajes, nullptr), c.añadida);
        EXPECT_EQ(Mensajes(), c.avisos);
        const QList<QListWidgetItem*> sel = carpetas.selectedItems();
        if (c.seleccionada.isEmpty()) {
            EXPECT_TRUE(sel.isEmpty());
        } else {
            ASSERT_EQ(sel.size(), 1);
            EXPECT_EQ(sel[0]->text(), c.seleccionada);
        }
        // A refused or cancelled prompt must not add a row.
        EXPECT_EQ(carpetas.count(), c.añadida ? 3 : 2);
        // Each prompt offers the last answer again.
        QStringList ofrecidas;
        for (const Peticion& p : avisos->pedidas)
            if (p.tipo == TipoPeticion::Entrada) {
                EXPECT_EQ(p.titulo, QStringLiteral("Nueva carpeta"));
                EXPECT_EQ(p.mensaje, QStringLiteral("¿Nombre?"));
                ofrecidas << p.valor;
            }
        // The first prompt offers "antes" and each later one the answer just refused. An accepted
        // answer is never offered again, so it is dropped: "Corvane", the long name and "Año «ñ»"
        // give the offers "antes", "Corvane" and the long name.
        QStringList esperadas = QStringList{"antes"} + c.respuestas;
        if (c.añadida)
            esperadas.removeLast();
        EXPECT_EQ(ofrecidas, esperadas);
        // Cancelling does not overwrite ultima, so it keeps the last real answer.
        EXPECT_EQ(ultima, c.respuestas.isEmpty() ? QStringLiteral("antes") : c.respuestas.last());
    }
}

// Every TEST_P above runs once for each of the two engines.
INSTANTIATE_TEST_SUITE_P(Motores, Destino, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
} // namespace
