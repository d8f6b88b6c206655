#pragma once
// Hot keys from the desktop portal's global shortcuts (GNOME 48 and later, KDE, Hyprland):
// each combination is one portal session holding one shortcut, bound with the combination
// as its preferred trigger; releasing it closes the session. Binding may show the user a
// dialog, so grab waits for the answer (see PortalRequest) for at most a minute.

#include "hotkeys.h"

#include <QDBusArgument>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <map>
#include <memory>

// A shortcut as the portal's BindShortcuts takes and answers it: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;  // description, preferred_trigger; the answer's trigger_description
};
Q_DECLARE_METATYPE(PortalShortcut)
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Whether the portal's answer to a binding gives the shortcut a trigger: it is listed, and,
// where the portal describes triggers, its description is not empty (the desktop bound it
// to no key, as KDE does when the key is taken).
bool portalBoundShortcut(const QList<PortalShortcut>& answer, const QString& id);

class PortalHotKeys : public QObject, public HotKeyBackend {
    Q_OBJECT
public:
    // Null, with *why set, when the portal offers no global shortcuts.
    static std::unique_ptr<PortalHotKeys> open(QString* why);
    ~PortalHotKeys() override;

    int grab(int virtualKey, int modifiers, Pressed pressed) override;
    void release(int id) override;
    bool hasKey(int virtualKey) const override;

private slots:
    void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options);

private:
    PortalHotKeys();
    struct Grab {
        QString trigger;
        QString session;  // object path
        Pressed pressed;
    };
    QString openSession(QString* why);
    void closeSession(const QString& session);

    std::map<int, Grab> grabs_;
    int nextId_ = 1;
};
