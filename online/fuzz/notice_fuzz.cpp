// Any bytes as the maker's server might send them for the notice: decoded as its text,
// written to the scrolling label's Caption and scrolled through its entries. Nothing may
// crash; the label keeps the text whole, shows no more of a title than the strip can, and
// no link that would open anything but an http(s) page ever comes out of it.
#include "fetchnotice.h"
#include "timer.h"
#include "usercontrol1.h"
#include "weblink.h"
#include "widgets.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int MaxEntriesStepped = 6;  // each costs a whole move; later ones add nothing new
constexpr int MaxTicksPerMove = 200;  // a move takes 72 ticks

QApplication* application = nullptr;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// What a click on the label would open: nothing, or an http(s) page on a host.
void checkLink(const UserControl1& label)
{
    const QUrl url = webAddress(label.href());
    if (!url.isValid())
        return;
    const QString scheme = url.scheme();
    require(scheme == "http" || scheme == "https");
    require(!url.host().isEmpty());
}

void checkShown(const UserControl1& label, const QString& text)
{
    require(label.Caption() == text);
    require(label.Label1->Caption().size() <= 512);
    checkLink(label);
}

// Ends the rest and moves until the next rest.
void scrollOnce(UserControl1& label, const QString& text)
{
    label.Timer1_Timer();
    for (int tick = 0; tick < MaxTicksPerMove && label.Timer2->Enabled(); ++tick) {
        label.Timer2_Timer();
        checkShown(label, text);
    }
    require(!label.Timer2->Enabled() && label.Label1Top() == 0);
}

}  // namespace

// Fontconfig keeps what it learns about fallback fonts for each new character in caches that
// live as long as the process; they are its own, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(NoticeMaxBytes))
        return 0;  // the request never reads more
    const QString text = decodeNoticeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    UserControl1 label;
    label.resize(4335 / 15, 255 / 15);
    label.setCaption(text);
    checkShown(label, text);
    const int entries = std::min<qsizetype>(text.count(';') + 1, MaxEntriesStepped);
    for (int i = 0; i <= entries; ++i)
        scrollOnce(label, text);
    return 0;
}
