#pragma once
// The tokens of an effect file: names, numbers, texts in double quotes and single punctuation
// characters, each with its byte range, line and column. Comments are skipped; preprocessor lines
// ("#define ...") are kept out of the tokens and left to the HLSL compiler.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::effects {

enum class TokenKind { kName, kNumber, kText, kPunct, kEnd };

struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string text;  // a text's contents without quotes; the punctuation character
    std::size_t begin = 0;
    std::size_t end = 0;
    int line = 1;
    int column = 1;
};

// False for an unterminated comment or text, or a character no effect uses; *error says which
// and where (line, column).
bool Tokenize(std::string_view source, std::vector<Token>* tokens, std::string* error, int* line, int* column);

}  // namespace orv::platform::effects
