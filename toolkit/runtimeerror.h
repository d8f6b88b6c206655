#pragma once
// Errors a control raises to the code that called it, numbered as the toolkit numbers them.
// Only a caller that breaks a control's rules gets one; handlers never let one through.

#include <stdexcept>

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const char* description) : std::runtime_error(description), number_(number) {}
    int Number() const { return number_; }

private:
    int number_;
};

// A property that only the form designer may set, written while the program runs.
constexpr int ErrSetNotSupportedAtRunTime = 382;

[[noreturn]] inline void raiseSetNotSupportedAtRunTime()
{
    throw RuntimeError(ErrSetNotSupportedAtRunTime, "'Set' not supported at run time");
}
