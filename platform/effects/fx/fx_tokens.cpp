// The effect file's tokens.
#include "platform/effects/fx/fx_tokens.h"

#include <cctype>

namespace orv::platform::effects {
namespace {

// Splits effect text into tokens in one forward pass over its bytes. Each turn of the main loop in
// Tokenize either skips a newline, blank, comment or preprocessor line, or reads one token
// starting at the current byte. The line number and the offset where that line starts advance
// together, so tokens and errors can be given a position. The first fault ends the pass; otherwise
// an end token closes the list.
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// The cast matters because the character functions of <cctype> are undefined for negative values,
// which a plain char can hold for bytes above 127.
bool NamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

bool Tokenize(std::string_view s, std::vector<Token>* tokens, std::string* error, int* line, int* column) {
    tokens->clear();
    std::size_t i = 0;
    int ln = 1;
    std::size_t lineStart = 0;
    bool lineHasToken = false;
    auto fail = [&](const std::string& why, std::size_t at) {
        *error = why;
        *line = ln;
        *column = static_cast<int>(at - lineStart) + 1;
        return false;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++ln;
            lineStart = ++i;
            lineHasToken = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        // Stops at the newline without consuming it, so the main loop still counts the line.
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t start = i;
            i += 2;
            while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) {
                if (s[i] == '\n') {
                    ++ln;
                    lineStart = i + 1;
                }
                ++i;
            }
            if (i + 1 >= s.size()) return fail("unterminated comment", start);
            i += 2;
            continue;
        }
        // Only a "#" that comes before any token on its line starts a preprocessor line; a later
        // one ends up as an unexpected character.
        if (c == '#' && !lineHasToken) {
            // A preprocessor line, with its continuations.
            while (i < s.size() && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {
                    ++ln;
                    i += 2;
                    lineStart = i;
                    continue;
                }
                ++i;
            }
            continue;
        }
        Token t;
        t.begin = i;
        t.line = ln;
        // Columns count bytes from 1, so a tab adds one.
        t.column = static_cast<int>(i - lineStart) + 1;
        lineHasToken = true;
        if (NameStart(c)) {
            while (i < s.size() && NamePart(s[i])) ++i;
            t.kind = TokenKind::kName;
            t.text = std::string(s.substr(t.begin, i - t.begin));
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A sign belongs to the number only right after an exponent letter, and not in
            // hexadecimal: "1e-5" is one token, while "0x1E+2" gives "0x1E", "+" and "2". Suffixes
            // such as the "f" of "1.0f" stay in the text.
            while (i < s.size() && (NamePart(s[i]) || s[i] == '.' ||
                                    ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E') &&
                                     !(s[t.begin] == '0' && t.begin + 1 < s.size() &&
                                       (s[t.begin + 1] == 'x' || s[t.begin + 1] == 'X'))))) {
                ++i;
            }
            t.kind = TokenKind::kNumber;
            t.text = std::string(s.substr(t.begin, i - t.begin));
        } else if (c == '"') {
            ++i;
            std::string text;
            while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                // An escaped quote does not end the text. Escapes other than \n and \t yield the
                // character itself, and a backslash before a newline is not an escape, so the text
                // counts as unterminated.
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n') {
                    const char e = s[i + 1];
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                    continue;
                }
                text += s[i++];
            }
            if (i >= s.size() || s[i] != '"') return fail("unterminated string", t.begin);
            ++i;
            t.kind = TokenKind::kText;
            t.text = std::move(text);
        } else if (std::string_view("{}()[]<>;:,=+-*/%!&|^~?.'\\").find(c) != std::string_view::npos) {
            // Operators are never joined: "<=" becomes two tokens with adjacent byte ranges.
            ++i;
            t.kind = TokenKind::kPunct;
            t.text = std::string(1, c);
        } else {
            return fail(
                "unexpected character '" + std::string(1, std::isprint(static_cast<unsigned char>(c)) ? c : '?') + "'",
                i);
        }
        t.end = i;
        tokens->push_back(std::move(t));
    }
    // Even empty input yields this token, an empty range at the end of the source.
    Token end;
    end.kind = TokenKind::kEnd;
    end.begin = end.end = s.size();
    end.line = ln;
    end.column = static_cast<int>(s.size() - lineStart) + 1;
    tokens->push_back(end);
    return true;
}

}  // namespace orv::platform::effects
