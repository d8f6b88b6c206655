#include "keytrigger.h"

#include "eventargs.h"
#include "virtualkeys.h"

#include <Qt>

#include <utility>

int qtCombinationOf(int virtualKey, int modifiers)
{
    // KWin matches the keypad's keys without the keypad modifier (keypad + is Ctrl++).
    int key = qtKeyFromVirtualKey(virtualKey) & ~int(Qt::KeypadModifier);
    if (key == 0)
        return 0;
    // KWin matches a key that Shift turns into another character by that character, Shift
    // left out: Ctrl+Shift+1 is Ctrl+!.
    if (const int shifted = shiftedQtKeyFromVirtualKey(virtualKey); shifted && (modifiers & 4)) {
        key = shifted;
        modifiers &= ~4;
    }
    const Qt::KeyboardModifiers held = (modifiers & 1 ? Qt::AltModifier : Qt::NoModifier)
                                     | (modifiers & 2 ? Qt::ControlModifier : Qt::NoModifier)
                                     | (modifiers & 4 ? Qt::ShiftModifier : Qt::NoModifier)
                                     | (modifiers & 8 ? Qt::MetaModifier : Qt::NoModifier);
    return key | int(held.toInt());
}

QString portalTriggerOf(int virtualKey, int modifiers)
{
    const KeySymbol symbol = keySymbolOf(virtualKey);
    if (!symbol.name)
        return {};
    QString trigger;
    for (const auto& [bit, name] : {std::pair{2, "CTRL+"}, std::pair{1, "ALT+"}, std::pair{4, "SHIFT+"}, std::pair{8, "LOGO+"}})
        if (modifiers & bit)
            trigger += QLatin1String(name);
    return trigger + QLatin1String(symbol.name);
}
