#include "giflib_oracle.h"

#include <gif_lib.h>

#include <cstring>

namespace {

struct Reader {
    std::span<const uint8_t> data;
    size_t pos = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(length), reader->data.size() - reader->pos);
    std::memcpy(buffer, reader->data.data() + reader->pos, n);
    reader->pos += n;
    return static_cast<int>(n);
}

std::vector<uint32_t> colorsOf(const ColorMapObject* map)
{
    std::vector<uint32_t> colors;
    if (map)
        for (int i = 0; i < map->ColorCount; ++i)
            colors.push_back((uint32_t(map->Colors[i].Red) << 16) |
                             (uint32_t(map->Colors[i].Green) << 8) | map->Colors[i].Blue);
    return colors;
}

int netscapeLoops(const SavedImage& image, int loops)
{
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = image.ExtensionBlocks[i];
        const ExtensionBlock& sub = image.ExtensionBlocks[i + 1];
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && sub.ByteCount == 3 && sub.Bytes[0] == 1)
            loops = sub.Bytes[1] | (sub.Bytes[2] << 8);
    }
    return loops;
}

}  // namespace

OracleGif DecodeWithGiflib(std::span<const uint8_t> data)
{
    OracleGif result;
    Reader reader{data};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
    if (!gif)
        return result;
    if (DGifSlurp(gif) == GIF_OK) {
        result.ok = true;
        for (int k = 0; k < gif->ImageCount; ++k) {
            const SavedImage& image = gif->SavedImages[k];
            OracleFrame frame;
            frame.left = image.ImageDesc.Left;
            frame.top = image.ImageDesc.Top;
            frame.width = image.ImageDesc.Width;
            frame.height = image.ImageDesc.Height;
            frame.indices.assign(image.RasterBits,
                                 image.RasterBits + size_t(frame.width) * size_t(frame.height));
            frame.colors = colorsOf(image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap);
            GraphicsControlBlock gcb;
            if (DGifSavedExtensionToGCB(gif, k, &gcb) == GIF_OK) {
                for (int i = 0; i < image.ExtensionBlockCount; ++i)
                    frame.hasControl |= image.ExtensionBlocks[i].Function == GRAPHICS_EXT_FUNC_CODE;
                frame.disposal = gcb.DisposalMode;
                frame.delay = gcb.DelayTime;
                frame.transparentIndex = gcb.TransparentColor;
            }
            result.loops = netscapeLoops(image, result.loops);
            result.frames.push_back(std::move(frame));
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}
