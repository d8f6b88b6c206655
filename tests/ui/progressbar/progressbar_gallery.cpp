// Draws the ten themes, horizontal and vertical, and the floating box's bar into PNGs
// for a look: progressbar_gallery [folder]. Pixels outside the rounded window shape are
// shown in the window colour behind the bar, as on screen; images are scaled x3.
#include "progressbar.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

namespace {

// The bar as the screen shows it: its surface inside its window shape.
QImage onScreen(ProgressBar& bar, const QColor& behind)
{
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(behind);
    QPainter p(&image);
    p.setClipRegion(bar.mask().isEmpty() ? QRegion(bar.rect()) : bar.mask());
    p.drawImage(0, 0, bar.surface());
    return image;
}

void configure(ProgressBar& bar, int theme, int orientation)
{
    bar.setTheme(theme);
    bar.setPBSCustomeColor1(RGB(255, 128, 0));
    bar.setPBSCustomeColor2(RGB(60, 60, 120));
    bar.setOrientations(orientation);
    bar.setTextStyle(2);
    bar.setTextEffect(1);
    bar.setValue(60);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? argv[1] : ".");
    const QColor behind(236, 233, 216);
    const int scale = 3;

    QWidget window;
    window.resize(600, 600);
    window.show();

    QImage horizontal(220, 10 * 22 + 4, QImage::Format_RGB32);
    horizontal.fill(behind);
    QImage vertical(10 * 26 + 4, 130, QImage::Format_RGB32);
    vertical.fill(behind);
    QPainter h(&horizontal), v(&vertical);
    for (int theme = 1; theme <= 10; ++theme) {
        ProgressBar bar(&window);
        bar.setGeometry(0, 0, 201, 17);
        bar.show();
        app.processEvents();
        bar.placeNew();
        configure(bar, theme, 1);
        h.drawImage(8, 4 + 22 * (theme - 1), onScreen(bar, behind));

        bar.setGeometry(0, 0, 20, 120);
        app.processEvents();
        configure(bar, theme, 2);
        bar.setTextStyle(0);
        v.drawImage(4 + 26 * (theme - 1), 4, onScreen(bar, behind));
    }
    h.end();
    v.end();
    horizontal.scaled(horizontal.size() * scale).save(out.filePath("progressbar_themes_horizontal.png"));
    vertical.scaled(vertical.size() * scale).save(out.filePath("progressbar_themes_vertical.png"));

    // The floating box's bar: theme 7, the percentage in "宋体" 9 pt, 201 x 17.
    ProgressBar floating(&window);
    floating.setObjectName("ProgressBar1");
    floating.setGeometry(0, 0, 201, 17);
    floating.show();
    app.processEvents();
    PropertyBag stored;
    stored.WritePropertyAlways("Theme", 7);
    stored.WritePropertyAlways("TextStyle", 2);
    stored.WritePropertyAlways("TextFont", QVariant::fromValue(StoredFont{"宋体", 9, false, false, false, false, 134}));
    stored.WritePropertyAlways("Text", "ProgressBar1");
    floating.loadProperties(stored);
    floating.setMax(3);
    floating.setValue(1);
    onScreen(floating, behind).scaled(201 * scale, 17 * scale).save(out.filePath("progressbar_floating.png"));
    floating.setValue(2);
    onScreen(floating, behind).scaled(201 * scale, 17 * scale).save(out.filePath("progressbar_floating_2of3.png"));
    return 0;
}
