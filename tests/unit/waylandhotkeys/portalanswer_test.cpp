#include "portalhotkeys.h"

#include <QDBusMetaType>
#include <gtest/gtest.h>

#include <optional>

namespace {

PortalShortcut shortcut(const QString& id, std::optional<QString> description)
{
    PortalShortcut s{id, {}};
    if (description)
        s.properties.insert("trigger_description", *description);
    return s;
}

// The portal's answer to a binding, as granted or refused.
TEST(PortalAnswer, AShortcutIsBoundOnlyWhenTheAnswerGivesItATrigger)
{
    struct Case {
        const char* what;
        QList<PortalShortcut> answer;
        bool bound;
    };
    const Case cases[] = {
        {"listed with its trigger", {shortcut("hotkey", "Ctrl+F5")}, true},
        {"listed by a portal that describes no triggers", {shortcut("hotkey", std::nullopt)}, true},
        {"listed without a key (taken elsewhere)", {shortcut("hotkey", "")}, false},
        {"listed with a blank description", {shortcut("hotkey", "  ")}, false},
        {"only another shortcut listed", {shortcut("other", "Ctrl+F5")}, false},
        {"nothing listed", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portalBoundShortcut(c.answer, "hotkey"), c.bound) << c.what;
}

TEST(PortalAnswer, ShortcutsTravelAsThePortalsSignature)
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    QDBusArgument argument;
    argument << QList<PortalShortcut>{shortcut("hotkey", "Ctrl+F5")};
    EXPECT_EQ(argument.currentSignature().toStdString(), "a(sa{sv})");
}

}  // namespace
