#include "conversions.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace {

std::optional<double> prefixedWholeNumber(const QString& t)
{
    if (t.size() < 3 || t[0] != '&')
        return std::nullopt;
    const QChar kind = t[1].toUpper();
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (!base)
        return std::nullopt;
    QString digits = t.mid(2);
    if (digits.endsWith('&'))  // the long-integer type suffix
        digits.chop(1);
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok, base);
    if (!ok || n > 0xFFFFFFFFull)
        return std::nullopt;
    // Up to four hex digits is a 16-bit value, longer a 32-bit one; both are signed.
    if (base == 16 && digits.size() <= 4)
        return double(int16_t(uint16_t(n)));
    return double(int32_t(uint32_t(n)));
}

// A Chinese input method in full-width mode types digits, signs and the decimal point
// as their full-width forms (U+FF10 "０" and on); they read as the ASCII ones.
QString withAsciiDigits(const QString& text)
{
    QString t = text;
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF10' && u <= u'\uFF19')
            c = QChar(u'0' + (u - u'\uFF10'));
        else if (u == u'\uFF0B')
            c = u'+';
        else if (u == u'\uFF0D')
            c = u'-';
        else if (u == u'\uFF0E')
            c = u'.';
    }
    return t;
}

}  // namespace

std::optional<double> textToNumber(const QString& text)
{
    const QString t = withAsciiDigits(text).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto n = prefixedWholeNumber(t))
        return n;
    for (const QLocale& locale : {QLocale::system(), QLocale::c()}) {
        bool ok = false;
        const double d = locale.toDouble(t, &ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<int32_t> toInt32RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);  // the default rounding mode is half to even
    if (r < double(INT32_MIN) || r > double(INT32_MAX))
        return std::nullopt;
    return int32_t(r);
}

std::optional<int32_t> textToInt32(const QString& text)
{
    const auto d = textToNumber(text);
    return d ? toInt32RoundHalfEven(*d) : std::nullopt;
}

std::optional<int32_t> storedToInt32(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong n = value.toLongLong();
        if (n < INT32_MIN || n > INT32_MAX)
            return std::nullopt;
        return int32_t(n);
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(INT32_MAX))
            return std::nullopt;
        return int32_t(n);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return toInt32RoundHalfEven(value.toDouble());
    case QMetaType::QString:
        return textToInt32(value.toString());
    default:
        return std::nullopt;
    }
}

QString doubleToText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString s = QString::fromLatin1(buf);
    // Split off an exponent, strip the mantissa's trailing zeros, rebuild the exponent
    // with at least two digits as the toolkit shows it.
    QString exponent;
    const int e = s.indexOf('E');
    if (e >= 0) {
        const int power = s.mid(e + 1).toInt();
        exponent = QString("E%1%2").arg(power < 0 ? '-' : '+').arg(std::abs(power), 2, 10, QChar('0'));
        s.truncate(e);
    }
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    if (s == "-0")
        s = "0";
    s.replace('.', QLocale::system().decimalPoint());
    return s + exponent;
}
