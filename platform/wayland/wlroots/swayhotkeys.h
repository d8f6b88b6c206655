#pragma once

#include "hotkeys.h"
#include "swayipc.h"

#include <QString>

#include <map>
#include <set>
#include <memory>

// Hot keys on sway through its IPC: each grab is a binding of sway's own that runs a no-op
// tagged with this program and the grab; sway tells every run of a binding to subscribers.
// Sway names no other program's bindings made at run time, so only its configuration and this
// program's own grabs count as taken.
class SwayHotKeys : public HotKeyBackend {
public:
    // Null, with *why set, when sway's socket does not answer.
    static std::unique_ptr<SwayHotKeys> open(const QString& socketPath, QString* why);
    ~SwayHotKeys() override;

    int grab(int virtualKey, int modifiers, Pressed pressed) override;
    void release(int id) override;
    bool hasKey(int virtualKey) const override;

private:
    SwayHotKeys() = default;
    struct Grab {
        QString combination;
        Pressed pressed;
        bool bound;  // false once a reloaded configuration binds the combination itself
    };
    void unbind(const Grab& grab);
    QString tagOf(int id) const;
    bool run(const QString& command);
    bool taken(const QString& combination);
    std::set<QString> configurationBinds();
    void bindAgain();
    QString bindCommand(const QString& combination, int id) const;
    void handleEvent(quint32 type, const QJsonDocument& payload);

    SwayIpc commands_;
    SwayIpc events_;
    std::map<int, Grab> grabs_;
    int nextId_ = 1;
};
