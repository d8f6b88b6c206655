// The server's list of its system counters, read with every length checked: well-formed lists,
// and lists whose counts and lengths promise more than came.
#include "x11/systemcounters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One entry as the server sends it: counter, resolution, name length, name, padding.
void addEntry(std::vector<unsigned char>& list, uint32_t counter, const std::string& name, int declaredLength = -1)
{
    const size_t at = list.size();
    list.resize(at + 14);
    std::memcpy(list.data() + at, &counter, 4);
    const auto length = uint16_t(declaredLength < 0 ? name.size() : size_t(declaredLength));
    std::memcpy(list.data() + at + 12, &length, 2);
    list.insert(list.end(), name.begin(), name.end());
    while (list.size() % 4)
        list.push_back(0);
}

std::vector<unsigned char> wellFormed()
{
    std::vector<unsigned char> list;
    addEntry(list, 11, "DEVICEIDLETIME 2");
    addEntry(list, 12, "IDLETIME");
    addEntry(list, 13, "SERVERTIMEX");
    addEntry(list, 14, "SERVERTIME");
    return list;
}

}  // namespace

TEST(SystemCounters, FindsTheNamedCounterAmongOthers)
{
    const std::vector<unsigned char> list = wellFormed();
    EXPECT_EQ(findSystemCounter(list, 4, "SERVERTIME"), 14u);  // not the longer name before it
    EXPECT_EQ(findSystemCounter(list, 4, "IDLETIME"), 12u);
    EXPECT_EQ(findSystemCounter(list, 4, "SERVER"), std::nullopt);
    EXPECT_EQ(findSystemCounter(list, 3, "SERVERTIME"), std::nullopt) << "past the count the server gave";
    EXPECT_EQ(findSystemCounter({}, 4, "SERVERTIME"), std::nullopt);
}

TEST(SystemCounters, ListsThatPromiseMoreThanCameFindNothingBeyondTheirBytes)
{
    const std::vector<unsigned char> list = wellFormed();
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        uint32_t count;
    };
    std::vector<unsigned char> longName;
    addEntry(longName, 1, "SERVERTIME", 60000);  // a name longer than the reply
    std::vector<unsigned char> unpadded;
    addEntry(unpadded, 2, "IDLETIME");
    unpadded.resize(unpadded.size() + 3);  // a cut-off entry after it
    const std::vector<Case> cases{
        {"each cut short", std::vector<unsigned char>(list.begin(), list.end() - 4), 4},
        {"cut inside an entry's head", std::vector<unsigned char>(list.begin(), list.begin() + 30), 4},
        {"a count far beyond its entries", std::vector<unsigned char>(list.begin(), list.begin() + 32), 100000},
        {"a name longer than the reply", longName, 1},
        {"a cut-off entry after the last", unpadded, 2},
    };
    for (const Case& c : cases) {
        // Copied to a buffer of their own size, so that a read past them is a sanitizer's report.
        const std::vector<unsigned char> exact(c.bytes);
        EXPECT_EQ(findSystemCounter(exact, c.count, "SERVERTIME"), std::nullopt) << c.what;
    }
    EXPECT_EQ(findSystemCounter(unpadded, 2, "IDLETIME"), 2u) << "the whole entry before the cut";
}
