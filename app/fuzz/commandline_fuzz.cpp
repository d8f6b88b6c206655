// The command line: any arguments (the input split at NUL bytes) parse without a crash, and
// whatever a start carries is within its range.
#include "clickoptionstext.h"
#include "commandline.h"

#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList arguments{"zorvikpelvano"};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& argument : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    CommandLineParser parser;
    const CommandLine line = parser.parse(arguments);
    if (line.action == CommandLine::Mistake && line.mistake.isEmpty())
        std::abort();  // a mistake is always named
    const StartOverrides& o = line.overrides;
    if ((o.stopAfterClicks && (*o.stopAfterClicks < 0 || *o.stopAfterClicks > clicktext::MaxStopAfterClicks))
        || (o.stopAfterSeconds && (*o.stopAfterSeconds < 0 || *o.stopAfterSeconds > clicktext::MaxStopAfterSeconds))
        || (o.jitterMs && (*o.jitterMs < 0 || *o.jitterMs > clicktext::MaxJitterMs)))
        std::abort();
    if (line.action != CommandLine::Start && !o.empty())
        std::abort();
    return 0;
}
