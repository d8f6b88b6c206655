// libFuzzer target for the settings-file reader and writer. For any bytes:
// - they parse, and written back untouched they are the same bytes (also through a real
//   file: the atomic write and the bounded read);
// - after values are changed or added, a new read gives every value set and every other
//   value as before, and the file grew by no more than the lines added.
#include "profilefile.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

// Where the file round trip happens: memory-backed, so the flush costs nothing.
QString scratchFile()
{
    static const QString path = [] {
        const QString folder = QString("/dev/shm/settings_fuzz-%1").arg(::getpid());
        QDir().mkpath(folder);
        return folder + "/setting.ini";
    }();
    return path;
}

using Values = QHash<QString, QString>;  // "section\nkey" in lower case -> value

QString slot(const QString& section, const QString& key) { return (section + '\n' + key).toCaseFolded(); }

Values valuesOf(const Profile::Document& doc)
{
    Values values;
    for (const QString& section : doc.sections())
        for (const QString& key : doc.keys(section))
            values.insert(slot(section, key), doc.value(section, key).value_or("<missing>"));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The checks below are quadratic in the number of keys; the reader itself is not.
    if (size > 8192)
        return -1;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Profile::Document doc = Profile::Document::parse(input);
    check(doc.bytes() == input, "untouched document changed");

    check(Profile::writeFile(scratchFile(), input).isEmpty(), "write failed");
    const Profile::ReadResult read = Profile::readFile(scratchFile());
    check(read.failure.isEmpty() && read.document.bytes() == input, "file round trip changed the bytes");

    Values expected = valuesOf(doc);
    Profile::Document changed = doc;
    qsizetype added = 0;
    int n = 0;
    const auto set = [&](const QString& section, const QString& key, const QString& value) {
        if (!changed.setValue(section, key, value))
            return;
        QString stored = value;
        expected.insert(slot(section.trimmed(), key.trimmed()), stored.replace('\n', ' '));
        added += (section.size() + key.size() + value.size()) * 4 + 16;
    };
    for (const QString& section : doc.sections()) {
        for (const QString& key : doc.keys(section)) {
            const QString old = doc.value(section, key).value_or(QString());
            switch (n++ % 3) {
            case 0: set(section, key, old + QChar(0x65E0)); break;             // "无" appended
            case 1: set(section, key, QString::fromUtf8(input.mid(n, 12))); break;  // arbitrary text
            default: break;                                                    // left alone
            }
        }
        set(section, "FuzzNewKey", " " + section + " ");
    }
    set("FuzzNewSection", "Key", QString::fromLatin1(input.left(16)));

    const Profile::Document again = Profile::Document::parse(changed.bytes());
    check(changed.bytes().size() <= input.size() + added + 8, "the file grew beyond the values set");
    const Values found = valuesOf(again);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        check(found.value(it.key(), "<missing>") == it.value(), "a value did not come back");
    return 0;
}
