// The backup page of the options dialog (the tutor's and the configuration
// program's) through the real backup service, on the template database
// brought to the programs' schema.
#include "options/CopiasOpciones.h"

#include "data/BasePrueba.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "options/DialogoOpcionesPrueba.h"
#include "options/HojaHerramientas.h"
#include "package/EntornoPrograma.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/ventanas/EntornoPaqueteOpciones.h"
#include "testsupport/ProcesoHijo.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class PaginaCopias : public DialogoOpcionesPrueba {
protected:
    // The open database brought to the programs' schema.
    static void LlevaALaVersionActual()
    {
        ContextoDatos().hashContraseña = [](QString& s) { return std::int32_t(qHash(s) & 0x7fffffff); };
        ContextoDatos().baseRecienCreada = true;
        LeeVersionBD();
        ActualizaBD();
        ContextoDatos().baseRecienCreada = false;
    }
    // The page's buttons on the real service; the prompts answered with the
    // folder of copies and the backup made there on 14 August 2008.
    QString RespondeCopias(const QString& copias)
    {
        EntornoOpciones& e = EntornoDialogoOpciones();
        e.HazBackup = &HazBackupPrograma;
        e.RecuperaBackup = &RecuperaBackupPrograma;
        Reloj::Fija(QDateTime(QDate(2008, 8, 14), QTime(10, 30)));
        const QString archivo = copias + QStringLiteral("/Backup 2008-08-14.pkg");
        avisos.responder = [copias, archivo](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticion::Carpeta)
                return copias;
            if (p.tipo == TipoPeticion::Archivo)
                return archivo;
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) == 4)
                return RespuestaMsg::Si;
            return RespuestaPorDefecto(p);
        };
        return archivo;
    }
};
} // namespace

TEST_F(PaginaCopias, LaPaginaMuestraLaCopiaHechaYDiceQueSeRestauro)
{
    Carga(QStringLiteral("[BD]\nUseODBC=0\n[GENERAL]\nUltimoBackup=1/2/2024\n"));
    BasePrueba base(false);
    QString motivo;
    ASSERT_TRUE(base.Abre(&motivo)) << motivo.toStdString();
    LlevaALaVersionActual();
    base.bd.Execute(QStringLiteral("insert into Preguntas (Preg) values ('¿Dos y dos?')"));

    InstalaControladoresCopia();
    const QString copias = tmp_.Ruta(QStringLiteral("copias"));
    QDir().mkpath(copias);
    FijaEntornoDelPrograma([&] {
        EntornoPaquete e;
        e.archivoBD = base.ruta;
        e.carpetaDocumentos = copias;
        return e;
    });
    const auto deja = qScopeGuard([] { FijaEntornoDelPrograma({}); });
    const QString archivo = RespondeCopias(copias);

    FrmOpciones2 d;
    d.MuestraHoja(9);
    auto* h = static_cast<HojaHerramientas*>(d.Hoja(9));
    h->cmdHacerBackup->click();
    ASSERT_TRUE(QFile::exists(archivo));
    ASSERT_FALSE(avisos.pedidas.empty());
    EXPECT_EQ(avisos.pedidas.back().mensaje, QStringLiteral("Se ha guardado la copia de seguridad en %1.").arg(archivo));
    EXPECT_EQ(h->lblUltimoBackup->text(), QStringLiteral("14/8/2008"));

    base.bd.Execute(QStringLiteral("delete from Preguntas"));
    avisos.pedidas.clear();
    h->cmdRestaurarBackup->click();
    QStringList mensajes;
    for (const Peticion& p : avisos.pedidas)
        if (p.tipo == TipoPeticion::Mensaje)
            mensajes << p.mensaje;
    ASSERT_EQ(mensajes.size(), 2) << mensajes.join(u'|').toStdString();
    EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("Esta operación borrará")));
    EXPECT_EQ(mensajes[1], QStringLiteral("La copia de seguridad se restauró correctamente."));
    auto rs = base.bd.OpenRecordset(QStringLiteral("select count(*) as n from Preguntas"));
    EXPECT_EQ(rs->Fields(QStringLiteral("n"))->Value().toInt(), 1);
    rs->CloseEx();
    // The backup just restored was made that day, and is still the last one made.
    EXPECT_EQ(h->lblUltimoBackup->text(), QStringLiteral("14/8/2008"));
}

// Configurar Velmora saves another database while the tutor runs; the
// tutor's next save of an unrelated option leaves its backups and restores
// on the database it has open, never on the one named for its next start.
TEST_F(PaginaCopias, OtroProgramaGuardaOtraBaseYLaCopiaSigueEnLaAbierta)
{
    BasePrueba base(false);
    QString motivo;
    ASSERT_TRUE(base.Abre(&motivo)) << motivo.toStdString();
    LlevaALaVersionActual();
    // The other database: the same bank without the question added below.
    const QString otra = tmp_.Ruta(QStringLiteral("datos/Otra.mdb"));
    ASSERT_TRUE(QFile::copy(base.ruta, otra));
    const QByteArray otraAntes = tmp_.Lee(QStringLiteral("datos/Otra.mdb"));
    base.bd.Execute(QStringLiteral("insert into Preguntas (Preg) values ('¿Dos y dos?')"));
    Carga(QStringLiteral("[BD]\nUseODBC=0\nBDFile=%1\n[GENERAL]\nUltimoBackup=1/2/2024\n").arg(base.ruta));

    const int otro = EnProcesoHijo([&] {
        Opciones().BDFile = otra;
        ::_exit(GuardaOpciones() == 0 ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(otro) && WEXITSTATUS(otro) == 0);
    Opciones().StretchPictures = !Opciones().StretchPictures;
    ASSERT_EQ(GuardaOpciones(), 0);
    ASSERT_TRUE(Clave(QStringLiteral("BD"), QStringLiteral("BDFile")).endsWith(QStringLiteral("Otra.mdb")));

    InstalaControladoresCopia();
    const QString copias = tmp_.Ruta(QStringLiteral("copias"));
    QDir().mkpath(copias);
    FijaEntornoDelPrograma([&] {
        EntornoPaquete e = EntornoPaqueteOpciones();
        e.carpetaDocumentos = copias;
        return e;
    });
    const auto deja = qScopeGuard([] { FijaEntornoDelPrograma({}); });
    const QString archivo = RespondeCopias(copias);
    FrmOpciones2 d;
    d.MuestraHoja(9);
    auto* h = static_cast<HojaHerramientas*>(d.Hoja(9));
    h->cmdHacerBackup->click();
    ASSERT_TRUE(QFile::exists(archivo));

    // Restored, the question comes back to the open database; the other is untouched.
    base.bd.Execute(QStringLiteral("delete from Preguntas"));
    h->cmdRestaurarBackup->click();
    auto rs = base.bd.OpenRecordset(QStringLiteral("select count(*) as n from Preguntas"));
    EXPECT_EQ(rs->Fields(QStringLiteral("n"))->Value().toInt(), 1);
    rs->CloseEx();
    EXPECT_EQ(tmp_.Lee(QStringLiteral("datos/Otra.mdb")), otraAntes);
}
