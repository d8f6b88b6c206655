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

// side x side random indices below `colours` under a 256-colour global table (entry i is i,
// 255 - i, 7i), coded by an LZW encoder that, once the table holds 4096 codes, goes on writing
// 12-bit codes without a clear code ("deferred clear"), which GIF encoders may do.
struct DeferredClearGif {
    std::vector<uint8_t> pixels;  // the indices coded, rows from the top
    std::vector<uint8_t> bytes;   // the GIF stream
    int codesAfterFullTable = 0;  // codes written while the table was full
    int clearCodes = 0;           // clear codes written (the one at the start included)
    std::string path;             // where the stream was written, for ImageMagick
};
DeferredClearGif DeferredClearFixture(int side, int colours);

// Test names show the fixture's name, not its bytes.
inline void PrintTo(const ConvertFixture& fixture, std::ostream* os) { *os << fixture.name; }
