#pragma once

#include "input.h"

#include <string>

// Synthetic input through XTest on a connection of its own, so clicks do not wait
// behind the toolkit's drawing traffic.
class X11Input : public InputBackend {
public:
    // Opens the display named (empty: $DISPLAY). Throws std::runtime_error on failure.
    // Without the XTEST extension it still reads the cursor and the buttons, but makes no
    // clicks (and says so on standard error).
    explicit X11Input(const std::string& displayName = {});
    ~X11Input() override;

    void leftClick() override;
    void setCursorPos(ScreenPoint p) override;
    ScreenPoint cursorPos() override;
    ScreenPoint recentCursorPos() override;
    int mouseButtonCount() override;
    int screenWidth() override;
    int screenHeight() override;
    QString limitation() const override { return limitation_; }
    void setLimitation(const QString& text) { limitation_ = text; }

private:
    struct Connection;
    Connection* conn_;
    QString limitation_;
};
