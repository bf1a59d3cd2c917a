#pragma once
// A question bank for the printing tests: the [PRINT] options set for each
// test and put back after it, a recording printer, and short ways to store a
// header template and to read back what a surface printed.
#include "platform/SuperficieDePrueba.h"
#include "printing/DestinoDePrueba.h"
#include "printing/ImpresoraQt.h"
#include "printing/cFEItem.h"
#include "printing/cFormEdit.h"
#include "questions/BancoPrueba.h"
#include "shell/Opciones.h"

#include <QRegularExpression>

class ImpresionPrueba : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        if (IsSkipped())
            return;
        guardadas_ = Opciones();
        ValoresOpciones& o = Opciones();
        o.LeftMargin = o.RightMargin = o.TopMargin = o.BottomMargin = 0;
        o.QuestionsPerPage = QStringLiteral("6,6,7,7,7,7");
        o.TestEnc1 = o.TestEnc2 = o.CorrEnc = ParOpcion{0, 0};
        o.DotMatrix = false;
        o.ImagesPath = dir.path();
    }
    void TearDown() override
    {
        Opciones() = guardadas_;
        BancoPrueba::TearDown();
    }
    // Questions with short texts and four answers.
    std::vector<std::int32_t> Preguntas(int n, int correcta = 1)
    {
        std::vector<std::int32_t> r;
        for (int i = 0; i < n; ++i)
            r.push_back(Pregunta(Raiz(), 4, correcta));
        return r;
    }
    // A header template of that height stored as (creador, codigo), with
    // field items for the expressions given, one under the other.
    void Plantilla(std::int32_t creador, std::int32_t codigo, float alto, const QStringList& campos = {},
                   float ancho = 6000)
    {
        cFormEdit f;
        f.Clear();
        f.Width(ancho);
        f.Height(alto);
        float y = 0;
        for (const auto& c : campos) {
            f.CreateItem(TipoElemento::Campo, c, 0, y, ancho, 300);
            y += 300;
        }
        auto rs = bd().OpenRecordset(QStringLiteral("Formularios"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Creador"))->Value(creador);
        rs->Fields(QStringLiteral("Cod"))->Value(codigo);
        rs->Fields(QStringLiteral("Tipo"))->Value(0);
        rs->Fields(QStringLiteral("Carpeta"))->Value(QStringLiteral("Pruebas"));
        rs->Fields(QStringLiteral("Nombre"))->Value(QStringLiteral("P%1").arg(codigo));
        rs->Fields(QStringLiteral("Datos"))->Value(f.SerializeOut());
        rs->Update();
    }
    // The texts printed, in order.
    static QStringList Textos(const SuperficieDePrueba& s)
    {
        QStringList r;
        for (const auto& l : s.llamadas)
            if (l.operacion == QLatin1String("Print"))
                r << l.texto.trimmed();
        return r;
    }
    static const LlamadaDibujo* PrimerTexto(const SuperficieDePrueba& s, const QString& texto)
    {
        for (const auto& l : s.llamadas)
            if (l.operacion == QLatin1String("Print") && l.texto.trimmed() == texto)
                return &l;
        return nullptr;
    }
    QTemporaryDir dir;
    DestinoDePrueba destino;

private:
    ValoresOpciones guardadas_;
};
