/*
 * Lends the tests of dialogs a list source on the test database and puts the global options and
 * user back afterwards, so a test may change them freely. SetUp saves both after the base has
 * prepared the database, and TearDown restores them before the base takes it down.
 */
#pragma once
// The question bank with the list fillers on its database, for the tests of
// the test dialogs.
#include "questions/BancoPrueba.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"
#include "ui/OrigenListasBD.h"

#include <QListWidget>
#include <QComboBox>

class DialogosPrueba : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        if (IsSkipped())
            return;
        InstalaOrigenListas(&origen);
        opciones = Opciones();
        usuario = UsuarioActual();
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it must be withdrawn before
        // the fixture is destroyed.
        InstalaOrigenListas(nullptr);
        Opciones() = opciones;
        UsuarioActual() = usuario;
        BancoPrueba::TearDown();
    }
    std::int32_t TipoTest(const QString& nombre, int numPregs = 20, int fallos = 3, int tiempo = 30,
                          const QString& nota = QStringLiteral("NumCorr"), const QString& corr = QStringLiteral("1"),
                          bool blancas = true)
    {
        Ej(QStringLiteral("insert into TiposTest (Nombre, NumPregs, MaxFallos, MaxTiempo, FormNota, FormCorr, Bloques, "
                          "Blancas, Supuesto) values (%1, %2, %3, %4, %5, %6, '', %7, %8);")
               .arg(bd().Cita(nombre))
               .arg(numPregs)
               .arg(fallos)
               .arg(tiempo)
               .arg(bd().Cita(nota), bd().Cita(corr), bd().Cita(blancas), bd().Cita(false)));
        // The index is looked up by name, so each name should be used once per test.
        return IndicePorNombre(QStringLiteral("TiposTest"), QStringLiteral("Nombre"), nombre);
    }
    static QStringList Textos(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    QString Ultimo() const { return avisos->pedidas.empty() ? QString() : avisos->pedidas.back().mensaje; }

    // The lambda asks for BD() when it is called, since this member is built before SetUp runs.
    OrigenListasBD origen{[] { return &BD(); }, ::ListaCategoriasBase, ::LiberaCategoriasBase};
    ValoresOpciones opciones;
    Usuario usuario;
};
