#include "commandline.h"
#include "application.h"
#include "desktop.h"
#include "fetchnotice.h"
#include "form.h"
#include "form1.h"
#include "fonts.h"
#include "remotecontrol.h"
#include "form3.h"
#include "form7.h"
#include "hotkeys.h"
#include "threadpriority.h"
#include "toolkitquiet.h"

#include <QApplication>
#include <QDBusConnection>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// Qt's thread that reads the X connection and hands the events to the interface thread.
constexpr std::string_view ToolkitEventReader = "QXcbEventQueue";

// rtkit answers over the system bus: asked beside the start-up, not in its way.
void askRtKitLater(std::function<void()> ask)
{
    QThread* asker = QThread::create(std::move(ask));
    QObject::connect(asker, &QThread::finished, asker, &QObject::deleteLater);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, asker, [asker] { asker->wait(); });
    asker->start();
}

// Connecting to the session bus (remote control, and the toolkit's accessibility, which asks
// at the first label) blocks the asking thread; without a bus it even starts dbus-launch.
// Begun here on a thread of its own, it runs beside the start-up, and whoever asks next
// finds the connection made or under way. Only a bus with a known address is connected
// ahead: without one libdbus forks dbus-launch from that thread while this one builds
// windows, and a child that allocates between fork and exec can hang on an allocator lock
// another thread held at the fork (a sanitizer's allocator does), keeping this copy's lock.
void connectSessionBusAhead()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QThread* connector = QThread::create([] { QDBusConnection::sessionBus(); });
    QObject::connect(connector, &QThread::finished, connector, &QObject::deleteLater);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, connector, [connector] { connector->wait(); });
    connector->start();
}

// The reader names itself once it runs, which may be after the application is made: it is
// looked for again a few times before the program goes on without it.
void raiseEventReader(int triesLeft)
{
    const std::vector<pid_t> readers = threadsNamed(ToolkitEventReader);
    if (readers.empty()) {
        if (triesLeft > 0)
            QTimer::singleShot(20, qApp, [triesLeft] { raiseEventReader(triesLeft - 1); });
        return;
    }
    std::vector<pid_t> refused;
    for (pid_t reader : readers)
        if (raiseThreadRealtime(reader, false) == ThreadPriority::None)
            refused.push_back(reader);
    if (!refused.empty())
        askRtKitLater([refused] {
            for (pid_t reader : refused)
                if (raiseThreadRealtime(reader, true) == ThreadPriority::None)
                    raiseThreadNice(reader, true);
        });
}

// A hot key's press travels from the toolkit's X event reader through this thread to the
// clicking thread; on a busy machine each of them waits for a core unless raised. The reader
// only moves events off the socket and sleeps, so it may run in real time; this thread
// paints and may run long, so it gets only a lower nice value. The hot keys' own thread, which
// starts a run or a lock itself, waits for presses like the reader and is raised as the
// clicking thread is. Refusals change nothing.
// The interface thread is raised before the application object is made, so that the
// start-up itself (the connection to the display, the fonts, the windows) runs raised too;
// rtkit, which needs the application object, is asked only after.
void raiseHotKeyPath(bool interfaceRaised)
{
    setHotKeyThreadStart([] { raiseThreadPriority(); });
    if (!interfaceRaised) {
        const pid_t interface = currentThreadId();
        askRtKitLater([interface] { raiseThreadNice(interface, true); });
    }
    raiseEventReader(50);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const auto exitCode = runCommandLine(argc, argv))
        return *exitCode;  // answered, or acted on the running copy
    // Qt's own event dispatcher wakes with less work per event than the GLib one, which
    // counts at a thousand timer ticks a second.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // The windows' places, sizes and "above" state need X11: in a Wayland session they stay
    // on XWayland unless the user picked a platform; only the input goes the Wayland way.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    const bool interfaceRaised = raiseThreadNice(currentThreadId(), false) != ThreadPriority::None;
    FontConfigurationLoader fontConfiguration;
    QApplication app(argc, argv);
    raiseHotKeyPath(interfaceRaised);
    connectSessionBusAhead();
    QApplication::setApplicationName("ZorvikPelvano");
    QApplication::setApplicationVersion(FileVersion);
    QApplication::setDesktopFileName("io.github.zorvikpelvano.ZorvikPelvano");  // the desktop entry and icon
    // The main window shows only once the notice is in: asked now, the server answers while
    // the fonts load and the windows are built. A copy that ends for the running one asks nothing.
    if (App::PrevInstance() == App::Instance::OnlyCopy)
        StartFetchingNotice();
    App::LoadChineseTranslations();  // dialog buttons and edit menus in Chinese, whatever the locale
    fontConfiguration.wait();
    installFontSubstitutes();
    QApplication::setFont(QFont("宋体", 9));  // the windows' own font
    setDesktopInput(createInputBackend());
    quietToolkitPointerButtonNotices();
    installHotKeyDialog();
    installAdvancedDialog();  // the stored click options reach the main window here
    FormInstance<Form1>::get().takeTestClickOptions();
    FormInstance<Form1>::get().Show();
    (new RemoteControl(FormInstance<Form1>::get()))->registerOnSessionBus();  // dies with the window
    return app.exec();
}
