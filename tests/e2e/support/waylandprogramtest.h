#pragma once
// The real program on XWayland in a private headless Wayland desktop, locked on a point of
// the native window build/pressprinter and ready to click there every 10 ms. Each desktop's
// test says how the program is started (programEnvironment()).
#include "driver.h"
#include "pressprinterclient.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace e2e {

class WaylandProgramTest : public ::testing::Test {
protected:
    static constexpr int patienceMs = 20000;  // a loaded machine; every wait ends as soon as it holds
    // Outside the main window, which the desktop centres on its 1280 x 800 screen.
    const QPoint lockedPoint{1000, 600};
    const QPoint elsewhere{200, 700};

    // The program's environment beyond the X11 platform its windows use.
    virtual QProcessEnvironment programEnvironment() const = 0;

    void SetUp() override
    {
        using namespace mainwindow;
        ASSERT_TRUE(target.ready()) << "the native window did not come up";
        QProcessEnvironment environment = programEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program = std::make_unique<Program>(lockDir.path(), programPath(), environment);
        ASSERT_TRUE(program->waitForMainWindow()) << "the main window did not appear";
        program->typeInto(XBox[0], XBox[1], QString::number(lockedPoint.x()));
        program->typeInto(YBox[0], YBox[1], QString::number(lockedPoint.y()));
        program->typeInto(IntervalBox[0], IntervalBox[1], "10");
    }
    void TearDown() override
    {
        if (program) {
            EXPECT_EQ(program->process().state(), QProcess::Running) << "the program ended";
        }
    }
    void lockAndStart()
    {
        using namespace mainwindow;
        program->click(LockImage[0], LockImage[1]);
        program->click(StartButton[0], StartButton[1]);
    }
    // Waits until that many more presses than now have reached the locked point.
    bool morePressesAtTheLockedPoint(int more)
    {
        const int goal = target.pressesAt(lockedPoint) + more;
        return waitUntil([&] { return target.pressesAt(lockedPoint) >= goal; }, patienceMs);
    }
    // For a person to look at: the window into ZP_SCREENSHOT_DIR, where that is set.
    static void screenshot(qulonglong window, const QString& name)
    {
        if (const QString dir = qEnvironmentVariable("ZP_SCREENSHOT_DIR"); !dir.isEmpty())
            QProcess::execute("import", {"-window", QString::number(window), dir + "/" + name});
    }

    PressPrinterClient target;
    QTemporaryDir lockDir;
    std::unique_ptr<Program> program;
};

}  // namespace e2e
