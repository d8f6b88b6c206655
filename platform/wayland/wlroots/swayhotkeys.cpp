#include "swayhotkeys.h"

#include "../factories.h"
#include "swaybindings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

std::unique_ptr<SwayHotKeys> SwayHotKeys::open(const QString& socketPath, QString* why)
{
    std::unique_ptr<SwayHotKeys> keys(new SwayHotKeys);
    if (!keys->commands_.open(socketPath) || !keys->events_.open(socketPath)) {
        *why = QStringLiteral("sway: nothing answers on %1").arg(socketPath);
        return nullptr;
    }
    // A reload of sway's configuration drops the bindings made at run time; it shows as a
    // workspace event.
    const auto subscribed = keys->events_.request(SwayIpc::Subscribe, R"(["binding", "workspace"])");
    if (!subscribed || !subscribed->object().value("success").toBool()) {
        *why = QStringLiteral("sway did not take a subscription to its bindings");
        return nullptr;
    }
    SwayHotKeys* raw = keys.get();
    keys->events_.onEvent([raw](quint32 type, const QJsonDocument& payload) { raw->handleEvent(type, payload); });
    return keys;
}

SwayHotKeys::~SwayHotKeys()
{
    for (const auto& [id, grab] : grabs_)
        unbind(grab);
}

// Only a binding that is ours: one the configuration took back stays the user's.
void SwayHotKeys::unbind(const Grab& grab)
{
    if (grab.bound)
        run("unbindsym " + grab.combination);
}

// Unique to this copy of the program and this grab.
QString SwayHotKeys::tagOf(int id) const
{
    return QStringLiteral("zorvikpelvano-%1-%2").arg(QCoreApplication::applicationPid()).arg(id);
}

bool SwayHotKeys::run(const QString& command)
{
    const auto answer = commands_.request(SwayIpc::RunCommand, command.toUtf8());
    return answer && answer->array().size() == 1 && answer->array().first().toObject().value("success").toBool();
}

// Sway would let a new binding replace the one there: ours and the configuration's count.
bool SwayHotKeys::taken(const QString& combination)
{
    const QString normal = normalCombination(combination);
    for (const auto& [id, grab] : grabs_)
        if (normalCombination(grab.combination) == normal)
            return true;
    return configurationBinds().count(normal);
}

std::set<QString> SwayHotKeys::configurationBinds()
{
    const auto config = commands_.request(SwayIpc::GetConfig, {});
    return config ? combinationsBoundIn(config->object().value("config").toString()) : std::set<QString>{};
}

// After a reload, each grab is bound again, unless the configuration now binds its
// combination itself: that one stays the user's, and the grab no longer fires.
void SwayHotKeys::bindAgain()
{
    const std::set<QString> configured = configurationBinds();
    for (auto& [id, grab] : grabs_)
        grab.bound = !configured.count(normalCombination(grab.combination)) && run(bindCommand(grab.combination, id));
}

QString SwayHotKeys::bindCommand(const QString& combination, int id) const
{
    return QStringLiteral("bindsym --no-warn %1 nop %2").arg(combination, tagOf(id));
}

int SwayHotKeys::grab(int virtualKey, int modifiers, Pressed pressed)
{
    const auto combination = swayCombination(virtualKey, modifiers);
    if (!combination || taken(*combination))
        return 0;
    const int id = nextId_;
    if (!run(bindCommand(*combination, id)))
        return 0;
    ++nextId_;
    grabs_[id] = {*combination, std::move(pressed), true};
    return id;
}

void SwayHotKeys::release(int id)
{
    const auto grab = grabs_.find(id);
    if (grab == grabs_.end())
        return;
    unbind(grab->second);
    grabs_.erase(grab);
}

void SwayHotKeys::handleEvent(quint32 type, const QJsonDocument& payload)
{
    if (type == SwayIpc::WorkspaceEvent && payload.object().value("change").toString() == "reload")
        bindAgain();
    if (type != SwayIpc::BindingEvent)
        return;
    const QString command = payload.object().value("binding").toObject().value("command").toString();
    for (const auto& [id, grab] : grabs_) {
        if (command == "nop " + tagOf(id)) {
            const Pressed pressed = grab.pressed;  // the handler may release this grab
            pressed();
            return;
        }
    }
}

std::unique_ptr<HotKeyBackend> openSwayHotKeys(QString* why)
{
    const QString socket = qEnvironmentVariable("SWAYSOCK");
    if (socket.isEmpty()) {
        *why = QStringLiteral("sway: not in a sway session (SWAYSOCK is not set)");
        return nullptr;
    }
    return SwayHotKeys::open(socket, why);
}

// A code sway has no keysym name for is missing, not taken.
bool SwayHotKeys::hasKey(int virtualKey) const
{
    return swayCombination(virtualKey, 0).has_value();
}
