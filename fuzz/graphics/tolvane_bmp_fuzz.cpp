// The BMP reader of Tolvane's image class on arbitrary files. An image that loads has its size's
// pixels, and saving it and loading the file again gives the same image.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "plugins/tolvane/bmp_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = orv::fuzz::ScratchFolder() + "/input.bmp";
    static const std::string output = orv::fuzz::ScratchFolder() + "/output.bmp";
    if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    orv::tolvane::BmpImage image;
    if (!image.Load(input.c_str())) {
        ORV_FUZZ_CHECK(image.width() == 0 && image.pixels().empty(), "a refused file leaves the image");
        return 0;
    }
    ORV_FUZZ_CHECK(image.width() > 0 && image.height() > 0, "positive sizes");
    ORV_FUZZ_CHECK(image.pixels().size() == std::size_t(image.width()) * std::size_t(image.height()) * 3,
                   "pixels of the size");
    ORV_FUZZ_CHECK(image.Save(output.c_str()), "a loaded image saves");
    orv::tolvane::BmpImage back;
    ORV_FUZZ_CHECK(back.Load(output.c_str()), "a saved image loads");
    ORV_FUZZ_CHECK(back.width() == image.width() && back.height() == image.height() && back.pixels() == image.pixels(),
                   "the same image after a save");
    return 0;
}
