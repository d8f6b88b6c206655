#pragma once
// How much of the machine's processors stands idle.

#include <optional>
#include <string>
#include <string_view>

// Reads one kernel file again and again (Linux: /proc/uptime, kept open, so that a look is
// one system call).
class ProcessorLoad {
public:
    explicit ProcessorLoad(std::string path = "/proc/uptime");
    ~ProcessorLoad();
    ProcessorLoad(const ProcessorLoad&) = delete;
    ProcessorLoad& operator=(const ProcessorLoad&) = delete;

    // The idle time of all the processors together since the machine started, in seconds;
    // nothing when the file cannot be read.
    std::optional<double> idleSeconds();

private:
    std::string path_;
    int fd_ = -1;
};

// The uptime text's second figure, the processors' idle time: "20484.86 40236.52".
std::optional<double> parseIdleSeconds(std::string_view text);
