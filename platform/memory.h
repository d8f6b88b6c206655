#pragma once
// The machine's physical memory, in bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct MemoryStatus {
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;  // what programs can still have without the system swapping
};

// Reads the status again and again from one kernel file (Linux: /proc/meminfo, kept open,
// so that a read is one system call).
class PhysicalMemory {
public:
    explicit PhysicalMemory(std::string path = "/proc/meminfo");
    ~PhysicalMemory();
    PhysicalMemory(const PhysicalMemory&) = delete;
    PhysicalMemory& operator=(const PhysicalMemory&) = delete;

    // Nothing when the file cannot be read or lacks the total.
    std::optional<MemoryStatus> read();

private:
    std::string path_;
    int fd_ = -1;
};

// The meminfo text's "MemTotal" and "MemAvailable" (kB) in bytes; a kernel without
// "MemAvailable" counts free memory, buffers and page cache as available.
std::optional<MemoryStatus> parseMeminfo(std::string_view text);
