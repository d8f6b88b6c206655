// Assembles GIF streams byte by byte for the edge cases that no encoder writes on purpose.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class GifBuilder {
public:
    std::vector<uint8_t> bytes;

    GifBuilder& raw(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    GifBuilder& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    GifBuilder& word(int v) { return raw({v & 0xFF, (v >> 8) & 0xFF}); }

    // Signature and logical screen; tableBits 0 means no global table.
    GifBuilder& header(const std::string& signature = "GIF89a", int screenW = 10, int screenH = 10,
                       int tableBits = 1)
    {
        text(signature).word(screenW).word(screenH);
        raw({tableBits ? 0x80 | (tableBits - 1) : 0, 0, 0});
        return table(tableBits);
    }
    // 2^bits entries; entry i is (i, 2i, 3i) so tables can be told apart.
    GifBuilder& table(int bits, int seed = 0)
    {
        if (bits == 0)
            return *this;
        for (int i = 0; i < (1 << bits); ++i)
            raw({(i + seed) & 0xFF, (2 * i + seed) & 0xFF, (3 * i + seed) & 0xFF});
        return *this;
    }
    GifBuilder& gce(int packed, int delay = 0, int transparentIndex = 0)
    {
        raw({0x21, 0xF9, 4, packed}).word(delay).raw({transparentIndex, 0});
        return *this;
    }
    GifBuilder& netscape(const std::string& id, int subBlockSize, int loops)
    {
        raw({0x21, 0xFF, static_cast<int>(id.size())}).text(id);
        raw({subBlockSize, 1}).word(loops);
        for (int i = 3; i < subBlockSize; ++i)
            raw({0});
        return raw({0});
    }
    GifBuilder& comment(const std::string& s)
    {
        raw({0x21, 0xFE, static_cast<int>(s.size())}).text(s);
        return raw({0});
    }
    // An image whose data is one 2x1 row of index 1 (clear, 1, 1, end at 3 bits).
    GifBuilder& image(int left, int top, int w, int h, int localBits = 0)
    {
        raw({0x2C}).word(left).word(top).word(w).word(h);
        raw({localBits ? 0x80 | (localBits - 1) : 0});
        table(localBits, 7);
        return raw({2, 2, 0x4C, 0x0A, 0});
    }
    GifBuilder& trailer() { return raw({0x3B}); }
    int pos() const { return static_cast<int>(bytes.size()) + 1; }  // next byte's position from 1
};
