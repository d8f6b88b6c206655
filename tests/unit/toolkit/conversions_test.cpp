#include "conversions.h"

#include <gtest/gtest.h>
#include <cmath>

struct NumberCase {
    const char* text;
    std::optional<double> number;
};

TEST(TextToNumber, ReadsNumbersAndRefusesTheRest)
{
    const NumberCase cases[] = {
        {"1", 1},          {"5000", 5000},   {"2.5", 2.5},     {" 12 ", 12},  {"-3", -3},
        {"+7", 7},         {"1e3", 1000},    {"1,000", 1000},  {"&HFF", 255}, {"&hFFFF", -1},
        {"&H10000", 65536}, {"&O17", 15},    {"0.5", 0.5},     {"", {}},      {"   ", {}},
        {"abc", {}},       {"12abc", {}},    {"inf", {}},      {"nan", {}},   {"1e999", {}},
        {"&H", {}},        {"&HZZ", {}},     {"--1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToNumber(QString::fromUtf8(c.text)), c.number);
    }
}

TEST(TextToNumber, ReadsFullWidthDigitsSignAndPointAsTheirAsciiForms)
{
    // What a Chinese input method types in full-width mode.
    const NumberCase cases[] = {
        {"１０", 10},          {"５０００", 5000},  {"－３", -3},      {"＋７", 7},
        {"２．５", 2.5},       {"　１２　", 12},    {"1２", 12},       {"１e３", 1000},
        {"１２ａｂｃ", {}},    {"－－１", {}},      {"．", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textToNumber(QString::fromUtf8(c.text)), c.number);
    }
    EXPECT_EQ(textToInt32(QString::fromUtf8("１２．５")), 12);
}

TEST(ToInt32RoundHalfEven, RoundsHalvesToEvenAndRefusesOverflow)
{
    const std::pair<double, std::optional<int32_t>> cases[] = {
        {2.5, 2},   {3.5, 4},     {1.2, 1},   {-2.5, -2},    {-3.5, -4},  {12.5, 12}, {13.5, 14},
        {0.5, 0},   {1.5, 2},     {2147483647.0, INT32_MAX}, {-2147483648.0, INT32_MIN},
        {2147483647.5, {}},       {2147483648.0, {}},        {-2147483649.0, {}},
        {NAN, {}},  {INFINITY, {}},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(toInt32RoundHalfEven(value), expected);
    }
}

TEST(StoredToInt32, StoredValuesBecomeLongsWithHalvesToEven)
{
    const std::pair<QVariant, std::optional<int32_t>> cases[] = {
        {2.5, 2},         {4.5, 4},           {0.5, 0},          {-2.5, -2},       {3.5, 4},
        {7, 7},           {qint64(-7), -7},   {true, -1},        {false, 0},       {QString("12.5"), 12},
        {QString("x"), {}}, {qint64(3000000000), {}}, {2147483648.0, {}}, {QVariant(), {}},
        {QByteArray("1"), {}},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        EXPECT_EQ(storedToInt32(stored), expected);
    }
}

TEST(DoubleToText, FifteenDigitsNoTrailingZeros)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {50, "50"},
        {100.0 / 3, "33.3333333333333"},
        {200.0 / 3, "66.6666666666667"},
        {0.1 + 0.2, "0.3"},
        {-1.5, "-1.5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {0.00001, "1E-05"},
        {0.0001, "0.0001"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(doubleToText(value), QString(text));
    }
}
