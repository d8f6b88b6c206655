// giflib's view of a GIF stream, for comparison with ours.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct OracleFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;     // width x height, rows from the top, de-interlaced
    std::vector<uint32_t> colors;     // the table the frame uses, 0x00RRGGBB
    bool hasControl = false;
    int disposal = 0, delay = 0, transparentIndex = -1;
};

struct OracleGif {
    bool ok = false;
    int loops = -1;  // -1 when there is no NETSCAPE2.0 extension
    std::vector<OracleFrame> frames;
};

OracleGif DecodeWithGiflib(std::span<const uint8_t> data);
