// Text between UTF-8 (the real display's typed text and clipboard, HTML pages) and the window
// system (Latin-1) on arbitrary bytes. The input up to its first zero byte is the display's text, copied into a
// block of exactly its size, so that a read past its end is reported. What it reads as is never
// longer, never holds a zero byte, and when no character was replaced by '?' it is the text
// written back; the input taken as Latin-1 text goes to UTF-8 and back unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/win/system/latin1_utf8.h"

namespace win = orv::platform::win;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string_view text(bytes, ::strnlen(bytes, size));
    const std::unique_ptr<char[]> block(new char[text.size() + 1]);
    std::memcpy(block.get(), text.data(), text.size());
    block[text.size()] = '\0';

    const std::string latin1 = win::Latin1OfUtf8(block.get());
    ORV_FUZZ_CHECK(latin1.size() <= text.size(), "the Latin-1 text is longer than the UTF-8 text");
    ORV_FUZZ_CHECK(latin1.find('\0') == std::string::npos, "the Latin-1 text holds a zero byte");
    // Each '?' of the input stays one; any more stand for characters that were replaced.
    const auto questions = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    if (questions(latin1) == questions(text))
        ORV_FUZZ_CHECK(win::Utf8OfLatin1(latin1) == text,
                       "a text read without a replacement is not the same text written back");

    const std::string utf8 = win::Utf8OfLatin1(std::string(text));
    ORV_FUZZ_CHECK(win::Latin1OfUtf8(utf8.c_str()) == text, "Latin-1 text does not come back from UTF-8");
    return 0;
}
