// The one main of every GoogleTest executable: one QApplication (offscreen unless a platform
// is set, so listing the tests needs no display), the program folder pointed at build/bin.
#include "platform/paths.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    qor::setProgramDirForTesting(QStringLiteral(QOR_TEST_PROGRAM_DIR));
    return RUN_ALL_TESTS();
}
