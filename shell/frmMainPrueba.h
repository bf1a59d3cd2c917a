#pragma once
// The main window under test: a fixture that builds it with windows that count
// how often they were made, shared by the tests of its parts.
#include "shell/frmMain.h"

#include "platform/Avisos.h"
#include "platform/SuperficieDibujo.h"
#include "shell/PruebaShell.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <map>
#include <memory>

struct DefPrueba {
    const char16_t* nombre;
    const char16_t* titulo;
};

// Every entity window the dispatcher and the Tools menu open.
const DefPrueba kVentanas[] = {
    {u"frmPreguntas", u"Preguntas"},       {u"frmCategorías2", u"Categorías"},
    {u"frmImagenes", u"Imágenes"},         {u"frmTextos", u"Textos"},
    {u"frmVideos", u"Vídeos"},             {u"frmLibros", u"Libros"},
    {u"frmTests2", u"Tests"},              {u"frmCorrectores", u"Correctores"},
    {u"frmCarpetas", u"Carpetas de tests"}, {u"frmGrupos", u"Grupos de alumnos"},
    {u"frmCursos", u"Cursos"},             {u"frmAlumnos2", u"Alumnos"},
    {u"frmExportar", u"Exportar elementos"}, {u"frmUsuarios", u"Usuarios"},
};

class Principal : public ::testing::Test {
protected:
    void SetUp() override { FijaTwipsPorPixel(15, 15); }
    void TearDown() override
    {
        // The window goes while the pixel scale set in SetUp() still holds, and while the registry
        // and the counters its windows use are still alive.
        f.reset();
        FijaTwipsPorPixel(0, 0);
    }

    // Registers every entity window (each remembers how often it was built),
    // the import window and the options window.
    void RegistraTodas()
    {
        for (const DefPrueba& d : kVentanas) {
            const QString nombre = QString::fromUtf16(d.nombre), titulo = QString::fromUtf16(d.titulo);
            // The name and title are captured by value because they are locals of this loop turn,
            // while the creator runs much later.
            registro.RegistraVentana(nombre, ModoVentana::HijaMdi, [this, nombre, titulo](FrmMain&) {
                ++creadas[nombre];
                return new VentanaDePrueba(nombre, titulo, {QStringLiteral("Añadir"), QStringLiteral("Borrar")});
            });
        }
        registro.RegistraVentana(QStringLiteral("frmImportarPaquete2"), ModoVentana::Propia, [this](FrmMain&) {
            ++creadas[QStringLiteral("frmImportarPaquete2")];
            return new ImportarDePrueba;
        });
        registro.RegistraVentana(QStringLiteral("frmOpciones2"), ModoVentana::Propia, [this](FrmMain&) {
            ++creadas[QStringLiteral("frmOpciones2")];
            auto* w = new QWidget;
            w->setWindowTitle(QStringLiteral("Opciones"));
            return w;
        });
    }

    void Crea(const DerechosUsuario& d = DerechosUsuario::Todos(), OpcionesPrincipal o = {})
    {
        // A second call in the same test builds the new window before the assignment destroys the
        // old one. The registry, creadas and comandos carry over.
        f = std::make_unique<FrmMain>(o, &registro);
        f->PonDerechos(d);
        f->ActualizaMenu();
        f->resize(1000, 700);
        f->show();
        // Kept as "command|parameter", so Alumnos without a parameter is recorded as "Alumnos|".
        f->AlComando = [this](const QString& c, const QString& p) { comandos << c + QLatin1Char('|') + p; };
    }

    QStringList Abiertas() const
    {
        QStringList l;
        // A hidden frame counts as closed, even if its object has not been deleted yet.
        for (QMdiSubWindow* m : f->Area()->subWindowList())
            if (!m->isHidden() && m->widget())
                l << m->widget()->objectName();
        return l;
    }

    template <class T = VentanaDePrueba> T* Abierta(const QString& nombre) const
    {
        // Null when the window is not open, is hidden or is of another type than T.
        return dynamic_cast<T*>(f->Ventana(nombre));
    }

    AvisosDePrueba avisos;
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> f;
    std::map<QString, int> creadas;
    QStringList comandos;
};
