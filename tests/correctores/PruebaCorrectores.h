/*
 * Gives each check of the answer keys window a main window with the Tests right, its own window
 * registry, and helpers that insert keys and read them back from the database. SetUp has to run
 * before Abre, because the window is built on principal. Dialog requests go through avisos:
 * Contesta sets the replies and Pedidos lists what was asked.
 */
#pragma once
// A question bank with answer keys, the list fillers on its database and a
// main window, for the checks of the answer keys window and its dialogs.
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "tests/DialogosPrueba.h"
#include "tests/correctores/frmCorrectores.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <map>
#include <memory>

// Whether the widget paints anything over its background.
inline bool PintaTexto(QWidget* wgt)
{
    // The bottom right pixel stands for the background, so the result holds only while nothing is
    // drawn in that corner.
    const QImage img = wgt->grab().toImage();
    const QRgb fondo = img.pixel(img.width() - 1, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != fondo)
                return true;
    return false;
}

// A key pressed and released on the widget, as typed.
inline void Tecla(QWidget* wgt, int tecla, const QString& texto = {})
{
    // The text matters for letters: the grid reads the key code for arrows but the event's text
    // for A to F.
    QKeyEvent pulsa(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(wgt, &pulsa);
    QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(wgt, &suelta);
}

class PruebaCorrectores : public DialogosPrueba {
protected:
    void SetUp() override
    {
        DialogosPrueba::SetUp();
        // A skip in the base SetUp only returns from that function, so it is tested again here
        // before anything is built on it.
        if (IsSkipped())
            return;
        Opciones().MuestraSubcategs = false;
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        DerechosUsuario d;
        d.Tests = true;
        principal->PonDerechos(d);
        RegistraVentanasCorrectores(registro);
    }
    void TearDown() override
    {
        // The window keeps a reference to the main window and has to go first.
        w.reset();
        principal.reset();
        DialogosPrueba::TearDown();
    }

    std::int32_t Corrector(const QString& titulo, const QString& datos = {}, const QString& categ = {},
                           const QString& notas = {})
    {
        // Numbers start at 701, since the counter is raised before use.
        const std::int32_t i = ++siguiente;
        Ej(QStringLiteral("insert into Correctores (Index, Categ, Titulo, Datos, Notas) values (%1, %2, %3, %4, %5);")
               .arg(i)
               .arg(bd().Cita(categ), bd().Cita(titulo), bd().Cita(datos), bd().Cita(notas)));
        return i;
    }
    QVariant Columna(const QString& campo, std::int32_t corrector)
    {
        auto rs = bd().OpenRecordset(QStringLiteral("select ") + campo + QStringLiteral(" from Correctores where Index = ")
                                     + QString::number(corrector) + u';');
        // A missing row gives an invalid QVariant, which tells a deleted key from an empty field.
        return rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
    }
    QString Datos(std::int32_t corrector) { return VarToStr(Columna(QStringLiteral("Datos"), corrector)); }
    int CuentaCorrectores() { return CuentaRegistros(QStringLiteral("select * from Correctores;")); }

    FrmCorrectores& Abre()
    {
        w = std::make_unique<FrmCorrectores>(*principal);
        w->resize(800, 500);
        return *w;
    }
    // Answers the kind with the function; the default elsewhere.
    void Contesta(std::map<QString, std::function<QVariant(const Peticion&)>> porTipo)
    {
        // The map is captured by copy, since the responder is called long after Contesta has
        // returned.
        avisos->responder = [porTipo](const Peticion& p) -> QVariant {
            if (auto it = porTipo.find(p.tipo); it != porTipo.end())
                return it->second(p);
            return RespuestaPorDefecto(p);
        };
    }
    QStringList Pedidos(const QString& tipo) const
    {
        QStringList r;
        for (const auto& p : avisos->pedidas)
            if (p.tipo == tipo)
                r << p.mensaje;
        return r;
    }
    static QStringList Entradas(const QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Declared before principal, which receives its address, so that it is destroyed after it.
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<FrmCorrectores> w;
    std::int32_t siguiente = 700;
};
