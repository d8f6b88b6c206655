// GIFs made by ImageMagick for the tests, once per build tree.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct ConvertFixture {
    const char* name;
    const char* arguments;  // for /usr/bin/convert, before the output file
};

// Every fixture the oracle tests run over: interlace, local tables, transparency, every
// disposal, odd sizes, 1 to 8 bits, a frame that fills the code table, offsets.
const std::vector<ConvertFixture>& ConvertFixtures();

// Makes the fixture if it is not there yet and returns its bytes (empty when convert failed).
std::vector<uint8_t> FixtureBytes(const ConvertFixture& fixture);

std::vector<uint8_t> ReadBytes(const std::string& path);

// Test names show the fixture's name, not its bytes.
inline void PrintTo(const ConvertFixture& fixture, std::ostream* os) { *os << fixture.name; }
