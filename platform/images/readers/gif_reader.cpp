// GIF files through giflib: the first frame, its pixels taken through the frame's own colour map
// or else the file's, placed on the logical screen (outside the frame: transparent). A graphics
// control block before the frame may name a transparent index, whose pixels get alpha 0.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

struct GifSource {
    ByteSpan bytes;
    std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t left = source->bytes.size() - source->at;
    const std::size_t take = std::min(left, static_cast<std::size_t>(std::max(length, 0)));
    std::memcpy(out, source->bytes.data() + source->at, take);
    source->at += take;
    return static_cast<int>(take);
}

bool Fail(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

std::string Reason(int code) {
    const char* text = GifErrorString(code);
    return text != nullptr ? text : "unreadable data";
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        if (gif != nullptr) DGifCloseFile(gif, nullptr);
    }
};

// The transparent index of a graphics control block, or -1.
int TransparentIndex(const GifByteType* block) {
    if (block == nullptr || block[0] < 4) return -1;
    return (block[1] & 1) != 0 ? block[4] : -1;
}

}  // namespace

bool ReadGif(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    GifSource source{bytes};
    int code = 0;
    GifFileType* gif = DGifOpen(&source, ReadFromMemory, &code);
    if (gif == nullptr) return Fail(error, Reason(code));
    GifCloser closer{gif};
    if (!CheckSize(gif->SWidth, gif->SHeight, error)) return false;
    const int width = gif->SWidth, height = gif->SHeight;
    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return Fail(error, Reason(gif->Error));
        if (record == TERMINATE_RECORD_TYPE) return Fail(error, "the file holds no frame");
        if (record == EXTENSION_RECORD_TYPE) {
            int kind = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &kind, &block) == GIF_ERROR) return Fail(error, Reason(gif->Error));
            if (kind == GRAPHICS_EXT_FUNC_CODE) transparent = TransparentIndex(block);
            while (block != nullptr)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Fail(error, Reason(gif->Error));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(error, Reason(gif->Error));
        break;
    }
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr) return Fail(error, "the first frame has no colour map");
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0 || frame.Width > kMaxDimension ||
        frame.Height > kMaxDimension)
        return Fail(error,
                    "a frame of " + std::to_string(frame.Width) + " x " + std::to_string(frame.Height) + " pixels");
    image->info.width = width;
    image->info.height = height;
    image->info.hasAlpha = true;
    if (!pixels) return true;

    std::vector<std::uint8_t> out(LevelBytes(PixelFormat::kBgra8, width, height), 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    // Interlaced frames deliver their rows in four passes.
    std::vector<int> order;
    if (frame.Interlace) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < frame.Height; y += step) order.push_back(y);
    } else {
        for (int y = 0; y < frame.Height; ++y) order.push_back(y);
    }
    for (const int row : order) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return Fail(error, Reason(gif->Error));
        const int y = frame.Top + row;
        if (y >= height) continue;
        for (int column = 0; column < frame.Width; ++column) {
            const int x = frame.Left + column;
            if (x >= width) break;
            const int index = line[static_cast<std::size_t>(column)];
            if (index == transparent || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            PutArgb(out.data() + (static_cast<std::size_t>(y) * width + x) * 4,
                    0xFF000000u | static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 |
                        c.Blue);
        }
    }
    image->levels.push_back(std::move(out));
    return true;
}

}  // namespace orv::platform::images
