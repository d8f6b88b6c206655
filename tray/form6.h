#pragma once
// The floating box: a small translucent always-on-top tool window that stands in for the
// main window. It shows the cursor position and the click count (the main window writes
// them), the screen resolution and a bar of the physical memory in use, and offers start
// and stop pictures and a right-click menu. Closing or unloading it ends the program.

#include "form.h"
#include "memory.h"

#include <memory>
#include <string>

class Image;
class Label;
class ProgressBar;
class QAction;
class QFrame;
class QMenu;
class Timer;

class Form6 : public Form {
    Q_OBJECT
public:
    explicit Form6(const std::string& meminfoPath = "/proc/meminfo");
    ~Form6() override;

    QFrame* Shape1;
    Label* Label2;
    Label* Label3;
    Label* Label1;
    Image* Image1;
    Image* Image2;
    ProgressBar* ProgressBar1;
    Timer* Timer1;
    QMenu* menu;  // "菜单", used only as a popup
    QAction* main;
    QAction* advanced;  // "高级设置"
    QAction* exit;

    void Timer1_Timer();
    // The menu opens on a right-button release over the background, Label1 or Label2.
    void MouseUp(Qt::MouseButton button);

    // The bar counts memory in MiB: a signed 32-bit Max then reaches 2 PiB.
    static int memoryUnits(uint64_t bytes) { return int(std::min<uint64_t>(bytes >> 20, INT32_MAX)); }

signals:
    // The engine and the main window live elsewhere: the main window answers these.
    void StartClickingRequested();
    void StopClickingRequested();
    void MainWindowRequested();
    void AdvancedSettingsRequested();

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void bindEvents();
    void showScreenResolution();
    void main_Click();
    void watchMemory(bool seen);

    void showMemory(const MemoryStatus& status);

    std::string meminfoPath_;
    std::unique_ptr<PhysicalMemory> memory_;
    unsigned long long coverageWatched_ = 0;  // the native window whose coverage we hear
    std::unique_ptr<MemoryWatch> memoryTick_;  // reads at Timer1's period, while the box is seen
};
