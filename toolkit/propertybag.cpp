#include "propertybag.h"

#include <QRegularExpression>
#include <cmath>

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isInteger(const QVariant& v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

QString quote(const QString& s)
{
    QString out = "\"";
    for (QChar c : s) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// Reads a quoted string starting at text[*pos] == '"'; leaves *pos after the closing quote.
bool unquote(const QString& text, int* pos, QString* out)
{
    if (*pos >= text.size() || text[*pos] != '"')
        return false;
    out->clear();
    for (int i = *pos + 1; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == '"') {
            *pos = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < text.size()) {
            QChar e = text[++i];
            *out += e == 'n' ? QChar('\n') : e == 'r' ? QChar('\r') : e == 't' ? QChar('\t') : e;
        } else {
            *out += c;
        }
    }
    return false;
}

}  // namespace

bool propertyValuesEqual(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (isInteger(a) && isInteger(b))
        return a.toLongLong() == b.toLongLong();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.typeId() == b.typeId() && a.toBool() == b.toBool();
    return a == b;
}

const PropertyBag::Entry* PropertyBag::find(const QString& name) const
{
    for (const Entry& e : entries_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

PropertyBag::Entry* PropertyBag::find(const QString& name)
{
    return const_cast<Entry*>(std::as_const(*this).find(name));
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const Entry* e = find(name);
    return e ? e->value : defaultValue;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    if (defaultValue.isValid() && propertyValuesEqual(value, defaultValue)) {
        std::erase_if(entries_, [&](const Entry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
        return;
    }
    WritePropertyAlways(name, value);
}

void PropertyBag::WritePropertyAlways(const QString& name, const QVariant& value)
{
    if (Entry* e = find(name))
        e->value = value;
    else
        entries_.push_back({name, value});
}

bool PropertyBag::contains(const QString& name) const
{
    return find(name) != nullptr;
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const Entry& e : entries_)
        out << e.name;
    return out;
}

QString PropertyBag::encodeValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "True" : "False";
    if (v.typeId() == qMetaTypeId<StoredFont>()) {
        const auto f = v.value<StoredFont>();
        return QString("font:%1,%2,%3,%4,%5,%6,%7")
            .arg(quote(f.name))
            .arg(f.size, 0, 'g', 15)
            .arg(int(f.bold))
            .arg(int(f.italic))
            .arg(int(f.underline))
            .arg(int(f.strikethrough))
            .arg(f.charset);
    }
    if (v.typeId() == QMetaType::QByteArray)
        return "bytes:" + QString::fromLatin1(v.toByteArray().toHex());
    if (isInteger(v))
        return QString::number(v.toLongLong());
    if (isNumber(v)) {
        QString s = QString::number(v.toDouble(), 'g', 17);
        if (!s.contains('.') && !s.contains('e') && !s.contains("inf") && !s.contains("nan"))
            s += ".0";  // keeps a whole double a double when read back
        return s;
    }
    return quote(v.toString());
}

bool PropertyBag::decodeValue(const QString& text, QVariant* value)
{
    const QString t = text.trimmed();
    if (t.startsWith('"')) {
        int pos = 0;
        QString s;
        if (!unquote(t, &pos, &s) || pos != t.size())
            return false;
        *value = s;
        return true;
    }
    if (t == "True" || t == "False") {
        *value = t == "True";
        return true;
    }
    if (t.startsWith("bytes:")) {
        const QByteArray hex = t.mid(6).toLatin1();
        if (hex.size() % 2 || !QRegularExpression("^[0-9a-fA-F]*$").match(QString::fromLatin1(hex)).hasMatch())
            return false;
        *value = QByteArray::fromHex(hex);
        return true;
    }
    if (t.startsWith("font:")) {
        int pos = 5;
        StoredFont f;
        if (!unquote(t, &pos, &f.name))
            return false;
        const QStringList rest = t.mid(pos).split(',', Qt::SkipEmptyParts);
        if (rest.size() != 6)
            return false;
        bool ok[6];
        f.size = rest[0].toDouble(&ok[0]);
        f.bold = rest[1].toInt(&ok[1]);
        f.italic = rest[2].toInt(&ok[2]);
        f.underline = rest[3].toInt(&ok[3]);
        f.strikethrough = rest[4].toInt(&ok[4]);
        f.charset = rest[5].toInt(&ok[5]);
        for (bool b : ok)
            if (!b)
                return false;
        *value = QVariant::fromValue(f);
        return true;
    }
    bool ok = false;
    if (!t.contains('.') && !t.contains('e') && !t.contains('E')) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok) {
            if (n >= INT32_MIN && n <= INT32_MAX)
                *value = int(n);
            else
                *value = n;
            return true;
        }
        return false;
    }
    const double d = t.toDouble(&ok);
    if (ok)
        *value = d;
    return ok;
}

QString PropertyBag::toText() const
{
    QString out;
    for (const Entry& e : entries_)
        out += e.name + " = " + encodeValue(e.value) + "\n";
    return out;
}

PropertyBag PropertyBag::fromText(const QString& text, int* badLines)
{
    PropertyBag bag;
    int bad = 0;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        QVariant v;
        if (eq <= 0 || !decodeValue(line.mid(eq + 1), &v)) {
            ++bad;
            continue;
        }
        bag.WritePropertyAlways(line.left(eq).trimmed(), v);
    }
    if (badLines)
        *badLines = bad;
    return bag;
}

QFont StoredFont::toQFont() const
{
    QFont f(name);
    f.setPointSizeF(size > 0 ? size : 8.25);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikethrough);
    return f;
}

StoredFont StoredFont::fromQFont(const QFont& font, int charset)
{
    StoredFont f;
    f.name = font.family();
    f.size = font.pointSizeF();
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikethrough = font.strikeOut();
    f.charset = charset;
    return f;
}
