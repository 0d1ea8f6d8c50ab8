/*
 * Turns the bytes of a .x file, text or binary, into a tree of data objects with values, children
 * and references. ParseXFile checks the 16-byte header and picks a lexer; Parser draws tokens from
 * it through a look-ahead queue and builds the tree by recursive descent, skipping templates
 * without checking objects against them. Both lexers offer the same two calls, Next and
 * NextListNumber, so one parser serves both encodings. Errors below are thrown as Failure and
 * become a ReadResult in ParseXFile. Binary number lists are not copied: their runs point into the
 * input, which must stay in place while they are read.
 */
#include "platform/d3dx9/model/x_tree.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>

namespace orv::platform::d3dx9::xfile {
namespace {

// List comes from the binary lexer alone. Separator stands for both "," and ";", which the parser
// does not tell apart, and Other marks tokens that are accepted inside a template but are an error
// inside an object.
enum class Kind { End, Name, String, Number, List, Guid, OBrace, CBrace, Separator, Template, Other };

// A default token is an End token, which is what a lexer hands back once its input is used up.
struct Token {
    Kind kind = Kind::End;
    std::string text;  // names and strings
    double number = 0;
    std::size_t offset = 0;
    ValueRun list;  // a binary number list: its kind, count and bytes
};

struct Failure {
    ReadError error;
    std::string message;
};

// Being noreturn, it lets Expect, ReadString and the switch branches end without a return value.
[[noreturn]] void Fail(ReadError error, const std::string& what, std::size_t offset) {
    throw Failure{error, what + " at byte " + std::to_string(offset)};
}

// The text encoding: names, numbers, quoted strings, <GUID>s, punctuation; `//` and `#` comments.
class TextLexer {
 public:
    TextLexer(std::string_view bytes, std::size_t start) : bytes_(bytes), at_(start) {}

    // The next number of a run of numbers and separators, as Next would hand it out after the
    // separators (which an object's values drop); false, having passed only blanks and separators,
    // when something else follows.
    bool NextListNumber(double& out) {
        // Leaves at_ at the first byte that is neither blank nor separator when it gives up, so a
        // following Next carries on from there. For "1;2,,3;}" after the 1 has been read, it
        // yields 2, then 3, then false at the "}".
        SkipBlanks();
        while (at_ < bytes_.size() && (bytes_[at_] == ',' || bytes_[at_] == ';')) {
            ++at_;
            SkipBlanks();
        }
        // The end test must come first, since StartsNumber reads the byte at at_ unchecked.
        if (at_ >= bytes_.size() || !StartsNumber()) return false;
        out = ReadNumber();
        return true;
    }

    Token Next() {
        SkipBlanks();
        Token token;
        // Taken after the blanks, so that an error message points at the token itself.
        token.offset = at_;
        if (at_ >= bytes_.size()) return token;
        const char c = bytes_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            token.kind = c == '{' ? Kind::OBrace : Kind::CBrace;
        } else if (c == ',' || c == ';') {
            ++at_;
            token.kind = Kind::Separator;
        } else if (c == '[' || c == ']' || c == '(' || c == ')' || (c == '.' && !StartsNumber())) {
            // A "." that begins a number such as ".5" does not come here; the three dots of an
            // open template's "[...]" become three Other tokens.
            ++at_;
            token.kind = Kind::Other;
        } else if (c == '<') {
            const std::size_t close = bytes_.find('>', at_);
            // A ">" more than 64 bytes away counts as missing, so a stray "<" cannot swallow a
            // long stretch of the file.
            if (close == std::string_view::npos || close - at_ > 64) Fail(ReadError::Syntax, "unclosed <", at_);
            at_ = close + 1;
            token.kind = Kind::Guid;
        } else if (c == '"') {
            token.kind = Kind::String;
            token.text = ReadString();
        } else if (StartsNumber()) {
            // Tested before names because digits, signs and points are name characters too. A name
            // therefore cannot begin with a digit: "3Box" gives the number 3 and then the name
            // "Box".
            token.kind = Kind::Number;
            token.number = ReadNumber();
        } else if (IsNameChar(c)) {
            const std::size_t begin = at_;
            while (at_ < bytes_.size() && IsNameChar(bytes_[at_])) ++at_;
            token.text.assign(bytes_.substr(begin, at_ - begin));
            // The whole word is compared, ignoring case, so "Template" is the keyword while
            // "Templates" stays a name.
            token.kind = EqualsNoCase(token.text, "template") ? Kind::Template : Kind::Name;
        } else {
            Fail(ReadError::Syntax, std::string("unexpected character '") + c + "'", at_);
        }
        return token;
    }

 private:
    static bool IsNameChar(char c) {
        // Lists what ends a name; anything else belongs to it, including ".", "-", "/" and bytes
        // above 0x7F. A "//" in the middle of a name is thus part of the name, whereas "#" ends
        // it.
        return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '{' || c == '}' || c == '[' ||
                 c == ']' || c == '<' || c == '>' || c == ',' || c == ';' || c == '(' || c == ')' || c == '#' ||
                 c == '\0');
    }
    static bool EqualsNoCase(const std::string& a, const char* b) {
        return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
    }
    // False past the end of the input, so callers may look ahead without a bounds check.
    bool IsDigitAt(std::size_t i) const { return i < bytes_.size() && bytes_[i] >= '0' && bytes_[i] <= '9'; }
    // Needs at_ to be inside the input. A sign or point counts only with a digit behind it: "-5",
    // "-.5" and ".5" start numbers, while "-x" is read as a name.
    bool StartsNumber() const {
        const char c = bytes_[at_];
        if (c >= '0' && c <= '9') return true;
        if (c == '-' || c == '+')
            return IsDigitAt(at_ + 1) || (bytes_.size() > at_ + 2 && bytes_[at_ + 1] == '.' && IsDigitAt(at_ + 2));
        return c == '.' && IsDigitAt(at_ + 1);
    }
    // A comment is passed up to its newline, which the next turn of the loop takes as a blank, so
    // any mix of comments and blanks goes in one call.
    void SkipBlanks() {
        while (at_ < bytes_.size()) {
            const char c = bytes_[at_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++at_;
            } else if (c == '#' || (c == '/' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '/')) {
                while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
            } else {
                return;
            }
        }
    }
    // A decimal number as C prints it. Broken writers' "1.#IND00" and "1.#QNAN0" read as 0.
    double ReadNumber() {
        // Called only where StartsNumber holds, so at least one digit follows the optional sign
        // and point.
        const std::size_t begin = at_;
        const bool negative = bytes_[at_] == '-';
        if (bytes_[at_] == '-' || bytes_[at_] == '+') ++at_;
        // The digits read as one whole number, and how many of them follow the point.
        std::uint64_t whole = 0;
        int digits = 0, decimals = 0, points = 0;
        for (; at_ < bytes_.size(); ++at_) {
            const char c = bytes_[at_];
            if (c >= '0' && c <= '9') {
                // Digits past the nineteenth are counted but not added, which keeps whole from
                // overflowing; the count then rules out the quick path below.
                if (++digits <= kMaxExactDigits) whole = whole * 10 + static_cast<unsigned>(c - '0');
                if (points > 0) ++decimals;
            } else if (c == '.') {
                // A second point does not stop the scan. "1.2.3" is taken as one literal, which
                // neither conversion below reads to its end, and so fails as a bad number instead
                // of splitting into two values.
                ++points;
            } else {
                break;
            }
        }
        // Without an exponent, a whole number up to 2^53 over a power of ten up to 10^22 is two exact
        // doubles, and their quotient is the correctly rounded value that from_chars gives too.
        const bool plain = at_ >= bytes_.size() || (bytes_[at_] != '#' && bytes_[at_] != 'e' && bytes_[at_] != 'E');
        if (plain && points <= 1 && digits <= kMaxExactDigits && whole <= (std::uint64_t{1} << 53) &&
            decimals < static_cast<int>(std::size(kPowersOfTen))) {
            // "-12.50" gives whole 1250 and decimals 2, so 1250 / 100 = 12.5, returned as -12.5.
            // The sign is applied to the double, so "-0.0" keeps its negative zero.
            const double value = static_cast<double>(whole) / kPowersOfTen[decimals];
            return negative ? -value : value;
        }
        if (at_ < bytes_.size() && bytes_[at_] == '#') {
            // Swallows the rest of the marker, for instance "#IND00" after "1.", so that it is not
            // taken for a comment running to the end of the line.
            while (at_ < bytes_.size() && (std::isalnum(static_cast<unsigned char>(bytes_[at_])) || bytes_[at_] == '#'))
                ++at_;
            return 0;
        }
        if (at_ < bytes_.size() && (bytes_[at_] == 'e' || bytes_[at_] == 'E')) {
            std::size_t exponent = at_ + 1;
            if (exponent < bytes_.size() && (bytes_[exponent] == '-' || bytes_[exponent] == '+')) ++exponent;
            // The "e" joins the number only when digits follow it. In "2em" the number ends at 2
            // and "em" is left for the next token.
            if (IsDigitAt(exponent)) {
                at_ = exponent;
                while (IsDigitAt(at_)) ++at_;
            }
        }
        // from_chars reads what strtod reads here (no leading "+"); a value out of its range goes to
        // strtod, which gives the infinity or the zero.
        const char* first = bytes_.data() + begin;
        const char* last = bytes_.data() + at_;
        double value = 0;
        const auto [end, error] = std::from_chars(*first == '+' ? first + 1 : first, last, value);
        // Both conditions matter: from_chars also succeeds when it reads just the front of the
        // literal.
        if (error == std::errc() && end == last) return value;
        // strtod needs a terminating null, which the input view does not have at this place, so
        // the literal is copied.
        const std::string literal(first, last);
        char* stop = nullptr;
        value = std::strtod(literal.c_str(), &stop);
        if (stop != literal.c_str() + literal.size()) Fail(ReadError::Syntax, "bad number '" + literal + "'", begin);
        return value;
    }
    // A quoted string on one line; "\\" stands for one backslash.
    std::string ReadString() {
        // Keeps the place of the opening quote for the error message and steps past it.
        const std::size_t begin = at_++;
        std::string text;
        while (true) {
            if (at_ >= bytes_.size() || bytes_[at_] == '\n' || bytes_[at_] == '\r')
                Fail(ReadError::Syntax, "unterminated string", begin);
            const char c = bytes_[at_++];
            if (c == '"') return text;
            // Only a doubled backslash is folded: a\\b becomes a\b, and a single backslash is kept
            // as it is. A backslash does not shield a quote, so the quote after it still ends the
            // string.
            if (c == '\\' && at_ < bytes_.size() && bytes_[at_] == '\\') ++at_;
            text.push_back(c);
        }
    }

    static constexpr int kMaxExactDigits = 19;  // any 19 digits fit 64 bits
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

    std::string_view bytes_;
    std::size_t at_;
};

// The binary encoding: WORD token ids; a number list is one token that points at its values.
class BinaryLexer {
 public:
    BinaryLexer(std::string_view bytes, std::size_t start, bool doubles)
        : bytes_(bytes), at_(start), floatSize_(doubles ? 8 : 4) {}

    // Numbers come whole in lists: a lone number is never followed by more.
    bool NextListNumber(double&) { return false; }

    Token Next() {
        Token token;
        std::uint16_t id = 0;
        // Empty lists hold no values and are passed over.
        do {
            // Set again on each turn, so that after empty lists the offset is that of the token
            // really returned.
            token.offset = at_;
            if (at_ >= bytes_.size()) return token;
            id = ReadWord();
            if (id == 6 || id == 7) {
                const std::uint32_t count = ReadDword();
                const std::size_t size = id == 6 ? 4 : floatSize_;
                // Divides what is left instead of multiplying the count, which cannot overflow.
                // With 10 bytes left and 4-byte values, a count of 2 passes and 3 fails.
                if (count > (bytes_.size() - at_) / size) Fail(ReadError::Truncated, "list longer than the file", at_);
                token.kind = Kind::List;
                token.list.kind =
                    id == 6 ? ValueRun::Kind::Dwords : (size == 8 ? ValueRun::Kind::Doubles : ValueRun::Kind::Floats);
                token.list.count = count;
                // The values may start at any byte offset, so a reader must not assume they are
                // aligned for their type.
                token.list.bytes = bytes_.data() + at_;
                at_ += count * size;
                if (count > 0) return token;
            }
        } while (id == 6 || id == 7);
        switch (id) {
            case 1:
                token.kind = Kind::Name;
                token.text = ReadCounted();
                break;
            case 2:
                token.kind = Kind::String;
                token.text = ReadCounted();
                // The terminator (";" or ","), two bytes; a missing one is tolerated.
                if (at_ + 2 <= bytes_.size() && (Peek16() == 0x14 || Peek16() == 0x13)) at_ += 2;
                break;
            case 3:
                token.kind = Kind::Number;
                // A lone integer, not a list; any 32-bit value fits a double exactly.
                token.number = ReadDword();
                break;
            case 5:
                Need(16);
                // The GUID's value is dropped here, as it is in the text lexer; the parser only
                // needs to know that one stood there.
                at_ += 16;
                token.kind = Kind::Guid;
                break;
            case 10:
                token.kind = Kind::OBrace;
                break;
            case 11:
                token.kind = Kind::CBrace;
                break;
            case 19:
            case 20:
                token.kind = Kind::Separator;
                break;
            case 31:
                token.kind = Kind::Template;
                break;
            case 12:
            case 13:
            case 14:
            case 15:
            case 16:
            case 17:
            case 18:
            case 40:
            case 41:
            case 42:
            case 43:
            case 44:
            case 45:
            case 46:
            case 47:
            case 48:
            case 49:
            case 50:
            case 51:
            case 52:
                // These ids carry no data after them, so the word alone is the token. They pass
                // inside a template and fail inside an object.
                token.kind = Kind::Other;
                break;
            default:
                // An unknown id gives no length to skip by, so reading cannot go on behind it.
                Fail(ReadError::Syntax, "unknown token " + std::to_string(id), token.offset);
        }
        return token;
    }

 private:
    // at_ never passes the end, because each advance is checked first; the subtraction therefore
    // cannot wrap below zero.
    void Need(std::size_t count) const {
        if (bytes_.size() - at_ < count) Fail(ReadError::Truncated, "file ends inside a token", at_);
    }
    // Low byte first: the bytes 0A 00 give 10, an open brace. The caller makes sure that two bytes
    // are left. The unsigned casts keep a byte above 0x7F from being sign-extended.
    std::uint16_t Peek16() const {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at_]) |
                                          static_cast<unsigned char>(bytes_[at_ + 1]) << 8);
    }
    std::uint16_t ReadWord() {
        Need(2);
        const std::uint16_t value = Peek16();
        at_ += 2;
        return value;
    }
    std::uint32_t ReadDword() {
        Need(4);
        std::uint32_t value;
        // Copied instead of read through a pointer, since the four bytes need not be aligned.
        std::memcpy(&value, bytes_.data() + at_, 4);
        at_ += 4;
        return value;
    }
    std::string ReadCounted() {
        const std::uint32_t count = ReadDword();
        // Without this check substr would quietly return a shorter string for a count that runs
        // past the end.
        Need(count);
        std::string text(bytes_.substr(at_, count));
        at_ += count;
        return text;
    }

    std::string_view bytes_;
    std::size_t at_;
    // Bytes per value in a float list, from the header's float size; integer lists take 4 either
    // way.
    std::size_t floatSize_;
};

// Builds the object tree from either lexer's tokens, with a few tokens of look-ahead.
template <class Lexer>
class Parser {
 public:
    explicit Parser(Lexer lexer) : lexer_(std::move(lexer)) {}

    void File(ParsedFile& out) {
        while (true) {
            // The token stays in the queue until Take, so SkipTemplate and Object find their own
            // first token still there. The reference must not be used after a Take.
            const Token& token = Peek(0);
            if (token.kind == Kind::End) return;
            if (token.kind == Kind::Separator) {
                Take();
            } else if (token.kind == Kind::Template) {
                SkipTemplate();
            } else if (token.kind == Kind::Name) {
                out.objects.push_back(Object(1));
            } else {
                Fail(ReadError::Syntax, "expected a template or a data object", token.offset);
            }
        }
    }

 private:
    // Growing a deque at its end leaves references to its elements valid, so an earlier Peek's
    // reference lasts until Take removes that token. Callers here ask only for token 0, so the
    // queue holds at most one.
    const Token& Peek(std::size_t ahead) {
        while (lookahead_.size() <= ahead) lookahead_.push_back(lexer_.Next());
        return lookahead_[ahead];
    }
    Token Take() {
        Peek(0);
        Token token = std::move(lookahead_.front());
        lookahead_.pop_front();
        return token;
    }
    // Tells a file that stops too early (Truncated) from one with the wrong token in this place
    // (Syntax).
    Token Expect(Kind kind, const char* what) {
        Token token = Take();
        if (token.kind == kind) return token;
        if (token.kind == Kind::End)
            Fail(ReadError::Truncated, std::string("file ends where ") + what + " belongs", token.offset);
        Fail(ReadError::Syntax, std::string("expected ") + what, token.offset);
    }
    // `template Name { <GUID> members [restriction] }`: nothing inside nests, so the first `}` ends it.
    void SkipTemplate() {
        Take();
        Expect(Kind::Name, "a template name");
        Expect(Kind::OBrace, "'{'");
        while (true) {
            const Token token = Take();
            if (token.kind == Kind::CBrace) return;
            if (token.kind == Kind::End) Fail(ReadError::Truncated, "file ends inside a template", token.offset);
            // A "{" here usually means the closing brace is missing, and going on would swallow
            // the objects that follow.
            if (token.kind == Kind::OBrace) Fail(ReadError::Syntax, "'{' inside a template", token.offset);
        }
    }
    // Reads one object from its type name to its closing brace, calling itself for children. The
    // name and the GUID after the brace are both optional. File starts at depth 1, and the limit
    // bounds the recursion, so deeply nested input ends in an error instead of exhausting the
    // stack.
    std::unique_ptr<DataObject> Object(int depth) {
        if (depth > kMaxDepth) Fail(ReadError::TooDeep, "objects nested too deep", Peek(0).offset);
        auto object = std::make_unique<DataObject>();
        object->type = Expect(Kind::Name, "an object type").text;
        if (Peek(0).kind == Kind::Name) object->name = Take().text;
        Expect(Kind::OBrace, "'{'");
        if (Peek(0).kind == Kind::Guid) Take();
        while (true) {
            const Token& token = Peek(0);
            switch (token.kind) {
                case Kind::CBrace:
                    Take();
                    return object;
                case Kind::Separator:
                    Take();
                    break;
                case Kind::Number: {
                    // Index of the first number added here, which becomes the start of a new run
                    // if one is needed.
                    const std::size_t before = object->numbers.size();
                    object->numbers.push_back(Take().number);
                    // The numbers that follow straight from the lexer, which stands right after the
                    // number taken when nothing more was looked at.
                    if (lookahead_.empty())
                        for (double n; lexer_.NextListNumber(n);) object->numbers.push_back(n);
                    const std::size_t added = object->numbers.size() - before;
                    // runs keeps the order in which numbers, strings and lists came, while the
                    // values themselves lie in numbers and strings. The text 1; 2; "a"; 3; leaves
                    // numbers 1, 2, 3 and three runs: two numbers from index 0, one string from
                    // index 0, one number from index 2; valueCount is 4. A child object between
                    // numbers adds no run, so the numbers after it extend the same one.
                    if (object->runs.empty() || object->runs.back().kind != ValueRun::Kind::Numbers)
                        object->runs.push_back({ValueRun::Kind::Numbers, 0, before, nullptr});
                    object->runs.back().count += added;
                    object->valueCount += added;
                    break;
                }
                case Kind::List:
                    // Must come before Take, which removes the token that the reference names.
                    // Each list gets a run of its own, even right after another list.
                    object->valueCount += token.list.count;
                    object->runs.push_back(Take().list);
                    break;
                case Kind::String:
                    // Records the string's index before the string is appended, so size() is still
                    // the right one.
                    object->runs.push_back({ValueRun::Kind::String, 1, object->strings.size(), nullptr});
                    ++object->valueCount;
                    object->strings.push_back(Take().text);
                    break;
                case Kind::Name:
                    // A name inside an object is the type of a nested object, and it is left in
                    // the queue for the inner call to take.
                    object->children.push_back(Object(depth + 1));
                    break;
                case Kind::OBrace:
                    object->references.push_back(Reference());
                    break;
                case Kind::End:
                    Fail(ReadError::Truncated, "file ends inside " + object->type, token.offset);
                default:
                    // Reached by a second GUID, the template keyword and Other tokens.
                    Fail(ReadError::Syntax, "unexpected token inside " + object->type, token.offset);
            }
        }
    }
    // `{ Name }`, `{ Name <GUID> }` or `{ <GUID> }` (a reference by GUID names nothing we keep).
    std::string Reference() {
        // Takes the "{" that Object has only peeked at. A reference without a name still adds an
        // empty entry to references.
        Take();
        std::string name;
        if (Peek(0).kind == Kind::Name) name = Take().text;
        if (Peek(0).kind == Kind::Guid) Take();
        Expect(Kind::CBrace, "'}' closing a reference");
        return name;
    }

    Lexer lexer_;
    std::deque<Token> lookahead_;
};

}  // namespace

ReadResult ParseXFile(std::string_view bytes, ParsedFile& out) {
    // Clears results of an earlier parse first, so a header error also leaves nothing old behind.
    out = {};
    if (bytes.size() < 16 || bytes.substr(0, 4) != "xof ")
        return {ReadError::BadHeader, "not a .x file: it does not start with \"xof \""};
    // The header is four fields of four bytes: in "xof 0303txt 0032" the encoding "txt " is at 8
    // and the float size "0032" at 12. The version at 4 is not checked.
    const std::string_view format = bytes.substr(8, 4);
    const std::string_view floatSize = bytes.substr(12, 4);
    if (floatSize != "0032" && floatSize != "0064")
        return {ReadError::BadFloatSize, "float size \"" + std::string(floatSize) + "\" is neither 0032 nor 0064"};
    if (format == "tzip" || format == "bzip")
        return {ReadError::Compressed, "compressed .x files (" + std::string(format) + ") are not read"};
    if (format != "txt " && format != "bin ")
        return {ReadError::BadHeader, "unknown .x encoding \"" + std::string(format) + "\""};
    try {
        if (format == "txt ") {
            // Both lexers start at 16, right behind the header. The float size is passed to the
            // binary one alone, as text numbers have no width.
            Parser<TextLexer>(TextLexer(bytes, 16)).File(out);
        } else {
            out.binary = true;
            Parser<BinaryLexer>(BinaryLexer(bytes, 16, floatSize == "0064")).File(out);
        }
    } catch (const Failure& failure) {
        // Drops the objects completed before the error, so a caller does not get part of a tree
        // along with a failure. Exceptions other than Failure, such as running out of memory, pass
        // through to the caller.
        out.objects.clear();
        return {failure.error, failure.message};
    }
    return {};
}

}  // namespace orv::platform::d3dx9::xfile
