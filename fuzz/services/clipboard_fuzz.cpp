// The clipboard readers on whatever bytes another process left in the shared clipboard folder:
// the text format through GetClipboardString, as a program reads it, and the image format through
// the store's loader and GetClipboardImage.
//
// Input: a selector byte (bit 0: the bytes are the image file rather than the text file; bit 1:
// put a well-formed image header in front of them), then the file's bytes.
//
// The text read back must be exactly the stored bytes; an image must be refused unless its header
// names sizes that match the pixel bytes, and an accepted image must hold those bytes; the image
// command makes a window image of exactly the accepted ones, of their size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/clipboard/clipboard_store.h"

namespace orv::fuzz {
namespace {

namespace clip = orv::platform::clipboard;

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

void Run(InputReader& in) {
    const std::uint8_t selector = in.Byte();
    std::string bytes(in.Rest());
    const std::string folder = clip::ClipboardFolder();

    if ((selector & 1) == 0) {
        WriteWholeFile(folder + "/text", bytes);
        const std::string got = TextOf([](char** out) { Commands().GetClipboardString(out); });
        // A text result ends at its first zero byte, as the program reads it.
        ORV_FUZZ_CHECK(got == bytes.substr(0, bytes.find('\0')), "the text read back differs from the stored bytes");
        return;
    }

    if ((selector & 2) != 0 && bytes.size() >= 2) {
        // A header whose sizes match the pixels that follow, from the first two bytes.
        const std::uint32_t width = static_cast<std::uint8_t>(bytes[0]) % 8 + 1;
        const std::uint32_t height = static_cast<std::uint8_t>(bytes[1]) % 8 + 1;
        std::string pixels = bytes.substr(2);
        pixels.resize(std::size_t{width} * height * 4, '\x33');
        bytes = std::string("OCI1", 4);
        for (std::uint32_t v : {width, height})
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
        bytes += pixels;
    }
    WriteWholeFile(folder + "/image", bytes);
    clip::ClipboardImage image;
    const bool loaded = clip::LoadClipboardImage(image);
    const bool wellFormed = bytes.size() >= 12 && std::memcmp(bytes.data(), "OCI1", 4) == 0 &&
                            std::uint64_t{Le32(bytes, 4)} * Le32(bytes, 8) * 4 == bytes.size() - 12 &&
                            bytes.size() > 12;
    ORV_FUZZ_CHECK(loaded == wellFormed, "an image accepted or refused against its header");
    if (loaded) {
        ORV_FUZZ_CHECK(image.width == Le32(bytes, 4) && image.height == Le32(bytes, 8), "the image's sizes");
        ORV_FUZZ_CHECK(image.pixels.size() == bytes.size() - 12 &&
                           std::memcmp(image.pixels.data(), bytes.data() + 12, image.pixels.size()) == 0,
                       "the image's pixels");
    } else {
        ORV_FUZZ_CHECK(image.width == 0 && image.height == 0 && image.pixels.empty(), "a refused image left data");
    }
    const std::uintptr_t made = Commands().GetClipboardImage();
    ORV_FUZZ_CHECK((made != 0) == (loaded && image.width <= 16384 && image.height <= 16384),
                   "a window image of exactly the accepted images");
    if (made != 0) {
        ORV_FUZZ_CHECK(Commands().GetWinImageWidth(made) == static_cast<std::int32_t>(image.width & 0xFFFF) &&
                           Commands().GetWinImageHeight(made) == static_cast<std::int32_t>(image.height & 0xFFFF),
                       "the window image's size");
        Commands().KillWinImage(made);
    }
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The clipboard lives in the scratch folder, never in the user's own clipboard.
    ::setenv("XDG_RUNTIME_DIR", orv::fuzz::ScratchFolder().c_str(), 1);
    ::mkdir(orv::platform::clipboard::ClipboardFolder().c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::InputReader in(data, size);
    orv::fuzz::Run(in);
    return 0;
}
