/*
 * Runs imports with no user and no real drivers: SetUp replaces the answers to prompts and the
 * import and restore drivers with lambdas that record into the fixture's members. A test builds a
 * package with HazCarpeta or HazPkg, queues it in an importer made from Interfaz, and steers the
 * outcome through respuestaSiNo, admin, alImportar and the package title. The import mode and the
 * plugin installer are global, so both are cleared before and after each test.
 */
#pragma once
// What the import tests share: scripted answers, packages written as folders
// and as package files, and import drivers that record what they were given.
#include "exchange/ImportadorPaquetes.h"
#include "exchange/ModoImportacion.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaSeguridad.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "ui/frmMuestraLista.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

class Importador : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        ModoImportacionActual() = {};
        InstaladorDePlugins() = nullptr;
        avisos.responder = [this](const Peticion& p) -> QVariant {
            // The mask keeps the low three bits of the style, so a Yes/No question is recognised
            // whatever higher flags it carries.
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 7) == EstiloMsg::SiNo)
                return respuestaSiNo;
            return RespuestaPorDefecto(p);
        };
        // Every import records what it was given; a title asks for a fault.
        Controladores().importa = [this](cPackage& p) {
            importados << p.ObtieneTitulo();
            alumnos.push_back(p.Alumno());
            // Only these titles ask about replacement, so positions in reemplazos do not match
            // those in importados.
            if (p.ObtieneTitulo().startsWith(QLatin1String("existe")))
                reemplazos.push_back(p.ConsultaReemplazo());
            // The title is already in importados here, so being listed there does not mean the
            // import went well.
            if (p.ObtieneTitulo().startsWith(QLatin1String("falla")))
                p.AnotaError(QStringLiteral("fila rota"));
            // Runs last, after this package has been recorded, so a test can act between two
            // packages of a queue.
            if (alImportar)
                alImportar();
        };
        // As the restore does: asks once the backup passed its checks.
        Controladores().restaura = [this](cPackage& p) {
            if (RestauracionConfirmada(p))
                restaurados << p.ObtieneTitulo();
        };
    }
    void TearDown() override
    {
        ModoImportacionActual() = {};
        InstaladorDePlugins() = nullptr;
        PruebaPaquete::TearDown();
    }

    // The lambdas read admin, entorno and the import mode when called, so changes made after this
    // function returns still count.
    InterfazImportar Interfaz()
    {
        InterfazImportar i;
        i.esAdmin = [this] { return admin; };
        i.entorno = [this] {
            // Works on a copy, so the mode never leaks into the fixture's own entorno.
            EntornoPaquete e = entorno;
            e.importarComoAlumnos = ModoImportacionActual().ImportarComoAlumnos;
            return e;
        };
        i.habilita = [this](bool si) { habilitada.push_back(si); };
        return i;
    }

    // A package folder, read in place.
    QString HazCarpeta(const QString& titulo, std::int16_t tipo = TipoPaq::General,
                       const QString& version = QStringLiteral("2.4"))
    {
        // The folder is named after the title, so a second call with the same title overwrites the
        // first package.
        const QString nombre = QStringLiteral("carpeta-") + titulo;
        const QString inf = QStringLiteral("[GENERAL]\r\nTipo=%1\r\nVersion=%2\r\nDB=Exportar.mdb\r\nTitulo=%3\r\n")
                                .arg(cPackage::NombreTipoPaquete(tipo), version, titulo);
        tmp.Escribe(nombre + QStringLiteral("/Package.inf"), inf.toLatin1());
        // The database is a one-byte placeholder; it serves as long as the driver in use does not
        // open it.
        tmp.Escribe(nombre + QStringLiteral("/Exportar.mdb"), "x");
        return tmp.Ruta(nombre);
    }
    // The same folder compressed into a package file.
    QString HazPkg(const QString& titulo, std::int16_t tipo = TipoPaq::General,
                   const QString& version = QStringLiteral("2.4"))
    {
        const QString carpeta = HazCarpeta(QStringLiteral("pkg-") + titulo, tipo, version);
        // HazCarpeta wrote the prefixed title, so the inf is written again. For titulo falla1 the
        // folder is carpeta-pkg-falla1, but the inf must say Titulo=falla1, or the driver's checks
        // on the start of the title would not match.
        tmp.Escribe(QStringLiteral("carpeta-pkg-") + titulo + QStringLiteral("/Package.inf"),
                    QStringLiteral("[GENERAL]\r\nTipo=%1\r\nVersion=%2\r\nDB=Exportar.mdb\r\nTitulo=%3\r\n")
                        .arg(cPackage::NombreTipoPaquete(tipo), version, titulo)
                        .toLatin1());
        cPackage p(entorno);
        p.Abrir(carpeta);
        const QString destino = tmp.Ruta(titulo + QStringLiteral(".pkg"));
        p.Comprimir(destino, 0);
        // The expectations do not stop the function, so the path is returned even if compression
        // failed.
        EXPECT_EQ(p.Errores.ListCount(), 0);
        p.Cerrar();
        EXPECT_TRUE(QFileInfo(destino).isFile());
        return destino;
    }
    int Archivos(const QString& carpeta) const
    {
        int n = 0;
        // The iterator starts before the first entry, so each next call steps over one file.
        // Hidden files and those in subfolders count; folders themselves do not.
        for (QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();
             it.next())
            ++n;
        return n;
    }
    // Imports the package a, whose step writes a long question into the bank
    // at bd: the question asked starts with pregunta, and the list behind it
    // holds one line, which starts with linea.
    void ImportaPreguntaLarga(const QString& a, const QString& bd, const QString& pregunta, const QString& linea)
    {
        // Replaces the recording driver, so importados and alumnos gain nothing from this import.
        // It captures the parameters by reference and must not be called after this function
        // returns.
        Controladores().importa = [&](cPackage& p) {
            p.Atrapa([&] {
                cDatabase b;
                b.DatasourceType(0);
                b.OpenMDB(bd);
                b.Execute(QStringLiteral("insert into Preguntas (Creador, Cod, Preg) values (3, 1, '%1')")
                              .arg(QString(300000, u'x')));
            });
        };
        ImportadorPaquetes imp(Interfaz());
        imp.Cola << a;
        respuestaSiNo = RespuestaMsg::Si;
        imp.ImportarTodo();
        const auto preguntas = Pedidas(TipoPeticion::Mensaje, pregunta);
        // On a mismatch this prints the first request recorded, if there is one, to show what was
        // asked instead.
        EXPECT_EQ(preguntas.size(), 1u) << (avisos.pedidas.empty() ? std::string()
                                                                    : avisos.pedidas[0].mensaje.toStdString());
        const auto lista = Pedidas(TipoPeticion::MuestraLista);
        EXPECT_EQ(lista.size(), 1u);
        // EXPECT_EQ lets the function go on, so the sizes are tested again before indexing. The
        // error line is the second of exactly two entries.
        if (!lista.empty() && lista[0].opciones.size() == 2)
            EXPECT_TRUE(lista[0].opciones[1].startsWith(linea)) << lista[0].opciones[1].toStdString();
        else
            ADD_FAILURE() << "sin la línea del error";
    }
    // With inicio left out every message matches, so all requests of that type come back, in the
    // order they were recorded.
    std::vector<Peticion> Pedidas(const QString& tipo, const QString& inicio = {}) const
    {
        std::vector<Peticion> r;
        for (const Peticion& p : avisos.pedidas)
            if (p.tipo == tipo && p.mensaje.startsWith(inicio))
                r.push_back(p);
        return r;
    }

    AvisosDePrueba avisos;
    int respuestaSiNo = RespuestaMsg::Si;
    bool admin = false;
    QStringList importados, restaurados;
    std::vector<std::int32_t> alumnos;
    std::vector<bool> reemplazos, habilitada;
    std::function<void()> alImportar;
    QVariant respuestaRed;
};
