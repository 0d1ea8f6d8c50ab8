/*
 * Encodes by choosing the sequence length from the code point's size, and decodes by reading a
 * lead byte, gathering its continuation bytes and then judging the result as a whole. Both decoder
 * and encoder work byte by byte and keep no state between calls.
 */
#include "platform/win/system/latin1_utf8.h"

namespace orv::platform::win {

void AppendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // The lead byte holds the bits above the low six: 0xE9 gives C3 (0xC0 | 3), then A9 (0x80
        // | 0x29).
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x110000) {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string Latin1OfUtf8(const char* text) {
    std::string latin1;
    if (text == nullptr) return latin1;
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at != 0) {
        const unsigned char lead = *at++;
        int more = 0;
        unsigned point = lead;
        unsigned least = 0;  // the first character that needs this many bytes; below it, an overlong form
        if (lead >= 0xC0 && lead < 0xE0) {
            more = 1;
            point = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            more = 2;
            point = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            more = 3;
            point = lead & 0x07;
            least = 0x10000;
        } else if (lead >= 0x80) {
            latin1 += '?';  // a continuation byte without its lead, or no lead byte at all
            continue;
        }
        bool broken = false;
        for (int i = 0; i < more; ++i) {
            // The terminating zero fails this test too, so a sequence cut short never reads past
            // the end. The failing byte is not consumed and starts the next round: E2 41 gives
            // "?A".
            if ((*at & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            point = point << 6 | (*at++ & 0x3F);
        }
        // An overlong form is broken too: C0 80 would otherwise put a zero byte into the text.
        latin1 += !broken && point >= least && point <= 0xFF ? static_cast<char>(point) : '?';
    }
    return latin1;
}

std::string Utf8OfLatin1(const std::string& text) {
    std::string utf8;
    utf8.reserve(text.size());
    // The unsigned loop variable matters: a negative char would widen to a value past 0x10FFFF,
    // and AppendUtf8 would append nothing.
    for (const unsigned char c : text) AppendUtf8(utf8, c);
    return utf8;
}

}  // namespace orv::platform::win
