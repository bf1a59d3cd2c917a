/*
 * Selects list and combo entries by their datum, checks the text of a questions-per-page list and
 * passes splash codes on. The check stops at the first fault and takes its messages from Texto,
 * which offers a built-in wording that ContextoUI may replace.
 */
#include "ui/FuncionesVentanas.h"

#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/Conversiones.h"
#include "runtime/Generales.h"
#include "ui/ContextoUI.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

void SeleccionaItemDataLista(QListWidget* lista, std::int32_t valor)
{
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->item(i)->data(Qt::UserRole).toInt() == valor) {
            lista->setCurrentRow(i);
            return;
        }
    }
}

bool SeleccionaUnica(QListWidget* lista)
{
    // A disabled list or an entry that cannot be selected is refused as well as a null list.
    if (!lista || lista->count() != 1 || !lista->isEnabled() || !(lista->item(0)->flags() & Qt::ItemIsSelectable))
        return false;
    lista->setCurrentRow(0);
    // Whether the current row also becomes selected depends on the list's selection mode, so it is
    // selected explicitly.
    lista->item(0)->setSelected(true);
    return true;
}

void SeleccionaItemDataCombo(QComboBox* combo, std::int32_t valor)
{
    // An entry without a datum reads as 0, so a search for 0 stops at the first such entry.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == valor) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

namespace {
QString Texto(int n)
{
    QString porDefecto;
    switch (n) {
    case 74: porDefecto = QStringLiteral("La lista de preguntas por página está vacía. Debe introducir al menos un número."); break;
    case 75: porDefecto = QStringLiteral("La lista de preguntas por página no debe terminar en una coma."); break;
    case 76: porDefecto = QStringLiteral("La lista de preguntas por página es incorrecta. Hay dos o más comas seguidas."); break;
    case 77: porDefecto = QStringLiteral("La lista de preguntas por página es incorrecta. Hay un elemento que no es numérico."); break;
    case 78: porDefecto = QStringLiteral("La lista de preguntas por página es incorrecta. Hay un elemento que no está en el rango 1-100."); break;
    case 79:
        porDefecto = QStringLiteral("Ha introducido un número de preguntas superior a 10 para una página. Aunque esto está permitido, ") +
                     QStringLiteral("no es recomendable, ya que podría dar lugar a documentos mal paginados. ¿Desea continuar?");
        break;
    }
    return ContextoUI::MensajeGeneral(n, porDefecto);
}
} // namespace

bool ValidaPreguntasPorPagina(const QString& lista, QString& mensaje)
{
    mensaje.clear();
    if (lista.isEmpty()) {
        mensaje = Texto(74);
        return false;
    }
    // Tested before the split: "5," would give "5" and an empty element, and so the message for
    // two commas in a row.
    if (lista.endsWith(QLatin1Char(','))) {
        mensaje = Texto(75);
        return false;
    }
    bool preguntado = false;
    for (const QString& elemento : lista.split(QLatin1Char(','))) {
        // A leading comma also ends here, since ",5" splits into an empty element and "5".
        if (elemento.isEmpty()) {
            mensaje = Texto(76);
            return false;
        }
        // Checked before the conversion, so that text such as "x" yields a message and never
        // reaches VarToSingle.
        if (!IsNumeric(elemento)) {
            mensaje = Texto(77);
            return false;
        }
        const float v = VarToSingle(elemento);
        if (v < 1 || v > 100) {
            mensaje = Texto(78);
            return false;
        }
        // The question comes as soon as the first large page is met, and later elements are still
        // checked: "12,101" asks about 12 and, after Yes, fails on 101 with message 78.
        if (v > 10 && !preguntado) {
            preguntado = true;
            const QWidget* activa = QApplication::activeWindow();
            const int r = Mensaje(Texto(79), EstiloMsg::SiNo + EstiloMsg::Pregunta, activa ? activa->windowTitle() : QString());
            // Any answer but Yes refuses the list; mensaje was cleared at the start and stays
            // empty, which tells the caller that the user declined.
            if (r != RespuestaMsg::Si)
                return false;
        }
    }
    return true;
}

void EstadoSplash(std::int16_t codigo)
{
    // Other codes, or no splash function installed, skip the call but still process events.
    if ((codigo == 1 || codigo == 2 || codigo == 3) && ContextoUI::Splash())
        ContextoUI::Splash()(codigo);
    // Handlers of pending events run inside this call, so the caller's state may have changed when
    // it returns.
    QCoreApplication::processEvents();
}
