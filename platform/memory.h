#pragma once
// The machine's physical memory, in bytes.

#include "kernelfile.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class QObject;

struct MemoryStatus {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;  // what programs can still have without the system swapping
};

// Reads the status again and again from one kernel file (Linux: /proc/meminfo).
class PhysicalMemory {
public:
    explicit PhysicalMemory(std::string path = "/proc/meminfo");

    // Nothing when the file cannot be read or lacks the total.
    std::optional<MemoryStatus> read();

private:
    KernelFile file_;
};

// The meminfo text's "MemTotal" and "MemAvailable" (kB) in bytes; a kernel without
// "MemAvailable" counts free memory, buffers and page cache as available.
std::optional<MemoryStatus> parseMeminfo(std::string_view text);

// Reads the status on a thread of its own at every multiple of the period on the monotonic
// clock (the grid the toolkit's shared timers keep), and hands the receiver's thread a
// reading only when its whole MiB in use or in total differ from the last one handed over:
// a reading that would show nothing new wakes nobody but this thread.
class MemoryWatch {
public:
    using Reading = std::function<void(const MemoryStatus&)>;

    // Starts reading at once; the first reading is always handed over.
    MemoryWatch(std::string path, std::chrono::milliseconds period, QObject* receiver, Reading reading);
    // Returns when the thread has ended; nothing is handed over afterwards.
    ~MemoryWatch();
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

private:
    void run(std::string path, std::chrono::milliseconds period);
    bool shows(const MemoryStatus& status);

    QObject* receiver_;
    Reading reading_;
    std::optional<MemoryStatus> handedOver_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::thread thread_;
};
