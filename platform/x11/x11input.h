#pragma once

#include "input.h"

#include <string>

// Synthetic input through XTest on connections of its own, so clicks do not wait behind the
// toolkit's drawing traffic: one for the interface thread (cursor reads, the lock's moves),
// one for the presses and the moves before them, which a clicking thread may make.
class X11Input : public InputBackend {
public:
    // Opens the display named (empty: $DISPLAY). Throws std::runtime_error on failure.
    // Without the XTEST extension it still reads the cursor and the buttons, but makes no
    // clicks (and says so on standard error).
    explicit X11Input(const std::string& displayName = {});
    ~X11Input() override;

    void press(MouseButton button, bool down) override;
    void click(MouseButton button) override;
    void movePointer(ScreenPoint p) override;
    bool pressesFromAnyThread() const override;
    bool beginAhead() override;
    void waitUntil(std::chrono::steady_clock::time_point moment) override;
    void sendAhead() override;
    void setCursorPos(ScreenPoint p) override;
    ScreenPoint cursorPos() override;
    ScreenPoint recentCursorPos() override;
    std::unique_ptr<PointerMoves> watchPointerMoves() override;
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
