#include "services/xml/xml_file.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "platform/files/streams.h"
#include "services/xml/xml_printer.h"

namespace orv::services {
namespace {

// Reads the stream to its end. False on a read error, and at the first zero byte: XML allows none
// anywhere, TinyXML's parser would silently end the document there, and a device that gives endless
// zeros is not read on.
bool ReadXmlBytes(std::FILE* stream, std::string& bytes) {
    char buffer[65536];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream)) {
        if (std::memchr(buffer, 0, got) != nullptr) return false;
        bytes.append(buffer, got);
    }
    return std::ferror(stream) == 0;
}

// Parses the whole text (which holds no zero byte) into the tree; false when TinyXML reports an
// error or stops before the end.
bool ParseXmlText(TiXmlDocument& document, std::string text) {
    // Line ends become line feeds, as XML reads them: CR LF and a lone CR alike.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            text[kept++] = '\n';
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else {
            text[kept++] = text[at];
        }
    }
    text.resize(kept);
    const XmlTextShape shape = ScanXmlText(text);
    if (shape.unreadableDeclaration || shape.brokenReference || shape.brokenCharacter ||
        shape.deepestNesting > kMaxXmlNesting)
        return false;
    // TinyXML stops without an error at anything it cannot read at the document level (text after
    // the root element, say) and drops the rest; such a file is not well-formed and does not load,
    // so that saving the document again cannot lose what was dropped. Where it stopped is what it
    // gives back: null or the terminating zero once it read everything.
    const char* end = document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error() && (end == nullptr || *end == '\0');
}

}  // namespace

bool LoadXmlFile(TiXmlDocument& document, const std::string& path, bool& byteOrderMark) {
    document.Clear();
    byteOrderMark = false;
    std::FILE* stream = platform::files::OpenStream(path.c_str(), "rb");
    if (stream == nullptr) return false;
    bool parsed = false;
    try {
        std::string text;
        const bool read = ReadXmlBytes(stream, text);
        byteOrderMark = text.starts_with("\xEF\xBB\xBF");
        parsed = read && ParseXmlText(document, std::move(text));
    } catch (const std::bad_alloc&) {
        parsed = false;
    }
    platform::files::CloseStream(stream);
    if (!parsed) {
        document.Clear();
        byteOrderMark = false;
    }
    return parsed;
}

bool SaveXmlFile(const TiXmlDocument& document, const std::string& path, bool byteOrderMark) {
    std::string text;
    try {
        text = PrintXmlDocument(document, byteOrderMark);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::FILE* stream = platform::files::OpenStream(path.c_str(), "wb");
    if (stream == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return platform::files::CloseStream(stream) == 0 && written;
}

}  // namespace orv::services
