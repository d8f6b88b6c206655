#include "formdata.h"

#include <QFile>

FormData FormData::fromText(const QString& text)
{
    FormData data;
    QString current;
    QString body;
    auto flush = [&] {
        if (!current.isEmpty())
            data.setBag(current, PropertyBag::fromText(body));
        body.clear();
    };
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            flush();
            current = line.mid(1, line.size() - 2).trimmed();
        } else {
            body += raw + '\n';
        }
    }
    flush();
    return data;
}

FormData FormData::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromText(QString::fromUtf8(file.readAll()));
}

QString FormData::toText() const
{
    QString out;
    for (const auto& [key, bag] : bags_)
        out += '[' + spelling_.at(key) + "]\n" + bag.toText() + '\n';
    return out;
}

PropertyBag FormData::bag(const QString& control) const
{
    auto it = bags_.find(control.toLower());
    return it == bags_.end() ? PropertyBag{} : it->second;
}

void FormData::setBag(const QString& control, const PropertyBag& bag)
{
    bags_[control.toLower()] = bag;
    spelling_[control.toLower()] = control;
}

QStringList FormData::controls() const
{
    QStringList out;
    for (const auto& [key, bag] : bags_)
        out << spelling_.at(key);
    return out;
}
