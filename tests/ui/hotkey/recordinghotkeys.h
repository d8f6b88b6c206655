#pragma once
// A hot-key backend that records grabs instead of asking the desktop, for in-process tests.
// It refuses what `taken` holds, as the desktop refuses another program's combination.

#include "hotkeys.h"

#include <map>
#include <set>
#include <thread>
#include <utility>

struct RecordingHotKeys : HotKeyBackend {
    using Combination = std::pair<int, int>;  // virtual key, modifiers
    std::set<Combination> taken;
    std::set<int> missing;  // virtual keys no key of the keyboard gives
    std::map<int, std::pair<Combination, Pressed>> grabs;
    std::map<int, Lost> losers;
    std::map<int, std::pair<AtOnce, Pressed>> atOnce;  // what a press may do on the backend's thread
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
        losers.erase(id);
        atOnce.erase(id);
    }
    void actAtOnce(int id, AtOnce work, Pressed done) override { atOnce[id] = {std::move(work), std::move(done)}; }
    void whenLost(int id, Lost lost) override { losers[id] = std::move(lost); }
    // As a layout switch after which another program holds the combination.
    void lose(Combination c)
    {
        for (auto it = grabs.begin(); it != grabs.end();) {
            if (it->second.first != c) {
                ++it;
                continue;
            }
            Lost lost = std::move(losers[it->first]);
            losers.erase(it->first);
            it = grabs.erase(it);
            if (lost)
                lost();
        }
    }
    bool reachesEveryWindow() const override { return everyWindow; }
    bool hasKey(int virtualKey) const override { return virtualKey != 0 && !missing.count(virtualKey); }
    // A press told on this thread only, as a backend that reads presses here.
    void press(Combination c)
    {
        for (auto& [id, grab] : grabs)
            if (grab.first == c)
                grab.second();
    }
    // A press read on a thread of the backend's own: the work at once there, then done or
    // the press here.
    void pressFromOwnThread(Combination c)
    {
        for (auto& [id, grab] : grabs) {
            if (grab.first != c)
                continue;
            const auto work = atOnce.find(id);
            bool done = false;
            if (work != atOnce.end() && work->second.first)
                std::thread([&] { done = work->second.first(std::chrono::steady_clock::now()); }).join();
            done ? work->second.second() : grab.second();
            return;
        }
    }
};
