#pragma once
// A hot-key backend that records grabs instead of asking the desktop, for in-process tests.
// It refuses what `taken` holds, as the desktop refuses another program's combination.

#include "hotkeys.h"

#include <map>
#include <set>
#include <utility>

struct RecordingHotKeys : HotKeyBackend {
    using Combination = std::pair<int, int>;  // virtual key, modifiers
    std::set<Combination> taken;
    std::set<int> missing;  // virtual keys no key of the keyboard gives
    std::map<int, std::pair<Combination, Pressed>> grabs;
    int calls = 0;
    int nextId = 1;
    bool everyWindow = true;  // false: as X11 grabs under a Wayland desktop

    int grab(int virtualKey, int modifiers, Pressed pressed) override
    {
        ++calls;
        const Combination c{virtualKey, modifiers};
        if (taken.count(c))
            return 0;
        grabs[nextId] = {c, std::move(pressed)};
        return nextId++;
    }
    void release(int id) override
    {
        ++calls;
        grabs.erase(id);
    }
    bool reachesEveryWindow() const override { return everyWindow; }
    bool hasKey(int virtualKey) const override { return virtualKey != 0 && !missing.count(virtualKey); }
    void press(Combination c)
    {
        for (auto& [id, grab] : grabs)
            if (grab.first == c)
                grab.second();
    }
};
