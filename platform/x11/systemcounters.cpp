#include "systemcounters.h"

#include <cstring>

std::optional<uint32_t> findSystemCounter(std::span<const unsigned char> entries, uint32_t count,
                                          std::string_view name)
{
    constexpr size_t head = 14;  // counter, resolution, name length
    size_t at = 0;
    for (uint32_t i = 0; i < count && entries.size() - at >= head; ++i) {
        uint32_t counter;
        uint16_t nameLength;
        std::memcpy(&counter, entries.data() + at, sizeof counter);
        std::memcpy(&nameLength, entries.data() + at + 12, sizeof nameLength);
        if (entries.size() - at - head < nameLength)
            break;
        if (std::string_view(reinterpret_cast<const char*>(entries.data() + at + head), nameLength) == name)
            return counter;
        const size_t entry = (head + nameLength + 3) & ~size_t(3);
        if (entries.size() - at < entry)
            break;
        at += entry;
    }
    return std::nullopt;
}
