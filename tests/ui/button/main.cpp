// The button tests need an application with a known style and palette, so the system
// colours and the themed face are the same on every machine.
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette pal = QApplication::style()->standardPalette();
    pal.setColor(QPalette::All, QPalette::Button, QColor(236, 233, 216));
    pal.setColor(QPalette::All, QPalette::ButtonText, QColor(0, 0, 0));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(172, 168, 153));
    pal.setColor(QPalette::All, QPalette::ToolTipBase, QColor(255, 255, 225));
    QApplication::setPalette(pal);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
