#include "inputchoice.h"

#include <QtGlobal>

#include <algorithm>

SessionFacts currentSessionFacts()
{
    SessionFacts facts;
    facts.wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                    qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    facts.forced = qEnvironmentVariable("ZORVIKPELVANO_INPUT");
    return facts;
}

std::optional<InputKind> inputKindNamed(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("x11"))
        return InputKind::X11;
    if (n == QLatin1String("portal"))
        return InputKind::Portal;
    if (n == QLatin1String("wlroots"))
        return InputKind::Wlroots;
    if (n == QLatin1String("mutter"))
        return InputKind::Mutter;
    return std::nullopt;
}

std::vector<InputKind> inputKindsToTry(const SessionFacts& facts, QString* mistake)
{
    std::vector<InputKind> kinds;
    if (facts.wayland)
        kinds = {InputKind::Portal, InputKind::Wlroots};
    if (!facts.forced.isEmpty()) {
        if (const auto forced = inputKindNamed(facts.forced)) {
            std::erase(kinds, *forced);
            kinds.insert(kinds.begin(), *forced);
        } else if (mistake) {
            *mistake = QString("ZORVIKPELVANO_INPUT=%1 is none of x11, portal, wlroots, mutter; ignored").arg(facts.forced);
        }
    }
    if (std::find(kinds.begin(), kinds.end(), InputKind::X11) == kinds.end())
        kinds.push_back(InputKind::X11);
    else
        kinds.erase(std::find(kinds.begin(), kinds.end(), InputKind::X11) + 1, kinds.end());
    return kinds;
}
