/*
 * Tests the viewer through its public methods, with the prompts answered by a test double and the
 * saves made on real files in temporary folders. The fixture's avisos keeps the requests made, so
 * a test can tell a quiet success (one request, for the file name) from a failure (a second one,
 * with the notice). The saving tests force a refusal at different points and then check the reason
 * given, the old contents and that no extra file was left. The write defined here stands in front
 * of the C library's, so that a disk's size limit can be imitated without such a disk.
 */
#include "media/visor/frmMostrarTexto.h"

#include "platform/Avisos.h"
#include "runtime/CarpetasSistema.h"
#include "testsupport/EntornoPrueba.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/MayorArchivo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <dlfcn.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Having C linkage and the library's exact signature, this is the write that calls from Qt reach
// as well. It must keep passing on what it does not refuse, or other output of the test program
// would be lost.
extern "C" ssize_t write(int fd, const void* datos, size_t n)
{
    // RTLD_NEXT finds the next definition after this one; calling write by name here would recurse
    // without end. The lookup is done once, at the first write.
    static const auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
    // Refused before any byte reaches the file. errno is not set here, so it stays as
    // CabeEnElDisco leaves it.
    if (!CabeEnElDisco(fd, n))
        return -1;
    return real(fd, datos, n);
}

namespace {
// Repeats the form's rounding, which is out of reach in its own unnamed namespace. If one changes,
// the expected button places here must follow.
constexpr int Px(int twips)
{
    return (twips + 7) / 15;
}

class Visor : public ::testing::Test {
protected:
    // A test that sets no answer of its own gets the default one, which for the save prompt counts
    // as cancelled.
    void SetUp() override
    {
        avisos.responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    }
    // The slots outlive the test, and some tests fill them with lambdas that hold references to
    // their locals. Left in place, they would point at variables that no longer exist.
    void TearDown() override
    {
        VisorTextos::PermisoTextos() = {};
        VisorTextos::EditaTexto() = {};
    }
    AvisosDePrueba avisos;
};
}

// Goes through the four combinations of the two option bits. Editar alone is expected at Px(600) =
// 40 and under Guardar at Px(1095) = 73; the 0 in the other two rows is not compared.
TEST_F(Visor, BotonesSegunLasOpciones)
{
    struct Caso {
        int opciones;
        bool guardar, editar;
        int topEditar;
    };
    const Caso casos[] = {{0, false, false, 0}, {1, true, false, 0}, {2, false, true, Px(600)},
                          {3, true, true, Px(600 + 375 + 120)}};
    for (const Caso& c : casos) {
        FrmMostrarTexto f;
        f.Carga(QStringLiteral("Mostrar texto"), QStringLiteral("Hola"), c.opciones, 7);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Mostrar texto"));
        EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("Hola"));
        EXPECT_TRUE(f.Texto()->isReadOnly());
        EXPECT_FALSE(f.BotonCerrar()->isHidden());
        // The form is not shown here, so isVisible would be false for all its buttons; isHidden
        // reflects just what setVisible asked for.
        EXPECT_EQ(!f.BotonGuardar()->isHidden(), c.guardar) << c.opciones;
        EXPECT_EQ(!f.BotonEditar()->isHidden(), c.editar) << c.opciones;
        const int cerrarAbajo = f.BotonCerrar()->geometry().bottom();
        if (c.guardar)
            EXPECT_GT(f.BotonGuardar()->y(), cerrarAbajo);
        if (c.editar) {
            EXPECT_GT(f.BotonEditar()->y(), cerrarAbajo);
            EXPECT_EQ(f.BotonEditar()->y(), c.topEditar) << c.opciones;
        }
    }
}

// Covers the two ways of lacking the right: no permission function, and one that says no. The edit
// action is set in both rounds, so the refusal can only come from the permission.
TEST_F(Visor, EditarSinElDerechoSeNiega)
{
    bool abierto = false;
    VisorTextos::EditaTexto() = [&](std::int32_t) { abierto = true; };
    for (bool definido : {false, true}) {
        VisorTextos::PermisoTextos() = definido ? std::function<bool()>([] { return false; }) : nullptr;
        avisos.pedidas.clear();
        FrmMostrarTexto f;
        f.Carga(QStringLiteral("Vista previa"), QStringLiteral("x"), 2, 7);
        f.Editar();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No tiene permiso para acceder a la ventana Textos."));
        EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acceso denegado"));
        // A result of 0 together with an index of 0 shows that accept was not reached.
        EXPECT_EQ(f.result(), 0);
        EXPECT_EQ(f.AbrirAlCerrar(), 0);
        EXPECT_FALSE(abierto);
    }
}

// The first half calls Editar directly and sees the index only noted; the second goes through
// Mostrar, which is what calls the action.
TEST_F(Visor, EditarConElDerechoCierraYAbreLaVentana)
{
    std::int32_t abierto = 0;
    VisorTextos::PermisoTextos() = [] { return true; };
    VisorTextos::EditaTexto() = [&](std::int32_t n) { abierto = n; };
    FrmMostrarTexto f;
    f.Carga(QStringLiteral("Vista previa"), QStringLiteral("x"), 2, 7);
    f.Editar();
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(f.AbrirAlCerrar(), 7);
    EXPECT_EQ(abierto, 0); // the caller opens it once the viewer is gone

    // Through the seam: the viewer's answer opens the window.
    avisos.responder = [](const Peticion& p) -> QVariant {
        // Answers with the request's own index, as the real handler does after Editar, so no form
        // is run. Index 9 differs from the 7 used above, which tells the two halves apart.
        if (p.tipo == TipoPeticion::MostrarTexto)
            return p.extra.value(QStringLiteral("indice"));
        return RespuestaPorDefecto(p);
    };
    frmMostrarTexto::Mostrar(QStringLiteral("Mostrar texto"), QStringLiteral("x"), 2, 9);
    EXPECT_EQ(abierto, 9);
    // One request in all: the Editar that was granted above asked for nothing.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].valor, QStringLiteral("x"));
    EXPECT_EQ(avisos.pedidas[0].extra.value(QStringLiteral("opciones")).toInt(), 2);
}

// Each case pairs the name answered with the file expected: "a" gains ".log" and "b.txt" stays.
// The last case saves over the file of the one before, and the exact comparison would fail if the
// text had been appended.
TEST_F(Visor, GuardarEscribeElTextoConCRLF)
{
    QTemporaryDir dir;
    struct Caso {
        QString respuesta, archivo;
    };
    const Caso casos[] = {
        {dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("a.log"))},
        {dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("b.txt"))},
        {dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("b.txt"))}, // replaced
    };
    for (const Caso& c : casos) {
        avisos.pedidas.clear();
        avisos.Responde(c.respuesta);
        FrmMostrarTexto f;
        f.Carga(QStringLiteral("Resultado"), QStringLiteral("línea 1\nñ"), 1, 0);
        f.Guardar();
        // Only the save prompt: a save that succeeds shows no notice.
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        const Peticion& p = avisos.pedidas[0];
        EXPECT_EQ(p.tipo, TipoPeticion::GuardarArchivo);
        EXPECT_EQ(QFileInfo(p.valor).fileName(), QStringLiteral("Registro.log"));
        EXPECT_EQ(p.extra.value(QStringLiteral("sufijo")).toString(), QStringLiteral("log"));
        EXPECT_EQ(p.opciones.size(), 3);
        QFile leido(c.archivo);
        ASSERT_TRUE(leido.open(QIODevice::ReadOnly)) << c.archivo.toStdString();
        // In UTF-8 í is c3 ad and ñ is c3 b1. The line break inside stays a bare LF; only the end
        // has CR LF.
        EXPECT_EQ(leido.readAll(), QByteArray("l\xc3\xadnea 1\n\xc3\xb1\r\n"));
    }
}

// A log is proposed where the user keeps documents the first time and in
// the folder last saved to afterwards: a bare name would open the dialog
// in whatever folder the program was started from.
TEST_F(Visor, GuardarProponeLaCarpetaDeDocumentosYDespuesLaUltima)
{
    for (const CasoDocumentos& c : kCasosDocumentos) {
        SCOPED_TRACE(c.ajustes);
        CasaDocumentosPrueba casa(c);
        ASSERT_TRUE(casa.Hecha());
        // The remembered folder outlives the form, so it is emptied for each case to start as a
        // first save.
        RecuerdaCarpetaGuardada(QString());
        const QString esperada = casa.EnDocumentos(QStringLiteral("Registro.log"));
        // Held by pointer so that the folder can be deleted in the middle of the test, by reset.
        auto otra = std::make_unique<QTemporaryDir>();
        avisos.pedidas.clear();
        avisos.Responde(otra->filePath(QStringLiteral("revision.log")));
        FrmMostrarTexto f;
        f.Carga(QStringLiteral("Resultado"), QStringLiteral("x"), 1, 0);
        f.Guardar();
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].valor, esperada);
        // Any viewer's next save starts where that one went (cancelled here).
        FrmMostrarTexto g;
        g.Carga(QStringLiteral("Otro"), QStringLiteral("y"), 1, 0);
        // Being cancelled, this save remembers nothing, so the last folder is still the first
        // form's when the next one is asked.
        g.Guardar();
        ASSERT_EQ(avisos.pedidas.size(), 2u);
        EXPECT_EQ(avisos.pedidas[1].valor, otra->filePath(QStringLiteral("Registro.log")));
        // That folder gone: the documents folder again.
        otra.reset();
        g.Guardar();
        ASSERT_EQ(avisos.pedidas.size(), 3u);
        EXPECT_EQ(avisos.pedidas[2].valor, esperada);
    }
    // Emptied again so that later tests do not inherit a folder from this one.
    RecuerdaCarpetaGuardada(QString());
}

TEST_F(Visor, GuardarCanceladoOFallidoNoCierra)
{
    // Cancelled: nothing asked afterwards.
    FrmMostrarTexto f;
    f.Carga(QStringLiteral("Resultado"), QStringLiteral("x"), 1, 0);
    f.Guardar();
    EXPECT_EQ(avisos.pedidas.size(), 1u);

    // A folder that does not exist: the reason is told.
    avisos.pedidas.clear();
    // Answers the save prompt; the second request expected below is the notice of the failure.
    avisos.Responde(QStringLiteral("/no/existe/nada/x.log"));
    f.Guardar();
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].tipo, TipoPeticion::Mensaje);
    EXPECT_EQ(avisos.pedidas[1].mensaje, QStringLiteral("No se pudo guardar el archivo x.log."));
    EXPECT_FALSE(avisos.pedidas[1].extendido.isEmpty());
    EXPECT_EQ(avisos.pedidas[1].titulo, QStringLiteral("Resultado"));
    // Neither the cancelled save nor the failed one has closed the form.
    EXPECT_EQ(f.result(), 0);
}

// A save stopped half way (a full disk, the largest file the disk holds)
// leaves the file the teacher chose as it was and no copy beside it; one
// that succeeds keeps the replaced file's mode.
TEST_F(Visor, GuardarSobreUnArchivoNoLoDejaCortado)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("notas.log"));
    // 64 old bytes against a new text of 200 letters plus CR LF, 202 bytes: a cut, mixed or
    // replaced file would differ from this in length or content.
    const QByteArray antes(64, 'a');
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(antes), antes.size());
    }
    // Mode 0640, set explicitly so that the check at the end does not rest on the defaults for new
    // files.
    ASSERT_TRUE(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString texto(200, u'n');
    FrmMostrarTexto f;
    f.Carga(QStringLiteral("Resultado"), texto, 1, 0);
    {
        // 16 bytes is less than the 202 to be written, so the save fails. The block keeps the
        // limit to this one save; the later one needs it lifted.
        const LimiteTamañoArchivos limite(16);
        avisos.pedidas.clear();
        avisos.Responde(ruta);
        f.Guardar();
    }
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[1].mensaje, QStringLiteral("No se pudo guardar el archivo notas.log."));
    EXPECT_EQ(avisos.pedidas[1].extendido, QStringLiteral("No se puede escribir en la carpeta %1: %2.")
                                               .arg(QDir::toNativeSeparators(dir.path()), MotivoLimiteTamaño()));
    QFile leido(ruta);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), antes);
    leido.close();
    // Hidden and system entries are listed too, so a leftover temporary copy would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("notas.log")});

    // The same form saves again without the limit: a failed attempt does not spoil the next one.
    avisos.pedidas.clear();
    avisos.Responde(ruta);
    f.Guardar();
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), (texto + QStringLiteral("\r\n")).toUtf8());
    // Qt reports the rights of the current user as well as the owner's. The test owns the file, so
    // the User flags appear beside the Owner ones for the same 0640.
    EXPECT_EQ(QFile::permissions(ruta), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                            | QFile::ReadGroup);
}

// A save the chosen name itself refuses (a folder of that name, a file this
// user may not change in a folder he may write in) names that cause in
// Spanish, not its folder, and leaves it as it was.
TEST_F(Visor, UnGuardadoQueElArchivoRehusaDiceLaCausa)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user's and be another user";
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for its owner alone. Opened to everybody, it lets the other
    // user create files there, so the refusal can only come from the file itself.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString carpeta = dir.filePath(QStringLiteral("notas.log"));
    ASSERT_TRUE(QDir().mkdir(carpeta));
    const QString ajeno = dir.filePath(QStringLiteral("ajeno.log"));
    {
        QFile f(ajeno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("antes"), 5);
    }
    // Others may read the file but not change it, and the user taken on in the child is not its
    // owner.
    ASSERT_EQ(::chmod(QFile::encodeName(ajeno).constData(), 0644), 0);
    struct Caso {
        const char* nombre;
        QString archivo;
        bool otroUsuario;
        QString motivo;
    };
    const Caso casos[] = {
        {"una carpeta", carpeta, false,
         QStringLiteral("No se puede escribir en la carpeta %1: hay una carpeta con ese nombre.")
             .arg(QDir::toNativeSeparators(dir.path()))},
        {"un archivo de otro usuario", ajeno, true,
         QStringLiteral("No se puede escribir en el archivo %1: no hay permiso para cambiarlo.")
             .arg(QDir::toNativeSeparators(ajeno))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Giving up root cannot be undone, so it is done in a child. The parent keeps its rights
        // for the next case, the checks and the removal of the folder.
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            // The groups go first and the user last: once setuid has dropped root, the process may
            // no longer change its groups.
            if (c.otroUsuario && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            QString motivo;
            // The child reports by exit status: 0 for refused with the expected reason, 1 for
            // anything else, 2 when the user could not be changed. _exit skips the exit handlers
            // copied from the parent and keeps the child from going on with the tests.
            const bool hecho = VisorTextos::GuardaTexto(c.archivo, QStringLiteral("nuevo"), motivo);
            ::_exit(!hecho && motivo == c.motivo ? 0 : 1);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        // A child killed by a signal has no exit status to read, so that is ruled out first.
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0);
    }
    QFile f(ajeno);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antes"));
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    // No temporary copy is left beside the two entries; the names come sorted, as entryList does
    // by default.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("ajeno.log"), QStringLiteral("notas.log")}));
}

// A save stopped at the largest file its disk holds is said as that, also
// while a larger limit on this program's files is in force, whether the
// text waits to be written at the end or a long one is written at once; the
// earlier file stays as it was.
TEST_F(Visor, GuardarEnElMayorArchivoDelDiscoLoDice)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("notas.log"));
    // The two lengths fail at different points: 5000 letters fit in the file's buffer and are
    // refused when the save is confirmed, while 100000 exceed it and are refused in the write call
    // itself.
    for (const qsizetype largo : {qsizetype(5000), qsizetype(100000)}) {
        SCOPED_TRACE(largo);
        {
            // Written before the folder is limited, so this preparation does not meet the limit.
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write("antes"), 5);
        }
        QString motivo;
        // The canonical path has its symbolic links resolved, so it still matches if the temporary
        // folder is reached through one.
        gCarpetaLimitada = QFile::encodeName(QDir(dir.path()).canonicalPath());
        bool hecho = false;
        {
            // 1 << 30 is 1073741824 bytes, far above the 100002 of the longer text. The process
            // limit is thus in force but not the cause, and the reason must name the disk.
            const LimiteTamañoArchivos limite(rlim_t(1) << 30);
            hecho = VisorTextos::GuardaTexto(ruta, QString(largo, u'n'), motivo);
        }
        // Cleared before the checks, so an assertion that ends the test early does not leave the
        // limit on for the next one.
        gCarpetaLimitada.clear();
        EXPECT_FALSE(hecho);
        EXPECT_EQ(motivo, QStringLiteral("No se puede escribir en la carpeta %1: el archivo ha llegado al tamaño máximo "
                                         "que admite ese disco.")
                              .arg(QDir::toNativeSeparators(dir.path())));
        QFile leido(ruta);
        ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
        EXPECT_EQ(leido.readAll(), QByteArray("antes"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("notas.log")});
    }
}

// Both buttons are offered and the index is 1, so an index of 0 afterwards shows that the key
// closed the viewer without going through Editar.
TEST_F(Visor, IntroYEscapeCierran)
{
    for (int tecla : {Qt::Key_Return, Qt::Key_Escape}) {
        FrmMostrarTexto f;
        f.Carga(QStringLiteral("Mostrar texto"), QStringLiteral("x"), 3, 1);
        f.show();
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        // Sent to the text, which has the focus in use. Being read-only it lets both keys pass up
        // to the dialog, where Enter presses the default button and Escape rejects. sendEvent
        // returns once that is done, so the result can be checked at once.
        QApplication::sendEvent(f.Texto(), &e);
        EXPECT_FALSE(f.isVisible()) << tecla;
        EXPECT_EQ(f.AbrirAlCerrar(), 0);
    }
}
