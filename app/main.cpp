#include "desktop.h"
#include "form.h"
#include "form1.h"
#include "fonts.h"
#include "form3.h"
#include "toolkitquiet.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Qt's own event dispatcher wakes with less work per event than the GLib one, which
    // counts at a thousand timer ticks a second.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZorvikPelvano");
    QApplication::setApplicationVersion("3.00");  // the file version; the captions say 4.0
    installFontSubstitutes();
    QApplication::setFont(QFont("宋体", 9));  // the windows' own font
    setDesktopInput(createInputBackend());
    quietToolkitPointerButtonNotices();
    installHotKeyDialog();
    FormInstance<Form1>::get().Show();
    return app.exec();
}
