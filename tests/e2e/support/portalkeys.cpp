// Presses keys as a real keyboard of the Wayland desktop would, through the desktop portal's
// remote desktop (its keyboard reaches the compositor's own shortcut handling, which the X
// test extension's keys on XWayland do not). Opens one session, prints "ready", then reads
// lines from standard input:
//   press CODE...    presses the evdev key codes in order and releases them in reverse
// and answers each with "done" (or "failed"). Exits at the end of its input.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
constexpr uint keyboardDevice = 1;

// Waits for the Response of one portal request.
class Request : public QObject {
    Q_OBJECT
public:
    explicit Request(const QString& token)
    {
        // The portal names the request after our bus name and the token; listen before asking.
        const QString sender = QDBusConnection::sessionBus().baseService().mid(1).replace('.', '_');
        path_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        QDBusConnection::sessionBus().connect(portal, path_, QStringLiteral("org.freedesktop.portal.Request"),
                                              QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    }
    // The results, or nothing when the portal refused or did not answer within 10 s.
    std::optional<QVariantMap> wait()
    {
        QTimer::singleShot(10000, &loop_, &QEventLoop::quit);
        if (!answered_)
            loop_.exec();
        return answered_ && code_ == 0 ? std::optional(results_) : std::nullopt;
    }

private slots:
    void onResponse(uint code, const QVariantMap& results)
    {
        answered_ = true;
        code_ = code;
        results_ = results;
        loop_.quit();
    }

private:
    QString path_;
    QEventLoop loop_;
    bool answered_ = false;
    uint code_ = 2;
    QVariantMap results_;
};

QDBusMessage callPortal(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(portal, desktopPath, remoteDesktop, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

// Runs one portal request to its response.
std::optional<QVariantMap> ask(const QString& method, QVariantList arguments, const QString& token)
{
    Request request(token);
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    const QDBusMessage reply = callPortal(method, arguments);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "portalkeys: %s: %s\n", qPrintable(method), qPrintable(reply.errorMessage()));
        return std::nullopt;
    }
    return request.wait();
}

std::optional<QDBusObjectPath> openKeyboardSession()
{
    const auto created = ask(QStringLiteral("CreateSession"),
                             {QVariantMap{{QStringLiteral("session_handle_token"), QStringLiteral("keys")}}},
                             QStringLiteral("create"));
    if (!created)
        return std::nullopt;
    const QDBusObjectPath session(created->value(QStringLiteral("session_handle")).toString());
    if (!ask(QStringLiteral("SelectDevices"), {QVariant::fromValue(session), QVariantMap{{QStringLiteral("types"), keyboardDevice}}},
             QStringLiteral("select")))
        return std::nullopt;
    if (!ask(QStringLiteral("Start"), {QVariant::fromValue(session), QString(), QVariantMap{}}, QStringLiteral("start")))
        return std::nullopt;
    return session;
}

bool sendKey(const QDBusObjectPath& session, int code, bool pressed)
{
    const QDBusMessage reply = callPortal(QStringLiteral("NotifyKeyboardKeycode"),
                                          {QVariant::fromValue(session), QVariantMap{}, code, uint(pressed ? 1 : 0)});
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto session = openKeyboardSession();
    if (!session) {
        std::printf("failed\n");
        return 1;
    }
    // The compositor takes a new device's first events only once it has announced it.
    QThread::msleep(300);
    std::printf("ready\n");
    std::fflush(stdout);
    QTextStream input(stdin);
    QString line;
    while (input.readLineInto(&line)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        bool ok = words.value(0) == QLatin1String("press") && words.size() > 1;
        for (int i = 1; ok && i < words.size(); ++i)
            ok = sendKey(*session, words[i].toInt(), true);
        for (int i = words.size() - 1; ok && i >= 1; --i)
            ok = sendKey(*session, words[i].toInt(), false);
        std::printf(ok ? "done\n" : "failed\n");
        std::fflush(stdout);
    }
    return 0;
}

#include "portalkeys.moc"
