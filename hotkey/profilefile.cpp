#include "profilefile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace Profile {
namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

// The file as lines. Each line keeps a carriage return of its own, so files with Windows
// line ends are written back with them, byte for byte.
struct Document {
    QStringList lines;
    bool endsWithNewline = false;
    bool hasBom = false;
    QString newLineEnd = "";  // "\r" when the file's lines end in CR LF

    QString text() const { return lines.join('\n') + (endsWithNewline ? "\n" : ""); }
};

QString decode(QByteArray bytes, bool& hasBom)
{
    hasBom = bytes.startsWith(utf8Bom);
    if (hasBom)
        bytes.remove(0, utf8Bom.size());
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    hasBom = false;
    QStringDecoder gbk("GBK");
    return gbk(bytes);
}

std::optional<Document> load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Document doc;
    QString text = decode(file.readAll(), doc.hasBom);
    doc.endsWithNewline = text.endsWith('\n');
    if (doc.endsWithNewline)
        text.chop(1);
    if (!text.isEmpty() || doc.endsWithNewline)
        doc.lines = text.split('\n');
    if (text.contains("\r\n") || (doc.endsWithNewline && text.endsWith('\r')))
        doc.newLineEnd = "\r";
    return doc;
}

bool save(const QString& path, const Document& doc)
{
    QSaveFile file(path);
    // A file in a folder we may not create files in can still be rewritten in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = doc.hasBom ? utf8Bom : QByteArray();
    bytes += doc.text().toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

bool isComment(const QString& trimmed) { return trimmed.startsWith(';'); }

std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    const qsizetype close = trimmed.indexOf(']');
    if (!trimmed.startsWith('[') || close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

std::optional<QString> keyName(const QString& line)
{
    const QString trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    if (isComment(trimmed) || equals < 0)
        return std::nullopt;
    return trimmed.left(equals).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of the first section of that name: [header, end).
struct SectionSpan {
    qsizetype header = -1;
    qsizetype end = -1;
};

std::optional<SectionSpan> findSection(const Document& doc, const QString& section)
{
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const auto name = sectionName(doc.lines[i]);
        if (!name || !sameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < doc.lines.size() && !sectionName(doc.lines[end]))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<qsizetype> findKey(const Document& doc, SectionSpan span, const QString& key)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const auto name = keyName(doc.lines[i]);
        if (name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

QString valueOf(const QString& line)
{
    QString value = line.mid(line.indexOf('=') + 1).trimmed();
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
                        && value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
}

// Cuts to MaxValueBytes of UTF-8 without splitting a character.
QString clipped(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    if (bytes.size() <= MaxValueBytes)
        return value;
    qsizetype cut = MaxValueBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.left(cut));
}

// Lines added after the file's last line: that line gets its line end first.
void prepareToAppend(Document& doc)
{
    if (!doc.endsWithNewline && !doc.lines.isEmpty())
        doc.lines.back() += doc.newLineEnd;
    doc.endsWithNewline = true;
}

// Where a new key goes: after the section's last line that is not blank.
qsizetype insertionPoint(const Document& doc, SectionSpan span)
{
    qsizetype at = span.end;
    while (at > span.header + 1 && doc.lines[at - 1].trimmed().isEmpty())
        --at;
    return at;
}

}  // namespace

QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue)
{
    const auto doc = load(path);
    const auto span = doc ? findSection(*doc, section.trimmed()) : std::nullopt;
    const auto line = span ? findKey(*doc, *span, key.trimmed()) : std::nullopt;
    return clipped(line ? valueOf(doc->lines[*line]) : defaultValue);
}

bool writeString(const QString& path, const QString& section, const QString& key,
                 const QString& value)
{
    Document doc = load(path).value_or(Document{});
    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    const auto span = findSection(doc, wantedSection);
    if (!span) {
        prepareToAppend(doc);
        doc.lines << "[" + wantedSection + "]" + doc.newLineEnd
                  << wantedKey + "=" + value + doc.newLineEnd;
    } else if (const auto line = findKey(doc, *span, wantedKey)) {
        const QString& old = doc.lines[*line];
        doc.lines[*line] = *keyName(old) + "=" + value + (old.endsWith('\r') ? "\r" : "");
    } else {
        const qsizetype at = insertionPoint(doc, *span);
        if (at == doc.lines.size())
            prepareToAppend(doc);
        doc.lines.insert(at, wantedKey + "=" + value + doc.newLineEnd);
    }
    return save(path, doc);
}

}  // namespace Profile
