#pragma once
// The X server's system counters (SYNC extension), as its ListSystemCounters reply lists them:
// each entry is a counter (4 bytes), a resolution (8), a name length (2) and the name, padded
// to a multiple of 4 bytes. The reply comes from the server: every length is checked against
// the bytes that came. (libxcb's own iterator over these entries steps wrongly.)

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

std::optional<uint32_t> findSystemCounter(std::span<const unsigned char> entries, uint32_t count,
                                          std::string_view name);
