/*
 * Rewrites paths and small texts by plain character scans. The one-argument MakeAbsolutePath reads
 * the current directory and leaves the work to its overload, which unifies separators, settles the
 * leading dots and then joins base and text. The directory and extension splits build a local
 * string and move it out last, since their input may view their output.
 */
#include "base/path_helpers.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

namespace orv {

namespace {

// Position of the last "/" or "\" of the path, or npos.
std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

void MakeAbsolutePath(std::string& text) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // A failed read hands on the empty view, which the overload treats as no directory. The view
    // of current stays valid because current lives until the call returns.
    MakeAbsolutePath(text, error ? std::string_view() : std::string_view(current.native()));
}

void MakeAbsolutePath(std::string& text, std::string_view currentDirectory) {
    // Comes first, so that the tests below need to look for "/" alone: "..\a" and "../a" take the
    // same way.
    ReplaceCharText(text, "\\", "/");
    if (text.starts_with("./")) text.erase(0, 2);
    std::size_t levels = 0;
    while (text.starts_with("../")) {
        text.erase(0, 3);
        ++levels;
    }

    if (!text.starts_with('/')) {
        if (currentDirectory.starts_with('/')) {
            // The root is held as the empty base, so that "/" and the text join without a doubled "/".
            std::string base(currentDirectory);
            auto dropTrailingSeparators = [&base] {
                while (!base.empty() && base.back() == '/') base.pop_back();
            };
            dropTrailingSeparators();
            // The text "../a" against "/home/user" has one level: rfind finds position 5, base
            // becomes "/home" and the result is "/home/a". A base that is not empty still starts
            // with "/", so rfind finds one here.
            for (std::size_t i = 0; i < levels && !base.empty(); ++i) {
                base.resize(base.rfind('/'));
                dropTrailingSeparators();
            }
            text.insert(0, base + '/');
        } else {
            // Without a current directory the levels cannot be resolved here; they go back in front.
            std::string up;
            for (std::size_t i = 0; i < levels; ++i) up += "../";
            text.insert(0, up);
        }
    }

    while (!text.empty() && (text.back() == '/' || text.back() == ' ') && text != "/") text.pop_back();
}

void GetPathDirectory(std::string& out, std::string_view path) {
    const std::size_t separator = LastSeparator(path);
    std::string directory;
    // With the separator at 0 the part before it would be empty, which is the result for a path
    // without a separator, so the root is named outright.
    if (separator == 0)
        directory = "/";
    else if (separator != std::string_view::npos)
        directory = path.substr(0, separator);
    ReplaceCharText(directory, "\\", "/");
    out = std::move(directory);
}

std::string MakePathDirectory(std::string_view path) {
    std::string directory;
    GetPathDirectory(directory, path);
    return directory;
}

std::string GetPathFileName(std::string_view path) {
    const std::size_t separator = LastSeparator(path);
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

void GetPathExtension(std::string& out, std::string_view path) {
    // The last dot may lie in a folder name: "a.d/readme" gives "d/readme".
    const std::size_t dot = path.rfind('.');
    std::string extension;
    for (char c : dot == std::string_view::npos ? path : path.substr(dot + 1))
        if (c != '\0') extension += c;
    LowerCaseAscii(extension);
    out = std::move(extension);
}

std::string MakePathExtension(std::string_view path) {
    std::string extension;
    GetPathExtension(extension, path);
    return extension;
}

void LowerCaseAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
}

void ReplaceCharText(std::string& text, std::string_view search, std::string_view replacement) {
    if (search.size() != 1) return;
    const char target = search[0];
    if (replacement.size() == 1) {
        for (char& c : text)
            if (c == target) c = replacement[0];
        return;
    }
    // A replacement of another length shifts what follows, so the text is built anew; an empty one
    // removes the target.
    std::string rebuilt;
    rebuilt.reserve(text.size());
    for (char c : text) {
        if (c == target)
            rebuilt += replacement;
        else
            rebuilt += c;
    }
    text = std::move(rebuilt);
}

void FormatInt64Decimal(std::string& out, std::int64_t value) {
    char digits[24];  // 19 digits and a sign cover every 64-bit value
    // to_chars writes no closing zero, so result.ptr marks the end of the digits.
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    out.assign(digits, result.ptr);
}

std::string MakeInt64Decimal(std::int64_t value) {
    std::string text;
    FormatInt64Decimal(text, value);
    return text;
}

std::int32_t ParseLeadingInt(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    // Unsigned arithmetic wraps modulo 2^32 without the undefined behaviour of a signed overflow.
    std::uint32_t value = 0;
    // "12.5" gives 12, "+5" gives 0, and "4294967297" wraps to 1.
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10u + static_cast<std::uint32_t>(c - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

}  // namespace orv
