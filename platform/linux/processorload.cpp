#include "processorload.h"

#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

std::optional<double> parseIdleSeconds(std::string_view text)
{
    const size_t space = text.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    double idle = 0;
    const char* end = text.data() + text.size();
    const auto [after, err] =
        std::from_chars(text.data() + space + 1, end, idle, std::chars_format::fixed);
    if (err != std::errc() || !std::isfinite(idle) || idle < 0 || (after != end && *after != '\n'))
        return std::nullopt;
    return idle;
}

ProcessorLoad::ProcessorLoad(std::string path) : path_(std::move(path)) {}

ProcessorLoad::~ProcessorLoad()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<double> ProcessorLoad::idleSeconds()
{
    if (fd_ < 0)
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return std::nullopt;
    char buffer[128];  // the line is far shorter; a longer one is cut and refused
    const ssize_t got = ::pread(fd_, buffer, sizeof buffer, 0);
    if (got <= 0)
        return std::nullopt;
    return parseIdleSeconds(std::string_view(buffer, size_t(got)));
}
