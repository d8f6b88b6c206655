// The bus's start with choices, on a main window of its own: any interval and any a{sv}
// (keys and typed values drawn from the input) end in a start or a refusal, never in a crash
// or a message box, and a start carries only choices within their ranges.
#include "clickoptionstext.h"
#include "desktop.h"
#include "form1.h"
#include "messagebox.h"
#include "mtextbox.h"
#include "remotecontrol.h"

#include <QApplication>
#include <QDBusVariant>
#include <cstdint>
#include <cstdlib>

namespace {

Form1* form = nullptr;
RemoteControl* control = nullptr;

// Reads the input front to back; past the end everything is zero.
struct Reader {
    const uint8_t* data;
    size_t size;
    uint8_t byte() { return size ? (--size, *data++) : 0; }
    qint64 integer()
    {
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v = v << 8 | byte();
        return qint64(v);
    }
    QString text()
    {
        const size_t length = std::min<size_t>(byte() | byte() << 8, size);
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(length));
        data += length;
        size -= length;
        return s;
    }
};

QVariant value(Reader& in)
{
    switch (in.byte() % 9) {
    case 0: return in.text();
    case 1: return bool(in.byte() & 1);
    case 2: return int(in.integer());
    case 3: return qlonglong(in.integer());
    case 4: return qulonglong(in.integer());
    case 5: return uint(in.integer());
    case 6: return double(in.integer()) / 7.0;
    case 7: return QVariant::fromValue(QDBusVariant(value(in)));
    default: return QVariant::fromValue<uchar>(in.byte());
    }
}

QString key(Reader& in)
{
    static const char* const keys[] = {"button", "hold", "count", "seconds", "jitter"};
    const uint8_t pick = in.byte();
    return pick < 250 ? keys[pick % 5] : in.text();
}

bool inRange(const ClickOptions& o)
{
    return o.pressMs >= 0 && o.pressMs <= ClickOptions::maxPressMs && o.jitterMs >= 0
        && o.jitterMs <= clicktext::MaxJitterMs && o.stopAfterClicks >= 0
        && o.stopAfterClicks <= clicktext::MaxStopAfterClicks && o.stopAfterSeconds >= 0
        && o.stopAfterSeconds <= clicktext::MaxStopAfterSeconds;
}

}  // namespace

// The window's fonts come from fontconfig, whose caches live until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    setMsgBoxObserver([](const QString&, MsgBoxIcon, const QString&) { std::abort(); });  // never a box
    form = new Form1;  // not loaded: no notice fetch, no statistics page
    control = new RemoteControl(*form);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    const QString interval = in.byte() & 1 ? in.text() : QString(in.integer() & 0xffff, QChar('0')) + "1";
    QVariantMap map;
    for (int entries = in.byte() % 8; entries > 0; --entries)
        map.insert(key(in), value(in));
    form->mTextBox3->setText(in.byte() & 1 ? QString("10") : in.text());

    const auto overrides = overridesFromBus(map);
    if (const auto* accepted = std::get_if<StartOverrides>(&overrides)) {
        const bool started = !control->startClicking(interval, *accepted);
        if (started && (!control->Clicking() || !inRange(form->clickOptions())))
            std::abort();
        if (started && accepted->jitterMs && *accepted->jitterMs > control->Interval())
            std::abort();
    }
    control->StopClicking();
    return 0;
}
