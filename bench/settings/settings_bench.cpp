// What the hot-key dialog costs on a settings file of a given size: opening it (three boxes,
// nine values) and saving it (nine values), once through one read and one write of the whole
// document as the dialog does, and once value by value (nine reads to open; nine reads and
// nine atomic writes to save), as a program on the Windows profile functions does. Also the
// largest file read at all, and how fast something that is not a settings file is refused.
//   build/settings_bench [kilobytes...]      (default: 10 100 1000)
#include "settingsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const char* const Keys[] = {"Text", "KeyCode", "ModKeyCode"};

double milliseconds(const std::function<void()>& work, int runs = 5)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void makeFile(const QString& path, int kilobytes)
{
    QByteArray bytes = "[RKHotKey]\nRKHotKey1Text=Ctrl + F5\nRKHotKey1KeyCode=116\nRKHotKey1ModKeyCode=2\n[Advanced]\n";
    for (int i = 0; bytes.size() < kilobytes * 1024 - 32; ++i)
        bytes += "Point" + QByteArray::number(i) + "=123,456\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

void openDocument(QStringList& out)
{
    const SettingsFile file = SettingsFile::open();
    for (int box = 1; box <= 3; ++box)
        for (const char* key : Keys)
            out << file.value("RKHotKey", QString("RKHotKey%1%2").arg(box).arg(key), "");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {10, 100, 1000};
    QTemporaryDir dir;
    IniFilePath = dir.filePath("setting.ini");
    std::printf("%10s %14s %14s %14s %14s\n", "file KB", "open: 1 read", "open: 9 reads", "save: 1+1", "save: 9+9");
    for (int kilobytes : sizes) {
        makeFile(IniFilePath, kilobytes);
        QStringList sink;
        const double openOnce = milliseconds([&] { openDocument(sink); });
        const double openEach = milliseconds([&] {
            for (int box = 1; box <= 3; ++box)
                for (const char* key : Keys)
                    sink << ReadIniValue("RKHotKey", QString("RKHotKey%1%2").arg(box).arg(key), "");
        });
        const double saveOnce = milliseconds([&] {
            SettingsFile file = SettingsFile::open();
            for (int box = 1; box <= 3; ++box)
                for (const char* key : Keys)
                    file.setValue("RKHotKey", QString("RKHotKey%1%2").arg(box).arg(key), "0");
            file.save();
        });
        const double saveEach = milliseconds([&] {
            for (int box = 1; box <= 3; ++box)
                for (const char* key : Keys)
                    WriteIniValue("RKHotKey", QString("RKHotKey%1%2").arg(box).arg(key), "1");
        });
        std::printf("%10d %11.2f ms %11.2f ms %11.2f ms %11.2f ms\n", kilobytes, openOnce, openEach, saveOnce, saveEach);
    }
    // Over the limit, or not a regular file: refused without reading.
    makeFile(IniFilePath, 20 * 1024);
    std::printf("20 MB file refused in %.3f ms\n", milliseconds([] { SettingsFile::open(); }));
    IniFilePath = "/dev/zero";
    std::printf("/dev/zero refused in %.3f ms\n", milliseconds([] { SettingsFile::open(); }));
    return 0;
}
