#include "services/xml/xml_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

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

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipXmlSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsXmlSpace(text[at])) ++at;
    return at;
}

// Where the first node may start: after a UTF-8 byte-order mark and white space.
std::size_t FirstNodePosition(std::string_view text) {
    return SkipXmlSpace(text, StartsAt(text, 0, "\xEF\xBB\xBF") ? 3 : 0);
}

// "<?xml" in any case: what TinyXML reads as a declaration.
bool StartsWithXmlMarkup(std::string_view text, std::size_t at) {
    if (!StartsAt(text, at, "<?") || text.size() - at < 5) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + 2 + i])) != "xml"[i]) return false;
    return true;
}

// Whether the "<" at `at` starts an element for TinyXML: a letter, "_" or any byte from 127 on follows.
bool StartsElement(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size()) return false;
    const auto next = static_cast<unsigned char>(text[at + 1]);
    return next >= 127 || std::isalpha(next) != 0 || next == '_';
}

bool IsPlainValueCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
}

// The position past the "?>" of the declaration at `at` when it has the plain XML form; npos when not.
std::size_t PastPlainDeclaration(std::string_view text, std::size_t at) {
    constexpr std::size_t npos = std::string_view::npos;
    std::size_t in = at + 5;
    if (!StartsAt(text, at, "<?xml") || in >= text.size() || !IsXmlSpace(text[in])) return npos;
    while (true) {
        in = SkipXmlSpace(text, in);
        if (StartsAt(text, in, "?>")) return in + 2;
        std::size_t nameEnd = in;
        while (nameEnd < text.size() && text[nameEnd] >= 'a' && text[nameEnd] <= 'z') ++nameEnd;
        const std::string_view name = text.substr(in, nameEnd - in);
        if (name != "version" && name != "encoding" && name != "standalone") return npos;
        in = SkipXmlSpace(text, nameEnd);
        if (in >= text.size() || text[in] != '=') return npos;
        in = SkipXmlSpace(text, in + 1);
        if (in >= text.size() || (text[in] != '"' && text[in] != '\'')) return npos;
        const char quote = text[in++];
        while (in < text.size() && IsPlainValueCharacter(text[in])) ++in;
        if (in >= text.size() || text[in] != quote) return npos;
        ++in;
        if (!StartsAt(text, in, "?>") && (in >= text.size() || !IsXmlSpace(text[in]))) return npos;
    }
}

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
    if (shape.unreadableDeclaration || shape.deepestNesting > kMaxXmlNesting) return false;
    // TinyXML stops without an error at anything it cannot read at the document level (text after
    // the root element, say) and drops the rest; such a file is not well-formed and does not load,
    // so that saving the document again cannot lose what was dropped. Where it stopped is what it
    // gives back: null or the terminating zero once it read everything.
    const char* end = document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error() && (end == nullptr || *end == '\0');
}

}  // namespace

XmlTextShape ScanXmlText(std::string_view text) {
    XmlTextShape shape;
    const std::size_t firstNode = FirstNodePosition(text);
    std::size_t depth = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (StartsAt(text, at, "<!--")) {
            at = PastNext(text, at + 4, "-->");
        } else if (StartsAt(text, at, "<![CDATA[")) {
            at = PastNext(text, at + 9, "]]>");
        } else if (StartsWithXmlMarkup(text, at)) {
            const std::size_t end = at == firstNode ? PastPlainDeclaration(text, at) : std::string_view::npos;
            if (end == std::string_view::npos) {
                shape.unreadableDeclaration = true;
                return shape;
            }
            at = end;
        } else if (StartsAt(text, at, "</")) {
            depth -= depth > 0 ? 1 : 0;
            at = PastNext(text, at + 2, ">");
        } else if (!StartsElement(text, at)) {
            // "<?", "<!" and the other markup that TinyXML keeps as it is, up to the first ">".
            at = PastNext(text, at + 1, ">");
        } else {
            shape.deepestNesting = std::max(shape.deepestNesting, ++depth);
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
    return shape;
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path) {
    document.Clear();
    std::FILE* stream = platform::OpenStream(path.c_str(), "rb");
    if (stream == nullptr) return false;
    bool parsed = false;
    try {
        std::string text;
        const bool read = ReadXmlBytes(stream, text);
        parsed = read && ParseXmlText(document, std::move(text));
    } catch (const std::bad_alloc&) {
        parsed = false;
    }
    platform::CloseStream(stream);
    if (!parsed) document.Clear();
    return parsed;
}

bool SaveXmlFile(const TiXmlDocument& document, const std::string& path) {
    try {
        return document.SaveFile(path.c_str());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace orv
