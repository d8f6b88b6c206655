#pragma once
// A window's stored form data: one PropertyBag per user control, kept as text
//   [ControlName]
//   Property = value
// in a resource per window, read when the window loads.

#include "propertybag.h"

#include <QString>
#include <map>

class FormData {
public:
    static FormData fromText(const QString& text);
    // Reads a resource or file; a missing file gives empty form data.
    static FormData load(const QString& path);
    QString toText() const;

    // The bag of one control (names match without case); an empty bag when absent.
    PropertyBag bag(const QString& control) const;
    void setBag(const QString& control, const PropertyBag& bag);
    QStringList controls() const;

private:
    std::map<QString, PropertyBag> bags_;  // keyed by the lower-cased name
    std::map<QString, QString> spelling_;  // lower-cased name -> name as written
};
