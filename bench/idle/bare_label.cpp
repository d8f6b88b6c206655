// The peer of the idle benchmark: a bare Qt Widgets window that shows one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label("ZorvikPelvanoV4.0 鼠标自动连点器");
    label.setWindowTitle("bare label");
    label.show();
    return app.exec();
}
