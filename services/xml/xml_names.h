#pragma once
// Names as TinyXML reads them from a file: a letter, "_" or a byte from 127 on (TinyXML takes every
// such byte for a letter of some script), then any of those, digits, "-", "." and ":". A tag whose
// name breaks these rules does not read back as the element or attribute that was written.
#include <cctype>
#include <string_view>

namespace orv::services {

inline bool IsXmlNameStart(unsigned char c) { return c >= 127 || std::isalpha(c) != 0 || c == '_'; }

inline bool IsXmlNameCharacter(unsigned char c) {
    return IsXmlNameStart(c) || std::isdigit(c) != 0 || c == '-' || c == '.' || c == ':';
}

inline bool IsReadableXmlName(std::string_view name) {
    if (name.empty() || !IsXmlNameStart(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!IsXmlNameCharacter(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace orv::services
