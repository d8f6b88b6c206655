// A native Wayland client that the clicks land on (run it with QT_QPA_PLATFORM=wayland). It
// fills the whole output, so its own coordinates are the screen's, and prints one line per
// pointer event with the compositor's timestamp (ms):
//   P <time> <button> <x> <y>     press
//   R <time> <button>             release
//   M <x> <y>                     the pointer moved to a new point over the window
//   K <time> <key>                a key press reached it (Qt key code, hexadecimal)
// It prints "ready" once the compositor has shown it, and runs until it is killed.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {

class PressPrinter : public QWidget {
public:
    PressPrinter()
    {
        setMouseTracking(true);
        setAutoFillBackground(true);
        setPalette(QPalette(QColor(0x2e, 0x7d, 0x32)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!readyTold_ && isFullScreen()) {
            readyTold_ = true;
            std::printf("ready\n");
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        std::printf("P %llu %d %d %d\n", (unsigned long long)e->timestamp(), buttonNumber(e->button()),
                    int(e->position().x()), int(e->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        std::printf("R %llu %d\n", (unsigned long long)e->timestamp(), buttonNumber(e->button()));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        std::printf("K %llu %x\n", (unsigned long long)e->timestamp(), unsigned(e->key()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        if (p != lastMove_) {
            lastMove_ = p;
            std::printf("M %d %d\n", p.x(), p.y());
        }
    }

private:
    static int buttonNumber(Qt::MouseButton b)
    {
        return b == Qt::LeftButton ? 1 : b == Qt::MiddleButton ? 2 : b == Qt::RightButton ? 3 : 0;
    }
    bool readyTold_ = false;
    QPoint lastMove_{-1, -1};
};

}  // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    PressPrinter window;
    window.setWindowTitle("pressprinter");
    window.showFullScreen();
    return app.exec();
}
