#pragma once
// The test dialogs as their callers see them: each is asked through the
// prompts seam with a request kind of its own, so that the program shows the
// real dialog and a test answers it with a script.
#include "tests/NuevoTest.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>

namespace TipoPeticion {
// Answer: a map made by MapaDeDatos, or Null when cancelled. The category to
// start from travels in extra "categ".
inline const QString AsistenteNuevoTest = QStringLiteral("AsistenteNuevoTest");
// extra "test"; no answer.
inline const QString MostrarTest = QStringLiteral("MostrarTest");
// extra "categ"; answer: Null when cancelled, else a map with "categ",
// "texto", "usaFecha" and "fecha".
inline const QString BuscarTests = QStringLiteral("BuscarTests");
// Answer: the chosen test's Index, 0 when cancelled.
inline const QString SelTest = QStringLiteral("SelTest");
// extra "test"; no answer.
inline const QString PropiedadesTest = QStringLiteral("PropiedadesTest");
// valor: the formula; titulo: the caption. Answer: the accepted text, ""
// when cancelled.
inline const QString EditaFormula = QStringLiteral("EditaFormula");
// titulo: the caption ("" keeps the picker's own). Answer: the type's Index,
// 0 when cancelled.
inline const QString SelTipoTest = QStringLiteral("SelTipoTest");
// extra "creador"; no answer.
inline const QString InfoCreador = QStringLiteral("InfoCreador");
}

// The wizard's answers as they travel through the seam.
QVariantMap MapaDeDatos(const DatosNuevoTest& d);
DatosNuevoTest DatosDeMapa(const QVariantMap& m);

// What the test search dialog hands back.
struct CriteriosBusquedaTests {
    bool cancelado = true;
    std::int32_t categ = 0;
    QString texto;
    bool usaFecha = false;
    QDate fecha;
};

namespace frmAsistenteNuevoTest {
// Fills datos from the wizard; false when cancelled (datos untouched).
bool Mostrar(DatosNuevoTest& datos);
}
namespace frmMostrarTest {
void Mostrar(std::int32_t test);
}
namespace frmBuscarTests {
// categ: the category to show first (0: /Tests).
CriteriosBusquedaTests Mostrar(std::int32_t categ);
}
namespace frmSelTest {
std::int32_t Mostrar();
}
namespace frmPropiedadesTest {
void Mostrar(std::int32_t test);
}
namespace frmSelTipoTest {
std::int32_t Mostrar(const QString& titulo);
}
// The creator's information window.
void MuestraInfoCreador(std::int32_t creador);

// The tests window's entry point: shows it on that test. Unset until the
// window exists; the viewer then says that it is not available.
std::function<void(std::int32_t test)>& AbreVentanaTests();

// The test search statement and its key column; categ 0 searches every
// category. The caller holds the category's closure list around the query.
struct ConsultaBusquedaTests {
    QString sql;
    QString clave;
};
ConsultaBusquedaTests ConsultaTests(const CriteriosBusquedaTests& c);

// Puts the dialogs behind the seam, the wizard behind the test generator, the
// viewer behind the categories window, the keypad behind EditaFormula, and
// the test types window in the main window's registry.
void RegistraVentanasTests();

// What is said when a test chosen a moment ago is gone from the bank.
QString MensajeTestBorrado();
// Whether the test's row is still in the bank.
bool ExisteTest(std::int32_t test);
