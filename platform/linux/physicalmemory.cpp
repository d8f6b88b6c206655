#include "memory.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <charconv>
#include <pthread.h>
#include <utility>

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

PhysicalMemory::PhysicalMemory(std::string path) : file_(std::move(path)) {}

std::optional<MemoryStatus> PhysicalMemory::read()
{
    char buffer[4096];  // the two lines come first; the rest of the file may be cut off
    const std::optional<std::string_view> text = file_.read(buffer, sizeof buffer);
    return text ? parseMeminfo(*text) : std::nullopt;
}

MemoryWatch::MemoryWatch(std::string path, std::chrono::milliseconds period, QObject* receiver, Reading reading)
    : receiver_(receiver), reading_(std::move(reading))
{
    thread_ = std::thread(&MemoryWatch::run, this, std::move(path), std::max(period, std::chrono::milliseconds(1)));
}

MemoryWatch::~MemoryWatch()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_one();
    thread_.join();
}

void MemoryWatch::run(std::string path, std::chrono::milliseconds period)
{
    pthread_setname_np(pthread_self(), "memory");
    PhysicalMemory memory(std::move(path));
    auto due = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (const auto status = memory.read(); status && shows(*status)) {
            // Queued to the receiver's thread; a receiver gone by then takes nothing.
            QMetaObject::invokeMethod(receiver_, [reading = reading_, s = *status] { reading(s); },
                                      Qt::QueuedConnection);
        }
        const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
        due = std::chrono::steady_clock::time_point((sinceEpoch / period + 1) * period);
        stopped_.wait_until(lock, due, [this] { return stopping_; });
    }
}

// The bar counts whole MiB: a reading that leaves both figures as they are shows nothing new.
bool MemoryWatch::shows(const MemoryStatus& status)
{
    const auto mib = [](const MemoryStatus& s) { return std::pair(s.totalPhys >> 20, (s.totalPhys - s.availPhys) >> 20); };
    if (handedOver_ && mib(*handedOver_) == mib(status))
        return false;
    handedOver_ = status;
    return true;
}
