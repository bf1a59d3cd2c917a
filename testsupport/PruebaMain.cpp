#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraPruebas"));
    ::testing::InitGoogleTest(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    // Under ctest a process runs a group of checks; a group whose every check
    // was skipped (no server for them) says so with the code ctest expects,
    // so the summary tells it from a group that ran.
    const auto* unidad = ::testing::UnitTest::GetInstance();
    const int codigo = qEnvironmentVariableIntValue("VELMORA_CODIGO_SALTADAS");
    if (resultado == 0 && codigo != 0 && unidad->test_to_run_count() > 0
        && unidad->skipped_test_count() == unidad->test_to_run_count())
        return codigo;
    return resultado;
}
