#include "processorload.h"

#include <charconv>
#include <cmath>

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

std::optional<double> ProcessorLoad::idleSeconds()
{
    char buffer[128];  // the line is far shorter; a longer one is cut and refused
    const std::optional<std::string_view> text = file_.read(buffer, sizeof buffer);
    return text ? parseIdleSeconds(*text) : std::nullopt;
}
