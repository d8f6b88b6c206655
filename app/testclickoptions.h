#pragma once
// Click options that an end-to-end test hands the program in its environment
// (ZORVIKPELVANO_TEST_CLICK_OPTIONS), until the program has its own way to take them:
//   button=right;kind=hold;press=100;jitter=5;clicks=50;seconds=3;points=10:20/30:40
// Unknown keys, numbers out of range and texts over 4096 characters are refused whole.

#include "clickoptions.h"

#include <QString>

#include <optional>

std::optional<ClickOptions> parseTestClickOptions(const QString& text, QString* why);
