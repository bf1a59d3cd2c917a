#pragma once
// What the tests of a backup of the database file share: the live database
// at the program's schema, with the backup's drivers and a mark the backup
// will hold, and the backup and the restore run as the package runs them.
#include "data/BasePrueba.h"
#include "package/PaquetePrueba.h"
#include "package/backup/CopiaSeguridad.h"
#include "testsupport/ProcesoHijo.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

// Told of each name a rename gives until it answers true (SalidaRestauracion_test).
extern std::function<bool(const char*)> gTrasRenombrar;

// The variables that make a child of the test program another program's
// write (CopiaSeguridadHijo in CopiaSeguridad_test).
inline constexpr const char* kEscritorCopia = "VELMORA_COPIA_ESCRITOR";
inline constexpr const char* kSenalesCopia = "VELMORA_COPIA_SENALES";

// Another program's write (a row 7 in MarcaCopia) into the database at
// ruta, started: begun as it starts, committed at once when senales holds
// "confirma", else once it is put there. Its process id, -1 when it could
// not start.
inline int LanzaEscritor(const QString& ruta, const QTemporaryDir& senales)
{
    return LanzaEstaPrueba("--gtest_filter=CopiaSeguridadHijo.EscribeHastaQueLeDiganQueConfirme",
                           {std::string(kEscritorCopia) + '=' + QFile::encodeName(ruta).toStdString(),
                            std::string(kSenalesCopia) + '=' + QFile::encodeName(senales.path()).toStdString()});
}

// What that program ended with: 0 when its engine accepted the write, 2
// when refused at its start, 1 when the commit failed; -1 when it did not
// start or end.
inline int SalidaDe(int hijo)
{
    int estado = 0;
    if (hijo <= 0 || ::waitpid(hijo, &estado, 0) != hijo)
        return -1;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// Another program that begins a write on the database at vivo (a row 7 in
// MarcaCopia, not yet committed), with no wait for a busy file, as soon as
// the n-th rename to that name is made, before the renaming code goes on;
// it commits once told to.
class EscritorTrasRenombrar {
public:
    explicit EscritorTrasRenombrar(const QString& vivo, int n = 1)
        : vivo_(QFileInfo(vivo).canonicalFilePath())
    {
        gTrasRenombrar = [this, n](const char* a) mutable {
            if (QFileInfo(QFile::decodeName(a)).canonicalFilePath() != vivo_ || --n > 0)
                return false;
            Arranca();
            return true;
        };
    }
    ~EscritorTrasRenombrar()
    {
        gTrasRenombrar = {};
        if (hijo_ > 0) {
            ::kill(hijo_, SIGKILL);
            ::waitpid(hijo_, nullptr, 0);
        }
    }
    EscritorTrasRenombrar(const EscritorTrasRenombrar&) = delete;
    EscritorTrasRenombrar& operator=(const EscritorTrasRenombrar&) = delete;

    bool Llamado() const { return llamado_; }
    // Tells it to commit and waits for it: 0 when its engine accepted the
    // write, 2 when refused at its start, 1 when the commit failed.
    int Confirma()
    {
        QFile(senales_.filePath(QStringLiteral("confirma"))).open(QIODevice::WriteOnly);
        if (hijo_ > 0)
            salida_ = SalidaDe(std::exchange(hijo_, -1));
        return salida_;
    }

private:
    void Arranca()
    {
        llamado_ = true;
        hijo_ = LanzaEscritor(vivo_, senales_);
        const int rc = hijo_ > 0 ? 0 : -1;
        EXPECT_EQ(rc, 0);
        if (rc != 0) {
            hijo_ = -1;
            return;
        }
        // Its write begun, or refused, before the renaming code goes on.
        for (int i = 0; i < 6000 && !QFileInfo::exists(senales_.filePath(QStringLiteral("empezada"))); ++i) {
            int estado = 0;
            if (::waitpid(hijo_, &estado, WNOHANG) == hijo_) {
                hijo_ = -1;
                salida_ = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
                return;
            }
            ::usleep(10000);
        }
    }

    QString vivo_;
    QTemporaryDir senales_;
    pid_t hijo_ = -1;
    int salida_ = -1;
    bool llamado_ = false;
};

// What that program's write comes to on the live file at vivo, closed by
// every connection of the test: refused at its start, or accepted and in
// the file; no rollback journal left beside it, and the file whole.
inline void CompruebaEscrituraAjena(int salida, const QString& vivo)
{
    const QString hay = ConsultaArchivo(vivo, "select count(*) from MarcaCopia where x = 7");
    EXPECT_TRUE(salida == 0 || salida == 2)
        << "its commit failed (" << salida << "), and its row is "
        << (hay == QStringLiteral("1") ? "in the file" : "not in the file");
    EXPECT_EQ(hay, salida == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(vivo + QStringLiteral("-journal")));
    EXPECT_TRUE(BDIntacta(vivo));
}

class PruebaCopiaArchivo : public PruebaPaquete {
protected:
    void SetUp() override
    {
        PruebaPaquete::SetUp();
        QString motivo;
        // The live database at the program's schema.
        ASSERT_TRUE(base.AbrePreparada(&motivo, QStringLiteral("actual"), BasePrueba::AActual))
            << motivo.toStdString();
        InstalaControladoresCopia();
        entorno.archivoBD = base.ruta;
        // A mark the backup holds (1); what a test adds later it does not.
        base.bd.Execute(QStringLiteral("create table MarcaCopia (x integer)"));
        base.bd.Execute(QStringLiteral("insert into MarcaCopia (x) values (1)"));
    }

    // A backup of the live database left unpacked in carpeta (made first),
    // as the restore finds it once Importar has extracted it: the lines of
    // its errors.
    QStringList ExportaCopia(const QString& carpeta)
    {
        QDir().mkpath(carpeta);
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, QStringLiteral("Backup 2008-08-14"), carpeta);
        p.Exportar();
        const QStringList l = LineasDeError(p);
        p.Cerrar();
        return l;
    }
    // The restore of the backup unpacked in carpeta: the lines of its errors.
    QStringList Restaura(const QString& carpeta)
    {
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        p.Importar();
        const QStringList l = LineasDeError(p);
        p.Cerrar();
        return l;
    }

    BasePrueba base{false};
};
