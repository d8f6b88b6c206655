#pragma once
// Why an engine operation turned its input down: what the message box says. Missing input
// is titled "错误", a number out of its range "范围错误"; an argument of the wrong kind (from
// the bus: an unknown option, a text where a number belongs) "错误".

#include <QString>

struct Refusal {
    enum Kind { MissingInput, OutOfRange, InvalidArgument };
    Kind kind;
    QString text;

    QString title() const { return kind == OutOfRange ? "范围错误" : "错误"; }
};
