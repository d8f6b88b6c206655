// The peer of the start-up benchmark: a bare Qt Widgets window that shows one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label("ZorvikPelvanoV4.0");
    label.setWindowTitle("bare window");
    label.resize(311, 349);
    label.show();
    return app.exec();
}
