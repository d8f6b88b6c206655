#pragma once
// The click rate on a wlroots desktop: the real program on XWayland in a headless sway,
// clicking a native Wayland window (pressprinter) through its virtual pointer; the gaps come
// from the compositor's timestamps.

#include "driver.h"

#include <functional>
#include <vector>

using ClickRow = std::function<void(const char* who, int intervalMs, const std::vector<e2e::ClickTarget::Event>& events,
                                    double cpuMs, double wallMs)>;

// The processor time a process has used so far, ms.
using CpuMsOf = std::function<double(qint64 pid)>;

// Runs this benchmark again inside a headless sway (scripts/wlsession), which measures there
// with measureOnSway; its rows are printed with the others. Nothing when sway cannot start.
void runOnSway(const char* self, int seconds);
// Inside the sway session: measures each interval and hands each row over.
int measureOnSway(int seconds, const ClickRow& row, const CpuMsOf& cpuMsOf);

inline constexpr const char* onSwayFlag = "--inside-sway";
