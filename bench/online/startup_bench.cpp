// Start-up to the main window mapped, in X server time: from a property change of the
// benchmark's own window just before the start to the window manager marking the new
// top-level window mapped (WM_STATE). The program runs with no server, a refused port, a
// server answering at once and a server that never answers, beside a bare Qt window.
// Run it on an X display with a window manager, e.g.
//   scripts/xsession run -- build/startup_bench [runs] [other builds of the program...]
// Other builds (earlier ones, say) are measured beside this one in the same rounds.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

namespace {

class MapWatcher {
public:
    MapWatcher()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        // A window gone before it is asked about is no fault of the benchmark's.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        own_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, own_, PropertyChangeMask);
        wmState_ = XInternAtom(display_, "WM_STATE", False);
        XSync(display_, False);
    }
    ~MapWatcher()
    {
        if (display_)
            XCloseDisplay(display_);
    }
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
                if (e.type == CreateNotify && e.xcreatewindow.parent == root_) {
                    XSelectInput(display_, e.xcreatewindow.window, PropertyChangeMask);
                    // The window manager may have marked it mapped before the server heard
                    // our interest: the time of the marking is lost then, and now is later.
                    XSync(display_, False);
                    if (!markedInQueue(e.xcreatewindow.window) && isNormal(e.xcreatewindow.window))
                        return now();
                } else if (e.type == PropertyNotify && e.xproperty.window != own_ && e.xproperty.atom == wmState_ &&
                         e.xproperty.state == PropertyNewValue && isNormal(e.xproperty.window))
                    return e.xproperty.time;
            }
            QThread::usleep(200);
        }
        return std::nullopt;
    }

private:
    bool markedInQueue(Window w)
    {
        XEvent e;
        while (XCheckTypedWindowEvent(display_, w, PropertyNotify, &e))
            if (e.xproperty.atom == wmState_) {
                XPutBackEvent(display_, &e);
                return true;
            }
        return false;
    }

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
        while (port_ == 0 && clock.elapsed() < 20000) {
            process_.waitForReadyRead(200);
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line.startsWith("PORT "))
                    port_ = line.mid(5).toInt();
            }
        }
    }
    ~Server()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool ok() const { return port_ > 0; }
    QString address() const { return QString("http://127.0.0.1:%1").arg(port_); }

private:
    QProcess process_;
    int port_ = 0;
};

// One start: ms from start to mapped in server time, or -1.
double startOnce(MapWatcher& watcher, const QString& program, const QStringList& args, const QString& server)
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
    process.start(program, args);
    const std::optional<Time> mapped = watcher.waitForMap(20000);
    process.kill();
    process.waitForFinished(5000);
    return mapped ? double(*mapped - start) : -1;
}

struct Row {
    double median = 0, min = 0, max = 0;
    int missed = 0;
};

struct Series {
    const char* name;
    QString program;
    QStringList args;
    QString server;
    std::vector<double> times;
    int missed = 0;

    Row row() const
    {
        Row r;
        r.missed = missed;
        if (times.empty())
            return r;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        r.median = sorted[sorted.size() / 2];
        r.min = sorted.front();
        r.max = sorted.back();
        return r;
    }
};

void print(const Series& series, double bare)
{
    const Row row = series.row();
    std::printf("%-34s %8.0f %8.0f %8.0f %8.2fx %6d\n", series.name, row.median, row.min, row.max,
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

    if (!fast.ok() || !silent.ok()) {
        std::fprintf(stderr, "the stand-in server did not start\n");
        return 1;
    }
    std::vector<Series> series = {
        {"bare Qt window with one label", dir + "/bare_window", {}, {}, {}},
        {"bare window, Chinese label", dir + "/bare_window", {"你的鼠标是 3 键鼠标"}, {}, {}},
        {"zorvikpelvano, default address", program, {}, {}, {}},
        {"zorvikpelvano, refused port", program, {}, "http://127.0.0.1:9", {}},
        {"zorvikpelvano, server answering", program, {}, fast.address(), {}},
        {"zorvikpelvano, silent server", program, {}, silent.address(), {}},
    };
    // Other builds (earlier ones, say), measured in the same rounds.
    std::deque<QByteArray> labels;  // the series' names point into these
    for (int i = 2; i < argc; ++i) {
        const QString other = QString::fromLocal8Bit(argv[i]);
        const QByteArray name = QFileInfo(other).fileName().left(20).toLocal8Bit();
        const std::pair<const char*, QString> servers[] = {
            {", default", {}}, {", refused", "http://127.0.0.1:9"}, {", answering", fast.address()}};
        for (const auto& [suffix, address] : servers) {
            labels.push_back(name + suffix);
            series.push_back({labels.back().constData(), other, {}, address, {}});
        }
    }
    // Round by round, so that the machine's load falls on every series alike.
    for (int i = 0; i < runs; ++i)
        for (Series& s : series) {
            const double ms = startOnce(watcher, s.program, s.args, s.server);
            if (ms < 0)
                ++s.missed;
            else
                s.times.push_back(ms);
        }
    std::printf("start-up to the main window mapped, X server time (ms), %d runs each\n", runs);
    std::printf("%-34s %8s %8s %8s %9s %6s\n", "", "median", "min", "max", "of bare", "missed");
    const double bare = series[0].row().median;
    for (const Series& s : series)
        print(s, bare);
    return 0;
}
