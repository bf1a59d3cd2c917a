// The student's package from the students window: written for the selected
// student into a chosen folder, refused where there is no room, and read
// back from another database into this one, where the window shows it.
#include "tracking/DisqueteAlumno.h"
#include "tracking/frmAlumnos2.h"
#include "tracking/frmDisqueteAlumno.h"

#include "data/Consultas.h"
#include "package/ControladoresContenido.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "shell/ArranqueTutor.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "students/AlumnosPrueba.h"
#include "students/DialogosGrupos.h"
#include "testsupport/EntornoPrueba.h"
#include "testsupport/Prueba.h"
#include "testsupport/VolcadoFallido.h"
#include "ui/TextosCortados.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

namespace {
class DisqueteAlumno : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        if (IsSkipped())
            return;
        InstalaControladoresContenido();
        Opciones().ActivarCursos = false;
        unidad_ = Arranque::EstadoPrograma().UnidadIntercambio;
        Arranque::EstadoPrograma().UnidadIntercambio = tmp.Ruta(QStringLiteral("intercambio"));
        libre_ = EspacioLibre();
    }
    void TearDown() override
    {
        f.reset();
        // A skipped set-up saved nothing: restoring would empty the seams.
        if (libre_) {
            EspacioLibre() = libre_;
            Arranque::EstadoPrograma().UnidadIntercambio = unidad_;
        }
        AlumnosPrueba::TearDown();
    }
    FrmAlumnos2& Abre()
    {
        f = std::make_unique<FrmAlumnos2>(nullptr);
        f->resize(900, 600);
        f->show();
        QApplication::processEvents();
        return *f;
    }
    void Selecciona(std::int32_t s)
    {
        for (int i = 0; i < f->lstAls->count(); ++i)
            if (f->lstAls->item(i)->data(Qt::UserRole).toInt() == s)
                f->lstAls->setCurrentRow(i);
        QApplication::processEvents();
    }
    std::int32_t Matriculado(const QString& nombre, const QString& nif)
    {
        const auto s = Alumno(nombre, nif);
        Ej(QStringLiteral("update Alumnos set Alumno = %1, Clave = 4321 where Index = %2;")
               .arg(bd().Cita(true))
               .arg(s));
        return s;
    }
    void Resultado(cDatabase& d, std::int32_t alumno, std::int32_t test, int serial, float nota)
    {
        d.Execute(
            QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Examen, Estado, Fecha, Nota, Aprobado, "
                           "Fallos, NumPregs, Aciertos, Serial) values (%1, %2, 0, %3, 2, %4, %5, %6, 1, 4, 3, %7);")
                .arg(alumno)
                .arg(test)
                .arg(d.Cita(false))
                .arg(d.Cita(QDateTime(QDate(2004, 3, 1 + serial), QTime(9, 0))))
                .arg(QString::number(double(nota)))
                .arg(d.Cita(true))
                .arg(serial));
    }

    CarpetaTemporal tmp;
    std::unique_ptr<FrmAlumnos2> f;
    QString unidad_;
    std::function<qint64(const QString&)> libre_;
};

// Answers the target dialog with the folder, the group picker with the
// group, and every other prompt with its default.
void ContestaDisquete(AvisosDePrueba& avisos, const QString& carpeta, std::int32_t grupo)
{
    avisos.responder = [=](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticionDisquete::Crear)
            return carpeta;
        if (p.tipo == TipoPeticion::SelGrupoAlumno)
            return grupo;
        return RespuestaPorDefecto(p);
    };
}
} // namespace

TEST_P(DisqueteAlumno, CreaElPaqueteConElGrupoElegido)
{
    const auto ana = Matriculado(QStringLiteral("Ana"), QStringLiteral("12345678Z"));
    const auto g1 = Grupo(QStringLiteral("Primero")), g2 = Grupo(QStringLiteral("Segundo"));
    Matricula(ana, g1, QDate(2004, 1, 1));
    Matricula(ana, g2, QDate(2004, 2, 1));
    Resultado(bd(), ana, Test(QStringLiteral("Uno")), 1, 7.5f);
    Abre();
    Selecciona(ana);
    ASSERT_EQ(f->AlumnoActual(), ana);
    const QString carpeta = tmp.Ruta(QStringLiteral("destino"));
    QDir().mkpath(carpeta);
    AvisosDePrueba avisos;
    ContestaDisquete(avisos, carpeta, g2);
    f->Operacion(QStringLiteral("CrearDisquete"), {});
    QStringList tipos;
    for (const Peticion& p : avisos.pedidas)
        tipos << p.tipo + u':' + p.mensaje;
    ASSERT_GE(avisos.pedidas.size(), 2u) << tipos.join(u'\n').toStdString();
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticionDisquete::Crear);
    EXPECT_EQ(avisos.pedidas[1].tipo, TipoPeticion::SelGrupoAlumno);
    EXPECT_TRUE(avisos.pedidas[1].mensaje.contains(QStringLiteral("El alumno Ana está matriculado")));
    const QString archivo = carpeta + QStringLiteral("/Alumno.pkg");
    // The teacher is told what was written, and where.
    ASSERT_EQ(avisos.pedidas.size(), 3u) << tipos.join(u'\n').toStdString();
    EXPECT_EQ(avisos.pedidas[2].mensaje, QStringLiteral("Se ha guardado el paquete del alumno en %1.").arg(archivo));
    EXPECT_EQ(avisos.pedidas[2].estilo, 64); // information
    ASSERT_TRUE(QFileInfo::exists(archivo));
    // The student's records, results and key: for the owner alone.
    EXPECT_EQ(QFileInfo(archivo).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    cPackage p;
    p.Abrir(archivo);
    EXPECT_EQ(p.ObtieneTipo(), TipoPaq::Alumno);
    EXPECT_EQ(p.ObtieneVersion().decimas, 13);
    EXPECT_EQ(p.LeeDatoInf(QStringLiteral("ALUMNO"), QStringLiteral("NIF")), QStringLiteral("12345678Z"));
    p.Cerrar();

    // The picker cancelled: nothing more, and the earlier package stays.
    avisos.pedidas.clear();
    ContestaDisquete(avisos, carpeta, 0);
    const QDateTime antes = QFileInfo(archivo).lastModified();
    f->Operacion(QStringLiteral("CrearDisquete"), {});
    EXPECT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(QFileInfo(archivo).lastModified(), antes);
}

TEST_P(DisqueteAlumno, SinSitioNoSeEscribeNada)
{
    const auto ana = Matriculado(QStringLiteral("Ana"), QStringLiteral("12345678Z"));
    Resultado(bd(), ana, Test(QStringLiteral("Uno")), 1, 7.5f);
    const QString carpeta = tmp.Ruta(QStringLiteral("lleno"));
    QDir().mkpath(carpeta);
    EspacioLibre() = [](const QString&) { return qint64(100); };
    AvisosDePrueba avisos;
    ContestaDisquete(avisos, carpeta, 0);
    CrearDisquete(ana);
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].tipo, TipoPeticion::Mensaje);
    EXPECT_TRUE(avisos.pedidas[1].mensaje.startsWith(QStringLiteral("No hay espacio suficiente en ")))
        << avisos.pedidas[1].mensaje.toStdString();
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The package is said saved only once it is whole on the disk: a device
// whose flush fails leaves the earlier package as it was (or the new one
// whole, never said saved), and no copy beside it. A replaced package keeps
// its mode.
TEST_P(DisqueteAlumno, UnPaqueteQueNoLlegaAlDiscoNoSeDaPorGuardado)
{
    const auto ana = Matriculado(QStringLiteral("Ana"), QStringLiteral("12345678Z"));
    Resultado(bd(), ana, Test(QStringLiteral("Uno")), 1, 7.5f);
    const QString carpeta = tmp.Ruta(QStringLiteral("destino"));
    QDir().mkpath(carpeta);
    const QString archivo = carpeta + QStringLiteral("/Alumno.pkg");
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("destino/Alumno.pkg"), "ANTES"));
    const auto permisos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(archivo, permisos));
    const QByteArray real = QFile::encodeName(QDir(carpeta).canonicalPath());
    const auto guardado = [&] {
        AvisosDePrueba avisos;
        ContestaDisquete(avisos, carpeta, 0);
        avisos.responder = [responder = avisos.responder](const Peticion& p) {
            // Overwriting the earlier package is agreed to; the error list is not asked for.
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 0xf) == EstiloMsg::SiNo
                && p.mensaje.contains(QStringLiteral("¿Desea ver la lista?")))
                return QVariant(RespuestaMsg::No);
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 0xf) == EstiloMsg::SiNo)
                return QVariant(RespuestaMsg::Si);
            return responder(p);
        };
        CrearDisquete(ana);
        return avisos.pedidas.empty() ? QString() : avisos.pedidas.back().mensaje;
    };
    const QString errores = QStringLiteral(
        "Se ha producido uno o más errores durante la creación del disquete. No se ha guardado el paquete. ¿Desea ver "
        "la lista?");

    gArchivosSinVolcar = real;
    EXPECT_EQ(guardado(), errores);
    gArchivosSinVolcar.clear();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ANTES"));
    f.close();
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("Alumno.pkg")});

    gCarpetaSinVolcar = real;
    EXPECT_EQ(guardado(), errores);
    gCarpetaSinVolcar.clear();
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("Alumno.pkg")});

    EXPECT_EQ(guardado(), QStringLiteral("Se ha guardado el paquete del alumno en %1.").arg(archivo));
    EXPECT_EQ(QFile::permissions(archivo), permisos);
    cPackage p;
    p.Abrir(archivo);
    EXPECT_EQ(p.ObtieneTipo(), TipoPaq::Alumno);
    p.Cerrar();
}

// An export that reports errors writes no package: the teacher is told so
// with the errors, and the target holds nothing.
TEST_P(DisqueteAlumno, ConErroresNoSeEscribeElPaquete)
{
    const auto ana = Matriculado(QStringLiteral("Ana"), QStringLiteral("12345678Z"));
    Resultado(bd(), ana, Test(QStringLiteral("Uno")), 1, 7.5f);
    // The student's results cannot be read: his history would be lost.
    Ej(QStringLiteral("alter table TestAlum rename to TestAlumAparte;"));
    const QString carpeta = tmp.Ruta(QStringLiteral("destino"));
    QDir().mkpath(carpeta);
    AvisosDePrueba avisos;
    ContestaDisquete(avisos, carpeta, 0);
    CrearDisquete(ana);
    QStringList mensajes;
    for (const Peticion& p : avisos.pedidas)
        mensajes << p.mensaje;
    // The destination, then the errors (and their list, the default answer).
    ASSERT_GE(avisos.pedidas.size(), 2u) << mensajes.join(u'\n').toStdString();
    EXPECT_EQ(avisos.pedidas[1].mensaje,
              QStringLiteral("Se ha producido uno o más errores durante la creación del disquete. No se ha guardado el "
                             "paquete. ¿Desea ver la lista?"));
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Made on another database (the students' side) and read here: the window
// shows the new results when the student is selected again.
TEST_P(DisqueteAlumno, ImportaDesdeOtraBaseYLaVentanaLoMuestra)
{
    const auto ana = Matriculado(QStringLiteral("Ana"), QStringLiteral("12345678Z"));
    const auto t = Test(QStringLiteral("Uno"));
    Ej(QStringLiteral("update Tests set FormNota = 'NumCorr', FormCorr = 'NumCorr > 0', MaxFallos = 0, MaxTiempo = 0, "
                      "Blancas = %1 where Index = %2;")
           .arg(bd().Cita(false))
           .arg(t));
    const auto otro = Matriculado(QStringLiteral("Otro"), QStringLiteral("87654321X"));
    const Contexto deEstaBase = ContextoDatos();
    BasePrueba segunda(GetParam() == Motor::Servidor);
    QString motivo;
    ASSERT_TRUE(segunda.Abre(&motivo)) << motivo.toStdString();
    ContextoDatos().hashContraseña = deEstaBase.hashContraseña;
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    segunda.bd.Execute(
        QStringLiteral("insert into Tests (Index, Creador, Cod, Titulo, Categ) values (900, 77, %1, 'Uno', 0);")
            .arg(t));
    segunda.bd.Execute(
        QStringLiteral("insert into Alumnos (Index, Nombre, NIF, Clave) values (5, 'Ana Pérez', '12345678Z', 99);"));
    Resultado(segunda.bd, 5, 900, 1, 6.0f);
    Resultado(segunda.bd, 5, 900, 2, 8.0f);
    const QString carpeta = tmp.Ruta(QStringLiteral("intercambio"));
    QDir().mkpath(carpeta);
    {
        AvisosDePrueba avisos;
        ContestaDisquete(avisos, CarpetaIntercambio(), 0);
        CrearDisquete(5);
        ASSERT_EQ(avisos.pedidas.size(), 2u) << avisos.pedidas.back().mensaje.toStdString();
        EXPECT_TRUE(avisos.pedidas[1].mensaje.startsWith(QStringLiteral("Se ha guardado el paquete del alumno en ")));
    }
    ASSERT_TRUE(QFileInfo::exists(carpeta + QStringLiteral("/Alumno.pkg")));
    ContextoDatos() = deEstaBase;

    Abre();
    Selecciona(otro);
    AvisosDePrueba avisos;
    avisos.responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticionDisquete::Importar)
            return BuscaPaqueteAlumno(CarpetasDeBusqueda());
        if (p.tipo == TipoPeticion::Mensaje)
            return RespuestaMsg::Si;
        return RespuestaPorDefecto(p);
    };
    f->Operacion(QStringLiteral("ImportarDisquete"), {});
    QStringList pedidas;
    for (const Peticion& p : avisos.pedidas)
        pedidas << p.tipo + u':' + p.mensaje + p.opciones.join(u'|');
    ASSERT_EQ(avisos.pedidas.size(), 2u) << pedidas.join(u'\n').toStdString();
    EXPECT_EQ(avisos.pedidas[1].mensaje, QStringLiteral("La importación se realizó correctamente."));
    EXPECT_EQ(CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), ana), QStringLiteral("Ana Pérez"));
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Clave"), ana), 99);
    Selecciona(ana);
    ASSERT_EQ(f->odgHechos.ODL.ListCount(), 2);
    EXPECT_TRUE(f->odgHechos.ODL.List(0).contains(QStringLiteral("Uno")));

    // A package of another kind is refused with its message.
    avisos.pedidas.clear();
    {
        cPackage g;
        g.Nuevo(TipoPaq::General, 2.4, QStringLiteral("General"), tmp.Ruta(QStringLiteral("general")));
        g.Exportar();
        g.Comprimir(tmp.Ruta(QStringLiteral("general.pkg")), 0);
    }
    EXPECT_FALSE(ImportaPaqueteAlumno(tmp.Ruta(QStringLiteral("general.pkg"))));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("El disquete no contiene datos de alumno."));
    // A file that is no package reads as no kind: the same message.
    avisos.pedidas.clear();
    tmp.Escribe(QStringLiteral("roto.pkg"), "no es un paquete");
    EXPECT_FALSE(ImportaPaqueteAlumno(tmp.Ruta(QStringLiteral("roto.pkg"))));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("El disquete no contiene datos de alumno."));
}

TEST_P(DisqueteAlumno, ElDialogoDelDestino)
{
    AvisosDePrueba avisos;
    FrmCrearDisqueteAlumno d;
    EXPECT_TRUE(d.optIntercambio->isChecked());
    EXPECT_FALSE(d.txtRuta->isEnabled());
    d.optCarpeta->setChecked(true);
    EXPECT_TRUE(d.txtRuta->isEnabled());
    d.txtRuta->setText(tmp.Ruta(QStringLiteral("no-existe")));
    d.Aceptar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La ruta indicada no existe."));
    EXPECT_TRUE(d.Resultado().isEmpty());
    // The folder browser cancelled leaves the box as it was.
    const QString antes = d.txtRuta->text();
    avisos.Responde(QString());
    d.SeleccionaRuta();
    EXPECT_EQ(d.txtRuta->text(), antes);
    avisos.Responde(tmp.Ruta());
    d.SeleccionaRuta();
    d.Aceptar();
    EXPECT_EQ(d.Resultado(), tmp.Ruta());
    // The folder the option names is there (it is never made).
    ASSERT_TRUE(QDir().mkpath(CarpetaIntercambio()));
    FrmCrearDisqueteAlumno e;
    e.Aceptar();
    EXPECT_EQ(e.Resultado(), CarpetaIntercambio());
}

// Every text of the destination dialog has its room, also with a long
// exchange folder, which the option's tip then gives in full.
TEST_P(DisqueteAlumno, ElDialogoDelDestinoCabe)
{
    const QString larga = tmp.Ruta(QStringLiteral("una carpeta de intercambio con un nombre bastante largo/y otra más "
                                                  "dentro/Intercambio Velmora"));
    for (const QString& carpeta : {tmp.Ruta(QStringLiteral("intercambio")), larga}) {
        Arranque::EstadoPrograma().UnidadIntercambio = carpeta;
        FrmCrearDisqueteAlumno d;
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(TextosCortados(&d).join(u'\n').toStdString(), "") << carpeta.toStdString();
        EXPECT_TRUE(d.optIntercambio->toolTip().contains(carpeta)) << d.optIntercambio->toolTip().toStdString();
        // The bottom buttons stay inside the window.
        EXPECT_LE(d.cmdAceptar->geometry().bottom(), d.height());
    }    // The picture the README can show, with a teacher's exchange folder.
    const QString capturas = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (!capturas.isEmpty()) {
        Arranque::EstadoPrograma().UnidadIntercambio = QStringLiteral("/home/profesora/Documentos/Intercambio Velmora");
        FrmCrearDisqueteAlumno d;
        d.show();
        QApplication::processEvents();
        QDir().mkpath(capturas);
        EXPECT_TRUE(d.grab().save(QDir(capturas).filePath(QStringLiteral("frmCrearDisqueteAlumno.png"))));
    }
}

// Without the "fdd" option the exchange folder lies in the documents folder
// the rest of the program uses (the home folder when the desktop has none),
// and the import window, which asks the teacher to copy the package there,
// makes it. A folder the option names is never made by that window.
TEST_P(DisqueteAlumno, LaCarpetaDeIntercambioEnLaDeDocumentosHechaAlPedirla)
{
    AvisosDePrueba avisos; // the waiting window cancelled
    for (const CasoDocumentos& c : kCasosDocumentos) {
        SCOPED_TRACE(c.ajustes);
        CasaDocumentosPrueba casa(c);
        ASSERT_TRUE(casa.Hecha());
        Arranque::EstadoPrograma().UnidadIntercambio = QStringLiteral("A:\\");
        const QString intercambio = casa.EnDocumentos(QStringLiteral("Intercambio Velmora"));
        EXPECT_EQ(CarpetaIntercambio(), intercambio);
        EXPECT_FALSE(QFileInfo::exists(intercambio));
        FrmCrearDisqueteAlumno d;
        EXPECT_EQ(d.txtRuta->text(), QDir::cleanPath(casa.EnDocumentos(QStringLiteral("."))));
        avisos.pedidas.clear();
        ImportarDisquete();
        EXPECT_TRUE(QFileInfo(intercambio).isDir());
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticionDisquete::Importar);
        FrmImportarDisquete e;
        EXPECT_TRUE(e.lblTexto->text().contains(intercambio)) << e.lblTexto->text().toStdString();
    }
    const QString medio = tmp.Ruta(QStringLiteral("medio-sin-montar"));
    Arranque::EstadoPrograma().UnidadIntercambio = medio;
    avisos.pedidas.clear();
    ImportarDisquete();
    EXPECT_FALSE(QFileInfo::exists(medio));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticionDisquete::Importar);
    FrmCrearDisqueteAlumno d;
    d.Aceptar();
    EXPECT_TRUE(d.Resultado().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(medio));
    EXPECT_EQ(avisos.pedidas.back().mensaje,
              QStringLiteral("No se encuentra la carpeta de intercambio %1.").arg(medio));
}

// The exchange folder cannot be made: a file of that name, or a documents
// folder nobody may write. The import says why and still waits for a
// medium or another folder; the destination dialog says why and stays open.
TEST_P(DisqueteAlumno, SinPoderHacerLaCarpetaDeIntercambioSeDicePorQue)
{
    AvisosDePrueba avisos;
    const CasoDocumentos& c = kCasosDocumentos[0];
    for (const bool archivo : {true, false}) {
        SCOPED_TRACE(archivo);
        CasaDocumentosPrueba casa(c);
        ASSERT_TRUE(casa.Hecha());
        Arranque::EstadoPrograma().UnidadIntercambio = QString();
        const QString intercambio = casa.EnDocumentos(QStringLiteral("Intercambio Velmora"));
        std::unique_ptr<SoloLecturaPrueba> cerrada;
        if (archivo) {
            QFile f(intercambio);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("del profesor");
        } else {
            cerrada = std::make_unique<SoloLecturaPrueba>(QFileInfo(intercambio).absolutePath());
            if (!cerrada->Activo())
                GTEST_SKIP() << "no se puede cerrar la carpeta de documentos";
        }
        const QString mensaje =
            archivo ? QStringLiteral("No se pudo crear la carpeta de intercambio %1: ya hay un archivo con ese nombre.")
                          .arg(intercambio)
                    : QStringLiteral("No se pudo crear la carpeta de intercambio %1.").arg(intercambio);
        avisos.pedidas.clear();
        ImportarDisquete();
        ASSERT_EQ(avisos.pedidas.size(), 2u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, mensaje);
        EXPECT_EQ(avisos.pedidas[1].tipo, TipoPeticionDisquete::Importar);
        FrmCrearDisqueteAlumno d;
        d.Aceptar();
        EXPECT_TRUE(d.Resultado().isEmpty());
        EXPECT_EQ(avisos.pedidas.back().mensaje, mensaje);
        EXPECT_FALSE(QFileInfo(intercambio).isDir());
        if (archivo) {
            QFile f(intercambio);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("del profesor"));
        }
    }
}

TEST_P(DisqueteAlumno, LaEsperaTomaElPrimerPaquete)
{
    FrmImportarDisquete d;
    d.Busca();
    EXPECT_TRUE(d.Resultado().isEmpty());
    EXPECT_TRUE(d.Timer1->isActive());
    tmp.Escribe(QStringLiteral("intercambio/b.PKG"), "x");
    tmp.Escribe(QStringLiteral("intercambio/a.pkg"), "x");
    d.Busca();
    EXPECT_EQ(d.Resultado(), tmp.Ruta(QStringLiteral("intercambio/a.pkg")));
    EXPECT_FALSE(d.Timer1->isActive());
    // A folder chosen by hand without a package says so and keeps waiting.
    AvisosDePrueba avisos;
    FrmImportarDisquete e;
    QDir().mkpath(tmp.Ruta(QStringLiteral("vacia")));
    avisos.Responde(tmp.Ruta(QStringLiteral("vacia")));
    e.OtraCarpeta();
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].mensaje, QStringLiteral("La carpeta elegida no contiene datos de alumno."));
    EXPECT_TRUE(e.Resultado().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, DisqueteAlumno, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// The main window is disabled while a package is read and given back before
// any message, whichever way the import ends.
TEST_P(DisqueteAlumno, LaVentanaPrincipalVuelveAntesDelMensaje)
{
    QWidget principal;
    FijaVentanaPrincipal(&principal);
    const auto quita = qScopeGuard([] { FijaVentanaPrincipal(nullptr); });
    {
        cPackage g;
        g.Nuevo(TipoPaq::General, 2.4, QStringLiteral("General"), tmp.Ruta(QStringLiteral("general")));
        g.Exportar();
        g.Comprimir(tmp.Ruta(QStringLiteral("general.pkg")), 0);
    }
    tmp.Escribe(QStringLiteral("roto.pkg"), "no es un paquete");
    for (const char* nombre : {"general.pkg", "roto.pkg"}) {
        AvisosDePrueba avisos;
        std::vector<bool> habilitada;
        avisos.responder = [&](const Peticion& p) -> QVariant {
            habilitada.push_back(principal.isEnabled());
            return RespuestaPorDefecto(p);
        };
        EXPECT_FALSE(ImportaPaqueteAlumno(tmp.Ruta(QString::fromLatin1(nombre))));
        ASSERT_EQ(habilitada.size(), 1u) << nombre;
        EXPECT_TRUE(habilitada[0]) << nombre;
        EXPECT_TRUE(principal.isEnabled()) << nombre;
    }
}
