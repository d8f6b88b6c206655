#pragma once
// Named, typed property values of one user control, as a window stores them.
// Names match without regard to case; a value equal to its default is not stored.

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class PropertyBag {
public:
    // Returns the stored value, or defaultValue when the name is absent.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;
    // Stores value under name unless it equals defaultValue (then any old entry goes).
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});
    // Stores value whatever the default is.
    void WritePropertyAlways(const QString& name, const QVariant& value);

    bool contains(const QString& name) const;
    QStringList names() const;  // in the order they were first written
    bool isEmpty() const { return entries_.empty(); }

    // One line per property: `Name = value`, values typed by their spelling
    // ("text", 123, 1.5, True/False, bytes:HEX, font:"family",size,bold,italic,underline,strike,charset).
    QString toText() const;
    // Parses toText()'s form. Lines that do not parse are skipped and counted in *badLines.
    static PropertyBag fromText(const QString& text, int* badLines = nullptr);

    static QString encodeValue(const QVariant& value);
    static bool decodeValue(const QString& text, QVariant* value);

private:
    struct Entry {
        QString name;
        QVariant value;
    };
    const Entry* find(const QString& name) const;
    Entry* find(const QString& name);
    std::vector<Entry> entries_;
};

// Two values are equal for storage when they hold the same data; numbers compare by value
// whatever their width, so 0 (int) equals 0 (qint64) and 0.0.
bool propertyValuesEqual(const QVariant& a, const QVariant& b);

// Fonts in property bags keep the Windows character set beside the face.
struct StoredFont {
    QString name;
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = 0;
    bool operator==(const StoredFont&) const = default;
    QFont toQFont() const;
    static StoredFont fromQFont(const QFont& font, int charset = 0);
};
Q_DECLARE_METATYPE(StoredFont)
