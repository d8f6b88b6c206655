#pragma once
// How much of the machine's processors stands idle.

#include "kernelfile.h"

#include <optional>
#include <string>
#include <string_view>

// Reads one kernel file again and again (Linux: /proc/uptime).
class ProcessorLoad {
public:
    explicit ProcessorLoad(std::string path = "/proc/uptime") : file_(std::move(path)) {}

    // The idle time of all the processors together since the machine started, in seconds;
    // nothing when the file cannot be read.
    std::optional<double> idleSeconds();

private:
    KernelFile file_;
};

// The uptime text's second figure, the processors' idle time: "20484.86 40236.52".
std::optional<double> parseIdleSeconds(std::string_view text);
