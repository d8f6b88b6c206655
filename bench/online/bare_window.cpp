// The peer of the start-up benchmark: a bare Qt Widgets window that shows one label, the
// program's caption or the text given (a Chinese one loads the same CJK font the program does).
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(argc > 1 ? QString::fromUtf8(argv[1]) : QString("ZorvikPelvanoV4.0"));
    label.setWindowTitle("bare window");
    label.resize(311, 349);
    label.show();
    return app.exec();
}
