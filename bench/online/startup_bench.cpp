// Start-up to the main window mapped, in X server time: from a property change of the
// benchmark's own window just before the start to the window manager marking the new
// top-level window mapped (WM_STATE). The program runs with no server, a refused port, a
// server answering at once and a server that never answers, beside a bare Qt window.
// Run it on an X display with a window manager, e.g.
//   scripts/xsession run -- build/startup_bench [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

class MapWatcher {
public:
    MapWatcher()
    {
        display_ = XOpenDisplay(nullptr);
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        own_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, own_, PropertyChangeMask);
        wmState_ = XInternAtom(display_, "WM_STATE", False);
        XSync(display_, False);
    }
    ~MapWatcher() { XCloseDisplay(display_); }
    bool ok() const { return display_ != nullptr; }

    // The server's time now.
    Time now()
    {
        XChangeProperty(display_, own_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>("t"), 1);
        XEvent e;
        XWindowEvent(display_, own_, PropertyChangeMask, &e);
        return e.xproperty.time;
    }

    // Server time at which a new top-level window was marked mapped, or nothing.
    std::optional<Time> waitForMap(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (XPending(display_)) {
                XEvent e;
                XNextEvent(display_, &e);
                if (e.type == CreateNotify && e.xcreatewindow.parent == root_)
                    XSelectInput(display_, e.xcreatewindow.window, PropertyChangeMask);
                else if (e.type == PropertyNotify && e.xproperty.window != own_ && e.xproperty.atom == wmState_ &&
                         e.xproperty.state == PropertyNewValue && isNormal(e.xproperty.window))
                    return e.xproperty.time;
            }
            QThread::usleep(200);
        }
        return std::nullopt;
    }

private:
    bool isNormal(Window w)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        bool normal = false;
        if (XGetWindowProperty(display_, w, wmState_, 0, 1, False, wmState_, &type, &format, &count, &after, &data) ==
                Success &&
            data && count == 1)
            normal = reinterpret_cast<long*>(data)[0] == 1;
        if (data)
            XFree(data);
        return normal;
    }

    Display* display_;
    Window root_, own_;
    Atom wmState_;
};

// The stand-in for the maker's server.
class Server {
public:
    explicit Server(const QStringList& args)
    {
        process_.start("python3", QStringList{MAKER_SERVER_SCRIPT} + args);
        QElapsedTimer clock;
        clock.start();
        while (port_ == 0 && clock.elapsed() < 20000 && process_.waitForReadyRead(1000)) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("PORT "))
                port_ = line.mid(5).toInt();
        }
    }
    ~Server()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    QString address() const { return QString("http://127.0.0.1:%1").arg(port_); }

private:
    QProcess process_;
    int port_ = 0;
};

// One start: ms from start to mapped in server time, or -1.
double startOnce(MapWatcher& watcher, const QString& program, const QString& server)
{
    QTemporaryDir lockDir;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", lockDir.path());
    if (server.isEmpty())
        env.remove("ZORVIKPELVANO_SERVER");
    else
        env.insert("ZORVIKPELVANO_SERVER", server);
    process.setProcessEnvironment(env);
    const Time start = watcher.now();
    process.start(program, {});
    const std::optional<Time> mapped = watcher.waitForMap(20000);
    process.kill();
    process.waitForFinished(5000);
    return mapped ? double(*mapped - start) : -1;
}

struct Row {
    double median = 0, min = 0, max = 0;
    int missed = 0;
};

Row measure(MapWatcher& watcher, const QString& program, const QString& server, int runs)
{
    std::vector<double> times;
    Row row;
    for (int i = 0; i < runs; ++i) {
        const double ms = startOnce(watcher, program, server);
        if (ms < 0)
            ++row.missed;
        else
            times.push_back(ms);
    }
    if (times.empty())
        return row;
    std::sort(times.begin(), times.end());
    row.median = times[times.size() / 2];
    row.min = times.front();
    row.max = times.back();
    return row;
}

void print(const char* what, const Row& row, double bare)
{
    std::printf("%-34s %8.0f %8.0f %8.0f %8.2f× %6d\n", what, row.median, row.min, row.max,
                bare > 0 ? row.median / bare : 0.0, row.missed);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    MapWatcher watcher;
    if (!watcher.ok()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QString program = dir + "/zorvikpelvano";
    Server fast({"--notice", "公告一,http://127.0.0.1/1;公告二,http://127.0.0.1/2"});
    Server silent({"--silent"});

    std::printf("start-up to the main window mapped, X server time, %d runs each\n", runs);
    std::printf("%-34s %8s %8s %8s %9s %6s\n", "", "median", "min", "max", "of bare", "missed");
    // Interleave nothing: each row is its own series, the bare window first and last.
    const Row bare = measure(watcher, dir + "/bare_window", {}, runs);
    print("bare Qt window with one label", bare, bare.median);
    print("zorvikpelvano, default address", measure(watcher, program, {}, runs), bare.median);
    print("zorvikpelvano, refused port", measure(watcher, program, "http://127.0.0.1:9", runs), bare.median);
    print("zorvikpelvano, server answering", measure(watcher, program, fast.address(), runs), bare.median);
    print("zorvikpelvano, silent server", measure(watcher, program, silent.address(), runs), bare.median);
    print("bare Qt window again", measure(watcher, dir + "/bare_window", {}, runs), bare.median);
    return 0;
}
