#pragma once
// Why an engine operation turned its input down: what the message box says. Missing input
// is titled "错误", a number out of its range "范围错误".

#include <QString>

struct Refusal {
    enum Kind { MissingInput, OutOfRange };
    Kind kind;
    QString text;

    QString title() const { return kind == MissingInput ? "错误" : "范围错误"; }
};
