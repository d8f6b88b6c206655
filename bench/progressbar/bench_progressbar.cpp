// One redraw of the floating box's bar (201 x 17, theme 7, the percentage in "宋体" 9 pt),
// which runs every 100 ms for the life of the program, and one frame of the text box.
// Beside them, a peer: the same bar painted with Qt's own linear gradients and rounded
// rectangle. Run: build/bench_progressbar (offscreen unless QT_QPA_PLATFORM is set).
#include "mtextbox.h"
#include "progressbar.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<QWidget> window;

ProgressBar* floatingBar(int textStyle)
{
    auto* bar = new ProgressBar(window.get());
    bar->setGeometry(0, 0, 201, 17);
    bar->show();
    QCoreApplication::processEvents();
    bar->placeNew();
    bar->setTheme(7);
    bar->setTextStyle(textStyle);
    bar->setTextEffect(1);
    bar->setTextFont(StoredFont{"宋体", 9, false, false, false, false, 134});
    bar->setMax(1000);
    return bar;
}

void BM_DrawBar_FloatingBox(benchmark::State& state)
{
    ProgressBar* bar = floatingBar(2);
    int value = 0;
    for (auto _ : state) {
        bar->setValue(value = (value + 7) % 1000);  // the timer's write: store, notify, DrawBar
        benchmark::DoNotOptimize(bar->surface().constBits());
    }
    delete bar;
}
BENCHMARK(BM_DrawBar_FloatingBox)->Unit(benchmark::kMicrosecond);

void BM_DrawBar_NoText(benchmark::State& state)
{
    ProgressBar* bar = floatingBar(0);
    for (auto _ : state) {
        bar->DrawBar();
        benchmark::DoNotOptimize(bar->surface().constBits());
    }
    delete bar;
}
BENCHMARK(BM_DrawBar_NoText)->Unit(benchmark::kMicrosecond);

// Peer: Qt's gradient brushes and rounded rectangle on an image of the same size.
void BM_Peer_QPainterGradientBar(benchmark::State& state)
{
    QImage image(201, 17, QImage::Format_RGB32);
    const QFont font("宋体", 9);
    auto band = [](QPainter& p, QRect r, QColor from, QColor to) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(r, g);
    };
    int value = 0;
    for (auto _ : state) {
        value = (value + 7) % 1000;
        const int fill = 201 * value / 1000;
        QPainter p(&image);
        band(p, QRect(0, 0, 201, 8), QColor(248, 242, 242), QColor(233, 211, 211));
        band(p, QRect(0, 8, 201, 9), QColor(226, 182, 182), QColor(239, 215, 215));
        band(p, QRect(0, 0, fill, 8), QColor(251, 223, 223), QColor(239, 133, 133));
        band(p, QRect(0, 8, fill, 9), QColor(203, 57, 57), QColor(237, 187, 187));
        p.setPen(QColor(204, 62, 62));
        p.drawRoundedRect(QRect(0, 0, 199, 15), 2.5, 2.5);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 201, 17), Qt::AlignCenter, QString::number(value / 10.0) + "%");
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Peer_QPainterGradientBar)->Unit(benchmark::kMicrosecond);

void BM_DrawBorder(benchmark::State& state)
{
    auto* box = new mTextBox(window.get());
    box->setGeometry(0, 40, 120, 22);
    box->show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        box->DrawBorder();
        benchmark::DoNotOptimize(box->surface().constBits());
    }
    delete box;
}
BENCHMARK(BM_DrawBorder)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    window = std::make_unique<QWidget>();
    window->resize(300, 100);
    window->show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
