#include "portalhotkeys.h"

#include "keytrigger.h"
#include "portalrequest.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The program's application id, as its desktop file is named.
const QString applicationId = QStringLiteral("io.github.zorvikpelvano.ZorvikPelvano");
const QString shortcutId = QStringLiteral("hotkey");

constexpr int sessionTimeoutMs = 10000;
// Binding may ask the user in a dialog.
constexpr int bindTimeoutMs = 60000;

QDBusMessage callPortal(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, sessionTimeoutMs);
}

bool portalOffersShortcuts()
{
    const QDBusMessage reply = callPortal(desktopPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                          {shortcutsInterface, QStringLiteral("version")});
    return reply.type() == QDBusMessage::ReplyMessage
        && reply.arguments().value(0).value<QDBusVariant>().variant().toUInt() >= 1;
}

// A program that is no Flatpak tells newer portals its id itself; older ones take it from
// the program's systemd scope, and have no such call.
void registerApplicationId()
{
    QDBusMessage message = QDBusMessage::createMethodCall(portalService, desktopPath,
                                                          QStringLiteral("org.freedesktop.host.portal.Registry"),
                                                          QStringLiteral("Register"));
    message.setArguments({applicationId, QVariantMap{}});
    QDBusConnection::sessionBus().call(message, QDBus::Block, sessionTimeoutMs);
}

QString uniqueToken(const char* what)
{
    static int serial = 0;
    return QStringLiteral("zorvikpelvano_%1_%2").arg(QLatin1String(what)).arg(++serial);
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

bool portalBoundShortcut(const QList<PortalShortcut>& answer, const QString& id)
{
    return std::any_of(answer.begin(), answer.end(), [&id](const PortalShortcut& s) {
        const auto description = s.properties.find(QStringLiteral("trigger_description"));
        return s.id == id && (description == s.properties.end() || !description->toString().trimmed().isEmpty());
    });
}

std::unique_ptr<PortalHotKeys> PortalHotKeys::open(QString* why)
{
    if (!QDBusConnection::sessionBus().isConnected() || !portalOffersShortcuts()) {
        *why = QStringLiteral("the desktop portal offers no global shortcuts");
        return nullptr;
    }
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    registerApplicationId();
    return std::unique_ptr<PortalHotKeys>(new PortalHotKeys);
}

PortalHotKeys::PortalHotKeys()
{
    QDBusConnection::sessionBus().connect(portalService, desktopPath, shortcutsInterface, QStringLiteral("Activated"), this,
                                          SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalHotKeys::~PortalHotKeys()
{
    if (!QCoreApplication::instance())
        return;
    for (const auto& [id, grab] : grabs_)
        closeSession(grab.session);
}

int PortalHotKeys::grab(int virtualKey, int modifiers, Pressed pressed)
{
    const QString trigger = portalTriggerOf(virtualKey, modifiers);
    const bool ours = std::any_of(grabs_.begin(), grabs_.end(), [&trigger](const auto& g) { return g.second.trigger == trigger; });
    if (trigger.isEmpty() || ours)
        return 0;
    QString why;
    const QString session = openSession(&why);
    if (session.isEmpty()) {
        std::fprintf(stderr, "zorvikpelvano: the portal did not open a shortcut session: %s\n", qPrintable(why));
        return 0;
    }
    const QList<PortalShortcut> shortcuts{{shortcutId, {{QStringLiteral("description"), QStringLiteral("ZorvikPelvano %1").arg(trigger)},
                                                        {QStringLiteral("preferred_trigger"), trigger}}}};
    PortalRequest bind(uniqueToken("bind"));
    const auto bound = bind.call(shortcutsInterface, QStringLiteral("BindShortcuts"),
                                 {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString(), QVariantMap{}},
                                 bindTimeoutMs, &why);
    const auto answer = bound ? qdbus_cast<QList<PortalShortcut>>(bound->value(QStringLiteral("shortcuts"))) : QList<PortalShortcut>{};
    if (!portalBoundShortcut(answer, shortcutId)) {
        std::fprintf(stderr, "zorvikpelvano: the desktop bound %s to no key%s%s\n", qPrintable(trigger),
                     why.isEmpty() ? "" : ": ", qPrintable(why));
        closeSession(session);
        return 0;
    }
    const int id = nextId_++;
    grabs_.emplace(id, Grab{trigger, session, std::move(pressed)});
    return id;
}

QString PortalHotKeys::openSession(QString* why)
{
    PortalRequest create(uniqueToken("create"));
    const auto created = create.call(shortcutsInterface, QStringLiteral("CreateSession"),
                                     {QVariantMap{{QStringLiteral("session_handle_token"), uniqueToken("hotkey")}}},
                                     sessionTimeoutMs, why);
    if (!created)
        return {};
    // Portals give the handle as a string (older ones) or as an object path.
    const QVariant handle = created->value(QStringLiteral("session_handle"));
    const QString session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
    if (session.isEmpty())
        *why = QStringLiteral("CreateSession: the answer names no session");
    return session;
}

void PortalHotKeys::closeSession(const QString& session)
{
    callPortal(session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"), {});
}

void PortalHotKeys::release(int id)
{
    const auto it = grabs_.find(id);
    if (it == grabs_.end())
        return;
    closeSession(it->second.session);
    grabs_.erase(it);
}

void PortalHotKeys::onActivated(const QDBusObjectPath& session, const QString& shortcut, qulonglong, const QVariantMap&)
{
    for (const auto& [id, grab] : grabs_) {
        if (grab.session != session.path() || shortcut != shortcutId)
            continue;
        QTimer::singleShot(0, this, [this, id = id] {
            if (const auto it = grabs_.find(id); it != grabs_.end())
                it->second.pressed();
        });
        return;
    }
}

// A code the portal's trigger syntax cannot name is missing, not taken.
bool PortalHotKeys::hasKey(int virtualKey) const
{
    return !portalTriggerOf(virtualKey, 0).isEmpty();
}
