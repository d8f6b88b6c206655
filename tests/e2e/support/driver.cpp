#include "driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <utility>

namespace e2e {

QString programPath()
{
    return QCoreApplication::applicationDirPath() + "/zorvikpelvano";
}

QString clickTargetPath()
{
    return QCoreApplication::applicationDirPath() + "/clicktarget";
}

QString xdotool(const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

qulonglong waitForWindow(const QString& title, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        const QString ids = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (!ids.isEmpty())
            return ids.split('\n').first().toULongLong();
        QThread::msleep(50);
    } while (clock.elapsed() < timeoutMs);
    return 0;
}

bool windowGone(const QString& title, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty())
            return true;
        QThread::msleep(50);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

void clickInWindow(qulonglong window, int x, int y)
{
    xdotool({"mousemove", "--window", QString::number(window), QString::number(x), QString::number(y)});
    QThread::msleep(80);  // let the program see the pointer arrive before the press
    xdotool({"click", "1"});
}

void movePointer(int x, int y)
{
    xdotool({"mousemove", QString::number(x), QString::number(y)});
}

void typeText(const QString& text)
{
    xdotool({"type", "--delay", "20", text});
}

void pressKey(const QString& key)
{
    xdotool({"key", key});
}

Program::Program(const QString& lockDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", lockDir);
    process_.setProcessEnvironment(env);
    process_.start(programPath(), {});
    process_.waitForStarted(5000);
}

Program::Program(const QString& lockDir, const QString& path, const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", lockDir);
    env.insert(extra);
    process_.setProcessEnvironment(env);
    process_.start(path, {});
    process_.waitForStarted(5000);
}

Program::~Program()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool Program::waitForMainWindow()
{
    window_ = waitForWindow("ZorvikPelvanoV4.0");
    QThread::msleep(200);  // mapped is not yet drawn and ready for input
    return window_ != 0;
}

void Program::typeInto(int x, int y, const QString& text)
{
    click(x, y);
    QThread::msleep(50);
    pressKey("ctrl+a");
    pressKey("BackSpace");
    if (!text.isEmpty())
        typeText(text);
}

ClickTarget::ClickTarget(int x, int y, int width, int height)
{
    process_.start(clickTargetPath(), {QString::number(x), QString::number(y), QString::number(width),
                                       QString::number(height)});
    QElapsedTimer clock;
    clock.start();
    while (!ready_ && clock.elapsed() < 5000)
        events();
}

ClickTarget::~ClickTarget()
{
    process_.kill();
    process_.waitForFinished(3000);
}

const std::vector<ClickTarget::Event>& ClickTarget::events()
{
    // Outside an event loop QProcess fills its buffer only while waiting on the pipe.
    // While clicks keep coming the pipe is never idle: read what is there, within a bound.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200 && process_.waitForReadyRead(20))
        pending_ += process_.readAllStandardOutput();
    pending_ += process_.readAllStandardOutput();
    int end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QList<QByteArray> fields = pending_.left(end).split(' ');
        pending_.remove(0, end + 1);
        if (fields.value(0) == "ready")
            ready_ = true;
        else if (fields.size() >= 3) {
            const Event e{fields[0] == "P", fields[1].toULong(), fields[2].toInt(), fields.value(3).toInt(),
                          fields.value(4).toInt()};
            allButtons_.push_back(e);
            if (e.button == 1)
                events_.push_back(e);
        }
    }
    return events_;
}

int ClickTarget::presses()
{
    int n = 0;
    for (const Event& e : events())
        n += e.press;
    return n;
}

std::optional<int> ClickTarget::pressesOnceStill(int quietMs, int timeoutMs)
{
    int counted = presses();
    const bool still = waitUntil([&] {
        QThread::msleep(quietMs);
        const int now = presses();
        return std::exchange(counted, now) == now;
    }, timeoutMs);
    return still ? std::optional<int>(counted) : std::nullopt;
}

CliRun command(const QStringList& args)
{
    QProcess p;
    p.start(programPath(), args);
    CliRun run;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QString statusField(const QString& status, const QString& name)
{
    for (const QString& line : status.split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2);
    return {};
}

}  // namespace e2e
