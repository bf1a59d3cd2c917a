// The open windows show what an import or a restore brought, without being
// opened again: the students window after a student's package arrives from
// another installation, the questions window after a backup is restored.
#include "data/Consultas.h"
#include "exchange/ImportadorPaquetes.h"
#include "package/ControladoresContenido.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/cBackup.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "questions/frmPreguntas.h"
#include "shell/ArranqueTutor.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "students/AlumnosPrueba.h"
#include "testsupport/Prueba.h"
#include "tracking/DisqueteAlumno.h"
#include "tracking/frmAlumnos2.h"
#include "ui/OrigenListasBD.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

namespace {

// The rows of a list, joined by "|".
std::string FilasLista(const QListWidget& l)
{
    QStringList r;
    for (int i = 0; i < l.count(); ++i)
        r << l.item(i)->text();
    return r.join(u'|').toStdString();
}

// Common ground for tests that keep a window open while the data under it change. It adds the
// package and backup controllers to what AlumnosPrueba prepares, and owns the windows so they can
// be closed in a set order.
class VentanasTrasImportar : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be checked here
        // before going on.
        if (IsSkipped())
            return;
        InstalaControladoresContenido();
        InstalaControladoresCopia();
        Opciones().ActivarCursos = false;
        Opciones().MuestraSubcategs = false;
    }
    void TearDown() override
    {
        // The windows go before the base class takes down the data they show. The questions window
        // was built on the main one, so it goes first.
        alumnos.reset();
        preguntas.reset();
        principal.reset();
        AlumnosPrueba::TearDown();
    }

    CarpetaTemporal tmp;
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<FrmAlumnos2> alumnos;
    std::unique_ptr<FrmPreguntas> preguntas;
};

} // namespace

TEST_P(VentanasTrasImportar, ElAlumnoImportadoApareceEnLaVentanaAbierta)
{
    const auto ana = Alumno(QStringLiteral("Ana"), QStringLiteral("12345678Z"));
    Ej(QStringLiteral("update Alumnos set Alumno = %1 where Index = %2;").arg(bd().Cita(true)).arg(ana));

    // The student's package, written by another installation.
    const Contexto deEstaBase = ContextoDatos();
    const QString paquete = tmp.Ruta(QStringLiteral("Bea.pkg"));
    {
        // The package is written with this second database as the current one. The context copied
        // above is put back after the block, when segunda has already been destroyed.
        BasePrueba segunda(GetParam() == Motor::Servidor);
        QString motivo;
        ASSERT_TRUE(segunda.Abre(&motivo)) << motivo.toStdString();
        // The second installation takes the password hash of the first, so both work with the same
        // one.
        ContextoDatos().hashContraseña = deEstaBase.hashContraseña;
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
        // Index 5 is the number in the writing installation. The checks after the import go by
        // Bea's name and do not count on that number being kept.
        segunda.bd.Execute(QStringLiteral("insert into Alumnos (Index, Nombre, NIF, Clave, Alumno, Grupo) "
                                          "values (5, 'Bea Gil', '87654321X', 99, %1, 0);")
                               .arg(segunda.bd.Cita(true)));
        cPackage p(EntornoPaquetePrograma());
        p.Nuevo(TipoPaq::Alumno, 2.4, QStringLiteral("Alumno"));
        p.Alumno(5);
        p.Exportar();
        p.Comprimir(paquete, 0);
        // Problems are gathered in Errores, so the list is checked here; otherwise a faulty
        // package would only show up later as a failed import.
        ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        p.Cerrar();
    }
    ContextoDatos() = deEstaBase;

    alumnos = std::make_unique<FrmAlumnos2>(nullptr);
    alumnos->resize(900, 600);
    alumnos->show();
    QApplication::processEvents();
    // The starting point matters: the window is already open and lists only Ana, so Bea can appear
    // later only if the open list is renewed.
    ASSERT_EQ(FilasLista(*alumnos->lstAls), "Ana");
    ASSERT_EQ(alumnos->AlumnoActual(), ana);

    // The importer asks for its surroundings through callbacks; here the user counts as
    // administrator and the environment is the program's own.
    InterfazImportar i;
    i.esAdmin = [] { return true; };
    i.entorno = [] { return EntornoPaquetePrograma(); };
    ImportadorPaquetes imp(i);
    imp.ImportarUnPaquete(paquete, false);
    ASSERT_EQ(imp.Pk->Errores.ListCount(), 0) << imp.Pk->Errores.List(0).toStdString();

    // Nothing between the import and this check tells the window to reload, so the new row must
    // come from the import's own notice.
    EXPECT_EQ(FilasLista(*alumnos->lstAls), "Ana|Bea Gil");
    // The student shown stays the one chosen.
    EXPECT_EQ(alumnos->AlumnoActual(), ana);
    // Ana sorts before Bea, so her row is still 0.
    EXPECT_EQ(alumnos->lstAls->currentRow(), 0);
}

TEST_P(VentanasTrasImportar, LaVentanaDePreguntasMuestraLaCopiaRestaurada)
{
    if (GetParam() == Motor::Servidor)
        GTEST_SKIP() << "the programs restore backups of a database file only";
    const std::int32_t raiz = Raiz();
    // Only this question's index is kept, as it is the one deleted once the copy exists.
    const auto guardada = Pregunta(raiz, 4, 1, 1, QStringLiteral("¿Capital de Francia?"));
    Pregunta(raiz, 4, 1, 1, QStringLiteral("¿Dos y dos?"));

    EntornoPaquete entorno = EntornoPaquetePrograma();
    // The backup works on a database file, so the environment is pointed at the test's own.
    entorno.archivoBD = base->ruta;
    const QString carpeta = tmp.Ruta(QStringLiteral("copias"));
    QDir().mkpath(carpeta);
    // The questions window reads the category tree through the lists' source.
    origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, ::ListaCategoriasBase,
                                              ::LiberaCategoriasBase);
    InstalaOrigenListas(origen.get());
    InterfazCopia interfaz;
    interfaz.pideCarpeta = [&](auto&&...) { return carpeta; };
    // A message with any of the four low bits of its style set is answered with Si, so questions
    // do not stop the test. Other messages and requests get the default answer.
    avisos->responder = [](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) != 0 ? QVariant(RespuestaMsg::Si)
                                                                       : RespuestaPorDefecto(p);
    };
    QString copia;
    {
        // The path is taken out before b is destroyed at the end of the block, as the restore
        // needs it later.
        cBackup b(entorno, interfaz);
        b.HazBackup();
        copia = b.ArchivoEscrito;
    }
    ASSERT_FALSE(copia.isEmpty());
    // Deleted after the backup, so the question can only come back from the copy.
    Ej(QStringLiteral("delete from Preguntas where Index = %1;").arg(guardada));

    principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
    preguntas = std::make_unique<FrmPreguntas>(*principal);
    preguntas->resize(1000, 640);
    preguntas->show();
    QApplication::processEvents();
    ASSERT_EQ(FilasLista(*preguntas->Lista()), "¿Dos y dos?");

    // Cleared so that the count below covers the restore alone and not the messages of the backup.
    avisos->pedidas.clear();
    // Set before r is created, so the restore gets the file just written without a dialog.
    interfaz.pideArchivo = [&](auto&&...) { return copia; };
    cBackup r(entorno, interfaz);
    r.RecuperaBackup();
    ASSERT_EQ(r.Pk->Errores.ListCount(), 0) << r.Pk->Errores.List(0).toStdString();

    EXPECT_EQ(FilasLista(*preguntas->Lista()), "¿Capital de Francia?|¿Dos y dos?");
    // The size is asserted first because the next lines read the second message, which must be the
    // one telling of success.
    ASSERT_EQ(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[1].mensaje, QStringLiteral("La copia de seguridad se restauró correctamente."));
    EXPECT_EQ(avisos->pedidas[1].titulo, QStringLiteral("Restaurar copia de seguridad"));
}

INSTANTIATE_TEST_SUITE_P(Motores, VentanasTrasImportar, ::testing::Values(Motor::Archivo, Motor::Servidor),
                         NombreMotor);
