#pragma once
// Test databases for the programs' test suites: a copy of the template on an
// embedded file, or the template made on the MariaDB server named by
// VELMORA_TEST_DSN in a database of its own; the data layer's context set
// up for them, with a progress recorder and an ending that throws.
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/EsquemaSQLite.h"
#include "data/OrigenDatos.h"
#include "data/PlantillaBD.h"
#include "data/cDatabase.h"
#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <unistd.h>

struct ProgresoGrabado : ProgresoActualizacion {
    QStringList llamadas;
    int valor = 0, valor2 = 0, barras = 1, maximo = 0, maximo2 = 0;
    bool visible = false;
    void Mostrar(const QString& t, const QString& m, int max) override
    {
        llamadas << QStringLiteral("Mostrar(%1|%2|%3)").arg(t, m).arg(max);
        visible = true;
        maximo = max;
    }
    void Valor(int v) override { valor = v; }
    void Maximo2(int m) override { maximo2 = m; llamadas << QStringLiteral("Maximo2(%1)").arg(m); }
    void Valor2(int v) override { valor2 = v; }
    int LeeValor2() const override { return valor2; }
    void Barras(int n) override { barras = n; llamadas << QStringLiteral("Barras(%1)").arg(n); }
    void Cierra() override { visible = false; llamadas << QStringLiteral("Cierra"); }
};

struct ProgramaTerminado {};

class BasePrueba {
public:
    explicit BasePrueba(bool servidor) : servidor_(servidor) {}
    ~BasePrueba()
    {
        Contexto& c = ContextoDatos();
        if (c.bd == &bd) c = Contexto{};
        if (!servidor_ || nombre_.isEmpty() || conserva_) return;
        try {
            bd.Execute(QStringLiteral("drop database ") + nombre_);
        } catch (...) {
        }
    }

    // False (with the reason) when the server is not available.
    bool Abre(QString* motivo)
    {
        if (servidor_) {
            const QString dsn = qEnvironmentVariable("VELMORA_TEST_DSN");
            if (dsn.isEmpty()) {
                *motivo = QStringLiteral("VELMORA_TEST_DSN no está definido: se omiten las pruebas contra el servidor");
                return false;
            }
            AbreServidor(dsn, NombreNuevo());
            CreaPlantillaBD(bd, QStringLiteral("MOLDUBE"));
        } else {
            ruta = dir_.filePath(QStringLiteral("BD.mdb"));
            EscribePlantillaSQLite(ruta);
            bd.DatasourceType(OrigenDatos::Access);
            bd.OpenMDB(ruta);
        }
        PonContexto();
        return true;
    }

    // Opens a copy of the template as `prepara` leaves it: run on a new
    // template with this context, it sets what the tests rely on and brings
    // the schema to the current version. Bringing it there is most of a
    // database test's work, so it is done once per build of the test
    // program, engine and `receta` (letters and digits, one per `prepara`),
    // and kept: a file in the user's temporary folder, a database on the
    // server. Each test gets a copy of its own, on which `prepara` runs again
    // for the context (the version it finds is current).
    bool AbrePreparada(QString* motivo, const QString& receta, const std::function<void()>& prepara);
    bool Servidor() const { return servidor_; }

    // Brings the template just made to the program's schema as a new
    // database is brought there: nothing of a teacher's to copy aside, any
    // password hash, no results to grade.
    void LlevaAActual() { AActual(); }
    // The same on the database of the context: a `prepara` of AbrePreparada.
    static void AActual()
    {
        Contexto& c = ContextoDatos();
        c.hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7fffffff); };
        c.calificaTodos = [](const std::function<void(int)>&) {};
        c.baseRecienCreada = true;
        LeeVersionBD();
        ActualizaBD();
        c.baseRecienCreada = false;
    }

    cDatabase bd;
    QString ruta;
    ProgresoGrabado progreso;
    QList<int> splash;

private:
    // One count for every database of the process, prepared or not.
    static QString NombreNuevo()
    {
        static int cuenta = 0;
        return QStringLiteral("velmora_upg_%1_%2").arg(getpid()).arg(++cuenta);
    }
    void AbreServidor(const QString& dsn, const QString& nombre)
    {
        nombre_ = nombre;
        bd.DatasourceType(OrigenDatos::MySQL);
        bd.OpenDSN(dsn, QString());
        bd.Execute(QStringLiteral("drop database if exists ") + nombre_);
        bd.Execute(QStringLiteral("create database ") + nombre_ + QStringLiteral(" character set utf8mb4"));
        bd.OpenDSN(dsn, QStringLiteral("database=") + nombre_);
    }
    void PonContexto()
    {
        Contexto& c = ContextoDatos();
        c = Contexto{};
        c.bd = &bd;
        c.creadorPropio = 77;
        c.provinciaCreador = 28;
        c.imagesPath = dir_.filePath(QStringLiteral("Imagenes"));
        c.progreso = &progreso;
        c.terminaPrograma = [] { throw ProgramaTerminado{}; };
        c.estadoSplash = [this](int e) { splash << e; };
    }
    void PreparaArchivo(const QString& receta, const std::function<void()>& prepara);
    void PreparaServidor(const QString& dsn, const QString& receta, const std::function<void()>& prepara);

    bool servidor_;
    bool conserva_ = false;  // a prepared database, kept for the next tests
    QString nombre_;
    QTemporaryDir dir_;
};
