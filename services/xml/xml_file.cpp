#include "services/xml/xml_file.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/files/streams.h"

namespace orv {
namespace {

// The position just past the first `end` at or after `from`; the end of the text when there is none.
std::size_t PastNext(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

bool StartsAt(std::string_view text, std::size_t at, std::string_view what) {
    return text.compare(at, what.size(), what) == 0;
}

bool ReadWholeStream(std::FILE* stream, std::string& bytes) {
    char buffer[65536];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream)) bytes.append(buffer, got);
    return std::ferror(stream) == 0;
}

}  // namespace

std::size_t DeepestXmlNesting(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (StartsAt(text, at, "<!--")) {
            at = PastNext(text, at + 4, "-->");
        } else if (StartsAt(text, at, "<![CDATA[")) {
            at = PastNext(text, at + 9, "]]>");
        } else if (StartsAt(text, at, "<?") || StartsAt(text, at, "<!")) {
            at = PastNext(text, at + 2, ">");
        } else if (StartsAt(text, at, "</")) {
            depth -= depth > 0 ? 1 : 0;
            at = PastNext(text, at + 2, ">");
        } else {
            deepest = std::max(deepest, ++depth);
            // The tag runs to the first ">" outside quotes; "/>" ends an empty element.
            std::size_t in = at + 1;
            while (in < text.size() && text[in] != '>') {
                if (text[in] == '"' || text[in] == '\'') in = PastNext(text, in + 1, text.substr(in, 1)) - 1;
                ++in;
            }
            if (in < text.size() && text[in - 1] == '/') --depth;
            at = in + 1;
        }
    }
    return deepest;
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path) {
    document.Clear();
    std::FILE* stream = platform::OpenStream(path.c_str(), "rb");
    if (stream == nullptr) return false;
    bool loaded = false;
    try {
        std::string bytes;
        if (ReadWholeStream(stream, bytes) && DeepestXmlNesting(bytes) <= kMaxXmlNesting) {
            bytes = std::string();  // TinyXML reads the stream again from its start
            loaded = document.LoadFile(stream);
        }
    } catch (const std::bad_alloc&) {
        loaded = false;
    }
    platform::CloseStream(stream);
    if (!loaded) document.Clear();
    return loaded;
}

bool SaveXmlFile(const TiXmlDocument& document, const std::string& path) {
    try {
        return document.SaveFile(path.c_str());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace orv
