#pragma once
// Hot keys from KDE's shortcut service (kglobalaccel, inside KWin on a Plasma Wayland
// session), over its D-Bus API: each combination is an action of the program's component,
// set without loading what a former run stored, so the service answers at once and shows
// no dialog. A combination the service keeps for another action is refused.

#include "hotkeys.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class KGlobalAccelHotKeys : public QObject, public HotKeyBackend {
    Q_OBJECT
public:
    // Null, with *why set, when the session bus has no kglobalaccel.
    static std::unique_ptr<KGlobalAccelHotKeys> open(QString* why);
    ~KGlobalAccelHotKeys() override;

    int grab(int virtualKey, int modifiers, Pressed pressed) override;
    void release(int id) override;
    bool hasKey(int virtualKey) const override;

private slots:
    void onShortcutPressed(const QString& component, const QString& action, qlonglong timestamp);

private:
    KGlobalAccelHotKeys();
    struct Grab {
        int combination;  // Qt key | modifiers
        Pressed pressed;
    };
    void releaseAll();

    std::map<int, Grab> grabs_;
    int nextId_ = 1;
};
