// The portal input backend in this process, against KWin's desktop portal in a private
// headless KDE session, clicking into a native Wayland window.
#include "input.h"
#include "portalsession.h"
#include "pressprinterclient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int patienceMs = 20000;  // a loaded machine; every wait ends as soon as it holds

// Waits with the event loop running, as the backend answers the portal through it.
bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, patienceMs);
}

// Moves there until the stream says the cursor is there. Moves go nowhere until the
// session is ready, and KWin drops a cursor update that finds no free buffer on the stream
// (at its start, or hard on the heels of another): each try comes from elsewhere, so that
// the cursor really moves again.
bool moveAndSee(InputBackend& input, ScreenPoint to, ScreenPoint seen)
{
    return waitFor([&] {
        input.setCursorPos({640, 400});
        input.setCursorPos(to);
        QTest::qWait(20);
        return input.knownCursorPos() == seen;
    });
}

// Points at p until the native window has seen the pointer arrive there. This headless
// desktop has no mouse but the session's: a window takes up the pointer only once the new
// device is announced, so the first moves may pass it by; moving off and back gives it
// another one.
bool pointAt(InputBackend& input, PressPrinterClient& target, ScreenPoint p)
{
    return waitFor([&] {
        input.setCursorPos({p.x + 1, p.y});
        input.setCursorPos(p);
        QTest::qWait(20);
        const auto& moves = target.moves();
        return input.knownCursorPos() == p && !moves.empty() && moves.back() == QPoint(p.x, p.y);
    });
}

std::string describe(PressPrinterClient& target)
{
    QString text = "presses:";
    for (const auto& p : target.presses())
        text += QString(" %1,%2").arg(p.at.x()).arg(p.at.y());
    text += "; moves:";
    for (const QPoint& m : target.moves())
        text += QString(" %1,%2").arg(m.x()).arg(m.y());
    return text.toStdString();
}

// One native window for all the cases: on this headless desktop a window that comes up
// where a closed one stood does not always get the pointer.
class PortalInputE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shared = new PressPrinterClient; }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(target.ready()) << "the native window did not come up";
        target.clear();
        input = createInputBackend();
        ASSERT_TRUE(input);
        input->onLost([this](const QString& why) { lost.push_back(why); });
    }

    static inline PressPrinterClient* shared = nullptr;
    PressPrinterClient& target = *shared;
    std::unique_ptr<InputBackend> input;
    std::vector<QString> lost;
};

}  // namespace

TEST_F(PortalInputE2E, ChosenInAWaylandSessionAndClicksANativeWindow)
{
    EXPECT_TRUE(input->limitation().isEmpty()) << "the X11 fallback was chosen";
    ASSERT_TRUE(pointAt(*input, target, {300, 200})) << "the move was not told or not seen; " << describe(target);
    EXPECT_EQ(input->screenWidth(), 1280);  // the streamed monitor's
    EXPECT_EQ(input->screenHeight(), 800);

    for (int i = 0; i < 5; ++i)
        input->leftClick();
    EXPECT_TRUE(waitFor([&] { return target.pressesAt({300, 200}) == 5; })) << target.presses().size();

    const std::pair<ScreenPoint, ScreenPoint> offScreen[] = {{{-50, 5000}, {0, 799}}, {{99999, -1}, {1279, 0}}};
    for (const auto& [asked, kept] : offScreen) {
        SCOPED_TRACE(asked.x);
        EXPECT_TRUE(moveAndSee(*input, asked, kept));
    }
    EXPECT_TRUE(lost.empty());
}

TEST_F(PortalInputE2E, TellsWhereSomethingElseMovedTheCursor)
{
    ASSERT_TRUE(moveAndSee(*input, {100, 100}, {100, 100}));
    PortalSession other(PortalSession::interfaceVersion(QDBusConnection::sessionBus(),
                                                        "org.freedesktop.portal.RemoteDesktop"));
    bool started = false;
    QObject::connect(&other, &RemoteDesktopSession::started, [&] { started = true; });
    other.open();
    ASSERT_TRUE(waitFor([&] { return started; }));
    EXPECT_TRUE(waitFor([&] {
        other.moveTo(600, 450);
        other.moveTo(640, 480);
        QTest::qWait(20);
        return input->knownCursorPos() == ScreenPoint{640, 480};
    }));
}

TEST_F(PortalInputE2E, APortalThatGoesAwayIsToldOnceAndAskedForAgain)
{
    ASSERT_TRUE(moveAndSee(*input, {400, 300}, {400, 300}));
    const uint portal = QDBusConnection::sessionBus().interface()->servicePid("org.freedesktop.portal.Desktop");
    ASSERT_GT(portal, 0u);
    ASSERT_EQ(::kill(pid_t(portal), SIGTERM), 0);

    ASSERT_TRUE(waitFor([&] { return !lost.empty(); }));
    QTest::qWait(200);  // nothing more comes of the same loss
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_TRUE(lost[0].startsWith("桌面关闭了远程输入会话。")) << lost[0].toStdString();
    EXPECT_EQ(input->knownCursorPos(), std::nullopt);
    target.clear();
    input->leftClick();

    input->renew();  // the bus starts the portal again
    ASSERT_TRUE(pointAt(*input, target, {500, 350}))
        << "no new session; " << describe(target) << "; lost " << lost.size() << ": " << lost.back().toStdString()
        << "; cursor known: " << input->knownCursorPos().has_value();
    EXPECT_EQ(target.pressesAt({400, 300}), 0) << "a click went out while the session was lost";
    input->leftClick();
    EXPECT_TRUE(waitFor([&] { return target.pressesAt({500, 350}) == 1; })) << describe(target);
    EXPECT_EQ(lost.size(), 1u);
}
