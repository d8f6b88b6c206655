#include "commandline.h"

#include "clickoptionstext.h"
#include "conversions.h"
#include "remotecontrol.h"
#include "remotecontrolproxy.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRegularExpression>
#include <cstdio>

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitMistake = 2;
constexpr int CallTimeoutMs = 10000;

// Options the toolkit itself reads on a plain start (and takes out before the windows see
// them): known here so that they are not taken for mistakes.
void addToolkitOptions(QCommandLineParser& parser, QSet<QString>& takesValue)
{
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet",
                             "session", "name", "title", "visual"}) {
        QCommandLineOption option(name, {}, "value");
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
        takesValue << name;
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

CommandLine command(CommandLine::Action action, const QString& interval = {})
{
    CommandLine line;
    line.action = action;
    line.interval = interval;
    return line;
}

CommandLine mistake(const QString& what)
{
    CommandLine line;
    line.action = CommandLine::Mistake;
    line.mistake = what;
    return line;
}

void printTo(FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text), stream);
    std::fflush(stream);
}

}  // namespace

CommandLineParser::CommandLineParser()
    : help_({"h", "help"}, "显示本帮助并退出。")
    , version_({"v", "version"}, "显示版本并退出。")
    , start_("start", "让正在运行的程序开始点击。")
    , interval_("interval", "与 --start 一起：点击间隔（1-5000 毫秒）；不给则用窗口中的值。", "MS")
    , stop_("stop", "让正在运行的程序停止点击并解锁鼠标。")
    , lock_("lock", "让正在运行的程序把鼠标锁定在 X Y（屏幕像素），直到 --stop。")
    , status_("status", "显示正在运行的程序的状态、已点击的次数和高级设置。")
    , button_("button", "与 --start 一起：这次点击用的鼠标按键：left、right 或 middle。", "BUTTON")
    , hold_("hold", "与 --start 一起：开始时按下按键，停止时松开。")
    , count_("count", "与 --start 一起：点击 N 次后停止（0 为不限）。", "N")
    , seconds_("seconds", "与 --start 一起：S 秒后停止（0 为不限）。", "S")
    , jitter_("jitter", "与 --start 一起：每次间隔在 ±R 毫秒内随机变化（R 不大于间隔）。", "R")
{
    parser_.setApplicationDescription("ZorvikPelvano 鼠标连点器。不带参数时打开主窗口；"
                                      "命令作用于已经运行的程序。");
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption* option : {&help_, &version_, &start_, &interval_, &stop_, &lock_, &status_,
                                             &button_, &hold_, &count_, &seconds_, &jitter_}) {
        parser_.addOption(*option);
        if (!option->valueName().isEmpty())
            for (const QString& name : option->names())
                takesValue_ << name;
    }
    parser_.addPositionalArgument("X Y", "与 --lock 一起：锁定的坐标（可以是负数）。", "[X Y]");
    addToolkitOptions(parser_, takesValue_);
}

CommandLine CommandLineParser::parse(const QStringList& arguments)
{
    if (!parser_.parse(numbersAsPositional(arguments)))
        return mistake(parser_.errorText());
    return commandFromOptions();
}

// A point left of or above the primary screen has negative coordinates: "-5" standing alone
// is a number, not an option. Such numbers move behind "--", in their order, where the
// parser takes every argument as positional. An option's own value ("--interval -5") stays.
QStringList CommandLineParser::numbersAsPositional(const QStringList& arguments) const
{
    QStringList options = arguments.mid(0, 1), numbers;
    bool valueNext = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--") {
            numbers += arguments.mid(i + 1);
            break;
        }
        const bool isOption = argument.startsWith('-') && !textToNumber(argument);
        if (!valueNext && !isOption && textToNumber(argument)) {
            numbers << argument;
            continue;
        }
        if (valueNext) {
            options.last() += "=" + argument;  // a value that starts with "-" stays a value
            valueNext = false;
            continue;
        }
        options << argument;
        const QString name = QString(argument).remove(QRegularExpression("^-+"));
        valueNext = isOption && !name.contains('=') && takesValue_.contains(name);
    }
    return numbers.isEmpty() ? options : options + QStringList{"--"} + numbers;
}

CommandLine CommandLineParser::commandFromOptions() const
{
    if (parser_.isSet(help_))
        return command(CommandLine::Help);
    if (parser_.isSet(version_))
        return command(CommandLine::Version);
    const int actions = parser_.isSet(start_) + parser_.isSet(stop_) + parser_.isSet(lock_) + parser_.isSet(status_);
    if (actions > 1)
        return mistake("Give one of --start, --stop, --lock and --status at a time.");
    if (parser_.isSet(lock_))
        return lockFromArguments();
    if (!parser_.positionalArguments().isEmpty())
        return mistake("Unexpected argument '" + parser_.positionalArguments().first() + "'.");
    for (const QCommandLineOption* option : {&interval_, &button_, &hold_, &count_, &seconds_, &jitter_})
        if (parser_.isSet(*option) && !parser_.isSet(start_))
            return mistake("--" + option->names().constLast() + " goes with --start.");
    if (parser_.isSet(start_))
        return startFromOptions();
    if (parser_.isSet(stop_))
        return command(CommandLine::Stop);
    if (parser_.isSet(status_))
        return command(CommandLine::Status);
    return command(CommandLine::PlainStart);
}

// The choices are checked here as the running copy checks them, so that a mistake is named
// before anything is sent; the interval is the running copy's to check, against its box.
CommandLine CommandLineParser::startFromOptions() const
{
    CommandLine line = command(CommandLine::Start, parser_.value(interval_));
    StartOverrides& overrides = line.overrides;
    if (parser_.isSet(button_)) {
        overrides.button = clicktext::buttonFromName(parser_.value(button_));
        if (!overrides.button)
            return mistake("--button takes left, right or middle.");
    }
    overrides.hold = parser_.isSet(hold_);
    struct Limit {
        const QCommandLineOption& option;
        std::int64_t high;
    };
    for (const Limit& limit : {Limit{count_, clicktext::MaxStopAfterClicks}, Limit{seconds_, clicktext::MaxStopAfterSeconds},
                               Limit{jitter_, clicktext::MaxJitterMs}}) {
        if (!parser_.isSet(limit.option))
            continue;
        const auto value = clicktext::wholeNumberIn(parser_.value(limit.option), 0, limit.high);
        if (!value)
            return mistake(QString("--%1 takes a whole number from 0 to %2.").arg(limit.option.names().constLast()).arg(limit.high));
        if (&limit.option == &count_)
            overrides.stopAfterClicks = value;
        else if (&limit.option == &seconds_)
            overrides.stopAfterSeconds = value;
        else
            overrides.jitterMs = int(*value);
    }
    return line;
}

// X and Y are read as the point boxes read them (12.5 is 12, 13.5 is 14).
CommandLine CommandLineParser::lockFromArguments() const
{
    const QStringList point = parser_.positionalArguments();
    if (point.size() != 2)
        return mistake("--lock takes two numbers, X and Y.");
    const auto x = textToInt32(point[0]);
    const auto y = textToInt32(point[1]);
    if (!x || !y)
        return mistake("X and Y of --lock must be numbers (screen pixels).");
    CommandLine line = command(CommandLine::Lock);
    line.x = *x;
    line.y = *y;
    return line;
}

namespace {

// The bus answered with an error: no copy holds the name, or the copy refused.
int reportError(const QDBusError& error)
{
    if (error.type() == QDBusError::ServiceUnknown || error.name() == "org.freedesktop.DBus.Error.NameHasNoOwner") {
        printTo(stderr, "zorvikpelvano: ZorvikPelvano 没有在运行 (no running copy found on the session bus).\n");
        return ExitRefused;
    }
    printTo(stderr, "zorvikpelvano: " + error.message() + "\n");
    return ExitRefused;
}

int waitFor(QDBusPendingReply<> reply)
{
    reply.waitForFinished();
    return reply.isError() ? reportError(reply.error()) : 0;
}

int printStatus(QDBusConnection bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(remote::ServiceName, remote::ObjectPath,
                                                       "org.freedesktop.DBus.Properties", "GetAll");
    call << remote::InterfaceName;
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reportError(QDBusError(reply));
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    QString text;
    for (const char* name : {"Clicking", "Locked", "Interval", "ClickCount", "Button", "Kind", "PressMs", "Jitter",
                             "StopAfterClicks", "StopAfterSeconds", "RoundOn", "PointCount"}) {
        if (!properties.contains(name))
            continue;  // a running copy from before the choices existed
        const QVariant value = properties.value(name);
        text += QString("%1: %2\n").arg(name, value.typeId() == QMetaType::Bool ? (value.toBool() ? "true" : "false")
                                                                              : value.toString());
    }
    printTo(stdout, text);
    return 0;
}

int actOnRunningCopy(const CommandLine& command)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        printTo(stderr, "zorvikpelvano: 没有 D-Bus 会话总线，无法找到正在运行的程序 "
                        "(no D-Bus session bus to reach the running copy).\n");
        return ExitRefused;
    }
    if (command.action == CommandLine::Status)
        return printStatus(bus);
    RemoteControlProxy proxy(remote::ServiceName, remote::ObjectPath, bus);
    proxy.setTimeout(CallTimeoutMs);
    // Without choices the old method, which every running copy knows.
    if (command.action == CommandLine::Start && command.overrides.empty())
        return waitFor(proxy.StartClicking(command.interval));
    if (command.action == CommandLine::Start)
        return waitFor(proxy.StartClickingWith(command.interval, command.overrides.toBus()));
    if (command.action == CommandLine::Lock)
        return waitFor(proxy.LockToPoint(command.x, command.y));
    return waitFor(proxy.StopClicking());
}

}  // namespace

std::optional<int> runCommandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CommandLineParser parser;
    const CommandLine command = parser.parse(arguments);
    if (command.action == CommandLine::PlainStart)
        return std::nullopt;

    QCoreApplication app(argc, argv);  // for the help text's program name and the bus
    switch (command.action) {
    case CommandLine::Help:
        printTo(stdout, parser.helpText());
        return 0;
    case CommandLine::Version:
        printTo(stdout, QString("zorvikpelvano %1\n").arg(FileVersion));
        return 0;
    case CommandLine::Mistake:
        printTo(stderr, "zorvikpelvano: " + command.mistake + "\nTry 'zorvikpelvano --help'.\n");
        return ExitMistake;
    default:
        return actOnRunningCopy(command);
    }
}
