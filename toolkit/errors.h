#pragma once
// A toolkit run-time error with its number (382: a design-time-only property written at
// run time; 380: an invalid property value). Controls throw it from property writes; the
// handlers that call them catch it, as the continue-on-error handlers do.

#include <QString>
#include <stdexcept>

class ToolkitError : public std::runtime_error {
public:
    ToolkitError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};
