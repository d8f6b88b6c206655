#include "swaybindings.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// A US keyboard's keysym name for each virtual-key code outside the letter, digit and
// function-key runs.
struct KeyRow {
    int virtualKey;
    const char* name;
};
constexpr KeyRow keyNames[] = {
    {0x08, "BackSpace"}, {0x09, "Tab"}, {0x0C, "KP_Begin"}, {0x0D, "Return"}, {0x10, "Shift_L"},
    {0x11, "Control_L"}, {0x12, "Alt_L"}, {0x13, "Pause"}, {0x14, "Caps_Lock"}, {0x1B, "Escape"},
    {0x20, "space"}, {0x21, "Prior"}, {0x22, "Next"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left"},
    {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"}, {0x2C, "Print"}, {0x2D, "Insert"}, {0x2E, "Delete"},
    {0x2F, "Help"}, {0x5B, "Super_L"}, {0x5C, "Super_R"}, {0x5D, "Menu"},
    {0x60, "KP_0"}, {0x61, "KP_1"}, {0x62, "KP_2"}, {0x63, "KP_3"}, {0x64, "KP_4"}, {0x65, "KP_5"},
    {0x66, "KP_6"}, {0x67, "KP_7"}, {0x68, "KP_8"}, {0x69, "KP_9"}, {0x6A, "KP_Multiply"},
    {0x6B, "KP_Add"}, {0x6C, "KP_Separator"}, {0x6D, "KP_Subtract"}, {0x6E, "KP_Decimal"},
    {0x6F, "KP_Divide"}, {0x90, "Num_Lock"}, {0x91, "Scroll_Lock"},
    {0xBA, "semicolon"}, {0xBB, "equal"}, {0xBC, "comma"}, {0xBD, "minus"}, {0xBE, "period"},
    {0xBF, "slash"}, {0xC0, "grave"}, {0xDB, "bracketleft"}, {0xDC, "backslash"},
    {0xDD, "bracketright"}, {0xDE, "apostrophe"},
};

std::optional<QString> keyName(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9')
        return QString(QChar(vk));
    if (vk >= 0x70 && vk <= 0x87)
        return QStringLiteral("F%1").arg(vk - 0x70 + 1);
    const auto row = std::find_if(std::begin(keyNames), std::end(keyNames),
                                  [vk](const KeyRow& r) { return r.virtualKey == vk; });
    if (row == std::end(keyNames))
        return std::nullopt;
    return QString::fromLatin1(row->name);
}

// sway takes several names for one modifier.
QString modifierName(const QString& part)
{
    static const QMap<QString, QString> aliases = {
        {"mod1", "Mod1"}, {"alt", "Mod1"}, {"ctrl", "Ctrl"}, {"control", "Ctrl"}, {"shift", "Shift"},
        {"mod4", "Mod4"}, {"super", "Mod4"}, {"mod2", "Mod2"}, {"mod3", "Mod3"}, {"mod5", "Mod5"},
        {"lock", "Lock"},
    };
    return aliases.value(part.toLower());
}

}  // namespace

std::optional<QString> swayCombination(int virtualKey, int modifiers)
{
    const auto key = keyName(virtualKey);
    if (!key)
        return std::nullopt;
    QStringList parts;
    if (modifiers & 1)
        parts << "Mod1";
    if (modifiers & 2)
        parts << "Ctrl";
    if (modifiers & 4)
        parts << "Shift";
    if (modifiers & 8)
        parts << "Mod4";
    parts << *key;
    return parts.join('+');
}

QString normalCombination(const QString& combination)
{
    QStringList modifiers;
    QString key;
    for (const QString& part : combination.split('+', Qt::SkipEmptyParts)) {
        const QString modifier = modifierName(part);
        if (modifier.isEmpty())
            key = part.toLower();  // the last part that is no modifier is the key
        else
            modifiers << modifier;
    }
    modifiers.sort();
    modifiers.removeDuplicates();
    modifiers << key;
    return modifiers.join('+');
}

std::set<QString> combinationsBoundIn(const QString& configText)
{
    std::set<QString> bound;
    QMap<QString, QString> variables;
    const QRegularExpression spaces("\\s+");
    int depth = 0;  // inside a mode block (or another block) when above 0
    bool inBindBlock = false;
    for (QString line : configText.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QStringList words = line.split(spaces, Qt::SkipEmptyParts);
        if (words[0] == "set" && words.size() >= 3 && words[1].startsWith('$')) {
            variables[words[1]] = words.mid(2).join(' ');
            continue;
        }
        // Longer names first, so that $mod does not eat part of $modifier.
        for (auto v = variables.keyValueEnd(); v != variables.keyValueBegin();) {
            --v;
            line.replace((*v).first, (*v).second);
        }
        words = line.split(spaces, Qt::SkipEmptyParts);
        if (inBindBlock) {
            if (words[0] == "}")
                inBindBlock = false;
            else if (depth == 0)
                bound.insert(normalCombination(words[0]));
            continue;
        }
        if (words[0] == "bindsym" && depth == 0) {
            const auto combo = std::find_if(words.begin() + 1, words.end(), [](const QString& w) { return !w.startsWith("--"); });
            if (combo != words.end() && *combo == "{")
                inBindBlock = true;
            else if (combo != words.end())
                bound.insert(normalCombination(*combo));
            continue;
        }
        depth += int(line.count('{')) - int(line.count('}'));
        depth = std::max(depth, 0);
    }
    return bound;
}
