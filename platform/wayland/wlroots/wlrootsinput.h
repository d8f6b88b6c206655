#pragma once

#include "input.h"

#include <QObject>

#include <memory>

class QSocketNotifier;
class VirtualPointer;

// Input on a wlroots compositor through a virtual pointer. No protocol there tells a client
// where the cursor is, so its place stays unknown. Lives on the interface thread, which also
// reads the compositor's events as they come.
class WlrootsInput : public QObject, public InputBackend {
public:
    // Takes a pointer that is open.
    explicit WlrootsInput(std::unique_ptr<VirtualPointer> pointer);
    ~WlrootsInput() override;

    void press(MouseButton button, bool down) override;
    void click(MouseButton button) override;
    void setCursorPos(ScreenPoint p) override;
    ScreenPoint cursorPos() override { return {}; }
    std::optional<ScreenPoint> knownCursorPos() override { return std::nullopt; }
    void renew() override;
    int mouseButtonCount() override;
    int screenWidth() override;
    int screenHeight() override;

private:
    void watch();
    void readEvents();
    void lose();

    std::unique_ptr<VirtualPointer> pointer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool lossReported_ = false;
};
