// main() of the in-process tests: a QApplication on the offscreen platform unless the
// caller chose another, so the tests (and their discovery at build time) need no display.
#include "application.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Unloading the floating box ends the process at once, also inside a test: a check that
    // failed before it must still fail the run.
    App::setEndAtOnceExitCode([](int exitCode) {
        const testing::UnitTest& run = *testing::UnitTest::GetInstance();
        const testing::TestInfo* test = run.current_test_info();
        const bool failed = run.failed_test_count() > 0 || (test && test->result()->Failed());
        if (failed)
            std::fprintf(stderr, "The program ended at once after a failed check.\n");
        return failed ? 1 : exitCode;
    });
    return RUN_ALL_TESTS();
}
