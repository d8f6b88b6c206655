// Draws three text boxes as the main window shows them (normal, hovered, password) and
// saves them to PNGs for a look: textbox_gallery [folder].
#include "mtextbox.h"

#include <QApplication>
#include <QCursor>
#include <QDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? argv[1] : ".");

    QWidget window;
    window.setGeometry(0, 0, 200, 110);
    QPalette face = window.palette();
    face.setColor(QPalette::Window, QColor(236, 233, 216));  // a dialog face colour
    window.setPalette(face);
    window.setAutoFillBackground(true);
    const char* texts[] = {"123", "456", "100"};
    mTextBox* boxes[3];
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new mTextBox(&window);
        boxes[i]->setGeometry(20, 10 + 32 * i, 120, 30);
        boxes[i]->setText(texts[i]);
        boxes[i]->textBox()->setPalette(QApplication::palette());
    }
    boxes[2]->setPwdChr("*");
    window.show();
    app.processEvents();
    QCursor::setPos(window.mapToGlobal(QPoint(180, 100)));
    app.processEvents();
    window.grab().scaled(600, 330).save(out.filePath("textbox_normal.png"));

    QCursor::setPos(boxes[1]->mapToGlobal(QPoint(2, 10)));
    app.processEvents();
    window.grab().scaled(600, 330).save(out.filePath("textbox_hover.png"));
    boxes[1]->surface().scaled(120 * 6, 22 * 6).save(out.filePath("textbox_hover_frame_x6.png"));
    return 0;
}
