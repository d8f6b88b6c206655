#include "memory.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The value of a "Name:   1234 kB" line, in bytes.
std::optional<uint64_t> fieldBytes(std::string_view text, std::string_view name)
{
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string_view::npos) {
        const bool lineStart = at == 0 || text[at - 1] == '\n';
        at += name.size();
        if (!lineStart || at >= text.size() || text[at] != ':')
            continue;
        ++at;
        while (at < text.size() && text[at] == ' ')
            ++at;
        uint64_t kib = 0;
        const auto [end, err] = std::from_chars(text.data() + at, text.data() + text.size(), kib);
        if (err != std::errc() || kib > UINT64_MAX / 1024)
            return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MemoryStatus> parseMeminfo(std::string_view text)
{
    const auto total = fieldBytes(text, "MemTotal");
    if (!total)
        return std::nullopt;
    auto available = fieldBytes(text, "MemAvailable");
    if (!available)
        available = fieldBytes(text, "MemFree").value_or(0) + fieldBytes(text, "Buffers").value_or(0) +
                    fieldBytes(text, "Cached").value_or(0);
    return MemoryStatus{*total, std::min(*available, *total)};
}

PhysicalMemory::PhysicalMemory(std::string path) : path_(std::move(path)) {}

PhysicalMemory::~PhysicalMemory()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<MemoryStatus> PhysicalMemory::read()
{
    if (fd_ < 0)
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return std::nullopt;
    char buffer[4096];  // the two lines come first; the rest of the file may be cut off
    const ssize_t got = ::pread(fd_, buffer, sizeof buffer, 0);
    if (got <= 0)
        return std::nullopt;
    return parseMeminfo(std::string_view(buffer, size_t(got)));
}
