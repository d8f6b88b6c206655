#pragma once
// Window base: caption, a fixed single border without minimise and maximise buttons,
// client size and place in twips, and the load / show / hide / unload life cycle.
// Load runs the load handler once; Show loads first; Hide keeps the window loaded with
// its timers running; Unload runs the unload handler, then its user controls' terminate
// steps, and destroys the window.

#include <QPointer>
#include <QWidget>
#include <functional>

constexpr int TwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / TwipsPerPixel; }

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    void Load();
    void Show();
    void Hide() { hide(); }
    // Returns false when the unload handler cancelled.
    bool Unload();
    bool isFormLoaded() const { return loaded_; }

    void setCaption(const QString& caption) { setWindowTitle(caption); }
    // The window's icon from one of the program's own pictures (see pictures.h).
    void setIconPng(const QString& path);
    void setClientSizeTwips(int width, int height);
    void setPlaceTwips(int left, int top);
    // Places a child control at its twips rectangle.
    static void placeTwips(QWidget* control, int left, int top, int width, int height);
    // Names a control as the window's code knows it and puts it at its twips place.
    template <class W>
    static W* placed(const char* name, W* control, int left, int top, int width, int height)
    {
        control->setObjectName(name);
        placeTwips(control, left, top, width, height);
        return control;
    }

    // Called once the window has unloaded (the one-instance slot forgets it then).
    void setUnloadedCallback(std::function<void()> cb) { unloaded_ = std::move(cb); }

    // Whether the user can see the window now: shown, not minimised, on the screen (the
    // window system has it exposed) and not wholly covered by other windows. Work that only
    // draws stops while it is not; seenChanged() tells each change.
    bool isSeen() const { return seen_; }
    // What the window system tells of other windows covering all of this one.
    void setCovered(bool covered);

signals:
    void seenChanged(bool seen);

protected:
    virtual void Form_Load() {}
    // Setting cancel to true keeps the window loaded.
    virtual void Form_Unload(bool& /*cancel*/) {}

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void followSight();
    void watchExposure();

    bool seen_ = false;
    bool covered_ = false;
    QPointer<QObject> exposureWatch_;  // lives with the native window
    bool loaded_ = false;
    bool unloading_ = false;
    std::function<void()> unloaded_;
};

// The one instance of a window class: touching it loads it (hidden); after it unloads,
// the next touch makes a new one.
template <class F>
class FormInstance {
public:
    static F& get()
    {
        if (!current_) {
            current_ = new F;
            current_->setUnloadedCallback([] { current_ = nullptr; });
            current_->Load();
        }
        return *current_;
    }
    static F* ifLoaded() { return current_; }

private:
    static inline F* current_ = nullptr;
};
