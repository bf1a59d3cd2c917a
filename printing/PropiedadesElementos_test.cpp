/*
 * Drives the property dialogs without showing them: a test loads an item or a template, sets the
 * public widgets, calls Acepta and checks what was written and which messages were asked for. A
 * local Respuestas plays the user. Answers queued with Responde are given to the dialog's
 * requests, and a request with nothing queued gets the default answer, which cancels a colour or
 * file choice. Several tests accept the same dialog more than once, so they depend on the order of
 * their steps.
 */
#include "printing/PropiedadesElementos.h"

#include "platform/Avisos.h"
#include "platform/SuperficieDibujo.h"
#include "printing/ComunPlantillas.h"
#include "printing/cFormEdit.h"
#include "printing/frmPropsEtiq.h"
#include <QComboBox>

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {
struct Respuestas {
    AvisosDePrueba avisos;
    // With this default in place a request that no test prepared for is still answered, so nothing
    // waits for a real user.
    Respuestas() { avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); }; }
    QStringList Mensajes() const
    {
        // Keeps only the message boxes, in the order asked. Colour and file requests are recorded
        // in the same list and would otherwise spoil the comparisons.
        QStringList r;
        for (const auto& p : avisos.pedidas)
            if (p.tipo == TipoPeticion::Mensaje)
                r << p.mensaje;
        return r;
    }
};
} // namespace

TEST(PropiedadesEtiqueta, TamañosYCancelacion)
{
    struct Caso {
        float tamaño;
        bool cambia;
        bool cancelado;
        float escrito;
    };
    // Sizes are rounded to whole points, halves going to the even number: 10.5 becomes 10 and 11.5
    // becomes 12. The first case changes nothing, so it ends as cancelled and the item keeps its
    // 10.5.
    const Caso casos[] = {{10.5f, false, true, 10.5f}, {10.5f, true, false, 10}, {11.5f, true, false, 12},
                          {11, true, false, 11}};
    for (const Caso& c : casos) {
        Respuestas r;
        cFEItem e;
        e.ItemType = TipoElemento::Etiqueta;
        e.FontSize = c.tamaño;
        FrmPropsEtiq f;
        f.Carga(e);
        if (c.cambia)
            f.chkBold->setChecked(true);
        ASSERT_TRUE(f.Acepta());
        EXPECT_EQ(f.Cancelado(), c.cancelado) << c.tamaño;
        // Writing only after a real change is what protects a fractional size: merely opening and
        // accepting the dialog must not round it.
        if (!f.Cancelado())
            f.Escribe(e);
        EXPECT_EQ(e.FontSize, c.escrito) << c.tamaño;
        EXPECT_EQ(e.FontBold, c.cambia);
    }
}

// A family two foundries make: Qt lists it twice, "Name [Foundry]" each
// time. A copy of an installed face that names another foundry stands for
// the second maker.
TEST(PropiedadesEtiqueta, LaListaDeFuentesDaNombresDeFamilia)
{
    const QString original = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    QFile f(original);
    if (!f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "DejaVu Sans Mono is missing";
    QByteArray datos = f.readAll();
    // Font files store numbers with the high byte first. The quint8 casts keep bytes above 127
    // from turning negative.
    const auto u16 = [&](int o) { return (quint8(datos[o]) << 8) | quint8(datos[o + 1]); };
    const auto u32 = [&](int o) { return (quint32(u16(o)) << 16) | quint32(u16(o + 2)); };
    bool hecho = false;
    // The table count is at byte 4 and the 16-byte table records start at byte 12. Each record
    // begins with its four-letter tag and has the table's offset 8 bytes in. The new tag is as
    // long as the old one, so no offset in the file moves.
    for (int i = 0, n = u16(4); i < n; ++i)
        if (datos.mid(12 + 16 * i, 4) == "OS/2") {
            // achVendID, the maker's tag, 58 bytes into the table.
            datos.replace(int(u32(12 + 16 * i + 8)) + 58, 4, "UKWN");
            hecho = true;
        }
    ASSERT_TRUE(hecho);
    const int id = QFontDatabase::addApplicationFontFromData(datos);
    ASSERT_GE(id, 0);
    // Read after the copy is added, so that it lists the same families the dialog below will find.
    const QStringList crudas = QFontDatabase::families();
    const bool dosFundiciones = crudas.contains(QStringLiteral("DejaVu Sans Mono [UKWN]"));
    {
        // The dialog lives in an inner block so that it is gone before the font it may be using is
        // removed.
        FrmPropsEtiq d;
        QStringList lista;
        for (int i = 0; i < d.lstFuente->count(); ++i)
            lista << d.lstFuente->item(i)->text();
        EXPECT_EQ(lista.count(QStringLiteral("DejaVu Sans Mono")), 1) << lista.join(u',').toStdString();
        for (const QString& e : lista)
            EXPECT_FALSE(e.endsWith(u']')) << e.toStdString();
        // Every family is offered, under its plain name.
        for (const QString& c : crudas)
            EXPECT_TRUE(lista.contains(c.section(QStringLiteral(" ["), 0, 0))) << c.toStdString();
        // The name chosen is the family's: a template loads it by that name.
        cFEItem e;
        e.ItemType = TipoElemento::Etiqueta;
        e.FontName = QStringLiteral("DejaVu Sans Mono");
        d.Carga(e);
        ASSERT_NE(d.lstFuente->currentItem(), nullptr);
        EXPECT_EQ(d.lstFuente->currentItem()->text(), QStringLiteral("DejaVu Sans Mono"));
    }
    // Application fonts belong to the whole process; left in place, the copy would show up in
    // later tests.
    QFontDatabase::removeApplicationFont(id);
    // Skips only here, after the checks and the clean-up: the plain-name rules hold on either kind
    // of font database, but without two foundries the duplicate case has not been exercised.
    if (!dosFundiciones)
        GTEST_SKIP() << "this font database gives no foundry to the copy";
}

TEST(PropiedadesEtiqueta, TextoVacioYCampo)
{
    Respuestas r;
    cFEItem e;
    e.ItemType = TipoElemento::Campo;
    FrmPropsEtiq f;
    f.Carga(e);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Propiedades del campo"));
    f.txtTexto->clear();
    // An empty expression is refused with a message, and the same dialog can then be corrected and
    // accepted.
    EXPECT_FALSE(f.Acepta());
    EXPECT_EQ(r.Mensajes(), QStringList{"Debe introducir una expresión para el campo."});
    f.txtTexto->setPlainText(QStringLiteral("a\nb"));
    ASSERT_TRUE(f.Acepta());
    f.Escribe(e);
    // The text box works with a bare line feed; the item stores carriage return and line feed.
    EXPECT_EQ(e.Value, QStringLiteral("a\r\nb"));
}

TEST(PropiedadesEtiqueta, UnCampoOfreceLaListaDeCampos)
{
    Respuestas r;
    cFEItem e;
    e.ItemType = TipoElemento::Campo;
    // Written in lower case on purpose: the list must still select its own entry, Fecha.
    e.Value = QStringLiteral("fecha");
    FrmPropsEtiq f;
    f.Carga(e);
    // Uses isHidden because the dialog itself is never shown, and isVisible would be false for the
    // list in both cases.
    EXPECT_FALSE(f.cmbCampos->isHidden());
    EXPECT_EQ(f.cmbCampos->currentText(), QStringLiteral("Fecha"));
    for (const char* n : {"Titulo", "Autor", "Creador", "Fecha", "Pag"})
        EXPECT_GE(f.cmbCampos->findText(QString::fromLatin1(n)), 0) << n;
    const int i = f.cmbCampos->findText(QStringLiteral("Titulo"));
    f.cmbCampos->setCurrentIndex(i);
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the test
    // sends the signal itself.
    Q_EMIT f.cmbCampos->activated(i);
    ASSERT_TRUE(f.Acepta());
    f.Escribe(e);
    EXPECT_EQ(e.Value, QStringLiteral("Titulo"));
    // A label has no fields to offer.
    cFEItem l;
    l.ItemType = TipoElemento::Etiqueta;
    FrmPropsEtiq g;
    g.Carga(l);
    EXPECT_TRUE(g.cmbCampos->isHidden());
}

TEST(PropiedadesEtiqueta, ColoresCancelados)
{
    Respuestas r;
    cFEItem e;
    e.ItemType = TipoElemento::Etiqueta;
    FrmPropsEtiq f;
    f.Carga(e);
    // The back colour of a transparent item starts at white; cancelled, it
    // stays transparent.
    f.CambiaFondo();
    // Nothing is queued yet, so this one request was cancelled. Its starting colour travels in the
    // request's extra data.
    ASSERT_EQ(r.avisos.pedidas.size(), 1u);
    EXPECT_EQ(r.avisos.pedidas[0].tipo, TipoPeticion::Color);
    EXPECT_EQ(r.avisos.pedidas[0].extra.value(QStringLiteral("color")).toInt(), RGB(255, 255, 255));
    f.CambiaColor();
    ASSERT_TRUE(f.Acepta());
    EXPECT_TRUE(f.Cancelado());
    // The colour it already has changes nothing either; another one does.
    r.avisos.Responde(0);
    f.CambiaColor();
    f.Transparente();
    ASSERT_TRUE(f.Acepta());
    EXPECT_TRUE(f.Cancelado());
    // Of the colours chosen so far only this one differs from what the item has, so the next
    // Acepta is the first to count as a change.
    r.avisos.Responde(int(RGB(0, 0, 255)));
    f.CambiaFondo();
    ASSERT_TRUE(f.Acepta());
    EXPECT_FALSE(f.Cancelado());
    f.Escribe(e);
    EXPECT_EQ(e.BackColor, RGB(0, 0, 255));
}

TEST(PropiedadesLinea, SinCambioEsCancelar)
{
    Respuestas r;
    cFEItem e;
    e.ItemType = TipoElemento::RectanguloRelleno;
    e.Color = 255;
    FrmPropsLinea f;
    f.Carga(e);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Propiedades del rectángulo relleno"));
    // Neither a cancelled choice nor picking 255 again counts as a change, so the first Acepta
    // leaves Cancelado true. The green chosen afterwards turns it false on the second.
    f.CambiaColor();  // cancelled
    r.avisos.Responde(255);
    f.CambiaColor();  // the same colour
    f.Acepta();
    EXPECT_TRUE(f.Cancelado());
    r.avisos.Responde(int(RGB(0, 255, 0)));
    f.CambiaColor();
    f.Acepta();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Color(), RGB(0, 255, 0));
}

TEST(PropiedadesImagen, ExaminarCanceladoYNombreVacio)
{
    Respuestas r;
    FrmPropsImg f;
    f.Carga(QStringLiteral("logo.bmp"));
    EXPECT_FALSE(f.Muestra().isNull());  // the error picture
    // No answer is queued, so the file choice is cancelled and the name in the box must survive.
    f.Examina();
    EXPECT_EQ(f.Archivo(), QStringLiteral("logo.bmp"));
    f.txtArchivo->clear();
    EXPECT_FALSE(f.Acepta());
    EXPECT_EQ(r.Mensajes(), QStringList{"Debe seleccionar un archivo de imagen."});
    // Without the image library the picker says it is not available.
    Entradas().SeleccionaImagen = {};
    f.EligeImagen();
    EXPECT_EQ(r.Mensajes().last(), QStringLiteral("La función Elegir imagen no está disponible en esta versión del programa."));
    // Any other name that is not empty is accepted as a change from logo.bmp.
    f.txtArchivo->setText(QStringLiteral("falta.png"));
    EXPECT_TRUE(f.Acepta());
    EXPECT_FALSE(f.Cancelado());
}

TEST(PropiedadesPagina, Milimetros)
{
    // A decimal comma, as the program writes every measure.
    EXPECT_EQ(TwipsAMilimetros(5760), QStringLiteral("101,6"));
    EXPECT_EQ(TwipsAMilimetros(4320), QStringLiteral("76,2"));
    EXPECT_EQ(TwipsAMilimetros(567), QStringLiteral("10"));
    EXPECT_EQ(TwipsAMilimetros(0), QStringLiteral("0"));
    // Whatever the system's language, written with a comma and read back.
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TwipsAMilimetros(5760), QStringLiteral("101,6"));
    EXPECT_EQ(LeeNumeroUsuario(QStringLiteral("100,5")), std::optional<double>(100.5));
    EXPECT_EQ(LeeNumeroUsuario(QStringLiteral("100.5")), std::optional<double>(100.5));
    // Comma and point are both taken as the decimal sign, but not together: there is no thousands
    // separator.
    EXPECT_EQ(LeeNumeroUsuario(QStringLiteral("1,000.5")), std::nullopt);
    QLocale::setDefault(antes);
}

TEST(PropiedadesPagina, ComprobacionesAlAceptar)
{
    struct Caso {
        QString ancho, alto;
        // Answers to the message boxes, used up in the order the dialog asks.
        std::vector<int> respuestas;
        QStringList mensajes;
        bool cierra;
        // Size the template must have afterwards. Its initial 5760 by 4320 shows that an attempt
        // that failed wrote nothing.
        float anchoTwips, altoTwips;
        QString anchoFinal, altoFinal;
    };
    const QString m3 = QStringLiteral("La anchura del formulario debe estar entre 25,4 mm y 203,2 mm. ¿Desea corregirla?");
    const QString m4 = QStringLiteral("No se recomienda emplear formularios con una anchura de más de 177,8 mm, puesto "
                                      "que serían más anchos que el cuerpo de los impresos. ¿Desea corregirlo?");
    const QString m7 = QStringLiteral("La altura del formulario debe estar entre 5 mm y 254 mm. ¿Desea corregirla?");
    const QString m8 = QStringLiteral("No se recomienda emplear formularios con una altura de más de 25,4 mm, puesto "
                                      "que desajustaría el contenido de la página. ¿Desea corregirlo?");
    // Outside the allowed range, Aceptar corrects the value and Cancelar ends the attempt with the
    // typed text still in the box. Above the recommended size, Si lowers it to that size (180
    // becomes 177,8, or 177.8 * 56.7 = 10081.26 twips) and No keeps it (30 mm stays at 1701
    // twips). A height of 3 is corrected to 12,7 and not to the minimum of 5.
    const Caso casos[] = {
        {"180", "8", {RespuestaMsg::Si}, {m4}, true, 10081.26f, 453.6f, "177,8", "8"},
        {"210", "8", {RespuestaMsg::Aceptar}, {m3}, true, 203.2f * 56.7f, 453.6f, "203,2", "8"},
        {"210", "8", {RespuestaMsg::Cancelar}, {m3}, false, 5760, 4320, "210", "8"},
        {"100", "3", {RespuestaMsg::Aceptar}, {m7}, true, 5670, 720.09f, "100", "12,7"},
        {"100", "30", {RespuestaMsg::No}, {m8}, true, 5670, 1701, "100", "30"},
        {"", "8", {}, {"Debe introducir la anchura del formulario."}, false, 5760, 4320, "", "8"},
        {"100", "x", {}, {"La altura introducida no es correcta."}, false, 5760, 4320, "100", "x"},
    };
    for (const Caso& c : casos) {
        Respuestas r;
        for (int a : c.respuestas)
            r.avisos.Responde(a);
        cFormEdit p;
        FrmPropsForm f;
        f.Carga(p);
        f.txtAncho->setText(c.ancho);
        f.txtAlto->setText(c.alto);
        EXPECT_EQ(f.Acepta(), c.cierra) << c.ancho.toStdString() << " " << c.alto.toStdString();
        EXPECT_EQ(r.Mensajes(), c.mensajes);
        // In the last case the width of 100 is valid but the height is not, and the width still
        // stays at 5760: both boxes are checked before either is written.
        EXPECT_FLOAT_EQ(p.Width(), c.anchoTwips);
        EXPECT_FLOAT_EQ(p.Height(), c.altoTwips);
        EXPECT_EQ(f.txtAncho->text(), c.anchoFinal);
        EXPECT_EQ(f.txtAlto->text(), c.altoFinal);
    }
}

TEST(PropiedadesPagina, SinCambiosYComaDecimal)
{
    Respuestas r;
    cFormEdit p;
    FrmPropsForm f;
    f.Carga(p);
    EXPECT_EQ(f.txtAncho->text(), QStringLiteral("101,6"));
    EXPECT_EQ(f.txtAlto->text(), QStringLiteral("76,2"));
    // The boxes hold rounded text: 101,6 mm read back would be 5760.72 twips and not 5760.
    // Accepting without an edit must therefore leave the template alone and unmarked.
    EXPECT_TRUE(f.Acepta());
    EXPECT_FALSE(p.Changed);

    // The program's Spanish rules, whatever the system's locale.
    const QLocale antes;
    // The C and United States locales write decimals with a point, so reading 100,5 by the
    // system's rules would fail there.
    for (const QLocale& sistema : {QLocale(QLocale::Spanish, QLocale::Spain), QLocale::c(),
                                   QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(sistema);
        cFormEdit q;
        FrmPropsForm g;
        g.Carga(q);
        g.txtAncho->setText(QStringLiteral("100,5"));
        g.txtAlto->setText(QStringLiteral("20"));
        EXPECT_TRUE(g.Acepta()) << sistema.name().toStdString();
        EXPECT_FLOAT_EQ(q.Width(), 100.5f * 56.7f) << sistema.name().toStdString();
        EXPECT_TRUE(q.Changed);
    }
    QLocale::setDefault(antes);
}

TEST(PropiedadesPagina, FlechasArribaYAbajo)
{
    Respuestas r;
    cFormEdit p;
    FrmPropsForm f;
    f.Carga(p);
    // An empty box has no value to step from, and each arrow has its own result: up gives 12,7 and
    // down gives 25,4.
    f.txtAncho->clear();
    f.PasoAncho(1);
    EXPECT_EQ(f.txtAncho->text(), QStringLiteral("12,7"));
    f.txtAncho->clear();
    f.PasoAncho(-1);
    EXPECT_EQ(f.txtAncho->text(), QStringLiteral("25,4"));
    // The up arrow stops at 127 for the height, although Acepta takes heights up to 254.
    f.txtAlto->setText(QStringLiteral("127"));
    f.PasoAlto(1);
    EXPECT_EQ(f.txtAlto->text(), QStringLiteral("127"));
}
