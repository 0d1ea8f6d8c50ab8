#include "services/xml/xml_text_shape.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "services/xml/xml_names.h"

namespace orv::services {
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

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::uint32_t kLargestUnicode = 0x10FFFF;

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(start[i])))
            return false;
    return true;
}

// Where the first node may start: after a UTF-8 byte-order mark and white space.
std::size_t FirstNodePosition(std::string_view text) {
    return SkipXmlSpace(text, StartsAt(text, 0, kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0);
}

// "<?xml" in any case: what TinyXML reads as a declaration.
bool StartsWithXmlMarkup(std::string_view text, std::size_t at) {
    if (!StartsAt(text, at, "<?") || text.size() - at < 5) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + 2 + i])) != "xml"[i]) return false;
    return true;
}

// Whether the "<" at `at` starts an element for TinyXML: the start of a name follows.
bool StartsElement(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && IsXmlNameStart(static_cast<unsigned char>(text[at + 1]));
}

// Whether the number of a character reference ("65" of "&#65;", "41" of "&#x41;") names a
// character from 1 to `largest`; TinyXML would keep a zero byte for 0 and drop or cut the others.
bool IsCharacterNumber(std::string_view digits, bool hexadecimal, std::uint32_t largest) {
    if (digits.empty()) return false;
    std::uint32_t value = 0;
    for (char c : digits) {
        const auto byte = static_cast<unsigned char>(c);
        if (hexadecimal ? std::isxdigit(byte) == 0 : std::isdigit(byte) == 0) return false;
        const std::uint32_t digit = std::isdigit(byte) != 0 ? byte - '0' : std::tolower(byte) - 'a' + 10;
        value = value * (hexadecimal ? 16 : 10) + digit;
        if (value > largest) return false;
    }
    return value != 0;
}

// Whether every "&" in the text starts a reference that TinyXML reads: "&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;", or a character reference "&#" with decimal digits or "&#x" with hexadecimal
// digits up to `largestCharacter`, then ";". TinyXML drops a "&" that starts none.
bool ReferencesAreWhole(std::string_view text, std::uint32_t largestCharacter) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const std::size_t end = text.find(';', at);
        if (end == std::string_view::npos) return false;
        const std::string_view name = text.substr(at + 1, end - at - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") continue;
        if (StartsAt(name, 0, "#x")) {
            if (!IsCharacterNumber(name.substr(2), true, largestCharacter)) return false;
        } else if (!StartsAt(name, 0, "#") || !IsCharacterNumber(name.substr(1), false, largestCharacter)) {
            return false;
        }
    }
    return true;
}

// The bytes TinyXML takes for the character of a text read as UTF-8 that starts with `lead`.
std::size_t Utf8CharacterLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// Whether every byte that starts a character of several bytes is followed by that many
// continuation bytes (0x80 to 0xBF).
bool Utf8CharactersAreWhole(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8CharacterLength(static_cast<unsigned char>(text[at]));
        if (text.size() - at < length) return false;
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

bool IsPlainValueCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
}

// The position past the "?>" of the declaration at `at` when it has the plain XML form, with its
// encoding setting (empty when it has none); npos when not.
std::size_t PastPlainDeclaration(std::string_view text, std::size_t at, std::string_view& encoding) {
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
        const std::size_t valueStart = in;
        while (in < text.size() && IsPlainValueCharacter(text[in])) ++in;
        if (in >= text.size() || text[in] != quote) return npos;
        if (name == "encoding") encoding = text.substr(valueStart, in - valueStart);
        ++in;
        if (!StartsAt(text, in, "?>") && (in >= text.size() || !IsXmlSpace(text[in]))) return npos;
    }
}

}  // namespace

XmlTextShape ScanXmlText(std::string_view text) {
    XmlTextShape shape;
    const std::size_t firstNode = FirstNodePosition(text);
    // TinyXML reads a text as UTF-8 when it starts with the byte-order mark or declares UTF-8 (or
    // no encoding); otherwise it keeps one byte per character reference, so only up to 255 fit.
    // It takes any encoding name that starts with "UTF-8" or "UTF8", in any case, for UTF-8.
    const bool byteOrderMark = StartsAt(text, 0, kUtf8ByteOrderMark);
    std::uint32_t largestCharacter = byteOrderMark ? kLargestUnicode : 0xFF;
    std::size_t depth = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = text.find('<', at);
        const std::size_t textEnd = open == std::string_view::npos ? text.size() : open;
        if (!ReferencesAreWhole(text.substr(at, textEnd - at), largestCharacter)) {
            shape.brokenReference = true;
            return shape;
        }
        if (open == std::string_view::npos) {
            // Only a byte-order mark and the declaration, both plain, come before TinyXML knows
            // whether it reads the text as UTF-8, so the whole text is read one way.
            shape.brokenCharacter = largestCharacter == kLargestUnicode && !Utf8CharactersAreWhole(text);
            return shape;
        }
        at = open;
        if (StartsAt(text, at, "<!--")) {
            at = PastNext(text, at + 4, "-->");
        } else if (StartsAt(text, at, "<![CDATA[")) {
            at = PastNext(text, at + 9, "]]>");
        } else if (StartsWithXmlMarkup(text, at)) {
            std::string_view encoding;
            const std::size_t end = at == firstNode ? PastPlainDeclaration(text, at, encoding) : std::string_view::npos;
            if (end == std::string_view::npos) {
                shape.unreadableDeclaration = true;
                return shape;
            }
            if (!byteOrderMark && (encoding.empty() || StartsWithIgnoringCase(encoding, "UTF-8") ||
                                   StartsWithIgnoringCase(encoding, "UTF8")))
                largestCharacter = kLargestUnicode;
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
            if (!ReferencesAreWhole(text.substr(at, in - at), largestCharacter)) {
                shape.brokenReference = true;
                return shape;
            }
            if (in < text.size() && text[in - 1] == '/') --depth;
            at = std::min(in + 1, text.size());
        }
    }
}

}  // namespace orv::services
