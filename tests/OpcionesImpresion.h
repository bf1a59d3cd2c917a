#pragma once
// What the printing of tests needs across libraries. The print document asks
// the test's print options through OpcionesImpresionTest (frmImprimirTest,
// set at start-up by RegistraVentanasTests); the tests window hands a test to
// print to the print driver through VistaPreviaTest, which the printing
// library sets at start-up. Unset, printing is not available.
#include <QString>
#include <cstdint>
#include <functional>

namespace TipoPeticion {
// valor: "1" when the correct answers are to be marked. Answer: Null when
// cancelled, else a bool (mark the correct answers).
inline const QString ImprimirTest = QStringLiteral("ImprimirTest");
}

namespace frmImprimirTest {
// The print options dialog. cancelado comes back true unless "Aceptar" was
// pressed; marcar then takes the box's state, else it keeps its value.
void Mostrar(bool& cancelado, bool& marcar);
}

// The entry point a print document of type "Test" calls for its options.
std::function<void(bool& cancelado, bool& marcar)>& OpcionesImpresionTest();

// A test to lay out and preview: a document of type "Test" (the test) or
// "Corr" (its answer-key sheet) for the test's Index, with the print
// settings of section PRINT.
struct DocumentoTest {
    QString tipo;
    std::int32_t test = 0;
    bool dotMatrix = false;
    bool docPerPage = false;
    bool manualFeed = false;
};
// Opens the print preview at page 1, from which the user prints, and
// releases the document when it closes.
std::function<void(const DocumentoTest& documento)>& VistaPreviaTest();
